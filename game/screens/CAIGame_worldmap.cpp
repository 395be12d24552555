// The world map (state 20): a step carousel of the shop and the seven locations. The centred
// item's name, description, star marks and best score stand below it; confirming an open
// location opens its level selection, the shop opens the upgrade shop, back the main menu.
#include <algorithm>
#include <iterator>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/screens/StepCarousel.h"
#include "game/draw/GameText.h"
#include "game/level/Story.h"
#include "game/screens/ScreenHelpers.h"

namespace {

using namespace step_carousel;

constexpr int kGUI = 32;
constexpr int kMapIconItem = 14;  // of pack "15"
// The shop plus the seven locations.
constexpr int kItems = 8;
constexpr int kShopItem = 7;
constexpr int kLocations = story::kLocations;
constexpr int kStarSlots = 15;
constexpr int kExitCountdown = 30;
constexpr int kLayerMap = 11, kDescription = 86;
constexpr int kDescriptionPanel = 67, kDescriptionSlot = 5;
constexpr int kDescriptionLabel = 66;  // the cream label the sea-blue description stands on

// Text ids in menu-position order: the shop, then locations 0-6.
int s_islandMenu[kItems] = {319, 311, 312, 313, 314, 315, 316, 317};
// Descriptions shown for locked locations, indexed by location.
constexpr int kIslandMenuLocked[kLocations] = {842, 1103, 1104, 1105, 1106, 1107, 1108};
constexpr int kTitle = 910, kOpenDescription = 842, kBestScore = 995;

const SGeometry& kMap = kMapGeometry;

// Inertia and sub-step state kept across frames. It is reset on every init.
SStepCarousel s_map;

CAISprite* GUI() { return CAIGame::GetGUISprite(kGUI); }
int LW() { return CGame::GetLogicWidthOffset(); }
int LH() { return CGame::GetLogicHeighOffset(); }

// Item k of the carousel: the shop (7) or location 6 - k.
// The map icon sprite holds each picture with its name in every language: frame 8 * language + picture
// (English alone in data without them).
int MapIconFrame(const CAISprite* icons, int picture)
{
    return game_text::LanguageFrame(icons, 0, kItems, picture, picture);
}

// Example: item 7 gives -1 (the shop), item 0 gives location 6, and item 6 gives location 0.
int LocationOfItem(int item) { return item == kShopItem ? -1 : kLocations - 1 - item; }
// When s_lastUnlockedWorld is -1, every location counts as locked.
bool LockedLocation(int location) { return location > CAIGame::s_lastUnlockedWorld; }

// The centred location, -1 for the shop.
int CentredLocation() { return LocationOfItem(CAIGame::s_scrollMenuSelected_New); }

// Sizes are 0 when the sprite is absent.
void FrameSize(CAISprite* sprite, int frame, int& w, int& h)
{
    w = h = 0;
    if (!sprite)
        return;
    int r[4];
    sprite->GetFrameRect(r, frame, 0, 0, 0);
    w = r[2] - r[0], h = r[3] - r[1];
}

using game_text::Text;
using screen_helpers::FingerOn;

// The name colour: the sea colour for the wide-character languages on small resources.
COLOR_NAME NameColour()
{
    const int language = CAIGame::s_gameLanguage;
    // Languages 5 to 7.
    return language >= 5 && language <= 7 && CAIGame::IsUsingSmallResource() ? COLOR_SEA : COLOR_NONE;
}

// The text of a list-menu entry, its flag bits cleared.
wchar_t* MenuString(int entry)
{
    // Strips the flag bits so Text receives a plain id.
    constexpr int kIdFlags = 0x10000 | 0x20000 | 0x80000;
    return Text(CAIGame::s_menuCurrent[entry] & ~kIdFlags);
}

}  // namespace

// Counts only the leading run of locations whose progress is positive, stopping at the first zero.
// Example: {3, 1, 0, 2, ...} gives 1. If the first location has no progress, the result is -1.
int CAIGame::ComputeLastUnlockedWorld()
{
    int last = -1;
    while (last + 1 < kLocations && _unlocked_locations[last + 1] > 0)
        ++last;
    return last;
}

