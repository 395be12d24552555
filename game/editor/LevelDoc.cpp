// The editor's document and its text. The text is the level form the game compiles: the purpose
// as the first comment line, the settings, the map with a legend of one character a brick kind,
// then one record a line. Items and the scene's background record are the document's own; any
// other record is kept as the file wrote it, so editing a level loses none of its machinery.
#include "game/editor/LevelDoc.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace editor {

namespace {

// What a new level needs to be played and won: the racket low in the middle, the win zone over
// the whole field and the trigger that ends the level once it is clear.
const char* const kStandardRecords[] = {
    "rec 35 id=1 x=300 y=768 f7=0 f9=510 f11=1 f13=1 f15=0 f17=1 f19=1",
    "rec 40 id=1 x=0 y=0 f7=600 f9=816 f11=0",
    "rec 81 id=2 x=0 y=0 f7=1 f9=600 f11=816 f13=1 f15=0",
    "rec 100 id=1 x=0 y=0 p=",
    "rec 106 id=0 x=0 y=0 p=1,1",
};
constexpr int kRacketZoneRows = 5;  // rows left free above the field's bottom for the racket
constexpr const char kLegendChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int clampTo(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Frost Peaks draws its own scene from set 0.
int backgroundSet(int location) { return location == 3 ? 0 : location; }

bool parseInt(const std::string& s, int& out)
{
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// "key=value" of a record line; false when absent or not a number.
bool field(const std::vector<std::string>& w, const char* key, int& out)
{
    const std::string k = std::string(key) + "=";
    for (const std::string& s : w)
        if (s.compare(0, k.size(), k) == 0)
            return parseInt(s.substr(k.size()), out);
    return false;
}

std::string stripComment(const std::string& line)
{
    const size_t hash = line.find('#');
    std::string s = hash == std::string::npos ? line : line.substr(0, hash);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The purpose line must stay one line of printable text.
std::string cleanPurpose(const std::string& in)
{
    std::string out;
    for (char c : in)
        if (static_cast<unsigned char>(c) >= 32 && c != 127 && out.size() < kMaxPurpose)
            out.push_back(c);
    return out;
}

}  // namespace

CLevelDoc::CLevelDoc()
{
    m_state.cells.assign(size_t(kColumns * kRows), int16_t(kEmpty));
    m_state.settings.clock = DefaultClock(0);
    m_state.records.assign(std::begin(kStandardRecords), std::end(kStandardRecords));
}

int CLevelDoc::PaintableRows() const { return std::max(1, m_state.rows - kRacketZoneRows); }

bool CLevelDoc::InGrid(int col, int row) const
{
    return col >= 0 && row >= 0 && col < m_state.columns && row < m_state.rows;
}

bool CLevelDoc::Paintable(int col, int row) const { return InGrid(col, row) && row < PaintableRows(); }

int CLevelDoc::Tile(int col, int row) const
{
    return InGrid(col, row) ? m_state.cells[size_t(row * m_state.columns + col)] : kEmpty;
}

int CLevelDoc::ItemAt(int col, int row) const
{
    for (const SItem& i : m_state.items)
        if (i.col == col && i.row == row)
            return i.item;
    return 0;
}

int CLevelDoc::BrickCount() const
{
    return int(std::count_if(m_state.cells.begin(), m_state.cells.end(), [](int16_t t) { return t != kEmpty; }));
}

template <class Change>
bool CLevelDoc::Edit(Change change)
{
    SState before = m_state;
    change(m_state);
    if (m_state == before)
        return false;
    if (!m_inStroke || !m_strokeStepMade) {
        m_undo.push_back(std::move(before));
        if (int(m_undo.size()) > kUndoSteps)
            m_undo.pop_front();
        m_strokeStepMade = m_inStroke;
    }
    m_redo.clear();
    return true;
}

bool CLevelDoc::SetCell(SState& s, int col, int row, int tile) const
{
    if (!Paintable(col, row) || tile < kEmpty || tile > kMaxTile)
        return false;
    s.cells[size_t(row * s.columns + col)] = int16_t(tile);
    return true;
}

bool CLevelDoc::Place(int col, int row, int tile)
{
    if (tile == kEmpty)
        return false;
    return Edit([&](SState& s) { SetCell(s, col, row, tile); });
}

bool CLevelDoc::PlaceItem(int col, int row, int item)
{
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
        s.cells[size_t(row * s.columns + col)] = int16_t(kEmpty);
        std::erase_if(s.items, [&](const SItem& i) { return i.col == col && i.row == row; });
    });
}

bool CLevelDoc::FillRect(int col0, int row0, int col1, int row1, int tile)
{
    if (tile < kEmpty || tile > kMaxTile)
        return false;
    const int c0 = clampTo(std::min(col0, col1), 0, m_state.columns - 1);
    const int c1 = clampTo(std::max(col0, col1), 0, m_state.columns - 1);
    const int r0 = clampTo(std::min(row0, row1), 0, PaintableRows() - 1);
    const int r1 = clampTo(std::max(row0, row1), 0, PaintableRows() - 1);
    if (std::max(col0, col1) < 0 || std::min(col0, col1) >= m_state.columns || std::max(row0, row1) < 0 ||
        std::min(row0, row1) >= PaintableRows())
        return false;
    return Edit([&](SState& s) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                SetCell(s, c, r, tile);
                if (tile == kEmpty)
                    std::erase_if(s.items, [&](const SItem& i) { return i.col == c && i.row == r; });
            }
    });
}

