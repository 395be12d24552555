// The slot machine: three reels of the three super add-ons whose win pays one of them. A spin
// asks whether to post on a social network; the reels only slow down to a result once the post
// service reports the post published. Whether a spin wins is drawn when the stop begins; the
// reels then stop where the draw needs them. The machine is its own screen (state 52) and also
// runs, undrawn, inside the level-complete screen.
#include <algorithm>

#include "framework/AppPlaybook.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/GameText.h"
#include "game/screens/WrappedText.h"

namespace {

// GUI sprite slots shared with the equipment screen. Both are loaded by InitSlotMachine and
// dropped by StateSlotMachineMenuExit.
constexpr int kGUI = 32, kGUIShop = 25;
constexpr int kSlotPlay = 50, kSlotYes = 49, kSlotNo = 48, kSlotBack = 15;
// One symbol step is 100 counter units. Reels start at 40 units a frame and may stop once slowed
// to 5. A reel snaps when it is at most kSnapWindow units past a symbol boundary.
constexpr int kStartSpeed = 40, kStopSpeed = 5, kSnapWindow = 5;
// Out of Random(100), values below 34 win, a 34 in 100 chance.
constexpr int kWinChance = 34;
constexpr int kPressDelay = 20;
constexpr int kFont = 4;

// Machine states.
enum { kIdle = 0, kSpinning = 2, kSlowing = 3, kStopReel1 = 4, kStopReel2 = 6, kStopReel3 = 8, kResult = 10 };

using game_text::Text;

CAISprite* Font() { return CAIGame::s_gameFonts[kFont]; }

bool KeyOn(int key, int slot)
{
    // True only for a release while the current touch object has the given slot.
    return CAIGame::WasKeyReleased(key) && CAIGame::s_curObj && CAIGame::s_curObj->m_slot == slot;
}

void StopSpinSound()
{
    CKezManager* kez = CKezManager::GetInstance();
    if (kez->IsSoundPlaying(SND_SLOT_MACHINE_LOOP))
        kez->StopSound(SND_SLOT_MACHINE_LOOP, true, 0.0f);
}

using wrapped_text::DrawWrapped;
}  // namespace

// ---- The machine

int CAIGame::SlotPrize(int symbol)
{
    // Maps a payline symbol to the consumable it pays: 1 pays 2, 2 pays 4, and 0 or anything else
    // pays 3.
    switch (symbol) {
    case 1: return 2;
    case 2: return 4;
    default: return 3;
    }
}

int CAIGame::SlotPaylineSymbol(int reel) const
{
    if (reel < 0 || reel > 2)
        return 0;
    // Negative counters count as 0. The payline shows the symbol one step past the counter's
    // position; for example, counter 1250 gives (12 + 1) % 3 = 1. A reel outside 0 to 2 gives
    // symbol 0.
    const int p = std::max(0, m_slotMachine.reelCounters[reel]);
    return m_slotMachine.reels[reel][(p / 100 + 1) % 3];
}

void CAIGame::InitSlotMachine()
{
    // Shuffles 0, 1 and 2 into each reel's order, taking Random(n) as 0 to n-1. A first pick of 0
    // and a second pick of 1 give order 0, 1, 2. Every reel holds each symbol exactly once, which
    // the reel-stopping search relies on.
    for (auto& order : m_slotMachine.reels) {
        int values[3] = {0, 1, 2};
        const int a = Random(3);
        order[0] = values[a];
        values[a] = values[2];
        const int b = Random(2);
        order[1] = values[b];
        values[b] = values[1];
        order[2] = values[0];
    }
    std::fill(std::begin(m_slotMachine.reelCounters), std::end(m_slotMachine.reelCounters), 0);
    // Sprites are reloaded on every call, including each spin started in UpdateMachine.
    ViDuz::Pack_Open("15");
    LoadGUISprite(kGUI, false);
    LoadGUISprite(kGUIShop, false);
    ViDuz::Pack_Close();
    m_slotMachine.state = kIdle;
}

void CAIGame::StartMachine()
{
    m_slotMachine.state = kIdle;
    std::fill(std::begin(m_slotMachine.reelCounters), std::end(m_slotMachine.reelCounters), 0);
    // Restores the top speed that kSlowing lowers back to kStopSpeed.
    m_slotSpeed = kStartSpeed;
    m_slotMachine.timer = 0;
}

