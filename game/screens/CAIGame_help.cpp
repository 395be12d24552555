// Screens that show text page by page: the help (state 10, twenty pages), the high scores (28,
// two pages of statistics) and the about text (9, one long text scrolling by itself). This file
// holds the shared page machinery and the help screen.
#include <algorithm>

#include "framework/CGame.h"
#include "game/draw/GameText.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/screens/WrappedText.h"
#include "game/screens/ScreenHelpers.h"

namespace {

// kPager is the layer the page machinery resets and animates. kHelpLayer holds the help screen's
// title item. kGUI is the GUI sprite slot that EnterPages loads and StateHelpExit releases.
constexpr int kPager = 35, kHelpLayer = 20;
constexpr int kGUI = 32;
constexpr int kRevealMs = 500;  // nothing but the background, panel and hints before

// The state that opened help, stored at init so that the back key knows where to return; -1 until
// help has been opened.
int s_helpOpener = -1;

}  // namespace

// Maps a help page to its text id. Pages 0-16 are consecutive ids, so page 5 gives 365. Pages
// 17-19 each pick a separate id, for example page 18 gives 1094. Anything outside 0-19 gives 0.
int CAIGame::HelpPageText(int page)
{
    if (page < 0 || page > 19)
        return 0;
    if (page <= 16)
        return 360 + page;
    return page == 17 ? 907 : page == 18 ? 1094 : 1095;
}

bool CAIGame::PageRevealed() { return s_genericTimer >= kRevealMs; }

COLOR_NAME CAIGame::PageTextColour()
{
    // Only languages 5-7 on small resources get their own colour; every other case gets
    // COLOR_NONE.
    return s_gameLanguage >= 5 && s_gameLanguage <= 7 && IsUsingSmallResource() ? COLOR_SEA : COLOR_NONE;
}

// Resets the pager layer and sets page 0 of 1. Type 1 (about) hands over to StartAboutText and
// returns its result with one page kept. Type 0 (help) gets 20 pages and any other type gets 2;
// both return 0.
int CAIGame::StartPageByPage(int type, int title)
{
    ResetMenuTransitionTime(150);
    ResetLayerData(kPager);
    _stateTimer = 1;
    _nCurrentPage = 0;
    _nNumberOfPages = 1;
    _nPageByPageType = _nCurrentPageType = type;
    _nPageByPageTitle = title;
    if (type == 1)
        return StartAboutText();
    _nNumberOfPages = type == 0 ? 20 : 2;
    return 0;
}

// Arrows and drags both move the page. Slot 1 or drag 2 goes back, slot 2 or drag 1 goes forward,
// and the result is clamped. On page 19 of 20, forward gives min(19, 20) = 19, so nothing changes
// and no sound plays.
void CAIGame::UpdatePageByPage()
{
    UpdateGameLayerAnims(kPager);
    if (_nPageByPageType == 1) {
        UpdateAboutText();
        return;
    }
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    // Each arrow is enabled only when its direction can move, so the left one is off on page 0 and
    // the right one is off on the last page.
    screen_helpers::PageArrow(_nCurrentPage > 0, 1, lw + 165, lh + 854, 94, 66);
    screen_helpers::PageArrow(_nCurrentPage < _nNumberOfPages - 1, 2, lw + 407, lh + 854, 94, 66);
    int speed = 1, distance = 0;
    int drag =
        getPointerTouchOnDragDir(speed, distance, true, 110, 2, true, 0, 0, Screen_Width(), Screen_Height(), false);
    // One flick, one page: a finger that goes on after its page has turned turns no more.
    static bool turned = false;
    // The latch clears only when the touch is released, so one held drag turns at most one page.
    if (!s_touchPressed)
        turned = false;
    if (drag == 1 || drag == 2) {
        if (turned)
            drag = 0;
        turned = true;
    }
    // A confirm counts only with a touched object. The key is reset so the same release is not
    // read again.
    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM) && s_curObj;
    const int slot = confirm ? s_curObj->m_slot : 0;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);
    int page = _nCurrentPage;
    if (slot == 1 || drag == 2)
        page = std::max(0, page - 1);
    else if (slot == 2 || drag == 1)
        page = std::min(_nNumberOfPages - 1, page + 1);
    if (page != _nCurrentPage) {
        _nCurrentPage = page;
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
    }
}

