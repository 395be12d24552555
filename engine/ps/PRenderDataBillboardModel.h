/*
 * initPRenderDataModel sets up the streams, sizes the needed buffer from the "MaxParticles"
 * parameter and binds OutIndexBuffer. applyPRenderData then sorts and boxes the particles after
 * each update. getRenderData bakes the first n particles into the bound vertex buffer and scales
 * the vertex and primitive counts by n. RenderBuffer is freed with PS_FREE only while
 * AllocateBuffer is true, and setRenderBuffer clears that flag and binds memory supplied from
 * outside. Bakers picks the bake at compile time through its Billboard flag.
 */
#pragma once
// The render-data model that ends every particle system: after each update it sets each
// particle's sort key (squared distance to the view matrix's translation), the system's box and
// sorts the particles farthest first; at draw time it bakes the live particles into the render
// streams. Billboard bake: a camera-facing quad per particle over the shared four-vertex mesh
// (positions, normals, texture coordinates, colours written). Generic bake: the particle mesh
// copied per particle, scaled, turned by the world matrix, the particle's orientation and spin,
// and moved to the particle. Scratch data lives in locals: nothing depends on earlier particles.

#include "engine/core/aabbox3d.h"
#include "engine/core/vector2d.h"
#include "engine/ps/IParticleContext.h"
#include "engine/ps/PModelSupport.h"
#include "engine/ps/PNPSParticle.h"
#include "engine/ps/PSAllocation.h"
#include "engine/ps/SParticle.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/EShaderParameterType.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

namespace pravik::ps {

// Which bake a system uses: camera-facing quads, or copies of a particle mesh.
struct PSBillboardBakers {
    static constexpr bool Billboard = true;
};
struct PSGenericBakers {
    static constexpr bool Billboard = false;
};

// A rotation by a quaternion (q, w): v + 2w (q x v) + 2 q x (q x v).
struct PSRotation {
    core::vector3d<float> Q;
    // The default, Q zero and W 1, is the identity.
    float W = 1.f;
    static PSRotation about(const core::vector3d<float>& axis, float angle)
    {
        // The axis must be unit length; for example angle π about z gives Q (0, 0, 1) and W
        // cos(π/2), about 0.
        return {axis * std::sin(angle / 2), std::cos(angle / 2)};
    }
    core::vector3d<float> apply(const core::vector3d<float>& v) const
    {
        const core::vector3d<float> c = Q.crossProduct(v);
        return v + c * (2.f * W) + Q.crossProduct(c) * 2.f;
    }
};

// Per-particle-type differences of the bakes.
namespace bake {
// Old-system particles have one scalar size, used for both width and height.
inline float width(const SParticle& p) { return p.Size; }
inline float height(const SParticle& p) { return p.Size; }
inline float width(const PNPSParticle& p) { return p.Size.X; }
inline float height(const PNPSParticle& p) { return p.Size.Y; }
inline core::vector3d<float> pivot(const SParticle&) { return {}; }
inline core::vector3d<float> pivot(const PNPSParticle& p) { return p.Pivot; }
// The corner order matches the corners array in bakeBillboards, so corner 0, at +up and -right,
// takes (0, 0).
inline void texCoords(const SParticle&, core::vector2d<float> tc[4])
{
    tc[0] = {0.f, 0.f};
    tc[1] = {0.f, 1.f};
    tc[2] = {1.f, 1.f};
    tc[3] = {1.f, 0.f};
}
inline void texCoords(const PNPSParticle& p, core::vector2d<float> tc[4])
{
    tc[0] = {p.TexRect[0], p.TexRect[1]};
    tc[1] = {p.TexRect[0], p.TexRect[3]};
    tc[2] = {p.TexRect[2], p.TexRect[3]};
    tc[3] = {p.TexRect[2], p.TexRect[1]};
}
inline void extendBox(core::aabbox3d<float>& box, const SParticle& p)
{
    // Old-system particles reach out by half their size.
    const float h = p.Size / 2;
    box.addInternalPoint(p.Position - core::vector3d<float>(h));
    box.addInternalPoint(p.Position + core::vector3d<float>(h));
}
inline void extendBox(core::aabbox3d<float>& box, const PNPSParticle& p)
{
    // New-system particles reach out by their full Size on each axis.
    box.addInternalPoint(p.Position - p.Size);
    box.addInternalPoint(p.Position + p.Size);
}
inline core::vector3d<float> meshScale(const SParticle& p, const core::vector3d<float>& v) { return v * p.Size; }
inline core::vector3d<float> meshScale(const PNPSParticle& p, const core::vector3d<float>& v)
{
    // Mesh vertices are scaled and then shifted by the negative pivot, so the mesh turns about the
    // pivot point.
    return v * p.Size - p.Pivot;
}
// The turn of +z onto d (identity for a zero d or d along -z).
inline PSRotation turnOnto(const core::vector3d<float>& from, core::vector3d<float> to)
{
    to = normalizedOrZero(to);
    const core::vector3d<float> axis = normalizedOrZero(from.crossProduct(to));
    // A zero cross product, from a zero target or one parallel or opposite to from, yields the
    // identity.
    if (axis == core::vector3d<float>()) return {};
    return PSRotation::about(axis, std::acos(std::clamp(from.dotProduct(to), -1.f, 1.f)));
}
inline void orientation(const IParticleContext<SParticle>&, const SParticle& p, PSRotation& rot, PSRotation& spin)
{
    rot = turnOnto({0.f, 0.f, 1.f}, p.Velocity);
    spin = {};
    // Spin is applied only for a positive angle, and the axis is negated when its X is positive.
    if (p.SpinAngle > 0.f) spin = PSRotation::about(p.SpinAxis.X > 0.f ? -p.SpinAxis : p.SpinAxis, p.SpinAngle);
}
inline void orientation(const IParticleContext<PNPSParticle>& c, const PNPSParticle& p, PSRotation& rot,
                        PSRotation& spin)
{
    rot = {};
    const core::vector3d<float>* up = c.getUpVector();
    // The up vector turns onto the live velocity with KeepAlignUp set, and otherwise onto the
    // direction stored at birth.
    if (c.isAlignUp() && up) rot = turnOnto(*up, c.isKeepAlignUp() ? p.Velocity : p.AlignDirection);
    spin = {};
    if (p.SpinAngle > 0.f) spin = PSRotation::about(-p.SpinAxis, p.SpinAngle);
}
}  // namespace bake

template <class P, class Bakers>
class PRenderDataBillboardModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;
    using vec3 = core::vector3d<float>;

