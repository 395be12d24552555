// Every text fits its place in every language. The text painters' own probe (QUENDRAX_TEXTFIT,
// framework/TextFit.h) measures each text as the game lays it out and reports a line drawn past
// the screen's sides or touching one, a wrapped line wider than its page, a page cut short, two
// texts at rest over each other, a text over an icon or an add-on slot, a label made too small to
// read to fit its button, a large-font title cut at a glyph its sheet lacks, and, in Chinese,
// Japanese and Korean, a text drawn with units that are no glyphs of the language (characters put
// in as they are). Runs a language reach, by taps from the
// main menu as a player would, the hubs, game modes, gallery, shop and its list, settings and a
// question, the Controls screen's keys and pad, about, help, high scores and achievements; then,
// with the first location done, its secret levels open and five add-on slots bought, the world
// map, the level selection, a level's start panel and host, play with its tutorial pop-ups, the
// pause menu and the tally of a won level; a third the Custom levels page, with a player's set,
// and the level editor made from it, a brick placed, saved and playtested; a fourth, in a build
// with the shop, the equipment screen from the start panel; a fifth, by Enter alone, the prompts'
// wordings for keys; a sixth the Custom levels page with more sets than it shows and levels' long
// faults drawn whole, and the editor showing one.
// The table screens x languages is printed.
// TextFitSlow walks all nine languages; TextFit, in `make test`, Japanese (the strictest line
// breaker, and the large fonts' own glyph sheet).

#include "game/controller/SaveRecord.h"
#include "game/screens/LevelEditor.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace text_fit_e2e {

namespace fs = std::filesystem;
using test::tap;

using test::kBoot;
const char* const kCodes[9] = {"en", "fr", "de", "it", "sp", "cn", "jp", "ko", "br"};

constexpr std::pair<int, int> kBrick1{144, 666}, kBrick2{450, 648}, kBrick3{460, 830}, kBack{540, 960},
    kListBack{552, 992}, kInfo{56, 968}, kOptions{158, 968}, kShop{480, 800}, kCentre{320, 339}, kNo{410, 636},
    kKeysButton{150, 964}, kKeysReset{150, 954}, kKeysNo{420, 576}, kKeysDone{500, 954}, kCustom{505, 973},
    kEquip{320, 639};

// The screens by state, as the table names them.
const std::map<int, const char*> kScreens = {
    {26, "main menu"},    {46, "extras"},    {27, "game modes"},    {25, "gallery"},      {23, "shop"},
    {24, "shop list"},    {36, "options"},   {44, "game settings"}, {43, "controls"},     {49, "sound"},
    {39, "information"},  {9, "about"},      {10, "help"},          {40, "records"},      {28, "high scores"},
    {47, "achievements"}, {20, "world map"}, {21, "levels"},        {3, "loading/tally"}, {15, "level start"},
    {13, "host"},         {12, "play"},      {22, "pop-up"},        {30, "pause menu"},   {31, "question"},
    {16, "tally"},        {17, "tally"},     {18, "tally"},         {54, "level editor"}, {53, "custom levels"},
    {51, "equipment"}};

// The front end: each screen entered from its hub and left by its back button.
std::string frontEndScript()
{
    std::ostringstream s;
    s << kBoot;
    int f = 420;
    auto step = [&](std::pair<int, int> at) {
        s << tap(f, at);
        f += 140;
    };
    step(kBrick2);  // extras
    step(kBrick1);  // game modes
    step(kBack);
    step(kBrick3);  // gallery
    step(kBack);
    step(kBack);
    step(kShop);
    step(kCentre);  // the first category's list
    step(kListBack);
    step(kBack);
    step(kOptions);
    step(kBrick1);  // game settings
    step(kBrick3);  // erase everything: its question
    step(kNo);
    step(kBack);
    step(kBrick2);      // controls
    step(kKeysButton);  // its keys and pad
    step(kKeysReset);   // its question
    step(kKeysNo);
    step(kKeysDone);
    step(kBack);
    step(kBrick3);  // sound
    step(kBack);
    step(kBack);
    step(kInfo);
    step(kBrick1);  // about
    step(kBack);
    step(kBrick2);  // help
    step(kBack);
    step(kBrick3);  // records
    step(kBrick1);  // high scores
    step(kBack);
    step(kBrick3);  // achievements
    s << f << " exit\n";
    return s.str();
}

