// The Custom levels page (state 53): the players' level sets read at run time, one set a page,
// each level with its best score; a level that does not compile shows its fault (file, line,
// column) in place of a score and cannot be started. A tap on a level, or Up/Down and Enter,
// plays it with the story's rules and comes back here; the files are read again each time the
// page opens, so an edited level plays without a rebuild. Reached from the main menu.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/draw/GameText.h"
#include "game/draw/LayoutPaint.h"
#include "game/level/LevelSets.h"
#include "game/level/PlayerLevel.h"
#include "game/screens/CustomLevels.h"
#include "game/screens/LevelEditor.h"

namespace {

constexpr int kPanelY = 250, kPanelH = 610;
constexpr int kListTop = 384, kListBottom = customlevels::kButtonsTop - 6;
constexpr int kRowH = 56, kBrokenRowH = 112;
constexpr int kFirstRowSlot = 10;
constexpr int kTitle = 845, kNoSets = 846, kBy = 847, kNotPlayed = 848, kSetFault = 849, kFolder = 850;

std::vector<levelsets::Set> s_sets;
int s_page = 0, s_focus = 0, s_first = 0;  // the set shown, its focused level, its first row shown
std::wstring s_scratch;

// Latin-1 from a player's file as the language's font draws it.
std::wstring Wide(const std::string& text) { return game_text::DrawableLatin1(text); }

wchar_t* Scratch(const std::wstring& text)
{
    s_scratch = text;
    return s_scratch.data();
}

std::wstring TextOf(int id)
{
    const wchar_t* t = game_text::Text(id);
    return t ? std::wstring(t) : std::wstring();
}

const levelsets::Set* Shown() { return s_page >= 0 && s_page < int(s_sets.size()) ? &s_sets[size_t(s_page)] : nullptr; }

// Rows are centred on the screen, whatever its width.
constexpr int kRowW = 560;
int RowLeft() { return Screen_Width() / 2 - kRowW / 2; }

int RowHeight(const levelsets::Level& l) { return l.ok ? kRowH : kBrokenRowH; }

// The rows that fit from s_first on.
int RowsShown(const levelsets::Set& set)
{
    int y = kListTop, n = 0;
    for (size_t i = size_t(s_first); i < set.levels.size(); ++i, ++n) {
        y += RowHeight(set.levels[i]);
        if (y > kListBottom)
            break;
    }
    return std::max(1, n);
}

void KeepFocusShown(const levelsets::Set& set)
{
    const int count = int(set.levels.size());
    s_focus = std::clamp(s_focus, 0, std::max(0, count - 1));
    s_first = std::clamp(s_first, 0, std::max(0, count - 1));
    if (s_focus < s_first)
        s_first = s_focus;
    while (s_focus >= s_first + RowsShown(set) && s_first < s_focus)
        ++s_first;
}

// The fault as the page shows it: the file's name, not its whole path.
std::string ShortError(const levelsets::Set& set, const std::string& error)
{
    return error.rfind(set.path, 0) == 0 ? error.substr(set.path.size()) : error;
}

void Play(const levelsets::Level& level)
{
    leveltext::Error error;
    // Compiled again as it is started: the file may have changed since the page was read.
    if (!playerlevel::Open(level.path, error, STATE_CUSTOM_LEVELS, false)) {
        CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
        for (levelsets::Set& s : s_sets)
            for (levelsets::Level& l : s.levels)
                if (l.path == level.path)
                    l.ok = false, l.error = levelsets::Displayable(error.Text(), 400);
        return;
    }
    CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
    playerlevel::Start();
}

void Update()
{
    if (level_editor::PageButtons())
        return;
    const levelsets::Set* set = Shown();
    const int lh = CGame::GetLogicHeighOffset();
    if (set) {
        int y = kListTop;
        for (int i = s_first; i < int(set->levels.size()); ++i) {
            const int h = RowHeight(set->levels[size_t(i)]);
            if (y + h > kListBottom)
                break;
            CAIGame::Touch_Add_Button(1, kFirstRowSlot + i - s_first, 0, CAITouchObj::RECT, RowLeft(), lh + y, kRowW, h,
                                      -1, GAME_KEY_CONFIRM, 0);
            y += h;
        }
    }
    // A row's tap is read before the pager's, which takes every confirm with a touch object.
    if (CAIGame::WasKeyReleased(GAME_KEY_CONFIRM) && set) {
        const CAITouchObj* obj = CAIGame::s_curObj;
        const int row = obj ? obj->m_slot - kFirstRowSlot + s_first : s_focus;
        if ((!obj || obj->m_slot >= kFirstRowSlot) && row >= 0 && row < int(set->levels.size())) {
            CAIGame::ResetAKey(GAME_KEY_CONFIRM);
            s_focus = row;
            if (set->levels[size_t(row)].ok) {
                Play(set->levels[size_t(row)]);
                return;
            }
            CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
        }
    }
    if (set) {
        const int before = s_focus;
        if (CAIGame::WasKeyReleased(GAME_KEY_UP))
            --s_focus;
        if (CAIGame::WasKeyReleased(GAME_KEY_DOWN))
            ++s_focus;
        KeepFocusShown(*set);
        if (s_focus != before)
            CAIGame::SND_PlaySFXSound(SND_MENU_BROWSE_2);
    }
    const int page = CAIGame::_nCurrentPage;
    CAIGame::UpdatePageByPage();
    if (CAIGame::WasKeyReleased(GAME_KEY_LEFT))
        CAIGame::_nCurrentPage = std::max(0, CAIGame::_nCurrentPage - 1);
    if (CAIGame::WasKeyReleased(GAME_KEY_RIGHT))
        CAIGame::_nCurrentPage = std::min(CAIGame::_nNumberOfPages - 1, CAIGame::_nCurrentPage + 1);
    if (CAIGame::_nCurrentPage != page) {
        s_page = CAIGame::_nCurrentPage;
        s_focus = s_first = 0;
    }
    // A button keeps its slot's first rectangle: when the rows move, they are made again.
    static int shownPage = -1, shownFirst = -1;
    if (s_page != shownPage || s_first != shownFirst)
        CAIGame::Touch_RemoveLayer(1);
    shownPage = s_page, shownFirst = s_first;
}

void PaintRow(CAISprite* font, const levelsets::Set& set, int index, int y)
{
    const levelsets::Level& level = set.levels[size_t(index)];
    const int lh = CGame::GetLogicHeighOffset(), left = RowLeft();
    const int h = RowHeight(level);
    // Each row on a band of its own; the focused one lighter, with a bright edge.
    ViDuz::SetColorRGBA(index == s_focus ? 0xFF2E4A8Au : 0xFF262C5Au);
    ViDuz::FillRect(left, lh + y + 3, kRowW, h - 6);
    if (index == s_focus) {
        ViDuz::SetColorRGBA(0xFFFAD23Cu);
        ViDuz::FillRect(left, lh + y + 3, 6, h - 6);
    }
    font->DrawString(Scratch(Wide(level.title)), left + 18, lh + y + kRowH / 2, 6, level.ok ? COLOR_NONE : COLOR_RED);
    if (level.ok) {
        const int best = levelsets::BestScore(level.path);
        font->DrawString(Scratch(best > 0 ? game_text::Drawable(std::to_wstring(best)) : TextOf(kNotPlayed)),
                         left + kRowW - 16, lh + y + kRowH / 2, 10, COLOR_SAND);
        return;
    }
    // The fault under the level's name, from its file, line and column on, in the row's width.
    std::wstring text = Wide(ShortError(set, level.error));
    const int width = 528;
    const int first = font->GetSubStringIndex(text.c_str(), 0, width);
    std::wstring line1 = text.substr(0, size_t(std::max(1, first))), line2;
    if (size_t(first) < text.size()) {
        const int second = font->GetSubStringIndex(text.c_str(), first, width);
        line2 = text.substr(size_t(first), size_t(std::max(1, second - first)));
    }
    font->DrawString(Scratch(line1), left + 18, lh + y + kRowH + 4, 6, COLOR_RED);
    if (!line2.empty())
        font->DrawString(Scratch(line2), left + 18, lh + y + kRowH + 34, 6, COLOR_RED);
}

void Paint()
{
    const int sw = Screen_Width();
    const int lh = CGame::GetLogicHeighOffset();
    if (CAISprite* title = CAIGame::_sprites[5])
        title->DrawString(Scratch(TextOf(kTitle)), sw / 2, 50, 17, COLOR_NONE);
    CAISprite* font = CAIGame::_sprites[7];
    if (!font || !CAIGame::PageRevealed())
        return;
    level_editor::PaintPageButtons();
    const levelsets::Set* set = Shown();
    if (!set) {
        std::wstring hint = TextOf(kNoSets) + game_text::Drawable(L"\n") + TextOf(kFolder) +
                            game_text::Drawable(L"\n") + Wide(levelsets::PlayerFolder());
        s_scratch = hint;
        const SWrapResult wrap = font->WraptextB(s_scratch.data(), sw - 80, 0, false);
        font->DrawPageB(s_scratch.data(), wrap, sw / 2, lh + kPanelY + 60, 0, wrap.lines, 17, COLOR_NONE);
        return;
    }
    std::wstring head = Wide(set->title);
    font->DrawString(Scratch(head), sw / 2, lh + kPanelY + 36, 3, COLOR_YELLOW);
    if (!set->author.empty())
        font->DrawString(Scratch(TextOf(kBy) + game_text::Drawable(L" ") + Wide(set->author)), sw / 2,
                         lh + kPanelY + 80, 3, COLOR_SAND);
    if (!set->error.empty()) {
        const std::wstring fault = TextOf(kSetFault) + game_text::Drawable(L" ") + Wide(ShortError(*set, set->error));
        const int cut = font->GetSubStringIndex(fault.c_str(), 0, 560);
        font->DrawString(Scratch(fault.substr(0, size_t(std::max(1, cut)))), RowLeft(), lh + kListTop - 20, 6,
                         COLOR_RED);
    }
    const layout_paint::SSavedClip clip;
    ViDuz::SetClip(0, lh + kListTop, sw, kListBottom - kListTop);
    int y = kListTop;
    for (int i = s_first; i < int(set->levels.size()); ++i) {
        if (y + RowHeight(set->levels[size_t(i)]) > kListBottom)
            break;
        PaintRow(font, *set, i, y);
        y += RowHeight(set->levels[size_t(i)]);
    }
    clip.restore();
    CAIGame::PaintPageByPage();  // the set's number among the sets
    CAIGame::ClipPagerArrows(CAIGame::_nCurrentPage, CAIGame::_nNumberOfPages);
}

}  // namespace

