// What a player's terminal shows, every line after the program's name. Started where there is no
// game data, the program says in a line or two where it looked and how to make or name data, ends with status 1 and writes nothing; a
// run on the shipped data from the main menu into Green Hills' first level prints only where its
// save and data are, and the debug lines (effects loaded, the screen's start and end) come only
// with --verbose or QUENDRAX_DEBUG_LOG; no line ends in a carriage return.

#include "base/ChildProcess.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TextLines.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::set<std::string> tree(const fs::path& root)
{
    std::set<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        entries.insert(fs::relative(it->path(), root).string());
    return entries;
}

struct Said {
    int status = -1;  // -1 when it did not end by itself
    std::string out, err;
};

// `program` (the game unless named) run in `folder` with nothing of this environment but PATH,
// HOME=`home` and `env` (as under `env -i`); its outputs in `logs`/out.txt and err.txt.
Said runBareIn(const fs::path& folder, const fs::path& home, const std::string& env, const std::string& args,
               const fs::path& logs, const std::string& program = QUENDRAX_GAME)
{
    std::vector<std::string> vars = {"HOME=" + home.string()};
    for (const std::string& entry : test::words(env))
        vars.push_back(entry);
    const base::ChildResult run = test::runBare(folder, vars, program, test::words(args), logs);
    Said s;
    s.status = run.started && !run.signalled && !run.timedOut ? run.status : -1;
    s.out = test::readFile((logs / "out.txt").string());
    s.err = (run.started ? "" : run.error + "\n") + test::readFile((logs / "err.txt").string());
    return s;
}

}  // namespace

TEST(Terminal, WithoutGameDataItSaysWhereItLookedEndsWithOneAndWritesNothing)
{
    test::TempDir dir;
    const fs::path root = dir.path(), run = root / "run", home = root / "home", logs = root / "logs";
    for (const fs::path& p : {run, home, logs})
        fs::create_directories(p);
    // A folder of other files, and game data with one of its first tables lost.
    fs::create_directories(run / "photos/1");
    std::ofstream(run / "photos/holiday.jpg") << "not a picture";
    fs::create_directories(run / "damaged/1");
    fs::create_directories(run / "damaged/6");
    std::ofstream(run / "damaged/1/COS.ARRAY") << "";
    std::ofstream(run / "damaged/6/ATANTABLEARRAY.ARRAY") << "";
    const struct {
        const char* args;
        const char* says;  // in the first line
        const char* then;  // in the output, or ""
    } cases[] = {
        {"", "no game data in ", "quendrax-data DIR"},
        {"--fullscreen", "no game data in ", "--data DIR"},
        {"--data photos", "is not game data", "--data DIR"},
        {"--data damaged", "is damaged: 2/FONTTABLEARRAY.ARRAY, manifest.txt missing", "quendrax-data DIR"},
        {"--data nowhere", "no folder ", "--data DIR"},
    };
    const std::string howTo = "quendrax: make data with 'quendrax-data DIR' and start with 'quendrax --data DIR'\n";
    const std::set<std::string> runBefore = tree(run);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // An empty home, no XDG folders, a display that nothing asks for.
        const Said said = runBareIn(run, home, "QUENDRAX_AUDIO=null", c.args, logs);
        ASSERT_NE(said.status, -1) << said.err;
        EXPECT_EQ(said.status, 1);
        const std::string& out = said.out;
        const std::string& err = said.err;
        EXPECT_EQ(out, "");
        const std::vector<std::string> written = test::lines(err);
        ASSERT_GE(written.size(), 1u);
        EXPECT_LE(written.size(), 3u) << err;
        EXPECT_NE(written[0].find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(c.then), std::string::npos) << err;
        EXPECT_EQ(err.find('\r'), std::string::npos);
        for (const std::string& line : written)
            EXPECT_EQ(line.rfind("quendrax: ", 0), 0u) << line;
        if (std::string(c.args) == "--data nowhere") {
            EXPECT_EQ(err, "quendrax: no folder " + (run / "nowhere/").string() + "\n" + howTo);
        }
        EXPECT_EQ(tree(run), runBefore) << "something was written where it ran";
        EXPECT_TRUE(tree(home).empty()) << "something was written in the home";
    }
    // The first run names both places it looked: the working directory's and an installed one's.
    const Said first = runBareIn(run, home, "", "", logs);
    EXPECT_EQ(first.status, 1);
    const std::string& err = first.err;
    EXPECT_NE(err.find((run / "app/native/data/").string()), std::string::npos) << err;
    EXPECT_NE(err.find("share/quendrax/app/native/data/"), std::string::npos) << err;
}

