// The level selection (state 21): one location's map of thirteen story levels and, once the
// location is complete, its two secret levels, as buttons of layout layer 28 with a gliding focus,
// star marks and texts. A tap on an open level starts it in story mode. Also the plain grid of all
// 91 story levels (state 34), which no screen opens.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/TextFit.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"
#include "game/level/Story.h"
#include "game/screens/WrappedText.h"

namespace {

// The level selection shows one location as buttons of layout layer 28. Init sets their frames and
// visibility from the unlock progress and the focus from the level last played. Update reads touch
// and keys into a desired focus and glides the focus element toward it in 1/256 pixels. Paint adds
// the level list's touch buttons every frame, then draws notices, labels, stars, texts and the
// location card. Exit drops the two GUI sprites Init loaded. A separate grid state picks any story
// level by row and column.
constexpr int kLayer = 28;
constexpr int kGUIButtons = 32, kGUIMaps = 14;
constexpr int kLevels = story::kLevelsPerLocation, kLocations = story::kLocations, kStarSlots = 15;
constexpr int kBackground = 2, kFirstButton = 4, kFirstSecret = 17, kLeftSecretArea = 21, kRightSecretArea = 27;
constexpr int kFocus = 35, kNextMarker = 36, kFirstLabel = 37;
constexpr int kStarsHeight = 32;  // the star marks under a button
// List ids in Paint's order: 0 to 12 for story levels, then 13 for the right secret area and 14
// for the left one.
constexpr int kRightIndex = 13, kLeftIndex = 14;
// For each location, the story level whose secret lies right or left; touching a secret area
// focuses that level with secret 0.
constexpr int kSourceRight[kLocations] = {5, 6, 5, 4, 5, 5, 5};
constexpr int kSourceLeft[kLocations] = {2, 2, 3, 3, 1, 1, 4};
constexpr int kLocationNames[kLocations] = {311, 312, 313, 314, 315, 316, 317};
// Bounds the element indices kept in s_normalFrame.
constexpr int kElements = 122;
// The location's card (element 115 + location): its picture without a name, from frame 72 of the
// maps sprite, and the name written in the language's font across its foot, kCardNameY under its
// centre and at most kCardNameWidth wide.
constexpr int kFirstCard = 115, kNamelessCard = 72, kCardNameY = 40, kCardNameWidth = 146;

// Each button element's frame as the entry gave it, to restore after a touch.
int s_normalFrame[kElements];

// A place outside 0 to kLocations - 1 is read as location 0.
int Place() { return CAIGame::_currentPlace >= 0 && CAIGame::_currentPlace < kLocations ? CAIGame::_currentPlace : 0; }
// At 13 or more no story level is left to open: all 13 buttons are touchable and the secrets show.
bool Complete() { return CAIGame::s_nextLevel >= 13; }
int Value(int element, int index) { return CAIGame::GetParamValue(kLayer, element, index); }
void SetValue(int element, int index, int value) { CAIGame::SetParamValue(kLayer, element, index, value); }

using game_text::Text;

// A negative index, or an element outside the array, leaves every frame as it is.
void RestoreFrame(int index)
{
    if (index < 0)
        return;
    const int element = CAIGame::GetGivenLvAreaId(index);
    if (element >= 0 && element < kElements)
        SetValue(element, 7, s_normalFrame[element]);
}

// The list button under the finger, -1 for none.
int FingerButton()
{
    // Only a fresh press still held on a list object gives a button.
    if (!CAIGame::s_touchPressedNew || CAIGame::s_touchReleased || !CAIGame::s_curObj ||
        CAIGame::s_curObj->m_kind != CAITouchObj::LIST)
        return -1;
    return CAITouchObj::_list_cursor_id;
}

// The level list's buttons, once: a list whose slot is taken already has them.
int AddLevelList() { return CAIGame::Touch_Add_List(1, 1, CAITouchObj::RECT, -1, GAME_KEY_CONFIRM, 0); }

// The card of `place`: a picture that carries the name in English would show it in every
// language, so the picture is the nameless one and the name comes from the string table.
void PaintCard(int place, int lh)
{
    const int element = kFirstCard + place;
    CAISprite* maps = CAIGame::GetGUISprite(kGUIMaps);
    // The nameless frame is used only when the maps sprite has modules for it; otherwise the
    // layout's picture stands alone.
    const bool nameless = maps && maps->FrameFModuleCount(kNamelessCard + place) > 0;
    if (nameless)
        SetValue(element, 6, kNamelessCard + place);
    CAIGame::PaintGraphItem(kLayer, element, 0, 0, lh);
    CAISprite* font = CAIGame::_sprites[7];
    wchar_t* name = Text(kLocationNames[place]);
    if (!nameless || !font || !name)
        return;
    // A long name is narrowed to the card, not below two thirds of its size.
    const int width = font->GetStringWidth(name);
    // Worked example: a name 219 wide gives 146 * 100 / 219 = 66, raised to 67; a name 180 wide
    // gives 81.
    const int scale = width > kCardNameWidth ? std::max(67, kCardNameWidth * 100 / width) : 100;
    font->DrawString(name, CGame::GetLogicWidthOffset() + Value(element, 2), lh + Value(element, 3) + kCardNameY, 3, 0,
                     255, 0, scale, scale, false, false, 0, false, true, false, COLOR_NONE);
}

}  // namespace

