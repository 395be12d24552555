// The program's command line and the places it reads its data from and keeps its save in: the
// build tree's run folder keeps the old places, an installed program finds its data beside itself
// and its save under XDG_DATA_HOME, and an old save moves there once.

#include "program/Options.h"
#include "program/Places.h"
#include "game/controller/SaveRecord.h"
#include "platform/Notices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

Options parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "quendrax");
    return parseOptions(int(args.size()), args.data());
}

}  // namespace

TEST(ProgramOptions, ReadsEveryOptionAndRefusesTheRest)
{
    const struct {
        std::vector<const char*> args;
        std::string data;
        int fullscreen, status;
        const char* says;  // in the message, or "" for none
    } cases[] = {
        {{}, "", -1, 0, ""},
        {{"--data", "/opt/q"}, "/opt/q", -1, 0, ""},
        {{"--data=rel/dir", "--fullscreen"}, "rel/dir", 1, 0, ""},
        {{"--fullscreen", "--windowed"}, "", 0, 0, ""},  // the last one counts
        {{"--verbose", "--data", "d"}, "d", -1, 0, ""},
        {{"--help"}, "", -1, 0, "Usage: quendrax"},
        {{"--version"}, "", -1, 0, "quendrax 1.0.2\n"},  // the version About shows
        {{"--data"}, "", -1, 2, "--data needs a folder"},
        {{"--data="}, "", -1, 2, "--data needs a folder"},
        {{"--fullscreeen"}, "", -1, 2, "unknown option '--fullscreeen'"},
        {{"level1"}, "", -1, 2, "unknown option"},
        // What follows --help or --version is read too: a word too many is refused, the first
        // answer is given.
        {{"--version", "extra"}, "", -1, 2, "unknown option 'extra'"},
        {{"--help", "--fast"}, "", -1, 2, "unknown option '--fast'"},
        {{"--version", "--data"}, "", -1, 2, "--data needs a folder"},
        {{"--version", "--help"}, "", -1, 0, "quendrax 1.0.2\n"},
        {{"--data", "d", "--version", "--verbose"}, "", -1, 0, "quendrax 1.0.2\n"},
    };
    for (const auto& c : cases) {
        const Options o = parse(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(o.status, c.status) << what;
        if (*c.says) {
            EXPECT_NE(o.message.find(c.says), std::string::npos) << what << ": " << o.message;
            continue;
        }
        EXPECT_EQ(o.message, "") << what;
        EXPECT_EQ(o.data, c.data) << what;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(o.verbose, std::find(c.args.begin(), c.args.end(), std::string("--verbose")) != c.args.end()) << what;
    }
}

TEST(ProgramOptions, EveryOptionWithAValueTakesItBothWays)
{
    const struct {
        std::vector<const char*> args;
        std::string play, levels;
        const char* refused;  // the message's reason, or "" when taken
    } cases[] = {
        {{"--play", "a.level"}, "a.level", "", ""},
        {{"--play=a.level", "--levels=sets"}, "a.level", "sets", ""},
        {{"--levels", "sets", "--play=x=y.level"}, "x=y.level", "sets", ""},  // only the first '=' splits
        {{"--play"}, "", "", "--play needs a level file"},
        {{"--play="}, "", "", "--play needs a level file"},
        {{"--levels="}, "", "", "--levels needs a folder"},
        {{"--levels", ""}, "", "", "--levels needs a folder"},
        {{"--playx=a"}, "", "", "unknown option '--playx=a'"},
    };
    for (const auto& c : cases) {
        const Options o = parse(c.args);
        const std::string what = c.args[0];
        if (*c.refused) {
            EXPECT_EQ(o.status, 2) << what;
            EXPECT_NE(o.message.find(c.refused), std::string::npos) << what << ": " << o.message;
            continue;
        }
        EXPECT_EQ(o.status, 0) << what << ": " << o.message;
        EXPECT_EQ(o.play, c.play) << what;
        EXPECT_EQ(o.levels, c.levels) << what;
    }
}

TEST(ProgramOptions, HelpNamesTheFoldersWhereEachKindOfFileLives)
{
    const std::string help = parse({"--help"}).message;
    for (const char* says : {"$XDG_DATA_HOME/quendrax", "$XDG_CONFIG_HOME/quendrax", "$XDG_CACHE_HOME/quendrax"})
        EXPECT_NE(help.find(says), std::string::npos) << says;
    EXPECT_EQ(help.find("settings live in $XDG_DATA_HOME"), std::string::npos);
}

TEST(ProgramPlaces, RunFolderInstalledAndGivenDataEachFindTheirPlaces)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "run/app/native/data");
    fs::create_directories(root / "usr/share/quendrax/app/native/data");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "mydata");
    const std::string exe = (root / "usr/bin/quendrax").string(), r = root.string();
    const struct {
        PlaceInputs in;
        bool ok;
        std::string data, save;
    } cases[] = {
        // The build tree's run folder (make run, every test): the old places.
        {{r + "/run", exe, "", "/xdg", "/home/p", "", ""}, true, r + "/run/app/native/data/", r + "/run/data/"},
        // Installed, started from anywhere: data beside the program, save under XDG_DATA_HOME.
        {{r + "/elsewhere", exe, "", "/xdg", "/home/p", "", ""},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/xdg/quendrax/"},
        {{r + "/elsewhere", exe, "", "", "/home/p", "", ""},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/home/p/.local/share/quendrax/"},
        {{r + "/elsewhere", exe, "", "relative/xdg", "/home/p", "", ""},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/home/p/.local/share/quendrax/"},  // a relative XDG_DATA_HOME is to be ignored
        // --data: a folder holding app/native/data/, or the data folder itself, relative or not.
        {{r + "/elsewhere", exe, "../run", "/xdg", "", "", ""}, true, r + "/run/app/native/data/", "/xdg/quendrax/"},
        {{r, exe, "mydata", "/xdg", "", "", ""}, true, r + "/mydata/", "/xdg/quendrax/"},
        // A folder that is not there is chosen all the same: the data check names it with a hint.
        {{r + "/elsewhere", exe, "/nonexistent", "/xdg", "", "", ""}, true, "/nonexistent/", "/xdg/quendrax/"},
        // No data anywhere: the working directory's places, as ever (the game names what it misses).
        {{r + "/elsewhere", r + "/bin/quendrax", "", "/xdg", "", "", ""},
         true,
         r + "/elsewhere/app/native/data/",
         r + "/elsewhere/data/"},
        // Installed with nowhere to save.
        {{r + "/elsewhere", exe, "", "", "", "", ""}, false, "", ""},
    };
    for (const auto& c : cases) {
        const Places p = findPlaces(c.in);
        EXPECT_EQ(p.ok, c.ok) << c.in.cwd << " " << c.in.dataOption << ": " << p.error;
        if (!c.ok) {
            EXPECT_FALSE(p.error.empty());
            continue;
        }
        EXPECT_EQ(p.data, c.data) << c.in.cwd << " " << c.in.dataOption;
        EXPECT_EQ(p.save, c.save) << c.in.cwd << " " << c.in.dataOption;
    }
}

TEST(ProgramPlaces, AnOldSaveMovesToTheNewPlaceOnce)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "old/data/cache");
    std::ofstream(root / "old/data/wzt5.sav") << "first";
    std::ofstream(root / "old/data/cache/s1.raw") << "sound";
    Places places;
    places.save = (root / "xdg/quendrax/").string();
    ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
    EXPECT_EQ(test::readFile((root / "xdg/quendrax/wzt5.sav").string()), "first");
    // A folder the game never made is the player's: it stays.
    EXPECT_EQ(test::readFile((root / "old/data/cache/s1.raw").string()), "sound");
    EXPECT_FALSE(fs::exists(root / "xdg/quendrax/cache"));
    EXPECT_FALSE(fs::exists(root / "old/data/wzt5.sav"));

    // A later old save (another folder's) never overwrites the one in place unless it holds
    // more (neither reads as a save here; the bytes of "2nd" hold less than those of "first"),
    // and it is set aside beside it, never left behind.
    std::ofstream(root / "old/data/wzt5.sav") << "2nd";
    ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
    EXPECT_EQ(test::readFile((root / "xdg/quendrax/wzt5.sav").string()), "first");
    EXPECT_EQ(test::readFile((root / "xdg/quendrax/wzt5.sav.other-1").string()), "2nd");
    EXPECT_FALSE(fs::exists(root / "old/data/wzt5.sav"));

    // A save folder that cannot be made is said, not taken.
    std::ofstream(root / "file") << "x";
    places.save = (root / "file/quendrax/").string();
    EXPECT_FALSE(preparePlaces(places, (root / "old").string()));
}