TEST(Terminal, ARunIntoTheFirstLevelPrintsWhereItsSaveAndDataAreAndDebugLinesOnlyWhenAsked)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    // Through the splash to the main menu, then Green Hills' first level played a while by the
    // scripted player (its tilt question answered "No").
    const std::string script = std::string(test::kBoot) +
                               "420 test god on\n420 test autoplay on\n"
                               "420 test start 9 0 0\n640 touch 1 410 636\n641 release 1 410 636\n"
                               "720 touch 1 410 636\n721 release 1 410 636\n1100 exit\n";
    const struct {
        const char* name;
        const char* args;
        const char* env;
        bool debug;
    } runs[] = {
        {"quiet", "", "", false},
        {"verbose", "--verbose", "", true},
        {"debug log", "", "QUENDRAX_DEBUG_LOG=1", true},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        test::TempDir dir;
        fs::create_directory_symlink(fs::path(root) / "app", dir.path() / "app");
        // Only the trace and the terminal are read: undrawn.
        const test::GameRun game = test::play(dir.path(), script, std::string("QUENDRAX_DRAW=off ") + r.env, r.args);
        ASSERT_FALSE(game.signalled) << game.err;
        ASSERT_EQ(game.status, 0) << game.err;
        ASSERT_NE(game.trace.find(" level 9 0 0\n"), std::string::npos) << "the level never started";
        const std::string &out = game.out, &err = game.err;
        EXPECT_EQ((out + err).find('\r'), std::string::npos);
        EXPECT_NE(out.find("quendrax: save: " + dir.path().string() + "/data/\n"), std::string::npos) << out;
        EXPECT_NE(out.find("quendrax: data: " + dir.path().string() + "/app/native/data/\n"), std::string::npos) << out;
        if (!r.debug) {
            EXPECT_EQ(out, "quendrax: save: " + dir.path().string() + "/data/\nquendrax: data: " + dir.path().string() +
                               "/app/native/data/\n");
            EXPECT_EQ(err, "");
            continue;
        }
        for (const char* line : {"\nINITIALIZED\n", "\n----Load Effect ", "\nShutting down Screen\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line;
    }
}

// Without a display, a window asked for is an error with SDL's reason, never a game nobody sees;
// with no window asked for the game runs headless and says so once. Without XDG_RUNTIME_DIR SDL
// never tries Wayland, whose library would print lines of its own.
TEST(Terminal, AWindowThatCannotOpenIsAnErrorAndHeadlessIsSaidOnce)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const struct {
        const char* name;
        const char* env;
        int status;
        const char* says;  // the whole of stderr
    } cases[] = {
        {"asked for", "QUENDRAX_VIDEO=sdl", 1,
         "quendrax: video: no window opens: no display (x11 not available, wayland needs XDG_RUNTIME_DIR)\n"},
        {"a display that is gone", "DISPLAY=:1999", 1,
         "quendrax: video: no window opens: no display (x11 not available, wayland needs XDG_RUNTIME_DIR)\n"},
        {"not asked for", "", 0, "quendrax: video: no display (DISPLAY and WAYLAND_DISPLAY unset): running headless\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directory_symlink(fs::path(root) / "app", dir.path() / "app");
        std::ofstream(dir.path() / "script.txt") << "30 exit\n";
        const Said said =
            runBareIn(dir.path(), dir.path(), "QUENDRAX_AUDIO=null QUENDRAX_SCRIPT=script.txt " + std::string(c.env),
                      "", dir.path());
        ASSERT_NE(said.status, -1) << said.err;
        EXPECT_EQ(said.status, c.status) << said.err;
        EXPECT_EQ(said.err, c.says);
    }
}

namespace {

// The game (or `program`) run with only `env` and PATH, in a temporary folder.
Said runWith(const std::string& env, const std::string& args, const std::string& program = QUENDRAX_GAME)
{
    test::TempDir dir;
    return runBareIn(dir.path(), dir.path(), env, args, dir.path(), program);
}

// What gettext's own program finds for a terminal line in the build's catalogue of `language`.
std::string catalogue(const std::string& language, const std::string& english)
{
    test::TempDir dir;
    const std::string command = "env -i LC_ALL=C.UTF-8 LANGUAGE=" + language +
                                " TEXTDOMAINDIR=" + test::quoted(std::string(QUENDRAX_BUILD_DIR) + "/locale") +
                                " gettext --context=terminal quendrax " + test::quoted(english) + " >" +
                                test::quoted(dir.file("said.txt"));
    return std::system(command.c_str()) == 0 ? test::readFile(dir.file("said.txt")) : std::string();
}

}  // namespace

// The terminal speaks the language the screen speaks: the locale's, also where that locale is not
// installed (this machine has only C.UTF-8), and LANGUAGE as gettext reads it; English for a
// language without a catalogue, for the C locale, and for a program whose catalogues are missing.
TEST(Terminal, HelpAndErrorsSpeakThePlayersLanguage)
{
    const Said english = runWith("", "--help");
    ASSERT_EQ(english.status, 0);
    ASSERT_NE(english.out.find("Usage: quendrax"), std::string::npos) << english.out;
    const std::string german = catalogue("de", english.out), japanese = catalogue("ja", english.out);
    ASSERT_NE(german.find("Aufruf: quendrax"), std::string::npos) << german;
    ASSERT_NE(japanese.find("使い方: quendrax"), std::string::npos) << japanese;
    const struct {
        const char* env;
        const std::string& help;
    } cases[] = {
        {"LANG=de_DE.UTF-8", german},
        {"LC_ALL=de_AT.UTF-8 LANG=fr_FR.UTF-8", german},
        {"LANGUAGE=ja LC_ALL=C.UTF-8", japanese},
        {"LANGUAGE=ja:de LANG=fr_FR.UTF-8", japanese},
        {"LANG=xx_YY.UTF-8", english.out},
        {"LANGUAGE=ja LC_ALL=C", english.out},
        {"LC_ALL=C.UTF-8", english.out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const Said s = runWith(c.env, "--help");
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.out, c.help);
        EXPECT_EQ(s.err, "");
    }
    // An option error and a missing folder, each with what it names put where the language puts it.
    const Said option = runWith("LANG=de_DE.UTF-8", "--fast");
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err, "quendrax: unbekannte Option '--fast'\nVersuche 'quendrax --help'.\n");
    test::TempDir dir;
    const Said folder = runWith("LANGUAGE=ja LC_ALL=C.UTF-8 QUENDRAX_AUDIO=null",
                                "--data " + test::quoted((dir.path() / "nowhere").string()));
    EXPECT_EQ(folder.status, 1);
    const std::vector<std::string> said = test::lines(folder.err);
    ASSERT_GE(said.size(), 2u) << folder.err;
    EXPECT_EQ(said[0], "quendrax: フォルダー " + (dir.path() / "nowhere/").string() + " がありません");
    for (const std::string& line : said)
        EXPECT_EQ(line.rfind("quendrax: ", 0), 0u) << line;

    // The same program without its catalogues beside it: English.
    const fs::path bin = dir.path() / "elsewhere/bin";
    fs::create_directories(bin);
    std::error_code ec;
    fs::create_hard_link(QUENDRAX_GAME, bin / "quendrax", ec);
    if (ec)
        fs::copy_file(QUENDRAX_GAME, bin / "quendrax", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(runWith("LANG=de_DE.UTF-8", "--help", (bin / "quendrax").string()).out, english.out);
}

// An output the program does not have (a WAV capture without its file among them) stops the run
// before it writes anything, the sound's as the picture's: status 2 and one line naming the variable and what it takes, in the player's language.
TEST(Terminal, AnUnknownVideoOrAudioOutputStopsTheRunWithStatusTwo)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string video = "unknown QUENDRAX_VIDEO \"{1}\" (sdl or headless)";
    const std::string audio = "unknown QUENDRAX_AUDIO \"{1}\" (sdl, null or wav:PATH, each with @RATE or not)";
    auto filled = [](std::string text, const std::string& value) { return text.replace(text.find("{1}"), 3, value); };
    const struct {
        const char* env;
        std::string says;  // the whole of stderr
    } cases[] = {
        {"QUENDRAX_VIDEO=bogus", "quendrax: video: " + filled(video, "bogus") + "\n"},
        {"QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=bogus", "quendrax: sound: " + filled(audio, "bogus") + "\n"},
        {"QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null@fast", "quendrax: sound: " + filled(audio, "null@fast") + "\n"},
        {"QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=wav:", "quendrax: sound: " + filled(audio, "wav:") + "\n"},
        {"QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=wav:@44100", "quendrax: sound: " + filled(audio, "wav:@44100") + "\n"},
        {"LANG=de_DE.UTF-8 QUENDRAX_VIDEO=bogus", "quendrax: video: " + filled(catalogue("de", video), "bogus") + "\n"},
        {"LANG=de_DE.UTF-8 QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=bogus",
         "quendrax: sound: " + filled(catalogue("de", audio), "bogus") + "\n"},
    };
    ASSERT_NE(catalogue("de", audio), audio) << "the German catalogue has the line";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        test::TempDir dir;
        fs::create_directory_symlink(fs::path(root) / "app", dir.path() / "app");
        std::ofstream(dir.path() / "script.txt") << "30 exit\n";
        const Said said =
            runBareIn(dir.path(), dir.path(), "QUENDRAX_SCRIPT=script.txt " + std::string(c.env), "", dir.path());
        const std::string& err = said.err;
        EXPECT_EQ(said.status, 2) << err;
        EXPECT_EQ(err, c.says);
        if (std::string(c.env).find("AUDIO") != std::string::npos) {
            EXPECT_FALSE(fs::exists(dir.path() / "data")) << "nothing written";
        }
    }
}

