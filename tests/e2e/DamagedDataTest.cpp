// The whole program on data that once hung its boot, took gigabytes or lost a player's progress,
// and on the sample data with one file of each kind cut in half: it reaches the main menu (or
// exits with its reason) within its usual frames and memory, and names each file it refuses.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/BeffWriter.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/SampleApp.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::play;

// Taps through the splash to the main menu, then plays the menu (its effects included) a while.
const char* const kBootTaps = test::kBoot;
const std::string kToTheMenu = std::string(kBootTaps) + "400 exit\n";

// A fresh copy of the sample data in a temporary folder.
struct Data {
    Data() { test::copySampleApp(dir.path()); }
    fs::path file(const std::string& name) const { return dir.path() / "app/native/data" / name; }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    test::TempDir dir;
};

// The frame of the switch from the splash to the main menu, or -1.
int menuFrame(const std::string& trace)
{
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0;
        std::string what, a, b;
        in >> frame >> what >> a >> b;
        if (what == "state" && a == "5" && b == "26")
            return frame;
    }
    return -1;
}

// Lines of the error output that name the file (as the data folder names it).
int linesNaming(const std::string& err, const std::string& name)
{
    std::istringstream lines(err);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        n += line.rfind(name + ":", 0) == 0 || line.find(" " + name + ":") != std::string::npos;
    return n;
}

// Each hostile file through the game's own path for it: it boots to the main menu in its usual
// frames, within 1.5 times the memory of a normal boot, naming the file once where it is refused
// (or where an emitter's shape is unknown).
TEST(E2EDamaged, HostileFilesBootToTheMainMenu)
{
    const std::string globals = formats::packs::ItemPath("16", 1);
    ASSERT_FALSE(globals.empty());
    const struct {
        const char* finding;
        std::string as;  // in the data folder
        bool named;      // once on the error output: refused, or an emitter shape it does not know
    } cases[] = {
        {"beff-2M-entries.beff.xz", "SFX/words_tail.beff", false},
        {"beff-2M-entries-cut.beff.xz", "SFX/words_tail.beff", true},
        {"globals-rows.item.xz", globals, true},
        {"effect-emit-hang.beff", "SFX/mmenu_01.beff", true},
        {"effect-particle-life-overflow.beff", "SFX/mmenu_02.beff", false},
        // Scene files play as the scene of a menu effect, animated through its timeline and events.
        {"scene-timeline-overflow.bdae", "SFX/hostile.bdae", false},
        {"scene-events-overflow.bdae", "SFX/hostile.bdae", false},
    };
    int usualFrame = -1;
    long usualKb = 0;
    {
        Data data;
        const GameRun r = play(data.dir.path(), kToTheMenu);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        usualFrame = menuFrame(r.trace);
        ASSERT_GT(usualFrame, 0) << r.trace;
        usualKb = r.peakKb;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding);
        Data data;
        const std::string bytes = test::findingBytes(c.finding);
        ASSERT_FALSE(bytes.empty());
        if (c.as.ends_with(".bdae")) {
            beff::SFile effect = formats::effects::minimalEffect();
            beff::SEntry scene;
            scene.kind = 1;
            scene.scenePath = c.as;
            effect.entries.insert(effect.entries.begin(), scene);
            data.put("SFX/mmenu_01.beff", formats::effects::writeBeff(effect));
        } else {
            ASSERT_TRUE(fs::exists(data.file(c.as))) << c.as;
        }
        data.put(c.as, bytes);
        const GameRun r = play(data.dir.path(), kToTheMenu);
        ASSERT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(menuFrame(r.trace), usualFrame);
        // No more than half again a normal boot's. The thread checker's shadow of each block is
        // no measure of the game's own.
#if !defined(__SANITIZE_THREAD__)
        EXPECT_LE(r.peakKb, usualKb * 3 / 2) << "normal boot " << usualKb << " KB";
#endif
        EXPECT_EQ(linesNaming(r.err, c.as), c.named ? 1 : 0) << r.err;
    }
}

