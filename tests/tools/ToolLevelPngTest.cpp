// `quendrax-tool level FILE --png OUT`: a level item drawn headless over the sample data, where
// the camera asks, directly or from the brick-layer cache; a level without a tile layer warns.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Picture holds a decoded PNG, or null when loading failed. sum adds red, green and blue, so 0
// means a black pixel and more than 60 means something was drawn there.
struct Picture {
    pravik::video::CImagePtr image;
    pravik::video::SColor at(int x, int y) const { return image->getPixel(unsigned(x), unsigned(y)); }
    int sum(int x, int y) const { return at(x, y).getRed() + at(x, y).getGreen() + at(x, y).getBlue(); }
};

// An empty or unreadable file gives a Picture with a null image, which the tests catch with
// ASSERT_TRUE.
Picture load(const std::string& path)
{
    Picture p;
    std::string bytes = test::readFile(path);
    if (bytes.empty())
        return p;
    pravik::io::CMemoryReadFile file(bytes.data(), int(bytes.size()), "level.png", false);
    pravik::video::CImageLoaderPng loader;
    p.image = loader.loadImage(&file);
    return p;
}

class ToolLevelPng : public testing::Test {
protected:
    // Each test points m_data at the data directory under the sample root and stops if no root is
    // found.
    void SetUp() override
    {
        std::string why;
        m_data = test::sampleDataRoot(&why);
        ASSERT_FALSE(m_data.empty()) << why;
        m_data += "/app/native/data";
    }
    // The level text compiled into a file; the tool's result.
    test::ToolResult draw(const std::string& text, const std::string& args)
    {
        std::string error;
        // EXPECT rather than ASSERT because googletest's fatal assertions only work in functions
        // that return void.
        const std::vector<uint8_t> bytes = leveltext::Compile(text, &error);
        EXPECT_FALSE(bytes.empty()) << error;
        // The temporary stream is flushed and closed at the end of this statement, before the tool
        // is run on the file.
        std::ofstream(dir.file("level.bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Each call writes level.bin and level.png under the same names, so they are overwritten.
        return test::runTool("level " + test::quoted(dir.file("level.bin")) + " --data " + test::quoted(m_data) +
                             " --png " + test::quoted(dir.file("level.png")) + " " + args);
    }

    test::TempDir dir;
    std::string m_data;
};

// A wall of metal along the top of a 30 x 50 level, and one common brick in cell (3, 30).
const char* kLevel =
    "size 30 50\nlegend M 54\nlegend a 1\nmap\n"
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n...a..........................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n..............................\n..............................\n"
    "..............................\n";

TEST_F(ToolLevelPng, DrawsTheLevelWhereTheCameraStands)
{
    const struct {
        const char* why;
        const char* args;
        // Screen points are cell centres at 24 pixels per cell plus the 94 used in every case.
        // Brick cell (3, 30) gives x 3*24+12=84 and y 94+720+12=826. Scrolling by 24,100 moves it
        // to 60 and 726 and pushes the wall off the top, so its wallY of -1 skips that check.
        int wallY, brickX, brickY;  // screen points of the wall and the brick
    } cases[] = {
        {"at the origin, directly", "", 94 + 12, 3 * 24 + 12, 94 + 30 * 24 + 12},
        {"scrolled 24 right and 100 down, directly", "--camera 24,100", -1, 2 * 24 + 12, 94 + 30 * 24 - 100 + 12},
        {"at the origin, from the cache", "--cached", 94 + 12, 3 * 24 + 12, 94 + 30 * 24 + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const test::ToolResult r = draw(kLevel, c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Picture p = load(dir.file("level.png"));
        ASSERT_TRUE(p.image);
        // Every case must produce a 600 x 1024 picture.
        ASSERT_EQ(p.image->getDimension().Width, 600u);
        ASSERT_EQ(p.image->getDimension().Height, 1024u);
        if (c.wallY >= 0) {
            EXPECT_GT(p.sum(300, c.wallY), 60);
        }
        EXPECT_GT(p.sum(c.brickX, c.brickY), 60);
        // 48 pixels to the right is two cells over, which the map leaves empty.
        EXPECT_EQ(p.sum(c.brickX + 48, c.brickY), 0);  // nothing beside it
        EXPECT_EQ(p.sum(300, 40), 0);                  // above the level area
    }
}

TEST_F(ToolLevelPng, ALevelWithoutATileLayerWarnsAndShowsNoStaticBricks)
{
    // "layers 0" leaves the level with no tile layer. The tool still exits 0 but warns on stderr,
    // and the metal row at cell (0,0) stays black.
    const test::ToolResult r = draw("size 4 4\nlegend M 54\nlayers 0\nmap\nMMMM\n....\n....\n....\n", "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no tile layer"), std::string::npos) << r.err;
    const Picture p = load(dir.file("level.png"));
    ASSERT_TRUE(p.image);
    EXPECT_EQ(p.sum(12, 94 + 12), 0);
}

TEST_F(ToolLevelPng, RefusesWhatItCannotDraw)
{
    // A missing level item must fail even without --data.
    EXPECT_NE(test::runTool("level " + test::quoted(dir.file("none.bin")) + " --png " + test::quoted(dir.file("x.png")))
                  .status,
              0);
    // A two-byte item is too short to read as a level.
    std::ofstream(dir.file("short.bin"), std::ios::binary) << "\x05\x05";
    const test::ToolResult r = test::runTool("level " + test::quoted(dir.file("short.bin")) + " --data " +
                                             test::quoted(m_data) + " --png " + test::quoted(dir.file("x.png")));
    EXPECT_NE(r.status, 0);
    // The refusal is reported on stderr under the "level:" prefix.
    EXPECT_NE(r.err.find("level:"), std::string::npos) << r.err;
}

}  // namespace
