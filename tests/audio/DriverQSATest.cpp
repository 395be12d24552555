// The output driver on the platform's paced PCM stand-in: real writer thread, real update thread,
// what was played read back from the "wav" output.
#include "audio/DriverQSA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "audio/KezEngine.h"
#include "audio/KezThread.h"
#include "platform/Pcm.h"
#include "framework/AudioLockstep.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kez::DriverQSA;
using kez::KezEngine;

// Skips a 44-byte header and reads the rest as 16-bit samples; a file of 44 bytes or fewer gives
// an empty vector, and an odd trailing byte is dropped, so 4045 bytes give (4045 - 44) / 2 = 2000
// samples.
std::vector<int16_t> wavSamples(const std::string& path)
{
    const std::string bytes = test::readFile(path);
    std::vector<int16_t> s;
    if (bytes.size() <= 44)
        return s;
    s.resize((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
}

class DriverQSAOutput : public ::testing::Test {
protected:
    // Sets the platform PCM options the next driver opens with: output written to the capture
    // file, the rate bits the device offers, and the two failure switches.
    void output(uint32_t rates, bool failOpen = false, bool failSetup = false)
    {
        platform::PcmOptions o;
        o.backend = "wav:" + capture;
        o.rates = rates;
        o.minRate = 32000;
        o.failOpen = failOpen;
        o.failSetup = failSetup;
        platform::pcm_set_options(o);
    }
    void TearDown() override
    {
        KezEngine::DestroyKezEngine();
        // Resetting the options keeps one test's device settings out of the next.
        platform::pcm_set_options(platform::PcmOptions{});
    }

    // Plays one raw stereo source through the whole engine, its threads in step on the test's
    // clock; returns the capture.
    std::vector<int16_t> playThroughEngine(const std::vector<int16_t>& samples)
    {
        AudioLockstep step;
        KezEngine* engine = KezEngine::GetKezEngine();
        engine->Initialize();
        step.settle();
        {
            kez::StreamMemoryBufferParams p{const_cast<int16_t*>(samples.data()), int(samples.size() * 2), true, false};
            kez::TrackParams t{2, 32000, 16, int(samples.size() / 2)};
            kez::DataHandle d = engine->LoadDataSource(0, &p, 0, &t, 2);
            kez::EmitterHandle e = engine->CreateEmitter(d, 0, nullptr);
            EXPECT_TRUE(engine->IsValid(e));
            engine->Play(e, false, 0.0f);
            EXPECT_TRUE(step.run(5.0, [&] { return engine->IsDone(e); }));
            step.run(0.1);  // the last fragments leave the mixer
        }
        // The lockstep is opened before DestroyKezEngine, the same order the driver tests below
        // use before deleting a driver.
        step.open();
        KezEngine::DestroyKezEngine();
        return wavSamples(capture);
    }

    test::TempDir dir;
    std::string capture = dir.file("capture.wav");
};

// Samples are interleaved stereo pairs; returns the first frame with either channel non-zero, or
// the frame count when all are silent, so {0,0,0,5} gives 1.
size_t firstNonZeroFrame(const std::vector<int16_t>& s)
{
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i] != 0 || s[i + 1] != 0)
            return i / 2;
    return s.size() / 2;
}

TEST_F(DriverQSAOutput, At32000HzARawStereoSourcePlaysBitExactExceptTheEndFade)
{
    output(platform::SND_PCM_RATE_32000);
    const int frames = 16000;
    const auto samples = test::testSignal(frames, 2);
    const auto out = playThroughEngine(samples);
    const size_t start = firstNonZeroFrame(out);
    // The whole signal must fit in the capture after its leading silence.
    ASSERT_LE((start + frames) * 2, out.size());
    // The last 96 frames are left out of the comparison.
    for (int i = 0; i < frames - 96; ++i) {
        ASSERT_EQ(out[(start + i) * 2], samples[size_t(i) * 2]) << "frame " << i;
        ASSERT_EQ(out[(start + i) * 2 + 1], samples[size_t(i) * 2 + 1]) << "frame " << i;
    }
}

