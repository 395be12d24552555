// The animated menu scene (nine background layers, sun rays, the brick signboard and the deferred
// switch that waits for every leave animation) and the main menu built on it.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "framework/CGame.h"
#include "framework/CPhoneDevice.h"
#include "framework/CVuvDevice.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "game/controller/CAIGame.h"
#include "game/draw/UiPalette.h"
#include "game/screens/BrickScreens.h"
#include "game/level/PlayerLevel.h"
#include "game/screens/ScreenHelpers.h"
#include "framework/AppPlaybook.h"

namespace {

// Number of scene players in g_pMenuBGAnimationPlayer, indexed 0 to 8.
constexpr int kLayers = 9;
constexpr int kMenuSprite = 104;
constexpr int kMarkerSprite = 105;
constexpr int kStoreSprite = 113;
constexpr int kStoreItem = 37;  // of pack "15"
constexpr const char* kSunLight = "SFX/sunlight.tga";
// While true, the store button is painted and touch slot 5 is added for it.
constexpr bool USE_OPERATOR_IGP = true;

// Brick animations of the signboard sprite: idle, shake, press, held, release per brick.
constexpr int kBrickIdle[3] = {9, 8, 7};
// Each of these tables is indexed by brick 0 to 2.
constexpr int kBrickShake[3] = {5, 6, 4};
constexpr int kBrickPress[3] = {14, 15, 13};
constexpr int kBrickHeld[3] = {17, 18, 16};
constexpr int kBrickRelease[3] = {11, 12, 10};

// Layer 0's numbers differ in resolution modes 0 and 3.
// (The screen size tells the mode: 600 wide in mode 2, 1067 high in mode 4.)
bool SmallLayer0() { return Screen_Width() == 600 || Screen_Height() == 1067; }
// Layer 0's idle, enter and leave numbers; the small modes use 17, 16 and 14, the others 27, 26
// and 24.
int L0Idle() { return SmallLayer0() ? 17 : 27; }
int L0Enter() { return SmallLayer0() ? 16 : 26; }
int L0Leave() { return SmallLayer0() ? 14 : 24; }

bool Japanese() { return CAIGame::s_gameLanguage == 6; }
// The menu scene carries the logo with each language's line (three animations a language from
// 28) and the online badge with each language's word (one from 55: not lit, lit); data without
// them has the English logo (18-20; Japanese 21-23) and the touch sprite's badge.
constexpr int kLanguageLogoAnims = 28, kLanguageBadgeAnims = 55;
// Animation base + perLanguage * language + offset, or -1 when the language is outside 0 to 8, the
// scene sprite is missing or that animation has no frames. E.g. the logo's leave for language 2 is
// 28 + 6 + 1 = 35.
int LanguageAnim(int base, int perLanguage, int offset)
{
    const int language = CAIGame::s_gameLanguage;
    const CAISprite* scene = CAIGame::_sprites[kMenuSprite];
    if (language < 0 || language >= 9 || !scene)
        return -1;
    const int anim = base + perLanguage * language + offset;
    return scene->AnimAFrameCount(anim) > 0 ? anim : -1;
}
// The corner badges as drawn (x, y, w, h), which their touch regions take, so that the keys'
// focus frames a badge whole; without their sprites, the corners' squares.
void OnlineBadge(int r[4])
{
    // The language's badge is used only with at least two frames, unlit and lit; otherwise frame
    // 59 of the touch sprite.
    const int badge = LanguageAnim(kLanguageBadgeAnims, 1, 0);
    CAISprite* scene = CAIGame::_sprites[kMenuSprite];
    CAISprite* touch = CAIGame::s_touchSpr;
    int box[4] = {0, 0, 0, 0};
    if (badge >= 0 && scene->AnimAFrameCount(badge) >= 2)
        scene->GetFrameRect(box, scene->AFrame(scene->AnimFirstAFrame(badge)).frame, 0, 0, 0);
    else if (touch)
        touch->GetFrameRect(box, 59, 0, 0, 0);
    // A rectangle under 40 in either direction counts as absent and the fixed 134 by 132 corner
    // square is used.
    if (box[2] - box[0] < 40 || box[3] - box[1] < 40) {
        r[0] = 0, r[1] = 0, r[2] = 134, r[3] = 132;
        return;
    }
    // Corners become x, y, w, h with left and top clamped at 0, e.g. box {-10, -5, 120, 110} gives
    // {0, 0, 120, 110}.
    r[0] = std::max(0, box[0]), r[1] = std::max(0, box[1]);
    r[2] = box[2] - r[0], r[3] = box[3] - r[1];
}

// The store frame is measured at x = w - 130, where it is painted; its right edge is clamped to
// the screen, and a frame under 40 either way falls back to an 80 by 80 square at the top right.
void StoreBadge(int r[4])
{
    const int w = Screen_Width();
    int box[4] = {0, 0, 0, 0};
    if (CAISprite* store = CAIGame::_sprites[kStoreSprite])
        store->GetFrameRect(box, CAIGame::MMStoreButtonFrame(CAIGame::s_gameLanguage), w - 130, 0, 0);
    if (box[2] - box[0] < 40 || box[3] - box[1] < 40) {
        r[0] = w - 80, r[1] = 0, r[2] = 80, r[3] = 80;
        return;
    }
    r[0] = box[0], r[1] = std::max(0, box[1]);
    r[2] = std::min(w, box[2]) - r[0], r[3] = box[3] - r[1];
}

int LogoAnim(int offset)
{
    const int own = LanguageAnim(kLanguageLogoAnims, 3, offset);
    // Without the language's own logo, the built-in English one from 18 or the Japanese one from
    // 21.
    return own >= 0 ? own : (Japanese() ? 21 : 18) + offset;
}
int LogoIn() { return LogoAnim(0); }
int LogoOut() { return LogoAnim(1); }
int LogoIdle() { return LogoAnim(2); }
bool LogoAnimIs(int anim, int offset)
{
    // Accepts the language's animation and both built-in sets, so a check works whichever one was
    // started.
    return anim >= 0 && (anim == LogoAnim(offset) || anim == 18 + offset || anim == 21 + offset);
}

ViDuzPlayer* Layer(int i) { return CAIGame::g_pMenuBGAnimationPlayer[i]; }
void Play(int layer, int anim, int loops)
{
    if (ViDuzPlayer* p = Layer(layer))
        p->SetAnim(anim, loops);
}
// A null player counts as not playing anything, so callers need no null test.
bool On(ViDuzPlayer* p, int anim) { return p && p->GetAnim() == anim; }
bool OnAndOver(ViDuzPlayer* p, int anim) { return On(p, anim) && p->IsAnimOver(); }
bool OnAndRunning(ViDuzPlayer* p, int anim) { return On(p, anim) && !p->IsAnimOver(); }

// Every layer is set to loop, with -1 as loop count; layers 8, 5 and 7 get animation -1.
void IdleConfig()
{
    Play(1, 0, -1), Play(8, -1, -1), Play(6, 6, -1), Play(3, 9, -1), Play(4, 10, -1);
    Play(5, -1, -1), Play(2, 13, -1), Play(0, L0Idle(), -1), Play(7, -1, -1);
}
// Layers 6, 5, 2 and 0 play their entries once; UpdateMenuTranslation moves each to its idle when
// it finishes, and layer 5's end also starts layers 3 and 4.
void EnterConfig()
{
    Play(1, 0, -1), Play(8, -1, -1), Play(6, 4, 1), Play(3, -1, -1), Play(4, -1, -1);
    Play(5, 7, 1), Play(2, 11, 1), Play(0, L0Enter(), 1), Play(7, -1, -1);
}
// One-shot leaves on layers 6, 5, 2 and 0; during a leave UpdateMenuTranslation waits for them to
// stop before setting the scene's exit flag.
void LeaveConfig()
{
    Play(1, 0, -1), Play(8, -1, -1), Play(6, 5, 1), Play(3, -1, -1), Play(4, -1, -1);
    Play(5, 8, 1), Play(2, 12, 1), Play(0, L0Leave(), 1), Play(7, -1, -1);
}

// The Custom levels button, bottom right: a framed panel with its caption, drawn in code.
constexpr int kCustomSlot = 8, kCustomW = 190, kCustomH = 82;

// Three nested fills, outer ink, a 4-pixel border that turns yellow while pressed, then the inner
// panel 8 pixels in, with caption 845 centred on top.
void PaintCustomLevelsButton(bool pressed)
{
    const int w = Screen_Width(), h = Screen_Height();
    // Ten pixels from the bottom-right corner, the same rectangle as touch slot 8 added in
    // StateMMUpdate_New.
    const int x = w - kCustomW - 10, y = h - kCustomH - 10;
    ViDuz::SetColorRGBA(ui_palette::Alpha(ui_palette::kInk, 0xE0));
    ViDuz::FillRect(x, y, kCustomW, kCustomH);
    ViDuz::SetColorRGBA(pressed ? ui_palette::kYellow : 0xFF46AADCu);
    ViDuz::FillRect(x + 4, y + 4, kCustomW - 8, kCustomH - 8);
    ViDuz::SetColorRGBA(0xFF222854u);
    ViDuz::FillRect(x + 8, y + 8, kCustomW - 16, kCustomH - 16);
    CAISprite* font = CAIGame::_sprites[7];
    CStringManager* strings = CAIGame::GetStringManager();
    if (font && strings && strings->GetString(845))
        font->DrawString(strings->GetString(845), x + kCustomW / 2, y + kCustomH / 2, 3, COLOR_NONE);
}

// Screens between which the main scene stays on its idle animations instead of leaving and
// entering again.
bool IsHubOfMain(int state)
{
    return state == STATE_OPTIONS_MAIN_MENU || state == STATE_GAME_MODE_MAIN_MENU || state == STATE_INFORMATION ||
           state == STATE_BONUS_SETTING;
}
using screen_helpers::DeletePlayer;
using screen_helpers::HasTitle;

// A player on sprite slot 104 (background layers) or 105 (signboard and bricks).
ViDuzPlayer* NewSignboardPlayer(int slot = kMarkerSprite)
{
    // The caller owns the player; DeleteMainMenuPlayers frees the ones the menu keeps.
    auto* p = new ViDuzPlayer;
    p->SetSprite(CAIGame::_sprites[slot]);
    p->SetPos(CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset());
    return p;
}

// Uses s_touchPressedNew, not s_touchPressed, and a released finger counts as up.
bool FingerDown() { return CAIGame::s_touchPressedNew && !CAIGame::s_touchReleased; }
// -1 when no finger is down or no touch object is under it.
int FingerSlot() { return FingerDown() && CAIGame::s_curObj ? CAIGame::s_curObj->m_slot : -1; }

}  // namespace

