// Enemies played headless on the builder's data, story level 0 replaced by a level with an Anger
// under a column of three bricks and an Eater beside it, reached through the world map as a
// player would. Test lines fight them: god mode on, the ball thrown at the Anger from below (it
// rages, is calmed by three more hits from below and dies at the next); the racket follows the
// ball, catches the Anger's item and sends the ball up the column; then the ball is thrown at the
// Eater from below (swallowed, spat as a fire ball, its aim line drawn) and from the side (it
// dies), and the cleared level is won. A second level with an Anger and an Eater, reached from the
// map as a player reaches it, has them move, and the shooter's lasers kill the Anger.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using test::kBoot;

std::string level()
{
    std::string text = "size 25 40\nlegend P 0\nmap\n";
    for (int row = 0; row < 40; ++row)
        text += row >= 2 && row <= 4 ? std::string(12, '.') + "P" + std::string(12, '.') + "\n"
                                     : std::string(25, '.') + "\n";
    // Won through the clear zone over the whole level, as the builder's story levels are.
    return text +
           "rec 35 id=1 x=300 y=900 f9=520 f11=1 f13=0 f17=1 f19=1\n"
           "rec 40 id=1 x=0 y=0 f7=600 f9=960 f11=0\nrec 81 id=2 x=0 y=0 f7=1 f9=600 f11=960 f13=1\n"
           "rec 100 id=1 p=\nrec 106 p=1,1\n"
           "rec 48 id=5 x=300 y=400 f7=1 f9=0 f11=-100 f13=-100 f15=200 f17=200 f19=0 f21=30\n"
           "rec 48 id=6 x=480 y=560 f7=1 f9=2 f11=-60 f13=-60 f15=120 f17=120 f19=0 f21=15\n";
}

// Location 0's second level as the enemies' tests find it: a pyramid of seven rows, pink at its
// foot, a brick sized by its markers under it that meets the serve, and below that an Anger
// (left) and an Eater (right) pacing a band each, with the racket and the clear-zone win of a
// story level.
std::string secondLevelWithTwoEnemies()
{
    std::string text =
        "size 25 34\nlegend A 1\nlegend B 2\nlegend C 4\nlegend E 5\nlegend G 6\nlegend P 7\n"
        "legend V 64\nlegend R 152\nlegend D 153\nmap\n";
    const char rows[] = "ABCCEGP";
    for (int row = 0; row < 34; ++row) {
        const int k = row - 3;
        text += k >= 0 && k < 7 ? std::string(size_t(11 - k), '.') + std::string(size_t(3 + 2 * k), rows[k]) +
                                      std::string(size_t(11 - k), '.') + "\n"
                : row == 11 ? "..........V..R...........\n"
                : row == 12 ? "..........D..............\n"
                            : std::string(25, '.') + "\n";
    }
    return text +
           "rec 35 id=1 x=300 y=768 f9=510 f11=1 f13=1 f17=1 f19=1\n"
           "rec 40 id=1 x=0 y=0 f7=600 f9=816 f11=0\nrec 81 id=2 x=0 y=0 f7=1 f9=600 f11=816 f13=1\n"
           "rec 48 id=3 x=150 y=336 f7=1 f9=0 f11=-100 f13=-40 f15=200 f17=80 f19=2 f21=3\n"
           "rec 48 id=4 x=450 y=336 f7=1 f9=2 f11=-100 f13=-40 f15=200 f17=80 f19=2 f21=3\n"
           "rec 100 id=1 p=\nrec 106 p=1,1\n";
}

// The sample data with the level above as location 0's second level, opened by the save.
void prepareSecondLevelRun(const std::filesystem::path& dir)
{
    test::prepareLevelRun(dir, 130, test::brickColumnLevel(), kBoot);
    if (testing::Test::HasFatalFailure())
        return;
    std::string why;
    const std::vector<uint8_t> second = leveltext::Compile(secondLevelWithTwoEnemies(), &why);
    ASSERT_FALSE(second.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir / "app/native/data").string(), "16", 3, second));
    const std::string savePath = (dir / "data/wzt5.sav").string();
    std::string save = test::readFile(savePath);
    save[save_offset::kStoryLevel] = 1;
    save[save_offset::kLocations] = 2;  // level 1 open
    SealSaveRecord(reinterpret_cast<unsigned char*>(save.data()));
    std::ofstream(savePath, std::ios::binary) << save;
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Image readPng(const std::string& path)
{
    Image img;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return img;
    image.format = PNG_FORMAT_RGBA;
    img.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr))
        return {};
    img.w = int(image.width);
    img.h = int(image.height);
    return img;
}

