// The achievements list (state 47): thirty achievements on three pages of ten rows, reached from
// the records hub; and the banner that shows newly made achievements over every screen for six
// seconds after the last one.
#include <algorithm>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/screens/WrappedText.h"
#include "game/draw/GameText.h"
#include "game/draw/PluralText.h"
#include "game/screens/ScreenHelpers.h"

namespace {

// Layer numbers: every layout lookup in this file names one of these two as its first argument.
constexpr int kList = 4, kPager = 35;
// Three pages of ten rows make thirty entries, and the achievement on page p, row r is number p *
// 10 + r, from 0 to 29.
constexpr int kPages = 3, kRows = 10;
// Item bases: row r uses items base + r, so each base reserves ten consecutive items in the list
// layer.
constexpr int kRowHighlight = 19, kRowIcon = 29, kRowLock = 39;
constexpr int kGUIMenu = 32, kGUIButtons = 25, kGUIIcons = 33, kGUITouch = 29;
// These touch slots sit just above the row slots 0 to 9 that Update registers, so the one slot
// number read from s_curObj tells a row from an arrow.
constexpr int kPrevSlot = 10, kNextSlot = 11;
// Init lowers pager item 3 by this many pixels, and the page indicator is painted with the same
// offset.
constexpr int kIndicatorDrop = 29;

CAchievement* Achievements() { return CAchievement::GetAchievement(); }

using game_text::Text;

// Fills a full-width band: its top is the element's parameter 3 plus the logical height offset,
// and its height is the element's parameter 6.
void BlackBand(int layer, int element)
{
    ViDuz::SetColorRGBA(0xBFu << 24);
    ViDuz::FillRect(0, CAIGame::GetParamValue(layer, element, 3) + CGame::GetLogicHeighOffset(), Screen_Width(),
                    CAIGame::GetParamValue(layer, element, 6));
}

}  // namespace

// With fewer than two pages, the pager is painted unclipped. Otherwise the clip hides the arrow
// that leads nowhere: on page 0 only the right half is drawn (w = 640 gives x 320, width 320), and
// on the last page only the left half. Middle pages draw both halves.
void CAIGame::ClipPagerArrows(int page, int pages)
{
    const int w = Screen_Width(), h = Screen_Height();
    if (pages < 2) {
        PaintAllVisibleItems(kPager);
        return;
    }
    // The clip in force before the call is kept here and put back after the pager is painted, so
    // later painting is not cut to half the screen.
    const layout_paint::SSavedClip clip;
    if (page == 0)
        ViDuz::SetClip(w / 2, 0, w - w / 2, h);
    else if (page == pages - 1)
        ViDuz::SetClip(0, 0, w / 2, h);
    PaintAllVisibleItems(kPager);
    clip.restore();
}

// The page number is shown 1-based: page 0 of 3 reads "1 / 3".
void CAIGame::PaintPageIndicator(int page, int pages, int dy, COLOR_NAME colour)
{
    wchar_t text[32];
    WSPRINTFW(text, L"%d / %d", page + 1, pages);
    PaintTextAreaItem(text, kPager, 0, 0, 0, dy, colour);
}

void CAIGame::game_handleMessage_STATE_ACHIEVEMENT(int kind)
{
    switch (kind) {
    case MSG_INIT: StateAchievementInit(); break;
    case MSG_UPDATE: StateAchievementUpdate(); break;
    case MSG_PAINT: StateAchievementPaint(); break;
    case MSG_EXIT: StateAchievementExit(); break;
    default: break;
    }
}

// Refreshes the ten rows for the current page. Each icon gets its achievement number in parameter
// 6, and page 2, row 3 writes 23. A row's lock stays visible unless that achievement is made, and
// it is also shown when there is no achievement object. Only the selected row shows its highlight.
void CAIGame::SetAchievementLayerValue()
{
    CAchievement* made = Achievements();
    for (int r = 0; r < kRows; ++r) {
        const int n = s_curAchievementPage * kRows + r;
        SetParamValue(kList, kRowIcon + r, 6, n);
        SetParamValue(kList, kRowIcon + r, 10, 1);
        SetGraphItemVisibility(kList, kRowLock + r, made && made->IsAchievementMake(GAME_ACHIEVEMENT(n)) ? 0 : 1);
        SetGraphItemVisibility(kList, kRowHighlight + r, r == s_scrollMenuSelected_New ? 1 : 0);
    }
}

