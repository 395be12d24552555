// Add-ons and the mode rules in whole runs, headless, on the builder's data: add-ons caught
// through the test seam fill the HUD's in-use slot and queue and their progress square, and the
// shooter's quick breaks show the combo's digits (the extras level replaced by one column of
// bricks); levels started by the seam from the main menu in the timed mode run out of time
// without a life lost, and endless pong is lost at the opponent's third point without a life
// lost.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "game/controller/SaveRecord.h"
#include "tests/e2e/LevelRun.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::kBoot;
// For runs of which no shot is read: the game plays the same, Mesa fills no pixels.
const char* kUndrawn = "QUENDRAX_DRAW=off";

class Shot {
public:
    explicit Shot(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }
    // Pixels in the w x h box at (x, y) within `tolerance` of the colour on every channel.
    int count(int x, int y, int w, int h, int r, int g, int b, int tolerance = 40) const
    {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const auto p = m_image->getPixel(unsigned(i), unsigned(j));
                n += std::abs(int(p.getRed()) - r) <= tolerance && std::abs(int(p.getGreen()) - g) <= tolerance &&
                     std::abs(int(p.getBlue()) - b) <= tolerance;
            }
        return n;
    }

private:
    pravik::video::CImagePtr m_image;
};

// A script in frame order.
struct Script {
    std::multimap<int, std::string> lines;
    void at(int frame, const std::string& what) { lines.emplace(frame, what); }
    std::string text() const
    {
        std::ostringstream s;
        s << kBoot;
        for (const auto& [frame, what] : lines)
            s << frame << ' ' << what << '\n';
        return s.str();
    }
};

std::vector<std::string> lines(const std::string& trace, const std::regex& keep)
{
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::string event = line.substr(std::min(line.size(), line.find(' ') + 1));
        if (std::regex_match(event, keep))
            out.push_back(event);
    }
    return out;
}

TEST(E2EAddons, CaughtAddonsFillTheInUseSlotAndTheQueue)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    Script s;
    s.at(420, "test start 1 0 0");
    for (int frame = 500; frame < 700; frame += 20)
        s.at(frame, "touch 1 300 512"), s.at(frame + 1, "release 1 300 512");
    s.at(700, "test god on");
    s.at(700, "test follow ball");
    s.at(701, "test item 14");  // the melter: in use
    s.at(702, "test item 11");  // the magnet: queued
    s.at(710, "shot " + dir.file("fresh.png"));
    s.at(1101, "shot " + dir.file("later.png"));  // 6.4 s into its 20
    // The shooter at level 2: its middle gun breaks the column's bricks in quick succession.
    s.at(1102, "test item 9");
    s.at(1103, "test item 9");
    s.at(1200, "shot " + dir.file("combo.png"));
    s.at(1202, "exit");
    const test::GameRun r = test::play(dir.path(), s.text());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.trace, std::regex(R"(item \d+)")),
              (std::vector<std::string>{"item 14", "item 11", "item 9", "item 9"}))
        << r.trace;
    const Shot fresh(test::readFile(dir.file("fresh.png"))), later(test::readFile(dir.file("later.png")));
    ASSERT_TRUE(fresh.valid());
    ASSERT_TRUE(later.valid());
    // Layer 23 puts the in-use slot at x 280 and the first queue slot at x 320 (y 97): the
    // melter's orange icon and the magnet's red one.
    EXPECT_GT(fresh.count(270, 87, 20, 20, 245, 140, 40), 40);
    EXPECT_GT(fresh.count(310, 87, 20, 20, 220, 60, 60), 40);
    // The white progress square from (254, 71): hardly begun, then (32 %) its top bar whole and
    // the right one 14 px down.
    EXPECT_LT(fresh.count(255, 69, 50, 4, 255, 255, 255, 20), 30);
    EXPECT_GT(later.count(255, 69, 50, 4, 255, 255, 255, 20), 150);
    EXPECT_GT(later.count(302, 72, 4, 12, 255, 255, 255, 20), 30);
    EXPECT_LT(later.count(302, 88, 4, 10, 255, 255, 255, 20), 10);

    // Still in play, bricks broken less than 999 ms apart up to the shot: a combo runs. Its
    // digits stand at 60 % of the width and 20 % of the height, the ones at x 360 and the tens
    // 18 px left of them, hidden below 10; beside them the queue still holds the magnet.
    ASSERT_EQ(r.trace.find(" end "), std::string::npos) << r.trace;
    std::vector<int> broken;
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);)
        if (line.find(" brick ") != std::string::npos && std::stoi(line) > 1103 && std::stoi(line) < 1200)
            broken.push_back(std::stoi(line));
    ASSERT_GE(broken.size(), 3u) << r.trace;
    for (size_t i = 1; i < broken.size(); ++i)
        ASSERT_LT((broken[i] - broken[i - 1]) * 16, 999) << r.trace;
    ASSERT_LT((1200 - broken.back()) * 16, 999) << r.trace;
    const Shot combo(test::readFile(dir.file("combo.png")));
    ASSERT_TRUE(combo.valid());
    EXPECT_EQ(fresh.count(342, 200, 50, 40, 250, 210, 60), 0) << "no combo yet";
    EXPECT_GT(combo.count(360, 200, 30, 40, 250, 210, 60), 100) << "the ones digit";
    EXPECT_EQ(combo.count(342, 200, 18, 40, 250, 210, 60), 0) << "no tens digit";
    EXPECT_GT(combo.count(310, 87, 20, 20, 220, 60, 60), 40) << "the magnet queued";
}

