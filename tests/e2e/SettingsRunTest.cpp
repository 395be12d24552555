// The settings on the sample data, headless, from a fresh save: story texts, the language,
// tilt control and the two volumes changed by taps and drags, saved, and read back by the tool;
// the language grid drawn at the new language.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::countOf;
using test::countPrefix;
using test::events;
using test::inOrder;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

using test::kBoot;

// Points of the screens (window pixels).
constexpr std::pair<int, int> kOptionsIcon{158, 968}, kBrick1{144, 666}, kBrick2{450, 648}, kBrick3{460, 830},
    kBack{540, 960}, kFrench{300, 396};

// A line of the tool's listing of the save, "" when missing.
std::string field(const std::string& listing, const std::string& name)
{
    // Each listing line is read as an offset word then a field name; the whole line is returned
    // for the first name that matches, so "1476 volume_effects 0" is found by "volume_effects" and
    // callers compare offset and value together.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string offset, word;
        words >> offset >> word;
        if (word == name)
            return line;
    }
    return "";
}

// Each test gets its own temporary folder with the sample app copied in; play and shot both work
// inside that folder, so saves and captures from one test never reach another.
class SettingsRun : public ::testing::Test {
protected:
    // A failed copy is fatal in SetUp, so gtest skips the test body instead of running the game on
    // an empty folder.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path())); }
    test::GameRun play(const std::string& script, const std::string& env = "")
    {
        return test::play(dir.path(), script, env);
    }
    std::string shot(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(SettingsRun, EveryChoiceIsSavedAndKept)
{
    std::ostringstream s;
    // A signboard takes some 65 frames to settle after its screen is entered: taps wait for it.
    s << "1 accel 0 0 0\n";                                    // a device with a tilt sensor: Controls offers tilt
    s << kBoot << tap(420, kOptionsIcon) << tap(560, kBrick1)  // 36, then 44
      << tap(700, kBrick2) << tap(740, kBrick2) << tap(780, kBrick2)  // story texts three times
      << tap(840, kBrick1) << "900 shot " << shot("english.png") << "\n"
      << tap(920, kFrench) << "980 shot " << shot("french.png") << "\n"
      << tap(1000, kBack) << tap(1140, kBack)                          // 45 -> 44 -> 36
      << tap(1280, kBrick2) << tap(1420, kBrick3) << tap(1480, kBack)  // 43: tilt mode 1
      << tap(1620, kBrick3)                                            // 49
      << test::slide(1720, 430, 390, -35, 0, 10)                       // effects fully left
      << test::slide(1750, 430, 597, -35, 0, 5)                        // music to the middle
      << tap(1800, kBack) << "1900 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    // The events must come in this order: three saves for the three story taps, one save as the
    // language screen is left, one after tilt is chosen, and one as the volume screen is left.
    const std::vector<int> at = inOrder(
        all, {"state 26 36", "state 36 44", "save", "save", "save", "state 44 45", "sound 56", "save", "state 45 44",
              "state 44 36", "state 36 43", "save", "state 43 36", "state 36 49", "save", "state 49 36"});
    ASSERT_FALSE(at.empty()) << r.trace;
    // The window 700 to 820 covers the three story taps and the frames just after them, so any
    // state change there would mean a tap left the screen.
    EXPECT_EQ(countPrefix(all, "state", 700, 820), 0) << "the story brick keeps the screen";
    EXPECT_EQ(countOf(all, "save", 700, 820), 3);
    // The drags run from 1720 and the Back tap is at 1800, so no save in this window shows the
    // slider values are written only when the screen is left.
    EXPECT_EQ(countOf(all, "save", 1720, 1800), 0) << "the sliders save when left";

    // The tool prints the save's fields one per line as offset, name and value, which field()
    // searches.
    const test::ToolResult tool = test::runTool("save " + test::quoted((dir.path() / "data/wzt5.sav").string()));
    ASSERT_EQ(tool.status, 0) << tool.err;
    // Whole lines are compared, so each check pins the field's offset as well as its value;
    // effects at 0 means the drag reached the slider's left end.
    EXPECT_EQ(field(tool.out, "language"), "1 language 1");
    EXPECT_EQ(field(tool.out, "story_texts"), "1442 story_texts 0");
    EXPECT_EQ(field(tool.out, "tilt"), "1467 tilt 1");
    EXPECT_EQ(field(tool.out, "tilt_mode"), "1478 tilt_mode 1");
    EXPECT_EQ(field(tool.out, "volume_effects"), "1476 volume_effects 0");
    const std::string music = field(tool.out, "volume_music");
    ASSERT_FALSE(music.empty()) << tool.out;
    // The value is the text after the last space, so a line ending in " 50" gives 50; a drag to
    // the middle should land between 45 and 55.
    const int volume = std::atoi(music.substr(music.rfind(' ') + 1).c_str());
    EXPECT_GE(volume, 45);
    EXPECT_LE(volume, 55);

    // The flags: the chosen one whole, the others at 80 % (English red, French green); the title
    // takes the French text.
    const Shot english(test::readFile(shot("english.png"))), french(test::readFile(shot("french.png")));
    ASSERT_TRUE(english.valid());
    ASSERT_TRUE(french.valid());
    const Region enCell{56, 320, 160, 152}, frCell{220, 320, 160, 152};
    constexpr Rgb kRed{220, 60, 60}, kGreen{80, 190, 90}, kWhite{255, 255, 255};
    const int enWhole = english.count(enCell, kRed, 30), enSmall = french.count(enCell, kRed, 30);
    const int frWhole = french.count(frCell, kGreen, 30), frSmall = english.count(frCell, kGreen, 30);
    // A flag at 80 % in each direction keeps 0.8 × 0.8 = 0.64 of its area, so a small flag's pixel
    // count over the whole flag's count should be near 0.64.
    EXPECT_NEAR(double(enSmall) / enWhole, 0.64, 0.08);
    EXPECT_NEAR(double(frSmall) / frWhole, 0.64, 0.08);
    const Region title{0, 30, 600, 70};
    // The white title box is measured on both shots; a width change of more than 20 px shows the
    // title text changed with the language.
    EXPECT_GT(std::abs(french.box(title, kWhite).w - english.box(title, kWhite).w), 20);  // another word

    // A second launch keeps them all.
    const test::GameRun again = play(std::string(kBoot) + "400 exit\n", "QUENDRAX_DRAW=off");  // only the save is read
    ASSERT_EQ(again.status, 0) << again.err;
    const test::ToolResult kept = test::runTool("save " + test::quoted((dir.path() / "data/wzt5.sav").string()));
    EXPECT_EQ(field(kept.out, "language"), "1 language 1");
    EXPECT_EQ(field(kept.out, "volume_effects"), "1476 volume_effects 0");
    EXPECT_EQ(field(kept.out, "volume_music"), music);
}

// The capture's 16-bit samples, both channels.
std::vector<int16_t> samples(const std::string& wav)
{
    // The first 44 bytes are skipped as the WAV header, and the rest is read as interleaved 16-bit
    // samples; a file of 44 bytes or less gives no samples, and an odd last byte is dropped.
    std::vector<int16_t> s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!s.empty())
        std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    return s;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    // Returns 0 for an empty or reversed range instead of dividing by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST_F(SettingsRun, SilencedSlidersSilenceTheGame)
{
    // Each capture boots, opens the options and then the volume screen, may drag both sliders to
    // the left, and goes back; with drawing off, the run writes its sound as a WAV at 32000 Hz.
    const auto capture = [&](bool drags, const char* name) {
        std::ostringstream s;
        s << kBoot << tap(420, kOptionsIcon) << tap(560, kBrick3);
        if (drags)
            s << test::slide(700, 430, 390, -35, 0, 10) << test::slide(740, 430, 597, -35, 0, 10);
        s << tap(800, kBack) << "1400 exit\n";
        const std::string path = (dir.path() / name).string();
        const test::GameRun r =
            test::play(dir.path(), s.str(),  // only the sound is read: undrawn
                       "QUENDRAX_DRAW=off QUENDRAX_AUDIO=" + test::quoted("wav:" + path + "@32000"));
        EXPECT_EQ(r.status, 0) << r.err;
        return samples(test::readFile(path));
    };
    const std::vector<int16_t> silent = capture(true, "silent.wav");
    // 50 ms at 32000 Hz is 1600 frames, and two channels make it 3200 samples.
    const size_t last50ms = 32000 / 20 * 2;
    ASSERT_GT(silent.size(), last50ms);
    int loudest = 0;
    for (size_t i = silent.size() - last50ms; i < silent.size(); ++i)
        loudest = std::max(loudest, std::abs(int(silent[i])));
    // A peak of at most 2 in the last 50 ms counts as silence, allowing for rounding.
    EXPECT_LE(loudest, 2);
    // Removing the data folder deletes the save the first run wrote, so the second capture starts
    // from a fresh save with no volume changes.
    fs::remove_all(dir.path() / "data");
    const std::vector<int16_t> music = capture(false, "music.wav");
    ASSERT_GT(music.size(), last50ms);
    EXPECT_GT(rms(music, music.size() - last50ms, music.size()), 500);
}

TEST_F(SettingsRun, TheMusicVolumeScalesTheMusic)
{
    // level holds the music's RMS for each run: at volume 100 first, then at volume 50, with
    // effects at 0 so only music is heard.
    double level[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        formats::save::Fields save;
        save.locations[0] = 1;
        save.volumeSFX = 0;
        save.volumeMusic = run == 0 ? 100 : 50;
        fs::create_directories(dir.path() / "data");
        // The save is written before each launch, so the game reads these volumes at start with no
        // taps needed.
        ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(save)));
        const std::string path = (dir.path() / ("music" + std::to_string(run) + ".wav")).string();
        const test::GameRun r =
            test::play(dir.path(), std::string(kBoot) + "900 exit\n",  // only the sound: undrawn
                       "QUENDRAX_DRAW=off QUENDRAX_AUDIO=" + test::quoted("wav:" + path + "@32000"));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<int16_t> heard = samples(test::readFile(path));
        // Leading zero samples are skipped, so the silence before the music starts does not lower
        // the RMS.
        const size_t first =
            size_t(std::find_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; }) - heard.begin());
        ASSERT_LT(first, heard.size());
        level[run] = rms(heard, first, heard.size());
    }
    ASSERT_GT(level[0], 0);
    // At half the volume the RMS should be about half, which means the music volume scales
    // amplitude linearly.
    EXPECT_NEAR(level[1] / level[0], 0.5, 0.1);
}

}  // namespace
