/*
 * Tests the sound-archive reader, both directly and through the file-system singleton. Each test
 * builds an archive in memory with the test builder, writes it to a temporary folder, installs it
 * with SetArchive and reads members back through OpenFile, Read and Seek. The fixture destroys the
 * singleton after each test, so no archive carries over from one test to the next. The tests cover
 * case-blind lookup, the windows that limit reads and seeks to one member, damaged archives, the
 * order of archive and disk, the exported table, and StreamCFile reading a member.
 */
#include "audio/CZipReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "audio/FileSystemInterface.h"
#include "audio/StreamCFile.h"
#include "audio/ZipTableSerializer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using kez::FileInterface;
using kez::FileSystemInterface;
using kez::KezFileAccessMode;
using kez::KezFileSeekOrigin;

// A header signature other than the usual ZIP local-header one (0x04034B50), given to the music
// member; the reader must still serve that member.
constexpr uint32_t kQL = 0x05044C51;

class SoundArchive : public ::testing::Test {
protected:
    // Without this, an archive installed by one test would still be searched in the next.
    void TearDown() override { FileSystemInterface::DestroyInstance(); }
    FileSystemInterface* fs() { return FileSystemInterface::GetInstance(); }

    // Returns "<absent>" when the open fails, so a missing member is told apart from an empty one.
    std::string readMember(const std::string& name)
    {
        FileInterface* f = fs()->OpenFile(name.c_str(), KezFileAccessMode(6));
        if (!f)
            return "<absent>";
        std::string out;
        // Seven bytes is smaller than most members, so the loop crosses chunk edges; the 300-byte
        // member takes 43 reads that return data.
        char buf[7];
        int n;
        while ((n = f->Read(buf, 1, sizeof buf)) > 0)
            out.append(buf, size_t(n));
        fs()->CloseFile(f);
        return out;
    }

    test::TempDir dir;
};

// Four members: a plain stored one, one with the custom signature, one with an added field, and
// one with method 8 (deflate), which the reader must refuse to serve.
test::ArchiveBuilder gameArchive()
{
    test::ArchiveBuilder b;
    b.add("3/SFX/interface/sfx_menu_confirm.mpc", "confirm-bytes")
        .add("3/Music/m_title.it", std::string(300, 'm'), kQL)  // the engine's own signature
        .add("3/sfx_bonus.wav", "bonus", 0x04034B50, 0, 0, "xtra")
        .add("3/deflated.wav", "zzzz", 0x04034B50, 8);
    return b;
}

// The same expectations must hold whether the reader walks the local headers or uses the appended
// table.
TEST_F(SoundArchive, MembersReadBackByteExactWithAndWithoutTable)
{
    for (bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "appended ZET_ table" : "local headers only");
        const std::string bytes = gameArchive().bytes(withTable);
        // The custom signature must sit on exactly one header, so reading the music member back
        // shows the reader accepted it.
        if (!withTable) {
            // Exactly one header carries the bytes 51 4C 04 05.
            EXPECT_EQ(bytes.find("\x51\x4C\x04\x05"), bytes.rfind("\x51\x4C\x04\x05"));
            EXPECT_NE(bytes.find("\x51\x4C\x04\x05"), std::string::npos);
        }
        ASSERT_EQ(fs()->SetArchive(dir.write("3.bar", bytes).c_str(), true, false, true), 0);
        // Lookup ignores case in both the folder and the file name.
        EXPECT_EQ(readMember("3/SFX/Interface/SFX_MENU_CONFIRM.MPC"), "confirm-bytes");
        EXPECT_EQ(readMember("3/music/M_Title.it"), std::string(300, 'm'));
        EXPECT_EQ(readMember("3/sfx_bonus.wav"), "bonus");
        EXPECT_EQ(readMember("sfx_bonus.wav"), "<absent>");   // paths are kept
        EXPECT_EQ(readMember("3/deflated.wav"), "<absent>");  // only stored members are served
        // Clears the installed archive, so the second pass installs its own archive from scratch.
        FileSystemInterface::DestroyInstance();
    }
}

