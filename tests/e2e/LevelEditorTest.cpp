// The level editor played headless on the builder's data, opened from the main menu through the
// Custom levels page's New level button: a new level made by taps (a few
// bricks, a row filled, a stray brick undone, an item on a brick, its purpose line typed), saved
// into the player's set, its playtest's verdict shown, listed under its title, reopened and saved
// again to the same text, then played from the editor and won by the casual player, back in the
// editor; and the same edits by keys alone, from the main menu on, giving the same file.

#include "game/level/LevelText.h"
#include "game/screens/LevelEditor.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/e2e/SignalRun.h"
#include "platform/Input.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <set>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using level_editor::ButtonRect;
using level_editor::PaletteRect;
using level_editor::SRect;

using test::kBoot;
constexpr int kFieldTop = 130;  // the field's top-left cell on the screen, as the trace says
// The main menu's button to the Custom levels page.
constexpr SRect kMenuCustomButton{505, 973, 1, 1};
// The page's logic pixels on the 600x1024 screen.
constexpr SRect onScreen(const SRect& r) { return {r.x, r.y + 32, r.w, r.h}; }
constexpr int kLeft = platform::KEYCODE_LEFT, kUp = platform::KEYCODE_UP, kRight = platform::KEYCODE_RIGHT;
constexpr int kDown = platform::KEYCODE_DOWN, kEnter = platform::KEYCODE_RETURN, kEscape = platform::KEYCODE_ESCAPE;
constexpr int kBackspace = platform::KEYCODE_BACKSPACE;
constexpr int kNewPurposeLength = 27;  // "A level made in the editor."

int cellX(int col) { return col * 24 + 12; }
int cellY(int row) { return kFieldTop + row * 24 + 12; }

// A script written frame by frame.
struct Script {
    std::ostringstream s;
    int f = 0;
    void line(const std::string& l, int gap = 1)
    {
        s << f << " " << l << "\n";
        f += gap;
    }
    void tap(int x, int y)
    {
        line("touch 1 " + std::to_string(x) + " " + std::to_string(y));
        line("release 1 " + std::to_string(x) + " " + std::to_string(y), 5);
    }
    void tap(const SRect& r) { tap(r.x + r.w / 2, r.y + r.h / 2); }
    // From the start to the editor on the Custom levels page's focused level (the first).
    void editFocusedLevel()
    {
        s << kBoot;
        f = 420;
        tap(kMenuCustomButton);
        f = 600;
        tap(onScreen(level_editor::kEditButton));
        f += 100;
    }
    // From the start to the editor on a new level, by the Custom levels page's New button.
    void openNewLevel()
    {
        s << kBoot;
        f = 420;  // the main menu settled
        tap(kMenuCustomButton);
        f = 600;  // the page shown
        tap(onScreen(level_editor::kNewLevelButton));
        f += 100;
    }
    void tapCell(int col, int row) { tap(cellX(col), cellY(row)); }
    void drag(int col0, int row0, int col1, int row1)
    {
        line("touch 1 " + std::to_string(cellX(col0)) + " " + std::to_string(cellY(row0)));
        for (int i = 1; i <= 8; ++i)
            line("move 1 " + std::to_string(cellX(col0 + (col1 - col0) * i / 8)) + " " +
                 std::to_string(cellY(row0 + (row1 - row0) * i / 8)));
        line("release 1 " + std::to_string(cellX(col1)) + " " + std::to_string(cellY(row1)), 5);
    }
    void key(int code, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            line("key " + std::to_string(code), 3);
    }
    // Characters as the tablet's keyboard sends them: each its own code (Latin-1 here).
    void type(const std::string& latin1)
    {
        for (unsigned char c : latin1)
            line("key " + std::to_string(int(c)), 2);
    }
};

std::string readAll(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> matches(const std::string& trace, const std::string& pattern)
{
    std::vector<std::string> out;
    const std::regex re("\\d+ " + pattern);
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);)
        if (std::regex_match(l, re))
            out.push_back(l.substr(l.find(' ') + 1));
    return out;
}

int frameOf(const std::string& trace, const std::string& pattern, int after = 0)
{
    const std::regex re("(\\d+) " + pattern);
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, re) && std::stoi(m[1]) > after)
            return std::stoi(m[1]);
    }
    return -1;
}

// The level both ways make: red bricks at columns 9-15 of row 6, a yellow row 9 from column 4
// to 20, a Multi Ball in the middle red brick.
void expectTheLevel(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    const auto map = std::find(lines.begin(), lines.end(), "map");
    ASSERT_NE(map, lines.end()) << text;
    ASSERT_GT(lines.end() - map, 34) << text;
    EXPECT_EQ(map[1 + 3], std::string(25, '.')) << "the stray brick was undone\n" << text;
    EXPECT_EQ(map[1 + 6], std::string(9, '.') + std::string(7, 'A') + std::string(9, '.')) << text;
    EXPECT_EQ(map[1 + 9], std::string(4, '.') + std::string(17, 'B') + std::string(4, '.')) << text;
    EXPECT_NE(text.find("legend A plain-red"), std::string::npos) << text;
    EXPECT_NE(text.find("legend B plain-yellow"), std::string::npos) << text;
    EXPECT_NE(text.find("x=300 y=156 item=multi-ball"), std::string::npos) << text;
}

const fs::path kLevel = "xdg/quendrax/levels/my-levels/level-1.level";

