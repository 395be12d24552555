/*
 * Tests the sound cache. CKezManager::RunCacheStep(step) turns one step's sounds into files in the
 * cache folder, copying music modules whole and decoding archived effects to WAV, and reports a
 * result per sound id. The fixture builds a data folder and a save folder, points the global paths
 * at them and mounts the sound folders. Its destructor destroys the file-system instance and
 * blanks the paths. The WAV checker is tested alone, followed by step results, repair of damaged
 * files, a separate cache folder and an unwritable one.
 */
#include "audio/FileSystemInterface.h"
#include "framework/AppPlaybook.h"
#include "framework/CKezManager.h"
#include "framework/SoundTable.h"
#include "tests/framework/ToneFiles.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundArchive.h"
#include "tools/formats/TrackerModule.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// A data folder with two loose music modules and a sound archive holding one Musepack effect
// (sound 56, which sound 59 shares), and a save folder; both installed as the app's folders.
struct SoundCache : ::testing::Test {
    // Only sounds 1 (m_title) and 4 (bgm_1) have music sources, and only sound 56 has an effect.
    // Every other id with a path fails unless it shares one of those files.
    SoundCache()
    {
        module = formats::tracker::tinyProTrackerModule();
        dir.write("data/3/Music/m_title.it", module);
        dir.write("data/3/Music/bgm_1.it", module + "tail");
        const std::string wav = dir.write("work/tone.wav", test::sineWave(440, 44100 / 5, 44100));
        const std::string mpc = dir.file("work/tone.mpc");
        EXPECT_EQ(test::encodeMusepack(wav, mpc), 0);
        formats::SoundArchive archive;
        archive.add("3/SFX/interface/sfx_menu_confirm.mpc", test::readFile(mpc));
        dir.write("data/3.bar", archive.bytes(true));
        std::snprintf(g_appPath, APP_PATH_SIZE, "%s/", dir.file("data").c_str());
        std::snprintf(m_gSavPath, APP_PATH_SIZE, "%s/", dir.file("save").c_str());
        EXPECT_TRUE(CKezManager::MountSoundFolders());
    }
    ~SoundCache() override
    {
        kez::FileSystemInterface::DestroyInstance();
        g_appPath[0] = m_gSavPath[0] = g_cachePath[0] = 0;
    }

    // Results are keyed by id, so if a step reported an id twice, only the last result would
    // remain.
    std::map<int, CKezManager::ECacheResult> run(int step)
    {
        std::map<int, CKezManager::ECacheResult> out;
        for (const auto& r : CKezManager::RunCacheStep(step))
            out[r.id] = r.result;
        return out;
    }
    std::string save(const std::string& name) const { return dir.file("save/" + name); }

    test::TempDir dir;
    std::string module;
};

}  // namespace

TEST(WavFileChecker, Answers)
{
    test::TempDir dir;
    const std::string good = test::sineWave(440, 100, 44100);
    std::string wrongRiff = good;
    // Bytes 4 to 7 of a RIFF file hold its size, so flipping one bit makes the size disagree with
    // the file length. Byte 8 starts the WAVE tag.
    wrongRiff[4] ^= 1;
    std::string wrongWave = good;
    wrongWave[8] = 'X';
    const struct {
        const char* why;
        std::string bytes;
        int answer;
    } kCases[] = {
        {"good", good, WAV_GOOD},
        {"RIFF size wrong", wrongRiff, WAV_BAD},
        {"not WAVE", wrongWave, WAV_BAD},
        {"data chunk cut", good.substr(0, good.size() - 2), WAV_BAD},
        {"header only", good.substr(0, 20), WAV_BAD},
        {"empty", "", WAV_BAD},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CWavFileChecker::IsWavFileFormatCorrect(dir.write("a.wav", c.bytes).c_str()), c.answer);
    }
    // A missing file gets its own answer, distinct from a bad one.
    EXPECT_EQ(CWavFileChecker::IsWavFileFormatCorrect(dir.file("missing.wav").c_str()), WAV_MISSING);
}

TEST_F(SoundCache, StepsCopyModulesAndDecodeEffects)
{
    // Step 0: the music modules with a source are copied whole; the others fail and leave no file.
    auto music = run(0);
    // Step 0 reports 18 ids. Id 2 shares id 1's cache file and is kept rather than written twice,
    // and id 5 has no source and fails.
    EXPECT_EQ(music.size(), 18u);
    EXPECT_EQ(music[1], CKezManager::CACHE_WRITTEN);
    EXPECT_EQ(music[2], CKezManager::CACHE_KEPT);  // same cache file as 1
    EXPECT_EQ(music[4], CKezManager::CACHE_WRITTEN);
    EXPECT_EQ(music[5], CKezManager::CACHE_FAILED);
    EXPECT_TRUE(test::readFile(save("3_Music_m_title.it")) == module);
    EXPECT_TRUE(test::readFile(save("3_Music_bgm_1.it")) == module + "tail");
    EXPECT_FALSE(fs::exists(save("3_Music_bgm_2.it")));

    // Step 1: sounds 56-67 less the empty 66 and 67; only the effect in the archive converts.
    auto effects = run(1);
    // The twelve ids 56 to 67, less the two empty ones, give 10. Id 59 maps to 56's file and is
    // kept.
    EXPECT_EQ(effects.size(), 10u);
    EXPECT_EQ(effects[56], CKezManager::CACHE_WRITTEN);
    EXPECT_EQ(effects[59], CKezManager::CACHE_KEPT);
    EXPECT_EQ(effects[57], CKezManager::CACHE_FAILED);
    const std::string wav = save("3_SFX_interface_sfx_menu_confirm.wav");
    EXPECT_EQ(CWavFileChecker::IsWavFileFormatCorrect(wav.c_str()), WAV_GOOD);
    EXPECT_FALSE(fs::exists(save("3_SFX_interface_sfx_menu_back.wav")));
    // Checks that the decode leaves no temporary file in the save folder.
    for (const auto& e : fs::directory_iterator(dir.file("save")))
        EXPECT_EQ(e.path().extension().string().find(".tmp"), std::string::npos) << e.path();

    EXPECT_EQ(run(10).size(), 15u);  // 164-179 less the empty 166
    // Steps outside 0 to 10 report nothing.
    EXPECT_TRUE(run(11).empty());
    EXPECT_TRUE(run(-1).empty());
}