// From the main menu a test line starts the level; taps go through the loading and serve.
std::string startFromMenu(const std::string& start, int until, int exitAt)
{
    Script s;
    s.at(420, "test start " + start);
    for (int frame = 500; frame < until; frame += 20)
        s.at(frame, "touch 1 300 512"), s.at(frame + 1, "release 1 300 512");
    s.at(exitAt, "exit");
    return s.text();
}

// The trace lines after the first "level" line that match `keep`.
std::vector<std::string> afterLevel(const std::string& trace, const std::regex& keep)
{
    const size_t at = trace.find(" level ");
    return at == std::string::npos ? std::vector<std::string>{} : lines(trace.substr(at), keep);
}

// A wall of bricks six rows deep across the top of a story level, the racket at its foot and the
// clear-zone win.
std::string brickWallLevel()
{
    std::string text = "size 25 34\nlegend A 0\nlegend B 1\nlegend C 2\nmap\n";
    for (int row = 0; row < 34; ++row)
        text += row >= 3 && row <= 8 ? "." + std::string(23, "ABC"[row % 3]) + ".\n" : std::string(25, '.') + "\n";
    return text +
           "rec 35 id=1 x=300 y=768 f9=510 f11=1 f13=1 f17=1 f19=1\n"
           "rec 40 id=1 x=0 y=0 f7=600 f9=816 f11=0\nrec 81 id=2 x=0 y=0 f7=1 f9=600 f11=816 f13=1\n"
           "rec 100 id=1 p=\nrec 106 p=1,1\n";
}

// The first story level reached from the map (here the wall above), the aspirator caught after
// the serve: it pulls the lowest bricks above the racket down onto it, and when the ball is lost
// those bricks, sitting on the racket far below every brick of the level, explode with it (the
// trace names their cells).
TEST(E2EAddons, TheAspiratorPullsTheFirstStoryLevelsBricksOntoTheRacket)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    std::string why;
    const std::vector<uint8_t> wall = leveltext::Compile(brickWallLevel(), &why);
    ASSERT_FALSE(wall.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 2, wall));
    constexpr int kPlay = test::kStoryPlay;
    std::ostringstream s;
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap) << kPlay + 18
      << " touch 1 300 512\n"
      << kPlay + 19 << " release 1 300 512\n"
      << kPlay + 30 << " test god on\n"
      << kPlay + 40 << " test item 36\n"
      << kPlay + 400 << " exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s.str()), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lines(r.trace, std::regex(R"(level 9 0 0)")).size(), 1u) << r.trace;
    ASSERT_EQ(lines(r.trace, std::regex(R"(item 36)")).size(), 1u) << r.trace;
    // Bricks destroyed low in the level: only the pulled ones were ever there.
    int low = 0;
    std::smatch m;
    for (const std::string& line : lines(r.trace, std::regex(R"(brick \d+ \d+ \d+)")))
        if (std::regex_match(line, m, std::regex(R"(brick \d+ (\d+) \d+)")) && std::stoi(m[1]) >= 20)
            ++low;
    EXPECT_GE(low, 2) << r.trace;
}

TEST(E2EModes, TheTimedModeEndsWhenTheClockRunsOutWithoutALife)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    Script s;
    s.at(420, "test start 3 0 0");
    for (int frame = 500; frame < 700; frame += 20)
        s.at(frame, "touch 1 300 512"), s.at(frame + 1, "release 1 300 512");
    s.at(700, "test follow ball");
    s.at(701, "test time 3000");
    s.at(1100, "exit");
    const test::GameRun r = test::play(dir.path(), s.text(), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = afterLevel(r.trace, std::regex(R"(level .*|life .*|end .*|state 12 .*)"));
    ASSERT_FALSE(got.empty()) << r.trace;
    EXPECT_TRUE(std::regex_match(got.front(), std::regex(R"(level 3 0 \d+)"))) << r.trace;
    std::vector<std::string> after;
    for (size_t i = 1; i < got.size(); ++i)
        if (got[i] != "life 3")
            after.push_back(got[i].rfind("end ", 0) == 0 ? got[i].substr(0, got[i].rfind(' ')) : got[i]);
    EXPECT_EQ(after, (std::vector<std::string>{"end lost", "state 12 31"})) << r.trace;
}

