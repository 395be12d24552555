/*
 * Implements the scene manager's life cycle and its frame path. The constructor takes references
 * on the driver and helpers and installs the default loader and factories. update() advances the
 * scene clock and animates the tree. drawAll() runs drawInit, setupCamera, registration, shadow
 * receivers and renderLists in that order. Registration walks the tree without recursion, culls
 * boxes against the active camera's frustum and lets each node file entries through
 * registerNodeForRendering into per-pass lists. renderLists sorts and draws those lists, empties
 * them while keeping their storage, and then removes the nodes queued through addToDeletionQueue.
 */
#include "engine/scene/CSceneManager.h"

#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/video/CBatchDriver.h"

#include "engine/gui/ICursorControl.h"
#include "engine/io/IFileSystem.h"
#include "engine/os/Timer.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CColladaBinaryFileLoader.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/CSceneManagerRootNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/MaterialTransparency.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CGlobalMaterialParameterManager.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace pravik::scene {

// ---- root node ----

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    // The root's attributes are the scene's: while the root is attached, reading and writing them
    // goes through the manager.
    if (SceneManager) SceneManager->serializeAttributes(out, options);
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (SceneManager) SceneManager->deserializeAttributes(in, options);
}

// ---- life ----

CSceneManager::CSceneManager(video::IVideoDriver* driver, const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::IGUIEnvironment* guiEnvironment, unsigned batchVertexBytes, unsigned batchIndexBytes)
    : CurrentDriver(driver), Driver(driver), FileSystem(fileSystem), GUIEnvironment(guiEnvironment),
      CursorControl(cursorControl), SceneParameters(driver), XMLSceneRootName(L"vuv_scene"),
      XMLNodeElementName(L"node"), XMLTypeAttributeName(L"type")
{
    if (driver) driver->setClearStencil(127);
    // The batch driver exists only when there is a driver; otherwise BatchDriver stays null, and
    // createNewSceneManager then falls back to the default capacities.
    if (driver) BatchDriver = new video::CBatchDriver(batchVertexBytes, batchIndexBytes, driver);
    Root = new CSceneManagerRootNode();
    Root->setSceneManager(this);
    Root->onChangedSceneManager();
    CullingEnabled = true;
    if (driver) driver->grab();
    if (cursorControl) cursorControl->grab();
    if (guiEnvironment) guiEnvironment->grab();
    // The mesh cache is grabbed only when one is passed in, because a cache made here already
    // starts with the reference this manager owns; all of these references are released in the
    // destructor.
    if (meshCache) meshCache->grab();
    MeshCache = meshCache ? meshCache : new CMeshCache(driver);
    CollisionManager = new CSceneCollisionManager(this, CurrentDriver);
    auto* sceneFiles = new CColladaBinaryFileLoader(this, FileSystem);
    addExternalMeshLoader(sceneFiles);
    // Each helper starts with one reference and registering it takes another, so dropping it here
    // leaves the manager as its sole owner.
    sceneFiles->drop();
    auto* nodes = new CDefaultSceneNodeFactory(this, CursorControl, FileSystem);
    registerSceneNodeFactory(nodes);
    nodes->drop();
    auto* animators = new CDefaultSceneNodeAnimatorFactory(this, CursorControl);
    registerSceneNodeAnimatorFactory(animators);
    animators->drop();
    setShadowColor(video::SColor(0, 0, 0, 150));
}

CSceneManager::~CSceneManager()
{
    // Queued nodes are removed first, while the tree and the driver still exist.
    clearDeletionList();
    collada::CParticleSystemSceneNode::deleteSharedBuffer();
    collada::CPravikNewParticleSystemSceneNode::deleteSharedBuffer();
    if (CursorControl) CursorControl->drop();
    if (GUIEnvironment) GUIEnvironment->drop();
    if (CollisionManager) CollisionManager->drop();
    CollisionManager = nullptr;
    for (IMeshLoader* loader : MeshLoaders) loader->drop();
    MeshLoaders.clear();
    if (ActiveCamera) ActiveCamera->drop();
    ActiveCamera = nullptr;
    if (MeshCache) MeshCache->drop();
    MeshCache = nullptr;
    for (ISceneNodeFactory* f : SceneNodeFactories) f->drop();
    for (ISceneNodeAnimatorFactory* f : SceneNodeAnimatorFactories) f->drop();
    SceneNodeFactories.clear();
    SceneNodeAnimatorFactories.clear();
    if (Root) Root->drop();
    Root = nullptr;
    // Draw entries hold materials: let them go while the driver still exists.
    SolidList.clear();
    TransparentList.clear();
    SolidScratch.clear();
    TransparentScratch.clear();
    // The batch driver was built on Driver, so it is released before Driver drops the reference
    // taken in the constructor.
    if (BatchDriver) BatchDriver->drop();
    BatchDriver = nullptr;
    if (Driver) Driver->drop();
}

ISceneNode* CSceneManager::getRootSceneNode() const { return Root; }

CSceneManager* CSceneManager::createNewSceneManager(bool cloneContent)
{
    // The new manager shares this manager's driver, file system, cursor control, mesh cache and
    // GUI environment, and its constructor grabs each of them again. It gets the same batch
    // capacities, or the defaults when this manager has no batch driver.
    auto* manager = new CSceneManager(CurrentDriver, FileSystem, CursorControl, MeshCache, GUIEnvironment,
                                      BatchDriver ? BatchDriver->getVertexCapacity() : 5242880u,
                                      BatchDriver ? BatchDriver->getIndexCapacity() : 655360u);
    if (cloneContent) {
        ISceneNode* copy = Root->clone();
        if (copy) {
            // The fresh root made by the new manager's constructor is discarded. The clone's top
            // node is not kept either; only its children are.
            manager->Root->drop();
            manager->Root = static_cast<CSceneManagerRootNode*>(nullptr);
            // The copy is an empty node holding copies of the children: it becomes the root.
            auto* root = new CSceneManagerRootNode();
            while (!copy->getChildren().empty()) root->addChild(copy->getChildren().front());
            copy->drop();
            manager->Root = root;
            // The cloned nodes still point at this manager, so a depth-first walk from the new
            // root, the root included, points every node at the new one.
            std::vector<ISceneNode*> stack{root};
            while (!stack.empty()) {
                ISceneNode* n = stack.back();
                stack.pop_back();
                n->setSceneManager(manager);
                for (ISceneNode* c : n->getChildren()) stack.push_back(c);
            }
        }
    }
    return manager;
}

// Empties the root's subtree; the root node itself stays in place.
void CSceneManager::clear() { Root->removeAll(); }

// ---- state ----

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
    // Setting the same camera again does nothing, so neither the reference count nor the
    // visibility flag changes.
    if (camera == ActiveCamera) return;
    // The new camera is grabbed before the old one is dropped. The manager holds one reference to
    // the active camera, released here or in the destructor.
    if (camera) camera->grab();
    if (ActiveCamera) ActiveCamera->drop();
    ActiveCamera = camera;
    VisibilityChanged = true;
}

void CSceneManager::setShadowColor(video::SColor color)
{
    // All four stored colours get the same value; getShadowColor reads only the first.
    for (video::SColor& c : ShadowColor) c = color;
}

void CSceneManager::notifyHierarchyChanged()
{
    HierarchyChanged = true;
    // A hierarchy change always implies a visibility change.
    notifyVisibilityChanged();
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
    // Only the active camera sees user events; without one, no event is consumed.
    return ActiveCamera ? ActiveCamera->onEvent(event) : false;
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
    // Returns the previous pass, so a caller can switch passes for a while and then restore the
    // old one.
    const E_SCENE_NODE_RENDER_PASS previous = CurrentRenderPass;
    CurrentRenderPass = pass;
    return previous;
}

ISceneNode* CSceneManager::getCurrentRenderedNode(void** renderData, int* layer) const
{
    // Each out-parameter is optional. During renderList this is the entry being drawn; between
    // lists it is the null sentinel.
    if (renderData) *renderData = CurrentRenderedEntry.RenderData;
    if (layer) *layer = CurrentRenderedEntry.Layer;
    return CurrentRenderedEntry.Node;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** renderData, int* layer) const
{
    // During renderList this is the entry drawn after the current one in the same pass, with a
    // null node for the last entry.
    if (renderData) *renderData = NextRenderedEntry.RenderData;
    if (layer) *layer = NextRenderedEntry.Layer;
    return NextRenderedEntry.Node;
}