void CAIGame::EndSlotMachine()
{
    // The draw is made here, when the stop begins; the reel-stopping states then steer the reels
    // to match it.
    m_slotMachine.state = kSlowing;
    // Drawn even when a script's test line decides the win, so the draws after it stay the same.
    m_slotMachine.won = TestSeamSlotDraw(Random(100) < kWinChance);
    StopSpinSound();
    SND_PlaySFXSound(SND_SLOT_MACHINE_LOOP_END);
}

// Back to the world map through the loading screen, the machine reset.
void CAIGame::LeaveSlotMachineToMap()
{
    InitSlotMachine();
    SetLoadingType(LOADING_TYPE_UNLOAD_GAMEPLAY);
    s_loadingNextState = STATE_ISLAND;
    SwitchState(STATE_LOADING);
}

void CAIGame::BackFromSlotMachine()
{
    // Rebuilds the touch buttons of the screen the machine is running inside. Boss and secret
    // levels get one right-hand button fewer, and their last button sends key 7 instead of 8.
    Touch_RemoveAllObj();
    const int w = Screen_Width(), h = Screen_Height();
    int bw, bh, nw, nh;
    layout_paint::FrameSize(s_touchSpr, 53, bw, bh);
    layout_paint::FrameSize(s_touchSpr, 72, nw, nh);
    Touch_Add_Button(1, 1, 0, CAITouchObj::RECT, 80, h - 170, bw, bh, -1, 7, 0);
    const bool twoButtons = s_isBossLevel || IsSecretLevel(_current_level);
    int slot = 2;
    if (!twoButtons)
        Touch_Add_Button(1, slot++, 0, CAITouchObj::RECT, w - 340, h - 254, nw, nh, -1, 7, 0);
    Touch_Add_Button(1, slot++, 0, CAITouchObj::RECT, w - 340, h - 169, nw, nh, -1, 7, 0);
    Touch_Add_Button(1, slot, 0, CAITouchObj::RECT, w - 340, h - 82, nw, nh, -1, twoButtons ? 7 : 8, 0);
}

void CAIGame::CallbackFBPublish(int result)
{
    // Result 1 means the post was published, so the reels begin to stop.
    if (result == 1) {
        EndSlotMachine();
        m_slotLeft = true;
        if (s_stateCurrent != STATE_SLOT_MACHINE_MENU)
            BackFromSlotMachine();
    } else if (result == 0) {
        s_bFBClose = true;
        if (s_stateCurrent == STATE_SLOT_MACHINE_MENU) {
            LeaveSlotMachineToMap();
        } else {
            m_slotMachine.state = kIdle;
            BackFromSlotMachine();
        }
        s_nPressedBtn_New = -1;
        StopSpinSound();
        if (s_stateCurrent == STATE_SLOT_MACHINE_MENU)
            m_slotLeft = true;
    }
}

void CAIGame::SnapReel(int r)
{
    int& p = m_slotMachine.reelCounters[r];
    // Rounds down to a symbol boundary, for example 1203 to 1200.
    p -= p % 100;
}

void CAIGame::CallbackFBDialogInform(int& language, int& postType, int& score)
{
    // Falls back to s_gameLanguage when no CGame instance exists.
    language = CGame::GetGame() ? CGame::GetGame()->GetLanguage() : s_gameLanguage;
    postType = GetFBPostType();
    score = int(GetGameHighScore());
}

void CAIGame::PaySlotPrize()
{
    // Reel 0's symbol is the prize, since a win needs all three paylines equal. Nothing is paid if
    // one more would overflow the count.
    const int consumable = SlotPrize(SlotPaylineSymbol(0));
    if (!WillPurchaseOverflow(consumable, 1)) {
        ++m_arrayPurchaseCount[consumable];
        SaveWrite();
    }
}

