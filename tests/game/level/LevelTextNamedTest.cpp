// The named level text form the game compiles players' files with: names read back as what they
// name, the older numeric form compiling to the same bytes, the header kept, and the checks a
// level to play must pass, each naming its file, line and column.
#include "game/level/LevelText.h"
#include "game/controller/CAIGame.h"
#include "tests/support/ReadmeLevels.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A case of a table: the text compiles as a level to play, or is refused with a fault that
// begins with `error` ("" when it compiles).
void expectVerdict(const std::string& text, const std::string& file, const char* error)
{
    leveltext::Error e;
    const std::vector<uint8_t> bytes = leveltext::Compile(text, file, &e, true);
    const std::string got = bytes.empty() ? e.Text() : "";
    EXPECT_EQ(got.substr(0, std::string(error).size()), error) << got;
    EXPECT_EQ(bytes.empty(), *error != '\0') << got;
}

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
        "rec 100 id=1 p=\nrec 106 p=1,65535\nrec 1 v=7\nrec 40 id=2 x=200 y=200 f7=48 f9=48 f11=1\n";
    const char* named =
        "size 3 1\nlegend A plain-green\nlegend B metal\nmap\nAB.\n"
        "single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1\n"
        "item x=12 y=-1 item=multi-ball direction=1\n"
        "event id=1 p=\ndo-trigger p=1,-1\nvalue v=7\nwin-zone id=2 x=200 y=200 width=48 height=48 enabled=1\n";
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
              "event id=1 p=\ndo-trigger p=1,-1\nvalue v=7\n"
              "win-zone id=2 x=200 y=200 width=48 height=48 enabled=1\n");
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
    const char* racket =
        "single-racket x=36 y=60 start=1 protagonist=1 enabled=1\nwin-zone x=200 y=200 width=48 height=48 enabled=1\n";
    const struct {
        std::string text;
        const char* error;  // "" when it compiles
    } cases[] = {
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket), ""},
        {"size 2 1\nlegend A metal\nmap\nA.\n" + std::string(racket),
         "p.level:1:1: the level cannot be won: its map has no brick a ball breaks, and no enemy or movable "
         "structure"},
        {"size 2 1\nlegend A iron\nmap\nA.\n" + std::string(racket), ""},
        {"size 2 1\nmap\n..\nenemy kind=1 speed=4 life=5\nturbo x=120 y=500\n" + std::string(racket), ""},
        {"size 2 1\nlegend A plain-red\nmap\nA.\nsingle-racket start=1 protagonist=0 enabled=1\n",
         "p.level:5:1: single-racket is not the racket the first ball starts on: it needs start=1 protagonist=1 "
         "enabled=1"},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket) + "win-zone enabled=2\n",
         "p.level:7:1: win-zone enabled is 0 to 1, not 2"},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + std::string(racket) + "item item=90\n",
         "p.level:7:1: item 90 is no item (0 to 78, or its name)"},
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