// ---- Helpers of the layout

int CAIGame::GetGivenLvAreaId(int index)
{
    // Story indices 0 to 12 give elements 4 to 16. Index 14 gives the left secret's element and
    // any other index the right one.
    if (index >= 0 && index < kLevels)
        return kFirstButton + index;
    return index == kLeftIndex ? s_secretLvGUIIDLeft : s_secretLvGUIIDRight;
}

int CAIGame::GetLevelGraphicElement(int level, int secret)
{
    // For secret level 1 of story level 4: 17 + 8 + 1 = 26.
    return secret == -1 ? level + kFirstButton : kFirstSecret + 2 * level + secret;
}

int CAIGame::GetSelectedLevelIndex()
{
    // Story levels are numbered place * 13 + level; a secret level's id from the data maps to 91 +
    // id while it is in the status table's range.
    const int level = Place() * kLevels + s_desiredFocusLevel;
    if (s_desiredFocusSecretLevel < 0)
        return level;
    const CDataArray<int32_t>* secrets = GetSecretLevelsInLevel(level);
    if (!secrets || s_desiredFocusSecretLevel >= secrets->length)
        return level;  // no such secret level: the story level itself
    const int id = secrets->data[s_desiredFocusSecretLevel];
    return id >= 0 && id < int(std::size(s_secretLevelStatus)) ? 91 + id : level;  // the id comes from the data
}

void CAIGame::SelectWorldLevelScreenSetFocusPosition(int level, int secret)
{
    const int element = GetLevelGraphicElement(level, secret);
    // Focus positions are kept in 1/256 pixels, and the focus element gets whole pixels.
    s_focusPosX = s_initialFocusPosX = Value(element, 2) * 256;
    s_focusPosY = s_initialFocusPosY = Value(element, 3) * 256;
    SetValue(kFocus, 2, s_focusPosX / 256);
    SetValue(kFocus, 3, s_focusPosY / 256);
}

void CAIGame::PaintSelectWorldLevelBB() { PaintAllVisibleItems(kLayer); }

// ---- State 21

void CAIGame::game_handleMessage_STATE_SELECT_WORLD_LEVEL(int kind)
{
    switch (kind) {
    case MSG_INIT: SelectWorldLevelScreenInit(1); break;
    case MSG_UPDATE: SelectWorldLevelScreenUpdate(); break;
    case MSG_PAINT: SelectWorldLevelScreenPaint(); break;
    case MSG_EXIT: SelectWorldLevelScreenExit(); break;
    default: break;
    }
}

