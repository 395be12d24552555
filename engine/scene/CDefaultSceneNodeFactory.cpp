/*
 * Builds scene nodes and animators from a type code or a type name, always with fixed default
 * arguments. The node factory fills its name table once in the constructor, and every name lookup
 * scans that table in order. Both addSceneNode overloads end in one type switch, and any type it
 * does not handle falls through to createMeshKind. A node given a parent is attached and its
 * creation reference dropped, and camera types also become the scene manager's active camera. The
 * animator factory maps names through SceneNodeAnimatorTypeNames by index, stamps each animator
 * with the current timer value, and attaches it when a target is given.
 */
#include "engine/scene/CDefaultSceneNodeFactory.h"

#include "engine/gui/ICursorControl.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CBillboardTextSceneNode.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CDummyTransformationSceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CTextSceneNode.h"

#include "engine/os/Timer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CSceneNodeAnimatorDelete.h"
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"
#include "engine/scene/CSceneNodeAnimatorRotation.h"
#include "engine/scene/CSceneNodeAnimatorTexture.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace pravik::scene {

namespace {
constexpr unsigned kShapeAttributes = 0x60003;  // position, texture coordinate 0, normal, colour 0
}

// The row order here fixes what each index answers in getCreateableSceneNodeType and
// getCreateableSceneNodeTypeName(index), so reordering rows renumbers them; "billboardText" has no
// row, so it can be built by name but never appears when the types are enumerated.
CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(CSceneManager* manager, gui::ICursorControl* cursor,
                                                   const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
    : SceneManager(manager), CursorControl(cursor), FileSystem(fileSystem)
{
    static const struct {
        E_SCENE_NODE_TYPE type;
        const char* name;
    } kTable[] = {
        {ESNT_CUBE, "cube"},
        {ESNT_SPHERE, "sphere"},
        {ESNT_TEXT, "text"},
        {ESNT_TERRAIN, "terrain"},
        {ESNT_SKY_BOX, "skyBox"},
        {ESNT_SHADOW_VOLUME, "shadowVolume"},
        {ESNT_MESH, "mesh"},
        {ESNT_LIGHT, "light"},
        {ESNT_EMPTY, "empty"},
        {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
        {ESNT_CAMERA, "camera"},
        {ESNT_BILLBOARD, "billBoard"},
        {ESNT_ANIMATED_MESH, "animatedMesh"},
        {ESNT_PARTICLE_SYSTEM, "particleSystem"},
        {ESNT_CAMERA_MAYA, "cameraMaya"},
        {ESNT_CAMERA_FPS, "cameraFPS"},
    };
    // Each name is copied into a core::stringc, so NodeTypes owns its strings and no longer
    // depends on the static table.
    for (const auto& row : kTable) NodeTypes.push_back({row.type, core::stringc(row.name)});
}

// The first matching row wins. A null name skips the scan and gives ESNT_UNKNOWN; for example
// "cameraFPS" matches the last row and gives ESNT_CAMERA_FPS.
E_SCENE_NODE_TYPE CDefaultSceneNodeFactory::getTypeFromName(const char* name) const
{
    if (name)
        for (const SSceneNodeTypePair& row : NodeTypes)
            if (row.TypeName == name) return row.Type;
    return ESNT_UNKNOWN;
}

// An unknown name becomes ESNT_UNKNOWN, which reaches the default of createMeshKind and comes back
// null without touching the parent.
ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
    // The billboard text shares the text nodes' type code: only its name tells it apart.
    if (typeName && std::strcmp(typeName, "billboardText") == 0) return addBillboardTextSceneNode(parent);
    return addSceneNode(getTypeFromName(typeName), parent);
}

// A missing scene manager, driver or material renderer manager gives null before anything is
// allocated, because the node's constructor needs the renderer manager by reference.
ISceneNode* CDefaultSceneNodeFactory::addBillboardTextSceneNode(ISceneNode* parent)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    video::CMaterialRendererManager* renderers = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!renderers) return nullptr;
    auto* node = new CBillboardTextSceneNode(*renderers, -1, nullptr, nullptr, {0, 0, 0}, {20, 5},
                                             video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255));
    node->setText(L"example");
    // Once the parent has the node, the creation reference is dropped, so the returned pointer is
    // not owned by the caller. With no parent, the caller keeps the reference from new.
    if (parent) {
        parent->addChild(node);
        node->drop();
    }
    return node;
}

