// The high scores (state 28): two pages of the saved statistics, the general ones and then one
// row per game mode. "%d" shows the low 32 bits of a 64-bit statistic, as the game always has.
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"

namespace {

constexpr int kScoresLayer = 21;

// How FormatStatistic renders a value: kTime through ConvertTime, kNumber through
// Text_FormatNumber in the game language, kMoney through GetMoneyString, and kPlain as "%d".
enum EShown { kPlain, kTime, kNumber, kMoney };

// One statistics row: the label's text id, the index into _stats and how the value is shown.
struct SRow {
    int label, statistic;
    EShown shown;
};

// Page 0: nine rows in drawing order. The statistic indexes do not follow that order.
constexpr SRow kGeneral[9] = {{782, 0, kPlain},  {776, 2, kTime},    {783, 1, kNumber},
                              {784, 3, kPlain},  {778, 13, kNumber}, {777, 14, kPlain},
                              {787, 15, kMoney}, {785, 16, kMoney},  {786, 17, kPlain}};
// Page 1: one row per game mode, all eight shown plain.
constexpr SRow kModes[8] = {{604, 4, kPlain}, {605, 5, kPlain}, {600, 7, kPlain},  {603, 10, kPlain},
                            {606, 8, kPlain}, {608, 9, kPlain}, {607, 12, kPlain}, {752, 11, kPlain}};

using game_text::Text;
}  // namespace

void CAIGame::FormatStatistic(int64_t value, int shown, wchar_t* out)
{
    switch (shown) {
    case kTime: ConvertTime(value, 0, out); break;
    case kNumber: Text_FormatNumber(value, s_gameLanguage, out, 0); break;
    case kMoney: GetMoneyString((long long)value, out); break;
    // Only the low 32 bits are printed: a value of 4294967301 (2^32 + 5) shows as 5.
    default: WSPRINTFW(out, L"%d", int32_t(uint32_t(uint64_t(value)))); break;
    }
}

// Page 0 draws nine rows at y = 328 + 56r, from 328 to 776. Page 1 puts heading 602 with no value
// at 328, then eight rows from 384, so both pages end at 776. Without font sprite 7 only the title
// item is painted.
void CAIGame::PaintPageByPageHighScores()
{
    PaintTextAreaItem(240, kScoresLayer, 3);
    CAISprite* font = _sprites[7];
    if (!font)
        return;
    const int lw = CGame::GetLogicWidthOffset();
    const COLOR_NAME labelColour = PageTextColour();
    auto row = [&](int label, const wchar_t* value, int y) {
        font->DrawString(Text(label), lw + 30, y, 6, labelColour);
        if (value)
            font->DrawString(const_cast<wchar_t*>(value), lw + 610, y, 10, COLOR_SAND);
    };
    wchar_t value[64];
    if (_nCurrentPage == 0) {
        for (int r = 0; r < 9; ++r) {
            FormatStatistic(_stats[kGeneral[r].statistic], kGeneral[r].shown, value);
            row(kGeneral[r].label, value, 328 + 56 * r);
        }
        return;
    }
    row(602, nullptr, 328);
    for (int r = 0; r < 8; ++r) {
        FormatStatistic(_stats[kModes[r].statistic], kModes[r].shown, value);
        row(kModes[r].label, value, 384 + 56 * r);
    }
}

void CAIGame::game_handleMessage_STATE_HIGHSCORE(int kind)
{
    switch (kind) {
    case MSG_INIT: StateHighScoreInit(); break;
    case MSG_UPDATE: StateHighScoreUpdate(); break;
    case MSG_PAINT: StateHighScorePaint(); break;
    case MSG_EXIT: StateHighScoreExit(); break;
    default: break;
    }
}

void CAIGame::StateHighScoreInit()
{
    EnterPages();
    StartPageByPage(2, 240);
    ResetLayerData(kScoresLayer);
}

void CAIGame::StateHighScoreUpdate()
{
    UpdateGameLayerAnims(kScoresLayer);
    UpdatePageByPage();
    if (WasKeyReleased(GAME_KEY_BACK))
        LeavePages(STATE_RECORD);
    Menu_WindowUpdate(1);
}

void CAIGame::StateHighScorePaint()
{
    PaintPagesFrame(283, 543);
    PaintPageByPage();
    DrawNewKeyHints(253, 204, false);
    if (PageRevealed())
        ClipPagerArrows(_nCurrentPage, _nNumberOfPages);
}

void CAIGame::StateHighScoreExit() { ReleaseGUISprite(32); }