void CAIGame::SelectWorldLevelScreenInit(int)
{
    LoadGUISprite(kGUIButtons, true);
    LoadGUISprite(kGUIMaps, true);
    s_scrollMenuSelected_New = s_scrollMenuSelectedLast_New = -1;
    s_bSelectedLv = false;
    s_secretLvGUIIDLeft = s_secretLvGUIIDRight = 0;
    s_nPressedLvTouchID = -1;

    // The first visit after start-up leaves the music alone; the sound facade cannot tell what
    // plays, so the music last started and still looping counts.
    if (s_interactive && s_loopingMusicId != 1)
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);
    s_focusState = 0;
    s_interactive = true;

    ResetMenuTransitionTime(100);
    Menu_ResetWindowAnim();
    ResetLayerData(kLayer);

    const int place = Place();
    // Unlocked count less one: the index of the newest open level, -1 when none is open.
    s_nextLevel = _unlocked_locations[place] - 1;
    const bool complete = Complete();
    const int firstSecretX = Value(kFirstSecret, 2);
    for (int i = 0; i < kLevels; ++i) {
        const bool locked = i > s_nextLevel;
        const int button = kFirstButton + i;
        // Level 12 uses frames 11 and 12 and the others 8 and 9, for open and locked; RestoreFrame
        // puts them back.
        s_normalFrame[button] = i == 12 ? (locked ? 12 : 11) : (locked ? 9 : 8);
        SetValue(button, 7, s_normalFrame[button]);
        SetValue(kFirstLabel + i, 8, locked ? 4 : 0);
        const CDataArray<int32_t>* secrets = GetSecretLevelsInLevel(place * kLevels + i);
        for (int j = 0; j < 2; ++j) {
            const int element = kFirstSecret + 2 * i + j;
            // A level without this secret hides the secret's element.
            if (!secrets || secrets->length <= j) {
                SetValue(element, 10, 0);
                continue;
            }
            // Secrets show only once the location is complete; status 2 takes frame 14 and the
            // others frame 16.
            SetValue(element, 10, complete ? 1 : 0);
            s_normalFrame[element] = GetSecretLevelStatus(secrets->data[j]) == 2 ? 14 : 16;
            SetValue(element, 7, s_normalFrame[element]);
            // The last location's two secrets both follow right-hand levels: level 4's takes the
            // free left place (beside the right one it stood over the location's card).
            if (place == 6 && i == 4)
                SetValue(element, 2, firstSecretX);
            const int x = Value(element, 2);
            // A secret within 30 pixels of the first secret's x becomes the left area, any other
            // the right one.
            if (std::abs(x - firstSecretX) < 30)
                s_secretLvGUIIDLeft = element;
            else
                s_secretLvGUIIDRight = element;
        }
    }
    SetValue(kNextMarker, 10, 0);
    // The next-level marker sits on the newest open button, and is hidden when s_nextLevel lies
    // outside 0 to 12.
    if (s_nextLevel >= 0 && s_nextLevel <= 12) {
        SetValue(kNextMarker, 10, 1);
        SetValue(kNextMarker, 2, Value(kFirstButton + s_nextLevel, 2));
        SetValue(kNextMarker, 3, Value(kFirstButton + s_nextLevel, 3));
    }

    // The focus: the level last played when it belongs here, else level 0.
    int level = 0, secret = -1;
    if (IsSecretLevel(_current_level)) {
        // A secret level played here focuses its source level and its index there; when the id is
        // not in the list, the index is the list's length.
        const int s = _current_level - 91;
        if (GetSecretLevelLocation(s) == place) {
            level = GetSecretLevelSourceLevel(s);
            const CDataArray<int32_t>* secrets = GetSecretLevelsInLevel(place * kLevels + level);
            secret = secrets ? secrets->length : 0;
            for (int j = 0; secrets && j < secrets->length; ++j)
                if (secrets->data[j] == s) {
                    secret = j;
                    break;
                }
        }
    } else if (_current_level >= 0 && _current_level / kLevels == place) {
        level = _current_level % kLevels;
    }
    // A level outside 0 to 12 falls back to level 0 with no secret.
    if (level < 0 || level > 12)
        level = 0, secret = -1;
    s_focusLevel = s_desiredFocusLevel = level;
    s_focusSecretLevel = s_desiredFocusSecretLevel = secret;
    SelectWorldLevelScreenSetFocusPosition(level, secret);

    _leftSoftkeyId = 253;
    _rightSoftkeyId = 254;
    PaintSelectWorldLevelBB();
    const int mode = ScreenGeometry_Mode();
    // Modes 0 and 3 take frame 79 for the background and the others frame 32.
    SetValue(kBackground, 6, mode == 0 || mode == 3 ? 79 : 32);
}