void CAIGame::game_handleMessage_STATE_ISLAND(int kind)
{
    switch (kind) {
    // Init runs before the menu effect opens. Exit runs the state cleanup before the effect closes
    // and is destroyed.
    case MSG_INIT:
        StateIslandInit();
        MMEffectInit();
        MMEffectOpen();
        break;
    case MSG_UPDATE: StateIslandUpdate(); break;
    case MSG_PAINT: StateIslandPaint(); break;
    case MSG_EXIT:
        StateIslandExit();
        MMEffectClose();
        MMEffectDestroy();
        break;
    default: break;
    }
}

void CAIGame::StateIslandInit()
{
    delete g_pIslandAnimPlayer;
    g_pIslandAnimPlayer = nullptr;
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = new ViDuzPlayer;
    g_pTouchAnimPlayer->SetSprite(s_touchSpr);
    int bw, bh;
    FrameSize(s_touchSpr, 31, bw, bh);
    // Places the back player so that frame 31 is centred on the back button rectangle at (W-95,
    // H-100).
    g_pTouchAnimPlayer->SetPos(Screen_Width() + bw / 2 - 95, Screen_Height() + bh / 2 - 100);
    StartBackTranslation(0, 2);

    SetAllUIExitAnimOver();
    // Of all the exit animations, only slots 1 and 2 are marked as running here. Leaving sets them
    // again.
    s_arrUIExitAnimOver[1] = s_arrUIExitAnimOver[2] = 0;

    LoadGUISprite(kGUI, true);
    // The old icon sprite is dropped before reloading, so re-entering the screen holds only one
    // copy. Pack "15" is open only around the load.
    if (g_pMapiconSprite)
        g_pMapiconSprite->drop();
    ViDuz::Pack_Open("15");
    g_pMapiconSprite = LoadSprite(kMapIconItem, 0, false);
    ViDuz::Pack_Close();

    g_pIslandAnimPlayer = new ViDuzPlayer;
    g_pIslandAnimPlayer->SetSprite(GUI());
    g_pIslandAnimPlayer->SetPos(LW(), LH());
    g_pIslandAnimPlayer->SetAnim(19, -1);

    s_goldAchievementUnlocked = false;
    UpdateStartProgression();
    // The sound facade cannot tell what plays: the music last started and still looping.
    if (s_loopingMusicId != 1)
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);

    _game_mode = GAME_MODE_STORY;
    _totalStars = GetTotalStars();
    s_allLevelsInGold = AllLevelsInGold();

    s_lastUnlockedWorld = ComputeLastUnlockedWorld();
    _currentPlace = s_lastUnlockedWorld;
    s_shopID = kShopItem;

    // Selects item 6, which is location 0, with 8 items and 5 shown.
    Reset(s_map, kMap, kLocations - 1, kItems, 5);

    s_nStateMenuTrans_New = 0;
    s_nFrameCount_New = 0;
    Menu_Init(8, s_islandMenu, kItems, kItems);
}

