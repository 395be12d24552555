// A first start whose shader cache folder cannot take Mesa's cache (a full disk, a folder that
// cannot be made) plays with the cache off, said once, instead of dying in Mesa's cache thread.

#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace shader_cache_e2e {

namespace fs = std::filesystem;

size_t count(const std::string& text, const std::string& words)
{
    size_t n = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        ++n;
    return n;
}

TEST(E2E, AFirstStartWhoseShaderCacheCannotBeWrittenPlaysWithTheCacheOff)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    const std::string blocker = dir.write("blocker", "a file where the cache's folder would be");
    struct Case {
        std::string cache;  // XDG_CACHE_HOME
        size_t lines;       // of the warning
    } cases[] = {{blocker + "/cache", 1}, {dir.file("cache"), 0}};
    for (const Case& c : cases) {
        fs::remove_all(dir.path() / "data");
        const test::GameRun r =
            test::play(dir.path(), "100 exit\n",
                       "MESA_SHADER_CACHE_DISABLE= MESA_SHADER_CACHE_DIR= XDG_CACHE_HOME=" + test::quoted(c.cache));
        ASSERT_FALSE(r.signalled) << c.cache << "\n" << r.err;
        EXPECT_EQ(r.status, 0) << c.cache << "\n" << r.err;
        EXPECT_NE(r.trace.find("100 exit"), std::string::npos) << c.cache;
        EXPECT_EQ(count(r.err, "the shader cache folder"), c.lines) << c.cache << "\n" << r.err;
        if (c.lines) {
            EXPECT_NE(r.err.find(c.cache + "/mesa_shader_cache cannot be written;"), std::string::npos) << r.err;
        }
    }
}

}  // namespace shader_cache_e2e
