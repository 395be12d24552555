/*
 * Checks the manager that reads binary scene files, caches them by absolute path and hands out
 * CResFile objects whose records are reached by references. The tests cover what get, load, unload
 * and unloadAll return; a warning for a wrong version; choosing a zip member by driver type; and
 * automatic unloading tied to the databases that hold a file. They also cover refusing malformed
 * files with a logged reason, loading a dependency file first, relocating an in-memory file in
 * place, an external effect keeping its file loaded, and morph targets rewritten as references.
 * The fixture supplies the manager, driver, log, temporary directory and start/stop.
 */
#include "engine/collada/CResFileManager.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tests/engine/io/ArchiveBuilders.h"
#include "tools/formats/BresWriter.h"

#include <cstddef>
#include <cstring>

namespace pravik::collada {
namespace {

using formats::bres::Writer;

class CResFileManagerTest : public test::SceneFileFixture {};

// Counts logged messages that contain part; each matching message adds 1 through the
// bool-to-integer conversion.
size_t count(const test::CRecordingLogger& logger, const std::string& part)
{
    size_t n = 0;
    for (const auto& m : logger.messages())
        n += m.text.find(part) != std::string::npos;
    return n;
}

TEST_F(CResFileManagerTest, GetLoadsOnceAndCachesByAbsolutePath)
{
    const std::string path = write("empty.bdae", formats::bres::minimalScene());
    CResFile* file = manager->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->str(file->getRoot()->version), "0,0,0,779");
    // In the minimal scene the root record lies 80 bytes into the loaded image, which is 268 bytes
    // in all.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(file->getRoot()), file->getFile().image() + 80);
    EXPECT_EQ(file->getFile().imageSize(), 268u);
    EXPECT_EQ(file->getRoot()->postLoaded, 1u);
    // Later gets return the cached object whatever the load flag is, and they add no reference:
    // the count stays 1.
    EXPECT_EQ(manager->get(path.c_str(), true), file);
    EXPECT_EQ(manager->get(path.c_str(), false), file);
    EXPECT_EQ(manager->getCachedCount(), 1u);
    EXPECT_EQ(file->getReferenceCount(), 1);
    EXPECT_EQ(count(log.logger(), "PATH ABSOLUTO = " + path), 1u);  // the load, not the cached answers
    EXPECT_EQ(manager->load(path.c_str(), true), nullptr);          // asked not to load
    // An absent file gives null and leaves the cache unchanged.
    EXPECT_EQ(manager->get(dir.file("absent.bdae").c_str(), true), nullptr);
    EXPECT_EQ(manager->getCachedCount(), 1u);
}

TEST_F(CResFileManagerTest, WrongVersionWarnsAndLoads)
{
    Writer w;
    w.setVersion("1,2,3");
    const std::string path = write("old.bdae", w.finish());
    ASSERT_NE(manager->get(path.c_str(), true), nullptr);
    std::vector<std::string> warnings;
    for (const auto& m : log.logger().messages())
        if (m.level == ELL_WARNING)
            warnings.push_back(m.text);
    // The warning is logged line by line, with the path and the version found each on a line of
    // their own, and the file is still loaded.
    const std::vector<std::string> expected = {"- Error - Collada binary version check failed -----",
                                               "- Expected versions : 0,0,0,779",
                                               path,
                                               "1,2,3",
                                               "- The file will be loaded\t\t\t\t\t\t\t -",
                                               "- see CColladaDatabase::setVersionCheckBehavior(...) -",
                                               "------------------------------------------------------"};
    EXPECT_EQ(warnings, expected);
}

// Writes a distinct upAxis into each zip member (0 quantized, 2 not quantized), so the root record
// shows which member was read.
std::string withUpAxis(uint32_t axis)
{
    Writer w;
    w.u32(offsetof(SCollada, upAxis), axis);
    return w.finish();
}

TEST_F(CResFileManagerTest, ZipMemberFollowsTheDriverType)
{
    const struct {
        const char* why;
        bool gles;
        bool quantized, notQuantized;
        int upAxis;  // -1: refused
    } cases[] = {
        {"GL ES takes the quantized member", true, true, true, 0},
        {"GL ES falls back", true, false, true, 2},
        {"null driver never takes the quantized member", false, true, true, 2},
        {"neither member", false, false, false, -1},
        {"GL ES, only the quantized member", true, true, false, 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case restarts the fixture with the driver it needs, GL ES or the null driver.
        stop();
        start(c.gles);
        test::ZipBuilder zip;
        if (c.quantized)
            zip.add("little_endian_quantized.bdae", withUpAxis(0));
        if (c.notQuantized)
            zip.add("little_endian_not_quantized.bdae", withUpAxis(2));
        // An unrelated member sits beside the scene members, and the choice must pass over it.
        zip.add("other.txt", "x");
        // A new file name for each case keeps the cache from answering with a file loaded for an
        // earlier case.
        const std::string path = write("zip" + std::to_string(i++) + ".bdae", zip.bytes());
        CResFile* file = manager->get(path.c_str(), true);
        // With no scene member to take, get refuses the zip and nothing is cached.
        if (c.upAxis < 0) {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(manager->getCachedCount(), 0u);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->getRoot()->upAxis, uint32_t(c.upAxis));
    }
}

TEST_F(CResFileManagerTest, UnloadAnswers)
{
    const std::string path = write("a.bdae", formats::bres::minimalScene());
    // The codes as checked here: 3 for a path not in the cache, 0 for a file unloaded, 2 when a
    // database still holds it with automatic unloading off, and 1 when forced out through its
    // root.
    EXPECT_EQ(manager->unload(path.c_str()), 3);
    ASSERT_NE(manager->get(path.c_str(), true), nullptr);
    EXPECT_EQ(manager->unload(path.c_str()), 0);
    EXPECT_EQ(manager->getCachedCount(), 0u);
    {
        CColladaDatabase db(path.c_str());
        ASSERT_TRUE(db.isValid());
        manager->setAutomaticUnloading(false);
        EXPECT_EQ(manager->unload(path.c_str()), 2);
        EXPECT_EQ(manager->getCachedCount(), 1u);
        EXPECT_EQ(manager->unload(db.getRoot(), true), 1);
        EXPECT_EQ(manager->getCachedCount(), 0u);
        // Forced out, the file lives on for its database.
        EXPECT_STREQ(db.getVersion(), "0,0,0,779");
        // Once forced out, the root is no longer cached, so unloading it again answers 3 like an
        // unknown path.
        EXPECT_EQ(manager->unload(db.getRoot()), 3);
    }
    manager->setAutomaticUnloading(true);
    ASSERT_NE(manager->get(path.c_str(), true), nullptr);
    ASSERT_NE(manager->get(write("b.bdae", formats::bres::minimalScene()).c_str(), true), nullptr);
    // unloadAll returns the number of files it unloaded, here the two just loaded.
    EXPECT_EQ(manager->unloadAll(), 2);
}

TEST_F(CResFileManagerTest, AutomaticUnloadingFollowsTheLastDatabase)
{
    const std::string path = write("a.bdae", formats::bres::minimalScene());
    {
        CColladaDatabase first(path.c_str());
        // The copy holds the file too, so releasing the first database leaves it cached until the
        // copy goes out of scope.
        CColladaDatabase second = first;
        first.release();
        EXPECT_EQ(manager->getCachedCount(), 1u);
    }
    EXPECT_EQ(manager->getCachedCount(), 0u);
    // With automatic unloading off, a database going out of scope leaves its file cached.
    manager->setAutomaticUnloading(false);
    {
        CColladaDatabase kept(path.c_str());
    }
    EXPECT_EQ(manager->getCachedCount(), 1u);
}

TEST_F(CResFileManagerTest, HostileFilesAreNotCached)
{
    std::string bytes = formats::bres::minimalScene();
    std::string longDependency = bytes;
    const uint32_t length = 300;
    // The test expects the 300 written at byte 88 of the minimal scene to trip the dependency name
    // length check.
    std::memcpy(&longDependency[88], &length, 4);
    const struct {
        const char* name;
        std::string bytes;
        const char* check;
    } cases[] = {
        {"short.bdae", bytes.substr(0, 100), "file size in the header differs from the real size"},
        {"dependency.bdae", longDependency, "dependency name longer than 256 bytes"},
        {"text.bdae", "not a scene file at all, but long enough to hold a header of sixty bytes", "magic is not BRES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log per case lets the count below see only this case's messages.
        log.logger().clear();
        const std::string path = write(c.name, c.bytes);
        EXPECT_EQ(manager->get(path.c_str(), true), nullptr);
        EXPECT_EQ(manager->getCachedCount(), 0u);
        EXPECT_EQ(manager->getLastError(), c.check);
        // Each refusal is logged exactly once, in the form "Scene file refused: <path>: <reason>",
        // with the same reason returned by getLastError.
        EXPECT_EQ(count(log.logger(), std::string("Scene file refused: ") + path + ": " + c.check), 1u);
    }
}

TEST_F(CResFileManagerTest, DependencyIsLoadedFirstAndKept)
{
    Writer dep;
    // The dependency's base carries kDependencyBit, so the main file's references into it are its
    // file offsets with that bit set.
    dep.setBase(res::File::kDependencyBit);
    const uint32_t shared = dep.alloc(4);
    dep.u32(shared, 77);
    const std::string depPath = write("dep.bdae", dep.finish());
    Writer w;
    w.setDependency(depPath);
    // Stores right after the main file's root record an address made of the dependency bit plus
    // the file offset of the shared value 77.
    w.address(w.alloc(4), res::File::kDependencyBit + dep.fileOffsetOfData(shared));
    const std::string path = write("main.bdae", w.finish());
    CResFile* file = manager->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    // Loading the main file also loads and caches the dependency it names.
    EXPECT_EQ(manager->getCachedCount(), 2u);
    ASSERT_NE(file->getDependency(), nullptr);
    // Reads the reference stored just past the root record and resolves it through the main file
    // into the dependency's data.
    const uint32_t ref = reinterpret_cast<const uint32_t*>(file->getRoot() + 1)[0];
    const auto* value = file->as<uint32_t>(ref);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 77u);
    // A file that names itself as its dependency is not read forever: it goes without one.
    Writer self;
    const std::string selfPath = dir.file("self.bdae");
    self.setDependency(selfPath);
    write("self.bdae", self.finish());
    CResFile* selfFile = manager->get(selfPath.c_str(), true);
    ASSERT_NE(selfFile, nullptr);
    EXPECT_EQ(selfFile->getDependency(), nullptr);
}

TEST_F(CResFileManagerTest, InMemoryFileIsRelocatedInPlaceOnce)
{
    std::string bytes = formats::bres::minimalScene();
    auto* memory = test::memoryFile(bytes, "memory.bdae");
    // The third argument marks the file as in memory; the test expects its root inside the
    // caller's own buffer, 92 bytes in, and a second get to return the cached object.
    CResFile* file = manager->get(memory, true, true);
    ASSERT_NE(file, nullptr);
    int32_t position = 0;
    EXPECT_EQ(reinterpret_cast<const void*>(file->getRoot()),
              static_cast<const uint8_t*>(memory->getBuffer(&position)) + 92);
    EXPECT_EQ(manager->get(memory, true, true), file);
    memory->drop();
}

// A material whose effect lives in another file keeps that file loaded, and lets it go with itself.
TEST_F(CResFileManagerTest, ExternalEffectHoldsItsFileAsLongAsTheMaterial)
{
    Writer fx;
    formats::bres::addEffects(fx, {{"glow", {{"t", {{}}}}, {}}});
    write("fx.bdae", fx.finish());
    Writer w;
    // The material points at the effect "#glow" in fx.bdae, so opening the scene's database caches
    // both files.
    formats::bres::addMaterials(w, {{"m", -1, "#glow", "fx.bdae", {}}});
    const std::string path = write("scene.bdae", w.finish());
    {
        CColladaDatabase db(path.c_str());
        ASSERT_TRUE(db.isValid());
        EXPECT_EQ(manager->getCachedCount(), 2u);
        CResFile* file = db.getResFile();
        const auto materials = file->get(file->getRoot()->materials);
        ASSERT_EQ(materials.size(), 1u);
        const CColladaDatabase* from = nullptr;
        // Returns the effect record and, through from, the database it came from, whose strings
        // name the effect.
        SEffect* effect = file->getExternalEffect(&materials[0], &from);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(from, nullptr);
        EXPECT_STREQ(from->str(effect->id), "glow");
    }
    // When the database goes out of scope, the material's file and the effect's file are both
    // unloaded.
    EXPECT_EQ(manager->getCachedCount(), 0u);
}

TEST_F(CResFileManagerTest, SharedMorphTargetsBecomeReferencesOnce)
{
    // Two geometries; two morph controllers over one morph record whose target is geometry 1.
    Writer w;
    // The vector written at 0x64 is the one read back as getRoot()->geometries below: two entries
    // of 16 bytes.
    w.newVec(0x64, 2, 16);
    const uint32_t morph = w.alloc(0x20);
    const uint32_t targets = w.newVec(morph + 0x10, 1, 4);
    w.u32(targets, 1);
    const uint32_t controllers = w.newVec(0x6C, 2, 12);
    for (uint32_t i = 0; i < 2; ++i) {
        w.u32(controllers + 12 * i, 1);
        w.str(controllers + 12 * i + 4, i ? "morphB" : "morphA");
        // Both controllers point at the same morph record, so the rewrite of its target must
        // happen only once.
        w.ptr(controllers + 12 * i + 8, morph);
    }
    const std::string path = write("morphs.bdae", w.finish());
    CResFile* file = manager->get(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    const SController* c = file->at(file->getRoot()->controllers, 1);
    ASSERT_NE(c, nullptr);
    const SMorph* record = file->as<SMorph>(c->data);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(file->get(record->targets).size(), 1u);
    EXPECT_EQ(file->get(record->targets)[0], file->refOf(file->at(file->getRoot()->geometries, 1)));
}

}  // namespace
}  // namespace pravik::collada