TEST(E2ELevelEditor, ALevelMadeByTapsIsSavedReopenedPlaytestedAndWon)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    Script s;
    s.openNewLevel();
    s.line("shot " + (dir.path() / "new.png").string(), 2);
    for (int c = 9; c <= 15; ++c)  // red, the palette's first
        s.tapCell(c, 6);
    s.tap(PaletteRect(2));  // yellow
    s.tap(ButtonRect(level_editor::kFill));
    s.drag(4, 9, 20, 9);
    s.tap(ButtonRect(level_editor::kPaint));
    s.tapCell(12, 3);
    s.tap(ButtonRect(level_editor::kUndo));
    for (int i = 0; i < 5; ++i)  // plain, strong, metal, special, big: items
        s.tap(ButtonRect(level_editor::kGroup));
    s.tap(PaletteRect(0));  // Multi Ball
    s.tapCell(12, 6);
    // The purpose line: a tap opens it, the old line deleted, a new one typed ("p" does not
    // pause), a tap at its start puts the caret there; the tap on Save keeps it.
    s.tap(ButtonRect(level_editor::kPurpose));
    s.key(kBackspace, kNewPurposeLength + 2);
    s.type("ed and yellow: pop them all.");
    s.tap(ButtonRect(level_editor::kPurpose).x + 9, ButtonRect(level_editor::kPurpose).y + 12);  // the caret first
    s.type("R");
    s.line("shot " + (dir.path() / "editor.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    // Typed again and given up with Escape: the saved line stays.
    s.tap(ButtonRect(level_editor::kPurpose));
    s.key(kBackspace, 5);
    s.type("zz");
    s.key(kEscape);
    s.tap(ButtonRect(level_editor::kPlaytest));
    s.line("test editor wait", 4);
    s.line("shot " + (dir.path() / "verdict.png").string(), 2);
    s.tap(ButtonRect(level_editor::kBack));  // back on the page, the new level listed
    s.f += 120;
    s.line("shot " + (dir.path() / "page.png").string(), 2);
    s.tap(onScreen(level_editor::kEditButton));  // the new level, focused
    s.f += 100;
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kPlay));
    s.line("test autoplay casual 1", 9000);
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(matches(r.trace, "editor field 0 130").size(), 2u) << r.trace.substr(0, 4000);
    // Opened by the page's buttons: a new level in the player's set, then the level saved.
    const int page = frameOf(r.trace, "state \\d+ 53");
    ASSERT_GT(page, 0) << r.trace.substr(0, 4000);
    const int opened = frameOf(r.trace, "editor open .*/my-levels/\\(new\\)", page);
    ASSERT_GT(opened, page) << r.trace.substr(0, 4000);
    EXPECT_GT(frameOf(r.trace, "editor open .*/my-levels/level-1.level", opened), opened) << r.trace;

    // Saved, and saved again from the file reopened: the same text.
    const std::vector<std::string> saves = matches(r.trace, "editor saved level-1.level .*");
    ASSERT_EQ(saves.size(), 2u) << r.trace;
    EXPECT_EQ(saves[0], saves[1]) << "reopened, the level is the same";
    const std::string text = readAll(dir.path() / kLevel);
    expectTheLevel(text);
    EXPECT_EQ(text.rfind("# Red and yellow: pop them all.\n", 0), 0u) << text;
    EXPECT_EQ(matches(r.trace, "editor purpose .*"),
              (std::vector<std::string>{"editor purpose Red and yellow: pop them all.",
                                        "editor purpose Red and yellow: pop them all."}))
        << "kept by the tap on Save, given back by Escape";
    EXPECT_EQ(matches(r.trace, "custom level .*/my-levels/level-1.level \\| .*"),
              std::vector<std::string>{"custom level " + (dir.path() / kLevel).string() + " | Red and yellow"})
        << "the page lists the level under its purpose's first sentence";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / kLevel.parent_path()), fs::directory_iterator()), 1)
        << "nothing left beside the saved file";

    // The casual player won it on every seed, and the verdict says how long it took.
    const std::vector<std::string> verdict = matches(r.trace, "editor verdict .*");
    ASSERT_EQ(verdict.size(), 1u) << r.trace;
    EXPECT_EQ(verdict[0].rfind("editor verdict won 3 of 3", 0), 0u) << verdict[0];

    // Played from the editor: the level is won and the editor is back.
    const int played = frameOf(r.trace, "editor play level-1.level");
    ASSERT_GT(played, 0) << r.trace;
    const int won = frameOf(r.trace, "end won .*", played);
    ASSERT_GT(won, played) << r.trace;
    EXPECT_GT(frameOf(r.trace, "state \\d+ 54", won), won) << "back in the editor after the level";
    EXPECT_GT(frameOf(r.trace, "editor field 0 130", won), won);

    // What the player sees: the palette's bricks, the bricks placed, the verdict's panel.
    const test::Shot editor(readAll(dir.path() / "editor.png"));
    ASSERT_TRUE(editor.valid());
    const SRect field = ButtonRect(level_editor::kPurpose);
    EXPECT_GT(editor.count({field.x, field.y, field.w, 2}, {250, 210, 60}, 30), 500) << "the field typed in";
    EXPECT_GT(editor.count({cellX(9) - 10, cellY(6) - 10, 20 * 7, 20}, {220, 70, 70}, 60), 200) << "red bricks";
    EXPECT_GT(editor.count({cellX(4) - 10, cellY(9) - 10, 24 * 17 - 4, 20}, {240, 200, 60}, 60), 800) << "yellow row";
    EXPECT_LT(editor.count({cellX(12) - 10, cellY(3) - 10, 20, 20}, {240, 200, 60}, 60), 20) << "undone";
    const test::Shot shown(readAll(dir.path() / "verdict.png"));
    ASSERT_TRUE(shown.valid());
    EXPECT_GT(shown.count({8, 846, 584, 2}, {250, 210, 60}, 30), 500) << "the verdict's frame";

    // QUENDRAX_EDITOR_SHOTS=DIR keeps the editor, its verdict and the page for the docs.
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        for (const char* shot : {"editor.png", "verdict.png", "page.png"})
            fs::copy_file(dir.path() / shot, fs::path(out) / shot, fs::copy_options::overwrite_existing);
}

