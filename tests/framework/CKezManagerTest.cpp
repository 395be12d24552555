/*
 * Tests the CKezManager sound facade from end to end against a temporary data folder and the null
 * PCM backend: music, effect banks, the sound cache, reuse of allocations, and pausing and
 * resuming. The fixture builds the folder, points the global app and save paths at it and takes
 * the singleton. start then enables the manager, initialises it and runs the first cache step
 * before the gate settles. Outcomes of play, stop and pause calls are checked after gate passes,
 * since stopped emitters are only reaped on a pass. Teardown resets every global the fixture
 * touched, so each test starts from empty paths and default options.
 */
#include "audio/EmitterObj.h"
#include "audio/FileSystemInterface.h"
#include "audio/KezEngine.h"
#include "audio/KezMemory.h"
#include "framework/AppPlaybook.h"
#include "framework/CKezManager.h"
#include "framework/SoundTable.h"
#include "platform/Pcm.h"
#include "tests/audio/UpdateGate.h"
#include "tests/framework/GameStub.h"
#include "tests/framework/ToneFiles.h"
#include "tests/support/PeakAllocation.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundArchive.h"
#include "tools/formats/TrackerModule.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The facade over a data folder holding the title music loose and effects 21 (WAVE) and 98
// (Musepack) in "3.bar", playing into the null output.
struct KezFacade : ::testing::Test {
    KezFacade()
    {
        platform::PcmOptions options;
        options.backend = "null";
        platform::pcm_set_options(options);
        dir.write("data/3/Music/m_title.it", formats::tracker::tinyProTrackerModule());
        // The WAVE is 3 seconds at 44100 Hz and serves only as the source for the Musepack file
        // stored in the archive; the encoder must report 0 for that file to exist.
        const std::string wav = dir.write("work/tone.wav", test::sineWave(440, 3 * 44100, 44100));
        const std::string mpc = dir.file("work/tone.mpc");
        EXPECT_EQ(test::encodeMusepack(wav, mpc), 0);
        formats::SoundArchive archive;
        archive.add("3/sfx_absorption.wav", test::sineWave(660, 22050, 22050));
        archive.add("3/SFX/ingame/sfx_brick_hits_pad.mpc", test::readFile(mpc));
        dir.write("data/3.bar", archive.bytes(true));
        std::snprintf(g_appPath, APP_PATH_SIZE, "%s/", dir.file("data").c_str());
        std::snprintf(m_gSavPath, APP_PATH_SIZE, "%s/", dir.file("save").c_str());
        kez = CKezManager::GetInstance();
    }
    ~KezFacade() override
    {
        // The gate is opened first. Then the manager, its instance and the file-system singleton
        // go, and the PCM options and path globals are reset last.
        gate.open();
        kez->Destroy();
        CKezManager::DeleteInstance();
        kez::FileSystemInterface::DestroyInstance();
        platform::pcm_set_options(platform::PcmOptions());
        g_appPath[0] = m_gSavPath[0] = g_cachePath[0] = 0;
    }
    void start()
    {
        // Enabling comes before Init; DisabledDoesNothing shows that without it nothing plays and
        // no engine exists.
        kez->EnableKez(true);
        kez->Init();
        CKezManager::RunCacheStep(0);
        gate.settle();
    }

    test::UpdateGate gate;
    test::TempDir dir;
    test::GameStub game;
    CKezManager* kez = nullptr;
};

}  // namespace

TEST_F(KezFacade, DisabledDoesNothing)
{
    EXPECT_FALSE(kez->PlayBGM(1, true, 0));
    EXPECT_FALSE(kez->PlaySoundWithBank(21, false, 0, 500));
    EXPECT_EQ(kez->IsSoundPlaying(21), 0);
    EXPECT_EQ(kez->Engine(), nullptr);
}

