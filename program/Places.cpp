#include "program/Places.h"

#include "base/TerminalText.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <set>
#include <utility>
#include <vector>

#include "framework/CKezManager.h"
#include "framework/SoundTable.h"
#include "game/controller/SaveRecord.h"
#include "game/screens/ProgressNotice.h"
#include "base/AtomicFile.h"
#include "platform/Notices.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataSub = "app/native/data";
constexpr const char* kSaveName = "wzt5.sav";
constexpr const char* kMovingSuffix = ".moving";
constexpr const char* kAsideSuffix = ".other-";
constexpr const char* kDamagedSuffix = ".damaged-";
// The two saves' notice, kept on disk from before the first file moves until it has been shown.
constexpr const char* kNoticeName = "wzt5.sav.notice";
// What a write or a move cut short by a kill leaves beside the file it was making (and the
// writer's temporaries, base/AtomicFile.h).
constexpr const char* kLeftoverSuffixes[] = {".moving", ".new", ".part"};

bool isDir(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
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

// "wzt5.sav" + SUFFIX + a number: a copy the game set aside.
bool isNumberedCopy(const std::string& name, const std::string& suffix)
{
    const std::string prefix = std::string(kSaveName) + suffix;
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix))
        return false;
    return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

const std::set<std::string>& cacheNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        for (int id = 0; id < SOUND_COUNT; ++id)
            if (const std::string path = CKezManager::CachePath(id); !path.empty())
                out.insert(fs::path(path).filename().string());
        return out;
    }();
    return names;
}

enum class Kind { None, Save, Settings, Cache };

// The game's own files, by name: anything else in a folder is the player's.
Kind kindOf(const std::string& name)
{
    if (name == kSaveName || isNumberedCopy(name, kDamagedSuffix) || isNumberedCopy(name, kAsideSuffix))
        return Kind::Save;
    if (name == "window.cfg" || name == "keys.cfg")
        return Kind::Settings;
    if (cacheNames().count(name))
        return Kind::Cache;
    return Kind::None;
}

bool isLeftover(const std::string& name)
{
    // Called at the start, before this process writes anything: its own id is a recycled one.
    if (const std::string written = base::leftoverOf(name, true);
        !written.empty() && (kindOf(written) != Kind::None || written.starts_with(kNoticeName)))
        return true;
    for (const char* suffix : kLeftoverSuffixes)
        if (name.ends_with(suffix) && kindOf(name.substr(0, name.size() - std::strlen(suffix))) != Kind::None)
            return true;
    return false;
}

// What a kill left of a move or a write: never the only copy of anything (a move removes its
// original only after the temporary took the name), so it goes. Only plain files: anything else
// standing there was put by someone else.
void removeLeftovers(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isLeftover(it->path().filename().string()) && it->is_regular_file(ec) && !it->is_symlink(ec))
            leftovers.push_back(it->path());
    for (const fs::path& file : leftovers) {
        if (fs::remove(file, ec))
            std::printf(
                "quendrax: save: %s\n",
                base::tr("{1}, left by a run cut short, removed", {platform::printablePath(file, 200)}).c_str());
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
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("{1} cannot be moved to {2} ({3}); it stays where it is",
                              {platform::printablePath(from.string(), 200), platform::printablePath(to.string(), 200),
                               ec.message()})
                         .c_str());
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        return false;
    }
    syncPath(to.parent_path(), O_RDONLY | O_DIRECTORY);
    fs::remove_all(from, ec);
    return true;
}

// The first bytes of FILE, up to SIZE; 0 for anything but a plain file (a FIFO never blocks).
size_t readStart(const fs::path& file, void* bytes, size_t size)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st {};
    size_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        for (ssize_t n; got < size && (n = ::read(fd, static_cast<char*>(bytes) + got, size - got)) > 0;)
            got += size_t(n);
    }
    ::close(fd);
    return got;
}

// A save's worth, for choosing between two: one the game reads before one it would set aside
// (a broken seal is never read, whatever its fields hold), then the one that won more.
std::pair<bool, SSaveProgress> saveWorth(const fs::path& file)
{
    unsigned char bytes[kSaveRecordSize + 1];
    const size_t got = readStart(file, bytes, sizeof bytes);
    const bool whole = got == size_t(kSaveRecordSize) && bytes[0] == kSaveVersion;
    const ESaveSeal seal = whole ? CheckSaveSeal(bytes) : ESaveSeal::Broken;
    const bool readable = seal == ESaveSeal::Sealed || (seal == ESaveSeal::Unsealed && !SaveRecordOutOfRange(bytes));
    return {readable, SaveRecordProgress(bytes, std::min(got, size_t(kSaveRecordSize)))};
}

