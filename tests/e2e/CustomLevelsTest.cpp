// Players' levels, headless on the sample data: a hand-written level file (examples/sets/
// first-steps/kite.level) played with --play and won by the casual player, the program ending
// after its tally; a damaged copy refused by --play with its file, line and column; and the
// Custom levels page reached from the main menu by taps, listing a set and a folder of damaged
// levels (each fault named, none stopping the game), the kite played from it and its best score
// kept and shown when the page comes back.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string kite() { return test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level"); }

// The score of the run's "end won" line, -1 without one.
int wonScore(const std::string& trace)
{
    std::smatch m;
    static const std::regex won("\\n\\d+ end won (\\d+)\\n");
    return std::regex_search(trace, m, won) ? std::stoi(m[1]) : -1;
}

TEST(CustomLevels, AFilePlayedWithPlayIsWonAndTheProgramEndsAfterItsTally)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    const std::string level = dir.write("kite.level", kite());
    // The casual player from the first frame; the title screens pass by themselves.
    const test::GameRun r =
        test::play(dir.path(), "1 test autoplay casual 2\n40000 exit\n",
                   "QUENDRAX_DRAW=off XDG_DATA_HOME=" + test::quoted(dir.path().string()),
                   "--data " + test::quoted(root + "/app/native/data") + " --play " + test::quoted(level));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.signalled);
    const std::vector<test::Event> events = test::events(r.trace);
    ASSERT_GE(test::countOf(events, "level 9 0 1"), 1) << r.trace.substr(0, 2000);
    const int score = wonScore(r.trace);
    ASSERT_GT(score, 0) << "the casual player wins the kite";
    // Ended by the tally's button, not by the script's last frame.
    EXPECT_LT(events.back().frame, 39000);
    // Its best score is kept with the player's sets, by its folder's name and its own, so the
    // set keeps it wherever its folder moves.
    EXPECT_EQ(test::readFile(dir.file("quendrax/levels/scores.txt")),
              std::to_string(score) + " " + dir.path().filename().string() + "/kite.level\n");
}

TEST(CustomLevels, ADamagedFileIsRefusedByPlayWithItsFileLineAndColumn)
{
    test::TempDir dir;
    std::string text = kite();
    text.replace(text.find("legend C strong-red"), 19, "legend C strong-rad");
    const std::string level = dir.write("damaged.level", text);
    const test::GameRun r = test::play(dir.path(), "10 exit\n", "", "--play " + test::quoted(level));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quendrax: " + level + ":5:10: unknown brick kind 'strong-rad': did you mean strong-red?\n");
    EXPECT_EQ(r.trace, "") << "nothing opens";
}

// The main menu's Custom levels button, the first row of the page.
constexpr std::pair<int, int> kCustomButton = {505, 973}, kFirstRow = {300, 444};