// ---- deletion ----

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
    if (!node) return;
    // The grab keeps the node alive while it waits, even if its parent releases it in the
    // meantime; clearDeletionList drops that reference.
    node->grab();
    DeletionQueue.push_back(node);
}

void CSceneManager::clearDeletionList()
{
    if (DeletionQueue.empty()) return;
    // Removal may queue more nodes (a node's destructor releasing others): work on a copy.
    std::vector<ISceneNode*> queue;
    // Swapping leaves DeletionQueue empty, so nodes queued while these are removed land there and
    // wait for the next call instead of being visited by this loop.
    queue.swap(DeletionQueue);
    for (ISceneNode* node : queue) {
        // The node is detached from its parent first; then the queue's own reference is released,
        // which may destroy the node.
        node->remove();
        node->drop();
    }
}

// ---- frame ----

void CSceneManager::update(float elapsedMs, bool timeOnly)
{
    // The value -123456 replaces the accumulated clock with the engine timer's absolute time; any
    // other value, negatives included, is added to the clock.
    if (elapsedMs == -123456.f) SceneTime = double(os::Timer::getTime());
    else SceneTime += double(elapsedMs);
    // The clock is clamped to the unsigned range before conversion, because converting an
    // out-of-range double to unsigned is undefined. For example, a clock driven to -40 by negative
    // steps passes 0, and one above 4294967295 ms passes that maximum.
    const double t = SceneTime < 0 ? 0 : SceneTime > 4294967295.0 ? 4294967295.0 : SceneTime;
    // With timeOnly the tree gets onUpdateTime; otherwise it gets onAnimate with the same time.
    if (timeOnly) Root->onUpdateTime(unsigned(t));
    else Root->onAnimate(unsigned(t));
}

void CSceneManager::drawInit(video::IVideoDriver* driver)
{
    // The driver passed here is the one getVideoDriver returns until the next drawInit.
    CurrentDriver = driver;
    SceneParameters.setAttribute("drawn", 0);
    if (driver)
        driver->setOption(video::EVDO_ZWRITE_ON_TRANSPARENT, SceneParameters.getBool("Allow_ZWrite_On_Transparent"));
}

void CSceneManager::setupCamera()
{
    // Without an active camera the position stays at the origin, and light and transparent
    // distances are measured from there.
    CameraWorldPosition.set(0, 0, 0);
    if (ActiveCamera) {
        // The camera registers before the tree walk, so whatever it files comes before the entries
        // of the other nodes.
        ActiveCamera->onRegisterSceneNode();
        CameraWorldPosition = ActiveCamera->getAbsolutePosition();
    }
}

namespace {

void writeStatistic(io::CAttributes& store, const char* name, unsigned value)
{
    // The attribute is added on first use and overwritten afterwards, so repeated frames keep one
    // entry per statistic.
    if (store.existsAttribute(name)) store.setAttribute(name, int(value));
    else store.addInt(name, int(value));
}

}  // namespace

void CSceneManager::drawAll(ISceneNode* start)
{
    // This form uses the manager's own driver and resets CurrentDriver to it, whereas the list
    // form keeps whichever driver the last drawInit set.
    drawInit(Driver);
    setupCamera();
    registerSceneNodes(start);
    drawShadowReceivers();
    renderLists(Driver);
    CurrentRenderPass = ESNRP_NONE;
    writeStatistic(SceneParameters, "calls", CullingTestCount);
    writeStatistic(SceneParameters, "culled", CulledCount);
    writeStatistic(SceneParameters, "traversed_nodes", TraversedCount);
    // The counters are written to the scene parameters and then reset, so each value covers one
    // frame only.
    CullingTestCount = CulledCount = TraversedCount = 0;
}

void CSceneManager::drawAll(const std::vector<ISceneNode*>& starts)
{
    drawInit(CurrentDriver);
    setupCamera();
    registerSceneNodes(starts);
    drawShadowReceivers();
    renderLists(CurrentDriver);
    CurrentRenderPass = ESNRP_NONE;
    writeStatistic(SceneParameters, "calls", CullingTestCount);
    writeStatistic(SceneParameters, "culled", CulledCount);
    writeStatistic(SceneParameters, "traversed_nodes", TraversedCount);
    CullingTestCount = CulledCount = TraversedCount = 0;
}

