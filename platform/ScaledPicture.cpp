/*
 * Scales a bottom-up RGBA picture into a top-down rectangle of 32-bit pixels with linear
 * filtering. taps works out, for each target column and row, a source texel and the next one's
 * share. scale then filters each needed source row across into one of two cached rows, and blends
 * the upper and lower cached rows down. As target rows step down through the source, it reuses or
 * swaps those cached rows.
 */
#include "platform/ScaledPicture.h"

#include <cstddef>
#include <utility>

namespace platform {

namespace {

// a and b as 0x00BBGGRR mixed with b's share w in 256ths; red and blue side by side in one product.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w)
{
    if (!w)
        return a;
    // Red and blue lie 16 bits apart, so each channel's sum of products stays under 255*256 and
    // never spills into the other. Example: w=128 with a=0x0000FF and b=0xFF0000 gives 0x7F007F.
    const uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0xFF00u) * (256 - w) + (b & 0xFF00u) * w) >> 8) & 0xFF00u;
    return rb | g;
}

inline uint32_t texel(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

}  // namespace

void ScaledPicture::taps(std::vector<Tap>& out, int from, int to)
{
    out.resize(size_t(to));
    for (int i = 0; i < to; ++i) {
        // Target pixel i's centre in source texels, in 256ths, measured from the first texel's centre.
        const int64_t at = (2 * int64_t(i) + 1) * from * 256 / (2 * int64_t(to)) - 128;
        // Centres before the first texel or past the last are clamped with weight 0, so texel at+1
        // is only read inside the row.
        if (at <= 0)
            out[size_t(i)] = {0, 0};
        else if (at >= int64_t(from - 1) * 256)
            out[size_t(i)] = {from - 1, 0};
        else
            out[size_t(i)] = {int(at >> 8), int(at & 255)};
    }
}

void ScaledPicture::scale(const uint8_t* rgba, int pictureW, int pictureH, uint32_t* dst, int dstPitch, int dstW,
                          int dstH, PixelLayout layout)
{
    if (!rgba || !dst || pictureW <= 0 || pictureH <= 0 || dstW <= 0 || dstH <= 0)
        return;
    taps(m_across, pictureW, dstW);
    taps(m_down, pictureH, dstH);
    m_rowOf[0] = m_rowOf[1] = -1;
    for (std::vector<uint32_t>& r : m_rows)
        r.resize(size_t(dstW));
    // Picture row t (top first), scaled across into m_rows[which].
    auto fill = [&](int which, int t) {
        // Rows are stored bottom first, so top-first row t lies pictureH-1-t rows into the buffer.
        const uint8_t* source = rgba + size_t(pictureH - 1 - t) * size_t(pictureW) * 4;
        uint32_t* out = m_rows[which].data();
        for (int x = 0; x < dstW; ++x) {
            const Tap tap = m_across[size_t(x)];
            const uint8_t* p = source + size_t(tap.at) * 4;
            out[x] = tap.weight ? mix(texel(p), texel(p + 4), uint32_t(tap.weight)) : texel(p);
        }
        m_rowOf[which] = t;
    };
    for (int y = 0; y < dstH; ++y) {
        const Tap tap = m_down[size_t(y)];
        // Stepping down, the row needed on top is often the one last held as the lower row, so a
        // swap replaces a refill.
        if (m_rowOf[0] != tap.at) {
            if (m_rowOf[1] == tap.at) {
                std::swap(m_rows[0], m_rows[1]);
                std::swap(m_rowOf[0], m_rowOf[1]);
            } else {
                fill(0, tap.at);
            }
        }
        // With weight 0 only the upper row is read, so the lower one may stay stale.
        if (tap.weight && m_rowOf[1] != tap.at + 1)
            fill(1, tap.at + 1);
        const uint32_t* upper = m_rows[0].data();
        const uint32_t* lower = m_rows[1].data();
        const uint32_t w = uint32_t(tap.weight);
        uint32_t* out = dst + size_t(y) * size_t(dstPitch);
        for (int x = 0; x < dstW; ++x) {
            const uint32_t p = w ? mix(upper[x], lower[x], w) : upper[x];
            out[x] = (p & 0xFFu) << layout.rShift | ((p >> 8) & 0xFFu) << layout.gShift | (p >> 16) << layout.bShift |
                     layout.opaque;
        }
    }
}

}  // namespace platform
