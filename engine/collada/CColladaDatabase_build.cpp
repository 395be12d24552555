// Building engine objects from the records: scenes, node trees and what their instances name.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/IParticleSystemSceneNode.h"
#include "engine/collada/CSceneNodeAnimator.h"

#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNode.h"
#include "engine/collada/IMesh.h"
#include "engine/os/Printer.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/ITexture.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

#include <cstring>

namespace pravik::collada {

namespace detail {
// Gives the ISceneNode view of a camera built by constructCamera, so buildNode can pass it to
// attach like any other child.
scene::ISceneNode* cameraNode(CCameraSceneNode* node);
// Same for a coronas node built by constructCoronas, which returns the coronas type rather than
// ISceneNode.
scene::ISceneNode* coronasNode(CCoronasSceneNode* node);
}  // namespace detail

namespace {

using detail::cameraNode;
using detail::coronasNode;

// Drops the first character whatever it is, so a same-file url "#box" becomes the id "box". A null
// or empty url gives "" instead of reading past the end.
const char* afterHash(const char* url) { return url && url[0] ? url + 1 : ""; }

// Attaches a built node to its parent and lets go of the build's reference.
void attach(scene::ISceneNode* parent, scene::ISceneNode* child)
{
    // A null child is skipped, so callers can pass a construct result straight in without checking
    // it.
    if (!child) return;
    // addChild comes before drop: dropping first could free the node while it still has only the
    // build's reference.
    parent->addChild(child);
    child->drop();
}

}  // namespace

// ---- scenes ----

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, bool animator) const
{
    // Both the file handle and its parsed root are needed. With no file there is nothing to build
    // from.
    if (!m_file || !getRoot()) return nullptr;
    CRootSceneNode* root = getFactory()->createScene(*this);
    if (!root) return nullptr;
    // Only visual-scene instances are built. Each one adds its nodes under the same root, so two
    // instanced visual scenes merge into one tree.
    for (SInstanceEntry& entry : getScene()) {
        if (entry.kind != EIK_VISUAL_SCENE) continue;
        auto* instance = m_file->as<SInstanceUrl>(entry.record);
        // The instance url names a visual scene of this file by "#id". afterHash strips the mark
        // before the id lookup.
        if (instance) constructVisualScene(driver, afterHash(m_file->str(instance->url)), root);
    }
    // These two run once, after every visual scene's nodes are attached, so they act on the
    // finished tree.
    root->onPostLoad();
    root->resolveURLs();
    // The root keeps its own reference to the animator, so the creation's reference is dropped
    // right after adding it.
    if (animator)
        if (scene::ISceneNodeAnimator* a = constructAnimator()) {
            root->addAnimator(a);
            a->drop();
        }
    return root;
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, const char* path,
                                                 CColladaFactory* factory)
{
    // This overload always asks for an animator (true). The member constructScene defaults to
    // false.
    return constructScene(driver, path, true, factory);
}