TEST(E2ELevelEditor, TheSameEditsByKeysAloneMakeTheSameFile)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    Script s;
    s.s << kBoot;
    s.f = 300;
    // From Play, down to the bottom row's Options, then to Custom levels beside it; on the page
    // the focus starts on New level.
    s.f = 420;  // the main menu settled
    s.key(kDown, 2);
    s.key(kEnter);
    s.f = 600;
    s.key(kEnter);
    s.f += 100;
    // The cursor starts at column 12, row 10.
    s.key(kUp, 4);
    s.key(kLeft, 3);
    s.key(kEnter);
    for (int c = 10; c <= 15; ++c) {
        s.key(kRight);
        s.key(kEnter);
    }
    // The buttons lie round the field as they are drawn: Down past its last row is the group at
    // the bottom, Up past its first the purpose line at the top; the arrows move between them as
    // they lie, and choosing a tool or a brick returns to the grid.
    const int lastRow = 28;
    s.key(kDown, lastRow - 6 + 1);  // the group
    s.key(kRight, 1 + 2);           // yellow
    s.key(kEnter, 1);
    s.f += 3;
    s.key(kUp, lastRow + 1);  // the purpose line
    s.key(kUp, 2);            // Location, then Pick above it
    s.key(kLeft, level_editor::kPick - level_editor::kFill);
    s.key(kEnter);
    s.f += 3;
    s.key(kDown, 9);  // the cursor was left on the first row, column 15
    s.key(kLeft, 11);
    s.key(kEnter);  // one corner
    s.key(kRight, 16);
    s.key(kEnter);  // the other
    s.key(kUp, 9 + 1 + 2);
    s.key(kLeft, level_editor::kPick);
    s.key(kEnter);  // paint
    s.f += 3;
    s.key(kDown, 3);
    s.key(kLeft, 8);
    s.key(kEnter);  // the stray brick
    s.key(kUp, 3 + 1 + 2);
    s.key(kRight, level_editor::kUndo - level_editor::kPick);
    s.key(kEnter);
    s.f += 3;
    s.key(kLeft, level_editor::kUndo);
    s.key(kDown, 2);               // the group, under Save
    for (int i = 0; i < 5; ++i) {  // plain to items
        s.key(kEnter);
        s.f += 3;
    }
    s.key(kRight);  // Multi Ball
    s.key(kEnter);
    s.f += 3;
    s.key(kDown, 6);
    s.key(kEnter);
    // The purpose line, above the field: Enter opens it, Escape gives the old line back, Enter
    // again and the line is typed anew (a character the font has no glyph for is refused).
    s.key(kUp, 6 + 1);
    s.key(kEnter);
    s.f += 3;
    s.type("zz");
    s.key(kEscape);
    s.key(kEnter);
    s.f += 3;
    s.key(8, 7);
    s.key(kBackspace, kNewPurposeLength);
    s.type(
        "Rang\xe9"
        "es: a first stepx^.");
    s.key(0x4E2D);
    s.key(kLeft);
    s.key(kBackspace);  // the stray character before the full stop
    s.key(kEnter);
    s.key(kUp);  // Location
    s.key(kLeft, level_editor::kLocation - level_editor::kSave);
    s.key(kEnter);  // save
    s.f += 10;
    // Back to the page (the bottom-right corner), which lists it; Edit beside New level opens it
    // again, and Save writes the same text.
    s.key(kDown);
    s.key(kRight, 10);
    s.key(kEnter);
    s.f += 120;
    s.key(kRight);
    s.key(kEnter);
    s.f += 100;
    s.key(kUp, 10 + 1 + 1);  // from the cursor's first place to Location
    s.key(kLeft, level_editor::kLocation - level_editor::kSave);
    s.key(kEnter);
    s.f += 10;
    s.line("exit");
    // Only the trace and the files are read: undrawn.
    const test::GameRun r =
        test::play(dir.path(), s.s.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int page = frameOf(r.trace, "state \\d+ 53");
    ASSERT_GT(page, 0) << "the Custom levels page by keys\n" << r.trace.substr(0, 4000);
    EXPECT_GT(frameOf(r.trace, "editor open .*/my-levels/\\(new\\)", page), page) << r.trace.substr(0, 4000);
    const std::vector<std::string> saves = matches(r.trace, "editor saved level-1.level .*");
    ASSERT_EQ(saves.size(), 2u) << r.trace;
    EXPECT_EQ(saves[0], saves[1]) << "reopened, the level is the same";
    const std::string text = readAll(dir.path() / kLevel);
    expectTheLevel(text);
    EXPECT_EQ(text.rfind("# Rang\xc3\xa9"
                         "es: a first step.\n",
                         0),
              0u)
        << "UTF-8 in the file\n"
        << text;
    EXPECT_EQ(matches(r.trace, "editor purpose .*"),
              (std::vector<std::string>{"editor purpose A level made in the editor.",
                                        "editor purpose Rang\xc3\xa9"
                                        "es: a first step."}));
    EXPECT_EQ(matches(r.trace, "custom level .*/my-levels/level-1.level \\| .*"),
              std::vector<std::string>{"custom level " + (dir.path() / kLevel).string() +
                                       " | Rang\xc3\xa9"
                                       "es"})
        << "listed under its title, in UTF-8";
}

// A player's file the editor cannot read (a typo in a kind's name) opened from the page's Edit:
// the editor shows the file's name and its fault whole, wrapped over the field, the file's own
// settings on the buttons, and neither a brick painted nor Save
// (twice, as a player insists) nor Play touches the file. A save a killed program left beside it
// is cleaned away as the editor opens.
TEST(E2ELevelEditor, ALevelItCannotReadOpensReadOnlyAndSaveLeavesTheFile)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path folder = dir.path() / kLevel.parent_path();
    fs::create_directories(folder);
    const std::string broken =
        "# Typo: one wrong kind.\nlocation 2\nclock 150\nmusic 7\nsize 25 34\nlegend A plain-rad\nmap\n" +
        std::string(25, 'A') + "\n";
    {
        std::ofstream(folder / "typo.level", std::ios::binary) << broken;
    }
    {
        std::ofstream(folder / "typo.level.saving-999999999", std::ios::binary) << "half";
    }
    Script s;
    s.editFocusedLevel();
    s.line("shot " + (dir.path() / "readonly.png").string(), 2);
    s.tapCell(5, 12);
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kPlay));
    s.f += 20;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(matches(r.trace, "editor read-only .*"),
              std::vector<std::string>{"editor read-only " + (folder / "typo.level").string() +
                                       ":6:10: unknown brick kind 'plain-rad': did you mean plain-red?"})
        << r.trace.substr(0, 4000);
    EXPECT_EQ(matches(r.trace, "editor settings .*"),
              std::vector<std::string>{"editor settings 2 150 7 Typo: one wrong kind."})
        << "the file's own purpose, location, clock and music on the buttons";
    EXPECT_GT(frameOf(r.trace, "level \\d+ 2 .*"), 0) << "opened on the file's location\n" << r.trace.substr(0, 4000);
    EXPECT_EQ(matches(r.trace, "editor refused read-only").size(), 3u) << "both Saves and Play" << r.trace;
    EXPECT_TRUE(matches(r.trace, "editor saved .*").empty());
    EXPECT_EQ(readAll(folder / "typo.level"), broken) << "the file as the player wrote it";
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(folder))
        files.push_back(f.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"typo.level"}) << "no copy, no leftover, nothing new";

    // The fault on its panel over the field, wrapped: the panel's yellow frame runs down past
    // two lines of text, and no line runs off the screen's sides.
    const test::Shot shot(readAll(dir.path() / "readonly.png"));
    ASSERT_TRUE(shot.valid());
    const SRect panel = level_editor::NoticeRect(3);
    EXPECT_GT(shot.count({panel.x, panel.y, 2, panel.h}, {250, 210, 60}, 30), 2 * (panel.h - 8))
        << "the panel's frame, three lines high at least";
    EXPECT_LT(shot.count({0, panel.y + 8, 4, panel.h - 16}, {250, 250, 250}, 40) +
                  shot.count({596, panel.y + 8, 4, panel.h - 16}, {250, 250, 250}, 40),
              4)
        << "no text at the screen's sides";
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        fs::copy_file(dir.path() / "readonly.png", fs::path(out) / "readonly.png",
                      fs::copy_options::overwrite_existing);
}

// `text` written as the level `name` of the player's own set under `dir`; the set's folder.
fs::path writePlayersLevel(const fs::path& dir, const std::string& name, const std::string& text)
{
    const fs::path folder = dir / kLevel.parent_path();
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << text;
    return folder;
}

// A map row of 25 cells: '.' but for the cells given.
std::string mapRow(std::initializer_list<std::pair<int, char>> cells)
{
    std::string row(25, '.');
    for (const auto& [col, c] : cells)
        row[size_t(col)] = c;
    return row;
}