// The first "wzt5.sav<suffix>N" free in FOLDER.
fs::path freeCopyName(const fs::path& folder, const char* suffix)
{
    std::error_code ec;
    for (int n = 1;; ++n) {
        const fs::path name = folder / (std::string(kSaveName) + suffix + std::to_string(n));
        if (!fs::exists(name, ec) && !fs::exists(name.string() + kMovingSuffix, ec))
            return name;
    }
}

// The notice of two saves met, on disk until it has shown, so that a kill between the move and
// the screen never loses it. Written before the first file moves.
bool keepNotice(const fs::path& file, const std::string& aside)
{
    return base::writeFileAtomically(file.string(), aside);
}

// A notice an earlier run kept: raised again, and its file goes once the player has seen it.
void raiseKeptNotice(const fs::path& file)
{
    if (!isFile(file))
        return;
    char text[4096];
    const size_t got = readStart(file, text, sizeof text);
    platform::raiseNotice(platform::Notice::SaveConflict, std::string(text, got));
    progress_notice::WhenShown(platform::Notice::SaveConflict, [file] {
        std::error_code ec;
        fs::remove(file, ec);
    });
}

// Two saves: the better keeps the save's name in the save folder, the other is set aside there.
void settleSaves(const fs::path& oldSave, const fs::path& saveFolder)
{
    const fs::path current = saveFolder / kSaveName;
    const fs::path aside = freeCopyName(saveFolder, kAsideSuffix);
    const bool oldIsBetter = saveWorth(oldSave) > saveWorth(current);
    keepNotice(saveFolder / kNoticeName, aside.string());
    bool moved;
    if (oldIsBetter)
        moved = moveEntry(current, aside) && moveEntry(oldSave, current);
    else
        moved = moveEntry(oldSave, aside);
    if (!moved)
        return;
    std::printf("quendrax: save: %s\n",
                base::tr("a save in {1} and one in {2}: the one with more progress is kept as {3}, the other as {4}",
                         {oldSave.parent_path().string(), saveFolder.string(), current.string(), aside.string()})
                    .c_str());
    platform::raiseNotice(platform::Notice::SaveConflict, aside.string());
}

// Where a game's file of the save folder of before belongs now; empty for a player's file.
fs::path homeOf(const std::string& name, const Places& places)
{
    switch (kindOf(name)) {
    case Kind::Save: return places.save;
    case Kind::Settings: return places.config;
    case Kind::Cache: return places.cache;
    case Kind::None: break;
    }
    return {};
}

// Every game's file of FOLDER that now belongs elsewhere moves there. Where its place holds one
// of the name already, a set-aside copy takes the next free number and a cache file, which the
// game makes again, goes; settings stay where they are.
void moveOut(const fs::path& folder, const Places& places, bool saveFolderToo)
{
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        if (!isFile(entry) || name == kSaveName)
            continue;  // the save itself is settled first
        const fs::path home = homeOf(name, places);
        if (home.empty() || sameFolder(home, folder) || (!saveFolderToo && sameFolder(home, places.save)))
            continue;
        fs::path to = home / name;
        if (fs::exists(to, ec)) {
            const Kind kind = kindOf(name);
            if (kind == Kind::Cache)
                fs::remove(entry, ec);
            if (kind != Kind::Save)
                continue;
            to = freeCopyName(home, isNumberedCopy(name, kDamagedSuffix) ? kDamagedSuffix : kAsideSuffix);
        }
        fs::create_directories(home, ec);
        moveEntry(entry, to);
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

std::string saveFilePath(const Places& places) { return places.save + kSaveName; }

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
        p.data = slashed(dir);  // one that is not there is the data check's to name, with its hint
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
            p.error = "quendrax: " + base::tr("neither XDG_DATA_HOME nor HOME says where to keep the save");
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
        std::fprintf(stderr, "quendrax: %s\n", base::tr("cannot make the save folder {1}", {places.save}).c_str());
        return false;
    }
    for (const std::string& folder : {places.config, places.cache})
        if (!folder.empty())
            fs::create_directories(folder, ec);
    const fs::path old = fs::path(cwd) / "data";
    const bool oldElsewhere = !sameFolder(old, save) && isDir(old);
    for (const fs::path& folder : {fs::path(old), save, fs::path(places.config), fs::path(places.cache)})
        if (!folder.empty() && (oldElsewhere || folder != old))
            removeLeftovers(folder);
    if (oldElsewhere) {
        if (isFile(old / kSaveName)) {
            if (fs::exists(save / kSaveName, ec))
                settleSaves(old / kSaveName, save);
            else
                moveEntry(old / kSaveName, save / kSaveName);
            std::printf("quendrax: save: %s\n", base::tr("moved from {1} to {2}", {old.string(), places.save}).c_str());
        }
        // The game's other files there (copies, settings, the sound cache) follow at every start,
        // so that a move cut short is finished; the player's own files stay.
        moveOut(old, places, true);
    }
    // The save folder of before kept the settings and the cache too.
    moveOut(save, places, false);
    raiseKeptNotice(save / kNoticeName);
    return true;
}
