// The end of won levels, headless on the sample data. A story level from the save of a first
// boot: location 0's first level replaced by a small one (a full-width win zone along the top,
// six one-hit bricks in the serve's column, the racket below); the taps go from the main menu to
// the level and serve, the ball breaks the bricks and reaches the zone. The win is scored, saved
// and played out up to the level-complete screen, and `quendrax-tool save` reads the progress
// back. Then the end panel of an arcade level, and the host after a first boss win.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Through the logo and the splash, the world-map brick, location 0, its first level, then taps
// until play has begun (the first one in play serves). `extra` lines are added as they are.
const char* kBoot = test::kFirstLevelBoot;

std::string script(int exitFrame, const std::string& extra = "") { return test::firstLevelScript(exitFrame, extra); }

// Each test's first run finds the frames its shots are due at: of it only the trace and the save
// are read, so it goes undrawn (it plays as the drawn run that follows).
const char* kUndrawn = "QUENDRAX_DRAW=off";

struct Event {
    int frame;
    std::string words;
};

std::vector<Event> events(const std::string& trace)
{
    std::vector<Event> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.find(" pointer ") == std::string::npos)
            out.push_back({std::atoi(line.c_str()), line.substr(space + 1)});
    }
    return out;
}

// The fields of `quendrax-tool save`: name -> values.
std::map<std::string, std::vector<long long>> saveFields(const std::string& out)
{
    std::map<std::string, std::vector<long long>> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        long long offset = 0;
        std::string name;
        if (!(in >> offset >> name))
            continue;
        for (long long v; in >> v;)
            fields[name].push_back(v);
    }
    return fields;
}

pravik::video::CImagePtr loadShot(const std::string& png)
{
    pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
    pravik::video::CImageLoaderPng loader;
    return loader.loadImage(&file);
}

// Pixels near the goal star's yellow in the square of half-size r around (x, y).
int yellowAround(const std::string& png, int x, int y, int r)
{
    auto image = loadShot(png);
    if (!image)
        return -1;
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            const auto p = image->getPixel(unsigned(i), unsigned(j));
            n += p.getRed() > 200 && p.getGreen() > 160 && p.getBlue() < 130;
        }
    return n;
}

// Pixels of the box (x, y, w, h) where red or green stands above blue: the fireworks' colours;
// the end screen's violet and its white beams never do.
int fireworksIn(const std::string& png, int x, int y, int w, int h)
{
    auto image = loadShot(png);
    if (!image)
        return -1;
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto p = image->getPixel(unsigned(i), unsigned(j));
            n += int(p.getRed()) - int(p.getBlue()) > 20 || int(p.getGreen()) - int(p.getBlue()) > 20;
        }
    return n;
}

// The script with one more line at its frame, the lines kept in frame order.
std::string withLine(const std::string& script, int frame, const std::string& words)
{
    std::istringstream lines(script);
    std::string out;
    bool placed = false;
    for (std::string line; std::getline(lines, line);) {
        if (!placed && std::atoi(line.c_str()) > frame) {
            out += std::to_string(frame) + " " + words + "\n";
            placed = true;
        }
        out += line + "\n";
    }
    return placed ? out : out + std::to_string(frame) + " " + words + "\n";
}

// Pixels of the box (x, y, w, h) whose colour differs by more than 24 in a channel between
// the shots written to files a and b; -1 when a shot cannot be read.
int changedPixels(const std::string& a, const std::string& b, int x, int y, int w, int h)
{
    const std::string pa = test::readFile(a), pb = test::readFile(b);
    auto p = loadShot(pa), q = loadShot(pb);
    if (!p || !q)
        return -1;
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p->getPixel(unsigned(i), unsigned(j)), d = q->getPixel(unsigned(i), unsigned(j));
            n += std::abs(int(c.getRed()) - int(d.getRed())) > 24 ||
                 std::abs(int(c.getGreen()) - int(d.getGreen())) > 24 ||
                 std::abs(int(c.getBlue()) - int(d.getBlue())) > 24;
        }
    return n;
}

// The frame of the first trace line from frame `from` on whose words are `words`, -1 without one.
int frameOf(const std::vector<Event>& e, const std::string& words, int from = 0)
{
    for (const Event& ev : e)
        if (ev.frame >= from && ev.words == words)
            return ev.frame;
    return -1;
}

