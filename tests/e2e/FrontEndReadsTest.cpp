// The front end reads right on the sample data, reached from the main menu by taps: the menu
// scene's glows leave the sky and the signs seen, the signboard captions stay on their bricks
// (also with the other languages' marked texts), the sea-blue texts stand on grounds they read
// on, the achievements page is a case of ten with a clear pager, and the about text names the
// game as the title does.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

using test::kBoot;

constexpr std::pair<int, int> kInfoIcon{56, 968}, kOptionsIcon{158, 968}, kBrick1{144, 666}, kBrick2{450, 648},
    kBrick3{460, 830}, kHubBack{552, 956};
constexpr Rgb kInk{24, 26, 46};       // the signboard captions' own colour
constexpr Rgb kSeaBlue{0, 102, 155};  // the font colour the descriptions, prices and prompts are written in

// The three bricks as painted on the screen (shadows included).
constexpr Region kBricks[3] = {{34, 584, 222, 164}, {330, 572, 242, 152}, {315, 750, 250, 154}};
// Where the signboard stands: a caption's letters out here have run off their brick.
constexpr Region kBoard{0, 540, 600, 360};

class FrontEnd : public ::testing::Test {
protected:
    // A run's folder `name`: the sample data, over a save of a player in `language` (0 English,
    // 1 French, 6 Japanese).
    void prepare(int language = 0, const char* name = "run")
    {
        dir = tmp.path() / name;
        fs::create_directories(dir);
        test::copySampleApp(dir);
        ASSERT_FALSE(HasFatalFailure());
        formats::save::Fields f;
        f.language = uint8_t(language);
        f.locations[0] = 1;
        f.popupsOff = 1;
        fs::create_directories(dir / "data");
        ASSERT_TRUE(formats::save::WriteFile((dir / "data/wzt5.sav").string(), formats::save::Record(f)));
    }
    // Plays the boot and `script`, ending at `exit`; the shots are read back by name.
    void play(const std::string& script, int exit)
    {
        const test::GameRun r = test::play(dir, kBoot + script + std::to_string(exit) + " exit\n");
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        trace = r.trace;
    }
    std::string shotAt(int frame, const char* name) const
    {
        return std::to_string(frame) + " shot " + (dir / name).string() + "\n";
    }
    Shot shot(const char* name) const { return Shot(test::readFile((dir / name).string())); }

    test::TempDir tmp;
    fs::path dir;
    std::string trace;
};

bool inside(int x, int y, const Region& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Caption letters on the signboard outside every brick.
int inkOffTheBricks(const Shot& s)
{
    int n = 0;
    for (int y = kBoard.y; y < kBoard.y + kBoard.h; ++y)
        for (int x = kBoard.x; x < kBoard.x + kBoard.w; ++x) {
            bool onBrick = false;
            for (const Region& b : kBricks)
                onBrick = onBrick || inside(x, y, b);
            if (!onBrick)
                n += s.count({x, y, 1, 1}, kInk, 20);
        }
    return n;
}

// Pixels near white: where the glows burn out.
int burnt(const Shot& s, Region r) { return s.count(r, {255, 255, 255}, 20); }

// The menu's first four effects crowd the left edge (1, 550), (120, 440), (80, 480), their glows
// added over each other: they were white discs over the left third of the menu and every hub.
TEST_F(FrontEnd, MenuGlowsStayAHazeOnTheMenuAndTheHubs)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << shotAt(410, "menu.png") << tap(420, kOptionsIcon) << shotAt(540, "options.png") << tap(560, kHubBack)
      << tap(700, kInfoIcon) << shotAt(830, "information.png");
    play(s.str(), 831);
    ASSERT_NE(trace.find("state 26 36"), std::string::npos) << trace;
    ASSERT_NE(trace.find("state 26 39"), std::string::npos) << trace;
    const Region leftThird{0, 430, 200, 150};  // below the clouds, where the glows met
    for (const char* name : {"menu.png", "options.png", "information.png"}) {
        SCOPED_TRACE(name);
        const Shot s = shot(name);
        ASSERT_TRUE(s.valid());
        EXPECT_LT(burnt(s, leftThird), 1500);  // the glows' hearts only; the discs burnt 10000 and more
        // The sky still shows through the haze beside the ribbons.
        const Rgb sky = s.mean({0, 300, 200, 120});
        EXPECT_GT(sky.b, sky.r + 30);
    }
}

