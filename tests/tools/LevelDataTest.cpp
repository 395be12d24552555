// The sample data's levels: every pack "16" level item prints in the text form and compiles
// back to the same bytes, every level file of the repo prints back from its item, every mask
// names its brick type, every level and pool can start a ball, every win zone is switched on by
// the script, every boss level holds its boss, and every key hole lets its ball go again.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/BrickTypes.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/quendrax-data/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

struct LevelData : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string why;
        s_root = test::sampleDataRoot(&why);
        ASSERT_FALSE(s_root.empty()) << why;
    }
    static std::string item(int n)
    {
        const std::string path = formats::packs::ItemPath("16", n);
        return path.empty() ? "" : test::readFile(s_root + "/app/native/data/" + path);
    }
    static std::string text(int n)
    {
        const std::string bytes = item(n);
        std::string out, error;
        EXPECT_TRUE(leveltext::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, &error))
            << "item " << n << ": " << error;
        return out;
    }
    // The records of a printed level: code and fields by name.
    static std::vector<std::map<std::string, std::string>> records(const std::string& printed)
    {
        std::vector<std::map<std::string, std::string>> out;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string word;
            if (!(words >> word))
                continue;
            const int code = leveltext::RecordByName(word);
            if (code < 0)
                continue;
            // Fields by their offset (f7, f9 ...), items by their stored value.
            const std::vector<std::string> fields = leveltext::FieldNames(code);
            std::map<std::string, std::string> r;
            r["code"] = std::to_string(code);
            while (words >> word) {
                std::string name = word.substr(0, word.find('=')), value = word.substr(word.find('=') + 1);
                const auto at = std::find(fields.begin(), fields.end(), name);
                if (at != fields.end())
                    name = "f" + std::to_string(7 + 2 * (at - fields.begin()));
                if (code == 20 && name == "f7" && leveltext::ItemByName(value) >= 0)
                    value = std::to_string(leveltext::ItemByName(value));
                r[name] = value;
            }
            out.push_back(r);
        }
        return out;
    }
    static std::string s_root;
};

std::string LevelData::s_root;

TEST_F(LevelData, EveryLevelItemPrintsAndCompilesToTheSameBytes)
{
    int items = 0;
    for (int n = 2; n < 166; ++n) {
        const std::string bytes = item(n);
        // 107-109 are unused; 110, the templates, prints with two characters a cell.
        if (bytes.empty() || (n >= 107 && n <= 109))
            continue;
        SCOPED_TRACE(n);
        std::string error;
        const std::vector<uint8_t> again = leveltext::Compile(text(n), &error);
        EXPECT_EQ(std::string(again.begin(), again.end()), bytes) << error;
        ++items;
    }
    EXPECT_EQ(items, 105 + 4 + 1 + 19 + 32);  // levels, pools, templates, structures, mini maps
}

// A level file without its comments, trailing blanks and empty lines: what a print of its item
// must say again.
std::string withoutComments(const std::string& text)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty())
            out += line + "\n";
    }
    return out;
}

// The lines that say how a file played on its own is played (location, clock, music): no item
// holds them.
std::string withoutPlayLines(const std::string& text)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("location ", 0) != 0 && line.rfind("clock ", 0) != 0 && line.rfind("music ", 0) != 0)
            out += line + "\n";
    return out;
}

// The levels folder is the source of every shipped level: the tool prints each built item as its
// file says it, so a file and the game's data cannot drift apart, and each file opens with the
// line that says what the level is for.
TEST_F(LevelData, EveryLevelFilePrintsBackFromItsBuiltItem)
{
    const std::string levels = std::string(QUENDRAX_SOURCE_DIR) + "/levels/";
    for (const auto& [path, n] : qdata::levelFileItems()) {
        SCOPED_TRACE(path);
        const std::string file = test::readFile(levels + path);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.rfind("# ", 0), 0u) << "the first line says what the level is for";
        const test::ToolResult printed =
            test::runTool("level 16:" + std::to_string(n) + " --data " + test::quoted(s_root + "/app/native/data"));
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(withoutComments(printed.out), withoutPlayLines(withoutComments(file)));
    }
}

