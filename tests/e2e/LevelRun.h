#pragma once
// The set-up of a run that plays one level: the sample data with one level item replaced by a
// level in the text form, and the save of an earlier boot with the pop-ups off, touch control and
// the first game mode open; the taps that start that mode's arcade level or story level 0 from the
// main menu, and those that go through the host's picture and the level start into play.

#include <gtest/gtest.h>

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/LangWriter.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

// A level of 25 x 255 cells: one column of common bricks up the middle, and a wide racket at the
// bottom under it.
inline std::string brickColumnLevel()
{
    std::string text = "size 25 255\nlegend P 0\nmap\n";
    for (int row = 0; row < 255; ++row)
        text += std::string(12, '.') + "P" + std::string(12, '.') + "\n";
    return text + "rec 35 id=1 x=300 y=800 f9=520 f11=1 f13=0 f17=1 f19=1\n";
}

// A level won by the serve: a full-width win zone along the top, six one-hit bricks in the
// serve's column, the racket below.
inline std::string winnableLevel()
{
    std::string text = "size 25 38\nlegend P 0\nmap\n";
    for (int row = 0; row < 38; ++row)
        text += std::string(12, '.') + (row >= 26 && row < 32 ? "P" : ".") + std::string(12, '.') + "\n";
    return text +
           "rec 35 id=1 x=300 y=860 f9=520 f11=1 f13=0 f17=1 f19=1\n"
           "rec 40 id=2 x=0 y=0 f7=600 f9=48 f11=1\n";
}

// The extras brick, the game modes once the hub's signboard has settled, and the open first
// mode: its loading begins some 315 frames after frame 420.
constexpr const char* kToArcadeLevel =
    "420 touch 1 450 648\n421 release 1 450 648\n560 touch 1 144 666\n"
    "561 release 1 144 666\n700 touch 1 222 634\n701 release 1 222 634\n";

// The world-map brick, the map's centre location and its first level: the loading of story level
// 0 reaches its last step before frame 700.
constexpr const char* kToStoryLevel =
    "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n"
    "521 release 1 300 371\n620 touch 1 78 800\n621 release 1 78 800\n";

// A tap at the loading's last step lets the loading go; three frames later the level opens with
// its host's picture where one is due (every first level a run enters), else with its start
// panel. The picture takes a tap once it has slid in (10 frames) and 500 ms (32 frames) more have
// passed, and leaves 600 ms after it: the panel then opens kHostPicture frames after the picture
// did. The panel takes a tap once its 500 ms are over; play begins the frame after that tap's
// release, kToPlay frames after the loading's tap. (A save with the pop-ups off asks no question
// on the way.)
constexpr int kLevelOpens = 3, kHostPictureTap = 50, kHostPicture = 88;
constexpr int kLevelStartTap = 40 + kHostPicture, kToPlay = kLevelStartTap + 2;

inline std::string throughLevelStart(int loadingTap, int x = 300, int y = 512)
{
    std::string s;
    for (int frame : {loadingTap, loadingTap + kLevelOpens + kHostPictureTap, loadingTap + kLevelStartTap})
        s += std::to_string(frame) + " touch 1 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(frame + 1) + " release 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return s;
}

// The same level entered where no picture is due (the second level of a run, mode 10, the story
// texts off): the panel opens kLevelOpens frames after the loading's tap.
inline std::string throughLevelStartWithoutPicture(int loadingTap, int x = 300, int y = 512)
{
    std::string s;
    for (int frame : {loadingTap, loadingTap + kLevelStartTap - kHostPicture})
        s += std::to_string(frame) + " touch 1 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(frame + 1) + " release 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return s;
}

// A script's lines in frame order (lines of one frame keep their order), each frame first moved
// by `shift(frame)`.
template <typename Shift>
std::string inFrameOrder(const std::string& script, Shift shift)
{
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.emplace_back(shift(std::atoi(line.c_str())), line.substr(std::min(line.find(' '), line.size())));
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [frame, rest] : lines)
        out += std::to_string(frame) + rest + "\n";
    return out;
}