// ---- The scene

namespace {

// The menu scene's sprites, pack "15" item by slot; the last only in wide-character languages.
constexpr struct {
    int slot, item;
} kMMSprites[] = {{kMenuSprite, 30}, {kMarkerSprite, 31}, {110, 35}};

bool LoadsMMSprite(size_t i)
{
    // Every entry but the last always loads; the last only when a string manager exists and its
    // language uses wide characters.
    return i + 1 < std::size(kMMSprites) || (g_pStringManager && g_pStringManager->IsWCharLanguage());
}

}  // namespace

void CAIGame::LoadAllMMSprites()
{
    // The sun-ray texture is loaded outside pack "15"; the sprites are read while the pack is
    // open.
    LoadTexture(g_pSunLightTexture, kSunLight, pravik::video::ETFT_NEAREST);
    ViDuz::Pack_Open("15");
    for (size_t i = 0; i < std::size(kMMSprites); ++i)
        if (LoadsMMSprite(i))
            ReloadSprite(kMMSprites[i].slot, kMMSprites[i].item);
    ViDuz::Pack_Close();
    // StateMMInit_New and DecodeMMSpritesAhead read this flag to skip work already done.
    s_bInitedAllMMSprites = true;
}

// With the store button's sprite and the sun rays, which the main menu's start loads too.
void CAIGame::DecodeMMSpritesAhead()
{
    if (s_bInitedAllMMSprites)
        return;
    for (size_t i = 0; i < std::size(kMMSprites); ++i)
        if (LoadsMMSprite(i))
            DecodeSpritePicturesAhead("15", kMMSprites[i].item);
    DecodeSpritePicturesAhead("15", kStoreItem);
    pravik::video::IVideoDriver* driver = CVuvDevice::GetVideoDriver();
    // The sun texture is decoded ahead only when both a driver and its texture manager exist.
    if (pravik::video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr)
        textures->decodeAhead(kSunLight);
}