// A level written by hand with bricks of more than one cell, at their top-left cells.
std::string bigBrickLevel()
{
    std::string text =
        "# Big bricks: a block, a wide, a tall, a block.\nsize 25 34\nlegend B block\nlegend W wide\n"
        "legend T tall\nlegend A plain-red\nmap\n";
    for (int row = 0; row < 34; ++row) {
        if (row == 4)
            text += mapRow({{5, 'B'}, {10, 'W'}, {14, 'T'}, {18, 'B'}});
        else if (row == 8)
            text += std::string(3, '.') + std::string(19, 'A') + std::string(3, '.');
        else
            text += std::string(25, '.');
        text += "\n";
    }
    return text +
           "single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1\n"
           "win-zone id=1 width=600 height=816\nclear-zone-trigger id=2 enabled=1 width=600 height=816 event=1\n"
           "event id=1 p=\ndo-trigger p=1,1\nbackground-element set=0\n";
}

std::vector<std::string> mapOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines, map;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    const auto at = std::find(lines.begin(), lines.end(), "map");
    for (auto it = at == lines.end() ? at : at + 1; it != lines.end() && map.size() < 34; ++it)
        map.push_back(*it);
    return map;
}

// A level with a block, a wide and a tall brick (and a second block) edited as a player would:
// each drawn at its size, the cursor framing the whole brick it is on. A paint on the block's
// covered cell by the mouse and on the wide brick's by the keys replaces each whole brick, the
// red brick landing where it was put; an erase on the tall brick's lower cell erases it; the
// second block picked and painted off the right edge is refused with its cells framed, painted
// into the racket's rows is refused as such, and painted over the row of red bricks replaces
// the two it lands on. Saved twice: the file compiles and holds that.
TEST(E2ELevelEditor, BricksOfManyCellsAreEditedWholeAndTheFileStillCompiles)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path folder = writePlayersLevel(dir.path(), "big.level", bigBrickLevel());
    Script s;
    s.editFocusedLevel();
    // By keys, the cursor onto the tall brick's lower cell: framed with the whole brick.
    s.key(kUp, 10 - 5);
    s.key(kRight, 14 - 12);
    s.line("shot " + (dir.path() / "opened.png").string(), 2);
    s.tapCell(7, 5);  // red on the block's bottom-right cell: the cursor follows the mouse
    s.key(kUp);
    s.key(kRight, 11 - 7);
    s.key(kEnter);  // red on the wide brick's right cell
    s.tap(ButtonRect(level_editor::kErase));
    s.tapCell(14, 5);
    s.tap(ButtonRect(level_editor::kPick));
    s.tapCell(19, 5);   // the second block
    s.tapCell(23, 12);  // off the right edge
    s.line("shot " + (dir.path() / "refused.png").string(), 2);
    s.tapCell(10, 28);  // its lower row in the racket's
    s.line("shot " + (dir.path() / "refused-rows.png").string(), 2);
    s.tapCell(2, 8);  // over the red row's first two
    s.line("shot " + (dir.path() / "laid.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "saved.png").string(), 2);
    s.f += 10;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(frameOf(r.trace, "editor open .*/big.level"), 0) << r.trace.substr(0, 4000);
    EXPECT_EQ(matches(r.trace, "editor refused brick .*"),
              (std::vector<std::string>{"editor refused brick 66 at 23 12 off-field",
                                        "editor refused brick 66 at 10 28 racket-rows"}))
        << r.trace;
    const std::vector<std::string> saves = matches(r.trace, "editor saved big.level .*");
    ASSERT_EQ(saves.size(), 2u) << r.trace;
    EXPECT_EQ(saves[0], saves[1]);
    EXPECT_TRUE(matches(r.trace, "editor warning .*").empty()) << "nothing to warn of" << r.trace;

    const std::string text = readAll(folder / "big.level");
    leveltext::Error error;
    EXPECT_FALSE(leveltext::Compile(text, "big.level", &error, true).empty()) << error.Text() << "\n" << text;
    const std::vector<std::string> map = mapOf(text);
    ASSERT_EQ(map.size(), 34u) << text;
    // The letters as the editor writes them: the legend's, a new kind a new one.
    std::map<std::string, char> letter;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("legend ", 0) == 0 && l.size() > 9)
            letter[l.substr(9)] = l[7];
    ASSERT_TRUE(letter.count("block") && letter.count("plain-red")) << text;
    const char B = letter["block"], A = letter["plain-red"];
    EXPECT_EQ(map[4], mapRow({{11, A}, {18, B}})) << "the wide brick replaced where the red one was put\n" << text;
    EXPECT_EQ(map[5], mapRow({{7, A}})) << "the block replaced where the red one was put, the tall one erased\n"
                                        << text;
    EXPECT_EQ(map[8], mapRow({{2, B}}).substr(0, 5) + std::string(17, A) + "...") << text;
    EXPECT_EQ(letter.count("wide") + letter.count("tall"), 0u) << text;

    // On the screen: the cursor's frame round the whole tall brick (two cells high), the refused
    // block's cells framed in red at the edge.
    const test::Shot opened(readAll(dir.path() / "opened.png"));
    ASSERT_TRUE(opened.valid());
    const int x14 = cellX(14) - 12, y4 = cellY(4) - 12;
    EXPECT_GT(opened.count({x14 - 1, y4 - 1, 2, 48}, {250, 210, 60}, 40), 80) << "the cursor's left side, two cells";
    const test::Shot refused(readAll(dir.path() / "refused.png"));
    ASSERT_TRUE(refused.valid());
    EXPECT_GT(refused.count({cellX(23) - 14, cellY(12) - 14, 50, 3}, {224, 64, 64}, 40), 60)
        << "the refused block's cells framed";
    // The block laid fine next ends the refusal's frame (and its panel).
    const test::Shot refusedRows(readAll(dir.path() / "refused-rows.png")), laid(readAll(dir.path() / "laid.png"));
    ASSERT_TRUE(refusedRows.valid() && laid.valid());
    const test::Region rowsFrame{cellX(10) - 14, cellY(28) - 14, 50, 3};
    EXPECT_GT(refusedRows.count(rowsFrame, {224, 64, 64}, 40), 60) << "the block refused in the racket's rows";
    EXPECT_LT(laid.count(rowsFrame, {224, 64, 64}, 40), 10) << "its frame gone once a block is laid";
    // Saved, the screen shows what the file holds: the new block outlined whole at column 2 of
    // the red row, none left where the first block and the wide brick were.
    const test::Shot saved(readAll(dir.path() / "saved.png"));
    ASSERT_TRUE(saved.valid());
    auto outlineTop = [&](int col, int row, int cells) {
        return saved.count({cellX(col) - 10, cellY(row) - 12, 24 * cells - 4, 2}, {240, 240, 240}, 30);
    };
    EXPECT_GT(outlineTop(2, 8, 3), 50) << "the block painted over the red row";
    EXPECT_GT(outlineTop(18, 4, 3), 50) << "the second block, left as it was";
    EXPECT_LT(outlineTop(5, 4, 3), 10) << "no block where the red brick replaced it";
    EXPECT_LT(outlineTop(10, 4, 2), 10) << "no wide brick";
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        for (const char* shot : {"opened.png", "refused.png", "saved.png"})
            fs::copy_file(dir.path() / shot, fs::path(out) / (std::string("big-") + shot),
                          fs::copy_options::overwrite_existing);
}

