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
        const DataCheck check = checkData(c.data, c.named, c.beside);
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
    const DataCheck none = checkData(r + "run/app/native/data/", false, beside);
    EXPECT_NE(none.lines[0].find(beside), std::string::npos) << none.lines[0];
    EXPECT_EQ(dataBesideProgram("/usr/games/quendrax"), beside);
    EXPECT_EQ(dataBesideProgram("/opt/q/bin/quendrax"), "/opt/q/share/quendrax/app/native/data/");
}
