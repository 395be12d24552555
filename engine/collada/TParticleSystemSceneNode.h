/*
 * Nodes follow a fixed order of calls. First the constructor, then initParticleSystem, which
 * creates the system and takes pointers to its parameters. Mesh particles then need
 * setParticleMesh, and init binds materials and curves and starts the system. attach binds forces,
 * and after that each frame runs onAnimate, onRegisterSceneNode and render. Shared buffers are
 * statics of each instantiation, so all nodes with the same P use them. They only grow until
 * deleteSharedBuffer releases them.
 */
#pragma once
// What the classic and the new particle system nodes share, apart from the particle type and
// the record: the system built at initParticleSystem, the render mesh and index buffers (one
// shared billboard quad and quad index buffer per particle type, a private index buffer for
// mesh particles), the binding of forces, the frame step, and the draw through a process
// buffer of the driver. A draw covers at most min(live particles, particles the index buffer
// holds, 16,384): 16-bit indices address no more.

#include "engine/collada/IParticleSystemSceneNode.h"
#include "engine/ps/PForces.h"
#include "engine/ps/PSystems.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"

#include <algorithm>
#include <cstring>

namespace pravik::collada {

constexpr unsigned PS_BILLBOARD_MASK = 0x60003;  // position, texture coordinates, normal, colour
constexpr unsigned PS_MESH_MASK = 0x20003;       // the same without colour
constexpr unsigned PS_MAX_DRAWN = 16384;         // quads that 16-bit indices address

// P is the particle type; createSystem is specialised for each P at the end.
template <class P>
class TParticleSystemSceneNode : public IParticleSystemSceneNode {
public:
    using System = ps::IParticleSystem<P>;

    TParticleSystemSceneNode(const CColladaDatabase& db, res::vector<res::String>* forceNames, CRootSceneNode* root)
        : IParticleSystemSceneNode(db, forceNames, root)
    {
    }
    // Only the owned system is freed; the shared static buffers stay alive.
    ~TParticleSystemSceneNode() override
    {
        delete m_system;
        m_system = nullptr;
    }

    System* getSystem() const { return m_system; }
    bool isBillboard() const { return m_billboard; }
    unsigned getParticleCount() const override { return m_system ? unsigned(m_system->Particles.size()) : 0; }
    void* getParticleSystemParameter(const char* name) override
    {
        return m_system ? m_system->getParameter(name) : nullptr;
    }
    template <class T>
    T* parameter(const char* name)
    {
        // The cast is unchecked, so the caller must know the type the system stores under that
        // name.
        return static_cast<T*>(getParticleSystemParameter(name));
    }
    // How many particles one draw covers now.
    unsigned getDrawCount() const
    {
        // Example: with 500 live particles and room for 200 copies in the index buffer, 200 are
        // drawn.
        return m_system ? std::min({unsigned(m_system->Particles.size()), m_indexCopies, PS_MAX_DRAWN}) : 0;
    }

    void initParticleSystem(video::IVideoDriver* driver, bool billboard) override
    {
        // A repeated call replaces the old system. mapRecord and the parameter lookups below then
        // run against the new one.
        delete m_system;
        m_system = billboard ? createSystem<ps::PSBillboardBakers>() : createSystem<ps::PSGenericBakers>();
        mapRecord();
        m_billboard = billboard;
        // The driver is kept for buildMeshIndices, so setParticleMesh builds no indices before
        // this call.
        m_driver = driver;
        if (billboard) {
            // m_indexCopies becomes the shared count, which may exceed this node's own need if
            // another node asked for more.
            growSharedBuffers(driver, quadsFor(recordMaxParticles(false)));
            m_particleMesh = s_billboardMesh;
            if (auto* out = parameter<boost::intrusive_ptr<video::IBuffer>>("OutIndexBuffer"))
                *out = s_billboardIndices;
            m_processMask = PS_BILLBOARD_MASK;
        }
        // For mesh particles the mesh may still be null here; the intrusive member keeps any mesh
        // behind the raw slot alive.
        if (auto* mesh = parameter<scene::CMeshBuffer*>("RenderMesh")) *mesh = m_particleMesh.get();
        // Both pointers point into the system's storage and are fetched again on every init;
        // render writes the view matrix and the box getters read the box.
        m_viewMatrix = parameter<core::CMatrix4<float>>("ViewMatrix");
        m_box = parameter<core::aabbox3d<float>>("BBox");
        afterInitParticleSystem();
    }

