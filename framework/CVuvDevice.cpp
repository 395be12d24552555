/*
 * Owns the application's engine device and publishes it through a file-level instance pointer, so
 * that the static getters and the particle host interface reach the same driver, scene manager,
 * GUI and file system. The constructor runs Initialize to create the device, driver, camera,
 * light, static text and batcher hookup. Only when that leaves a valid device does it mount the
 * file system, build the material renderers and attach the sprite target. Teardown runs in
 * reverse: the destructor detaches the target, and OnDestroy unhooks each global that still points
 * at this instance, drops the device and destroys the memory pools. Material numbers 0-16 go
 * straight to built-in types, while 17-20 map to the renderer ids kept in m_materialIds.
 */
#include "framework/CVuvDevice.h"

#include "framework/Trace.h"

#include <map>
#include <string>

#include "framework/CBatchSpriteTarget.h"

#include "framework/AppPlaybook.h"
#include "framework/GameInterface.h"
#include "framework/GameStates.h"
#include "framework/ResourceContext.h"
#include "framework/ScreenGeometry.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/IDevice.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/scene/CLightSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/io/IFileSystem.h"
#include "engine/memory/Pools.h"
#include "engine/os/Timer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/material/CMaterialRendererManager.h"

#include <cstdio>

using namespace pravik;
using pravik::video::CMaterial;

// Set by InitializeFileSystem and reset by OnDestroy only while it still holds this device's file
// system.
pravik::io::IFileSystem* g_vuvFileSystem = nullptr;

namespace {

// The most recently constructed device; the static getters answer null while it is unset.
CVuvDevice* g_pVuvDevice = nullptr;

// Entry i is built into material number FIRST_GAME_MATERIAL + i. word0 and word1 are copied
// unchanged into the render pass state.
struct SGameMaterial {
    const char* renderer;
    const char* shader;
    bool modulate;  // vertex colour tints the texture; else the texture replaces it
    unsigned word0, word1;
};

// The order matters: getMaterial asks for numbers 17 and 18, which are the first two entries.
const SGameMaterial kGameMaterials[4] = {
    {"MaterialRenderer Texture Additive #1", "Shader Textrue Addition Shader #1", true, 0x18FF0014u, 0x10007u},
    {"MaterialRenderer Texture Blend No Depth #1", "Shader Textrue Blend Shader #1", false, 0x18FF0054u, 0x10007u},
    {"MaterialRenderer Texture Solid No Depth #1", "Shader Textrue Solid Shader #1", false, 0x18FF0054u, 0x7u},
    // Asks for the blend shader's name, so the shader manager hands back the blend shader.
    {"MaterialRenderer Texture Font No Depth #1", "Shader Textrue Blend Shader #1", true, 0x18FF0054u, 0x10007u},
};

}  // namespace

// Sprites paint into the batcher while a render device exists.
static CBatchSpriteTarget s_spriteTarget;

CVuvDevice::CVuvDevice(int windowWidth, int windowHeight)
{
    // The instance is published and every id set to -1 before anything can fail, so CreateMaterial
    // refuses until a renderer is built. The IsValid check guards InitializeFileSystem, which
    // calls m_pDevice without testing it.
    g_pVuvDevice = this;
    for (int& id : m_materialIds)
        id = -1;
    Initialize(windowWidth, windowHeight);
    if (!IsValid())
        return;
    InitializeFileSystem();
    InitializeMaterialRender();
    SetSpriteTarget(&s_spriteTarget);
}

CVuvDevice::~CVuvDevice()
{
    // The target is detached only if it is still this file's batcher, so a target set by other
    // code is left in place.
    if (SpriteTarget() == &s_spriteTarget)
        SetSpriteTarget(nullptr);
    OnDestroy();
}

