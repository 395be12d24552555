// The level text form: compiled bytes, the printed form compiling back to the same bytes, and
// the line a mistake is reported on.
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

namespace {

// Prints through leveltext::Print and records a test failure, with Print's message, when it
// returns false. The text is returned either way.
std::string print(const std::vector<uint8_t>& bytes)
{
    std::string out, error;
    EXPECT_TRUE(leveltext::Print(bytes.data(), bytes.size(), out, &error)) << error;
    return out;
}

TEST(LevelText, CompilesTheItemsLayout)
{
    // Traced against the expected bytes: size gives 2, 1; then two zero bytes; then a layer count
    // of 1. The map's cells follow as 16-bit little-endian values (Q = -2 as FE FF, z = 300 as 2C
    // 01). The layer comes next as its width, height and hex bytes, then each record as its code
    // and fields.
    const std::vector<uint8_t> bytes = leveltext::Compile(
        "# two cells\n"
        "size 2 1\n"
        "legend Q -2\n"
        "legend z 300\n"
        "map\n"
        "Qz\n"
        "layer 2 1\n"
        "0a ff\n"
        "rec 53 x=513 y=2\n"
        "rec 1 v=65535\n"
        "rec 105 id=3 p=1,-1\n");
    // Record 53 is a byte id 0, x = 513 as 01 02, y = 2 as 02 00 and a zero byte. Record 105 ends
    // with its list p: a count of 2, then 1 and -1 as 16-bit values.
    const std::vector<uint8_t> expected = {2,    1,  0, 0, 1, 0xFE, 0xFF, 0x2C, 0x01, 2,    1,    0x0A,
                                           0xFF, 53, 0, 1, 2, 2,    0,    0,    1,    0xFF, 0xFF, 105,
                                           3,    0,  0, 0, 0, 2,    1,    0,    0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(LevelText, PrintedFormsCompileToTheSameBytes)
{
    // Only the bytes are compared after a round trip, not the text, since the printed form can
    // differ from what was written. For example, record 53 prints as ball-target, as the tests
    // below show. 'rec 100 p=' gives an empty list.
    const char* texts[] = {
        "size 0 0\n",
        "size 4 3\nlegend A 0\nlegend B 1\nmap\nAB..\n.BA.\n....\nlayer 3 2\n00 01 02\nfe fd fc\nlayer 0 0\n",
        "size 1 1\nmap\n.\nrec 48 id=9 x=10 y=20 f7=1 f9=2 f11=-5 f31=65535\nrec 22 b6=7 f23=3\n"
        "rec 100 p=\nrec 125 p=1,2,3\nrec 32 f15=9\nrec 40 f11=1\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        const std::vector<uint8_t> bytes = leveltext::Compile(text, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        const std::string printed = print(bytes);
        EXPECT_EQ(leveltext::Compile(printed, &error), bytes) << printed << error;
    }
}

TEST(LevelText, MistakesNameTheirLineAndColumnAndWhatWasExpected)
{
    // Columns count from 1 and point at the offending word. In 'legend A metal' the repeated A is
    // character 8; in 'rec 35 f9=70000' the value starts at 11.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"map\n", "line 1, column 1: map before the size line"},
        {"size 2 1\nmap\nA.\n", "line 3, column 1: no legend line for 'A'"},
        {"size 2 2\nmap\n..\n", "line 3, column 1: the map ends after 1 row(s), the size line (line 1) says 2"},
        {"size 3 1\nmap\n..\n", "line 3, column 3: a map row is 3 cells (3 characters), this one 2"},
        {"size 3 1\nmap\n....\n", "line 3, column 4: a map row is 3 cells (3 characters), this one 4"},
        {"size 2 1\nlegend A plain-red\nlegend A metal\nmap\nA.\n",
         "line 3, column 8: legend 'A' is given twice (first on line 2)"},
        {"size 1 1\nlegend A plain-gren\nmap\nA\n",
         "line 2, column 10: unknown brick kind 'plain-gren': did you mean plain-green?"},
        {"size 1 1\nmap\n.\nrec 8\n", "line 4, column 5: record code 8 has no size"},
        {"size 1 1\nmap\n.\nrec 53 f7=1\n", "line 4, column 8: record 53 has no field f7 (it has id, x, y and b6)"},
        {"size 1 1\nmap\n.\nrec 35 f9=70000\n", "line 4, column 11: f9 is -32768 to 65535, not 70000"},
        {"size 1 1\nmap\n.\nrec 35 id=300\n", "line 4, column 11: id is 0 to 255, not 300"},
        {"size 1 1\nmap\n.\nsingle-racket x=1 x=2\n", "line 4, column 19: x is given twice"},
        {"size 1 1\nmap\n.\nsingle-rocket x=1\n",
         "line 4, column 1: unknown line 'single-rocket': did you mean single-racket?"},
        {"size 1 1\nmap\n.\nsingle-racket rnge=5\n",
         "line 4, column 15: single-racket has no field rnge: did you mean range?"},
        {"size 1 1\nmap\n.\nitem item=multi-bal\n",
         "line 4, column 11: unknown item 'multi-bal': did you mean multi-ball?"},
        {"size 1 1\nmap\n.\nwin-zone width=40000\n", "line 4, column 16: width is -32768 to 32767, not 40000"},
        {"size 1 1\nmap\n.\nwin-zone width=-1x\n", "line 4, column 16: width takes a number, not '-1x'"},
        {"size 1 1\nlayer 2 1\n0a\n", "line 3, column 1: a layer line holds 2 hex bytes"},
        {"size 256 1\n", "line 1, column 6: expected size W H, each 0-255"},
        {"level 1\n", "line 1, column 1: unknown line 'level': expected size, legend, map, layer or a record kind"},
        {"# nothing\n", "line 1, column 1: no size line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // A failed compile gives an empty vector, and the error holds the whole message with its
        // position.
        EXPECT_TRUE(leveltext::Compile(c.text, &error).empty());
        EXPECT_EQ(error, c.error);
    }
}

// Words of a hostile file reach a message printable and cut to a line, whatever their bytes:
// as an unknown line, an unknown brick kind and an unknown field.
TEST(LevelText, AFilesWordsAreShownPrintableAndCut)
{
    // Each byte is 33 + (i*37) % 200, so 33 to 232. That means never a space or line break, and
    // many bytes above 127 that must not reach the message.
    std::string noise;
    for (int i = 0; i < 2000; ++i)
        noise.push_back(char(33 + (i * 37) % 200));  // no space, no line break: one word
    const std::string texts[] = {"size 1 1\n" + noise + "\n", "size 1 1\nlegend A " + noise + "\n",
                                 "size 1 1\nmap\n.\nsingle-racket " + noise + "=1\n"};
    for (const std::string& text : texts) {
        std::string error;
        EXPECT_TRUE(leveltext::Compile(text, &error).empty());
        EXPECT_FALSE(error.empty());
        // Whichever of the three places the word appears in, the message stays within 200
        // characters, all printable ASCII.
        EXPECT_LE(error.size(), 200u) << error;
        for (const char c : error)
            EXPECT_TRUE(c >= 32 && c < 127) << int(static_cast<unsigned char>(c));
    }
}

TEST(LevelText, PrintStopsWhereTheLoaderStops)
{
    std::string out, error;
    // A 3 by 3 map needs 9 two-byte cells after the five header bytes, 23 bytes in all, but the
    // item has 7.
    const std::vector<uint8_t> shortMap = {3, 3, 0, 0, 0, 0xFF, 0xFF};
    EXPECT_FALSE(leveltext::Print(shortMap.data(), shortMap.size(), out, &error));
    EXPECT_EQ(error, "the 3 x 3 map runs past the item's 7 bytes");
    // Size 0 0 and one layer, whose 4 by 4 grid needs 16 bytes where only one is left.
    const std::vector<uint8_t> layerCut = {0, 0, 0, 0, 1, 4, 4, 0};
    EXPECT_FALSE(leveltext::Print(layerCut.data(), layerCut.size(), out, &error));
    EXPECT_EQ(error, "tile layer 0 runs past the item's end");

    // Valid bytes followed by an unreadable record print up to that record, then a comment
    // counting the bytes left and saying why. Code 8 has no size, and code 35 is longer than the
    // two bytes that follow it.
    std::vector<uint8_t> bytes = leveltext::Compile("size 0 0\nrec 53 x=1 y=2\n");
    bytes.insert(bytes.end(), {8, 1, 2});
    EXPECT_EQ(print(bytes),
              "size 0 0\nmap\nball-target id=0 x=1 y=2\n"
              "# 3 bytes not read from here: code 8 has no size\n");
    // Drops the three bytes of the code 8 record before appending code 35's.
    bytes.resize(bytes.size() - 3);
    bytes.insert(bytes.end(), {35, 1, 2});
    EXPECT_EQ(print(bytes),
              "size 0 0\nmap\nball-target id=0 x=1 y=2\n"
              "# 3 bytes not read from here: code 35 cut by the item's end\n");
}

TEST(LevelText, MapsOfManyTilesTakeTwoCharactersACellOnlyWhenTheyMust)
{
    // A map of n different tiles, each once, in one row.
    auto item = [](int n) {
        // Header for an n by 1 map with no layers. Cell i holds i*3 in its low byte and i%2 in its
        // high byte, so all n values differ.
        std::vector<uint8_t> b = {uint8_t(n), 1, 0, 0, 0};
        for (int i = 0; i < n; ++i)
            b.push_back(uint8_t(i * 3)), b.push_back(uint8_t(i % 2));
        return b;
    };
    for (int n : {87, 88, 200}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> bytes = item(n);
        const std::string text = print(bytes);
        // The printer switches to 'cells 2' only from 88 different tiles up, while 87 still print
        // one character a cell. Both forms compile back to the same bytes.
        EXPECT_EQ(text.find("cells 2\n") != std::string::npos, n > 87);
        EXPECT_EQ(leveltext::Compile(text), bytes);
    }
    // Two characters a cell: the names and the empty cell take two.
    const std::vector<uint8_t> two = leveltext::Compile("size 3 1\ncells 2\nlegend AB 5\nlegend BA 6\nmap\nAB..BA\n");
    // (followed by the empty tile layer a text without one compiles to)
    EXPECT_EQ(two, (std::vector<uint8_t>{3, 1, 0, 0, 1, 5, 0, 0xFF, 0xFF, 6, 0, 3, 1, 0xFF, 0xFF, 0xFF}));
    // Each of these texts must fail; only the 'line ' start of the message is checked.
    for (const char* bad : {"size 1 1\nlegend A 1\ncells 2\nmap\nAA\n", "size 1 1\ncells 2\nlegend A 1\nmap\nA.\n",
                            "size 1 1\ncells 4\nmap\n....\n", "size 2 1\ncells 2\nlegend AB 1\nmap\nAB\n"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_TRUE(leveltext::Compile(bad, &error).empty());
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

}  // namespace

TEST(LevelTextLayers, ATextWithoutALayerGetsAnEmptyOneOfItsSize)
{
    std::string error;
    const std::vector<uint8_t> bytes = leveltext::Compile("size 2 3\nrec 53 x=1 y=2\n", &error);
    // Traced: 2, 3, two zero bytes, layer count 1 and six empty cells FF FF. Then comes the added
    // layer, 2, 3 and six FF bytes, and then record 53 with x 1 and y 2.
    const std::vector<uint8_t> expected = {2,    3,    0,    0,    1,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2,    3,    0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 53,   0,    1,    0,    2,    0,    0};
    EXPECT_EQ(bytes, expected) << error;
    // "layers 0" keeps an item without any, and is how one prints.
    const std::vector<uint8_t> none = leveltext::Compile("size 1 1\nlayers 0\n", &error);
    EXPECT_EQ(none, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0xFF, 0xFF})) << error;
    EXPECT_NE(print(none).find("layers 0\n"), std::string::npos);
    EXPECT_EQ(print(bytes),
              "size 2 3\nmap\n..\n..\n..\nball-target id=0 x=1 y=2\n");  // the empty layer is implied
    EXPECT_EQ(leveltext::Compile(print(none), &error), none);
    // A layers line with any count but 0 is refused, and the column (8) points at the count.
    EXPECT_TRUE(leveltext::Compile("size 1 1\nlayers 2\n", &error).empty());
    EXPECT_EQ(error, "line 2, column 8: layers 0 is the only count a line gives");
}