// The host's picture of a shot: standing on the bottom edge at the right, and the dialog's panel
// below the HUD holding six lines of text.
void hostPictureShown(const std::string& path)
{
    const test::Shot shot(test::readFile(path));
    ASSERT_TRUE(shot.valid());
    // The host's body, its feet on the bottom edge, at the right, nothing of it at the left.
    const test::Rgb body = shot.mean({470, 950, 60, 60});
    EXPECT_GT(body.g, body.r + 60) << "the Green Hills host's green coat: " << body.r << " " << body.g << " " << body.b;
    const test::Region host = shot.box({0, 500, 600, 460}, body, 20);  // above the bottom bar
    EXPECT_GT(host.x, 300) << "at the right";
    EXPECT_GT(shot.count({host.x, 1018, host.w, 6}, body, 20), host.w * 6 / 4) << "standing on the bottom edge";
    EXPECT_LT(host.x + host.w, 600);
    // The dialog's panel below the HUD, with the first page's six lines of white text.
    EXPECT_GT(shot.count({0, 130, 600, 190}, {34, 40, 84}, 30), 600 * 190 / 2) << "the dialog's panel";
    EXPECT_EQ(shot.textLines({20, 120, 120, 240}, {255, 255, 255}), 6) << "a page of six lines";
}

TEST(E2EEndLevel, AStoryWinIsScoredSavedAndPlayedOut)
{
    // A save of a first boot: a fresh one would stop the first serve at the control tip.
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path savePath = dir.path() / "data/wzt5.sav";
    const std::string booted = test::readFile(savePath.string());
    // The host's first words of location 0, eight short lines: the dialog shows a page of six.
    ASSERT_TRUE(
        test::replaceEnglishText(dir.path(), 610, "MMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM\nMMMMMM"));

    const test::GameRun r = test::play(dir.path(), script(2600), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> e = events(r.trace);

    const std::vector<std::string> wanted = {"level 9 0 0", "state 3 13",  "state 13 15", "state 15 12", "end won",
                                             "state 12 16", "state 16 17", "music 16",    "save",        "state 17 18"};
    size_t next = 0;
    int d = 0, score = -1, explosionStart = -1, hostStart = -1, explosions = 0;
    for (const Event& ev : e) {
        std::smatch m;
        if (std::regex_match(ev.words, std::regex(R"(brick 12 \d+ -?\d+)")))
            ++d;
        if (std::regex_match(ev.words, m, std::regex(R"(end won (-?\d+))")))
            score = std::stoi(m[1]);
        if (ev.words == "state 16 17")
            explosionStart = ev.frame;
        if (ev.words == "state 3 13")
            hostStart = ev.frame;
        if (ev.words == "sound 71")
            ++explosions;
        if (next < wanted.size() && ev.words.rfind(wanted[next], 0) == 0)
            ++next;
    }
    ASSERT_EQ(next, wanted.size()) << "missing \"" << wanted[std::min(next, wanted.size() - 1)] << "\"\n" << r.trace;
    // A first win also sets the level's best score: one record holds both, written once as the
    // win is scored, before the tally.
    const int won = frameOf(e, "state 12 16"), tally = frameOf(e, "state 17 18", won);
    const auto saves = std::count_if(
        e.begin(), e.end(), [&](const Event& ev) { return ev.frame >= won && ev.frame < tally && ev.words == "save"; });
    EXPECT_EQ(saves, 1) << r.trace;
    // Perfect, d bricks destroyed, 6 - d left, 50 a whole second left of 180; the ball brought
    // into the zone is a multiplier pickup (x1.1), and one star explodes for it.
    int k = -1;
    for (int seconds = 170; seconds <= 179; ++seconds)
        if ((5000 + 300 * d - 300 * (6 - d) + 50 * seconds) * 1100 / 1000 == score)
            k = seconds;
    EXPECT_NE(k, -1) << "d = " << d << ", S = " << score << "\n" << r.trace;
    EXPECT_EQ(explosions, 1);

    const test::ToolResult save = test::runTool("save " + test::quoted(savePath.string()));
    ASSERT_EQ(save.status, 0) << save.err;
    const auto f = saveFields(save.out);
    EXPECT_EQ(f.at("story_level"), std::vector<long long>{1});
    EXPECT_EQ(f.at("locations"), (std::vector<long long>{2, 0, 0, 0, 0, 0, 0}));
    const std::vector<long long>& stars = f.at("stars_normal_gold_clear");
    ASSERT_GE(stars.size(), 3u);
    EXPECT_EQ((std::vector<long long>(stars.begin(), stars.begin() + 3)),
              (std::vector<long long>{1, 1, d == 6 ? 1 : 0}));
    EXPECT_EQ(f.at("high_scores").at(0), score);
    EXPECT_EQ(f.at("money"), std::vector<long long>{score});
    EXPECT_EQ(f.at("statistics").at(0), 1);
    EXPECT_EQ(f.at("statistics").at(1), d);

    // The same run again from the same save, shot on the host's picture before a tap can close it
    // (slid in, the page typed) and after the goal star's flight (1 + 63 + 32 frames into state 17).
    ASSERT_GT(explosionStart, 0);
    std::ofstream(savePath, std::ios::binary) << booted;
    const std::string shot = dir.file("flight.png"), host = dir.file("host.png");
    const std::string shots = std::to_string(hostStart + 40) + " shot " + host + "\n" +
                              std::to_string(explosionStart + 110) + " shot " + shot + "\n";
    const test::GameRun again = test::play(dir.path(), test::inFrameOrder(script(explosionStart + 130, shots)));
    ASSERT_EQ(again.status, 0) << again.err;
    hostPictureShown(host);
    const std::string png = test::readFile(shot);
    ASSERT_FALSE(png.empty());
    EXPECT_GT(yellowAround(png, 300, 300, 14), 150) << "the goal star on its target";
    EXPECT_LT(yellowAround(png, 300, 560, 14), 50) << "and not elsewhere";
}

// The tally of the same win, once its buttons are up: the total stands whole above the top
// button, and the first of the three stars is whole at the left edge.
TEST(E2EEndLevel, TheTallysTotalAndStarsStandClearOfItsEdgesAndButtons)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path savePath = dir.path() / "data/wzt5.sav";
    const std::string booted = test::readFile(savePath.string());
    const test::GameRun r = test::play(dir.path(), script(2600), kUndrawn);
    ASSERT_EQ(r.status, 0) << r.err;
    const int tally = frameOf(events(r.trace), "state 17 18");
    ASSERT_GT(tally, 0) << r.trace;
    // Again, tapping through the lines and the count; the buttons are up well within 400 frames.
    std::ofstream(savePath, std::ios::binary) << booted;
    std::string taps;
    for (int frame = tally + 20; frame < tally + 400; frame += 20)
        taps += std::to_string(frame) + " touch 1 300 300\n" + std::to_string(frame + 1) + " release 1 300 300\n";
    const std::string png = dir.file("tally.png");
    const test::GameRun again =
        test::play(dir.path(),
                   test::inFrameOrder(script(tally + 410, taps + std::to_string(tally + 400) + " shot " + png + "\n")));
    ASSERT_EQ(again.status, 0) << again.err;
    const test::Shot shot(test::readFile(png));
    ASSERT_TRUE(shot.valid());
    // The buttons: the top one (retry) 254 px from the bottom.
    const test::Rgb button{70, 130, 220};
    const test::Region buttons = shot.box({0, 600, 600, 424}, button, 30);
    ASSERT_GT(buttons.w, 0) << "the buttons are up";
    EXPECT_GE(buttons.y, 1024 - 254 - 2);
    // The total: the lowest line of light text above the buttons, all of it above them.
    const test::Region total = shot.box({40, 640, 520, 130}, {255, 255, 255}, 40);
    ASSERT_GT(total.w, 40) << "the total is drawn";
    EXPECT_LE(total.y + total.h, buttons.y) << "the total above the retry button";
    // The stars' row: the first star starts inside the screen with its whole width.
    const test::Region star = shot.box({0, 305, 60, 60}, {160, 170, 185}, 60);
    const test::Region gold = shot.box({0, 305, 60, 60}, {250, 210, 60}, 50);
    const test::Region first = gold.w > 0 ? gold : star;
    ASSERT_GT(first.w, 0) << "the first star";
    EXPECT_GT(first.x, 0) << "not cut by the left edge";
    EXPECT_GE(first.w, 28);
}

