// The confirm box (state 31): one yes-or-no question chosen by the confirm kind, painted over the
// frozen level or the menu background, and the answer carried out; and the message box (state 32)
// with its single way back to the main menu.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/level/PlayerLevel.h"
#include "game/controller/CAchievement.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/GameText.h"
#include "game/screens/ScreenHelpers.h"

namespace {

constexpr int kConfirmMenu = 11;
constexpr int kLayer = 32;
constexpr int kDialogSprite = 32, kMenuFrameSprite = 17;
// Update raises the veil by 24 a frame up to this value: 0, 24, and so on to 168, then 180 on the
// eighth frame.
constexpr int kVeilMax = 180;
constexpr int kBoxMargin = 28;  // a message's lines from the sides of the box behind them
// These are text ids that also serve as menu ids: an answer counts as yes only when the selected
// id equals kYes.
constexpr int kYes = 206, kNo = 207;
// Each menu entry is ANDed with this mask before it is painted as a text id.
constexpr int kIdMask = int(0x9FF4FFFFu);

// Yes is index 0 and no is index 1; ConfirmDefaultAnswer returns one of these indices.
int s_confirmList[2] = {kYes, kNo};

using game_text::Text;

// The question of each kind; -1 for a kind that asks nothing.
int QuestionText(int kind)
{
    // Indexed by confirm kind; any kind outside 0 to 15 gets -1, so no question text is drawn.
    static constexpr int kQuestions[16] = {214, 205, 211, 219, 100, 214,  222, 740,
                                           208, 801, 802, -1,  740, 1080, 201, 201};
    return kind >= 0 && kind < 16 ? kQuestions[kind] : -1;
}

// Kinds 0-4 and 13 are asked over the frozen level.
bool OverLevel(int kind) { return (kind >= 0 && kind <= CONFIRM_CONTINUE) || kind == CONFIRM_TILT_CONTROL; }

using screen_helpers::Transition;

// Sets the loading type, starts the menu transition and names the state that follows loading.
void Loading(int type, int state)
{
    CAIGame::SetLoadingType(type);
    CAIGame::s_menuTransition = 1;
    CAIGame::s_loadingNextState = state;
}

// Two resolution modes use frame 76 as the dialog background; every other mode uses frame 22.
int DialogBackgroundFrame()
{
    const int mode = ScreenGeometry_Mode();
    return mode == RESOLUTION_MODE_320X480 || mode == RESOLUTION_MODE_3 ? 76 : 22;
}

void PaintVeil()
{
    // _nMenuAlpha is clamped to 0 to 255 and shifted into the top byte of the fill colour.
    ViDuz::SetColorRGBA(unsigned(std::clamp(CAIGame::_nMenuAlpha, 0, 255)) << 24);
    ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
}

}  // namespace

// Three kinds start on yes (index 0); every other kind starts on no.
int CAIGame::ConfirmDefaultAnswer(int kind)
{
    return kind == CONFIRM_CONTINUE || kind == CONFIRM_STORY_TEXTS || kind == CONFIRM_FIRST_GAME_POPUP_BOXES ? 0 : 1;
}

// The price rises by 25000 for each gift index: page 1, item 2 is gift 6 and costs 250000.
int CAIGame::GalleryGiftPrice(int page, int item) { return (page * 4 + item) * 25000 + 100000; }

// ---- Confirm box (state 31)

void CAIGame::game_handleMessage_STATE_CONFIRM(int kind)
{
    switch (kind) {
    case MSG_INIT: StateConfirmInit(); break;
    case MSG_UPDATE: StateConfirmUpdate(); break;
    case MSG_PAINT: StateConfirmPaint(); break;
    case MSG_EXIT: StateConfirmExit(); break;
    default: break;
    }
}

