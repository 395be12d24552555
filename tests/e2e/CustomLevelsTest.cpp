// Players' levels, headless on the sample data: a hand-written level file (examples/sets/
// first-steps/kite.level) played with --play and won by the casual player, the program ending
// after its tally; a damaged copy refused by --play with its file, line and column; and the
// Custom levels page reached from the main menu by taps, listing a set and a folder of damaged
// levels (each fault named, none stopping the game), the kite played from it and its best score
// kept and shown when the page comes back; the keys' focus on the page, coming back to the level
// played; a long fault drawn whole in French, Japanese and Korean with the sets left out said;
// one flick, one page; --play's refusal in the game's language; a long name cut before its
// score; a level naming only its location played on that location's scene.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The trace's lines that hold one of `words`, for a failure's message.
std::string linesWith(const std::string& trace, std::initializer_list<const char*> words)
{
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
        for (const char* w : words)
            if (line.find(w) != std::string::npos) {
                out += line + "\n";
                break;
            }
    return out;
}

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

TEST(CustomLevels, DrawnALevelNamingOnlyItsLocationIsPlayedOnItsScene)
{
    // The kite names its scene with a background record; written with `location 0` alone it is
    // drawn on the same scene, as the editor shows it, not on the bare field.
    std::string located = kite();
    located.erase(located.find("background-element set=0\n"), 26);
    located.insert(located.find("size 25 34"), "location 0\n");
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    std::map<std::string, test::Shot> shots;
    for (const auto& [name, text] : {std::pair{"named", kite()}, std::pair{"located", located}}) {
        test::TempDir dir;
        const std::string level = dir.write("kite.level", text);
        const fs::path shot = dir.path() / (std::string("location-0-") + name + ".png");
        const test::GameRun r =
            test::play(dir.path(), "1 test autoplay casual 2\n1300 shot " + shot.string() + "\n1301 exit\n",
                       "XDG_DATA_HOME=" + test::quoted(dir.path().string()),
                       "--data " + test::quoted(root + "/app/native/data") + " --play " + test::quoted(level));
        ASSERT_EQ(r.status, 0) << r.err;
        shots.emplace(name, test::Shot(test::readFile(shot.string())));
        ASSERT_TRUE(shots.at(name).valid());
        if (const char* out = std::getenv("QUENDRAX_CUSTOM_SHOTS"))
            fs::copy_file(shot, fs::path(out) / shot.filename(), fs::copy_options::overwrite_existing);
    }
    // The scene's sky above the kite, its hills at the sides and the ground by the racket.
    for (const test::Region r : {test::Region{40, 110, 520, 60}, test::Region{0, 300, 40, 400},
                                 test::Region{560, 300, 40, 400}, test::Region{40, 700, 520, 100}}) {
        const test::Rgb want = shots.at("named").mean(r), got = shots.at("located").mean(r);
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        EXPECT_NEAR(got.r, want.r, 12);
        EXPECT_NEAR(got.g, want.g, 12);
        EXPECT_NEAR(got.b, want.b, 12);
    }
}

// The refusal in the game's language: the one its save chose, else the environment's; a file
// that is not there is said to be missing.
TEST(CustomLevels, PlaySaysItsRefusalInTheGamesLanguage)
{
    const struct {
        const char* why;
        const char* env;
        int saved;  // the save's language, -1 for no save
        bool missing;
        const char* says;
    } cases[] = {
        {"the environment's, without a save", "LANG=C.UTF-8 LANGUAGE=fr", -1, false,
         ":5:10: type de brique inconnu 'strong-rad'"},
        {"the save's over the environment's", "LANG=C.UTF-8 LANGUAGE=fr", 2, false,
         ":5:10: unbekannte Steinart 'strong-rad'"},
        {"English chosen in the save", "LANG=C.UTF-8 LANGUAGE=fr", 0, false, ":5:10: unknown brick kind 'strong-rad'"},
        {"the save's under the C locale", "LANG=C", 1, false, ":5:10: type de brique inconnu 'strong-rad'"},
        {"a file that is not there", "LANG=C", -1, true, ": is missing\n"},
        {"a file that is not there, in the save's language", "LANG=C", 2, true, ": fehlt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        std::string text = kite();
        text.replace(text.find("legend C strong-red"), 19, "legend C strong-rad");
        const std::string level = c.missing ? (dir.path() / "none.level").string() : dir.write("damaged.level", text);
        if (c.saved >= 0) {
            SSaveFields fields;
            fields.language = uint8_t(c.saved);
            std::string record(size_t(kSaveRecordSize), '\0');
            auto* bytes = reinterpret_cast<unsigned char*>(record.data());
            EncodeSaveRecord(fields, bytes);
            SealSaveRecord(bytes);
            dir.write("data/wzt5.sav", record);
        }
        const test::GameRun r = test::play(dir.path(), "10 exit\n", c.env, "--play " + test::quoted(level));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("quendrax: " + level + c.says, 0), 0u) << r.err;
        EXPECT_EQ(r.trace, "") << "nothing opens";
    }
    // Korean: the particle after a number the refusal names is the one the number takes.
    for (const auto& [tile, says] : {std::pair{"999", ":25:13: 타일 999는 벽돌 종류가 아니에요"},
                                     std::pair{"1000", ":25:13: 타일 1000은 벽돌 종류가 아니에요"}}) {
        SCOPED_TRACE(tile);
        test::TempDir dir;
        std::string text = kite();
        text.replace(text.find("legend C strong-red"), 19, std::string("legend C ") + tile);
        const std::string level = dir.write("damaged.level", text);
        const test::GameRun r =
            test::play(dir.path(), "10 exit\n", "LANG=C.UTF-8 LANGUAGE=ko", "--play " + test::quoted(level));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("quendrax: " + level + says, 0), 0u) << r.err;
    }
}

