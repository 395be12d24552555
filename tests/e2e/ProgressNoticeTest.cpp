// The player learns in the game when progress is not kept: a damaged save set aside and a save
// that cannot be written each show their notice over the screen (shot and probed), once, while
// play goes on. A full disk (a small tmpfs as the save folder) keeps the old save whole, and the
// music plays from the data although its cache cannot be written.

#include "game/controller/SaveRecord.h"
#include "base/ChildProcess.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tools/formats/SaveFileWriter.h"

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNoticeRate = 32000;

// The first frame of a trace line starting with `words`, or -1.
int noticeFrameOf(const std::string& trace, const std::string& words, int after = -1)
{
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const int frame = std::atoi(line.c_str());
        if (frame > after && line.compare(space + 1, words.size(), words) == 0)
            return frame;
    }
    return -1;
}

int noticeCount(const std::string& trace, const std::string& words)
{
    int n = 0;
    for (size_t at = trace.find(" " + words + "\n"); at != std::string::npos;
         at = trace.find(" " + words + "\n", at + 1))
        ++n;
    return n;
}

// The notice's band: its orange frame at the left and right edges and its dark inside, around
// the height the band is drawn at. Counts the rows (of the picture's 1024) where all three hold.
int noticeRows(const std::string& png)
{
    pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
    pravik::video::CImageLoaderPng loader;
    auto image = loader.loadImage(&file);
    if (!image)
        return -1;
    auto orange = [&](int x, int y) {
        const auto p = image->getPixel(unsigned(x), unsigned(y));
        return p.getRed() > 180 && p.getGreen() > 120 && p.getGreen() < 200 && p.getBlue() < 110;
    };
    auto dark = [&](int x, int y) {
        const auto p = image->getPixel(unsigned(x), unsigned(y));
        return p.getRed() < 80 && p.getGreen() < 80 && p.getBlue() < 80;
    };
    int rows = 0;
    for (int y = 560; y < 900; ++y)
        rows += orange(31, y) && orange(568, y) && dark(36, y) && dark(563, y);
    return rows;
}

// Stereo 16-bit frames of the capture between two game frames (16 ms of sound each) at or above
// -40 dBFS.
int noticeLoudFrames(const std::string& wav, int fromFrame, int toFrame)
{
    const size_t perFrame = size_t(kNoticeRate) * 16 / 1000;
    int loud = 0;
    for (size_t f = size_t(fromFrame) * perFrame; f < size_t(toFrame) * perFrame; ++f) {
        const size_t at = 44 + 4 * f;
        if (at + 4 > wav.size())
            break;
        int16_t l, r;
        std::memcpy(&l, wav.data() + at, 2);
        std::memcpy(&r, wav.data() + at + 2, 2);
        loud += std::abs(int(l)) >= 328 || std::abs(int(r)) >= 328;
    }
    return loud;
}

// A small tmpfs mounted on `dir` for the test's life; `ok` false (and `why`) where the machine
// allows no mount.
struct NoticeDisk {
    fs::path dir;
    bool ok = false;
    std::string why;
    NoticeDisk(const fs::path& at, const char* options) : dir(at)
    {
        fs::create_directories(dir);
        const std::string command =
            "mount -t tmpfs -o " + std::string(options) + " quendrax-test " + test::quoted(dir.string()) + " 2>&1";
        std::FILE* p = ::popen(command.c_str(), "r");
        char buffer[256] = {};
        if (p) {
            while (std::fgets(buffer, sizeof buffer, p))
                why += buffer;
            ok = ::pclose(p) == 0;
        }
    }
    bool remount(const char* options) const
    {
        return std::system(("mount -o remount," + std::string(options) + " " + test::quoted(dir.string())).c_str()) ==
               0;
    }
    ~NoticeDisk()
    {
        if (ok && std::system(("umount " + test::quoted(dir.string())).c_str()) != 0)
            ADD_FAILURE() << "cannot unmount " << dir;
    }
};