void CAIGame::StateConfirmInit()
{
    s_frame_HL_id = -1;
    ResetMenuTransitionTime(70);
    // The default answer must be in place before Menu_Init builds the two-entry menu.
    s_menuLastIndex[kConfirmMenu] = ConfirmDefaultAnswer(s_confirm);
    Menu_Init(kConfirmMenu, s_confirmList, 2, 2);
    Menu_ResetWindowAnim();
    _leftSoftkeyId = 204;
    _rightSoftkeyId = 254;
    // Kinds from CONFIRM_SAVE_AND_RETURN up start with no veil and need the dialog sprite for
    // their background.
    if (s_confirm >= CONFIRM_SAVE_AND_RETURN) {
        _nMenuAlpha = 0;
        if (!GetGUISprite(kDialogSprite))
            LoadGUISprite(kDialogSprite, true);
    }
    // This stays true until StateConfirmExit clears it.
    s_bConfirmInited = true;
}

void CAIGame::StateConfirmUpdate()
{
    Menu_Update();
    // Key 7 answers only when no menu transition is running, so a held key does not answer during
    // the fade.
    if (WasKeyPressed(7) && s_menuTransition == 0)
        ConfirmAnswer(Menu_GetSelectedID() == kYes);
    Menu_WindowUpdate(1);
    // The veil fades in only while the dialog sprite is loaded.
    if (GetGUISprite(kDialogSprite))
        _nMenuAlpha = std::min(kVeilMax, _nMenuAlpha + 24);
}

