#include "program/Places.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "game/controller/SaveRecord.h"
#include "platform/Notices.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataSub = "app/native/data";
constexpr const char* kSaveName = "wzt5.sav";
constexpr const char* kWindowSettingsName = "window.cfg";
constexpr const char* kMovingSuffix = ".moving";
constexpr const char* kAsideSuffix = ".other-";

bool isDir(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string slashed(const fs::path& p)
{
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) || a.lexically_normal() == b.lexically_normal();
}

void syncPath(const fs::path& p, int flags)
{
    const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves FROM to TO, which must not exist: a rename, or across file systems a copy to a
// temporary name beside TO, put on disk, renamed, and only then the original removed. A kill
// at any moment leaves the whole file in one place or the other (and at worst a temporary).
bool moveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    const fs::path temporary = to.string() + kMovingSuffix;
    fs::remove_all(temporary, ec);
    ec.clear();
    fs::copy(from, temporary, fs::copy_options::recursive, ec);
    if (!ec && fs::is_regular_file(temporary, ec))
        syncPath(temporary, O_RDONLY);
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec) {
        std::fprintf(stderr, "quendrax: %s cannot be moved to %s (%s); it stays where it is\n",
                     platform::printablePath(from.string(), 200).c_str(),
                     platform::printablePath(to.string(), 200).c_str(), ec.message().c_str());
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        return false;
    }
    syncPath(to.parent_path(), O_RDONLY | O_DIRECTORY);
    fs::remove_all(from, ec);
    return true;
}

// A save's worth, for choosing between two: one the game reads before one it would set aside,
// then the one with more progress.
std::pair<bool, int> saveWorth(const fs::path& file)
{
    unsigned char bytes[kSaveRecordSize + 1];
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return {false, -1};
    const size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    const bool whole = got == size_t(kSaveRecordSize) && bytes[0] == kSaveVersion;
    const ESaveSeal seal = whole ? CheckSaveSeal(bytes) : ESaveSeal::Broken;
    const bool readable = whole && (seal == ESaveSeal::Sealed || !SaveRecordOutOfRange(bytes));
    return {readable, SaveRecordProgress(bytes, std::min(got, size_t(kSaveRecordSize)))};
}

fs::path freeAsideName(const fs::path& folder)
{
    std::error_code ec;
    for (int n = 1;; ++n) {
        const fs::path name = folder / (std::string(kSaveName) + kAsideSuffix + std::to_string(n));
        if (!fs::exists(name, ec) && !fs::exists(name.string() + kMovingSuffix, ec))
            return name;
    }
}

// Two saves: the better keeps the save's name in the save folder, the other is set aside there.
void settleSaves(const fs::path& oldSave, const fs::path& saveFolder)
{
    const fs::path current = saveFolder / kSaveName;
    const fs::path aside = freeAsideName(saveFolder);
    const bool oldIsBetter = saveWorth(oldSave) > saveWorth(current);
    bool moved;
    if (oldIsBetter)
        moved = moveEntry(current, aside) && moveEntry(oldSave, current);
    else
        moved = moveEntry(oldSave, aside);
    if (!moved)
        return;
    std::printf("save: a save in %s and one in %s: the one with more progress is kept as %s, the other as %s\n",
                oldSave.parent_path().c_str(), saveFolder.c_str(), current.c_str(), aside.c_str());
    platform::raiseNotice(platform::Notice::SaveConflict, aside.string());
}

// Where a file of the save folder of before belongs now.
fs::path homeOf(const std::string& name, bool regularFile, const Places& places)
{
    // The window settings, the key bindings: every settings file of the game ends in ".cfg".
    if (name == kWindowSettingsName || (regularFile && name.size() > 4 && name.ends_with(".cfg")))
        return places.config;
    if (regularFile && name.size() > 2 && name.compare(0, 2, "3_") == 0)
        return places.cache;  // the sound cache's files are named after their sounds' folder 3/
    return places.save;
}

// Every file of FOLDER that now belongs elsewhere moves there, unless its place holds one.
void moveOut(const fs::path& folder, const Places& places, bool saveFolderToo)
{
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        if (name.ends_with(kMovingSuffix))
            continue;  // a move a kill cut short: its original is still whole
        const fs::path home = homeOf(name, fs::is_regular_file(entry, ec), places);
        if (home.empty() || sameFolder(home, folder) || (!saveFolderToo && sameFolder(home, places.save)))
            continue;
        if (fs::exists(home / name, ec))
            continue;
        fs::create_directories(home, ec);
        moveEntry(entry, home / name);
    }
}

}  // namespace

std::string xdgFolder(const std::string& variable, const std::string& home, const char* fallback)
{
    if (!variable.empty() && fs::path(variable).is_absolute())
        return slashed(fs::path(variable) / "quendrax");
    if (home.empty())
        return {};
    return slashed(fs::path(home) / fallback / "quendrax");
}

Places findPlaces(const PlaceInputs& in)
{
    Places p;
    const fs::path cwd = in.cwd;
    const fs::path beside = fs::path(in.exe).parent_path().parent_path() / "share/quendrax" / kDataSub;
    const bool installed = !in.exe.empty() && isDir(beside);
    // With no data anywhere the working directory's places stand, as they always have: the game
    // then names what it misses.
    const bool runFolder = isDir(cwd / kDataSub) || (in.dataOption.empty() && !installed);
    if (!in.dataOption.empty()) {
        fs::path dir = in.dataOption;
        if (dir.is_relative())
            dir = cwd / dir;
        if (isDir(dir / kDataSub))
            dir /= kDataSub;
        if (!isDir(dir)) {
            p.error = "quendrax: no data folder at " + dir.string();
            return p;
        }
        p.data = slashed(dir);
    } else if (runFolder) {
        p.data = slashed(cwd / kDataSub);
    } else {
        p.data = slashed(beside);
    }
    if (runFolder && in.dataOption.empty()) {
        p.save = p.config = p.cache = slashed(cwd / "data");
    } else {
        p.save = xdgFolder(in.xdgDataHome, in.home, ".local/share");
        if (p.save.empty()) {
            p.error = "quendrax: neither XDG_DATA_HOME nor HOME says where to keep the save";
            return p;
        }
        // Without a home the settings and the cache stay beside the save.
        p.config = xdgFolder(in.xdgConfigHome, in.home, ".config");
        p.cache = xdgFolder(in.xdgCacheHome, in.home, ".cache");
        if (p.config.empty())
            p.config = p.save;
        if (p.cache.empty())
            p.cache = p.save;
    }
    p.ok = true;
    return p;
}

bool preparePlaces(const Places& places, const std::string& cwd)
{
    std::error_code ec;
    const fs::path save = places.save;
    fs::create_directories(save, ec);
    if (!isDir(save)) {
        std::fprintf(stderr, "quendrax: cannot make the save folder %s\n", places.save.c_str());
        return false;
    }
    for (const std::string& folder : {places.config, places.cache})
        if (!folder.empty())
            fs::create_directories(folder, ec);
    const fs::path old = fs::path(cwd) / "data";
    if (!sameFolder(old, save) && fs::exists(old / kSaveName, ec)) {
        if (fs::exists(save / kSaveName, ec))
            settleSaves(old / kSaveName, save);
        else
            moveEntry(old / kSaveName, save / kSaveName);
        // The old folder's other files (its companions, settings, the sound cache) follow.
        moveOut(old, places, true);
        std::printf("save: moved from %s to %s\n", old.c_str(), places.save.c_str());
    }
    // The save folder of before kept the settings and the cache too.
    moveOut(save, places, false);
    return true;
}
