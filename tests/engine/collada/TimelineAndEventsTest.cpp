/*
 * Tests the animation timeline controller and the event manager that fires named keys as a
 * timeline passes them. Timeline cases set a range or clip, a loop flag, a scale and a start
 * position, then feed absolute clock values to update; the first update only records the clock,
 * and each later one advances by the difference times the scale. The Events helper builds an
 * in-memory record image in the layout the view reads and resolves a view over it. CEventsManager
 * is then driven with explicit previous and current times and a range, and reports each fired name
 * with the time elapsed since its key.
 */
#include "engine/collada/CEventsManager.h"
#include "engine/collada/CTimelineController.h"
#include "tests/engine/collada/AnimationFixture.h"
#include "tests/engine/core/RecordingLogger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace pravik;
using namespace pravik::collada;

namespace {

TEST(TimelineController, TableOfPlays)
{
    // One scenario: the range is always 0 to 1000 with looping requested, and then loop, scale and
    // the start are overridden; clocks are absolute values fed to update in order, and wraps
    // counts calls of the end callback.
    struct Case {
        const char* why;
        bool loop;
        float scale;
        int jumpMs;  // start position
        std::vector<int> clocks;
        int expectTime;
        int wraps;
        bool ended;
    } cases[] = {
        {"loop wraps once", true, 1.f, 0, {0, 1500}, 500, 1, false},
        {"no loop holds the end", false, 1.f, 0, {0, 1500}, 1000, 1, true},
        {"no loop reports the end once", false, 1.f, 0, {0, 1500, 1600}, 1000, 1, true},
        {"scale 2", true, 2.f, 0, {0, 250}, 500, 0, false},
        {"backwards wraps at the start", true, -1.f, 200, {0, 500}, 700, 1, false},
        {"truncated toward zero", true, 1.f, 0, {0, 33}, 33, 0, false},
        {"the first update only records the clock", true, 1.f, 0, {5000}, 0, 0, false},
    };
    // Worked cases: looping from 0 with clocks 0 then 1500 advances 1500, one pass past 1000,
    // landing at 500; scale 2 turns 250 into 500; starting at 200 and running backwards, 500
    // reaches -300, which wraps once to 700.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CTimelineController t;
        t.setRange(0, 1000, true);
        t.setLoop(c.loop);
        t.setScale(c.scale);
        t.jumpTo(c.jumpMs);
        int wraps = 0;
        // The callback gets the user pointer back, so wraps counts each end or wrap; without
        // looping it is called once on reaching the end and not again on later updates.
        t.setEndCallback([](scene::ITimelineController*, void* n) { ++*static_cast<int*>(n); }, &wraps);
        for (int clock : c.clocks)
            t.update(clock);
        EXPECT_EQ(t.getCurrentTime(), c.expectTime);
        EXPECT_EQ(wraps, c.wraps);
        EXPECT_EQ(t.hasEnded(), c.ended);
    }
}

TEST(TimelineController, ClipsByIndexAndName)
{
    const SAnimationClipLibrary clips = {{"idle", 0, 1000}, {"Move", 2000, 3000}};
    CTimelineController t(&clips);
    // Selecting by index returns the clip's length, 3000 - 2000 = 1000, and moves the position to
    // the clip's start.
    EXPECT_EQ(t.setClip(1), 1000);
    EXPECT_EQ(t.getCurrentTime(), 2000);
    EXPECT_EQ(t.getRangeStart(), 2000);
    EXPECT_EQ(t.getClipIndex("move"), 1);
    // Names match without regard to case; selecting by name returns the clip's index, and an
    // unknown name returns -1 and leaves the current clip selected.
    EXPECT_EQ(t.setClip("IDLE"), 0);
    EXPECT_EQ(t.getCurrentClipEnd(), 1000);
    EXPECT_EQ(t.setClip("run"), -1);
    EXPECT_EQ(t.getCurrentClipIndex(), 0);
    t.setRange(5, 6, false);  // a library keeps its clip's range
    EXPECT_EQ(t.getRangeStart(), 0);
    EXPECT_EQ(t.getClipCount(), 2);
    EXPECT_STREQ(t.getClipName(1), "Move");
    // An index past the last clip gives a null name.
    EXPECT_EQ(t.getClipName(2), nullptr);

    // Without a library there are no clips, and setRange takes effect directly.
    CTimelineController none;
    EXPECT_EQ(none.getClipIndex("idle"), -1);
    EXPECT_EQ(none.getClipCount(), 0);
    none.setRange(100, 100, true);  // length 0 with loop holds the start
    none.update(0);
    none.update(900);
    EXPECT_EQ(none.getCurrentTime(), 100);
}

