#include "engine/video/TexelOpacity.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace pravik::video {

namespace {

struct SOpacity {
    int w = 0, h = 0, words = 0;
    bool all = false;              // every texel opaque: no bits kept
    std::vector<uint64_t> bits;    // a row of `words` words per texel row, bit x of the row
};

std::mutex g_mutex;
std::unordered_map<const ITexture*, SOpacity> g_opacity;

// The byte offset of alpha within a texel and its size, for the formats kept; 0 bytes: none.
struct SAlpha {
    int texelBytes = 0, offset = 0;
    uint16_t mask16 = 0;   // 16-bit texels: the alpha bits
    bool opaque = false;   // no alpha channel: every texel opaque
};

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

}  // namespace

void NoteTexelOpacity(const ITexture* texture, E_PIXEL_FORMAT f, const void* texels, unsigned pitch, int w, int h)
{
    const SAlpha a = alphaOf(f);
    SOpacity o;
    o.w = w, o.h = h;
    if (!texels || w <= 0 || h <= 0 || (!a.opaque && a.texelBytes == 0) ||
        (!a.opaque && pitch < unsigned(w) * unsigned(a.texelBytes))) {
        ForgetTexelOpacity(texture);
        return;
    }
    if (a.opaque) {
        o.all = true;
    } else {
        o.words = (w + 63) / 64;
        o.bits.assign(size_t(o.words) * size_t(h), 0);
        bool any = false;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const unsigned char*>(texels) + size_t(y) * pitch;
            uint64_t* out = o.bits.data() + size_t(y) * size_t(o.words);
            for (int x = 0; x < w; ++x) {
                const unsigned char* t = row + size_t(x) * size_t(a.texelBytes);
                bool full;
                if (a.mask16) {
                    uint16_t v;
                    std::memcpy(&v, t, 2);
                    full = (v & a.mask16) == a.mask16;
                } else {
                    full = t[a.offset] == 0xff;
                }
                if (full) {
                    out[x >> 6] |= uint64_t(1) << (x & 63);
                    any = true;
                }
            }
        }
        if (!any) {
            ForgetTexelOpacity(texture);
            return;
        }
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
    if (found == g_opacity.end())
        return false;
    const SOpacity& o = found->second;
    if (x0 < 0 || y0 < 0 || x1 > o.w || y1 > o.h || x0 >= x1 || y0 >= y1)
        return false;
    if (o.all)
        return true;
    const int first = x0 >> 6, last = (x1 - 1) >> 6;
    for (int y = y0; y < y1; ++y) {
        const uint64_t* row = o.bits.data() + size_t(y) * size_t(o.words);
        for (int word = first; word <= last; ++word) {
            uint64_t want = ~uint64_t(0);
            if (word == first)
                want &= ~uint64_t(0) << (x0 & 63);
            if (word == last && (x1 & 63))
                want &= ~(~uint64_t(0) << (x1 & 63));
            if ((row[word] & want) != want)
                return false;
        }
    }
    return true;
}

}  // namespace pravik::video
