/*
 * Drives a window session's life. StartSession resets the exit code and the loading stage.
 * LoadingLoop then advances through six initialisation stages, one call at a time, and
 * MainRenderLoop renders one frame per call. Both loops answer the stop flag set by
 * StopGameWndSession, so the caller keeps calling them until that flag is true. Key queries are
 * forwarded to the application object and answer 0 or false when there is none. CGamePlay creates
 * the game controller when constructed and destroys it when destroyed; each frame it steps the
 * scene by the real time elapsed, runs due script test lines, updates and paints the game, then
 * draws the scene and the game's 3D pass.
 */
#include "framework/CHQGameWndSession.h"

#include "framework/CGame.h"
#include "framework/CVuvDevice.h"
#include "framework/GameInterface.h"

#include "engine/os/Timer.h"
#include "platform/Clock.h"
#include "platform/ScriptPlayer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"

#include <string>

CHQGameWndSession::CHQGameWndSession()
    : m_pFileSystem(CVuvDevice::GetFileSystem()), m_pVideoDriver(CVuvDevice::GetVideoDriver()),
      m_pSceneManager(CVuvDevice::GetSceneManager()), m_pDevice(CVuvDevice::GetPravikDevice()),
      m_pGame(CGame::GetGame())
{
}

void CHQGameWndSession::StartSession()
{
    m_nExitCode = 0;
    m_bLoading = true;
    m_nLoadingStage = 0;
}

bool CHQGameWndSession::LoadingLoop()
{
    auto step = [this](bool done) {
        if (done)
            ++m_nLoadingStage;
    };
    // A stage that returns false stays current and is called again on the next call. For example,
    // an InitiaTexture that fails twice takes three calls. Stage 6 ends loading and moves to 7,
    // after which a call only draws the loading bar.
    switch (m_nLoadingStage) {
    case 0: step(InitiaState()); break;
    case 1: step(InitiaTexture()); break;
    case 2: step(InitiaMeshData()); break;
    case 3: step(InitiaOthers()); break;
    case 4: step(InitiaMatrix()); break;
    case 5: step(InitiaSound()); break;
    case 6:
        m_bLoading = false;
        InitiaFinished();
        m_nLoadingStage = 7;
        break;
    default: break;
    }
    DrawLoadingBar();
    return m_bStop;
}

bool CHQGameWndSession::MainRenderLoop()
{
    ++m_nFrameCount;
    RenderPrivateData();
    return m_bStop;
}

void CHQGameWndSession::RenderPrivateData()
{
    // When the loading screen claims the frame, the update and every render pass are skipped.
    if (RenderLoadingScreen())
        return;
    Update();
    Update2D();
    CVuvDevice* device = CVuvDevice::GetVuvDevice();
    // The 2D scene brackets Render2D only when a device exists; Render2D still runs without one.
    if (device)
        device->BeginScene2D();
    Render2D();
    if (device)
        device->EndScene2D();
    Render();
}

void CHQGameWndSession::StopGameWndSession(long code)
{
    m_bStop = true;
    m_nExitCode = code;
}

bool CHQGameWndSession::IsAnyKeyPressed() const { return m_pGame && m_pGame->IsAnyKeyPressed(); }

int CHQGameWndSession::IsKeyPressed(int key) const { return m_pGame ? m_pGame->IsKeyPressed(key) : 0; }

int CHQGameWndSession::IsKeyHold(int key) const { return m_pGame ? m_pGame->IsKeyHold(key) : 0; }

int CHQGameWndSession::IsKeyReleased(int key) const { return m_pGame ? m_pGame->IsKeyReleased(key) : 0; }

void CHQGameWndSession::ClearKeyPress()
{
    if (m_pGame)
        m_pGame->ClearKeyPress();
}

CGamePlay::CGamePlay()
{
    GameInterface().CreateController();
    if (m_pVideoDriver) {
        // Draw merging is switched on, and the texture manager is told not to keep texture data.
        m_pVideoDriver->setOption(pravik::video::EVDO_MERGE_DRAWS, true);
        if (pravik::video::CTextureManager* textures = m_pVideoDriver->getTextureManager())
            textures->setFlags(pravik::video::ETMF_KEEP_TEXTURE_DATA, false);
    }
}

CGamePlay::~CGamePlay() { GameInterface().DestroyController(); }

// Seeding the time here makes the first Update measure from the end of loading rather than from
// zero.
void CGamePlay::InitiaFinished() { m_nPreviousUpdate = int(pravik::os::Timer::getRealTime()); }

void CGamePlay::Update()
{
    const int now = int(pravik::os::Timer::getRealTime());
    float elapsed = float(now - m_nPreviousUpdate);
    m_nPreviousUpdate = now;
    // A clock that went back gives no step; a long pause gives at most 100 ms.
    if (elapsed < 0)
        elapsed = 0;
    // For example, a previous time of 1000 and a current time of 1250 give 250, which is clamped
    // to 100.
    if (elapsed > 100)
        elapsed = 100;
    m_fLastSceneStep = elapsed;
    if (m_pSceneManager)
        m_pSceneManager->update(elapsed, false);
}

void CGamePlay::Render2D()
{
    // Script lines due at the current frame count run before the game updates, so they act on this
    // frame.
    for (const std::string& words : platform::ScriptPlayer::instance().testsDue(platform::Clock::frames()))
        GameInterface().TestLine(words.c_str());
    GameInterface().Game_update();
    GameInterface().Game_Paint();
}

void CGamePlay::Render()
{
    CVuvDevice* device = CVuvDevice::GetVuvDevice();
    if (!device)
        return;
    if (m_pSceneManager)
        m_pSceneManager->drawAll(nullptr);
    // The 3D renderer is flushed after the scene is drawn and before the game's own pass, which
    // runs inside a 2D scene.
    device->GetM3DRender().Flsh3DRender();
    device->BeginScene2D();
    GameInterface().Render3D();
    device->EndScene2D();
}
