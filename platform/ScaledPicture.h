#pragma once
// The game's picture, read back from GL, scaled by the CPU into a window's own pixels: what the
// window shows when a second GL screen would be a software rasteriser with threads of its own
// (docs/llvmpipe-fence-race.md). Linear filtering, as a GL texture's, texel centres matched.

#include <cstdint>
#include <vector>

namespace platform {

// Where a 32-bit pixel of 8-bit channels keeps each one; `opaque` is set in every pixel written.
struct PixelLayout {
    int rShift = 16, gShift = 8, bShift = 0;
    uint32_t opaque = 0;
    bool operator==(const PixelLayout&) const = default;
};

class ScaledPicture {
public:
    // `rgba`: pictureW x pictureH pixels as glReadPixels gives them (R, G, B, A bytes, rows bottom
    // first). `dst`: the first pixel of a dstW x dstH rectangle whose rows lie `dstPitch` pixels
    // apart, filled top row first.
    void scale(const uint8_t* rgba, int pictureW, int pictureH, uint32_t* dst, int dstPitch, int dstW, int dstH,
               PixelLayout layout);

private:
    struct Tap {
        int at, weight;  // the left (upper) source texel and the right (lower) one's share in 256ths
    };
    static void taps(std::vector<Tap>& out, int from, int to);

    std::vector<Tap> m_across, m_down;
    std::vector<uint32_t> m_rows[2];  // two source rows scaled across, as 0x00BBGGRR
    int m_rowOf[2] = {-1, -1};        // the source row each holds
};

}  // namespace platform
