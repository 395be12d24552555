// Opening disk files, and the scrambled name map that redirects names to disk files.
// Map file: text lines "A:B" ('\n'-separated), then the 6-byte end marker, scrambled whole.
#include "engine/io/CFileSystem.h"

#include "engine/io/CReadFile.h"
#include "engine/os/Printer.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace pravik::io {

// Empty until a change of directory succeeds; while it is empty, open strips no directory prefix
// from names.
char CFileSystem::WorkingDirectory[1024] = {};
CFileSystem::NameMap CFileSystem::ObfuscationMap;

CFilePtr CFileSystem::open(const char* name, const char* mode)
{
    if (!name || !mode || !*name) return {};
    const char* toOpen = name;
    bool redirected = false;
    core::stringc target;
    // The map key is the name relative to the working directory, with '/' separators; for example,
    // with the directory /game, the name /game/tex\a.png looks up tex/a.png.
    if (!ObfuscationMap.empty()) {
        const char* k = name;
        if (k[0] == '.' && (k[1] == '/' || k[1] == '\\')) k += 2;
        const size_t wl = std::strlen(WorkingDirectory);
        if (wl && std::strncmp(k, WorkingDirectory, wl) == 0) {
            k += wl;
            const char last = WorkingDirectory[wl - 1];
            // When the directory was given without a trailing separator, the separator after it is
            // skipped too, unless nothing follows.
            if (last != '/' && last != '\\' && *k) ++k;
        }
        core::stringc key(k);
        for (char& c : key)
            if (c == '\\') c = '/';
        const auto it = ObfuscationMap.find(key);
        // A name that is not in the map is opened as given.
        if (it != ObfuscationMap.end()) {
            target = it->second;
            toOpen = target.c_str();
            redirected = true;
        }
    }
    FILE* stream = std::fopen(toOpen, mode);
    if (!stream) return {};
    // fopen succeeds on a directory here: only regular files are files.
    struct stat st;
    if (fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(stream);
        return {};
    }
    // The CFile gets the name actually opened and whether it came through the map.
    return CFilePtr(new CFile(stream, toOpen, redirected));
}

namespace {

// One step of the scrambling state; v is the unscrambled value of byte i.
struct ScrambleState {
    // The running shift applied to each byte; it starts at the key.
    int k;
    // The last three unscrambled bytes, in slot i % 3 for byte i.
    signed char h[3] = {0, 0, 0};
    int key;

    // Both directions call this with the same i, v and plain byte, so the shift stays in step and
    // unscrambling retraces scrambling.
    void advance(size_t i, int v, unsigned char plain)
    {
        h[i % 3] = static_cast<signed char>(plain);
        const int t = (v / 2) * (v % 2);
        const int m = t % key;
        const int a = (h[0] + h[1] + h[2]) / 3;
        // t is 0 for even v; otherwise m lowers the shift after slot-0 bytes, leaves it after
        // slot-1 bytes and raises it after slot-2 bytes, on top of the average of the three
        // remembered bytes.
        k = (k + a + (int(i % 3) - 1) * m) % 256;
        // The % operator can leave a negative result, so the shift is brought back into 0..255.
        if (k < 0) k += 256;
    }
};

}  // namespace

void CFileSystem::unscramble(unsigned char* data, size_t size, unsigned char key)
{
    if (key == 0) return;
    ScrambleState s{key, {0, 0, 0}, key};
    for (size_t i = 0; i < size; ++i) {
        // Each byte is read as signed and the shift is taken off modulo 256; the restored byte
        // then feeds the state.
        const int c = static_cast<signed char>(data[i]);
        int v = c - s.k;
        if (v < 0) v += 256;
        data[i] = static_cast<unsigned char>(v);
        s.advance(i, v, data[i]);
    }
}

void CFileSystem::scramble(unsigned char* data, size_t size, unsigned char key)
{
    if (key == 0) return;
    ScrambleState s{key, {0, 0, 0}, key};
    for (size_t i = 0; i < size; ++i) {
        const unsigned char plain = data[i];
        // The stored byte is plain + shift modulo 256; v is derived from it exactly as unscramble
        // will derive it, so both sides advance alike.
        const int c = static_cast<signed char>(static_cast<unsigned char>(plain + s.k));
        int v = c - s.k;
        if (v < 0) v += 256;
        data[i] = static_cast<unsigned char>(c);
        s.advance(i, v, plain);
    }
}

bool CFileSystem::addObfuscationFileMap(const char* fileName, unsigned char key, const core::stringc& prefix)
{
    // The unscrambling divides by the key.
    if (key == 0) return false;
    IReadFile* file = createAndOpenFile(fileName);
    if (!file) return false;
    const int32_t n = file->getSize();
    const size_t markerLength = std::strlen(ObfuscationMarker);
    // The spare byte holds a terminator so that strcmp on the tail stops there; a file shorter
    // than the marker gets no buffer and is reported as unreadable.
    auto* text = static_cast<unsigned char*>(n >= int32_t(markerLength) ? std::malloc(size_t(n) + 1) : nullptr);
    const bool read = text && file->read(text, uint32_t(n)) == n;
    file->drop();
    if (!read) {
        std::free(text);
        os::Printer::log("name map cannot be read", fileName, ELL_ERROR);
        return false;
    }
    text[n] = 0;
    unscramble(text, size_t(n), key);
    // end is where the marker starts; only the bytes before it are parsed.
    const size_t end = size_t(n) - markerLength;
    if (std::strcmp(reinterpret_cast<const char*>(text) + end, ObfuscationMarker) != 0) {
        std::free(text);
        return false;
    }
    const char* s = reinterpret_cast<const char*>(text);
    size_t line = 0;
    // Each record splits at its first colon: the text after it, up to '\n' or end, is the key, and
    // prefix plus the text before it is the value. A later key replaces an earlier one, so prefix
    // data/ and the line p/01.bin:tex/a.png map tex/a.png to data/p/01.bin.
    while (line < end) {
        const void* colon = std::memchr(s + line, ':', end - line);
        // Any text after the last colon is ignored.
        if (!colon) break;
        const size_t c = size_t(static_cast<const char*>(colon) - s);
        const void* nl = std::memchr(s + c + 1, '\n', end - (c + 1));
        const size_t e = nl ? size_t(static_cast<const char*>(nl) - s) : end;
        ObfuscationMap[core::stringc(s + c + 1, e - (c + 1))] = prefix + core::stringc(s + line, c - line);
        line = nl ? e + 1 : end;
    }
    std::free(text);
    return true;
}

}  // namespace pravik::io
