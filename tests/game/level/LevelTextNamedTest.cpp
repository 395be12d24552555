// The named level text form the game compiles players' files with: names read back as what they
// name, the older numeric form compiling to the same bytes, the header kept, and the checks a
// level to play must pass, each naming its file, line and column.
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelTextNamed, EveryNameReadsBackAsWhatItNames)
{
    for (int t = 0; t < 174; ++t) {
        SCOPED_TRACE(t);
        const std::string name = leveltext::TileName(t);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(leveltext::TileByName(name), t);
    }
    for (int v = 0; v < 79; ++v)
        EXPECT_EQ(leveltext::ItemByName(leveltext::ItemName(v)), v) << v;
    for (int code = 0; code < 256; ++code) {
        const std::string name = leveltext::RecordName(code);
        if (!name.empty()) {
            EXPECT_EQ(leveltext::RecordByName(name), code) << name;
        }
    }
    EXPECT_EQ(leveltext::TileName(13), "plain-green");
    EXPECT_EQ(leveltext::ItemName(5), "multi-ball");
    EXPECT_EQ(leveltext::RecordName(35), "single-racket");
    EXPECT_EQ(leveltext::TileName(-1), "");
    EXPECT_EQ(leveltext::TileByName("plain"), -1);
}

TEST(LevelTextNamed, TheNumericFormCompilesToTheSameBytesAndPrintsNamed)
{
    const char* numeric =
        "size 3 1\nlegend A 13\nlegend B 54\nmap\nAB.\n"
        "rec 35 id=1 x=300 y=768 f9=510 f11=1 f13=1 f17=1 f19=1\n"
        "rec 20 x=12 y=65535 f7=5 f9=1\n"
        "rec 100 id=1 p=\nrec 106 p=1,65535\nrec 1 v=7\n";
    const char* named =
        "size 3 1\nlegend A plain-green\nlegend B metal\nmap\nAB.\n"
        "single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1\n"
        "item x=12 y=-1 item=multi-ball direction=1\n"
        "event id=1 p=\ndo-trigger p=1,-1\nvalue v=7\n";
    leveltext::Error e;
    const std::vector<uint8_t> a = leveltext::Compile(numeric, "a.level", &e, true);
    ASSERT_FALSE(a.empty()) << e.Text();
    const std::vector<uint8_t> b = leveltext::Compile(named, "b.level", &e, true);
    ASSERT_FALSE(b.empty()) << e.Text();
    EXPECT_EQ(a, b);
    std::string printed;
    ASSERT_TRUE(leveltext::Print(a.data(), a.size(), printed));
    EXPECT_EQ(printed,
              "size 3 1\nlegend A plain-green\nlegend B metal\nmap\nAB.\n"
              "single-racket id=1 x=300 y=768 unused=0 range=510 start=1 size=1 orientation=0 "
              "protagonist=1 enabled=1\n"
              "item id=0 x=12 y=-1 item=multi-ball direction=1 permanence=0 follow=0\n"
              "event id=1 p=\ndo-trigger p=1,-1\nvalue v=7\n");
    // No field by offset and no negative as 65xxx in what is printed.
    EXPECT_EQ(printed.find(" f7="), std::string::npos);
    EXPECT_EQ(printed.find("655"), std::string::npos);
}

TEST(LevelTextNamed, AWrittenDocumentKeepsItsHeaderAndReadsBackTheSame)
{
    const char* text =
        "# A ring of metal round one green brick.\n# second line\n\nsize 3 3\n"
        "legend A metal\nlegend B plain-green\nmap\nAAA\nABA\nAAA\n"
        "single-racket id=1 x=36 y=60 start=1 protagonist=1 enabled=1  # the racket\n"
        "gift id=0 x=10 y=10 gift=3 direction=1\n";
    leveltext::Document doc;
    leveltext::Error e;
    ASSERT_TRUE(leveltext::Parse(text, "ring.level", doc, e)) << e.Text();
    EXPECT_EQ(doc.header, (std::vector<std::string>{"# A ring of metal round one green brick.", "# second line"}));
    const std::string written = leveltext::Write(doc);
    EXPECT_EQ(written.rfind("# A ring of metal round one green brick.\n# second line\nsize 3 3\n", 0), 0u) << written;
    leveltext::Document again;
    ASSERT_TRUE(leveltext::Parse(written, "ring.level", again, e)) << e.Text();
    EXPECT_EQ(leveltext::Build(again), leveltext::Build(doc));
    EXPECT_EQ(leveltext::Write(again), written);
}

