// The factory's particle systems and forces. A classic emitter's particle mesh is a built-in
// shape (cube, three crossed squares, billboards, sphere) or a mesh of the file; a new-system
// emitter draws billboards or a mesh of the file. A mesh that cannot be built gives the node no
// particle mesh (it then draws nothing).

#include "engine/collada/CColladaFactory.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/IMesh.h"
#include "engine/collada/ParticleRecordReader.h"
#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMesh.h"
#include "engine/video/IVideoDriver.h"

#include <cstring>

namespace pravik::collada {

namespace {

// The shape code is the first int32 of the emitter's shape block; codes 3 and 4 both mean
// billboards, and any other unlisted code leaves the node uninitialised and without a mesh.
enum E_CLASSIC_SHAPE { ECS_CUBE = 1, ECS_CROSSED = 2, ECS_BILLBOARD = 3, ECS_BILLBOARD_TOO = 4, ECS_SPHERE = 7 };

// Three unit squares through the origin (z = 0, y = 0, x = 0), each twice with opposite normals.
boost::intrusive_ptr<scene::CMeshBuffer> crossedSquares(video::IVideoDriver* driver)
{
    // Without a driver no buffers can be made, so null.
    if (!driver) return nullptr;
    // 72 bytes hold 36 16-bit indices: 6 quads of 2 triangles of 3 indices.
    auto* indexData = new unsigned char[72];
    auto* indices = reinterpret_cast<unsigned short*>(indexData);
    for (unsigned short q = 0; q < 6; ++q) {
        const unsigned short b = static_cast<unsigned short>(4 * q);
        // Quad q uses vertices 4q to 4q+3 as triangles (b, b+1, b+2) and (b, b+2, b+3); for q = 1
        // that is 4, 5, 6 and 4, 6, 7.
        const unsigned short quad[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                        b, static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)};
        std::memcpy(indices + 6 * q, quad, sizeof quad);
    }
    boost::intrusive_ptr<video::IBuffer> ib =
        driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, 72, indexData, true);
    boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(PS_BILLBOARD_MASK);
    boost::intrusive_ptr<video::IBuffer> vb =
        driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
    if (!ib || !streams || !vb) return nullptr;
    // Lays out the billboard mask's attributes in vb and returns the bytes per vertex.
    const unsigned stride = streams->setupStreams(vb, PS_BILLBOARD_MASK);
    // 24 vertices = 3 planes × 2 copies × 4 corners; the trailing () zero-fills the data, so
    // attributes other than position and normal stay zero.
    vb->reset(24 * stride, new unsigned char[24 * stride](), true);
    streams->setVertexCount(24);
    using vec3 = core::vector3d<float>;
    const vec3 corners[3][4] = {{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
                                {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}},
                                {{0, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}}};
    const vec3 normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    video::SVertexStream* pos = streams->getStream(video::EVA_POSITION);
    video::SVertexStream* nor = streams->getStream(video::EVA_NORMAL);
    auto* data = static_cast<unsigned char*>(vb->getData());
    for (int plane = 0; plane < 3; ++plane)
        for (int copy = 0; copy < 2; ++copy)
            for (int k = 0; k < 4; ++k) {
                // Each plane takes 8 consecutive vertices and each copy 4 of them; plane 1, copy
                // 1, corner 2 is vertex 14.
                const unsigned v = unsigned(plane * 8 + copy * 4 + k);
                // 12 bytes is the three floats of a vector.
                std::memcpy(data + pos->offset + v * pos->stride, &corners[plane][k], 12);
                // Normals are written only when the stream layout includes a normal stream.
                if (nor != streams->end()) {
                    const vec3 n = copy ? -normals[plane] : normals[plane];
                    std::memcpy(data + nor->offset + v * nor->stride, &n, 12);
                }
            }
    // 36 16-bit indices starting at 0, drawn as triangles over the 24 vertices written above.
    return new scene::CMeshBuffer(streams,
                                  video::CPrimitiveStream(ib, 0, 36, 0, 24, video::EIT_16BIT, video::EPT_TRIANGLES));
}

// Buffer 0 of the file's mesh named by a mesh target's instance url, or null.
boost::intrusive_ptr<scene::CMeshBuffer> targetMesh(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                    uint32_t instanceRef)
{
    CResFile* file = db.getResFile();
    auto* instance = file && instanceRef ? file->as<SInstanceUrl>(instanceRef) : nullptr;
    const char* url = instance ? file->str(instance->url) : nullptr;
    // A missing instance or url, or an empty url, gives null.
    if (!url || !*url) return nullptr;
    // The url's first character is dropped before the geometry lookup, so "#Rock" asks for "Rock".
    boost::intrusive_ptr<IMesh> mesh = db.constructGeometry(driver, url + 1);
    // Only the first buffer of the geometry becomes the particle mesh.
    return mesh && mesh->getMeshBufferCount() > 0 ? mesh->getMeshBuffer(0) : nullptr;
}

void meshParticles(IParticleSystemSceneNode* node, video::IVideoDriver* driver,
                   const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
    // Initialised in mesh mode (false) even when no mesh is set.
    node->initParticleSystem(driver, false);
    if (mesh) node->setParticleMesh(mesh);
}

}  // namespace

