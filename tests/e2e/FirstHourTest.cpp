// The first level a player enters, headless on the sample data as the builder writes it: the
// world-map brick, location 0 and its first level from the main menu, the loading screen with its
// tap prompt, the host's words, the level start and play up to the serve. The shots are probed
// where players found the screens hard to read: the prompts' contrast, the time in the HUD. Then
// what else a new player meets on the way in, each reached by taps from the main menu.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace {

using test::kBoot;

// The loading of story level 0 waits at its last step from before frame 705 until the tap.
constexpr int kMidLoading = 665, kWaiting = 705, kLoadingTap = 780;
constexpr int kHost = kLoadingTap + 30, kPlay = kLoadingTap + test::kToPlay;
constexpr int kBlink = 32;  // frames of 16 ms in one half of the prompts' 1024 ms blink

// For runs of which no shot is read: the game plays the same, Mesa fills no pixels.
const char* kUndrawn = "QUENDRAX_DRAW=off";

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

// The loading waiting for its tap, in each of the nine languages, reached from the main menu: the
// full band is no bare stripe across the screen but the road along the ridge of a brick embankment,
// whole from edge to edge and nowhere else. The prompt reads on its plate, and the language's tip
// stays inside its cream label. QUENDRAX_LOADING_SHOTS=DIR keeps the shots (waiting-LANG.png).
TEST(FirstHourLoading, WaitingForTheTapTheRoadRunsAlongTheSlopeInEveryLanguage)
{
    namespace fs = std::filesystem;
    const char* const codes[9] = {"en", "fr", "de", "it", "es", "zh", "ja", "ko", "pt"};
    test::TempDir tmp;
    const auto run = [&](int language) {
        const fs::path dir = tmp.path() / codes[language];
        fs::create_directories(dir);
        test::prepareSampleRun(dir, kBoot);
        const fs::path save = dir / "data/wzt5.sav";
        std::string bytes = test::readFile(save.string());
        if (bytes.size() != size_t(kSaveRecordSize))
            return test::GameRun{};
        bytes[save_offset::kLanguage] = char(language);
        SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
        std::ofstream(save, std::ios::binary) << bytes;
        const std::string script = std::string(kBoot) + test::kToStoryLevel + std::to_string(kWaiting) + " shot " +
                                   (dir / "waiting0.png").string() + "\n" + std::to_string(kWaiting + kBlink) +
                                   " shot " + (dir / "waiting1.png").string() + "\n" +
                                   std::to_string(kWaiting + kBlink + 1) + " exit\n";
        return test::play(dir, test::inFrameOrder(script));
    };
    const char* keep = std::getenv("QUENDRAX_LOADING_SHOTS");
    const test::Rgb plate{250, 244, 226}, cream{255, 235, 169}, cyan{60, 200, 220};
    const test::Region prompt{215, 778, 170, 28};
    for (int first = 0; first < 9; first += 3) {
        std::vector<std::future<test::GameRun>> games;
        for (int language = first; language < first + 3; ++language)
            games.push_back(std::async(std::launch::async, run, language));
        for (int language = first; language < first + 3; ++language) {
            SCOPED_TRACE(codes[language]);
            const test::GameRun r = games[size_t(language - first)].get();
            ASSERT_FALSE(r.signalled) << r.err;
            ASSERT_EQ(r.status, 0) << r.err;
            const fs::path dir = tmp.path() / codes[language];
            int dark = 0;
            const test::Shot waiting =
                lit((dir / "waiting0.png").string(), (dir / "waiting1.png").string(), prompt, plate, dark);
            ASSERT_TRUE(waiting.valid());
            if (keep)
                for (const char* half : {"0", "1"})
                    fs::copy_file(dir / ("waiting" + std::string(half) + ".png"),
                                  fs::path(keep) / ("waiting-" + std::string(codes[language]) + half + ".png"),
                                  fs::copy_options::overwrite_existing);
            // The ridge crosses the screen from (0, 553) to (600, 823), the road's top edge 8 px
            // under it; the road is whole where the ridge is, and nothing of its cream is above it.
            for (const int x : {40, 300, 560}) {
                EXPECT_GT(waiting.count({x - 20, 553 + x * 9 / 20 - 10, 40, 20}, cyan, 40), 40) << "the ridge at " << x;
                EXPECT_GT(waiting.count({x - 5, 561 + x * 9 / 20 + 6, 10, 8}, cream, 12), 70) << "the road at " << x;
            }
            EXPECT_EQ(waiting.count({0, 400, 600, 140}, cream, 12), 0) << "cream off the road";
            const test::Rgb sky = waiting.mean({420, 560, 160, 60}), slope = waiting.mean({20, 800, 160, 60});
            EXPECT_LT(test::luminance(slope), test::luminance(sky)) << "the slope stands darker than the sky";
            const test::Rgb brick = waiting.at(50, 830);
            const int faces = waiting.count({20, 800, 160, 60}, brick, 12);
            EXPECT_GT(faces, 160 * 60 / 2) << "brick faces";
            EXPECT_LT(faces, 160 * 60 * 19 / 20) << "the joints between them";
            // The prompt on its plate.
            const test::Rgb ink = waiting.ink(prompt, plate);
            EXPECT_GT(waiting.count(prompt, ink, 40), 100) << "the prompt";
            EXPECT_GE(test::contrastRatio(ink, plate), 4.5);
            // The tip inside its label (x 24 to 576, y 904 to 992): its text there, a margin clear
            // on either side, and nothing of it over the label's rim or below it.
            const test::Region label{24, 904, 552, 88};
            const test::Rgb tip = waiting.ink({40, 910, 520, 76}, plate);
            EXPECT_GT(waiting.count({40, 910, 520, 76}, tip, 40), 150) << "the tip's words";
            EXPECT_GE(test::contrastRatio(tip, plate), 4.5);
            EXPECT_EQ(waiting.count({label.x + 2, label.y + 4, 10, label.h - 8}, tip, 40), 0) << "left margin";
            EXPECT_EQ(waiting.count({label.x + label.w - 12, label.y + 4, 10, label.h - 8}, tip, 40), 0)
                << "right margin";
            EXPECT_EQ(waiting.count({0, 996, 600, 28}, tip, 30), 0) << "below the label";
        }
    }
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

// ---- What a new player meets on the way in: taps of any length, the HUD's earnings and time,
// the tilt question, the web links.


using test::Event;
using test::Region;
using test::Rgb;
using test::Shot;

// A press at `frame` and its release `frames` later: 0 is a press and a release in one frame.
std::string tapHeld(int frame, int frames, int x, int y)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " touch 1" + at + std::to_string(frame + frames) + " release 1" + at;
}

