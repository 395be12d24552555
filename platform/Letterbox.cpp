/*
 * Fits a fixed-size picture into the window at the largest scale that keeps its shape, centred,
 * with bars on one pair of sides. setWindow caches that rectangle, and toPicture inverts its scale
 * to map window points back to pixels.
 */
#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect Letterbox::fit(int pictureW, int pictureH, int windowW, int windowH)
{
    if (pictureW <= 0 || pictureH <= 0 || windowW <= 0 || windowH <= 0)
        return {};
    // Compared in 64 bits: which side is the tighter one decides where the bars go.
    Rect r;
    // This is windowW/windowH <= pictureW/pictureH, cross-multiplied to avoid division. For a
    // 320x240 picture in a 1000x600 window, 240000 > 192000, so height binds: h=600, w=800, x=100,
    // giving bars left and right.
    if (static_cast<long long>(windowW) * pictureH <= static_cast<long long>(windowH) * pictureW) {
        r.w = windowW;
        // The floor of one stops an extremely wide picture from getting zero height.
        r.h = std::max(1, int(static_cast<long long>(windowW) * pictureH / pictureW));
    } else {
        r.h = windowH;
        r.w = std::max(1, int(static_cast<long long>(windowH) * pictureW / pictureH));
    }
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

void Letterbox::setWindow(int w, int h)
{
    m_windowW = w;
    m_windowH = h;
    m_fit = fit(m_pictureW, m_pictureH, w, h);
}

bool Letterbox::toPicture(double wx, double wy, bool clamp, int& px, int& py) const
{
    if (m_fit.w <= 0 || m_fit.h <= 0 || !std::isfinite(wx) || !std::isfinite(wy))
        return false;
    // floor, rather than truncation, sends points just left of or above the picture to -1 instead
    // of 0. In the example above, wx=500 gives (500-100)*320/800=160.
    const double x = std::floor((wx - m_fit.x) * m_pictureW / m_fit.w);
    const double y = std::floor((wy - m_fit.y) * m_pictureH / m_fit.h);
    const bool inside = x >= 0 && y >= 0 && x < m_pictureW && y < m_pictureH;
    if (!inside && !clamp)
        return false;
    // Clamping puts a stray point on the nearest edge pixel, 0 to pictureW-1.
    px = int(std::clamp(x, 0.0, double(m_pictureW - 1)));
    py = int(std::clamp(y, 0.0, double(m_pictureH - 1)));
    return true;
}

}  // namespace platform