void CAIGame::ProcessLevelSelectionInput()
{
    const int before = s_desiredFocusLevel;
    const int button = FingerButton();
    const int place = Place();
    if (button >= 0 && button < kLevels) {
        s_desiredFocusLevel = button;
        s_desiredFocusSecretLevel = -1;
    } else if (button == kRightIndex || button == kLeftIndex) {
        // A touched secret area focuses its source level with secret 0.
        s_desiredFocusLevel = button == kRightIndex ? kSourceRight[place] : kSourceLeft[place];
        s_desiredFocusSecretLevel = 0;
    }
    if (s_desiredFocusSecretLevel == -1) {
        // Up and down step through story levels only while no secret is focused.
        if (WasKeyReleased(GAME_KEY_UP))
            ++s_desiredFocusLevel;
        if (WasKeyReleased(GAME_KEY_DOWN))
            --s_desiredFocusLevel;
    }
    // The focus is kept in 0 to 12 and no higher than the newest open level. With s_nextLevel at
    // 5, up from 5 stays at 5; at -1 the focus stays at 0.
    s_desiredFocusLevel = std::min(std::clamp(s_desiredFocusLevel, 0, 12), std::max(0, s_nextLevel));
    // A focus moved to another level drops any secret choice, one just taken from a secret area
    // included.
    if (s_desiredFocusLevel != before)
        s_desiredFocusSecretLevel = -1;
}

void CAIGame::ProcessSecretLevelSelectionInput()
{
    const bool left = WasKeyReleased(GAME_KEY_LEFT), right = WasKeyReleased(GAME_KEY_RIGHT);
    if (!left && !right)
        return;
    const int level = s_desiredFocusLevel, from = s_desiredFocusSecretLevel;
    const int x = Value(GetLevelGraphicElement(level, from), 2);
    // From a story level (-1) the only candidate is secret 0. From secret 0 they are -1 and 1,
    // from secret 1 only 0. The first one lying in the pressed direction by x is taken.
    int candidates[2] = {std::max(-1, from - 1), from == -1 || from == 0 ? from + 1 : from};
    int to = from;
    for (int c : candidates) {
        if (c == from)
            continue;
        const int cx = Value(GetLevelGraphicElement(level, c), 2);
        if ((left && cx < x) || (right && cx >= x)) {
            to = c;
            break;
        }
    }
    to = std::clamp(to, -1, 2);
    if (to >= 0 && !IsSelectableSecretLevel(Place(), level, to))
        to = from;  // not selectable: the move is undone
    s_desiredFocusSecretLevel = to;
}

void CAIGame::StartChosenLevel()
{
    // A first launch asks the tutorial question first; otherwise the level loads into its start.
    if (s_isFirstLaunch && !s_HasTipTutorial) {
        s_HasTipTutorial = true;
        s_confirm = CONFIRM_FIRST_GAME_POPUP_BOXES;
        s_loadingNextState = STATE_CONFIRM;
        SwitchState(STATE_CONFIRM);
        return;
    }
    // A nonzero s_menuTransition stops further level choices until it is cleared.
    s_menuTransition = 1;
    SetLoadingType(LOADING_TYPE_GAMEPLAY);
    s_loadingNextState = STATE_LEVEL_START;
}