TEST_F(SoundArchive, TableOfOneMemberHasTheDocumentedLength)
{
    const std::string bytes = test::ArchiveBuilder().add("a.wav", "x").bytes(true);
    uint32_t L;
    // The last four bytes hold the table's length, and "ZET_" comes just before them.
    std::memcpy(&L, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(L, 39u);  // 4 count + 27 entry + 8 trailer
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "ZET_");
}

// "pad" comes first, so the window of "w" starts at a non-zero offset in the file. The table shows
// origin 0 counting from the start, 1 from the current position and 2 from the end. For example,
// Seek(10, 1) from 50 lands on 60.
TEST_F(SoundArchive, WindowSeekTable)
{
    ASSERT_EQ(fs()->SetArchive(dir.write("3.bar", test::ArchiveBuilder()
                                                      .add("pad", "0123456789")
                                                      .add("w", std::string(100, 'w'))
                                                      .add("ten", "abcdefghij")
                                                      .bytes(false))
                                   .c_str(),
                               true, false, true),
              0);
    FileInterface* w = fs()->OpenFile("w", KezFileAccessMode(6));
    ASSERT_NE(w, nullptr);
    // A refused seek past the end keeps the position, while a refused seek before the start makes
    // Tell report -1. For example, Seek(-61, 1) from 60 would reach -1, so it is refused and Tell
    // then gives -1; the later Seek(100, 0) recovers from that.
    const struct {
        int offset, origin, result, tell;
    } kSeeks[] = {
        {0, 2, 0, 100}, {-100, 2, 0, 0}, {-101, 2, -1, -1}, {1, 2, -1, 100},  {101, 0, -1, 100},
        {50, 0, 0, 50}, {10, 1, 0, 60},  {-61, 1, -1, -1},  {100, 0, 0, 100}, {-1, 0, -1, -1},
    };
    for (const auto& s : kSeeks) {
        SCOPED_TRACE(testing::Message() << "Seek(" << s.offset << ", " << s.origin << ")");
        EXPECT_EQ(w->Seek(s.offset, KezFileSeekOrigin(s.origin)), s.result);
        EXPECT_EQ(w->Tell(), s.tell);
    }
    fs()->CloseFile(w);

    FileInterface* ten = fs()->OpenFile("ten", KezFileAccessMode(6));
    ASSERT_NE(ten, nullptr);
    // At offset 8 only "ij" is left. One 4-byte element does not fit, so Read returns 0, while
    // four 1-byte elements yield 2. Members cannot be written.
    char buf[8] = {};
    ASSERT_EQ(ten->Seek(8, KezFileSeekOrigin(0)), 0);
    EXPECT_EQ(ten->Read(buf, 4, 1), 0);  // the element does not fit
    EXPECT_EQ(ten->Read(buf, 1, 4), 2);
    EXPECT_EQ(std::string(buf, 2), "ij");
    EXPECT_EQ(ten->Write("no", 1, 2), 0);
    fs()->CloseFile(ten);
}

