// SIGTERM, SIGINT and SIGHUP end a game without a window as its own quit does, whatever its sound:
// the game started as a player starts it (no script, the real clock) is sent the signal as it
// asks its first save, and it must end promptly (test::kQuitSeconds) having quit (the trace's
// last line), its save whole, a WAV capture whole; then by that same signal. SDL's sound used to catch SIGINT and
// SIGTERM for a queue that only a window reads, and the game played on until SIGKILL. The
// playtest's games run in process groups of their own: a signal to the tool stops them too.
// (The window's case is with the window tests: WindowManagerTest.cpp.)

#include "game/screens/LevelEditor.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/SignalRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quit_signal_e2e {

namespace fs = std::filesystem;

const char* nameOf(int signal) { return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP"; }

uint32_t le32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The game as a player starts it, headless over the sample data, with `env` for its sound; each
// signal in a run of its own.
void signalledHeadless(const std::vector<std::string>& env, const std::vector<int>& signals, bool wav = false)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    for (const int signal : signals) {
        SCOPED_TRACE(nameOf(signal));
        test::TempDir dir;
        fs::create_directory_symlink(fs::path(root) / "app", dir.path() / "app");
        base::ChildSpec spec;
        spec.program = QUENDRAX_GAME;
        spec.env = {"QUENDRAX_VIDEO=headless", "QUENDRAX_TRACE=/dev/fd/3", "QUENDRAX_DRAW=off"};
        for (const std::string& e : env)
            spec.env.push_back(e);
        if (wav)
            spec.env.push_back("QUENDRAX_AUDIO=wav:" + dir.file("sound.wav"));
        spec.unset = {"QUENDRAX_SCRIPT", "DISPLAY", "WAYLAND_DISPLAY"};
        spec.folder = dir.path().string();
        spec.outFile = dir.file("out.txt");
        spec.errFile = dir.file("err.txt");
        spec.wallSeconds = test::runGuardSeconds();
        // At the start's first save, asked while the loading goes on (the sound is open by then):
        // the quit waits for it.
        const test::SignalledRun run = test::runAndSignal(spec, signal, " save");
        const std::string err = test::readFile(spec.errFile);
        ASSERT_TRUE(run.sent) << "the game ended before it ran: " << test::howItEnded(run.child) << "\n" << err;
        EXPECT_TRUE(test::endedBy(run.child, signal)) << test::howItEnded(run.child) << "\n" << err;
        std::printf("%s: the game ended %.2f s after the signal\n", nameOf(signal), run.seconds);
        EXPECT_LT(run.seconds, test::kQuitSeconds);
        EXPECT_NE(test::lastLine(run.trace).find(" exit"), std::string::npos) << "the quit's own path:\n" << run.trace;
        EXPECT_EQ(test::readFile(dir.file("data/wzt5.sav")).size(), 2000u) << "the save is whole";
        if (wav) {
            const std::string sound = test::readFile(dir.file("sound.wav"));
            ASSERT_GE(sound.size(), 44u);
            EXPECT_EQ(sound.substr(0, 4), "RIFF");
            EXPECT_EQ(le32(sound, 4), sound.size() - 8) << "the capture's header counts every byte";
            EXPECT_EQ(le32(sound, 40), sound.size() - 44);
        }
    }
}

TEST(QuitSignal, HeadlessWithTheNullSound) { signalledHeadless({"QUENDRAX_AUDIO=null"}, {SIGTERM, SIGINT, SIGHUP}); }

// The case that was stuck: SDL's sound opened without a window.
TEST(QuitSignal, HeadlessWithSdlsSound)
{
    signalledHeadless({"QUENDRAX_AUDIO=sdl", "SDL_AUDIODRIVER=dummy"}, {SIGTERM, SIGINT, SIGHUP});
}

TEST(QuitSignal, HeadlessWithTheWavSound) { signalledHeadless({}, {SIGTERM, SIGINT}, true); }

// The processes whose parent is `pid`.
std::set<int> childrenOf(int pid)
{
    std::set<int> out;
    DIR* proc = opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* e = readdir(proc)) {
        const int id = std::atoi(e->d_name);
        if (id <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
        std::string line;
        std::getline(stat, line);
        // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == pid)
            out.insert(id);
    }
    closedir(proc);
    return out;
}

bool runsTheGame(int pid)
{
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == fs::path(QUENDRAX_GAME);
}