namespace {

// What every static entry point shares: the file through the manager, unloading suspended.
template <class Build>
auto buildFrom(CResFile* file, CColladaFactory* factory, Build build) -> decltype(build(CColladaDatabase()))
{
    // A load that failed (no manager, no path or file) builds nothing and returns null.
    if (!file) return nullptr;
    // The suspension is declared before db, so it is destroyed after it. db's release at return
    // therefore happens while automatic unloading is off, and the build does not unload the file.
    SSuspendAutomaticUnloading suspend(CResFileManager::Inst);
    // With no factory given, the database uses DefaultFactory.
    CColladaDatabase db(file, factory ? factory : &CColladaDatabase::DefaultFactory);
    // The return type follows the lambda: a root node or an animator, with null on failure.
    return build(db);
}

CResFile* loadPath(const char* path)
{
    // Null when there is no manager instance or no path.
    return CResFileManager::Inst && path ? CResFileManager::Inst->load(path) : nullptr;
}

CResFile* loadFile(io::IReadFile* file, bool keepInMemory)
{
    // keepInMemory is passed through to the manager. It is false for the overloads that take no
    // such flag.
    return CResFileManager::Inst && file ? CResFileManager::Inst->load(file, false, nullptr, keepInMemory) : nullptr;
}

}  // namespace

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, const char* path, bool animator,
                                                 CColladaFactory* factory)
{
    // Loads by path, then builds the whole scene with the given animator choice.
    return buildFrom(loadPath(path), factory,
                     [&](const CColladaDatabase& db) { return db.constructScene(driver, animator); });
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, io::IReadFile* file, bool animator,
                                                 bool keepInMemory, CColladaFactory* factory)
{
    return buildFrom(loadFile(file, keepInMemory), factory,
                     [&](const CColladaDatabase& db) { return db.constructScene(driver, animator); });
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, io::IReadFile* file, bool animator,
                                                 CColladaFactory* factory)
{
    // Same build from an open file, with keepInMemory false.
    return constructScene(driver, file, animator, false, factory);
}

CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, SVisualScene* scene,
                                                       CRootSceneNode* root) const
{
    // A null scene, for example from an id or index that matched nothing, builds nothing, and no
    // root is created.
    if (!scene || !m_file) return nullptr;
    // Without a caller's root, a new one is made. With one, nodes go under it and that same root
    // is returned.
    if (!root) root = getFactory()->createScene(*this);
    if (!root) return nullptr;
    // The root takes the scene's name. Under constructScene with two visual scenes, the name of
    // the last one built wins.
    root->setName(m_file->cstr(scene->name));
    // The visited set lasts for this one scene. A record reached twice within the scene is built
    // once, but another call builds it again.
    std::unordered_set<uint32_t> visited;
    // Each top-level node is attached in record order. A null result (cut, repeat or failed
    // factory) adds nothing.
    for (SNode& node : m_file->get(scene->nodes)) attach(root, buildNode(driver, &node, root, visited));
    return root;
}

CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, int index,
                                                       CRootSceneNode* root) const
{
    return constructVisualScene(driver, getVisualScene(index), root);
}

CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, const char* id,
                                                       CRootSceneNode* root) const
{
    return constructVisualScene(driver, getVisualScene(id), root);
}

// ---- nodes ----

scene::ISceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, SNode* node, CRootSceneNode* root) const
{
    // Each call starts a fresh visited set at depth 0, so repeated calls rebuild the same records.
    std::unordered_set<uint32_t> visited;
    return buildNode(driver, node, root, visited);
}