TEST_F(DriverQSAOutput, At48000HzTheCaptureIsAPlainLinearResampling)
{
    output(platform::SND_PCM_RATE_32000 | platform::SND_PCM_RATE_48000);  // 48000 is preferred
    const int frames = 16000;
    const auto samples = test::testSignal(frames, 2);
    const auto out = playThroughEngine(samples);
    const size_t i0 = firstNonZeroFrame(out);
    ASSERT_LT(i0, out.size() / 2);
    // The resampling step is 32000 / 48000 in 14-bit fixed point: (32000 << 14) / 48000 =
    // 524288000 / 48000 = 10922.67, truncated to 10922.
    const long long step = (32000LL << 14) / 48000;
    ASSERT_EQ(step, 10922);
    // The mixer's 32000 Hz stream is z silent frames, then the sound: find z from the first sound.
    auto source = [&](long long z, long long k) -> int {
        const long long j = k - z;
        return (k < 0 || j < 0 || j >= frames) ? 0 : samples[size_t(j) * 2];
    };
    // Linear interpolation between source frames k - 1 and k by the 14-bit fraction f; for i = 3,
    // p = 32766, k = 1 and f = 16382.
    auto plain = [&](long long z, long long i) {
        const long long p = i * step, k = p >> 14, f = p & 0x3FFF;
        const int a = source(z, k - 1), b = source(z, k);
        return a + int(((b - a) * f) >> 14);
    };
    long long best = -1;
    // Output frame i0 maps back to about i0 * 2 / 3 in the 32000 Hz stream, so only z within 4 of
    // that is tried, keeping the first z whose interpolation turns non-zero exactly at i0.
    for (long long z = (long long)i0 * 2 / 3 - 4; z <= (long long)i0 * 2 / 3 + 4 && best < 0; ++z)
        if (z >= 0 && plain(z, (long long)i0) != 0 && plain(z, (long long)i0 - 1) == 0)
            best = z;
    ASSERT_GE(best, 0);
    // Stops 200 source frames before the end, at 3/2 output frames per source frame, to stay clear
    // of the end fade: (16000 - 200) * 3 / 2 = 23700 frames after i0.
    const long long last = i0 + (frames - 200) * 3 / 2;
    ASSERT_LE(size_t(last) * 2, out.size());
    for (long long i = i0; i < last; ++i)
        ASSERT_NEAR(out[size_t(i) * 2], plain(best, i), 1) << "frame " << i;
}

TEST_F(DriverQSAOutput, OpensAt48000WithoutDeadlockAndShutsDown)
{
    output(platform::SND_PCM_RATE_48000 | platform::SND_PCM_RATE_32000);
    auto* driver = static_cast<DriverQSA*>(kez::CreateDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->IsActive());
    EXPECT_EQ(driver->DeviceRate(), 48000);
    EXPECT_TRUE(driver->IsResampling());
    kez::TrackParams t{1, 32000, 16, 10};
    kez::DriverSourceInterface* s = driver->CreateDriverSource(&t, nullptr, 0);
    EXPECT_NE(s, nullptr);
    driver->DestroyDriverSource(s);
    kez::KezDelete(driver);  // joins the writer outside its lock
}

// Either failure, at open or at set-up, must leave the driver inactive and refusing to create
// sources.
TEST_F(DriverQSAOutput, AFailedChannelLeavesTheDriverInactive)
{
    for (bool failOpen : {true, false}) {
        SCOPED_TRACE(failOpen ? "open fails" : "set-up fails");
        output(platform::SND_PCM_RATE_32000, failOpen, !failOpen);
        auto* driver = static_cast<DriverQSA*>(kez::CreateDriver());
        EXPECT_FALSE(driver->IsActive());
        kez::TrackParams t{2, 32000, 16, 10};
        EXPECT_EQ(driver->CreateDriverSource(&t, nullptr, 0), nullptr);
        kez::KezDelete(driver);
    }
}