void CAIGame::SelectWorldLevelScreenProcessInput()
{
    ProcessLevelSelectionInput();
    ProcessSecretLevelSelectionInput();
    // After a choice, or during a transition, only the focus input runs.
    if (s_bSelectedLv || s_menuTransition != 0)
        return;
    const int button = FingerButton();
    if (button >= 0) {
        s_nPressedLvTouchID = button;
        // The highlight moves: the previous button gets its frame back and is kept as the last
        // one.
        if (button != s_scrollMenuSelected_New) {
            RestoreFrame(s_scrollMenuSelected_New);
            s_scrollMenuSelectedLast_New = s_scrollMenuSelected_New;
            s_scrollMenuSelected_New = button;
        }
        const int element = GetGivenLvAreaId(button);
        // Frame 21 is the held button's look and frame 20 the chosen one's.
        SetValue(element, 7, 21);
    } else {
        RestoreFrame(s_scrollMenuSelected_New);
        RestoreFrame(s_scrollMenuSelectedLast_New);
        s_scrollMenuSelected_New = s_scrollMenuSelectedLast_New = -1;
    }

    // A level starts only on a confirm released while a pressed id is held and the current touch
    // object is a list.
    if (WasKeyReleased(GAME_KEY_CONFIRM) && s_nPressedLvTouchID >= 0 && s_curObj &&
        s_curObj->m_kind == CAITouchObj::LIST) {
        SND_PlaySFXSound(SND_MENU_CONFIRM);
        s_bSelectedLv = true;
        SetValue(GetGivenLvAreaId(s_nPressedLvTouchID), 7, 20);
        _current_level = GetSelectedLevelIndex();
        _game_mode = GAME_MODE_STORY;
        InitLocation(_currentPlace);
        StartChosenLevel();
    } else if (WasKeyReleased(GAME_KEY_BACK)) {
        LeavePages(STATE_ISLAND);
    }
}

void CAIGame::SelectWorldLevelScreenUpdate()
{
    UpdateGameLayerAnims(kLayer);
    SelectWorldLevelScreenProcessInput();

    const int target = GetLevelGraphicElement(s_desiredFocusLevel, s_desiredFocusSecretLevel);
    if (s_desiredFocusLevel != s_focusLevel || s_desiredFocusSecretLevel != s_focusSecretLevel)
        s_focusState = 1;
    if (s_focusState == 1) {
        // The distance d is in 1/256 pixels, and speed = (min(d / 70, 256) * 500 + 2560) / 256
        // pixels a second. At 100 pixels (d = 25600) that is 185060 / 256 = 722, about 11.5 pixels
        // in 16 ms. Far away it stops rising at 510, and close up it falls to 10.
        const int64_t tx = int64_t(Value(target, 2)) * 256, ty = int64_t(Value(target, 3)) * 256;
        const int64_t dx = tx - s_focusPosX, dy = ty - s_focusPosY;
        const double d = std::sqrt(double(dx * dx + dy * dy));
        const int64_t speed = (std::min<int64_t>(int64_t(d) / 70, 256) * 500 + 2560) / 256;  // px/s
        const double step = double(speed) * 256 * _timeElapsed / 1000;
        // Under 2 pixels, or when this frame's step would overshoot, the focus snaps to the target
        // and takes on the desired level and secret.
        if (d < 512 || step >= d) {
            s_focusPosX = int32_t(tx), s_focusPosY = int32_t(ty);
            s_focusState = 0;
            s_focusLevel = s_desiredFocusLevel;
            s_focusSecretLevel = s_desiredFocusSecretLevel;
        } else {
            s_focusPosX += int32_t(double(dx) * step / d);
            s_focusPosY += int32_t(double(dy) * step / d);
        }
    }
    SetValue(kFocus, 2, s_focusPosX / 256);
    SetValue(kFocus, 3, s_focusPosY / 256);
    Menu_WindowUpdate(1);
}