// Only light, empty, dummy transformation, the three camera kinds and terrain are built here;
// ESNT_SHADOW_VOLUME and ESNT_UNKNOWN go through createMeshKind and come back null.
ISceneNode* CDefaultSceneNodeFactory::addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent)
{
    ISceneNode* node = nullptr;
    bool makeActiveCamera = false;
    switch (type) {
    case ESNT_LIGHT: node = new CLightSceneNode(false); break;
    case ESNT_EMPTY: node = new CEmptySceneNode(-1); break;
    case ESNT_DUMMY_TRANSFORMATION: node = new CDummyTransformationSceneNode(-1); break;
    case ESNT_CAMERA:
        node = new CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false);
        makeActiveCamera = true;
        break;
    // The animator's creation reference is dropped right after addAnimator, so the camera node's
    // animator list is what keeps it.
    case ESNT_CAMERA_MAYA: {
        node = new CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false);
        ISceneNodeAnimator* animator = new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.f, 200.f, 1500.f);
        node->addAnimator(animator);
        animator->drop();
        makeActiveCamera = true;
        break;
    }
    case ESNT_CAMERA_FPS: {
        node = new CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false);
        ISceneNodeAnimator* animator = new CSceneNodeAnimatorCameraFPS(CursorControl, 100.f, 500.f, 0.f);
        node->addAnimator(animator);
        animator->drop();
        makeActiveCamera = true;
        break;
    }
    // Terrain is the only kind that receives the file system the factory holds.
    case ESNT_TERRAIN: node = new CTerrainSceneNode(FileSystem, -1, 4, 17, ETPS_17, {0, 0, 0}, {}, {1, 1, 1}); break;
    default: node = createMeshKind(type); break;
    }
    if (!node) return nullptr;
    // The static_cast holds because only the three camera cases set the flag, and each of them
    // builds a CCameraSceneNode. Without a scene manager the camera is still built but is not made
    // active.
    if (makeActiveCamera && SceneManager) SceneManager->setActiveCamera(static_cast<ICameraSceneNode*>(node));
    if (parent) {
        parent->addChild(node);
        node->drop();
    }
    return node;
}

// The driver is null when there is no scene manager. Cube and sphere still get a CMeshSceneNode,
// but their mesh is null, because CShapeWriter rejects a null driver.
ISceneNode* CDefaultSceneNodeFactory::createMeshKind(E_SCENE_NODE_TYPE type)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    switch (type) {
    case ESNT_MESH: return new CMeshSceneNode(nullptr, -1);
    case ESNT_ANIMATED_MESH: return new CAnimatedMeshSceneNode(nullptr, -1);
    case ESNT_TEXT:
        return new CTextSceneNode(-1, nullptr, SceneManager ? SceneManager->getSceneCollisionManager() : nullptr,
                                  {0, 0, 0}, L"example", video::SColor(255, 255, 255, 100));
    case ESNT_SKY_BOX: return new CSkyBoxSceneNode(driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1);
    case ESNT_CUBE: return new CMeshSceneNode(createCubeMesh(kShapeAttributes, driver, 1.f), -1);
    // With these arguments the sphere has 16 columns and 16 rings, which gives 17*16+2 = 274
    // vertices and 6*16*16 = 1536 indices.
    case ESNT_SPHERE: return new CMeshSceneNode(createSphereMesh(kShapeAttributes, driver, 5.f, 16, 16), -1);
    case ESNT_BILLBOARD:
        return new CBillboardSceneNode(driver, -1, {0, 0, 0}, {0, 0}, video::SColor(255, 255, 255, 255),
                                       video::SColor(255, 255, 255, 255));
    case ESNT_PARTICLE_SYSTEM: return new CParticleSystemSceneNode(true, -1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    default: return nullptr;
    }
}

// An index at or past the row count gives ESNT_UNKNOWN rather than reading past the vector.
E_SCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(unsigned index) const
{
    return index < NodeTypes.size() ? NodeTypes[index].Type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(unsigned index) const
{
    return index < NodeTypes.size() ? NodeTypes[index].TypeName.c_str() : nullptr;
}

// The first row with that code wins; a code that has no row, such as ESNT_UNKNOWN, gives null.
const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
    for (const SSceneNodeTypePair& row : NodeTypes)
        if (row.Type == type) return row.TypeName.c_str();
    return nullptr;
}