bool CLevelDoc::SetSettings(const SSettings& in)
{
    SSettings s;
    s.location = clampTo(in.location, 0, kLocations - 1);
    s.clock = clampTo(in.clock, kMinClock, kMaxClock);
    s.music = clampTo(in.music, 0, kTracks - 1);
    s.purpose = cleanPurpose(in.purpose);
    return Edit([&](SState& st) { st.settings = s; });
}

SPick CLevelDoc::Pick(int col, int row) const
{
    if (const int t = Tile(col, row); t != kEmpty)
        return {SPick::Brick, t};
    if (const int i = ItemAt(col, row))
        return {SPick::Item, i};
    return {};
}

void CLevelDoc::BeginStroke()
{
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
    std::string out;
    out += "# " + (s.settings.purpose.empty() ? std::string("A level made in the editor.") : s.settings.purpose) + "\n";
    out += "location " + std::to_string(s.settings.location) + "\n";
    out += "clock " + std::to_string(s.settings.clock) + "\n";
    out += "music " + std::to_string(s.settings.music) + "\n";
    out += "size " + std::to_string(s.columns) + " " + std::to_string(s.rows) + "\n";
    // The legend in order of first appearance in the map, as the printer keeps it.
    std::vector<int> legend;
    for (int16_t t : s.cells)
        if (t != kEmpty && std::find(legend.begin(), legend.end(), t) == legend.end())
            legend.push_back(t);
    const bool wide = legend.size() > sizeof(kLegendChars) - 1;
    auto key = [&](size_t i) {
        return wide ? std::string{kLegendChars[i / 62], kLegendChars[i % 62]} : std::string(1, kLegendChars[i]);
    };
    if (wide)
        out += "cells 2\n";
    for (size_t i = 0; i < legend.size(); ++i)
        out += "legend " + key(i) + " " + std::to_string(legend[i]) + "\n";
    out += "map\n";
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < s.columns; ++c) {
            const int t = s.cells[size_t(r * s.columns + c)];
            if (t == kEmpty)
                out += wide ? ".." : ".";
            else
                out += key(size_t(std::find(legend.begin(), legend.end(), t) - legend.begin()));
        }
        out += "\n";
    }
    for (const std::string& r : s.records)
        out += r + "\n";
    for (const SItem& i : s.items)
        out += "rec 20 id=0 x=" + std::to_string(i.col * kCellPx + kCellPx / 2) +
               " y=" + std::to_string(i.row * kCellPx + kCellPx / 2) + " f7=" + std::to_string(i.item - 1) +
               " f9=1 f11=0 f13=0\n";
    out += "rec 14 id=0 x=0 y=0 f7=" + std::to_string(backgroundSet(s.settings.location)) + " f9=0\n";
    return out;
}