namespace {

// Node kinds of a scene by their four-character codes, counted over the whole tree.
void countKinds(const pravik::scene::ISceneNode* node, std::map<std::string, int>& counts)
{
    const unsigned code = node->getType();
    // The type code's four bytes are read low to high into a terminated string; for example, bytes
    // 0x61, 0x62, 0x63 and 0x64 give "abcd".
    const char text[5] = {char(code & 0xff), char(code >> 8 & 0xff), char(code >> 16 & 0xff), char(code >> 24), 0};
    ++counts[text];
    for (const pravik::scene::ISceneNode* child : node->getChildren())
        countKinds(child, counts);
}

}  // namespace

pravik::scene::ISceneNode* CVuvDevice::constructScene(const char* path)
{
    // A missing driver or path yields no scene.
    if (!m_pVideoDriver || !path)
        return nullptr;
    pravik::scene::ISceneNode* scene =
        pravik::collada::CColladaDatabase::constructScene(m_pVideoDriver, path, ZuduvaGetColladaFactory());
    // The tree is walked only while tracing is on. The map keeps the codes sorted, so the line
    // reads like "scene path abcd:3 efgh:1".
    if (scene && TraceEnabled()) {
        std::map<std::string, int> counts;
        countKinds(scene, counts);
        std::string kinds;
        for (const auto& [code, count] : counts)
            kinds += " " + code + ":" + std::to_string(count);
        Trace("scene %s%s", path, kinds.c_str());
    }
    return scene;
}

void CVuvDevice::OnDestroy()
{
    // Each global is cleared only if it still refers to this device, so a newer device stays
    // hooked up. The batcher loses its driver before the device is dropped, and the pools go last
    // because Initialize created them first.
    if (g_pVuvDevice == this)
        g_pVuvDevice = nullptr;
    if (ZuduvaGetHost() == this)
        ZuduvaSetHost(nullptr);
    // The resource context is emptied only when it carries this device's file system.
    if (GetResourceContext().fileSystem == m_pFileSystem)
        GetResourceContext() = SResourceContext{};
    if (g_vuvFileSystem == m_pFileSystem)
        g_vuvFileSystem = nullptr;
    m_render.SetVideoDriver(nullptr);
    if (m_pDevice)
        m_pDevice->drop();
    m_pDevice = nullptr;
    m_pVideoDriver = nullptr;
    m_pSceneManager = nullptr;
    m_pGUIEnvironment = nullptr;
    m_pFileSystem = nullptr;
    pravik::memory::destroyPools();
}

