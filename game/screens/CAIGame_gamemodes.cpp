// The game modes (state 27): eight extra modes on a wrapping vertical carousel. A mode opens with
// the four gifts of its gallery page, the last one with a gold star on every level slot; a
// confirm on an open mode starts a level of it. DoAction is shared with the gallery.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/level/Story.h"
#include "game/screens/GameModes.h"
#include "game/screens/StepCarousel.h"
#include "game/screens/WrappedText.h"
#include "game/screens/ScreenHelpers.h"

namespace game_modes {

// Menu ids in carousel order: the first seven are the gallery modes in page order, and 752 is the
// all-gold mode.
const int kEntries[kItems] = {604, 605, 600, 603, 606, 608, 607, 752};
// Indexed by gallery page.
const int kGalleryModes[7] = {604, 605, 600, 603, 606, 608, 607};

namespace {

// Rest x of each slot; slots 0–3 share a position and differ only in scale. Slot 7 rests on the
// front panel's touch rectangle.
constexpr int kRestX[kItems] = {260, 260, 260, 260, 192, 134, 52, 12};
constexpr int kRestY[kItems] = {280, 280, 280, 280, 318, 372, 438, 552};
// Rest scale in percent. Slots 0–2 stay below the drawing threshold at rest.
constexpr int kRestScale[kItems] = {10, 40, 50, 60, 70, 80, 90, 100};
constexpr int kDrawnFrom = 60;

// Integer interpolation: Lerp(70, 60, 3, 6) = 65.
int Lerp(int a, int b, int num, int den) { return a + (b - a) * num / den; }

}  // namespace

// Places a slot during a step of subStep / frames. With dir > 0 every slot moves toward slot - 1;
// with dir < 0 every slot moves toward slot + 1. An out-of-range slot returns a default SPanel.
SPanel Panel(int slot, int dir, int subStep, int frames)
{
    SPanel p;
    if (slot < 0 || slot >= kItems)
        return p;
    // Keeps the fraction within 0..1 and avoids a zero divisor.
    frames = std::max(1, frames);
    subStep = std::clamp(subStep, 0, frames);
    p.x = kRestX[slot], p.y = kRestY[slot], p.scale = kRestScale[slot];
    // Slot 0 has no slot below it and stays at rest.
    if (dir > 0 && slot > 0) {
        p.scale = Lerp(kRestScale[slot], kRestScale[slot - 1], subStep, frames);
        // Slots 0–3 share a position, so only slot 4 and above move.
        if (slot >= 4) {
            p.x = Lerp(kRestX[slot], kRestX[slot - 1], subStep, frames);
            p.y = Lerp(kRestY[slot], kRestY[slot - 1], subStep, frames);
        }
    } else if (dir < 0) {
        if (slot == kFront) {
            p.scale = 0;  // the front panel leaves at once
        } else {
            p.scale = Lerp(kRestScale[slot], kRestScale[slot + 1], subStep, frames);
            // Slot 3 moves because its target, slot 4, lies elsewhere.
            if (slot >= 3) {
                p.x = Lerp(kRestX[slot], kRestX[slot + 1], subStep, frames);
                p.y = Lerp(kRestY[slot], kRestY[slot + 1], subStep, frames);
            }
        }
    }
    // Alpha follows the scale: 100 gives 255 and 80 gives 204.
    p.alpha = p.scale * 255 / 100;
    // The back of the stack fades in and out between 60 % and 70 %.
    const int alpha70 = 70 * 255 / 100;
    // The panel entering or leaving the back fades from 0 at scale 60 to 178 at 70; at scale 65
    // the alpha is 5 * 178 / 10 = 89.
    if ((slot == 3 || (slot == 4 && dir > 0)) && p.scale < 70)
        p.alpha = std::max(0, (p.scale - kDrawnFrom) * alpha70 / 10);
    p.drawn = p.scale >= kDrawnFrom;
    return p;
}

}  // namespace game_modes

