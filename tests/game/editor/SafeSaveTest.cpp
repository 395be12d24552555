// Saving never loses the last good file: a save that cannot finish leaves it as it was.
#include "game/editor/SafeSave.h"
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SafeSave : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("quendrax-safesave-" + std::to_string(::getpid()));
    SafeSave() { fs::create_directories(dir); }
    ~SafeSave() override { fs::remove_all(dir); }
    size_t files() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

TEST_F(SafeSave, ReplacesTheFileWhole)
{
    const fs::path f = dir / "a.level";
    std::string error;
    ASSERT_TRUE(editor::SaveFileSafely(f.string(), "first\n", &error)) << error;
    ASSERT_TRUE(editor::SaveFileSafely(f.string(), "second, longer\n", &error)) << error;
    EXPECT_EQ(contents(f), "second, longer\n");
    ASSERT_TRUE(editor::SaveFileSafely(f.string(), "", &error)) << error;
    EXPECT_EQ(contents(f), "");
    EXPECT_EQ(files(), 1u) << "nothing left beside it";
}

TEST_F(SafeSave, AFailedSaveKeepsTheLastGoodFile)
{
    const fs::path f = dir / "b.level";
    std::string error;
    ASSERT_TRUE(editor::SaveFileSafely(f.string(), "good\n", &error));
    struct Case {
        const char* what;
        fs::path target;
    };
    fs::create_directories(dir / "taken");
    fs::create_directories(dir / "taken" / "inside");  // a folder that is not empty is never replaced
    const Case cases[] = {
        {"a folder that is missing", dir / "missing" / "b.level"},
        {"a name that is a folder", dir / "taken"},
        {"a folder under a file", f / "c.level"},
        {"no name", fs::path(dir.string() + "/")},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(editor::SaveFileSafely(c.target.string(), "bad\n", &error)) << c.what;
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
    EXPECT_EQ(contents(f), "good\n");
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    EXPECT_EQ(files(), 2u) << "no half-written file left";
}

// The one backup: the file as it was before the save that replaces it, a save after it taking
// the name alone; a missing file needs none, and a name that is no file is refused.
TEST_F(SafeSave, KeepsTheLastVersionAsTheOneBackup)
{
    const fs::path f = dir / "c.level";
    std::string error;
    EXPECT_TRUE(editor::KeepBackup(f.string(), &error)) << "nothing to keep yet";
    EXPECT_FALSE(fs::exists(editor::BackupPath(f.string())));
    for (const char* version : {"one\n", "two\n", "three\n"}) {
        ASSERT_TRUE(editor::KeepBackup(f.string(), &error)) << error;
        ASSERT_TRUE(editor::SaveFileSafely(f.string(), version, &error)) << error;
    }
    EXPECT_EQ(contents(f), "three\n");
    EXPECT_EQ(editor::BackupPath(f.string()), f.string() + ".bak");
    EXPECT_EQ(contents(f.string() + ".bak"), "two\n");
    EXPECT_EQ(files(), 2u);
    fs::create_directories(dir / "d.level");
    error.clear();
    EXPECT_FALSE(editor::KeepBackup((dir / "d.level").string(), &error));
    EXPECT_NE(error.find("d.level"), std::string::npos) << error;
}

// A level that is a symbolic link to a level file is saved through it: the link stays, the file
// takes the text, and the backup is the file as it was, a file of its own. A link that leads to
// no file is told of as what it leads to (nothing: removed; a folder; a FIFO), and nothing is
// made or saved there: the Save after a removal is refused as such a name is.
TEST_F(SafeSave, ALevelThatIsALinkToAFileIsSavedThroughIt)
{
    using editor::ESaveLevel;
    fs::create_directories(dir / "mine" / "folder");
    std::ofstream(dir / "mine" / "a.level") << "mine\n";
    ::mkfifo((dir / "mine" / "fifo").c_str(), 0644);
    const struct {
        const char* what;
        const char* leads;
        ESaveLevel first, second;
    } cases[] = {
        {"a level file", "mine/a.level", ESaveLevel::Saved, ESaveLevel::Saved},
        {"nowhere", "mine/b.level", ESaveLevel::Removed, ESaveLevel::Failed},
        {"a folder", "mine/folder", ESaveLevel::Folder, ESaveLevel::Folder},
        {"a FIFO", "mine/fifo", ESaveLevel::NoFile, ESaveLevel::NoFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = dir / "link.level";
        fs::remove(link);
        fs::create_symlink(c.leads, link);
        editor::SDiskCopy copy{"mine\n", true};
        std::string error;
        EXPECT_EQ(editor::SaveLevelFile(link.string(), "edited\n", copy, &error), c.first) << error;
        if (c.first != ESaveLevel::Saved) {
            EXPECT_EQ(editor::SaveLevelFile(link.string(), "edited\n", copy, &error), c.second) << error;
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.leads);
        const std::string backup = editor::BackupPath(link.string());
        if (c.first == ESaveLevel::Saved) {
            EXPECT_EQ(contents(dir / c.leads), "edited\n");
            EXPECT_EQ(contents(backup), "mine\n");
            EXPECT_FALSE(fs::is_symlink(backup)) << "a file of its own";
            fs::remove(backup);
            continue;
        }
        if (c.second == ESaveLevel::Failed) {
            EXPECT_EQ(error, link.string() + ": is no file");
        }
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_FALSE(fs::exists(link.string() + ".changed"));
    }
    EXPECT_FALSE(fs::exists(dir / "mine" / "b.level")) << "nothing made where a link led nowhere";
    EXPECT_TRUE(fs::is_empty(dir / "mine" / "folder"));
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(dir / "mine"), fs::directory_iterator())), 3u);
}

