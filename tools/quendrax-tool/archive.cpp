// ls ARCHIVE and cat ARCHIVE MEMBER: the members of a ZIP, pak or LZMA pack as the engine's file
// system sees them. ZIP and pak archives are mounted as the game mounts its archives (case
// folded, paths kept); LZMA packs store no names, so their members are listed by key hash.

#include "Tool.h"
#include "EngineOutput.h"

#include "engine/io/CFileSystem.h"
#include "engine/io/CPakReader.h"
#include "engine/io/CZipLZMAReader.h"
#include "engine/io/CZipReader.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdio>
#include <string>

using namespace pravik::io;

namespace {

enum class Kind { None, Zip, Pak, Lzma };

// Reads the first four bytes and rewinds both before and after, so the mount and the readers that
// reuse this file start at offset 0. A file shorter than four bytes is Kind::None. The bytes are
// assembled little-endian and compared with the two ZIP signatures first; failing those, the test
// on the first two bytes picks pak, and any other file of four or more bytes is taken as an LZMA
// pack.
Kind kindOf(IReadFile* file)
{
    unsigned char head[4] = {};
    file->seek(0, false);
    const int32_t n = file->read(head, 4);
    file->seek(0, false);
    if (n < 4)
        return Kind::None;
    const uint32_t sig = head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24;
    if (sig == CZipReader::SIGNATURE || sig == CZipReader::SIGNATURE_GBMP)
        return Kind::Zip;
    if (head[0] == 'P' || head[1] == 'A')
        return Kind::Pak;
    return Kind::Lzma;
}

// Keeps the file system, the detected kind and the open archive file together, so ls and cat can
// build a reader over the same open file the kind was read from.
struct Mounted {
    boost::intrusive_ptr<CFileSystem> fs;
    Kind kind = Kind::None;
    boost::intrusive_ptr<IReadFile> file;
};

// Opens the archive through the file system and mounts it by its kind; a reason on failure.
const char* mount(const char* name, Mounted& m)
{
    tool::QuietStdout quiet;
    m.fs.reset(new CFileSystem());
    // The false argument adopts the reference createAndOpenFile returns without adding one, so the
    // file is released when the Mounted goes out of scope.
    m.file = boost::intrusive_ptr<IReadFile>(m.fs->createAndOpenFile(name), false);
    if (!m.file)
        return "cannot open the archive";
    // Kind::None returns before any mount is tried; each other kind mounts with its own flags.
    m.kind = kindOf(m.file.get());
    bool ok = false;
    switch (m.kind) {
    case Kind::Zip: ok = m.fs->addZipFileArchive(name, true, false, 1); break;
    case Kind::Pak: ok = m.fs->addPakFileArchive(name, true, false); break;
    case Kind::Lzma: ok = m.fs->addZipLZMAFileArchive(name, false, false, 0); break;
    case Kind::None: return "not a ZIP, pak or LZMA pack";
    }
    // Null means success; callers test the returned reason against null.
    return ok ? nullptr : "cannot mount the archive";
}

int ls(std::span<char* const> args)
{
    if (args.size() != 1)
        return tool::fail("ls", "usage: ls ARCHIVE");
    Mounted m;
    if (const char* reason = mount(args[0], m))
        return tool::fail("ls", std::string(args[0]) + ": " + reason);
    std::string out;
    switch (m.kind) {
    case Kind::Zip: {
        // A separate reader is built over the already-open file to list the members, rather than
        // asking the mounted file system; an archive with no members fails with "no members".
        auto r = boost::intrusive_ptr<CZipReader>(new CZipReader(m.file.get(), true, false, 1), false);
        if (r->getFileCount() == 0)
            return tool::fail("ls", std::string(args[0]) + ": no members");
        for (int32_t i = 0; i < r->getFileCount(); ++i)
            out += std::string(r->getFileInfo(i)->simpleFileName.c_str()) + "\t" +
                   std::to_string(r->getFileInfo(i)->header.UncompressedSize) + "\n";
        break;
    }
    case Kind::Pak: {
        auto r = boost::intrusive_ptr<CPakReader>(new CPakReader(m.file.get(), true, false), false);
        if (r->getFileCount() == 0)
            return tool::fail("ls", std::string(args[0]) + ": no members");
        for (int32_t i = 0; i < r->getFileCount(); ++i)
            out += std::string(r->getFileInfo(i)->simpleFileName.c_str()) + "\t" +
                   std::to_string(r->getFileInfo(i)->length) + "\n";
        break;
    }
    default: {
        auto r = boost::intrusive_ptr<CZipLZMAReader>(new CZipLZMAReader(m.file.get(), false, false, 0), false);
        if (r->getRecordCount() == 0)
            return tool::fail("ls", std::string(args[0]) + ": no members");
        for (int32_t i = 0; i < r->getRecordCount(); ++i) {
            char hash[16];
            // An LZMA member is named "#" plus its 32-bit key hash as eight hex digits, e.g. hash
            // 0x1a2b prints as "#00001a2b", followed by its decompressed size.
            std::snprintf(hash, sizeof hash, "#%08x", uint32_t(r->getRecord(i)->hash));
            out += std::string(hash) + "\t" + std::to_string(r->GetDecompressedSize(r->getRecord(i))) + "\n";
        }
        break;
    }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int cat(std::span<char* const> args)
{
    if (args.size() != 2)
        return tool::fail("cat", "usage: cat ARCHIVE MEMBER");
    Mounted m;
    if (const char* reason = mount(args[0], m))
        return tool::fail("cat", std::string(args[0]) + ": " + reason);
    boost::intrusive_ptr<IReadFile> member;
    {
        // The lookup runs under its own QuietStdout guard, which ends before the member's bytes
        // are written to stdout.
        tool::QuietStdout quiet;
        // Only the mounted archive may answer, not the disk.
        member = boost::intrusive_ptr<IReadFile>(m.fs->createAndOpenFileFromArchives(args[1]), false);
    }
    if (!member)
        return tool::fail("cat", std::string("no member ") + args[1] + " in " + args[0]);
    char buffer[65536];
    // Copies in 64 KiB chunks until read returns 0 or less; a short write to stdout stops the copy
    // with status 1.
    for (int32_t n; (n = member->read(buffer, sizeof buffer)) > 0;)
        if (std::fwrite(buffer, 1, size_t(n), stdout) != size_t(n))
            return tool::fail("cat", "cannot write to standard output");
    return 0;
}

// Constructing these static objects registers ls and cat under these names and usages.
const tool::ToolCommand lsCommand("ls", "ARCHIVE", ls);
const tool::ToolCommand catCommand("cat", "ARCHIVE MEMBER", cat);

}  // namespace