// The tool's games are its children in process groups of their own: a signal to the tool reaches
// none of them, yet the tool must stop them, remove their folders and end by that signal.
TEST(QuitSignal, ThePlaytestStopsItsGamesAndEnds)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(nameOf(signal));
        test::TempDir dir;
        base::ChildSpec spec;
        spec.program = QUENDRAX_TOOL;
        spec.args = {"playtest", test::sourceDir() + "/levels/story/0-01.level",
                     "--seeds",  "4",
                     "--jobs",   "2",
                     "--data",   root + "/app/native/data",
                     "--game",   QUENDRAX_GAME};
        spec.env = {"TMPDIR=" + dir.path().string()};
        spec.outFile = dir.file("out.txt");
        spec.errFile = dir.file("err.txt");
        spec.wallSeconds = test::runGuardSeconds();
        // The tool writes no trace: its games are looked for while it runs (a look every 10 ms),
        // and the signal goes once two are under way.
        std::set<int> games;
        bool sent = false;
        std::chrono::steady_clock::time_point sentAt;
        std::thread watcher;
        spec.started = [&](int pid) {
            watcher = std::thread([&, pid] {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(spec.wallSeconds);
                while (std::chrono::steady_clock::now() < giveUp && kill(pid, 0) == 0) {
                    games.clear();
                    for (const int child : childrenOf(pid))
                        if (runsTheGame(child))
                            games.insert(child);
                    if (games.size() == 2) {
                        sentAt = std::chrono::steady_clock::now();
                        sent = true;
                        kill(pid, signal);
                        return;
                    }
                    usleep(10000);
                }
            });
        };
        const base::ChildResult result = base::runChild(spec);
        const auto endedAt = std::chrono::steady_clock::now();
        if (watcher.joinable())
            watcher.join();
        const double seconds = std::chrono::duration<double>(endedAt - sentAt).count();
        const std::string err = test::readFile(spec.errFile), out = test::readFile(spec.outFile);
        ASSERT_TRUE(sent) << "no two games were seen: " << test::howItEnded(result) << "\n" << out << err;
        std::vector<int> left;
        for (const int game : games)
            if (kill(game, 0) == 0 || errno != ESRCH) {
                left.push_back(game);
                kill(-game, SIGKILL);  // not to outlive the test
            }
        EXPECT_TRUE(left.empty()) << left.size() << " of the tool's games still running";
        EXPECT_TRUE(test::endedBy(result, signal)) << test::howItEnded(result) << "\n" << err;
        std::printf("%s: the playtest ended %.2f s after the signal\n", nameOf(signal), seconds);
        EXPECT_LT(seconds, test::kQuitSeconds);
        EXPECT_EQ(out.find("seed "), std::string::npos) << "a game cut short is no verdict:\n" << out;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string().rfind("quendrax-playtest-", 0), 0u)
                << entry.path() << " was left behind";
    }
}

// The level editor's playtest runs its games the same way: the game's quit (here asked by a
// signal) stops them, where they once played on to their end after the game had gone.
TEST(QuitSignal, TheEditorsPlaytestGamesEndWithTheGame)
{
    test::TempDir dir;
    const char* boot = test::kBoot;
    test::prepareSampleRun(dir.path(), boot);
    if (HasFatalFailure())
        return;
    fs::create_directories(dir.path() / "tmp");
    std::ostringstream script;
    int f = 420;  // the main menu settled
    auto tap = [&](int x, int y, int after) {
        script << f << " touch 1 " << x << " " << y << "\n" << f + 1 << " release 1 " << x << " " << y << "\n";
        f += after;
    };
    const auto centre = [&](const level_editor::SRect& r, int after) { tap(r.x + r.w / 2, r.y + r.h / 2, after); };
    script << boot;
    tap(505, 973, 180);                 // the main menu's Custom levels
    tap(40 + 125, 792 + 32 + 27, 100);  // the page's New level
    for (int col = 9; col <= 15; ++col)
        tap(col * 24 + 12, 130 + 6 * 24 + 12, 6);  // a row of red bricks
    centre(level_editor::ButtonRect(level_editor::kSave), 10);
    centre(level_editor::ButtonRect(level_editor::kPlaytest), 10);
    script << f << " test follow off\n" << f + 100000 << " exit\n";
    std::ofstream(dir.path() / "script.txt") << script.str();

    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.env = {"QUENDRAX_VIDEO=headless",
                "QUENDRAX_AUDIO=null",
                "QUENDRAX_DRAW=off",
                "QUENDRAX_TRACE=/dev/fd/3",
                "QUENDRAX_SCRIPT=" + dir.file("script.txt"),
                "XDG_DATA_HOME=" + dir.file("xdg"),
                "TMPDIR=" + dir.file("tmp")};
    spec.unset = {"LC_ALL", "LC_MESSAGES"};
    spec.folder = dir.path().string();
    spec.outFile = dir.file("out.txt");
    spec.errFile = dir.file("err.txt");
    spec.wallSeconds = test::runGuardSeconds();
    std::set<int> games;
    const test::SignalledRun run = test::runAndSignal(spec, SIGTERM, [&](const std::string& line, int pid) {
        if (line.find("test follow off") == std::string::npos)
            return false;
        // The playtest's first game is awaited, a look every 10 ms, as long as the run's own guard:
        // a loaded machine may take long to start it, and a fixed limit would fail the test there.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(spec.wallSeconds);
        for (; games.empty() && std::chrono::steady_clock::now() < giveUp; usleep(10000))
            for (const int child : childrenOf(pid))
                if (runsTheGame(child))
                    games.insert(child);
        return true;
    });
    const std::string err = test::readFile(spec.errFile);
    ASSERT_TRUE(run.sent) << test::howItEnded(run.child) << "\n" << err;
    ASSERT_FALSE(games.empty()) << "no playtest game was seen\n" << run.trace;
    EXPECT_TRUE(test::endedBy(run.child, SIGTERM)) << test::howItEnded(run.child) << "\n" << err;
    std::printf("the game ended %.2f s after the signal\n", run.seconds);
    EXPECT_LT(run.seconds, test::kQuitSeconds);
    for (const int game : games)
        if (kill(game, 0) == 0 || errno != ESRCH) {
            ADD_FAILURE() << "the playtest's game " << game << " plays on";
            kill(-game, SIGKILL);
        }
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << "the playtest's folders are removed";
}

}  // namespace quit_signal_e2e