scene::ISceneNode* CColladaDatabase::buildNode(video::IVideoDriver* driver, SNode* node, CRootSceneNode* root,
                                               std::unordered_set<uint32_t>& visited, int depth) const
{
    // Without a file there are no record references to resolve.
    if (!node || !m_file) return nullptr;
    // Top-level nodes are at depth 0, so a chain of 300 nested nodes builds depths 0 to 255 (256
    // nodes), and the rest of the chain is logged and left out.
    if (depth >= kMaxNodeDepth) {
        os::Printer::log("Scene-file node tree cut: deeper than 256", m_file->getPath().c_str(), ELL_ERROR);
        return nullptr;
    }
    // A record reached twice (a cycle or a shared subtree) is built once.
    if (!visited.insert(m_file->refOf(node)).second) return nullptr;
    CColladaFactory* factory = getFactory();
    // The record's billboard flag picks the factory method. Either way the result is a CSceneNode
    // carrying one reference.
    CSceneNode* result = node->billboard ? factory->createBillboard(*this, node) : factory->createNode(*this, node);
    if (!result) return nullptr;
    // The node's user property string is handed to every mesh node made below. It is null when the
    // record has none.
    void* userProperty = node->userProperty ? m_file->as<res::String>(node->userProperty) : nullptr;

    // Each instance entry of the node becomes a child of result. Unknown kinds and lights add
    // nothing.
    for (SInstanceEntry& entry : m_file->get(node->instances)) {
        switch (entry.kind) {
        case EIK_CAMERA: {
            auto* instance = m_file->as<SInstanceUrl>(entry.record);
            // constructCamera also registers the camera with root when root is given, so the
            // camera is both a child here and known to the root.
            if (instance) attach(result, cameraNode(constructCamera(afterHash(m_file->str(instance->url)), root)));
            break;
        }
        case EIK_CONTROLLER: {
            auto* instance = m_file->as<SInstance>(entry.record);
            // The bool argument is true here; that overload ignores it.
            auto mesh = instance ? constructController(driver, instance, root, true) : nullptr;
            if (!mesh) break;
            const int type = mesh->getType();
            // Skinned and modular skinned meshes get a skin node. Any other controller mesh type,
            // morph included, gets a plain mesh node.
            scene::ISceneNode* meshNode = (type == ECMT_SKINNED || type == ECMT_MODULAR_SKINNED)
                                              ? factory->createSkinNode(*this, mesh, userProperty)
                                              : factory->createMeshNode(*this, mesh, userProperty);
            if (meshNode) {
                // Controller meshes take the instance's rendering layer and frustum-box culling.
                // Plain geometry below gets the layer but no culling setting.
                meshNode->setRenderingLayer(instance->renderingLayer);
                meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
                attach(result, meshNode);
            }
            break;
        }
        case EIK_GEOMETRY: {
            auto* instance = m_file->as<SInstance>(entry.record);
            // constructGeometry resolves the url in this file or in the instance's named file,
            // then binds its materials.
            auto mesh = instance ? constructGeometry(driver, instance, root) : nullptr;
            if (!mesh) break;
            if (scene::ISceneNode* meshNode = factory->createMeshNode(*this, mesh, userProperty)) {
                meshNode->setRenderingLayer(instance->renderingLayer);
                attach(result, meshNode);
            }
            break;
        }
        case EIK_LIGHT: break;  // lights build no node
        case EIK_EMITTER:
        case EIK_PNPS_EMITTER: {
            auto* instance = m_file->as<SInstance>(entry.record);
            // The entry kind picks the builder. Both builders resolve the url and add one new
            // material per same-file binding.
            scene::ISceneNode* node = !instance                   ? nullptr
                                      : entry.kind == EIK_EMITTER ? constructEmitter(instance, driver, root)
                                                                  : constructPNPSEmitter(instance, driver, root);
            if (!node) break;
            node->setRenderingLayer(instance->renderingLayer);
            // init runs once the system has its materials and layer, and before it is attached.
            if (auto* system = dynamic_cast<IParticleSystemSceneNode*>(node)) system->init();
            attach(result, node);
            break;
        }
        case EIK_CORONAS: {
            auto* instance = m_file->as<SInstance>(entry.record);
            // A null coronas result is skipped by attach.
            if (instance) attach(result, coronasNode(constructCoronas(instance, driver, root)));
            break;
        }
        case EIK_FORCE: {
            auto* instance = m_file->as<SInstanceUrl>(entry.record);
            // The url names a force record. constructForce returns null for an unknown force kind,
            // and attach skips it.
            if (instance) attach(result, constructForce(getForce(afterHash(m_file->str(instance->url))), root));
            break;
        }
        case EIK_MODULAR_SKIN: {
            auto* instance = m_file->as<SInstance>(entry.record);
            // Modular skins are built by the factory straight from the instance, not through
            // constructController.
            auto mesh = instance ? factory->createModularSkin(*this, instance, root) : nullptr;
            if (!mesh) break;
            if (scene::ISceneNode* meshNode = factory->createModularSkinNode(*this, mesh, userProperty)) {
                meshNode->setRenderingLayer(instance->renderingLayer);
                meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
                attach(result, meshNode);
            }
            break;
        }
        default: break;
        }
    }

    // Name and transform are set after the instances are attached, then children follow.
    result->setName(m_file->cstr(node->name));
    result->setPosition(core::vector3d<float>(node->position[0], node->position[1], node->position[2]));
    // The four rotation values are passed to the quaternion in record order.
    result->setRotation(core::quaternion(node->rotation[0], node->rotation[1], node->rotation[2], node->rotation[3]));
    result->setScale(core::vector3d<float>(node->scale[0], node->scale[1], node->scale[2]));
    // Any non-zero visible value counts as visible.
    result->setVisible(node->visible != 0);

    // Children are built after the node's own instances, at one level deeper, sharing the same
    // visited set, so a child that is also an ancestor is skipped.
    for (SNode& child : m_file->get(node->children))
        attach(result, buildNode(driver, &child, root, visited, depth + 1));
    // The result carries the build's one reference, which the caller owns or attach drops.
    return result;
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, SNode* node) const
{
    // A missing node, for example from an id that matched nothing, creates no root.
    if (!node || !m_file) return nullptr;
    CRootSceneNode* root = getFactory()->createScene(*this);
    if (!root) return nullptr;
    // The node tree is built against this new root, so cameras and materials register there.
    attach(root, constructNode(driver, node, root));
    // Unlike constructScene, only onPostLoad runs here; resolveURLs is not called.
    root->onPostLoad();
    return root;
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const char* id) const
{
    // getNode searches visual scene 0 in pre-order, so a node found only in another visual scene
    // gives null.
    return constructNode(driver, getNode(id));
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
                                                bool keepInMemory, CColladaFactory* factory)
{
    // Loads from an open file and builds one node by id.
    return buildFrom(loadFile(file, keepInMemory), factory,
                     [&](const CColladaDatabase& db) { return db.constructNode(driver, id); });
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
                                                CColladaFactory* factory)
{
    // Same, with keepInMemory false.
    return constructNode(driver, file, id, false, factory);
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const char* path, const char* id,
                                                CColladaFactory* factory)
{
    // Loads by path and builds one node by id.
    return buildFrom(loadPath(path), factory, [&](const CColladaDatabase& db) { return db.constructNode(driver, id); });
}