void CAIGame::StateAchievementInit()
{
    // The layers are reset before any parameter is written; the pager drop below is applied after
    // this reset.
    ResetLayerData(kList);
    ResetLayerData(kPager);
    s_curAchievementPage = 0;
    s_scrollMenuSelected_New = 0;
    if (s_loopingMusicId != 1)
        SND_PlayBGMusic(SND_MUSIC_TITLE, true);
    // The pack stays open only while the three GUI sprites load, and StateAchievementExit releases
    // those same three sprites.
    ViDuz::Pack_Open("15");
    for (int slot : {kGUIMenu, kGUIButtons, kGUIIcons})
        LoadGUISprite(slot, false);
    ViDuz::Pack_Close();
    SetAchievementLayerValue();
    Menu_ResetWindowAnim();
    _leftSoftkeyId = 253;
    _rightSoftkeyId = 204;
    // This adds the drop to the stored value once on each Init.
    SetParamValue(kPager, 3, 3, GetParamValue(kPager, 3, 3) + kIndicatorDrop);
    SetParamValue(kList, 0, 6, 22);
}

void CAIGame::StateAchievementUpdate()
{
    // The row buttons and arrows are registered again on every update.
    UpdateGameLayerAnims(kList);
    UpdateGameLayerAnims(kPager);
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    for (int r = 0; r < kRows; ++r) {
        int rect[4];
        GetGraphItemRectTouch(rect, kList, kRowIcon + r);
        // The item rect is read as a centre with a size: rect {200, 300, 80, 40} gives a button at
        // (160, 280 + lh), 80 by 40.
        Touch_Add_Button(1, r, 0, CAITouchObj::RECT, rect[0] - rect[2] / 2, rect[1] - rect[3] / 2 + lh, rect[2],
                         rect[3], -1, GAME_KEY_CONFIRM, 0);
    }
    // Each arrow is enabled only when a page lies in its direction.
    screen_helpers::PageArrow(s_curAchievementPage > 0, kPrevSlot, lw + 165, lh + 883, 94, 66);
    screen_helpers::PageArrow(s_curAchievementPage < kPages - 1, kNextSlot, lw + 407, lh + 883, 94, 66);

    // Leaving does not return early, so the rest of this update still runs on this frame.
    if (WasKeyReleased(GAME_KEY_BACK)) {
        LeavePages(STATE_RECORD);
    }
    // A confirm with a touch object yields its slot, otherwise -1, and the key is consumed so it
    // does not fire again.
    const bool confirm = WasKeyReleased(GAME_KEY_CONFIRM) && s_curObj;
    const int slot = confirm ? s_curObj->m_slot : -1;
    if (confirm)
        ResetAKey(GAME_KEY_CONFIRM);
    // Tapping the row that is already selected makes no sound and changes nothing.
    if (slot >= 0 && slot < kRows && slot != s_scrollMenuSelected_New) {
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
        s_scrollMenuSelected_New = slot;
    }
    // A drag result of 1 counts as the next-page arrow and 2 as the previous one; any other result
    // leaves the page alone.
    int speed = 1, distance = 0;
    const int drag =
        getPointerTouchOnDragDir(speed, distance, true, 110, 2, true, 0, 0, Screen_Width(), Screen_Height(), false);
    int page = s_curAchievementPage;
    // The page is clamped to the range 0 to 2: on page 2, "next" gives min(3, 2) = 2, and the
    // unchanged page plays no sound.
    if (slot == kNextSlot || drag == 1)
        page = std::min(page + 1, kPages - 1);
    else if (slot == kPrevSlot || drag == 2)
        page = std::max(page - 1, 0);
    if (page != s_curAchievementPage) {
        s_curAchievementPage = page;
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
    }
    SetAchievementLayerValue();
    Menu_WindowUpdate(1);
}

