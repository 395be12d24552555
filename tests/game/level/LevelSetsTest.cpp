// Players' level sets: folders listed with their set.txt, levels in order, a damaged level kept
// with its fault named, hostile files refused without reading them whole, best scores kept.
#include "game/level/LevelSets.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

const char kLevel[] =
    "# Arch: a green arch.\nsize 3 1\nlegend A plain-green\nmap\nA.A\n"
    "single-racket x=36 y=20 start=1 protagonist=1 enabled=1\nwin-zone enabled=1\n";

struct LevelSets : ::testing::Test {
    test::TempDir dir;
    void SetUp() override { levelsets::SetFolders({dir.path().string()}); }
    void TearDown() override { levelsets::SetFolders({}); }
};

TEST_F(LevelSets, ListsSetsWithTheirOrderTitlesAndFaults)
{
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
    EXPECT_EQ(a.levels[2].error,
              a.path + "broken.level:2:10: unknown brick kind 'plain-gren': did you mean plain-green?");
    EXPECT_EQ(sets[1].title, "bare");
}

TEST_F(LevelSets, SetFileFaultsNameTheirLineAndTheSetStillLists)
{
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
    ASSERT_EQ(::mkfifo(dir.file("h/pipe.level").c_str(), 0600), 0);
    const char noise[] = "\x00\xff\xfe size 9999\n\x01";  // its bytes, the nul ones with them
    dir.write("h/noise.level", std::string(noise, sizeof noise - 1));
    dir.write("h/set.txt", std::string("title \xc3\xa9t\xe9 \x01\xe2\x82\xac\n"));
    const levelsets::Set set = levelsets::ReadSet(dir.file("h"));
    // UTF-8 in Latin-1 kept; a stray byte, a control and a euro sign are not.
    EXPECT_EQ(set.title, "\xe9t? ??");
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
    EXPECT_EQ(levelsets::PlayerFolder(), home.path().string() + "/quendrax/levels/");
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 0);
    EXPECT_TRUE(levelsets::RecordScore("/x/a.level", 1200));
    EXPECT_FALSE(levelsets::RecordScore("/x/a.level", 900));
    EXPECT_TRUE(levelsets::RecordScore("/x/b level.level", 50));
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 1200);
    EXPECT_EQ(levelsets::BestScore("/x/b level.level"), 50);
    EXPECT_FALSE(levelsets::RecordScore("/x/c\n.level", 50));
    // A damaged scores file loses its bad lines only.
    test::TempDir().write("x", "");
    home.write("quendrax/levels/scores.txt", "abc\n77 /x/a.level\n-5 /x/b level.level\n99999999999 /x/c\n");
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 77);
    EXPECT_EQ(levelsets::BestScore("/x/b level.level"), 0);
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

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
    const int recorded = test::withFileSizeLimit(8, [] { return levelsets::RecordScore("/x/a.level", 5000) ? 1 : 0; });
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(test::readFile(scores), before);
    EXPECT_EQ(levelsets::BestScore("/x/a.level"), 1200);
    EXPECT_EQ(levelsets::BestScore("/x/b.level"), 300);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() / "quendrax/levels"),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing left beside the scores";
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