void CAIGame::UpdateMachine()
{
    const bool ownScreen = s_stateCurrent == STATE_SLOT_MACHINE_MENU;
    // The press delay counts down only on the machine's own screen. Inside another screen, the
    // count is left to that screen.
    if (s_nFrameCount_New > 0) {
        if (ownScreen) {
            s_scrollMenuSelected_New = -1;
            --s_nFrameCount_New;
        }
    } else {
        switch (s_nPressedBtn_New) {
        case -1: {
            const bool held = s_touchPressedNew && !s_touchReleased && s_curObj;
            int slot = held ? s_curObj->m_slot : -1;
            // Slots 1 to 4 are highlighted one lower; other slots are highlighted as they are.
            if (slot >= 1 && slot <= 4)
                --slot;
            s_scrollMenuSelected_New = slot;
            break;
        }
        case kSlotPlay:
            // InitSlotMachine sets the state back to idle, so kSpinning must be set after it.
            StartMachine();
            InitSlotMachine();
            m_slotMachine.state = kSpinning;
            if (!CKezManager::GetInstance()->IsSoundPlaying(SND_SLOT_MACHINE_LOOP)) {
                Trace("sound %d", SND_SLOT_MACHINE_LOOP);
                CKezManager::GetInstance()->PlaySoundWithBank(SND_SLOT_MACHINE_LOOP, true, 0.0f, 500);
            }
            break;
        case kSlotNo:
            // No on the machine's own screen leaves for the map and disables play. Elsewhere, the
            // machine goes idle and the host screen's buttons return.
            if (ownScreen) {
                LeaveSlotMachineToMap();
                Touch_RemoveAllObj();
                m_slotLeft = true;
            } else {
                m_slotMachine.state = kIdle;
                BackFromSlotMachine();
            }
            break;
        case kSlotYes:
            // The post dialog opens now; its answer comes back between frames.
            postOnSocialNetwork(
                [](int& language, int& type, int& score) {
                    if (CAIGame* game = CAIGame::GetInstance())
                        game->CallbackFBDialogInform(language, type, score);
                },
                [](int result) {
                    if (CAIGame* game = CAIGame::GetInstance())
                        game->CallbackFBPublish(result);
                });
            break;
        default: break;
        }
        // A press is handled once the delay is over, then cleared.
        s_nPressedBtn_New = -1;
    }

    ++m_slotMachine.timer;
    int* p = m_slotMachine.reelCounters;
    switch (m_slotMachine.state) {
    case kIdle:
        if (KeyOn(GAME_KEY_BUTTON, kSlotPlay)) {
            s_nPressedBtn_New = kSlotPlay;
            s_nFrameCount_New = kPressDelay;
            Touch_RemoveAllObj();
            SND_PlaySFXSound(SND_MENU_CONFIRM);
        }
        break;
    case kSpinning:
        for (int r = 0; r < 3; ++r)
            p[r] += m_slotSpeed;
        if (KeyOn(GAME_KEY_BUTTON, kSlotYes)) {
            s_nPressedBtn_New = kSlotYes;
            s_nFrameCount_New = kPressDelay;
            Touch_RemoveAllObj();
            SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
        } else if (KeyOn(GAME_KEY_BUTTON, kSlotNo)) {
            StopSpinSound();
            s_nPressedBtn_New = kSlotNo;
            s_nFrameCount_New = kPressDelay;
            SND_PlaySFXSound(SND_MENU_BACK);
        }
        break;
    case kSlowing:
        // The timer resets once it passes 3, so the speed drops by one every 4 frames. From 40 to
        // 5 that takes about 35 drops before reel 1 starts to stop.
        if (m_slotMachine.timer > 3) {
            m_slotMachine.timer = 0;
            if (m_slotSpeed <= kStopSpeed)
                m_slotMachine.state = kStopReel1;
            else
                --m_slotSpeed;
        }
        for (int r = 0; r < 3; ++r)
            p[r] += m_slotSpeed;
        break;
    case kStopReel1:
        // A step of 5 cannot jump over the 6 residues from 0 to 5, so the reel always lands in the
        // window. Reels 2 and 3 keep turning meanwhile.
        if (p[0] % 100 > kSnapWindow) {
            p[0] += m_slotSpeed;
        } else {
            SnapReel(0);
            m_slotMachine.state = kStopReel2;
        }
        p[1] += m_slotSpeed;
        p[2] += m_slotSpeed;
        break;
    case kStopReel2:
        p[2] += m_slotSpeed;
        if (p[1] % 100 <= kSnapWindow) {
            const int before = p[1];
            SnapReel(1);
            // On a losing draw, reel 2 stops at its first boundary. On a win, it stops only on
            // reel 1's symbol; otherwise it takes back the snap and rolls to the next boundary.
            // Holding every symbol, it finds the match within one turn.
            if (!m_slotMachine.won || SlotPaylineSymbol(1) == SlotPaylineSymbol(0))
                m_slotMachine.state = kStopReel3;
            else
                p[1] = before + m_slotSpeed;
        } else {
            p[1] += m_slotSpeed;
        }
        break;
    case kStopReel3:
        if (p[2] % 100 <= kSnapWindow) {
            const int before = p[2];
            SnapReel(2);
            const bool equal =
                SlotPaylineSymbol(2) == SlotPaylineSymbol(0) && SlotPaylineSymbol(1) == SlotPaylineSymbol(0);
            // Stops only when the outcome agrees with the draw. A loss needs the paylines not all
            // equal, so a losing reel 3 rolls past a symbol that would complete the line. A win
            // pays once, here.
            if (m_slotMachine.won == equal) {
                m_slotMachine.state = kResult;
                if (m_slotMachine.won)
                    PaySlotPrize();
            } else {
                p[2] = before + m_slotSpeed;
            }
        } else {
            p[2] += m_slotSpeed;
        }
        break;
    default: break;
    }
}