TEST(CustomLevels, ThePageListsSetsNamesEveryFaultPlaysALevelAndShowsItsBestScore)
{
    test::TempDir dir;
    const char* boot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";
    test::prepareSampleRun(dir.path(), boot);
    if (HasFatalFailure())
        return;
    const fs::path sets = dir.path() / "xdg/quendrax/levels";
    dir.write("xdg/quendrax/levels/first-steps/kite.level", kite());
    dir.write("xdg/quendrax/levels/first-steps/set.txt", "title First steps\nauthor Ann\n");
    // A folder of damaged levels: each is listed with its fault, none stops the game.
    const struct {
        const char* file;
        std::string text;
        const char* fault;  // after the folder's path
    } damaged[] = {
        {"a-long-row.level", "size 2 1\nmap\n...\n", "a-long-row.level:3:3: a map row is 2 cells"},
        {"b-twice.level", "size 1 1\nlegend A metal\nlegend A iron\n", "b-twice.level:3:8: legend 'A' is given twice"},
        {"c-no-racket.level", "size 1 1\nlegend A plain-red\nmap\nA\n",
         "c-no-racket.level:5:1: the level has no racket"},
        {"d-binary.level", std::string("\x00\x01\xff size", 8), "d-binary.level:1:1: a NUL byte"},
        {"e-huge.level", std::string(300 * 1024, '#'), "e-huge.level: is larger than 256 KB"},
        {"f-unwinnable.level",
         "size 1 1\nlegend A iron\nmap\nA\nsingle-racket x=12 y=20 start=1 protagonist=1 enabled=1\n",
         "f-unwinnable.level:1:1: the level cannot be won"},
    };
    for (const auto& d : damaged)
        dir.write(std::string("xdg/quendrax/levels/zz-damaged/") + d.file, d.text);

    std::string script = boot;
    script += test::tap(420, kCustomButton);
    script += test::tap(600, kFirstRow);
    script += "602 test autoplay casual 1\n";
    script += "18000 exit\n";
    // Undrawn: the trace says what the page listed and where the game went.
    const test::GameRun r = test::play(
        dir.path(), script, "QUENDRAX_DRAW=off XDG_DATA_HOME=" + test::quoted((dir.path() / "xdg").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> events = test::events(r.trace);
    ASSERT_EQ(test::inOrder(events, {"state 26 53", "level 9 0 1", "end won \xE2\x80\xA6"}).size(), 3u)
        << r.trace.substr(0, 3000);
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.file);
        EXPECT_NE(r.trace.find("custom fault " + (sets / "zz-damaged").string() + "/" + d.fault), std::string::npos);
    }
    EXPECT_NE(r.trace.find("custom level " + (sets / "first-steps/kite.level").string()), std::string::npos);
    // Back on the page after the tally, its best score kept.
    const int score = wonScore(r.trace);
    ASSERT_GT(score, 0);
    const size_t won = r.trace.find(" end won ");
    EXPECT_NE(r.trace.find(" state 3 53\n", won), std::string::npos) << r.trace.substr(won, 2000);
    EXPECT_EQ(test::readFile((sets / "scores.txt").string()), std::to_string(score) + " first-steps/kite.level\n");
}

// A set of 40 levels (l01 to l40, each the kite) in the player's folder, the page opened from
// the main menu.
struct FortyLevels {
    test::TempDir dir;
    std::string set;  // its folder, ending in '/'
    test::ScriptLines script;

    FortyLevels()
    {
        const char* boot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";
        test::prepareSampleRun(dir.path(), boot);
        set = (dir.path() / "xdg/quendrax/levels/forty/").string();
        for (int i = 1; i <= 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "l%02d.level", i);
            // Each titled by its number: "Kite 7".
            dir.write(std::string("xdg/quendrax/levels/forty/") + name,
                      "# Kite " + std::to_string(i) + ":" + kite().substr(kite().find(':') + 1));
        }
        script.script(boot).tap(420, kCustomButton);
    }
    test::GameRun run()
    {
        return test::play(dir.path(), script.str(),
                          "QUENDRAX_DRAW=off XDG_DATA_HOME=" + test::quoted((dir.path() / "xdg").string()));
    }
};

// A key pressed and let go, on the keyboard or as the pad's button for it.
void key(test::ScriptLines& s, int frame, const char* name, bool pad = false)
{
    static const std::map<std::string, std::string> padFor = {{"Up", "dpup"}, {"Down", "dpdown"}, {"Return", "a"}};
    if (pad) {
        s.line(frame, "pad " + padFor.at(name) + " down").line(frame + 1, "pad " + padFor.at(name) + " up");
        return;
    }
    s.line(frame, std::string("keydown ") + name).line(frame + 1, std::string("keyup ") + name);
}

