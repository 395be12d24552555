// The screens a new player passes on the way into the game, reached by taps from the main menu on
// the sample data as the builder writes it, each probed where players found it broken: the
// loading screen's band, word and tip; the world map's frame and locks; the game modes' locks,
// arrow and back panels; the bottom dock of the shop, sound and achievements; the achievements'
// figures; the time's label in the HUD; the prompt over the host when every ball is lost.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace way_in {

using test::Event;
using test::Region;
using test::Rgb;
using test::Shot;

using test::kBoot;

const Rgb kYellow{250, 210, 60}, kCream{250, 244, 226}, kCyan{60, 200, 220}, kInk{24, 26, 46}, kWhite{255, 255, 255};

class WayIn : public testing::Test {
protected:
    void SetUp() override { test::prepareSampleRun(dir.path(), kBoot); }
    std::string shot(int frame, const std::string& name) const
    {
        return std::to_string(frame) + " shot " + dir.file(name) + "\n";
    }
    Shot read(const std::string& name) const { return Shot(test::readFile(dir.file(name))); }
    // Story level 0 from the main menu, shot as its play begins, the ball still held.
    std::vector<Event> openStoryLevel(const std::string& name)
    {
        const int play = test::kStoryPlay;
        std::vector<Event> all =
            run(std::string(kBoot) + test::kToStoryLevel + test::throughLevelStart(test::kStoryLoadingTap) +
                shot(play + 20, name) + std::to_string(play + 21) + " exit\n");
        EXPECT_FALSE(test::inOrder(all, {"level 9 0 0", "state 15 12"}).empty()) << trace;
        return all;
    }
    std::vector<Event> run(const std::string& script, const std::string& env = "")
    {
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script), env);
        EXPECT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        trace = r.trace;
        return test::events(r.trace);
    }
    test::TempDir dir;
    std::string trace;
};

// Story level 0's loading: while it loads, the word "Loading" and the band filling along the
// ridge of a brick slope; once the last step only waits for the tap, the word is gone and the band
// lies whole, the road along the ridge. The tip's lines stand on their cream label.
TEST_F(WayIn, TheLoadingScreensBandLiesOnItsSlopeAndTheWordGoesWhenLoadingEnds)
{
    if (HasFatalFailure())
        return;
    const std::string script =
        std::string(kBoot) + test::kToStoryLevel + shot(665, "loading.png") + shot(740, "waiting.png") + "741 exit\n";
    const std::vector<Event> all = run(script);
    ASSERT_FALSE(test::inOrder(all, {"state 21 3", "level 9 0 0"}).empty()) << trace;
    const Shot loading = read("loading.png"), waiting = read("waiting.png");
    ASSERT_TRUE(loading.valid() && waiting.valid());
    const Region word{85, 490, 180, 45};
    EXPECT_GT(loading.count(word, kCream, 20), 500) << "the word while loading";
    EXPECT_LT(waiting.count(word, kCream, 20), 20) << "no word once loading has ended";
    // The band's top edge crosses x 300 at y 696 (its foot at 716); the slope's cyan ridge runs
    // just above it.
    for (const Shot* s : {&loading, &waiting})
        EXPECT_GT(s->count({280, 684, 40, 10}, kCyan, 40), 60) << "the ridge above the band";
    const Rgb band{179, 139, 21}, fill{255, 235, 169};
    EXPECT_GT(loading.count({0, 560, 600, 320}, band, 12) + loading.count({0, 560, 600, 320}, fill, 12), 5000)
        << "the band while loading";
    // Once loading has ended the band is whole: all its fill, none of its unfilled colour.
    EXPECT_EQ(waiting.count({0, 560, 600, 320}, band, 12), 0) << "nothing left unfilled";
    EXPECT_GT(waiting.count({295, 702, 10, 8}, fill, 12), 70) << "the full band";
    // Under the band, bricks of the slope, darker than the sky above it.
    EXPECT_LT(test::luminance(waiting.mean({80, 660, 40, 40})), test::luminance(waiting.mean({80, 520, 40, 40})));
    // The tip: a cream label across the dock at the bottom, its sea-blue words on it.
    const Region label{40, 950, 520, 36};
    EXPECT_GT(waiting.count(label, kCream, 12), 520 * 36 / 2) << "the label";
    const Rgb ink = waiting.ink(label, kCream);
    EXPECT_GT(waiting.count(label, ink, 40), 150) << "the tip's words on it";
    EXPECT_GE(test::contrastRatio(ink, kCream), 4.5);
}

