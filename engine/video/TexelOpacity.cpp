/*
 * Keeps, for each texture pointer, bitmaps of which texels are fully opaque and which have alpha
 * 0, built from the texel data handed to NoteTexelOpacity, and answers questions about rectangles
 * from them. Noting scans the texels without the lock and then replaces the texture's entry under
 * one mutex, which also guards ForgetTexelOpacity and every query. A texture with no entry or a
 * rectangle outside it answers false, so false means only that nothing is known, never that a
 * region is not opaque or clear.
 */
#include "engine/video/TexelOpacity.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pravik::video {

namespace {

struct SOpacity {
    int w = 0, h = 0, words = 0;
    bool all = false;             // every texel opaque: no bits kept
    std::vector<uint64_t> bits;   // a row of `words` words per texel row, bit x of the row
    std::vector<uint64_t> clear;  // the same for texels of alpha 0; empty when there are none
};

// Whether every bit of [x0, x1) x [y0, y1) is set in `bits` (rows of `words` words).
bool allSet(const std::vector<uint64_t>& bits, int words, int x0, int y0, int x1, int y1)
{
    // first and last are the words holding columns x0 and x1 - 1, and their masks keep only
    // columns in range: x0 = 3, x1 = 70 tests bits 3 to 63 of word 0 and bits 0 to 5 of word 1;
    // when x1 is a multiple of 64 the last word is tested whole. Callers ensure x0 < x1.
    const int first = x0 >> 6, last = (x1 - 1) >> 6;
    for (int y = y0; y < y1; ++y) {
        const uint64_t* row = bits.data() + size_t(y) * size_t(words);
        for (int word = first; word <= last; ++word) {
            uint64_t want = ~uint64_t(0);
            if (word == first) want &= ~uint64_t(0) << (x0 & 63);
            if (word == last && (x1 & 63)) want &= ~(~uint64_t(0) << (x1 & 63));
            if ((row[word] & want) != want) return false;
        }
    }
    return true;
}

std::mutex g_mutex;
// Entries are keyed by pointer and stay until forgotten or noted again.
std::unordered_map<const ITexture*, SOpacity> g_opacity;

// The byte offset of alpha within a texel and its size, for the formats kept; 0 bytes: none.
struct SAlpha {
    int texelBytes = 0, offset = 0;
    uint16_t mask16 = 0;  // 16-bit texels: the alpha bits
    bool opaque = false;  // no alpha channel: every texel opaque
};

// Formats not listed get neither alpha nor the opaque flag, which NoteTexelOpacity treats as
// unreadable. For 16-bit formats the mask picks the alpha bits of the texel as read in native byte
// order.
SAlpha alphaOf(E_PIXEL_FORMAT f)
{
    switch (f) {
    case EPF_R8G8B8A8:
    case EPF_B8G8R8A8: return {4, 3, 0, false};
    case EPF_L8A8: return {2, 1, 0, false};
    case EPF_A8: return {1, 0, 0, false};
    case EPF_R4G4B4A4: return {2, 0, 0x000f, false};
    case EPF_R5G5B5A1: return {2, 0, 0x0001, false};
    case EPF_R8G8B8:
    case EPF_R5G6B5:
    case EPF_L8: return {0, 0, 0, true};
    default: return {};
    }
}

// One bit a texel in `out`, set where the alpha byte (every `step` bytes from `alpha`) is full,
// and in `zero` where it is 0; answers whether any texel is opaque (bit 0) or clear (bit 1).
int alphaBits8(const unsigned char* alpha, int w, int step, uint64_t* out, uint64_t* zero)
{
    uint64_t any = 0, anyZero = 0;
    for (int x0 = 0; x0 < w; x0 += 64) {
        const int n = std::min(64, w - x0);
        const unsigned char* p = alpha + size_t(x0) * size_t(step);
        uint64_t word = 0, zeroWord = 0;
        int k = 0;
#if defined(__SSE2__)
        // Four-byte texels, 16 at a time: the alpha bytes packed side by side and compared.
        if (step == 4) {
            // The alpha byte is the last of the four here, so stepping back 3 bytes gives whole
            // texels; shifting each 32-bit lane right by 24 leaves its alpha, and the two packs
            // gather 16 alphas into bytes in texel order, one mask bit each.
            const unsigned char* texel = p - 3;
            const __m128i full = _mm_set1_epi8(char(0xff)), none = _mm_setzero_si128();
            for (; k + 16 <= n; k += 16) {
                auto alphas = [&](int i) {
                    return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + 4 * (k + i))), 24);
                };
                const __m128i lo = _mm_packs_epi32(alphas(0), alphas(4)), hi = _mm_packs_epi32(alphas(8), alphas(12));
                const __m128i bytes = _mm_packus_epi16(lo, hi);
                word |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, full)))) << k;
                zeroWord |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, none)))) << k;
            }
        }
#endif
        // The scalar loop covers the tail and every step other than 4.
        for (; k < n; ++k) {
            const unsigned char a = p[size_t(k) * size_t(step)];
            word |= uint64_t(a == 0xff) << k;
            zeroWord |= uint64_t(a == 0) << k;
        }
        // Bits past the row's end stay 0 in the last word.
        out[x0 >> 6] = word;
        zero[x0 >> 6] = zeroWord;
        any |= word;
        anyZero |= zeroWord;
    }
    return (any ? 1 : 0) | (anyZero ? 2 : 0);
}

