// The base of the particle kinds: age and life, position and velocity (units per second),
// birth colour and size, angles and spin factors, its quad in the batcher's vertex format and
// the clones of its emitter's sub-emitters that travel with it. The emitter pools particles and
// re-initialises idle ones; a particle is never shared between emitters.
//
// Quad corners: vertex 0 (-R, -U), 1 (+R, -U), 2 (-R, +U), 3 (+R, +U).
// Where the quad lives: a billboard stepped by its emitter's pass writes its quad straight into
// the emitter's draw block and records where (m_quad); every other particle keeps it in its own
// records. getVertex reads wherever it is; ownQuad() brings it home before the records are used.
// Drawing: the emitter batches the quads; render() draws the particle's own mesh buffer, laid
// over its vertex records in place, with whatever material and transformation the driver holds.
// Sub-emitters: one clone per child emitter, made at the first birth, reset and shown at every
// birth and destroyed with the particle.
#pragma once

#include "effects/M3DXVertex_XYZDT.h"
#include "engine/core/vector3d.h"
#include "engine/scene/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

class IEmitter;
class ParticleDesc;

// Four floats worked on at once (x, y, z and a spare lane) where the passes over pools gain by it.
using Lanes = float __attribute__((vector_size(16)));

namespace pravik::video {
class IVideoDriver;
}

class IParticle {
public:
    explicit IParticle(IEmitter* owner);
    virtual ~IParticle();
    IParticle(const IParticle&) = delete;
    IParticle& operator=(const IParticle&) = delete;

    virtual void update(unsigned ms);
    virtual void init(const ParticleDesc& desc);
    virtual void render(pravik::video::IVideoDriver* driver);  // nothing without a mesh buffer
    // Writes the quads this particle shows (4 vertices each) and returns how many: the base
    // quad, or the line stripes' ribbon. out holds at least kMaxQuads quads.
    virtual int appendQuads(M3DXVertex_XYZDT* out) const;
    static constexpr int kMaxQuads = 4;

    void reset();
    void setSpeed(const pravik::core::vector3d<float>& v) { m_velocity = v; }
    M3DXVertex_XYZDT& getVertex(int n);
    const M3DXVertex_XYZDT& getVertex(int n) const;
    // Copies the quad from the emitter's draw block into the own records, if it lives there.
    void ownQuad()
    {
        if (m_quad != kOwnQuad)
            bringQuadHome();
    }
    void DestroyEmitters();
    int GetChildrenParticleCnt() const;
    // The clones of this life.
    std::span<IEmitter* const> GetChildEmitters() const { return {m_allChildEmitters.data(), m_liveChildren}; }

    static constexpr std::uint16_t kOwnQuad = 0xffff;

    // What the emitter's pass reads and writes fills the first cache line; the rest is cold.
    int m_age = 0;
    int m_life = 0;
    bool m_idle = false;
    std::uint8_t m_uvCorners = 0;             // the texture corners chosen at birth (uvCornersOf)
    std::uint16_t m_quad = kOwnQuad;          // the quad's index in the emitter's draw block, or kOwnQuad
    std::uint8_t m_colour[4] = {0, 0, 0, 0};  // red, green, blue, alpha of every vertex
    float m_angleZ = 0.f;
    float m_width = 0.f, m_height = 0.f;
    float m_spinFactorZ = 0.f;
    pravik::core::vector3d<float> m_velocity;
    pravik::core::vector3d<float> m_position;