void CAIGame::ConfirmAnswer(bool yes)
{
    switch (s_confirm) {
    // On yes this only saves and starts no transition; on no it returns to the in-game menu.
    case CONFIRM_SAVE:
        if (yes)
            SaveWrite();
        else
            Transition(STATE_INGAME_MENU);
        break;
    case CONFIRM_QUIT_TO_MAIN_MENU:
        if (!yes) {
            Transition(STATE_INGAME_MENU);
            break;
        }
        // The save is written before the gameplay unload is queued.
        SaveWrite();  // this build has no rating prompt whose state would be cleared here
        Loading(LOADING_TYPE_UNLOAD_GAMEPLAY, playerlevel::LeaveTo(STATE_MAIN));
        break;
    case CONFIRM_QUIT_TO_WORLD_MAP:
        if (!yes) {
            Transition(STATE_INGAME_MENU);
            break;
        }
        SaveWrite();
        Loading(LOADING_TYPE_UNLOAD_GAMEPLAY, playerlevel::LeaveTo(STATE_ISLAND));
        break;
    case CONFIRM_RESTART_LEVEL:
        if (yes)
            Loading(LOADING_TYPE_RESTARTLVL, STATE_LEVEL_START);
        else
            Transition(STATE_INGAME_MENU);
        break;
    case CONFIRM_CONTINUE:
        if (!yes) {
            // A story player who gives up a level goes back to the map of its locations, where the
            // next try starts, not to the title menu.
            const bool story = _game_mode == GAME_MODE_STORY || _game_mode == GAME_MODE_INSTANT_PLAY;
            Loading(LOADING_TYPE_UNLOAD_GAMEPLAY, playerlevel::LeaveTo(story ? STATE_ISLAND : STATE_MAIN));
            SaveWrite();
            break;
        }
        // Yes saves, sets up the place for the current mode, and saves again. Boss rush always
        // restarts at place 0, level 12; the other modes reload the current place.
        SaveWrite();
        if (_game_mode == GAME_MODE_STORY || _game_mode == GAME_MODE_INSTANT_PLAY) {
            InitLocation(_currentPlace);
            Loading(LOADING_TYPE_RESTARTLVL, STATE_LEVEL_START);
        } else if (_game_mode == GAME_MODE_BOSS_RUSH) {
            _currentPlace = 0;
            _current_level = 12;
            InitLocation(0);
            Loading(LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS, STATE_LEVEL_START);
        } else {
            InitLocation(_currentPlace);
            Loading(LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS, STATE_LEVEL_START);
        }
        SaveWrite();
        break;
    case CONFIRM_SAVE_AND_RETURN:
        if (yes)
            SaveWrite();
        else
            Transition(STATE_MAIN);
        break;
    case CONFIRM_ERASE_PROGRESS:
        if (!yes) {
            Transition(s_stateLast);
            break;
        }
        // After the save is deleted, the message box shows message 0, the text that
        // StateMessageInit picks for it.
        SaveDelete();
        SetMMCursorInOptions();
        s_message = 0;
        Transition(STATE_MESSAGE);
        break;
    case CONFIRM_POPUP_BOXES:
        m_isDeactivatedPopUp = !yes;
        Transition(STATE_ISLAND);
        break;
    case CONFIRM_STORY_TEXTS:
        _story = yes;
        // The story-text answer chains straight into the pop-up question by changing the kind and
        // entering the confirm state again.
        s_confirm = CONFIRM_POPUP_BOXES;
        Transition(STATE_CONFIRM);
        break;
    case CONFIRM_TRAJECTORY_AID:
        s_useBallTrajectory = yes;
        // The next question comes from StateConfirmExit, which turns this kind into
        // CONFIRM_BULLET_TIME.
        Transition(STATE_CONFIRM);
        break;
    case CONFIRM_BULLET_TIME:
        s_useBulletTime = yes;
        Transition(STATE_ISLAND);
        break;
    case CONFIRM_FIRST_GAME_POPUP_BOXES:
        m_isDeactivatedPopUp = !yes;
        s_touch_ani_cnt = 0;
        s_can_touch = true;
        SaveWrite();
        Loading(LOADING_TYPE_GAMEPLAY, STATE_LEVEL_START);
        break;
    case CONFIRM_TILT_CONTROL:
        m_isGyroscope = yes;
        if (yes)
            m_nGyroscopeMode = 0;
        SaveWrite();
        // Yes opens the in-game menu; no resumes play.
        Transition(yes ? STATE_INGAME_MENU : STATE_INGAME);
        break;
    case CONFIRM_BUY_GIFT:
        if (yes) {
            // The gift index is checked before _gifts is written, but the price is charged and
            // counted in _stats[16] in any case.
            const int gift = _galleryPage * 4 + _galleryItem;
            const int price = GalleryGiftPrice(_galleryPage, _galleryItem);
            if (gift >= 0 && gift < int(std::size(_gifts)))
                _gifts[gift] = 1;
            m_storyModeScore -= price;
            _stats[16] += price;
            SaveWrite();
            CAchievement::OnCollectGift(gift);
        }
        Transition(STATE_GALLERY);
        break;
    case CONFIRM_BUY_SHOP_ITEM:
        if (yes) {
            BuyItem(s_nCurShopBuyItem, 1);
            SaveWrite();
        }
        Transition(STATE_SHOP_BUY);
        break;
    default: break;
    }
}

void CAIGame::StateConfirmExit()
{
    if (s_confirm == CONFIRM_TRAJECTORY_AID)
        s_confirm = CONFIRM_BULLET_TIME;
    // Kinds outside 0 to CONFIRM_CONTINUE are the ones that loaded the dialog sprite in Init, so
    // they release it here.
    if (s_confirm < 0 || s_confirm > CONFIRM_CONTINUE)
        ReleaseGUISprite(kDialogSprite);
    s_bConfirmInited = false;
}

void CAIGame::StateConfirmPaint()
{
    const int kind = s_confirm;
    // A player's level's way back names the page or the editor it leads to.
    const int question = kind == CONFIRM_QUIT_TO_WORLD_MAP ? playerlevel::WayBackQuestion() : QuestionText(kind);
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    // Kinds asked over the level paint the frozen game under the veil. The clip is set again after
    // the freeze so that the veil and the menu cover the whole screen.
    if (OverLevel(kind)) {
        PaintIngameFreeze();
        ViDuz::SetClip(0, 0, W, H);
        PaintVeil();
        PaintNewConfirmMenus(question);
        return;
    }
    const int state = s_stateCurrent;
    // While the shop, the gallery or the main menu is current, only the veil is painted. Elsewhere
    // the dialog background comes first, or the main menu background when the sprite is missing.
    if (state != STATE_SHOP_BUY && state != STATE_GALLERY && state != STATE_MAIN) {
        if (CAISprite* dialog = GetGUISprite(kDialogSprite)) {
            const int frame = DialogBackgroundFrame();
            dialog->PaintFrame(frame, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(), 0);
            PaintVeil();
        } else {
            PaintMMBG();
        }
    } else {
        PaintVeil();
    }
    PaintNewConfirmMenus(question);
}