namespace {

// Pre-order walk without recursion; a node's subtree is entered only when enter(node) holds.
template <class Enter>
unsigned walk(ISceneNode* start, const Enter& enter)
{
    // reached counts every node visited, including nodes whose subtree enter refused.
    unsigned reached = 0;
    ISceneNode* node = start;
    while (node) {
        ++reached;
        // enter runs once per node in pre-order, and a node's first child is visited right after
        // it.
        if (enter(node) && !node->getChildren().empty()) {
            node = node->getChildren().front();
            continue;
        }
        // Climb to the next sibling, never leaving start's subtree.
        ISceneNode* next = nullptr;
        // Reaching start ends the walk, so start's own siblings are never visited. A start that
        // has no children, or that enter refuses, ends the walk after one node. Example: with
        // start S holding A and B, and A holding C, the walk visits S, A, C and B, and returns 4.
        while (node != start) {
            if ((next = node->getNextSibling())) break;
            node = node->getParent();
        }
        node = next;
    }
    return reached;
}

}  // namespace

[[gnu::always_inline]] inline bool CSceneManager::cullsBox(const core::aabbox3d<float>& box, E_CULLING_TYPE type,
                                                           const SViewFrustum& F)
{
    // Every call counts as a test, even for culling types that never cull.
    ++CullingTestCount;
    bool culled = false;
    switch (type) {
    // This is only the coarse test of the box against the frustum's bounding box.
    case EAC_BOX: culled = boxesApart(box, F.boundingBox); break;
    case EAC_FRUSTUM_BOX:
        culled = boxesApart(box, F.boundingBox);
        // Planes are tried only while the box is not yet culled, and the loop stops at the first
        // plane that excludes it.
        for (int i = 0; !culled && i < SViewFrustum::VF_PLANE_COUNT; ++i) culled = boxOutsidePlane(box, F.planes[i]);
        break;
    case EAC_FRUSTUM_BOX_3: culled = !F.intersects3(box); break;
    // EAC_OFF and any other type never cull.
    default: break;
    }
    if (culled) ++CulledCount;
    return culled;
}

void CSceneManager::registerSceneNodes(ISceneNode* start)
{
    // A null start means the whole scene from the root.
    if (!start) start = Root;
    // isCulled(n) with the camera's frustum looked up once per camera rather than once per node
    // (a node may switch culling or the camera while it registers).
    const ICameraSceneNode* camera = nullptr;
    const SViewFrustum* frustum = nullptr;
    // Invisible and culled nodes are skipped together with their whole subtree; otherwise the
    // node's onRegisterSceneNode result decides whether its children are walked.
    TraversedCount += walk(start, [&](ISceneNode* n) {
        if (!n->isVisible()) return false;
        const E_CULLING_TYPE type = n->getAutomaticCulling();
        // Culling applies only while it is enabled, with an active camera, and for nodes whose
        // culling type is not EAC_OFF, which is the same rule isCulled keeps.
        if (CullingEnabled && ActiveCamera && type != EAC_OFF) {
            // The frustum is fetched again only when ActiveCamera differs from the cached camera.
            if (camera != ActiveCamera) frustum = (camera = ActiveCamera)->getViewFrustum();
            if (cullsBox(n->getTransformedBoundingBox(), type, *frustum)) return false;
        }
        return n->onRegisterSceneNode();
    });
}

void CSceneManager::registerSceneNodes(const std::vector<ISceneNode*>& starts)
{
    // Each start is walked on its own, so a node that lies under two starts is registered twice.
    for (ISceneNode* s : starts) registerSceneNodes(s);
}

void CSceneManager::registerSceneNodesCompile(ISceneNode* start)
{
    if (!start) start = Root;
    // There is no culling here: a visible node registers, and its children are walked whenever
    // onRegisterSceneNode holds.
    TraversedCount += walk(start, [](ISceneNode* n) { return n->isVisible() && n->onRegisterSceneNode(); });
}

void CSceneManager::registerSceneNodesCompile(const std::vector<ISceneNode*>& starts)
{
    for (ISceneNode* s : starts) registerSceneNodesCompile(s);
}