void CVuvDevice::Initialize(int windowWidth, int windowHeight)
{
    // The pools exist before the device and are destroyed in OnDestroy even when creation fails
    // below.
    pravik::memory::createPools();
    SCreationParameters parameters;
    parameters.DriverType = video::EDT_OGLES1;
    parameters.WindowSize = {windowWidth, windowHeight};
    parameters.ColorBits = 16;
    parameters.SecondBits = 16;
    m_pDevice = createDeviceEx(parameters);
    // With no device, IsValid is false and the constructor skips the rest of the setup.
    if (!m_pDevice) {
        std::fprintf(stderr, "quendrax: the engine device could not be created\n");
        return;
    }
    m_pVideoDriver = m_pDevice->getVideoDriver();
    m_pSceneManager = m_pDevice->getSceneManager();
    m_pGUIEnvironment = m_pDevice->getGUIEnvironment();
    // A device without a driver is kept so that OnDestroy still drops it, but IsValid reports
    // false.
    if (!m_pVideoDriver) {
        std::fprintf(stderr, "quendrax: the engine device has no video driver\n");
        return;
    }
    os::Timer::initTimer();
    // The scene and the GUI draw through the driver itself, beside the quad batcher.
    if (auto* gl = dynamic_cast<video::COpenGLESDriver*>(m_pVideoDriver))
        gl->setSubmitDraws(true);
    m_pVideoDriver->setClearColor(video::SColor(0, 0, 0, 255));
    m_fScreenHeight = float(Screen_Height());
    if (m_pSceneManager) {
        // A 90-degree field of view (pi/2) from z = height/2 sees a height of exactly
        // Screen_Height at z = 0. For example, at z = 240 it sees 480 units, one unit per pixel.
        m_pCamera = dynamic_cast<scene::ICameraSceneNode*>(m_pSceneManager->addSceneNode("camera"));
        if (m_pCamera) {
            m_pCamera->setUpVector({0, 1, 0});
            m_pCamera->setTarget({0, 0, 0});
            m_pCamera->setFOV(1.5707964f);
            m_pCamera->setPosition({0, 0, m_fScreenHeight / 2});
            m_pCamera->setAspectRatio(float(windowWidth) / float(windowHeight));
            m_pSceneManager->setActiveCamera(m_pCamera);
        }
        m_pSceneManager->setAmbientLight(video::SColorf(1, 0, 0, 0));
        // The light is configured only if the scene manager returns a light node that carries
        // light data.
        if (auto* light = dynamic_cast<scene::CLightSceneNode*>(m_pSceneManager->addSceneNode("light"))) {
            if (video::CLight* data = light->getLight().get()) {
                data->DiffuseColor = video::SColorf(200 / 255.f, 200 / 255.f, 200 / 255.f, 1.f);
                data->AmbientColor = video::SColorf(0, 0, 1.f, 0);
                data->Attenuation = {200.f, 0.f, 0.f};
                data->Type = video::ELT_AMBIENT;
            }
            light->setPosition({0, 200, 0});
        }
    }
    // This copies the camera placement into the batcher's camera fields, so the two start out
    // equal.
    ResetCamera();
    m_pVideoDriver->setOption(pravik::video::EVDO_MIPMAPS, false);
    if (m_pGUIEnvironment) {
        m_pStaticText =
            m_pGUIEnvironment->addStaticText(L"", core::rect<int>(70, 70, 640, 960), false, true, nullptr, -1, false);
        if (m_pStaticText)
            m_pStaticText->setOverrideColor(video::SColor(255, 0, 0, 255));
    }
    // The batcher gets the driver, and the host is registered, only once everything above is set
    // up.
    m_render.SetVideoDriver(m_pVideoDriver);
    ZuduvaSetHost(this);
}

void CVuvDevice::InitializeFileSystem()
{
    // The pointer is published to the global and the resource context even when it is null, so
    // their readers see null rather than a stale value.
    m_pFileSystem = m_pDevice->getFileSystem().get();
    g_vuvFileSystem = m_pFileSystem;
    GetResourceContext() = SResourceContext{m_pFileSystem, m_pVideoDriver};
    if (!m_pFileSystem)
        return;
    // The application folder is made the working directory and mounted, then the three archives
    // are mounted, then the EffectLibrary folder, in that order.
    m_pFileSystem->changeWorkingDirectoryTo(g_appPath);
    m_pFileSystem->addFolderFileArchive(g_appPath, true, false);
    for (const char* archive : {"res.bar", "EffectLibrary.bar", "SFX.bar"})
        m_pFileSystem->addZipFileArchive(archive, true, false, 1);
    m_pFileSystem->addFolderFileArchive("EffectLibrary", true, true);
    // Texture keys are not kept as absolute paths.
    if (video::CTextureManager* textures = m_pVideoDriver->getTextureManager())
        textures->setFlags(video::ETMF_KEY_ABSOLUTE_PATH, false);
}