void CAIGame::StateAchievementPaint()
{
    const int lw = CGame::GetLogicWidthOffset(), lh = CGame::GetLogicHeighOffset();
    PaintAllVisibleItems(kList, 0, 0, lh);
    if (CAISprite* gui = GetGUISprite(kGUIMenu))
        gui->PaintFrame(67, lw, lh + 884, 0);
    PaintTextAreaItem(956, kList, 5);
    BlackBand(kList, 1);
    CAchievement* made = Achievements();
    // Without an achievement object the total is 0. Plural is given a count that is never
    // negative.
    const int total = made ? made->GetTotalObtainedPoint() : 0;
    wchar_t number[64], line[256];
    Text_FormatNumber(total, s_gameLanguage, number, 0);
    wrapped_text::Join(line, std::size(line), number, game_text::Plural(1070, unsigned(std::max(0, total))));
    PaintTextAreaItem(line, kList, 6);
    // The selected row is clamped so that n stays on the current page.
    const int row = std::clamp(s_scrollMenuSelected_New, 0, kRows - 1);
    const int n = s_curAchievementPage * kRows + row;
    // For languages 5 to 7, western digits are forced only while this points value is formatted,
    // and the flag is put back at once.
    const bool west = s_isUsingWestLangNum;
    if (s_gameLanguage >= 5 && s_gameLanguage <= 7)
        s_isUsingWestLangNum = true;
    Text_FormatNumber(CAchievement::GetGivenItemPoint(n), s_gameLanguage, number, 0);
    s_isUsingWestLangNum = west;
    PaintTextAreaItem(number, kList, 9 + row);
    // The text ids follow the achievement number: n = 23 reads ids 1033 and 1063.
    PaintTextAreaItem(1010 + n, kList, 7);
    wrapped_text::PaintTextArea(1040 + n, kList, 8, COLOR_NONE);
    PaintPageIndicator(s_curAchievementPage, kPages, kIndicatorDrop, COLOR_NONE);
    ClipPagerArrows(s_curAchievementPage, kPages);
    DrawNewKeyHints(253, 204, true);
}

void CAIGame::StateAchievementExit()
{
    for (int slot : {kGUIMenu, kGUIButtons, kGUIIcons})
        ReleaseGUISprite(slot);
    LoadGUISprite(kGUITouch, true);
}

namespace {

// The banner's first line, below the level's HUD bar: higher, it stood over the time and its label.
constexpr int kBannerY = 160;

}  // namespace

// Returns a percentage for the banner icons. room is screenHeight + iconHeight / 2 - 160. If every
// icon plus a 10-pixel gap fits in room, the result is 100. Otherwise the icons shrink to fit,
// down to a floor of 50. Example: sh 480, h 64 and 6 queued give room 352, which is less than 444,
// so (352 / 6 - 10) * 100 / 64 = 75.
int CAIGame::AchievementBannerScale(int queued, int iconHeight, int screenHeight)
{
    // An empty queue or a zero height returns 100 before the division below.
    if (queued <= 0 || iconHeight <= 0)
        return 100;
    const int room = screenHeight + iconHeight / 2 - kBannerY;
    if (queued * (iconHeight + 10) <= room)
        return 100;
    return std::max(50, (room / queued - 10) * 100 / iconHeight);
}

void CAIGame::PaintAchievement()
{
    if (m_nAchievementShowCounter < 0)
        m_nAchievementShowCounter = 0;
    if (m_nAchievementShowCounter <= 0)
        return;
    // The frame's length, not the clock reading of the frame (m_nCurrentFrameTime).
    m_nAchievementShowCounter -= _timeElapsedWithoutBulletTime;
    // Run out exactly at 0 too: a queue left behind would come back with the next achievement.
    if (m_nAchievementShowCounter <= 0) {
        m_nAchievementShowCounter = 0;
        m_nCurrentAchievementCount = 0;
        return;
    }
    // The countdown above still runs while the banner is hidden behind the loading screen.
    if (s_stateCurrent == STATE_LOADING && m_bShowLevelCompleteWhenLoading)
        return;
    const int sw = Screen_Width(), sh = Screen_Height();
    if (CAISprite* font = s_gameFonts[4])
        font->DrawString(Text(1071), sw - 184, kBannerY, 10, COLOR_NONE);
    // The icon sprite is requested from LoadGUISprite on every paint.
    CAISprite* icons = LoadGUISprite(kGUIIcons, true);
    if (!icons)
        return;
    int w, h;
    layout_paint::FrameSize(icons, 0, w, h);
    // At most thirty icons are drawn, one per achievement.
    const int n = std::clamp(m_nCurrentAchievementCount, 0, 30);
    const int scale = AchievementBannerScale(n, h, sh);
    int y = kBannerY;
    for (int k = 0; k < n; ++k) {
        // Half of the scaled width is added to x: with w = 64 and scale 75, 64 * 75 / 200 = 24, so
        // x is sw - 145.
        icons->PaintFrame(m_CurrentAchievement[k], sw + w * scale / 200 - 169, y, 0, 0, 0, 255, 0, scale, scale,
                          nullptr, -1);
        // Each icon moves y down by its scaled height plus the same 10-pixel gap that
        // AchievementBannerScale allowed for.
        y += h * scale / 100 + 10;
    }
}