bool CSceneManager::isCulled(const ISceneNode* node) const
{
    // The node form honours CullingEnabled; the box form below does not.
    if (!CullingEnabled || !ActiveCamera || node->getAutomaticCulling() == EAC_OFF) return false;
    return isCulled(node->getTransformedBoundingBox(), node->getAutomaticCulling());
}

bool CSceneManager::isCulled(const core::aabbox3d<float>& box, E_CULLING_TYPE type) const
{
    if (!ActiveCamera || type == EAC_OFF) return false;
    // The const_cast is there because the test updates the culling counters.
    return const_cast<CSceneManager*>(this)->cullsBox(box, type, *ActiveCamera->getViewFrustum());
}


bool CSceneManager::registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
                                             void* renderData, E_SCENE_NODE_RENDER_PASS pass,
                                             const core::vector3d<float>* position, int layer)
{
    // Passes above ESNRP_TRANSPARENT, ESNRP_NONE among them, are refused, and so is a null node.
    if (pass > ESNRP_TRANSPARENT || !node) return false;
    if (layer == kNodeRenderingLayer) layer = node->getRenderingLayer();
    if (pass == ESNRP_AUTOMATIC) {
        // While compiling, automatic registration always goes to the solid pass, whatever the
        // material's transparency.
        pass = !Compiling && isTransparent(material.get()) ? ESNRP_TRANSPARENT : ESNRP_SOLID;
    }
    switch (pass) {
    case ESNRP_CAMERA:
        // A node may appear in the camera pass only once, whatever its render data.
        for (const SUnsortedNodeEntry& e : CameraList)
            if (e.Node == node) return false;
        CameraList.push_back({node, renderData});
        break;
    case ESNRP_LIGHT: {
        const core::vector3d<float> t = node->getAbsoluteTransformation().getTranslation();
        const float d2 = t.getDistanceFromSQ(CameraWorldPosition);
        const core::aabbox3d<float>& box = node->getBoundingBox();
        const float e2 = (box.MaxEdge - box.MinEdge).getLengthSQ();
        // A light's sort distance is its squared distance to the camera minus half the squared
        // diagonal of its local box. For example, a light 10 units away (100) whose box diagonal
        // is 4 (16) sorts at 92, so large lights count as nearer.
        LightList.push_back({node, renderData, double(d2) - 0.5 * double(e2)});
        break;
    }
    case ESNRP_SKY_BOX: SkyBoxList.push_back({node, renderData}); break;
    case ESNRP_EXTRA_DATA_SORTED: ExtraDataSortedList.push_back({node, renderData}); break;
    case ESNRP_DATA_SORTED: DataSortedList.push_back({node, renderData}); break;
    case ESNRP_SHADOW_CASTER: ShadowCasterList.push_back({node, renderData}); break;
    case ESNRP_TRANSPARENT:
        // Outside compiling, a transparent entry stores the squared camera distance of the given
        // position, or of the node's translation, plus the node's camera offset. While compiling,
        // the entry falls through to the solid list.
        if (!Compiling) {
            const core::vector3d<float> p = position ? *position : node->getAbsoluteTransformation().getTranslation();
            TransparentList.push_back({node, renderData, material, layer,
                                       p.getDistanceFromSQ(CameraWorldPosition) + node->getCameraOffset()});
            break;
        }
        [[fallthrough]];
    case ESNRP_SOLID: SolidList.push_back({node, renderData, material, layer}); break;
    default: return false;
    }
    return true;
}

// ---- sorting and rendering ----

namespace {

template <class Entry, class Before>
void heapSort(std::vector<Entry>& list, Before before)
{
    // make_heap followed by sort_heap sorts the list in place in ascending order under before. It
    // is not stable, so entries that compare equal end in no particular order.
    std::make_heap(list.begin(), list.end(), before);
    std::sort_heap(list.begin(), list.end(), before);
}

// Only solid and transparent entries carry a layer; every other entry type reports 0 to the
// rendered-entry slots.
int layerOf(const CSceneManager::SDefaultNodeEntry& e) { return e.Layer; }
int layerOf(const CSceneManager::STransparentNodeEntry& e) { return e.Layer; }
template <class Entry>
int layerOf(const Entry&)
{
    return 0;
}

}  // namespace

