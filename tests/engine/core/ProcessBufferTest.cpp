/*
 * Tests the process buffer heap, a 64 KiB block store that hands out space like a stack. Each
 * block takes an 8-byte frame plus its size rounded up to 4 bytes. Freed blocks leave holes until
 * the block on top goes, and then the top retracts over every free block below it. The tests also
 * cover requests too big for the heap, which take a fall-back while excess is enabled; resizing,
 * which is refused while blocks are in use; the dump of live blocks; double releases; the RAII
 * array wrappers; and shutdown with a block still in use.
 */
#include "engine/core/ProcessBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Initialization.h"
#include "tests/engine/core/RecordingLogger.h"

using namespace pravik::core;

namespace {

// A fresh 64 KiB heap for every test, emptied again afterwards.
class ProcessBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Setting the size to 0 first throws away any heap a previous test left, so each test
        // starts with the same layout.
        setProcessBufferHeapExcessEnabled(true);
        ASSERT_EQ(setProcessBufferHeapSize(0), 0);
        ASSERT_EQ(setProcessBufferHeapSize(0x10000), 0);
    }
    void TearDown() override
    {
        // With a null logger the dump only counts the blocks in use, so every test must give back
        // all it took.
        EXPECT_EQ(dumpProcessBufferAllocations(nullptr, pravik::ELL_ERROR), 0);
        setProcessBufferHeapSize(0);
        setProcessBufferHeapExcessEnabled(true);
    }
};

}  // namespace

TEST_F(ProcessBufferTest, FreeSpace)
{
    EXPECT_EQ(getProcessBufferHeapSize(), 65536);
    // The heap keeps 8 of its 65536 bytes for itself.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);
    void* p = allocProcessBuffer(10);  // 5 words with its frame
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
    // 65528 - 20.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65508);
    // The largest request that fits takes the rest exactly.
    void* rest = allocProcessBuffer(65508);
    ASSERT_NE(rest, nullptr);
    // The figure can go below zero: once the rest is taken, it reads -8.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), -8);
    {
        SScopedEnableProcessBufferHeapExcess off(false);
        // With excess off and the heap full, even a 1-byte request is refused.
        EXPECT_EQ(allocProcessBuffer(1), nullptr);
    }
    EXPECT_TRUE(isProcessBufferHeapExcessEnabled());
    releaseProcessBuffer(rest);
    releaseProcessBuffer(p);
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);
}

TEST_F(ProcessBufferTest, ReleaseOrders)
{
    // P = 10 bytes (20 with its frame), Q = 100 (108), R = 1 (12); all three take 140.
    const struct {
        const char* order;
        int available[3];
    } kCases[] = {
        {"QRP", {65388, 65508, 65528}},  // R retracts over the free Q down to the end of P
        {"PQR", {65388, 65388, 65528}},  // P and Q merge below R; R then retracts over both
        {"RQP", {65400, 65508, 65528}}, {"PRQ", {65388, 65400, 65528}},  // Q on top retracts over the free P
        {"QPR", {65388, 65388, 65528}},                                  // P merges upward with Q
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.order);
        // P, Q and R are indexed by letter minus 'P', so 'P', 'Q' and 'R' give 0, 1 and 2.
        void* blocks[3] = {allocProcessBuffer(10), allocProcessBuffer(100), allocProcessBuffer(1)};
        ASSERT_EQ(getProcessBufferHeapAvailableMemory(), 65528 - 140);
        for (int i = 0; i < 3; ++i) {
            releaseProcessBuffer(blocks[c.order[i] - 'P']);
            // Trace for QRP: freeing Q leaves a hole under R, so the figure stays at 65388;
            // freeing R retracts the top over Q down to P's end, giving 65528 - 20 = 65508;
            // freeing P empties the heap.
            EXPECT_EQ(getProcessBufferHeapAvailableMemory(), c.available[i]) << "after release " << i;
            // The dump returns the number of blocks still in use: 2, then 1, then 0.
            EXPECT_EQ(dumpProcessBufferAllocations(nullptr, pravik::ELL_ERROR), 2 - i);
        }
    }
}

TEST_F(ProcessBufferTest, MergedHoleIsReusedAfterRetraction)
{
    void* p = allocProcessBuffer(40);
    void* q = allocProcessBuffer(40);
    void* r = allocProcessBuffer(40);
    releaseProcessBuffer(q);
    releaseProcessBuffer(r);
    void* again = allocProcessBuffer(40);
    // Q and R are free, so the top retracts to P's end, and the next 40-byte block starts where Q
    // did.
    EXPECT_EQ(again, q);  // stack-like: the space above P is handed out again
    releaseProcessBuffer(again);
    releaseProcessBuffer(p);
}

TEST_F(ProcessBufferTest, ExcessRequests)
{
    void* big = allocProcessBuffer(70000);
    ASSERT_NE(big, nullptr);
    // The request is bigger than the whole heap, so it is served elsewhere and the heap figure
    // does not move.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);  // not from the heap
    static_cast<char*>(big)[69999] = 1;
    releaseProcessBuffer(big);  // handed back to the array allocator (ASan checks the pairing)
    setProcessBufferHeapExcessEnabled(false);
    EXPECT_EQ(allocProcessBuffer(70000), nullptr);
    // With excess off, oversized requests, and -1 too, return null.
    EXPECT_EQ(allocProcessBuffer(-1), nullptr);
    releaseProcessBuffer(nullptr);
}

