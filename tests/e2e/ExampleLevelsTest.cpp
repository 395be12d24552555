// The levels a player starts from: every whole level levels/README.md shows and every level of
// examples/, played from its file by the casual player (quendrax --play, as the playtest plays
// it) on several seeds, each one won every time.

#include "game/autoplayer/Playtest.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/ReadmeLevels.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSeeds = 5;

TEST(ExampleLevelsSlow, TheCasualPlayerWinsEveryExample)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    std::vector<std::string> files;
    std::vector<std::string> shown;
    ASSERT_TRUE(test::readmeLevels(test::readFile(test::sourceDir() + "/levels/README.md"), shown));
    ASSERT_GE(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i)
        files.push_back(dir.write("readme-" + std::to_string(i + 1) + ".level", shown[i]));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::sourceDir() + "/examples"))
        if (entry.path().extension() == ".level")
            files.push_back(entry.path().string());
    playtest::Options options;
    options.seeds = kSeeds;
    options.jobs = test::jobsFrom("PLAYTEST_JOBS");
    options.program = QUENDRAX_GAME;
    options.data = root + "/app/native/data";
    for (const std::string& file : files) {
        const playtest::Verdict v = playtest::Play(file, options);
        std::printf("%s: %s\n", file.c_str(), v.Line().c_str());
        std::fflush(stdout);
        EXPECT_TRUE(v.error.empty()) << file << ": " << v.error;
        EXPECT_EQ(v.won, kSeeds) << file << ": " << v.Line() << "\n" << test::readFile(file).substr(0, 200);
    }
}

}  // namespace