TEST_F(LevelData, EveryMaskNamesTheFirstTypeWithItsKeys)
{
    const std::string masks = item(0), tables = item(1);
    // Type-2 records: type byte, n, n 16-bit values (column 1 colour key, column 2 shape key).
    std::vector<std::pair<int, int>> keys;
    for (size_t pos = 0; pos + 2 <= tables.size();) {
        const int type = uint8_t(tables[pos]);
        const size_t head = type == 9 ? 6 : 2;
        const int n = uint8_t(tables[pos + head - 1]);
        auto value = [&](int i) {
            return int(int16_t(uint8_t(tables[pos + head + 2 * size_t(i)]) |
                               uint8_t(tables[pos + head + 2 * size_t(i) + 1]) << 8));
        };
        if (type == 2 && n >= 3)
            keys.emplace_back(value(1), value(2));
        pos += head + 2 * size_t(n);
    }
    ASSERT_GE(keys.size(), 147u);  // the arcs' rows 123-146
    int typed = 0;
    for (size_t t = 0; t < masks.size(); ++t) {
        const int colour = uint8_t(masks[t]) & 15, shape = uint8_t(masks[t]) >> 4;
        const auto found = std::find(keys.begin(), keys.end(), std::pair{colour, shape});
        if (shape >= 13) {  // markers and edge pieces: no type
            EXPECT_EQ(found, keys.end()) << t;
            continue;
        }
        ASSERT_NE(found, keys.end()) << "tile " << t;
        if (t < size_t(leveltext::kTileCount)) {
            EXPECT_EQ(size_t(found - keys.begin()), t);
        } else {  // no tile of a level: the anchor of a look the game turns a brick to, its row past theirs
            EXPECT_GE(size_t(found - keys.begin()), size_t(bricktypes::kTypes)) << t;
            EXPECT_EQ(colour, 3) << "a damaged look";
        }
        ++typed;
    }
    EXPECT_EQ(typed, int(keys.size()));
}

TEST_F(LevelData, LevelsStartABallWinThroughTheirScriptAndHoldTheirBoss)
{
    const int bossKind[7] = {4, 1, 11, 9, 5, 6, 13};
    for (int n : [] {
             std::vector<int> v;
             for (int i = 2; i <= 106; ++i)
                 v.push_back(i);
             v.insert(v.end(), {130, 131, 133});
             return v;
         }()) {
        SCOPED_TRACE(n);
        const auto recs = records(text(n));
        auto is = [](const std::map<std::string, std::string>& r, const char* key, const char* value) {
            return r.count(key) && r.at(key) == value;
        };
        int starts = 0;
        for (const auto& r : recs)
            starts += (is(r, "code", "35") || is(r, "code", "34")) && is(r, "f11", "1") && is(r, "f17", "1") &&
                      is(r, "f19", "1");
        EXPECT_EQ(starts, 1);
        const int level = n - 2;
        if (level > 104)
            continue;
        const bool boss = level < 91 && level % 13 == 12;
        int bosses = 0, winZones = 0, switched = 0;
        std::string event;
        std::map<std::string, std::string> raisedBy;  // event id -> clear-zone trigger id
        for (const auto& r : recs) {
            if (is(r, "code", "48") && boss && r.at("f9") == std::to_string(bossKind[level / 13]))
                ++bosses;
            if (is(r, "code", "81"))
                raisedBy[r.at("f13")] = r.at("id");
            if (is(r, "code", "40") && is(r, "f11", "0"))
                ++winZones;
            if (is(r, "code", "100"))
                event = r.at("id");
            if (is(r, "code", "106") && r.at("p") == "1,1" && raisedBy.count(event))
                ++switched;
        }
        EXPECT_EQ(bosses, boss ? 1 : 0);
        EXPECT_EQ(winZones, boss ? 0 : 1);
        EXPECT_EQ(switched, boss ? 0 : 1);
    }
}

// A key hole holds its ball until the event it starts releases it: without that event the ball
// stays in the hole for good and the level can no longer be finished.
TEST_F(LevelData, EveryKeyHoleStartsAnEventThatReleasesItsBall)
{
    int holes = 0;
    for (int n = 2; n <= 106; ++n) {
        SCOPED_TRACE(n);
        std::string event;
        std::map<std::string, std::set<std::string>> releases;      // event id -> key holes it releases
        std::vector<std::pair<std::string, std::string>> keyHoles;  // key-hole id, event id
        for (const auto& r : records(text(n))) {
            if (r.at("code") == "85")
                keyHoles.emplace_back(r.at("id"), r.at("f11"));
            else if (r.at("code") == "100")
                event = r.at("id");
            else if (r.at("code") == "121" && !event.empty())
                releases[event].insert(r.at("p"));
        }
        for (const auto& [hole, startsEvent] : keyHoles) {
            ++holes;
            EXPECT_TRUE(releases[startsEvent].count(hole)) << "key hole " << hole << " starts event " << startsEvent;
        }
    }
    EXPECT_GT(holes, 0);  // the shipped levels do hold key holes
}

}  // namespace
