// The editor's document: its edits and their limits, undo and redo, and its text read back and
// compiled by the level compiler; a player's file read as hostile input.
#include "game/editor/LevelDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "game/editor/EditorPalette.h"
#include "game/level/LevelText.h"

namespace {

using editor::CLevelDoc;
using editor::kEmpty;
using editor::SPick;

// The compiler's verdict on a text, as the game's for a level it is to play.
std::string compileError(const std::string& text)
{
    leveltext::Error error;
    if (!leveltext::Compile(text, "edited.level", &error, true).empty())
        return "";
    return error.Text().empty() ? "refused" : error.Text();
}

bool read(CLevelDoc& d, const std::string& text, std::string* why = nullptr)
{
    leveltext::Error error;
    const bool ok = d.Read(text, "edited.level", error);
    if (why)
        *why = error.Text();
    return ok;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelDoc, EditsChangeOnlyTheCellsTheyName)
{
    CLevelDoc d;
    EXPECT_EQ(d.Columns(), 25);
    EXPECT_EQ(d.Rows(), 34);
    EXPECT_EQ(d.BrickCount(), 0);
    EXPECT_TRUE(d.Place(3, 4, 13));
    EXPECT_EQ(d.Tile(3, 4), 13);
    EXPECT_FALSE(d.Place(3, 4, 13)) << "the same brick again changes nothing";
    EXPECT_TRUE(d.PlaceItem(3, 4, 6));
    EXPECT_EQ(d.ItemAt(3, 4), 6);
    EXPECT_EQ(d.Pick(3, 4).kind, SPick::Brick);
    EXPECT_EQ(d.Pick(3, 4).value, 13);
    EXPECT_TRUE(d.Erase(3, 4));
    EXPECT_EQ(d.Tile(3, 4), kEmpty);
    EXPECT_EQ(d.ItemAt(3, 4), 0) << "an erased cell keeps no item";
    EXPECT_EQ(d.Pick(3, 4).kind, SPick::None);
    EXPECT_TRUE(d.PlaceItem(5, 5, 4));
    EXPECT_EQ(d.Pick(5, 5).kind, SPick::Item);
    EXPECT_EQ(d.Pick(5, 5).value, 4);

    // A rectangle from any two corners, clipped to the field above the racket's rows.
    EXPECT_TRUE(d.FillRect(10, 2, 6, 0, 1));
    EXPECT_EQ(d.BrickCount(), 15);
    EXPECT_EQ(d.Tile(6, 0), 1);
    EXPECT_EQ(d.Tile(10, 2), 1);
    EXPECT_EQ(d.Tile(11, 2), kEmpty);
    EXPECT_TRUE(d.FillRect(20, 25, 40, 60, 2));
    EXPECT_EQ(d.BrickCount(), 15 + 5 * (d.PaintableRows() - 25));
    EXPECT_EQ(d.Tile(24, d.PaintableRows()), kEmpty);
    EXPECT_TRUE(d.FillRect(0, 0, 24, 33, kEmpty));
    EXPECT_EQ(d.BrickCount(), 0);
    EXPECT_TRUE(d.Items().empty());
}

TEST(LevelDoc, RefusesWhatIsNoLevel)
{
    struct Case {
        const char* what;
        int col, row, value;
        bool item;
    };
    const Case cases[] = {
        {"left of the grid", -1, 0, 1, false},
        {"right of the grid", 25, 0, 1, false},
        {"above the grid", 0, -1, 1, false},
        {"in the racket's rows", 0, 31, 1, false},
        {"a tile past the catalogue", 0, 0, 174, false},
        {"the empty tile as a brick", 0, 0, kEmpty, false},
        {"item 0", 0, 0, 0, true},
        {"an item past the table", 0, 0, 39, true},
        {"an item in the racket's rows", 0, 33, 6, true},
    };
    for (const Case& c : cases) {
        CLevelDoc d;
        const bool changed = c.item ? d.PlaceItem(c.col, c.row, c.value) : d.Place(c.col, c.row, c.value);
        EXPECT_FALSE(changed) << c.what;
        EXPECT_FALSE(d.CanUndo()) << c.what;
        EXPECT_TRUE(d.SameLevel(CLevelDoc())) << c.what;
    }
    CLevelDoc d;
    EXPECT_FALSE(d.FillRect(30, 0, 40, 5, 1)) << "a rectangle wholly outside";
    EXPECT_FALSE(d.FillRect(0, 0, 3, 3, 200));
}

TEST(LevelDoc, UndoAndRedoWalkEveryStep)
{
    CLevelDoc d;
    std::vector<CLevelDoc> seen{d};
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(d.Place(i % 25, i / 25, i % 16));
        seen.push_back(d);
    }
    for (int i = 60; i > 0; --i) {
        ASSERT_TRUE(d.Undo()) << i;
        EXPECT_TRUE(d.SameLevel(seen[size_t(i - 1)])) << i;
    }
    EXPECT_FALSE(d.Undo());
    for (int i = 1; i <= 60; ++i) {
        ASSERT_TRUE(d.Redo()) << i;
        EXPECT_TRUE(d.SameLevel(seen[size_t(i)])) << i;
    }
    EXPECT_FALSE(d.Redo());
    d.Undo();
    d.Erase(0, 0);
    EXPECT_FALSE(d.CanRedo()) << "a new edit drops the steps undone";