// Pixels in the box that are red as the raging Anger is red (strong red, weak green).
int redPixels(const Image& img, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.w, x1); ++x) {
            const uint8_t* p = img.at(x, y);
            n += p[0] > 150 && p[1] < 110 && p[2] < 110;
        }
    return n;
}

int frameOf(const std::string& trace, const std::string& text, int after = 0)
{
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, std::string::npos, text) == 0 &&
            std::stoi(line) >= after)
            return std::stoi(line);
    }
    return -1;
}

TEST(E2EEnemies, AnAngerAndAnEaterAreFoughtThroughTestLinesAndTheLevelIsWon)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, level(), kBoot);
    if (HasFatalFailure())
        return;
    const std::string rage = (dir.path() / "rage.png").string(), aim = (dir.path() / "aim.png").string();
    // Taps through the loading's last step and the level start; the ball stays on the racket until
    // thrown. The enemies live while the ball is in play: after a lost ball the next throw wakes them.
    constexpr int kPlay = test::kStoryPlay;
    std::ostringstream s;
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap, 40, 150) << kPlay + 38
      << " test god on\n"
      << kPlay + 78 << " test aim enemy 0 below\n"  // the Anger is hit and rages
      << kPlay + 128 << " shot " << rage << "\n"
      << kPlay + 148 << " test aim enemy 0 below\n"
      << kPlay + 168 << " test aim enemy 0 below\n"
      << kPlay + 188 << " test aim enemy 0 below\n"
      << kPlay + 208 << " test follow ball\n"
      << kPlay + 238 << " test aim enemy 0 below\n"   // calm again: the last hit; its item falls
      << kPlay + 778 << " test aim enemy 1 below\n"   // the Eater swallows
      << kPlay + 903 << " shot " << aim << "\n"       // 1.5 s later: its aim line
      << kPlay + 1038 << " test aim enemy 1 above\n"  // recovering after the spit: the ball bounces off
      << kPlay + 1078 << " test aim enemy 1 left\n"   // idle again: hurt from the side, it dies
      << kPlay + 1678 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;

    const int start = frameOf(r.trace, "level 9 0 0");
    ASSERT_NE(start, -1) << r.trace;
    for (const char* line : {"sound 91", "sound 76", "sound 107", "enemy 2 killed", "enemy 0 killed"})
        EXPECT_NE(frameOf(r.trace, line, start), -1) << line << "\n" << r.trace;
    EXPECT_LT(frameOf(r.trace, "sound 91", start), frameOf(r.trace, "enemy 2 killed", start));
    EXPECT_LT(frameOf(r.trace, "sound 107", start), frameOf(r.trace, "enemy 0 killed", start));
    std::smatch m;
    const int follow = frameOf(r.trace, "test follow ball");
    EXPECT_TRUE(std::regex_search(r.trace, m, std::regex(R"((\d+) item \d+)")) && std::stoi(m[1]) > follow) << r.trace;
    EXPECT_TRUE(std::regex_search(r.trace, m, std::regex(R"(\d+ end won \d+)"))) << r.trace;

    // The raging Anger is red in its column (x 300 on the level), wherever the camera stands;
    // the bricks at the top stay out of the region.
    const Image rageShot = readPng(rage);
    ASSERT_GT(rageShot.w, 0);
    EXPECT_GT(redPixels(rageShot, 230, 150, 390, 600), 300);
    // The Eater's aim line runs from its mouth down and away, fading in over its first 150 px: a
    // pink stroke on every row below, but where the racket crosses it. The knock-backs leave the
    // Eater in its area, its mouth near y 530, so the stroke is bright from y 680 on.
    const Image aimShot = readPng(aim);
    ASSERT_GT(aimShot.w, 0);
    int rows = 0;
    for (int y = 680; y < 968; y += 4) {
        int lit = 0;
        for (int x = 0; x < aimShot.w; ++x) {
            const uint8_t* p = aimShot.at(x, y);
            lit += p[0] > 150 && p[0] > p[1] + 60 && p[2] > 80;
        }
        rows += lit >= 3 && lit < 40;
    }
    EXPECT_GT(rows, 60);
}

}  // namespace