// ---- animators: none until the animation runtime builds them ----

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator() const
{
    SCollada* root = getRoot();
    // No animator is made when the file has neither animations nor events.
    if (!root || (root->animations.count <= 0 && root->events == 0)) return nullptr;
    // The factory's animator receives the file's clip library.
    scene::ISceneNodeAnimator* animator = getFactory()->createAnimator(*this, &root->clips);
    // Only a CSceneNodeAnimator gets the file's tracks and events. Any other animator type is
    // returned as the factory made it.
    auto* fileAnimator = dynamic_cast<CSceneNodeAnimator*>(animator);
    if (!fileAnimator) return animator;
    // The per-file animation data is fetched through the file handle and kept alive by the
    // intrusive pointer while its tracks are added.
    boost::intrusive_ptr<CAnimationFileData> data = CAnimationFileData::get(m_file);
    fileAnimator->addAnimationTrackVector(data->getAnimations());
    if (const SAnimationEventsView* events = data->getEvents()) {
        // The animator takes its own reference to the manager, so the creation's reference is
        // dropped.
        CEventsManager* manager = new CEventsManager(*events);
        fileAnimator->setEventsManager(manager);
        manager->drop();
    }
    return animator;
}

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, bool keepInMemory,
                                                               CColladaFactory* factory)
{
    return buildFrom(loadFile(file, keepInMemory), factory,
                     [&](const CColladaDatabase& db) { return db.constructAnimator(); });
}

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator(io::IReadFile* file, CColladaFactory* factory)
{
    return constructAnimator(file, false, factory);
}

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator(const char* path, CColladaFactory* factory)
{
    return buildFrom(loadPath(path), factory, [&](const CColladaDatabase& db) { return db.constructAnimator(); });
}

