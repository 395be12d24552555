// The sound cache in the save folder: music modules copied out of the data folder as they are,
// Musepack effects decoded once into 16-bit PCM WAVE files. Eleven steps: 0 the music (1-18),
// 1-9 twelve effects each from 56, 10 the effects 164-179. A good file is never rewritten; new
// files are written whole or not at all (base/AtomicFile.h), so no partial file survives.

#include "framework/CKezManager.h"
#include "engine/core/LittleEndian.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"

#include "audio/decoders/FileFormatConversion.h"
#include "framework/AppPlaybook.h"
#include "framework/DataFileReport.h"
#include "framework/ResourceContext.h"
#include "framework/SoundTable.h"
#include "framework/ViDuz.h"
#include "base/AtomicFile.h"
#include "base/TerminalText.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>

namespace fs = std::filesystem;

int CWavFileChecker::IsWavFileFormatCorrect(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return WAV_MISSING;
    int result = WAV_BAD;
    unsigned char head[12], data[8];
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long L = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        auto le32 = [](const unsigned char* p) { return long(pravik::core::le32(p)); };
        if (L >= 44 && std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
            std::memcmp(head + 8, "WAVE", 4) == 0 && le32(head + 4) == L - 8 && std::fseek(f, 24, SEEK_CUR) == 0 &&
            std::fread(data, 1, 8, f) == 8 && le32(data + 4) == L - 44)
            result = WAV_GOOD;
    }
    std::fclose(f);
    return result;
}

// The source bytes of a music module: through the engine's file system when there is one,
// else from the data folder on disk.
static bool readSource(const char* name, std::vector<uint8_t>& out)
{
    if (GetResourceContext().fileSystem && ViDuz::ReadWholeFile(name, out))
        return true;
    std::ifstream in(std::string(g_appPath) + name, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The length of a music module's source, found the way readSource finds it but without
// reading it; -1 when there is none.
static long long sourceSize(const char* name)
{
    if (pravik::io::IFileSystem* files = GetResourceContext().fileSystem)
        if (pravik::io::IReadFile* file = files->createAndOpenFile(name)) {
            const long long size = file->getSize();
            file->drop();
            if (size >= 0)
                return size;
        }
    std::error_code ec;
    const auto size = fs::file_size(std::string(g_appPath) + name, ec);
    return ec ? -1 : (long long)size;
}

// Why an Impulse Tracker module is damaged (a table, pattern or sample running past its end),
// or null. The player would go on with what it holds; the line names the file.
static const char* moduleDamage(const std::vector<uint8_t>& m)
{
    using pravik::core::le16;
    using pravik::core::le32;
    const size_t size = m.size();
    if (size < 0xC0 || std::memcmp(m.data(), "IMPM", 4) != 0)
        return nullptr;  // not a module of this kind: its own reader judges it
    const size_t orders = le16(&m[0x20]), instruments = le16(&m[0x22]), samples = le16(&m[0x24]),
                 patterns = le16(&m[0x26]);
    const size_t table = 0xC0 + orders;
    if (table + 4 * (instruments + samples + patterns) > size)
        return "its tables run past the end of the file";
    for (size_t i = 0; i < instruments + samples + patterns; ++i) {
        const size_t at = le32(&m[table + 4 * (i)]);
        if (at == 0 && i >= instruments + samples)
            continue;  // an empty pattern
        if (at >= size)
            return "an instrument, sample or pattern lies past the end of the file";
        if (i >= instruments + samples) {
            if (at + 8 > size || at + 8 + le16(&m[at]) > size)
                return "a pattern runs past the end of the file";
        } else if (i >= instruments) {
            if (at + 0x50 > size)
                return "a sample header runs past the end of the file";
            const unsigned flags = m[at + 0x12];
            const size_t length = le32(&m[at + 0x30]), data = le32(&m[at + 0x48]);
            const size_t bytes = length * ((flags & 2) ? 2 : 1) * ((flags & 4) ? 2 : 1);
            if ((flags & 1) && !(flags & 8) && (data > size || bytes > size - data))
                return "a sample's data runs past the end of the file";
        }
    }
    return nullptr;
}

bool CKezManager::CacheCopyWhole(int id)
{
    const std::string cache = CachePath(id);
    std::error_code ec;
    const auto size = cache.empty() ? 0 : fs::file_size(cache, ec);
    if (cache.empty() || ec)
        return false;
    const long long source = sourceSize(SOUND_FILE_NAMES[id]);
    return source < 0 || (long long)size == source;
}

bool CKezManager::ReadMusicSource(const char* name, std::vector<uint8_t>& out) { return readSource(name, out); }

// The cache's folder last named as unable to take a file, empty while none was.
static std::string& refusedFolder()
{
    static std::string folder;
    return folder;
}

// The cache's folder cannot take a file: said once a folder, naming the folder and the reason, so
// that no good data file is blamed for the silence it would otherwise cause.
static void reportCacheFolder(const std::string& why)
{
    if (refusedFolder() == SoundCacheFolder())
        return;
    refusedFolder() = SoundCacheFolder();
    std::fprintf(stderr, "quendrax: sound cache: %s\n",
                 base::tr("{1} cannot be written ({2}); music and sounds play from the data",
                          {base::terminalText(SoundCacheFolder()), why})
                     .c_str());
}

static bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    base::WriteFailure failure;
    if (base::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &failure))
        return true;
    reportCacheFolder(base::systemReason(failure.error));
    return false;
}