void CAIGame::SelectWorldLevelScreenPaint()
{
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    const int place = Place();
    const bool complete = Complete();
    // The focus element is hidden for the layer's paint.
    SetValue(kFocus, 10, 0);
    PaintAllVisibleItems(kLayer, 0, 0, lh);

    const int list = AddLevelList();
    if (list >= 0) {
        int r[4] = {0, 0, 0, 0};
        if (CAISprite* gui = GetGUISprite(kGUIButtons))
            gui->GetFrameRect(r, 61, 0, 0, 0);
        // Touch buttons are frame 61's rect less 10 pixels on each side, and only open levels get
        // one; the secret areas follow as ids 13 and 14 once complete.
        const int w = r[2] - r[0] - 20, h = r[3] - r[1] - 20;
        auto add = [&](int element) {
            Touch_Add_List_Btn(1, list, Value(element, 2) + 10, Value(element, 3) + 10 + lh, w, h);
        };
        const int last = complete ? 12 : s_nextLevel;
        for (int i = 0; i <= last && i < kLevels; ++i)
            add(kFirstButton + i);
        if (complete) {
            add(kRightSecretArea);
            add(kLeftSecretArea);
        }
    }
    if (complete) {
        // Each notice wrapped within its half of the screen, above its secret level: at the
        // layout's width a long one ran over the other and past the screen's sides.
        const int W = Screen_Width(), half = W / 2 - 16;
        // Each notice is at most half the screen less 16 wide, with its centre kept 8 pixels clear
        // of the edges. On a 480-wide screen it is at most 224 wide.
        for (int element : {49, 50}) {
            static wchar_t copy[256];
            wrapped_text::Join(copy, std::size(copy), Text(1088));
            const int w = std::min(Value(element, 5), half);
            const int centre = std::clamp(lw + Value(element, 2) + Value(element, 5) / 2, 8 + w / 2, W - 8 - w / 2);
            PaintTextArea(copy, centre - lw - w / 2, Value(element, 3) + lh, w, Value(element, 6), Value(element, 10),
                          1, Value(element, 7), Value(element, 8), true, COLOR_NONE);
        }
    }
    // The pictured regions reach kStarsHeight below each button, to cover its star marks.
    if (text_fit::On()) {
        // The open levels' buttons with their stars: no text but their own labels stands on them.
        int r[4] = {0, 0, 0, 0};
        if (CAISprite* gui = GetGUISprite(kGUIButtons))
            gui->GetFrameRect(r, 61, 0, 0, 0);
        auto picture = [&](int element) {
            const int x = lw + Value(element, 2), y = lh + Value(element, 3);
            text_fit::Pictured(x + r[0], y + r[1], x + r[2], y + r[3] + kStarsHeight, "level button", true);
        };
        for (int i = 0; i <= (complete ? 12 : s_nextLevel) && i < kLevels; ++i)
            picture(kFirstButton + i);
        if (complete) {
            picture(kRightSecretArea);
            picture(kLeftSecretArea);
        }
    }

    if (CAISprite* font = _sprites[7]) {
        // A label keeps clear of its button's sides ("스테이지10" filled it from side to side).
        constexpr int kLabelPad = 10;
        int button[4] = {0, 0, 0, 0};
        if (CAISprite* gui = GetGUISprite(kGUIButtons))
            gui->GetFrameRect(button, 61, 0, 0, 0);
        const int room = button[2] - button[0] - 2 * kLabelPad;
        // Number labels go on levels 0 to min(11, s_nextLevel); level 12 has none. Language 3
        // starts at 95 %. A label 150 wide in 120 of room drops to 80 %.
        for (int i = 0; i <= std::min(11, s_nextLevel); ++i) {
            wchar_t number[32];
            WSPRINTFW(number, L"%s%d", Text(320), i + 1);
            int scale = s_gameLanguage == 3 ? 95 : 100;
            if (const int width = font->GetStringWidth(number) * scale / 100; room > 0 && width > room)
                scale = scale * room / width;
            const int e = kFirstLabel + i;
            font->DrawString(number, lw + Value(e, 2) + Value(e, 5) / 2, lh + Value(e, 3) + Value(e, 6) / 2, 3, 0, 255,
                             0, scale, scale, false, false, 0, false, true, false, COLOR_NONE);
        }
    }

    for (int k = 0; k < kStarSlots; ++k) {
        // In the last location star places 13 and 14 swap their slots, since 27 - 13 = 14.
        const int slot = place == 6 && k >= 13 ? 27 - k : k;
        const bool gold = HasLevelGoldStar(place, slot);
        if (HasLevelStar(place, slot))
            PaintGraphItem(kLayer, 100 + k, 0, 0, lh);
        if (gold)
            PaintGraphItem(kLayer, 70 + k, 0, 0, lh);
        if (HasLevelClearStar(place, slot))
            PaintGraphItem(kLayer, gold ? 85 + k : 70 + k, 0, 0, lh);
    }

    // Text 819 shows only when s_nextLevel is above 11.
    if (s_nextLevel > 11)
        PaintTextAreaItem(819, kLayer, 51, 0, lh);
    PaintTextAreaItem(kLocationNames[place], kLayer, 52, 0, lh);
    wchar_t score[64], line[128];
    Text_FormatNumber(GetGivenBigLevelHS(place), s_gameLanguage, score, 0);
    // The location's best score is written as a label and value, in the language's number format.
    WSPRINTFW(line, game_text::LabelValueFormat(), Text(994), score);
    PaintTextAreaItem(line, kLayer, 69, 0, lh);
    PaintTextAreaItem(844, kLayer, 53, 0, 0, lh, COLOR_SEA);
    PaintCard(place, lh);
    DrawNewKeyHints(_leftSoftkeyId, _rightSoftkeyId, false);
}