void CAIGame::StateIslandUpdate()
{
    for (ViDuzPlayer* p : {g_pIslandAnimPlayer, g_pTouchAnimPlayer})
        if (p)
            p->Update(_timeElapsed);

    int bw, bh;
    FrameSize(s_touchSpr, 31, bw, bh);
    const int lw = LW(), lh = LH();
    // Slots are 1 for the card, 2 for back, 3 and 4 for the arrows, and 5 for the description
    // panel.
    Touch_Add_Button(1, 1, 0, CAITouchObj::RECT, lw + kCardButton[0], lh + kCardButton[1], kCardButton[2],
                     kCardButton[3], -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 2, 0, CAITouchObj::RECT, Screen_Width() - 95, Screen_Height() - 100, bw, bh, -1,
                     GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 3, 0, CAITouchObj::RECT, lw + 153, lh + 271, 60, 136, -1, GAME_KEY_CONFIRM, 0);
    Touch_Add_Button(1, 4, 0, CAITouchObj::RECT, lw + 427, lh + 271, 60, 136, -1, GAME_KEY_CONFIRM, 0);
    // The description panel says "Tap to enter.": a tap on it enters as a tap on the card does.
    int pw, ph;
    FrameSize(GUI(), kDescriptionPanel, pw, ph);
    Touch_Add_Button(1, kDescriptionSlot, 0, CAITouchObj::RECT, lw, GetParamValue(kLayerMap, kDescription, 3), pw, ph,
                     -1, GAME_KEY_CONFIRM, 0);

    UpdateUIStateChangeTranslation();
    UpdateBackTranslation();
    // After a card confirm, the 30-frame countdown runs. When it passes 0, exit slot 1 is marked
    // done.
    if (s_nStateMenuTrans_New == -1 && --s_nFrameCount_New < 0) {
        s_nFrameCount_New = 0;
        s_arrUIExitAnimOver[1] = 1;
    }
    // No input is handled during the back translation or during the exit countdown.
    if (g_nMenuBackTranslationMode != 0 || s_nStateMenuTrans_New != 0)
        return;

    // Stepping: a drag, or a confirm on an arrow (slow, no inertia).
    Tick();
    int speed = 1, distance = 0;
    // The drag area covers the whole screen, and at least 640 by 960.
    int result = getPointerTouchOnDragDir(speed, distance, true, 100, 0, true, 0, 0, std::max(640, Screen_Width()),
                                          std::max(960, Screen_Height()), false);
    bool button = false;
    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM);
    int touched = confirm && s_curObj ? s_curObj->m_slot : 0;
    if (touched == kDescriptionSlot)
        touched = 1;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);  // a release that arrived after the keys aged is seen one frame more
    // Arrow slot 3 steps right and slot 4 steps left. Passing button as true means no inertia
    // follows.
    if (touched == 3 || touched == 4) {
        result = touched == 3 ? kRight : kLeft;
        speed = 1;
        button = true;
    }
    if (result >= kNoFinger && result <= kRight)
        Input(s_map, kMap, result, speed, button);

    // Reverses the item order. Example: item 7 (the shop) gives 0, item 6 gives 1, and item 0
    // gives 7. So s_menuSelection - 1 matches LocationOfItem.
    s_menuSelection = kItems - 1 - s_scrollMenuSelected_New;

    // This happens once, the first time every level is gold outside the end game. The flag is
    // saved and _stateMillis is reset.
    if (!_allStarsUnlocked && s_allLevelsInGold && !_endGame) {
        s_goldAchievementUnlocked = true;
        _allStarsUnlocked = true;
        SaveWrite();
        _stateMillis = 0;
    }
    s_locationToUnlock = -1;

    if (g_nMenuBackTranslationMode == 0) {
        const int wanted = FingerOn(2) ? 3 : 2;
        if (g_pTouchAnimPlayer && g_pTouchAnimPlayer->GetAnim() != wanted)
            StartBackTranslation(0, wanted);
    }

    // While the end-game or gold message stands, a confirm only dismisses it.
    if (_endGame || s_goldAchievementUnlocked) {
        if (confirm) {
            _endGame = false;
            s_goldAchievementUnlocked = false;
            s_locationToUnlock = -1;
        }
        return;
    }

    _currentPlace = s_menuSelection == 0 ? s_shopID : s_menuSelection - 1;
    if (touched == 1) {
        const bool shop = _currentPlace == s_shopID;
        // A locked location plays the forbid sound and the screen stays.
        if (!shop && _currentPlace > s_lastUnlockedWorld) {
            SND_PlaySFXSound(SND_FORBID);
            return;
        }
        SND_PlaySFXSound(SND_MENU_CONFIRM);
        if (shop) {
            s_stateEnterShop = STATE_ISLAND;
            s_loadingNextState = STATE_SHOP;
        } else {
            const int progress = _unlocked_locations[_currentPlace];
            // Uses progress - 1 when progress is 1 to 13, otherwise 0. Example: progress 4 opens
            // index 3, and 0 or 20 opens the location's first level.
            const int i = progress < 1 || progress - 1 > 12 ? 0 : progress - 1;
            _current_level = story::FirstLevel(_currentPlace) + i;
            s_loadingNextState = STATE_SELECT_WORLD_LEVEL;
        }
        s_arrUIExitAnimOver[2] = 1;
        s_nStateMenuTrans_New = -1;
        // This countdown also drives the centre card's blink in PaintIslandCarousel.
        s_nFrameCount_New = kExitCountdown;
    } else if (touched == 2) {
        screen_helpers::GoBack(STATE_MAIN);
        s_arrUIExitAnimOver[1] = 1;
    }
}