TEST_F(KezFacade, OneMusicAtATime)
{
    start();
    kez::KezEngine* engine = kez->Engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(kez->PlayBGM(1, true, 0));
    EXPECT_TRUE(kez->IsBGMPlaying(1));
    // A second request for music that is already playing answers false and leaves it running.
    EXPECT_FALSE(kez->PlayBGM(1, true, 0));  // already playing: not restarted
    // Volumes are percentages: 50 gives a group 1 gain of 0.5, and 25 gives a group 2 gain of
    // 0.25.
    kez->SetBGMVolume(50);
    EXPECT_FLOAT_EQ(engine->GetGroupGain(1), 0.5f);
    kez->SetVFXVolume(25);
    EXPECT_FLOAT_EQ(engine->GetGroupGain(2), 0.25f);
    EXPECT_FALSE(kez->PlayBGM(0, true, 0));  // the empty entry stops the music
    EXPECT_EQ(kez->CurrentMusic(), -1);
    EXPECT_FALSE(engine->IsValid(kez->MusicData()));
    EXPECT_FALSE(kez->PlayBGM(5, true, 0));  // no cached file
}

// A cache folder that takes no file: the step names the folder, and the music plays from the
// data's own bytes, never blamed for the silence a missing copy would have left.
TEST_F(KezFacade, MusicPlaysFromTheDataWhenItsCacheCannotBeWritten)
{
    dir.write("afile", "x");
    // A regular file stands where a folder would need to be, so nothing can be created under
    // afile/cache/; setting the directory still succeeds.
    ASSERT_TRUE(AppPlaybook::SetCacheDirectory((dir.file("afile") + "/cache/").c_str()));
    kez->EnableKez(true);
    testing::internal::CaptureStderr();
    kez->Init();
    CKezManager::RunCacheStep(0);
    gate.settle();
    // No whole copy of music 1 could be cached, yet the play below still succeeds with valid data.
    EXPECT_FALSE(CKezManager::CacheCopyWhole(1));
    EXPECT_TRUE(kez->PlayBGM(1, true, 0));
    EXPECT_TRUE(kez->IsBGMPlaying(1));
    EXPECT_TRUE(kez->Engine()->IsValid(kez->MusicData()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("cannot be played as music"), std::string::npos) << err;
    // The message names the folder. A second search starting just past the first hit proves it is
    // printed only once.
    const std::string said = "quendrax: sound cache: " + dir.file("afile") + "/cache/ cannot be written (";
    ASSERT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << "once: " << err;
    g_cachePath[0] = 0;
}

TEST_F(KezFacade, EffectsByBank)
{
    start();
    kez::KezEngine* engine = kez->Engine();
    EXPECT_TRUE(kez->PlaySoundWithBank(21, false, 0, 500));
    // After SND_PlaySFXSound the manager holds valid data for 98, which the emitter checks below
    // use.
    EXPECT_TRUE(SND_PlaySFXSound(98));
    kez::DataHandle d98 = kez->SoundData(98);
    ASSERT_TRUE(engine->IsValid(d98));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(kez->PlaySoundWithBank(98, true, 0, 500));
    // Bank 3 keeps three: the two oldest were stopped to make room, and the next pass reaps them.
    {
        kez::EmitterHandle emitters[10];
        // Stopped emitters still have handles until a pass reaps them: five exist, and three of
        // them play.
        const int n = engine->GetEmitterHandles(d98, emitters, 10);
        EXPECT_EQ(n, 5);
        int playing = 0;
        for (int i = 0; i < n; ++i)
            playing += engine->IsPlaying(emitters[i]);
        EXPECT_EQ(playing, 3);
    }
    // IsSoundPlaying counts emitters rather than playing ones, so it drops from 5 to 3 only after
    // one pass.
    EXPECT_EQ(kez->IsSoundPlaying(98), 5);
    gate.passes(1);
    EXPECT_EQ(kez->IsSoundPlaying(98), 3);
    EXPECT_EQ(CKezManager::GetSoundBankID(98), 3);

    EXPECT_FALSE(kez->PlaySoundWithBank(0, false, 0, 500));  // an empty entry plays nothing
    EXPECT_FALSE(kez->PlaySoundWithBank(66, false, 0, 500));
    EXPECT_EQ(kez->IsSoundPlaying(0), 0);
    kez->EnableSfx(false);
    // With effects disabled, 99 is refused before anything is loaded, as the invalid handle shows.
    EXPECT_FALSE(kez->PlaySoundWithBank(99, false, 0, 500));
    kez::DataHandle d99 = kez->SoundData(99);
    EXPECT_FALSE(engine->IsValid(d99));  // nothing loaded
}

// An effect started again reuses what its last emitter had: cursor, open file, buffers, driver
// source. 21 plays from the archive, 98 from its cached file on disk.
TEST_F(KezFacade, ARepeatedEffectAllocatesNothing)
{
    start();
    // This extra cache step runs before any play, so 98 already has its file on disk.
    CKezManager::RunCacheStep(4);
    auto playThenStop = [&] {
        for (int id : {21, 98, 98, 21})
            EXPECT_TRUE(kez->PlaySoundWithBank(id, false, 0, 500));
        // Two emitters of each effect play at once.
        EXPECT_EQ(kez->IsSoundPlaying(21) + kez->IsSoundPlaying(98), 4);
        kez->StopSound(21, false, 0);
        kez->StopSound(98, false, 0);
        // The stops take hold on the next pass, after which no emitter is counted.
        gate.passes(1);
        EXPECT_EQ(kez->IsSoundPlaying(21) + kez->IsSoundPlaying(98), 0);
    };
    // Only the rounds after this first one are measured, so the first may allocate what later
    // rounds reuse.
    playThenStop();
    const std::size_t before = test::allocationCount();
    const unsigned long kezBefore = kez::KezAllocationCount();
    for (int i = 0; i < 3; ++i)
        playThenStop();
    // Both the process-wide count and the engine's own allocator must stay flat across three
    // rounds.
    EXPECT_EQ(test::allocationCount() - before, 0u);
    EXPECT_EQ(kez::KezAllocationCount() - kezBefore, 0u);
}

TEST_F(KezFacade, ResumeAfterSuspensionByState)
{
    start();
    kez::KezEngine* engine = kez->Engine();
    constexpr int kPlaying = kez::EmitterObj::kStatusPlaying, kPaused = kez::EmitterObj::kStatusPaused;
    const struct {
        int state;
        int confirm;
        bool resumes;
    } kCases[] = {{30, 0, false}, {22, 0, true}, {13, 0, true}, {31, 4, true}, {31, 1, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        // PlayBGM answers false for music already playing, so each round ends with StopBGM and the
        // next round can start it again.
        ASSERT_TRUE(kez->PlayBGM(1, true, 0));
        gate.passes(1);
        kez::EmitterHandle emitters[10];
        // Exactly one emitter carries the music, and each round follows its status.
        ASSERT_EQ(engine->GetEmitterHandles(kez->MusicData(), emitters, 10), 1);
        ASSERT_EQ(engine->GetStatus(emitters[0]), kPlaying);
        game.inLevel = true;
        game.state = c.state;
        game.confirm = c.confirm;
        // IsPaused changes at once, but the emitter status is read only after a pass.
        kez->PauseAllSounds(0);
        EXPECT_TRUE(kez->IsPaused());
        gate.passes(1);
        EXPECT_EQ(engine->GetStatus(emitters[0]), kPaused);  // the suspension took hold
        kez->ResumeAllSounds(0);
        EXPECT_FALSE(kez->IsPaused());
        gate.passes(1);
        EXPECT_EQ(engine->IsPlaying(emitters[0]), c.resumes);
        EXPECT_EQ(engine->GetStatus(emitters[0]), c.resumes ? kPlaying : kPaused);
        kez->StopBGM(1, false, 0);
    }
}
