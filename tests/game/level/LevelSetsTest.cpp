// Players' level sets: folders listed with their set.txt, levels in order, a damaged level kept
// with its fault named, hostile files refused without reading them whole, best scores kept.
#include "game/level/LevelSets.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A level that compiles. Its first '#' line gives the title "Arch", the text before the colon, and
// its seven lines are what the fault positions below count from.
const char kLevel[] =
    "# Arch: a green arch.\nsize 3 1\nlegend A plain-green\nmap\nA.A\n"
    "single-racket x=36 y=20 start=1 protagonist=1 enabled=1\nwin-zone x=200 y=200 width=48 height=48 enabled=1\n";

// Points the level folders at a fresh temporary directory for each test and empties the list
// after, so no test sees another's sets.
struct LevelSets : ::testing::Test {
    test::TempDir dir;
    void SetUp() override { levelsets::SetFolders({dir.path().string()}); }
    void TearDown() override { levelsets::SetFolders({}); }
};

TEST_F(LevelSets, ListsSetsWithTheirOrderTitlesAndFaults)
{
    // zeta and arch come in set.txt's order, broken.level follows though unlisted, and notes.txt
    // is no level.
    dir.write("arches/set.txt",
              "# made by hand\ntitle Arches and rings\nauthor Ann\norder zeta.level\norder arch.level\n");
    dir.write("arches/arch.level", kLevel);
    dir.write("arches/zeta.level", std::string(kLevel) + "win-zone enabled=7\n");
    dir.write("arches/broken.level", "size 3 1\nlegend A plain-gren\nmap\nA.A\n");
    dir.write("arches/notes.txt", "not a level");
    dir.write("bare/one.level", kLevel);
    const std::vector<levelsets::Set> sets = levelsets::List();
    ASSERT_EQ(sets.size(), 2u);
    const levelsets::Set& a = sets[0];
    EXPECT_EQ(a.name, "arches");
    EXPECT_EQ(a.title, "Arches and rings");
    EXPECT_EQ(a.author, "Ann");
    EXPECT_EQ(a.error, "");
    ASSERT_EQ(a.levels.size(), 3u);
    EXPECT_EQ(a.levels[0].file, "zeta.level");
    EXPECT_EQ(a.levels[1].file, "arch.level");
    EXPECT_EQ(a.levels[2].file, "broken.level");
    EXPECT_EQ(a.levels[1].title, "Arch");
    EXPECT_TRUE(a.levels[1].ok);
    EXPECT_FALSE(a.levels[0].ok);
    EXPECT_EQ(a.levels[0].error, a.path + "zeta.level:8:1: win-zone enabled is 0 to 1, not 7");
    // Column 10 is where plain-gren starts, after the nine characters of "legend A ".
    EXPECT_EQ(a.levels[2].error,
              a.path + "broken.level:2:10: unknown brick kind 'plain-gren': did you mean plain-green?");
    // A folder without set.txt is titled by its name.
    EXPECT_EQ(sets[1].title, "bare");
}

TEST_F(LevelSets, SetFileFaultsNameTheirLineAndTheSetStillLists)
{
    // Columns count from 1. "order a.level " is 14 characters, so "../b.level" starts at 15, and
    // the second line's two spaces put its name at 8.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"title\n", "s:1:6: title needs a text after it"},
        {"title A\ncolour red\n", "s:2:1: unknown line 'colour': expected title, author or order"},
        {"order a.level ../b.level\n", "s:1:15: order names files of the set's folder, not '../b.level'"},
        {"order a.level\norder  a.level\n", "s:2:8: a.level is in the order twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        levelsets::SetInfo info;
        leveltext::Error e;
        EXPECT_FALSE(levelsets::ParseSetFile(c.text, "s", info, e));
        EXPECT_EQ(e.Text(), c.error);
    }
    // The order names a file the folder lacks. The set records the fault, yet a.level is still
    // listed and compiles.
    dir.write("s/set.txt", "order missing.level\n");
    dir.write("s/a.level", kLevel);
    const levelsets::Set set = levelsets::ReadSet(dir.file("s"));
    EXPECT_EQ(set.error, set.path + "set.txt: the order names missing.level, which the folder does not hold");
    ASSERT_EQ(set.levels.size(), 1u);
    EXPECT_TRUE(set.levels[0].ok);
}