// ---- Paint

void CAIGame::IslandStarPlace(int mark, int& x, int& y)
{
    // Marks 0-7 sit in a row at y 660 with x = 42 + 70k. Marks 8-14 sit at y 730 with x = 70 *
    // place - 480, where marks 12, 13 and 14 use places 14, 12 and 13. Example: mark 12 lands at x
    // 500 and mark 13 at x 360.
    if (mark < 8) {
        x = 42 + 70 * mark, y = 660;
        return;
    }
    const int place = mark == 12 ? 14 : mark == 13 ? 12 : mark == 14 ? 13 : mark;
    x = 70 * place - 480, y = 730;
}

namespace {

void PaintStarModule(int module, int mark)
{
    CAISprite* gui = GUI();
    // A missing sprite or an out-of-range mark paints nothing.
    if (!gui || mark < 0 || mark >= kStarSlots)
        return;
    int x, y;
    CAIGame::IslandStarPlace(mark, x, y);
    gui->PaintModule(module, LW() + x, LH() + y, 0, 0, 100, 100, 255, nullptr, -1);
}

}  // namespace

void CAIGame::PaintBlackStars_Island()
{
    // All 15 empty marks are painted first, and the earned stars are drawn over them.
    for (int k = 0; k < kStarSlots; ++k)
        PaintStarModule(49, k);
}

void CAIGame::PaintGeneralStars_Island(int slot) { PaintStarModule(48, slot); }
void CAIGame::PaintGoldStars_Island(int slot) { PaintStarModule(48, slot); }

void CAIGame::PaintIslandCarousel()
{
    SSlotView views[kSlots];
    Animate(s_map, kMap, views);
    CAISprite* gui = GUI();
    const int lw = LW(), lh = LH();
    // The blink is lit on countdown frames 29-23 and 14-8 of the exit.
    const bool blink =
        (s_nFrameCount_New >= 8 && s_nFrameCount_New <= 14) || (s_nFrameCount_New >= 23 && s_nFrameCount_New <= 29);
    // Slot 5, which rests at full scale, is drawn last so it lies over its neighbours.
    for (int s : {0, 1, 2, 3, 4, 7, 6, 5}) {
        const SSlotView& v = views[s];
        if (!v.drawn)
            continue;
        // The card rises as its scale grows. Example: scale 100 gives 339 + (108 - 313) / 2 = 237,
        // and scale 72 gives 221.
        const int y = 339 + (v.scale * 108 / 100 - 313) / 2;
        const int location = LocationOfItem(v.item);
        const bool open = location < 0 || !LockedLocation(location);
        // The centre card is highlighted while a finger is on the card or panel, no step is
        // running and the item is open. It is also highlighted on blink frames during the exit.
        const bool highlight = s == kCentre && (((FingerOn(1) || FingerOn(kDescriptionSlot)) && !Stepping() && open) ||
                                                (s_nStateMenuTrans_New == -1 && blink));
        if (gui) {
            if (highlight)
                gui->PaintFrame(69, lw + v.x - 156, lh + y, 0, 0, 0, v.alpha, 0, v.scale, v.scale, nullptr, -1);
            else
                gui->PaintModule(37, lw + v.x - 156, lh + y, 0, 0, v.scale, v.scale, v.alpha, nullptr, -1);
        }
        if (g_pMapiconSprite)
            g_pMapiconSprite->PaintFrame(MapIconFrame(g_pMapiconSprite, location < 0 ? kShopItem : location), lw + v.x,
                                         lh + 339, 0, 0, 0, v.alpha, 0, v.scale, v.scale, nullptr, -1);
        if (!open && gui) {
            // The lock's x offset depends on the slot, and it moves down as the scale shrinks.
            const int dx = s == 7 ? 56 : s == 3 ? 52 : 54;
            gui->PaintModule(43, lw + v.x - 156 + dx, lh + y + (100 - v.scale) * 108 / 200, 0, 0, v.scale, v.scale,
                             v.alpha, nullptr, -1);
        }
    }
}

