/*
 * Runs the app through one CGame whose pointer sits at file scope; the static getters read it and
 * return 0 when no game exists. OnInitialize reads the config lines, sets the 600x1024 mode, and
 * creates the device, input, effect manager and sound, then starts a play session; it fails early
 * only when the device is invalid. Each OnMainLoop ticks the timer and input. Unless paused, it
 * then updates sound and runs the session's loading loop, or its render loop followed by effects,
 * and counts frames for the fps text. The destructor destroys the effect manager and sound only
 * when their flags show they were made.
 */
#include "framework/CGame.h"

#include "framework/AppPlaybook.h"
#include "framework/CHQGameWndSession.h"
#include "framework/CKezManager.h"
#include "framework/CPad.h"
#include "framework/CPhoneDevice.h"
#include "framework/CTouchPad.h"
#include "framework/CVuvDevice.h"
#include "framework/GameInterface.h"
#include "framework/GameStates.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/WideString.h"

#include "engine/os/Timer.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {
// Set by each constructor; a destructor clears it only while it still points at that object, so
// destroying an older game leaves a newer one reachable.
CGame* g_pGame = nullptr;
}  // namespace

bool IS_P1000 = true;
int X_BRICK1_TOUCH, Y_BRICK1_TOUCH, W_BRICK1_TOUCH, H_BRICK1_TOUCH;
int X_BRICK2_TOUCH, Y_BRICK2_TOUCH, W_BRICK2_TOUCH, H_BRICK2_TOUCH;
int X_BRICK3_TOUCH, Y_BRICK3_TOUCH, W_BRICK3_TOUCH, H_BRICK3_TOUCH;
const wchar_t g_chVersion[] = L"" QUENDRAX_VERSION;

// Drops the low 8 bits of the logical and camera x, then shifts by the left border and half the
// screen width: x 0x1400, camera 0x0A00, border 0, width 600 gives 20 - 10 - 300 = -290.
int LOGX_2_SCR(int x)
{
    const int cx = GameInterface().CameraX();
    return int((x >> 8) - (cx >> 8) + Display_Border_Left() - 0.5 * Screen_Width());
}

// Screen y grows opposite to logical y: half the height minus the offset, so y 0x1400, camera
// 0x0A00, border 0, height 1024 gives 512 - 10 = 502.
int LOGY_2_SCR(int y)
{
    const int cy = GameInterface().CameraY();
    return int(0.5 * Screen_Height() - ((y >> 8) - (cy >> 8) + Display_Border_Top()));
}

CGame::CGame() { g_pGame = this; }

CGame::~CGame()
{
    if (m_bEffectManager)
        GameInterface().DestroyEffectManager();
    if (m_bSound) {
        CKezManager::GetInstance()->Destroy();
        CKezManager::DeleteInstance();
    }
    CPhoneDevice::DestroyInstance();
    m_pPhone = nullptr;
    delete m_pSession;
    m_pSession = nullptr;
    delete m_pPad;
    m_pPad = nullptr;
    delete m_pTouchPad;
    m_pTouchPad = nullptr;
    delete m_pDevice;
    m_pDevice = nullptr;
    if (g_pGame == this)
        g_pGame = nullptr;
}

CGame* CGame::GetGame() { return g_pGame; }

int CGame::GetLogicWidth() { return g_pGame ? g_pGame->m_nLogicWidth : 0; }

int CGame::GetLogicHeigh() { return g_pGame ? g_pGame->m_nLogicHeight : 0; }

int CGame::GetLogicWidthOffset() { return g_pGame ? g_pGame->m_nLogicWidthOffset : 0; }

int CGame::GetLogicHeighOffset() { return g_pGame ? g_pGame->m_nLogicHeightOffset : 0; }

