// The installed game: `cmake --install` of this build into a staging folder (DESTDIR), then the
// installed program, started from a folder of its own with no data, finds its data beside itself,
// passes the splash to the main menu headless and keeps its save under XDG_DATA_HOME and its
// sound cache under XDG_CACHE_HOME; the desktop entry, the icons and the AppStream metadata are
// in their places.

#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameFindsItsDataAndSavesUnderXdgDataHome)
{
    test::TempDir dir;
    const fs::path stage = fs::path(dir.path()) / "stage", usr = stage / "usr";
    const std::string install = "DESTDIR=" + test::quoted(stage.string()) + " cmake --install " +
                                test::quoted(QUENDRAX_BUILD_DIR) + " --prefix /usr >" +
                                test::quoted(dir.file("install.txt")) + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << test::readFile(dir.file("install.txt"));
    for (const char* file : {"bin/quendrax", "share/applications/org.quendrax.Quendrax.desktop",
                             "share/metainfo/org.quendrax.Quendrax.metainfo.xml",
                             "share/icons/hicolor/48x48/apps/org.quendrax.Quendrax.png",
                             "share/icons/hicolor/256x256/apps/org.quendrax.Quendrax.png",
                             "share/quendrax/app/native/data/AndroidDevConfig.bin"})
        EXPECT_TRUE(fs::exists(usr / file)) << file;
    if (test::onPath("desktop-file-validate")) {
        const std::string check = "desktop-file-validate " +
                                  test::quoted((usr / "share/applications/org.quendrax.Quendrax.desktop").string());
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    if (test::onPath("appstreamcli")) {
        const std::string check = "appstreamcli validate --no-net " +
                                  test::quoted((usr / "share/metainfo/org.quendrax.Quendrax.metainfo.xml").string()) +
                                  " >/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }

    // Started from elsewhere, with an old save in ./data/ that moves across once.
    const fs::path home = fs::path(dir.path()) / "home", run = fs::path(dir.path()) / "elsewhere";
    fs::create_directories(run / "data");
    std::ofstream(run / "data/wzt5.sav") << "";  // an empty save: the game starts a fresh one
    std::ofstream(run / "script.txt") << "300 touch 0 300 512\n302 release 0 300 512\n500 exit\n";
    const std::string game = "cd " + test::quoted(run.string()) + " && env HOME=" + test::quoted(home.string()) +
                             " XDG_DATA_HOME=" + test::quoted((home / "xdg").string()) +
                             " QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null QUENDRAX_SCRIPT=script.txt"
                             " QUENDRAX_TRACE=trace.txt timeout 900 " +
                             test::quoted((usr / "bin/quendrax").string()) + " >out.txt 2>err.txt";
    ASSERT_EQ(std::system(game.c_str()), 0) << test::readFile((run / "err.txt").string());
    const std::string trace = test::readFile((run / "trace.txt").string());
    EXPECT_NE(trace.find(" state 5 26\n"), std::string::npos) << "no main menu:\n" << trace.substr(0, 2000);
    EXPECT_TRUE(fs::exists(home / "xdg/quendrax/wzt5.sav"));
    EXPECT_FALSE(fs::exists(run / "data/wzt5.sav"));  // moved, not copied
    // The sound cache in its own folder under the home's default, nothing of it beside the save.
    EXPECT_TRUE(fs::exists(home / ".cache/quendrax/3_Music_m_title.it"));
    EXPECT_FALSE(fs::exists(home / "xdg/quendrax/3_Music_m_title.it"));
    const std::string out = test::readFile((run / "out.txt").string());
    EXPECT_NE(out.find("save: " + (home / "xdg/quendrax/").string()), std::string::npos) << out;
    EXPECT_NE(out.find("data: " + (usr / "share/quendrax/app/native/data/").string()), std::string::npos) << out;

    // --help and --version answer without starting anything.
    const std::string help =
        test::quoted((usr / "bin/quendrax").string()) + " --help >" + test::quoted(dir.file("help.txt"));
    EXPECT_EQ(std::system(help.c_str()), 0);
    EXPECT_NE(test::readFile(dir.file("help.txt")).find("--fullscreen"), std::string::npos);
}
