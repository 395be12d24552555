// The Custom levels page (state 53): the players' level sets read at run time, one set a page,
// each level with its best score; a level that does not compile shows its fault (file, line,
// column) in place of a score and cannot be started. The list scrolls with the focus, the wheel
// and a drag; a tap gives a row the focus and a tap on the focused row (or Enter) plays it with
// the story's rules and comes back here. The files are listed again each time the page opens
// and compiled a few a frame, so an edited level plays without a rebuild and a large folder
// never stops the page. Reached from the main menu.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/CGame.h"
#include "framework/LineBreak.h"
#include "framework/ScreenGeometry.h"
#include "framework/TextFit.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/controller/KeyFocus.h"
#include "game/draw/GameText.h"
#include "game/draw/UiPalette.h"
#include "game/draw/LayoutPaint.h"
#include "game/editor/SafeSave.h"
#include "game/level/LevelSets.h"
#include "game/level/PlayerLevel.h"
#include "game/screens/CustomLevels.h"
#include "game/screens/LevelEditor.h"
#include "game/screens/LevelEditorState.h"
#include "platform/Input.h"

namespace {

constexpr int kPanelY = 250, kPanelH = 610;
constexpr int kHeadTop = 364, kListBottom = customlevels::kButtonsTop - 6;
constexpr int kRowH = 56, kNoteH = 30, kMostNoteLines = 5;
constexpr unsigned kLineFrames = 120;              // a text longer than its place moves on a line this often
constexpr int kFirstRowSlot = 20, kMostRows = 16;  // 14-16: the key hints'
constexpr int kDragSlop = 24;                      // a press moved further is a drag, never a tap
constexpr size_t kBytesAFrame = 256 * 1024;        // level text compiled a frame, at least one level
constexpr int kTitle = 845, kNoSets = 846, kBy = 847, kNotPlayed = 848, kFolder = 850;
constexpr int kUnreadable = 866, kOnlyFirst = 867, kOnlyFirstSets = 1380;

struct SListRow {
    int index, y, h;
};

std::vector<levelsets::Set> s_sets;
size_t s_setsFound = 0;          // in the folders, past the limit too
std::vector<size_t> s_compiled;  // per set: its levels before this one are compiled
std::map<std::string, int> s_scores;
std::string s_listFault;
int s_page = 0, s_focus = 0, s_first = 0;  // the set shown, its focused level, its first row shown
std::wstring s_scratch;
unsigned s_frames = 0;  // the page's own clock, for texts that scroll
// The level played or edited from here, which the focus comes back to; none after the main menu.
std::string s_backSet, s_backLevel;
int s_backFirst = 0;
bool s_toMain = false;
std::set<std::string> s_tracedLines;  // fault lines the probe was told of

// What the page draws, made once rather than every frame (a row's texts, a set's notes, the rows
// shown): a level compiled or refused makes its row's texts and the rows' layout again.
struct SRowText {
    bool built = false;
    std::wstring title, right;             // its name; its best score or "not played"
    std::vector<std::wstring> faultLines;  // a refused level's fault, wrapped
};
std::vector<std::vector<SRowText>> s_rowTexts;   // per set, per level
std::vector<std::vector<std::wstring>> s_notes;  // per set
std::vector<bool> s_notesBuilt;
unsigned s_layoutVersion = 0;  // a row's height may have changed

void LevelChanged(size_t set, size_t level)
{
    if (set < s_rowTexts.size() && level < s_rowTexts[set].size())
        s_rowTexts[set][level].built = false;
    ++s_layoutVersion;
}

struct SDrag {
    bool down = false, moved = false;
    int startY = 0, startFirst = 0;
} s_drag;

// UTF-8 from a player's file as the language's font draws it.
std::wstring Wide(const std::string& text) { return game_text::DrawableUtf8(text); }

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
constexpr int kRowW = 560, kFaultW = 528;
int RowLeft() { return Screen_Width() / 2 - kRowW / 2; }

// A row's name from its left, its score or "not played" to its right, kept apart.
constexpr int kTitleX = 18, kRightX = 16, kColumnGap = 16;

std::function<int(const std::wstring&)> Measure(CAISprite* font)
{
    return [font](const std::wstring& line) {
        std::wstring copy = line;
        return font->GetStringWidth(copy.data());
    };
}

// A text in lines of at most `width` pixels, as many as it needs, broken where the language
// lets a line end (line_break), anywhere in a word too long for a line (a path).
std::vector<std::wstring> WrapLines(CAISprite* font, const std::wstring& text, int width)
{
    return line_break::WrapDrawn(text, width, Measure(font));
}

// Of a text's `total` lines, the first of the `shown` its place holds: all of them move past in
// turn, waiting a while at either end.
size_t FirstLineShown(size_t total, size_t shown)
{
    if (total <= shown)
        return 0;
    const size_t steps = total - shown, at = s_frames / kLineFrames % (steps + 3);
    return at < 1 ? 0 : std::min(at - 1, steps);
}

// The fault as the page shows it: the file's name, not its whole path.
std::string ShortError(const levelsets::Set& set, const std::string& error)
{
    return error.rfind(set.path, 0) == 0 ? error.substr(set.path.size()) : error;
}

std::wstring FormatTwo(int id, int a, int b)
{
    const wchar_t* format = game_text::Text(id);
    if (!format)
        return {};
    wchar_t line[256];
    WSPRINTFW(line, format, a, b);
    return line;
}

// The lines under the set's title: how many of the sets and of its levels are listed and why,
// and its fault.
std::vector<std::wstring> SetNotes(const levelsets::Set& set)
{
    CAISprite* font = CAIGame::_sprites[7];
    std::vector<std::wstring> notes;
    if (!font)
        return notes;
    auto add = [&](const std::wstring& text) {
        for (std::wstring& l : WrapLines(font, text, kRowW))
            notes.push_back(std::move(l));
    };
    if (s_setsFound > s_sets.size())
        add(FormatTwo(kOnlyFirstSets, int(s_sets.size()), int(s_setsFound)));
    if (set.found > int(set.levels.size()))
        add(FormatTwo(kOnlyFirst, int(set.levels.size()), set.found));
    if (!set.error.empty())
        add(customlevels::FaultShown(set, set.fault));
    return notes;
}

size_t IndexOf(const levelsets::Set& set) { return size_t(&set - s_sets.data()); }

const std::vector<std::wstring>& Notes(const levelsets::Set& set)
{
    const size_t i = IndexOf(set);
    if (!s_notesBuilt[i] && CAIGame::_sprites[7]) {
        s_notes[i] = SetNotes(set);
        s_notesBuilt[i] = true;
    }
    return s_notes[i];
}

// The notes shown at a time; more scroll through.
int NoteLinesShown(const levelsets::Set& set) { return std::min(int(Notes(set).size()), kMostNoteLines); }

int ListTop(const levelsets::Set& set) { return kHeadTop + 20 + NoteLinesShown(set) * kNoteH; }

const SRowText& RowText(CAISprite* font, const levelsets::Set& set, int index)
{
    const levelsets::Level& level = set.levels[size_t(index)];
    SRowText& t = s_rowTexts[IndexOf(set)][size_t(index)];
    if (t.built)
        return t;
    t = {};
    t.built = true;
    if (level.checked && level.ok) {
        const auto it = s_scores.find(levelsets::ScoreKey(level.path));
        const int best = it == s_scores.end() ? 0 : it->second;
        t.right = best > 0 ? game_text::Drawable(std::to_wstring(best)) : TextOf(kNotPlayed);
    } else if (level.checked) {
        t.faultLines = WrapLines(font, customlevels::FaultShown(set, level.fault), kFaultW);
    }
    // A name too long for its place ends in an ellipsis before the score.
    const int right = t.right.empty() ? 0 : Measure(font)(t.right) + kColumnGap;
    t.title = line_break::CutDrawn(Wide(level.title), kRowW - kTitleX - kRightX - right, Measure(font),
                                   game_text::Drawable(L"\u2026"));
    return t;
}

// A refused level's row holds its fault's lines under its name, as many as the list has room
// for; a fault longer than that scrolls through them.
size_t FaultLines(const levelsets::Set& set, int index)
{
    CAISprite* font = CAIGame::_sprites[7];
    return font ? RowText(font, set, index).faultLines.size() : 2;
}

size_t FaultLinesShown(const levelsets::Set& set, int index)
{
    const int room = (kListBottom - ListTop(set) - kRowH + 4) / kNoteH;
    return std::clamp(FaultLines(set, index), size_t(1), size_t(std::max(1, room)));
}

int RowHeight(const levelsets::Set& set, int index)
{
    const levelsets::Level& l = set.levels[size_t(index)];
    return !l.checked || l.ok ? kRowH : kRowH - 4 + kNoteH * int(FaultLinesShown(set, index));
}

std::vector<SListRow> LayOutRows(const levelsets::Set& set)
{
    std::vector<SListRow> rows;
    int y = ListTop(set);
    for (int i = s_first; i < int(set.levels.size()) && int(rows.size()) < kMostRows; ++i) {
        const int h = RowHeight(set, i);
        if (y + h > kListBottom && !rows.empty())
            break;
        rows.push_back({i, y, h});
        y += h;
    }
    return rows;
}

// The rows shown from s_first on, top to bottom, laid out again only when they may have moved.
const std::vector<SListRow>& ShownRows(const levelsets::Set& set)
{
    static std::vector<SListRow> rows;
    static const levelsets::Set* forSet = nullptr;
    static int forFirst = -1;
    static unsigned forVersion = 0;
    if (forSet != &set || forFirst != s_first || forVersion != s_layoutVersion) {
        rows = LayOutRows(set);
        forSet = &set, forFirst = s_first, forVersion = s_layoutVersion;
    }
    return rows;
}

void KeepFocusShown(const levelsets::Set& set)
{
    const int count = int(set.levels.size());
    s_focus = std::clamp(s_focus, 0, std::max(0, count - 1));
    s_first = std::clamp(s_first, 0, std::max(0, count - 1));
    if (s_focus < s_first)
        s_first = s_focus;
    while (s_first < s_focus) {
        const std::vector<SListRow>& rows = ShownRows(set);
        if (!rows.empty() && rows.back().index >= s_focus)
            break;
        ++s_first;
    }
}

// The list moved by the wheel or a drag: the focus stays on a row shown.
void ScrollTo(const levelsets::Set& set, int first)
{
    const int last = int(set.levels.size()) - 1;
    s_first = std::clamp(first, 0, std::max(0, last));
    // No further than the set's last level at the bottom of the list.
    while (s_first > 0) {
        --s_first;
        const std::vector<SListRow>& fits = ShownRows(set);
        if (fits.empty() || fits.back().index < last) {
            ++s_first;
            break;
        }
    }
    const std::vector<SListRow>& rows = ShownRows(set);
    if (!rows.empty())
        s_focus = std::clamp(s_focus, rows.front().index, rows.back().index);
}

TouchLayer* RowLayer() { return CAIGame::s_touch_vector.length > 1 ? CAIGame::s_touch_vector.data[1] : nullptr; }

CAITouchObj* RowObj(int slot)
{
    if (TouchLayer* objs = RowLayer())
        for (CAITouchObj* o : *objs)
            if (o->m_slot == slot)
                return o;
    return nullptr;
}

// The rows' buttons moved in place as the list scrolls: the page's other buttons, and the
// keys' focus on them, stay.
void PlaceRows(const levelsets::Set* set)
{
    const int lh = CGame::GetLogicHeighOffset();
    static const std::vector<SListRow> none;
    const std::vector<SListRow>& rows = set ? ShownRows(*set) : none;
    for (int k = 0; k < kMostRows; ++k) {
        const int slot = kFirstRowSlot + k;
        CAITouchObj* obj = RowObj(slot);
        if (k >= int(rows.size())) {
            if (obj)
                CAIGame::Touch_RemoveObj(1, CAIGame::Touch_GetObjID(1, obj));
            continue;
        }
        const SListRow& r = rows[size_t(k)];
        if (!obj) {
            CAIGame::Touch_Add_Button(1, slot, 0, CAITouchObj::RECT, RowLeft(), lh + r.y, kRowW, r.h, -1,
                                      GAME_KEY_CONFIRM, 0);
            continue;
        }
        obj->m_x = RowLeft(), obj->m_y = lh + r.y, obj->m_w = kRowW, obj->m_h = r.h;
    }
}

// Compiles the page's levels a few at a time, the rows shown first, then the set shown, then
// the others: the page opens at once and each frame stays short whatever the sets hold.
void CompileSome()
{
    size_t spent = 0;
    auto compile = [&spent](levelsets::Level& level) {
        spent += std::max<size_t>(levelsets::Compile(level), 1);
        for (size_t i = 0; i < s_sets.size(); ++i)
            if (!s_sets[i].levels.empty() && &level >= &s_sets[i].levels.front() && &level <= &s_sets[i].levels.back())
                LevelChanged(i, size_t(&level - s_sets[i].levels.data()));
        if (level.ok)
            Trace("custom level %s | %s", level.path.c_str(), level.title.c_str());
        else
            Trace("custom fault %s", level.error.c_str());
    };
    if (levelsets::Set* set = s_page < int(s_sets.size()) ? &s_sets[size_t(s_page)] : nullptr) {
        std::vector<int> shown;  // compiling one may lay the rows out again
        for (const SListRow& r : ShownRows(*set))
            if (!set->levels[size_t(r.index)].checked)
                shown.push_back(r.index);
        for (int index : shown)
            if (spent < kBytesAFrame)
                compile(set->levels[size_t(index)]);
    }
    for (size_t n = 0; n < s_sets.size() && spent < kBytesAFrame; ++n) {
        const size_t i = (size_t(std::max(0, s_page)) + n) % s_sets.size();
        std::vector<levelsets::Level>& levels = s_sets[i].levels;
        size_t& next = s_compiled[i];
        for (; next < levels.size() && spent < kBytesAFrame; ++next)
            if (!levels[next].checked)
                compile(levels[next]);
    }
}

void Play(const levelsets::Level& level)
{
    leveltext::Error error;
    // Compiled again as it is started: the file may have changed since the page was read.
    if (!playerlevel::Open(level.path, error, STATE_CUSTOM_LEVELS, false)) {
        CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
        for (size_t i = 0; i < s_sets.size(); ++i)
            for (size_t k = 0; k < s_sets[i].levels.size(); ++k)
                if (levelsets::Level& l = s_sets[i].levels[k]; l.path == level.path) {
                    l.checked = true, l.ok = false, l.fault = error;
                    l.error = levelsets::Displayable(error.Text(), 400);
                    LevelChanged(i, k);
                }
        return;
    }
    CAIGame::SND_PlaySFXSound(SND_MENU_CONFIRM);
    Trace("custom play %s", level.path.c_str());
    playerlevel::Start();
}

// A finger or the mouse pressed on the list and moved up or down scrolls it, a row a row's height.
void DragList(const levelsets::Set* set)
{
    const int lh = CGame::GetLogicHeighOffset();
    if (!CAIGame::s_touchPressed) {
        s_drag.down = false;
        return;
    }
    const int y = CAIGame::s_touch_y;
    if (!s_drag.down) {
        s_drag = {true, false, y, s_first};
        if (!set || y < lh + ListTop(*set) || y > lh + kListBottom)
            s_drag.startFirst = -1;  // not on the list
        return;
    }
    if (s_drag.startFirst < 0 || !set)
        return;
    const int dy = y - s_drag.startY;
    if (std::abs(dy) > kDragSlop)
        s_drag.moved = true;
    if (s_drag.moved)
        ScrollTo(*set, s_drag.startFirst - dy / kRowH);
}

// The keys' focus moved onto a row makes it the page's focus: "Edit" edits it and Enter plays it.
// Only a move counts, so a tap elsewhere keeps the focus it gave.
void FollowKeyFocus(const levelsets::Set& set)
{
    static int last[4] = {};
    int x = 0, y = 0, w = 0, h = 0;
    if (!keyfocus::Shown() || !keyfocus::Region(x, y, w, h))
        return;
    if (last[0] == x && last[1] == y && last[2] == w && last[3] == h)
        return;
    last[0] = x, last[1] = y, last[2] = w, last[3] = h;
    const int lh = CGame::GetLogicHeighOffset();
    for (const SListRow& r : ShownRows(set))
        if (x == RowLeft() && y == lh + r.y && w == kRowW && h == r.h)
            s_focus = r.index;
}

void Update()
{
    ++s_frames;
    CompileSome();
    const levelsets::Set* set = Shown();
    DragList(set);
    PlaceRows(set);
    if (set)
        FollowKeyFocus(*set);
    if (level_editor::PageButtons())
        return;
    // A row's tap is read before the pager's, which takes every confirm with a touch object. A
    // tap on a row gives it the focus; on the focused row it plays it. The end of a drag is no tap.
    if (CAIGame::WasKeyReleased(GAME_KEY_CONFIRM) && set) {
        const CAITouchObj* obj = CAIGame::s_curObj;
        const int row = obj ? obj->m_slot - kFirstRowSlot + s_first : s_focus;
        if ((!obj || obj->m_slot >= kFirstRowSlot) && row >= 0 && row < int(set->levels.size())) {
            CAIGame::ResetAKey(GAME_KEY_CONFIRM);
            if (s_drag.moved) {
                s_drag.moved = false;
            } else if (row != s_focus) {
                s_focus = row;
                CAIGame::SND_PlaySFXSound(SND_MENU_BROWSE_2);
            } else if (!set->levels[size_t(row)].checked || set->levels[size_t(row)].ok) {
                Play(set->levels[size_t(row)]);
                return;
            } else {
                CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
            }
        }
    }
    if (set)
        KeepFocusShown(*set);
    if (CAIGame::_nNumberOfPages < 2)
        return;  // one set: no page to turn
    // The keys turn pages by the pager's arrows, as a finger does (customlevels::Key).
    const int page = CAIGame::_nCurrentPage;
    CAIGame::UpdatePageByPage();
    if (CAIGame::_nCurrentPage != page) {
        s_page = CAIGame::_nCurrentPage;
        s_focus = s_first = 0;
        PlaceRows(Shown());
    }
}

void PaintRow(CAISprite* font, const levelsets::Set& set, const SListRow& row)
{
    const levelsets::Level& level = set.levels[size_t(row.index)];
    const SRowText& text = RowText(font, set, row.index);
    const int lh = CGame::GetLogicHeighOffset(), left = RowLeft();
    const int y = row.y, h = row.h;
    const bool broken = level.checked && !level.ok;
    // Each row on a band of its own; the focused one lighter, with a bright edge.
    ViDuz::SetColorRGBA(row.index == s_focus ? ui_palette::kBand : 0xFF262C5Au);
    ViDuz::FillRect(left, lh + y + 3, kRowW, h - 6);
    if (row.index == s_focus) {
        ViDuz::SetColorRGBA(ui_palette::kYellow);
        ViDuz::FillRect(left, lh + y + 3, 6, h - 6);
    }
    font->DrawString(Scratch(text.title), left + kTitleX, lh + y + kRowH / 2, 6, broken ? COLOR_RED : COLOR_NONE);
    if (!level.checked)
        return;
    if (level.ok) {
        font->DrawString(Scratch(text.right), left + kRowW - kRightX, lh + y + kRowH / 2, 10, COLOR_SAND);
        return;
    }
    // The fault under the level's name, from its file, line and column on, in the row's width.
    const size_t total = text.faultLines.size(), shown = FaultLinesShown(set, row.index);
    const size_t first = FirstLineShown(total, shown);
    for (size_t i = first; i < total && i < first + shown; ++i) {
        font->DrawString(Scratch(text.faultLines[i]), left + kTitleX, lh + y + kRowH + 4 + int(i - first) * kNoteH, 6,
                         COLOR_RED);
        // The probe hears of each line drawn, so that a run can tell the whole fault was shown.
        if (text_fit::On()) {
            const std::string line = drawn_text::ToUtf8(text.faultLines[i]);
            const std::string said = level.file + " " + std::to_string(i + 1) + " " + std::to_string(total);
            if (s_tracedLines.size() < 1000 && s_tracedLines.insert(said + " " + line).second)
                Trace("custom line %s %s", said.c_str(), line.c_str());
        }
    }
}

void PaintCentred(CAISprite* font, const std::vector<std::wstring>& lines, int y, COLOR_NAME colour)
{
    for (size_t i = 0; i < lines.size(); ++i)
        font->DrawString(Scratch(lines[i]), Screen_Width() / 2, y + int(i) * kNoteH, 3, colour);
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
        // No set: where to make one, or why the folder could not be read.
        std::vector<std::wstring> lines;
        const bool fault = !s_listFault.empty();
        for (const std::wstring& part :
             {fault ? TextOf(kUnreadable) : TextOf(kNoSets) + game_text::Drawable(L" ") + TextOf(kFolder),
              Wide(fault ? s_listFault : levelsets::PlayerFolder())})
            for (std::wstring& l : WrapLines(font, part, sw - 80))
                lines.push_back(std::move(l));
        PaintCentred(font, lines, lh + kPanelY + 60, fault ? COLOR_RED : COLOR_NONE);
        return;
    }
    font->DrawString(Scratch(Wide(set->title)), sw / 2, lh + kPanelY + 36, 3, COLOR_YELLOW);
    if (!set->author.empty())
        font->DrawString(Scratch(TextOf(kBy) + game_text::Drawable(L" ") + Wide(set->author)), sw / 2,
                         lh + kPanelY + 80, 3, COLOR_SAND);
    const std::vector<std::wstring>& notes = Notes(*set);
    const size_t shown = size_t(NoteLinesShown(*set)), first = FirstLineShown(notes.size(), shown);
    PaintCentred(font, {notes.begin() + long(first), notes.begin() + long(first + shown)}, lh + kHeadTop, COLOR_RED);
    const layout_paint::SSavedClip clip;
    const int top = ListTop(*set);
    ViDuz::SetClip(0, lh + top, sw, kListBottom - top);
    for (const SListRow& r : ShownRows(*set))
        PaintRow(font, *set, r);
    clip.restore();
    if (CAIGame::_nNumberOfPages < 2)
        return;
    CAIGame::PaintPageByPage();  // the set's number among the sets
    CAIGame::ClipPagerArrows(CAIGame::_nCurrentPage, CAIGame::_nNumberOfPages);
}

}  // namespace