bool CLevelDoc::Read(const std::string& text, std::string* error)
{
    SState s;
    s.columns = s.rows = 0;
    s.records.clear();
    s.settings.clock = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    std::vector<std::pair<std::string, int>> legend;  // key, tile
    int keyWidth = 1, mapRow = -1, layerLines = 0, backgroundLocation = -1;
    bool sawContent = false, sawLocation = false;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (layerLines > 0) {  // a tile layer's rows travel with their record
            s.records.push_back(raw);
            --layerLines;
            continue;
        }
        if (mapRow >= 0) {
            if (int(raw.size()) != s.columns * keyWidth)
                return fail("a map row of " + std::to_string(raw.size()) + " characters, expected " +
                            std::to_string(s.columns * keyWidth));
            for (int c = 0; c < s.columns; ++c) {
                const std::string k = raw.substr(size_t(c * keyWidth), size_t(keyWidth));
                int tile = kEmpty;
                if (k != std::string(size_t(keyWidth), '.')) {
                    auto at = std::find_if(legend.begin(), legend.end(), [&](const auto& e) { return e.first == k; });
                    if (at == legend.end())
                        return fail("\"" + k + "\" is in no legend line");
                    tile = at->second;
                }
                s.cells[size_t(mapRow * s.columns + c)] = int16_t(tile);
            }
            if (++mapRow == s.rows)
                mapRow = -1;
            continue;
        }
        const std::string body = stripComment(raw);
        if (body.empty()) {
            if (!sawContent && raw.size() > 1 && raw[0] == '#' && s.settings.purpose.empty()) {
                const size_t from = raw.find_first_not_of(" \t", 1);
                s.settings.purpose = cleanPurpose(from == std::string::npos ? "" : raw.substr(from));
            }
            continue;
        }
        sawContent = true;
        const std::vector<std::string> w = words(body);
        const std::string& what = w[0];
        int a = 0, b = 0;
        if (what == "location" || what == "clock" || what == "music") {
            if (w.size() != 2 || !parseInt(w[1], a))
                return fail(what + " takes one number");
            if (what == "location") {
                if (a < 0 || a >= kLocations)
                    return fail("location " + w[1] + " is not 0-6");
                s.settings.location = a;
                sawLocation = true;
            } else if (what == "clock") {
                if (a < kMinClock || a > kMaxClock)
                    return fail("clock " + w[1] + " is not 30-900 seconds");
                s.settings.clock = a;
            } else {
                if (a < 0 || a >= kTracks)
                    return fail("music " + w[1] + " is not 0-12");
                s.settings.music = a;
            }
        } else if (what == "size") {
            if (w.size() != 3 || !parseInt(w[1], a) || !parseInt(w[2], b) || a < 1 || b < 1 || a > kMaxColumns ||
                b > kMaxRows)
                return fail("size takes a width of 1-64 and a height of 1-256 cells");
            if (s.columns)
                return fail("a second size line");
            s.columns = a;
            s.rows = b;
            s.cells.assign(size_t(a * b), int16_t(kEmpty));
        } else if (what == "cells") {
            if (w.size() != 2 || !parseInt(w[1], a) || a < 1 || a > 2)
                return fail("cells takes 1 or 2");
            keyWidth = a;
        } else if (what == "legend") {
            if (w.size() != 3 || int(w[1].size()) != keyWidth || !parseInt(w[2], a) || a < 0 || a > kMaxTile)
                return fail("legend takes a key and a brick tile of 0-173");
            if (std::any_of(legend.begin(), legend.end(), [&](const auto& e) { return e.first == w[1]; }))
                return fail("a second legend for \"" + w[1] + "\"");
            legend.emplace_back(w[1], a);
        } else if (what == "map") {
            if (!s.columns)
                return fail("map before size");
            mapRow = 0;
        } else if (what == "layer") {
            if (w.size() != 3 || !parseInt(w[2], b) || b < 0 || b > kMaxRows)
                return fail("layer takes a width and a height of 0-256");
            s.records.push_back(raw);
            layerLines = b;
        } else if (what == "layers") {
            s.records.push_back(raw);
        } else if (what == "rec") {
            if (w.size() < 2 || !parseInt(w[1], a))
                return fail("rec takes a record code");
            int x = 0, y = 0, item = 0, f9 = 0, f11 = 0, f13 = 0;
            if (a == 20 && field(w, "x", x) && field(w, "y", y) && field(w, "f7", item) && field(w, "f9", f9) &&
                f9 == 1 && !(field(w, "f11", f11) && f11) && !(field(w, "f13", f13) && f13) && x % kCellPx == 12 &&
                y % kCellPx == 12 && item >= 0 && item < kMaxItem) {
                s.items.push_back({x / kCellPx, y / kCellPx, item + 1});
            } else if (a == 14 && field(w, "f7", x)) {
                backgroundLocation = x;
            } else {
                s.records.push_back(body);
            }
        } else {
            return fail("\"" + what + "\" is no line the editor knows");
        }
    }
    ++lineNo;
    if (mapRow >= 0 || layerLines > 0)
        return fail("the file ends inside the map");
    if (!s.columns)
        return fail("no size line");
    std::erase_if(s.items, [&](const SItem& i) { return i.col >= s.columns || i.row >= s.rows; });
    if (!sawLocation && backgroundLocation >= 0 && backgroundLocation < kLocations)
        s.settings.location = backgroundLocation;
    if (!s.settings.clock)
        s.settings.clock = DefaultClock(s.settings.location);
    m_state = std::move(s);
    m_undo.clear();
    m_redo.clear();
    EndStroke();
    return true;
}

}  // namespace editor
