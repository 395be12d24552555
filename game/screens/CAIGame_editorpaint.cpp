// How the level editor looks: the level as it is played (the location's scene, the bricks with
// their sprites and the items they carry, the racket, the HUD), the grid and the cursor over the
// field, the tools and settings on a band at the top, the palette of the group shown at the
// bottom, and the playtest's verdict over the racket's rows.
#include <algorithm>
#include <iterator>
#include <cstring>
#include <cwchar>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Particles.h"
#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "game/controller/CAIGame.h"
#include "game/draw/FittedLabel.h"
#include "game/draw/GameText.h"
#include "game/draw/UiPalette.h"
#include "game/screens/WrappedText.h"
#include "game/editor/EditorPalette.h"
#include "framework/LineBreak.h"
#include "game/level/LevelText.h"
#include "game/play/CAIBrick.h"
#include "game/play/ScreenPos.h"
#include "game/screens/LevelEditorState.h"

namespace level_editor {

namespace {

constexpr int kTileSprite = 27, kItemSprite = 10, kFont = 7;
using ui_palette::kInk, ui_palette::kYellow, ui_palette::kSlate;
constexpr unsigned kPanel = ui_palette::Alpha(kInk, 0xC0), kButton = 0xFF2E3A5Cu, kButtonOn = 0xFF4F7FD0u;
constexpr unsigned kRefused = 0xFFE04040u, kOutline = 0xE0F0F0F0u;
constexpr int kYesText = 206, kNoText = 207, kLeaveQuestion = 1390;
constexpr int kRecoveryQuestion = 1396, kKeepText = 1397, kThrowAwayText = 1398;
constexpr int kButtonText[kButtons] = {441, 442, 443, 444, 445, 446, 447, 448, 449, 0, 0, 0, 0, 0, 450};
constexpr int kLocationNames = 311;
constexpr int kPurposeHint = 933;
constexpr int kPurposePad = 8;  // between the purpose line's frame and its text
constexpr int kReadOnlyText = 965;
constexpr int kAtLineColumn = 1362, kAtLine = 1363;
constexpr int kNoticeLine = 27;

CAISprite* sprite(int slot) { return CAIGame::_sprites[slot]; }

void text(const wchar_t* t, int x, int y, int anchor)
{
    CAISprite* font = sprite(kFont);
    if (font && t)
        font->DrawString(const_cast<wchar_t*>(t), x, y, anchor, COLOR_NONE);
}

void label(const wchar_t* t, const SRect& r) { fitted_label::Draw(sprite(kFont), t, r.x, r.y, r.w, r.h); }

void fill(const SRect& r, unsigned argb)
{
    ViDuz::SetColorRGBA(argb);
    ViDuz::FillRect(r.x, r.y, r.w, r.h);
}

void frame(const SRect& r, int t, unsigned argb)
{
    ViDuz::SetColorRGBA(argb);
    ViDuz::FillRect(r.x, r.y, r.w, t);
    ViDuz::FillRect(r.x, r.y + r.h - t, r.w, t);
    ViDuz::FillRect(r.x, r.y + t, t, r.h - 2 * t);
    ViDuz::FillRect(r.x + r.w - t, r.y + t, t, r.h - 2 * t);
}

SRect cellRect(int col, int row)
{
    return {LevelToScreenX(col * editor::kCellPx * 256), LevelToScreenY(row * editor::kCellPx * 256), editor::kCellPx,
            editor::kCellPx};
}

// Where the brick templates hold the tile's pieces; false when they do not.
bool templateOf(int tile, int& column, int& row)
{
    const auto& t = CAIGame::_template;  // [column][row], tile ids + 1
    for (int c = 0; c < t.length; ++c)
        for (int r = 0; r < t.data[c].length; ++r)
            if (t.data[c].data[r] == tile + 1) {
                column = c, row = r;
                return true;
            }
    return false;
}

// A brick at its size, as play draws it: one of more cells is laid out from its template's pieces
// (at `percent` of its size in the palette's slots).
void paintBrick(int tile, int x, int y, int percent = 100)
{
    CAISprite* s = sprite(kTileSprite);
    if (!s)
        return;
    s->m_palette = 0;
    const auto [w, h] = leveltext::TileCells(tile);
    int column = 0, row = 0;
    if (w * h > 1 && templateOf(tile, column, row)) {
        CAIGame::_bricksPaint = s;
        CAIBrick::PaintBrick(CAIBrick::TemplateValue(tile, CAIBrick::TEMPLATE_TYPE),
                             CAIBrick::TemplateValue(tile, CAIBrick::TEMPLATE_SUBTYPE), x, y, w, h, column, row,
                             percent);
        return;
    }
    s->PaintFrame(tile, x, y, 0);
}

void paintItem(int item, int cx, int cy)
{
    if (CAISprite* s = sprite(kItemSprite))
        s->PaintFrame(item - 1, cx, cy, 0);
}

void paintEntry(const editor::SPaletteEntry& p, const SRect& r)
{
    if (p.item) {
        paintItem(p.value, r.x + r.w / 2, r.y + r.h / 2);
        return;
    }
    // A big brick is drawn whole in its slot, its cells each half a cell, so that the five are
    // told apart by their shapes; the others at their size.
    const auto [w, h] = leveltext::TileCells(p.value);
    const int percent = w * h > 1 ? 50 : 100, cell = editor::kCellPx * percent / 100;
    paintBrick(p.value, r.x + (r.w - w * cell) / 2, r.y + (r.h - h * cell) / 2, percent);
}

// The cells a brick takes, on the screen.
SRect brickRect(const editor::SBrickAt& b)
{
    const SRect a = cellRect(b.col, b.row);
    return {a.x, a.y, b.w * editor::kCellPx, b.h * editor::kCellPx};
}

void paintField(const SEditor& e)
{
    const editor::CLevelDoc& d = e.doc;
    // The grid, faint, over the rows a brick may take; the bricks over it, each at its size, so
    // that the cells a brick covers are seen as its own.
    const SRect first = cellRect(0, 0), last = cellRect(d.Columns() - 1, d.PaintableRows() - 1);
    ViDuz::SetColorRGBA(0x30FFFFFFu);
    for (int c = 0; c <= d.Columns(); ++c)
        ViDuz::FillRect(first.x + c * editor::kCellPx, first.y, 1, last.y + last.h - first.y);
    for (int r = 0; r <= d.PaintableRows(); ++r)
        ViDuz::FillRect(first.x, first.y + r * editor::kCellPx, last.x + last.w - first.x, 1);
    for (int r = 0; r < d.Rows(); ++r)
        for (int c = 0; c < d.Columns(); ++c)
            if (const int t = d.Tile(c, r); t != editor::kEmpty) {
                const SRect at = cellRect(c, r);
                paintBrick(t, at.x, at.y);
            }
    // A brick of more cells is outlined whole: its pieces are one brick.
    for (int r = 0; r < d.Rows(); ++r)
        for (int c = 0; c < d.Columns(); ++c)
            if (const auto [w, h] = leveltext::TileCells(d.Tile(c, r)); d.Tile(c, r) != editor::kEmpty && w * h > 1)
                frame(brickRect({c, r, d.Tile(c, r), w, h}), 2, kOutline);
    for (const editor::SItem& i : d.Items()) {
        const SRect at = cellRect(i.col, i.row);
        paintItem(i.item, at.x + at.w / 2, at.y + at.h / 2);
    }
    // A fill's rectangle while it is drawn, and the cursor.
    if (e.fillAnchorSet) {
        const int toCol = e.stroking ? e.cursorCol : e.cursorCol, toRow = e.cursorRow;
        const SRect a = cellRect(std::min(e.fillCol, toCol), std::min(e.fillRow, toRow));
        const SRect b = cellRect(std::max(e.fillCol, toCol), std::max(e.fillRow, toRow));
        frame({a.x, a.y, b.x + b.w - a.x, b.y + b.h - a.y}, 2, kYellow);
    }
    if (e.onGrid && !e.asking) {
        // On a brick of more cells the cursor takes the whole brick: an erase there acts on it.
        // With a big brick to paint it frames the cells that brick would take from the cursor's.
        editor::SBrickAt b{e.cursorCol, e.cursorRow, editor::kEmpty, 1, 1};
        const int brush = e.tool == kPaint ? e.Brush() : editor::kEmpty;
        if (const auto [w, h] = leveltext::TileCells(brush); brush != editor::kEmpty && w * h > 1)
            b = {e.cursorCol, e.cursorRow, brush, w, h};
        else if (!d.BrickAt(e.cursorCol, e.cursorRow, b))
            b = {e.cursorCol, e.cursorRow, editor::kEmpty, 1, 1};
        const SRect c = brickRect(b);
        frame({c.x - 3, c.y - 3, c.w + 6, c.h + 6}, 3, kInk);
        frame({c.x - 1, c.y - 1, c.w + 2, c.h + 2}, 2, kYellow);
    }
    // The brick a message is about (a refused paint's cells, a brick the game refuses), over the
    // cursor, which may frame the same cells.
    if (e.marked && e.messageMs > 0) {
        const SRect m = brickRect(e.mark);
        frame({m.x - 2, m.y - 2, m.w + 4, m.h + 4}, 3, kRefused);
    }
}

int width(std::wstring text)
{
    CAISprite* font = sprite(kFont);
    return font && !text.empty() ? font->GetStringWidth(text.data()) : 0;
}

// The purpose line: its text on a field of its own, a caret while it is typed, a hint when empty.
void paintPurpose(const SEditor& e)
{
    const SRect r = ButtonRect(kPurpose);
    fill(r, e.typing ? 0xFF101426u : kButton);
    frame(r, 2, e.typing ? kYellow : kSlate);
    const std::wstring chars = e.typing ? e.purpose.Chars() : editor::PurposeChars(e.doc.Settings().purpose);
    CAISprite* font = sprite(kFont);
    if (!font)
        return;
    if (chars.empty() && !e.typing) {
        std::wstring hint = game_text::Text(kPurposeHint) ? game_text::Text(kPurposeHint) : L"";
        if (!hint.empty())
            font->DrawString(hint.data(), r.x + kPurposePad, r.y + r.h / 2, 6, COLOR_SAND);
        return;
    }
    std::wstring shown = PurposeShown(chars);
    if (!e.typing) {
        // At rest the line shows its start and says it goes on; typed, it scrolls to the caret.
        const int room = r.w - 2 * kPurposePad;
        if (width(shown) > room) {
            const std::wstring dots = PurposeShown(L"...");
            while (!shown.empty() && width(shown + dots) > room)
                shown.pop_back();
            shown += dots;
        }
    }
    const size_t caret = e.typing ? e.purpose.Caret() : 0;
    const int x = PurposeTextX(shown, caret);
    ViDuz::SetClip(r.x + 3, r.y, r.w - 6, r.h);
    if (!shown.empty())
        font->DrawString(shown.data(), x, r.y + r.h / 2, 6, COLOR_NONE);
    if (e.typing) {
        ViDuz::SetColorRGBA(kYellow);
        ViDuz::FillRect(x + width(shown.substr(0, caret)), r.y + 4, 2, r.h - 8);
    }
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
}

void paintButton(int b, const SEditor& e)
{
    const SRect r = ButtonRect(b);
    fill(r, b == e.tool ? kButtonOn : kButton);
    frame(r, 2, b == e.tool ? kYellow : kSlate);
    wchar_t caption[96];
    const editor::SSettings& s = e.doc.Settings();
    if (b == kLocation) {
        const wchar_t* name = game_text::Text(kLocationNames + s.location);
        label(name, r);
        return;
    }
    if (b == kClock) {
        WSPRINTFW(caption, L"%d:%02d", s.clock / 60, s.clock % 60);
        label(caption, r);
        return;
    }
    if (b == kMusic) {
        if (const wchar_t* f = game_text::Text(934))
            WSPRINTFW(caption, f, s.music + 1);
        else
            caption[0] = 0;
        label(caption, r);
        return;
    }
    if (b == kPurpose) {
        paintPurpose(e);
        return;
    }
    if (b == kGroup) {
        label(game_text::Text(editor::GroupNameText(editor::EGroup(e.group))), r);
        return;
    }
    const bool dim = (b == kUndo && !e.doc.CanUndo()) || (b == kRedo && !e.doc.CanRedo());
    if (dim)
        fill(r, ui_palette::Alpha(kInk, 0x80));
    label(game_text::Text(kButtonText[b]), r);
}

// A text of the table (drawn form) with each %s or %d taking the next of `args`; in Korean the
// particle after one takes the sound of its UTF-8 in `words`.
std::wstring filled(const wchar_t* format, const std::vector<std::wstring>& args,
                    const std::vector<std::string>& words = {})
{
    const wchar_t percent = drawn_text::Unit(L'%'), s = drawn_text::Unit(L's'), d = drawn_text::Unit(L'd');
    const bool korean = CAIGame::s_gameLanguage == 7;
    std::wstring out;
    size_t next = 0;
    for (const wchar_t* p = format; p && *p; ++p) {
        if (*p == percent && (p[1] == s || p[1] == d)) {
            ++p;
            if (next < args.size())
                out += args[next];
            if (korean && next < words.size())
                p += base::particles::Fit(words[next], p + 1, out,
                                          [](std::string_view utf8) { return drawn_text::FromUtf8(utf8); });
            ++next;
            continue;
        }
        out.push_back(*p);
    }
    return out;
}

}  // namespace

std::wstring FaultText(const leveltext::Error& fault)
{
    const wchar_t* what = fault.text ? game_text::Text(fault.text) : nullptr;
    if (!what || !*what)
        return game_text::DrawableUtf8(fault.Text());
    std::vector<std::wstring> args;
    for (const std::string& a : fault.args)
        args.push_back(game_text::DrawableUtf8(a));
    const std::wstring said = filled(what, args, fault.args);
    auto number = [](int n) { return game_text::Drawable(std::to_wstring(n)); };
    std::wstring shown;
    if (fault.line <= 0)
        shown = fault.file.empty() ? said
                                   : game_text::DrawableUtf8(fault.file) +
                                         game_text::Drawable(CAIGame::s_gameLanguage == 1 ? L"\u00A0: " : L": ") + said;
    else if (fault.column <= 0)
        shown = filled(game_text::Text(kAtLine), {number(fault.line), said});
    else
        shown = filled(game_text::Text(kAtLineColumn), {number(fault.line), number(fault.column), said});
    // Made of the table's glyphs and the file's words, each as the language draws it: the probe
    // takes their joins (a word against a glyph of the language) as made rightly.
    if (CStringManager* m = CStringManager::Instance(); m && m->IsWCharLanguage())
        text_fit::NoteText(m->GetLanguage(), shown.c_str());
    return shown;
}

namespace {

// What the editor has to say, a paragraph each: the fault of a file it could not read, for as
// long as it is open; else the last message, and the compiler's or the system's line after it.
std::vector<std::wstring> noticeText(const SEditor& e)
{
    auto table = [](int id) {
        const wchar_t* t = id ? game_text::Text(id) : nullptr;
        return std::wstring(t ? t : L"");
    };
    std::wstring head, detail;
    std::vector<std::wstring> paragraphs;
    if (e.readOnly) {
        head = table(kReadOnlyText);
        detail = FaultText(e.loadFault);
        paragraphs.push_back(game_text::DrawableUtf8(e.file));  // which file, first
    } else if (e.messageMs > 0) {
        head = table(e.message);
        detail = FaultText(e.note);
    }
    if (!head.empty())
        paragraphs.push_back(head);
    if (!detail.empty())
        paragraphs.push_back(detail);
    return paragraphs;
}

// A text in lines of the room's width, broken where the language lets a line end: a number
// stays with its counter.
std::vector<std::wstring> wrapped(const std::wstring& text, int room)
{
    return line_break::WrapDrawn(text, room, [](const std::wstring& t) { return width(t); });
}

// A text too long for the line under the buttons, wrapped on a panel over the field's top (over
// its foot when the brick it speaks of lies under the top).
void paintNotice(const SEditor& e, const std::vector<std::wstring>& notice)
{
    const SRect area = NoticeRect(1);
    std::vector<std::wstring> lines;
    for (const std::wstring& p : notice) {
        const std::vector<std::wstring> some = wrapped(p, area.w - 24);
        lines.insert(lines.end(), some.begin(), some.end());
    }
    SRect r = NoticeRect(int(lines.size()));
    if (e.marked) {
        const SRect m = brickRect(e.mark);
        if (m.y < r.y + r.h + 4 && m.y + m.h > r.y)
            r.y = ButtonRect(kGroup).y - 8 - r.h;
    }
    fill(r, ui_palette::Alpha(kInk, 0xE0));
    frame(r, 2, kYellow);
    int y = r.y + 10 + kNoticeLine / 2;
    for (const std::wstring& l : lines) {
        text(l.c_str(), r.x + 12, y, 2);
        y += kNoticeLine;
    }
}

void paintPanels(const SEditor& e)
{
    const int W = Screen_Width(), H = Screen_Height();
    fill({0, 0, W, ButtonRect(kPurpose).y + ButtonRect(kPurpose).h + 1}, kPanel);
    fill({0, ButtonRect(kGroup).y - 4, W, H - ButtonRect(kGroup).y + 4}, kPanel);
    for (int b = 0; b < kButtons; ++b)
        paintButton(b, e);

    // The palette of the group shown.
    size_t n = 0;
    const editor::SPaletteEntry* p = editor::Palette(n);
    int slot = 0;
    for (size_t i = 0; i < n && slot < kPaletteSlots; ++i) {
        if (int(p[i].group) != e.group)
            continue;
        const SRect r = PaletteRect(slot++);
        const bool on = int(i) == e.palette && e.tool != kErase && e.picked == editor::kEmpty;
        fill(r, on ? kButtonOn : kButton);
        frame(r, 2, on ? kYellow : kSlate);
        paintEntry(p[i], r);
    }

    // The line under the buttons: what a tap paints, or what just happened.
    const int lineY = (ButtonRect(kMusic).y + ButtonRect(kMusic).h + ButtonRect(kPurpose).y) / 2;
    const editor::SPaletteEntry& chosen = p[size_t(std::clamp(e.palette, 0, int(n) - 1))];
    const std::vector<std::wstring> notice = noticeText(e);
    if (notice.size() == 1 && wrapped(notice[0], W - 16).size() == 1) {
        text(notice[0].c_str(), W / 2, lineY, 3);
        return;
    }
    if (!notice.empty())
        paintNotice(e, notice);
    if (e.tool != kErase && e.picked != editor::kEmpty) {
        const std::wstring name = game_text::DrawableUtf8(leveltext::TileName(e.picked));
        text(name.c_str(), W / 2, lineY, 3);
        return;
    }
    const wchar_t* line = e.tool == kErase ? game_text::Text(442) : game_text::Text(chosen.nameText);
    text(line, W / 2, lineY, 3);
}

void paintVerdict(const SEditor& e)
{
    if (!e.verdictShown)
        return;
    const SRect r = VerdictRect();
    fill(r, ui_palette::Alpha(kInk, 0xE0));
    frame(r, 2, kYellow);
    wchar_t line[160];
    const int x = r.x + 12;
    int y = r.y + 16;
    auto row = [&](const wchar_t* t) {
        text(t, x, y, 2);
        y += 27;
    };
    if (e.playtest.Running() || !e.verdictFinal) {
        // Wrapped within the panel: in the longer languages the line ran past the screen.
        if (const wchar_t* f = game_text::Text(937)) {
            WSPRINTFW(line, f, e.playtest.Done(), e.playtest.Seeds());
            wrapped_text::DrawWrapped(sprite(kFont), line, r.w - 24, x, y - 11, 0);
        }
        return;
    }
    const playtest::Verdict& v = e.verdict;
    if (const wchar_t* f = game_text::Text(938)) {
        WSPRINTFW(line, f, v.won, int(v.runs.size()));
        row(line);
    }
    int minutes[4] = {};
    if (const wchar_t* f = game_text::Text(editor::VerdictMinutes(v, minutes))) {
        WSPRINTFW(line, f, minutes[0], minutes[1], minutes[2], minutes[3]);
        row(line);
    }
    if (const wchar_t* f = game_text::Text(940)) {
        const int left = v.timeLeftPercent < 0 ? 0 : v.timeLeftPercent * e.doc.Settings().clock / 100;
        WSPRINTFW(line, f, v.ballsLost, left);
        row(line);
    }
    row(game_text::Text(editor::VerdictSentence(v)));
}

// The question before leaving with changes not saved, over everything: its text, Yes and No; or
// the recovery copy's, keep it or throw it away.
void paintQuestion(const SEditor& e)
{
    if (!e.asking)
        return;
    ViDuz::SetColorRGBA(ui_palette::Alpha(kInk, 0x90));
    ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
    const SRect p = kQuestionPanel;
    fill(p, ui_palette::Alpha(kInk, 0xF0));
    frame(p, 3, kYellow);
    const bool recovery = e.asking == SEditor::kAskRecovery;
    if (const wchar_t* q = game_text::Text(recovery ? kRecoveryQuestion : kLeaveQuestion))
        wrapped_text::DrawWrapped(sprite(kFont), q, p.w - 48, p.x + 24, p.y + 24, 0);
    for (const auto& [r, t] : {std::pair{kYesButton, recovery ? kKeepText : kYesText},
                               std::pair{kNoButton, recovery ? kThrowAwayText : kNoText}}) {
        fill(r, kButton);
        frame(r, 2, kSlate);
        label(game_text::Text(t), r);
    }
}

}  // namespace

std::wstring PurposeShown(const std::wstring& chars)
{
    std::wstring shown = chars;
    for (wchar_t& c : shown)
        if (c == L'\n')
            c = L'?';  // one line
    return game_text::Drawable(shown);
}

int PurposeTextX(const std::wstring& shown, size_t caret)
{
    const SRect r = ButtonRect(kPurpose);
    const int left = r.x + kPurposePad, room = r.w - 2 * kPurposePad;
    const int caretX = width(shown.substr(0, std::min(caret, shown.size())));
    return caretX <= room ? left : left + room - caretX;
}

size_t PurposeCaretAt(const std::wstring& shown, size_t caret, int x)
{
    const int from = PurposeTextX(shown, caret);
    size_t best = 0;
    int bestDistance = std::abs(from - x);
    for (size_t i = 1; i <= shown.size(); ++i)
        if (const int d = std::abs(from + width(shown.substr(0, i)) - x); d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    return best;
}

void Paint()
{
    using G = CAIGame;
    const SEditor& e = Editor();
    const int W = Screen_Width(), H = Screen_Height();
    ViDuz::SetClip(0, 0, W, H);
    G::Background_PaintFloatingGraphics(true);
    G::Background_PaintFloatingGraphics(false);
    ViDuz::SetClip(0, 0, W, H);
    G::PaintPlayerRackets();
    paintField(e);
    paintPanels(e);
    paintVerdict(e);
    paintQuestion(e);
}

}  // namespace level_editor
