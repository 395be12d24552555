// Mesa's shader cache folder judged before EGL starts: the folder Mesa would use, and whether it
// can take the cache (a folder that cannot be made or written, or a disk too full, turns it off).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ShaderCache.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ShaderCache, TheFolderIsNamedAsMesaNamesIt)
{
    struct Case {
        const char *disable, *dir, *xdg, *home, *want;
    } cases[] = {
        {nullptr, nullptr, "/x", "/h", "/x/mesa_shader_cache"},
        {nullptr, nullptr, "", "/h", "/h/.cache/mesa_shader_cache"},
        {nullptr, "/d", "/x", "/h", "/d"},
        {"true", "/d", "/x", "/h", ""},
        {"1", nullptr, "/x", "/h", ""},
        {"false", nullptr, "/x", "/h", "/x/mesa_shader_cache"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::mesaShaderCacheFolder(c.disable, c.dir, c.xdg, c.home), c.want)
            << (c.disable ? c.disable : "-") << " " << (c.dir ? c.dir : "-") << " " << (c.xdg ? c.xdg : "-");
}

TEST(ShaderCache, AFolderThatCannotTakeTheCacheIsFound)
{
    test::TempDir dir;
    const std::string file = dir.write("file", "x");
    std::filesystem::create_directories(dir.path() / "made");
    struct Case {
        std::string folder;
        uint64_t needed;
        std::string want;
    } cases[] = {
        {dir.file("made"), 1, ""},
        {dir.file("made/a/b/mesa_shader_cache"), 1, ""},  // made by Mesa under a folder it may write
        {file + "/mesa_shader_cache", 1, "cannot be written"},
        {file, 1, "cannot be written"},
        {"", 1, ""},  // no cache to judge
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::shaderCacheFault(c.folder, c.needed), c.want) << c.folder;
    // A disk with less room than the cache wants: the room is named.
    const std::string full = platform::shaderCacheFault(dir.file("made"), UINT64_MAX);
    EXPECT_EQ(full.rfind("has ", 0), 0u) << full;
    EXPECT_NE(full.find(" MB free"), std::string::npos) << full;
    if (geteuid() != 0) {  // the superuser writes anywhere
        std::filesystem::create_directories(dir.path() / "locked");
        chmod(dir.file("locked").c_str(), 0555);
        EXPECT_EQ(platform::shaderCacheFault(dir.file("locked/mesa_shader_cache"), 1), "cannot be written");
        chmod(dir.file("locked").c_str(), 0755);
    }
}

}  // namespace