    // Mesh particles: one copy of the mesh's indices per particle the draw may cover.
    void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override
    {
        m_particleMesh = mesh;
        // Billboard nodes keep the shared quad indices; only mesh particles get their own copies.
        if (!m_billboard && mesh && m_driver) buildMeshIndices(*mesh);
        if (auto* slot = parameter<scene::CMeshBuffer*>("RenderMesh")) *slot = m_particleMesh.get();
    }

    void init() override
    {
        if (!m_system) return;
        bindMaterialAnimations();
        bindCurves();
        const boost::intrusive_ptr<video::CMaterial> material = getMaterial(0);
        // 0xFFFF marks a material with no diffuse parameter; render tests it before setting the
        // colour.
        m_diffuseId = material && material->getMaterialRenderer()
                          ? material->getMaterialRenderer()->getParameterID(video::ESPT_DIFFUSE_COLOR)
                          : 0xFFFF;
        if (auto* slot = parameter<boost::intrusive_ptr<video::CMaterial>>("RenderMaterial")) *slot = material;
        m_system->init();
    }

    void attach(scene::ISceneNode* root) override
    {
        // Only direct children of each parent with the force type are bound.
        for (scene::ISceneNode* parent : forceParents(root)) {
            for (scene::ISceneNode* child : parent->getChildren())
                if (child && child->getType() == ESNT_DAE_FORCE) bindForce(child);
        }
    }

    void onAnimate(unsigned timeMs) override
    {
        ISceneNode::onAnimate(timeMs);
        beforeUpdate();
        m_animationTime = timeMs;
        // The time in milliseconds is passed in seconds, so 1500 becomes 1.5f.
        if (m_system) m_system->update(float(timeMs) / 1000.f);
    }

    bool onRegisterSceneNode() override
    {
        // A node with no live particles or no material is not queued for the transparent pass.
        if (m_system && !m_system->Particles.empty() && getMaterial(0) && SceneManager)
            SceneManager->registerNodeForRendering(this, getMaterial(0), nullptr, scene::ESNRP_TRANSPARENT, nullptr,
                                                   scene::kNodeRenderingLayer);
        return true;
    }

    void render(void*) override
    {
        video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
        const boost::intrusive_ptr<video::CMaterial> material = getMaterial(0);
        if (!driver || !m_system || !m_particleMesh || !m_particleMesh->VertexStreams || !material) return;
        if (m_viewMatrix) {
            scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
            *m_viewMatrix = camera ? camera->getViewMatrix() : core::CMatrix4<float>();
        }
        // The world transform is the identity, or in local space only the translation of the
        // system's matrix; its rotation and scale are not applied.
        core::CMatrix4<float> world;
        if (m_system->LocalSpace && m_system->getWorldMatrixPtr()) {
            const core::vector3d<float> t = m_system->getWorldMatrixPtr()->getTranslation();
            world[12] = t.X;
            world[13] = t.Y;
            world[14] = t.Z;
        }
        driver->setTransform(video::ETS_WORLD, world);
        const unsigned n = getDrawCount();
        const unsigned v = m_particleMesh->VertexStreams->getVertexCount();
        boost::intrusive_ptr<video::CVertexStreams> streams = m_system->getRenderVertexStreams();
        if (n == 0 || v == 0 || !streams) return;
        // Example: a billboard quad has 4 vertices, so 1000 drawn particles need 4000 vertices. On
        // failure nothing was acquired, so nothing is released.
        if (driver->getProcessBuffer(video::EPBT_FRAME, 0, v * n, m_processMask, streams, nullptr, true) !=
            video::EDAR_SUCCESS)
            return;
        streams->updateStates(false);
        ps::PRenderData* data = m_system->getRenderData(int(n));
        // The diffuse parameter is set to opaque white only when the system has a colour track and
        // the material has the parameter.
        if (m_system->hasColorAnimationTrack() && m_diffuseId != 0xFFFF)
            material->setParameter(m_diffuseId, 0, video::SColor(255, 255, 255, 255));
        driver->setMaterial(material, material->getTechnique(), nullptr);
        if (data && data->PrimitiveStream.IndexBuffer) driver->draw(data->VertexStreams, data->PrimitiveStream);
        // Release follows every acquisition that succeeded, even when nothing was drawn.
        driver->releaseProcessBuffer(video::EPBT_FRAME, streams, 0, m_processMask, nullptr);
    }

