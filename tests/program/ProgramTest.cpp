// The program's command line and the places it reads its data from and keeps its save in: the
// build tree's run folder keeps the old places, an installed program finds its data beside itself
// and its save under XDG_DATA_HOME, and an old save moves there once.

#include "program/Options.h"
#include "program/Places.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
        {{"--version"}, "", -1, 0, "quendrax 1."},
        {{"--data"}, "", -1, 2, "--data needs a folder"},
        {{"--data="}, "", -1, 2, "--data needs a folder"},
        {{"--fullscreeen"}, "", -1, 2, "unknown option '--fullscreeen'"},
        {{"level1"}, "", -1, 2, "unknown option"},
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
        {{r + "/run", exe, "", "/xdg", "/home/p"}, true, r + "/run/app/native/data/", r + "/run/data/"},
        // Installed, started from anywhere: data beside the program, save under XDG_DATA_HOME.
        {{r + "/elsewhere", exe, "", "/xdg", "/home/p"},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/xdg/quendrax/"},
        {{r + "/elsewhere", exe, "", "", "/home/p"},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/home/p/.local/share/quendrax/"},
        {{r + "/elsewhere", exe, "", "relative/xdg", "/home/p"},
         true,
         r + "/usr/share/quendrax/app/native/data/",
         "/home/p/.local/share/quendrax/"},  // a relative XDG_DATA_HOME is to be ignored
        // --data: a folder holding app/native/data/, or the data folder itself, relative or not.
        {{r + "/elsewhere", exe, "../run", "/xdg", ""}, true, r + "/run/app/native/data/", "/xdg/quendrax/"},
        {{r, exe, "mydata", "/xdg", ""}, true, r + "/mydata/", "/xdg/quendrax/"},
        {{r + "/elsewhere", exe, "/nonexistent", "/xdg", ""}, false, "", ""},
        // No data anywhere: the working directory's places, as ever (the game names what it misses).
        {{r + "/elsewhere", r + "/bin/quendrax", "", "/xdg", ""},
         true,
         r + "/elsewhere/app/native/data/",
         r + "/elsewhere/data/"},
        // Installed with nowhere to save.
        {{r + "/elsewhere", exe, "", "", ""}, false, "", ""},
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
    EXPECT_EQ(test::readFile((root / "xdg/quendrax/cache/s1.raw").string()), "sound");
    EXPECT_FALSE(fs::exists(root / "old/data/wzt5.sav"));

    // A later old save (another folder's) never overwrites the one in place.
    std::ofstream(root / "old/data/wzt5.sav") << "second";
    ASSERT_TRUE(preparePlaces(places, (root / "old").string()));
    EXPECT_EQ(test::readFile((root / "xdg/quendrax/wzt5.sav").string()), "first");
    EXPECT_EQ(test::readFile((root / "old/data/wzt5.sav").string()), "second");

    // A save folder that cannot be made is said, not taken.
    std::ofstream(root / "file") << "x";
    places.save = (root / "file/quendrax/").string();
    EXPECT_FALSE(preparePlaces(places, (root / "old").string()));
}
