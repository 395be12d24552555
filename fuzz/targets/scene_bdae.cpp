// Scene files (".bdae"): the resource image read by the engine's scene-file manager, its
// libraries walked as the engine walks them, every geometry built into meshes whose vertex and
// index data are read whole, and the scene built from it, animated through its timeline and
// events for some frames (and a few long steps), and walked node by node.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "engine/IDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CMeshSceneNode.h"
#include "engine/collada/IMesh.h"
#include "engine/collada/IParticleSystemSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IBuffer.h"
#include "tools/formats/BresParticles.h"
#include "tools/formats/BresWriter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

using namespace pravik;
using namespace pravik::collada;

// The input's device: set for the length of one input, so no scene, picture or resource file of
// an earlier input is cached in it.
IDevice* s_device = nullptr;

IDevice& device() { return *s_device; }

uint32_t text(const CResFile& file, res::String s) {
    const char* c = file.cstr(s);
    return c ? fuzz::sum(c, std::strlen(c)) : 0;
}

// A buffer's bytes from `offset` for `size`; a range the buffer does not hold is a finding.
void useBytes(const video::IBuffer* buffer, size_t offset, size_t size) {
    if (!buffer || !buffer->getData() || size == 0) return;
    if (offset > buffer->getSize() || size > buffer->getSize() - offset) std::abort();
    fuzz::sum(static_cast<const char*>(buffer->getData()) + offset, size);
}

void useMesh(const scene::IMesh& mesh) {
    for (unsigned b = 0; b < mesh.getMeshBufferCount(); ++b) {
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh.getMeshBuffer(b);
        if (!buffer) continue;
        const video::CPrimitiveStream& p = buffer->PrimitiveStream;
        useBytes(p.IndexBuffer.get(), p.IndexOffset,
                 size_t(p.Count) * video::CPrimitiveStream::getIndexSize(p.IndexType));
        if (!buffer->VertexStreams) continue;
        const unsigned vertices = buffer->VertexStreams->getVertexCount();
        for (const video::SVertexStream& s : *buffer->VertexStreams)
            if (vertices > 0 && s.elementSize() > 0)
                useBytes(s.buffer.get(), s.offset, size_t(vertices - 1) * s.stride + s.elementSize());
    }
}

void useRecords(const CColladaDatabase& db) {
    const CResFile& file = *db.getResFile();
    SCollada* root = file.getRoot();
    if (!root) return;
    uint32_t s = text(file, root->version);
    for (SAnimation& a : file.get(root->animations)) {
        s += text(file, a.id);
        if (const SChannel* c = file.get(a.channel)) s += text(file, c->target);
    }
    for (SImage& m : file.get(root->images)) s += text(file, m.id) + text(file, m.fileName);
    for (SEffect& e : file.get(root->effects))
        for (STechnique& t : file.get(e.profile0.techniques)) s += text(file, t.name) + uint32_t(t.passes.count);
    for (SMaterial& m : file.get(root->materials)) {
        s += text(file, m.id);
        if (const SEffect* effect = file.as<SEffect>(m.effect)) s += text(file, effect->id);
    }
    for (SGeometry& g : file.get(root->geometries)) {
        s += text(file, g.id);
        if (const auto mesh = db.constructGeometry(device().getVideoDriver(), &g)) useMesh(*mesh);
    }
    for (SInstanceEntry& e : file.get(root->scene))
        if (const auto* instance = file.as<SInstanceUrl>(e.record)) s += text(file, instance->url);
    fuzz::sum(&s, sizeof s);
}