TEST_F(SoundCache, DamagedFilesAreRebuiltAndGoodOnesNeverTouched)
{
    run(0);
    run(1);
    const std::string wav = save("3_SFX_interface_sfx_menu_confirm.wav");
    const std::string good = test::readFile(wav);

    const struct {
        const char* why;
        std::string bytes;
    } kDamage[] = {
        {"wrong RIFF size",
         [&] {
             std::string b = good;
             // Flips a bit of the RIFF size field so the checker rejects the file.
             b[4] ^= 4;
             return b;
         }()},
        {"truncated data chunk", good.substr(0, good.size() / 2)},
    };
    for (const auto& d : kDamage) {
        SCOPED_TRACE(d.why);
        dir.write("save/3_SFX_interface_sfx_menu_confirm.wav", d.bytes);
        // Each kind of damage is detected, and the file is rewritten to the same bytes as the
        // first decode.
        EXPECT_EQ(run(1)[56], CKezManager::CACHE_REBUILT);
        EXPECT_TRUE(test::readFile(wav) == good);
    }
    // A copied module cut to ten bytes is rebuilt from its source.
    dir.write("save/3_Music_m_title.it", module.substr(0, 10));  // a short copy
    EXPECT_EQ(run(0)[1], CKezManager::CACHE_REBUILT);
    EXPECT_TRUE(test::readFile(save("3_Music_m_title.it")) == module);

    // A second full run writes nothing: sizes, times and inodes stay.
    for (int s = 0; s <= 10; ++s)
        run(s);
    // Stats each cached file after a full pass over steps 0 to 10, so the next pass can be
    // compared against it.
    std::map<std::string, struct stat> before;
    for (const auto& e : fs::directory_iterator(dir.file("save"))) {
        struct stat st {};
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        before[e.path().string()] = st;
    }
    for (int s = 0; s <= 10; ++s)
        for (const auto& r : CKezManager::RunCacheStep(s))
            EXPECT_TRUE(r.result == CKezManager::CACHE_KEPT || r.result == CKezManager::CACHE_FAILED) << r.id;
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.file("save"))) {
        struct stat st {};
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        const struct stat& b = before[e.path().string()];
        // An equal inode, size and modification time shows the file was neither rewritten in place
        // nor replaced.
        EXPECT_EQ(st.st_ino, b.st_ino) << e.path();
        EXPECT_EQ(st.st_size, b.st_size) << e.path();
        EXPECT_EQ(st.st_mtim.tv_sec, b.st_mtim.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, b.st_mtim.tv_nsec);
        ++files;
    }
    EXPECT_EQ(files, before.size());
}

// The cache has a folder of its own when one is given (installed: $XDG_CACHE_HOME/quendrax/),
// and the save folder keeps none of it.
TEST_F(SoundCache, TheCacheHasItsOwnFolder)
{
    ASSERT_TRUE(AppPlaybook::SetCacheDirectory((dir.file("cache") + "/").c_str()));
    EXPECT_EQ(CKezManager::CachePath(1), dir.file("cache") + "/3_Music_m_title.it");
    EXPECT_EQ(run(0)[1], CKezManager::CACHE_WRITTEN);
    EXPECT_EQ(run(1)[56], CKezManager::CACHE_WRITTEN);
    EXPECT_TRUE(test::readFile(dir.file("cache/3_Music_m_title.it")) == module);
    // CacheCopyWhole answers whether the cached copy of id 1 is complete. The ten-byte copy
    // written next makes it false.
    EXPECT_TRUE(CKezManager::CacheCopyWhole(1));
    EXPECT_FALSE(fs::exists(save("3_Music_m_title.it")));
    dir.write("cache/3_Music_m_title.it", module.substr(0, 10));
    EXPECT_FALSE(CKezManager::CacheCopyWhole(1)) << "a cut copy is not played";
    g_cachePath[0] = 0;
}

// A cache folder that takes no file is named in one line for all eleven steps, never a line per
// sound, and no step leaves anything behind.
TEST_F(SoundCache, AnUnwritableCacheIsNamedOnceForEveryStep)
{
    dir.write("afile", "x");
    // A folder under a regular file cannot be created, which gives the Not a directory error. The
    // name also carries an escape byte and a newline.
    const std::string folder = dir.file("afile") + "/\x1b[31mcache\n/";
    ASSERT_TRUE(AppPlaybook::SetCacheDirectory(folder.c_str()));
    testing::internal::CaptureStderr();
    int failed = 0;
    for (int step = 0; step <= 10; ++step)
        for (const auto& [id, result] : run(step))
            failed += result == CKezManager::CACHE_FAILED;
    const std::string err = testing::internal::GetCapturedStderr();
    // More than twenty sounds fail across the steps, yet stderr holds a single line.
    EXPECT_GT(failed, 20);
    // The folder name is printed with its control bytes written as backslash-x hex escapes, which
    // keeps the message on one line.
    EXPECT_EQ(err, "quendrax: sound cache: " + dir.file("afile") +
                       "/\\x1b[31mcache\\x0a/ cannot be written (Not a directory); music and sounds play from the "
                       "data\n");
    g_cachePath[0] = 0;
}
