#pragma once
// The set-up of a run that plays one level: the sample data with one level item replaced by a
// level in the text form, and the save of an earlier boot with the pop-ups off, touch control and
// the first game mode open; the taps that start that mode's arcade level or story level 0 from the
// main menu, and those that go through the level start into play.

#include <gtest/gtest.h>

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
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

// The extras brick, the game modes once the hub's signboard has settled, and the open first
// mode: its loading begins some 315 frames after frame 420.
constexpr const char* kToArcadeLevel = "420 touch 1 450 648\n421 release 1 450 648\n560 touch 1 144 666\n"
                                       "561 release 1 144 666\n700 touch 1 222 634\n701 release 1 222 634\n";

// The world-map brick, the map's centre location and its first level: the loading of story level
// 0 reaches its last step before frame 700.
constexpr const char* kToStoryLevel = "420 touch 1 144 666\n421 release 1 144 666\n520 touch 1 300 371\n"
                                      "521 release 1 300 371\n620 touch 1 78 800\n621 release 1 78 800\n";

// Every level opens with its start panel. A tap at the loading's last step lets the loading go;
// the panel opens three frames later and takes a tap once its 500 ms (32 frames) are over; play
// begins the frame after that tap's release, kToPlay frames after the first. (A save with the
// pop-ups off asks no question on the way.)
constexpr int kLevelStartTap = 40, kToPlay = 42;

inline std::string throughLevelStart(int loadingTap, int x = 300, int y = 512)
{
    std::string s;
    for (int frame : {loadingTap, loadingTap + kLevelStartTap})
        s += std::to_string(frame) + " touch 1 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
             std::to_string(frame + 1) + " release 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return s;
}

// The loading's last-step taps of the two routes (after kToArcadeLevel, after kToStoryLevel), and
// the frames their play begins at.
constexpr int kArcadeLoadingTap = 820, kArcadePlay = kArcadeLoadingTap + kToPlay;
constexpr int kStoryLoadingTap = 700, kStoryPlay = kStoryLoadingTap + kToPlay;

// Fails the calling test (check HasFatalFailure) when the data, the level or the boot fail.
inline void prepareLevelRun(const std::filesystem::path& dir, int item, const std::string& text, const char* boot)
{
    namespace fs = std::filesystem;
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    fs::copy(fs::path(root) / "app", dir / "app", fs::copy_options::recursive);
    const std::vector<uint8_t> level = formats::level::Compile(text, &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir / "app/native/data").string(), "16", item, level));
    const GameRun first = play(dir, std::string(boot) + "300 exit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const fs::path save = dir / "data/wzt5.sav";
    std::string bytes = readFile(save.string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    bytes[save_offset::kPopupsOff] = 1;
    bytes[save_offset::kTilt] = 0;
    for (int gift = 0; gift < 4; ++gift)
        bytes[save_offset::kGifts + gift] = 1;   // the gallery's first page opens the first game mode
    std::ofstream(save, std::ios::binary) << bytes;
}

}  // namespace test