TEST(DriverQSARates, ChannelRateChoice)
{
    const struct {
        uint32_t rates;
        int minRate, chosen;
    } kCases[] = {
        {0x80 | 0x20, 8000, 48000},
        {0x20 | 0x40, 8000, 32000},
        {0x40, 8000, 44100},
        {0, 22050, 22050},
    };
    for (const auto& c : kCases) {
        platform::snd_pcm_channel_info_t info{};
        info.rates = c.rates;
        info.min_rate = c.minRate;
        // With no rate bit set the chosen rate falls back to min_rate, as the last case shows with
        // 22050.
        EXPECT_EQ(DriverQSA::GetChannelRate(&info), c.chosen);
    }
}

// Holds the driver lock from outside while the clock moves on, to starve the device.
class StallableDriver : public DriverQSA {
public:
    // While the lock is held the clock moves on, so the device drains with nothing refilling it;
    // the lock is released when l leaves scope.
    void Stall(AudioLockstep& step, double seconds)
    {
        kez::MutexLock l(m_driverLock);
        step.advance(seconds);
    }
};

TEST_F(DriverQSAOutput, AForcedUnderrunIsRecovered)
{
    output(platform::SND_PCM_RATE_32000);
    AudioLockstep step(false);
    auto* driver = kez::KezNew<StallableDriver>();
    ASSERT_TRUE(driver->IsActive());
    step.run(0.1);
    const int before = driver->Recoveries();
    // 0.25 s is far longer than the 64 ms the two queued fragments last, so the device must
    // underrun.
    driver->Stall(step, 0.25);  // the queue holds two 32 ms fragments
    step.run(0.15);
    // Exactly one recovery is expected for the single stall.
    EXPECT_EQ(driver->Recoveries(), before + 1);
    const size_t afterRecovery = test::readFile(capture).size();
    step.run(0.2);
    EXPECT_GT(test::readFile(capture).size(), afterRecovery + 16000);  // it plays on

    driver->Suspend();
    // The writer is given 0.05 s to stop before the size is taken.
    step.run(0.05);
    const size_t suspended = test::readFile(capture).size();
    step.run(0.15);
    EXPECT_EQ(test::readFile(capture).size(), suspended);  // the writer writes nothing while suspended
    // The driver is resumed before the lockstep opens and it is deleted.
    driver->Resume();
    step.open();
    kez::KezDelete(driver);
}

// Tells whether another thread holds the driver lock, without waiting for it.
class LockProbe : public DriverQSA {
public:
    // TryLock succeeds only when no other thread holds the lock, and the lock is given back at
    // once.
    bool DriverLockFree()
    {
        if (!m_driverLock.TryLock())
            return false;
        m_driverLock.Unlock();
        return true;
    }
};

TEST_F(DriverQSAOutput, SourcesComeAndGoWhileTheWriterWaitsOnTheDevice)
{
    output(platform::SND_PCM_RATE_32000);
    AudioLockstep step(false);
    // With writes held, the writer's first device write blocks, and waitForHeldWrite returns once
    // it is blocked there.
    step.holdWrites();
    auto* driver = kez::KezNew<LockProbe>();  // the prefill fills the queue; the writer's first write waits
    ASSERT_TRUE(driver->IsActive());
    step.waitForHeldWrite();
    // The writer must not hold the driver lock while blocked in the device write; otherwise source
    // creation would wait on it.
    const bool lockFree = driver->DriverLockFree();
    EXPECT_TRUE(lockFree);
    if (lockFree) {  // else creating would wait for the held write
        kez::TrackParams t{2, 32000, 16, 10};
        kez::DriverSourceInterface* s = driver->CreateDriverSource(&t, nullptr, 0);
        EXPECT_NE(s, nullptr);
        driver->DestroyDriverSource(s);
    }
    // Letting the held write finish before the playback checks.
    step.releaseWrites();

    step.run(0.1);
    const size_t before = test::readFile(capture).size();
    step.run(0.1);
    EXPECT_GT(test::readFile(capture).size(), before + 8000);  // it plays on
    // Holding the write must not count as an underrun.
    EXPECT_EQ(driver->Recoveries(), 0);

    driver->Suspend();  // and shuts down while suspended: the writer is never left in a paused write
    step.open();
    kez::KezDelete(driver);
}

}  // namespace