// The values of the trace's "PREFIX N" lines, in order, with their frames.
std::vector<std::pair<int, int>> valuesOf(const std::vector<Event>& all, const std::string& prefix)
{
    std::vector<std::pair<int, int>> out;
    for (const Event& e : all)
        if (e.what.rfind(prefix + " ", 0) == 0)
            out.emplace_back(e.frame, std::atoi(e.what.c_str() + prefix.size() + 1));
    return out;
}

// The last value of "PREFIX N" at or before `frame`, -1 for none.
int valueAt(const std::vector<std::pair<int, int>>& values, int frame)
{
    int v = -1;
    for (const auto& [f, value] : values)
        if (f <= frame)
            v = value;
    return v;
}

class FirstHourScreens : public testing::Test {
protected:
    std::string shot(int frame, const std::string& name) const
    {
        return std::to_string(frame) + " shot " + dir.file(name) + "\n";
    }
    Shot read(const std::string& name) const { return Shot(test::readFile(dir.file(name))); }
    test::TempDir dir;
};

// The world map's description says "Tap to enter.", and the level bubbles look pressable: each
// takes a tap however long the finger stays, a press and its release in one frame included.
TEST_F(FirstHourScreens, TapToEnterAndTheLevelBubbleTakeATapOfOneFrameOrMany)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const struct {
        const char* why;
        int frames;
    } kTaps[] = {{"press and release in one frame", 0}, {"in the next frame", 1}, {"held 120 ms", 8}};
    for (const auto& t : kTaps) {
        SCOPED_TRACE(t.why);
        const std::string script = std::string(kBoot) + tapHeld(420, 1, 144, 666) + tapHeld(520, t.frames, 300, 545) +
                                   tapHeld(620, t.frames, 78, 800) + "720 exit\n";
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script), kUndrawn);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Event> all = test::events(r.trace);
        const std::vector<int> at = test::inOrder(all, {"state 26 20", "state 20 21", "state 21 3", "level 9 0 0"});
        ASSERT_FALSE(at.empty()) << r.trace;
        EXPECT_GT(at[1], 520) << "entered by the tap on the description, not before";
        EXPECT_GT(at[2], 620) << "the bubble's tap starts the level";
    }
}

