/*
 * Decodes a PNG held in a string through the engine's in-memory file and PNG loader, keeping the
 * image for probes. `count` and `mean` both walk the region row by row and read each pixel.
 */
#pragma once
// A screenshot of a headless run read back for probes: pixels of a colour in a region (within a
// tolerance) and the region's mean colour. Never whole-image comparisons.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"

#include <cstdlib>
#include <string>

namespace test {

struct Rgb {
    int r, g, b;
};
struct Region {
    int x, y, w, h;
};

class ShotProbe {
public:
    explicit ShotProbe(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        // Left null when decoding fails, which `valid()` reports; `count` and `mean` use the image
        // unchecked, so call them only after `valid()`.
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }
    int count(Region r, Rgb c, int tolerance = 40) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const auto p = m_image->getPixel(unsigned(x), unsigned(y));
                // Each channel must lie within `tolerance` of `c`, and the comparison adds 1 or 0.
                // With tolerance 40 and {250, 210, 60}, a pixel (220, 240, 90) counts, while (205,
                // 210, 60) does not, since 45 > 40.
                n += std::abs(int(p.getRed()) - c.r) <= tolerance && std::abs(int(p.getGreen()) - c.g) <= tolerance &&
                     std::abs(int(p.getBlue()) - c.b) <= tolerance;
            }
        return n;
    }
    Rgb mean(Region r) const
    {
        long sums[3] = {0, 0, 0};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const auto p = m_image->getPixel(unsigned(x), unsigned(y));
                sums[0] += p.getRed(), sums[1] += p.getGreen(), sums[2] += p.getBlue();
            }
        // The area is taken as long, and each channel's mean is truncated by integer division.
        const long n = long(r.w) * r.h;
        return {int(sums[0] / n), int(sums[1] / n), int(sums[2] / n)};
    }

private:
    pravik::video::CImagePtr m_image;
};

}  // namespace test
