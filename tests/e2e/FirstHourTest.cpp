// The first level a player enters, headless on the sample data as the builder writes it: the
// world-map brick, location 0 and its first level from the main menu, the loading screen with its
// tap prompt, the host's words, the level start and play up to the serve. The shots are probed
// where players found the screens hard to read: the prompts' contrast, the time in the HUD.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

// The loading of story level 0 waits at its last step from before frame 705 until the tap.
constexpr int kMidLoading = 665, kWaiting = 705, kLoadingTap = 780;
constexpr int kHost = kLoadingTap + 30, kPlay = kLoadingTap + test::kToPlay;
constexpr int kBlink = 32;  // frames of 16 ms in one half of the prompts' 1024 ms blink

const test::Rgb kWhite{255, 255, 255};

class FirstHour : public testing::Test {
protected:
    void SetUp() override
    {
        test::copySampleApp(dir.path());
        if (HasFatalFailure())
            return;
        test::bootWithPopupsOff(dir.path(), kBoot);
    }
    std::string shot(const std::string& name) const { return dir.file(name); }
    // Two shots half a blink apart: one of them holds the prompt.
    std::string blinkPair(int frame, const std::string& name) const
    {
        return std::to_string(frame) + " shot " + shot(name + "0.png") + "\n" + std::to_string(frame + kBlink) +
               " shot " + shot(name + "1.png") + "\n";
    }
    test::TempDir dir;
};

// Of two shots half a blink apart, the one whose region holds more pixels unlike `background`.
test::Shot lit(const std::string& a, const std::string& b, test::Region r, test::Rgb background, int& other)
{
    test::Shot first(test::readFile(a)), second(test::readFile(b));
    const int na = int(r.w) * r.h - first.count(r, background, 30),
              nb = int(r.w) * r.h - second.count(r, background, 30);
    other = std::min(na, nb);
    return na >= nb ? first : second;
}

TEST_F(FirstHour, TheLevelsFirstScreensReadClearly)
{
    if (HasFatalFailure())
        return;
    std::string script = std::string(kBoot) + test::kToStoryLevel + "" + std::to_string(kMidLoading) + " shot " +
                         shot("loading.png") + "\n" + blinkPair(kWaiting, "waiting") +
                         test::throughLevelStart(kLoadingTap) + std::to_string(kHost) + " shot " + shot("host.png") +
                         "\n" + blinkPair(kPlay + 10, "serve") + std::to_string(kPlay + 10 + kBlink + 1) + " exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"level 9 0 0", "state 3 13", "state 13 15", "state 15 12"}).empty()) << r.trace;

    // Loading: the brick picture, the word "Loading", and the band half filled with the ball on
    // its end.
    const test::Shot loading(test::readFile(shot("loading.png")));
    ASSERT_TRUE(loading.valid());
    EXPECT_GT(loading.count({40, 245, 230, 100}, {246, 140, 40}, 30), 10000) << "the brick picture";
    EXPECT_GT(loading.count({85, 490, 180, 45}, {250, 244, 226}, 20), 500) << "the loading word";
    const int filled = loading.count({0, 560, 600, 320}, {255, 235, 169}, 12);
    const int empty = loading.count({0, 560, 600, 320}, {179, 139, 21}, 12);
    EXPECT_GT(filled, 1000);
    EXPECT_GT(empty, 1000);
    EXPECT_GT(loading.count({0, 560, 600, 320}, {250, 244, 226}, 12), 300) << "the running ball";

    // The last step waits for a tap: the prompt blinks on its light plate, dark enough to read.
    const test::Rgb plate{250, 244, 226};
    const test::Region prompt{215, 778, 170, 28};
    int dark = 0;
    const test::Shot waiting = lit(shot("waiting0.png"), shot("waiting1.png"), prompt, plate, dark);
    ASSERT_TRUE(waiting.valid());
    EXPECT_EQ(dark, 0) << "the prompt blinks";
    const test::Rgb ink = waiting.ink(prompt, plate);
    EXPECT_GT(waiting.count(prompt, ink, 40), 100) << "text 321 at the prompt's place";
    EXPECT_GE(test::contrastRatio(ink, waiting.at(205, 792)), 4.5);

    // The host talks below the HUD: the time stays in sight in its badge.
    const test::Region time{20, 85, 70, 25};
    const test::Shot host(test::readFile(shot("host.png")));
    ASSERT_TRUE(host.valid());
    EXPECT_GT(host.count(time, kWhite, 30), 40) << "the time beside the host's words";
    EXPECT_GT(host.count({0, 77, 104, 40}, {250, 210, 60}, 20), 150) << "the badge's rim, not veiled by the dialog";

    // Before the serve: the time 03:00 inside its badge, nothing of it below; the launch prompt
    // in the location's text colour over the touch band and the level.
    const test::Region band{100, 964, 400, 30};
    const test::Rgb bandColour = test::Shot(test::readFile(shot("serve0.png"))).at(150, 995);
    int none = 0;
    const test::Shot serve = lit(shot("serve0.png"), shot("serve1.png"), {190, 962, 220, 26}, bandColour, none);
    ASSERT_TRUE(serve.valid());
    const test::Rgb badge = serve.at(10, 100);
    EXPECT_GT(serve.count(time, kWhite, 30), 40) << "the time in the badge";
    EXPECT_EQ(serve.count({0, 118, 110, 20}, kWhite, 30), 0) << "nothing below the badge";
    EXPECT_GE(test::contrastRatio(serve.ink(time, badge), badge), 4.5);
    const test::Rgb launch = serve.ink({190, 962, 220, 26}, bandColour);
    EXPECT_GT(serve.count(band, launch, 40), 150) << "text 322 over the band";
    EXPECT_GE(test::contrastRatio(launch, bandColour), 4.5) << "on the band";
    EXPECT_GE(test::contrastRatio(launch, serve.at(150, 958)), 4.5) << "on the level above it";
}

// Paused before the serve: the pause button, the options entry, the sound volumes entry. The
// sliders stand on panels that hold their labels; each volume is written on its knob, light on
// dark.
TEST_F(FirstHour, TheVolumeSlidersOverAPausedLevelStandOnPanels)
{
    if (HasFatalFailure())
        return;
    std::string script = std::string(kBoot) + test::kToStoryLevel + test::throughLevelStart(kLoadingTap) +
                         test::tap(kPlay + 30, {552, 40}) + test::tap(kPlay + 100, {300, 448}) +
                         test::tap(kPlay + 170, {300, 528}) + std::to_string(kPlay + 230) + " shot " +
                         shot("volume.png") + "\n" + std::to_string(kPlay + 231) + " exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(test::inOrder(test::events(r.trace), {"state 12 30", "state 30 48", "state 48 49"}).empty())
        << r.trace;
    const test::Shot volume(test::readFile(shot("volume.png")));
    ASSERT_TRUE(volume.valid());
    const test::Rgb panel{36, 53, 95};  // the panels' body
    // Both volumes at 100: the knobs at the tracks' right ends (x 397-449, the tracks at y 383 and 580).
    for (const int y : {383, 580}) {
        EXPECT_GT(volume.count({60, y - 60, 480, 24}, panel, 12), 480 * 24 / 2) << "the panel under the label at " << y;
        const test::Region digits{405, y + 3, 36, 18};
        const test::Rgb body = volume.at(423, y - 7);
        const test::Rgb ink = volume.ink(digits, body);
        EXPECT_GT(volume.count(digits, ink, 60), 30) << "the volume on the knob at " << y;
        EXPECT_GE(test::contrastRatio(ink, body), 4.5) << y;
    }
}

}  // namespace