// Reached as a player reaches it once location 0's first level is won: the map, the centre
// location, its second level (here a level with an Anger and an Eater); after the serve they
// stand below the bricks, and half a second later they have moved.
TEST(E2EEnemies, LocationZerosSecondLevelHasEnemiesThatMove)
{
    test::TempDir dir;
    prepareSecondLevelRun(dir.path());
    if (HasFatalFailure())
        return;
    const std::string first = (dir.path() / "first.png").string(), later = (dir.path() / "later.png").string();
    constexpr int kPlay = test::kStoryPlay;
    std::ostringstream s;
    s << kBoot << "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n521 release 1 300 371\n"
      << "620 touch 1 198 740\n621 release 1 198 740\n"
      << test::throughLevelStart(test::kStoryLoadingTap) << kPlay + 18 << " touch 1 300 512\n"
      << kPlay + 19 << " release 1 300 512\n"
      << kPlay + 40 << " shot " << first << "\n"
      << kPlay + 70 << " shot " << later << "\n"
      << kPlay + 71 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(frameOf(r.trace, "level 9 0 1"), -1) << r.trace;
    EXPECT_NE(frameOf(r.trace, "state 15 12"), -1) << r.trace;

    // The orange Anger and the purple Eater in the band below the bricks (clear of the orange
    // brick over it), placed against the level (the camera follows the ball): the right end of
    // the bottom pink row (its left end flashes under the light sweeping it).
    const test::Shot a(test::readFile(first)), b(test::readFile(later));
    ASSERT_TRUE(a.valid() && b.valid());
    const test::Region band{0, 406, 600, 70};
    const test::Rgb anger{225, 135, 50}, eater{130, 85, 195};
    auto levelX = [](const test::Shot& shot) {
        const test::Region row = shot.box({0, 322, 600, 1}, {210, 105, 178}, 30);
        return row.x + row.w;
    };
    int moved = 0;
    for (const test::Rgb& colour : {anger, eater}) {
        const test::Region at = a.box(band, colour), then = b.box(band, colour);
        EXPECT_GT(a.count(band, colour), 300) << "an enemy in the first shot";
        EXPECT_GT(b.count(band, colour), 300) << "an enemy in the later shot";
        const int dx = (then.x + then.w / 2 - levelX(b)) - (at.x + at.w / 2 - levelX(a));
        const int dy = (then.y + then.h / 2) - (at.y + at.h / 2);
        moved += std::abs(dx) + std::abs(dy) >= 6;
    }
    EXPECT_EQ(moved, 2) << "both enemies move";
}

// Location 0's second level (the Anger and Eater level above), the racket kept under its Anger (enemy 0) and
// the shooter caught again and again: the lasers kill the Anger before the ball is first lost.
// The same run without the shooter loses the ball with the Anger alive.
TEST(E2EEnemies, TheShootersLasersKillTheAngerOfLocationZerosSecondLevel)
{
    test::TempDir dir;
    prepareSecondLevelRun(dir.path());
    if (HasFatalFailure())
        return;
    const std::string savePath = (dir.path() / "data/wzt5.sav").string();
    const std::string saved = test::readFile(savePath);
    constexpr int kPlay = test::kStoryPlay;
    auto run = [&](bool shooter) {
        std::ofstream(savePath, std::ios::binary) << saved;
        std::ostringstream s;
        s << kBoot << "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n521 release 1 300 371\n"
          << "620 touch 1 198 740\n621 release 1 198 740\n"
          << test::throughLevelStart(test::kStoryLoadingTap) << kPlay + 18 << " touch 1 300 512\n"
          << kPlay + 19 << " release 1 300 512\n"
          << kPlay + 30 << " test god on\n"
          << kPlay + 35 << " test follow enemy 0\n";
        for (int k = 0; shooter && k < 3; ++k)
            s << kPlay + 40 + 50 * k << " test item 9\n";
        s << kPlay + 400 << " exit\n";
        return test::play(dir.path(), s.str(), "QUENDRAX_DRAW=off");  // only the trace is read
    };
    const test::GameRun shot = run(true), plain = run(false);
    for (const test::GameRun* r : {&shot, &plain}) {
        ASSERT_FALSE(r->signalled) << r->err;
        ASSERT_EQ(r->status, 0) << r->err;
        ASSERT_NE(frameOf(r->trace, "level 9 0 1"), -1) << r->trace;
    }
    const int killed = frameOf(shot.trace, "enemy 0 killed");
    ASSERT_NE(killed, -1) << shot.trace;
    const int lost = frameOf(shot.trace, "ball lost 0");
    EXPECT_TRUE(lost == -1 || killed < lost) << shot.trace;
    EXPECT_EQ(frameOf(plain.trace, "enemy 0 killed"), -1) << plain.trace;
    EXPECT_NE(frameOf(plain.trace, "ball lost 0"), -1) << plain.trace;
}
