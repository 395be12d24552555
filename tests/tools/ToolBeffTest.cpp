/*
 * Runs the tool's beff command on effect files built in memory with writeBeff, and checks the text
 * it prints. Each entry gets one line, and a nested emitter is printed again with its depth and a
 * two-space indent. With --tracks, animated values are listed as track lines. A file cut short
 * must fail with nothing on stdout and exactly one stderr line that names the entry and the byte
 * where reading stopped.
 */
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tools/formats/BeffWriter.h"

#include <gtest/gtest.h>

namespace {

using formats::effects::minimalEffect;
using formats::effects::writeBeff;

TEST(ToolBeff, PrintsEntriesAndTracks)
{
    test::TempDir dir;
    beff::SFile file = minimalEffect();
    beff::SEntry scene;
    scene.kind = 1;
    scene.scenePath = "SFX/a.bdae";
    // Putting the scene at the front moves the minimal effect's emitter entry to index 1, which
    // the next lines use; this is also why the expected header says entries=2.
    file.entries.insert(file.entries.begin(), scene);
    // The copied emitter becomes a child, so it is printed at depth=1, indented, and its parent
    // reports children=1.
    file.entries[1].emitter->children.push_back(*minimalEffect().entries[0].emitter);
    beff::SAffector gravity;
    // This constant 2 is the value the --tracks run expects as key 0:2 on the gravity1.strength
    // track.
    gravity.strength = formats::effects::constant(2.f);
    file.entries[1].emitter->affectors.push_back(gravity);
    const std::string path = dir.write("fx.beff", writeBeff(file));

    const test::ToolResult r = test::runTool("beff " + test::quoted(path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "magic=\"beff\" version=3 entries=2\n"
              "scene kind=1 path=\"SFX/a.bdae\"\n"
              "emitter depth=0 node=\"\" shape=0 flags=2 faceCamera=0 lifetime=30 delay=0 interval=0 kind=0 "
              "life=20 blend=1 texture=\"spark.tga\" affectors=1(gravity) children=1\n"
              "  emitter depth=1 node=\"\" shape=0 flags=2 faceCamera=0 lifetime=30 delay=0 interval=0 kind=0 "
              "life=20 blend=1 texture=\"spark.tga\" affectors=0 children=0\n");

    const test::ToolResult t = test::runTool("beff --tracks " + test::quoted(path));
    ASSERT_EQ(t.status, 0) << t.err;
    // Only these lines are searched for, not the whole output. The four-space track line belongs
    // to output nested deeper than the two-space ones.
    EXPECT_NE(t.out.find("  track burstCount loop=0 keys=0:5\n"), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("  track gravity1.strength loop=0 keys=0:2\n"), std::string::npos) << t.out;
    EXPECT_NE(t.out.find("    track width loop=0 keys=0:8\n"), std::string::npos) << t.out;
}

TEST(ToolBeff, RefusedFileExitsWithOneLine)
{
    test::TempDir dir;
    std::string bytes = writeBeff(minimalEffect());
    // Keeping only the first 200 bytes cuts the file inside entry 0, so the error must name entry
    // 0 and byte 200.
    bytes.resize(200);
    const std::string path = dir.write("cut.beff", bytes);
    const test::ToolResult r = test::runTool("beff " + test::quoted(path));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty());
    // Exactly one newline on stderr means the refusal is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("entry 0: truncated at byte 200"), std::string::npos) << r.err;
}

}  // namespace