// A save cut to 1000 bytes: the game starts fresh, keeps the cut file as "wzt5.sav.damaged-1"
// and says so once; a valid save is left as it is.
TEST(E2EDamaged, CutSaveIsKeptAside)
{
    Data data;
    GameRun r = play(data.dir.path(), "30 exit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path save = data.dir.path() / "data/wzt5.sav";
    const std::string valid = test::readFile(save.string());
    ASSERT_EQ(valid.size(), 2000u);

    r = play(data.dir.path(), "30 exit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readFile(save.string()), valid);
    EXPECT_FALSE(fs::exists(save.string() + ".damaged-1"));
    EXPECT_EQ(r.err.find("wzt5.sav"), std::string::npos) << r.err;

    fs::resize_file(save, 1000);
    r = play(data.dir.path(), kToTheMenu);
    ASSERT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(menuFrame(r.trace), 0) << r.trace;
    EXPECT_EQ(test::readFile(save.string() + ".damaged-1"), valid.substr(0, 1000));
    EXPECT_EQ(test::readFile(save.string()).size(), 2000u);
    EXPECT_EQ(linesNaming(r.err, save.string()), 1) << r.err;
    EXPECT_NE(r.err.find("kept as " + save.string() + ".damaged-1,"), std::string::npos) << r.err;
}

// A data folder with a file missing, of those the boot reads late (a menu's layer, a brick atlas,
// a level, an effect): the game stops at once with status 1 and two lines, the first naming the
// file, before it writes anything, rather than run without menu buttons or bricks.
TEST(E2EDamaged, AMissingDataFileStopsTheStartNamingIt)
{
    Data data;
    std::vector<std::string> listed;
    {
        std::istringstream manifest(test::readFile(data.file("manifest.txt").string()));
        for (std::string line; std::getline(manifest, line);)
            listed.push_back(line);
    }
    ASSERT_GT(listed.size(), 100u);
    auto firstListed = [&listed](const std::string& prefix, const std::string& suffix) {
        for (const std::string& f : listed)
            if (f.rfind(prefix, 0) == 0 && f.ends_with(suffix))
                return f;
        return std::string();
    };
    const std::string missing[] = {firstListed("14/GUIlevel", ".layers"), firstListed("9_P/bricks_all_act", ".png"),
                                   firstListed("16/level", ".bin"), firstListed("SFX/", ".beff"), "manifest.txt"};
    for (const std::string& name : missing) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        const fs::path file = data.file(name), away = data.dir.path() / "away";
        fs::rename(file, away);
        const GameRun r = play(data.dir.path(), kToTheMenu);
        fs::rename(away, file);
        EXPECT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(r.status, 1) << r.err;
        std::istringstream err(r.err);
        std::vector<std::string> said;
        for (std::string line; std::getline(err, line);)
            said.push_back(line);
        ASSERT_EQ(said.size(), 2u) << r.err;
        EXPECT_NE(said[0].find("is damaged: " + name + " missing"), std::string::npos) << r.err;
        EXPECT_NE(said[1].find("quendrax-data DIR"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(data.dir.path() / "data")) << "nothing written";
        EXPECT_EQ(r.trace, "");
    }
    // Whole again, it starts.
    const GameRun r = play(data.dir.path(), kToTheMenu);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(menuFrame(r.trace), 0);
}

// One file of each kind cut in half: the game reaches the main menu or exits with its reason, and
// names the file once.
TEST(E2EDamaged, EachKindOfDataCutInHalfIsNamed)
{
    const std::string globals = formats::packs::ItemPath("16", 1);
    const std::string layer = formats::packs::ItemPath("14", 37);  // loaded at the first loading step
    const struct {
        const char* kind;
        std::string path;
    } cases[] = {
        {"a pack", "1/COS.ARRAY"},
        {"a sprite", "4/tessivar_logo.bsprite"},
        {"a string table", "EN/iphone_wzt5_en.lang"},
        {"layers", layer},
        {"globals", globals},
        {"an effect file", "SFX/mmenu_01.beff"},
        {"a scene file", "DefaultEffects.bdae"},
        {"the sound archive", "3.bar"},
        {"a music file", "3/Music/m_title.it"},
        {"a font", "2/font05.bsprite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Data data;
        const fs::path target = data.file(c.path);
        ASSERT_TRUE(fs::exists(target)) << c.path;
        fs::resize_file(target, fs::file_size(target) / 2);
        const GameRun r = play(data.dir.path(), kToTheMenu);
        EXPECT_FALSE(r.signalled) << r.err;
        if (r.status == 0) {
            EXPECT_GT(menuFrame(r.trace), 0) << r.trace;
        } else {
            EXPECT_FALSE(r.err.empty());
        }
        EXPECT_EQ(linesNaming(r.err, c.path), 1) << r.err;
    }
}

// 64 bytes of `bytes` at distinct places, chosen by a fixed seed, each given another value: the
// header most often survives, as it does in a file damaged on a disk.
void changeRandomBytes(std::string& bytes, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<size_t> at(bytes.size());
    std::iota(at.begin(), at.end(), size_t(0));
    std::shuffle(at.begin(), at.end(), rng);
    for (size_t i = 0; i < std::min<size_t>(64, at.size()); ++i)
        bytes[at[i]] = char(uint8_t(bytes[at[i]]) ^ uint8_t(1 + rng() % 255));
}

// The sample data booted once with the pop-ups off: what each damaged run starts from. Fails the
// calling test (check HasFatalFailure) when the data or the boot fail.
void bootedBase(const fs::path& base)
{
    test::copySampleApp(base);
    if (testing::Test::HasFatalFailure())
        return;
    test::bootWithPopupsOff(base, kBootTaps);
}

// The app and the save of `base` in `dir`, not the sound cache: every file is read as on a first
// boot. Returns where `file` of the data folder lies there (the save when empty).
fs::path copyOfBase(const fs::path& base, const fs::path& dir, const std::string& file)
{
    fs::copy(base / "app", dir / "app", fs::copy_options::recursive);
    fs::create_directories(dir / "data");
    fs::copy_file(base / "data/wzt5.sav", dir / "data/wzt5.sav");
    return file.empty() ? dir / "data/wzt5.sav" : dir / "app/native/data" / file;
}

// Through the boot into the first story level's loading, then out.
const std::string kToTheFirstStoryLevel =
    std::string(kBootTaps) + test::kToStoryLevel + std::to_string(test::kStoryLoadingTap) + " exit\n";

// One file of each kind flipped (every byte inverted), zeroed (its size kept) or with 64 random
// bytes changed: a boot to the main menu (on into the first story level for a level item) names
// it on exactly one line, by its path, whatever the reader found wrong and however often the
// file is tried.
TEST(E2EDamaged, EachFlippedOrZeroedFileIsNamedOnce)
{
    test::TempDir base;
    bootedBase(base.path());
    if (HasFatalFailure())
        return;
    const std::string level = formats::packs::ItemPath("16", 2);  // story level 0
    const std::string globals = formats::packs::ItemPath("16", 1);
    enum Damage { kFlipped, kZeroed, kRandom64 };
    const struct {
        const char* kind;
        std::string path;  // in the data folder; empty: the save
        Damage damage;
    } cases[] = {
        {"a level item", level, kFlipped},
        {"a level item", level, kZeroed},
        {"a level item", level, kRandom64},
        {"a string table", "EN/iphone_wzt5_en.lang", kRandom64},
        {"globals", globals, kRandom64},
        {"a music file", "3/Music/m_title.it", kRandom64},
        {"the sound archive", "3.bar", kRandom64},
        {"the save", "", kRandom64},
        {"a string table", "EN/iphone_wzt5_en.lang", kFlipped},
        {"a string table", "EN/iphone_wzt5_en.lang", kZeroed},
        {"globals", globals, kFlipped},
        {"globals", globals, kZeroed},
        {"a music file", "3/Music/m_title.it", kFlipped},
        {"the sound archive", "3.bar", kFlipped},
        {"the sound archive", "3.bar", kZeroed},
        {"the save", "", kFlipped},
        {"the save", "", kZeroed},
    };
    // To the main menu, or on to the level's loading for the level item.
    const std::string toTheMenu = std::string(kBootTaps) + "300 exit\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.damage == kFlipped  ? " flipped"
                                            : c.damage == kZeroed ? " zeroed"
                                                                  : " with 64 bytes changed"));
        test::TempDir dir;
        const fs::path target = copyOfBase(base.path(), dir.path(), c.path);
        ASSERT_TRUE(fs::exists(target)) << target;
        std::string bytes = test::readFile(target.string());
        if (c.damage == kRandom64)
            changeRandomBytes(bytes, 64);
        else
            for (char& b : bytes)
                b = c.damage == kFlipped ? char(~b) : '\0';
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        const GameRun r = play(dir.path(), c.path == level ? kToTheFirstStoryLevel : toTheMenu);
        EXPECT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(linesNaming(r.err, c.path.empty() ? target.string() : c.path), 1) << r.err;
    }
}

