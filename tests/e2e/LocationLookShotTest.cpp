// Each location's first level, entered as the level selection enters it, shows a place of its
// own behind the bricks. Every level is shot twice at the same frame: as shipped, and with its
// bricks and every object but the racket and its scenery taken out. The pixels the two shots
// share in the level's area are the background with the bricks masked: it holds many colours,
// no two locations share its hue, and the ball and the racket stand out from it.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/Playthrough.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "game/level/Story.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::Region;
using test::Rgb;
using test::Shot;

using story::kLevelsPerLocation, story::kLocations;
// The side wall at the field's left, above the racket's reach.
const Region kLeftWall{2, 150, 14, 600};
constexpr int kShotFrame = 700;               // in play on every first level, the ball served
constexpr int kLaterFrame = kShotFrame + 60;  // the ball gone from where it was
const Region kField{0, 130, 600, 830};        // below the HUD and its badges, above the touch band
constexpr int kSame = 6;                      // per channel: the same pixel in both shots

std::string levelPath(const fs::path& dir, int location)
{
    return (dir / "app/native/data" / formats::packs::ItemPath("16", location * kLevelsPerLocation + 2)).string();
}

// The level's text with its map emptied and only the racket and the scenery records kept.
std::string bareLevel(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    int mapRows = 0;
    for (std::string line; std::getline(in, line);) {
        if (mapRows > 0) {
            --mapRows;
            out << std::string(line.size(), '.') << "\n";
            continue;
        }
        if (line.rfind("size ", 0) == 0)
            mapRows = -std::atoi(line.c_str() + line.find(' ', 5));  // the map's height, once "map" comes
        if (line == "map")
            mapRows = -mapRows;
        const std::string kind = line.substr(0, line.find(' '));
        if (leveltext::RecordByName(kind) >= 0 && kind != "single-racket" && kind != "background-element")
            continue;
        out << line << "\n";
    }
    return out.str();
}

double hueOf(const Rgb& c, double& chroma)
{
    const int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    chroma = mx - mn;
    if (mx == mn)
        return 0;
    double h = mx == c.r   ? double(c.g - c.b) / chroma
               : mx == c.g ? 2 + double(c.b - c.r) / chroma
                           : 4 + double(c.r - c.g) / chroma;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

struct Look {
    int colours = 0;              // distinct colours of the masked background
    int backgroundPx = 0;         // its pixels
    int hue = -1;                 // its dominant hue, 10-degree bins weighted by chroma
    double racket = 0, ball = 0;  // their contrast against the background under them
    Region ballBox{0, 0, 0, 0};
};

// The darkest of the ring's lighter tenth: the background under an object, at its lightest.
double lightestAround(const Shot& s, Region box, int gap, int width)
{
    std::vector<double> l;
    for (int y = box.y - gap - width; y < box.y + box.h + gap + width; ++y)
        for (int x = box.x - gap - width; x < box.x + box.w + gap + width; ++x) {
            const bool inside =
                x >= box.x - gap && x < box.x + box.w + gap && y >= box.y - gap && y < box.y + box.h + gap;
            if (!inside && x >= 0 && x < 600 && y >= kField.y && y < kField.y + kField.h)
                l.push_back(test::luminance(s.at(x, y)));
        }
    if (l.empty())
        return 1;
    std::sort(l.begin(), l.end());
    return l[l.size() * 9 / 10];
}

double contrastAgainst(const Rgb& c, double background)
{
    const double l = test::luminance(c);
    return (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05);
}

Look measure(const Shot& shipped, const Shot& bare, const Shot& later)
{
    Look look;
    std::set<int> colours;
    std::map<int, double> hues;
    for (int y = kField.y; y < kField.y + kField.h; ++y)
        for (int x = kField.x; x < kField.x + kField.w; ++x) {
            const Rgb a = shipped.at(x, y), b = bare.at(x, y);
            if (std::abs(a.r - b.r) > kSame || std::abs(a.g - b.g) > kSame || std::abs(a.b - b.b) > kSame)
                continue;
            ++look.backgroundPx;
            colours.insert(b.r << 16 | b.g << 8 | b.b);
            double chroma = 0;
            const double h = hueOf(b, chroma);
            hues[int(h / 10) % 36] += chroma;
        }
    look.colours = int(colours.size());
    double best = -1;
    for (const auto& [bin, weight] : hues)
        if (weight > best)
            best = weight, look.hue = bin * 10 + 5;
    // The racket: the light capsule at the foot of the field; the ball: the lightest disc above it.
    const Rgb racketRim{240, 236, 222};
    const Region racket = bare.box({0, 600, 600, 360}, racketRim, 24);
    if (racket.w > 0) {
        look.racket = contrastAgainst(bare.mean({racket.x + racket.w / 4, racket.y + racket.h / 3, racket.w / 2, 2}),
                                      lightestAround(bare, racket, 4, 6));
    }
    // The ball's glow lights what is around it: the ground under it is read where it stood, a
    // second later, once it has gone.
    const Region ball = bare.box({0, kField.y, 600, std::max(0, racket.y - 4 - kField.y)}, {255, 255, 255}, 8);
    look.ballBox = ball;
    if (ball.w > 0 && ball.w < 40 && ball.h < 64) {  // the ball and the streak behind it
        std::vector<double> under;
        for (int y = ball.y - 4; y < ball.y + ball.h + 4; ++y)
            for (int x = ball.x - 4; x < ball.x + ball.w + 4; ++x)
                if (x >= 0 && x < 600 && y >= kField.y && y < kField.y + kField.h)
                    under.push_back(test::luminance(later.at(x, y)));
        std::sort(under.begin(), under.end());
        if (!under.empty())
            look.ball = contrastAgainst(bare.ink(ball, {0, 0, 0}), under[under.size() * 9 / 10]);
    }
    return look;
}

class LocationLook : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        shipped = std::make_unique<test::TempDir>();
        bare = std::make_unique<test::TempDir>();
        for (const fs::path& d : {shipped->path(), bare->path()}) {
            fs::copy(fs::path(root) / "app", d / "app", fs::copy_options::recursive);
            test::writePlaythroughSave(d);
        }
        for (int l = 0; l < kLocations; ++l) {
            const std::string bytes = test::readFile(levelPath(shipped->path(), l));
            std::string text, error;
            ASSERT_TRUE(leveltext::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text, &error))
                << error;
            ASSERT_NE(text.find("\nbackground-element "), std::string::npos)
                << "location " << l << " has its scenery record";
            const std::vector<uint8_t> out = leveltext::Compile(bareLevel(text), &error);
            ASSERT_FALSE(out.empty()) << error;
            std::ofstream(levelPath(bare->path(), l), std::ios::binary)
                .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        }
        // Two games at a time: each location's level as shipped and bare.
        for (int l = 0; l < kLocations; ++l) {
            std::vector<std::thread> games;
            for (const fs::path& d : {shipped->path(), bare->path()})
                games.emplace_back([d, l] {
                    const fs::path run = d / ("run" + std::to_string(l));
                    fs::create_directories(run / "data");
                    fs::create_symlink(d / "app", run / "app");
                    fs::copy_file(d / "data/wzt5.sav", run / "data/wzt5.sav");
                    std::ostringstream s;
                    s << test::tap(205, {300, 512}) << test::tap(260, {300, 512}) << "420 test autoplay on\n"
                      << "420 test start 9 " << l << " " << l * kLevelsPerLocation << "\n"
                      << kShotFrame << " shot " << (run / "shot.png").string() << "\n"
                      << kLaterFrame << " shot " << (run / "later.png").string() << "\n"
                      << kLaterFrame + 1 << " exit\n";
                    test::play(run, s.str());
                });
            for (std::thread& t : games)
                t.join();
        }
    }

    static void TearDownTestSuite()
    {
        shipped.reset();
        bare.reset();
    }

    static Shot shot(const std::unique_ptr<test::TempDir>& d, int location, const char* name = "shot.png")
    {
        return Shot(test::readFile((d->path() / ("run" + std::to_string(location)) / name).string()));
    }

    static std::unique_ptr<test::TempDir> shipped, bare;
};