// Two names that differ only in case name the same member, and the later one, "second", wins. The
// third constructor argument chooses whether lookups match the whole path (false) or only the file
// name (true).
TEST_F(SoundArchive, LookupRulesAndLaterMemberWins)
{
    const std::string bytes = test::ArchiveBuilder()
                                  .add("SFX/Boom.WAV", "first")
                                  .add("sfx/boom.wav", "second")
                                  .add("sfx\\back.wav", "back")
                                  .bytes(false);
    const std::string path = dir.write("a.bar", bytes);
    kez::CZipReader keepPaths(path.c_str(), true, false);
    kez::CZipReader noPaths(path.c_str(), true, true);
    const struct {
        kez::CZipReader* r;
        const char* name;
        bool found;
    } kCases[] = {
        {&keepPaths, "sfx/boom.wav", true},     {&keepPaths, "SFX/BOOM.wav", true},
        {&keepPaths, "boom.wav", false},        {&noPaths, "any/dir/boom.wav", true},
        {&noPaths, "any\\dir\\boom.wav", true}, {&noPaths, "sfx\\back.wav", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The -7 sentinel shows that a miss leaves both outputs untouched.
        int offset = -7, size = -7;
        EXPECT_EQ(c.r->getFileInfo(c.name, offset, size), c.found);
        if (c.found)
            EXPECT_EQ(bytes.substr(size_t(offset), size_t(size)), "second");
        else
            EXPECT_EQ(offset, -7);
    }
}

// Each damaged archive must either open or be refused, with no hang. Only a bad trailer length
// makes SetArchive return -1; the other damage still installs an archive, with "a.wav" found or
// not.
TEST_F(SoundArchive, HostileArchivesAreRefusedWithoutHang)
{
    const std::string good = test::ArchiveBuilder().add("a.wav", "aaaa").add("b.wav", "bbbb").bytes(false);
    auto patched = [&](size_t at, std::string with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    std::string hugeSize = good, hugeTable = test::ArchiveBuilder().add("a.wav", "aaaa").bytes(true);
    // Offset 18 of a ZIP local header is the compressed size. Setting it to -8 would step the
    // header walk backwards.
    hugeSize.replace(18, 4, "\xF8\xFF\xFF\xFF");  // compressed size -8: would walk backwards
    std::string tableL8 = hugeTable, tableBeyond = hugeTable, tableOffset = hugeTable, tableCount = hugeTable;
    tableL8.replace(tableL8.size() - 4, 4, std::string("\x08\0\0\0", 4));
    tableBeyond.replace(tableBeyond.size() - 4, 4, "\xFF\xFF\xFF\x7F");
    // A table of one member is 39 bytes long, as the test above checks, so the table starts 39
    // bytes before the end.
    const size_t tableStart = hugeTable.size() - 39;
    tableOffset.replace(tableStart + 4 + 4 + 5, 4, "\xFF\xFF\xFF\x0F");  // data offset far past the end
    tableCount.replace(tableStart, 4, "\xFF\xFF\xFF\x7F");               // count far beyond the table

    const struct {
        const char* why;
        std::string bytes;
        int setArchive;
        bool aFound;
    } kCases[] = {
        {"empty file", "", 0, false},
        {"garbage", std::string(64, '\x7F'), 0, false},
        {"truncated header", good.substr(0, 20), 0, false},
        {"truncated data", good.substr(0, good.size() - 10), 0, true},
        {"compressed size walks backwards", hugeSize, 0, false},
        {"negative name length", patched(26, "\xFF\xFF"), 0, false},
        {"data descriptor member", patched(6, std::string("\x08\0", 2)), 0, false},
        {"trailer length 8", tableL8, -1, false},
        {"trailer length beyond the file", tableBeyond, -1, false},
        {"table offset past the end", tableOffset, 0, false},
        {"table count beyond the table", tableCount, 0, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.write("h.bar", c.bytes);
        EXPECT_EQ(fs()->SetArchive(path.c_str(), true, false, true), c.setArchive);
        int offset = 0, size = 0;
        // The install may have been refused, so Archive() can be null.
        const bool found = fs()->Archive() && fs()->Archive()->getFileInfo("a.wav", offset, size);
        EXPECT_EQ(found, c.aFound);
        if (found) {
            // Any member that is found must lie entirely inside the file. The sum is done in 64
            // bits so it cannot overflow.
            EXPECT_LE(int64_t(offset) + size, int64_t(c.bytes.size()));
        }
    }
    // A missing archive is not blamed for a damage it cannot have.
    const int warnings = kez::CZipReader::WarningCount();
    testing::internal::CaptureStderr();
    EXPECT_EQ(fs()->SetArchive(dir.file("missing.bar").c_str(), true, false, true), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(kez::CZipReader::WarningCount(), warnings);
    EXPECT_EQ(fs()->Archive(), nullptr);
}

// The relative archive name is resolved when SetArchive is called, so a later chdir still finds
// the archive.
TEST_F(SoundArchive, WritingModesGoToTheDiskAndThePathSurvivesChdir)
{
    const std::string bytes = test::ArchiveBuilder().add("save.dat", "archived").bytes(false);
    const std::string archive = dir.write("3.bar", bytes);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(fs()->SetArchive("3.bar", true, false, true), 0);  // relative
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    EXPECT_EQ(readMember("save.dat"), "archived");  // the archive is found again from elsewhere

    const std::string onDisk = dir.file("save.dat");
    FileInterface* w = fs()->OpenFile(onDisk.c_str(), KezFileAccessMode(10));  // "w+b"
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Write("disk", 1, 4), 4);
    fs()->CloseFile(w);
    // Opening a member's name for writing gives a plain disk file, not a FileLimited window; it is
    // created in the temporary folder and removed below.
    FileInterface* rw = fs()->OpenFile("save.dat", KezFileAccessMode(10));  // member name, writing
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(dynamic_cast<kez::FileLimited*>(rw), nullptr);
    fs()->CloseFile(rw);
    std::remove("save.dat");
    std::filesystem::current_path(old);
    EXPECT_EQ(test::readFile(archive), bytes);  // never truncated
    EXPECT_EQ(test::readFile(onDisk), "disk");
}

// The archive member is stored under an absolute name, so a pushed folder can reach it.
TEST_F(SoundArchive, ArchiveOrderDirectoriesAndGetDirectory)
{
    dir.write("music/a.wav", "disk-a");
    dir.write("musica.wav", "disk-musica");
    const std::string base = dir.path().string() + "/";
    ASSERT_EQ(fs()->SetArchive(
                  dir.write("3.bar", test::ArchiveBuilder().add(base + "music/a.wav", "arch-a").bytes(false)).c_str(),
                  true, false, true),
              0);
    // A pushed folder is prefixed exactly as given. With the trailing slash the name becomes
    // base/music/a.wav, the archive member; without it, the name becomes base/musica.wav, the disk
    // file.
    EXPECT_EQ(fs()->PushDirectory((base + "music/").c_str()), 0);
    EXPECT_EQ(readMember("a.wav"), "arch-a");
    EXPECT_EQ(fs()->PopDirectory(), 0);
    EXPECT_EQ(fs()->PushDirectory((base + "music").c_str()), 0);
    EXPECT_EQ(readMember("a.wav"), "disk-musica");
    EXPECT_EQ(fs()->PopDirectory(), 0);
    // Popping an empty stack, or pushing null, fails.
    EXPECT_EQ(fs()->PopDirectory(), -1);
    EXPECT_EQ(fs()->PushDirectory(nullptr), -1);

    // With the last argument false, the disk is searched before the archive.
    ASSERT_EQ(fs()->SetArchive(dir.file("3.bar").c_str(), true, false, false), 0);
    EXPECT_EQ(readMember(base + "music/a.wav"), "disk-a");  // disk first now

    char d[16] = "unchanged";
    // "ab/cd/" plus its terminator needs 7 bytes, so a 5-byte buffer is refused and left
    // unchanged. A path with no slash fails and leaves the buffer empty.
    EXPECT_EQ(FileSystemInterface::GetDirectory(d, 5, "ab/cd/e"), -1);
    EXPECT_STREQ(d, "unchanged");
    EXPECT_EQ(FileSystemInterface::GetDirectory(d, 7, "ab/cd/e"), 0);
    EXPECT_STREQ(d, "ab/cd/");
    EXPECT_EQ(FileSystemInterface::GetDirectory(d, 7, "plain"), -1);
    EXPECT_STREQ(d, "");
}

TEST_F(SoundArchive, ExportedTableImportsBackLowerCased)
{
    const std::string path = dir.write("x.bar", test::ArchiveBuilder().add("SFX/Loud.WAV", "loud").bytes(false));
    {
        kez::CZipReader reader(path.c_str(), true, false);
        kez::ZipTableSerializer out(path.c_str(), kez::KezZipStream_Append);
        ASSERT_EQ(out.GetStatus(), 1);
        EXPECT_EQ(reader.ExportHeader(out), 1);
    }
    // The file already carries a table, so a second append is refused.
    kez::ZipTableSerializer again(path.c_str(), kez::KezZipStream_Append);
    EXPECT_EQ(again.GetStatus(), -1);  // one table only
    const std::string bytes = test::readFile(path);
    EXPECT_NE(bytes.find("sfx/loud.wav"), std::string::npos);
    ASSERT_EQ(fs()->SetArchive(path.c_str(), false, false, true), 0);
    EXPECT_EQ(readMember("sfx/loud.wav"), "loud");
}

// The counting hook replaces the open function that all file access uses.
int s_opens = 0;
void* (*s_realOpen)(const char*, KezFileAccessMode) = nullptr;
void* countingOpen(const char* path, KezFileAccessMode mode)
{
    ++s_opens;
    return s_realOpen(path, mode);
}

TEST_F(SoundArchive, FileStreamReadsAMemberThroughItsWindow)
{
    ASSERT_EQ(fs()->SetArchive(dir.write("3.bar", gameArchive().bytes(true)).c_str(), true, false, true), 0);
    s_realOpen = FileSystemInterface::m_IOFunc.open;
    FileSystemInterface::m_IOFunc.open = countingOpen;
    s_opens = 0;
    // The upper-case name still matches. The size comes from the archive's table, and only making
    // a cursor opens the file.
    kez::StreamCFile stream("3/SFX_BONUS.WAV");
    EXPECT_EQ(stream.Size(), 5);
    EXPECT_EQ(s_opens, 0);  // measured from the archive's table
    kez::StreamCursorInterface* c = stream.CreateNewCursor();
    EXPECT_EQ(s_opens, 1);
    // The hook is restored before any ASSERT can return, so no later test runs with it in place.
    FileSystemInterface::m_IOFunc.open = s_realOpen;
    ASSERT_NE(c, nullptr);
    unsigned char buf[8] = {};
    EXPECT_EQ(c->Read(buf, 8), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "bonus");
    // Here, seeking to the end places the cursor on the last byte, 4 for 5 bytes.
    EXPECT_EQ(c->Seek(0, 2), 0);
    EXPECT_EQ(c->Tell(), 4);
    EXPECT_TRUE(c->EndOfStream());  // one byte left already counts as the end
    // Offset 6 lies past the 5-byte window, so the seek fails and the position stays at 4.
    EXPECT_EQ(c->Seek(6, 0), -1);
    EXPECT_EQ(c->Tell(), 4);  // the cached position was forgotten and asked again
    stream.DestroyCursor(c);

    kez::StreamCFile missing("3/nothing.wav");
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_EQ(missing.CreateNewCursor(), nullptr);
    // An empty name gives no cursor.
    kez::StreamCFile empty("");
    EXPECT_EQ(empty.CreateNewCursor(), nullptr);

    // Searched after the disk, the archive's table is not asked: a disk file of the name wins.
    ASSERT_EQ(fs()->SetArchive(dir.file("3.bar").c_str(), true, false, false), 0);
    // The folder is pushed with a trailing slash, so names resolve to disk/3/....
    fs()->PushDirectory((dir.file("disk") + "/").c_str());
    dir.write("disk/3/sfx_bonus.wav", "from the disk");
    kez::StreamCFile onDisk("3/sfx_bonus.wav");
    // 13 is the length of "from the disk", so the disk file was used, not the 5-byte member.
    EXPECT_EQ(onDisk.Size(), 13);
    fs()->PopDirectory();
}

}  // namespace
