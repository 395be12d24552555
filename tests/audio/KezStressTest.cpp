// The engine's own threads (update passes, output writer over the null device) running free
// against a client that plays, stops, kills, changes music and unloads as fast as it can. Its
// faults are races: run it under the thread sanitizer (make tsan), which names them; a plain
// build only checks that every object dies at the end.
#include "audio/KezEngine.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/DriverQSA.h"
#include "audio/KezClock.h"
#include "audio/KezThread.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderMod.h"
#include "audio/decoders/KezUtils.h"
#include "platform/Pcm.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TrackerModule.h"
#include "tools/formats/Wave.h"

namespace {

using kez::KezEngine;

// The update thread's clock moves by the sleeps it asks for, which only yield: it runs many
// passes between two client calls, and fades take a number of passes, not of seconds.
std::atomic<uint64_t> g_passes{0};

struct KezStress : ::testing::Test {
    void SetUp() override
    {
        platform::PcmOptions o;
        o.backend = "null";
        o.fragmentMs = 2;
        platform::pcm_set_options(o);
        g_passes = 0;
        kez::SetTimeSource([] { return double(g_passes.load()) * 0.033; });
        kez::KezThread::SetSleeper([](int) {
            ++g_passes;
            sched_yield();
        });
        kez::DriverQSA::SetPause([](int) { sched_yield(); });
    }
    void TearDown() override
    {
        KezEngine::DestroyKezEngine();
        kez::DriverQSA::SetPause(nullptr);
        kez::KezThread::SetSleeper(nullptr);
        kez::SetTimeSource(nullptr);
        platform::pcm_set_options(platform::PcmOptions{});
    }
};

kez::DataHandle loadRaw(KezEngine* e, const std::vector<int16_t>& s, int channels, int rate)
{
    kez::StreamMemoryBufferParams p{const_cast<int16_t*>(s.data()), int(s.size() * 2), true, false};
    kez::TrackParams t{channels, rate, 16, int(s.size()) / channels};
    return e->LoadDataSource(0, &p, 0, &t, 2);
}

}  // namespace