std::vector<CKezManager::SCacheReport> CKezManager::RunCacheStep(int step)
{
    std::vector<SCacheReport> report;
    if (step < 0 || step > 10)
        return report;
    std::error_code ec;
    fs::create_directories(SoundCacheFolder(), ec);
    int first, last;
    if (step == 0) {
        first = 1;
        last = 18;
    } else if (step <= 9) {
        first = 56 + 12 * (step - 1);
        last = 67 + 12 * (step - 1);
    } else {
        first = 164;
        last = 179;
    }
    for (int id = first; id <= last; ++id) {
        if (!SOUND_FILE_NAMES[id][0])
            continue;
        const std::string cache = CachePath(id);
        const std::string name = fs::path(cache).filename().string();
        if (step == 0) {
            const bool exists = fs::exists(cache, ec);
            // A cached module is kept only when it is as long as its source.
            if (exists) {
                const long long size = sourceSize(SOUND_FILE_NAMES[id]);
                if (size < 0 || (long long)fs::file_size(cache, ec) == size) {
                    report.push_back({id, name, CACHE_KEPT});
                    continue;
                }
            }
            std::vector<uint8_t> source;
            if (!readSource(SOUND_FILE_NAMES[id], source)) {
                report.push_back({id, name, exists ? CACHE_KEPT : CACHE_FAILED});
                continue;
            }
            if (const char* why = moduleDamage(source))
                ReportDataFile(SOUND_FILE_NAMES[id], why);
            const bool ok = writeWhole(cache, source);
            report.push_back({id, name, !ok ? CACHE_FAILED : exists ? CACHE_REBUILT : CACHE_WRITTEN});
            continue;
        }
        const int check = CWavFileChecker::IsWavFileFormatCorrect(cache.c_str());
        if (check == WAV_GOOD) {
            report.push_back({id, name, CACHE_KEPT});
            continue;
        }
        if (check == WAV_BAD)
            fs::remove(cache, ec);
        // A folder named once as taking nothing is not tried again this run: each effect's
        // attempt would only add its own line about the same folder.
        if (refusedFolder() == SoundCacheFolder()) {
            report.push_back({id, name, CACHE_FAILED});
            continue;
        }
        const std::string source = std::string(SOUND_FILE_NAMES[id]) + ".mpc";
        // The temporary is made here first: a folder that takes no file is found before
        // anything is decoded, and the commit puts the decoded file on disk under its name.
        base::AtomicFile file(cache);
        bool ok = !file.failed() &&
                  kez::FileFormatConversion::ConvertToWavPCM(source.c_str(), file.temporaryPath().c_str()) >= 0 &&
                  file.commit();
        if (!ok && file.failed()) {
            reportCacheFolder(base::systemReason(file.error()));
        } else if (!ok) {
            // The effect's own file is judged where it plays from the archive; here only a
            // cache folder that has filled up is named.
            std::error_code spaceError;
            const fs::space_info room = fs::space(SoundCacheFolder(), spaceError);
            if (!spaceError && room.available < 64 * 1024)
                reportCacheFolder(base::systemReason(ENOSPC));
        }
        report.push_back({id, name, !ok ? CACHE_FAILED : check == WAV_BAD ? CACHE_REBUILT : CACHE_WRITTEN});
    }
    return report;
}

void CKezManager::SaveAllMPC2WAV_ByStep(int step) { RunCacheStep(step); }