void CAIGame::UnLoadAllMMSprites() {}

void CAIGame::InitMainMenuBGAnimPlayer()
{
    // Only missing players are made; existing ones keep their animation across menu screens.
    for (int i = 0; i < kLayers; ++i) {
        if (!g_pMenuBGAnimationPlayer[i]) {
            g_pMenuBGAnimationPlayer[i] = NewSignboardPlayer(kMenuSprite);
            g_pMenuBGAnimationPlayer[i]->SetAnim(-1, -1);
        }
    }
}

void CAIGame::DeleteMainMenuPlayers()
{
    DeletePlayer(g_pTitleBrickAnimPlayer);
    DeletePlayer(g_pMenuBrickAnimPlayer);
    for (ViDuzPlayer*& p : g_pMenuBrickCtrAniPlayer)
        DeletePlayer(p);
    for (ViDuzPlayer*& p : g_pMenuBGAnimationPlayer)
        DeletePlayer(p);
}

void CAIGame::SetAllUIExitAnimOver()
{
    // Every flag is set; StateMMInit_New then clears flags 0 and 1, so a leave waits only on the
    // scene and the board.
    for (uint8_t& flag : s_arrUIExitAnimOver)
        flag = 1;
}

void CAIGame::UpdateUIStateChangeTranslation()
{
    // Any flag still 0 holds the switch. E.g. with flag 1 set but flag 0 not, nothing happens
    // until the scene's leave ends.
    for (uint8_t flag : s_arrUIExitAnimOver)
        if (!flag)
            return;
    // A pending load goes through the loading screen first; otherwise straight to
    // s_loadingNextState.
    const int next = s_loadingType != LOADING_TYPE_NONE ? STATE_LOADING : s_loadingNextState;
    SwitchState(next);
}

