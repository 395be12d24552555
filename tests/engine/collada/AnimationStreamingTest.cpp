/*
 * Exercises CAnimationStreamingManager against an in-memory stream source. A fixture builds three
 * streamed segments covering two clips. Tests then ask for blocks by (source, clip, frame) and
 * check block sharing, the prepared next block linked from each block, when segment data is read
 * and freed, and how many readers are opened. MemorySource counts every open and read, so tests
 * can prove loads are not repeated, and it can fail reads on demand. The last test feeds malformed
 * segment bytes and expects no block, then checks that resolveSegmentKeyData bounds an overlong
 * array at the segment's end.
 */
#include "engine/collada/CAnimationStreamingManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace pravik;
using namespace pravik::collada;

namespace {

// Key data of one segment: n, descriptors {count, offset from the offset field}, then arrays.
std::vector<unsigned char> keyData(const std::vector<std::vector<std::int32_t>>& arrays)
{
    std::vector<std::uint32_t> words{std::uint32_t(arrays.size())};
    // payload is the byte position where the next array begins: after the count word and one
    // 8-byte descriptor per array.
    std::uint32_t payload = 4 + 8 * std::uint32_t(arrays.size());
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        // field is the byte position of descriptor i's offset word, so each stored offset is
        // relative to where it is stored. For {{0, 250}, {1, 2}}: arrays start at 20 and 28 and
        // their offset words sit at 8 and 16, so both store 12; the whole buffer is 36 bytes.
        const std::uint32_t field = 8 + 8 * std::uint32_t(i);
        words.push_back(std::uint32_t(arrays[i].size()));
        words.push_back(payload - field);
        payload += 4 * std::uint32_t(arrays[i].size());
    }
    for (const auto& a : arrays)
        for (std::int32_t v : a)
            words.push_back(std::uint32_t(v));
    // Words are copied out in host byte order, the same order withWord patches them in below.
    std::vector<unsigned char> out(words.size() * 4);
    std::memcpy(out.data(), words.data(), out.size());
    return out;
}

// A file in memory: clips, segments (streamed ones in one streamed area) and a read counter.
class MemorySource : public IAnimationStreamSource {
public:
    std::vector<SAnimationClipView> clips;
    // Clip view returned for any negative clip index; the resident and hostile tests shrink it to
    // 0..100.
    SAnimationClipView whole{"", 0, 3000};
    std::vector<SAnimationSegmentInfo> segments;
    // Bytes of all streamed segments back to back; each streamed segment's offset indexes into
    // this vector.
    std::vector<unsigned char> area;
    // Owns the bytes of resident segments; their SAnimationSegmentInfo points straight into these
    // buffers.
    std::vector<std::vector<unsigned char>> residents;
    // opens counts openStreamed calls; reads counts every read attempt, failed or not.
    int opens = 0, reads = 0;
    bool failReads = false;

    // Records the current end of the area as the segment's offset before appending, so segments
    // added in order lie contiguously with no gaps.
    void addStreamed(int first, int end, const std::vector<unsigned char>& data)
    {
        SAnimationSegmentInfo s;
        s.first = first;
        s.end = end;
        s.streamed = true;
        s.offset = std::uint32_t(area.size());
        s.size = std::uint32_t(data.size());
        area.insert(area.end(), data.begin(), data.end());
        segments.push_back(s);
    }
    void addResident(int first, int end, const std::vector<unsigned char>& data)
    {
        residents.push_back(data);
        SAnimationSegmentInfo s;
        s.first = first;
        s.end = end;
        s.resident = residents.back().data();
        s.size = std::uint32_t(data.size());
        segments.push_back(s);
    }

    bool hasAnimations() const override { return true; }
    int getSegmentCount() const override { return int(segments.size()); }
    SAnimationSegmentInfo getSegment(int i) const override { return segments[std::size_t(i)]; }
    SAnimationClipView getClip(int i) const override { return i < 0 ? whole : clips[std::size_t(i)]; }
    std::uint32_t getStreamedSize() const override { return std::uint32_t(area.size()); }
    std::unique_ptr<IStreamedReader> openStreamed() override
    {
        // The reader keeps a reference to its source, so it must not outlive the MemorySource.
        struct SReader : IStreamedReader {
            MemorySource& src;
            explicit SReader(MemorySource& s) : src(s) {}
            bool read(std::uint32_t offset, std::uint32_t size, void* out) override
            {
                ++src.reads;
                // The range check subtracts instead of adding offset and size, so a huge offset or
                // size cannot wrap around it; a rejected or forced failure copies nothing.
                if (src.failReads || offset > src.area.size() || size > src.area.size() - offset)
                    return false;
                std::memcpy(out, src.area.data() + offset, size);
                return true;
            }
        };
        ++opens;
        return std::make_unique<SReader>(*this);
    }
    const char* getName() const override { return "memory"; }
};

class Streaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        src = new MemorySource;  // count 1: ours
        // Clip 0 spans segments 0 and 1, clip 1 only segment 2. In each segment, array 0 holds its
        // first and end frames and array 1 holds two values.
        src->clips = {{"idle", 0, 1000}, {"move", 1000, 3000}};
        src->addStreamed(0, 500, keyData({{0, 250}, {1, 2}}));
        src->addStreamed(500, 1000, keyData({{500, 1000}, {3, 4}}));
        src->addStreamed(1000, 3000, keyData({{1000, 3000}, {5, 6}}));
    }
    // Drops the fixture's own reference; blocks or keys still holding intrusive pointers keep the
    // source alive.
    void TearDown() override { src->drop(); }
    SAnimationBlockSearchKey key(int clip, int frame)
    {
        // Each key takes its own reference to the source through the intrusive pointer.
        return {boost::intrusive_ptr<IAnimationStreamSource>(src), clip, frame};
    }

    CAnimationStreamingManager manager;
    MemorySource* src = nullptr;
};

TEST_F(Streaming, OneSegmentClipLinksToItself)
{
    boost::intrusive_ptr<CAnimationBlock> current;
    // Frame 1500 lies in segment 2, the only segment of clip 1, so the prepared next block is the
    // block itself.
    manager.getAnimationBlock(key(1, 1500), current);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getNext(), current.get());
    // The end frame still resolves to the same block: no second block is registered and no second
    // read happens.
    manager.getAnimationBlock(key(1, 3000), current);  // the clip's end frame
    EXPECT_EQ(manager.getRegistry().size(), 1u);
    EXPECT_EQ(src->reads, 1);
    ASSERT_TRUE(current->getData());
    // Array 1 of segment 2 is {5, 6}.
    EXPECT_EQ(current->getData()->arrays[1].at<std::int32_t>(1), 6);
}

TEST_F(Streaming, NextBlockIsPreparedAndFoundThroughTheLinks)
{
    boost::intrusive_ptr<CAnimationBlock> current;
    // Steps through clip 0 in 16 ms frames; the last frame asked for is 992, inside segment 1.
    for (int t = 0; t <= 1000; t += 16) {
        CAnimationBlock* before = current.get();
        // Captures the block prepared as next before the call, so a switch of blocks can be
        // checked against it.
        CAnimationBlock* prepared = before ? before->getNext() : nullptr;
        manager.getAnimationBlock(key(0, t), current);
        ASSERT_TRUE(current);
        EXPECT_TRUE(current->covers(t));
        if (before && current.get() != before) {
            EXPECT_EQ(current.get(), prepared) << t;  // it existed before the play position got there
        }
        // At most the current block and its prepared successor are ever registered.
        EXPECT_LE(manager.getRegistry().size(), 2u);
        ASSERT_NE(current->getNext(), nullptr);
    }
    // The last segment of the clip prepares the first again (loop).
    EXPECT_EQ(current->getSegment(), 1);
    EXPECT_EQ(current->getNext()->getSegment(), 0);
    // Segments 0 and 1 are each read once, even though segment 0 is prepared again as segment 1's
    // successor.
    EXPECT_EQ(src->reads, 2);
    EXPECT_EQ(src->opens, 2);  // one open a block load
}

TEST_F(Streaming, OneOpenReaderServesManySegments)
{
    // A caller-supplied reader is reused for every segment rather than opening one per load.
    std::unique_ptr<IStreamedReader> reader = src->openStreamed();
    for (int s = 0; s < src->getSegmentCount(); ++s)
        EXPECT_TRUE(loadSegmentKeyData(*src, src->getSegment(s), nullptr, reader.get())) << s;
    EXPECT_EQ(src->opens, 1);
    EXPECT_EQ(src->reads, 3);
}

TEST_F(Streaming, SharedBlocksAndFreeing)
{
    {
        boost::intrusive_ptr<CAnimationBlock> a, b;
        manager.getAnimationBlock(key(0, 100), a);
        manager.getAnimationBlock(key(0, 200), b);
        // Frames 100 and 200 both lie in segment 0, so both handles share one block.
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a->getData(), b->getData());  // one copy of the data
        // users counts blocks, not handles: two handles to one block still give 1.
        EXPECT_EQ(src->segmentState(0).users, 1);
        EXPECT_EQ(manager.getRegistry().size(), 2u);  // and the prepared next
        a.reset();
        // b still holds the block, so releasing a changes nothing in the registry.
        EXPECT_EQ(manager.getRegistry().size(), 2u);
    }
    // The only user gone: the block and its unused successor are freed, with their data.
    EXPECT_TRUE(manager.getRegistry().empty());
    EXPECT_EQ(src->segmentState(0).users, 0);
    EXPECT_FALSE(src->segmentState(0).data);
    EXPECT_FALSE(src->segmentState(1).data);
}