// A translated line holds the system's own reason in the player's script, here where the locale
// itself is not installed: a sound cache folder that cannot be made (a file stands in its way).
TEST(Terminal, TheSystemsReasonComesInThePlayersScript)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const struct {
        const char* lang;
        const char* reason;  // the C library's words for ENOTDIR
    } cases[] = {{"ja_JP.UTF-8", "(ディレクトリではありません)"}, {"ko_KR.UTF-8", "(디렉터리가 아닙니다)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        test::TempDir dir;
        std::ofstream(dir.path() / "in-the-way") << "";
        std::ofstream(dir.path() / "script.txt") << "300 exit\n";
        const Said said = runBareIn(dir.path(), dir.path(),
                                    "LANG=" + std::string(c.lang) + " XDG_DATA_HOME=" + test::quoted(dir.file("xdg")) +
                                        " XDG_CONFIG_HOME=" + test::quoted(dir.file("xdg")) +
                                        " XDG_CACHE_HOME=" + test::quoted(dir.file("in-the-way")) +
                                        " QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null QUENDRAX_DRAW=off"
                                        " QUENDRAX_SCRIPT=script.txt",
                                    "--data " + test::quoted(root), dir.path());
        EXPECT_EQ(said.status, 0);
        const std::string& err = said.err;
        EXPECT_NE(err.find("quendrax: sound cache: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(err.find("??"), std::string::npos) << err;
    }
}

// The developers' tool speaks the same catalogue.
TEST(Terminal, TheToolsUsageSpeaksThePlayersLanguage)
{
    const Said english = runWith("", "help", QUENDRAX_TOOL);
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(english.out.rfind("usage: quendrax-tool COMMAND [ARGS]\n", 0), 0u) << english.out;
    const Said german = runWith("LANG=de_DE.UTF-8", "help", QUENDRAX_TOOL);
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.out.rfind("Aufruf: quendrax-tool BEFEHL [ARGUMENTE]\n", 0), 0u) << german.out;
    // The commands' lines follow as they are.
    EXPECT_EQ(german.out.substr(german.out.find('\n')), english.out.substr(english.out.find('\n')));
    const Said unknown = runWith("LANGUAGE=ko LC_ALL=C.UTF-8", "fly", QUENDRAX_TOOL);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "quendrax-tool: 알 수 없는 명령 'fly' (quendrax-tool help 참고)\n");
}

// The level compiler's faults in the tool: where, as the compiler gives it, and what, in the
// game's own translation of the fault.
TEST(Terminal, TheToolSaysALevelsFaultInThePlayersLanguage)
{
    test::TempDir dir;
    const std::string level = dir.file("bad.level");
    std::ofstream(level) << "# A level\nsize x 3\n";
    const std::string args = "level --check " + test::quoted(level);
    const Said english = runWith("", args, QUENDRAX_TOOL);
    EXPECT_EQ(english.status, 1);
    const std::string where = "level: " + level + ":2:";
    ASSERT_EQ(english.err.rfind(where, 0), 0u) << english.err;
    const std::string at = english.err.substr(0, english.err.find(": expected size W H, each 0-255\n"));
    ASSERT_NE(at.size(), english.err.size()) << english.err;
    const struct {
        const char* env;
        const char* said;
    } kCases[] = {
        {"LANG=de_DE.UTF-8", ": erwartet size W H (Breite und Höhe), jeweils 0-255\n"},
        {"LANGUAGE=ja LC_ALL=C.UTF-8", ": size W H（幅と高さ、それぞれ 0-255）と書きます\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.env);
        const Said said = runWith(c.env, args, QUENDRAX_TOOL);
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.err, at + c.said);
    }
}