// Times from a file: a clip or range that ends before it starts plays as empty (held at its
// start), and positions past int's range saturate instead of wrapping.
TEST(TimelineController, BackwardAndFarTimesStayInRange)
{
    // The first clip ends far before it starts; the second spans all of int, so a huge scale
    // pushes the position past int's end.
    const SAnimationClipLibrary clips = {{"back", 1000, -2147483000}, {"far", INT_MIN, INT_MAX}};
    CTimelineController t(&clips);
    // The backward clip is clamped to zero length, with its end moved to its start of 1000, and
    // looping updates with large clock jumps keep the position there.
    EXPECT_EQ(t.setClip(0), 0);
    EXPECT_EQ(t.getRangeEnd(), 1000);
    t.setLoop(true);
    for (int clock : {0, 16, 5000, 2000000000})
        t.update(clock);
    EXPECT_EQ(t.getCurrentTime(), 1000);

    t.setClip(1);
    t.setLoop(false);
    // 1e30 times a 1000 step is far beyond int; without looping the position saturates at INT_MAX
    // and counts as ended.
    t.setScale(1e30f);
    t.update(0);
    t.update(1000);
    EXPECT_EQ(t.getCurrentTime(), INT_MAX);
    EXPECT_TRUE(t.hasEnded());

    CTimelineController none;
    // An end before the start is clamped the same way here: the end becomes 500 and the position
    // stays at 500.
    none.setRange(500, -500, true);
    none.setLoop(true);
    none.update(0);
    none.update(700);
    EXPECT_EQ(none.getRangeEnd(), 500);
    EXPECT_EQ(none.getCurrentTime(), 500);
}

// Events record with the given keys (time base units) and name lists.
struct Events {
    test::RecordImage image;
    std::unique_ptr<CFlatRecordSpace> space;
    SAnimationEventsView view;
    std::uint32_t ref = 0;

    // Lays out key times little-endian at the width the time base implies (1 byte for U8 frames, 2
    // for U16 frames, 4 otherwise), one word pair per name list (name count, then a reference to
    // its text references), and a six-word header: time base, a zero word, key count, times
    // reference, list count and lists reference. A negative listCount means one list per name list
    // given; any other value lets the header disagree with the lists.
    Events(std::uint32_t timeBase, const std::vector<std::int32_t>& keys,
           const std::vector<std::vector<std::string>>& names, std::int32_t listCount = -1)
    {
        std::vector<std::uint8_t> times;
        for (std::int32_t k : keys) {
            const std::uint32_t width = timeBase == ETB_FRAMES_U8 ? 1 : timeBase == ETB_FRAMES_U16 ? 2 : 4;
            for (std::uint32_t b = 0; b < width; ++b)
                times.push_back(std::uint8_t(std::uint32_t(k) >> (8 * b)));
        }
        // Empty parts are stored as reference 0 rather than as an empty block.
        const std::uint32_t timesRef = times.empty() ? 0 : image.put(times.data(), times.size());
        std::vector<std::uint32_t> lists;
        for (const auto& list : names) {
            std::vector<std::uint32_t> texts;
            for (const std::string& n : list)
                texts.push_back(image.text(n));
            lists.push_back(std::uint32_t(list.size()));
            lists.push_back(texts.empty() ? 0 : image.putWords(texts));
        }
        const std::uint32_t listsRef = lists.empty() ? 0 : image.putWords(lists);
        // ref addresses the header; the key count is its third word (byte 8) and the list count
        // its fifth (byte 0x10), which the lying case patches.
        ref = image.putWords({timeBase, 0, std::uint32_t(keys.size()), timesRef,
                              std::uint32_t(listCount < 0 ? names.size() : std::size_t(listCount)), listsRef});
        // The space wraps the image's bytes as they stand once every part is written.
        space = std::make_unique<CFlatRecordSpace>(image.bytes().data(), std::uint32_t(image.bytes().size()));
    }
    bool resolve() { return view.resolve(*space, ref); }
};

struct Fired {
    std::vector<std::pair<std::string, int>> events;
    // Matches the manager's callback signature; self is the Fired passed at construction, and each
    // call appends the event's name and elapsed time.
    static void record(const STriggeredEvent& e, void* self)
    {
        static_cast<Fired*>(self)->events.emplace_back(e.name, e.elapsed);
    }
};

TEST(AnimationEvents, FiredOncePerPassAndAcrossTheWrap)
{
    Events ev(ETB_MILLISECONDS, {0, 500, 1000}, {{"start"}, {"half", "step"}, {"end"}});
    ASSERT_TRUE(ev.resolve());
    Fired f;
    CEventsManager m(ev.view, &Fired::record, &f);
    using P = std::vector<std::pair<std::string, int>>;

    // The first update fires the key at 0 even though the interval starts there, with elapsed 400
    // - 0 = 400.
    m.onUpdate(0, 400, 0, 1000);
    EXPECT_EQ(f.events, (P{{"start", 400}}));
    f.events.clear();
    m.onUpdate(400, 500, 0, 1000);  // ends on a key: fires it
    // Both names on the key at 500 fire in list order, with elapsed 0.
    EXPECT_EQ(f.events, (P{{"half", 0}, {"step", 0}}));
    f.events.clear();
    m.onUpdate(500, 600, 0, 1000);  // starts there: not again
    EXPECT_TRUE(f.events.empty());
    m.onUpdate(600, 900, 0, 1000);
    m.onUpdate(900, 100, 0, 1000);  // wrapped
    // Across the wrap from 900 to 100, the key at 1000 fires first with elapsed (1000 - 1000) +
    // (100 - 0) = 100, then the key at 0 with 100 - 0 = 100.
    EXPECT_EQ(f.events, (P{{"end", 100}, {"start", 100}}));
    // Lookup by name returns the key's time, or -1 for a name on no key.
    EXPECT_EQ(m.getEventTimeFromEventName("step"), 500);
    EXPECT_EQ(m.getEventTimeFromEventName("none"), -1);

    f.events.clear();
    // With the two-argument form from 0 to 600, the key at 500 fires with elapsed 100 and the key
    // at 0 does not.
    m.onUpdate(0, 600);
    EXPECT_EQ(f.events, (P{{"half", 100}, {"step", 100}}));
}