std::wstring customlevels::FaultShown(const levelsets::Set& set, leveltext::Error fault)
{
    fault.file = levelsets::Displayable(ShortError(set, fault.file), 400);
    fault.message = levelsets::Displayable(fault.message, 400);
    for (std::string& a : fault.args)
        a = levelsets::Displayable(a, 400);
    return level_editor::FaultText(fault);
}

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

int customlevels::FocusedRowSlot()
{
    const levelsets::Set* set = Shown();
    if (CAIGame::s_stateCurrent != STATE_CUSTOM_LEVELS || !set)
        return -1;
    for (const SListRow& r : ShownRows(*set))
        if (r.index == s_focus)
            return kFirstRowSlot + int(&r - ShownRows(*set).data());
    return -1;
}

bool customlevels::Key(int sym, bool down)
{
    const levelsets::Set* set = Shown();
    if (CAIGame::s_stateCurrent != STATE_CUSTOM_LEVELS || !down || !set)
        return false;
    if (sym == platform::KEYCODE_WHEEL_UP || sym == platform::KEYCODE_WHEEL_DOWN) {
        ScrollTo(*set, s_first + (sym == platform::KEYCODE_WHEEL_DOWN ? 1 : -1));
        PlaceRows(set);
        return true;
    }
    if (sym != platform::KEYCODE_UP && sym != platform::KEYCODE_DOWN)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    if (!keyfocus::Region(x, y, w, h))
        return false;
    const int lh = CGame::GetLogicHeighOffset();
    const std::vector<SListRow>& rows = ShownRows(*set);
    const auto on = std::find_if(rows.begin(), rows.end(), [&](const SListRow& r) {
        return x == RowLeft() && y == lh + r.y && w == kRowW && h == r.h;
    });
    if (on == rows.end())
        return false;
    const int next = on->index + (sym == platform::KEYCODE_DOWN ? 1 : -1);
    if (next < 0 || next >= int(set->levels.size()))
        return false;  // past the ends: on to the page's buttons
    s_focus = next;
    KeepFocusShown(*set);
    PlaceRows(set);
    for (const SListRow& r : ShownRows(*set))
        if (r.index == s_focus)
            keyfocus::MoveTo(RowLeft(), lh + r.y, kRowW, r.h);
    CAIGame::SND_PlaySFXSound(SND_MENU_BROWSE_2);
    return true;
}

