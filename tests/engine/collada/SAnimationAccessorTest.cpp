/*
 * Tests the key-frame search and record access of SAnimationAccessor over animations built by the
 * test fixture. Key times are stored as u8 or u16 frame numbers or as int32 milliseconds, and are
 * searched either exactly or from a hint, optionally through a search cache shared between
 * accessors. Each test builds its data through Keys or test::Animation and takes an accessor from
 * it. It then checks the key index, the between flag and the fraction, or that records lying
 * outside the image are refused.
 */
#include "engine/collada/SAnimationAccessor.h"
#include "tests/engine/collada/AnimationFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace pravik::collada;

namespace {

// An accessor over one key-time array of the given time base (values are unused).
template <class T>
struct Keys {
    test::Animation anim;
    explicit Keys(std::vector<T> times, std::uint32_t timeBase, std::uint32_t interpolation = 1)
    {
        // Key array 0 holds the times; array 1 holds one zero float per key, so the sampler gets a
        // value array of the same length.
        anim.keys.add(times);
        anim.keys.add(std::vector<float>(times.size(), 0.f));
        test::AnimationSpec spec;
        spec.samplers[0].timeBase = timeBase;
        spec.samplers[0].interpolation = interpolation;
        // EXPECT rather than ASSERT, because a constructor cannot return early: a failed build is
        // reported and the test carries on.
        EXPECT_TRUE(anim.build(spec));
    }
    SAnimationAccessor acc() { return anim.accessor(); }
};

TEST(AnimationKeySearch, ExactSearchTableOverTheThreeTimeBases)
{
    // Frames:      0    3    6        (u8 and u16 keys; 0, 99, 199 ms)
    // Millisecs:   0  100  200
    struct Case {
        const char* why;
        int time;
        int k;
        bool between;
        float fraction;  // checked when between
    } cases[] = {
        {"before the first key", -10, 0, true, 0.f},   {"on the first key", 0, 0, false, 0.f},
        {"between 0 and 1", 50, 0, true, 50.f / 99.f}, {"between 1 and 2", 150, 1, true, 51.f / 100.f},
        {"after the last key", 5000, 2, false, 0.f},
    };
    // Frames 0, 3, 6 come back as 0, 99 and 199 ms. So time 50 lies between keys 0 and 1 with
    // fraction 50/99, and 150 lies between keys 1 and 2 with (150 - 99) / 100 = 51/100.
    Keys<std::uint8_t> u8({0, 3, 6}, ETB_FRAMES_U8);
    Keys<std::uint16_t> u16({0, 3, 6}, ETB_FRAMES_U16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The u8 and u16 bases hold the same frames, so every case must give identical answers for
        // both.
        for (auto* acc : {&u8.anim, &u16.anim}) {
            int k = 0;
            float f = -1.f;
            const bool between = acc->accessor().findKeyFrameNo(0, c.time, k, f);
            // Before the first key the exact search lands on key 0 "between" 0 and 1 with a clamped fraction.
            EXPECT_EQ(k, c.k);
            EXPECT_EQ(between, c.between);
            if (between) {
                EXPECT_FLOAT_EQ(f, c.time < 0 ? 0.f : c.fraction);
            }
        }
    }
    // 150 is halfway from 100 to 200, which gives fraction 0.5; 100 sits exactly on key 1, so it
    // is not "between".
    Keys<std::int32_t> ms({0, 100, 200}, ETB_MILLISECONDS);
    int k = 0;
    float f = 0.f;
    EXPECT_TRUE(ms.acc().findKeyFrameNo(0, 150, k, f));
    EXPECT_EQ(k, 1);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_FALSE(ms.acc().findKeyFrameNo(0, 100, k, f));
    EXPECT_EQ(k, 1);
}

TEST(AnimationKeySearch, CountsAreClampedToTheirBytesAndToTheIndexRange)
{
    // Eight zero bytes. The expected counts show the third field acting as the byte length: 8 / 4
    // = 2 int32 keys even though 5 are declared.
    const unsigned char bytes[8] = {};
    using key_search::checkedTimes;
    EXPECT_EQ(checkedTimes<std::int32_t>(SKeyArray{bytes, 5, 8}).count, 2);
    // A declared count of 1 fits and stays 1. In the next case, a count far beyond int range is
    // capped at INT32_MAX.
    EXPECT_EQ(checkedTimes<std::int32_t>(SKeyArray{bytes, 1, 8}).count, 1);
    // Only the count is looked at here: no key is read.
    EXPECT_EQ(checkedTimes<std::uint8_t>(SKeyArray{bytes, 0xFFFFFFFFu, 0xFFFFFFFFu}).count, INT32_MAX);
}

TEST(AnimationKeySearch, KeyTimesInMillisecondsAndRecordQueries)
{
    // Frames 3 and 30 read back as 99 and 999 ms, so the end and the length are both 999.
    Keys<std::uint8_t> frames({0, 3, 30}, ETB_FRAMES_U8);
    EXPECT_EQ(frames.acc().getKeyTime(0, 1), 99);
    EXPECT_EQ(frames.acc().getKeyTime(0, 2), 999);
    EXPECT_EQ(frames.acc().getStart(0), 0);
    EXPECT_EQ(frames.acc().getEnd(0), 999);
    EXPECT_EQ(frames.acc().getLength(0), 999);
    EXPECT_EQ(frames.acc().getOffsetScaleType(), 2u);  // no quantisation record
    EXPECT_STREQ(frames.acc().getTarget(), "node");
}

TEST(AnimationKeySearch, StepOneKeyUnknownBaseAndEmptyArrays)
{
    // Interpolation 0 is passed here instead of the default 1.
    Keys<std::int32_t> step({0, 100}, ETB_MILLISECONDS, 0);
    int k = 0;
    float f = -1.f;
    EXPECT_FALSE(step.acc().findKeyFrameNo(0, 50, k, f));  // gated off: step
    EXPECT_EQ(k, 0);
    EXPECT_EQ(f, -1.f);

    // A single key is never "between" anything: before it, on it and after it, k is reset to 0.
    Keys<std::int32_t> one({40}, ETB_MILLISECONDS);
    for (int t : {0, 40, 1000}) {
        k = 7;
        EXPECT_FALSE(one.acc().findKeyFrameNo(0, t, k, f));
        EXPECT_EQ(k, 0);
    }

    // Time base 2 is not one of the ETB values: the search leaves k as it was, and key times read
    // as 0.
    Keys<std::int32_t> odd({0, 100}, 2);
    k = 5;
    EXPECT_FALSE(odd.acc().findKeyFrameNo(0, 50, k, f));
    EXPECT_EQ(k, 5);  // untouched
    EXPECT_EQ(odd.acc().getKeyTime(0, 1), 0);

    // With no keys, even a hint of 3 leaves k unchanged.
    Keys<std::int32_t> empty({}, ETB_MILLISECONDS);
    k = 5;
    EXPECT_FALSE(empty.acc().findKeyFrameNo(0, 50, k, f, 3));
    EXPECT_EQ(k, 5);
    EXPECT_FALSE(empty.acc().hasKeys());
}

TEST(AnimationKeySearch, ValueOperationsWithoutRecordOrTrackDoNothing)
{
    Keys<std::int32_t> keys({0, 100}, ETB_MILLISECONDS);
    // Clearing the view's track leaves a bound accessor without a track; `none` is built with no
    // view at all.
    keys.anim.view.track = nullptr;
    SKeySearchCache cache;
    const SAnimationAccessor unbound = keys.acc(), none(nullptr, keys.anim.keys.data(), &cache);
    for (const SAnimationAccessor* a : {&unbound, &none}) {
        float out = -1.f;
        int hint = 3;
        a->getValue(50, &out, hint, true);
        a->getValue(0, 50, &out, hint, true);
        a->applyValue(50, &out, hint, true);
        a->applyValue(0, 50, &out, nullptr, hint, true);
        // Output -1 and hint 3 unchanged prove that none of the four value calls wrote anything or
        // moved the hint.
        EXPECT_EQ(out, -1.f);
        EXPECT_EQ(hint, 3);
        EXPECT_EQ(a->getAnimator(), nullptr);
    }
    EXPECT_FALSE(none.hasKeys());
}

TEST(AnimationKeySearch, CacheSharesOneSearchPerTime)
{
    Keys<std::int32_t> a({0, 100, 200}, ETB_MILLISECONDS);
    Keys<std::int32_t> b({0, 10, 20}, ETB_MILLISECONDS);  // different keys: the cache must not look
    SKeySearchCache cache;
    // Both accessors below share this one enabled cache.
    cache.enabled = true;
    SAnimationAccessor accA(&a.anim.view, a.anim.keys.data(), &cache);
    SAnimationAccessor accB(&b.anim.view, b.anim.keys.data(), &cache);
    int k = 0;
    float f = 0.f;
    EXPECT_TRUE(accA.findKeyFrameNo(0, 150, k, f));
    EXPECT_EQ(k, 1);
    int k2 = 0;
    float f2 = 0.f;
    EXPECT_TRUE(accB.findKeyFrameNo(0, 150, k2, f2));  // same time: the first answer comes back
    EXPECT_EQ(k2, 1);
    EXPECT_FLOAT_EQ(f2, 0.5f);
    EXPECT_FALSE(accB.findKeyFrameNo(0, 151, k2, f2));  // a new time searches b itself
    EXPECT_EQ(k2, 2);
    // The cache keeps the latest time searched.
    EXPECT_EQ(cache.lastTime, 151);
}

template <class T>
void hintedAgreesWithExact(std::uint32_t timeBase, int unitMs)
{
    // A fixed seed makes every run draw the same keys, times and hints.
    std::mt19937 rng(11);
    std::vector<T> times;
    T t = 0;
    // Steps of 1 to 3 keep the times strictly increasing; 60 keys reach at most 177, which still
    // fits in u8.
    for (int i = 0; i < 60; ++i) {
        times.push_back(t);
        t = T(t + 1 + rng() % 3);
    }
    Keys<T> keys(times, timeBase);
    SAnimationAccessor acc = keys.acc();
    // Scales the last key to milliseconds for frame bases and adds 200 ms, so the times drawn
    // below cover past the last key as well as from -100 before the first.
    const int end = int(double(times.back()) * (unitMs == 1 ? 1.0 : 33.333332)) + 200;
    // Hints from -5 to 70 include indices outside the 60 keys (0..59).
    std::uniform_int_distribution<int> timeDist(-100, end), hintDist(-5, 70);
    int disagreements = 0;
    for (int i = 0; i < 10000; ++i) {
        const int time = timeDist(rng), hint = hintDist(rng);
        int ke = 0, kh = 0;
        float fe = -1.f, fh = -1.f;
        const bool be = acc.findKeyFrameNo(0, time, ke, fe);
        const bool bh = acc.findKeyFrameNo(0, time, kh, fh, hint);
        if (be == bh && ke == kh) {
            if (be) {
                EXPECT_FLOAT_EQ(fe, fh);
            }
            continue;
        }
        // The one allowed difference: exactly on key k+1 the hint may answer (k, fraction 1).
        EXPECT_TRUE(!be && bh && kh + 1 == ke && fh == 1.f) << "time " << time << " hint " << hint;
        ++disagreements;
    }
    // Fails if every sample differed, i.e. if the hinted search never agreed outright.
    EXPECT_LT(disagreements, 10000);
}

TEST(AnimationKeySearch, HintedAndExactAgreeOnRandomTimes)
{
    hintedAgreesWithExact<std::uint8_t>(ETB_FRAMES_U8, 33);
    hintedAgreesWithExact<std::uint16_t>(ETB_FRAMES_U16, 33);
    hintedAgreesWithExact<std::int32_t>(ETB_MILLISECONDS, 1);
}

TEST(AnimationKeySearch, HintPathsAndFarHints)
{
    // Keys at 0, 100, ..., 900 ms.
    std::vector<std::int32_t> times;
    for (int i = 0; i < 10; ++i)
        times.push_back(i * 100);
    Keys<std::int32_t> keys(times, ETB_MILLISECONDS);
    struct Case {
        // Hints near the answer, far before it (1 for time 350) and far after it (9 for time 50)
        // must all land on the key an exact search finds.
        int time, hint, k;
    } cases[] = {
        {150, 1, 1}, {150, 2, 1}, {250, 1, 2}, {350, 1, 3}, {850, 0, 8},
        {50, 9, 0},  {950, 9, 9}, {950, 8, 9}, {850, 7, 8},
    };
    for (const Case& c : cases) {
        int k = -1;
        // Only k is compared here.
        keys.acc().findKeyFrameNo(0, c.time, k, c.hint);
        EXPECT_EQ(k, c.k) << c.time << " hint " << c.hint;
    }
    // On key 2 with hint 1: (1, fraction 1) rather than (2, on key).
    int k = 0;
    float f = 0.f;
    EXPECT_TRUE(keys.acc().findKeyFrameNo(0, 200, k, f, 1));
    EXPECT_EQ(k, 1);
    EXPECT_FLOAT_EQ(f, 1.f);
}

TEST(AnimationRecords, ResolveRefusesRecordsOutsideTheImage)
{
    test::Animation anim;
    test::AnimationSpec spec;
    spec.descriptor = true;
    spec.arity = 3;
    // Three floats, i.e. 12 bytes, as read back below.
    spec.defaultValue = test::defaultOf<float>({1, 2, 3});
    ASSERT_TRUE(anim.build(spec));
    // 12 bytes lie inside the image; 1 << 20 bytes do not.
    EXPECT_NE(anim.accessor().getDefaultValue(12), nullptr);
    EXPECT_EQ(anim.accessor().getDefaultValue(1u << 20), nullptr);  // longer than the image

    std::vector<std::uint8_t>& bytes = anim.image.bytes();
    // Offset 32 bytes before the end of the image, where the record resolves.
    const std::uint32_t rec = std::uint32_t(bytes.size()) - 32;
    CFlatRecordSpace space(bytes.data(), std::uint32_t(bytes.size()));
    SAnimationView v;
    EXPECT_TRUE(v.resolve(space, rec));
    EXPECT_FALSE(v.resolve(space, rec + 4));  // the record runs past the end
    // Offset 0 is refused as well.
    EXPECT_FALSE(v.resolve(space, 0));
    anim.image.patch(rec + 0xC, 0x10000000);  // a channel count no region holds
    EXPECT_FALSE(v.resolve(space, rec));
    anim.image.patch(rec + 0xC, 1);
    anim.image.patch(rec + 0x1C, std::uint32_t(bytes.size()) - 4);  // quantisation past the end
    EXPECT_FALSE(v.resolve(space, rec));
    // A failed resolve leaves the view with no record.
    EXPECT_EQ(v.record, nullptr);
}

}  // namespace