// Fills the folder's file system to its last byte.
void fillDisk(const fs::path& folder)
{
    std::FILE* f = std::fopen((folder / "filler").c_str(), "wb");
    if (!f)
        return;
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {}
    std::fclose(f);
    for (int i = 0; i < 64; ++i)
        std::ofstream(folder / ("small-" + std::to_string(i))) << "x";  // the inodes and last blocks too
}

TEST(E2EProgressNotice, AWonLevelOnAFullDiskKeepsTheOldSaveTellsThePlayerAndPlaysTheMusic)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), test::kFirstLevelBoot);
    if (HasFatalFailure())
        return;
    const std::string booted = test::readFile((dir.path() / "data/wzt5.sav").string());
    ASSERT_EQ(booted.size(), size_t(kSaveRecordSize));
    // Only the save goes on the small disk: the sound cache has to be written again, and cannot.
    fs::remove_all(dir.path() / "data");
    NoticeDisk disk(dir.path() / "data", "size=256k,nr_inodes=64");
    if (!disk.ok)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.why << "): the full-disk run needs one";
    std::ofstream(dir.path() / "data/wzt5.sav", std::ios::binary) << booted;
    fillDisk(dir.path() / "data");

    const std::string wav = dir.file("out.wav");
    const std::string audio = "QUENDRAX_AUDIO=" + test::quoted("wav:" + wav + "@" + std::to_string(kNoticeRate));
    // The trace, the terminal, the save and the sound are read, never a pixel: the run goes undrawn.
    const test::GameRun r = test::play(dir.path(), test::firstLevelScript(2600), audio + " QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const int won = noticeFrameOf(r.trace, "end won");
    const int saved = noticeFrameOf(r.trace, "save", won);
    ASSERT_GT(won, 0) << r.trace;
    ASSERT_GT(saved, won) << r.trace;
    EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav").string()), booted) << "the old save whole";
    for (const auto& entry : fs::directory_iterator(dir.path() / "data"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("wzt5.sav.tmp")) << entry.path();
    // Told once in the game, however many saves fail; on the terminal the cause is the disk, and
    // the cache's folder, never a music file.
    EXPECT_EQ(noticeCount(r.trace, "notice save-disk-full"), 1) << r.trace;
    EXPECT_EQ(noticeCount(r.trace, "notice save-unwritable"), 0) << r.trace;
    EXPECT_NE(r.err.find("No space left on device; the save is not written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sound cache: " + (dir.path() / "data/").string() + " cannot be written"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("cannot be played as music"), std::string::npos) << r.err;

    // The music: the title's before the first tap, and the level's after its start.
    const std::string capture = test::readFile(wav);
    const int titleMusic = noticeFrameOf(r.trace, "music");
    ASSERT_GT(titleMusic, 0) << r.trace;
    EXPECT_GT(noticeLoudFrames(capture, titleMusic + 10, titleMusic + 60), kNoticeRate / 4) << "the title's music";
    const int levelMusic = noticeFrameOf(r.trace, "music", noticeFrameOf(r.trace, "level"));
    ASSERT_GT(levelMusic, 0) << r.trace;
    EXPECT_GT(noticeLoudFrames(capture, levelMusic + 10, levelMusic + 60), kNoticeRate / 4) << "the level's music";

    // The same run again, shot while the notice shows over the tally and once it is gone.
    const int shown = noticeFrameOf(r.trace, "notice save-disk-full");
    ASSERT_GT(shown, 0);
    const std::string on = dir.file("notice.png"), off = dir.file("after.png");
    const std::string shots =
        std::to_string(shown + 60) + " shot " + on + "\n" + std::to_string(shown + 420) + " shot " + off + "\n";
    const test::GameRun again = test::play(dir.path(), test::inFrameOrder(test::firstLevelScript(shown + 430, shots)));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_GT(noticeRows(test::readFile(on)), 40) << on;
    EXPECT_EQ(noticeRows(test::readFile(off)), 0) << off;
    if (const char* keep = std::getenv("QUENDRAX_NOTICE_SHOTS"))
        fs::copy_file(on, fs::path(keep) / "notice-disk-full.png", fs::copy_options::overwrite_existing);
}

// A save of a player well into the story whose seal fails, put in dir's data folder.
std::string putDamagedSave(const fs::path& dir)
{
    std::string damaged(kSaveRecordSize, '\0');
    damaged[0] = char(kSaveVersion);
    damaged[2] = 9;
    damaged[1999] = 0x55;
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data/wzt5.sav", std::ios::binary) << damaged;
    return damaged;
}

// A save folder that takes no file (read-only): the notice names no full disk; a damaged save
// found at the start is set aside and its notice shows over the splash with where the copy is.
TEST(E2EProgressNotice, ADamagedSaveAndAReadOnlyFolderEachShowTheirNotice)
{
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    const std::string damaged = putDamagedSave(dir.path());
    const std::string shot = dir.file("damaged.png");
    const test::GameRun r = test::play(dir.path(), "150 shot " + shot + "\n200 exit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(noticeCount(r.trace, "notice damaged-save-kept"), 1) << r.trace;
    EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav.damaged-1").string()), damaged);
    EXPECT_GT(noticeRows(test::readFile(shot)), 40) << shot;
    if (const char* keep = std::getenv("QUENDRAX_NOTICE_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "notice-damaged.png", fs::copy_options::overwrite_existing);

    // The same folder made read-only: the fresh save of a first launch cannot be written.
    const std::string kept = test::readFile((dir.path() / "data/wzt5.sav").string());
    NoticeDisk disk(dir.path() / "data", "size=256k");
    if (!disk.ok)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.why << ")";
    ASSERT_TRUE(disk.remount("ro"));
    const std::string ro = dir.file("readonly.png");
    const test::GameRun second = test::play(dir.path(), "150 shot " + ro + "\n200 exit\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(noticeCount(second.trace, "notice save-unwritable"), 1) << second.trace;
    EXPECT_EQ(noticeCount(second.trace, "notice save-disk-full"), 0) << second.trace;
    EXPECT_GT(noticeRows(test::readFile(ro)), 40) << ro;
    if (const char* keep = std::getenv("QUENDRAX_NOTICE_SHOTS"))
        fs::copy_file(ro, fs::path(keep) / "notice-unwritable.png", fs::copy_options::overwrite_existing);
    (void)kept;
}

// The damaged save's notice stays on disk while the player has not seen it: a run that ends
// before its time is up tells it again at the next start; one that shows it whole removes it, and
// the start after that tells nothing.
TEST(E2EProgressNotice, TheDamagedSaveNoticeIsToldUntilSeenAndThenNoMore)
{
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    const std::string damaged = putDamagedSave(dir.path());
    const fs::path notice = dir.path() / "data/wzt5.sav.notice-damaged";
    // Frames of 16 ms: 200 end well inside the notice's time, 900 well after it.
    const struct {
        int exitFrame, told;
        bool keptAfter;
    } kRuns[] = {{200, 1, true}, {900, 1, false}, {900, 0, false}};
    for (const auto& run : kRuns) {
        SCOPED_TRACE(&run - kRuns);
        // Only the trace and the data folder are read: undrawn.
        const test::GameRun r = test::play(dir.path(), std::to_string(run.exitFrame) + " exit\n", "QUENDRAX_DRAW=off");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(noticeCount(r.trace, "notice damaged-save-kept"), run.told) << r.trace;
        EXPECT_EQ(fs::exists(notice), run.keptAfter);
    }
    EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav.damaged-1").string()), damaged);
}

// An installed game (its data named by --data, its save under XDG_DATA_HOME) started from a
// folder where an older run left a save with more progress than the one in the new place: the
// better save is kept, the other set aside, and the player told over the splash.
TEST(E2EProgressNotice, TwoSavesMeetAndThePlayerIsToldWhichIsKept)
{
    test::TempDir dir;
    fs::create_directories(dir.path() / "game");
    test::copySampleApp(dir.path() / "game");
    if (HasFatalFailure())
        return;
    formats::save::Fields played, fresh;
    played.locations[0] = 3;
    played.stars[0] = played.stars[1] = 1;
    played.popupsOff = 1;
    fresh.locations[0] = 1;
    const std::vector<uint8_t> older = formats::save::Record(played), newer = formats::save::Record(fresh);
    fs::create_directories(dir.path() / "run/data");
    fs::create_directories(dir.path() / "xdg/quendrax");
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "run/data/wzt5.sav").string(), older));
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "xdg/quendrax/wzt5.sav").string(), newer));
    const std::string shot = dir.file("conflict.png");
    std::ofstream(dir.path() / "script.txt") << "150 shot " << shot << "\n200 exit\n";
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.args = {"--data", dir.file("game")};
    spec.env = {"QUENDRAX_VIDEO=headless",
                "QUENDRAX_AUDIO=null",
                "HOME=" + dir.file("home"),
                "XDG_DATA_HOME=" + dir.file("xdg"),
                "XDG_CONFIG_HOME=" + dir.file("config"),
                "XDG_CACHE_HOME=" + dir.file("cache"),
                "QUENDRAX_SCRIPT=" + dir.file("script.txt"),
                "QUENDRAX_TRACE=" + dir.file("trace.txt")};
    spec.folder = (dir.path() / "run").string();
    spec.outFile = dir.file("out.txt");
    spec.errFile = dir.file("err.txt");
    spec.wallSeconds = test::runGuardSeconds();
    const base::ChildResult game = base::runChild(spec);
    ASSERT_TRUE(game.started && !game.signalled && !game.timedOut && game.status == 0)
        << test::howItEnded(game) << "\n"
        << test::readFile(dir.file("err.txt"));
    const std::string trace = test::readFile(dir.file("trace.txt"));
    EXPECT_EQ(noticeCount(trace, "notice save-conflict"), 1) << trace;
    const std::string kept = test::readFile(dir.file("xdg/quendrax/wzt5.sav"));
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), older) << "the save with more progress";
    const std::string aside = test::readFile(dir.file("xdg/quendrax/wzt5.sav.other-1"));
    EXPECT_EQ(std::vector<uint8_t>(aside.begin(), aside.end()), newer);
    EXPECT_FALSE(fs::exists(dir.path() / "run/data/wzt5.sav"));
    EXPECT_GT(noticeRows(test::readFile(shot)), 40) << shot;
    // The sound cache went to its own folder, and nothing of the run to the old one.
    EXPECT_TRUE(fs::exists(dir.path() / "cache/quendrax/3_Music_m_title.it"));
    if (const char* keep = std::getenv("QUENDRAX_NOTICE_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "notice-conflict.png", fs::copy_options::overwrite_existing);
}

// The window's settings cannot be written (a folder stands in their file's place):
// going fullscreen and back in a desktop window tells the player once, over the screen, and the
// terminal names the file once, though each toggle and the close fail to write it.
TEST(E2EProgressNotice, WindowSettingsThatCannotBeWrittenAreToldOnce)
{
    if (!test::onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    test::Xvfb server("720x1280x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    // A folder that is not empty is never replaced by a file.
    fs::create_directories(dir.path() / "data/window.cfg/kept");
    const std::string shot = dir.file("settings.png");
    const test::GameRun r = test::play(
        dir.path(), "300 keydown F11\n302 keyup F11\n360 keydown F11\n362 keyup F11\n420 shot " + shot + "\n480 exit\n",
        "QUENDRAX_VIDEO=sdl SDL_VIDEODRIVER=x11 DISPLAY=" + server.display());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(noticeCount(r.trace, "notice settings-unwritable"), 1) << r.trace;
    const std::string said = "window.cfg cannot be written";
    const size_t first = r.err.find(said);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, first + 1), std::string::npos) << r.err;
    EXPECT_GT(noticeRows(test::readFile(shot)), 40) << shot;
    if (const char* keep = std::getenv("QUENDRAX_NOTICE_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "notice-settings.png", fs::copy_options::overwrite_existing);
}

}  // namespace
