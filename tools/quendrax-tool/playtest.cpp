// `playtest FILE.level [--seeds N] [--jobs N] [--data DIR] [--game PROGRAM]`: the level played
// by the casual player, undrawn, one seed a game; one line a seed as it ends, then the verdict
// (won, minutes median and worst, balls lost, time left). The file is checked first: a level
// that does not compile is refused with its file, line and column. The data is found as the game
// finds it (defaultData), the game is the quendrax beside this program. SIGINT, SIGTERM and SIGHUP
// stop the games under way (each its whole process group) and end the tool by that signal.

#include "Tool.h"
#include "game/autoplayer/Playtest.h"
#include "game/level/LevelSets.h"
#include "platform/QuitSignals.h"
#include "program/DataCheck.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

// The data as the game finds it: the working folder's app/native/data/ (a run folder such as
// run/), else the installed game's beside its program; from the checkout's root, run/'s.
std::string defaultData(const std::string& game)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory("app/native/data", ec))
        return "app/native/data";
    const std::string beside = dataBesideProgram(game.empty() ? tool::ownPath() : game);
    if (!beside.empty() && fs::is_directory(beside, ec))
        return beside;
    return "run/app/native/data";
}

int playtestCommand(std::span<char* const> args)
{
    constexpr const char* kUsage = "usage: playtest FILE.level [--seeds N] [--jobs N] [--data DIR] [--game PROGRAM]";
    playtest::Options options;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == "--seeds" || a == "--jobs") && hasValue) {
            const int n = std::atoi(args[++i]);
            if (n < 1 || n > 99)
                return tool::fail("playtest", a + " takes 1 to 99");
            (a == "--seeds" ? options.seeds : options.jobs) = n;
        } else if (a == "--data" && hasValue) {
            options.data = args[++i];
        } else if (a == "--game" && hasValue) {
            options.program = args[++i];
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return tool::fail("playtest", kUsage);
        }
    }
    if (file.empty())
        return tool::fail("playtest", kUsage);
    if (options.data.empty())
        options.data = defaultData(options.program);
    std::vector<uint8_t> bytes;
    leveltext::Error error;
    if (!levelsets::LoadLevel(file, bytes, error))
        return tool::fail("playtest", tool::faultLine(error));
    // The games run in process groups of their own, out of reach of the terminal's Ctrl+C and of a
    // signal to this process: they are stopped here, as the runs' cancel.
    platform::catchQuitSignals();
    options.cancel = &platform::quitAsked();
    std::mutex print;
    options.onRun = [&](const playtest::Run& r) {
        std::lock_guard<std::mutex> hold(print);
        if (platform::quitAsked())
            return;  // a run cut by the stop is no verdict
        std::printf("%s\n", playtest::RunLine(r).c_str());
        std::fflush(stdout);
    };
    const playtest::Verdict verdict = playtest::Play(file, options);
    if (platform::quitSignal())
        platform::endProcess(1);
    if (!verdict.error.empty())
        return tool::fail("playtest", verdict.Line());
    std::printf("%s: %s\n", file.c_str(), verdict.Line().c_str());
    return 0;
}

const tool::ToolCommand command("playtest",
                                "FILE.level [--seeds N] [--jobs N] [--data DIR] [--game PROGRAM]   the "
                                "casual player's verdict on a level file",
                                playtestCommand);

}  // namespace