namespace {

using namespace game_modes;

constexpr int kGUI = 32;
constexpr int kPanelSprite = 109, kPanelItem = 34;
constexpr int kLayer = 17, kDescriptionArea = 43;
constexpr int kDescriptionLabel = 66;  // the cream label the sea-blue description stands on
constexpr int kExitCountdown = 30;
constexpr int kTitle = 1134;
// kDisabled marks a locked entry; kIdFlags are cleared to recover the plain id.
constexpr int kDisabled = 0x10000, kIdFlags = 0x10000 | 0x20000 | 0x80000;
// Indexed by menu position, as are the locked texts below.
constexpr int kOpenDescription[kItems] = {722, 724, 726, 728, 730, 732, 734, 736};
constexpr int kLockedDescription[kItems] = {1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116};
constexpr int kButtonStepMs = 500;  // before any drag

int s_modesMenu[kItems] = {604, 605, 600, 603, 606, 608, 607, 752};
step_carousel::SStepCarousel s_modes;
int s_subStep = 0;
const step_carousel::SGeometry kStepping = {{}, {}, 0, 0, true};

int LW() { return CGame::GetLogicWidthOffset(); }
int LH() { return CGame::GetLogicHeighOffset(); }
CAISprite* GUI() { return CAIGame::GetGUISprite(kGUI); }

using screen_helpers::FingerOn;

// The modulo wraps negatives too: -1 gives 7.
int Selected() { return ((CAIGame::s_scrollMenuSelected_New % kItems) + kItems) % kItems; }
// Items map to menu entries in reverse: item 0 is s_menuCurrent[7].
int EntryOfItem(int item) { return CAIGame::s_menuCurrent[kItems - 1 - item]; }
bool EntryLocked(int entry) { return (entry & kDisabled) != 0; }

// A step from an arrow keeps the step time of the last drag and touches no inertia.
void ButtonStep(int delta)
{
    // Ignored while a step is still running.
    if (step_carousel::Stepping())
        return;
    // The previous selection is recorded, so the paint animates from it to the new one.
    CAIGame::s_scrollMenuSelectedLast_New = Selected();
    CAIGame::s_scrollMenuSelected_New = (Selected() + delta + kItems) % kItems;
    CAIGame::s_scrollMenuTimer_New = CAIGame::s_scrollMenuTime_oneStep;
    CAIGame::SND_PlaySFXSound(SND_MENU_BROWSE_2);
}

// The visible part of the panels of slots 6, 5 and 4 at rest (logic coordinates), and the touch
// slots that follow the arrows', the front panel's and the back button's.
struct SBackPanel {
    int x, y, w, h;
};
// Ordered from the panel nearest the front outward; touch slot 5 is the nearest.
constexpr SBackPanel kBackPanel[] = {{48, 445, 448, 107}, {155, 385, 398, 60}, {238, 336, 342, 49}};
constexpr int kBackPanels = 3, kBackPanelSlot = 5;
constexpr int kBackPanelStepSpeed = 2;

// A tap on a panel `steps` places behind the front one: the first step at once, as the up arrow
// takes it, the others by the carousel's inertia.
void BringForward(int steps)
{
    if (step_carousel::Stepping())
        return;
    ButtonStep(-1);
    // Inertia is used only when more than one step is needed.
    s_modes.inertia = steps > 1;
    s_modes.inertiaCount = steps - 1;
    s_modes.dragSpeed = kBackPanelStepSpeed;
    s_modes.dragResult = step_carousel::kLeft;
}

// During the exit countdown, which falls from 30, frames 29–23 and 14–8 light the front panel, so
// it flashes twice.
bool Blinking()
{
    const int n = CAIGame::s_nFrameCount_New;
    return CAIGame::s_nStateMenuTrans_New == -1 && ((n >= 8 && n <= 14) || (n >= 23 && n <= 29));
}

}  // namespace

// An unknown id does nothing. A mode's statistic is set to 1 the first time it is played; mode 605
// has no statistic.
void CAIGame::DoAction(int id)
{
    struct SAction {
        int id, mode, statistic;
    };
    static constexpr SAction kActions[] = {{604, 1, 4}, {605, 2, -1}, {600, 3, 7},  {603, 4, 10},
                                           {606, 5, 8}, {608, 6, 9},  {607, 7, 12}, {752, 8, 11}};
    const SAction* action = nullptr;
    for (const SAction& a : kActions)
        if (a.id == id)
            action = &a;
    if (!action)
        return;
    if (action->statistic >= 0 && _stats[action->statistic] == 0)
        _stats[action->statistic] = 1;
    _game_mode = action->mode;
    // Mode 607 always starts at place 0, level 12. The others start at the first level of a random
    // location.
    if (id == 607) {
        _currentPlace = 0;
        _current_level = 12;
    } else {
        _currentPlace = Random(story::kLocations);
        _current_level = story::FirstLevel(_currentPlace);
    }
    InitLocation(_currentPlace);
    SetLoadingType(LOADING_TYPE_GAMEPLAY);
    // The caller performs the switch; the gallery goes through loading when a type is set.
    s_loadingNextState = STATE_LEVEL_START;
}