// What a killed save left goes at the next start; a save of a living process, and files that
// only look alike, stay.
TEST_F(SafeSave, LeftoversOfKilledSavesAreRemoved)
{
    const char* names[] = {"a.level.saving-999999999",
                           "b.level.saving-" /* no process */,
                           "c.level.saving-12x",
                           "keep.level",
                           "e.level.tmp-999999999",
                           "e.level.tmp",
                           "notes.txt.tmp-999999999",
                           "f.level.tmp-9x",
                           "g.level.recovered.tmp-999999999"};
    for (const char* n : names)
        std::ofstream(dir / n) << "x";
    const std::string living = "d.level.saving-" + std::to_string(::getppid());
    const std::string livingTemporary = "d.level.tmp-" + std::to_string(::getppid());
    std::ofstream(dir / living) << "x";
    std::ofstream(dir / livingTemporary) << "x";
    EXPECT_EQ(editor::RemoveLeftovers(dir.string()), 4);
    for (const char* gone : {names[0], names[4], names[5], names[8]})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    for (const std::string& n : {std::string(names[1]), std::string(names[2]), std::string(names[3]),
                                 std::string(names[6]), std::string(names[7]), living, livingTemporary})
        EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_EQ(editor::RemoveLeftovers((dir / "missing").string()), 0);
}