std::unique_ptr<test::TempDir> LocationLook::shipped, LocationLook::bare;

TEST_F(LocationLook, EachLocationsFirstLevelStandsOnAPlaceOfItsOwn)
{
    std::vector<Look> looks;
    std::vector<std::vector<Rgb>> walls;  // the side wall's pixels, down the field's left edge
    for (int l = 0; l < kLocations; ++l) {
        ASSERT_TRUE(shipped && bare);
        const Shot a = shot(shipped, l), b = shot(bare, l), later = shot(bare, l, "later.png");
        ASSERT_TRUE(a.valid() && b.valid() && later.valid()) << "location " << l;
        const Look look = measure(a, b, later);
        SCOPED_TRACE("location " + std::to_string(l));
        std::printf("location %d: background %d px, %d colours, hue %d; racket %.1f:1, ball %.1f:1 at %d %d %dx%d\n", l,
                    look.backgroundPx, look.colours, look.hue, look.racket, look.ball, look.ballBox.x, look.ballBox.y,
                    look.ballBox.w, look.ballBox.h);
        EXPECT_GT(look.backgroundPx, kField.w * kField.h / 3) << "the bricks leave most of the field to the scene";
        EXPECT_GE(look.colours, 64) << "a picture, not a flat field";
        EXPECT_GE(look.racket, 3.0) << "the racket against the background under it";
        EXPECT_GE(look.ball, 3.0) << "the ball against the background under it";
        looks.push_back(look);
        std::vector<Rgb>& wall = walls.emplace_back();
        for (int y = kLeftWall.y; y < kLeftWall.y + kLeftWall.h; ++y)
            for (int x = kLeftWall.x; x < kLeftWall.x + kLeftWall.w; ++x)
                wall.push_back(b.at(x, y));
    }
    // No two locations share their background's dominant hue.
    for (int a = 0; a < kLocations; ++a)
        for (int b = a + 1; b < kLocations; ++b) {
            const int d = std::abs(looks[size_t(a)].hue - looks[size_t(b)].hue);
            EXPECT_GE(std::min(d, 360 - d), 10) << "locations " << a << " and " << b;
            // Each place builds its own walls: its stuff, not a tint of another's.
            long difference = 0;
            for (size_t i = 0; i < walls[size_t(a)].size(); ++i) {
                const Rgb p = walls[size_t(a)][i], q = walls[size_t(b)][i];
                difference += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
            EXPECT_GE(difference / long(walls[size_t(a)].size()), 24) << "the walls of locations " << a << " and " << b;
        }
}

}  // namespace