void useNode(const scene::ISceneNode* node, int depth) {
    if (depth > CColladaDatabase::kMaxNodeDepth + 1) std::abort();  // deeper than the builder walks
    const char* uid = node->getUID();
    fuzz::sum(uid, std::strlen(uid));
    fuzz::sum(&node->getAbsoluteTransformation(), sizeof(core::CMatrix4<float>));
    // Meshes that compute their vertices (skins, morphs) fill a frame buffer, read whole.
    const auto type = node->getType();
    if (type == ESNT_DAE_MESH || type == ESNT_DAE_SKIN || type == ESNT_DAE_MODULAR_SKIN) {
        const auto& mesh = static_cast<const CMeshSceneNode*>(node)->getColladaMesh();
        video::IVideoDriver* driver = device().getVideoDriver();
        for (unsigned b = 0; mesh && b < mesh->getMeshBufferCount() && b < kMaxMeshBuffers; ++b) {
            const unsigned r = mesh->onPrepareBufferForRendering(EPBS_RENDER, driver, b);
            useMesh(*mesh);
            fuzz::sum(&mesh->getBoundingBox(), sizeof(core::aabbox3d<float>));
            if (r & EPR_PROCESS_BUFFER) mesh->releaseProcessBuffer(driver, b);
        }
    }
    for (const scene::ISceneNode* child : node->getChildren()) useNode(child, depth + 1);
}