// Draws the question inside layout item 15's box, wrapped to its width, then the two answer rows.
// The font's palette and line gap are changed only for the question and are put back afterwards.
// The question is copied into a local buffer of at most 1023 characters first.
void CAIGame::PaintNewConfirmMenus(int questionText)
{
    using layout_paint::V;

    const int W = Screen_Width(), H = Screen_Height();
    const int wo = CGame::GetLogicWidthOffset();
    ViDuz::SetClip(0, 0, W, H);
    if (CAISprite* frame = GetGUISprite(kMenuFrameSprite))
        frame->PaintFrame(3, wo, 0, 0);

    const int bx = V(kLayer, 15, 2), by = V(kLayer, 15, 3), bw = V(kLayer, 15, 5);
    CAISprite* font = _sprites[7];
    wchar_t* source = questionText >= 0 ? Text(questionText) : nullptr;
    if (font && source && bw > 0) {
        wchar_t question[1024];
        int n = 0;
        for (; source[n] && n < 1023; ++n)
            question[n] = source[n];
        question[n] = 0;
        const int savedPalette = font->m_palette, savedGap = font->m_lineGap;
        font->m_palette = 9;
        font->m_lineGap = 2;
        const SWrapResult lines = font->WraptextB(question, bw, 0, false);
        // Each line's height includes the 2-pixel gap set just above, so block is the question's
        // full height.
        const int block = lines.lines * (font->LineHeightBase() + 2);
        int y = by;
        // In the gallery and the shop, a price line is drawn 15 pixels above the box, and the
        // question moves down by its own height.
        if (s_stateCurrent == STATE_GALLERY || s_stateCurrent == STATE_SHOP_BUY) {
            const long long price =
                s_stateCurrent == STATE_GALLERY ? GalleryGiftPrice(_galleryPage, _galleryItem) : s_nCurShopBuyMoney;
            wchar_t money[64], line[256];
            GetMoneyString(price, money);
            WSPRINTFW(line, L"%s %s", Text(1079), money);
            font->DrawString(line, W / 2, by - 15, 3, COLOR_NONE);
            y = by + block;
        }
        font->DrawPageB(question, lines, wo + bx + bw / 2, y, 0, lines.lines, 3, COLOR_NONE);
        font->m_palette = savedPalette;
        font->m_lineGap = savedGap;
    }

    Touch_Add_List(1, 2, 0, 42, 7, 10);
    for (int j = 0; j < 2; ++j) {
        const bool selected = j == s_menuSelection;
        PaintGraphItemTouch(kLayer, 9 + j, 50, selected);
        SetParamValue(kLayer, 13 + j, 8, selected ? 4 : 10);
        // The menu's current entries are used when it has that many; otherwise the default
        // yes-and-no ids are used.
        const int entry = j < s_menuNumItems ? s_menuCurrent[j] : s_confirmList[j];
        PaintTextAreaItem(entry & kIdMask, kLayer, 13 + j);
    }
    // The right softkey id is passed first here, the reverse of the order used on the achievements
    // list.
    DrawNewKeyHints(_rightSoftkeyId, _leftSoftkeyId, false);
}

// ---- Message box (state 32)

void CAIGame::game_handleMessage_STATE_MESSAGE(int kind)
{
    switch (kind) {
    case MSG_INIT: StateMessageInit(); break;
    case MSG_UPDATE: StateMessageUpdate(); break;
    case MSG_PAINT: StateMessagePaint(); break;
    case MSG_EXIT: StateMessageExit(); break;
    default: break;
    }
}