// Story level 0 as the builder ships it, played by the perfect player from before the level
// opens: the earnings plate in the bar's middle counts up as bricks break, and the time's badge
// stands inside the bar's tab with its label beside it.
TEST_F(FirstHourScreens, TheHudCountsTheLevelsEarningsInsideTheBar)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const int play = test::kStoryPlay;
    const int moments[3] = {play + 20, play + 900, play + 1800};
    std::string script = std::string(kBoot) + test::kToStoryLevel + "690 test autoplay on\n" +
                         test::throughLevelStart(test::kStoryLoadingTap);
    for (int k = 0; k < 3; ++k)
        script += shot(moments[k], "hud" + std::to_string(k) + ".png");
    script += std::to_string(moments[2] + 1) + " exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"level 9 0 0", "state 15 12"}).empty()) << r.trace;
    EXPECT_EQ(test::countPrefix(all, "state 12 ", play), 0) << "play goes on to the last shot";

    // Three readings, rising with the bricks broken, 300 a brick.
    const auto scores = valuesOf(all, "hud score");
    int before = -1;
    for (int k = 0; k < 3; ++k) {
        const int shown = std::max(0, valueAt(scores, moments[k]));
        EXPECT_EQ(shown % 300, 0) << "at " << moments[k];
        EXPECT_GT(shown, before) << "at " << moments[k];
        before = shown;
    }

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Shot s = read("hud" + std::to_string(k) + ".png");
        ASSERT_TRUE(s.valid());
        const Rgb tab = s.at(160, 114);
        // The plate between the hearts and the pause button, its number written on it.
        const Rgb plate = s.at(240, 47);
        EXPECT_GT(s.count({230, 30, 140, 34}, kWhite, 40), 40) << "the earnings on their plate";
        EXPECT_GE(test::contrastRatio(s.ink({230, 30, 140, 34}, plate), plate), 4.5);
        // The badge (0-104, 77-117) and its label sit on the bar's tab: under the badge and
        // beside it the bar's body, not the level.
        for (const Region body : {Region{8, 117, 90, 2}, Region{110, 110, 100, 6}, Region{108, 96, 4, 14}})
            EXPECT_GT(s.count(body, tab, 12), body.w * body.h * 9 / 10) << body.x << "," << body.y;
        EXPECT_GT(s.count({20, 85, 70, 25}, kWhite, 40), 40) << "the time in its badge";
        EXPECT_GT(s.count({108, 80, 118, 34}, kWhite, 40), 40) << "the time's label beside it";
        EXPECT_LT(s.count({262, 100, 40, 20}, tab, 12), 40) << "right of the tab the level shows";
    }
}

// The world map from the main menu, and the shop's carousel: the step arrows stand in the gaps
// between the centred card and its neighbours, which overlap neither the centre nor each other
// (the neighbours' frames stood under the arrows and over the cards beyond them).
TEST_F(FirstHourScreens, TheCarouselsArrowsStandInTheGapsBetweenTheCards)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const std::string map = std::string(kBoot) + tapHeld(420, 1, 144, 666) + shot(510, "map.png") + "511 exit\n";
    const std::string shop = std::string(kBoot) + tapHeld(420, 1, 480, 800) + shot(520, "shop.png") + "521 exit\n";
    for (const std::string& script : {map, shop}) {
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const Rgb arrow{250, 210, 60};
    for (const char* name : {"map.png", "shop.png"}) {
        SCOPED_TRACE(name);
        const Shot s = read(name);
        ASSERT_TRUE(s.valid());
        EXPECT_GT(s.count({410, 340, 54, 60}, arrow, 40), 300) << "the right arrow";
        // Above each arrow, between the centre card (197-403) and its neighbour: no card's
        // yellowish frame, only the blue background.
        for (const Region gap : {Region{140, 290, 54, 36}, Region{406, 290, 54, 36}})
            EXPECT_LT(s.count(gap, arrow, 90), 30) << "a card in the gap at " << gap.x;
    }
}