scene::ISceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& db, video::IVideoDriver* driver,
                                                         SEmitter* emitter, res::vector<res::String>* names,
                                                         CRootSceneNode* root)
{
    // Only a null emitter gives null; every other path returns the node, even when no mesh could
    // be built.
    if (!emitter) return nullptr;
    auto* node = new CParticleSystemSceneNode(db, *emitter, names, root);
    CResFile* file = db.getResFile();
    // Reads fields at byte offsets into the emitter record; the file lets it resolve references.
    const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(emitter), file};
    const uint32_t kind = emitter->meshKind;
    // Kind 2 takes the particle mesh from the file through the emitter's mesh target block.
    if (kind == 2) {
        auto* target = file ? file->as<SEmitterMeshTarget>(emitter->meshBlock) : nullptr;
        meshParticles(node, driver, target ? targetMesh(db, driver, target->runtimeInstance) : nullptr);
        return node;
    }
    // Only kind 0 has a 36-byte shape block at offset 84; any other kind, or a block that cannot
    // be read, returns the node uninitialised.
    const unsigned char* shape = kind == 0 ? r.bytes<36>(84) : nullptr;
    if (!shape) return node;
    // No file here: the offsets below are relative to the start of the shape block.
    const SParticleRecordReader s{shape, nullptr};
    constexpr unsigned mask = PS_BILLBOARD_MASK;
    switch (s.i32(0)) {
    case ECS_CUBE: {
        auto mesh = scene::createCubeMesh(mask, driver, 1.f);
        meshParticles(node, driver, mesh && mesh->getMeshBufferCount() ? mesh->getMeshBuffer(0) : nullptr);
        break;
    }
    case ECS_CROSSED: meshParticles(node, driver, crossedSquares(driver)); break;
    case ECS_SPHERE: {
        auto mesh = scene::createSphereMesh(mask, driver, 1.f, 15, 15);
        meshParticles(node, driver, mesh && mesh->getMeshBufferCount() ? mesh->getMeshBuffer(0) : nullptr);
        break;
    }
    case ECS_BILLBOARD:
    case ECS_BILLBOARD_TOO: {
        // Billboard shapes initialise in billboard mode (true), unlike the mesh shapes.
        node->initParticleSystem(driver, true);
        auto* system = node->getSystem();
        // Flags at offset 4 and the mode at offset 8; zero flags leave every axis as initialised.
        const int flags = s.i32(4);
        if (!system || flags == 0) break;
        switch (s.i32(8)) {
        case 1:
            // In mode 1, bit 2 locks axis 0 to the vector at offset 12 and bit 4 locks axis 1 to
            // the one at 24; flags 6 lock both, and flags 1 lock neither.
            if (flags & 2) system->lockAxis(0, s.vec(12));
            if (flags & 4) system->lockAxis(1, s.vec(24));
            break;
        // Mode 2 locks axis 1 whatever the flag bits, as long as the flags are non-zero.
        case 2: system->lockAxis(1, s.vec(24)); break;
        case 3:
            // Mode 3 aligns particles to their motion and locks axis 1 without setting a vector
            // here.
            system->AxisLocked[0] = false;
            system->AxisLocked[1] = true;
            system->AlignToMotion = true;
            break;
        default: break;
        }
        break;
    }
    // An unknown shape code returns the node without initialising its particle system.
    default: break;
    }
    return node;
}

scene::ISceneNode* CColladaFactory::createPravikNewParticleSystem(const CColladaDatabase& db,
                                                                  video::IVideoDriver* driver, SPNPSEmitter* emitter,
                                                                  res::vector<res::String>* names, CRootSceneNode* root)
{
    if (!emitter) return nullptr;
    auto* node = new CPravikNewParticleSystemSceneNode(db, *emitter, names, root);
    CResFile* file = db.getResFile();
    const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(emitter), file};
    // Kind 1 takes the mesh from the file through the emitter's mesh target block.
    if (emitter->meshKind == 1) {
        auto* target = file ? file->as<SPNPSEmitterMeshTarget>(emitter->meshBlock) : nullptr;
        meshParticles(node, driver, target ? targetMesh(db, driver, target->runtimeInstance) : nullptr);
        return node;
    }
    // Kinds other than 0 and 1 return the node uninitialised.
    if (emitter->meshKind != 0) return node;
    node->initParticleSystem(driver, true);
    auto* system = node->getSystem();
    // A 32-byte block at offset 44: byte 0 enables it, byte 1 is the mode, byte 2 chooses local
    // space, bytes 3 and 4 pick the axes, and the vectors sit at offsets 8 and 20.
    const unsigned char* block = r.bytes<32>(44);
    // A disabled or unreadable block leaves the billboards as initialised, with no axis settings.
    if (!system || !block || block[0] == 0) return node;
    const SParticleRecordReader b{block, nullptr};
    switch (block[1]) {
    case 0:
        system->AxisLocked[0] = false;
        system->AxisLocked[1] = true;
        system->AlignToMotion = true;
        break;
    // Mode 1 locks axis 1 to the vector at offset 20.
    case 1: system->lockAxis(1, b.vec(20)); break;
    case 2:
        if (block[3]) system->lockAxis(0, b.vec(8));
        if (block[4]) system->lockAxis(1, b.vec(20));
        // Only mode 2 sets whether the locked axes are in local space.
        system->AxesInLocalSpace = block[2] != 0;
        break;
    default: break;
    }
    return node;
}

scene::ISceneNode* CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& db, SForce* force)
{
    // A null force gives null; otherwise the node reads its settings from the force record.
    return force ? new particle_system::CGravityForceSceneNode(db, force) : nullptr;
}
scene::ISceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& db, SForce* force)
{
    return force ? new particle_system::CWindForceSceneNode(db, force) : nullptr;
}
scene::ISceneNode* CColladaFactory::createParticleSystemDeflectorForce(const CColladaDatabase& db, SForce* force)
{
    return force ? new particle_system::CDeflectorForceSceneNode(db, force) : nullptr;
}

}  // namespace pravik::collada
