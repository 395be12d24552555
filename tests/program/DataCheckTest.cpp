// Before anything is written the program knows whether it has game data: none where it looks,
// a folder of other files and game data with files missing are each said apart, in two lines
// that name the folder and how to make or name data.

#include "program/DataCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(ProgramData, NoDataOtherFilesAndDamagedDataAreToldApart)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    auto put = [&root](const std::string& file) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "";
    };
    // Game data: the tables the boot reads first and the builder's list of what it wrote; empty
    // files are the boot's to refuse, not this check's.
    auto made = [&](const std::string& folder, const std::string& manifest, const std::vector<std::string>& files) {
        for (const std::string& f : files)
            put(folder + "/" + f);
        std::ofstream(root / folder / "manifest.txt") << manifest;
    };
    const std::vector<std::string> tables = {"1/COS.ARRAY", "2/FONTTABLEARRAY.ARRAY", "6/ATANTABLEARRAY.ARRAY"};
    const std::string listed = "1/COS.ARRAY\n2/FONTTABLEARRAY.ARRAY\n6/ATANTABLEARRAY.ARRAY\n14/GUIlevel7.layers\n";
    made("good", listed, {"1/COS.ARRAY", "2/FONTTABLEARRAY.ARRAY", "6/ATANTABLEARRAY.ARRAY", "14/GUIlevel7.layers"});
    // One layer file gone: the boot would go on without menu buttons.
    made("no-layer", listed, tables);
    std::string many = listed;
    for (int i = 0; i < 40; ++i)
        many += "9_P/sprite" + std::to_string(i) + ".bsprite\n";
    made("many-gone", many, tables);
    made("cut-manifest", "1/COS.ARRAY\n2/FONTTABLEARRAY.ARRAY\n6/ATANTABLEARRAY.ARRAY\n14/GUIle", tables);
    made("climbing-manifest", "1/COS.ARRAY\n../../etc/passwd\n", tables);
    made("absolute-manifest", "/etc/passwd\n", tables);
    made("blank-line-manifest", "1/COS.ARRAY\n\n2/FONTTABLEARRAY.ARRAY\n", tables);
    made("escape-manifest", "1/COS.ARRAY\n\x1b[2J\n", tables);
    for (const std::string& f : tables)
        put("no-manifest/" + f);
    for (const std::string& f : tables)
        put("manifest-folder/" + f);
    fs::create_directories(root / "manifest-folder/manifest.txt");
    made("huge-manifest", std::string((1 << 20) + 10, 'a'), tables);
    put("photos/holiday.jpg");
    put("photos/1/COS.ARRAY.txt");
    put("damaged/1/COS.ARRAY");  // no manifest either
    put("damaged/6/ATANTABLEARRAY.ARRAY");
    fs::create_directories(root / "dir-named-like-a-table/2/FONTTABLEARRAY.ARRAY");
    const std::string r = root.string() + "/", beside = "/usr/share/quendrax/app/native/data/";
    const struct {
        std::string data;
        bool named;
        std::string beside;
        bool ok;
        const char* first;   // in the first line
        const char* second;  // in the second line
    } cases[] = {
        {r + "good/", false, beside, true, "", ""},
        {r + "good/", true, "", true, "", ""},
        // Nothing where it looks: both places named, then how to make data and name it.
        {r + "run/app/native/data/", false, beside, false, "no game data in ", "quendrax-data DIR"},
        {r + "run/app/native/data/", false, "", false, "no game data in ", "--data DIR"},
        {r + "missing/", true, beside, false, "no folder ", "--data DIR"},
        {r + "photos/", true, beside, false, "is not game data", "quendrax-data DIR"},
        {r + "dir-named-like-a-table/", true, beside, false, "is not game data", "--data DIR"},
        {r + "damaged/", true, beside, false, "is damaged: 2/FONTTABLEARRAY.ARRAY, manifest.txt missing",
         "quendrax-data DIR"},
        // Any file the builder wrote names itself; many are counted.
        {r + "no-layer/", true, beside, false, "is damaged: 14/GUIlevel7.layers missing", "quendrax-data DIR"},
        {r + "many-gone/", false, beside, false,
         "is damaged: 14/GUIlevel7.layers, 9_P/sprite0.bsprite, 9_P/sprite1.bsprite and 38 more missing",
         "quendrax-data DIR"},
        {r + "cut-manifest/", true, beside, false, "is damaged: 14/GUIle missing", "quendrax-data DIR"},
        {r + "no-manifest/", true, beside, false, "is damaged: manifest.txt missing", "quendrax-data DIR"},
        {r + "manifest-folder/", true, beside, false, "is damaged: manifest.txt missing", "quendrax-data DIR"},
        // A manifest naming what is no file of the folder is damage of its own, said on one line.
        {r + "climbing-manifest/", true, beside, false, "manifest.txt line 2 names no file of the folder",
         "quendrax-data DIR"},
        {r + "absolute-manifest/", true, beside, false, "manifest.txt line 1 names no file", "quendrax-data DIR"},
        {r + "blank-line-manifest/", true, beside, false, "manifest.txt line 2 names no file", "quendrax-data DIR"},
        {r + "escape-manifest/", true, beside, false, "manifest.txt line 2 names no file", "quendrax-data DIR"},
        {r + "huge-manifest/", true, beside, false, "manifest.txt is too large", "quendrax-data DIR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const DataCheck check = checkData(c.data, c.named, c.beside, true);
        EXPECT_EQ(check.ok, c.ok);
        if (c.ok) {
            EXPECT_TRUE(check.lines.empty());
            continue;
        }
        ASSERT_EQ(check.lines.size(), 2u);
        EXPECT_NE(check.lines[0].find(c.first), std::string::npos) << check.lines[0];
        EXPECT_NE(check.lines[0].find(c.data), std::string::npos) << check.lines[0];
        EXPECT_NE(check.lines[1].find(c.second), std::string::npos) << check.lines[1];
        for (const std::string& line : check.lines) {
            EXPECT_EQ(line.find('\n'), std::string::npos);
            EXPECT_EQ(line.rfind("quendrax: ", 0), 0u) << line;
        }
    }
    // Where an installed program looks as well, named beside the working directory's place.
    const DataCheck none = checkData(r + "run/app/native/data/", false, beside, true);
    EXPECT_NE(none.lines[0].find(beside), std::string::npos) << none.lines[0];
    EXPECT_EQ(dataBesideProgram("/usr/games/quendrax"), beside);
    EXPECT_EQ(dataBesideProgram("/opt/q/bin/quendrax"), "/opt/q/share/quendrax/app/native/data/");
}

