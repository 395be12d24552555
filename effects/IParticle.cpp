/*
 * Gives the base particle its behaviour: init draws random variations for life, angles, spins and
 * size, takes a serial from the emitter's counter and sets up one sub-emitter clone per child
 * emitter; update ages, ends, steers and moves the particle and refreshes its colour. The quad
 * lives either in the own records or in the emitter's draw block (m_quad), and getVertex, ownQuad
 * and appendQuads read it from either place. init must start with reset, and update and render
 * call ownQuad before touching the records. The texture corner table is built once during static
 * initialisation from the rotation rows and the flip bits.
 */
#include "effects/IParticle.h"

#include <limits>

#include "effects/IEmitter.h"
#include "effects/ParticleDesc.h"
#include "effects/ZuduvaHost.h"
#include "effects/ZuduvaRandom.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/EVertexAttribute.h"

#include <cmath>
#include <limits>
#include <cstddef>
#include <cstring>

using pravik::core::vector3d;

vector3d<float> turnAbout(const vector3d<float>& v, const vector3d<float>& a, float theta)
{
    // An angle of exactly zero returns v unchanged and skips the trigonometry.
    if (theta == 0.f)
        return v;
    const float c = std::cos(theta), s = std::sin(theta);
    // Rotation about an axis: v·cos + (a×v)·sin + a(a·v)(1−cos). The result is only a pure
    // rotation when a has unit length.
    return v * c + a.crossProduct(v) * s + a * (a.dotProduct(v) * (1.f - c));
}

// m_emitter is set in the initialiser list, before reset runs.
IParticle::IParticle(IEmitter* owner) : m_emitter(owner) { reset(); }

IParticle::~IParticle() { DestroyEmitters(); }

void IParticle::reset()
{
    m_age = 0;
    m_idle = false;
    // The block index is dropped without copying the quad home, so the next pass starts from the
    // own records.
    m_quad = kOwnQuad;
    m_position = vector3d<float>();
}

namespace {
constexpr float kRotations[4][8] = {
    {0, 0, 1, 0, 0, 1, 1, 1},
    {0, 1, 0, 0, 1, 1, 1, 0},
    {1, 1, 0, 1, 1, 0, 0, 0},
    {1, 0, 1, 1, 0, 0, 0, 1},
};

// Flipping U swaps vertices 0 with 1 and 2 with 3; flipping V swaps 0 with 2 and 1 with 3.
constexpr SUvCorners makeUvCorners()
{
    SUvCorners t{};
    for (int code = 0; code < 16; ++code) {
        int at[4] = {0, 1, 2, 3};
        // Bits 0-1 of the code pick the rotation row, and at[i] names the row vertex whose corner
        // vertex i takes. For example, code 4 gives {1,0,3,2} and code 12 gives {3,2,1,0}.
        if (code & 4) {
            const int a = at[0], b = at[2];
            at[0] = at[1], at[1] = a, at[2] = at[3], at[3] = b;
        }
        if (code & 8) {
            const int a = at[0], b = at[1];
            at[0] = at[2], at[1] = at[3], at[2] = a, at[3] = b;
        }
        for (int i = 0; i < 4; ++i) {
            t.rows[code][2 * i] = kRotations[code & 3][2 * at[i]];
            t.rows[code][2 * i + 1] = kRotations[code & 3][2 * at[i] + 1];
        }
    }
    return t;
}
}  // namespace

const SUvCorners kUvCorners = makeUvCorners();

void IParticle::setColour(int red, int green, int blue, int alpha)
{
    // The values are cut to eight bits, so 300 becomes 44. A quad in the emitter's block is not
    // touched here; only m_colour and the own records are.
    m_colour[0] = std::uint8_t(red);
    m_colour[1] = std::uint8_t(green);
    m_colour[2] = std::uint8_t(blue);
    m_colour[3] = std::uint8_t(alpha);
    for (M3DXVertex_XYZDT& v : m_vertices) {
        v.r = std::uint8_t(red);
        v.g = std::uint8_t(green);
        v.b = std::uint8_t(blue);
        v.a = std::uint8_t(alpha);
    }
}