TEST(E2EModes, EndlessPongIsLostAtTheOpponentsThirdPoint)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const test::GameRun r =  // only the trace is read: undrawn
        test::play(dir.path(), startFromMenu("5 0 0", 4000, 4200), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = afterLevel(r.trace, std::regex(R"(level .*|life .*|end .*)"));
    ASSERT_FALSE(got.empty()) << r.trace;
    EXPECT_TRUE(std::regex_match(got.front(), std::regex(R"(level 5 0 \d+)"))) << r.trace;
    std::vector<std::string> ends;
    for (const std::string& line : got) {
        EXPECT_TRUE(line.rfind("life ", 0) != 0 || line == "life 3") << "a point costs no life: " << line;
        if (line.rfind("end ", 0) == 0)
            ends.push_back(line.substr(0, line.rfind(' ')));
    }
    EXPECT_EQ(ends, std::vector<std::string>{"end lost"}) << r.trace;
}

TEST(E2EModes, TwoPlayerPongSpendsALifeAPointUntilNoneIsLeft)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const test::GameRun r =  // only the trace is read: undrawn
        test::play(dir.path(), startFromMenu("0 0 0", 5000, 5200), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got;
    for (const std::string& line : afterLevel(r.trace, std::regex(R"(level .*|life .*|end .*|state 12 .*)")))
        got.push_back(line.rfind("end ", 0) == 0 ? line.substr(0, line.rfind(' ')) : line);
    ASSERT_FALSE(got.empty()) << r.trace;
    EXPECT_EQ(got.front(), "level 0 0 0") << r.trace;
    const std::vector<std::string> tail = {"life 2", "life 1", "life 0", "life -1", "end lost", "state 12 31"};
    ASSERT_GE(got.size(), tail.size()) << r.trace;
    EXPECT_EQ(std::vector<std::string>(got.end() - long(tail.size()), got.end()), tail) << r.trace;
}

TEST(E2EAddons, DamagedUpgradesAndCutRecordsPlayWithoutACrash)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    // Story level 0 ends in an animated foreground element and a frenzy record cut short.
    std::string why;
    std::vector<uint8_t> level = leveltext::Compile(
        test::brickColumnLevel() + "rec 16 id=1 x=30 y=40 f7=2 f9=5\nrec 33 id=0 x=0 y=0 f7=1 f9=2 f11=3 f13=4\n",
        &why);
    ASSERT_FALSE(level.empty()) << why;
    level.resize(level.size() - 6);
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 2, level));
    // Every upgrade at 255 in the save.
    const fs::path save = dir.path() / "data/wzt5.sav";
    std::string bytes = test::readFile(save.string());
    for (int i = 0; i < 14; ++i)
        bytes[size_t(save_offset::kUpgrades + i)] = char(255);

    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
    Script s;
    s.at(420, "test start 9 0 0");
    for (int frame = 500; frame < 700; frame += 20)
        s.at(frame, "touch 1 300 512"), s.at(frame + 1, "release 1 300 512");
    for (int i = 0; i < 7; ++i)
        s.at(710 + i, "test item " + std::to_string(std::vector<int>{11, 14, 20, 33, 35, 36, 37}[size_t(i)]));
    s.at(720, "key 8");
    s.at(900, "exit");
    const test::GameRun r = test::play(dir.path(), s.text(), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(lines(r.trace, std::regex(R"(level 9 0 0)")).empty()) << r.trace;
    EXPECT_EQ(lines(r.trace, std::regex(R"(item \d+)")).size(), 7u) << r.trace;
}

// Boss rush from the test line: the loading of location 0's boss, its level start, play.
TEST(E2EModes, ModeTenStartsTheBossLevelFromTheTestLine)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const std::string script =
        std::string(kBoot) + "420 test start 10 0 12\n" + test::throughLevelStartWithoutPicture(500);
    const test::GameRun r = test::play(dir.path(), script + "900 exit\n", kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.trace, std::regex(R"(test start .*|level .*|state 3 .*|state 15 .*)"));
    EXPECT_EQ(got, (std::vector<std::string>{"test start 10 0 12", "level 10 0 12", "state 3 15", "state 15 12"}))
        << r.trace;
}

}  // namespace