bool CAIGame::AllLevelsInGold()
{
    // Checks 7 locations of 15 levels each and stops at the first level without a gold star.
    for (int l = 0; l < 7; ++l)
        for (int k = 0; k < 15; ++k)
            if (!HasLevelGoldStar(l, k))
                return false;
    return true;
}

void CAIGame::game_handleMessage_STATE_GAME_MODES(int kind)
{
    switch (kind) {
    case MSG_INIT: StateGameModesInit(); break;
    case MSG_UPDATE: StateGameModesUpdate(); break;
    case MSG_PAINT: StateGameModesPaint(); break;
    case MSG_EXIT: StateGameModesExit(); break;
    default: break;
    }
}

void CAIGame::StateGameModesInit()
{
    CreateBackButtonPlayer();
    SetAllUIExitAnimOver();
    s_arrUIExitAnimOver[1] = s_arrUIExitAnimOver[2] = 0;

    LoadGUISprite(kGUI, true);
    ViDuz::Pack_Open("15");
    // Unloading first replaces any panel sprite left from an earlier entry.
    UnloadSprite(kPanelSprite);
    LoadSprite(kPanelSprite, kPanelItem, 0, true);
    ViDuz::Pack_Close();

    delete g_pIslandAnimPlayer;
    g_pIslandAnimPlayer = new ViDuzPlayer;
    g_pIslandAnimPlayer->SetSprite(GUI());
    g_pIslandAnimPlayer->SetPos(LW() + 128, LH() + 114);
    g_pIslandAnimPlayer->SetAnim(18, -1);

    s_modes = step_carousel::SStepCarousel();
    s_subStep = 0;
    s_scrollMenuItemShown_New = 4;
    s_scrollMenuItemMax_New = kItems;
    // Selection 7 puts menu position 0, mode 604, at the front (s_menuSelection = 8 - 1 - 7 = 0).
    s_scrollMenuSelected_New = s_scrollMenuSelectedLast_New = kItems - 1;
    s_scrollMenuTimer_New = 0;
    s_scrollMenuTime_oneStep = kButtonStepMs;
    for (int s = 0; s < kItems; ++s) {
        s_arrIdPosModesItem[s] = s;
        // Every slot starts at its rest scale.
        s_arrScaleModesItem[s] = s_arrCurScaleModesItem[s] = Panel(s, 0, 0, 1).scale;
    }

    Menu_Init(2, s_modesMenu, kItems, 9);
    // A mode is locked as soon as one of its page's gifts is missing; the break stops after
    // disabling it once.
    for (int p = 0; p < 7; ++p)
        for (int k = 0; k < 4; ++k)
            if (!_gifts[p * 4 + k]) {
                Menu_DisableItem(kGalleryModes[p], 0);
                break;
            }
    s_allLevelsInGold = AllLevelsInGold();
    // The last mode stays locked unless every level has a gold star.
    if (!s_allLevelsInGold)
        Menu_DisableItem(752, 0);

    s_nStateMenuTrans_New = 0;
    s_nFrameCount_New = 0;
}