// Particle systems run a few frames: births, forces and the box over every live particle.
void runParticles(scene::ISceneNode* node) {
    for (scene::ISceneNode* child : node->getChildren()) runParticles(child);
    auto* system = dynamic_cast<IParticleSystemSceneNode*>(node);
    if (!system) return;
    for (unsigned t = 0; t <= 300; t += 100) node->onAnimate(t);
    const unsigned live = system->getParticleCount();
    fuzz::sum(&live, sizeof live);
    fuzz::sum(&node->getTransformedBoundingBox(), sizeof(core::aabbox3d<float>));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const boost::intrusive_ptr<IDevice> fresh = fuzz::nullDevice();
    s_device = fresh.get();
    video::IVideoDriver* driver = device().getVideoDriver();
    const std::string path = fuzz::asFile(data, size, ".bdae");
    {
        CColladaDatabase db(path.c_str());
        if (db.isValid()) useRecords(db);
    }
    if (CRootSceneNode* root = CColladaDatabase::constructScene(driver, path.c_str(), nullptr)) {
        // Frames of 16 ms, then steps long enough to wrap or end any clip the file holds.
        unsigned now = 0;
        for (int frame = 0; frame < 40; ++frame) root->onAnimate(now += frame < 32 ? 16u : 600000u);
        root->updateAbsolutePosition(true);
        useNode(root, 0);
        runParticles(root);
        root->drop();
    }
    device().getResFileManager()->unloadAll();
    s_device = nullptr;
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    namespace b = formats::bres;
    b::Writer w;
    b::SPassSpec opaque;
    b::addEffects(w, {{"Opaque", {{"Default", {opaque}}}, {}}});
    b::SMaterialSpec material;
    material.id = "A", material.effect = 0, material.effectUrl = "#Opaque";
    b::addMaterials(w, {material});
    b::addImages(w, {{"Img", "white.tga", 0}});
    b::SGeometrySpec quad;
    quad.id = "Quad", quad.stride = 12, quad.vertexCount = 4;
    quad.attributes = {{0, 6, 3}};
    const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    quad.vertices.assign(reinterpret_cast<const char*>(corners), sizeof corners);
    b::SMeshBufferSpec triangles;
    triangles.highestIndex = 3;
    triangles.indices = {0, 1, 2, 0, 2, 3};
    quad.buffers = {triangles};
    b::addGeometries(w, {quad});
    const auto nodes = b::addVisualScene(w, "S", {{"Holder", {{"Child", {}}}}, {"Other", {}}});
    b::addGeometryInstance(w, nodes[0], "Quad", {0});
    // Particles: a classic fountain with a cube mesh, a new-system sheet on a mesh target, and
    // the three forces, bound by node name.
    b::Writer p;
    b::addEffects(p, {{"Opaque", {{"Default", {opaque}}}, {}}});
    b::addMaterials(p, {material});
    b::addGeometries(p, {quad});
    b::SEmitterSpec fountain;
    fountain.id = "Fountain", fountain.maxParticles = 40, fountain.birthRate = 200, fountain.shape = 1;
    b::SEmitterSpec flat;
    flat.id = "Flat", flat.directionKind = 1, flat.orientationFlags = 6, flat.orientationMode = 1;
    b::SPNPSEmitterSpec sheet;
    sheet.id = "Sheet", sheet.renderKind = 1, sheet.meshNode = "Mesh", sheet.cells = 2, sheet.maxParticlesVariation = 5;
    b::SPNPSEmitterSpec sprites;
    sprites.id = "Sprites", sprites.orientationEnabled = 1, sprites.orientationMode = 2, sprites.lockAxis0 = 1;
    b::addEmitters(p, {fountain, flat});
    b::addPNPSEmitters(p, {sheet, sprites});
    b::addForces(p, {{"Pull", 0, {1, 0.5f}, 1},
                     {"Gust", 1, {1, 0, 2, 3, 0}, 0},
                     {"Plate", 2, {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 5, 5}}});
    const auto pn =
        b::addVisualScene(p, "S", {{"E0", {}}, {"E1", {}}, {"E2", {}}, {"E3", {}}, {"Forces", {}}, {"Mesh", {}}});
    b::addInstances(p, pn[0], {{9, "Fountain", {0}, {"Forces"}, 0}});
    b::addInstances(p, pn[1], {{9, "Flat", {0}, {"Forces", "Nowhere"}, 0}});
    b::addInstances(p, pn[2], {{10, "Sheet", {0}, {"Forces"}, 0}});
    b::addInstances(p, pn[3], {{10, "Sprites", {0}, {}, 0}});
    b::addInstances(p, pn[4], {{12, "Pull", {}, {}, 0}, {12, "Gust", {}, {}, 0}, {12, "Plate", {}, {}, 0}});
    b::addGeometryInstance(p, pn[5], "Quad", {0});

    // Skin (two joints, N = 2) and morph controllers over the quad; again as the modules of a
    // modular skin (two categories, the second with a module that names nothing).
    auto skinnedScene = [&](bool modular) {
        b::Writer c;
        b::addGeometries(c, {quad, quad});
        b::SSkinSpec skin;
        skin.id = "Skin", skin.source = "Morph", skin.joints = {"j0", "j1"}, skin.influences = 2;
        skin.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                             {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        skin.boxes = {{-1, -1, -1, 1, 1, 1}, {0, 0, 0, 1, 1, 1}};
        for (int v = 0; v < 4; ++v) {
            const unsigned char joints[4] = {0, 1, 0, 0};
            const float weights[2] = {0.5f, 0.5f};
            skin.skinData.append(reinterpret_cast<const char*>(joints), 4);
            skin.skinData.append(reinterpret_cast<const char*>(weights), 8);
        }
        b::SMorphSpec morph;
        morph.id = "Morph", morph.base = "Quad", morph.targets = {1}, morph.weights = {0.5f};
        b::addControllers(c, {skin}, {morph});
        const auto skinned = b::addVisualScene(c, "S", {{"J0", {}}, {"J1", {}}, {"Body", {}}});
        c.str(skinned[0] + offsetof(SNode, scopeId), "j0");
        c.str(skinned[1] + offsetof(SNode, scopeId), "j1");
        if (modular)
            b::addModularSkinInstance(
                c, skinned[2], {{"Head", "Skin", {{"Skin", {}}}}, {"Body", "Skin", {{"Skin", {}}, {"Nothing", {}}}}});
        else b::addControllerInstance(c, skinned[2], "Skin", {});
        return c.finish();
    };
    return {b::minimalScene(), b::effectScene(), w.finish(), p.finish(), skinnedScene(false), skinnedScene(true)};
}