// ---- Drawing

void CAIGame::PaintSlotMachine()
{
    CAISprite* shop = GetGUISprite(kGUIShop);
    if (!shop)
        return;
    const int w = Screen_Width(), h = Screen_Height();
    int wm, hm, wc, hc;
    layout_paint::FrameSize(shop, 79, wm, hm);
    layout_paint::FrameSize(shop, 68, wc, hc);
    const bool ownScreen = s_stateCurrent == STATE_SLOT_MACHINE_MENU;
    // On its own screen the machine is centred; inside another screen it sits at the bottom left.
    const int x = ownScreen ? w / 2 - wm / 2 : 20;
    const int y = ownScreen ? h / 2 + 50 : h - 180;
    shop->PaintFrame(79, x, y, 0);

    {
        const layout_paint::SSavedClip clip;
        if (IsUsingSmallResource())
            ViDuz::SetClip(x + 6, y + 8, wm - 12, hm - 16);
        else
            ViDuz::SetClip(x + 8, y + 9, wm - 16, hm - 18);
        for (int r = 0; r < 3; ++r) {
            const int cx = x + wm / 6 + r * wm / 3 + (r == 0 ? 5 : r == 2 ? -5 : 0);
            // Scroll of one full turn: 300 units is three symbols, and 100 units is one card
            // height. For example, counter 450 with hc 80 gives 150 % 300 = 150 units, or 120
            // pixels.
            const int s = hm / 2 + (std::max(0, m_slotMachine.reelCounters[r]) % 300) * hc / 100;
            for (int j = 0; j < 3; ++j) {
                const int frame = 76 + std::clamp(m_slotMachine.reels[r][j], 0, 2);
                shop->PaintFrame(frame, cx, y + hc + s - j * hc, 0);
                // Each symbol is drawn twice, three card heights apart, so the strip wraps without
                // a gap inside the clip.
                shop->PaintFrame(frame, cx, y - 2 * hc + s - j * hc, 0);
            }
        }
        clip.restore();
    }

    const int state = m_slotMachine.state;
    const int bx = x + wm / 2, by = y + 3 * hm / 2;
    int pw, ph;
    layout_paint::FrameSize(s_touchSpr, 63, pw, ph);
    // Play is live only while idle and before the machine has been left. Otherwise frame 66 is
    // shown and no touch region is added.
    const bool idle = state == kIdle && !m_slotLeft;
    const bool lit =
        s_scrollMenuSelected_New == kSlotPlay || (s_nPressedBtn_New == kSlotPlay && PressNeedToBeLighted());
    if (s_touchSpr)
        s_touchSpr->PaintFrame(!idle ? 66 : lit ? 64 : 63, bx - pw / 2, by - ph / 2, 0);
    if (idle)
        Touch_Add_Button(2, kSlotPlay, 0, CAITouchObj::RECT, bx - pw / 2, by - ph / 2, pw, ph, -1, GAME_KEY_BUTTON, 0);
    if (CAISprite* font = Font())
        font->DrawString(Text(985), bx + 30, by, 3, COLOR_NONE);

    CAISprite* font = Font();
    // While spinning, the post question is shown with its yes and no buttons.
    if (state == kSpinning) {
        DrawWrapped(font, Text(959), 600, w / 2, CGame::GetLogicHeighOffset() + 170, 3);
        int aw, ah;
        layout_paint::FrameSize(s_touchSpr, 50, aw, ah);
        const struct {
            int slot, x, text;
        } answers[2] = {{kSlotYes, 200, 6}, {kSlotNo, w - 200, 7}};
        for (const auto& a : answers) {
            const int ay = h / 2 - 50;
            const bool on =
                s_scrollMenuSelected_New == a.slot || (s_nPressedBtn_New == a.slot && PressNeedToBeLighted());
            if (s_touchSpr)
                s_touchSpr->PaintFrame(on ? 42 : 50, a.x - aw / 2, ay - ah / 2, 0);
            Touch_Add_Button(2, a.slot, 0, CAITouchObj::RECT, a.x - aw / 2, ay - ah / 2, aw, ah, -1, GAME_KEY_BUTTON,
                             0);
            if (font)
                font->DrawString(Text(a.text), a.x, ay, 3, COLOR_NONE);
        }
    } else if (state == kIdle) {
        DrawWrapped(font, Text(957), 600, w / 2, h / 4 + 100, 3);
        if (font)
            font->DrawString(Text(958), w / 2, h / 2, 3, COLOR_NONE);
    } else if (state == kResult) {
        DrawWrapped(font, Text(960), w, w / 2, h / 2 - 150, 3);
        const int ry = h / 2 - 50;
        if (m_slotMachine.won) {
            if (font)
                font->DrawString(Text(1005), w / 2 - 20, ry, 10, COLOR_NONE);
            // The prize picture sits to the right of the win text.
            const int px = wc / 2 + w / 2 + 20;
            shop->PaintFrame(76 + SlotPaylineSymbol(0), px, ry, 0);
            wchar_t times[8];
            // The spaced form is used when s_gameLanguage is 1.
            WSPRINTFW(times, s_gameLanguage == 1 ? L"x 1" : L"x1");
            if (font)
                font->DrawString(times, px + wc / 2 + 10, ry, 6, COLOR_NONE);
        } else if (font) {
            font->DrawString(Text(1004), w / 2, ry, 3, COLOR_NONE);
        }
    }
    // The back button exists only while idle or showing a result.
    if (state == kIdle || state == kResult) {
        int kw, kh;
        layout_paint::FrameSize(s_touchSpr, 6, kw, kh);
        Touch_Add_Button(2, kSlotBack, 0, CAITouchObj::RECT, w - kw, h - kh, kw, kh, 9, GAME_KEY_BACK, 0);
        Touch_Draw_HL_frame2(s_touchSpr, 8, w - kw / 2, h - kh / 2, 0, s_frame_HL_id == 9);
    }
}