void CGame::ReadConfigFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return;
    // Always fills CONFIG_LINES entries; once getline fails at end of file or on an over-long
    // line, later reads leave the zeroed buffer and store empty entries.
    for (int line = 0; line < CONFIG_LINES; ++line) {
        char buffer[CONFIG_LINE_SIZE] = {};
        in.getline(buffer, CONFIG_LINE_SIZE);
        // A line without '@' (or past the end of a short file) stores an empty entry.
        const char* at = static_cast<const char*>(std::memchr(buffer, '@', CONFIG_LINE_SIZE));
        char* entry = m_config[line];
        int n = 0;
        if (at) {
            // Copies what follows the first '@' up to the terminator and turns '^' into a space,
            // so "k@a^b" stores "a b".
            for (int i = int(at - buffer) + 1; i < CONFIG_LINE_SIZE && buffer[i]; ++i)
                entry[n++] = buffer[i] == '^' ? ' ' : buffer[i];
        }
        entry[n] = 0;
    }
}

bool CGame::OnInitialize()
{
    char path[2048];
    std::snprintf(path, sizeof path, "%sAndroidDevConfig.bin", g_appPath);
    ReadConfigFile(path);
    // Zeroed here and then set by SetResolutionMode, which must run before InitializeDevice
    // because the device is created at m_nWindowWidth by m_nWindowHeight.
    m_nWindowWidth = m_nWindowHeight = 0;
    m_nLogicWidth = m_nLogicHeight = 0;
    m_nLogicWidthOffset = m_nLogicHeightOffset = 0;
    m_fTouchScaleX = m_fTouchScaleY = 0;
    IS_P1000 = true;
    SetResolutionMode(RESOLUTION_MODE_600X1024);
    SetAnimateInterval(1);
    if (!InitializeDevice())
        return false;
    m_pPad = new CPad;
    m_pTouchPad = new CTouchPad;
    m_pPhone = CPhoneDevice::GetInstance();
    GameInterface().CreateEffectManager();
    m_bEffectManager = true;
    CKezManager* sound = CKezManager::GetInstance();
    sound->EnableKez(true);
    sound->Init();
    m_bSound = true;
    // Builds and starts the first play session; a failed device has already returned false before
    // this point.
    EnterState(GAMESTATE_PLAY, 0, 0);
    m_nSecondStart = int(pravik::os::Timer::getRealTime());
    m_nFramesInSecond = 0;
    m_nFps = 0;
    return true;
}

void CGame::OnMainLoop()
{
    ++m_nMainLoopCount;
    pravik::os::Timer::tick();
    if (m_pPad)
        m_pPad->UpdateKeyStatus();
    if (m_pTouchPad)
        m_pTouchPad->Update();
    if (m_bPaused)
        return;
    if (m_bSound)
        CKezManager::GetInstance()->Update(float(m_nFrameInterval));
    // The session runs only in the play state; other states still render the debug text inside the
    // scene.
    CHQGameWndSession* session = m_nGameState == GAMESTATE_PLAY ? m_pSession : nullptr;
    if (m_pDevice)
        m_pDevice->BeginScene();
    if (session) {
        if (session->IsLoading()) {
            session->LoadingLoop();
        } else {
            const bool stop = session->MainRenderLoop();
            GameInterface().UpdateEffects(m_nFrameInterval);
            GameInterface().RenderEffects();
            // The session is deleted once its render loop reports that it is done, so later frames
            // run no session until EnterState makes another.
            if (stop && m_nGameState == GAMESTATE_PLAY) {
                delete m_pSession;
                m_pSession = nullptr;
            }
        }
    }
    RenderDebugText();
    if (m_pDevice)
        m_pDevice->EndScene();
}

void CGame::Pause()
{
    Trace("pause");
    m_bPaused = 1;
    // Only with a live session in the in-game state: it opens the in-game menu and sends a pointer
    // release at (0, 0).
    if (m_pSession && GameInterface().StateCurrent() == STATE_INGAME) {
        GameInterface().ActivateIngameMenu();
        GameInterface().pointerReleased(0, 0);
    }
    CKezManager* sound = CKezManager::GetInstance();
    sound->PauseAllSounds(100);
    if (m_pTouchPad)
        m_pTouchPad->Pause();
    GameInterface().SetUserMusicPlaying(sound->Ipod_IsPlaying());
}

void CGame::Resume()
{
    Trace("resume");
    m_bPaused = 0;
    CKezManager* sound = CKezManager::GetInstance();
    GameInterface().SetUserMusicPlaying(sound->Ipod_IsPlaying());
    sound->ResumeAllSounds(1000);
}