TEST_F(ProcessBufferTest, Resizing)
{
    void* p = allocProcessBuffer(16);
    // A resize while a block is in use returns 1 and leaves the size as it was.
    EXPECT_EQ(setProcessBufferHeapSize(0x8000), 1);  // blocks in use
    EXPECT_EQ(getProcessBufferHeapSize(), 65536);
    EXPECT_EQ(setProcessBufferHeapSize(0x10000), 0);  // already that size
    releaseProcessBuffer(p);
    EXPECT_EQ(setProcessBufferHeapSize(0x8000), 0);
    EXPECT_EQ(getProcessBufferHeapSize(), 32768);
    EXPECT_EQ(setProcessBufferHeapSize(0), 0);
    // With no storage, the figure is the same -8 as for a full heap.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), -8);
    void* fallback = allocProcessBuffer(8);  // no storage: every request takes the fall-back
    EXPECT_NE(fallback, nullptr);
    releaseProcessBuffer(fallback);
}

TEST_F(ProcessBufferTest, DumpListsBlocksInUse)
{
    test::SLoggerScope scope;
    void* a = allocProcessBuffer(10);
    void* b = allocProcessBuffer(3);
    void* c = allocProcessBuffer(30);
    releaseProcessBuffer(b);
    EXPECT_EQ(dumpProcessBufferAllocations(&scope.logger(), pravik::ELL_ERROR), 2);
    const auto& m = scope.logger().messages();
    ASSERT_EQ(m.size(), 2u);
    char expected[64];
    // Each line is the block address followed by its rounded size without the frame: 10 becomes
    // 12, and 30 becomes 32. B is left out because it was released.
    std::snprintf(expected, sizeof(expected), "0x%08lx:       12", (unsigned long)(std::uintptr_t)a);
    EXPECT_EQ(m[0].text, expected);
    std::snprintf(expected, sizeof(expected), "0x%08lx:       32", (unsigned long)(std::uintptr_t)c);
    EXPECT_EQ(m[1].text, expected);
    EXPECT_EQ(m[1].level, pravik::ELL_ERROR);
    releaseProcessBuffer(c);
    releaseProcessBuffer(a);
}

TEST_F(ProcessBufferTest, DoubleReleaseIsRefusedWithALogLine)
{
    test::SLoggerScope scope;
    void* a = allocProcessBuffer(10);
    void* b = allocProcessBuffer(10);
    releaseProcessBuffer(a);
    // The second release is refused and logged; the heap stays intact, and B's release still
    // empties it.
    releaseProcessBuffer(a);
    EXPECT_TRUE(scope.logger().contains("not a block in use"));
    EXPECT_EQ(dumpProcessBufferAllocations(nullptr, pravik::ELL_ERROR), 1);
    releaseProcessBuffer(b);
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);
}

TEST_F(ProcessBufferTest, EmptyRequestIsABlockThatGoesBack)
{
    // Two words of frame and nothing else; giving it back must retract the heap below it too.
    test::SLoggerScope scope;
    void* below = allocProcessBuffer(10);
    void* empty = allocProcessBuffer(0);
    ASSERT_NE(empty, nullptr);
    // 20 for the block below plus 8 for the empty block's frame.
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528 - 28);
    releaseProcessBuffer(below);
    // Freeing the empty block on top retracts over the free block below it, which brings the
    // figure back to the full 65528.
    releaseProcessBuffer(empty);
    EXPECT_FALSE(scope.logger().contains("not a block in use"));
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);
    releaseProcessBuffer(empty);  // twice is still refused
    EXPECT_TRUE(scope.logger().contains("not a block in use"));
}

TEST_F(ProcessBufferTest, ScopedAndSharedArrays)
{
    {
        SScopedProcessArray<float> floats(100);
        ASSERT_NE(floats.get(), nullptr);
        floats[99] = 1.f;
        // 100 floats of 4 bytes is 400, plus the 8-byte frame.
        EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528 - 408);
        SSharedProcessArray<unsigned char> shared(16);
        {
            SSharedProcessArray<unsigned char> other = shared;
            other[15] = 7;
        }
        // The copy wrote into the same storage, which outlives the copy because the original still
        // holds it.
        EXPECT_EQ(shared[15], 7);
        EXPECT_EQ(shared.size(), 16u);
    }
    EXPECT_EQ(getProcessBufferHeapAvailableMemory(), 65528);
}

TEST(ProcessBufferShutdown, ExitWithBlocksInUseListsThemAndFreesAnyway)
{
    test::SLoggerScope scope;
    ASSERT_TRUE(pravik::init());
    void* leaked = pravik::core::allocProcessBuffer(10);
    // Exit lists the block still in use and frees the heap anyway, so the size then reads 0.
    ASSERT_TRUE(pravik::exit());
    EXPECT_EQ(pravik::core::getProcessBufferHeapSize(), 0);
    std::vector<std::string> texts;
    for (const auto& m : scope.logger().messages())
        texts.push_back(m.text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Freeing process buffer heap would fail due to the following allocated blocks:");
    // The leaked 10-byte block is listed with its rounded size of 12.
    EXPECT_NE(texts[1].find(":       12"), std::string::npos);
    EXPECT_EQ(texts[2], "Freeing anyways (at Pravik exit)");
    (void)leaked;  // its storage went with the heap
}