// The damaged files found in whole-game runs, each in place of its file of the sample data: the
// boot (on into the first story level for the level) names each once, by its path.
TEST(E2EDamaged, FoundDamagedFilesAreNamedByTheirPath)
{
    test::TempDir base;
    bootedBase(base.path());
    if (HasFatalFailure())
        return;
    const struct {
        const char* finding;
        std::string path;  // in the data folder; empty: the save
    } cases[] = {
        {"damaged-level-flip64.bin", formats::packs::ItemPath("16", 2)},
        {"damaged-strings-flip64.lang", "EN/iphone_wzt5_en.lang"},
        {"damaged-globals-flip64.layers", formats::packs::ItemPath("16", 1)},
        {"damaged-music-flip64.it", "3/Music/m_title.it"},
        {"damaged-sounds-flip64.bar.xz", "3.bar"},
        {"damaged-save-flip64.sav", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding);
        test::TempDir dir;
        const fs::path target = copyOfBase(base.path(), dir.path(), c.path);
        ASSERT_TRUE(fs::exists(target)) << target;
        // A finding was made from the data of its day; the file it stands in for may have changed since.
        const std::string bytes = test::findingBytes(c.finding);
        ASSERT_FALSE(bytes.empty());
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        const GameRun r = play(dir.path(), kToTheFirstStoryLevel);
        EXPECT_FALSE(r.signalled) << r.err;
        EXPECT_EQ(linesNaming(r.err, c.path.empty() ? target.string() : c.path), 1) << r.err;
        if (c.path.empty()) {
            EXPECT_EQ(test::readFile(target.string() + ".damaged-1"), bytes);
        }
    }
}

}  // namespace