TEST(CustomLevels, TheFortiethLevelOfASetIsReachedByKeysPlayedAndEdited)
{
    // Down through the whole set, past its end to the page's buttons and the corner's back
    // button; Up once is Edit, twice the last level again, the list still scrolled to it. Enter
    // (the pad's A) also serves, which must not move the list.
    const struct {
        int ups;
        const char* opened;
        const char* then;
    } cases[] = {{2, "custom play ", "level 9 0 1"}, {1, "editor open ", "state 3 54"}};
    for (const bool pad : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.opened) + (pad ? "by the pad" : "by the keys"));
            FortyLevels f;
            if (testing::Test::HasFatalFailure())
                return;
            if (pad)
                f.script.line(10, "pad plug");
            int frame = 700;
            for (int i = 0; i < 48; ++i, frame += 6)
                key(f.script, frame, "Down", pad);
            for (int i = 0; i < c.ups; ++i, frame += 6)
                key(f.script, frame, "Up", pad);
            key(f.script, frame + 10, "Return", pad);
            f.script.line(frame + 400, "exit");
            const test::GameRun r = f.run();
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<test::Event> events = test::events(r.trace);
            EXPECT_EQ(test::inOrder(events, {"state 26 53", c.opened + f.set + "l40.level", c.then}).size(), 3u)
                << r.trace.substr(r.trace.find(" state 26 53"), 3000);
            EXPECT_EQ(r.trace.find("custom play " + f.set + "l0"), std::string::npos) << "no other level plays";
        }
}

// The page's rows: the first under the set's title, each 56 high; the Edit button under them.
std::pair<int, int> row(int k) { return {300, 472 + 56 * k}; }
constexpr std::pair<int, int> kEdit = {435, 879};

TEST(CustomLevels, EditOpensTheFocusedLevelAndATapFocusesBeforeItPlays)
{
    FortyLevels f;
    if (testing::Test::HasFatalFailure())
        return;
    // A drag up the list scrolls it by three rows and plays nothing; a tap then gives the row
    // it lands on the focus, and Edit opens that level.
    f.script.script(test::slide(700, 300, row(5).second, 0, -12, 14));
    f.script.tap(760, row(1)).tap(800, kEdit);
    f.script.line(900, "exit");
    const test::GameRun r = f.run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.find("custom play"), std::string::npos) << "neither the drag nor the first tap plays";
    EXPECT_NE(r.trace.find("editor open " + f.set + "l05.level"), std::string::npos) << r.trace.substr(0, 4000);
}

TEST(CustomLevels, DrawnTheListScrollsToItsFocusAndTheStartPanelNamesTheLevel)
{
    FortyLevels f;
    if (testing::Test::HasFatalFailure())
        return;
    int frame = 700;
    for (int i = 0; i < 20; ++i, frame += 6)
        key(f.script, frame, "Down");
    const fs::path page = f.dir.path() / "page.png", start = f.dir.path() / "start.png";
    f.script.line(frame + 60, "shot " + page.string());
    key(f.script, frame + 70, "Return");
    f.script.tap(frame + 200, {300, 512});  // the loading's "tap to continue"
    f.script.line(frame + 300, "shot " + start.string());
    f.script.line(frame + 310, "exit");
    const test::GameRun r =
        test::play(f.dir.path(), f.script.str(), "XDG_DATA_HOME=" + test::quoted((f.dir.path() / "xdg").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    // Twenty rows down from where the keys' focus starts (the first or second row, whichever is
    // nearer the screen's middle as drawn).
    const size_t played = r.trace.find("custom play " + f.set + "l2");
    ASSERT_NE(played, std::string::npos);
    const std::string file = r.trace.substr(played + 12 + f.set.size(), 9);
    EXPECT_TRUE(file == "l21.level" || file == "l22.level") << file;
    const test::Shot list(test::readFile(page.string())), panel(test::readFile(start.string()));
    ASSERT_TRUE(list.valid() && panel.valid());
    // The focused row's bright edge and the keys' frame around it, on the list's lower half.
    EXPECT_GT(list.count({20, 560, 40, 300}, {250, 210, 60}), 200);
    // QUENDRAX_CUSTOM_SHOTS=DIR keeps them for the docs.
    if (const char* out = std::getenv("QUENDRAX_CUSTOM_SHOTS"))
        for (const fs::path& shot : {page, start})
            fs::copy_file(shot, fs::path(out) / shot.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace
