// Level play on the sample data, headless: a ball inside the Gel crawls, and a falling heavy load
// hit by a ball breaks.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr test::Rgb kBall{250, 246, 234};

// The Gel's level reached from the main menu; after its intro a ball is thrown up at it from
// beyond its box. Two shots a frame apart while the ball climbs towards it, two more once the
// ball is inside its body (the entry's sound 81, the mask struck): inside it keeps 30 % of its
// speed, so it covers well under a third of the way it covered outside.
TEST(LevelPlayHoles, ABallInsideTheGelCrawls)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    ASSERT_EQ(test::prepareGelRun(dir.path(), root), "");
    constexpr int kAim = 1500;  // the intro is over by 1400
    std::map<int, std::string> lines;
    lines[900] = "test god on";
    lines[kAim] = "test aim enemy boss below far";
    for (const int at : {1, 2, 4, 5})
        lines[kAim + at] = "shot " + dir.file("at" + std::to_string(at) + ".png");
    lines[kAim + 40] = "exit";
    const std::string script = test::withHostPicture(test::toGelBoss() + test::scriptOf(lines), test::kGelOpens);
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int entry = kAim + 4 + test::kHostPicture;
    EXPECT_EQ(test::countOf(test::events(r.trace), "sound 81", entry, entry + 1), 1) << r.trace;

    // The ball's centre below the mask (whose whites would pass for it), or none.
    const auto centre = [&](int at, int& x, int& y) {
        const test::Shot shot(test::readFile(dir.file("at" + std::to_string(at) + ".png")));
        if (!shot.valid())
            return false;
        // The ball is the densest patch of its colour: the specks are a few pixels each.
        const test::Region area{0, 400, 600, 400};
        int best = 0, bx = 0, by = 0;
        for (int py = area.y + 4; py < area.y + area.h - 4; ++py)
            for (int px = area.x + 4; px < area.x + area.w - 4; ++px)
                if (shot.count({px, py, 1, 1}, kBall, 12) == 1)
                    if (const int n = shot.count({px - 4, py - 4, 9, 9}, kBall, 12); n > best)
                        best = n, bx = px, by = py;
        const test::Region ball = shot.box({bx - 12, by - 12, 25, 25}, kBall, 12);
        x = ball.x + ball.w / 2, y = ball.y + ball.h / 2;
        return ball.w >= 6 && ball.w <= 16 && ball.h >= 6 && ball.h <= 16;
    };
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x4 = 0, y4 = 0, x5 = 0, y5 = 0;
    ASSERT_TRUE(centre(1, x1, y1));
    ASSERT_TRUE(centre(2, x2, y2));
    ASSERT_TRUE(centre(4, x4, y4));
    ASSERT_TRUE(centre(5, x5, y5));
    const int outside = std::abs(x2 - x1) + std::abs(y2 - y1), inside = std::abs(x5 - x4) + std::abs(y5 - y4);
    EXPECT_GE(outside, 5) << "the ball climbing at its speed";
    EXPECT_LE(inside * 3, outside) << x1 << "," << y1 << " " << x2 << "," << y2 << " then " << x4 << "," << y4 << " "
                                   << x5 << "," << y5;
}

// A pyramid with a heavy load at cells 9-10 of rows 5-6, resting on the pyramid's row below: once
// the ball has broken the two bricks under it, it falls.
std::string heavyLoadLevel()
{
    std::string t = "size 25 34\nlegend A 1\nlegend L 52\nlegend B 4\nlegend C 5\nlegend D 6\nmap\n";
    const char* rows[] = {".........................", ".........................", ".........................",
                          "...........AAA...........", "..........AAAAA..........", ".........L.BBBBB.........",
                          "........B..BBBBBB........", ".......CCCCCCCCCCC.......", "......DDDDDDDDDDDDD......"};
    for (int y = 0; y < 34; ++y)
        t += (y < 9 ? std::string(rows[y]) : std::string(25, '.')) + "\n";
    return t +
           "rec 35 id=1 x=300 y=768 f9=510 f11=1 f13=1 f17=1 f19=1\n"
           "rec 40 id=1 f7=600 f9=816\n"
           "rec 81 id=2 f7=1 f9=600 f11=816 f13=1\n";
}

// Location 5's first story level (item 67) replaced by that pyramid and started as the level
// selection would: the load rests until autoplay's ball has broken the bricks under it. Each 10
// frames a ball is aimed at a falling load, if any, from below: the first such aim breaks it, once.
TEST(LevelPlayHoles, ABallBreaksAFallingHeavyLoad)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    ASSERT_EQ(test::prepareBossRun(dir.path(), root, 0), "");
    const std::vector<uint8_t> level = leveltext::Compile(heavyLoadLevel(), &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 67, level));
    test::ScriptLines s;
    s.line(420, "test start 9 5 65");
    s.tapThrough(500, 700);
    s.line(700, "test god on");
    s.line(700, "test autoplay on");
    constexpr int kEnd = 7500;
    for (int frame = 710; frame < kEnd; frame += 10)
        s.line(frame, "test aim load");
    s.line(kEnd, "exit");
    // Only the trace is read: undrawn.
    const test::GameRun r = test::play(dir.path(), std::string(test::kBossBoot) + s.str(), "QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"level 9 5 65"});
    ASSERT_FALSE(at.empty()) << r.trace;
    ASSERT_EQ(test::countPrefix(all, "load broken "), 1) << r.trace;
    int broken = 0, x = -1, y = -1;
    for (const test::Event& e : all)
        if (e.what.rfind("load broken ", 0) == 0)
            broken = e.frame, std::sscanf(e.what.c_str(), "load broken %d %d", &x, &y);
    EXPECT_EQ(test::countOf(all, "sound 105", broken, broken + 1), 1) << "its crash";
    EXPECT_EQ(test::countOf(all, "test aim load", broken, broken + 1), 1) << "the aimed ball broke it";
    // Under its resting place (cells 9-10 of row 5): on its way down.
    EXPECT_GE(x, 9 * 24 - 2);
    EXPECT_LE(x, 9 * 24 + 2);
    EXPECT_GT(y, 5 * 24);
    EXPECT_EQ(test::countPrefix(all, "end "), 0) << "still in play";
}

}  // namespace