// "Tilt (position)" ran off its brick to the left, and the other languages' marked captions
// ("fr Game Settings") beyond their bricks' edges.
TEST_F(FrontEnd, CaptionsStayOnTheirBricksInEnglishAndFrench)
{
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        prepare(language, language ? "french" : "english");
        ASSERT_FALSE(HasFatalFailure());
        std::ostringstream s;
        s << shotAt(410, "menu.png") << tap(420, kOptionsIcon) << shotAt(540, "options.png") << tap(560, kBrick1)
          << shotAt(700, "game.png") << tap(710, kHubBack) << tap(850, kBrick2) << shotAt(990, "controls.png");
        play(s.str(), 991);
        ASSERT_FALSE(
            test::inOrder(test::events(trace), {"state 26 36", "state 36 44", "state 44 36", "state 36 43"}).empty())
            << trace;
        for (const char* name : {"menu.png", "options.png", "game.png", "controls.png"}) {
            SCOPED_TRACE(name);
            const Shot s = shot(name);
            ASSERT_TRUE(s.valid());
            EXPECT_LT(inkOffTheBricks(s), 20);
            for (const Region& b : kBricks)
                EXPECT_GT(s.count(b, kInk, 20), 60);  // each brick carries its caption
        }
    }
}

// Japanese captions are pictures of their own, painted at the captions' places: on the bricks.
// The main menu took each brick's picture from another language's block (Chinese and Korean
// words beside the Japanese one, off their bricks).
TEST_F(FrontEnd, DrawnCaptionsStandOnTheirBricks)
{
    prepare(6);
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << shotAt(410, "menu.png") << tap(420, kOptionsIcon) << shotAt(540, "options.png");
    play(s.str(), 541);
    for (const char* name : {"menu.png", "options.png"}) {
        SCOPED_TRACE(name);
        const Shot s = shot(name);
        ASSERT_TRUE(s.valid());
        EXPECT_LT(inkOffTheBricks(s), 20);
        for (const Region& b : kBricks)
            EXPECT_GT(s.count(b, kInk, 20), 60);
    }
}

// Sea blue on the dark panels and the blue background read at about 2:1; on their labels at
// least 4.5:1. Each region holds one line of that blue text.
void expectReads(const Shot& s, Region r)
{
    EXPECT_GT(s.count(r, kSeaBlue, 45), 40);  // the text is there, in its colour
    EXPECT_GE(s.contrast(r), 4.5);
}

TEST_F(FrontEnd, TheWorldMapsDescriptionAndTheLevelPromptRead)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << tap(420, kBrick1) << shotAt(620, "map.png") << tap(640, {300, 370}) << shotAt(800, "levels.png");
    play(s.str(), 801);
    ASSERT_FALSE(test::inOrder(test::events(trace), {"state 26 20", "state 20 21"}).empty()) << trace;
    {
        SCOPED_TRACE("Tap to enter.");
        expectReads(shot("map.png"), {200, 528, 200, 36});
    }
    {
        SCOPED_TRACE("Choose a level");
        expectReads(shot("levels.png"), {200, 914, 200, 36});
    }
}

TEST_F(FrontEnd, TheGalleryPricesAndTheGameModeHintsRead)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << tap(420, kBrick2) << tap(560, kBrick3) << shotAt(700, "gallery.png");
    play(s.str(), 701);
    const Shot gallery = shot("gallery.png");
    ASSERT_TRUE(gallery.valid());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        expectReads(gallery, {163, 364 + 155 * row, 120, 28});
    }

    prepare(0, "modes");
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream m;
    m << tap(420, kBrick2) << tap(560, kBrick1) << shotAt(760, "modes.png");
    play(m.str(), 761);
    ASSERT_NE(trace.find("state 46 27"), std::string::npos) << trace;
    SCOPED_TRACE("the locked mode's hint");
    expectReads(shot("modes.png"), {60, 848, 480, 34});
}