    const core::aabbox3d<float>& getTransformedBoundingBox() const override { return m_box ? *m_box : s_box; }
    const core::aabbox3d<float>& getBoundingBox() const override
    {
        // The result is the one static box shared by all nodes of type P, so the next call on any
        // node overwrites it. Example: a box from 0 to 2 in X with translation 1 becomes -1 to 1.
        // getTransformedBoundingBox without a system box returns this same static.
        s_box = m_box ? *m_box : core::aabbox3d<float>(-1, -1, -1, 1, 1, 1);
        const core::vector3d<float> t = getAbsoluteTransformation().getTranslation();
        s_box.MinEdge -= t;
        s_box.MaxEdge -= t;
        return s_box;
    }

    static void deleteSharedBuffer()
    {
        // Nodes still hold their own reference in m_particleMesh; the next growSharedBuffers
        // builds everything again.
        s_billboardMesh.reset();
        s_billboardIndices.reset();
        s_billboardMaxParticles = 0;
    }
    static const boost::intrusive_ptr<scene::CMeshBuffer>& getSharedMesh() { return s_billboardMesh; }
    static const boost::intrusive_ptr<video::IBuffer>& getSharedIndices() { return s_billboardIndices; }
    static unsigned getSharedQuads() { return s_billboardMaxParticles; }
    unsigned getIndexCopies() const { return m_indexCopies; }

protected:
    template <class B>
    static System* createSystem();
    virtual void mapRecord() = 0;
    // The particles the record asks room for (the new node adds the variation for meshes).
    virtual int recordMaxParticles(bool forMesh) const = 0;
    virtual void bindForce(scene::ISceneNode* force) = 0;
    virtual void bindCurves() {}
    void removeForceProxy(const void* identity) override
    {
        if (!m_system) return;
        ps::PForceKey<P> key(identity);
        m_system->removePForce(&key);
    }
    virtual void afterInitParticleSystem() {}
    virtual void beforeUpdate() {}

    // Quads for a maximum: 0 (no limit) or anything above 16,384 gives 16,384.
    static unsigned quadsFor(int maxParticles)
    {
        // Example: -1 and 0 give 16,384, 300 gives 300, and 20,000 gives 16,384.
        return maxParticles <= 0 ? PS_MAX_DRAWN : std::min(unsigned(maxParticles), PS_MAX_DRAWN);
    }