    PRenderDataBillboardModel()
    {
        this->registerPParameter(RenderMesh, "RenderMesh");
        this->registerPParameter(RenderMaterial, "RenderMaterial");
        this->registerPParameter(ViewMatrix, "ViewMatrix");
        this->registerPParameter(BBox, "BBox");
        this->registerPParameter(AllocateBuffer, "AllocateBuffer");
        this->registerPParameter(RenderBuffer, "RenderBuffer");
        this->registerPParameter(RenderBufferSizeNeeded, "RBufferSizeNeeded");
        this->registerPParameter(OutIndexBuffer, "OutIndexBuffer");
        this->AxisLocked[0] = this->AxisLocked[1] = false;
        this->LockedAxes[0] = vec3(0.5f, 0.f, 0.f);
        this->LockedAxes[1] = vec3(0.f, 0.5f, 0.f);
        this->AlignToMotion = false;
    }
    ~PRenderDataBillboardModel() override
    {
        if (AllocateBuffer && RenderBuffer) {
            PS_FREE(RenderBuffer);
            RenderBuffer = nullptr;
            if (RenderData.VertexStreams && RenderData.VertexStreams->begin() != RenderData.VertexStreams->end())
                if (auto& b = RenderData.VertexStreams->begin()->buffer) b->reset(0, nullptr, false);
        }
    }

    // Bakes at most count live particles (all of them for a negative count).
    PRenderData* getRenderData(int count) override
    {
        const std::size_t live = this->Particles.size();
        const std::size_t n = count < 0 ? live : std::min(live, std::size_t(count));
        // Without a mesh or streams the data is returned without being baked, and the counts keep
        // their last values.
        if (!RenderMesh || !RenderMesh->VertexStreams || !RenderData.VertexStreams) return &RenderData;
        bake(n);
        const unsigned v = RenderMesh->VertexStreams->getVertexCount();
        // The counts grow with n: a four-vertex, two-primitive mesh with 10 particles gives 40
        // vertices and 20 primitives.
        RenderData.VertexStreams->setVertexCount(unsigned(v * n));
        RenderData.PrimitiveStream.Count = unsigned(RenderMesh->PrimitiveStream.Count * n);
        RenderData.PrimitiveStream.FirstVertex = 0;
        RenderData.PrimitiveStream.VertexEnd = unsigned(v * n);
        return &RenderData;
    }
    boost::intrusive_ptr<video::CVertexStreams> getRenderVertexStreams() override { return RenderData.VertexStreams; }
    unsigned getRenderBufferSizeNeeded() const override { return RenderBufferSizeNeeded; }
    // A null pointer is ignored, so any memory bound earlier stays in use.
    void setRenderBuffer(void* data, unsigned size) override
    {
        if (!data) return;
        boost::intrusive_ptr<video::IBuffer> buffer;
        if (RenderData.VertexStreams && RenderData.VertexStreams->begin() != RenderData.VertexStreams->end())
            buffer = RenderData.VertexStreams->begin()->buffer;
        // An owned buffer is freed and detached from the IBuffer before the new memory is bound.
        // Once AllocateBuffer is false, the destructor no longer frees RenderBuffer.
        if (AllocateBuffer && RenderBuffer) {
            PS_FREE(RenderBuffer);
            if (buffer) buffer->reset(0, nullptr, false);
        }
        AllocateBuffer = false;
        RenderBuffer = data;
        RenderBufferSize = size;
        if (buffer) buffer->reset(size, data, false);
    }