// Solid and transparent entries are ordered through keys built once per entry: the layer (higher
// first), for transparent entries the distance (farther first), then the material's rank among
// the frame's distinct materials (none first), then the node's vertex count (equal materials) or
// its address (no material), packed into two words. Comparing keys is the same relation as comparing entries, and far
// cheaper than comparing materials inside the sort.
namespace {

// Flipping the sign bit maps signed order onto unsigned order, and the complement reverses it, so
// higher layers get smaller keys: layer 1 gives 0x7FFFFFFE, layer 0 gives 0x7FFFFFFF and layer -1
// gives 0x80000000.
std::uint64_t layerKey(int layer) { return ~(std::uint32_t(layer) ^ 0x80000000u) & 0xFFFFFFFFu; }

std::uint64_t farFirstKey(float distance)
{
    // Without this, -0 and +0 would get different keys, and equal distances would not tie.
    if (distance == 0) distance = 0;  // -0 and +0 compare equal
    std::uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    // Negative floats have all their bits inverted and positive ones get the sign bit set, so the
    // unsigned bits ascend with the value. The final complement then puts larger distances first:
    // 4.0f gives 0x3F7FFFFF and 1.0f gives 0x407FFFFF.
    bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;  // ascending with the value
    return ~bits;
}

}  // namespace

template <class Entry>
void CSceneManager::buildSortKeys(const std::vector<Entry>& list)
{
    MaterialRanks.clear();
    for (const Entry& e : list)
        if (e.Material) MaterialRanks.push_back({e.Material.get(), 0});
    if (!MaterialRanks.empty()) {
        std::sort(MaterialRanks.begin(), MaterialRanks.end());
        // The pointers are sorted and deduplicated by address, so each distinct material object
        // appears once.
        MaterialRanks.erase(std::unique(MaterialRanks.begin(), MaterialRanks.end()), MaterialRanks.end());
        MaterialOrder.clear();
        for (unsigned i = 0; i < MaterialRanks.size(); ++i) MaterialOrder.push_back(i);
        // A second ordering, by material value, makes equal materials at different addresses
        // adjacent.
        std::sort(MaterialOrder.begin(), MaterialOrder.end(),
                  [this](unsigned a, unsigned b) { return *MaterialRanks[a].first < *MaterialRanks[b].first; });
        // Ranks start at 1 and grow only where neighbouring materials differ, so equal materials
        // share a rank: for A < B where B equals C, the ranks are 1, 2 and 2.
        unsigned rank = 1;
        for (size_t k = 0; k < MaterialOrder.size(); ++k) {
            if (k && !(*MaterialRanks[MaterialOrder[k - 1]].first == *MaterialRanks[MaterialOrder[k]].first)) ++rank;
            MaterialRanks[MaterialOrder[k]].second = rank;
        }
    }
    SortKeys.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Entry& e = list[i];
        SSortKey& key = SortKeys[i];
        // The layer fills the high half of Major. The low half stays 0 for solid entries, so they
        // tie on distance.
        key.Major = layerKey(e.Layer) << 32;
        if constexpr (std::is_same_v<Entry, STransparentNodeEntry>) key.Major |= farFirstKey(e.Distance);
        // The lookup below finds this material's own rank, because (material, 0) sorts just before
        // the stored (material, rank) and addresses are unique.
        if (e.Material) {
            // The top bit puts material entries after those without; ranks stay below 2^31.
            const auto at = std::lower_bound(MaterialRanks.begin(), MaterialRanks.end(),
                                             std::pair<const video::CMaterial*, unsigned>(e.Material.get(), 0));
            const std::uint32_t vertices = std::uint32_t(e.Node->getRenderVertexCount(e.RenderData)) ^ 0x80000000u;
            key.Minor = 1ull << 63 | std::uint64_t(at->second) << 32 | vertices;  // vertices in signed order
        } else {
            key.Minor = reinterpret_cast<std::uintptr_t>(e.Node);  // user-space addresses stay below 2^63
        }
        // Index breaks any remaining tie by list position, that is, by the order in which entries
        // were filed, so the result is deterministic.
        key.Index = std::uint32_t(i);
    }
}