    void growSharedBuffers(video::IVideoDriver* driver, unsigned quads)
    {
        if (!driver) return;
        if (!s_billboardMesh) {
            static const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
            auto* data = new unsigned char[sizeof indices];
            std::memcpy(data, indices, sizeof indices);
            boost::intrusive_ptr<video::IBuffer> ib =
                driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, sizeof indices, data, true);
            boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(PS_BILLBOARD_MASK);
            boost::intrusive_ptr<video::IBuffer> vb =
                driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
            // On failure the quad mesh stays null, so a later call tries again, and m_indexCopies
            // is left unchanged.
            if (!ib || !streams || !vb) return;
            const unsigned stride = streams->setupStreams(vb, PS_BILLBOARD_MASK);
            // The vertex data is zero-filled; only the texture coordinates of the four corners are
            // written below.
            vb->reset(4 * stride, new unsigned char[4 * stride](), true);
            streams->setVertexCount(4);
            if (video::SVertexStream* tex = streams->getStream(video::EVA_TEXCOORD0); tex != streams->end()) {
                static const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                auto* base = static_cast<unsigned char*>(vb->getData()) + tex->offset;
                for (int k = 0; k < 4; ++k) std::memcpy(base + k * tex->stride, uv[k], sizeof uv[k]);
            }
            s_billboardMesh = new scene::CMeshBuffer(
                streams, video::CPrimitiveStream(ib, 0, 6, 0, 4, video::EIT_16BIT, video::EPT_TRIANGLES));
        }
        if (!s_billboardIndices)
            s_billboardIndices = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        // The buffer only ever grows and is reallocated only when too small, and every quad is
        // rewritten from 0. 12 bytes are six 16-bit indices a quad. 16,384 quads use vertices 0 to
        // 65,535, so every index fits 16 bits.
        if (quads > s_billboardMaxParticles && s_billboardIndices) {
            const unsigned bytes = quads * 12;
            if (s_billboardIndices->getSize() < bytes) s_billboardIndices->reset(bytes, new unsigned char[bytes], true);
            auto* out = static_cast<unsigned short*>(s_billboardIndices->getData());
            for (unsigned i = 0; i < quads; ++i) {
                const unsigned short b = static_cast<unsigned short>(4 * i);
                // Example: quad 2 has base 8 and gives 8, 9, 10, 8, 10, 11.
                const unsigned short q[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                             b, static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)};
                std::memcpy(out + 6 * i, q, sizeof q);
            }
            s_billboardMaxParticles = quads;
        }
        // This is set even when no growth was needed, so every billboard node sees the shared
        // count.
        m_indexCopies = s_billboardMaxParticles;
    }

    void buildMeshIndices(const scene::CMeshBuffer& mesh)
    {
        // Zero copies leave getDrawCount at 0, so any check that fails below makes render draw
        // nothing.
        m_indexCopies = 0;
        const video::CPrimitiveStream& ps = mesh.PrimitiveStream;
        const unsigned v = mesh.VertexStreams ? mesh.VertexStreams->getVertexCount() : 0;
        const unsigned c = ps.Count;
        if (!ps.IndexBuffer || ps.IndexType != video::EIT_16BIT || v == 0 || c == 0 || !ps.IndexBuffer->getData() ||
            ps.IndexOffset > ps.IndexBuffer->getSize() || c > (ps.IndexBuffer->getSize() - ps.IndexOffset) / 2)
            return;
        // No copy may reach past the 16-bit vertex range.
        const unsigned copies = std::min({quadsFor(recordMaxParticles(true)), 65536u / v, 0x3FFFFFFFu / c});
        if (copies == 0) return;
        const auto* src = reinterpret_cast<const unsigned char*>(ps.IndexBuffer->getData()) + ps.IndexOffset;
        const unsigned bytes = copies * c * 2;
        boost::intrusive_ptr<video::IBuffer> out =
            m_driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, bytes, new unsigned char[bytes], true);
        if (!out) return;
        auto* dst = static_cast<unsigned short*>(out->getData());
        for (unsigned i = 0; i < copies; ++i)
            for (unsigned k = 0; k < c; ++k) {
                unsigned short index;
                // memcpy reads each index even when the offset leaves it unaligned.
                std::memcpy(&index, src + 2 * k, 2);
                // Copy i moves the mesh's indices up by i * v, so each particle addresses its own
                // block of vertices.
                dst[i * c + k] = static_cast<unsigned short>(index + i * v);
            }
        m_indexCopies = copies;
        if (auto* slot = parameter<boost::intrusive_ptr<video::IBuffer>>("OutIndexBuffer")) *slot = out;
        // Every attribute the mesh carries: the draw must not read a stream left without data.
        m_processMask = mesh.VertexStreams->getActiveAttributeMask();
    }

    // Owned by the node; it is deleted on re-init and in the destructor.
    System* m_system = nullptr;
    bool m_billboard = false;
    video::IVideoDriver* m_driver = nullptr;
    // Mesh particles keep this until buildMeshIndices replaces it with the mesh's attribute mask.
    unsigned m_processMask = PS_MESH_MASK;
    unsigned short m_diffuseId = 0xFFFF;
    unsigned m_indexCopies = 0;
    core::CMatrix4<float>* m_viewMatrix = nullptr;
    core::aabbox3d<float>* m_box = nullptr;

    // These statics exist once for each P, not once for each node.
    static inline boost::intrusive_ptr<scene::CMeshBuffer> s_billboardMesh;
    static inline boost::intrusive_ptr<video::IBuffer> s_billboardIndices;
    static inline unsigned s_billboardMaxParticles = 0;
    static inline core::aabbox3d<float> s_box{-1, -1, -1, 1, 1, 1};
};

// The classic particle type uses the classic creator; B is the baker set chosen in
// initParticleSystem.
template <>
template <class B>
inline ps::IParticleSystem<ps::SParticle>* TParticleSystemSceneNode<ps::SParticle>::createSystem()
{
    return ps::createClassicSystem<B>();
}
// The new particle type uses the new creator with the same baker choice.
template <>
template <class B>
inline ps::IParticleSystem<ps::PNPSParticle>* TParticleSystemSceneNode<ps::PNPSParticle>::createSystem()
{
    return ps::createNewSystem<B>();
}

}  // namespace pravik::collada