// The palette's bricks of more than one cell, each laid whole from the cell where it is put: a
// new level gets a wide, a tall, a block, a circle and a ring by taps on the palette and the
// field, and the same five again by the keys alone (Down past the field to the palette, Enter on
// an entry, the cursor to the cell, Enter). A brick whose lower rows would lie in the racket's
// rows is refused as such, by either. Saved, the file compiles and holds both rows of five; the
// palette shows each brick whole, told apart by its shape.
TEST(E2ELevelEditor, ThePalettesBigBricksArePlacedByMouseAndKeys)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    constexpr int kLastRow = 28;  // the racket's rows lie under it
    const std::vector<std::string> kinds = {"wide", "tall", "block", "circle", "ring"};  // the palette's order
    const int cols[] = {1, 4, 6, 10, 13};
    Script s;
    s.openNewLevel();
    for (int i = 0; i < 4; ++i)  // plain, strong, metal, special: big
        s.tap(ButtonRect(level_editor::kGroup));
    for (int i = 0; i < 5; ++i) {
        s.tap(PaletteRect(i));
        s.tapCell(cols[i], 6);
    }
    s.tapCell(20, kLastRow);  // a ring there would lie in the racket's rows
    // The keys: the cursor was left where the mouse last pressed.
    int col = 20, row = kLastRow;
    for (int i = 0; i < 5; ++i) {
        s.key(kDown, kLastRow - row + 1);  // the group's button
        s.key(kRight, i + 1);
        s.key(kEnter);  // the entry: back on the grid, at the last row
        s.f += 3;
        row = kLastRow;
        s.key(kUp, row - 14);
        s.key(cols[i] < col ? kLeft : kRight, std::abs(cols[i] - col));
        col = cols[i], row = 14;
        if (i == 2)
            s.line("shot " + (dir.path() / "palette.png").string(), 2);
        s.key(kEnter);
    }
    s.key(kDown, kLastRow - 14);  // a ring at the last row, by the keys
    s.key(kEnter);
    s.tap(ButtonRect(level_editor::kSave));
    s.f += 10;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int ring = leveltext::TileByName("ring");
    EXPECT_EQ(matches(r.trace, "editor refused brick .*"),
              (std::vector<std::string>{"editor refused brick " + std::to_string(ring) + " at 20 28 racket-rows",
                                        "editor refused brick " + std::to_string(ring) + " at 13 28 racket-rows"}))
        << r.trace;
    ASSERT_EQ(matches(r.trace, "editor saved level-1.level .*").size(), 1u) << r.trace;
    EXPECT_TRUE(matches(r.trace, "editor warning .*").empty()) << r.trace;

    const std::string text = readAll(dir.path() / kLevel);
    leveltext::Error error;
    EXPECT_FALSE(leveltext::Compile(text, "level-1.level", &error, true).empty()) << error.Text() << "\n" << text;
    std::map<std::string, char> letter;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("legend ", 0) == 0 && l.size() > 9)
            letter[l.substr(9)] = l[7];
    const std::vector<std::string> map = mapOf(text);
    ASSERT_EQ(map.size(), 34u) << text;
    std::string five(25, '.');
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(letter.count(kinds[size_t(i)])) << kinds[size_t(i)] << "\n" << text;
        five[size_t(cols[i])] = letter[kinds[size_t(i)]];
    }
    EXPECT_EQ(map[6], five) << "by the mouse\n" << text;
    EXPECT_EQ(map[14], five) << "by the keys\n" << text;
    for (int row = 0; row < 34; ++row)
        if (row != 6 && row != 14) {
            EXPECT_EQ(map[size_t(row)], std::string(25, '.')) << row << "\n" << text;
        }

    // The palette: each big brick drawn whole in its slot, half size, its shape its own (a
    // slot's pixels that are not its button's are the brick's).
    const test::Shot shot(readAll(dir.path() / "palette.png"));
    ASSERT_TRUE(shot.valid());
    auto drawn = [&](const SRect& slot) {
        auto ink = [&](int x, int y, int w, int h) {
            return w * h - shot.count({x, y, w, h}, {0x2E, 0x3A, 0x5C}, 6) -
                   shot.count({x, y, w, h}, {0x4F, 0x7F, 0xD0}, 6);
        };
        const SRect in{slot.x + 3, slot.y + 3, slot.w - 6, slot.h - 6};
        int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
        for (int x = in.x; x < in.x + in.w; ++x)
            if (ink(x, in.y, 1, in.h) > 1)
                x0 = x0 < 0 ? x : x0, x1 = x;
        for (int y = in.y; y < in.y + in.h; ++y)
            if (ink(in.x, y, in.w, 1) > 1)
                y0 = y0 < 0 ? y : y0, y1 = y;
        return std::make_pair(x1 - x0 + 1, y1 - y0 + 1);
    };
    const std::pair<int, int> sizes[] = {{24, 12}, {12, 24}, {36, 24}, {24, 24}, {36, 36}};
    for (int i = 0; i < 5; ++i) {
        const auto [w, h] = drawn(PaletteRect(i));
        EXPECT_NEAR(w, sizes[i].first, 3) << kinds[size_t(i)];
        EXPECT_NEAR(h, sizes[i].second, 3) << kinds[size_t(i)];
    }
    // The keys' cursor frames the cells the block would take from it: three across, two down.
    const int x6 = cellX(6) - 12, y14 = cellY(14) - 12;
    EXPECT_GT(shot.count({x6 - 1, y14 - 1, 72 + 2, 2}, {250, 210, 60}, 40), 100) << "the cursor's top, three cells";
    EXPECT_GT(shot.count({x6 - 1, y14 - 1, 2, 48 + 2}, {250, 210, 60}, 40), 80) << "its left side, two cells";
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        fs::copy_file(dir.path() / "palette.png", fs::path(out) / "palette.png", fs::copy_options::overwrite_existing);
}

