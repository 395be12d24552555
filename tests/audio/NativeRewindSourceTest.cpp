// What a native music-state change takes back from a driver source: with its queue full, every
// block after the one that must be kept is given back, newest first, so the decoder can rewind by
// exactly what was freed and the next block follows the kept part without a gap or a repeat.

#include <gtest/gtest.h>

#include <vector>

#include "audio/DriverQSA.h"

TEST(NativeRewindSource, AFullQueueGivesBackEveryBlockAfterTheKeptPart)
{
    const kez::TrackParams stereo{2, 32000, 16, 0};
    kez::DriverQSASource source(&stereo, nullptr, 1);  // three blocks
    source.Init();
    std::vector<std::vector<char>> blocks(3, std::vector<char>(32000));
    for (auto& b : blocks) {
        ASSERT_TRUE(source.NeedData());
        source.UploadData(b.data(), int(b.size()));
    }
    EXPECT_FALSE(source.NeedData());
    int freedBlocks = 0, freedBytes = 0;
    source.FreeDisposableData(1 << 20, freedBlocks, freedBytes);
    // Blocks 2 and 1 go whole; block 0 (the one that would play) keeps its first part.
    EXPECT_EQ(freedBlocks, 2);
    EXPECT_GT(freedBytes, 64000);
    EXPECT_LT(freedBytes, 96000);
    EXPECT_EQ(source.GetNbAvailableSamples(1 << 20), (96000 - freedBytes) / 4);
    EXPECT_TRUE(source.NeedData());
}