// A multiball caught in play: the balls that follow the first into the zone are pickups too, and
// the win explodes a star for each, the first at (300, 665), each with its sound, below the goal
// star waiting on its target.
TEST(E2EEndLevel, ThreePickupsExplodeThreeStarsBelowTheGoalStar)
{
    // Once play is under way, the host's picture closed and the ball served.
    constexpr int kMultiball = 1000 + test::kHostPicture;
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    const fs::path savePath = dir.path() / "data/wzt5.sav";
    const std::string booted = test::readFile(savePath.string());
    const test::GameRun r = test::play(dir.path(), withLine(script(2600), kMultiball, "test item 6"), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> e = events(r.trace);
    std::vector<int> explosions;
    for (const Event& ev : e)
        if (ev.words == "sound 71")
            explosions.push_back(ev.frame);
    ASSERT_EQ(explosions.size(), 3u) << r.trace;
    EXPECT_GT(explosions[0], frameOf(e, "state 16 17"));
    EXPECT_LT(explosions[2], frameOf(e, "state 17 18"));
    for (size_t i = 1; i < explosions.size(); ++i) {
        EXPECT_GE(explosions[i] - explosions[i - 1], 500 / 16) << i;
        EXPECT_LE(explosions[i] - explosions[i - 1], 1500 / 16 + 2) << i;
    }

    // Again, shot the frame before the first explosion and once its shells have burst above it.
    std::ofstream(savePath, std::ios::binary) << booted;
    const std::string calm = dir.file("calm.png"), burst = dir.file("burst.png");
    std::ostringstream shots;
    shots << explosions[0] - 1 << " shot " << calm << "\n" << explosions[0] + 32 << " shot " << burst << "\n";
    const test::GameRun again =
        test::play(dir.path(), withLine(script(explosions[0] + 40, shots.str()), kMultiball, "test item 6"));
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string before = test::readFile(calm), after = test::readFile(burst);
    EXPECT_LT(fireworksIn(before, 180, 520, 240, 240), 50) << "nothing has exploded yet";
    EXPECT_GT(fireworksIn(after, 180, 520, 240, 240), 1500) << "the first star's colours round (300, 665)";
    EXPECT_LT(fireworksIn(after, 0, 800, 600, 160), 50) << "and no other explosion yet";
    EXPECT_GT(yellowAround(after, 300, 300, 14), 150) << "the goal star on its target";
}

// An arcade level (mode 1) won: its end panel over the frozen level says how many levels the
// run has cleared; a tap after half a second scores it and loads the next level.
TEST(E2EEndLevel, TheArcadeEndPanelCountsTheRun)
{
    test::TempDir dir;
    const char* boot = kBoot;
    test::prepareLevelRun(dir.path(), 130, test::brickColumnLevel(), boot);
    if (HasFatalFailure())
        return;
    const fs::path save = dir.path() / "data/wzt5.sav";
    const std::string saved = test::readFile(save.string());
    // The extras brick, the game modes, the open first mode, taps through the loading and the
    // level start, and the serve.
    const int serve = test::kArcadePlay + 98;
    std::ostringstream s;
    s << boot << test::kToArcadeLevel << test::throughLevelStart(test::kArcadeLoadingTap) << serve
      << " touch 1 300 512\n"
      << serve + 1 << " release 1 300 512\n";
    const std::string toLevel = s.str();
    const test::GameRun r =
        test::play(dir.path(), toLevel + std::to_string(test::kArcadePlay + 2438) + " exit\n", kUndrawn);
    ASSERT_EQ(r.status, 0) << r.err;
    const int special = frameOf(events(r.trace), "state 16 14");
    ASSERT_GT(special, 0) << r.trace;

    std::ofstream(save, std::ios::binary) << saved;  // the same start again
    const std::string before = dir.file("before.png"), panel = dir.file("panel.png");
    std::ostringstream again;
    again << toLevel << special - 5 << " shot " << before << "\n"
          << special + 40 << " shot " << panel << "\n"
          << special + 60 << " touch 1 300 512\n"
          << special + 61 << " release 1 300 512\n"
          << special + 120 << " exit\n";
    const test::GameRun r2 = test::play(dir.path(), again.str());
    ASSERT_EQ(r2.status, 0) << r2.err;
    const std::vector<Event> e = events(r2.trace);
    EXPECT_EQ(frameOf(e, "state 16 14"), special);
    EXPECT_GT(frameOf(e, "state 14 3"), special + 60) << r2.trace;
    EXPECT_GT(frameOf(e, "save", special), special + 60);
    // The title and the line "You cleared 1 levels!" on a panel across the screen, centred at
    // 449 and 574; the level above and below stays as it was.
    EXPECT_GT(changedPixels(before, panel, 100, 430, 400, 40), 800) << "the title";
    EXPECT_GT(changedPixels(before, panel, 150, 560, 300, 30), 600) << "the count of the run";
    EXPECT_LT(changedPixels(before, panel, 0, 250, 600, 40), 2400) << "the level above the panel";
}

// The first win over location 1's boss: the host of the location stands on the bottom edge, its
// dialog drops from the top with the story's next line.
TEST(E2EEndLevel, AFirstBossWinShowsTheHost)
{
    test::TempDir dir;
    std::string text = "size 25 38\nlegend P 0\nmap\n";
    for (int row = 0; row < 38; ++row)
        text += std::string(25, '.') + "\n";
    text += "rec 35 id=1 x=300 y=860 f9=520 f11=1 f13=0 f17=1 f19=1\nrec 40 id=2 x=0 y=0 f7=600 f9=48 f11=1\n";
    const char* boot = kBoot;
    test::prepareLevelRun(dir.path(), 13 + 12 + 2, text, boot);
    if (HasFatalFailure())
        return;
    const fs::path save = dir.path() / "data/wzt5.sav";
    std::string bytes = test::readFile(save.string());
    bytes[save_offset::kLocations] = 14;      // location 0 beaten
    bytes[save_offset::kLocations + 1] = 13;  // location 1 up to its boss

    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
    // The world-map brick, the right arrow onto location 1, its boss, taps through the loading
    // (none once play has begun: a tap would close the host's dialog).
    std::ostringstream s;
    s << boot;
    const int taps[][3] = {{420, 144, 666}, {520, 437, 371}, {570, 300, 371}, {670, 528, 330}};
    for (const auto& [frame, x, y] : taps)
        s << frame << " touch 1 " << x << " " << y << "\n" << frame + 1 << " release 1 " << x << " " << y << "\n";
    for (int frame = 710; frame < 1000; frame += 20)
        s << frame << " touch 1 300 512\n" << frame + 1 << " release 1 300 512\n";
    const std::string toBoss = s.str();
    const test::GameRun r = test::play(dir.path(), toBoss + "2400 exit\n", kUndrawn);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> e = events(r.trace);
    const int host = frameOf(e, "state 17 13");
    ASSERT_GT(host, 0) << r.trace;
    EXPECT_GT(frameOf(e, "level 9 1 25"), 0);

    std::ofstream(save, std::ios::binary) << bytes;
    const std::string early = dir.file("early.png"), shown = dir.file("host.png");
    const test::GameRun r2 =
        test::play(dir.path(), toBoss + std::to_string(host + 1) + " shot " + early + "\n" + std::to_string(host + 80) +
                                   " shot " + shown + "\n" + std::to_string(host + 90) + " exit\n");
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(frameOf(events(r2.trace), "state 17 13"), host);
    // The host's picture: 250 x 500 at the right, its feet on the bottom edge.
    EXPECT_GT(changedPixels(early, shown, 400, 724, 150, 300), 150 * 300 / 2) << "the host";
    // (Above the blinking prompt's band at the foot.)
    EXPECT_LT(changedPixels(early, shown, 20, 724, 300, 220), 300 * 220 / 10) << "nothing left of the host";
    // The dialog's panel and text near the top, below the HUD: centred at y = 225.
    EXPECT_GT(changedPixels(early, shown, 20, 205, 560, 40), 560 * 40 / 4) << "the dialog";
}

}  // namespace
