/*
 * Indexes the stored members of a sound archive by lookup name. The index comes from a member
 * table read through ZipTableSerializer or, when the serializer reports status 1, from walking
 * local headers from the start of the archive file. Every offset and size is checked against the
 * archive length measured at construction. Each problem goes to stderr and is counted in one
 * counter shared by all readers. getFileInfo answers lookups from the map without touching the
 * file, while damagedMembers reopens the archive to compare stored bytes with their CRC-32.
 */
#include "audio/CZipReader.h"
#include "base/TerminalText.h"
#include "audio/KezEndian.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/FileSystemInterface.h"
#include "audio/ZipTableSerializer.h"
#include "audio/decoders/FileFormatConversion.h"

namespace kez {

namespace {

// Names must be shorter than this, so each one fits the zeroed buffers of kMaxName + 1 bytes
// together with its terminating NUL.
constexpr int kMaxName = 1024;

// Shared by every CZipReader in the process; WarningCount reports it.
int g_warnings = 0;

// Names the archive as the data folder names it when it lies there ("3.bar").
void warn(const std::string& archive, const char* what) {
    // Example: with the data folder "/data/" and the archive "/data/3.bar", the line shows
    // "3.bar"; a path outside the folder, or equal to it, is shown whole.
    ++g_warnings;
    const std::string& folder = FileFormatConversion::AppDataFolder();
    const bool inside =
        !folder.empty() && archive.size() > folder.size() && archive.compare(0, folder.size(), folder) == 0;
    const std::string shown = base::terminalText(inside ? archive.substr(folder.size()) : archive);
    std::fprintf(stderr, "quendrax: kez: sound archive %s: %s\n", shown.c_str(), what);
}

// Returns -1 for a null file or a failed seek; otherwise it returns the Tell position after
// seeking with origin 2, then seeks to offset 0 with origin 0.
long long measure(FileInterface* file) {
    if (!file || file->Seek(0, KezFileSeekOrigin(2)) != 0) return -1;
    const long long size = file->Tell();
    file->Seek(0, KezFileSeekOrigin(0));
    return size;
}

}  // namespace

CZipReader::CZipReader(const char* archivePath, bool ignoreCase, bool ignorePaths)
    : path(archivePath ? archivePath : ""), ignoreCase(ignoreCase), ignorePaths(ignorePaths) {
    // A null path leaves the reader invalid, with an empty path and no members.
    if (!archivePath) return;
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    // The archive's own files always come from the disk.
    bool found = false;  // a missing archive is no damaged one: its caller says it is missing
    // archiveSize stays 0 when the file cannot be opened, so afterwards only offset 0 with size 0
    // passes inArchive.
    if (FileInterface* probe = fs->OpenFile(path.c_str(), KezFileAccessMode(6))) {
        archiveSize = measure(probe);
        fs->CloseFile(probe);
        found = true;
    }
    ZipTableSerializer serializer(path.c_str(), KezZipStream_Read);
    // Status 0 means a member table is read; the serializer's own file path, when it has one,
    // replaces the given path.
    if (serializer.GetStatus() == 0) {
        if (ImportHeader(serializer)) {
            if (serializer.GetFilePath()) path = serializer.GetFilePath();
            valid = true;
        }
    } else if (serializer.GetStatus() == 1) {
        serializer.Close();
        file = fs->OpenFile(path.c_str(), KezFileAccessMode(6));
        if (file) {
            valid = true;
            path = file->GetFilePath();
            file->Seek(0, KezFileSeekOrigin(0));
            while (scanLocalHeader()) {}
        }
    } else if (found && archiveSize >= 0) {
        warn(path, "member table trailer announces an impossible length");
    }
}

CZipReader::~CZipReader() {
    // Only the walk keeps a file open; after a table import `file` stays null.
    if (file) FileSystemInterface::GetInstance()->CloseFile(file);
}

// Written as size <= archiveSize - offset, which cannot overflow once offset <= archiveSize holds.
// Example: with archiveSize 100 and offset 90, size 10 passes and size 11 fails.
bool CZipReader::inArchive(long long offset, long long size) const {
    return offset >= 0 && size >= 0 && offset <= archiveSize && size <= archiveSize - offset;
}

// Reads one local header at the current position and leaves the file at the next header. False
// ends the walk; true continues it, even when this member was skipped.
bool CZipReader::scanLocalHeader() {
    unsigned char raw[30] = {};
    if (file->Read(raw, 1, 30) != 30) return false;
    SZipFileEntry entry;
    SZipFileDataHeader& h = entry.header;
    // Fields are decoded from fixed little-endian offsets in the 30 bytes. A signature other than
    // the two accepted ones ends the walk without a warning.
    h.Sig = le32(raw);
    if (h.Sig != kSignaturePK && h.Sig != kSignatureQL) return false;
    h.VersionToExtract = int16_t(le16(raw + 4));
    h.GeneralBitFlag = int16_t(le16(raw + 6));
    h.CompressionMethod = int16_t(le16(raw + 8));
    h.LastModFileTime = int16_t(le16(raw + 10));
    h.LastModFileDate = int16_t(le16(raw + 12));
    h.CRC32 = le32(raw + 14);
    h.DataDescriptorCompressedSize = le32(raw + 18);
    h.DataDescriptorUncompressedSize = le32(raw + 22);
    h.FilenameLength = int16_t(le16(raw + 26));
    h.ExtraFieldLength = int16_t(le16(raw + 28));

    // A stored length of 32768 or more reads as negative through int16_t and is refused here, like
    // any length of kMaxName or more.
    if (h.FilenameLength < 0 || h.FilenameLength >= kMaxName) {
        warn(path, "member name length out of range; walk stopped");
        return false;
    }
    // The buffer is zero-filled, so the name read into it is terminated without writing a NUL.
    char name[kMaxName + 1] = {};
    if (h.FilenameLength > 0 && file->Read(name, 1, h.FilenameLength) != h.FilenameLength) {
        warn(path, "truncated member name; walk stopped");
        return false;
    }
    entry.zipFileName = name;
    extractFilename(&entry);
    // Cast back to uint16_t so that an extra length above 32767 is skipped as the positive count
    // the header stores.
    const uint16_t extra = uint16_t(h.ExtraFieldLength);
    if (extra != 0 && file->Seek(extra, KezFileSeekOrigin(1)) != 0) return false;
    // Sizes in a data descriptor are not where the walk needs them: the next header cannot be found.
    if (h.GeneralBitFlag & 0x8) {
        warn(path, "member with a data descriptor refused; walk stopped");
        return false;
    }
    // The data starts right after the name and the extra field. The compressed size must fit in
    // the archive before the walk jumps over it, since the jump decides where the next header is
    // read.
    const long long dataPos = file->Tell();
    if (!inArchive(dataPos, h.DataDescriptorCompressedSize)) {
        warn(path, "member runs past the end of the archive; walk stopped");
        return false;
    }
    entry.fileDataPosition = int32_t(dataPos);
    if (file->Seek(int(dataPos + h.DataDescriptorCompressedSize), KezFileSeekOrigin(0)) != 0) return false;
    // Only the served (uncompressed) size is checked here. A member that fails it is left out of
    // the map, but the walk goes on because the jump above already succeeded.
    if (!inArchive(dataPos, h.DataDescriptorUncompressedSize)) {
        warn(path, "member size past the end of the archive; member skipped");
        return true;
    }
    // A later member with the same lookup key replaces the earlier one.
    members[entry.simpleFileName] = entry;
    return true;
}

// Returns false only for a serializer whose status is not 0. A missing or non-positive count gives
// true with no members, and a stop part-way keeps the members added before it.
bool CZipReader::ImportHeader(ZipTableSerializer& s) {
    if (s.GetStatus() != 0) return false;
    int count = 0;
    if (!s.ReadInt(count) || count <= 0) return true;
    // The table lies in the last tableLength bytes before the trailer; entries must stay there.
    for (int i = 0; i < count; ++i) {
        int nameLength = 0;
        if (!s.ReadInt(nameLength)) break;
        if (nameLength < 0 || nameLength >= kMaxName) {
            warn(path, "table name length out of range; import stopped");
            break;
        }
        char name[kMaxName + 1] = {};
        // A short read of the name ends the import without a warning.
        if (nameLength > 0 && s.Read(name, unsigned(nameLength)) != unsigned(nameLength)) break;
        SZipFileEntry entry;
        entry.zipFileName = name;
        SZipFileDataHeader& h = entry.header;
        int offset = 0, compressed = 0, uncompressed = 0;
        short flags = 0, method = 0, extra = 0;
        if (!s.ReadInt(offset) || !s.ReadShort(flags) || !s.ReadShort(method) || !s.ReadInt(compressed) ||
            !s.ReadInt(uncompressed) || !s.ReadShort(extra)) {
            warn(path, "truncated member table; import stopped");
            break;
        }
        // A table gives no CRC, version or dates. The CRC is set to kUnknownCRC, so damagedMembers
        // reads it from the local header instead, and the other fields get -1.
        h.Sig = kSignatureQL;
        h.VersionToExtract = h.LastModFileTime = h.LastModFileDate = -1;
        h.CRC32 = 0xFFFFFFFFu;
        h.GeneralBitFlag = flags;
        h.CompressionMethod = method;
        h.DataDescriptorCompressedSize = uint32_t(compressed);
        h.DataDescriptorUncompressedSize = uint32_t(uncompressed);
        h.FilenameLength = int16_t(nameLength);
        h.ExtraFieldLength = extra;
        entry.fileDataPosition = offset;
        extractFilename(&entry);
        if (flags & 0x8) {
            warn(path, "table member with a data descriptor refused");
            continue;
        }
        // The check uses the uncompressed size, which is the size getFileInfo serves.
        if (!inArchive(offset, uint32_t(uncompressed))) {
            warn(path, "table member outside the archive skipped");
            continue;
        }
        members[entry.simpleFileName] = entry;
    }
    return true;
}

// Writes the same fields in the same order that ImportHeader reads them, with members in key
// order. An empty map writes nothing, not even a count.
int CZipReader::ExportHeader(ZipTableSerializer& s) {
    if (members.empty()) return 0;
    s.WriteInt(int(members.size()));
    for (const auto& [key, e] : members) {
        s.WriteInt(int(e.zipFileName.size()));
        s.Write(e.zipFileName.data(), unsigned(e.zipFileName.size()));
        s.WriteInt(e.fileDataPosition);
        s.WriteShort(e.header.GeneralBitFlag);
        s.WriteShort(e.header.CompressionMethod);
        s.WriteInt(int(e.header.DataDescriptorCompressedSize));
        s.WriteInt(int(e.header.DataDescriptorUncompressedSize));
        s.WriteShort(e.header.ExtraFieldLength);
    }
    return 1;
}

// Example with both options set: "Sfx/Boom.wav" becomes zipFileName "sfx/boom.wav", simpleFileName
// "boom.wav" and path "sfx/". Without ignorePaths the key is the whole "sfx/boom.wav". Only ASCII
// A-Z are lowered.
void CZipReader::extractFilename(SZipFileEntry* entry) {
    // A member with a zero name length keeps an empty simpleFileName and is stored under the empty
    // key.
    if (entry->header.FilenameLength == 0) return;
    std::string& name = entry->zipFileName;
    if (ignoreCase)
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
    const size_t slash = name.rfind('/');
    // A name whose only '/' is its first character counts as having no directory part.
    if (slash == std::string::npos || slash == 0) {
        entry->simpleFileName = name;
        entry->path.clear();
    } else {
        entry->simpleFileName = name.substr(slash + 1);
        entry->path = name.substr(0, slash + 1);
    }
    if (!ignorePaths) entry->simpleFileName = name;
}

// Unlike extractFilename, this also splits at a backslash, so a lookup for sfx\boom.wav finds the
// key "boom.wav".
std::string_view CZipReader::deletePathFromFilename(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos || slash == 0 ? name : name.substr(slash + 1);
}

// The key is prepared the way extractFilename built the stored keys: the directory is dropped when
// paths are ignored, and A-Z are lowered when case is ignored. A name of up to 256 bytes is
// lowered in the stack buffer; a longer one is copied into longName first.
bool CZipReader::getFileInfo(const char* name, int& offset, int& size, uint32_t& crc) {
    if (!name) return false;
    std::string_view key(name);
    if (ignorePaths) key = deletePathFromFilename(key);
    char lowered[256];
    std::string longName;  // only for a name longer than the buffer
    if (ignoreCase) {
        char* out = lowered;
        if (key.size() > sizeof lowered) {
            longName.assign(key);
            out = longName.data();
        } else {
            std::copy(key.begin(), key.end(), lowered);
        }
        for (size_t i = 0; i < key.size(); ++i)
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] + 32);
        key = std::string_view(out, key.size());
    }
    auto it = members.find(key);
    // A member with a compression method other than 0 is reported as absent, exactly like an
    // unknown name.
    if (it == members.end() || it->second.header.CompressionMethod != 0) return false;
    offset = it->second.fileDataPosition;
    size = int(it->second.header.DataDescriptorUncompressedSize);
    crc = it->second.header.CRC32;
    return true;
}