// The world map as it opens: the centred card's frame ends above the name written under it, and
// the locks stand on the locked cards, not on their frames' corners.
TEST_F(WayIn, TheWorldMapsFrameClearsTheNameAndItsLocksSitOnTheirCards)
{
    if (HasFatalFailure())
        return;
    const std::vector<Event> all =
        run(std::string(kBoot) + test::tap(420, {144, 666}) + shot(520, "map.png") + "521 exit\n");
    ASSERT_EQ(test::countOf(all, "state 26 20"), 1) << trace;
    const Shot map = read("map.png");
    ASSERT_TRUE(map.valid());
    // The name "Green Hills" under the centred card, and the frame's foot above it.
    const Region name{200, 470, 200, 28};
    EXPECT_GT(map.count(name, kWhite, 40), 60) << "the name";
    EXPECT_EQ(map.count(name, kYellow, 40), 0) << "no frame across the name";
    EXPECT_GT(map.count({150, 440, 300, 18}, kYellow, 40), 300) << "the frame's foot above it";
    // Sun Dunes, locked, two places right of the centre and faded with its scale: its lock on the
    // middle of its card (centred near (537, 371)), not at its frame's corner.
    EXPECT_GT(map.count({522, 354, 30, 34}, kYellow, 60), 40) << "the lock on the card";
}

// The game modes: the locks stand above the labels, the up arrow under the label of the panel
// behind; a tap on a panel further back brings it to the front, one step a place.
TEST_F(WayIn, TheGameModesLabelsAreClearAndABackPanelComesForwardWhenTapped)
{
    if (HasFatalFailure())
        return;
    std::string script =
        std::string(kBoot) + test::tap(420, {450, 648}) + test::tap(560, {144, 666}) + shot(690, "modes.png");
    script += test::tap(700, {420, 500});  // the panel right behind the front one (Endless Blocks, locked)
    script += test::tap(760, {300, 640});  // the front panel: refused, it is locked
    script += test::tap(800, {470, 440});  // two places back
    script += "900 exit\n";
    const std::vector<Event> all = run(script);
    ASSERT_EQ(test::countOf(all, "state 46 27"), 1) << trace;
    EXPECT_EQ(test::countOf(all, "sound 61", 700, 760), 1) << "one step for the panel behind\n" << trace;
    EXPECT_EQ(test::countOf(all, "sound 62", 760, 800), 1) << "the locked mode came to the front";
    EXPECT_EQ(test::countOf(all, "sound 56", 700, 900), 0) << "no mode started";
    EXPECT_EQ(test::countOf(all, "sound 61", 800, 900), 2) << "two steps for the panel two places back";
    EXPECT_EQ(test::countPrefix(all, "state 27 ", 690), 0);

    const Shot modes = read("modes.png");
    ASSERT_TRUE(modes.valid());
    // The front label "Arcade" is open; the next three are locked, each label centred at the
    // panel's x + 240 and 50 px down, the lock above it.
    const struct {
        const char* why;
        Region label, lock;
    } kLabels[] = {
        {"Endless Blocks", {210, 510, 124, 20}, {256, 484, 34, 26}},
        {"Time Attack", {306, 448, 100, 16}, {340, 420, 28, 24}},
    };
    for (const auto& l : kLabels) {
        SCOPED_TRACE(l.why);
        EXPECT_GT(modes.count(l.label, kWhite, 60), 40) << "its words";
        EXPECT_EQ(modes.count(l.label, kYellow, 40), 0) << "no lock or arrow on them";
        EXPECT_GT(modes.count(l.lock, kYellow, 80), 30) << "the lock above, faded with its panel";
    }
    EXPECT_GT(modes.count({202, 532, 60, 46}, kYellow, 40), 300) << "the up arrow under the label";
}

// The bottom of the shop, the sound volumes and the achievements: a dock the back and page
// buttons stand on, no empty label; the achievements' figures in sight beside their locks.
TEST_F(WayIn, TheBottomDockHoldsTheButtonsAndNoEmptyLabel)
{
    if (HasFatalFailure())
        return;
    std::string script = std::string(kBoot) + test::tap(420, {480, 800}) + shot(560, "shop.png") +
                         test::tap(600, {540, 960});                                               // back to the menu
    script += test::tap(760, {158, 968}) + test::tap(900, {460, 830}) + shot(1040, "sound.png") +  // options, sound
              test::tap(1060, {540, 960}) + test::tap(1200, {540, 960});                           // back, back
    script += test::tap(1360, {56, 968}) + test::tap(1500, {460, 830}) + test::tap(1640, {460, 830}) +
              shot(1740, "achievements.png") + "1741 exit\n";
    const std::vector<Event> all = run(script);
    ASSERT_FALSE(test::inOrder(all, {"state 26 23", "state 26 36", "state 36 49", "state 40 47"}).empty()) << trace;
    for (const char* name : {"shop.png", "sound.png", "achievements.png"}) {
        SCOPED_TRACE(name);
        const Shot s = read(name);
        ASSERT_TRUE(s.valid());
        // Left of the back button, and clear of the page arrows: the dock's dark body.
        for (const Region r : {Region{20, 985, 150, 30}, Region{300, 985, 190, 30}}) {
            EXPECT_EQ(s.count(r, kCream, 12), 0) << "no label at " << r.x;
            EXPECT_LT(s.light(r), 20) << r.x;
        }
        EXPECT_GT(s.count({0, 916, 600, 4}, kCyan, 40), 1200) << "the dock's top edge";
    }
    // The second row's first figure, "20", at its icon's foot (icon centred at (60, 372)), and
    // the lock at the icon's upper right.
    const Shot page = read("achievements.png");
    EXPECT_GT(page.count({46, 384, 28, 16}, kInk, 40), 15) << "the figure";
    EXPECT_EQ(page.count({46, 384, 28, 16}, kYellow, 40), 0) << "no lock over it";
    EXPECT_GT(page.count({64, 314, 40, 40}, kYellow, 40), 100) << "the lock above right";
}