void CAIGame::StartMenuTranslation(int mode, int layer, int anim)
{
    // Only the menu screens built on this scene animate it; any other state is ignored.
    const int state = s_stateCurrent;
    const bool known = state == STATE_MAIN || state == STATE_OPTIONS_MAIN_MENU || state == STATE_GAME_MODE_MAIN_MENU ||
                       state == STATE_INFORMATION || state == STATE_RECORD || state == STATE_SOUND_SETTING ||
                       state == STATE_CONTROL_SETTING || state == STATE_GAME_SETTING || state == STATE_BONUS_SETTING;
    if (!known)
        return;
    // A single layer in range only records the mode and loops the given animation, without
    // touching the others.
    if (layer >= 0 && layer < kLayers) {
        g_nMainMenuBGTranslationMode[layer] = mode;
        Play(layer, anim, -1);
        return;
    }
    // The whole-scene form sets the global mode and every layer's mode, then picks a set by screen
    // and by where it came from or goes.
    g_nMenuTranslationMode = mode;
    for (int32_t& m : g_nMainMenuBGTranslationMode)
        m = mode;
    const int last = s_stateLast, next = s_loadingNextState;
    const bool enter = mode == 1;
    switch (state) {
    case STATE_MAIN:
        if (enter) {
            EnterConfig();
            Play(8, 1, 1);
            // From a hub screen layer 2 is already looping idle 13; otherwise it plays entry 11
            // once.
            Play(2, IsHubOfMain(last) ? 13 : 11, IsHubOfMain(last) ? -1 : 1);
            // Returning from the island or the shop replays layer 0's entry; otherwise it starts
            // idle.
            if (last == STATE_ISLAND || last == STATE_SHOP)
                Play(0, L0Enter(), 1);
            else
                Play(0, L0Idle(), -1);
            Play(7, LogoIn(), 1);
        } else {
            // Even toward a hub, layers 8 and 7 play their leaves.
            if (IsHubOfMain(next))
                IdleConfig();
            else
                LeaveConfig();
            Play(1, 0, -1), Play(8, 2, 1), Play(7, LogoOut(), 1);
        }
        break;
    // The options menu animates only toward or from the new sound settings; any other neighbour
    // keeps the scene idle.
    case STATE_OPTIONS_MAIN_MENU:
        (enter ? last == STATE_SOUND_SETTING_NEW : next == STATE_SOUND_SETTING_NEW)
            ? (enter ? EnterConfig() : LeaveConfig())
            : IdleConfig();
        break;
    case STATE_GAME_MODE_MAIN_MENU:
        (enter ? last == STATE_MAIN : next == STATE_MAIN) ? IdleConfig() : (enter ? EnterConfig() : LeaveConfig());
        break;
    case STATE_INFORMATION:
        (enter ? last == STATE_MAIN || last == STATE_RECORD : next == STATE_MAIN || next == STATE_RECORD)
            ? IdleConfig()
            : (enter ? EnterConfig() : LeaveConfig());
        break;
    case STATE_RECORD:
        if (enter)
            last == STATE_INFORMATION ? IdleConfig() : EnterConfig();
        else
            next == STATE_HIGHSCORE || next == STATE_ACHIEVEMENT ? LeaveConfig() : IdleConfig();
        break;
    case STATE_SOUND_SETTING:
    case STATE_CONTROL_SETTING:
        // These two screens touch the scene only toward or from the options menu; otherwise the
        // layers keep what they play.
        if (enter ? last == STATE_OPTIONS_MAIN_MENU : next == STATE_OPTIONS_MAIN_MENU)
            IdleConfig();
        break;
    case STATE_GAME_SETTING:
    case STATE_BONUS_SETTING: {
        const int hub = state == STATE_GAME_SETTING ? STATE_OPTIONS_MAIN_MENU : STATE_MAIN;
        (enter ? last == hub : next == hub) ? IdleConfig() : (enter ? EnterConfig() : LeaveConfig());
        break;
    }
    default: break;
    }
}

int CAIGame::UpdateMenuTranslation()
{
    // Settling any layer also clears the global mode, so a finished entry lets the menu read 0.
    auto settle = [](int layer) {
        g_nMainMenuBGTranslationMode[layer] = 0;
        g_nMenuTranslationMode = 0;
    };
    if (OnAndOver(Layer(8), 1))
        Play(8, 3, -1), settle(8);
    if (OnAndOver(Layer(6), 4))
        Play(6, 6, -1), settle(6);
    if (OnAndOver(Layer(5), 7)) {
        Play(5, -1, -1), Play(3, 9, -1), Play(4, 10, -1);
        settle(3), settle(4), settle(5);
    }
    if (OnAndOver(Layer(2), 11))
        Play(2, 13, -1), settle(2);
    // Layer 0 is only checked while its own mode is 1; a finished leave moves it to the next
    // number, 24 to 25 or 14 to 15.
    if (g_nMainMenuBGTranslationMode[0] == 1) {
        if (OnAndOver(Layer(0), L0Leave()))
            Play(0, L0Leave() + 1, -1), settle(0);
        if (OnAndOver(Layer(0), L0Enter()))
            Play(0, L0Idle(), -1), settle(0);
    }
    // A finished logo entry goes to its idle and returns early, skipping the leave check this
    // frame.
    if (Layer(7) && LogoAnimIs(Layer(7)->GetAnim(), 0) && Layer(7)->IsAnimOver()) {
        Play(7, LogoIdle(), -1), settle(7);
        return g_nMenuTranslationMode;
    }
    // Both resolution variants of layer 0 are listed, 14 and 24, 16 and 26. A layer not on a leave
    // animation does not hold the flag.
    if (g_nMenuTranslationMode == -1) {
        const bool running = OnAndRunning(Layer(0), 14) || OnAndRunning(Layer(0), 16) || OnAndRunning(Layer(0), 24) ||
                             OnAndRunning(Layer(0), 26) || OnAndRunning(Layer(2), 11) || OnAndRunning(Layer(2), 12) ||
                             OnAndRunning(Layer(5), 8) || OnAndRunning(Layer(6), 5) ||
                             (Layer(7) && LogoAnimIs(Layer(7)->GetAnim(), 1) && !Layer(7)->IsAnimOver()) ||
                             OnAndRunning(Layer(8), 2);
        if (!running)
            s_arrUIExitAnimOver[0] = 1;
    }
    return g_nMenuTranslationMode;
}