// A won level: the world map, location 0, its first level (swapped for a small winnable one),
// the start panel and the host, taps that close the pop-ups and serve; then the win and its tally.
std::string levelScript()
{
    std::ostringstream s;
    s << kBoot << tap(420, kBrick1) << tap(520, {300, 371}) << tap(620, {78, 800});
    for (int f = 660; f < 1200; f += 20)
        s << tap(f, {300, 512});
    // The pause menu, by the key a desktop player pauses with, and back to play.
    s << "1210 keydown Escape\n1211 keyup Escape\n1270 keydown Escape\n1271 keyup Escape\n";
    s << "2600 exit\n";
    return s.str();
}

// The equipment screen, which a build with the shop opens from the level's start panel: taps on
// its button close the loading and the host's pop-ups whenever they end, then open it; and back.
std::string equipScript()
{
    std::ostringstream s;
    s << kBoot << "300 test shop on\n" << tap(420, kBrick1) << tap(520, {300, 371}) << tap(620, {78, 800});
    for (int f = 660; f < 980; f += 20)
        s << tap(f, kEquip);
    s << "1000 keydown Escape\n1001 keyup Escape\n1060 exit\n";
    return s.str();
}

// A desktop player's way into a level by Enter alone, for the keys' wordings of the prompts: the
// loading's on its plate, the host's and the pop-ups'; ended at frame `end`.
std::string keysScript(int end = 1560)
{
    std::ostringstream s;
    for (int f = 150; f < end - 60; f += 25)
        s << f << " keydown Return\n" << f + 2 << " keyup Return\n";
    s << end << " exit\n";
    return s.str();
}

struct Fault {
    std::string screen, line;
};

struct Walk {
    std::set<std::string> screens, editor;  // the editor's trace lines, as "warning refused"
    std::set<std::pair<int, int>> prompts;  // a prompt's wording shown on a screen: state, text id
    std::set<std::string> faultLines;       // the Custom levels page's lines of levels' faults
    std::vector<Fault> faults;
    std::string error;
};

// The screens a trace entered and the probe's reports, each filed under the screen it was on.
Walk readTrace(const test::GameRun& r)
{
    Walk w;
    if (r.signalled || r.status != 0) {
        w.error = "the run failed: " + r.err.substr(0, 400);
        return w;
    }
    std::istringstream lines(r.trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        int frame = 0, a = 0, b = 0;
        std::string what;
        in >> frame >> what;
        if (what == "state" && in >> a >> b) {
            const auto it = kScreens.find(b);
            if (it != kScreens.end())
                w.screens.insert(it->second);
        } else if (what == "prompt" && in >> a >> b) {
            w.prompts.insert({a, b});
        } else if (what == "editor") {
            std::string rest;
            std::getline(in >> std::ws, rest);
            w.editor.insert(rest);
        } else if (what == "custom" && in >> what && what == "line") {
            std::string rest;
            std::getline(in >> std::ws, rest);
            w.faultLines.insert(rest);
        } else if (what == "textfit") {
            std::string kind;
            in >> kind >> a;
            const auto it = kScreens.find(a);
            w.faults.push_back({it != kScreens.end() ? it->second : "state " + std::to_string(a), line});
        }
    }
    return w;
}

