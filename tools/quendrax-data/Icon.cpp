/*
 * Draws the icon at any size: each coordinate is a fraction of the side, and the minimum sizes
 * keep strokes and bricks visible when the icon is small.
 */
#include "Icon.h"

#include "Art.h"

#include "tools/formats/Canvas.h"

#include <algorithm>

namespace qdata {

std::string iconPng(int size)
{
    using namespace palette;
    Canvas c(size, size);
    const float s = float(size);
    c.fillRoundedRect(s * 0.04f, s * 0.04f, s * 0.92f, s * 0.92f, s * 0.18f, kNight);
    c.strokeRoundedRect(s * 0.04f, s * 0.04f, s * 0.92f, s * 0.92f, s * 0.18f, std::max(1.0f, s * 0.03f), kCyan);
    const Rgba row[3] = {kRed, kYellow, kGreen};
    const int bw = int(s * 0.22f), bh = std::max(2, int(s * 0.11f)), gap = std::max(1, int(s * 0.03f));
    // This centres the three bricks. At size 48: bw 10, bh 5, gap 1, left (48 - 30 - 2) / 2 = 8.
    const int left = (size - 3 * bw - 2 * gap) / 2;
    for (int i = 0; i < 3; ++i)
        drawBrick(c, left + i * (bw + gap), int(s * 0.2f), bw, bh, row[i], BrickMark::None);
    c.shadedDisc(s * 0.56f, s * 0.55f, s * 0.09f, kCream);
    drawRacket(c, int(s * 0.24f), int(s * 0.74f), int(s * 0.52f), std::max(2, int(s * 0.09f)), kSky);
    return c.encode(".png");
}

}  // namespace qdata