template <class Entry>
void CSceneManager::sortEntries(std::vector<Entry>& list, std::vector<Entry>& scratch)
{
    // Zero or one entry is already in order and needs no keys.
    if (list.size() < 2) return;
    buildSortKeys(list);
    scratch.clear();
    // Usually every entry shares one layer (and, solid, has no distance): the order is then
    // (Minor, Index), which sorts as single 128-bit numbers, far cheaper than three-field keys.
    const std::uint64_t major = SortKeys.front().Major;
    if (std::all_of(SortKeys.begin(), SortKeys.end(), [major](const SSortKey& k) { return k.Major == major; })) {
        MinorKeys.resize(SortKeys.size());
        for (size_t i = 0; i < SortKeys.size(); ++i)
            MinorKeys[i] = SMinorKey(SortKeys[i].Minor) << 64 | SortKeys[i].Index;
        std::sort(MinorKeys.begin(), MinorKeys.end());
        // Converting k to uint32_t keeps its low bits, which hold the entry's index.
        for (const SMinorKey k : MinorKeys) scratch.push_back(std::move(list[std::uint32_t(k)]));
    } else {
        std::sort(SortKeys.begin(), SortKeys.end());
        for (const SSortKey& k : SortKeys) scratch.push_back(std::move(list[k.Index]));
    }
    // After the swap, scratch holds the moved-from entries; clearing it releases them while both
    // vectors keep their capacity.
    list.swap(scratch);
    scratch.clear();
}

template <class Entry, class Layer>
void CSceneManager::renderList(std::vector<Entry>& list, Layer)
{
    const size_t n = list.size();
    // The default-constructed sentinel makes list[i + 1] valid for the last entry and gives
    // NextRenderedEntry a null node there; for an empty list, only the sentinel is read.
    list.push_back(Entry());  // sentinel
    CurrentRenderedEntry = NextRenderedEntry;
    NextRenderedEntry = {list[0].Node, list[0].RenderData, layerOf(list[0])};
    for (size_t i = 0; i < n; ++i) {
        CurrentRenderedEntry = NextRenderedEntry;
        NextRenderedEntry = {list[i + 1].Node, list[i + 1].RenderData, layerOf(list[i + 1])};
        // Current and next are both updated before render, so a node being drawn can ask the
        // manager which entry follows it.
        CurrentRenderedEntry.Node->render(CurrentRenderedEntry.RenderData);
    }
    CurrentRenderedEntry = NextRenderedEntry;
    // Clears the entries and the sentinel while keeping the storage.
    list.clear();
}

void CSceneManager::renderLists(video::IVideoDriver* driver)
{
    auto noLayer = 0;
    CurrentRenderPass = ESNRP_CAMERA;
    renderList(CameraList, noLayer);

    if (driver) {
        // Dynamic lights left from the previous frame are removed before the light pass renders.
        driver->deleteAllDynamicLights();
        // The ambient light is published as a global material parameter under the driver's
        // scene-ambient id.
        if (auto* globals = driver->getGlobalMaterialParameterManager())
            globals->setParameter(driver->getSceneAmbientLightId(), 0u, AmbientLight);
    }
    heapSort(LightList,
             [](const SDistanceNodeEntry& x, const SDistanceNodeEntry& y) { return x.Distance < y.Distance; });
    // Only as many of the nearest lights as the driver can hold are drawn; without a driver, none
    // are dropped.
    const size_t maxLights = driver ? driver->getDynamicLightParameterCount() : LightList.size();
    if (LightList.size() > maxLights) LightList.resize(maxLights);
    CurrentRenderPass = ESNRP_LIGHT;
    renderList(LightList, noLayer);

    CurrentRenderPass = ESNRP_SKY_BOX;
    renderList(SkyBoxList, noLayer);

    sortEntries(SolidList, SolidScratch);
    CurrentRenderPass = ESNRP_SOLID;
    renderList(SolidList, noLayer);

    // Sorting by render-data address puts entries that share render data next to each other.
    if (DataSortedList.size() > 1)
        heapSort(DataSortedList, [](const SRenderDataSortNodeEntry& x, const SRenderDataSortNodeEntry& y) {
            return reinterpret_cast<uintptr_t>(x.RenderData) < reinterpret_cast<uintptr_t>(y.RenderData);
        });
    CurrentRenderPass = ESNRP_DATA_SORTED;
    renderList(DataSortedList, noLayer);

    sortEntries(TransparentList, TransparentScratch);
    CurrentRenderPass = ESNRP_TRANSPARENT;
    renderList(TransparentList, noLayer);

    // Nothing draws passes 5 and 7: emptied here so they do not grow from frame to frame.
    ExtraDataSortedList.clear();
    ShadowCasterList.clear();
    // Queued nodes leave the tree only after every list has been drawn and emptied.
    clearDeletionList();
}