bool CZipReader::getFileInfo(const char* name, int& offset, int& size) {
    uint32_t crc = 0;
    return getFileInfo(name, offset, size, crc);
}

int CZipReader::WarningCount() { return g_warnings; }

// Opens its own handle on the archive, so the walk's `file` and its position are not touched. An
// invalid reader or a failed open gives 0.
int CZipReader::damagedMembers(std::string& first) const {
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    FileInterface* archive = valid ? fs->OpenFile(path.c_str(), KezFileAccessMode(6)) : nullptr;
    if (!archive) return 0;
    std::vector<unsigned char> block(64 * 1024);
    int damaged = 0;
    for (const auto& [key, entry] : members) {
        const SZipFileDataHeader& h = entry.header;
        const long long size = h.DataDescriptorCompressedSize;
        uint32_t crc = h.CRC32;
        // Example: data at offset 1000 with an 8-byte name and no extra field puts the local
        // header at 1000 - 30 - 8 = 962.
        if (crc == kUnknownCRC) {
            // From a member table: the CRC is in the member's local header, before its name and extra field.
            const long long at =
                entry.fileDataPosition - 30LL - uint16_t(h.FilenameLength) - uint16_t(h.ExtraFieldLength);
            unsigned char local[30];
            // A member whose local header cannot be read, or carries neither signature, is skipped
            // rather than counted as damaged.
            if (!inArchive(at, 30) || archive->Seek(int(at), KezFileSeekOrigin(0)) != 0 ||
                archive->Read(local, 1, 30) != 30 || (le32(local) != kSignaturePK && le32(local) != kSignatureQL))
                continue;
            crc = le32(local + 14);
        }
        // Members that are not stored, run past the archive, or cannot be reached by seeking are
        // skipped. The compressed size is the number of bytes summed.
        if (h.CompressionMethod != 0 || !inArchive(entry.fileDataPosition, size) ||
            archive->Seek(entry.fileDataPosition, KezFileSeekOrigin(0)) != 0)
            continue;
        uLong sum = crc32(0, nullptr, 0);
        long long left = size;
        // Reads in 64 KiB blocks. A short read leaves `left` above 0, and the member is neither
        // counted nor reported.
        while (left > 0) {
            const int n = int(std::min<long long>(left, (long long)block.size()));
            if (archive->Read(block.data(), 1, n) != n) break;
            sum = crc32(sum, block.data(), uInt(n));
            left -= n;
        }
        // The post-increment tests the count before adding one, so `first` is written only for the
        // first mismatch.
        if (left == 0 && uint32_t(sum) != crc && damaged++ == 0) first = entry.zipFileName;
    }
    fs->CloseFile(archive);
    return damaged;
}

}  // namespace kez