void CVuvDevice::InitializeMaterialRender()
{
    video::CMaterialRendererManager* renderers =
        m_pVideoDriver ? m_pVideoDriver->getMaterialRendererManager() : nullptr;
    if (!renderers)
        return;
    // Every built-in type gets a renderer: its built-in id if one exists, otherwise a newly
    // created one. An id of 0xffff means there is none.
    for (int type = 0; type < video::EMT_COUNT; ++type) {
        m_materialIds[type] = -1;
        unsigned short id = renderers->getBuiltInId(video::E_MATERIAL_TYPE(type));
        if (id == 0xffff)
            id = renderers->createMaterialRenderer(video::E_MATERIAL_TYPE(type));
        if (id != 0xffff)
            renderers->getMaterialInstance(id);  // taken and released: the renderer is ready
    }
    // If the driver's shader manager is not the fixed GL one, no shader is made and the game
    // renderers are not built.
    auto* shaders = dynamic_cast<video::CFixedGLShaderManager*>(m_pVideoDriver->getShaderManager());
    for (int i = 0; i < 4; ++i) {
        const SGameMaterial& m = kGameMaterials[i];
        const int number = FIRST_GAME_MATERIAL + i;
        video::SFixedGLShaderFragmentState fragment;
        fragment.setActiveUnitCount(1);
        video::SFixedGLShaderTexEnv& env = fragment.texEnv[0];
        env.setEnvMode(video::ETEM_COMBINE);
        // With modulate, RGB combines source 0 (the primary colour) with source 1 (the texture).
        // Otherwise the texture alone is the single source.
        if (m.modulate) {
            env.setRGBMode(video::ETCM_MODULATE);
            env.setRGBSource(0, video::ETCS_PRIMARY_COLOR);
            env.setRGBSource(1, video::ETCS_TEXTURE);
        } else {
            env.setRGBMode(video::ETCM_REPLACE);
            env.setRGBSource(0, video::ETCS_TEXTURE);
        }
        boost::intrusive_ptr<video::IShader> shader =
            shaders ? shaders->createShader(m.shader, video::SFixedGLShaderVertexState{}, fragment) : nullptr;
        video::detail::renderpass::SRenderState pass;
        pass.word0 = m.word0;
        pass.word1 = m.word1;
        // A renderer of this name still registered (held by a material) keeps its id.
        if (shader && renderers->beginMaterialRenderer(m.renderer, true)) {
            renderers->beginTechnique("Technique #1", true);
            renderers->addRenderPass(shader, pass);
            renderers->endTechnique(true, 0);
            // An id is stored only when the build succeeds; on a repeated call, a failed build
            // leaves the earlier id in place.
            const unsigned short id = renderers->endMaterialRenderer();
            if (id != 0xffff)
                m_materialIds[number] = id;
        }
        // An instance of each built game renderer is taken once here, the same way as for the
        // built-ins.
        if (m_materialIds[number] >= 0)
            renderers->getMaterialInstance(static_cast<unsigned short>(m_materialIds[number]));
    }
}

CVuvDevice* CVuvDevice::GetVuvDevice() { return g_pVuvDevice; }

// These getters answer null while no device is published.
pravik::IDevice* CVuvDevice::GetPravikDevice() { return g_pVuvDevice ? g_pVuvDevice->m_pDevice : nullptr; }

video::IVideoDriver* CVuvDevice::GetVideoDriver() { return g_pVuvDevice ? g_pVuvDevice->m_pVideoDriver : nullptr; }

scene::CSceneManager* CVuvDevice::GetSceneManager() { return g_pVuvDevice ? g_pVuvDevice->m_pSceneManager : nullptr; }

io::IFileSystem* CVuvDevice::GetFileSystem() { return g_pVuvDevice ? g_pVuvDevice->m_pFileSystem : nullptr; }

gui::IGUIEnvironment* CVuvDevice::GetGUIEnvironment()
{
    return g_pVuvDevice ? g_pVuvDevice->m_pGUIEnvironment : nullptr;
}

void CVuvDevice::BeginScene()
{
    m_render.BeginScene();
    // The clear colour depends on the game state at the time the frame begins.
    if (GameInterface().StateCurrent() == STATE_INGAME)
        m_render.Clear(42, 7, 42);
    else
        m_render.Clear(0, 0, 0);
}

void CVuvDevice::EndScene()
{
    m_render.EndScene();
    m_render.SwapBuffer();
}

void CVuvDevice::BeginScene2D() { m_render.Begin2DRender(); }

void CVuvDevice::EndScene2D() { m_render.End2DRender(); }

void CVuvDevice::ResetCamera() { UpdateCurCamera({0, 0, 0}); }