// Nothing is painted before the reveal time. The about text has no page indicator.
void CAIGame::PaintPageByPage()
{
    if (!PageRevealed())
        return;
    switch (_nPageByPageType) {
    case 0: PaintPageByPageHelp(); break;
    case 1: PaintPageByPageAbout(); break;
    case 2: PaintPageByPageHighScores(); break;
    default: break;
    }
    if (_nPageByPageType != 1)
        PaintPageIndicator(_nCurrentPage, _nNumberOfPages, 0, PageTextColour());
}

void CAIGame::PaintPageByPageHelp()
{
    CAISprite* font = _sprites[7];
    const int gap = font ? font->m_lineGap : 0;
    // The wider line gap is set only for this text and restored afterwards, so other users of
    // sprite 7 keep their own gap.
    if (font)
        font->m_lineGap = gap + 10;
    // In the words of the device in hand, where the page has them.
    wrapped_text::PaintTextArea(game_text::ForDevice(HelpPageText(_nCurrentPage)), kPager, 1, PageTextColour());
    if (font)
        font->m_lineGap = gap;
}

// A page's way back: the back sound, then `next` once the menu has closed.
void CAIGame::LeavePages(int next)
{
    SND_PlaySFXSound(SND_MENU_BACK);
    s_menuTransition = 4;
    s_loadingNextState = next;
}

void CAIGame::EnterPages()
{
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 204;
    Menu_ResetWindowAnim();
    LoadGUISprite(kGUI, true);
}

// Paints frame 22 of the GUI sprite, then the full-width panel. Help uses y 354 with height 340;
// high scores use 283 with 543.
void CAIGame::PaintPagesFrame(int panelY, int panelH)
{
    if (CAISprite* gui = GetGUISprite(kGUI))
        gui->PaintFrame(22, CGame::GetLogicWidthOffset(), CGame::GetLogicHeighOffset(), 0);
    PaintNewRectBG(0, panelY, Screen_Width(), panelH);
}

void CAIGame::game_handleMessage_STATE_HELP(int kind)
{
    switch (kind) {
    case MSG_INIT: StateHelpInit(); break;
    case MSG_UPDATE: StateHelpUpdate(); break;
    case MSG_PAINT: StateHelpPaint(); break;
    case MSG_EXIT: StateHelpExit(); break;
    default: break;
    }
}

void CAIGame::StateHelpInit()
{
    EnterPages();
    s_helpOpener = s_stateLast;
    if (_sprites[7])
        _sprites[7]->m_palette = 11;
    ResetLayerData(kPager);
    ResetLayerData(kHelpLayer);
    StartPageByPage(0, 235);
}

void CAIGame::StateHelpUpdate()
{
    UpdateGameLayerAnims(kHelpLayer);
    UpdatePageByPage();
    if (WasKeyReleased(GAME_KEY_BACK))
        LeavePages(s_helpOpener == STATE_INFORMATION ? STATE_INFORMATION : STATE_INGAME_MENU);
    Menu_WindowUpdate(1);
}

void CAIGame::StateHelpPaint()
{
    PaintPagesFrame(354, 340);
    PaintPageByPage();
    DrawNewKeyHints(253, 204, false);
    // The title item and the arrow clipping wait for the reveal; the frame and key hints are
    // painted from the first frame.
    if (!PageRevealed())
        return;
    PaintTextAreaItem(235, kHelpLayer, 5);
    ClipPagerArrows(_nCurrentPage, _nNumberOfPages);
}

void CAIGame::StateHelpExit() { ReleaseGUISprite(kGUI); }