    // Undo keeps its last steps, never more.
    for (int i = 0; i < 2 * editor::kUndoSteps; ++i)
        d.Place(i % 25, i / 25 % 20, 1 + i % 2);
    EXPECT_EQ(d.UndoDepth(), editor::kUndoSteps);
}

TEST(LevelDoc, AStrokeIsOneStep)
{
    CLevelDoc d;
    d.Place(0, 0, 2);
    d.BeginStroke();
    for (int c = 0; c < 10; ++c)
        d.Place(c, 5, 7);
    d.Place(3, 5, 7);  // painted over twice in one stroke
    d.EndStroke();
    EXPECT_EQ(d.BrickCount(), 11);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.BrickCount(), 1) << "the whole stroke goes at once";
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.BrickCount(), 0);

    d.BeginStroke();
    d.Place(30, 30, 1);  // a stroke wholly outside the field makes no step
    d.EndStroke();
    EXPECT_FALSE(d.CanUndo());
}

TEST(LevelDoc, SettingsAreClampedAndUndone)
{
    CLevelDoc d;
    EXPECT_EQ(d.Settings().clock, 180);
    editor::SSettings s = d.Settings();
    s.location = 9;
    s.clock = 5;
    s.music = -4;
    s.purpose = std::string("two\nlines\t") + std::string(300, 'x');
    ASSERT_TRUE(d.SetSettings(s));
    EXPECT_EQ(d.Settings().location, 6);
    EXPECT_EQ(d.Settings().clock, editor::kMinClock);
    EXPECT_EQ(d.Settings().music, 0);
    EXPECT_EQ(d.Settings().purpose.find('\n'), std::string::npos);
    EXPECT_LE(d.Settings().purpose.size(), editor::kMaxPurpose);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Settings().location, 0);
}

TEST(LevelDoc, TextReadsBackAndCompiles)
{
    CLevelDoc d;
    d.FillRect(2, 3, 22, 3, 5);
    d.Place(12, 10, 55);
    d.Place(12, 11, 32);
    d.PlaceItem(12, 11, 6);
    d.PlaceItem(2, 3, 4);
    editor::SSettings s = d.Settings();
    s.location = 2;
    s.clock = 150;
    s.music = 7;
    s.purpose = "A bridge over a dune: aim under it.";
    d.SetSettings(s);

    const std::string text = d.Write();
    CLevelDoc back;
    std::string error;
    ASSERT_TRUE(read(back, text, &error)) << error << "\n" << text;
    EXPECT_TRUE(back.SameLevel(d)) << text << "\n" << back.Write();
    EXPECT_EQ(back.Write(), text);
    EXPECT_FALSE(back.CanUndo()) << "a file opened starts without history";

    EXPECT_EQ(compileError(text), "") << text;
    EXPECT_NE(text.find("legend A plain-sky"), std::string::npos) << "bricks by name\n" << text;
    EXPECT_NE(text.find("x=300 y=276 item="), std::string::npos) << "the item on its brick\n" << text;
    EXPECT_EQ(text.find("f7="), std::string::npos) << "nothing in the numeric form\n" << text;
    EXPECT_EQ(text.rfind("# A bridge over a dune: aim under it.\nlocation 2\nclock 150\nmusic 7\nsize 25 34\n", 0), 0u)
        << text;

    // Every shape of legend: more kinds than one character a cell holds.
    CLevelDoc many;
    for (int t = 0; t < 70; ++t)
        many.Place(t % 25, t / 25, t);
    ASSERT_TRUE(read(back, many.Write(), &error)) << error;
    EXPECT_TRUE(back.SameLevel(many));
}