void IParticle::init(const ParticleDesc& desc)
{
    reset();
    // The draws of a birth, in order: life, three angles, three spins, one or two sizes.
    int draw[9];
    // A uniform size shares one draw between width and height, so draw[8] is filled and read only
    // when the sizes differ.
    pravik::os::standardRandFill(draw, desc.m_uniformSize ? 8 : 9);
    const int lifeR = zuduva::signedPercentOf(draw[0], desc.m_lifeVariation);
    // Lives and variations come from files: the product saturates instead of leaving int's range.
    const float life = (float(desc.m_life) * zuduva::kFrameMs) * (1.f + float(lifeR) * 0.01f);
    // Example: if m_life × kFrameMs is 1000 and lifeR is −20, life is 800. Values at or past ±2^31
    // clamp to int's limits.
    m_life = life >= 2147483648.f    ? std::numeric_limits<int>::max()
             : life <= -2147483648.f ? std::numeric_limits<int>::min()
                                     : int(life);

    m_serial = m_emitter->m_particleSerial;
    // The particle takes the counter's value before the increment, and the counter goes back to 0
    // once it passes 268435455.
    if (++m_emitter->m_particleSerial > 268435455)
        m_emitter->m_particleSerial = 0;

    if (!isLineStripe()) {
        m_uvCorners = uvCornersOf(desc.m_uvRotation, desc.m_flipU, desc.m_flipV);
        const float* uv = kUvCorners.rows[m_uvCorners];
        for (int i = 0; i < 4; ++i) {
            m_vertices[i].u = uv[2 * i];
            m_vertices[i].v = uv[2 * i + 1];
        }
        setColour(desc.m_red.getFirstValue(), desc.m_green.getFirstValue(), desc.m_blue.getFirstValue(),
                  desc.m_alpha.getFirstValue());
        // The mesh buffer is made once and reused by later births. While the host has no driver it
        // stays null and is tried again at the next birth.
        if (!m_meshBuffer) {
            static const unsigned short kQuad[6] = {0, 2, 1, 1, 2, 3};
            m_meshBuffer = makeMeshBuffer(m_vertices, 4, kQuad, 6, false);
        }
    }

    using zuduva::signedPercentOf;
    // 100 less a percentage from the file: in 64 bits, as a variation near int's lowest goes past it.
    auto percentLeft = [](int draw, int variation) { return float(100 - int64_t(signedPercentOf(draw, variation))); };
    // Example: an angle of 90 with a drawn percentage of 10 gives 90 × 90 × 0.01 = 81.
    m_angleX = (desc.m_angleX * percentLeft(draw[1], desc.m_angleVariationX)) * 0.01f;
    m_angleY = (desc.m_angleY * percentLeft(draw[2], desc.m_angleVariationY)) * 0.01f;
    m_angleZ = (desc.m_angleZ * percentLeft(draw[3], desc.m_angleVariationZ)) * 0.01f;
    m_spinFactorX = percentLeft(draw[4], desc.m_spinVariationX) * 0.01f;
    m_spinFactorY = percentLeft(draw[5], desc.m_spinVariationY) * 0.01f;
    m_spinFactorZ = percentLeft(draw[6], desc.m_spinVariationZ) * 0.01f;

    const int elapsed = m_emitter->m_elapsed;
    // A drawn percentage of 25 makes the width 0.75 of the width track. The track is read at the
    // emitter's elapsed time, not at the particle's age.
    const float f = 1.f - float(signedPercentOf(draw[7], desc.m_sizeVariation)) * 0.01f;
    m_width = f * desc.m_width.getDataAtTime(elapsed);
    const float g = desc.m_uniformSize ? f : 1.f - float(signedPercentOf(draw[8], desc.m_sizeVariation)) * 0.01f;
    m_height = g * desc.m_height.getDataAtTime(elapsed);

    // One clone per sub-emitter, made once and restarted at every birth.
    size_t index = 0;
    // Only children that are emitters count. The originals are hidden and the clones, matched to
    // them by position, are shown and restarted.
    for (pravik::scene::ISceneNode* node : m_emitter->getChildren()) {
        IEmitter* child = dynamic_cast<IEmitter*>(node);
        if (!child)
            continue;
        child->setVisible(false);
        if (index >= m_allChildEmitters.size()) {
            IEmitter* made = child->Clone();
            if (!made)
                continue;  // past the effect's bound: this particle carries the clones it has
            m_allChildEmitters.push_back(made);
        }
        IEmitter* clone = m_allChildEmitters[index++];
        clone->setVisible(true);
        clone->reset();
    }
    // The clones listed by GetChildEmitters are the first index of m_allChildEmitters.
    m_liveChildren = index;
}