void CGame::TestPauseGame()
{
    CKezManager::GetInstance()->PauseAllSounds(100);
    Pause();
}

void CGame::TestResumeGame()
{
    Resume();
    CKezManager::GetInstance()->ResumeAllSounds(1000);
}

void CGame::SetResolutionMode(int mode)
{
    // The three brick touch rectangles are the same in every mode.
    X_BRICK1_TOUCH = 52, Y_BRICK1_TOUCH = 550, W_BRICK1_TOUCH = 225, H_BRICK1_TOUCH = 168;
    X_BRICK2_TOUCH = 348, Y_BRICK2_TOUCH = 538, W_BRICK2_TOUCH = 245, H_BRICK2_TOUCH = 156;
    X_BRICK3_TOUCH = 335, Y_BRICK3_TOUCH = 704, W_BRICK3_TOUCH = 291, H_BRICK3_TOUCH = 193;
    switch (mode) {
    case RESOLUTION_MODE_640X960:
        m_nWindowWidth = 640, m_nWindowHeight = 960, m_nLogicWidth = 640, m_nLogicHeight = 960;
        m_fTouchScaleX = 0.5f, m_fTouchScaleY = 0.5f;
        break;
    case RESOLUTION_MODE_600X1024:
        m_nWindowWidth = 600, m_nWindowHeight = 1024, m_nLogicWidth = 600, m_nLogicHeight = 1024;
        // The touch scales map window pixels onto 320x480: 600 * 320/600 = 320 and 1024 * 480/1024
        // = 480.
        m_fTouchScaleX = 320.0f / 600.0f, m_fTouchScaleY = 480.0f / 1024.0f;
        break;
    case RESOLUTION_MODE_480X800:
        // Logic height 1067 keeps the 800-pixel window's aspect at width 640; 800 * 0.6 gives 480
        // touch units.
        m_nWindowWidth = 480, m_nWindowHeight = 800, m_nLogicWidth = 640, m_nLogicHeight = 1067;
        m_fTouchScaleX = 320.0f / 480.0f, m_fTouchScaleY = 0.6f;
        break;
    default:
        m_nWindowWidth = 320, m_nWindowHeight = 480, m_nLogicWidth = 640, m_nLogicHeight = 960;
        m_fTouchScaleX = 1.0f, m_fTouchScaleY = 1.0f;
        break;
    }
    // Centres a 640x960 area in the logic size: 600x1024 gives -20 and 32, and 640x1067 gives 0
    // and 53.
    m_nLogicWidthOffset = (m_nLogicWidth - 640) / 2;
    m_nLogicHeightOffset = (m_nLogicHeight - 960) / 2;
    m_nResolutionMode = mode;
    ScreenGeometry_SetMode(mode);
    if (m_pDevice)
        m_pDevice->ResetDevice(m_nWindowWidth, m_nWindowHeight);
}

namespace {
bool scaledMode(int mode)
{
    return mode == RESOLUTION_MODE_640X960 || mode == RESOLUTION_MODE_600X1024 || mode == RESOLUTION_MODE_480X800;
}
}  // namespace

// Scaled modes only; in the default mode the scales are 1. At 600x1024 a window x of 300 becomes
// 160.
void CGame::TranslateMousePositionTo480Size(int* x, int* y) const
{
    if (!scaledMode(m_nResolutionMode))
        return;
    *x = int(float(*x) * m_fTouchScaleX);
    *y = int(float(*y) * m_fTouchScaleY);
}

// Inverse of the scaling above, in the same modes, so 160 maps back to 300 at 600x1024.
void CGame::Translate480PositionToMouseSize(int* x, int* y) const
{
    if (!scaledMode(m_nResolutionMode))
        return;
    *x = int(float(*x) / m_fTouchScaleX);
    *y = int(float(*y) / m_fTouchScaleY);
}

void CGame::SetAnimateInterval(int n)
{
    m_nAnimateInterval = n;
    // Interval n in 60 Hz frames, truncated to milliseconds: 1 gives 16 and 2 gives 33.
    m_nFrameInterval = int(float(n) * 16.666666f);
}

void CGame::EnterState(int state, int, int)
{
    m_nGameState = state;
    if (state != GAMESTATE_PLAY)
        return;
    // The new session is started before the old one is deleted, so both exist during StartSession.
    auto* play = new CGamePlay;
    play->StartSession();
    delete m_pSession;
    m_pSession = play;
}