TEST_F(LevelSets, HostileFilesAreRefusedWithoutBeingReadWhole)
{
    // Too large, a folder named like a level, a pipe that would never end, bytes of no text.
    dir.write("h/huge.level", std::string(levelsets::kMaxFileBytes + 1, '#'));
    std::filesystem::create_directories(dir.path() / "h" / "folder.level");
    // A plain open of a FIFO for reading waits for a writer, so the test ends only if the pipe is
    // turned down without such an open.
    ASSERT_EQ(::mkfifo(dir.file("h/pipe.level").c_str(), 0600), 0);
    const char noise[] = "\x00\xff\xfe size 9999\n\x01";  // its bytes, the nul ones with them
    dir.write("h/noise.level", std::string(noise, sizeof noise - 1));
    dir.write("h/set.txt", std::string("title \xc3\xa9t\xe9 \x01\xe2\x82\xac\n"));
    const levelsets::Set set = levelsets::ReadSet(dir.file("h"));
    // UTF-8 kept, the euro sign with it; a stray byte and a control are each a replacement mark.
    EXPECT_EQ(set.title, "\xc3\xa9t\xef\xbf\xbd \xef\xbf\xbd\xe2\x82\xac");
    // Each level left is faulted, its error starting with its own path and held on one line.
    for (const levelsets::Level& l : set.levels) {
        SCOPED_TRACE(l.file);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error.rfind(set.path + l.file, 0), 0u) << l.error;
        EXPECT_EQ(l.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(set.levels.size(), 3u);  // the folder named like a level is no level
}

TEST_F(LevelSets, BestScoresAreKeptPerLevel)
{
    test::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // The player folder is XDG_DATA_HOME followed by /quendrax/levels/.
    EXPECT_EQ(levelsets::PlayerFolder(), home.path().string() + "/quendrax/levels/");
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 0);
    EXPECT_TRUE(levelsets::RecordScore("/x/a.level", 1200));
    // A score below the kept best is not recorded, and RecordScore answers false.
    EXPECT_FALSE(levelsets::RecordScore("/x/a.level", 900));
    EXPECT_TRUE(levelsets::RecordScore("/x/b level.level", 50));
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 1200);
    EXPECT_EQ(levelsets::BestScore("/x/b level.level"), 50);
    // A path holding a newline is refused, as each score is kept on one line of the file.
    EXPECT_FALSE(levelsets::RecordScore("/x/c\n.level", 50));
    // A damaged scores file loses its bad lines only.
    test::TempDir().write("x", "");
    // Lines read as a score and then a path. "abc" has no score, -5 is negative and 99999999999 is
    // beyond int, so only the 77 line counts.
    home.write("quendrax/levels/scores.txt", "abc\n77 /x/a.level\n-5 /x/b level.level\n99999999999 /x/c\n");
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 77);
    EXPECT_EQ(levelsets::BestScore("/x/b level.level"), 0);
    // The variable is put back as it was, or unset if it had none, so later tests keep their own
    // data folder.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(LevelSets, ALargeSetKeepsItsFirstLevelsInItsOwnOrderAndCountsTheRest)
{
    // More files than a set lists, made in an order unlike their names'.
    const int count = levelsets::kMaxLevels + 50;
    // Files are made from the highest number down, so the order they are made in differs from
    // their names' order.
    for (int i = count; i >= 1; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "s/l%03d.level", i);
        dir.write(name, kLevel);
    }
    dir.write("s/set.txt", "order l250.level l007.level\n");
    const levelsets::Set set = levelsets::ReadSet(dir.file("s"), false);
    EXPECT_EQ(set.found, count);
    ASSERT_EQ(set.levels.size(), size_t(levelsets::kMaxLevels));
    // The two ordered files lead, then come l001 to l199 without l007, 198 of them, so kMaxLevels
    // is 200 and count is 250.
    EXPECT_EQ(set.levels[0].file, "l250.level");
    EXPECT_EQ(set.levels[1].file, "l007.level");
    EXPECT_EQ(set.levels[2].file, "l001.level");
    EXPECT_EQ(set.levels[7].file, "l006.level");
    EXPECT_EQ(set.levels[8].file, "l008.level");
    EXPECT_EQ(set.levels.back().file, "l199.level");
    // Listed, not compiled: each is read when asked for.
    EXPECT_FALSE(set.levels[0].checked);
    levelsets::Level level = set.levels[0];
    // Compile gives the level's length in bytes, kLevel without its terminating nul.
    EXPECT_EQ(levelsets::Compile(level), sizeof kLevel - 1);
    EXPECT_TRUE(level.checked && level.ok);
    EXPECT_EQ(level.title, "Arch");
}