namespace {

// A sealed record of a game that has won `stars` levels, earned `money` and plays `storyLevel`
// next; `damagedAt` flips a byte after the seal (at a reserved byte, or in a field whose new value
// is still in range).
std::string saveRecordBytes(int stars, int damagedAt = -1, int64_t money = 0, int storyLevel = -1)
{
    SSaveFields f;
    for (int level = 0; level < stars; ++level)
        f.stars[level] = 1;
    f.locations[0] = 1;
    f.stats[15] = money;
    f.money = money / 3;
    f.storyLevel = uint8_t(storyLevel < 0 ? stars : storyLevel);
    unsigned char bytes[kSaveRecordSize];
    EncodeSaveRecord(f, bytes);
    SealSaveRecord(bytes);
    if (damagedAt >= 0)
        bytes[damagedAt] ^= 1;
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

constexpr int kReservedByte = 1900, kHighScoreByte = save_offset::kHighScores;

}  // namespace

TEST(ProgramPlaces, SettingsAndTheSoundCacheHaveTheirOwnXdgFolders)
{
    const struct {
        PlaceInputs in;
        std::string save, config, cache;
    } cases[] = {
        {{"/nowhere", "", "", "/d", "/home/p", "/c", "/k"}, "/nowhere/data/", "/nowhere/data/", "/nowhere/data/"},
        {{"/nowhere", "", "/opt/data", "/d", "/home/p", "/c", "/k"}, "/d/quendrax/", "/c/quendrax/", "/k/quendrax/"},
        {{"/nowhere", "", "/opt/data", "", "/home/p", "", ""},
         "/home/p/.local/share/quendrax/",
         "/home/p/.config/quendrax/",
         "/home/p/.cache/quendrax/"},
        // Relative values are not XDG's: the defaults stand.
        {{"/nowhere", "", "/opt/data", "d", "/home/p", "c", "k"},
         "/home/p/.local/share/quendrax/",
         "/home/p/.config/quendrax/",
         "/home/p/.cache/quendrax/"},
        // No home: settings and cache beside the save.
        {{"/nowhere", "", "/opt/data", "/d", "", "", ""}, "/d/quendrax/", "/d/quendrax/", "/d/quendrax/"},
    };
    test::TempDir dir;
    fs::create_directories(dir.path() / "opt");
    for (auto c : cases) {
        if (!c.in.dataOption.empty())
            c.in.dataOption = dir.path().string();  // any folder that exists
        const Places p = findPlaces(c.in);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.save, c.save) << c.in.xdgDataHome;
        EXPECT_EQ(p.config, c.config) << c.in.xdgConfigHome;
        EXPECT_EQ(p.cache, c.cache) << c.in.xdgCacheHome;
    }
    EXPECT_EQ(xdgFolder("/x", "/home/p", ".config"), "/x/quendrax/");
    EXPECT_EQ(xdgFolder("", "", ".config"), "");
}