TEST(LevelTextNamed, PlayLinesSayHowAPlayersLevelIsPlayed)
{
    const char* text = "# Harbour at dusk\nlocation 1\nclock 240\nmusic 12\nsize 1 1\nlegend A plain-red\nmap\nA\n";
    leveltext::Document doc;
    leveltext::Error e;
    ASSERT_TRUE(leveltext::Parse(text, "h.level", doc, e)) << e.Text();
    EXPECT_EQ(doc.location, 1);
    EXPECT_EQ(doc.clock, 240);
    EXPECT_EQ(doc.music, 12);
    EXPECT_EQ(leveltext::Write(doc).rfind("# Harbour at dusk\nlocation 1\nclock 240\nmusic 12\nsize 1 1\n", 0), 0u);
    // The item holds none of them: the same bytes as without.
    leveltext::Document bare;
    ASSERT_TRUE(leveltext::Parse("size 1 1\nlegend A plain-red\nmap\nA\n", "b.level", bare, e));
    EXPECT_EQ(leveltext::Build(doc), leveltext::Build(bare));
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"location 7\nsize 1 1\n", "h.level:1:10: expected location 0 to 6"},
        {"clock 20\nsize 1 1\n", "h.level:1:7: expected clock 30 to 900"},
        {"music\nsize 1 1\n", "h.level:1:1: expected music 0 to 12"},
        {"clock 60\nclock 90\nsize 1 1\n", "h.level:2:1: clock is given twice"},
        {"size 1 1\nlocation 2\n", "h.level:2:1: location comes before the size line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(leveltext::Parse(c.text, "h.level", doc, e));
        EXPECT_EQ(e.Text(), c.error);
    }
}

TEST(LevelTextNamed, ALevelToPlayNeedsARacketAndSomethingToWin)
{
    const char* racket = "single-racket x=36 y=60 start=1 protagonist=1 enabled=1\n";
    const struct {
        std::string text;
        const char* error;  // "" when it compiles
    } cases[] = {
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket), ""},
        {"size 2 1\nlegend A metal\nmap\nA.\n" + std::string(racket),
         "p.level:1:1: the level cannot be won: its map has no brick a ball breaks, and no enemy or movable "
         "structure"},
        {"size 2 1\nmap\n..\nenemy kind=1 life=5\n" + std::string(racket), ""},
        {"size 2 1\nlegend A plain-red\nmap\nA.\nsingle-racket start=1 protagonist=0 enabled=1\n",
         "p.level:1:1: the level has no racket the first ball starts on: it needs a single-racket (or "
         "double-racket) with start=1 protagonist=1 enabled=1"},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket) + "win-zone enabled=2\n",
         "p.level:6:1: win-zone enabled is 0 to 1, not 2"},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket) + "item item=90\n",
         "p.level:6:1: item 90 is no item (0 to 78, or its name)"},
        {"size 2 2\nlegend A plain-red\nlegend B 500\nmap\nA.\n.B\n" + std::string(racket),
         "p.level:6:2: tile 500 is no brick kind (0 to 173, or a kind's name)"},
        {"size 0 0\n" + std::string(racket), "p.level:1:1: a level to play needs a map of at least one cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        leveltext::Error e;
        const std::vector<uint8_t> bytes = leveltext::Compile(c.text, "p.level", &e, true);
        EXPECT_EQ(bytes.empty() ? e.Text() : "", c.error);
        // The form alone is fine: templates and mode pools have no racket of their own.
        EXPECT_FALSE(leveltext::Compile(c.text, "p.level", &e, false).empty()) << e.Text();
    }
}

}  // namespace