TEST(AnimationEvents, FrameKeysUnknownBasesAndShortLists)
{
    // A one-byte frame key of 15 lands at 500: the update ending at 499 passes nothing, and the
    // one ending at 500 fires it with elapsed 0.
    Events frames(ETB_FRAMES_U8, {15}, {{"f15"}});
    ASSERT_TRUE(frames.resolve());
    Fired f;
    CEventsManager m(frames.view, &Fired::record, &f);
    m.onUpdate(400, 499, 0, 1000);
    EXPECT_TRUE(f.events.empty());
    m.onUpdate(499, 500, 0, 1000);
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].second, 0);

    // A time base of 2, which is not one of the named bases, still resolves, but no key fires and
    // name lookup gives time 0.
    Events odd(2, {1, 2}, {{"a"}, {"b"}});
    ASSERT_TRUE(odd.resolve());
    CEventsManager none(odd.view, &Fired::record, &f);
    f.events.clear();
    none.onUpdate(0, 1000, 0, 1000);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(none.getEventTimeFromEventName("a"), 0);

    // Keys past the name lists do not exist.
    Events shortLists(ETB_MILLISECONDS, {0, 10, 20}, {{"a"}, {"b"}, {"c"}}, 2);
    ASSERT_TRUE(shortLists.resolve());
    EXPECT_EQ(shortLists.view.count, 2u);
    CEventsManager cut(shortLists.view, &Fired::record, &f);
    // With the header listing two name lists, the view's count is 2, and only the first two keys
    // fire although the interval covers all three.
    cut.onUpdate(-5, 30, 0, 30);
    EXPECT_EQ(f.events.size(), 2u);

    // A key count past the file is refused.
    Events lying(ETB_MILLISECONDS, {0}, {{"a"}});
    // Sets the header's key count and list count to 1000000, so the times and lists they imply
    // reach past the image.
    lying.image.patch(lying.ref + 8, 1000000);
    lying.image.patch(lying.ref + 0x10, 1000000);
    EXPECT_FALSE(lying.resolve());
}

// Key times and ranges at the ends of int: the sums are done in 64 bits, the elapsed time handed
// on saturates.
TEST(AnimationEvents, TimesAtTheEndsOfIntSaturate)
{
    // Keys lie near both ends of int and the ranges span all of int, so the differences need more
    // than 32 bits.
    Events ev(ETB_MILLISECONDS, {-2000000000, 2000000000}, {{"low"}, {"high"}});
    ASSERT_TRUE(ev.resolve());
    using P = std::vector<std::pair<std::string, int>>;
    Fired f;
    CEventsManager whole(ev.view, &Fired::record, &f);
    whole.onUpdate(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    // Elapsed for low is INT_MAX - (-2000000000), which is above INT_MAX and so saturates; for
    // high it is 2147483647 - 2000000000 = 147483647.
    EXPECT_EQ(f.events, (P{{"low", INT_MAX}, {"high", 147483647}}));

    f.events.clear();
    CEventsManager wrapped(ev.view, &Fired::record, &f);
    wrapped.onUpdate(1500000000, 1, INT_MIN, INT_MAX);  // over the end of the whole int range
    // High fires first with elapsed (INT_MAX - 2000000000) + (1 - INT_MIN) = 2294967296, saturated
    // to INT_MAX; low then gets 1 + 2000000000 = 2000000001.
    EXPECT_EQ(f.events, (P{{"high", INT_MAX}, {"low", 2000000001}}));
}

TEST(AnimationEvents, DefaultCallbackLogsTwoLines)
{
    Events ev(ETB_MILLISECONDS, {0}, {{"boom"}});
    ASSERT_TRUE(ev.resolve());
    // Without a callback, the manager logs a warning and then the event name at information level.
    CEventsManager m(ev.view);
    // Log lines written while scope lives are read back through scope.logger().
    test::SLoggerScope scope;
    m.onUpdate(-1, 5, 0, 100);
    const auto& lines = scope.logger().messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback");
    EXPECT_EQ(lines[1].text, "boom");
    EXPECT_EQ(lines[1].level, ELL_INFORMATION);
    // The last fired key is index 0, the only key.
    EXPECT_EQ(m.getLastFiredKey(), 0);
}

}  // namespace