void IParticle::update(unsigned ms)
{
    ownQuad();
    IEmitter& e = *m_emitter;
    if (!e.m_targetMode) {
        // The age is tested before it grows. With a life of 800 and an age of 790, a 16 ms step
        // still moves the particle; the next update makes it idle.
        if (m_age > m_life) {
            m_idle = true;
            return;
        }
    } else if (e.m_targetNode) {
        // Ends once it has passed the target along the line from the emitter to the target.
        const vector3d<float> T = e.m_targetNode->getAbsolutePosition();
        const vector3d<float> A = e.getAbsolutePosition();
        // A positive product means the particle lies beyond the plane through the target that is
        // square to the emitter-to-target line.
        if ((m_position - T).dotProduct(T - A) > 0.f) {
            m_idle = true;
            return;
        }
    }
    m_age += int(ms);
    if (e.m_targetMode && e.m_targetNode) {
        vector3d<float> d = e.m_targetNode->getAbsolutePosition() - m_position;
        d.normalize();
        // The speed is kept; only the direction turns toward the target.
        m_velocity = d * m_velocity.getLength();
    }
    // Velocity is in units per second, hence ms × 0.001.
    m_position += (m_velocity * 0.001f) * float(ms);
    const ParticleDesc& desc = *e.GetParticleDesc();
    // Colour is only recomputed when the red or the alpha track has more than one key.
    if (!isLineStripe() && (desc.m_red.getKeyCount() > 1 || desc.m_alpha.getKeyCount() > 1))
        setColour(desc.m_red.getDataAtTime(m_age), desc.m_green.getDataAtTime(m_age), desc.m_blue.getDataAtTime(m_age),
                  desc.m_alpha.getDataAtTime(m_age));
    // The clones of this life follow the particle's position each step.
    for (IEmitter* clone : GetChildEmitters())
        clone->setPosition(m_position);
}

void IParticle::render(pravik::video::IVideoDriver* driver)
{
    // The mesh buffer reads the own records, so a quad in the block is brought home first.
    ownQuad();
    if (m_meshBuffer && driver)
        m_meshBuffer->draw(driver);
}

M3DXVertex_XYZDT& IParticle::getVertex(int n)
{
    return m_quad == kOwnQuad ? m_vertices[n] : m_emitter->blockQuad(m_quad)[n];
}

const M3DXVertex_XYZDT& IParticle::getVertex(int n) const
{
    return m_quad == kOwnQuad ? m_vertices[n] : m_emitter->blockQuad(m_quad)[n];
}

void IParticle::bringQuadHome()
{
    // After this copy the emitter's block slot is no longer read for this particle.
    std::memcpy(m_vertices, m_emitter->blockQuad(m_quad), sizeof m_vertices);
    m_quad = kOwnQuad;
}