std::string customlevels::ShownSetPath()
{
    const levelsets::Set* set = Shown();
    return set ? set->path : std::string();
}

std::string customlevels::FocusedLevelPath()
{
    const levelsets::Set* set = Shown();
    return set && s_focus >= 0 && s_focus < int(set->levels.size()) ? set->levels[size_t(s_focus)].path : std::string();
}

void CAIGame::game_handleMessage_STATE_CUSTOM_LEVELS(int kind)
{
    switch (kind) {
    case MSG_INIT: {
        EnterPages();
        s_sets = levelsets::List();
        // Each level and fault the page shows, for whoever reads the trace.
        for (const levelsets::Set& set : s_sets) {
            if (!set.error.empty())
                Trace("custom fault %s", set.error.c_str());
            for (const levelsets::Level& level : set.levels)
                if (level.ok)
                    Trace("custom level %s | %s", level.path.c_str(), level.title.c_str());
                else
                    Trace("custom fault %s", level.error.c_str());
        }
        StartPageByPage(3, kTitle);
        _nNumberOfPages = std::max(1, int(s_sets.size()));
        s_page = std::clamp(s_page, 0, _nNumberOfPages - 1);
        _nCurrentPage = s_page;
        if (const levelsets::Set* set = Shown())
            KeepFocusShown(*set);
        break;
    }
    case MSG_UPDATE:
        Update();
        if (WasKeyReleased(GAME_KEY_BACK))
            LeavePages(STATE_MAIN);
        Menu_WindowUpdate(1);
        break;
    case MSG_PAINT:
        PaintPagesFrame(kPanelY, kPanelH);
        Paint();
        DrawNewKeyHints(253, 204, false);
        break;
    case MSG_EXIT: ReleaseGUISprite(32); break;
    default: break;
    }
}
