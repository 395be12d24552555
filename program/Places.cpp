#include "program/Places.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataSub = "app/native/data";
constexpr const char* kSaveName = "wzt5.sav";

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

}  // namespace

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
        p.save = slashed(cwd / "data");
    } else {
        fs::path base;
        if (!in.xdgDataHome.empty() && fs::path(in.xdgDataHome).is_absolute())
            base = in.xdgDataHome;
        else if (!in.home.empty())
            base = fs::path(in.home) / ".local/share";
        else {
            p.error = "quendrax: neither XDG_DATA_HOME nor HOME says where to keep the save";
            return p;
        }
        p.save = slashed(base / "quendrax");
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
    const fs::path old = fs::path(cwd) / "data";
    if (fs::equivalent(old, save, ec) || fs::exists(save / kSaveName, ec) || !fs::exists(old / kSaveName, ec))
        return true;
    // The old folder's files (the save, its companions, the sound cache) move across whole.
    for (const auto& entry : fs::directory_iterator(old, ec)) {
        const fs::path to = save / entry.path().filename();
        if (fs::exists(to, ec))
            continue;
        fs::rename(entry.path(), to, ec);
        if (ec) {  // another file system: copied, then the old one removed
            ec.clear();
            fs::copy(entry.path(), to, fs::copy_options::recursive, ec);
            if (!ec)
                fs::remove_all(entry.path(), ec);
        }
    }
    std::printf("save: moved from %s to %s\n", old.c_str(), places.save.c_str());
    return true;
}