// ---- animators ----

const char* const SceneNodeAnimatorTypeNames[ESNAT_COUNT + 1] = {
    "flyCircle", "flyStraight",       "followSpline", "rotation",   "texture",
    "deletion",  "collisionResponse", "cameraFPS",    "cameraMaya", nullptr};

// The grab here and the drop in the destructor keep the cursor control alive for as long as this
// factory exists.
CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(CSceneManager* manager, gui::ICursorControl* cursor)
    : SceneManager(manager), CursorControl(cursor)
{
    if (CursorControl) CursorControl->grab();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory()
{
    if (CursorControl) CursorControl->drop();
}

// The index of the matching name is cast straight to the enum, so the array order must follow the
// enum values. For example "rotation" sits at index 3. The loop stops before the trailing null
// entry, so strcmp never sees it; a null or unmatched name gives ESNAT_OTHER.
E_SCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getTypeFromName(const char* name) const
{
    if (name)
        for (int i = 0; i < ESNAT_COUNT; ++i)
            if (std::strcmp(SceneNodeAnimatorTypeNames[i], name) == 0) return E_SCENE_NODE_ANIMATOR_TYPE(i);
    return ESNAT_OTHER;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const char* typeName, ISceneNode* target)
{
    return createSceneNodeAnimator(getTypeFromName(typeName), target);
}

// The timer is read once and used as every animator's start time; the deletion animator is given
// that time plus 5000. When a target is given, addAnimator attaches the animator, but unlike node
// creation the creation reference is not dropped here, so the caller still holds it.
ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
                                                                              ISceneNode* target)
{
    const unsigned now = os::Timer::getTime();
    ISceneNodeAnimator* animator = nullptr;
    switch (type) {
    case ESNAT_FLY_CIRCLE: animator = new CSceneNodeAnimatorFlyCircle(now, {0, 0, 0}, 10.f, 0.001f, {0, 1, 0}); break;
    case ESNAT_FLY_STRAIGHT:
        animator = new CSceneNodeAnimatorFlyStraight({0, 0, 0}, {100, 100, 100}, 10000, true, now);
        break;
    case ESNAT_FOLLOW_SPLINE:
        animator = new CSceneNodeAnimatorFollowSpline(0, {{0, 0, 0}, {10, 5, 10}}, 1.f, 0.5f);
        break;
    case ESNAT_ROTATION:
        animator = new CSceneNodeAnimatorRotation(now, core::quaternion(std::sin(0.15f), 0, 0, std::cos(0.15f)));
        break;
    case ESNAT_TEXTURE: animator = new CSceneNodeAnimatorTexture({}, 250, true, now); break;
    case ESNAT_DELETION: animator = new CSceneNodeAnimatorDelete(SceneManager, now + 5000); break;
    default: animator = createCameraOrCollisionAnimator(type, target); break;
    }
    if (animator && target) target->addAnimator(animator);
    return animator;
}

// Only the collision response animator takes the target at construction; the caller also adds it
// to that target afterwards.
ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createCameraOrCollisionAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
                                                                                      ISceneNode* target)
{
    switch (type) {
    case ESNAT_CAMERA_MAYA: return new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.f, 200.f, 1500.f);
    case ESNAT_CAMERA_FPS: return new CSceneNodeAnimatorCameraFPS(CursorControl, 100.f, 500.f, 0.f);
    case ESNAT_COLLISION_RESPONSE:
        return new CSceneNodeAnimatorCollisionResponse(SceneManager, nullptr, target, {30, 60, 30}, {0, -100, 0},
                                                       {0, 0, 0}, 0.0005f);
    default: return nullptr;
    }
}

// Index and enum value coincide because the name array is laid out by enum value.
E_SCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(unsigned index) const
{
    return index < unsigned(ESNAT_COUNT) ? E_SCENE_NODE_ANIMATOR_TYPE(index) : ESNAT_OTHER;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(unsigned index) const
{
    return index < unsigned(ESNAT_COUNT) ? SceneNodeAnimatorTypeNames[index] : nullptr;
}

// The type is used directly as an index, so any value at or above ESNAT_COUNT answers null.
const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
    E_SCENE_NODE_ANIMATOR_TYPE type) const
{
    return getCreateableSceneNodeAnimatorTypeName(unsigned(type));
}

}  // namespace pravik::scene