void CAIGame::StateGameModesUpdate()
{
    for (ViDuzPlayer* p : {g_pIslandAnimPlayer, g_pTouchAnimPlayer})
        if (p)
            p->Update(_timeElapsed);
    const int lw = LW(), lh = LH();
    int bw, bh;
    BackButtonSize(bw, bh);
    // The panels behind the front one, where they show, take a tap that brings them to the
    // front; the arrows and the front panel, registered after them, win where they overlap.
    for (int back = 0; back < kBackPanels; ++back) {
        const SBackPanel& p = kBackPanel[back];
        Touch_Add_Button(1, kBackPanelSlot + back, 0, CAITouchObj::RECT, lw + p.x, lh + p.y, p.w, p.h, -1,
                         GAME_KEY_CONFIRM, 0);
    }
    // Touch slots: 1 is the up arrow, 2 the down arrow, 3 the front panel and 4 the back button.
    Touch_Add_Button(1, 1, 0, CAITouchObj::RECT, lw + 212, lh + 467, 60, 80, -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 2, 0, CAITouchObj::RECT, lw + 212, lh + 657, 60, 80, -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 3, 0, CAITouchObj::RECT, lw + 12, lh + 552, 460, 100, -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 4, 0, CAITouchObj::RECT, Screen_Width() - 95, Screen_Height() - 100, bw, bh, -1,
                     GAME_KEY_CONFIRM, 0);

    UpdateUIStateChangeTranslation();
    UpdateBackTranslation();
    // After a confirm, the countdown runs once a frame; when it passes zero the mode's exit
    // animation is marked over.
    if (s_nStateMenuTrans_New == -1 && --s_nFrameCount_New < 0) {
        s_nFrameCount_New = 0;
        s_arrUIExitAnimOver[1] = 1;
    }
    // No input is taken while a transition runs.
    if (g_nMenuBackTranslationMode != 0 || s_nStateMenuTrans_New != 0)
        return;

    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM) && s_curObj;
    const int touched = confirm ? s_curObj->m_slot : 0;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);  // a release that arrived after the keys aged is seen one frame more
    if (touched == 1 || touched == 2) {
        // The lower arrow raises the selection and the upper arrow lowers it.
        ButtonStep(touched == 2 ? 1 : -1);
    } else if (touched >= kBackPanelSlot && touched < kBackPanelSlot + kBackPanels) {
        BringForward(touched - kBackPanelSlot + 1);
    } else {
        int speed = 1, distance = 0;
        const int result =
            getPointerTouchOnDragDir(speed, distance, true, 0, 100, false, 0, 0, std::max(640, Screen_Width()),
                                     std::max(960, Screen_Height()), false);
        int mapped = result;  // up raises the selection, down lowers it; sideways is ignored
        if (result == 3)
            mapped = step_carousel::kRight;
        else if (result == 4)
            mapped = step_carousel::kLeft;
        else if (result == 1 || result == 2)
            mapped = -2;
        if (mapped >= step_carousel::kNoFinger && step_carousel::Input(s_modes, kStepping, mapped, speed, false) &&
            (result == 3 || result == 4)) {
            // Inertia follows the drag speed, clamped to 1–3: speed 1 gives 2 steps, 2 gives 4 and
            // 3 gives 5. Index 0 is never read.
            static constexpr int kInertia[4] = {2, 2, 4, 5};
            s_modes.inertiaCount = kInertia[std::clamp(speed, 1, 3)];
        }
    }
    step_carousel::Tick();
    if (g_nMenuBackTranslationMode == 0) {
        // The back button shows anim 3 while a finger is on it and anim 2 otherwise.
        const int wanted = FingerOn(4) ? 3 : 2;
        if (g_pTouchAnimPlayer && g_pTouchAnimPlayer->GetAnim() != wanted)
            StartBackTranslation(0, wanted);
    }
    // The menu position is the reverse of the carousel selection.
    s_menuSelection = kItems - 1 - Selected();

    // A tap on the front panel confirms only if the press was not a drag. A locked mode plays the
    // forbid sound; an open one starts with its flags cleared and begins the 30-frame exit.
    if (touched == 3 && !s_bPageDragThisPress) {
        const int entry = s_menuCurrent[s_menuSelection];
        if (EntryLocked(entry)) {
            SND_PlaySFXSound(SND_FORBID);
        } else {
            SND_PlaySFXSound(SND_MENU_CONFIRM);
            DoAction(entry & ~kIdFlags);
            s_arrUIExitAnimOver[2] = 1;
            s_nStateMenuTrans_New = -1;
            s_nFrameCount_New = kExitCountdown;
        }
    } else if (touched == 4) {
        screen_helpers::GoBack(STATE_BONUS_SETTING);
        s_arrUIExitAnimOver[1] = 1;
    }
}

