// A FIFO under the name of a file the game reads at start or at the first key (key bindings,
// pad mappings of the player's and of SDL_GAMECONTROLLERCONFIG_FILE, window settings) never
// stops it: each is named once on the terminal as no file, and the game starts and plays from
// launch into Green Hills 1 on its defaults.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace settings_fifo_e2e {

std::string press(int frame, const std::string& key)
{
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key + "\n";
}

// Enter again and again from launch, as a player with keys alone does; the run ends in play.
std::string intoTheFirstLevel(const std::string& first)
{
    std::string s = first;
    for (int f = 60; f < 1300; f += 40)
        s += press(f, "Return");
    return s + "1400 exit\n";
}

void expectPlayed(const test::GameRun& r)
{
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> all = test::events(r.trace);
    const std::vector<int> in = test::inOrder(all, {"state 5 26", "state 26 20", "level 9 0 0"});
    ASSERT_FALSE(in.empty()) << r.trace;
    EXPECT_GT(test::countPrefix(all, "ball lost", in.back()), 0) << "the ball was served";
}

void expectNamedOnce(const std::string& err, const std::string& said)
{
    const size_t first = err.find(said);
    EXPECT_NE(first, std::string::npos) << said << "\n" << err;
    EXPECT_EQ(err.find(said, first + 1), std::string::npos) << said << "\n" << err;
}

TEST(E2ESettingsFifo, KeysAndPadMappingsThatAreFifosNeverStopTheGame)
{
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    std::filesystem::create_directories(dir.path() / "data");
    const std::string keys = dir.file("data/keys.cfg"), own = dir.file("data/gamecontrollerdb.txt"),
                      shared = dir.file("pads.txt");
    for (const std::string& fifo : {keys, own, shared})
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << fifo;
    // The pad plugged first: its mappings are read before the first key.
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(intoTheFirstLevel("10 pad plug\n")),
                                       "QUENDRAX_DRAW=off SDL_GAMECONTROLLERCONFIG_FILE=" + test::quoted(shared));
    expectPlayed(r);
    expectNamedOnce(r.err, "input: " + keys + " cannot be read: is not a regular file");
    expectNamedOnce(r.err, "input: " + own + " cannot be read: is not a regular file");
    expectNamedOnce(r.err, "input: " + shared + " cannot be read: is not a regular file");
}

TEST(E2ESettingsFifo, WindowSettingsAndPadMappingsThatAreFifosNeverStopAWindowedGame)
{
    if (!test::onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    test::Xvfb server("720x1280x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    std::filesystem::create_directories(dir.path() / "data");
    const std::string window = dir.file("data/window.cfg"), own = dir.file("data/gamecontrollerdb.txt"),
                      shared = dir.file("pads.txt");
    for (const std::string& fifo : {window, own, shared})
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << fifo;
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(intoTheFirstLevel("")),
                                       "QUENDRAX_VIDEO=sdl SDL_VIDEODRIVER=x11 DISPLAY=" + server.display() +
                                           " SDL_GAMECONTROLLERCONFIG_FILE=" + test::quoted(shared));
    expectPlayed(r);
    expectNamedOnce(r.err, "video: " + window + " cannot be read (is not a regular file)");
    expectNamedOnce(r.err, "input: " + own + " cannot be read: is not a regular file");
    expectNamedOnce(r.err, "input: " + shared + " cannot be read: is not a regular file");
}

}  // namespace settings_fifo_e2e