void CAIGame::StartMenuBrickTranslation(int mode, int anim, int brick, unsigned char useBrickMode)
{
    // A title present on a leaving screen plays its leave, animation 2, once.
    if (HasTitle(s_stateCurrent) && mode == -1 && g_pMenuTitleAnimPlayer)
        g_pMenuTitleAnimPlayer->SetAnim(2, 1);
    // A negative brick means the whole board: the three brick players are cleared and the board
    // plays the animation, looping in mode 0, once otherwise.
    if (brick < 0) {
        for (ViDuzPlayer* p : g_pMenuBrickCtrAniPlayer)
            if (p)
                p->SetAnim(-1, -1);
        g_nMenuBrickTranslationMode = mode;
        if (g_pMenuBrickAnimPlayer)
            g_pMenuBrickAnimPlayer->SetAnim(anim, mode == 0 ? -1 : 1);
        return;
    }
    // Bricks at or past kMenuBrickSlots are ignored.
    if (brick >= kMenuBrickSlots)
        return;
    if (g_pMenuBrickAnimPlayer)
        g_pMenuBrickAnimPlayer->SetAnim(-1, -1);
    g_nMenuBrickTranslationMode = mode;
    // With useBrickMode the brick's own part mode replaces the argument; the global mode still
    // takes the argument.
    if (useBrickMode)
        mode = g_nMenuBrickTransMode_Part[brick];
    ViDuzPlayer* p = g_pMenuBrickCtrAniPlayer[brick];
    if (!p)
        return;
    if (mode == 0) {
        // In mode 0 an animation is restarted only when it changes, so a loop is not reset each
        // frame; 4 to 6 play s_nShakeBrickCount times, 1 from StateMMInit_New.
        if (p->GetAnim() != anim)
            p->SetAnim(anim, anim >= 4 && anim <= 6 ? s_nShakeBrickCount : -1);
    } else {
        p->SetAnim(anim, 1);
    }
}

int CAIGame::UpdateMenuBrickTranslation()
{
    // A finished title entry, animation 1, goes to its loop, animation 3.
    if (HasTitle(s_stateCurrent) && OnAndOver(g_pMenuTitleAnimPlayer, 1))
        g_pMenuTitleAnimPlayer->SetAnim(3, -1);
    ViDuzPlayer* board = g_pMenuBrickAnimPlayer;
    // When the board's entry ends, each brick goes idle, and that call sets the mode to 0.
    if (g_nMenuBrickTranslationMode == 1 && board && board->GetAnim() >= 0 && board->IsAnimOver()) {
        for (int b = 0; b < kMenuBrickSlots; ++b)
            StartMenuBrickTranslation(0, kBrickIdle[b], b, 0);
    } else if (g_nMenuBrickTranslationMode == 0) {
        for (int b = 0; b < kMenuBrickSlots; ++b) {
            ViDuzPlayer* p = g_pMenuBrickCtrAniPlayer[b];
            // Shake leads to release, and release back to idle, each one step per frame.
            if (OnAndOver(p, kBrickShake[b])) {
                g_nMenuBrickTransMode_Part[b] = 1;
                StartMenuBrickTranslation(0, kBrickRelease[b], b, 1);
            } else if (OnAndOver(p, kBrickRelease[b])) {
                StartMenuBrickTranslation(0, kBrickIdle[b], b, 0);
            }
        }
    } else if (g_nMenuBrickTranslationMode == -1 && board && board->IsAnimOver()) {
        s_arrUIExitAnimOver[1] = 1;
    }
    // A non-zero mode makes StateMMUpdate_New return before reading input.
    return g_nMenuBrickTranslationMode;
}