TEST(LevelDoc, ReadsAShippedLevelKeepingItsRecords)
{
    CLevelDoc d;
    std::string error;
    ASSERT_TRUE(read(d, readFile(std::string(QUENDRAX_SOURCE_DIR) + "/levels/story/1-01.level"), &error)) << error;
    EXPECT_GT(d.BrickCount(), 10);
    EXPECT_EQ(d.Settings().location, 1) << "from its scene's record";
    EXPECT_EQ(d.Settings().clock, 210);
    EXPECT_EQ(d.Settings().purpose.rfind("Blue Harbor 1", 0), 0u) << d.Settings().purpose;
    const std::string text = d.Write();
    EXPECT_NE(text.find("single-racket id=1 x=300 y=768"), std::string::npos) << "the racket is kept\n" << text;
    EXPECT_EQ(compileError(text), "") << text;
    CLevelDoc again;
    ASSERT_TRUE(read(again, text, &error)) << error;
    EXPECT_EQ(again.Write(), text) << "read and written again, the same text";
}

TEST(LevelDoc, HostileTextIsRefusedWithItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        const char* where;
    };
    const std::string map3 = "map\n...\n...\n";
    const Case cases[] = {
        {"no size", "# x\nmap\n", "edited.level:2:"},
        {"huge size", "size 100000 100000\n", "edited.level:1:"},
        {"wider than the editor takes", "size 65 2\nmap\n" + std::string(65, '.') + "\n" + std::string(65, '.') + "\n",
         "edited.level:1:"},
        {"short row", "size 3 2\nmap\n..\n...\n", "edited.level:3:"},
        {"long row", "size 3 2\nmap\n....\n...\n", "edited.level:3:"},
        {"key without legend", "size 3 2\nmap\n.A.\n...\n", "edited.level:3:"},
        {"repeated legend", "size 3 2\nlegend A plain-red\nlegend A plain-sky\n" + map3, "edited.level:3:"},
        {"unknown brick", "size 3 2\nlegend A plain-rde\n" + map3, "edited.level:2:"},
        {"unknown line", "size 3 2\n" + map3 + "brick 1 2\n", "edited.level:5:"},
    };
    for (const Case& c : cases) {
        CLevelDoc d;
        d.Place(1, 1, 2);
        const CLevelDoc before = d;
        std::string error;
        EXPECT_FALSE(read(d, c.text, &error)) << c.what;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.what << ": " << error;
        EXPECT_TRUE(d.SameLevel(before)) << c.what;
        EXPECT_TRUE(d.CanUndo()) << c.what << ": a refused file keeps the history";
    }
}

TEST(EditorPalette, EveryEntryIsOneTheDocumentTakes)
{
    size_t n = 0;
    const editor::SPaletteEntry* p = editor::Palette(n);
    ASSERT_GT(n, 10u);
    for (size_t i = 0; i < n; ++i) {
        CLevelDoc d;
        EXPECT_TRUE(p[i].item ? d.PlaceItem(0, 0, p[i].value) : d.Place(0, 0, p[i].value)) << i;
        EXPECT_EQ(editor::PaletteIndexOf(p[i].item, p[i].value), int(i));
        EXPECT_TRUE(i == 0 || int(p[i - 1].group) <= int(p[i].group)) << "grouped in order";
    }
    // The bricks of more than one cell the level form has to build with, each in the Big group
    // (and only they), laid whole from the top-left cell where they are painted.
    std::vector<std::string> big;
    for (size_t i = 0; i < n; ++i) {
        if (p[i].item)
            continue;
        const auto [w, h] = leveltext::TileCells(p[i].value);
        EXPECT_EQ(p[i].group == editor::EGroup::Big, w * h > 1) << leveltext::TileName(p[i].value);
        if (p[i].group != editor::EGroup::Big)
            continue;
        big.push_back(leveltext::TileName(p[i].value));
        CLevelDoc d;
        ASSERT_TRUE(d.Place(4, 3, p[i].value));
        EXPECT_EQ(d.Tile(4, 3), p[i].value);
        editor::SBrickAt at;
        ASSERT_TRUE(d.BrickAt(4 + w - 1, 3 + h - 1, at));
        EXPECT_EQ(std::make_pair(at.col, at.row), std::make_pair(4, 3));
    }
    EXPECT_EQ(big, (std::vector<std::string>{"wide", "tall", "block", "circle", "ring"}));
}