void CAIGame::StateMessageInit()
{
    Menu_ResetWindowAnim();
    // Message 0 takes its text from text id 270; any other message keeps the s_messageString that
    // was set before this state began.
    if (s_message == 0)
        s_messageString = Text(270);
    _leftSoftkeyId = 204;
    _rightSoftkeyId = 254;
    if (!GetGUISprite(kDialogSprite))
        LoadGUISprite(kDialogSprite, true);
    if (s_message == 0)
        _nMenuAlpha = 0;
}

void CAIGame::StateMessageUpdate()
{
    Menu_Update();
    // Any press of key 7 leads back to the main menu, and the title music restarts unless the
    // music volume is 0.
    if (WasKeyPressed(7) && s_menuTransition == 0) {
        Transition(STATE_MAIN);
        if (s_nVolumeMusic != 0)
            SND_PlayBGMusic(SND_MUSIC_TITLE, true);
    }
    Menu_WindowUpdate(1);
    if (GetGUISprite(kDialogSprite))
        _nMenuAlpha = kVeilMax;
}

void CAIGame::StateMessagePaint()
{
    const int W = Screen_Width(), H = Screen_Height();
    const int wo = CGame::GetLogicWidthOffset(), ho = CGame::GetLogicHeighOffset();
    ViDuz::SetClip(0, 0, W, H);
    if (CAISprite* dialog = GetGUISprite(kDialogSprite)) {
        const int frame = DialogBackgroundFrame();
        dialog->PaintFrame(frame, wo, ho, 0);
        dialog->PaintFrame(67, wo, ho + 884, 0);
        PaintVeil();
        if (CAISprite* menuFrame = GetGUISprite(kMenuFrameSprite))
            menuFrame->PaintFrame(3, wo, 0, 0);
    } else {
        PaintMMBG();
    }
    CAISprite* font = _sprites[7];
    if (font && s_messageString) {
        wchar_t text[1024];
        int n = 0;
        for (; s_messageString[n] && n < 1023; ++n)
            text[n] = s_messageString[n];
        text[n] = 0;
        const int savedPalette = font->m_palette, savedGap = font->m_lineGap;
        font->m_palette = 11;
        font->m_lineGap = font->LineHeightBase() / 2;
        // Inside the box behind it (menu frame 3), a margin from its sides as the question has;
        // without the box, the screen's width.
        int boxW = 0, boxH = 0;
        // With a box 500 wide, the lines wrap at 500 - 56 = 444. A box no wider than 112, or no
        // box at all, leaves the screen width minus 10.
        if (CAISprite* menuFrame = GetGUISprite(kMenuFrameSprite))
            layout_paint::FrameSize(menuFrame, 3, boxW, boxH);
        const int width = boxW > 4 * kBoxMargin ? boxW - 2 * kBoxMargin : W - 10;
        const SWrapResult lines = font->WraptextB(text, width, 0, false);
        // A single line is drawn as a plain string; two or more go through the page drawer.
        if (lines.lines >= 2)
            font->DrawPageB(text, lines, W / 2, 397, 0, lines.lines, 3, COLOR_NONE);
        else
            font->DrawString(text, W / 2, 397, 3, COLOR_NONE);
        font->m_lineGap = savedGap;
        // Bit 0x200 of the running time makes the prompt blink: shown for 512 units, then hidden
        // for 512.
        if (s_game_totalExecutionTime & 0x200) {
            font->m_palette = 10;
            font->DrawString(Text(321), W / 2, H - 40, 3, COLOR_NONE);
        }
        font->m_palette = savedPalette;
    }
    DrawNewKeyHints(_rightSoftkeyId, _leftSoftkeyId, false);
    // The whole screen is made one touch area, so a tap anywhere counts as a press.
    Touch_add_full_screen();
}

void CAIGame::StateMessageExit() { ReleaseGUISprite(kDialogSprite); }