    void initPRenderDataModel() override
    {
        // MaxParticles is read through the parameter table and taken to be an int.
        const int* maxParticles = static_cast<const int*>(this->getParameter("MaxParticles"));
        if (!RenderMesh || !RenderMaterial) return;
        RenderData.setRenderDataInfo(RenderMesh, RenderMaterial->getMaterialRenderer()
                                                     ? RenderMaterial->getMaterialRenderer()->getVideoDriver()
                                                     : nullptr);
        // A missing or non-positive maximum gives a needed size of 0. Otherwise it is
        // BytesPerParticle times the maximum capped at PARTICLE_LIMIT, and at 32 bits; for example
        // 144 × 1000 = 144000.
        const std::size_t max = maxParticles && *maxParticles > 0 ? std::size_t(*maxParticles) : 0;
        RenderBufferSizeNeeded =
            unsigned(std::min<std::size_t>(RenderData.BytesPerParticle * std::min(max, PARTICLE_LIMIT), 0xFFFFFFFFu));
        RenderData.PrimitiveStream.IndexType = video::EIT_16BIT;
        RenderData.PrimitiveStream.Count = 0;
        RenderData.PrimitiveStream.FirstVertex = 0;
        RenderData.PrimitiveStream.VertexEnd = 0;
        RenderData.PrimitiveStream.IndexBuffer = OutIndexBuffer;
        // 0xFFFF marks that no renderer was found.
        DiffuseParameterId = RenderMaterial->getMaterialRenderer()
                                 ? RenderMaterial->getMaterialRenderer()->getParameterID(video::ESPT_DIFFUSE_COLOR)
                                 : 0xFFFF;
    }
    void initPRenderData(ParticleItt, ParticleItt) override {}
    void applyPRenderData(ParticleItt first, ParticleItt last) override
    {
        const float F = std::numeric_limits<float>::max();
        // The inverted box lets the first particle set both edges; an empty range leaves it
        // inverted.
        BBox = core::aabbox3d<float>(F, F, F, -F, -F, -F);
        const vec3 eye(ViewMatrix[12], ViewMatrix[13], ViewMatrix[14]);
        for (ParticleItt p = first; p != last; ++p) {
            p->SortKey = (p->Position - eye).getLengthSQ();
            bake::extendBox(BBox, *p);
        }
        const core::CMatrix4<float>* world = this->getWorldMatrixPtr();
        // In local space the box is shifted by the world translation only, not rotated.
        if (this->LocalSpace && world) {
            BBox.MinEdge += world->getTranslation();
            BBox.MaxEdge += world->getTranslation();
        }
        // std::sort is not stable, so particles with equal keys may change places.
        std::sort(first, last, AlphaSort<P>());
    }