// A level that cannot end, a file from another editor, a brick off the map: each refused on the
// line a player fixes, quoting what was written; the bytes that pass compile as before.
TEST(LevelTextNamed, FaultsAreRefusedOnTheLineToFix)
{
    const std::string racket = "single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1\n";
    const std::string win =
        "win-zone id=1 width=600 height=816\nclear-zone-trigger id=2 enabled=1 width=600 height=816 event=1\n"
        "event id=1 p=\ndo-trigger p=1,1\n";
    const std::string level = "size 3 2\nlegend A plain-red\nmap\nA.A\n...\n";
    const struct {
        std::string text;
        const char* error;  // "" when it compiles
    } cases[] = {
        {level + racket + win, ""},
        {"\xEF\xBB\xBF" + level + racket + win, ""},  // a byte order mark
        {"# made in Notepad\r\n" + level + racket + win, ""},
        // No way to end: no win lines, a win zone nothing switches on, one switched on by an event
        // no trigger starts.
        {level + racket, "p.level:6:1: the level never ends: it needs a win zone switched on"},
        {level + racket + "win-zone id=4\n", "p.level:7:1: win-zone 4 is never switched on"},
        {level + racket + "win-zone id=1\nevent id=3 p=\ndo-trigger p=1,1\n", "p.level:7:1: win-zone 1 is never"},
        {level + racket + "win-zone id=1 width=48 height=48 enabled=1\n", ""},
        {level + racket +
             "win-zone id=1 width=48 height=48\ninitial-trigger id=2 event=3\nevent id=3 p=\n"
             "do-trigger p=1,1\n",
         ""},
        {"size 1 1\nmap\n.\nenemy kind=1 speed=4 life=5\nturbo x=120 y=500\n" + racket, ""},  // a boss leaves its own
        // Freeze bricks only a fire ball breaks.
        {"size 3 2\nlegend A plain-red\nlegend F freeze\nmap\nAFF\n...\n" + racket + win,
         "p.level:3:1: freeze bricks must be broken to win and only a fire ball breaks them"},
        {"size 3 2\nlegend F freeze\nmap\nFF.\n...\n" + racket + win + "item x=12 y=12 item=fire-ball\n",
         "p.level:11:6: this fire ball lies in a freeze brick, which only a fire ball breaks"},
        {"size 3 2\nlegend F freeze\nlegend A plain-red\nmap\nFFA\n...\n" + racket + win +
             "item x=60 y=12 item=fire-ball\n",
         ""},
        {"size 3 2\nlegend F freeze\nmap\nFF.\n...\n" + racket + win + "vortex-cannon x=300 y=700 enabled=1\n", ""},
        // Bytes of no text, and more than the game reads.
        {"size 3 2\nlegend A plain-r" + std::string(1, '\0') + "ed\n", "p.level:2:17: a NUL byte"},
        {std::string(leveltext::kMaxTextBytes + 1, '#'), "p.level: is larger than 256 KB"},
        // What was written, quoted.
        {"size 3 2\nlegend AB plain-red\n", "p.level:2:8: a legend name is 1 character(s), not 'AB'"},
        {"size 3 2\nlegend . plain-red\n", "p.level:2:8: '.' is the empty cell: a legend names another"},
        {"locaton 2\n" + level, "p.level:1:1: unknown line 'locaton': did you mean location?"},
        // A row missing or too many, on the line where the map ends or on the size line.
        {"size 3 3\nlegend A plain-red\nmap\nA.A\n...\n" + racket + win,
         "p.level:6:1: the map ends after 2 row(s), the size line (line 1) says 3"},
        {"size 3 2\nlegend A plain-red\nmap\nA.A\n...\n\n...\n" + racket + win,
         "p.level:7:1: a map row after the map: the size line (line 1) says 2 rows"},
        {"size 3 1\nlegend A plain-red\nmap\nA.A\n...\n" + racket + win,
         "p.level:1:1: the map has more rows than the size line's 1: the first extra is line 5"},
        {"# one\n# two\nsize 0 0\nmap\n...\n" + racket + win,
         "p.level:3:1: the map has more rows than the size line's 0: the first extra is line 5"},
        // The racket: where it is, or where it goes.
        {level + "single-racket id=1 x=300 y=768 range=510\n" + win,
         "p.level:6:1: single-racket is not the racket the first ball starts on"},
        {level + win, "p.level:6:1: the level has no racket: add one below the map"},
        // Bricks of more than one cell.
        {"size 3 2\nlegend W wide\nmap\n..W\n...\n" + racket + win, "p.level:4:3: wide takes 2 x 1 cells"},
        {"size 3 2\nlegend W wide\nlegend A plain-red\nmap\nWA.\n...\n" + racket + win,
         "p.level:5:1: wide takes 2 x 1 cells from its top-left one: the cell 1 right, 0 down holds another brick"},
        {"size 3 2\nlegend B block\nmap\n.B.\n...\n" + racket + win, "p.level:4:2: block takes 3 x 2 cells"},
        {"size 3 2\nlegend T tall\nmap\n..T\n...\n" + racket + win, ""},
        {"size 3 3\nlegend R ring\nlegend A plain-red\nmap\nR..\n.A.\n...\n" + racket + win, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        expectVerdict(c.text, "p.level", c.error);
    }
}

// A level that can never end, or that is won before the ball leaves its racket, is refused on
// the line and at the field to fix; the players' kite and its near relatives that do end pass.
TEST(LevelTextNamed, ALevelThatCannotEndOrIsWonAtOnceIsRefused)
{
    const std::string kite = test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
    ASSERT_NE(kite.find("single-racket id=1 x=300 y=768"), std::string::npos);
    auto edit = [&](std::vector<std::pair<std::string, std::string>> changes) {
        std::string text = kite;
        for (const auto& [from, to] : changes) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        return text;
    };
    const std::string racket = "single-racket id=1 x=300 y=768", zone = "win-zone id=1 width=600 height=816";
    const std::string clear = "clear-zone-trigger id=2 enabled=1 width=600 height=816",
                      script = "event id=1 p=\ndo-trigger p=1,1\n";
    // The kite holds two triggers (its win zone and clear zone); more go in above its last line.
    auto triggers = [](int n, const std::string& then) {
        std::string lines;
        for (int i = 0; i < n; ++i)
            lines += "positional-trigger id=" + std::to_string(10 + i) + " x=0 y=0 width=24 height=24\n";
        return lines + then;
    };
    const std::string plainEnemy = "enemy id=3 x=300 y=200 kind=0 life=5\n";
    // The Snake is beaten by a fire ball in its mouth: its turbos, which the mouth switches on.
    const std::string turbo = "turbo id=4 x=120 y=500 direction=1 enabled=0\n";
    // A second clear zone on the win lines' box, its event switching the win zone off; a
    // positional trigger over the field's top.
    const std::string clear3 = "clear-zone-trigger id=3 enabled=1 width=600 height=816 event=2",
                      offEvent = "event id=2 p=\ndo-trigger p=0,1\n";
    auto ball = [](int id) {
        return "positional-trigger id=" + std::to_string(id) + " enabled=1 inside=1 width=600 height=300 repeat=1";
    };
    const struct {
        const char* what;
        std::string text;
        const char* error;  // "" when it compiles
    } cases[] = {
        {"the kite", kite, ""},
        {"its only trigger off", edit({{clear, "clear-zone-trigger id=2 enabled=0 width=600 height=816"}}),
         "k.level:45:25: clear-zone-trigger 2 is off and no event switches it on, so win-zone 1 never comes on"},
        {"a win zone of no size", edit({{zone, "win-zone id=1 width=0 height=0"}}),
         "k.level:44:15: win-zone 1 has no size"},
        {"a win zone outside the field", edit({{zone, "win-zone id=1 x=9000 y=9000 width=600 height=816"}}),
         "k.level:44:15: win-zone 1 lies outside the field of 600 x 850 pixels"},
        {"the racket below the field", edit({{racket, "single-racket id=1 x=300 y=9000"}}),
         "k.level:43:26: single-racket lies outside the field of 600 x 850 pixels"},
        {"a negative place is far off, as the game reads it", edit({{racket, "single-racket id=1 x=-300 y=768"}}),
         "k.level:43:20: single-racket lies outside the field"},
        {"a win zone on from the start over the ball", edit({{zone, zone + " enabled=1"}}),
         "k.level:44:36: the level is won at once: win-zone 1 is on from the start"},
        {"a clear zone over empty rows", edit({{clear, "clear-zone-trigger id=2 enabled=1 width=600 height=300"}}),
         "k.level:45:1: the level is won at once: clear-zone-trigger 2 holds no brick at the start"},
        {"an initial trigger", edit({{"item x=300", "initial-trigger id=5 event=1\nitem x=300"}}),
         "k.level:46:1: the level is won at once: initial-trigger 5 fires at the start"},
        // Won at once only where the ball lies: a zone on from the start but up at the top waits for it.
        {"a win zone on from the start, away from the ball",
         edit({{zone, "win-zone id=1 width=600 height=300 enabled=1"}}), ""},
        {"a clear zone over empty rows turning on a zone away from the ball",
         edit({{zone, "win-zone id=1 width=600 height=300"},
               {clear, "clear-zone-trigger id=2 enabled=1 width=600 height=300"}}),
         ""},
        // A path of triggers: the clear zone switched on by an event an initial trigger starts.
        {"a trigger switched on by another's event",
         edit({{clear, "clear-zone-trigger id=2 enabled=0 width=600 height=816"},
               {"background-element",
                "initial-trigger id=5 event=2\nevent id=2 p=\ndo-trigger p=1,2\nbackground-element"}}),
         ""},
        // do-trigger p=ON,ID: the first value switches on, the second names what.
        {"a zone of another id",
         edit({{zone, "win-zone id=3 width=600 height=816"}, {script, "event id=1 p=\ndo-trigger p=1,3\n"}}), ""},
        {"the values the wrong way round",
         edit({{zone, "win-zone id=3 width=600 height=816"}, {script, "event id=1 p=\ndo-trigger p=3,1\n"}}),
         "k.level:44:1: win-zone 3 is never switched on"},
        // An event's steps are the script lines right below it: another line between cuts them off.
        {"a step cut off from its event", edit({{script, "event id=1 p=\nitem x=12 y=12\ndo-trigger p=1,1\n"}}),
         "k.level:44:1: win-zone 1 is never switched on"},
        {"a positional trigger that fires no time",
         edit({{clear, "positional-trigger id=2 enabled=1 inside=1 width=600 height=300 repeat=0"}}),
         "k.level:45:65: positional-trigger 2 never fires, so win-zone 1 never comes on: its repeat is 0"},
        // Only a boss leaves a win zone when it is beaten: a plain enemy is no ending.
        {"a plain enemy in place of the win lines",
         edit({{zone + "\n" + clear + " event=1\n", plainEnemy}, {script, ""}}),
         "k.level:44:24: the level never ends: enemy 3 of kind 0 is no boss"},
        {"a plain enemy's kind said as written",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 x=300 y=200 kind=-1 life=5\n"}, {script, ""}}),
         "k.level:44:24: the level never ends: enemy 3 of kind -1 is no boss"},
        {"a boss in place of the win lines",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\n" + turbo},
               {script, ""}}),
         ""},
        // The Snake's intro ends at the end of a path it crawls at its own speed; a way it lacks
        // it makes up from the balls' paths.
        {"a Snake of no speed in place of the win lines",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 x=300 y=200 kind=1 life=5\n"}, {script, ""}}),
         "k.level:44:24: the Snake needs a speed: at speed=0 it never moves"},
        {"a Snake of speed 0 beside the win lines",
         edit({{"background-element", "enemy id=3 x=300 y=200 kind=1 speed=0 life=5\nbackground-element"}}),
         "k.level:49:31: the Snake needs a speed"},
        {"a Snake of speed 1",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 kind=1 speed=1\n" + turbo}, {script, ""}}), ""},
        {"a Snake of a negative speed, read as a fast one",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 kind=1 speed=-1\n" + turbo}, {script, ""}}), ""},
        // Without a way to a fire ball, the Snake that ends the level is never beaten.
        {"a Snake with no way to a fire ball",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\n"}, {script, ""}}),
         "k.level:44:24: enemy 3, the Snake, is beaten only by a fire ball in its mouth, and the level has no way to "
         "one"},
        {"a Snake with a fire ball in a brick",
         edit({{zone + "\n" + clear + " event=1\n",
                "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\nitem x=300 y=564 item=fire-ball\n"},
               {script, ""}}),
         ""},
        {"a Snake with a fire ball on no brick",
         edit({{zone + "\n" + clear + " event=1\n",
                "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\nitem x=12 y=12 item=fire-ball\n"},
               {script, ""}}),
         "k.level:44:24: enemy 3, the Snake, is beaten only by a fire ball"},
        {"a Snake with a vortex cannon that is off",
         edit({{zone + "\n" + clear + " event=1\n",
                "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\nvortex-cannon x=300 y=400\n"},
               {script, ""}}),
         "k.level:44:24: enemy 3, the Snake, is beaten only by a fire ball"},
        {"a Snake beside the win lines",
         edit({{"background-element", "enemy id=3 kind=1 speed=4\nbackground-element"}}), ""},
        {"a Gel of no speed", edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 kind=4 life=5\n"}, {script, ""}}),
         ""},
        // The halves the Gel brothers split into wait for a Gel to join: alone they end nothing.
        {"Mr Bonus in place of the win lines",
         edit({{zone + "\n" + clear + " event=1\n", "enemy id=3 x=300 y=200 kind=7 life=5\n"}, {script, ""}}),
         "k.level:44:24: the level never ends: enemy 3 of kind 7 is no boss"},
        {"Mr Malus beside the win lines",
         edit({{"background-element", "enemy id=3 x=300 y=200 kind=8 life=5\nbackground-element"}}), ""},
        {"a plain enemy beside the win lines", edit({{"background-element", plainEnemy + "background-element"}}), ""},
        // The game holds 40 triggers and leaves out the rest, the win zone among them maybe.
        {"40 triggers", edit({{"background-element", triggers(38, "background-element")}}), ""},
        {"41 triggers", edit({{"background-element", triggers(39, "background-element")}}),
         "k.level:87:1: positional-trigger is trigger 41 of the level, and the game holds only 40"},
        {"40 triggers and a boss's own win zone",
         edit({{"background-element",
                triggers(38, "enemy id=3 x=300 y=200 kind=1 speed=4 life=5\nbackground-element")}}),
         "k.level:87:1: enemy is trigger 41 of the level"},
        // An event's steps run in order within a frame: switched on and off again, nothing is on.
        {"a win zone switched on and off in one event", edit({{script, script + "do-trigger p=0,1\n"}}),
         "k.level:49:12: this step switches win-zone 1 off again in the same event, before a frame has passed"},
        {"a trigger leading to it switched on and off in one event",
         edit(
             {{clear, "clear-zone-trigger id=2 enabled=0 width=600 height=816"},
              {"background-element",
               "initial-trigger id=5 event=2\nevent id=2 p=\ndo-trigger p=1,2\ndo-trigger p=0,2\nbackground-element"}}),
         "k.level:52:12: this step switches clear-zone-trigger 2 off again in the same event"},
        {"switched off and on again", edit({{script, "event id=1 p=\ndo-trigger p=0,1\ndo-trigger p=1,1\n"}}), ""},
        {"switched off after a wait", edit({{script, script + "do-wait p=500\ndo-trigger p=0,1\n"}}), ""},
        // A wait is counted in the frame it begins: one of a frame or less is over at once.
        {"switched off after a wait of no time", edit({{script, script + "do-wait p=0\ndo-trigger p=0,1\n"}}),
         "k.level:49:9: do-wait p=0 keeps win-zone 1 on for only 0 of the 2 frames (16 ms each) a win zone needs, one "
         "to take the ball and one to end the level, before line 50 switches it off again"},
        {"switched off after a negative wait", edit({{script, script + "do-wait p=-5\ndo-trigger p=0,1\n"}}),
         "k.level:49:9: do-wait p=-5 keeps win-zone 1 on for only 0 of the 2 frames"},
        {"switched off after a wait of a frame", edit({{script, script + "do-wait p=16\ndo-trigger p=0,1\n"}}),
         "k.level:49:9: do-wait p=16 keeps win-zone 1 on for only 0 of the 2 frames"},
        // Triggers that fire together start their events in one frame, one after the other.
        {"a second clear zone on the same box switching the win zone off",
         edit({{clear + " event=1", clear + " event=1\n" + clear3},
               {"background-element", offEvent + "background-element"}}),
         "k.level:51:12: this step switches win-zone 1 off in the frame it is switched on: clear-zone-trigger 2 and "
         "clear-zone-trigger 3 fire together"},
        {"two positional triggers on one box, on and off",
         edit({{clear + " event=1", ball(2) + " event=1\n" + ball(3) + " event=2"},
               {"background-element", offEvent + "background-element"}}),
         "k.level:51:12: this step switches win-zone 1 off in the frame it is switched on: positional-trigger 2 and "
         "positional-trigger 3 fire together"},
        {"the one switching off first",
         edit({{clear, clear3 + "\n" + clear}, {"background-element", offEvent + "background-element"}}), ""},
        {"switching off after a wait",
         edit({{clear + " event=1", clear + " event=1\n" + clear3},
               {"background-element", "event id=2 p=\ndo-wait p=500\ndo-trigger p=0,1\nbackground-element"}}),
         ""},
        // A ball is in a zone by its centre, which keeps a radius off the field's edges: a zone on
        // the field by less than that is out of its reach; a negative size is no size.
        {"a win zone 5 px on the field", edit({{zone, "win-zone id=1 x=595 width=600 height=816"}}),
         "k.level:44:15: win-zone 1 lies only 5 x 816 pixels on the field, at its edge, narrower than a ball of 28 "
         "pixels"},
        {"a win zone along the top", edit({{zone, "win-zone id=1 width=600 height=10"}}),
         "k.level:44:25: win-zone 1 lies only 600 x 10 pixels on the field, at its edge"},
        {"a win zone reaching a ball's radius onto the field",
         edit({{zone, "win-zone id=1 x=585 width=600 height=816"}}), ""},
        {"a narrow win zone a ball crosses", edit({{zone, "win-zone id=1 x=300 width=10 height=816"}}), ""},
        // Anywhere, a zone smaller than a ball both ways is one a ball hardly ever lands in.
        {"a 1 x 1 win zone in the middle", edit({{zone, "win-zone id=1 x=300 y=400 width=1 height=1"}}),
         "k.level:44:27: win-zone 1 leaves a ball's centre only 1 x 1 pixels, less than a ball of 28 pixels both ways"},
        {"a win zone a ball across", edit({{zone, "win-zone id=1 x=286 y=400 width=28 height=28"}}), ""},
        // A trigger the win zone waits on lies where a ball can be; a hit-bricks box holds a brick.
        {"a positional trigger off the field",
         edit({{clear + " event=1",
                "positional-trigger id=2 enabled=1 inside=1 x=700 width=24 height=24 repeat=1 event=1"}}),
         "k.level:45:44: positional-trigger 2 lies outside the field of 600 x 850 pixels, so no ball enters it and "
         "win-zone 1 never comes on"},
        {"a positional trigger 5 px on the field",
         edit({{clear + " event=1",
                "positional-trigger id=2 enabled=1 inside=1 x=595 width=600 height=816 repeat=1 event=1"}}),
         "k.level:45:44: positional-trigger 2 lies only 5 x 816 pixels on the field, at its edge"},
        {"a positional trigger of 5 x 5 pixels",
         edit({{clear + " event=1",
                "positional-trigger id=2 enabled=1 inside=1 x=300 y=300 width=5 height=5 repeat=1 event=1"}}),
         "k.level:45:56: positional-trigger 2 leaves a ball's centre only 5 x 5 pixels"},
        {"a positional trigger over the top", edit({{clear + " event=1", ball(2) + " event=1"}}), ""},
        {"a hit-bricks trigger over no brick",
         edit({{clear + " event=1", "hit-bricks-trigger id=2 enabled=1 width=24 height=24 event=1 repeat=1"}}),
         "k.level:45:1: hit-bricks-trigger 2 holds no brick a ball can hit, so it never fires"},
        {"a hit-bricks trigger over the kite's nose",
         edit({{clear + " event=1",
                "hit-bricks-trigger id=2 enabled=1 x=288 y=336 width=10 height=10 event=1 repeat=1"}}),
         ""},
        // Iron breaks and counts towards the win: a kite of iron ends like any.
        {"a kite of iron",
         edit({{"legend A plain-sky", "legend A iron"},
               {"legend B plain-yellow", "legend B iron-side-1"},
               {"legend C strong-red", "legend C iron-side-2"},
               {"legend D plain-purple", "legend D iron-side-3"},
               {"legend E plain-pink", "legend E iron-side-4"}}),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectVerdict(c.text, "k.level", c.error);
    }
}

// A win zone an event switches on, then off after a do-wait, is on for the frames the game's event
// runner gives it, and ends the level only if that is two (one to take the ball, one to end the
// level): the wait loses a frame's time in the frame the event starts (before the zone is seen
// there when the trigger that started it is seen first, or fires as a ball hits), and after an
// earlier wait from the next frame on. Any other trigger an event switches off again never starts
// its own event, since none starts while one runs.
TEST(LevelTextNamed, AWinZoneSwitchedOffAfterAWaitIsOnTheFramesTheGameGivesIt)
{
    const std::string kite = test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
    const std::string zone = "win-zone id=1 width=600 height=816\n",
                      clear = "clear-zone-trigger id=2 enabled=1 width=600 height=816 event=1\n",
                      hit = "hit-bricks-trigger id=2 enabled=1 x=288 y=336 width=10 height=10 event=1 repeat=1\n",
                      script = "event id=1 p=\ndo-trigger p=1,1\n";
    ASSERT_NE(kite.find(zone + clear), std::string::npos);
    ASSERT_NE(kite.find(script), std::string::npos);
    auto level = [&](const std::string& triggers, const std::string& steps) {
        std::string text = kite;
        text.replace(text.find(zone + clear), (zone + clear).size(), triggers);
        text.replace(text.find(script), script.size(), steps);
        return text;
    };
    const struct {
        const char* what;
        std::string triggers, before;  // the steps before the win zone's
        int line;                      // of the do-wait
        std::vector<int> waits;        // from -32768 up, each case
        std::vector<int> frames;       // the zone is on for
        int enough;                    // a wait has to be longer than
    } kinds[] = {
        {"started by the clear zone on the line after the zone",
         zone + clear,
         "",
         49,
         {-32768, -1, 0, 1, 15, 16, 17, 31, 32, 33, 48, 49, 500, 32767},
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 31, 2047},
         32},
        {"started by the clear zone on the line before it",
         clear + zone,
         "",
         49,
         {-1, 0, 1, 15, 16, 17, 32, 33},
         {0, 0, 1, 1, 1, 2, 2, 3},
         16},
        {"started by a ball's hit", zone + hit, "", 49, {0, 1, 16, 17, 32, 33}, {0, 1, 1, 2, 2, 3}, 16},
        {"after an earlier wait",
         zone + clear,
         "do-wait p=500\n",
         50,
         {-1, 0, 1, 16, 17, 32, 33},
         {0, 0, 1, 1, 2, 2, 3},
         16},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(k.waits.size(), k.frames.size());
        for (size_t i = 0; i < k.waits.size(); ++i) {
            SCOPED_TRACE(k.waits[i]);
            const std::string wait = std::to_string(k.waits[i]);
            const std::string text =
                level(k.triggers,
                      "event id=1 p=\n" + k.before + "do-trigger p=1,1\ndo-wait p=" + wait + "\ndo-trigger p=0,1\n");
            const std::string error =
                k.frames[i] >= 2 ? ""
                                 : "k.level:" + std::to_string(k.line) + ":9: do-wait p=" + wait +
                                       " keeps win-zone 1 on for only " + std::to_string(k.frames[i]) +
                                       " of the 2 frames (16 ms each) a win zone needs, one to take the ball and one "
                                       "to end the level, before line " +
                                       std::to_string(k.line + 1) +
                                       " switches it off again: win-zone 1 never ends the level; wait more than " +
                                       std::to_string(k.enough) + " ms";
            expectVerdict(text, "k.level", error.c_str());
        }
    }
    // A do-wait-held may last for ever; a zone switched on again, or never off, stays on.
    const struct {
        const char* what;
        std::string steps;
        const char* error;
    } cases[] = {
        {"a do-wait-held between", "do-trigger p=1,1\ndo-wait-held p=0\ndo-trigger p=0,1\n", ""},
        {"a short wait, then on again", "do-trigger p=1,1\ndo-wait p=20\ndo-trigger p=0,1\ndo-trigger p=1,1\n", ""},
        {"two short waits", "do-trigger p=1,1\ndo-wait p=16\ndo-wait p=16\ndo-trigger p=0,1\n",
         "k.level:50:9: do-wait p=16 keeps win-zone 1 on for only 1 of the 2 frames"},
        {"two short waits enough", "do-trigger p=1,1\ndo-wait p=16\ndo-wait p=17\ndo-trigger p=0,1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectVerdict(level(zone + clear, "event id=1 p=\n" + c.steps), "k.level", c.error);
    }
    // A clear zone the win zone waits on, switched on and off again by the event that started.
    const std::string off = "k.level:53:12: this step switches clear-zone-trigger 2 off again before its event ends";
    const struct {
        const char* between;
        std::string error;
    } leading[] = {{"do-wait p=0\n", off},     {"do-wait p=17\n", off},     {"do-wait p=500\n", off},
                   {"do-wait p=32767\n", off}, {"do-wait-held p=0\n", off}, {"item x=12 y=12\n", ""}};
    for (const auto& l : leading) {
        SCOPED_TRACE(l.between);
        std::string text = level(zone + "clear-zone-trigger id=2 enabled=0 width=600 height=816 event=1\n", script);
        text.replace(text.find("background-element"), 0,
                     std::string("initial-trigger id=5 event=2\nevent id=2 p=\ndo-trigger p=1,2\n") + l.between +
                         "do-trigger p=0,2\n");
        expectVerdict(text, "k.level", l.error.c_str());
    }
}

// Paths are made as their records come, into the game's tables after the balls' own: a path-start
// before the open path's path-end loses a path, and past the tables paths are cut.
TEST(LevelTextNamed, PathsAreTheOnesTheGameMakes)
{
    EXPECT_EQ(leveltext::kLevelPaths + 30, int(std::size(CAIGame::s_pathIndex)));
    EXPECT_EQ(leveltext::kLevelPathNodes + 2 * 30, int(std::size(CAIGame::s_pathNode)));
    const std::string kite = test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level");
    ASSERT_EQ(kite.substr(kite.size() - 25), "background-element set=0\n");  // its line 49
    auto path = [](int id, int nodes, bool end = true) {
        std::string out = "path-start id=" + std::to_string(id) + " x=10 y=10\n";
        for (int i = 0; i < nodes; ++i)
            out += "path-node x=20 y=20\n";
        return out + (end ? "path-end x=30 y=30\n" : "");
    };
    auto paths = [&](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += path(30 + i, 0);
        return out;
    };
    const struct {
        const char* what;
        std::string lines;
        const char* error;
    } cases[] = {
        {"a path", path(30, 1), ""},
        {"two paths", path(30, 1) + path(31, 2), ""},
        {"a path-start before the path-end", path(30, 1, false) + path(31, 1),
         "k.level:50:1: this path-start has no path-end before the next path-start (line 52): the game runs this path "
         "on into that one's nodes and never makes path 31"},
        {"a path never ended", path(30, 0) + path(31, 3, false),
         "k.level:52:1: this path-start has no path-end, so the game never makes path 31"},
        {"nodes and ends outside a path", "path-node x=1 y=1\npath-end x=2 y=2\n" + path(30, 1) + "path-end x=3 y=3\n",
         ""},
        {"80 nodes", path(30, 78), ""},
        {"81 nodes", path(30, 79),
         "k.level:130:1: this path-end is node 81 of the level's paths, and the game holds only 80"},
        {"81 nodes in two paths", path(30, 40) + path(31, 38),
         "k.level:130:1: this path-node is node 81 of the level's paths"},
        {"20 paths", paths(20), ""},
        {"21 paths", paths(21), "k.level:90:1: this path-start is path 21 of the level, and the game holds only 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectVerdict(kite + c.lines, "k.level", c.error);
    }
}

// The fire ball a freeze level needs lies in a brick, to fall when that breaks: the README's Thaw
// passes, and is refused with its fire balls off the field or on empty cells.
TEST(LevelTextNamed, AFreezeLevelsFireBallLiesInABrick)
{
    std::vector<std::string> shown;
    ASSERT_TRUE(test::readmeLevels(test::readFile(test::sourceDir() + "/levels/README.md"), shown));
    const auto thaw =
        std::find_if(shown.begin(), shown.end(), [](const std::string& t) { return t.rfind("# Thaw:", 0) == 0; });
    ASSERT_NE(thaw, shown.end());
    const std::string balls =
        "item x=180 y=84 item=fire-ball direction=1\nitem x=300 y=84 item=fire-ball "
        "direction=1\nitem x=420 y=84 item=fire-ball direction=1\n";
    const size_t at = thaw->find(balls);
    ASSERT_NE(at, std::string::npos);
    // Thaw with `lines` in place of its fire balls, and `step` added to its event.
    auto with = [&](const std::string& lines, const std::string& step = "") {
        std::string text = thaw->substr(0, at) + lines;
        text.insert(text.find("do-trigger p=1,1\n") + 17, step);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        const char* error;  // "" when it compiles
    } cases[] = {
        {"Thaw", *thaw, ""},
        {"its one fire ball in a red brick", with("item x=300 y=84 item=fire-ball direction=1\n"), ""},
        {"its one fire ball off the field", with("item x=5000 y=84 item=fire-ball direction=1\n"),
         "t.level:23:6: this fire ball lies on no brick a ball breaks, so it never falls and the freeze bricks never "
         "break"},
        {"its fire balls on empty cells", with("item x=12 y=84 item=fire-ball\nitem x=300 y=200 item=fire-ball\n"),
         "t.level:23:6: this fire ball lies on no brick a ball breaks"},
        {"one of them in a brick", with("item x=12 y=84 item=fire-ball\nitem x=300 y=84 item=fire-ball\n"), ""},
        {"a vortex cannon below the field", with("vortex-cannon x=300 y=900\n"),
         "t.level:23:21: vortex-cannon lies outside the field of 600 x 850 pixels, so no ball reaches it"},
        // Off, a cannon or a box gives nothing, unless a step switches it on; a box gives a fire
        // ball only of its power 2.
        {"a vortex cannon", with("vortex-cannon id=9 x=300 y=400 enabled=1\n"), ""},
        {"a vortex cannon that is off", with("vortex-cannon id=9 x=300 y=400 enabled=0\n"),
         "t.level:23:32: vortex-cannon 9 is off and no do-modifier switches it on, so it gives no fire ball"},
        {"a vortex cannon switched on", with("vortex-cannon id=9 x=300 y=400 enabled=0\n", "do-modifier p=1,9\n"), ""},
        {"a vortex cannon switched on of another id",
         with("vortex-cannon id=9 x=300 y=400 enabled=0\n", "do-modifier p=1,8\n"),
         "t.level:24:32: vortex-cannon 9 is off"},
        {"a vortex cannon switched off", with("vortex-cannon id=9 x=300 y=400 enabled=0\n", "do-modifier p=0,9\n"),
         "t.level:24:32: vortex-cannon 9 is off"},
        {"a change-ball box of the fire ball",
         with("change-ball-box id=10 x=264 y=400 width=72 height=72 power=2 "
              "value=3000 enabled=1\n"),
         ""},
        {"a change-ball box that is off",
         with("change-ball-box id=10 x=264 y=400 width=72 height=72 power=2 "
              "value=3000 enabled=0\n"),
         "t.level:23:73: change-ball-box 10 is off and no do-modifier switches it on"},
        {"a change-ball box switched on",
         with("change-ball-box id=10 x=264 y=400 width=72 height=72 power=2 "
              "value=3000 enabled=0\n",
              "do-modifier p=1,10\n"),
         ""},
        {"a vortex cannon switched on by an event that never starts",
         with("vortex-cannon id=9 x=300 y=400 enabled=0\nevent id=7 p=\ndo-modifier p=1,9\n"),
         "t.level:23:32: vortex-cannon 9 is off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectVerdict(c.text, "t.level", c.error);
    }
    // The one fire ball across Thaw's rows and columns: the ice (row 2, columns 6-18) holds it
    // back, the red under it (row 3) lets it fall, the empty cells round them never hold it.
    const char* const ice = "t.level:23:6: this fire ball lies in a freeze brick, which only a fire ball breaks";
    const char* const none = "t.level:23:6: this fire ball lies on no brick a ball breaks";
    const struct {
        int x, y;
        const char* error;
    } places[] = {{300, 47, none}, {300, 48, ice},  {300, 71, ice}, {300, 72, ""},  {300, 95, ""},
                  {300, 96, none}, {143, 60, none}, {144, 60, ice}, {455, 60, ice}, {456, 60, none},
                  {143, 84, none}, {144, 84, ""},   {455, 84, ""},  {456, 84, none}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const std::string item = "item x=" + std::to_string(p.x) + " y=" + std::to_string(p.y) + " item=fire-ball\n";
        expectVerdict(with(item), "t.level", p.error);
        // Another way to a fire ball leaves it be.
        expectVerdict(with(item + "item x=300 y=84 item=fire-ball\n"), "t.level", "");
        expectVerdict(with(item + "vortex-cannon x=300 y=400 enabled=1\n"), "t.level", "");
    }
    // A ring holds a brick in its middle, its own cell none: a fire ball in a freeze brick there
    // waits for a fire ball; on the ring itself it falls when the ring breaks.
    std::string ringed = with("");
    ringed.replace(ringed.find("legend R plain-red\n"), 19, "legend R plain-red\nlegend O ring\n");
    const std::string rows = "......RRRRRRRRRRRRR......\n.........................\n.........................\n";
    ASSERT_NE(ringed.find(rows), std::string::npos);
    const std::string withIce = std::string(ringed).replace(
        ringed.find(rows), rows.size(),
        "......RRRRRRRRRRRRR......\n..O......................\n...F.....................\n");
    const std::string bare = std::string(ringed).replace(
        ringed.find(rows), rows.size(),
        "......RRRRRRRRRRRRR......\n..O......................\n.........................\n");
    const struct {
        const char* what;
        const std::string& level;
        int x, y;
        const char* error;
    } rings[] = {
        {"in the ice in a ring's middle", withIce, 84, 132, "t.level:24:6: this fire ball lies in a freeze brick"},
        {"on the ring round the ice", withIce, 60, 108, ""},
        {"on the ring's far corner", withIce, 119, 155, ""},
        {"in an empty ring's middle", bare, 84, 132, "t.level:24:6: this fire ball lies on no brick a ball breaks"},
        {"on an empty ring", bare, 108, 108, ""},
    };
    for (const auto& r : rings) {
        SCOPED_TRACE(r.what);
        expectVerdict(r.level + "item x=" + std::to_string(r.x) + " y=" + std::to_string(r.y) + " item=fire-ball\n",
                      "t.level", r.error);
    }
    // A change-ball box's powers: only 2 makes a fire ball (3000, 65535 and -1 past the table).
    for (const int power : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 3000}) {
        SCOPED_TRACE(power);
        const std::string box = "change-ball-box id=10 x=264 y=400 width=72 height=72 power=" + std::to_string(power) +
                                " value=3000 enabled=1\n";
        expectVerdict(with(box), "t.level",
                      power == 2 ? ""
                                 : ("t.level:23:54: this change-ball-box has power=" + std::to_string(power) +
                                    ", which gives no fire ball (power=2 does), so the freeze bricks never break")
                                       .c_str());
    }
}

// A fault is also a text of the game's string table with its arguments apart, for the editor to
// say in the player's language: the English filled with them is the message the tools print, the
// words from the file among them as printable and cut as in the message.
TEST(LevelTextNamed, FaultsCarryTheirTextAndArguments)
{
    std::map<int, std::string> english;
    for (const leveltext::FaultText& f : leveltext::FaultTexts()) {
        EXPECT_TRUE(english.emplace(f.id, f.english).second) << f.id << " twice";
        // The compiler's, then those of reading a player's files and sets (1362-1365: the editor's),
        // then the compiler's later ones.
        EXPECT_TRUE((f.id >= 1300 && f.id <= 1361) || (f.id >= 1366 && f.id <= 1374) ||
                    (f.id >= 1400 && f.id <= 1407) || (f.id >= 1410 && f.id <= 1423) || (f.id >= 1473 && f.id <= 1482))
            << f.id;
    }
    const std::string racket = "single-racket id=1 x=300 y=768 range=510 start=1 size=1 protagonist=1 enabled=1\n";
    const std::string longWord(300, 'q');
    const struct {
        std::string text;
        int id;
        std::vector<std::string> args;
    } cases[] = {
        {"size 1 1\nmap\n.\nwin-zone width=-1x\n", 1300, {"width", "-1x"}},
        {"size 1 1\nmap\n.\nrec 35 id=300\n", 1301, {"id", "0", "255", "300"}},
        {"size 1 1\nmap\n.\nsingle-racket rnge=5\n", 1311, {"single-racket", "rnge", "range"}},
        {"size 1 1\nmap\n.\nvalue v=1 w=2\n", 1305, {"w"}},
        {"size 3 1\nmap\n..\n", 1334, {"3", "3", "2"}},
        {"size 1 1\nlegend A " + longWord + "\n", 1328, {std::string(12, 'q') + "..." + std::string(25, 'q')}},
        {"clock 5\nsize 1 1\n", 1318, {"clock", "30", "900"}},
        {"size 1 1\nmap\n.\n" + std::string(leveltext::kMaxTextBytes, '#'), 1314, {"256"}},
        {"size 3 2\nlegend W wide\nlegend A plain-red\nmap\nWA.\n...\n" + racket + "win-zone enabled=1\n",
         1353,
         {"wide", "2", "1", "1", "0"}},
        {"size 2 1\nlegend A plain-red\nmap\nA.\nwin-zone enabled=1\n", 1357, {}},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + racket + "enemy id=7 kind=2\n", 1411, {"7", "2"}},
        {"size 2 1\nlegend A plain-red\nmap\nA.\n" + racket + "win-zone id=1 width=24 height=-24\n",
         1413,
         {"1", "height", "-24"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        leveltext::Error e;
        ASSERT_TRUE(leveltext::Compile(c.text, "p.level", &e, true).empty());
        EXPECT_EQ(e.text, c.id) << e.Text();
        EXPECT_EQ(e.args, c.args);
        ASSERT_TRUE(english.count(e.text));
        EXPECT_EQ(e.message, leveltext::Fill(english[e.text], e.args));
    }
    // A text of fewer directives than arguments leaves the rest out; one of more fills them empty.
    EXPECT_EQ(leveltext::Fill("%s and %d, 100%", {"a", "1", "b"}), "a and 1, 100%");
    EXPECT_EQ(leveltext::Fill("%s-%s-%s", {"a"}), "a--");
    // A Korean pair after a directive becomes the particle its argument takes.
    EXPECT_EQ(leveltext::Fill("%s이(가) %d을(를) '%s'은(는)", {"트리거", "3", "벽돌"}), "트리거가 3을 '벽돌'은");
}

// A file written again keeps the player's letters and every comment, each where it stood.
TEST(LevelTextNamed, WritingAgainKeepsLettersAndComments)
{
    const char* text =
        "# Zigzag\n# by Ann\nsize 3 2\nlegend z plain-red  # red ones\nlegend Q metal\n# the map\nmap\nQ.z\n"
        "zz.\n# the racket\nsingle-racket id=1 x=36 y=40 start=1 protagonist=1 enabled=1\nwin-zone id=2 "
        "enabled=1  # ends it\n# the end\n";
    leveltext::Document doc;
    leveltext::Error e;
    ASSERT_TRUE(leveltext::Parse(text, "z.level", doc, e)) << e.Text();
    const std::string written = leveltext::Write(doc);
    EXPECT_EQ(written,
              "# Zigzag\n# by Ann\nsize 3 2\nlegend Q metal\nlegend z plain-red\n# red ones\n# the map\nmap\n"
              "Q.z\nzz.\n# the racket\nsingle-racket id=1 x=36 y=40 unused=0 range=0 start=1 size=0 "
              "orientation=0 protagonist=1 enabled=1\n# ends it\nwin-zone id=2 x=0 y=0 width=0 height=0 "
              "enabled=1\n# the end\n");
    // A tile the player gave no letter gets one none of theirs takes.
    doc.tiles[1] = leveltext::TileByName("plain-blue");
    doc.legendNames[leveltext::TileByName("plain-green")] = "A";
    const std::string more = leveltext::Write(doc);
    EXPECT_NE(more.find("legend A plain-blue\n"), std::string::npos) << more;
    doc.legendNames[leveltext::TileByName("metal")] = "A";  // two tiles, one letter: the second gives way
    leveltext::Document again;
    ASSERT_TRUE(leveltext::Parse(leveltext::Write(doc), "z.level", again, e)) << e.Text() << leveltext::Write(doc);
    EXPECT_EQ(leveltext::Build(again), leveltext::Build(doc));
}

// Converting names the numeric form's records and kinds and keeps every other line as written.
TEST(LevelTextNamed, ConvertingKeepsEveryLineItDoesNotConvert)
{
    const std::string text =
        "# Old one\r\nlocation 2\nclock 300\nmusic 4\nsize 2 1\nlegend x 13\nlegend y metal\nmap\nxy\n"
        "# racket\nrec 35 id=1 x=300 y=768 f9=510 f11=1 f17=1 f19=1  # low\nwin-zone id=2 enabled=1";
    leveltext::Document doc;
    leveltext::Error e;
    ASSERT_TRUE(leveltext::Parse(text, "o.level", doc, e)) << e.Text();
    const std::string converted = leveltext::Convert(text, doc);
    EXPECT_EQ(converted,
              "# Old one\r\nlocation 2\nclock 300\nmusic 4\nsize 2 1\nlegend x plain-green\nlegend y metal\n"
              "map\nxy\n# racket\nsingle-racket id=1 x=300 y=768 unused=0 range=510 start=1 size=0 orientation=0 "
              "protagonist=1 enabled=1  # low\nwin-zone id=2 x=0 y=0 width=0 height=0 enabled=1");
    leveltext::Document again;
    ASSERT_TRUE(leveltext::Parse(converted, "o.level", again, e)) << e.Text();
    EXPECT_EQ(leveltext::Build(again), leveltext::Build(doc));
    EXPECT_EQ(again.location, 2);
    EXPECT_EQ(again.clock, 300);
    EXPECT_EQ(again.music, 4);
}

}  // namespace