TEST_F(Streaming, BlockInUseOutlivesItsManager)
{
    boost::intrusive_ptr<CAnimationBlock> current;
    {
        CAnimationStreamingManager gone;
        // The block comes from a manager that is destroyed at the end of this scope.
        gone.getAnimationBlock(key(0, 100), current);
        ASSERT_TRUE(current);
    }
    // The block keeps its key data after the manager is gone; array 1 of segment 0 starts with 1.
    EXPECT_EQ(current->getData()->arrays[1].at<std::int32_t>(0), 1);
    EXPECT_FALSE(src->segmentState(1).data);  // the unused prepared block went with the manager
    current.reset();
    EXPECT_EQ(src->segmentState(0).users, 0);
    EXPECT_FALSE(src->segmentState(0).data);
}

TEST_F(Streaming, ResidentSegmentsResolveOnce)
{
    // A second source with one resident segment covering 0..100, reached through clip -1.
    MemorySource* res = new MemorySource;
    res->whole = {"", 0, 100};
    res->addResident(0, 100, keyData({{0, 100}, {7, 8}}));
    const SAnimationBlockSearchKey k{boost::intrusive_ptr<IAnimationStreamSource>(res), -1, 50};
    // Each pass releases its block at the end of the loop body, so the second pass builds a new
    // block over the same segment.
    for (int pass = 0; pass < 2; ++pass) {
        boost::intrusive_ptr<CAnimationBlock> current;
        manager.getAnimationBlock(k, current);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->getData()->arrays[1].at<std::int32_t>(0), 7);
    }
    // The resident bytes were resolved only once across both blocks.
    EXPECT_EQ(res->segmentState(0).resolutions, 1);
    EXPECT_EQ(res->opens, 0);  // a resident segment never reopens the file
    res->drop();
}

TEST_F(Streaming, HostileSegmentsGiveNoBlock)
{
    // 36 bytes: the count word, two descriptors, then arrays {0, 10} at byte 20 and {1, 2} at byte
    // 28.
    std::vector<unsigned char> good = keyData({{0, 10}, {1, 2}});
    // Returns a copy of good with the 32-bit word at byte offset at replaced by v.
    auto withWord = [&](std::size_t at, std::uint32_t v) {
        std::vector<unsigned char> d = good;
        std::memcpy(&d[at], &v, 4);
        return d;
    };
    struct Case {
        const char* why;
        std::vector<unsigned char> data;
        std::uint32_t offsetShift;  // added to the segment's offset
        std::uint32_t sizeShift;    // added to its size
        bool failRead;
    } cases[] = {
        {"size not a multiple of 4", good, 0, 2, false},
        {"size past the streamed area", good, 0, 4, false},
        {"offset past the streamed area", good, 1u << 30, 0, false},
        {"descriptor count past the segment", withWord(0, 1000), 0, 0, false},
        {"array start past the segment", withWord(8, 4096), 0, 0, false},
        {"short read", good, 0, 0, true},
        {"empty segment", {}, 0, 0, false},
    };
    // Each case gets its own single-segment source, and the offset and size are shifted after
    // addStreamed so the area itself stays intact. Numbers: size 38 is not a multiple of 4, size
    // 40 runs past the 36-byte area, a count of 1000 needs 4 + 8000 bytes of descriptors, and an
    // offset word of 4096 at byte 8 puts array 0 at byte 4104.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemorySource* s = new MemorySource;
        s->whole = {"", 0, 100};
        s->addStreamed(0, 100, c.data);
        s->segments[0].offset += c.offsetShift;
        s->segments[0].size += c.sizeShift;
        s->failReads = c.failRead;
        boost::intrusive_ptr<CAnimationBlock> current;
        manager.getAnimationBlock({boost::intrusive_ptr<IAnimationStreamSource>(s), -1, 10}, current);
        EXPECT_FALSE(current);
        // A rejected segment leaves nothing registered.
        EXPECT_TRUE(manager.getRegistry().empty());
        s->drop();
    }
    // Arrays that run to the segment's end are bounded there, whatever their count says.
    auto d = resolveSegmentKeyData(good.data(), std::uint32_t(good.size()));
    ASSERT_TRUE(d);
    // Descriptor 0's count word (byte 4) now claims 1000 elements, but array 0 starts at byte 20
    // of 36, so only 16 bytes, 4 elements, are really there.
    std::vector<unsigned char> longCount = withWord(4, 1000);
    auto l = resolveSegmentKeyData(longCount.data(), std::uint32_t(longCount.size()));
    ASSERT_TRUE(l);
    // An index past the bounded end reads as 0, and holds(4) is false: only indices 0 to 3 remain.
    EXPECT_EQ(l->arrays[0].at<std::int32_t>(999), 0);
    EXPECT_FALSE(l->arrays[0].holds(4));
}

}  // namespace