// A player's file opened and saved unchanged keeps what the editor does not edit: every comment
// (the ones above the map, a record's, a line's end) and the legend's letters, a new kind taking
// a letter of its own.
TEST(LevelDoc, SavingKeepsThePlayersCommentsAndLetters)
{
    const std::string text =
        "# Zigzag: two rows.\n# by Ann, for Bo\nlocation 1\nclock 240\nmusic 3\nsize 3 6\nlegend r plain-red  # reds\n"
        "legend m metal\n# the map\nmap\nr.m\nmr.\n...\n...\n...\n...\n"
        "# the racket, low\nsingle-racket id=1 x=36 y=130 range=60 start=1 size=1 protagonist=1 enabled=1\n"
        "win-zone id=1 width=72 height=48 enabled=1  # ends it\nbackground-element set=1\n# the end\n";
    CLevelDoc d;
    std::string error;
    ASSERT_TRUE(read(d, text, &error)) << error;
    const std::string written = d.Write();
    for (const char* kept : {"# Zigzag: two rows.\n# by Ann, for Bo\n", "legend r plain-red\n", "legend m metal\n",
                             "# reds\n# the map\nmap\nr.m\nmr.\n", "# the racket, low\nsingle-racket",
                             "# ends it\nwin-zone", "# the end\n"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    EXPECT_EQ(compileError(written), "") << written;
    ASSERT_TRUE(d.Place(1, 0, 13));
    const std::string more = d.Write();
    EXPECT_NE(more.find("legend A plain-green\n"), std::string::npos) << more;
    EXPECT_NE(more.find("\nrAm\nmr.\n"), std::string::npos) << more;
}

}  // namespace

// Bricks of more than one cell: the cells a brick covers are its own. Painted there, another
// brick replaces it, laid from the cell painted; erased there, it goes whole with the items it
// carries; picked there, it is the brick; a brick that would run off the field or into the
// racket's rows is refused (and says which), and one painted over others replaces them. Whatever
// is done, the text compiles.
TEST(LevelDoc, ABrickOfManyCellsIsEditedWhole)
{
    const int block = leveltext::TileByName("block"), wide = leveltext::TileByName("wide");
    const int tall = leveltext::TileByName("tall"), red = leveltext::TileByName("plain-red");
    ASSERT_EQ(leveltext::TileCells(block), std::make_pair(3, 2));
    CLevelDoc d;
    d.FillRect(0, 4, 24, 4, red);  // something to break below
    ASSERT_TRUE(d.Place(5, 1, block));
    ASSERT_TRUE(d.Place(10, 1, wide));
    ASSERT_TRUE(d.Place(14, 1, tall));
    editor::SBrickAt at;
    ASSERT_TRUE(d.BrickAt(7, 2, at));
    EXPECT_EQ(std::make_tuple(at.col, at.row, at.tile, at.w, at.h), std::make_tuple(5, 1, block, 3, 2));
    EXPECT_FALSE(d.BrickAt(8, 2, at)) << "beside the block";
    EXPECT_EQ(d.Pick(11, 1).value, wide);
    EXPECT_EQ(d.Pick(14, 2).value, tall);

    struct Case {
        const char* what;
        int col, row, tile;  // kEmpty erases
        bool changes;
        std::vector<std::tuple<int, int, int>> cells;  // col, row, tile afterwards
    };
    const Case cases[] = {
        {"red on the block's covered cell replaces the block, where it was put",
         6,
         2,
         red,
         true,
         {{5, 1, kEmpty}, {6, 2, red}, {7, 2, kEmpty}}},
        {"a block on its own covered cell changes nothing", 7, 2, block, false, {{5, 1, block}}},
        {"a wide brick on the tall one's lower cell, laid from there",
         14,
         2,
         wide,
         true,
         {{14, 1, kEmpty}, {14, 2, wide}, {15, 2, kEmpty}}},
        {"a block from the wide one's right cell replaces it",
         11,
         1,
         block,
         true,
         {{10, 1, kEmpty}, {11, 1, block}, {14, 1, tall}}},
        {"a block over the wide and the tall replaces both",
         11,
         0,
         block,
         true,
         {{11, 0, block}, {10, 1, kEmpty}, {14, 1, tall}}},
        {"a block that would run off the right edge", 23, 0, block, false, {{23, 0, kEmpty}}},
        {"a tall brick into the racket's rows", 3, d.PaintableRows() - 1, tall, false, {}},
        {"erasing the block's last cell erases the block", 7, 2, kEmpty, true, {{5, 1, kEmpty}}},
    };
    for (const Case& c : cases) {
        CLevelDoc e = d;
        e.PlaceItem(7, 2, 6);
        const bool changed = c.tile == kEmpty ? e.Erase(c.col, c.row) : e.Place(c.col, c.row, c.tile);
        EXPECT_EQ(changed, c.changes) << c.what;
        for (const auto& [col, row, tile] : c.cells)
            EXPECT_EQ(e.Tile(col, row), tile) << c.what << " at " << col << "," << row << "\n" << e.Write();
        EXPECT_EQ(e.ItemAt(7, 2), c.tile == kEmpty ? 0 : 6) << c.what << ": an erase takes the brick's items";
        editor::SBrickFault fault;
        EXPECT_FALSE(e.FirstBrickFault(fault)) << c.what;
        EXPECT_EQ(compileError(e.Write()), "") << c.what << "\n" << e.Write();
    }
    EXPECT_FALSE(d.Fits(23, 0, block));
    EXPECT_TRUE(d.Fits(22, 0, block));
    using editor::EBrickFault;
    const int last = d.PaintableRows() - 1;
    EXPECT_EQ(d.FitOf(23, 0, block), EBrickFault::OffField);
    EXPECT_EQ(d.FitOf(3, last, tall), EBrickFault::RacketRows);
    EXPECT_EQ(d.FitOf(3, last - 1, tall), EBrickFault::None);
    EXPECT_EQ(d.FitOf(23, last, block), EBrickFault::OffField) << "off the field first";
    EXPECT_EQ(d.FitOf(3, d.Rows() - 1, tall), EBrickFault::OffField) << "past the map's foot";

    // A ring holds what lies in it, as the game has it: a brick painted in its cells lies inside
    // it; an erase on an empty cell of it takes the ring, and leaves what it held.
    const int ring = leveltext::TileByName("ring");
    CLevelDoc g = d;
    ASSERT_TRUE(g.Place(0, 10, ring));
    ASSERT_TRUE(g.Place(1, 11, red));
    EXPECT_EQ(g.Tile(0, 10), ring);
    EXPECT_EQ(g.Pick(1, 11).value, red);
    EXPECT_EQ(g.Pick(2, 12).value, ring);
    EXPECT_EQ(compileError(g.Write()), "") << g.Write();
    ASSERT_TRUE(g.Erase(2, 12));
    EXPECT_EQ(g.Tile(0, 10), kEmpty);
    EXPECT_EQ(g.Tile(1, 11), red);

    // Fill lays whole bricks: a 7 x 3 rectangle holds two blocks, nothing in its last column and row.
    CLevelDoc f = d;
    ASSERT_TRUE(f.FillRect(0, 6, 6, 8, block));
    EXPECT_EQ(f.Tile(0, 6), block);
    EXPECT_EQ(f.Tile(3, 6), block);
    EXPECT_EQ(f.Tile(6, 6), kEmpty);
    EXPECT_EQ(f.Tile(0, 8), kEmpty);
    EXPECT_FALSE(f.FillRect(10, 10, 11, 10, block)) << "too narrow for one";
    // An erasing fill touching a block's corner takes the whole block.
    ASSERT_TRUE(f.FillRect(7, 2, 9, 3, kEmpty));
    EXPECT_EQ(f.Tile(5, 1), kEmpty);
    EXPECT_EQ(compileError(f.Write()), "") << f.Write();
}

// A file written by hand may hold a brick the game refuses: the document names the first one by
// its cells, as the compiler would, whatever it is.
TEST(LevelDoc, AFileWithOverlappingBricksNamesTheFirst)
{
    using Why = editor::EBrickFault;
    const std::string head = "size 6 4\nlegend B block\nlegend A plain-red\nlegend W wide\nmap\n";
    struct Case {
        const char* what;
        std::string map;
        bool fault;
        editor::EBrickFault why;
        int col, row, otherCol, otherRow;
    };
    const Case cases[] = {
        {"a red brick under the block", "B.....\n.A....\n......\n......\n", true, Why::Overlap, 0, 0, 1, 1},
        {"a wide brick off the right edge", "......\n.....W\n......\n......\n", true, Why::OffField, 5, 1, 0, 0},
        {"bricks side by side", "B..W..\nA.....\n......\n......\n", true, Why::Overlap, 0, 0, 0, 1},
        {"nothing wrong", "B..W..\n......\nA.....\n......\n", false, Why::None, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CLevelDoc d;
        std::string why;
        ASSERT_TRUE(read(d, head + c.map, &why)) << c.what << ": " << why;
        editor::SBrickFault f;
        ASSERT_EQ(d.FirstBrickFault(f), c.fault) << c.what;
        if (!c.fault)
            continue;
        EXPECT_EQ(f.why, c.why) << c.what;
        EXPECT_EQ(std::make_pair(f.brick.col, f.brick.row), std::make_pair(c.col, c.row)) << c.what;
        if (c.why == Why::Overlap) {
            EXPECT_EQ(std::make_pair(f.otherCol, f.otherRow), std::make_pair(c.otherCol, c.otherRow)) << c.what;
        }
    }
}