// The counter's last value is the tally's bricks line: the total adds only the tally's bonuses.
TEST_F(FirstHourScreens, TheCounterEndsAtTheTallysBricksLine)
{
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    test::ScriptLines s;
    s.intoFirstLevel();
    for (int frame = 700; frame < 1400; frame += 20)  // the host picture, the level start and the serve
        s.tap(frame, 300, 512);
    s.line(1900, "exit");
    const test::GameRun r = test::play(dir.path(), s.str(), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"state 15 12", "end won …", "tally bricks …"});
    ASSERT_FALSE(at.empty()) << r.trace;
    const auto scores = valuesOf(all, "hud score");
    const auto tally = valuesOf(all, "tally bricks");
    const auto won = valuesOf(all, "end won");
    ASSERT_FALSE(scores.empty());
    ASSERT_EQ(tally.size(), 1u);
    EXPECT_EQ(valueAt(scores, at[2]), tally[0].second) << r.trace;
    EXPECT_EQ(tally[0].second, 6 * 300) << "six bricks";
    EXPECT_GE(won[0].second, tally[0].second) << "the bonuses add to it";
    for (size_t i = 1; i < scores.size(); ++i)
        EXPECT_GT(scores[i].second, scores[i - 1].second) << "it only rises";
}

// A level won for the first time has no best score yet: while the new one is counted and flies to
// the high score's row, that row stays empty (it said "High score 0" under "New High Score!"),
// and once it has landed the row holds the label and the new score.
TEST_F(FirstHourScreens, AFirstWinsHighScoreRowWaitsForTheNewScore)
{
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    test::ScriptLines s;
    s.intoFirstLevel();
    for (int frame = 700; frame < 1400; frame += 20)  // the host picture, the level start and the serve
        s.tap(frame, 300, 512);
    constexpr int kFirst = 1400, kEvery = 20, kShots = 30;
    for (int k = 0; k < kShots; ++k)
        s.line(kFirst + k * kEvery, "shot " + dir.file("tally" + std::to_string(k) + ".png"));
    s.line(kFirst + kShots * kEvery, "exit");
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"end won …", "tally bricks …"});
    ASSERT_FALSE(at.empty()) << r.trace;
    ASSERT_LT(at[1], kFirst + 8 * kEvery) << "the tally opens too late for the shots";

    // The row's ink: what differs from the panel beside the row's words.
    const Region row{60, 342, 520, 36};
    auto ink = [&](int k) {
        const Shot shot = read("tally" + std::to_string(k) + ".png");
        EXPECT_TRUE(shot.valid());
        const Rgb panel = shot.at(40, 360);
        return row.w * row.h - shot.count(row, panel, 40);
    };
    const int first = std::max(0, (at[1] - kFirst) / kEvery + 1);
    EXPECT_LT(ink(first), 40) << "an empty row while the new score is counted";
    EXPECT_GT(ink(kShots - 1), 300) << "the label and the new score once it has landed";
}

// The time of a story level only scores: red and yellow in its last ten seconds, and at 0:00 a
// line says the bonus is over while play goes on. (The time is set low once play runs: three
// minutes of play would prove nothing more.)
TEST_F(FirstHourScreens, TheTimeWarnsThenSaysItsBonusIsOverAndPlayGoesOn)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const int play = test::kStoryPlay, set = play + 60;
    std::string script = std::string(kBoot) + test::kToStoryLevel + "690 test autoplay on\n" +
                         test::throughLevelStart(test::kStoryLoadingTap) + std::to_string(set) + " test time 12000\n";
    // 12 s: the warning from 2 s on (125 frames), 0:00 after 750 frames.
    script += shot(set + 200, "warn0.png") + shot(set + 216, "warn1.png") + shot(set + 790, "over.png");
    script += std::to_string(set + 1000) + " exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"state 15 12", "test time 12000"}).empty()) << r.trace;
    EXPECT_EQ(test::countPrefix(all, "state 12 ", set), 0) << "play goes on past 0:00";
    EXPECT_EQ(test::countPrefix(all, "end ", set), 0);

    const Region digits{20, 85, 70, 25};
    const Rgb red{255, 0, 0}, yellow{255, 255, 0};
    const Shot w0 = read("warn0.png"), w1 = read("warn1.png"), over = read("over.png");
    ASSERT_TRUE(w0.valid() && w1.valid() && over.valid());
    const int red0 = w0.count(digits, red, 90), red1 = w1.count(digits, red, 90);
    const int yellow0 = w0.count(digits, yellow, 90), yellow1 = w1.count(digits, yellow, 90);
    EXPECT_GT(std::max(red0, red1), 40) << "red in one shot";
    EXPECT_GT(std::max(yellow0, yellow1), 40) << "yellow in the other: it pulses";
    EXPECT_EQ(w0.count(digits, kWhite, 30) + w1.count(digits, kWhite, 30), 0) << "no longer the plain colour";
    EXPECT_GT(over.count(digits, red, 90), 40) << "0:00 stays red";
    // The fade text's band across the screen at a third of its height, its words on it.
    const Rgb band = over.at(8, 1024 / 3);
    EXPECT_GT(over.count({0, 1024 / 3 - 20, 600, 40}, band, 20), 600 * 40 / 3) << "the band";
    EXPECT_GT(600 * 40 - over.count({100, 1024 / 3 - 20, 400, 40}, band, 40), 300) << "its words";
}