// The time's label sits inside its tab with a margin before the tab's rim.
TEST_F(WayIn, TheTimeBonusLabelKeepsAMarginFromTheTabsRim)
{
    if (HasFatalFailure())
        return;
    openStoryLevel("hud.png");
    const Shot hud = read("hud.png");
    ASSERT_TRUE(hud.valid());
    const Region words{110, 85, 110, 24};
    EXPECT_GT(hud.count(words, kWhite, 40), 80) << "the label";
    // The 14 px after the words (which end before x 232): the tab's body, no ink and no rim.
    const Rgb body = hud.at(160, 114);
    const Region margin{232, 84, 14, 26};
    EXPECT_EQ(hud.count(margin, kWhite, 60), 0);
    EXPECT_GT(hud.count(margin, body, 16), 14 * 26 * 8 / 10);
}

// Story level 0 as it opens, the ball still held: the combo's number stands over the field only
// with a combo, so the sky where it is drawn (above the bricks, right of the middle) holds none of
// its yellow.
TEST_F(WayIn, NoNumberStandsOverTheFieldBeforeTheFirstServe)
{
    if (HasFatalFailure())
        return;
    const std::vector<Event> all = openStoryLevel("held.png");
    EXPECT_TRUE(test::inOrder(all, {"level 9 0 0", "brick"}).empty()) << "no brick broken yet\n" << trace;
    const Shot held = read("held.png");
    ASSERT_TRUE(held.valid());
    EXPECT_EQ(held.count({340, 150, 140, 100}, kYellow, 60), 0);
}

// Every ball of story level 0 lost, the racket kept away from them: the host says the level is
// lost, and the prompt to tap under it reads on a band of its own.
TEST_F(WayIn, LosingEveryBallShowsTheHostAndAPromptThatReads)
{
    if (HasFatalFailure())
        return;
    // Taps at the right edge up to `until`: the serves, the racket kept there.
    auto play = [](int until) {
        std::string s = std::string(kBoot) + test::kToStoryLevel + test::throughLevelStart(test::kStoryLoadingTap);
        for (int frame = test::kStoryPlay + 60; frame < until; frame += 100)
            s += test::tap(frame, {590, 990});
        return s;
    };
    const std::vector<Event> all = run(play(7000) + "7100 exit\n", "QUENDRAX_DRAW=off");  // only the trace is read
    const std::vector<int> at = test::inOrder(all, {"state 15 12", "life 0", "end lost …", "state 12 13"});
    ASSERT_FALSE(at.empty()) << trace;
    // Again with no tap after the host came: two shots half a blink apart while the host talks.
    const int host = at[3] + 100;
    const std::vector<Event> again = run(play(at[3]) + shot(host, "host0.png") + shot(host + 32, "host1.png") +
                                         std::to_string(host + 33) + " exit\n");
    ASSERT_EQ(test::countOf(again, "state 12 13"), 1) << trace;
    ASSERT_EQ(test::countOf(again, "state 13 31"), 0) << "still the host";
    const Shot a = read("host0.png"), b = read("host1.png");
    ASSERT_TRUE(a.valid() && b.valid());
    // The host's words on their band under the HUD, the host's picture at the right.
    const Region words{20, 212, 400, 32};
    for (const Shot* s : {&a, &b})
        EXPECT_GT(s->count(words, kWhite, 40), 200) << "the host's words";
    // The prompt: white on its dark band across the screen at y 976, in one of the shots.
    const Region prompt{200, 962, 200, 28};
    const Shot& lit = a.count(prompt, kWhite, 40) > b.count(prompt, kWhite, 40) ? a : b;
    EXPECT_GT(lit.count(prompt, kWhite, 40), 150) << "its words";
    const Rgb band = lit.at(100, 976);
    EXPECT_GE(test::contrastRatio(kWhite, band), 4.5) << "on the band";
    EXPECT_GT(lit.count({0, 960, 600, 32}, band, 24), 600 * 32 / 3) << "a band across";
}

}  // namespace way_in
