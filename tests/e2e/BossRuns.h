#pragma once
// Boss fights driven from the main menu by test lines, shared by the tests that need a boss won:
// the save that opens location 0 up to the Gel, the way there, and the fight to its star.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace test {

inline const char* kBossBoot = kBoot;

// Copies the sample data's app folder and a first boot's data folder (copyFirstBoot) into `dir`,
// and writes a save in which the locations before `location` are done and `location` is open up
// to its boss, the pop-ups and tilt off. Returns why it failed, or "".
inline std::string prepareBossRun(const std::filesystem::path& dir, const std::string& sampleRoot, int location,
                                  int storyLevel = -1)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(sampleRoot) / "app", dir / "app", fs::copy_options::recursive);
    if (const std::string why = copyFirstBoot(dir, sampleRoot, kBossBoot); !why.empty())
        return why;
    const std::string save = (dir / "data/wzt5.sav").string();
    const std::string bytes = readFile(save);
    if (bytes.size() != size_t(kSaveRecordSize))
        return "a save of " + std::to_string(bytes.size()) + " bytes";
    SSaveFields fields;
    DecodeSaveRecord(reinterpret_cast<const unsigned char*>(bytes.data()), fields);
    fields.popupsOff = 1;
    fields.tilt = 0;
    for (int done = 0; done < location; ++done)
        fields.locations[done] = 14;
    fields.locations[location] = 13;
    if (storyLevel >= 0)
        fields.storyLevel = uint8_t(storyLevel);
    if (!formats::save::WriteFile(save, formats::save::Record(fields)))
        return "the save not written";
    return "";
}

inline std::string prepareGelRun(const std::filesystem::path& dir, const std::string& sampleRoot)
{
    return prepareBossRun(dir, sampleRoot, 0);
}

// From the main menu to the Gel's level play: the world-map brick, location 0, its boss, taps
// through the loading and the level start. `early` (script lines before frame 420) goes in after
// the boot's taps.
inline std::string toGelBoss(const std::string& early = "")
{
    constexpr std::pair<int, int> kMapBrick{144, 666}, kCentre{300, 371}, kBoss{528, 330};
    std::ostringstream s;
    s << kBossBoot << early << tap(420, kMapBrick) << tap(520, kCentre) << tap(620, kBoss);
    for (int frame = 660; frame < 900; frame += 20)
        s << tap(frame, {300, 512});
    return s.str();
}

// The Gel's level opens at this frame of toGelBoss, first with its host's picture. The fight's
// frames below are those of a level opening its start panel there: withHostPicture(script,
// kGelOpens) moves them past the picture.
constexpr int kGelOpens = 683;

// The fight's test lines by frame: god mode, blows from the left and the right until the mask is
// gone, the racket kept under the Gel so its aspirator tears the tentacles off, each gel ball's
// Anger knocked out, and the star. Returns the frame after the last line.
inline int gelFight(std::map<int, std::string>& lines)
{
    lines[900] = "test god on";
    int frame = 1300;  // the intro is over by 1400: earlier blows are lost
    // Four blows on each side, then the centre.
    for (const char* side :
         {"left", "left", "left", "left", "right", "right", "right", "right", "left", "right", "left", "right"}) {
        lines[frame] = std::string("test aim enemy boss ") + side;
        frame += 75;
    }
    lines[frame] = "test follow boss";
    frame += 200;
    // The Angers knocked out as they come; the aspirator renewed now and then, as the Gel's own
    // drops would renew it for a player who catches them.
    for (int k = 0; k < 60; ++k, frame += 45) {
        lines[frame] = "test aim enemy " + std::to_string(1 + k % 9) + " below";
        if (k % 6 == 0)
            lines[frame + 20] = "test item 36";
    }
    for (int k = 0; k < 10; ++k, frame += 30)
        lines[frame] = "test aim star";
    return frame;
}

// The script lines of `lines` in frame order.
inline std::string scriptOf(const std::map<int, std::string>& lines)
{
    std::ostringstream s;
    for (const auto& [at, line] : lines)
        s << at << " " << line << "\n";
    return s.str();
}

}  // namespace test
