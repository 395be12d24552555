// The sample data's particle showcase through the tool: `bdae` lists its emitters and forces,
// `render` draws the fountain above its deflector and the spray drifting downwind, with live
// counts and boxes on the nodes' lines.

#include "tests/tools/RenderShot.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "live N" and the box's numbers from a node line; false when the words are missing.
bool liveBox(const std::vector<std::string>& words, int& live, float box[6])
{
    live = -1;
    for (const std::string& w : words) {
        if (w.rfind("live ", 0) == 0)
            live = std::stoi(w.substr(5));
        if (w.rfind("particles ", 0) == 0 && std::sscanf(w.c_str() + 10, "%f,%f,%f..%f,%f,%f", &box[0], &box[1],
                                                         &box[2], &box[3], &box[4], &box[5]) != 6)
            return false;
    }
    return live >= 0;
}

TEST(ToolParticles, ShowcaseListsAndDrawsItsSystems)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string scene = (fs::path(root) / "app/native/data/Showcase/particles.bdae").string();

    const test::ToolResult list = test::runTool("bdae " + test::quoted(scene));
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("emitter\t0\tFountain\tmesh kind 0\ttype 0\tmax 300\trate 120\tlife 2.5"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("pnps-emitter\t0\tSpray\t"), std::string::npos);
    EXPECT_NE(list.out.find("force\t2\tPlate\tkind 2\tdeflector\t0.6,0.2,0,0.3,0,24,24"), std::string::npos);

    test::TempDir dir;
    float early[6] = {}, late[6] = {}, fountain[6] = {};
    int live = 0;
    const test::RenderShot first =
        test::renderShot(dir, scene, "--time 500 --size 200,200 --camera 0,4,40:0,4,0", "early.png");
    ASSERT_EQ(first.run.status, 0) << first.run.err;
    const test::RenderShot second =
        test::renderShot(dir, scene, "--time 2000 --size 200,200 --camera 0,4,40:0,4,0", "late.png");
    ASSERT_EQ(second.run.status, 0) << second.run.err;
    ASSERT_TRUE(second.image);

    // Node lines of the systems carry the live count and the box (the uid is the line's name).
    bool sawFountain = false, sawSpray = false;
    for (const test::RenderShot* shot : {&first, &second}) {
        std::istringstream lines(shot->run.out);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> words;
            std::istringstream in(line);
            for (std::string w; std::getline(in, w, '\t');)
                words.push_back(w);
            if (words.size() < 2)
                continue;
            if (words[1] == "daep" && shot == &second) {
                ASSERT_TRUE(liveBox(words, live, fountain)) << line;
                sawFountain = live > 0;
            }
            if (words[1] == "daeg") {
                ASSERT_TRUE(liveBox(words, live, shot == &first ? early : late)) << line;
                sawSpray = live > 0;
            }
        }
    }
    ASSERT_TRUE(sawFountain) << second.run.out;
    ASSERT_TRUE(sawSpray) << second.run.out;
    EXPECT_GE(fountain[1], -2.f - 0.6f);  // the deflector at y = -2 keeps the fountain above it
    EXPECT_GT((late[0] + late[3]) / 2, (early[0] + early[3]) / 2);  // downwind (+x) over time

    // Pixels: the scene's lower edge lies below the deflector; nothing is drawn there.
    int above = 0, below = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (second.lit(x, y))
                (y < 170 ? above : below)++;
    EXPECT_GT(above, 50);
    EXPECT_EQ(below, 0);

    // The spray (right of the middle) shows several cells of its sprite sheet: count the colour
    // classes (which channels are bright) of its pixels.
    std::map<int, int> classes;
    for (int y = 0; y < 200; ++y)
        for (int x = 110; x < 200; ++x) {
            const auto c = second.at(x, y);
            const int key = (c.getRed() > 150) | (c.getGreen() > 150) << 1 | (c.getBlue() > 150) << 2;
            if (key != 0 && key != 7)
                ++classes[key];
        }
    int seen = 0;
    for (const auto& [key, count] : classes)
        seen += count >= 3;
    EXPECT_GE(seen, 3);
}

}  // namespace
