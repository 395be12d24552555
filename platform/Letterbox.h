#pragma once
// The game's fixed picture shown in a window of any size: scaled to fit with its shape kept, bars
// filling the rest. Window coordinates come back as picture coordinates; a point on a bar has no
// place in the picture, unless the caller clamps it (a finger already down that strays onto a bar
// keeps its drag at the picture's edge).

namespace platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

class Letterbox {
public:
    Letterbox(int pictureW, int pictureH) : m_pictureW(pictureW), m_pictureH(pictureH) {}

    void setWindow(int w, int h);  // in the units of the points mapped back (window points)
    Rect fit() const { return m_fit; }
    int windowW() const { return m_windowW; }
    int windowH() const { return m_windowH; }
    static Rect fit(int pictureW, int pictureH, int windowW, int windowH);

    // False for a point on a bar (or an empty window) unless clamp is set.
    bool toPicture(double wx, double wy, bool clamp, int& px, int& py) const;

private:
    int m_pictureW, m_pictureH;
    int m_windowW = 0, m_windowH = 0;
    Rect m_fit;
};

}  // namespace platform