void CAIGame::game_handleMessage_STATE_CUSTOM_LEVELS(int kind)
{
    switch (kind) {
    case MSG_INIT: {
        EnterPages();
        // Listed now, compiled a few a frame (the trace names each level and fault as it is).
        s_listFault.clear();
        s_sets = levelsets::List(false, &s_listFault, &s_setsFound);
        // What saves killed before their end left in a set goes, as when the editor opens it.
        for (const levelsets::Set& set : s_sets)
            if (const int removed = editor::RemoveLeftovers(set.path))
                Trace("custom leftovers %s %d", set.path.c_str(), removed);
        s_tracedLines.clear();
        s_compiled.assign(s_sets.size(), 0);
        // Read once a visit: a score is recorded only by a level played from here, which comes
        // back through this.
        s_scores = levelsets::ReadScores();
        s_rowTexts.assign(s_sets.size(), {});
        for (size_t i = 0; i < s_sets.size(); ++i)
            s_rowTexts[i].resize(s_sets[i].levels.size());
        s_notes.assign(s_sets.size(), {});
        s_notesBuilt.assign(s_sets.size(), false);
        ++s_layoutVersion;
        s_drag = {};
        if (!s_listFault.empty())
            Trace("custom fault %s", s_listFault.c_str());
        if (s_setsFound > s_sets.size())
            Trace("custom sets %zu of %zu", s_sets.size(), s_setsFound);
        for (const levelsets::Set& set : s_sets)
            if (!set.error.empty())
                Trace("custom fault %s", set.error.c_str());
        StartPageByPage(3, kTitle);
        _nNumberOfPages = std::max(1, int(s_sets.size()));
        // Back from a level or the editor, the focus is on the level played or edited, where
        // the list holds it still; from the main menu, on the first level.
        s_focus = s_first = 0;
        for (size_t i = 0; i < s_sets.size() && !s_backSet.empty(); ++i)
            if (s_sets[i].path == s_backSet) {
                s_page = int(i);
                for (size_t k = 0; k < s_sets[i].levels.size(); ++k)
                    if (s_sets[i].levels[k].path == s_backLevel)
                        s_focus = int(k), s_first = s_backFirst;
            }
        s_backSet.clear(), s_backLevel.clear();
        s_toMain = false;
        s_page = std::clamp(s_page, 0, _nNumberOfPages - 1);
        _nCurrentPage = s_page;
        if (const levelsets::Set* set = Shown())
            KeepFocusShown(*set);
        break;
    }
    case MSG_UPDATE:
        Update();
        if (WasKeyReleased(GAME_KEY_BACK)) {
            s_toMain = true;
            LeavePages(STATE_MAIN);
        }
        Menu_WindowUpdate(1);
        break;
    case MSG_PAINT:
        PaintPagesFrame(kPanelY, kPanelH);
        Paint();
        DrawNewKeyHints(253, 204, false);
        break;
    case MSG_EXIT:
        if (!s_toMain) {
            s_backSet = customlevels::ShownSetPath();
            s_backLevel = customlevels::FocusedLevelPath();
            s_backFirst = s_first;
        }
        ReleaseGUISprite(32);
        break;
    default: break;
    }
}
