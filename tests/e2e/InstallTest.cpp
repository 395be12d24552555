// The installed game: `cmake --install` of this build into a staging folder (DESTDIR), every file
// of which the install's manifest lists; then the installed program, started from a folder of its
// own with no data, finds its data beside itself, passes the splash to the main menu headless,
// printing only where its save and data are, and keeps its save under XDG_DATA_HOME and its sound
// cache under XDG_CACHE_HOME; the desktop entry, the icons, the AppStream metadata and its
// screenshots, the manual page in English and in each translation and the packages' documents
// are in their places.

#include "base/ChildProcess.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The installed program started headless and silent in `run` (its outputs there too), with HOME
// at `home`, in the C.UTF-8 locale and no LANGUAGE.
base::ChildSpec installedRun(const std::string& program, const fs::path& run, const fs::path& home)
{
    base::ChildSpec spec;
    spec.program = program;
    spec.env = {"LC_ALL=C.UTF-8", "HOME=" + home.string(), "QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null"};
    spec.unset = {"LANGUAGE"};
    spec.folder = run.string();
    spec.outFile = (run / "out.txt").string();
    spec.errFile = (run / "err.txt").string();
    spec.wallSeconds = test::runGuardSeconds();
    return spec;
}

}  // namespace

TEST(Install, TheInstalledGameFindsItsDataAndSavesUnderXdgDataHome)
{
    test::TempDir dir;
    const fs::path stage = fs::path(dir.path()) / "stage", usr = stage / "usr";
    const std::string install = "DESTDIR=" + test::quoted(stage.string()) + " cmake --install " +
                                test::quoted(QUENDRAX_BUILD_DIR) + " --prefix /usr >" +
                                test::quoted(dir.file("install.txt")) + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << test::readFile(dir.file("install.txt"));
    for (const char* file :
         {"games/quendrax", "share/applications/org.quendrax.Quendrax.desktop",
          "share/metainfo/org.quendrax.Quendrax.metainfo.xml",
          "share/icons/hicolor/48x48/apps/org.quendrax.Quendrax.png",
          "share/icons/hicolor/256x256/apps/org.quendrax.Quendrax.png",
          "share/quendrax/app/native/data/AndroidDevConfig.bin", "share/quendrax/app/native/icon.png",
          "share/quendrax/screenshots/green-hills.png", "share/man/man6/quendrax.6.gz", "share/doc/quendrax/copyright",
          "share/doc/quendrax/changelog.gz", "share/doc/quendrax-data/copyright",
          "share/doc/quendrax-data/changelog.gz", "share/locale/de/LC_MESSAGES/quendrax.mo",
          "share/locale/zh_CN/LC_MESSAGES/quendrax.mo"})
        EXPECT_TRUE(fs::exists(usr / file)) << file;

    // The manifest names every file the install wrote (without DESTDIR), and nothing else: an
    // uninstall by it leaves nothing behind.
    std::set<std::string> manifest, staged;
    {
        std::ifstream in(fs::path(QUENDRAX_BUILD_DIR) / "install_manifest.txt");
        for (std::string line; std::getline(in, line);)
            manifest.insert(stage.string() + line);
    }
    for (const auto& entry : fs::recursive_directory_iterator(stage))
        if (!entry.is_directory())
            staged.insert(entry.path().string());
    EXPECT_GT(staged.size(), 600u);
    std::vector<std::string> unlisted, absent;
    std::set_difference(staged.begin(), staged.end(), manifest.begin(), manifest.end(), std::back_inserter(unlisted));
    std::set_difference(manifest.begin(), manifest.end(), staged.begin(), staged.end(), std::back_inserter(absent));
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " files not in the manifest, the first " << unlisted[0];
    EXPECT_TRUE(absent.empty()) << absent.size() << " files in the manifest not installed, the first " << absent[0];

    // The screenshots the AppStream file names are installed.
    const std::string metainfo = test::readFile((usr / "share/metainfo/org.quendrax.Quendrax.metainfo.xml").string());
    const std::string web = "https://quendrax.example/screenshots/";
    int shots = 0;
    for (size_t at = metainfo.find(web); at != std::string::npos; at = metainfo.find(web, at + 1), ++shots) {
        const std::string name = metainfo.substr(at + web.size(), metainfo.find('<', at) - at - web.size());
        EXPECT_TRUE(fs::exists(usr / "share/quendrax/screenshots" / name)) << name;
    }
    EXPECT_GE(shots, 3);
    // Each screenshot's caption in the game's eight translations too.
    for (size_t at = metainfo.find("<caption>"); at != std::string::npos; at = metainfo.find("<caption>", at + 1)) {
        const std::string shot = metainfo.substr(at, metainfo.find("</screenshot>", at) - at);
        for (const char* language : {"fr", "de", "it", "es", "pt_BR", "zh_CN", "ja", "ko"})
            EXPECT_NE(shot.find("<caption xml:lang=\"" + std::string(language) + "\">"), std::string::npos)
                << language << ": " << shot.substr(0, shot.find('\n'));
    }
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
    const std::string installed = (usr / "games/quendrax").string();
    base::ChildSpec game = installedRun(installed, run, home);
    game.env.push_back("XDG_DATA_HOME=" + (home / "xdg").string());
    game.env.push_back("QUENDRAX_SCRIPT=script.txt");
    game.env.push_back("QUENDRAX_TRACE=trace.txt");
    const base::ChildResult played = base::runChild(game);
    ASSERT_TRUE(played.started && !played.signalled && !played.timedOut && played.status == 0)
        << test::howItEnded(played) << "\n"
        << test::readFile((run / "err.txt").string());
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
    // A quiet terminal: the move of the old save, where the save and the data are; the empty save
    // named as the one real problem.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    const std::string err = test::readFile((run / "err.txt").string());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // --help and --version answer without starting anything.
    base::ChildSpec help;
    help.program = installed;
    help.args = {"--help"};
    help.outFile = dir.file("help.txt");
    help.wallSeconds = test::runGuardSeconds();
    EXPECT_EQ(base::runChild(help).status, 0);
    EXPECT_NE(test::readFile(dir.file("help.txt")).find("--fullscreen"), std::string::npos);
    // in the player's language, from the installed catalogues.
    help.inherit = false;
    help.env = test::bareEnvironment();
    help.env.push_back("LANG=de_DE.UTF-8");
    EXPECT_EQ(base::runChild(help).status, 0);
    EXPECT_EQ(test::readFile(dir.file("help.txt")).rfind("Aufruf: quendrax", 0), 0u)
        << test::readFile(dir.file("help.txt"));

    // The manual page in English and each translation: rendered by groff without a warning, in its
    // language (no English line left), naming every option --help names.
    const std::string helpText = test::readFile(dir.file("help.txt"));
    std::set<std::string> options;
    for (size_t at = helpText.find("--"); at != std::string::npos; at = helpText.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < helpText.size() &&
               (std::islower(static_cast<unsigned char>(helpText[end])) || helpText[end] == '-'))
            ++end;
        if (end > at + 2)
            options.insert(helpText.substr(at, end - at));
    }
    EXPECT_GE(options.size(), 8u) << helpText;
    ASSERT_TRUE(test::onPath("groff"));
    for (const char* language : {"", "fr", "de", "it", "es", "pt_BR", "zh_CN", "ja", "ko"}) {
        const std::string lang = language;
        SCOPED_TRACE(lang.empty() ? "English" : lang);
        const fs::path page = usr / "share/man" / lang / "man6/quendrax.6.gz";
        ASSERT_TRUE(fs::exists(page)) << page;
        const std::string render = "zcat " + test::quoted(page.string()) + " | groff -Kutf8 -man -Tutf8 ";
        const std::string warnings = dir.file("groff-warnings.txt"), text = dir.file("page.txt");
        EXPECT_EQ(std::system((render + "-ww -z 2>" + test::quoted(warnings)).c_str()), 0);
        EXPECT_EQ(test::readFile(warnings), "");
        ASSERT_EQ(std::system((render + "-P-cbou >" + test::quoted(text) + " 2>/dev/null").c_str()), 0);
        const std::string shown = test::readFile(text);
        for (const auto& option : options)
            EXPECT_NE(shown.find(option), std::string::npos) << option;
        EXPECT_EQ(shown.find("Show the version and end.") != std::string::npos, lang.empty());
    }

    // Without its data, the installed program names the data package, never the builder no package
    // installs; a folder given with --data that is not there is told with what the option takes.
    const fs::path data = usr / "share/quendrax/app/native/data";
    fs::rename(data, usr / "share/quendrax/app/native/data-away");
    const std::string installHint =
        "quendrax: the game's data comes in the package quendrax-data: install it (apt install quendrax-data)\n";
    const std::string nameData =
        "quendrax: --data names a folder of game data; without it the game reads the package quendrax-data's\n";
    const struct {
        const char* args;
        std::string err;
    } missing[] = {
        {"", "quendrax: no game data in " + (run / "app/native/data/").string() + " nor " + data.string() + "/\n" +
                 installHint},
        {"--data /nonexistent", "quendrax: no folder /nonexistent/\n" + nameData},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.args);
        base::ChildSpec bare = installedRun(installed, run, home);
        bare.args = test::words(c.args);
        const base::ChildResult ended = base::runChild(bare);
        ASSERT_TRUE(ended.started && !ended.signalled && !ended.timedOut) << test::howItEnded(ended);
        EXPECT_EQ(ended.status, 1);
        EXPECT_EQ(test::readFile((run / "err.txt").string()), c.err);
        EXPECT_EQ(test::readFile((run / "out.txt").string()), "");
    }
}
