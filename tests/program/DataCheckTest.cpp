// Before anything is written the program knows whether it has game data: none where it looks,
// a folder of other files and game data with files missing are each said apart, in two lines
// that name the folder and how to make or name data.

#include "program/DataCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(ProgramData, NoDataOtherFilesAndDamagedDataAreToldApart)
{
    test::TempDir dir;
    const fs::path root = dir.path();
    auto put = [&root](const std::string& file) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "";
    };
    // Game data: the tables the boot reads first; empty ones are the boot's to refuse, not this check's.
    for (const char* f : {"good/1/COS.ARRAY", "good/2/FONTTABLEARRAY.ARRAY", "good/6/ATANTABLEARRAY.ARRAY"})
        put(f);
    put("photos/holiday.jpg");
    put("photos/1/COS.ARRAY.txt");
    put("damaged/1/COS.ARRAY");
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
        {r + "damaged/", true, beside, false, "is damaged: 2/FONTTABLEARRAY.ARRAY missing", "quendrax-data DIR"},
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