TEST_F(LevelSets, SetsAndLevelsAreListedAsTheirNamesReadAndThoseBeyondTheLimitCounted)
{
    // Sets named with accents, other scripts and capitals, made beyond the limit: the first in
    // reading order are listed, and the count says how many there are.
    for (const char* name : {"zzz", "Été à la plage", "日本語のセット", "arches", "Bricks", "eagle"})
        dir.write(std::string(name) + "/a.level", kLevel);
    // m00 to m59 fill the list (sets.back() is m59), so kMaxSets is 60 and 66 sets are found.
    for (int i = 0; i < levelsets::kMaxSets; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%02d/a.level", i);
        dir.write(name, kLevel);
    }
    size_t found = 0;
    const std::vector<levelsets::Set> sets = levelsets::List(false, nullptr, &found);
    EXPECT_EQ(found, size_t(levelsets::kMaxSets) + 6);
    ASSERT_EQ(sets.size(), size_t(levelsets::kMaxSets));
    const std::vector<std::string> first = {sets[0].name, sets[1].name, sets[2].name, sets[3].name};
    // Case does not decide the order: Bricks falls between arches and eagle, and Été comes after
    // eagle.
    EXPECT_EQ(first, (std::vector<std::string>{"arches", "Bricks", "eagle", "Été à la plage"}));
    EXPECT_EQ(sets.back().name, "m59") << "zzz and 日本語のセット come last and are the ones left out";
    // A set's levels past its order, by name as read.
    for (const char* name : {"Zebra", "éclair", "Apple", "ember", "apple"})
        dir.write(std::string("arches/") + name + ".level", kLevel);
    dir.write("arches/set.txt", "order Zebra.level\n");
    std::vector<std::string> files;
    for (const levelsets::Level& l : levelsets::ReadSet(dir.file("arches"), false).levels)
        files.push_back(l.file);
    // Zebra, ordered, leads. The others follow by name, with Apple before apple and éclair before
    // ember.
    EXPECT_EQ(files, (std::vector<std::string>{"Zebra.level", "a.level", "Apple.level", "apple.level", "éclair.level",
                                               "ember.level"}));
}

TEST_F(LevelSets, AFileWithAByteOrderMarkKeepsItsTitle)
{
    // Some editors start a file with a byte order mark: the level's purpose line and set.txt's
    // title still count.
    const std::string mark = "\xEF\xBB\xBF";
    const std::string level = dir.write("marked/arch.level", mark + kLevel);
    dir.write("marked/set.txt", mark + "title Marked arches\n");
    const levelsets::Set set = levelsets::ReadSet(dir.file("marked"), true);
    EXPECT_EQ(set.error, "");
    EXPECT_EQ(set.title, "Marked arches");
    ASSERT_EQ(set.levels.size(), 1u);
    EXPECT_TRUE(set.levels[0].ok) << set.levels[0].error;
    EXPECT_EQ(set.levels[0].title, "Arch");
    // Title reads the same name straight from the file, past the mark.
    EXPECT_EQ(levelsets::Title(level), "Arch") << "the start panel's title";
}

TEST_F(LevelSets, AFolderThatCannotBeReadIsNamedWithWhy)
{
    // A folder not made yet is no fault; a file where the folder should be is one.
    std::string fault;
    levelsets::SetFolders({dir.file("not-yet")});
    // A folder not made yet lists nothing and leaves fault empty.
    EXPECT_TRUE(levelsets::List(false, &fault).empty());
    EXPECT_EQ(fault, "");
    dir.write("a-file", "");
    levelsets::SetFolders({dir.file("a-file")});
    EXPECT_TRUE(levelsets::List(false, &fault).empty());
    // A file in the folder's place gives its path with '/' and the system's reason.
    EXPECT_EQ(fault, dir.file("a-file") + "/: Not a directory");

    // Root reads a folder even at mode 0, so there would be no fault to see.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    levelsets::SetFolders({dir.path().string()});
    dir.write("locked/a.level", kLevel);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0), 0);
    fault.clear();
    const std::vector<levelsets::Set> sets = levelsets::List(false, &fault);
    ::chmod(dir.file("locked").c_str(), 0700);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(sets.size(), 1u);
    // The locked folder is still listed, with its own fault, while List's fault stays empty.
    EXPECT_EQ(sets[0].error, sets[0].path + ": Permission denied");
    EXPECT_TRUE(sets[0].levels.empty());
}