// The rows' round icons overlapped each other beside empty bars, the total read "0 point" and
// the soft keys' edge struck through "1 / 3".
TEST_F(FrontEnd, TheAchievementsPageIsACaseOfTenWithAClearPager)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << tap(420, kInfoIcon) << tap(560, kBrick3) << tap(700, kBrick3) << shotAt(820, "list.png");
    play(s.str(), 821);
    ASSERT_NE(trace.find("state 40 47"), std::string::npos) << trace;
    const Shot list = shot("list.png");
    ASSERT_TRUE(list.valid());
    // Ten icons in two rows of five, 120 apart, with the background between them.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const int x = 60 + 120 * (k % 5), y = k < 5 ? 232 : 372;
        const Rgb icon = list.mean({x - 20, y - 20, 40, 40});
        const Rgb gap = list.mean({k % 5 ? x - 63 : x + 57, y - 3, 6, 6});  // halfway to a neighbour
        EXPECT_GT(std::abs(icon.r - gap.r) + std::abs(icon.g - gap.g) + std::abs(icon.b - gap.b), 40) << "no icon";
        EXPECT_GT(gap.b, gap.r + 40);  // no icon reaches into the gap
    }
    // The picked achievement's name and description on their panel under the case.
    EXPECT_GT(list.light({20, 530, 600, 160}), 300);
    // The pager's line: "1 / 3" on the bottom panel, nothing light across the panel beside it.
    EXPECT_GT(list.light({260, 930, 120, 36}), 40);
    EXPECT_EQ(list.light({20, 948, 230, 16}), 0);
}

// The about text started "BRICK BREAKER (sample data)" and showed its credits heading as
// "*Credits": it now starts with the game's name, and the heading is plain.
TEST_F(FrontEnd, TheAboutTextNamesTheGame)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    const test::ToolResult listed =
        test::runTool("lang " + test::quoted((dir / "app/native/data/EN/iphone_wzt5_en.lang").string()));
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\n840 Quendrax\\n"), std::string::npos);
    EXPECT_NE(listed.out.find("\n877 \\n\\nCredits\\n"), std::string::npos);
    EXPECT_EQ(listed.out.find("BRICK BREAKER"), std::string::npos);

    std::ostringstream s;
    s << tap(420, kInfoIcon) << tap(560, kBrick1) << shotAt(760, "about.png");
    play(s.str(), 761);
    ASSERT_NE(trace.find("state 39 9"), std::string::npos) << trace;
    const Shot about = shot("about.png");
    ASSERT_TRUE(about.valid());
    // The text scrolls up its window from y 390: its lines stand in it, nothing above it.
    EXPECT_GT(about.light({40, 400, 520, 420}), 1000);
    EXPECT_EQ(about.light({40, 120, 520, 220}), 0);
}

}  // namespace

namespace {

constexpr Rgb kCream{250, 244, 226};  // the words' colour on the pictures

// Where a region's cream pixels (light ones with `light`) lie: their count in each of ten columns.
std::vector<int> profile(const Shot& s, Region r, bool light = false)
{
    std::vector<int> out;
    for (int k = 0; k < 10; ++k) {
        const Region column{r.x + r.w * k / 10, r.y, r.w * (k + 1) / 10 - r.w * k / 10, r.h};
        out.push_back(light ? s.light(column) : s.count(column, kCream, 40));
    }
    return out;
}

int apart(const std::vector<int>& a, const std::vector<int>& b)
{
    int d = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        d += std::abs(a[k] - b[k]);
    return d;
}

}  // namespace

// The words drawn into pictures (the logo's line and the online badge of the main menu, the
// world map's location names) were English in every language: in French and Japanese each of
// them is laid out otherwise than in English, while the name above the logo's line stays.
TEST_F(FrontEnd, WordsInPicturesFollowTheLanguage)
{
    const struct {
        const char* what;
        const char* shot;
        Region words;
    } places[] = {
        {"logo line", "menu.png", {40, 226, 520, 52}},
        {"online badge", "menu.png", {0, 80, 130, 34}},
        {"location name", "map.png", {225, 398, 150, 28}},
    };
    const Region logoName{60, 120, 480, 90};
    std::vector<std::vector<int>> profiles[3];
    std::vector<int> names[3];
    const int languages[3] = {0, 1, 6};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(languages[i]);
        prepare(languages[i], i == 0 ? "english" : i == 1 ? "french" : "japanese");
        ASSERT_FALSE(HasFatalFailure());
        std::ostringstream s;
        s << shotAt(410, "menu.png") << tap(420, kBrick1) << shotAt(620, "map.png");
        play(s.str(), 621);
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& p : places) {
            const Shot shot = this->shot(p.shot);
            ASSERT_TRUE(shot.valid()) << p.shot;
            profiles[i].push_back(profile(shot, p.words));
            EXPECT_GT(shot.count(p.words, kCream, 40), 40) << p.what << ": the words are there";
        }
        names[i] = profile(shot("menu.png"), logoName, true);
    }
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(languages[i]);
        for (size_t k = 0; k < std::size(places); ++k)
            EXPECT_GT(apart(profiles[i][k], profiles[0][k]), 40) << places[k].what;
        EXPECT_LT(apart(names[i], names[0]), 40) << "the game's name is the same in every language";
    }
}