// ---- factories and lookups ----

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factory)
{
    if (!factory) return;
    // The manager keeps one reference per registration, and registering the same factory twice
    // lists it twice.
    factory->grab();
    SceneNodeFactories.push_back(factory);
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory)
{
    if (!factory) return;
    factory->grab();
    SceneNodeAnimatorFactories.push_back(factory);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(unsigned index) const
{
    return index < SceneNodeFactories.size() ? SceneNodeFactories[index] : nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* typeName, ISceneNode* parent)
{
    if (!parent) parent = Root;
    // Factories are asked newest first and the first node made wins, so a later factory overrides
    // an earlier one for the same type name.
    for (auto it = SceneNodeFactories.rbegin(); it != SceneNodeFactories.rend(); ++it)
        if (ISceneNode* node = (*it)->addSceneNode(typeName, parent)) return node;
    return nullptr;
}

const char* CSceneManager::getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
    // Uses the same newest-first order as addSceneNode.
    for (auto it = SceneNodeFactories.rbegin(); it != SceneNodeFactories.rend(); ++it)
        if (const char* name = (*it)->getCreateableSceneNodeTypeName(type)) return name;
    return nullptr;
}

const char* CSceneManager::getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const
{
    // Unlike node factories, animator factories are asked in registration order.
    for (ISceneNodeAnimatorFactory* f : SceneNodeAnimatorFactories)
        if (const char* name = f->getCreateableSceneNodeAnimatorTypeName(type)) return name;
    return nullptr;
}

ISceneNodeAnimator* CSceneManager::createSceneNodeAnimator(const char* typeName, ISceneNode* target)
{
    for (ISceneNodeAnimatorFactory* f : SceneNodeAnimatorFactories)
        if (ISceneNodeAnimator* a = f->createSceneNodeAnimator(typeName, target)) return a;
    return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromId(int id, ISceneNode* start)
{
    if (!start) start = Root;
    // A recursive pre-order search: start itself is checked first, then each child's subtree in
    // order, and the first match wins.
    if (start->getID() == id) return start;
    for (ISceneNode* child : start->getChildren())
        if (ISceneNode* hit = getSceneNodeFromId(id, child)) return hit;
    return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromName(const char* name, ISceneNode* start)
{
    if (!start) start = Root;
    // The name, UID and type lookups defer to the node's own search from start.
    return start->getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const char* uid, ISceneNode* start)
{
    if (!start) start = Root;
    return start->getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start)
{
    if (!start) start = Root;
    return start->getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& out, ISceneNode* start)
{
    if (!start) start = Root;
    start->getSceneNodesFromType(type, out);
}

// ---- attributes ----

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    // The root carries the scene's name and id; the ambient light belongs to the manager.
    out->addString("Name", Root->getName(), false);
    out->addInt("Id", Root->getID(), false);
    out->addColorf("AmbientLight", AmbientLight, false);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    Root->setName(in->getString("Name"));
    Root->setID(in->getInt("Id"));
    AmbientLight = in->getColorf("AmbientLight");
    // Besides the three values read above, the root is reset to the identity transform, made
    // visible, exempted from culling and marked as no debug object, and its absolute position is
    // recomputed.
    Root->setPosition(core::vector3d<float>(0, 0, 0));
    Root->setRotation(core::quaternion(0, 0, 0, 1));
    Root->setScale(core::vector3d<float>(1, 1, 1));
    Root->setVisible(true);
    Root->setAutomaticCulling(EAC_OFF);
    Root->setIsDebugObject(false);
    Root->updateAbsolutePosition(false);
}

}  // namespace pravik::scene