// An installed program has no builder beside it, and no package installs one: its hint names the
// data package, or, for a folder given with --data, what that option takes.
TEST(ProgramData, AnInstalledProgramNamesTheDataPackageNeverTheBuilder)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "photos");
    fs::create_directories(root / "damaged/1");
    std::ofstream(root / "damaged/1/COS.ARRAY") << "";
    const std::string r = root.string() + "/", beside = r + "usr/share/quendrax/app/native/data/";
    const std::string install =
        "quendrax: the game's data comes in the package quendrax-data: install it (apt install quendrax-data)";
    const std::string reinstall =
        "quendrax: the game's data comes in the package quendrax-data: install it again "
        "(apt install --reinstall quendrax-data)";
    const std::string nameData =
        "quendrax: --data names a folder of game data; without it the game reads the package quendrax-data's";
    const struct {
        std::string data;
        bool named;
        std::vector<std::string> lines;
    } cases[] = {
        {r + "run/app/native/data/",
         false,
         {"quendrax: no game data in " + r + "run/app/native/data/ nor " + beside, install}},
        {beside, false, {"quendrax: no game data in " + beside, install}},
        {r + "damaged/",
         false,
         {"quendrax: the game data in " + r +
              "damaged/ is damaged: 2/FONTTABLEARRAY.ARRAY, 6/ATANTABLEARRAY.ARRAY, "
              "manifest.txt missing",
          reinstall}},
        {"/nonexistent/", true, {"quendrax: no folder /nonexistent/", nameData}},
        {r + "photos/", true, {"quendrax: " + r + "photos/ is not game data (no 1/COS.ARRAY)", nameData}},
        {r + "damaged/",
         true,
         {"quendrax: the game data in " + r +
              "damaged/ is damaged: 2/FONTTABLEARRAY.ARRAY, 6/ATANTABLEARRAY.ARRAY, "
              "manifest.txt missing",
          nameData}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const DataCheck check = checkData(c.data, c.named, beside, false);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.lines, c.lines);
    }

    // The builder beside the program tells a build tree from an installed copy.
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "usr/games");
    for (const char* file : {"build/bin/quendrax-data", "usr/games/quendrax-data.txt"})
        std::ofstream(root / file) << "#!/bin/sh\n";
    fs::permissions(root / "build/bin/quendrax-data", fs::perms::owner_all);
    fs::create_directories(root / "usr/bin/quendrax-data");  // a folder of that name is no builder
    EXPECT_TRUE(builderBesideProgram(r + "build/bin/quendrax"));
    EXPECT_FALSE(builderBesideProgram(r + "usr/games/quendrax"));
    EXPECT_FALSE(builderBesideProgram(r + "usr/bin/quendrax"));
    EXPECT_FALSE(builderBesideProgram(""));
}