// Brick n is pressed through touch slot n + 1.
void CAIGame::UpdateBrickPressFeedback(int bricks)
{
    const int slot = FingerSlot();
    for (int b = 0; b < bricks && b < kMenuBrickSlots; ++b) {
        ViDuzPlayer* p = g_pMenuBrickCtrAniPlayer[b];
        if (!p)
            continue;
        // A touch on idle starts the press once; when it ends, held loops. A finger leaving during
        // press or held starts the release.
        if (slot == b + 1) {
            if (On(p, kBrickIdle[b])) {
                g_nMenuBrickTransMode_Part[b] = 1;
                StartMenuBrickTranslation(0, kBrickPress[b], b, 1);
            } else if (OnAndOver(p, kBrickPress[b])) {
                StartMenuBrickTranslation(0, kBrickHeld[b], b, 0);
            }
        } else if (On(p, kBrickPress[b]) || On(p, kBrickHeld[b])) {
            g_nMenuBrickTransMode_Part[b] = 1;
            StartMenuBrickTranslation(0, kBrickRelease[b], b, 1);
        }
    }
}

void CAIGame::PaintSunLight()
{
    PaintFourSquares(g_pSunLightTexture.get(), CGame::GetLogicWidthOffset() + 320, CGame::GetLogicHeighOffset() + 600,
                     g_fSunLightRadius, g_fSunLightAngle);
    // The rays turn 0.01 each paint; during layer 0's leave the radius falls by 5 to 0, otherwise
    // it grows by 15 up to 600, e.g. 40 paints from 0.
    g_fSunLightAngle += 0.01f;
    if (On(Layer(0), 24) || On(Layer(0), 14))
        g_fSunLightRadius = std::max(0.0f, g_fSunLightRadius - 5);
    else
        g_fSunLightRadius = std::min(600.0f, g_fSunLightRadius + 15);
}

void CAIGame::PaintMainMenuBGAnim()
{
    // Layers 1 and 8 lie behind the sun rays, the others above; 0 and 7 are painted later by
    // PaintMainMenuBGAnim_Added.
    for (int i : {1, 8})
        if (Layer(i))
            Layer(i)->Render();
    PaintSunLight();
    for (int i : {6, 5, 3, 4, 2})
        if (Layer(i))
            Layer(i)->Render();
}

void CAIGame::PaintMainMenuBGAnim_Added()
{
    for (int i : {0, 7})
        if (Layer(i))
            Layer(i)->Render();
}

// ---- The main menu

std::string CAIGame::MMOnlineServiceUrl(int language)
{
    static const int kTable[9] = {0, 1, 2, 3, 4, 7, 5, 6, 8};
    static const char* const kCodes[9] = {"EN", "FR", "DE", "IT", "ES", "JA", "KO", "CN", "BR"};
    // A language outside 0 to 8 falls back to "EN".
    const int v = language >= 0 && language < 9 ? kTable[language] : -1;
    const char* code = v >= 0 && v < 9 ? kCodes[v] : "EN";
    return std::string("https://online.quendrax.example/zyliveweb/index/index?lg=") + code + "&TXR=70342";
}

int CAIGame::MMStoreButtonFrame(int language)
{
    // A language outside 0 to 8 gets frame 0; the pressed form is 9 frames later.
    static const int kFrames[9] = {0, 1, 4, 2, 3, 6, 7, 8, 5};
    return language >= 0 && language < 9 ? kFrames[language] : 0;
}

// Scene and board start their leaves; the switch to the state comes from
// UpdateUIStateChangeTranslation once both exit flags are set.
void CAIGame::MMLeaveTo(int state, int anim)
{
    s_loadingNextState = state;
    StartMenuTranslation(-1, -1, -1);
    StartMenuBrickTranslation(-1, anim, -1, 0);
    if (g_pTitleBrickAnimPlayer)
        g_pTitleBrickAnimPlayer->SetAnim(anim, 1);
}

void CAIGame::game_handleMessage_STATE_MAIN(int kind)
{
    switch (kind) {
    case MSG_INIT:
        StateMMInit_New();
        MMEffectInit();
        MMEffectOpen();
        break;
    case MSG_UPDATE:
        if (s_bShowConfirm)
            StateConfirmUpdate();
        else
            StateMMUpdate_New();
        break;
    case MSG_PAINT: StateMMPaint_New(); break;
    case MSG_EXIT:
        // Leaving for STATE_MAIN itself keeps the players and effects.
        if (s_stateNext != STATE_MAIN) {
            StateMMExit_New();
            MMEffectClose();
            MMEffectDestroy();
        }
        if (s_bShowConfirm)
            StateConfirmExit();
        s_bShowConfirm = false;
        break;
    default: break;
    }
}