// A fresh install on a machine without a tilt sensor: the first serve asks nothing, and touch
// control stays in the save.
TEST_F(FirstHourScreens, NoTiltQuestionWithoutATiltSensor)
{
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    test::ScriptLines s;
    s.intoFirstLevel();
    s.tap(700, 410, 636);  // no to the pop-ups
    for (int frame = 840; frame < 1140; frame += 20)
        s.tap(frame, 300, 512);
    s.line(1200, "exit");
    const test::GameRun r = test::play(dir.path(), s.str(), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"level 9 0 0", "state 15 12"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(test::countPrefix(all, "state 12 ", at[1]), 0) << "no question after the serve";
    const std::string save = test::readFile((dir.path() / "data/wzt5.sav").string());
    ASSERT_EQ(save.size(), size_t(kSaveRecordSize));
    EXPECT_EQ(save[save_offset::kTilt], 0) << "touch control";
}

// Online (top left) and Shop (top right) of the main menu open no web page a desktop cannot
// reach: Online leads to the records (high scores and achievements), whose back button comes back
// to the menu, and Shop to the shop.
TEST_F(FirstHourScreens, OnlineAndStoreLeadToTheGamesOwnRecordsAndShop)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    std::string script = std::string(kBoot) + tapHeld(420, 1, 60, 60) + shot(560, "records.png") +
                         tapHeld(600, 1, 548, 974) + tapHeld(800, 1, 560, 40) + "960 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Opening "), std::string::npos) << r.out;
    const std::vector<Event> all = test::events(r.trace);
    EXPECT_FALSE(test::inOrder(all, {"state 26 40", "state 40 26", "state 26 23"}).empty()) << r.trace;
}

// The shop's buy list, reached by the main menu's shop brick and the centred category: the price
// bar under the selected step is a button, and buys that step as a second tap on its row does
// (with no money yet, the refusal's sound answers it, and a line above the bar says how much
// more is needed, for a while).
TEST_F(FirstHourScreens, TheShopsPriceBarBuysTheSelectedStep)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const std::string script = std::string(kBoot) + tapHeld(420, 1, 480, 800) + tapHeld(570, 1, 300, 371) +
                               shot(700, "buy.png") + tapHeld(720, 1, 300, 894) + shot(740, "short.png") +
                               tapHeld(760, 1, 400, 480) + tapHeld(790, 1, 300, 894) + shot(1000, "later.png") +
                               "1001 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(script));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"state 26 23", "state 23 24"}).empty()) << r.trace;
    EXPECT_EQ(test::countOf(all, "sound 62", 720, 730), 1) << "the bar on the first step";
    EXPECT_EQ(test::countPrefix(all, "sound ", 760, 770), 0) << "a tap on another row only selects it";
    EXPECT_EQ(test::countOf(all, "sound 62", 790, 800), 1) << "the bar on the newly selected step";
    // The bar stands where it was tapped: its gold rim around (300, 894).
    const Shot buy = read("buy.png");
    ASSERT_TRUE(buy.valid());
    EXPECT_GT(buy.count({90, 860, 420, 8}, {250, 210, 60}, 40), 400) << "the bar's top rim";

    // The line above the bar: yellow words on the panel (not the bar's gold rim), readable, only
    // after a refusal, and gone 2.5 s after the last one.
    const Region line{100, 822, 400, 30};
    const Rgb yellow{255, 255, 0};
    const Shot shortOf = read("short.png"), later = read("later.png");
    ASSERT_TRUE(shortOf.valid() && later.valid());
    EXPECT_EQ(buy.count(line, yellow, 30), 0) << "nothing before the tap";
    EXPECT_GT(shortOf.count(line, yellow, 30), 150) << "what is missing";
    EXPECT_GE(test::contrastRatio(yellow, shortOf.at(80, 836)), 4.5);
    EXPECT_EQ(later.count(line, yellow, 30), 0) << "gone after a while";
}