// ---- meshes ----

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, SGeometry* geometry) const
{
    // A geometry flagged noMesh, like a missing one, yields no mesh, and the factory is not
    // called.
    if (!geometry || geometry->noMesh) return nullptr;
    return getFactory()->createGeometry(*this, driver, geometry);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, int index) const
{
    return constructGeometry(driver, getGeometry(index));
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, const char* id) const
{
    return constructGeometry(driver, getGeometry(id));
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, const char* file,
                                                                const char* id) const
{
    CResFileManager* manager = CResFileManager::Inst;
    // The other file is looked up relative to this one. Without a manager it counts as not found.
    CResFile* other = manager ? manager->get(m_file, file, true) : nullptr;
    // The error is logged as two lines: the message, then the file name ("" if none).
    if (!other) {
        os::Printer::log("File not found", ELL_ERROR);
        os::Printer::log(file ? file : "", ELL_ERROR);
        return nullptr;
    }
    // db is declared after the suspension, so its release at return happens with unloading off.
    // The other file stays loaded after the mesh is built.
    SSuspendAutomaticUnloading suspend(manager);
    // A null m_factory makes db use DefaultFactory, matching what getFactory gives here.
    CColladaDatabase db(other, m_factory);
    // db looks the id up only in the other file.
    auto mesh = db.constructGeometry(driver, id);
    if (!mesh) {
        os::Printer::log("Geometry not found", ELL_ERROR);
        os::Printer::log(file ? file : "", ELL_ERROR);
        os::Printer::log(id ? id : "", ELL_ERROR);
    }
    return mesh;
}

SMaterial* CColladaDatabase::bindingMaterial(const SInstanceMaterial& binding, CColladaDatabase& out) const
{
    // A binding that names another file resolves the id there, and out keeps that file. Otherwise
    // materialIndex is used as an index into this file's materials, with none out of range.
    const char* file = m_file ? m_file->str(binding.file) : nullptr;
    if (file) return getMaterial(file, afterHash(m_file->str(binding.url)), out);
    return getMaterial(binding.materialIndex);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, SInstance* instance,
                                                                CRootSceneNode* root) const
{
    if (!instance || !m_file) return nullptr;
    const char* file = m_file->str(instance->file);
    const char* id = afterHash(m_file->str(instance->url));
    auto mesh = file ? constructGeometry(driver, file, id) : constructGeometry(driver, id);
    if (!mesh) return nullptr;
    // i counts bindings, so the binding at position 2 sets mesh material slot 2.
    unsigned i = 0;
    for (SInstanceMaterial& binding : m_file->get(instance->materials)) {
        // external holds the other file only for this iteration. It is released before the next
        // binding.
        CColladaDatabase external;
        SMaterial* record = bindingMaterial(binding, external);
        // Without a root or a record the slot gets a null material, and a map is still made for
        // it.
        boost::intrusive_ptr<video::CMaterial> material = root && record ? root->getMaterial(record, driver) : nullptr;
        auto map = getFactory()->createMaterialVertexAttributeMap(*this, &binding, mesh, material, i, false);
        mesh->setMaterial(i, material, map);
        ++i;
    }
    return mesh;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver, SController* controller,
                                                                  CRootSceneNode* root) const
{
    if (!controller) return nullptr;
    // Controller type 0 builds a skin and 1 builds a morph. Any other type builds nothing.
    if (controller->type == 0) return getFactory()->createSkin(*this, driver, controller, root);
    if (controller->type == 1) return getFactory()->createMorph(*this, driver, controller, root);
    return nullptr;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver, SInstance* instance,
                                                                  CRootSceneNode* root, bool) const
{
    if (!instance || !m_file) return nullptr;
    SController* controller = getController(afterHash(m_file->str(instance->url)));
    auto mesh = constructController(driver, controller, root);
    if (!mesh) return nullptr;
    // The bindings are read once and used for two passes over the same slots.
    auto bindings = m_file->get(instance->materials);
    // First pass: materials only, with no attribute maps, before the mesh is initialised.
    for (unsigned i = 0; i < bindings.size(); ++i) {
        CColladaDatabase external;
        SMaterial* record = bindingMaterial(bindings[i], external);
        mesh->setMaterial(i, root && record ? root->getMaterial(record, driver) : nullptr, nullptr);
    }
    CColladaFactory* factory = getFactory();
    // init takes the factory's buffer-sharing answer for the controller's kind: skinning for type
    // 0, morphing otherwise.
    mesh->init(driver, controller->type == 0 ? factory->isSharingSkinningBuffer(*this, controller)
                                             : factory->isSharingMorphingBuffer(*this, controller));
    // Second pass, after init: each slot keeps its material and gains its vertex attribute map,
    // built against the initialised mesh.
    for (unsigned i = 0; i < bindings.size(); ++i) {
        auto material = mesh->getMaterial(i);
        mesh->setMaterial(i, material,
                          factory->createMaterialVertexAttributeMap(*this, &bindings[i], mesh, material, i, false));
    }
    return mesh;
}