// Escape leaves the editor, from the grid: at once when nothing is unsaved, else after asking,
// No (or Escape) staying, Yes leaving without a file. The keys' focus is drawn where they act:
// none over the buttons while they move the grid's cursor, on the purpose line once Up leads past
// the field's first row, on the question's No while it asks.
TEST(E2ELevelEditor, EscapeLeavesAskingFirstWhenChangesAreNotSaved)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    Script s;
    s.openNewLevel();
    s.key(kUp);
    s.line("shot " + (dir.path() / "grid.png").string(), 2);
    s.key(kUp, 9 + 1);
    s.line("shot " + (dir.path() / "purpose.png").string(), 2);
    s.key(kDown);    // back on the grid's first row
    s.key(kEscape);  // nothing to save: gone
    s.f += 120;
    s.tap(onScreen(level_editor::kNewLevelButton));
    s.f += 100;
    s.key(kEnter);   // a brick
    s.key(kEscape);  // asks
    s.line("shot " + (dir.path() / "question.png").string(), 2);
    s.key(kEscape);                          // No
    s.tap(ButtonRect(level_editor::kBack));  // asks again
    s.tap(level_editor::kNoButton);
    s.key(kEscape);
    s.key(kLeft);  // Yes
    s.key(kEnter);
    s.f += 120;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(matches(r.trace, "editor (asks leave|leave .*)"),
              (std::vector<std::string>{"editor asks leave", "editor leave no", "editor asks leave", "editor leave no",
                                        "editor asks leave", "editor leave yes"}))
        << r.trace;
    // Into the editor twice, out of it twice, each time back to the page.
    EXPECT_EQ(matches(r.trace, "state 54 \\d+").size(), 2u) << r.trace;
    const int yes = frameOf(r.trace, "editor leave yes");
    ASSERT_GT(yes, 0);
    EXPECT_GT(frameOf(r.trace, "state \\d+ 53", yes), yes) << r.trace;
    EXPECT_FALSE(fs::exists(dir.path() / kLevel)) << "left without saving";

    // The focus frame: a thick yellow band round the focused button, outside its own frame.
    auto band = [](const test::Shot& shot, const SRect& r) {
        return shot.count({r.x + 4, r.y + r.h + 2, r.w - 8, 2}, {250, 210, 60}, 40);
    };
    const test::Shot grid(readAll(dir.path() / "grid.png")), purpose(readAll(dir.path() / "purpose.png"));
    const test::Shot question(readAll(dir.path() / "question.png"));
    ASSERT_TRUE(grid.valid() && purpose.valid() && question.valid());
    const SRect paint = ButtonRect(level_editor::kPaint), line = ButtonRect(level_editor::kPurpose);
    EXPECT_LT(band(grid, paint), 10) << "no focus on Paint while the keys move the cursor";
    EXPECT_LT(band(grid, line), 10);
    EXPECT_GT(band(purpose, line), (line.w - 8) * 2 * 3 / 4) << "the focus on the purpose line";
    EXPECT_LT(band(purpose, paint), 10);
    EXPECT_GT(band(question, level_editor::kNoButton), (level_editor::kNoButton.w - 8) * 2 * 3 / 4)
        << "the question's focus on No";
    EXPECT_LT(band(question, level_editor::kYesButton), 10);
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        fs::copy_file(dir.path() / "question.png", fs::path(out) / "question.png",
                      fs::copy_options::overwrite_existing);
}

// A file written by hand with a block over a red brick: Save says so in the grid's terms (the
// block's cell, its name, the brick under it) with the block framed, and only the Save after it
// writes the file, saying the game cannot play it. Mended (the red brick erased) and saved, the
// level plays; with every brick then erased, the Save that writes it anyway keeps that last
// playable version beside it, and says its name.
TEST(E2ELevelEditor, ASaveTheGameRefusesIsSaidAndKeepsTheLastPlayableVersion)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    std::string clash = "# Clash: a block over a red brick.\nsize 25 34\nlegend B block\nlegend A plain-red\nmap\n";
    for (int row = 0; row < 34; ++row)
        clash += (row == 4   ? mapRow({{5, 'B'}})
                  : row == 5 ? mapRow({{6, 'A'}})
                  : row == 8 ? mapRow({{10, 'A'}})
                             : std::string(25, '.')) +
                 "\n";
    clash += bigBrickLevel().substr(bigBrickLevel().find("single-racket"));
    const fs::path folder = writePlayersLevel(dir.path(), "clash.level", clash);
    Script s;
    s.editFocusedLevel();
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "clash.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kErase));
    s.tapCell(6, 5);  // the red brick under the block
    s.tap(ButtonRect(level_editor::kSave));
    s.tapCell(7, 4);  // the block, by a cell it covers
    s.tapCell(10, 8);
    s.tap(ButtonRect(level_editor::kSave));
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "kept.png").string(), 2);
    s.f += 10;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(matches(r.trace, "editor warning .*"),
              (std::vector<std::string>{"editor warning refused", "editor warning refused"}))
        << r.trace;
    EXPECT_EQ(matches(r.trace, "editor saved (clash|unplayable).*").size(), 5u) << "each second Save writes" << r.trace;
    EXPECT_EQ(matches(r.trace, "editor saved unplayable.*"),
              (std::vector<std::string>{"editor saved unplayable, last good none",
                                        "editor saved unplayable, last good clash.level.good"}))
        << r.trace;
    const std::string text = readAll(folder / "clash.level"), kept = readAll(folder / "clash.level.good");
    leveltext::Error error;
    EXPECT_TRUE(leveltext::Compile(text, "clash.level", &error, true).empty()) << "saved as the player insisted";
    EXPECT_FALSE(leveltext::Compile(kept, "clash.level.good", &error, true).empty()) << error.Text() << "\n" << kept;
    const std::vector<std::string> map = mapOf(kept);
    ASSERT_EQ(map.size(), 34u) << kept;
    EXPECT_EQ(map[5], std::string(25, '.')) << "the mended level kept\n" << kept;
    EXPECT_NE(map[4].find_first_not_of('.'), std::string::npos) << kept;

    // The block the first Save spoke of, framed in red on the grid.
    const test::Shot shot(readAll(dir.path() / "clash.png"));
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.count({cellX(5) - 14, cellY(5) + 12, 72, 3}, {224, 64, 64}, 40), 120) << "the block framed";
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        for (const char* name : {"clash.png", "kept.png"})
            fs::copy_file(dir.path() / name, fs::path(out) / name, fs::copy_options::overwrite_existing);
}