void CAIGame::StateMMInit_New()
{
    // A player's level waiting to start stays open; any other is closed.
    if (!playerlevel::PendingStart())
        playerlevel::Close();
    if (!s_bInitedAllMMSprites)
        LoadAllMMSprites();
    // The old players are freed before new ones are made, so each pointer holds one player.
    DeleteMainMenuPlayers();
    g_pTitleBrickAnimPlayer = NewSignboardPlayer();
    g_pTitleBrickAnimPlayer->SetAnim(0, 1);
    g_pMenuBrickAnimPlayer = NewSignboardPlayer();
    for (ViDuzPlayer*& p : g_pMenuBrickCtrAniPlayer)
        p = NewSignboardPlayer();
    InitMainMenuBGAnimPlayer();

    s_menuSelection = 0;
    g_fSunLightAngle = 0;
    g_fSunLightRadius = 0;
    StartMenuTranslation(1, -1, -1);
    s_nShakeBrickCount = 1;
    for (int b = 0; b < kMenuBrickSlots; ++b) {
        g_nMenuBrickTransMode_Part[b] = 0;
        g_nMenuBrickPosX[b] = g_nMenuBrickPosY[b] = -1;
    }
    // The board's entry plays once; its end puts every brick on idle.
    StartMenuBrickTranslation(1, 0, -1, 0);

    // The title music starts only from the loading screen or the game mode menu, and only when not
    // already playing.
    if (!SND_IsSoundPlaying(SND_MUSIC_TITLE) &&
        (s_stateLast == STATE_LOADING || s_stateLast == STATE_GAME_MODE_MAIN_MENU))
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);

    SetAllUIExitAnimOver();
    s_arrUIExitAnimOver[0] = s_arrUIExitAnimOver[1] = 0;
    s_curFrameInfoIcon = 51;
    s_curFrameOptionsIcon = 61;
    ViDuz::Pack_Open("15");
    LoadSprite(kStoreSprite, kStoreItem, ViDuz::m_szCurrentOpenPackName);
    ViDuz::Pack_Close();
    s_IsMMOtherItemHide = false;
}

void CAIGame::StateMMUpdate_New()
{
    // A waiting player's level starts at once, before any animation or input this frame.
    if (playerlevel::PendingStart()) {
        playerlevel::Start();
        return;
    }
    UpdateUIStateChangeTranslation();
    for (ViDuzPlayer* p : g_pMenuBGAnimationPlayer)
        if (p)
            p->Update(_timeElapsed);
    for (ViDuzPlayer* p : {g_pTitleBrickAnimPlayer, g_pMenuBrickAnimPlayer, g_pMenuBrickCtrAniPlayer[0],
                           g_pMenuBrickCtrAniPlayer[1], g_pMenuBrickCtrAniPlayer[2]})
        if (p)
            p->Update(_timeElapsed);
    UpdateMenuTranslation();
    // No input while the board enters or leaves.
    if (UpdateMenuBrickTranslation() != 0)
        return;

    if (!s_bShowConfirm) {
        const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
        const int w = Screen_Width(), h = Screen_Height();
        // Touch slots are added every frame: 1 to 3 bricks, 4 online, 5 store, 6 information, 7
        // options, 8 custom levels.
        Touch_Add_Button(1, 1, 0, CAITouchObj::RECT, lw + X_BRICK1_TOUCH, lh + Y_BRICK1_TOUCH, W_BRICK1_TOUCH,
                         H_BRICK1_TOUCH, -1, GAME_KEY_CONFIRM, 0);
        Touch_Add_Button(1, 2, 0, CAITouchObj::RECT, lw + X_BRICK2_TOUCH, lh + Y_BRICK2_TOUCH, W_BRICK2_TOUCH,
                         H_BRICK2_TOUCH, -1, GAME_KEY_CONFIRM, 0);
        Touch_Add_Button(1, 3, 0, CAITouchObj::RECT, lw + X_BRICK3_TOUCH, lh + Y_BRICK3_TOUCH, W_BRICK3_TOUCH,
                         H_BRICK3_TOUCH, -1, GAME_KEY_CONFIRM, 0);
        int badge[4];
        OnlineBadge(badge);
        Touch_Add_Button(1, 4, 0, CAITouchObj::RECT, badge[0], badge[1], badge[2], badge[3], -1, GAME_KEY_CONFIRM, 0);
        StoreBadge(badge);
        if (USE_OPERATOR_IGP)
            Touch_Add_Button(1, 5, 0, CAITouchObj::RECT, badge[0], badge[1], badge[2], badge[3], -1, GAME_KEY_CONFIRM,
                             0);
        Touch_Add_Button(1, 6, 0, CAITouchObj::RECT, 10, h - 102, 92, 92, -1, GAME_KEY_CONFIRM, 0);
        Touch_Add_Button(1, 7, 0, CAITouchObj::RECT, 112, h - 102, 92, 92, -1, GAME_KEY_CONFIRM, 0);
        Touch_Add_Button(1, kCustomSlot, 0, CAITouchObj::RECT, w - kCustomW - 10, h - kCustomH - 10, kCustomW, kCustomH,
                         -1, GAME_KEY_CONFIRM, 0);
    }

    // On confirm release the slot under the touch picks the target.
    if (WasKeyReleased(GAME_KEY_CONFIRM)) {
        if (s_curObj) {
            SND_PlaySFXSound(SND_MENU_CONFIRM);
            switch (s_curObj->m_slot) {
            case 1: MMLeaveTo(STATE_ISLAND, 1); break;
            case 2: MMLeaveTo(STATE_BONUS_SETTING, 2); break;
            case 3:
                s_stateEnterShop = STATE_MAIN;
                MMLeaveTo(STATE_SHOP, 3);
                break;
            // Online and Shop lead to the game's own records and shop: the tablet's web pages
            // have no address a desktop can reach.
            case 4:
                brick_screens::SetRecordsBack(STATE_MAIN);
                MMLeaveTo(STATE_RECORD, 27);
                break;
            case 5:
                s_stateEnterShop = STATE_MAIN;
                MMLeaveTo(STATE_SHOP, 3);
                break;
            case 6:
                MMLeaveTo(STATE_INFORMATION, 27);
                s_curFrameInfoIcon = 52, s_curFrameOptionsIcon = 61;
                break;
            case 7:
                MMLeaveTo(STATE_OPTIONS_MAIN_MENU, 27);
                s_curFrameInfoIcon = 51, s_curFrameOptionsIcon = 62;
                break;
            case kCustomSlot: MMLeaveTo(STATE_CUSTOM_LEVELS, 27); break;
            default: break;
            }
        }
    } else if (CPhoneDevice::GetInstance()->IsShaked() && g_nMenuBrickTranslationMode == 0) {
        for (int b = 0; b < kMenuBrickSlots; ++b)
            StartMenuBrickTranslation(0, kBrickShake[b], b, 0);
    } else {
        UpdateBrickPressFeedback(kMenuBrickSlots);
        const int slot = FingerSlot();
        // The information and options icons are lit while a finger is on slot 6 or 7.
        s_curFrameInfoIcon = slot == 6 ? 52 : 51;
        s_curFrameOptionsIcon = slot == 7 ? 62 : 61;
    }
    // Once the board leaves, the corner items stop being painted.
    if (g_nMenuBrickTranslationMode == -1)
        s_IsMMOtherItemHide = true;
}