// ---- materials, effects, images ----

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver,
                                                                           SMaterial* material,
                                                                           CRootSceneNode* root) const
{
    // A null record, for example from an unmatched id, returns null without asking the factory.
    if (!material) return nullptr;
    return getFactory()->createMaterial(*this, driver, material, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver, int index,
                                                                           CRootSceneNode* root) const
{
    return constructMaterial(driver, getMaterial(index), root);
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(video::IVideoDriver* driver, const char* id,
                                                                           CRootSceneNode* root) const
{
    return constructMaterial(driver, getMaterial(id), root);
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver,
                                                                                 SEffect* effect,
                                                                                 CRootSceneNode* root) const
{
    // Unlike the other constructs, a null effect still reaches the factory, with "" as the id
    // alongside the file path.
    return getFactory()->createMaterialRenderer(*this, driver, effect, effect ? str(effect->id) : "", getPath(), root);
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver, int index,
                                                                                 CRootSceneNode* root) const
{
    return constructEffect(driver, getEffect(index), root);
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaDatabase::constructEffect(video::IVideoDriver* driver,
                                                                                 const char* id,
                                                                                 CRootSceneNode* root) const
{
    return constructEffect(driver, getEffect(id), root);
}

boost::intrusive_ptr<CImage> CColladaDatabase::constructImage(SImage* image, CRootSceneNode*) const
{
    if (!image || !m_file) return nullptr;
    // The new image is owned by the returned intrusive pointer. Its texture comes from the file
    // for this record. root is not used.
    return new CImage(*this, image, m_file->getTexture(image));
}

boost::intrusive_ptr<CImage> CColladaDatabase::constructImage(const char* id, CRootSceneNode* root) const
{
    return constructImage(getImage(id), root);
}

boost::intrusive_ptr<CImage> CColladaDatabase::constructImage(int index, CRootSceneNode* root) const
{
    return constructImage(getImage(index), root);
}

// ---- cameras, coronas, forces ----

CCameraSceneNode* CColladaDatabase::constructCamera(SCamera* camera, CRootSceneNode* root) const
{
    // A missing record builds nothing.
    if (!camera) return nullptr;
    CCameraSceneNode* node = getFactory()->createCameraNode(*this, camera);
    // The camera is registered with the root only when both exist, and is returned either way.
    if (node && root) root->addCamera(node);
    return node;
}

CCameraSceneNode* CColladaDatabase::constructCamera(int index, CRootSceneNode* root) const
{
    return constructCamera(getCamera(index), root);
}

CCameraSceneNode* CColladaDatabase::constructCamera(const char* id, CRootSceneNode* root) const
{
    return constructCamera(getCamera(id), root);
}

CCoronasSceneNode* CColladaDatabase::constructCoronas(SCoronas* coronas, video::IVideoDriver* driver,
                                                      CRootSceneNode* root) const
{
    // A null record returns null without calling the factory.
    return coronas ? getFactory()->createCoronas(*this, driver, coronas, root) : nullptr;
}

CCoronasSceneNode* CColladaDatabase::constructCoronas(const char* id, video::IVideoDriver* driver,
                                                      CRootSceneNode* root) const
{
    return constructCoronas(getCoronas(id), driver, root);
}

scene::ISceneNode* CColladaDatabase::constructEmitter(SEmitter* emitter, video::IVideoDriver* driver,
                                                      res::vector<res::String>* names, CRootSceneNode* root) const
{
    // names is the instance's list of force node names, passed through to the factory.
    return emitter ? getFactory()->createParticleSystem(*this, driver, emitter, names, root) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructPNPSEmitter(SPNPSEmitter* emitter, video::IVideoDriver* driver,
                                                          res::vector<res::String>* names, CRootSceneNode* root) const
{
    // Same as constructEmitter, but through the factory's other particle-system method.
    return emitter ? getFactory()->createPravikNewParticleSystem(*this, driver, emitter, names, root) : nullptr;
}

namespace {

// One new material per binding of the instance (never shared with earlier uses).
void addEmitterMaterials(const CColladaDatabase& db, CResFile* file, SInstance* instance, scene::ISceneNode* node,
                         video::IVideoDriver* driver, CRootSceneNode* root)
{
    // Materials go only to nodes that are particle systems, and only when there is a root to
    // create them.
    auto* system = dynamic_cast<IParticleSystemSceneNode*>(node);
    if (!system || !root) return;
    for (SInstanceMaterial& binding : file->get(instance->materials)) {
        // Bindings that name another file are skipped. Only this file's materials, by index, are
        // added.
        if (!binding.file.isNull()) continue;
        // addMaterial makes a new material for each binding, so two emitters using one record do
        // not share it.
        if (SMaterial* record = db.getMaterial(binding.materialIndex))
            if (auto material = root->addMaterial(record, driver)) system->addMaterial(material);
    }
}

}  // namespace

scene::ISceneNode* CColladaDatabase::constructEmitter(SInstance* instance, video::IVideoDriver* driver,
                                                      CRootSceneNode* root) const
{
    if (!instance || !m_file) return nullptr;
    // The url names an emitter of this file. The instance's node names are passed as the force
    // list.
    scene::ISceneNode* node = constructEmitter(getEmitter(afterHash(m_file->str(instance->url))), driver,
                                               m_file->get(instance->nodeNames), root);
    // Materials are added only to a built node, before buildNode calls init.
    if (node) addEmitterMaterials(*this, m_file, instance, node, driver, root);
    return node;
}

scene::ISceneNode* CColladaDatabase::constructPNPSEmitter(SInstance* instance, video::IVideoDriver* driver,
                                                          CRootSceneNode* root) const
{
    if (!instance || !m_file) return nullptr;
    scene::ISceneNode* node = constructPNPSEmitter(getPNPSEmitter(afterHash(m_file->str(instance->url))), driver,
                                                   m_file->get(instance->nodeNames), root);
    // Same material step for this system kind.
    if (node) addEmitterMaterials(*this, m_file, instance, node, driver, root);
    return node;
}

scene::ISceneNode* CColladaDatabase::constructForce(SForce* force, CRootSceneNode*) const
{
    if (!force) return nullptr;
    CColladaFactory* factory = getFactory();
    // Force kind 0 is gravity, 1 wind and 2 deflector. Any other value builds no node.
    switch (force->kind) {
    case 0: return factory->createParticleSystemGravityForce(*this, force);
    case 1: return factory->createParticleSystemWindForce(*this, force);
    case 2: return factory->createParticleSystemDeflectorForce(*this, force);
    default: return nullptr;
    }
}

}  // namespace pravik::collada
