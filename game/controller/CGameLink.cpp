/*
 * Implements the framework's game interface by forwarding each call to the CAIGame controller or
 * its statics, and owns the controller and the special-effects manager. Calls that need a
 * controller instance check m_game and do nothing, or return -1, without it; the static forwarders
 * run either way. The one link lives in GameLink() and InstallGame puts it behind the interface.
 * The controller is created on demand and torn down by DestroyController, either explicitly or at
 * exit.
 */
#include "game/controller/CGameLink.h"

#include <cstdlib>
#include <iterator>

#include "framework/AppPlaybook.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CSaveWriter.h"
#include "game/controller/KeyFocus.h"
#include "game/screens/LevelEditorState.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "platform/Input.h"

CGameLink::CGameLink() = default;
CGameLink::~CGameLink()
{
    // The controller goes before the effects manager.
    DestroyController();
    DestroyEffectManager();
    if (&GameInterface() == this)
        SetGameInterface(nullptr);
}

void CGameLink::CreateController()
{
    if (m_game)
        return;
    // The exit handler below is a local static, so it is registered once even if the controller is
    // destroyed and created again. It was registered after the link was constructed, so it runs
    // before the link's destructor.
    m_game = std::make_unique<CAIGame>();
    // Registered after every static of the program, so at exit the controller goes while the
    // statics it releases still stand (their own order across files is the linker's).
    static const bool atExit = std::atexit([] { GameLink().DestroyController(); }) == 0;
    (void)atExit;
}

void CGameLink::DestroyController()
{
    if (!m_game)
        return;
    // Static data is released while the controller still exists. The null check makes a second
    // call do nothing, such as the exit handler after an explicit destroy.
    CAIGame::ReleaseStaticData();
    m_game.reset();
}

void CGameLink::Game_update()
{
    if (!m_game)
        return;
    // Copied in each frame before the controller's update reads it.
    CAIGame::s_steer = SteerStrength();
    m_game->Game_update();
}

void CGameLink::Game_Paint()
{
    if (m_game)
        m_game->Game_Paint();
}

void CGameLink::Render3D()
{
    if (m_game)
        m_game->Render3D();
}

void CGameLink::DeviceKey(int sym, bool down)
{
    if (!m_game)
        return;
    // Menu-only codes are dropped in play; otherwise the flag is stripped and the key skips
    // PlayKey. Other keys reach the focus only if PlayKey does not take them.
    if (sym & platform::KEYCODE_MENU_ONLY) {
        if (CAIGame::s_stateCurrent == STATE_INGAME)
            return;  // its binding came beside it
        sym &= ~platform::KEYCODE_MENU_ONLY;
    } else if (CAIGame::PlayKey(sym, down)) {
        return;
    }
    keyfocus::Key(sym, down);
}

void CGameLink::TestLine(const char* words)
{
    if (m_game)
        CAIGame::TestLine(words);
}

int CGameLink::StateCurrent() { return m_game ? CAIGame::s_stateCurrent : -1; }
void CGameLink::ActivateIngameMenu()
{
    if (m_game)
        CAIGame::ActivateIngameMenu();
}
void CGameLink::SetShakeBrickCount(int strength) { CAIGame::s_nShakeBrickCount = strength; }
void CGameLink::SetUserMusicPlaying(bool playing) { CAIGame::m_bIsUserMusicPlaying = playing; }
int CGameLink::CameraX() { return CAIGame::s_cameraX; }
int CGameLink::CameraY() { return CAIGame::s_cameraY; }
int CGameLink::GetLanguage() { return CAIGame::s_gameLanguage; }
void CGameLink::SaveWrite() { CAIGame::SaveWrite(); }
void CGameLink::WaitForSave() { CSaveWriter::Get().WaitIdle(); }
void CGameLink::StopBackgroundWork() { level_editor::StopPlaytest(); }
bool CGameLink::AskBeforeClose() { return level_editor::AskBeforeClose(); }
void CGameLink::KeepUnsavedWork() { level_editor::KeepRecoveryCopy(); }
void CGameLink::pointerPressed(int x, int y) { CAIGame::pointerPressed(x, y); }
void CGameLink::pointerDragged(int x, int y) { CAIGame::pointerDragged(x, y); }
void CGameLink::pointerReleased(int x, int y) { CAIGame::pointerReleased(x, y); }
void CGameLink::Touch_RemoveAllObj() { CAIGame::Touch_RemoveAllObj(); }
void CGameLink::SetTouchFlagReleased() { CAIGame::SetTouchFlagReleased(); }

int CGameLink::CurrentLocation() { return CAIGame::_currentPlace; }
int CGameLink::FrameDT() { return CAIGame::s_game_frameDT; }

CAISprite* CGameLink::Sprite(int slot)
{
    // Out-of-range slots give null instead of indexing _sprites.
    return slot >= 0 && slot < int(std::size(CAIGame::_sprites)) ? CAIGame::_sprites[slot] : nullptr;
}

bool CGameLink::DontUseAlphaBlend() { return CAIGame::m_bDontUseAlphaBlend != 0; }

int CGameLink::RenderTargetHeight()
{
    return CAIGame::s_pRenderTargetTexture ? CAIGame::s_pRenderTargetTexture->getHeight() : 0;
}

bool CGameLink::InLevel() { return CAIGame::g_bCurrentInGame != 0; }
int CGameLink::Confirm() { return CAIGame::s_confirm; }
pravik::video::ITexture* CGameLink::LockLineTexture() { return CAIGame::g_pLockLine.get(); }

void CGameLink::CreateEffectManager()
{
    if (m_effects)
        return;
    // Initialized right after construction, before any Update or Render can reach it.
    m_effects = std::make_unique<CSpecialFXManager>(CGame::GetGame());
    m_effects->Initialize();
}

void CGameLink::DestroyEffectManager() { m_effects.reset(); }

void CGameLink::UpdateEffects(int frameIntervalMs)
{
    if (m_effects)
        m_effects->Update(frameIntervalMs);
}

void CGameLink::RenderEffects()
{
    if (m_effects)
        m_effects->Render();
}

EffectImpl* CGameLink::GetEffect(int type) { return m_effects ? m_effects->GetEffect(type) : nullptr; }

CGameLink& GameLink()
{
    // Built on the first call.
    static CGameLink link;
    return link;
}

void InstallGame() { SetGameInterface(&GameLink()); }

void CGameLink::RacketOnClick(int x, int y, bool down) { CAIRacket::OnClick(x, y, down); }
void CGameLink::RacketOnMove(int x, int y) { CAIRacket::OnMove(x, y); }
bool CGameLink::HasProtagonistRacket() { return CAIRacket::GetProtagonist() != nullptr; }