// The sample data over a save in `language`, pop-ups and story texts on, in dir/name.
void prepare(const fs::path& dir, int language, bool level)
{
    if (level) {
        test::prepareLevelRun(dir, 2, test::winnableLevel(), kBoot);
    } else {
        test::prepareSampleRun(dir, kBoot);
    }
    if (testing::Test::HasFatalFailure())
        return;
    const fs::path save = dir / "data/wzt5.sav";
    std::string bytes = test::readFile(save.string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    bytes[save_offset::kLanguage] = char(language);
    bytes[save_offset::kPopupsOff] = char(level ? 0 : 1);
    bytes[save_offset::kStoryTexts] = 1;
    if (level) {
        // The first location done, its secret levels open, the add-on slots' last step bought.
        bytes[save_offset::kLocations] = 14;
        for (int i = 0; i < 2; ++i)
            bytes[save_offset::kSecretStatus + i] = 1;
        bytes[save_offset::kUpgrades + 11] = 3;
    }
    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
}

// The Custom levels page from the main menu, then the level editor from its New level button:
// saved empty (the refusal of a level with nothing to break), a brick placed, saved (its
// message), playtested (its verdict), another placed and Back (the question before leaving);
// left, and opened again by Edit: the recovery copy found beside it offered.
std::string editorScript()
{
    using level_editor::ButtonRect;
    std::ostringstream s;
    s << kBoot << tap(420, kCustom);
    const level_editor::SRect add = level_editor::kNewLevelButton;
    s << tap(600, {add.x + add.w / 2, add.y + 32 + add.h / 2});
    auto at = [](const level_editor::SRect& r) { return std::pair<int, int>{r.x + r.w / 2, r.y + r.h / 2}; };
    s << tap(700, at(ButtonRect(level_editor::kSave)));
    s << tap(800, {300, 286}) << tap(840, at(ButtonRect(level_editor::kSave)));
    s << tap(920, at(ButtonRect(level_editor::kPlaytest))) << "930 test editor wait\n";
    s << tap(960, {300, 310}) << tap(990, at(ButtonRect(level_editor::kBack)));  // asks before leaving
    s << tap(1010, at(level_editor::kNoButton));
    s << tap(1040, at(ButtonRect(level_editor::kBack))) << tap(1060, at(level_editor::kYesButton));
    const level_editor::SRect edit = level_editor::kEditButton;
    s << tap(1220, {edit.x + edit.w / 2, edit.y + 32 + edit.h / 2});
    s << "1380 exit\n";
    return s.str();
}

// The Custom levels page listing more sets than it shows and a set of two refused levels, each
// fault drawn whole under its level (the longest fault of all, its way to mend it last); then the
// level editor opened by Edit on the first, which it cannot read: its fault on the notice panel.
std::string faultsScript()
{
    std::ostringstream s;
    s << kBoot << tap(420, kCustom);
    const level_editor::SRect edit = level_editor::kEditButton;
    s << tap(900, {edit.x + edit.w / 2, edit.y + 32 + edit.h / 2});
    s << "1100 exit\n";
    return s.str();
}

// The levels that script lists: a misspelt brick kind (line and column), and freeze bricks with
// no fire ball to break them; and more sets than the page shows.
void writeFaults(const fs::path& dir)
{
    const fs::path sets = dir / "xdg/quendrax/levels";
    std::string level = test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
    const size_t at = level.find("legend C strong-red");
    ASSERT_NE(at, std::string::npos);
    fs::create_directories(sets / "a-faults");
    std::ofstream(sets / "a-faults/a-spelt.level") << std::string(level).replace(at, 19, "legend C strong-rad");
    std::ofstream(sets / "a-faults/b-frozen.level") << std::string(level).replace(at, 19, "legend C freeze");
    for (int i = 0; i < 65; ++i) {
        fs::create_directories(sets / ("set" + std::to_string(100 + i)));
        std::ofstream(sets / ("set" + std::to_string(100 + i)) / "kite.level") << level;
    }
}

Walk walk(const fs::path& dir, const std::string& script)
{
    // The probe measures the texts as they are painted, not their pixels: undrawn.
    return readTrace(test::play(
        dir, script, "QUENDRAX_DRAW=off QUENDRAX_TEXTFIT=1 XDG_DATA_HOME=" + test::quoted((dir / "xdg").string())));
}

void checkLanguages(const std::vector<int>& languages)
{
    test::TempDir tmp;
    struct Job {
        int language;
        fs::path dir;
        std::string script;
        Walk walk;
    };
    std::vector<Job> jobs;
    for (int language : languages)
        for (int run : {0, 1, 2, 3, 4, 5}) {
            const bool level = run == 1 || run == 3 || run == 4;
            const char* const kRuns[] = {"-menus", "-level", "-editor", "-equip", "-keys", "-faults"};
            const fs::path dir = tmp.path() / (std::string(kCodes[language]) + kRuns[run]);
            fs::create_directories(dir);
            prepare(dir, language, level);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            // A player's set, its title and author as the player wrote them.
            fs::create_directories(dir / "xdg/quendrax/levels/first-steps");
            std::ofstream(dir / "xdg/quendrax/levels/first-steps/set.txt") << "title First steps\nauthor Ann\n";
            if (run == 5)
                writeFaults(dir);
            // A recovery copy beside the level the editor run saves, in whichever set it lands.
            if (run == 2)
                for (const char* set : {"first-steps", "my-levels"}) {
                    fs::create_directories(dir / "xdg/quendrax/levels" / set);
                    std::ofstream(dir / "xdg/quendrax/levels" / set / "level-1.level.recovered")
                        << test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
                }
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            const std::string script = run == 0   ? frontEndScript()
                                       : run == 1 ? levelScript()
                                       : run == 2 ? editorScript()
                                       : run == 3 ? equipScript()
                                       : run == 4 ? keysScript()
                                                  : faultsScript();
            jobs.push_back({language, dir, script, {}});
        }
    // TEXTFIT_JOBS walks at a time (default one a core): all at once, a loaded machine runs
    // each past its guard.
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    const size_t workers = std::min(jobs.size(), size_t(test::jobsFrom("TEXTFIT_JOBS")));
    for (size_t j = 0; j < workers; ++j)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();)
                jobs[i].walk = walk(jobs[i].dir, jobs[i].script);
        });
    for (std::thread& t : pool)
        t.join();
    std::map<int, Walk> walks;
    for (const Job& job : jobs) {
        const Walk& w = job.walk;
        Walk& all = walks[job.language];
        all.screens.insert(w.screens.begin(), w.screens.end());
        all.editor.insert(w.editor.begin(), w.editor.end());
        all.prompts.insert(w.prompts.begin(), w.prompts.end());
        all.faultLines.insert(w.faultLines.begin(), w.faultLines.end());
        all.faults.insert(all.faults.end(), w.faults.begin(), w.faults.end());
        if (!w.error.empty())
            all.error += w.error + "\n";
    }
    // The table: a screen a row, a language a column; "ok", the count of faults, or "-" unseen.
    std::set<std::string> names;
    for (const auto& [state, name] : kScreens)
        names.insert(name);
    std::printf("%-14s", "screen");
    for (int language : languages)
        std::printf(" %4s", kCodes[language]);
    std::printf("\n");
    for (const std::string& name : names) {
        std::printf("%-14s", name.c_str());
        for (int language : languages) {
            const Walk& w = walks[language];
            int n = 0;
            for (const Fault& f : w.faults)
                n += f.screen == name;
            if (n)
                std::printf(" %4d", n);
            else
                std::printf(" %4s", w.screens.count(name) ? "ok" : "-");
        }
        std::printf("\n");
    }
    for (int language : languages) {
        SCOPED_TRACE(kCodes[language]);
        const Walk& w = walks[language];
        EXPECT_TRUE(w.error.empty()) << w.error;
        for (const Fault& f : w.faults)
            ADD_FAILURE() << f.screen << ": " << f.line;
        // The walk reached the screens it was meant to.
        for (const char* name :
             {"main menu",     "extras",       "game modes", "gallery",      "shop",          "shop list", "options",
              "game settings", "controls",     "sound",      "information",  "about",         "help",      "records",
              "high scores",   "achievements", "world map",  "levels",       "level start",   "host",      "play",
              "tally",         "question",     "pause menu", "level editor", "custom levels", "equipment"})
            EXPECT_TRUE(w.screens.count(name)) << "never reached " << name;
        // The loading's prompt was shown as a tap's and as Enter's.
        for (const int wording : {321, 653})
            EXPECT_TRUE(w.prompts.count({3, wording})) << "the loading never asked with text " << wording;
        // Both levels' faults were drawn on the page, the longer over several lines.
        for (const char* file : {"a-spelt.level 1 ", "b-frozen.level 3 "})
            EXPECT_TRUE(std::any_of(w.faultLines.begin(), w.faultLines.end(),
                                    [&](const std::string& line) { return line.rfind(file, 0) == 0; }))
                << "the page never drew " << file;
        // The editor's messages were shown: its refusal, its save and its playtest, its question
        // and the fault of a file it could not read.
        for (const std::string event :
             {"warning refused", "saved ", "playtest ", "asks leave", "read-only ", "recovery offered "})
            EXPECT_TRUE(std::any_of(w.editor.begin(), w.editor.end(),
                                    [&](const std::string& line) { return line.rfind(event, 0) == 0; }))
                << "the editor never traced " << event;
    }
}