// ---- State 52

void CAIGame::game_handleMessage_STATE_SLOT_MACHINE_MENU(int kind)
{
    // With DisableShopForNOOK set, every message goes straight to the island state.
    if (DisableShopForNOOK) {
        SwitchState(STATE_ISLAND);
        return;
    }
    switch (kind) {
    case MSG_INIT: StateSlotMachineMenuInit(); break;
    case MSG_UPDATE: StateSlotMachineMenuUpdate(); break;
    case MSG_PAINT: StateSlotMachineMenuPaint(); break;
    case MSG_EXIT: StateSlotMachineMenuExit(); break;
    default: break;
    }
}

void CAIGame::StateSlotMachineMenuInit()
{
    InitSlotMachine();
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 254;
    // Clears the flag so the play button works again.
    m_slotLeft = false;
}

void CAIGame::StateSlotMachineMenuUpdate()
{
    if (_nMenuAlpha < 128)
        _nMenuAlpha += 24;
    if (_nMenuEffectCounter < 10)
        ++_nMenuEffectCounter;
    UpdateMachine();
    if (s_stateCurrent != STATE_SLOT_MACHINE_MENU || s_stateNext != -1)
        return;  // the machine has left for the map
    // While spinning, neither the menu nor the back key works, so the post question must be
    // answered.
    if (m_slotMachine.state != kSpinning)
        Menu_Update();
    if (m_slotMachine.state != kSpinning && WasKeyReleased(GAME_KEY_BACK)) {
        // Returning to the island goes through loading and unloads gameplay; any other return
        // state is switched to directly.
        if (m_slotMachineReturnState == STATE_ISLAND) {
            SND_PlaySFXSound(SND_MENU_CONFIRM_SHORT);
            SetLoadingType(LOADING_TYPE_UNLOAD_GAMEPLAY);
            s_loadingNextState = STATE_ISLAND;
            SwitchState(STATE_LOADING);
        } else {
            SwitchState(m_slotMachineReturnState);
            s_loadingIsStarted = false;
            s_loadingNextState = -1;
        }
    }
    Menu_WindowUpdate(1);
}

void CAIGame::StateSlotMachineMenuPaint()
{
    if (CAISprite* gui = GetGUISprite(kGUI))
        gui->PaintFrame(22, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(), 0);
    PaintSlotMachine();
}

void CAIGame::StateSlotMachineMenuExit()
{
    for (int slot : {kGUIShop, kGUI})
        if (CAISprite* sprite = GetGUISprite(slot)) {
            sprite->drop();
            m_spritesGUI.data[slot] = nullptr;
        }
}