inline std::string inFrameOrder(const std::string& script)
{
    return inFrameOrder(script, [](int frame) { return frame; });
}

// A script written for a level that opened its start panel at frame `opens`, played on the same
// level opening with its host's picture at that frame: a tap closes the picture, and every line
// from `opens` on comes kHostPicture frames later, so play runs as it did.
inline std::string withHostPicture(const std::string& script, int opens)
{
    const int tap = opens + kHostPictureTap;
    const std::string later =
        inFrameOrder(script, [opens](int frame) { return frame >= opens ? frame + kHostPicture : frame; });
    return inFrameOrder(later + std::to_string(tap) + " touch 1 300 512\n" + std::to_string(tap + 1) +
                        " release 1 300 512\n");
}

// The loading's last-step taps of the two routes (after kToArcadeLevel, after kToStoryLevel), and
// the frames their play begins at.
constexpr int kArcadeLoadingTap = 820, kArcadePlay = kArcadeLoadingTap + kToPlay;
constexpr int kStoryLoadingTap = 700, kStoryPlay = kStoryLoadingTap + kToPlay;

// Gives text `id` of the English table in the data folder under `dir` the words `text`, so a shot
// can tell which text a screen shows. False when the table cannot be read or written.
inline bool replaceEnglishText(const std::filesystem::path& dir, int id, const std::string& text)
{
    const std::string table = (dir / "app/native/data/EN/iphone_wzt5_en.lang").string();
    const ToolResult listed = runTool("lang " + quoted(table));
    if (listed.status != 0)
        return false;
    std::vector<std::string> texts;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const size_t n = size_t(std::atoi(line.c_str()));
        if (space == std::string::npos || n != texts.size())
            return false;
        std::string words;
        for (size_t i = space + 1; i < line.size(); ++i) {
            const bool br = line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n';
            words += br ? '\n' : line[i];
            i += br;
        }
        texts.push_back(words);
    }
    if (id < 0 || size_t(id) >= texts.size())
        return false;
    texts[size_t(id)] = text;
    const std::vector<uint8_t> bytes = formats::lang::WriteBytes(texts);
    std::ofstream out(table, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// The save of a player who owns every gift and every gold star, so that every game mode is open:
// location 0 open, the pop-ups off.
inline void writeCollectorSave(const std::filesystem::path& dir)
{
    formats::save::Fields f;
    f.locations[0] = 1;
    f.popupsOff = 1;
    for (int g = 0; g < 28; ++g)
        f.gifts[g] = 1;
    for (int l = 0; l < 105; ++l)
        f.goldStars[l] = 1;
    f.allStars = 1;  // the world map has shown the gold stars' reward
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir / "data/wzt5.sav").string(), formats::save::Record(f)));
}

