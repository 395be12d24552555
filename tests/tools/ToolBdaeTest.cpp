// quendrax-tool bdae FILE: the header, the version and one record a line, through the engine.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tools/formats/BresWriter.h"

#include <gtest/gtest.h>

#include <string>

// The scene holds Dummy01 with one child. rfind(...,0) == 0 checks that the output begins with the
// header line.
TEST(ToolBdae, PrintsHeaderVersionAndRecords)
{
    test::TempDir dir;
    formats::bres::Writer w;
    formats::bres::addVisualScene(w, "Scene01", {{"Dummy01", {{"Child", {}}}}});
    const std::string path = dir.write("effect.bdae", w.finish());
    const auto r = test::runTool("bdae " + test::quoted(path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("header\tflags 0x8000\tsize ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nversion\t0,0,0,779\n"), std::string::npos) << r.out;
    // The scene reports "nodes 1" although two node lines follow, with the child listed as node 1.
    EXPECT_NE(r.out.find("\nvisual-scene\t0\tScene01\tname Scene01\tnodes 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nnode\t0\tDummy01\tDummy01\tpos 0,0,0\tscale 1,1,1\tvisible 1\tinstances -\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nnode\t1\tChild\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nscene\t0\tkind 6\t#Scene01\n"), std::string::npos) << r.out;

    // Cutting the file to 200 bytes leaves the size field in the header larger than the file,
    // which is the reason the tool prints.
    const std::string truncated = dir.write("short.bdae", formats::bres::minimalScene().substr(0, 200));
    const auto bad = test::runTool("bdae " + test::quoted(truncated));
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "bdae: " + truncated + ": file size in the header differs from the real size\n");
    // For a missing file only the "bdae: " prefix and the non-zero exit are checked.
    const auto missing = test::runTool("bdae /no/such.bdae");
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.err.rfind("bdae: ", 0), 0u);
}

TEST(ToolBdae, ListsSkinAndMorphControllers)
{
    test::TempDir dir;
    formats::bres::Writer w;
    formats::bres::SSkinSpec skin;
    // The comma operator chains the assignments. Four joints with two influences are listed as
    // "joints 4\tN 2".
    skin.id = "Arm", skin.source = "ArmMesh", skin.joints = {"a", "b", "c", "d"}, skin.influences = 2;
    formats::bres::SMorphSpec morph;
    // The morph's two targets show up as "targets 2", and the controllers are numbered in order,
    // skin first.
    morph.id = "Star", morph.base = "StarMesh", morph.method = 1, morph.targets = {0, 1};
    formats::bres::addControllers(w, {skin}, {morph});
    const auto r = test::runTool("bdae " + test::quoted(dir.write("c.bdae", w.finish())));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ncontroller\t0\tArm\ttype 0\tsource #ArmMesh\tjoints 4\tN 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\ncontroller\t1\tStar\ttype 1\tmethod 1\ttargets 2\n"), std::string::npos) << r.out;
}