    IEmitter* m_emitter;
    M3DXVertex_XYZDT m_vertices[4];
    std::size_t m_liveChildren = 0;  // the first of m_allChildEmitters
    float m_angleX = 0.f, m_angleY = 0.f;
    float m_spinFactorX = 0.f, m_spinFactorY = 0.f;
    int m_serial = -100;
    // Over the particle's own records (made at the first birth while the host has a driver).
    boost::intrusive_ptr<pravik::scene::CMeshBuffer> m_meshBuffer;

protected:
    // Kinds 4 and 5 keep no base texture corners or colours.
    virtual bool isLineStripe() const { return false; }
    void setColour(int red, int green, int blue, int alpha);
    // Writes the whole quad (corners at left/right x R and low/high x U from P, the colour and
    // the texture corners) to out.
    [[gnu::always_inline]] void writeQuad(M3DXVertex_XYZDT* out, const pravik::core::vector3d<float>& left,
                                          const pravik::core::vector3d<float>& right,
                                          const pravik::core::vector3d<float>& low,
                                          const pravik::core::vector3d<float>& high) const;
    // The same from the four corner positions in lanes 0-2 (lane 3 is not kept).
    [[gnu::always_inline]] void writeQuad(M3DXVertex_XYZDT* out, const Lanes& v0, const Lanes& v1, const Lanes& v2,
                                          const Lanes& v3) const;
    // A mesh buffer over count records of this particle (never moved: particles are not
    // copied), drawn through indices; null without a driver or memory.
    static boost::intrusive_ptr<pravik::scene::CMeshBuffer> makeMeshBuffer(M3DXVertex_XYZDT* records, unsigned count,
                                                                           const unsigned short* indices,
                                                                           unsigned indexCount, bool strip);
    void placeVertices(const pravik::core::vector3d<float>& R, const pravik::core::vector3d<float>& U);
    // The corner positions in the own records: left/right plus low/high.
    void placeCorners(const pravik::core::vector3d<float>& left, const pravik::core::vector3d<float>& right,
                      const pravik::core::vector3d<float>& low, const pravik::core::vector3d<float>& high);
    // angle += spin track at the age x spin factor
    void advanceAngle(float& angle, float spinAtAge, float factor) { angle += spinAtAge * factor; }

    std::vector<IEmitter*> m_allChildEmitters;  // owned

private:
    void bringQuadHome();
};

// The texture corners of the four uv rotations, each also flipped in U, in V and in both:
// index rotation | flipU << 2 | flipV << 3, then u, v of vertices 0-3.
struct SUvCorners {
    float rows[16][8];
};
extern const SUvCorners kUvCorners;
inline std::uint8_t uvCornersOf(int rotation, bool flipU, bool flipV)
{
    const int r = rotation >= 0 && rotation <= 2 ? rotation : 3;
    return std::uint8_t(r | (flipU ? 4 : 0) | (flipV ? 8 : 0));
}

inline void IParticle::writeQuad(M3DXVertex_XYZDT* out, const pravik::core::vector3d<float>& left,
                                 const pravik::core::vector3d<float>& right, const pravik::core::vector3d<float>& low,
                                 const pravik::core::vector3d<float>& high) const
{
    // Colour and texture corners go as whole words: the byte stores of a record cost more.
    const float* uv = kUvCorners.rows[m_uvCorners & 15];
    std::uint32_t colour;
    std::memcpy(&colour, m_colour, 4);
    auto put = [colour](M3DXVertex_XYZDT& v, const pravik::core::vector3d<float>& a,
                        const pravik::core::vector3d<float>& b, const float* corner) {
        v.x = a.X + b.X, v.y = a.Y + b.Y, v.z = a.Z + b.Z;
        std::memcpy(&v.r, &colour, 4);
        std::memcpy(&v.u, corner, 8);
    };
    put(out[0], left, low, uv);
    put(out[1], right, low, uv + 2);
    put(out[2], left, high, uv + 4);
    put(out[3], right, high, uv + 6);
}

// Asks for the first lines of a particle a few steps ahead of a pass over a pool: the pools are
// far larger than the caches, and every particle is touched once a pass.
inline void prefetchParticle(const IParticle* p, int lines)
{
    const char* at = reinterpret_cast<const char*>(p);
    for (int i = 0; i < lines; ++i)
        __builtin_prefetch(at + 64 * i);
}
inline constexpr std::size_t kPrefetchAhead = 4;
inline constexpr std::size_t kHotPrefetchAhead = 8;  // passes that read only the first line

// Turns v about the unit axis a by theta (right-handed); nothing at exactly 0.
pravik::core::vector3d<float> turnAbout(const pravik::core::vector3d<float>& v, const pravik::core::vector3d<float>& a,
                                        float theta);

inline void IParticle::writeQuad(M3DXVertex_XYZDT* out, const Lanes& v0, const Lanes& v1, const Lanes& v2,
                                 const Lanes& v3) const
{
    const float* uv = kUvCorners.rows[m_uvCorners & 15];
    std::uint32_t colour;
    std::memcpy(&colour, m_colour, 4);
    // Sixteen bytes at once; the colour then takes the fourth lane's place.
    auto put = [colour](M3DXVertex_XYZDT& v, Lanes corner, const float* at) {
        std::memcpy(&v.x, &corner, 16);
        std::memcpy(&v.r, &colour, 4);
        std::memcpy(&v.u, at, 8);
    };
    put(out[0], v0, uv);
    put(out[1], v1, uv + 2);
    put(out[2], v2, uv + 4);
    put(out[3], v3, uv + 6);
}