// The data folder (the save and the sound cache) that a first boot, `boot` played to frame 300,
// leaves on the sample data under `sampleRoot`, copied into `dir`. The boot is played once for
// every test of a run, as the sample data is built once: the first test to ask plays it (under a
// lock, keyed by the game's build and the script) and keeps its data folder beside the sample
// data; the others copy that. Returns why it failed, or "".
inline std::string copyFirstBoot(const std::filesystem::path& dir, const std::string& sampleRoot,
                                 const std::string& boot)
{
    namespace fs = std::filesystem;
    struct stat game {};
    if (stat(QUENDRAX_GAME, &game) != 0)
        return "no game at " + std::string(QUENDRAX_GAME);
    const fs::path boots = fs::path(sampleRoot) / "boots";
    const fs::path made = boots / (std::to_string(game.st_mtim.tv_sec * 1000000000LL + game.st_mtim.tv_nsec) + "-" +
                                   std::to_string(std::hash<std::string>{}(boot)));
    std::error_code ec;
    fs::create_directories(boots, ec);
    const int lock = open((boots / "lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    std::string why;
    if (!fs::exists(made / "complete")) {
        const fs::path booting = boots / "booting";
        fs::remove_all(booting, ec);
        fs::create_directories(booting, ec);
        fs::copy(fs::path(sampleRoot) / "app", booting / "app", fs::copy_options::recursive, ec);
        const GameRun first = play(booting, boot + "300 exit\n");
        if (ec || first.status != 0) {
            why = "first boot: " + (ec ? ec.message() : first.err);
        } else {
            // Boots of an older build of the game go.
            for (const auto& entry : fs::directory_iterator(boots, ec))
                if (entry.is_directory() && entry.path() != booting)
                    fs::remove_all(entry.path(), ec);
            fs::remove_all(booting / "app", ec);
            fs::rename(booting, made, ec);
            std::ofstream(made / "complete") << "";
        }
    }
    if (why.empty()) {
        fs::copy(made / "data", dir / "data", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec)
            why = "the first boot's data not copied: " + ec.message();
    }
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return why;
}

// The save of a first boot on the sample data (copyFirstBoot), put under `dir`, then set to
// pop-ups off, touch control and the first game mode open. Fails the calling test (check
// HasFatalFailure) when the data or the boot fail.
inline void bootWithPopupsOff(const std::filesystem::path& dir, const char* boot)
{
    namespace fs = std::filesystem;
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    ASSERT_EQ(copyFirstBoot(dir, root, boot), "");
    const fs::path save = dir / "data/wzt5.sav";
    std::string bytes = readFile(save.string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    bytes[save_offset::kPopupsOff] = 1;
    bytes[save_offset::kTilt] = 0;
    for (int gift = 0; gift < 4; ++gift)
        bytes[save_offset::kGifts + gift] = 1;  // the gallery's first page opens the first game mode

    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
}

// The shipped sample data under `dir` and the save of one boot on it, as bootWithPopupsOff
// leaves it. Fails the calling test (check HasFatalFailure) when the data or the boot fail.
inline void prepareSampleRun(const std::filesystem::path& dir, const char* boot)
{
    copySampleApp(dir);
    if (testing::Test::HasFatalFailure())
        return;
    bootWithPopupsOff(dir, boot);
}

// The save under `dir` set to play in `language` (1 French, 6 Japanese, 7 Korean, ...).
inline void setSaveLanguage(const std::filesystem::path& dir, int language)
{
    const std::filesystem::path save = dir / "data/wzt5.sav";
    std::string bytes = readFile(save.string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    bytes[save_offset::kLanguage] = char(language);
    SealSaveRecord(reinterpret_cast<unsigned char*>(bytes.data()));
    std::ofstream(save, std::ios::binary) << bytes;
}

// The sample data with item `item` of the level pack replaced by the level `text`, over the save
// of a first boot (the boot reads no level, so it is the sample data's). Fails the calling test
// (check HasFatalFailure) when the data, the level or the boot fail.
inline void prepareLevelRun(const std::filesystem::path& dir, int item, const std::string& text, const char* boot)
{
    copySampleApp(dir);
    if (testing::Test::HasFatalFailure())
        return;
    std::string why;
    const std::vector<uint8_t> level = leveltext::Compile(text, &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir / "app/native/data").string(), "16", item, level));
    bootWithPopupsOff(dir, boot);
}

// The logo, the splash's tap, the world-map brick, location 0, its first level, then taps until
// play has begun (the first one in play serves); `extra` lines are added as they are.
inline const char* kFirstLevelBoot = kBoot;

inline std::string firstLevelScript(int exitFrame, const std::string& extra = "")
{
    std::ostringstream s;
    s << kFirstLevelBoot;
    int frame = 420;
    const std::pair<int, int> taps[] = {{144, 666}, {300, 371}, {78, 800}};
    for (const auto& [x, y] : taps) {
        s << frame << " touch 1 " << x << " " << y << "\n" << frame + 1 << " release 1 " << x << " " << y << "\n";
        frame += 100;
    }
    for (frame += 40; frame < 1200; frame += 20)
        s << frame << " touch 1 300 512\n" << frame + 1 << " release 1 300 512\n";
    s << extra << exitFrame << " exit\n";
    return s.str();
}

}  // namespace test
