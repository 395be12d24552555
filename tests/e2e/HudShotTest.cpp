// The in-level HUD on the sample data, headless: a level of one column of bricks entered from
// the main menu; the racket is dragged away after the serve so the ball is lost. The HUD bar of
// layer 23 shows a heart per life over the life slots: one heart fewer after the loss.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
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

// The sample data with item 130 of pack "16" (the extras level) a column of bricks and a wide
// racket, and a save of an earlier run with the pop-ups off.
void prepare(const fs::path& dir) { test::prepareLevelRun(dir, 130, test::brickColumnLevel(), kBoot); }

class Shot {
public:
    explicit Shot(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }
    // Pixels of the heart's red in a 30 x 28 box at (x, y).
    int heartRed(int x, int y) const
    {
        int n = 0;
        for (int j = y; j < y + 28; ++j)
            for (int i = x; i < x + 30; ++i) {
                const auto p = m_image->getPixel(unsigned(i), unsigned(j));
                if (p.getRed() > 170 && p.getGreen() < 110 && p.getBlue() < 110)
                    ++n;
            }
        return n;
    }

private:
    pravik::video::CImagePtr m_image;
};

// Hearts shown: the boxes of the first row (x 8 + 34 i, y 14) that hold the heart's red.
int hearts(const Shot& s)
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += s.heartRed(8 + 34 * i, 14) > 150;
    return n;
}

TEST(E2EHud, HeartsOfTheHudFollowTheLives)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    std::multimap<int, std::string> lines;  // the script, kept in frame order
    auto at = [&lines](int frame, const std::string& what) { lines.emplace(frame, what); };
    // The extras brick, the game modes, the open first mode, taps through the loading and the level
    // start; the serve 18 frames into play, the drag 20 frames later.
    constexpr int kPlay = test::kArcadePlay;
    at(420, "touch 1 450 648"), at(421, "release 1 450 648");
    at(560, "touch 1 144 666"), at(561, "release 1 144 666");
    at(700, "touch 1 222 634"), at(701, "release 1 222 634");
    for (int frame : {test::kArcadeLoadingTap, test::kArcadeLoadingTap + test::kLevelOpens + test::kHostPictureTap,
                      test::kArcadeLoadingTap + test::kLevelStartTap, kPlay + 18})
        at(frame, "touch 1 321 512"), at(frame + 1, "release 1 321 512");
    at(kPlay + 98, "shot " + dir.file("before.png"));
    at(kPlay + 38, "touch 2 300 900");
    for (int i = 1; i <= 13; ++i)
        at(kPlay + 38 + i, "move 2 " + std::to_string(300 - 20 * i) + " 900");
    at(kPlay + 163, "release 2 40 900");
    at(kPlay + 198, "shot " + dir.file("after.png"));
    at(kPlay + 199, "exit");
    std::ostringstream s;
    s << kBoot;
    for (const auto& [frame, what] : lines)
        s << frame << ' ' << what << '\n';
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    // The ball is lost between the two shots, and a life with it.
    const std::regex lost(R"((\d+) ball lost 0\n\1 life 2\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.trace, m, lost)) << r.trace;
    EXPECT_GT(std::stoi(m[1]), kPlay + 98);
    EXPECT_LT(std::stoi(m[1]), kPlay + 198);
    const Shot before(test::readFile(dir.file("before.png"))), after(test::readFile(dir.file("after.png")));
    ASSERT_TRUE(before.valid());
    ASSERT_TRUE(after.valid());
    EXPECT_EQ(hearts(before), 3);
    EXPECT_EQ(hearts(after), 2);
}

}  // namespace