int alphaBits16(const unsigned char* row, int w, uint16_t mask, uint64_t* out, uint64_t* zero)
{
    uint64_t any = 0, anyZero = 0;
    for (int x0 = 0; x0 < w; x0 += 64) {
        const int n = std::min(64, w - x0);
        uint64_t word = 0, zeroWord = 0;
        for (int k = 0; k < n; ++k) {
            uint16_t v;
            std::memcpy(&v, row + 2 * size_t(x0 + k), 2);
            // Opaque when every alpha bit is set: with mask 0x000f, a texel 0x1234 has alpha bits
            // 4 and is neither opaque nor clear.
            word |= uint64_t((v & mask) == mask) << k;
            zeroWord |= uint64_t((v & mask) == 0) << k;
        }
        out[x0 >> 6] = word;
        zero[x0 >> 6] = zeroWord;
        any |= word;
        anyZero |= zeroWord;
    }
    return (any ? 1 : 0) | (anyZero ? 2 : 0);
}

}  // namespace

void NoteTexelOpacity(const ITexture* texture, E_PIXEL_FORMAT f, const void* texels, unsigned pitch, int w, int h)
{
    // The plain paint asks nothing of the texels: their upload costs what it did.
    static const bool plain = [] {
        const char* v = std::getenv("QUENDRAX_PLAIN_PAINT");
        return v && *v && *v != '0';
    }();
    if (plain) return;
    const SAlpha a = alphaOf(f);
    SOpacity o;
    o.w = w, o.h = h;
    // Missing texels, an empty size, an unreadable format or a pitch shorter than a row drop any
    // earlier entry, so an old bitmap does not outlive a new upload.
    if (!texels || w <= 0 || h <= 0 || (!a.opaque && a.texelBytes == 0) ||
        (!a.opaque && pitch < unsigned(w) * unsigned(a.texelBytes))) {
        ForgetTexelOpacity(texture);
        return;
    }
    // Formats without alpha are marked opaque whole, without reading texels or checking the pitch.
    if (a.opaque) {
        o.all = true;
    } else {
        o.words = (w + 63) / 64;
        o.bits.assign(size_t(o.words) * size_t(h), 0);
        o.clear.assign(size_t(o.words) * size_t(h), 0);
        int any = 0;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const unsigned char*>(texels) + size_t(y) * pitch;
            uint64_t* out = o.bits.data() + size_t(y) * size_t(o.words);
            uint64_t* zero = o.clear.data() + size_t(y) * size_t(o.words);
            if (a.mask16) any |= alphaBits16(row, w, a.mask16, out, zero);
            else any |= alphaBits8(row + a.offset, w, a.texelBytes, out, zero);
        }
        // When no texel is fully opaque or clear, every query would answer false, so the entry is
        // dropped; with no clear texel only the clear bitmap is freed.
        if (!any) {
            ForgetTexelOpacity(texture);
            return;
        }
        if (!(any & 2)) o.clear = {};
    }
    std::lock_guard lock(g_mutex);
    g_opacity[texture] = std::move(o);
}

void ForgetTexelOpacity(const ITexture* texture)
{
    std::lock_guard lock(g_mutex);
    g_opacity.erase(texture);
}

bool TexelsOpaque(const ITexture* texture, int x0, int y0, int x1, int y1)
{
    std::lock_guard lock(g_mutex);
    const auto found = g_opacity.find(texture);
    if (found == g_opacity.end()) return false;
    const SOpacity& o = found->second;
    // Rectangles are half-open, [x0, x1) by [y0, y1), and must be non-empty and inside the
    // texture.
    if (x0 < 0 || y0 < 0 || x1 > o.w || y1 > o.h || x0 >= x1 || y0 >= y1) return false;
    if (o.all) return true;
    return allSet(o.bits, o.words, x0, y0, x1, y1);
}

bool TexelsClear(const ITexture* texture, int x0, int y0, int x1, int y1)
{
    std::lock_guard lock(g_mutex);
    const auto found = g_opacity.find(texture);
    if (found == g_opacity.end()) return false;
    const SOpacity& o = found->second;
    if (x0 < 0 || y0 < 0 || x1 > o.w || y1 > o.h || x0 >= x1 || y0 >= y1 || o.clear.empty()) return false;
    return allSet(o.clear, o.words, x0, y0, x1, y1);
}

bool OpaqueColumns(const ITexture* texture, int x0, int y0, int x1, int y1, int& a, int& b)
{
    std::lock_guard lock(g_mutex);
    const auto found = g_opacity.find(texture);
    if (found == g_opacity.end()) return false;
    const SOpacity& o = found->second;
    if (x0 < 0 || y0 < 0 || x1 > o.w || y1 > o.h || x0 >= x1 || y0 >= y1) return false;
    if (o.all) {
        a = x0, b = x1;
        return true;
    }
    // every is the AND of rows y0 to y1 - 1: a bit stays set only for a column opaque in each row.
    std::vector<uint64_t> every(o.bits.begin() + std::ptrdiff_t(y0) * o.words,
                                o.bits.begin() + std::ptrdiff_t(y0 + 1) * o.words);
    for (int y = y0 + 1; y < y1; ++y) {
        const uint64_t* row = o.bits.data() + size_t(y) * size_t(o.words);
        for (int word = 0; word < o.words; ++word) every[size_t(word)] &= row[word];
    }
    // Finds the longest run of such columns in [x0, x1); the first of equal runs wins. With
    // columns 2-4 and 7-9 opaque in x0 = 0, x1 = 10, both runs are 3 long and the result is a = 2,
    // b = 5.
    int best = 0, run = 0;
    for (int x = x0; x < x1; ++x) {
        run = (every[size_t(x >> 6)] >> (x & 63) & 1) ? run + 1 : 0;
        if (run > best) {
            best = run;
            b = x + 1;
        }
    }
    a = b - best;
    return best > 0;
}

}  // namespace pravik::video
