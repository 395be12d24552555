// The program: its options and folders, then the game is put behind the framework's interface,
// the engine clock follows the frame clock (16 ms a frame under an input script), the C
// library's random numbers are seeded once (fixed under a script), and the shell runs.
#include "framework/AppPlaybook.h"
#include "framework/GameStates.h"
#include "framework/Trace.h"
#include "framework/ZyGame.h"
#include "game/autoplayer/Playtest.h"
#include "game/controller/CGameLink.h"
#include "game/controller/SaveRecord.h"
#include "game/level/LevelSets.h"
#include "game/level/PlayerLevel.h"
#include "program/DataCheck.h"
#include "program/Options.h"
#include "program/Places.h"

#include "engine/os/StandardRandom.h"
#include "engine/os/Timer.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/DebugLog.h"
#include "platform/Pcm.h"
#include "platform/QuitSignals.h"
#include "platform/ShaderCache.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"
#include "platform/WindowIdentity.h"
#include "platform/WindowSettings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {
std::uint64_t frameClockMicroseconds() { return platform::Clock::frameTimeMs() * 1000; }

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string absolute(const std::string& path, const std::string& cwd)
{
    return !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
}

std::string ownPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}
// The terminal speaks the language the save chose, as the screen would; without a save it keeps
// the environment's, which a first start takes too.
void speakTheGamesLanguage(const Places& places)
{
    static const char* const kCatalogues[] = {"en", "fr", "de", "it", "es", "zh_CN", "ja", "ko", "pt_BR"};
    std::string record;
    if (!base::readSmallFile(saveFilePath(places), kSaveRecordSize, record))
        return;
    const int language = SaveRecordLanguage(reinterpret_cast<const unsigned char*>(record.data()), record.size());
    if (language >= 0)
        base::setTerminalLanguage(kCatalogues[language]);
}
}  // namespace

int main(int argc, char** argv)
{
    base::startTerminalLanguage(ownPath());
    const Options options = parseOptions(argc, argv);
    if (!options.message.empty()) {
        std::fputs(options.message.c_str(), options.status ? stderr : stdout);
        return options.status;
    }
    if (options.verbose)
        platform::setDebugLog(true);
    // Before any thread (it sets a variable) and long before EGL starts Mesa's cache thread.
    platform::guardShaderCache();
    // Before SDL starts, which would otherwise catch these signals for a queue only a window reads.
    platform::catchQuitSignals();
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        std::fprintf(stderr, "quendrax: %s\n", base::tr("the working directory is too long or unreadable").c_str());
        return 1;
    }
    const Places places = findPlaces({cwd, ownPath(), options.data, env("XDG_DATA_HOME"), env("HOME"),
                                      env("XDG_CONFIG_HOME"), env("XDG_CACHE_HOME")});
    if (!places.ok) {
        std::fprintf(stderr, "%s\n", places.error.c_str());
        return 1;
    }
    // Players' sets: their own folder, then --levels. A level to play is compiled before anything
    // opens: a file that does not compile is refused with its file, line and column.
    std::vector<std::string> setFolders{levelsets::PlayerFolder()};
    if (!options.levels.empty())
        setFolders.push_back(absolute(options.levels, cwd));
    levelsets::SetFolders(setFolders);
    if (!options.play.empty()) {
        leveltext::Error error;
        if (!playerlevel::Open(absolute(options.play, cwd), error, STATE_MAIN, true)) {
            speakTheGamesLanguage(places);
            std::fprintf(stderr, "quendrax: %s\n", levelsets::TerminalLine(error).c_str());
            return 1;
        }
        playerlevel::SetPendingStart(true);
    }
    // Nothing is written (save folder, settings, trace) until the data is known to be there.
    const DataCheck data =
        checkData(places.data, !options.data.empty(), dataBesideProgram(ownPath()), builderBesideProgram(ownPath()));
    if (!data.ok) {
        for (const std::string& line : data.lines)
            std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    if (!platform::pcm_environment_known())
        return 2;
    if (!preparePlaces(places, cwd) || !AppPlaybook::SetDirectories(places.data.c_str(), places.save.c_str()) ||
        !AppPlaybook::SetCacheDirectory(places.cache.c_str()))
        return 1;
    platform::setConfigFolder(places.config);
    platform::video_set_settings_path(platform::configFile("window.cfg"));
    playtest::SetDefaults(ownPath(), places.data);
    platform::video_set_icon_path(places.data + "../icon.png");
    platform::video_force_fullscreen(options.fullscreen);

    InstallGame();
    TraceEnabled();  // opens QUENDRAX_TRACE while the working directory is still the run's
    pravik::os::Timer::setTimeSource(frameClockMicroseconds);
    pravik::os::seedStandardRand(platform::Clock::scripted() ? 1u : std::uint32_t(platform::Clock::monotonicNs()));
    ZyGame::instance().start();
}