// Any previous device is replaced; an invalid one is deleted and left null, which makes
// OnInitialize return false.
bool CGame::InitializeDevice()
{
    delete m_pDevice;
    m_pDevice = new CVuvDevice(m_nWindowWidth, m_nWindowHeight);
    if (m_pDevice->IsValid())
        return true;
    delete m_pDevice;
    m_pDevice = nullptr;
    return false;
}

int CGame::IsKeyPressed(int key) const { return m_pPad ? m_pPad->IsKeyPressed(key) : 0; }

int CGame::IsKeyHold(int key) const { return m_pPad ? m_pPad->IsKeyHold(key) : 0; }

int CGame::IsKeyReleased(int key) const { return m_pPad ? m_pPad->IsKeyReleased(key) : 0; }

int CGame::IsKeyDoublePressed(int key) const { return m_pPad ? m_pPad->IsKeyDoublePressed(key) : 0; }

bool CGame::IsAnyKeyPressed() const { return m_pPad && m_pPad->IsAnyKeyPressed(); }

void CGame::ClearKeyPress()
{
    if (m_pPad)
        m_pPad->ClearKeyPress();
}

void CGame::OnKeyClick(int key, bool pressed)
{
    // The unsigned cast turns negative keys into large values, so one comparison rejects both
    // out-of-range ends; releases are not counted.
    if (pressed && unsigned(key) < unsigned(KEY_COUNT))
        ++m_keyPressCount[key];
}

int CGame::GetKeyPressCount(int key) const { return unsigned(key) < unsigned(KEY_COUNT) ? m_keyPressCount[key] : 0; }

int CGame::GetLanguage() const { return GameInterface().GetLanguage(); }

void CGame::ClearTouchPad()
{
    if (!m_pTouchPad)
        return;
    CTouchPad::m_nLastX = -1;
    CTouchPad::m_nLastY = -1;
    m_pTouchPad->Clear();
}

void CGame::SaveWrite() { GameInterface().SaveWrite(); }

void CGame::Touch_RemoveAllObj() { GameInterface().Touch_RemoveAllObj(); }

void CGame::SetTouchFlagRelease() { GameInterface().SetTouchFlagReleased(); }

void CGame::GetVersion(char* out) const
{
    // Narrows each wide character to char; out needs room for the length plus the terminator.
    const int n = droid_wcslen(g_chVersion);
    for (int i = 0; i < n; ++i)
        out[i] = char(g_chVersion[i]);
    out[n] = 0;
}

bool CGame::GetCurRacketPos(int index, pravik::core::vector3d<float>& out) const
{
    // Every index above 0 fails, as does a game with no protagonist racket; the position comes
    // from the camera with its low 8 bits dropped.
    if (index > 0 || !GameInterface().HasProtagonistRacket())
        return false;
    out.X = float(GameInterface().CameraX() >> 8);
    out.Y = float(GameInterface().CameraY() >> 8);
    out.Z = 0;
    return true;
}

void CGame::RenderDebugText()
{
    // Frames are counted even while the fps text is hidden; when more than 1000 ms have passed
    // since the window opened, the count becomes m_nFps and a new window starts.
    ++m_nFramesInSecond;
    const int now = int(pravik::os::Timer::getRealTime());
    if (now - m_nSecondStart > 1000) {
        m_nSecondStart = now;
        m_nFps = m_nFramesInSecond;
        m_nFramesInSecond = 0;
    }
    if (!m_bShowFps)
        return;
    std::memset(m_szFps, 0, sizeof m_szFps);
    std::memset(m_wszFps, 0, sizeof m_wszFps);
    // The narrow text is built first and then widened for DrawDebugText, which takes wide text.
    std::snprintf(m_szFps, sizeof m_szFps, "F:%d", m_nFps);
    droid_mbstowcs(m_wszFps, m_szFps, 1024);
    if (m_pDevice)
        m_pDevice->BeginScene2D();
    GameInterface().DrawDebugText(m_wszFps, 370, 170);
    if (m_pDevice)
        m_pDevice->EndScene2D();
}
