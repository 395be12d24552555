// The editor's document and its text, the level form the game compiles: the purpose as the first
// comment line, the location, clock and music lines, the map, then the records. Items and the
// scene's background record (its set is the location) are the document's own; any other record
// and layer is kept as the file had it, so editing a level loses none of its machinery.
#include "game/editor/LevelDoc.h"
#include "game/level/Story.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace editor {

namespace {

// What a new level needs to be played and won: the racket low in the middle, the win zone over
// the whole field and the trigger that ends the level once it is clear.
std::vector<leveltext::Record> standardRecords()
{
    // Builds one record from its code, id, position and values, moving the values vector into it.
    auto rec = [](int code, int id, int x, int y, std::vector<int> values) {
        leveltext::Record r;
        r.code = code, r.id = id, r.x = x, r.y = y, r.values = std::move(values);
        return r;
    };
    // Five records in this order; Write appends the document's item records and then a fresh
    // background record after whatever m_records holds.
    return {rec(35, 1, 300, 768, {0, 510, 1, 1, 0, 1, 1}), rec(40, 1, 0, 0, {600, 816, 0}),
            rec(81, 2, 0, 0, {1, 600, 816, 1, 0}), rec(100, 1, 0, 0, {}), rec(106, 0, 0, 0, {1, 1})};
}
// Records with these two codes are the ones Read turns into the document's own items and location,
// and Write makes anew; records with any other code pass through untouched.
constexpr int kItemCode = 20, kBackgroundCode = 14;
constexpr int kRacketZoneRows = 5;  // rows left free above the field's bottom for the racket

// The most cells a brick takes across or down.
int largestSpan()
{
    // Worked out once, on the first call: the largest width or height over every tile from 0 to
    // kMaxTile, never below 1. BrickIn looks back at most this many cells left and up for a brick
    // covering a cell.
    static const int span = [] {
        int most = 1;
        for (int t = 0; t <= kMaxTile; ++t)
            most = std::max({most, leveltext::TileCells(t).first, leveltext::TileCells(t).second});
        return most;
    }();
    return span;
}

int ringTile()
{
    // Looked up by name once and cached for every later call.
    static const int ring = leveltext::TileByName("ring");
    return ring;
}

// With hi below lo the result is lo, because the max is taken last: clampTo(5, 0, -1) is max(0,
// min(-1, 5)), which is 0.
int clampTo(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// The purpose line must stay one line of printable text, read back as it was written: the
// comment's own '#' and blanks before it are not its text, and a cut never splits a character.
std::string cleanPurpose(const std::string& in)
{
    // Control bytes and DEL are dropped; bytes of 128 and up stay, so UTF-8 characters survive.
    std::string out;
    for (char c : in)
        if (static_cast<unsigned char>(c) >= 32 && c != 127)
            out.push_back(c);
    // A text of only '#' and blanks gives npos here, and erase(0, npos) leaves it empty.
    out.erase(0, out.find_first_not_of("# "));
    if (out.size() > kMaxPurpose) {
        // Steps back over continuation bytes so out[cut] is a lead byte; resize then drops that
        // whole character. If the byte at kMaxPurpose is the second byte of a two-byte character,
        // cut moves back one and both bytes go.
        size_t cut = kMaxPurpose;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace

CLevelDoc::CLevelDoc(const std::string& purpose)
{
    // A new document starts with an empty grid, location 0's default clock and the standard
    // records, so it can be played at once.
    m_state.cells.assign(size_t(kColumns * kRows), int16_t(kEmpty));
    m_state.settings.clock = DefaultClock(0);
    m_state.settings.purpose = cleanPurpose(purpose);
    m_records = standardRecords();
}

// For example, 20 rows leave 15 paintable ones; a map of 3 rows still gets 1.
int CLevelDoc::PaintableRows() const { return std::max(1, m_state.rows - kRacketZoneRows); }

bool CLevelDoc::InGrid(int col, int row) const
{
    return col >= 0 && row >= 0 && col < m_state.columns && row < m_state.rows;
}

bool CLevelDoc::Paintable(int col, int row) const { return InGrid(col, row) && row < PaintableRows(); }

int CLevelDoc::Tile(int col, int row) const
{
    // Cells are stored row-major; a cell outside the grid reads as kEmpty.
    return InGrid(col, row) ? m_state.cells[size_t(row * m_state.columns + col)] : kEmpty;
}

// Item ids start at 1, so 0 is free to mean that no item lies here.
int CLevelDoc::ItemAt(int col, int row) const
{
    for (const SItem& i : m_state.items)
        if (i.col == col && i.row == row)
            return i.item;
    return 0;
}

// A brick is stored only in its top-left cell, so each big brick counts once.
int CLevelDoc::BrickCount() const
{
    return int(std::count_if(m_state.cells.begin(), m_state.cells.end(), [](int16_t t) { return t != kEmpty; }));
}

template <class Change>
bool CLevelDoc::Edit(Change change)
{
    // The whole state is snapshotted and compared after the change; a change that alters nothing
    // makes no undo step and leaves redo as it was.
    SState before = m_state;
    change(m_state);
    if (m_state == before)
        return false;
    // Outside a stroke every change is its own step; inside one, only the first change pushes the
    // state from before the stroke, so one Undo reverts the whole stroke.
    if (!m_inStroke || !m_strokeStepMade) {
        m_undo.push_back(std::move(before));
        // At most kUndoSteps are kept, dropping the oldest first.
        if (int(m_undo.size()) > kUndoSteps)
            m_undo.pop_front();
        m_strokeStepMade = m_inStroke;
    }
    m_redo.clear();
    return true;
}

bool CLevelDoc::SetCell(SState& s, int col, int row, int tile) const
{
    // kEmpty is in range, so SetCell can also clear a cell; cells in the racket rows are refused.
    if (!Paintable(col, row) || tile < kEmpty || tile > kMaxTile)
        return false;
    s.cells[size_t(row * s.columns + col)] = int16_t(tile);
    return true;
}

// Tries top-left cells nearest first, row by row up to span - 1 cells up and left, taking one only
// when its width and height reach (col, row). The first non-ring brick found is returned at once;
// a ring is kept only while nothing else covers the cell.
bool CLevelDoc::BrickIn(const SState& s, int col, int row, SBrickAt& at)
{
    if (col < 0 || row < 0 || col >= s.columns || row >= s.rows)
        return false;
    auto tileAt = [&](int c, int r) { return int(s.cells[size_t(r * s.columns + c)]); };
    const int span = largestSpan();
    bool found = false;
    for (int dy = 0; dy < span && dy <= row; ++dy)
        for (int dx = 0; dx < span && dx <= col; ++dx) {
            const int t = tileAt(col - dx, row - dy);
            if (t == kEmpty)
                continue;
            const auto [w, h] = leveltext::TileCells(t);
            if (dx >= w || dy >= h)
                continue;
            // A brick inside a ring is the one seen there, before the ring round it.
            if (!found || at.tile == ringTile())
                at = {col - dx, row - dy, t, w, h};
            found = true;
            if (t != ringTile())
                return true;
        }
    return found;
}

bool CLevelDoc::Holds(const SBrickAt& b, int col, int row)
{
    // True when the cell lies inside a ring rather than on its top-left cell: the ring holds it
    // and is kept.
    return b.tile == ringTile() && (b.col != col || b.row != row);
}

bool CLevelDoc::BrickAt(int col, int row, SBrickAt& at) const { return BrickIn(m_state, col, row, at); }

// The brick's bottom-right cell decides: outside the grid gives OffField, in the racket rows gives
// RacketRows. A 2-by-2 brick laid on the last paintable row reaches the racket rows.
EBrickFault CLevelDoc::FitOf(int col, int row, int tile) const
{
    if (tile < 0 || tile > kMaxTile || !InGrid(col, row))
        return EBrickFault::OffField;
    const auto [w, h] = leveltext::TileCells(tile);
    if (!InGrid(col + w - 1, row + h - 1))
        return EBrickFault::OffField;
    return Paintable(col + w - 1, row + h - 1) ? EBrickFault::None : EBrickFault::RacketRows;
}

void CLevelDoc::ClearBrick(SState& s, const SBrickAt& b, bool items)
{
    // Emptying the top-left cell removes the whole brick; with items set, every item on any cell
    // it covers goes too.
    s.cells[size_t(b.row * s.columns + b.col)] = int16_t(kEmpty);
    if (items)
        std::erase_if(s.items, [&](const SItem& i) { return b.Has(i.col, i.row); });
}

// The brick at (col, row): every brick under its cells goes, but a ring round them, which holds
// what lies in it (and a ring laid takes only the brick at its top-left cell).
bool CLevelDoc::PlaceIn(SState& s, int col, int row, int tile) const
{
    if (!Fits(col, row, tile))
        return false;
    const auto [w, h] = leveltext::TileCells(tile);
    for (int r = row; r < row + h; ++r)
        for (int c = col; c < col + w; ++c) {
            // A ring clears only what lies at its top-left cell, so the bricks inside it stay.
            if (tile == ringTile() && (c != col || r != row))
                continue;
            // BrickIn yields one brick at a time, so this repeats until the cell is free or a ring
            // that holds it is met; each pass empties one stored cell, so the loop ends. Items
            // stay under the new brick.
            for (SBrickAt b; BrickIn(s, c, r, b) && !Holds(b, c, r);)
                ClearBrick(s, b, false);
        }
    return SetCell(s, col, row, tile);
}

bool CLevelDoc::Place(int col, int row, int tile)
{
    // An empty tile is never placed; Erase clears instead.
    if (tile == kEmpty)
        return false;
    // Any cell of an existing brick of the same tile counts, so this refuses it even when the
    // top-left cells differ.
    if (SBrickAt b; BrickAt(col, row, b) && b.tile == tile)
        return false;
    // When PlaceIn changes nothing, Edit finds the states equal and returns false.
    return Edit([&](SState& s) { PlaceIn(s, col, row, tile); });
}

bool CLevelDoc::PlaceItem(int col, int row, int item)
{
    // One item per cell: an item already there is replaced, not added to.
    if (!Paintable(col, row) || item < 1 || item > kMaxItem)
        return false;
    return Edit([&](SState& s) {
        auto at =
            std::find_if(s.items.begin(), s.items.end(), [&](const SItem& i) { return i.col == col && i.row == row; });
        if (at != s.items.end())
            at->item = item;
        else
            s.items.push_back({col, row, item});
    });
}

bool CLevelDoc::Erase(int col, int row)
{
    if (!InGrid(col, row))
        return false;
    return Edit([&](SState& s) {
        // The covering brick goes with its items, and then any item on the cell itself, with or
        // without a brick.
        if (SBrickAt b; BrickIn(s, col, row, b))
            ClearBrick(s, b, true);
        std::erase_if(s.items, [&](const SItem& i) { return i.col == col && i.row == row; });
    });
}

bool CLevelDoc::FillRect(int col0, int row0, int col1, int row1, int tile)
{
    if (tile < kEmpty || tile > kMaxTile)
        return false;
    // The corners may come in either order; rows are clamped to the paintable ones.
    const int c0 = clampTo(std::min(col0, col1), 0, m_state.columns - 1);
    const int c1 = clampTo(std::max(col0, col1), 0, m_state.columns - 1);
    const int r0 = clampTo(std::min(row0, row1), 0, PaintableRows() - 1);
    const int r1 = clampTo(std::max(row0, row1), 0, PaintableRows() - 1);
    // Tested on the unclamped corners: a rectangle wholly outside, such as rows -3 to -3, is
    // refused instead of clamped onto the edge.
    if (std::max(col0, col1) < 0 || std::min(col0, col1) >= m_state.columns || std::max(row0, row1) < 0 ||
        std::min(row0, row1) >= PaintableRows())
        return false;
    return Edit([&](SState& s) {
        // Filling with kEmpty clears every brick covering any cell in the rectangle, whole even
        // where it sticks out, and the items with it.
        if (tile == kEmpty) {
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    for (SBrickAt b; BrickIn(s, c, r, b);)
                        ClearBrick(s, b, true);
                    std::erase_if(s.items, [&](const SItem& i) { return i.col == c && i.row == r; });
                }
            return;
        }
        // Whole bricks only: a rectangle narrower than the brick holds none.
        const auto [w, h] = leveltext::TileCells(tile);
        // Bricks step by their own size from the top-left corner: a 2-by-1 brick over columns 0 to
        // 4 lands at 0 and 2, and column 4 is left as it was.
        for (int r = r0; r + h - 1 <= r1; r += h)
            for (int c = c0; c + w - 1 <= c1; c += w)
                PlaceIn(s, c, r, tile);
    });
}

// Scans the top-left cells of multi-cell bricks row by row and reports only the first fault:
// running past the grid's edge, or another brick's top-left cell inside its area. The fault is
// filled in only when true is returned.
bool CLevelDoc::FirstBrickFault(SBrickFault& fault) const
{
    const int ring = ringTile();
    for (int r = 0; r < m_state.rows; ++r)
        for (int c = 0; c < m_state.columns; ++c) {
            const int t = Tile(c, r);
            const auto [w, h] = leveltext::TileCells(t);
            if (t == kEmpty || w * h <= 1)
                continue;
            fault = {{c, r, t, w, h}, EBrickFault::OffField, 0, 0};
            if (c + w > m_state.columns || r + h > m_state.rows)
                return true;
            if (t == ring)  // a ring holds what lies in it
                continue;
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx)
                    if ((dx || dy) && Tile(c + dx, r + dy) != kEmpty) {
                        fault.why = EBrickFault::Overlap;
                        fault.otherCol = c + dx, fault.otherRow = r + dy;
                        return true;
                    }
        }
    return false;
}

bool CLevelDoc::SetSettings(const SSettings& in)
{
    // Every field is clamped into range and the purpose cleaned, so any input makes valid
    // settings; settings equal to the current ones make no undo step.
    SSettings s;
    s.location = clampTo(in.location, 0, kLocations - 1);
    s.clock = clampTo(in.clock, kMinClock, kMaxClock);
    s.music = clampTo(in.music, 0, kTracks - 1);
    s.purpose = cleanPurpose(in.purpose);
    return Edit([&](SState& st) { st.settings = s; });
}

SPick CLevelDoc::Pick(int col, int row) const
{
    // A brick wins over an item lying on the same cell.
    if (SBrickAt b; BrickAt(col, row, b))
        return {SPick::Brick, b.tile};
    if (const int i = ItemAt(col, row))
        return {SPick::Item, i};
    return {};
}

void CLevelDoc::BeginStroke()
{
    // The edits that follow merge into one undo step until EndStroke.
    m_inStroke = true;
    m_strokeStepMade = false;
}

void CLevelDoc::EndStroke()
{
    m_inStroke = false;
    m_strokeStepMade = false;
}

bool CLevelDoc::Undo()
{
    if (m_undo.empty())
        return false;
    // Ends any stroke, so the next edit starts a step of its own.
    EndStroke();
    m_redo.push_back(std::move(m_state));
    m_state = std::move(m_undo.back());
    m_undo.pop_back();
    return true;
}

bool CLevelDoc::Redo()
{
    if (m_redo.empty())
        return false;
    EndStroke();
    m_undo.push_back(std::move(m_state));
    m_state = std::move(m_redo.back());
    m_redo.pop_back();
    return true;
}

std::string CLevelDoc::Write() const
{
    const SState& s = m_state;
    leveltext::Document d;
    // The purpose goes first with "# " before it; Read and cleanPurpose strip these again.
    d.header.push_back("# " + s.settings.purpose);
    d.header.insert(d.header.end(), m_header.begin(), m_header.end());
    d.legendNames = m_letters;
    d.notesBeforeMap = m_notesBeforeMap;
    d.notesAtEnd = m_notesAtEnd;
    d.location = s.settings.location;
    d.clock = s.settings.clock;
    d.music = s.settings.music;
    d.width = s.columns;
    d.height = s.rows;
    d.tiles.assign(s.cells.begin(), s.cells.end());
    d.layers = m_layers;
    d.noLayers = m_noLayers;
    d.records = m_records;
    // Items are written at their cell's centre with the id made 0-based: an item at column 2 gets
    // x = 2 * kCellPx + kCellPx / 2.
    for (const SItem& i : s.items) {
        leveltext::Record r;
        r.code = kItemCode;
        r.x = i.col * kCellPx + kCellPx / 2;
        r.y = i.row * kCellPx + kCellPx / 2;
        r.values = {i.item - 1, 1, 0, 0};
        d.records.push_back(r);
    }
    // The background record always comes last, its set worked out from the location.
    leveltext::Record background;
    background.code = kBackgroundCode;
    background.values = {story::SceneSet(s.settings.location), 0};
    d.records.push_back(background);
    return leveltext::Write(d);
}

bool CLevelDoc::Read(const std::string& text, const std::string& file, leveltext::Error& error)
{
    leveltext::Document d;
    if (!leveltext::Parse(text, file, d, error))
        return false;
    if (d.width < 1 || d.height < 1 || d.width > kMaxColumns || d.height > kMaxRows ||
        d.tiles.size() != size_t(d.width) * size_t(d.height)) {
        constexpr int kMapSizeText = 1365;  // the string table's
        error = {file, d.sizeLine, 1, "the editor takes maps of 1-64 by 1-256 cells", kMapSizeText, {}};
        return false;
    }
    SState s;
    s.columns = d.width;
    s.rows = d.height;
    s.cells.assign(d.tiles.begin(), d.tiles.end());
    // Tiles out of range become empty rather than failing the read.
    for (int16_t& t : s.cells)
        if (t < kEmpty || t > kMaxTile)
            t = int16_t(kEmpty);
    if (!d.header.empty()) {
        const size_t from = d.header[0].find_first_not_of("# \t");
        s.settings.purpose = cleanPurpose(from == std::string::npos ? "" : d.header[0].substr(from));
    }
    std::vector<leveltext::Record> kept;
    std::vector<std::string> notesAtEnd;
    for (const leveltext::Record& r : d.records) {
        // Only records exactly as Write makes them become editable items: id 0, values {item - 1,
        // 1, 0, 0}, at a cell's centre inside the map. Any other item record is kept as it was.
        const bool plainItem = r.code == kItemCode && r.values.size() == 4 && r.values[1] == 1 && r.values[2] == 0 &&
                               r.values[3] == 0 && r.id == 0 && r.x % kCellPx == kCellPx / 2 &&
                               r.y % kCellPx == kCellPx / 2 && r.x > 0 && r.y > 0 && r.values[0] >= 0 &&
                               r.values[0] < kMaxItem && r.x / kCellPx < s.columns && r.y / kCellPx < s.rows;
        if (plainItem) {
            s.items.push_back({r.x / kCellPx, r.y / kCellPx, r.values[0] + 1});
            // The comments before a record absorbed here move to the end notes, since Write makes
            // the record anew.
            notesAtEnd.insert(notesAtEnd.end(), r.before.begin(), r.before.end());
        } else if (r.code == kBackgroundCode && !r.values.empty()) {
            s.settings.location = clampTo(r.values[0], 0, kLocations - 1);
            notesAtEnd.insert(notesAtEnd.end(), r.before.begin(), r.before.end());
        } else {
            leveltext::Record k = r;
            k.line = 0;
            kept.push_back(std::move(k));
        }
    }
    // An explicit location line wins over the background record's set.
    if (d.location >= 0)
        s.settings.location = clampTo(d.location, 0, kLocations - 1);
    s.settings.clock = d.clock >= 0 ? clampTo(d.clock, kMinClock, kMaxClock) : DefaultClock(s.settings.location);
    s.settings.music = d.music >= 0 ? clampTo(d.music, 0, kTracks - 1) : 0;
    m_state = std::move(s);
    m_records = std::move(kept);
    m_layers = d.layers;
    m_noLayers = d.noLayers;
    // The first header line is the purpose, held in the settings, so only the lines after it are
    // kept.
    m_header.assign(d.header.empty() ? d.header.end() : d.header.begin() + 1, d.header.end());
    m_letters = d.legendNames;
    m_notesBeforeMap = d.notesBeforeMap;
    notesAtEnd.insert(notesAtEnd.end(), d.notesAtEnd.begin(), d.notesAtEnd.end());
    m_notesAtEnd = std::move(notesAtEnd);
    // A loaded level starts with no history.
    m_undo.clear();
    m_redo.clear();
    EndStroke();
    return true;
}

// Replaces only the settings; the grid, items and records are left as they are.
void CLevelDoc::ReadSettings(const std::string& text)
{
    // Line by line and number by number: no fault of the text stops it, the size line ends it.
    SSettings s;
    s.purpose.clear();
    int location = -1, clock = -1, music = -1, set = -1;
    bool firstLine = true;
    // Takes one to four digits after blanks; anything else, such as "-1" or "12345", leaves out at
    // -1, so stoi never meets bad input.
    auto number = [](const std::string& rest, int& out) {
        const size_t from = rest.find_first_not_of(" \t");
        if (from == std::string::npos || rest.find_first_not_of("0123456789", from) != std::string::npos ||
            rest.size() - from > 4)
            return;
        out = std::stoi(rest.substr(from));
    };
    std::istringstream in(text.substr(0, leveltext::kMaxTextBytes));
    bool beforeSize = true;
    for (std::string line; std::getline(in, line); firstLine = false) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (firstLine && line.starts_with("#"))
            s.purpose = cleanPurpose(line);
        else if (beforeSize && line.starts_with("location "))
            number(line.substr(9), location);
        else if (beforeSize && line.starts_with("clock "))
            number(line.substr(6), clock);
        else if (beforeSize && line.starts_with("music "))
            number(line.substr(6), music);
        else if (line.starts_with("size "))
            beforeSize = false;
        else if (const size_t at = line.find(" set=");
                 line.starts_with("background-element") && at != std::string::npos)
            number(line.substr(at + 5, line.find_first_not_of("0123456789", at + 5) - at - 5), set);
    }
    // The location line first, then the background's set, then 0.
    s.location = clampTo(location >= 0 ? location : set >= 0 ? set : 0, 0, kLocations - 1);
    s.clock = clock >= 0 ? clampTo(clock, kMinClock, kMaxClock) : DefaultClock(s.location);
    s.music = music >= 0 ? clampTo(music, 0, kTracks - 1) : 0;
    m_state.settings = s;
    m_undo.clear();
    m_redo.clear();
}

}  // namespace editor