// Files of before go to their own folders once: the save and its companions to the save folder,
// the window settings to the config folder, the sound cache to the cache folder; the same from a
// save folder that used to hold all three.
TEST(ProgramPlaces, EachOldFileMovesToItsOwnFolder)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "old/data");
    std::ofstream(root / "old/data/wzt5.sav") << saveRecordBytes(3);
    std::ofstream(root / "old/data/wzt5.sav.damaged-1") << "kept";
    std::ofstream(root / "old/data/window.cfg") << "1 2 300 500 0\n";
    std::ofstream(root / "old/data/3_Music_bgm_1.it") << "music";
    Places places;
    places.save = (root / "d/quendrax/").string();
    places.config = (root / "c/quendrax/").string();
    places.cache = (root / "k/quendrax/").string();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::readFile((root / "d/quendrax/wzt5.sav").string()), saveRecordBytes(3));
    EXPECT_EQ(test::readFile((root / "d/quendrax/wzt5.sav.damaged-1").string()), "kept");
    EXPECT_EQ(test::readFile((root / "c/quendrax/window.cfg").string()), "1 2 300 500 0\n");
    EXPECT_EQ(test::readFile((root / "k/quendrax/3_Music_bgm_1.it").string()), "music");
    EXPECT_TRUE(fs::is_empty(root / "old/data"));

    // An installed game of before: settings and cache in the save folder.
    fs::remove_all(root / "c");
    fs::remove_all(root / "k");
    std::ofstream(root / "d/quendrax/window.cfg") << "5 6 400 683 1\n";
    std::ofstream(root / "d/quendrax/3_SFX_interface_sfx_menu_back.wav") << "hit";
    std::ofstream(root / "d/quendrax/keys.cfg") << "keys";
    ASSERT_TRUE(preparePlaces(places, (root / "elsewhere").string()));
    EXPECT_EQ(test::readFile((root / "c/quendrax/keys.cfg").string()), "keys");
    EXPECT_EQ(test::readFile((root / "c/quendrax/window.cfg").string()), "5 6 400 683 1\n");
    EXPECT_EQ(test::readFile((root / "k/quendrax/3_SFX_interface_sfx_menu_back.wav").string()), "hit");
    EXPECT_FALSE(fs::exists(root / "d/quendrax/window.cfg"));
    EXPECT_TRUE(fs::exists(root / "d/quendrax/wzt5.sav"));

    // A run folder keeps everything in one folder: nothing moves.
    Places run;
    run.save = run.config = run.cache = (root / "old/data/").string();
    std::ofstream(root / "old/data/window.cfg") << "run";
    ASSERT_TRUE(preparePlaces(run, (root / "old").string()));
    EXPECT_EQ(test::readFile((root / "old/data/window.cfg").string()), "run");
}