// A Save over a file the editor did not read or write as it is now tells of it first (the file
// and the backup untouched, another program's version kept whole beside it); the Save after
// that replaces it and keeps it as the backup. A folder or a FIFO in its place is never saved
// over, however often Save is pressed.
TEST_F(SafeSave, AFileChangedOnDiskIsReplacedOnlyAfterTellingOfIt)
{
    using editor::ESaveLevel;
    const std::string big(leveltext::kMaxTextBytes + 10, '#');
    struct Case {
        const char* what;
        std::optional<std::string> known;   // what the editor read or wrote; none for a new level
        std::optional<std::string> onDisk;  // the file at the Save; none: missing; "/": a folder; "|": a FIFO
        ESaveLevel first, second;           // the first Save, and the Save after it
    };
    const Case cases[] = {
        {"as the editor read it", "mine\n", "mine\n", ESaveLevel::Saved, ESaveLevel::Saved},
        {"changed by another program", "mine\n", "theirs\n", ESaveLevel::ChangedOnDisk, ESaveLevel::Saved},
        {"a new level's name taken meanwhile", std::nullopt, "theirs\n", ESaveLevel::ChangedOnDisk, ESaveLevel::Saved},
        {"a new level's name still free", std::nullopt, std::nullopt, ESaveLevel::Saved, ESaveLevel::Saved},
        {"removed meanwhile", "mine\n", std::nullopt, ESaveLevel::Removed, ESaveLevel::Saved},
        {"grown past the largest level", "mine\n", big, ESaveLevel::ChangedOnDisk, ESaveLevel::Saved},
        {"a folder in its place", "mine\n", "/", ESaveLevel::Folder, ESaveLevel::Folder},
        {"a FIFO in its place", "mine\n", "|", ESaveLevel::NoFile, ESaveLevel::NoFile},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path f = dir / ("level-" + std::to_string(++n) + ".level");
        const bool noFile = c.onDisk == "/" || c.onDisk == "|";
        if (c.onDisk == "/")
            fs::create_directories(f / "inside");
        else if (c.onDisk == "|")
            ::mkfifo(f.c_str(), 0644);
        else if (c.onDisk)
            std::ofstream(f, std::ios::binary) << *c.onDisk;
        editor::SDiskCopy copy;
        if (c.known)
            copy = {*c.known, true};
        std::string error, kept;
        const ESaveLevel first = editor::SaveLevelFile(f.string(), "edited\n", copy, &error, &kept);
        EXPECT_EQ(first, c.first) << error;
        if (first != ESaveLevel::Saved) {
            if (c.onDisk && !noFile) {
                EXPECT_EQ(contents(f), *c.onDisk) << "told first: the file as it was";
                EXPECT_EQ(kept, f.string() + ".changed");
                EXPECT_EQ(contents(kept), *c.onDisk) << "their version kept whole";
            } else {
                EXPECT_EQ(kept, "") << "nothing to keep";
                EXPECT_FALSE(fs::exists(f.string() + ".changed"));
            }
            EXPECT_FALSE(fs::exists(editor::BackupPath(f.string())));
            EXPECT_EQ(copy.known, c.known.has_value()) << "nothing learnt from a Save that told";
            error.clear();
            EXPECT_EQ(editor::SaveLevelFile(f.string(), "edited\n", copy, &error), c.second) << error;
        }
        if (noFile) {
            EXPECT_EQ(fs::is_directory(f / "inside"), c.onDisk == "/");
            EXPECT_EQ(fs::is_fifo(f), c.onDisk == "|");
            EXPECT_FALSE(fs::exists(editor::BackupPath(f.string())));
            continue;
        }
        EXPECT_EQ(contents(f), "edited\n");
        EXPECT_TRUE(copy.known && copy.bytes == "edited\n") << "the next Save knows the file";
        const std::string backup = editor::BackupPath(f.string());
        EXPECT_EQ(fs::exists(backup), c.onDisk.has_value());
        if (c.onDisk) {
            EXPECT_EQ(contents(backup), *c.onDisk) << "the replaced file kept whole";
        }
        error.clear();
        EXPECT_EQ(editor::SaveLevelFile(f.string(), "again\n", copy, &error), ESaveLevel::Saved)
            << "its own file saved again without a question: " << error;
    }
}

// Every version another program leaves in the file stays beside it under a name of its own, and
// each is told of: a change made after the player was told of the first is kept too and told
// of in turn, never written over by the Save that follows. The Saves after that (and the
// backups they push out) leave every kept copy as it was; a change much later takes the next
// name.
TEST_F(SafeSave, EveryVersionAnotherProgramLeavesIsKeptAndToldOf)
{
    using editor::ESaveLevel;
    const fs::path f = dir / "kite.level";
    std::ofstream(f, std::ios::binary) << "mine\n";
    editor::SDiskCopy copy{"mine\n", true};
    std::string error, kept;
    std::ofstream(f, std::ios::binary) << "theirs\n";
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "edited\n", copy, &error, &kept), ESaveLevel::ChangedOnDisk);
    EXPECT_EQ(kept, f.string() + ".changed") << error;
    std::ofstream(f, std::ios::binary) << "theirs, later\n";
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "edited\n", copy, &error, &kept), ESaveLevel::ChangedOnDisk)
        << "a second change is told of, not written over";
    EXPECT_EQ(kept, f.string() + ".changed-2");
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "edited\n", copy, &error, &kept), ESaveLevel::Saved) << error;
    for (const char* text : {"again\n", "and again\n"})
        ASSERT_EQ(editor::SaveLevelFile(f.string(), text, copy, &error, &kept), ESaveLevel::Saved) << error;
    EXPECT_EQ(contents(f), "and again\n");
    EXPECT_EQ(contents(f.string() + ".changed"), "theirs\n") << "no later Save takes its name";
    EXPECT_EQ(contents(f.string() + ".changed-2"), "theirs, later\n");

    // Removed, then written again by the other program before the Save after the question.
    fs::remove(f);
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "mine\n", copy, &error, &kept), ESaveLevel::Removed);
    std::ofstream(f, std::ios::binary) << "theirs again\n";
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "mine\n", copy, &error, &kept), ESaveLevel::ChangedOnDisk);
    EXPECT_EQ(kept, f.string() + ".changed-3");
    EXPECT_EQ(contents(kept), "theirs again\n");
    ASSERT_EQ(editor::SaveLevelFile(f.string(), "mine\n", copy, &error, &kept), ESaveLevel::Saved) << error;
    EXPECT_EQ(contents(f), "mine\n");
    EXPECT_EQ(files(), 5u) << "the level, its backup and the three kept versions";
}