// Taps from the win's animation on, where the tally's Next Level button comes up: they hurry the
// tally a step a tap (one tap skipped both its lines and its count), and it stays up with its
// total, high score and buttons until a tap after it has shown.
TEST_F(FirstHourScreens, TapsDuringTheTallysAnimationHurryItButLeaveItUp)
{
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), kBoot);
    if (HasFatalFailure())
        return;
    test::ScriptLines s;
    s.intoFirstLevel();
    for (int frame = 700; frame < 1300; frame += 20)  // the host picture, the level start and the serve
        s.tap(frame, 300, 512);
    constexpr int kHurryEnd = 1620, kShot = 1690, kLeave = 1700;
    const std::pair<int, int> next{300, 977};
    for (int frame = 1300; frame < kHurryEnd; frame += 20)
        s.tap(frame, next);
    s.line(kShot, "shot " + dir.file("tally.png")).tap(kLeave, next).line(kLeave + 80, "exit");
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"end won …", "state 17 18", "tally bricks …"});
    ASSERT_FALSE(at.empty()) << r.trace;
    ASSERT_GT(at[1], 1340) << "the taps begin during the win's animation";
    ASSERT_LT(at[2] + 60, kHurryEnd) << "the taps go on over the count";
    // The lines' skip (sound 69) and the count's end (sound 64) come from two taps.
    const std::vector<int> steps = test::inOrder(all, {"tally bricks …", "sound 69", "sound 64"});
    ASSERT_FALSE(steps.empty()) << r.trace;
    EXPECT_GE(steps[2] - steps[1], 10) << "one tap hurries one step";
    EXPECT_EQ(test::countPrefix(all, "state ", at[2] + 1, kLeave), 0) << "the tally stays up\n" << r.trace;
    EXPECT_GT(test::countPrefix(all, "state ", kLeave), 0) << "a tap once it has shown goes on";

    const Shot shot = read("tally.png");
    ASSERT_TRUE(shot.valid());
    const Rgb panel = shot.at(40, 360);
    const Region row{60, 342, 520, 36}, total{150, 640, 300, 34};
    EXPECT_GT(row.w * row.h - shot.count(row, panel, 40), 300) << "the high score row";
    EXPECT_GT(shot.count(total, kWhite, 60), 150) << "the total";
    EXPECT_GT(shot.count({200, 760, 200, 260}, {70, 130, 220}, 30), 3000) << "the buttons";
}

// The Controls screen ticks the chosen control, and only it: touch on a fresh save, then each
// tilt mode and touch again as they are tapped; the tick is still there once the keys and pad
// panel has been opened and closed, and when the keys move the focus.
TEST_F(FirstHourScreens, TheControlsScreenTicksTheChosenControl)
{
    test::prepareSampleRun(dir.path(), kBoot);
    if (HasFatalFailure())
        return;
    const std::pair<int, int> touch{144, 666}, tilt{450, 648}, steering{460, 830};
    test::ScriptLines s;
    s.line(1, "accel 0 0 0");                           // a device with a tilt sensor: Controls offers tilt
    s.script(kBoot).tap(420, 158, 968).tap(560, tilt);  // options, then Controls
    s.line(700, "shot " + dir.file("touch.png"));
    s.tap(720, tilt).line(780, "shot " + dir.file("tilt.png"));
    s.tap(800, steering).line(860, "shot " + dir.file("steering.png"));
    s.tap(880, touch).tap(960, 156, 964).tap(1040, 460, 954);  // touch, the keys and pad panel, Done
    s.line(1120, "keydown Right").line(1122, "keyup Right").line(1160, "shot " + dir.file("back.png"));
    s.line(1200, "exit");
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"state 26 36", "state 36 43"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(test::countPrefix(all, "state ", at[1] + 1), 0) << "the screen stays";

    // The tick: green at its brick's top-right corner.
    const Rgb green{80, 190, 90};
    const Region corners[3] = {{180, 595, 60, 45}, {495, 585, 60, 45}, {490, 765, 60, 45}};
    const struct {
        const char* shot;
        int chosen;
    } kCases[] = {{"touch.png", 0}, {"tilt.png", 1}, {"steering.png", 2}, {"back.png", 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shot);
        const Shot shot = read(c.shot);
        ASSERT_TRUE(shot.valid());
        for (int b = 0; b < 3; ++b) {
            const int n = shot.count(corners[b], green, 40);
            if (b == c.chosen)
                EXPECT_GT(n, 150) << "the tick on brick " << b;
            else
                EXPECT_LT(n, 20) << "no tick on brick " << b;
        }
    }
}

}  // namespace