// The main menu's Custom levels button, the first row of the page.
constexpr std::pair<int, int> kCustomButton = {505, 973}, kFirstRow = {300, 444};
constexpr const char* kPageBoot = test::kBoot;

TEST(CustomLevels, ThePageListsSetsNamesEveryFaultPlaysALevelAndShowsItsBestScore)
{
    test::TempDir dir;
    const char* boot = test::kBoot;
    test::prepareSampleRun(dir.path(), boot);
    if (HasFatalFailure())
        return;
    const fs::path sets = dir.path() / "xdg/quendrax/levels";
    dir.write("xdg/quendrax/levels/first-steps/kite.level", kite());
    dir.write("xdg/quendrax/levels/first-steps/set.txt", "title First steps\nauthor Ann\n");
    // What a save killed in its last rename left, by a process that is gone, goes when the page
    // lists the set; a save under way in a live process (this test's) stays.
    const std::string dead = dir.write("xdg/quendrax/levels/first-steps/kite.level.tmp-4194303", "half");
    const std::string live =
        dir.write("xdg/quendrax/levels/first-steps/kite.level.tmp-" + std::to_string(::getpid()), "half");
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
         "size 1 1\nlegend A metal\nmap\nA\nsingle-racket x=12 y=20 start=1 protagonist=1 enabled=1\n",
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
    EXPECT_NE(r.trace.find("custom leftovers " + (sets / "first-steps/").string() + " 1\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    // Back on the page after the tally, its best score kept.
    const int score = wonScore(r.trace);
    ASSERT_GT(score, 0);
    const size_t won = r.trace.find(" end won ");
    EXPECT_NE(r.trace.find(" state 3 53\n", won), std::string::npos) << r.trace.substr(won, 2000);
    EXPECT_EQ(test::readFile((sets / "scores.txt").string()), std::to_string(score) + " first-steps/kite.level\n");
}

// A set of 40 levels (l01 to l40, each the kite) in the player's folder, the page opened from
// the main menu by a tap unless the test opens it otherwise.
struct FortyLevels {
    test::TempDir dir;
    std::string set;  // its folder, ending in '/'
    test::ScriptLines script;

    explicit FortyLevels(bool tapIn = true)
    {
        const char* boot = test::kBoot;
        test::prepareSampleRun(dir.path(), boot);
        set = (dir.path() / "xdg/quendrax/levels/forty/").string();
        for (int i = 1; i <= 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "l%02d.level", i);
            // Each titled by its number: "Kite 7".
            dir.write(std::string("xdg/quendrax/levels/forty/") + name,
                      "# Kite " + std::to_string(i) + ":" + kite().substr(kite().find(':') + 1));
        }
        script.script(boot);
        if (tapIn)
            script.tap(420, kCustomButton);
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

TEST(CustomLevels, TheKeysFocusOpensOnTheFirstLevelAndComesBackToTheLevelPlayed)
{
    // By keys alone: the page from the main menu (Down twice is its corner button), its focus
    // on the first level; Down 25 times is level 26, far below the rows first shown. Played, left
    // by the pause menu's way back to the page (its fourth row, the question's Yes on the left),
    // and Enter on the page plays level 26 again: the focus came back to it.
    FortyLevels f(false);
    if (testing::Test::HasFatalFailure())
        return;
    key(f.script, 420, "Down");
    key(f.script, 460, "Down");
    key(f.script, 500, "Return");
    int frame = 700;
    for (int i = 0; i < 25; ++i, frame += 6)
        key(f.script, frame, "Down");
    for (frame += 20; frame < 1500; frame += 150)  // play it, past its loading and start panel
        key(f.script, frame, "Return");
    key(f.script, 1800, "Escape");
    for (int i = 0; i < 3; ++i)
        key(f.script, 1900 + 40 * i, "Down");
    key(f.script, 2100, "Return");
    key(f.script, 2200, "Left");
    key(f.script, 2240, "Return");
    key(f.script, 2450, "Return");
    f.script.line(2600, "exit");
    const test::GameRun r = f.run();
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> events = test::events(r.trace);
    const std::string played = "custom play " + f.set + "l26.level";
    EXPECT_EQ(test::inOrder(events, {"state 26 53", played, "state 12 30", "state 3 53", played}).size(), 5u)
        << linesWith(r.trace, {"state ", "custom play", "focus "});
    EXPECT_EQ(test::countPrefix(events, "custom play "), 2) << "no other level plays";
    // The keys' frame opened on the first row, under the set's title.
    EXPECT_NE(r.trace.find(" focus 20 416 560 56 "), std::string::npos);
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
    // Twenty rows down from the first level, where the keys' focus opens.
    const size_t played = r.trace.find("custom play " + f.set + "l2");
    ASSERT_NE(played, std::string::npos);
    EXPECT_EQ(r.trace.substr(played + 12 + f.set.size(), 9), "l21.level");
    const test::Shot list(test::readFile(page.string())), panel(test::readFile(start.string()));
    ASSERT_TRUE(list.valid() && panel.valid());
    // The focused row's bright edge and the keys' frame around it, on the list's lower half.
    EXPECT_GT(list.count({20, 560, 40, 300}, {250, 210, 60}), 200);
    // QUENDRAX_CUSTOM_SHOTS=DIR keeps them for the docs.
    if (const char* out = std::getenv("QUENDRAX_CUSTOM_SHOTS"))
        for (const fs::path& shot : {page, start})
            fs::copy_file(shot, fs::path(out) / shot.filename(), fs::copy_options::overwrite_existing);
}

// A new player's run in `language` (the save's), booted by taps.
void prepareRunIn(const fs::path& dir, int language)
{
    test::prepareSampleRun(dir, kPageBoot);
    test::setSaveLanguage(dir, language);
}

// The Custom levels page opened by a tap and shot at `frame`, drawn with the text-fit probe on.
test::GameRun shootPage(const fs::path& dir, const fs::path& shot, int frame)
{
    test::ScriptLines script;
    script.script(kPageBoot).tap(420, kCustomButton);
    script.line(frame, "shot " + shot.string()).line(frame + 10, "exit");
    return test::play(dir, script.str(), "QUENDRAX_TEXTFIT=1 XDG_DATA_HOME=" + test::quoted((dir / "xdg").string()));
}

TEST(CustomLevels, DrawnALongFaultIsShownWholeInEveryLineAndTheSetsLeftOutAreSaid)
{
    // A set of two refused levels: freeze bricks without a fire ball (the longest fault, its way
    // to mend it last) and a misspelt brick (line and column, a number and its counter in
    // Japanese); and more sets than the page lists. In French, Japanese and Korean the page draws
    // every line of the fault, each within the screen (the text-fit probe says nothing), no number
    // at a line's end with its counter on the next.
    const struct {
        int language;
        const char* code;
        const char* end;  // the fault's last words: how to mend it
    } languages[] = {{1, "fr", "enlève-les"}, {6, "ja", "外してください"}, {7, "ko", "빼세요"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        test::TempDir dir;
        prepareRunIn(dir.path(), l.language);
        if (HasFatalFailure())
            return;
        std::string frozen = kite(), misspelt = kite();
        frozen.replace(frozen.find("legend C strong-red"), 19, "legend C freeze");
        misspelt.replace(misspelt.find("legend C strong-red"), 19, "legend C strong-rad");
        dir.write("xdg/quendrax/levels/a-faults/long.level", frozen);
        dir.write("xdg/quendrax/levels/a-faults/spelt.level", misspelt);
        for (int i = 0; i < 65; ++i)
            dir.write("xdg/quendrax/levels/set" + std::to_string(100 + i) + "/a.level", kite());
        const fs::path shot = dir.path() / (std::string("page-") + l.code + ".png");
        const test::GameRun r = shootPage(dir.path(), shot, 1100);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.trace.find(" custom sets 64 of 66\n"), std::string::npos);
        EXPECT_EQ(r.trace.find(" textfit "), std::string::npos) << linesWith(r.trace, {" textfit "});
        // The lines drawn, "custom line FILE K N TEXT", each once.
        for (const char* file : {"long.level", "spelt.level"}) {
            SCOPED_TRACE(file);
            std::map<int, std::string> lines;
            int total = 0;
            std::istringstream in(r.trace);
            for (std::string line; std::getline(in, line);) {
                const std::string head = std::string(" custom line ") + file + " ";
                const size_t at = line.find(head);
                if (at == std::string::npos)
                    continue;
                std::istringstream words(line.substr(at + head.size()));
                int k = 0;
                words >> k >> total;
                std::string text;
                std::getline(words >> std::ws, text);
                lines[k] = text;
            }
            ASSERT_GT(total, 1) << linesWith(r.trace, {"custom"});
            ASSERT_EQ(int(lines.size()), total) << "every line drawn";
            std::string whole;
            for (const auto& [k, text] : lines) {
                if (!whole.empty() && whole.back() >= '0' && whole.back() <= '9') {
                    EXPECT_LT(static_cast<unsigned char>(text[0]), 0x80) << "a number split from its counter: " << k;
                }
                whole += text;
            }
            // Joined without the blanks its breaks took: where the file is, what is wrong, how to mend it.
            EXPECT_LT(whole.find('5'), 12u) << whole;
            const std::string end = std::string(file) == "long.level" ? l.end : "strong-rad";
            EXPECT_NE(whole.find(end, whole.size() - end.size() - 40), std::string::npos) << whole;
        }
        const test::Shot page(test::readFile(shot.string()));
        EXPECT_TRUE(page.valid());
        if (const char* out = std::getenv("QUENDRAX_CUSTOM_SHOTS"))
            fs::copy_file(shot, fs::path(out) / shot.filename(), fs::copy_options::overwrite_existing);
    }
}

TEST(CustomLevels, DrawnALongNameEndsBeforeItsScoreInEveryLanguage)
{
    // Two levels of names as long as a title is kept (40 characters) and wide letters, one not
    // played and one with a best score: in each language the name ends in an ellipsis before
    // the score's column, which the text-fit probe would take for an overlap.
    const struct {
        int language;
        const char* code;
    } languages[] = {{0, "en"}, {1, "fr"}, {2, "de"}, {3, "it"}, {4, "es"}, {8, "pt"}};
    const std::string rest = kite().substr(kite().find(':'));
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        test::TempDir dir;
        prepareRunIn(dir.path(), l.language);
        if (HasFatalFailure())
            return;
        dir.write("xdg/quendrax/levels/long-names/a.level", "# Wild Winds over the Wandering Wharf Wall" + rest);
        dir.write("xdg/quendrax/levels/long-names/b.level", "# Mammoth Mountain Maze of Wobbly Windmill" + rest);
        dir.write("xdg/quendrax/levels/scores.txt", "1234567 long-names/b.level\n");
        const fs::path shot = dir.path() / (std::string("long-name-") + l.code + ".png");
        const test::GameRun r = shootPage(dir.path(), shot, 1000);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_NE(r.trace.find("custom level " + (dir.path() / "xdg/quendrax/levels/long-names/b.level").string()),
                  std::string::npos);
        EXPECT_EQ(r.trace.find(" textfit "), std::string::npos) << linesWith(r.trace, {" textfit "});
        const test::Shot page(test::readFile(shot.string()));
        ASSERT_TRUE(page.valid());
        // Each row's name in white up to its end, then a gap before the score's sand-coloured text.
        for (const int y : {444, 500}) {
            const test::Region name = page.box({40, y - 12, 520, 24}, {255, 255, 255}, 30);
            const test::Region score = page.box({300, y - 12, 280, 24}, {230, 200, 140}, 40);
            ASSERT_GT(name.w, 200) << y;
            ASSERT_GT(score.w, 20) << y;
            EXPECT_LT(name.x + name.w + 8, score.x) << y;
        }
        if (const char* out = std::getenv("QUENDRAX_CUSTOM_SHOTS"))
            fs::copy_file(shot, fs::path(out) / shot.filename(), fs::copy_options::overwrite_existing);
    }
}

TEST(CustomLevels, OneFlickTurnsOnePage)
{
    // Three sets, a level each; a long flick to the left over the list turns to the second set,
    // not past it: Enter then plays the second set's level.
    test::TempDir dir;
    const char* boot = test::kBoot;
    test::prepareSampleRun(dir.path(), boot);
    if (HasFatalFailure())
        return;
    for (const char* set : {"a", "b", "c"})
        dir.write(std::string("xdg/quendrax/levels/") + set + "/kite.level", kite());
    test::ScriptLines script;
    script.script(boot).tap(420, kCustomButton);
    script.script(test::slide(700, 560, 600, -40, 0, 12));  // 480 pixels in 12 frames
    key(script, 800, "Return");
    script.line(900, "exit");
    const test::GameRun r = test::play(
        dir.path(), script.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + test::quoted((dir.path() / "xdg").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path sets = dir.path() / "xdg/quendrax/levels";
    EXPECT_NE(r.trace.find("custom play " + (sets / "b/kite.level").string()), std::string::npos)
        << linesWith(r.trace, {"custom play", "state "});
}

}  // namespace