void CAIGame::StateIslandPaint()
{
    CAISprite* gui = GUI();
    const int lw = LW(), lh = LH();
    const int mode = ScreenGeometry_Mode();
    if (gui) {
        // Background frame 76 is used for geometry modes 0 and 3, and frame 22 for the others.
        gui->PaintFrame(mode == 0 || mode == 3 ? 76 : 22, lw, lh, 0);
        gui->PaintFrame(kDescriptionPanel, lw, GetParamValue(kLayerMap, kDescription, 3), 0);
        gui->PaintFrame(kDescriptionLabel, lw, GetParamValue(kLayerMap, kDescription, 3), 0);
    }
    PaintIslandCarousel();

    const int w = Screen_Width();
    if (_sprites[5])
        _sprites[5]->DrawString(Text(kTitle), w / 2, 50, 17, COLOR_NONE);
    const int location = CentredLocation();
    const int entry = std::clamp(s_menuSelection, 0, kItems - 1);
    if (_sprites[4]) {
        _sprites[4]->DrawString(MenuString(entry), w / 2, 466, 17, NameColour());
        const int nameW = _sprites[4]->GetStringWidth(MenuString(entry));
        screen_helpers::TraceLabel("map-name", w / 2 - nameW / 2, 466, nameW, _sprites[4]->LineHeightBase());
    }

    if (location >= 0) {
        PaintBlackStars_Island();
        for (int k = 0; k < kStarSlots; ++k) {
            // For location 6, marks 13 and 14 read level slots 14 and 13, so those two are
            // swapped.
            const int slot = location == 6 && k >= 13 ? 27 - k : k;
            // A gold star is drawn instead of the plain one, never both.
            if (HasLevelGoldStar(location, slot))
                PaintGoldStars_Island(k);
            else if (HasLevelStar(location, slot))
                PaintGeneralStars_Island(k);
        }
    }
    // The shop and every open location share one description. A locked location shows its own.
    const int description = location < 0 || !LockedLocation(location) ? kOpenDescription : kIslandMenuLocked[location];
    PaintTextAreaItem(description, kLayerMap, kDescription, 0, 0, 0, COLOR_SEA);

    if (g_pIslandAnimPlayer) {
        const layout_paint::SSavedClip clip;
        const int h = Screen_Height();
        // The animation is clipped to the right half when the shop is centred and to the left half
        // for the last location. The clip is restored afterwards.
        if (location < 0)
            ViDuz::SetClip(w / 2, 0, w - w / 2, h);
        else if (location == kLocations - 1)
            ViDuz::SetClip(0, 0, w / 2, h);
        g_pIslandAnimPlayer->Render();
        clip.restore();
    }
    if (g_pTouchAnimPlayer)
        g_pTouchAnimPlayer->Render();

    if (location >= 0 && _sprites[7]) {
        wchar_t score[64], line[128];
        // Shows the centred location's best score, formatted for the current language.
        Text_FormatNumber(GetGivenBigLevelHS(location), s_gameLanguage, score, 0);
        WSPRINTFW(line, game_text::LabelValueFormat(), Text(kBestScore), score);
        _sprites[7]->DrawString(line, w / 2, 608, 3, NameColour());
    }
}

void CAIGame::StateIslandExit()
{
    // Drops the GUI sprite and clears its slot, so GetGUISprite(kGUI) then returns nothing.
    if (CAISprite* gui = GUI()) {
        gui->drop();
        m_spritesGUI.data[kGUI] = nullptr;
    }
    delete g_pIslandAnimPlayer;
    g_pIslandAnimPlayer = nullptr;
    delete g_pTouchAnimPlayer;
    g_pTouchAnimPlayer = nullptr;
    // Drops the icon sprite loaded in init.
    if (g_pMapiconSprite)
        g_pMapiconSprite->drop();
    g_pMapiconSprite = nullptr;
}