// The scene camera and the batcher's camera are kept equal. Only v's X and Y are used, and z stays
// at half the screen height, so the scale stays one unit per pixel.
void CVuvDevice::UpdateCurCamera(const core::vector3d<float>& v)
{
    if (m_pCamera) {
        m_pCamera->setPosition({v.X, v.Y, m_fScreenHeight / 2});
        m_pCamera->setTarget({v.X, v.Y, 0});
    }
    m_render.m_vCameraPos = {v.X, v.Y, m_fScreenHeight / 2};
    m_render.m_vCameraTarget = {v.X, v.Y, 0};
    m_render.m_vCameraUp = {0, 1, 0};
}

// This moves only the scene camera; the batcher's camera keeps its old position until
// UpdateCurCamera runs.
void CVuvDevice::SetCurCameraPosition(const core::vector3d<float>& v)
{
    if (m_pCamera)
        m_pCamera->setPosition(v);
}

void CVuvDevice::SetCurCameraTarget(const core::vector3d<float>& v)
{
    if (m_pCamera)
        m_pCamera->setTarget(v);
}

boost::intrusive_ptr<CMaterial> CVuvDevice::CreateMaterial(int number)
{
    // Only numbers 17-20 whose renderer was built qualify, and their instance is always requested
    // with reset on.
    if (number < FIRST_GAME_MATERIAL || number >= MATERIAL_COUNT || m_materialIds[number] < 0 || !m_pVideoDriver)
        return nullptr;
    return m_pVideoDriver->getMaterialRendererManager()->getMaterialInstance(
        static_cast<unsigned short>(m_materialIds[number]), true);
}

boost::intrusive_ptr<CMaterial> CVuvDevice::GetMaterial(int number, bool reset)
{
    if (number < 0 || number >= MATERIAL_COUNT || !m_pVideoDriver)
        return nullptr;
    if (number >= FIRST_GAME_MATERIAL)
        return CreateMaterial(number);
    video::CMaterialRendererManager* renderers = m_pVideoDriver->getMaterialRendererManager();
    // A built-in renderer that is missing is created on demand; 0xffff still means failure.
    unsigned short id = renderers->getBuiltInId(video::E_MATERIAL_TYPE(number));
    if (id == 0xffff)
        id = renderers->createMaterialRenderer(video::E_MATERIAL_TYPE(number));
    return id == 0xffff ? nullptr : renderers->getMaterialInstance(id, reset);
}

int CVuvDevice::GetMaterialRenderID(int number) const
{
    if (number < 0 || number >= MATERIAL_COUNT)
        return -1;
    // Numbers 0-16 are their own ids. Numbers 17-20 answer their stored id, which is -1 if the
    // renderer was not built.
    return number < FIRST_GAME_MATERIAL ? number : m_materialIds[number];
}

// Blend type 0 gives material 18 and type 1 gives material 17; any other type gives nothing.
boost::intrusive_ptr<CMaterial> CVuvDevice::getMaterial(int blendType)
{
    if (blendType == 0)
        return CreateMaterial(18);
    if (blendType == 1)
        return CreateMaterial(17);
    return nullptr;
}

void CVuvDevice::ResetDevice(int width, int height)
{
    if (!m_pVideoDriver)
        return;
    // The viewport is resized and the view reset to identity. The aspect ratio is left alone when
    // the height is 0, which avoids dividing by zero.
    m_pVideoDriver->onResize({width, height});
    m_pVideoDriver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
    if (m_pCamera && height)
        m_pCamera->setAspectRatio(float(width) / float(height));
}

void CVuvDevice::Set2DProjection()
{
    if (!m_pVideoDriver)
        return;
    core::CMatrix4<float> m =
        core::buildProjectionMatrixOrtho(0.f, float(Screen_Width()), float(Screen_Height()), 0.f, -100.f, 100.f);
    // m[0] and m[5] are the x and y scale terms, so each line adds 0.375 of a unit, in clip-space
    // size, to the translation. This moves the whole 2D view by that fraction of a pixel.
    m[12] += m[0] * 0.375f;
    m[13] += m[5] * 0.375f;
    // The matrix is marked as not identity so the driver uses the changed values.
    m.setDefinitelyIdentityMatrix(false);
    m_pVideoDriver->setTransform(video::ETS_PROJECTION, m);
}