void CAIGame::SelectWorldLevelScreenExit()
{
    for (int slot : {kGUIButtons, kGUIMaps}) {
        if (CAISprite* s = GetGUISprite(slot)) {
            // The sprites Init loaded are released and their slots emptied, so the next Init loads
            // them again.
            s->drop();
            m_spritesGUI.data[slot] = nullptr;
        }
    }
    ResetMenuTransitionTime(100);
    Menu_ResetWindowAnim();
}

// ---- State 34: the grid of every story level

namespace {

constexpr int kGridCells = 91, kGridColumns = 13;
constexpr int kCellW = 40, kCellH = 37, kGridX = 80, kGridY = 100, kTextY = 120;

}  // namespace

void CAIGame::game_handleMessage_STATE_SELECT_LEVEL(int kind)
{
    switch (kind) {
    case MSG_INIT: StateSelectLevelInit(); break;
    case MSG_UPDATE: StateSelectLevelUpdate(); break;
    case MSG_PAINT: StateSelectLevelPaint(); break;
    default: break;
    }
}

void CAIGame::StateSelectLevelInit()
{
    Menu_ResetWindowAnim();
    s_selectLevelPos = 0;
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 254;
}

void CAIGame::StateSelectLevelUpdate()
{
    const int cell = FingerButton();
    if (cell >= 0 && cell != _currentPlace)
        s_selectLevelPos = cell;
    int pos = s_selectLevelPos;
    if (WasKeyReleased(GAME_KEY_UP))
        pos -= kGridColumns;
    if (WasKeyReleased(GAME_KEY_DOWN))
        pos += kGridColumns;
    if (WasKeyReleased(GAME_KEY_LEFT))
        --pos;
    if (WasKeyReleased(GAME_KEY_RIGHT))
        ++pos;
    // Moves wrap around the 91 cells: up from cell 5 gives -8, which becomes 83.
    if (pos < 0)
        pos += kGridCells;
    if (pos >= kGridCells)
        pos -= kGridCells;
    s_selectLevelPos = pos;
    if (WasKeyReleased(GAME_KEY_BACK)) {
        SwitchState(STATE_ISLAND);
    } else if (WasKeyReleased(GAME_KEY_CONFIRM)) {
        // A cell's row is taken as the location and its index as the level.
        StartLevel(GAME_MODE_STORY, s_selectLevelPos / kGridColumns, s_selectLevelPos);
    }
    Menu_WindowUpdate(1);
}

void CAIGame::StateSelectLevelPaint()
{
    ViDuz::SetColor(0xFF000000u);
    ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
    const int list = AddLevelList();
    CAISprite* font = _sprites[7];
    for (int i = 0; i < kGridCells; ++i) {
        const int row = i / kGridColumns, column = i % kGridColumns;
        const int x = kGridX + kCellW * column, y = kGridY + kCellH * row;
        // Every cell becomes a list button, added again on each paint.
        if (list >= 0)
            Touch_Add_List_Btn(1, list, 1, x, y, kCellW, kCellH, 0, -1, GAME_KEY_CONFIRM);
        if (i == s_selectLevelPos) {
            ViDuz::SetColor(0xFF00FF00u);
            ViDuz::FillRect(x, y, kCellW, kCellH);
        }
        if (font) {
            wchar_t text[8];
            // Column 12, the last level of each row, is labelled B and the others 1 to 12.
            if (column == 12)
                WSPRINTFW(text, L"B");
            else
                WSPRINTFW(text, L"%d", column + 1);
            font->DrawString(text, x + kCellW / 2, kTextY + kCellH * row, 3, COLOR_NONE);
        }
    }
}
