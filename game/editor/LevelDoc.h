// The level editor's document: a grid of brick tiles, the items the bricks carry, the level's
// settings (location, clock, music, purpose line) and the records and layers the editor does not
// change, kept as the file had them. Its text is the level form the game compiles. Every change that alters the level is one undo step (a finger's
// stroke is one step however many cells it paints); undo keeps kUndoSteps steps.
// Reading a file is hostile input: sizes, counts and values are checked, and a failure leaves
// the document as it was with one line saying where.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/level/LevelText.h"
#include "game/level/Story.h"

namespace editor {

constexpr int kColumns = 25, kRows = 34;  // a new level: the screen's width, the racket low
constexpr int kCellPx = 24;               // one map cell in level pixels
constexpr int kMaxColumns = 64, kMaxRows = 256;
constexpr int kEmpty = -1;  // a cell without a brick
constexpr int kLocations = story::kLocations;
constexpr int kMinClock = 30, kMaxClock = 900, kClockStep = 15;  // seconds
constexpr int kTracks = 13;                                      // level music: track 0-12 (music id 4 + track)
constexpr int kMaxTile = 173;
constexpr int kMaxItem = 38;
constexpr size_t kMaxPurpose = 200;  // bytes of the purpose line
constexpr int kUndoSteps = 100;
inline constexpr const char* kDefaultPurpose = "A level made in the editor.";

struct SItem {
    int col = 0, row = 0;
    int item = 0;  // the item id, 1-38
    bool operator==(const SItem&) const = default;
};

struct SSettings {
    int location = 0;
    int clock = 180;  // seconds
    int music = 0;    // track
    std::string purpose;
    bool operator==(const SSettings&) const = default;
};

// A brick of more than one cell is held by its top-left cell; the cells it covers are its own: a
// paint there replaces it (the new brick laid from that cell), an erase takes it whole, and no
// brick is written over another. A ring alone holds bricks in its cells, as the game has it: a
// paint there lays a brick inside it.
struct SBrickAt {
    int col = 0, row = 0;  // its top-left cell
    int tile = kEmpty;
    int w = 1, h = 1;
    bool Has(int c, int r) const { return c >= col && r >= row && c < col + w && r < row + h; }
};

// Why a brick cannot stand where it is: it runs off the field, into the racket's rows (where
// the editor paints none), or over the brick at (`otherCol`, `otherRow`).
enum class EBrickFault { None, OffField, RacketRows, Overlap };

// A brick that cannot stand where it is: one painted there, or one of the map the game would
// refuse (only a file written by hand holds one).
struct SBrickFault {
    SBrickAt brick;
    EBrickFault why = EBrickFault::OffField;
    int otherCol = 0, otherRow = 0;
};

// What a cell holds, as the pick tool sees it.
struct SPick {
    enum Kind { None, Brick, Item } kind = None;
    int value = 0;  // tile or item id
};

class CLevelDoc {
public:
    // A new level: empty grid, the location's clock, the standard racket and goal.
    explicit CLevelDoc(const std::string& purpose = kDefaultPurpose);

    int Columns() const { return m_state.columns; }
    int Rows() const { return m_state.rows; }
    int PaintableRows() const;  // rows above the racket's zone
    bool InGrid(int col, int row) const;
    bool Paintable(int col, int row) const;
    int Tile(int col, int row) const;    // kEmpty outside the grid
    int ItemAt(int col, int row) const;  // 0 when none
    const std::vector<SItem>& Items() const { return m_state.items; }
    const SSettings& Settings() const { return m_state.settings; }
    int BrickCount() const;
    // The brick drawn over the cell (its own, or a larger one covering it); false when none.
    bool BrickAt(int col, int row, SBrickAt& at) const;
    // A brick of the tile can stand with its top-left cell there: its cells are on the field,
    // above the racket's rows (None), else why not (OffField before RacketRows).
    EBrickFault FitOf(int col, int row, int tile) const;
    bool Fits(int col, int row, int tile) const { return FitOf(col, row, tile) == EBrickFault::None; }
    // The first brick (row by row) that runs off the field or over another; false when none.
    bool FirstBrickFault(SBrickFault& fault) const;

    // Edits: false when nothing changed (and so no undo step was made). A brick is laid with its
    // top-left cell where it is painted, replacing the bricks its cells land on; one that would
    // not fit there is refused. One painted on a cell its own kind already covers changes
    // nothing, so that a stroke lays big bricks side by side.
    bool Place(int col, int row, int tile);
    bool PlaceItem(int col, int row, int item);  // on the cell, carried by its brick
    bool Erase(int col, int row);                // the brick drawn there, whole, and the items on its cells
    // Corners in any order; a brick of more cells is laid as many whole ones as the rectangle
    // holds. kEmpty erases every brick the rectangle touches, whole.
    bool FillRect(int col0, int row0, int col1, int row1, int tile);
    bool SetSettings(const SSettings& s);  // values clamped to their ranges
    SPick Pick(int col, int row) const;

    // A stroke groups every edit until EndStroke into one undo step.
    void BeginStroke();
    void EndStroke();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    int UndoDepth() const { return int(m_undo.size()); }

    // The level text; Read replaces the document (and clears undo) or returns false with the
    // compiler's error (file, line, column) and the document unchanged.
    std::string Write() const;
    bool Read(const std::string& text, const std::string& file, leveltext::Error& error);
    // What a text says of its settings (the purpose line, location, clock and music) read as far
    // as it can be, for a file Read refused: shown, never saved.
    void ReadSettings(const std::string& text);

    bool SameLevel(const CLevelDoc& other) const { return m_state == other.m_state && Write() == other.Write(); }

    static int DefaultClock(int location) { return 180 + 30 * location; }  // as a story level's

private:
    struct SState {
        int columns = kColumns, rows = kRows;
        std::vector<int16_t> cells;
        std::vector<SItem> items;
        SSettings settings;
        bool operator==(const SState&) const = default;
    };
    template <class Change>
    bool Edit(Change change);
    bool SetCell(SState& s, int col, int row, int tile) const;
    static bool BrickIn(const SState& s, int col, int row, SBrickAt& at);
    static bool Holds(const SBrickAt& b, int col, int row);  // a ring round the cell, not its own
    bool PlaceIn(SState& s, int col, int row, int tile) const;
    static void ClearBrick(SState& s, const SBrickAt& b, bool items);

    SState m_state;
    std::vector<leveltext::Record> m_records;  // kept as read: racket, goal, triggers, scripts ...
    std::vector<leveltext::Layer> m_layers;
    bool m_noLayers = false;
    // What the player wrote that the editor does not edit, written back as it was: the comment
    // lines under the purpose, the legend's letters, the comments below the size line.
    std::vector<std::string> m_header;
    std::map<int, std::string> m_letters;
    std::vector<std::string> m_notesBeforeMap, m_notesAtEnd;
    std::deque<SState> m_undo;
    std::vector<SState> m_redo;
    bool m_inStroke = false;
    bool m_strokeStepMade = false;
};

}  // namespace editor