// Effects as the game plays them (streamed from a file, converted to raw from one, raw in memory
// at three rates), a module as music, and kills and releases by the client while the update
// thread kills and releases the same objects.
TEST_F(KezStress, ClientAgainstFreeRunningThreads)
{
    KezEngine* e = KezEngine::GetKezEngine();
    e->Initialize();
    const int modType = e->RegisterDecoderType(kez::DecoderModFactory);
    for (int b = 0; b < 5; ++b)
        e->SetPriorityBank(b, 0, 3, kez::PriorityBankBehavior(2));
    const std::string module = formats::tracker::tinyProTrackerModule();
    const std::vector<int16_t> mono = test::testSignal(4000, 1), stereo = test::testSignal(3000, 2, 7);
    test::TempDir dir;
    const std::string wav22 = dir.write("a.wav", formats::wave::pcm16(mono, 1, 22050));
    const std::string wav44 = dir.write("b.wav", formats::wave::pcm16(stereo, 2, 44100));
    const std::string modFile = dir.write("m.mod", module);

    std::vector<kez::DataHandle> sounds;
    auto load = [&] {
        sounds.clear();
        sounds.push_back(kez::KezUtils::LoadDataSourceFromFileAutoDetectDecoderEx(
            wav22.c_str(), 2, kez::KezSourceLoading_Stream, nullptr));
        sounds.push_back(kez::KezUtils::LoadDataSourceFromFileAutoDetectDecoderEx(wav44.c_str(), 2,
                                                                                  kez::KezSourceLoading_Raw, nullptr));
        sounds.push_back(loadRaw(e, mono, 1, 22050));
        sounds.push_back(loadRaw(e, stereo, 2, 44100));
        sounds.push_back(loadRaw(e, mono, 1, 32000));
        for (size_t i = 0; i < sounds.size(); ++i) {
            ASSERT_TRUE(e->IsValid(sounds[i])) << i;
            e->SetPriorityBankId(sounds[i], int(i));
        }
    };
    load();
    kez::DataHandle musicData;
    kez::EmitterHandle music;
    for (int round = 0; round < 3000; ++round) {
        if (round % 97 == 0) {  // a change of music: the old one fades while the new one loads
            if (e->IsValid(music))
                e->Stop(music, 0.05f);
            kez::StreamMemoryBufferParams p{const_cast<char*>(module.data()), int(module.size()), true, false};
            musicData = round % 2 ? e->LoadDataSource(0, &p, modType, nullptr, 1)
                                  : kez::KezUtils::LoadDataSourceFromFileEx(modFile.c_str(), modType,
                                                                            kez::KezSourceLoading_Stream, 1);
            music = e->CreateEmitter(musicData, 200, nullptr);
            e->SetGroup(music, 1);
            e->Play(music, round % 2 == 0, 0.0f);
        }
        kez::DataHandle& d = sounds[size_t(round) % sounds.size()];
        {
            kez::EmitterHandle em = e->CreateEmitter(d, 500, nullptr);
            e->SetGroup(em, 2);
            e->Set3DEmitterParameteri(em, 0, 1);
            e->SetAutoKillAfterDone(em, true);
            e->SetPlayCursor(em, 0.0f);
            e->Play(em, round % 13 == 0, 0.0f);
        }
        if (round % 7 == 0) {
            kez::EmitterHandle hs[10];
            const int n = e->GetEmitterHandles(d, hs, 10);
            for (int i = 0; i < n; ++i)
                e->Stop(hs[i], 0.0f);
        }
        if (round % 3 == 0) {  // effects that ended may be on the update thread's kill list
            kez::EmitterHandle hs[16];
            const int n = e->GetAllEmitters(hs, 16);
            for (int i = 0; i < n; i += 2)
                if (e->GetGroup(hs[i]) == 2)
                    e->KillEmitter(hs[i]);
        }
        if (round % 23 == 0) {  // released with its emitters playing, which the client kills too
            kez::EmitterHandle hs[10];
            const int n = e->GetEmitterHandles(sounds[3], hs, 10);
            e->ReleaseDatasource(sounds[3]);
            for (int i = 0; i < n; ++i)
                e->KillEmitter(hs[i]);
            sounds[3] = loadRaw(e, stereo, 2, 44100);
        }
        if (round % 17 == 0 && e->IsValid(music)) {
            const float at = e->GetPlayCursor(music);
            e->SetPlayCursor(music, at > 0.5f ? 0.0f : at + 0.1f);
        }
        if (round % 31 == 0)
            e->StopAllEmitters(4, 0.0f);
        if (round % 53 == 0) {
            e->PauseAllEmitters(0xFFFFFFFFu, 0.0f);
            e->ResumeAllEmitters(0xFFFFFFFFu, 0.01f);
        }
        if (round % 41 == 0)
            e->SetGroupGain(2, float(round % 100) / 100.0f, 0.0f);
        if (round % 211 == 0) {  // the effects' bank unloaded while they play, then loaded again
            e->ReleaseDatasource(4u);
            load();
        }
        if (round % 307 == 0) {
            e->SuspendEngine();
            e->ResumeEngine();
        }
        sched_yield();
    }
    e->StopAllEmitters(0xFFFFFFFFu, 0.0f);
    music = kez::EmitterHandle();
    musicData = kez::DataHandle();
    sounds.clear();
    // Everything dies within a few passes once stopped and let go.
    kez::DebugInfo info;
    const uint64_t until = g_passes + 2000;
    do {
        sched_yield();
        e->GetDebugInfo(info);
    } while ((info.emitters > 0 || info.dataSources > 0) && g_passes < until);
    EXPECT_EQ(info.emitters, 0);
    EXPECT_EQ(info.dataSources, 0);
}