// Two saves, one in the old place and one in the new: the one with more progress is kept under
// the save's name, one the game would refuse loses to one it reads, and the other is set aside
// under a name of its own; the player is told, once.
TEST(ProgramPlaces, OfTwoSavesTheOneWithMoreProgressIsKept)
{
    const struct {
        const char* what;
        std::string old, current;
        bool oldKept;
    } rows[] = {
        {"more progress in the old place", saveRecordBytes(5), saveRecordBytes(1), true},
        {"more progress in the new place", saveRecordBytes(1), saveRecordBytes(5), false},
        {"the same: the new place's", saveRecordBytes(2), saveRecordBytes(2), false},
        {"a damaged old save with more", saveRecordBytes(9, kReservedByte), saveRecordBytes(1), false},
        {"a damaged new save", saveRecordBytes(1), saveRecordBytes(9, kReservedByte), true},
        // A broken seal is damage even where every field still holds a value a record can have.
        {"a damaged new save, the same progress", saveRecordBytes(4), saveRecordBytes(4, kHighScoreByte), true},
        {"a damaged old save, the same progress", saveRecordBytes(4, kHighScoreByte), saveRecordBytes(4), false},
        {"a damaged new save with more", saveRecordBytes(2), saveRecordBytes(30, kHighScoreByte), true},
        // What was won counts, not the level played: the old save replays level 2.
        {"more won, replaying an early level", saveRecordBytes(8, -1, 214670, 2), saveRecordBytes(7, -1, 193330, 7),
         true},
        {"less won, playing a later level", saveRecordBytes(7, -1, 193330, 7), saveRecordBytes(8, -1, 214670, 2),
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        platform::resetNotices();
        test::TempDir dir;
        const fs::path root = dir.path();
        fs::create_directories(root / "old/data");
        fs::create_directories(root / "d/quendrax");
        std::ofstream(root / "old/data/wzt5.sav") << row.old;
        std::ofstream(root / "d/quendrax/wzt5.sav") << row.current;
        Places places;
        places.save = places.config = places.cache = (root / "d/quendrax/").string();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string aside = (root / "d/quendrax/wzt5.sav.other-1").string();
        EXPECT_EQ(test::readFile((root / "d/quendrax/wzt5.sav").string()), row.oldKept ? row.old : row.current);
        EXPECT_EQ(test::readFile(aside), row.oldKept ? row.current : row.old);
        EXPECT_FALSE(fs::exists(root / "old/data/wzt5.sav"));
        EXPECT_NE(out.find("the other as " + aside), std::string::npos) << out;
        platform::Notice cause;
        std::string detail;
        ASSERT_TRUE(platform::takeNotice(cause, detail));
        EXPECT_EQ(cause, platform::Notice::SaveConflict);
        EXPECT_EQ(detail, aside);
        // Nothing is left to settle the next time.
        ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
        EXPECT_FALSE(platform::takeNotice(cause, detail));
    }
    platform::resetNotices();
}

// Across file systems a file is copied to a temporary name and renamed: a move a kill cut short
// leaves the whole original and a temporary the next start ignores.
TEST(ProgramPlaces, AMoveAcrossFileSystemsGoesThroughATemporaryName)
{
    test::TempDir dir;
    struct stat a {
    }, b{};
    if (::stat(dir.path().c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm beside " << dir.path();
    const fs::path other = fs::path("/dev/shm") / ("quendrax-places-" + std::to_string(::getpid()));
    fs::remove_all(other);
    fs::create_directories(other / "data");
    std::ofstream(other / "data/wzt5.sav") << saveRecordBytes(4);
    std::ofstream(other / "data/3_SFX_interface_sfx_menu_back.wav") << "hit";
    Places places;
    places.save = places.config = places.cache = (dir.path() / "d/").string();
    fs::create_directories(places.save);
    // What a kill in the middle of the copy would have left.
    std::ofstream(dir.path() / "d/wzt5.sav.moving") << "cut";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(preparePlaces(places, other.string()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::readFile((dir.path() / "d/wzt5.sav").string()), saveRecordBytes(4));
    EXPECT_EQ(test::readFile((dir.path() / "d/3_SFX_interface_sfx_menu_back.wav").string()), "hit");
    EXPECT_FALSE(fs::exists(dir.path() / "d/wzt5.sav.moving"));
    EXPECT_FALSE(fs::exists(other / "data/wzt5.sav"));
    fs::remove_all(other);
}

// A working folder's data/ holds the player's files beside the game's: only the game's own move,
// by name (the save and its copies, the settings it writes, the sound cache's files); anything
// that merely looks like them stays.
TEST(ProgramPlaces, APlayersFilesInTheOldFolderStay)
{
    test::TempDir dir;
    const fs::path root = dir.path(), old = root / "work/data";
    fs::create_directories(old / "photos");
    const std::vector<std::string> players = {
        "notes.txt",    "photos/beach.jpg", "printer.cfg",         "3_mine.wav",    "3_Music_x.it",
        "wzt5.sav.bak", "wzt5.sav.other-",  "wzt5.sav.damaged-1x", "notes.txt.tmp", "window.cfg.orig"};
    for (const std::string& name : players)
        std::ofstream(old / name) << "player's " << name;
    const std::vector<std::pair<std::string, std::string>> games = {
        {"wzt5.sav", "d"},
        {"wzt5.sav.damaged-2", "d"},
        {"wzt5.sav.other-1", "d"},
        {"window.cfg", "c"},
        {"keys.cfg", "c"},
        {"3_Music_bgm_1.it", "k"},
        {"3_SFX_interface_sfx_menu_confirm.wav", "k"},
    };
    for (const auto& [name, where] : games)
        std::ofstream(old / name) << "game's " << name;
    Places places;
    places.save = (root / "d/").string();
    places.config = (root / "c/").string();
    places.cache = (root / "k/").string();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
    testing::internal::GetCapturedStdout();
    for (const std::string& name : players)
        EXPECT_EQ(test::readFile((old / name).string()), "player's " + name) << name;
    for (const auto& [name, where] : games) {
        EXPECT_EQ(test::readFile((root / where / name).string()), "game's " + name) << name;
        EXPECT_FALSE(fs::exists(old / name)) << name;
    }
    for (const char* folder : {"d", "c", "k"})
        for (const auto& entry : fs::directory_iterator(root / folder))
            EXPECT_TRUE(std::any_of(games.begin(), games.end(), [&](const auto& g) {
                return g.first == entry.path().filename().string();
            })) << entry.path();
}

// A move or a save a kill cut short: the next start removes what it left (temporaries of the
// save, the settings and the sound cache, cut copies across file systems) and moves the files
// the cut move had not reached, although the save itself moved already; a player's look-alikes
// stay. Copies whose numbers are taken in the new place take the next free ones.
TEST(ProgramPlaces, TheNextStartFinishesAMoveCutShortAndCleansItsLeftovers)
{
    test::TempDir dir;
    const fs::path root = dir.path(), old = root / "work/data", save = root / "d", cache = root / "k";
    fs::create_directories(old);
    fs::create_directories(save);
    fs::create_directories(cache);
    std::ofstream(save / "wzt5.sav") << saveRecordBytes(6);  // moved before the kill
    std::ofstream(save / "wzt5.sav.damaged-1") << "new place's copy";
    std::ofstream(old / "wzt5.sav.damaged-1") << "old place's copy";
    std::ofstream(old / "window.cfg") << "1 2 300 500 0\n";
    std::ofstream(old / "3_Music_bgm_2.it") << "music";
    std::ofstream(old / "3_Music_m_win.it") << "old cache";
    std::ofstream(cache / "3_Music_m_win.it") << "new cache";
    const std::vector<fs::path> leftovers = {
        save / "wzt5.sav.tmp",
        save / "wzt5.sav.tmp-999999999",
        save / "wzt5.sav.other-1.moving",
        cache / "3_Music_bgm_2.it.moving",
        cache / "3_SFX_interface_sfx_menu_confirm.wav.moving",
        cache / "3_SFX_interface_sfx_menu_back.wav.part",
        old / "window.cfg.new",
        old / "keys.cfg.tmp",
    };
    for (const fs::path& file : leftovers)
        std::ofstream(file) << "cut";
    std::ofstream(cache / "my.wav.moving") << "player's";
    // Another game's save under way: its process is running.
    const fs::path living = save / ("keys.cfg.tmp-" + std::to_string(::getppid()));
    std::ofstream(living) << "being written";
    // Not what a kill leaves: a folder or a link standing in a temporary's place.
    fs::create_directories(save / "keys.cfg.new");
    fs::create_symlink("/dev/null", save / "window.cfg.tmp");
    Places places;
    places.save = (save / "").string();
    places.config = (root / "c/").string();
    places.cache = (cache / "").string();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
    const std::string out = testing::internal::GetCapturedStdout();
    for (const fs::path& file : leftovers) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_NE(out.find(file.string() + ", left by a run cut short, removed"), std::string::npos) << out;
    }
    EXPECT_EQ(test::readFile((cache / "my.wav.moving").string()), "player's");
    EXPECT_EQ(test::readFile(living.string()), "being written");
    EXPECT_TRUE(fs::is_directory(save / "keys.cfg.new"));
    EXPECT_TRUE(fs::is_symlink(save / "window.cfg.tmp"));
    EXPECT_EQ(test::readFile((save / "wzt5.sav").string()), saveRecordBytes(6));
    EXPECT_EQ(test::readFile((save / "wzt5.sav.damaged-1").string()), "new place's copy");
    EXPECT_EQ(test::readFile((save / "wzt5.sav.damaged-2").string()), "old place's copy");
    EXPECT_EQ(test::readFile((root / "c/window.cfg").string()), "1 2 300 500 0\n");
    EXPECT_EQ(test::readFile((cache / "3_Music_bgm_2.it").string()), "music");
    EXPECT_EQ(test::readFile((cache / "3_Music_m_win.it").string()), "new cache");
    EXPECT_TRUE(fs::is_empty(old)) << "the game's files all moved";
}

// The two saves' notice is on disk before the move ends: a run killed before it showed tells the
// player at the next start, naming the same copy, until the notice has shown.
TEST(ProgramPlaces, TheTwoSavesNoticeSurvivesAKill)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "work/data");
    fs::create_directories(root / "d");
    std::ofstream(root / "work/data/wzt5.sav") << saveRecordBytes(3);
    std::ofstream(root / "d/wzt5.sav") << saveRecordBytes(5);
    Places places;
    places.save = places.config = places.cache = (root / "d/").string();
    const std::string aside = (root / "d/wzt5.sav.other-1").string();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        platform::resetNotices();  // a new run: the last one was killed before its notice showed
        testing::internal::CaptureStdout();
        ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
        testing::internal::GetCapturedStdout();
        platform::Notice cause;
        std::string detail;
        ASSERT_TRUE(platform::takeNotice(cause, detail));
        EXPECT_EQ(cause, platform::Notice::SaveConflict);
        EXPECT_EQ(detail, aside);
        EXPECT_EQ(test::readFile(aside), saveRecordBytes(3));
    }
    platform::resetNotices();
    // A kept notice that is not a file, or holds bytes of any kind, never stops the start.
    fs::remove(root / "d/wzt5.sav.notice");
    fs::create_directories(root / "d/wzt5.sav.notice");
    ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
    platform::Notice cause;
    std::string detail;
    EXPECT_FALSE(platform::takeNotice(cause, detail));
    fs::remove(root / "d/wzt5.sav.notice");
    std::ofstream(root / "d/wzt5.sav.notice") << std::string(10000, '\n');
    ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
    ASSERT_TRUE(platform::takeNotice(cause, detail));
    EXPECT_EQ(detail.size(), 4096u);
    platform::resetNotices();

    // A FIFO in the save's place is no save, and weighing it never blocks the start.
    fs::remove_all(root / "d");
    fs::create_directories(root / "d");
    ASSERT_EQ(::mkfifo((root / "d/wzt5.sav").c_str(), 0600), 0);
    std::ofstream(root / "work/data/wzt5.sav") << saveRecordBytes(1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(preparePlaces(places, (root / "work").string()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::readFile((root / "d/wzt5.sav").string()), saveRecordBytes(1));
    EXPECT_TRUE(fs::is_fifo(root / "d/wzt5.sav.other-1"));
    platform::resetNotices();
}