// A level changed by another program twice while the editor has it open: each Save that finds
// a version the player was not told of keeps it under a name of its own and says so, the second
// change as well as the first; only the Save after that replaces the file, and the Saves after
// it leave both kept copies as they were. Removed outside, the file is said to be removed and
// written anew at the next Save; replaced by a folder, it is said to be a folder, and no Save
// writes anything.
TEST(E2ELevelEditor, EveryChangeOutsideIsKeptAndToldOf)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path folder = writePlayersLevel(dir.path(), "big.level", bigBrickLevel());
    Script s;
    s.editFocusedLevel();
    s.tapCell(3, 12);
    s.line("test editor outside", 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "changed.png").string(), 2);
    s.line("test editor outside", 2);  // again, after the question
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "changed-again.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.tapCell(4, 12);
    s.tap(ButtonRect(level_editor::kSave));
    s.tapCell(5, 12);
    s.tap(ButtonRect(level_editor::kSave));
    s.line("test editor outside removed", 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "removed.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.line("test editor outside folder", 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.line("shot " + (dir.path() / "folder.png").string(), 2);
    s.tap(ButtonRect(level_editor::kSave));
    s.f += 10;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        matches(r.trace, "editor (warning|refused) .*"),
        (std::vector<std::string>{"editor warning changed big.level.changed",
                                  "editor warning changed big.level.changed-2", "editor warning removed big.level",
                                  "editor refused folder big.level", "editor refused folder big.level"}))
        << r.trace;
    EXPECT_EQ(matches(r.trace, "editor saved big.level .*").size(), 4u) << r.trace;
    const std::string theirs = bigBrickLevel() + "# changed outside the editor\n";
    EXPECT_EQ(readAll(folder / "big.level.changed"), theirs) << "the other program's version, kept as it was";
    EXPECT_EQ(readAll(folder / "big.level.changed-2"), theirs + "# changed outside the editor\n")
        << "its second version, kept too";
    EXPECT_TRUE(fs::is_directory(folder / "big.level")) << "the folder left as it is";
    const std::vector<std::string> map = mapOf(readAll(folder / "big.level.bak"));
    ASSERT_EQ(map.size(), 34u);
    EXPECT_EQ(map[12].substr(3, 3), "AA.") << "the player's version of before the last Save replacing one";
    std::set<std::string> files;
    for (const auto& f : fs::directory_iterator(folder))
        files.insert(f.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"big.level", "big.level.bak", "big.level.changed", "big.level.changed-2"}));
    // Each said on its panel over the field.
    for (const char* name : {"changed.png", "changed-again.png", "removed.png", "folder.png"}) {
        const test::Shot shot(readAll(dir.path() / name));
        ASSERT_TRUE(shot.valid()) << name;
        EXPECT_GT(shot.count({level_editor::NoticeRect(2).x, level_editor::NoticeRect(2).y, 2, 60}, {250, 210, 60}, 30),
                  100)
            << name;
    }
    if (const char* out = std::getenv("QUENDRAX_EDITOR_SHOTS"))
        for (const char* name : {"changed.png", "changed-again.png", "removed.png", "folder.png"})
            fs::copy_file(dir.path() / name, fs::path(out) / name, fs::copy_options::overwrite_existing);
}

// A player's level kept in a folder of their own and linked into the set: opened from the page's
// Edit, changed and saved, it is saved through the link: the link stays, the file it leads to
// takes the new text, and the backup beside the link holds the level as it was.
TEST(E2ELevelEditor, ALevelThatIsASymbolicLinkIsSavedThroughIt)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path folder = dir.path() / kLevel.parent_path();
    fs::create_directories(folder);
    const std::string kite = test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
    ASSERT_FALSE(kite.empty());
    const fs::path mine = dir.path() / "dotfiles/levels/kite.level";
    fs::create_directories(mine.parent_path());
    {
        std::ofstream(mine, std::ios::binary) << kite;
    }
    const fs::path link = folder / "kite.level", leads = "../../../../dotfiles/levels/kite.level";
    fs::create_symlink(leads, link);
    ASSERT_EQ(fs::canonical(link), fs::canonical(mine));
    Script s;
    s.editFocusedLevel();
    s.tapCell(5, 20);
    s.tap(ButtonRect(level_editor::kSave));
    s.f += 20;
    s.line("exit");
    // Only the trace and the files are read: undrawn.
    const test::GameRun r =
        test::play(dir.path(), s.s.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + (dir.path() / "xdg").string());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("is no file"), std::string::npos) << r.err;
    EXPECT_EQ(matches(r.trace, "editor saved kite.level .*").size(), 1u) << r.trace.substr(0, 4000);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
    EXPECT_EQ(fs::read_symlink(link), leads);
    const std::string saved = readAll(mine);
    EXPECT_NE(saved, kite) << "the file the link leads to takes the new text";
    EXPECT_NE(saved.find("map"), std::string::npos) << saved;
    EXPECT_EQ(readAll(folder / "kite.level.bak"), kite) << "the level as it was, kept";
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(mine.parent_path()))
        files.push_back(f.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"kite.level"}) << "nothing left beside the file";
}

// ---- The window's close, the quit signals and the recovery copy

const fs::path kSet = kLevel.parent_path();

// Each run's frame of its "exit" line: the game's last.
int exitFrame(const std::string& trace) { return frameOf(trace, "exit"); }

