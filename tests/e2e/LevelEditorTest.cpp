// The level editor played headless on the builder's data, opened from the main menu through the
// Custom levels page's New level button: a new level made by taps (a few
// bricks, a row filled, a stray brick undone, an item on a brick, its purpose line typed), saved
// into the player's set, its playtest's verdict shown, listed under its title, reopened and saved
// again to the same text, then played from the editor and won by the casual player, back in the
// editor; and the same edits by keys alone, from the main menu on, giving the same file.

#include "game/screens/LevelEditor.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using level_editor::ButtonRect;
using level_editor::PaletteRect;
using level_editor::SRect;

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";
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
    s.s << kBoot;
    s.f = 420;  // the main menu settled
    s.tap(kMenuCustomButton);
    s.f = 600;  // the page shown
    s.tap(onScreen(level_editor::kNewLevelButton));
    s.f += 100;
    s.line("shot " + (dir.path() / "new.png").string(), 2);
    for (int c = 9; c <= 15; ++c)  // red, the palette's first
        s.tapCell(c, 6);
    s.tap(PaletteRect(2));  // yellow
    s.tap(ButtonRect(level_editor::kFill));
    s.drag(4, 9, 20, 9);
    s.tap(ButtonRect(level_editor::kPaint));
    s.tapCell(12, 3);
    s.tap(ButtonRect(level_editor::kUndo));
    for (int i = 0; i < 4; ++i)  // plain, strong, metal, special: items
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
    // Off the grid the focus starts on the first tool; the arrows move it between the two rows of
    // six, the group and the palette beside it, as they lie.
    s.key(kEscape);
    s.key(kDown, 2);       // the group
    s.key(kRight, 1 + 2);  // yellow
    s.key(kEnter, 1);
    s.f += 3;
    s.key(kEscape);
    s.key(kRight, level_editor::kFill);
    s.key(kEnter);
    s.f += 3;
    s.key(kDown, 3);
    s.key(kLeft, 11);
    s.key(kEnter);  // one corner
    s.key(kRight, 16);
    s.key(kEnter);  // the other
    s.key(kEscape);
    s.key(kEnter);  // paint
    s.f += 3;
    s.key(kUp, 6);
    s.key(kLeft, 8);
    s.key(kEnter);  // the stray brick
    s.key(kEscape);
    s.key(kRight, level_editor::kUndo);
    s.key(kEnter);
    s.f += 3;
    s.key(kLeft, level_editor::kUndo);
    s.key(kDown, 2);  // the group
    for (int i = 0; i < 4; ++i) {
        s.key(kEnter);
        s.f += 3;
    }
    s.key(kRight);  // Multi Ball
    s.key(kEnter);
    s.f += 3;
    s.key(kDown, 3);
    s.key(kEnter);
    // The purpose line, under Playtest: Enter opens it, Escape gives the old line back, Enter
    // again and the line is typed anew (a character the font has no glyph for is refused).
    s.key(kEscape);
    s.key(kRight, level_editor::kFill);
    s.key(kDown, 2);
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
    s.key(kEscape);
    s.key(kEscape);
    s.key(kDown);  // save, under the first tool
    s.key(kEnter);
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
    s.key(kEscape);
    s.key(kDown);
    s.key(kEnter);
    s.f += 10;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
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
                                       " | Rang\xe9"
                                       "es"})
        << "listed under its title, in the font's Latin-1";
}

// A player's file the editor cannot read (a typo in a kind's name) opened from the page's Edit:
// the editor shows the fault whole, wrapped over the field, and neither a brick painted nor Save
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
        "# Typo: one wrong kind.\nsize 25 34\nlegend A plain-rad\nmap\n" + std::string(25, 'A') + "\n";
    {
        std::ofstream(folder / "typo.level", std::ios::binary) << broken;
    }
    {
        std::ofstream(folder / "typo.level.saving-999999999", std::ios::binary) << "half";
    }
    Script s;
    s.s << kBoot;
    s.f = 420;
    s.tap(kMenuCustomButton);
    s.f = 600;
    s.tap(onScreen(level_editor::kEditButton));
    s.f += 100;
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
                                       ":3:10: unknown brick kind 'plain-rad': did you mean plain-red?"})
        << r.trace.substr(0, 4000);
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
    s.s << kBoot;
    s.f = 420;
    s.tap(kMenuCustomButton);
    s.f = 600;
    s.tap(onScreen(level_editor::kEditButton));
    s.f += 100;
    s.tapCell(5, 20);
    s.tap(ButtonRect(level_editor::kSave));
    s.f += 20;
    s.line("exit");
    const test::GameRun r = test::play(dir.path(), s.s.str(), "XDG_DATA_HOME=" + (dir.path() / "xdg").string());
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

}  // namespace