TEST(TextFit, JapaneseTextsStayInTheirPlaces) { checkLanguages({6}); }

// The keys' wordings are filled as they are drawn, with the names of keys that have no word of
// their own ("A", "D") beside the language's glyphs. Korean sets no break mark inside a pair of
// names ("A/D"), so the probe sees the filled wording itself, as a rightly made text.
TEST(TextFit, KoreanKeyWordingsFilledInAreTheLanguagesGlyphs)
{
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "ko-keys";
    fs::create_directories(dir);
    prepare(dir, 7, true);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const test::GameRun r = test::play(dir, keysScript(720), "QUENDRAX_DRAW=off QUENDRAX_TEXTFIT=1");
    const Walk w = readTrace(r);
    ASSERT_TRUE(w.error.empty()) << w.error;
    // The loading's tip that names the keys moving the racket, filled with a key's Latin name.
    std::istringstream lines(r.trace);
    bool filled = false;
    for (std::string line; std::getline(lines, line);)
        filled = filled || (line.find(" keys ") != std::string::npos && line.find("A/D") != std::string::npos);
    EXPECT_TRUE(filled) << "the keys' tip was never filled";
    for (const Fault& f : w.faults)
        ADD_FAILURE() << f.screen << ": " << f.line;
}

TEST(TextFitSlow, EveryLanguagesTextsStayInTheirPlaces) { checkLanguages({0, 1, 2, 3, 4, 5, 6, 7, 8}); }

}  // namespace text_fit_e2e