// The window's close (the script's "close", as the window manager's close button or Alt+F4 send
// it) in the editor: with nothing to lose the game ends; with bricks painted and not saved it asks
// Escape's question, a second close while it asks keeps asking, No stays, and Yes ends the game as
// the close would have, leaving no file. A close during Escape's question makes its Yes end the
// game too, not lead back to the page.
TEST(E2ELevelEditor, TheWindowsCloseAsksFirstWhenChangesAreNotSaved)
{
    const struct {
        const char* why;
        std::function<void(Script&)> steps;  // in the editor on a new level; the last one ends the game
        std::vector<std::string> said;       // the editor's close, question and answer lines
    } kCases[] = {
        {"nothing painted", [](Script& s) { s.line("close"); }, {}},
        {"painted: asked, closed again, No, asked again, Yes",
         [](Script& s) {
             s.tapCell(9, 6);
             s.tapCell(10, 6);
             s.line("close", 5);
             s.line("close", 5);
             s.key(kEnter);  // No, where the focus starts
             s.line("close", 5);
             s.key(kLeft);  // Yes
             s.key(kEnter);
         },
         {"editor asks leave", "editor close held", "editor close held", "editor leave no", "editor asks leave",
          "editor close held", "editor leave yes"}},
        {"Escape's question, then the close",
         [](Script& s) {
             s.tapCell(9, 6);
             s.key(kEscape);
             s.line("close", 5);
             s.key(kLeft);
             s.key(kEnter);
         },
         {"editor asks leave", "editor close held", "editor leave yes"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        test::prepareSampleRun(dir.path(), kBoot);
        if (HasFatalFailure())
            return;
        Script s;
        s.openNewLevel();
        c.steps(s);
        const int ended = s.f;
        s.f += 600;
        s.line("exit");
        const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(matches(r.trace, "editor (asks leave|leave .*|close held)"), c.said) << r.trace;
        const int exit = exitFrame(r.trace);
        EXPECT_GE(exit, ended - 5) << "the game stayed while it asked\n" << r.trace;
        EXPECT_LT(exit, ended + 10) << "the close (or its Yes) ended the game\n" << r.trace;
        EXPECT_EQ(frameOf(r.trace, "state 54 \\d+"), -1) << "never back on the page\n" << r.trace;
        EXPECT_FALSE(fs::exists(dir.path() / kLevel)) << "nothing written";
        EXPECT_FALSE(fs::exists(dir.path() / kSet / "new-level.recovered"));
    }
}

// The game in the editor, headless, with its trace on a pipe: `script` runs until `signal` comes
// at its "test follow off" line.
test::SignalledRun signalledEditor(const fs::path& dir, const std::string& script, int signal)
{
    std::ofstream(dir / "script.txt") << script;
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.env = {"QUENDRAX_VIDEO=headless",
                "QUENDRAX_AUDIO=null",
                "QUENDRAX_DRAW=off",
                "QUENDRAX_TRACE=/dev/fd/3",
                "QUENDRAX_SCRIPT=" + (dir / "script.txt").string(),
                "XDG_DATA_HOME=" + (dir / "xdg").string()};
    spec.unset = {"LC_ALL", "LC_MESSAGES"};
    spec.folder = dir.string();
    spec.outFile = (dir / "out.txt").string();
    spec.errFile = (dir / "err.txt").string();
    spec.wallSeconds = test::runGuardSeconds();
    return test::runAndSignal(spec, signal, "test follow off");
}

// SIGTERM, SIGINT and SIGHUP in the editor, on a new level and on a saved one changed since: the
// game ends by the signal with its save whole, the changes kept as the recovery copy (a saved
// level's file as it was saved). Opened again, the editor offers the copy; kept and saved, the
// level holds every brick painted before the signal, and the copy is gone.
TEST(E2ELevelEditor, EachQuitSignalKeepsTheChangesAndTheNextOpeningOffersThem)
{
    const struct {
        int signal;
        bool savedFirst;  // the red row saved, the yellow bricks painted after
    } kCases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, false}, {SIGTERM, true}};
    const std::string red = std::string(9, '.') + std::string(7, 'A') + std::string(9, '.');
    const std::string yellow = std::string(4, '.') + std::string(5, 'B') + std::string(16, '.');
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.savedFirst ? ", saved first" : ", a new level"));
        test::TempDir dir;
        test::prepareSampleRun(dir.path(), kBoot);
        if (HasFatalFailure())
            return;
        Script s;
        s.openNewLevel();
        for (int col = 9; col <= 15; ++col)
            s.tapCell(col, 6);
        if (c.savedFirst)
            s.tap(ButtonRect(level_editor::kSave));
        s.tap(PaletteRect(2));  // yellow
        for (int col = 4; col <= 8; ++col)
            s.tapCell(col, 9);
        s.line("test follow off", 100000);
        s.line("exit");
        const test::SignalledRun run = signalledEditor(dir.path(), s.s.str(), c.signal);
        const std::string err = test::readFile(dir.file("err.txt"));
        ASSERT_TRUE(run.sent) << test::howItEnded(run.child) << "\n" << err;
        EXPECT_TRUE(test::endedBy(run.child, c.signal)) << test::howItEnded(run.child) << "\n" << err;
        EXPECT_NE(test::lastLine(run.trace).find(" exit"), std::string::npos) << run.trace;
        EXPECT_EQ(test::readFile(dir.file("data/wzt5.sav")).size(), 2000u) << "the save is whole";
        const std::string copyName = c.savedFirst ? "level-1.level.recovered" : "new-level.recovered";
        EXPECT_EQ(matches(run.trace, "editor recovery .*"),
                  std::vector<std::string>{"editor recovery written " + copyName})
            << run.trace;
        const std::vector<std::string> kept = mapOf(readAll(dir.path() / kSet / copyName));
        ASSERT_EQ(kept.size(), 34u);
        EXPECT_EQ(kept[6], red);
        EXPECT_EQ(kept[9], yellow);
        if (c.savedFirst) {
            const std::vector<std::string> saved = mapOf(readAll(dir.path() / kLevel));
            ASSERT_EQ(saved.size(), 34u);
            EXPECT_EQ(saved[6], red);
            EXPECT_EQ(saved[9], std::string(25, '.')) << "the level's file as it was saved";
        } else {
            EXPECT_FALSE(fs::exists(dir.path() / kLevel));
        }

        Script again;
        if (c.savedFirst)
            again.editFocusedLevel();
        else
            again.openNewLevel();
        again.key(kEnter);  // keep: the focus's first answer
        again.tap(ButtonRect(level_editor::kSave));
        again.line("exit");
        const test::GameRun r =
            test::play(dir.path(), again.s.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + (dir.path() / "xdg").string());
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(matches(r.trace, "editor recovery .*"),
                  (std::vector<std::string>{"editor recovery offered " + copyName, "editor recovery keep"}))
            << r.trace;
        EXPECT_EQ(matches(r.trace, "editor saved level-1.level .*").size(), 1u) << r.trace;
        const std::vector<std::string> level = mapOf(readAll(dir.path() / kLevel));
        ASSERT_EQ(level.size(), 34u);
        EXPECT_EQ(level, kept) << "every brick painted before the signal";
        EXPECT_FALSE(fs::exists(dir.path() / kSet / copyName)) << "saved: the copy is gone";
    }
}

// A recovery copy thrown away is removed and the level stays as it was. One the editor cannot read
// (damaged, too large, binary, a folder at its name) is refused with one line naming it, never
// offered, and left alone; the level opens as always.
TEST(E2ELevelEditor, ARecoveryCopyThrownAwayOrRefusedLeavesTheLevelAsItWas)
{
    const std::string level = bigBrickLevel();
    std::string binary(4000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919u) >> 3);
    const struct {
        const char* why;
        std::function<void(const fs::path&)> copy;
        bool offered;
    } kCases[] = {
        {"a good copy, thrown away",
         [&](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << "# Other\n" + level.substr(level.find("size"));
         },
         true},
        {"a damaged copy", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "size 25 34\nmap\n#\n"; },
         false},
        {"a copy too large",
         [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << level << std::string(300 * 1024, '#'); },
         false},
        {"binary bytes", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << binary; }, false},
        {"a folder at its name", [](const fs::path& p) { fs::create_directories(p / "x"); }, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        test::prepareSampleRun(dir.path(), kBoot);
        if (HasFatalFailure())
            return;
        const fs::path folder = writePlayersLevel(dir.path(), "big.level", level);
        const fs::path copy = folder / "big.level.recovered";
        c.copy(copy);
        Script s;
        s.editFocusedLevel();
        s.key(kRight);  // throw it away
        s.key(kEnter);
        s.line("exit");
        const test::GameRun r =
            test::play(dir.path(), s.s.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + (dir.path() / "xdg").string());
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readAll(folder / "big.level"), level);
        EXPECT_EQ(frameOf(r.trace, "editor open .*/big.level"), frameOf(r.trace, "editor open .*")) << r.trace;
        if (c.offered) {
            EXPECT_EQ(
                matches(r.trace, "editor recovery .*"),
                (std::vector<std::string>{"editor recovery offered big.level.recovered", "editor recovery throw"}))
                << r.trace;
            EXPECT_FALSE(fs::exists(copy));
            continue;
        }
        const std::vector<std::string> said = matches(r.trace, "editor recovery .*");
        ASSERT_EQ(said.size(), 1u) << r.trace;
        EXPECT_EQ(said[0].rfind("editor recovery refused " + copy.string(), 0), 0u) << said[0];
        size_t lines = 0;
        for (size_t at = r.err.find(copy.string()); at != std::string::npos; at = r.err.find(copy.string(), at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << r.err;
        EXPECT_TRUE(fs::exists(copy)) << "left as it is";
    }
}

}  // namespace