    scene::CMeshBuffer* RenderMesh = nullptr;
    boost::intrusive_ptr<video::CMaterial> RenderMaterial;
    unsigned short DiffuseParameterId = 0;
    PRenderData RenderData;
    core::CMatrix4<float> ViewMatrix;
    core::aabbox3d<float> BBox{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    bool AllocateBuffer = true;
    void* RenderBuffer = nullptr;
    unsigned RenderBufferSize = 0;
    unsigned RenderBufferSizeNeeded = 0;
    boost::intrusive_ptr<video::IBuffer> OutIndexBuffer;

private:
    // A stream's element cursor: base address and stride.
    template <class T>
    struct Cursor {
        unsigned char* base = nullptr;
        unsigned stride = 0;
        // No bounds check is made; callers must pass fits first.
        T& operator[](std::size_t i) const { return *reinterpret_cast<T*>(base + i * stride); }
        explicit operator bool() const { return base != nullptr; }
    };
    template <class T>
    static Cursor<T> cursor(video::CVertexStreams& streams, unsigned attribute, unsigned components)
    {
        video::SVertexStream* s = streams.getStream(attribute);
        // Gives an empty cursor unless the stream exists, has a buffer, holds floats and has the
        // expected component count.
        if (s == streams.end() || !s->buffer || s->valueType != video::EVAVT_FLOAT || s->componentCount != components)
            return {};
        auto* data = static_cast<unsigned char*>(s->buffer->getData());
        return data ? Cursor<T>{data + s->offset, s->stride} : Cursor<T>{};
    }
    // True when vertex index count-1 of the cursor lies in the stream's buffer.
    static bool fits(video::CVertexStreams& streams, unsigned attribute, std::size_t vertices, std::size_t element)
    {
        video::SVertexStream* s = streams.getStream(attribute);
        if (s == streams.end() || !s->buffer || vertices == 0) return vertices == 0;
        // Example: offset 0, stride 36, 40 vertices and a 12-byte element need 39 × 36 + 12 = 1416
        // bytes.
        return s->offset + (vertices - 1) * s->stride + element <= s->buffer->getSize();
    }

    void bake(std::size_t n)
    {
        video::CVertexStreams& out = *RenderData.VertexStreams;
        const video::CVertexStreams& in = *RenderMesh->VertexStreams;
        const unsigned v = in.getVertexCount();
        // A mesh without vertices, or no particles, leaves the streams as they were.
        if (n == 0 || v == 0) return;
        if constexpr (Bakers::Billboard) bakeBillboards(out, n, v);
        else bakeMeshes(out, in, n, v);
    }

    void bakeBillboards(video::CVertexStreams& out, std::size_t n, unsigned v)
    {
        // Meshes with more than four vertices reuse the corners in turn (k & 3).
        if (v < 4) return;
        Cursor<vec3> pos = cursor<vec3>(out, video::EVA_POSITION, 3);
        Cursor<vec3> nor = cursor<vec3>(out, video::EVA_NORMAL, 3);
        Cursor<core::vector2d<float>> tex = cursor<core::vector2d<float>>(out, video::EVA_TEXCOORD0, 2);
        // The colour cursor skips the float-format check, as colours are stored as bytes.
        Cursor<video::SColor> col;
        if (video::SVertexStream* s = out.getStream(video::EVA_COLOR0);
            s != out.end() && s->buffer && s->buffer->getData())
            col = {static_cast<unsigned char*>(s->buffer->getData()) + s->offset, s->stride};
        const std::size_t vertices = n * v;
        // Positions are required; normals, texture coordinates and colours are optional but must
        // fit when present.
        if (!pos || !fits(out, video::EVA_POSITION, vertices, 12) ||
            (nor && !fits(out, video::EVA_NORMAL, vertices, 12)) ||
            (tex && !fits(out, video::EVA_TEXCOORD0, vertices, 8)) ||
            (col && !fits(out, video::EVA_COLOR0, vertices, 4)))
            return;

        const core::CMatrix4<float>& V = ViewMatrix;
        // The normal, taken from the negated entries 2, 6 and 10, faces the viewer, and entries 1,
        // 5 and 9 give the camera's up.
        const vec3 normal(-V[2], -V[6], -V[10]);
        vec3 up(V[1], V[5], V[9]);
        const vec3 toViewer = normal;
        vec3 right = this->LockedAxes[0], upHalf = this->LockedAxes[1];
        const core::CMatrix4<float>* world = this->getWorldMatrixPtr();
        if (this->AxesInLocalSpace && world) {
            right = rotate3x3(*world, right);
            upHalf = rotate3x3(*world, upHalf);
        }
        // With both axes locked, the locked axes are used as given, world-turned if requested and
        // not normalised. Otherwise a camera basis of half-length axes is built and any single
        // lock, taken unturned from LockedAxes, is re-derived.
        if (!(this->AxisLocked[0] && this->AxisLocked[1])) {
            right = normalizedOrZero(up.crossProduct(toViewer)) * 0.5f;
            up = normalizedOrZero(up);
            upHalf = up * 0.5f;
            const vec3 nrm = upHalf.crossProduct(right);
            if (this->AxisLocked[0]) {
                right = normalizedOrZero(this->LockedAxes[0]) * 0.5f;
                upHalf = normalizedOrZero(right.crossProduct(nrm)) * 0.5f;
            }
            if (this->AxisLocked[1]) {
                upHalf = normalizedOrZero(this->LockedAxes[1]) * 0.5f;
                right = normalizedOrZero(nrm.crossProduct(upHalf)) * 0.5f;
            }
        }

        std::size_t j = 0;
        core::vector2d<float> tc[4];
        for (std::size_t i = 0; i < n; ++i) {
            const P& p = this->Particles[i];
            bake::texCoords(p, tc);
            vec3 U = upHalf, R = right;
            // Aligning to motion points up along the velocity; a zero velocity collapses the quad.
            if (this->AlignToMotion) {
                U = normalizedOrZero(p.Velocity) * 0.5f;
                R = normalizedOrZero(U.crossProduct(toViewer)) * 0.5f;
            }
            const vec3 pv = bake::pivot(p);
            // The axes are half-length, so the pivot is doubled: pv.X of 1 moves the quad by one
            // unit along right.
            vec3 pivot = R * (2.f * pv.X) + U * (2.f * pv.Y);
            // Spin turns the quad and its pivot about the quad's normal, flipped when SpinAxis.X
            // is positive.
            if (p.SpinAngle != 0.f) {
                vec3 axis = normalizedOrZero(R.crossProduct(U));
                if (p.SpinAxis.X > 0.f) axis = -axis;
                const PSRotation turn = PSRotation::about(axis, p.SpinAngle);
                U = turn.apply(U);
                R = turn.apply(R);
                pivot = turn.apply(pivot);
            }
            const float sx = bake::width(p), sy = bake::height(p);
            // With sx = sy = 2, R (0.5, 0, 0) and U (0, 0.5, 0), the corners are (-1, 1), (-1,
            // -1), (1, -1) and (1, 1).
            const vec3 corners[4] = {U * sy - R * sx, -U * sy - R * sx, -U * sy + R * sx, U * sy + R * sx};
            const vec3 base = p.Position + pivot;
            for (unsigned k = 0; k < v; ++k, ++j) {
                pos[j] = base + corners[k & 3];
                if (nor) nor[j] = normal;
                if (tex) tex[j] = tc[k & 3];
                if (col) col[j] = p.Color;
            }
        }
    }

    void bakeMeshes(video::CVertexStreams& out, const video::CVertexStreams& in, std::size_t n, unsigned v)
    {
        // Replicate every attribute that both sides hold in the same format.
        for (video::SVertexStream* o = out.begin(); o != out.end(); ++o) {
            // Streams are matched by attribute; any mismatch in presence, buffer, value type or
            // component count skips that attribute.
            const video::SVertexStream* s = in.getStream(o->attribute, in.begin(), in.end());
            if (s == in.end() || !s->buffer || !o->buffer || s->valueType != o->valueType ||
                s->componentCount != o->componentCount)
                continue;
            const std::size_t element = o->elementSize();
            const auto* src = static_cast<const unsigned char*>(s->buffer->getData());
            auto* dst = static_cast<unsigned char*>(o->buffer->getData());
            // Both the source's v vertices and the destination's n × v vertices must lie within
            // their buffers.
            if (!src || !dst || element == 0 ||
                s->offset + std::size_t(v - 1) * s->stride + element > s->buffer->getSize() ||
                o->offset + (n * v - 1) * o->stride + element > o->buffer->getSize())
                continue;
            src += s->offset;
            dst += o->offset;
            for (std::size_t i = 0, j = 0; i < n; ++i)
                for (unsigned k = 0; k < v; ++k, ++j)
                    std::memcpy(dst + j * o->stride, src + std::size_t(k) * s->stride, element);
        }
        // Positions were just copied from the mesh, so each pos[j] read below is a mesh vertex
        // before it is rewritten in place.
        Cursor<vec3> pos = cursor<vec3>(out, video::EVA_POSITION, 3);
        if (!pos || !fits(out, video::EVA_POSITION, n * v, 12)) return;
        const core::CMatrix4<float>* world = this->getWorldMatrixPtr();
        std::size_t j = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const P& p = this->Particles[i];
            PSRotation rot, spin;
            bake::orientation(*this, p, rot, spin);
            for (unsigned k = 0; k < v; ++k, ++j) {
                vec3 q = bake::meshScale(p, pos[j]);
                if (world) q = rotate3x3(*world, q);
                // The steps run as scale less pivot, world rotation, spin, orientation, then
                // translation to the particle.
                pos[j] = rot.apply(spin.apply(q)) + p.Position;
            }
        }
    }
};

}  // namespace pravik::ps