boost::intrusive_ptr<pravik::scene::CMeshBuffer> IParticle::makeMeshBuffer(M3DXVertex_XYZDT* records, unsigned count,
                                                                           const unsigned short* indices,
                                                                           unsigned indexCount, bool strip)
{
    using namespace pravik::video;
    IZuduvaHost* host = ZuduvaGetHost();
    IVideoDriver* driver = host ? host->getVideoDriver() : nullptr;
    if (!driver)
        return nullptr;
    // The mask lists the three attributes laid out below; the streams and the layout both use it.
    constexpr unsigned kMask = (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0);
    boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(1, kMask);
    if (!streams)
        return nullptr;
    const unsigned bytes = unsigned(sizeof(M3DXVertex_XYZDT)) * count;
    boost::intrusive_ptr<IBuffer> vertices = driver->createBuffer(EBT_VERTEX, EBU_CLIENT_ONLY, bytes, records, false);
    // The index buffer receives its own heap copy of the indices; if the buffer cannot be made,
    // the copy is freed here.
    auto* copy = new unsigned short[indexCount];
    std::memcpy(copy, indices, indexCount * sizeof *indices);
    boost::intrusive_ptr<IBuffer> index =
        driver->createBuffer(EBT_INDEX, EBU_STATIC, unsigned(indexCount * sizeof *indices), copy, true);
    if (!index)
        delete[] copy;
    // Both buffers are needed. A failure returns null, and init retries at the next birth.
    if (!vertices || !index)
        return nullptr;
    constexpr unsigned short kStride = sizeof(M3DXVertex_XYZDT);
    // Records in attribute order: position, texture coordinates, colour.
    const SVertexStreamData layout[3] = {
        {vertices, offsetof(M3DXVertex_XYZDT, x), EVAVT_FLOAT, 3, kStride},
        {vertices, offsetof(M3DXVertex_XYZDT, u), EVAVT_FLOAT, 2, kStride},
        {vertices, offsetof(M3DXVertex_XYZDT, r), EVAVT_UBYTE, 4, kStride},
    };
    streams->setupStreams(layout, kMask, false);
    streams->setVertexCount(count);
    return new pravik::scene::CMeshBuffer(streams, CPrimitiveStream(index, 0, indexCount, 0, count, EIT_16BIT,
                                                                    strip ? EPT_TRIANGLE_STRIP : EPT_TRIANGLES));
}

int IParticle::appendQuads(M3DXVertex_XYZDT* out) const
{
    // The copy reads from wherever the quad lives; a billboard shows exactly one quad.
    std::memcpy(out, &getVertex(0), sizeof m_vertices);
    return 1;
}

void IParticle::placeVertices(const vector3d<float>& Rref, const vector3d<float>& Uref)
{
    const ParticleDesc& desc = *m_emitter->GetParticleDesc();
    // Copies: the vertex stores below may not then alias the inputs and force their reloads.
    const vector3d<float> P = m_position, R = Rref, U = Uref;
    const int ax = desc.m_anchorX, ay = desc.m_anchorY;
    // With anchor 0 the quad is centred on P, with 1 P is the left edge (width 2R to the right),
    // and with 2 P is the right edge. The vertical anchor works the same way with U for bottom and
    // top.
    const vector3d<float> left = ax == 0 ? P - R : ax == 1 ? P : P - R * 2.f;
    const vector3d<float> right = ax == 0 ? P + R : ax == 1 ? P + R * 2.f : P;
    const vector3d<float> low = ay == 0 ? -U : ay == 1 ? vector3d<float>() : -(U * 2.f);
    const vector3d<float> high = ay == 0 ? U : ay == 1 ? U * 2.f : vector3d<float>();
    placeCorners(left, right, low, high);
}

void IParticle::placeCorners(const vector3d<float>& left, const vector3d<float>& right, const vector3d<float>& low,
                             const vector3d<float>& high)
{
    M3DXVertex_XYZDT* v = m_vertices;
    // The corner order follows the header: 0 left-low, 1 right-low, 2 left-high, 3 right-high.
    v[0].x = left.X + low.X, v[0].y = left.Y + low.Y, v[0].z = left.Z + low.Z;
    v[1].x = right.X + low.X, v[1].y = right.Y + low.Y, v[1].z = right.Z + low.Z;
    v[2].x = left.X + high.X, v[2].y = left.Y + high.Y, v[2].z = left.Z + high.Z;
    v[3].x = right.X + high.X, v[3].y = right.Y + high.Y, v[3].z = right.Z + high.Z;
}

void IParticle::DestroyEmitters()
{
    // The live count is cleared first so that GetChildEmitters never spans clones that have
    // already been released.
    m_liveChildren = 0;
    for (IEmitter* clone : m_allChildEmitters) {
        clone->remove();
        clone->drop();
    }
    m_allChildEmitters.clear();
}

int IParticle::GetChildrenParticleCnt() const
{
    int n = 0;
    // Every clone is counted, including those not restarted in this life.
    for (const IEmitter* clone : m_allChildEmitters)
        n += clone->GetAliveParticles();
    return n;
}