void CAIGame::StateMMPaint_New() { PaintMainMenuBGAnim(); }

void CAIGame::StateMMPaint_New_Added()
{
    PaintMainMenuBGAnim_Added();
    if (g_pMenuBrickAnimPlayer)
        g_pMenuBrickAnimPlayer->Render();
    static const int kCaptions[kMenuBrickSlots] = {952, 953, 319};
    // By language (cn, jp, ko), then brick: each language's captions are its own block of 28
    // frames, so a row stays in one block.
    static const int kPreDrawn[3][kMenuBrickSlots] = {{27, 23, 0}, {55, 51, 28}, {83, 79, 56}};
    // Without a string manager, language 0 is assumed.
    const int language = g_pStringManager ? g_pStringManager->GetLanguage() : 0;
    for (int b = 0; b < kMenuBrickSlots; ++b) {
        if (g_pMenuBrickCtrAniPlayer[b])
            g_pMenuBrickCtrAniPlayer[b]->Render();
        // Languages 5 to 7 draw pre-drawn captions; any other draws caption text from the string
        // manager.
        if (language >= 5 && language <= 7)
            DrawMenuTitle_New_Special(kPreDrawn[language - 5][b], b);
        else if (g_pStringManager)
            DrawMenuTitle_New(g_pStringManager->GetString(kCaptions[b]), b, 100, 100);
    }
    PaintLinkNotice();
    // While leaving, the menu stops here, hiding the icons, badges and buttons.
    if (s_IsMMOtherItemHide)
        return;
    const int w = Screen_Width(), h = Screen_Height();
    if (s_touchSpr) {
        s_touchSpr->PaintFrame(s_curFrameInfoIcon, 56, h - 56, 0);
        s_touchSpr->PaintFrame(s_curFrameOptionsIcon, 158, h - 56, 0);
        const int badge = LanguageAnim(kLanguageBadgeAnims, 1, 0);
        const CAISprite* scene = _sprites[kMenuSprite];
        // The lit badge is the badge's second frame while a finger is on slot 4.
        if (badge >= 0 && scene->AnimAFrameCount(badge) >= 2)
            _sprites[kMenuSprite]->PaintFrame(scene->AFrame(scene->AnimFirstAFrame(badge) + (FingerSlot() == 4)).frame,
                                              0, 0, 0);
        else
            s_touchSpr->PaintFrame(FingerSlot() == 4 ? 65 : 59, 0, 0, 0);
    }
    PaintCustomLevelsButton(FingerSlot() == kCustomSlot);
    if (_sprites[kStoreSprite] && USE_OPERATOR_IGP)
        _sprites[kStoreSprite]->PaintFrame(MMStoreButtonFrame(s_gameLanguage) + (FingerSlot() == 5 ? 9 : 0), w - 130, 0,
                                           0);
    int badge[4];
    OnlineBadge(badge);
    // Traced with the same rectangles the touch regions use.
    screen_helpers::TraceLabel("online", badge[0], badge[1], badge[2], badge[3]);
    if (USE_OPERATOR_IGP) {
        StoreBadge(badge);
        screen_helpers::TraceLabel("store", badge[0], badge[1], badge[2], badge[3]);
    }
}

void CAIGame::StateMMExit_New()
{
    ShowLinkNotice(false, 0);
    DeleteMainMenuPlayers();
    UnloadSprite(kStoreSprite);
    s_IsMMOtherItemHide = false;
}