// Before a level the game cannot play replaces one it can, the playable one is kept as the last
// good copy; a save over an unplayable file leaves the copy as it was.
TEST_F(SafeSave, TheLastPlayableVersionIsKeptWhenAnUnplayableOneReplacesIt)
{
    const std::string good = contents(std::string(QUENDRAX_SOURCE_DIR) + "/examples/sets/first-steps/kite.level");
    ASSERT_FALSE(leveltext::Compile(good, "kite.level", nullptr, true).empty());
    const std::string bad = "# nothing to break\nsize 1 1\nmap\n.\n";
    const fs::path f = dir / "kite.level";
    const std::string copy = editor::GoodPath(f.string());
    std::string error;
    EXPECT_FALSE(editor::KeepLastGood(f.string(), &error)) << "no file, no copy";
    EXPECT_FALSE(fs::exists(copy));
    std::ofstream(f, std::ios::binary) << good;
    ASSERT_TRUE(editor::KeepLastGood(f.string(), &error)) << error;
    EXPECT_EQ(contents(copy), good);
    std::ofstream(f, std::ios::binary) << bad;
    ASSERT_TRUE(editor::KeepLastGood(f.string(), &error)) << "the older good copy is still there " << error;
    EXPECT_EQ(contents(copy), good) << "an unplayable file never takes its place";
    EXPECT_EQ(copy, f.string() + ".good");
}

// A recovery copy lies beside its level (a new level's in the set's folder, whose folder is made
// when missing), replaces an older copy whole, and is never written through a link at its name:
// the level a link leads to stays as it was. A folder at its name is refused.
TEST_F(SafeSave, ARecoveryCopyIsWrittenBesideTheLevelAndNeverThroughALink)
{
    EXPECT_EQ(editor::RecoveryPath("/sets/mine", "kite.level"), "/sets/mine/kite.level.recovered");
    EXPECT_EQ(editor::RecoveryPath("/sets/mine", ""), "/sets/mine/new-level.recovered");
    const fs::path level = dir / "kite.level";
    std::ofstream(level, std::ios::binary) << "the level\n";
    const struct {
        const char* why;
        std::function<void(const fs::path&)> before;
        bool kept;
    } kCases[] = {
        {"nothing there", [](const fs::path&) {}, true},
        {"an older copy", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "older\n"; }, true},
        {"a link to the level", [&](const fs::path& p) { fs::create_symlink(level, p); }, true},
        {"a link leading nowhere", [&](const fs::path& p) { fs::create_symlink(dir / "gone", p); }, true},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        const fs::path copy = editor::RecoveryPath(dir.string(), "kite.level");
        fs::remove_all(copy);
        c.before(copy);
        std::string error;
        EXPECT_EQ(editor::KeepRecovery(copy.string(), "changes\n", &error), c.kept) << error;
        EXPECT_EQ(contents(level), "the level\n");
        EXPECT_FALSE(fs::exists(dir / "gone"));
        if (c.kept) {
            EXPECT_FALSE(fs::is_symlink(copy));
            EXPECT_EQ(contents(copy), "changes\n");
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    const std::string fresh = editor::RecoveryPath((dir / "new-set").string(), "");
    std::string error;
    ASSERT_TRUE(editor::KeepRecovery(fresh, "new\n", &error)) << error;
    EXPECT_EQ(contents(fresh), "new\n");
}

}  // namespace