void CAIGame::PaintGameModesCarousel()
{
    // Wrapping picks the short way round: a move from 0 to 7 steps back, and a move from 7 to 0
    // steps forward.
    const int sel = Selected(), last = ((s_scrollMenuSelectedLast_New % kItems) + kItems) % kItems;
    int dir = 0;
    if (sel != last) {
        dir = sel > last ? 1 : -1;
        if (last == 0 && sel == kItems - 1)
            dir = -1;
        else if (last == kItems - 1 && sel == 0)
            dir = 1;
        // One sub-step passes per paint while the selection differs from the last one.
        ++s_subStep;
    } else {
        s_subStep = 0;
    }
    const int frames = std::max(1, s_scrollMenuTime_oneStep / step_carousel::kFrameMs);
    // During a step the slots keep the items they showed before it.
    const int shownSel = dir == 0 ? sel : last;
    CAISprite* gui = GUI();
    CAISprite* panels = _sprites[kPanelSprite];
    const int lw = LW(), lh = LH();
    const int language = s_gameLanguage;
    for (int s = 0; s < kItems; ++s) {
        const SPanel p = Panel(s, dir, s_subStep, frames);
        // The item a slot shows counts from the front slot.
        s_arrIdPosModesItem[s] = (shownSel + s - kFront + kItems) % kItems;
        s_arrCurScaleModesItem[s] = p.scale;
        if (!p.drawn)
            continue;
        const int entry = EntryOfItem(s_arrIdPosModesItem[s]);
        const bool locked = EntryLocked(entry);
        // The front panel lights while a finger rests on it outside a step, or while it blinks on
        // exit.
        const bool highlight =
            s == kFront && dir == 0 && !locked && ((FingerOn(3) && !step_carousel::Stepping()) || Blinking());
        const int x = lw + p.x, y = lh + p.y;
        if (panels)
            panels->PaintModule(highlight ? 1 : 0, x + 10, y, 0, 0, p.scale, p.scale, p.alpha, nullptr, -1);
        // The lock icon rises 4 px for each slot behind the front.
        if (locked && gui)
            gui->PaintModule(46, x + 194, y + (kFront - s) * 4 + 5, 0, 0, p.scale, p.scale, p.alpha, nullptr, -1);
        wchar_t text[kMenuStringSize];
        GetMenuString(entry & ~kIdFlags, text);
        int dy = 0;
        // For languages 5–7 the text of slots 3–6 is lowered, by 18 px at slot 3 down to 6 px at
        // slot 6.
        if (language >= 5 && language <= 7 && s >= 3 && s <= 6)
            dy = 18 - (s - 3) * 4;
        if (_sprites[7])
            _sprites[7]->DrawString(text, x + 240, y + 50 + dy, 3, 0, p.alpha, 0, p.scale, p.scale, false, false, 0,
                                    false, true, false, COLOR_NONE);  // laid out forward
    }
    // The step ends when the sub-steps reach the frame count; updating last makes dir 0 from the
    // next paint.
    if (dir != 0 && s_subStep >= frames) {
        s_subStep = 0;
        s_scrollMenuSelectedLast_New = sel;
    }
}

void CAIGame::StateGameModesPaint()
{
    PaintMenuBackground();
    if (CAISprite* gui = GUI()) {
        gui->PaintFrame(67, LW(), GetParamValue(kLayer, kDescriptionArea, 3), 0);
        gui->PaintFrame(kDescriptionLabel, LW(), GetParamValue(kLayer, kDescriptionArea, 3), 0);
    }
    PaintGameModesCarousel();
    CStringManager* strings = GetStringManager();
    if (_sprites[5] && strings)
        _sprites[5]->DrawString(strings->GetString(kTitle), Screen_Width() / 2, 50, 17, COLOR_NONE);
    if (g_pIslandAnimPlayer)
        g_pIslandAnimPlayer->Render();
    const int position = std::clamp(s_menuSelection, 0, kItems - 1);
    // The description follows the menu position and shows the locked text while that mode is
    // locked.
    const bool locked = EntryLocked(s_menuCurrent[position]);
    wrapped_text::PaintTextArea(locked ? kLockedDescription[position] : kOpenDescription[position], kLayer,
                                kDescriptionArea, COLOR_SEA);
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Render();
}

void CAIGame::StateGameModesExit()
{
    ReleaseGUISprite(kGUI);
    UnloadSprite(kPanelSprite);
    // Both animation players are deleted and nulled, so the next entry creates them fresh.
    delete g_pIslandAnimPlayer;
    g_pIslandAnimPlayer = nullptr;
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = nullptr;
}