TEST_F(LevelSets, ScoresAreKeyedByTheSetAndTheFileSoAMovedSetKeepsThem)
{
    test::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const struct {
        const char* path;
        const char* key;
    } keys[] = {{"/home/ann/sets/arches/a.level", "arches/a.level"},
                {"arches/a.level", "arches/a.level"},
                {"a.level", "a.level"},
                {"/a.level", "a.level"}};
    // The key is the set's folder and the file, or the file alone when the path has no folder:
    // "/a.level" keys as "a.level".
    for (const auto& k : keys)
        EXPECT_EQ(levelsets::ScoreKey(k.path), k.key) << k.path;
    // Lines keyed by a whole path, as they once were, count for the same level; the best wins.
    home.write("quendrax/levels/scores.txt", "300 /old/place/arches/a.level\n500 arches/a.level\n40 /x/b.level\n");
    // The old whole-path line (300) and the keyed one (500) are the same level, and the higher
    // counts; /x/b.level keys as x/b.level.
    EXPECT_EQ(levelsets::BestScore("/new/place/arches/a.level"), 500);
    EXPECT_EQ(levelsets::ReadScores(), (std::map<std::string, int>{{"arches/a.level", 500}, {"x/b.level", 40}}));
    // 41 beats the kept 40 though it is recorded from another place, since both paths key as
    // x/b.level.
    EXPECT_TRUE(levelsets::RecordScore("/elsewhere/x/b.level", 41));
    EXPECT_EQ(levelsets::BestScore("/x/b.level"), 41);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace

// A disk that fills up while the scores are written: the new best is not claimed and every
// best kept before is still there.
TEST_F(LevelSets, AScoreThatCannotBeWrittenKeepsTheOldScores)
{
    test::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    ASSERT_TRUE(levelsets::RecordScore("/x/a.level", 1200));
    ASSERT_TRUE(levelsets::RecordScore("/x/b.level", 300));
    const std::string scores = home.file("quendrax/levels/scores.txt");
    const std::string before = test::readFile(scores);
    // An 8-byte size limit makes writing the scores file fail partway, and RecordScore must answer
    // false.
    const int recorded = test::withFileSizeLimit(8, [] { return levelsets::RecordScore("/x/a.level", 5000) ? 1 : 0; });
    EXPECT_EQ(recorded, 0);
    // The file is byte for byte as before, and both old bests still read back.
    EXPECT_EQ(test::readFile(scores), before);
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 1200);
    EXPECT_EQ(levelsets::BestScore("/x/b.level"), 300);
    // Only scores.txt is in the folder, so the failed write leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() / "quendrax/levels"),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing left beside the scores";
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(LevelSetsDisplayable, BrokenUtf8AndControlsBecomeOneReplacementMarkEach)
{
    const std::string mark = "\xEF\xBF\xBD";  // U+FFFD
    // most counts characters, not bytes: four two-byte é with most 3 give three of them, six bytes
    // in all.
    const struct {
        std::string_view text;
        size_t most;
        std::string shown;
        const char* what;
    } cases[] = {
        {"Caf\xC3\xA9", 60, "Caf\xC3\xA9", "Latin-1 kept as it is"},
        {"\xE2\x82\xACz \xE2\x98\x85", 60, "\xE2\x82\xACz \xE2\x98\x85", "characters past Latin-1 kept"},
        {"\xF0\x9F\x99\x82!", 60, "\xF0\x9F\x99\x82!", "a four-byte character: the drawing marks it"},
        {"\xC1\x81", 60, mark, "an overlong 'A' is no 'A'"},
        {"\xC0\x80x", 60, mark + "x", "an overlong NUL"},
        {"\xED\xA0\x80z", 60, mark + "z", "a surrogate"},
        {"a\xC3", 60, "a" + mark, "cut short at the end"},
        {"\x80\x80z", 60, mark + "z", "stray continuation bytes"},
        {"\x01tab\t", 60, mark + "tab" + mark, "controls"},
        {"\xC2\x85", 60, mark, "a C1 control"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9", "characters counted, not bytes"},
        {"abcdef", 3, "abc", "no more than asked"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(levelsets::Displayable(c.text, c.most), c.shown) << c.what;
}
