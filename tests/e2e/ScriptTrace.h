#pragma once
// What the end-to-end tests of the menus share: taps and drags written as script lines, the
// trace read back as events and searched in order, and shots probed by colour.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct Rgb {
    int r, g, b;
};
struct Region {
    int x, y, w, h;
};

// A colour's relative luminance (0 to 1) and the contrast ratio of two colours (1 to 21) as the
// accessibility guidelines define them; text reads well from 4.5.
inline double luminance(Rgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrastRatio(Rgb a, Rgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Shot {
public:
    explicit Shot(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }
    int count(Region r, Rgb c, int tolerance = 40) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                if (std::abs(p.getRed() - c.r) <= tolerance && std::abs(p.getGreen() - c.g) <= tolerance &&
                    std::abs(p.getBlue() - c.b) <= tolerance)
                    ++n;
            }
        return n;
    }
    // Pixels lighter than the screens' blue backgrounds.
    int light(Region r) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                n += p.getRed() + p.getGreen() + p.getBlue() > 350;
            }
        return n;
    }
    // The region's mean colour.
    Rgb mean(Region r) const
    {
        long sums[3] = {0, 0, 0};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                sums[0] += p.getRed(), sums[1] += p.getGreen(), sums[2] += p.getBlue();
            }
        const long n = long(r.w) * r.h;
        return {int(sums[0] / n), int(sums[1] / n), int(sums[2] / n)};
    }
    // The smallest box holding the region's pixels of colour c; w 0 when none.
    Region box(Region r, Rgb c, int tolerance = 40) const
    {
        int x0 = r.x + r.w, y0 = r.y + r.h, x1 = -1, y1 = -1;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                if (std::abs(p.getRed() - c.r) <= tolerance && std::abs(p.getGreen() - c.g) <= tolerance &&
                    std::abs(p.getBlue() - c.b) <= tolerance)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        return x1 < 0 ? Region{0, 0, 0, 0} : Region{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    // Lines of text in the region: bands of rows holding more than two pixels of `ink`.
    int textLines(Region r, Rgb ink, int tolerance = 60) const
    {
        int lines = 0;
        bool inLine = false;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const bool row = count({r.x, y, r.w, 1}, ink, tolerance) > 2;
            lines += row && !inLine;
            inLine = row;
        }
        return lines;
    }

    Rgb at(int x, int y) const
    {
        const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
        return {int(p.getRed()), int(p.getGreen()), int(p.getBlue())};
    }
    // The region's pixel farthest in colour from `background`: the core of a text's strokes.
    Rgb ink(Region r, Rgb background) const
    {
        Rgb best = background;
        int most = -1;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Rgb p = at(x, y);
                const int d =
                    std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b);
                if (d > most)
                    most = d, best = p;
            }
        return best;
    }

    // The contrast ratio (1 to 21) of a region holding a line of text on a plain ground: the
    // darkest twentieth of its pixels against its lighter half, by relative luminance.
    double contrast(Region r) const
    {
        std::vector<double> l;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                l.push_back(luminance(at(x, y)));
        if (l.size() < 20)
            return 1;
        std::sort(l.begin(), l.end());
        auto mean = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += l[i];
            return sum / double(to - from);
        };
        return (mean(l.size() / 2, l.size()) + 0.05) / (mean(0, l.size() / 20) + 0.05);
    }

private:
    pravik::video::CImagePtr m_image;
};

inline std::string tap(int frame, std::pair<int, int> at)
{
    std::ostringstream s;
    s << frame << " touch 1 " << at.first << " " << at.second << "\n"
      << frame + 1 << " release 1 " << at.first << " " << at.second << "\n";
    return s.str();
}

// A finger from `x` moved by `dx` after `after` frames, lifted the frame after.
inline std::string drag(int frame, int x, int dx, int after, int y = 600)
{
    std::ostringstream s;
    s << frame << " touch 1 " << x << " " << y << "\n"
      << frame + after << " move 1 " << x + dx << " " << y << "\n"
      << frame + after + 1 << " release 1 " << x + dx << " " << y << "\n";
    return s.str();
}

// A finger at (x, y) moved by (dx, dy) each frame for `steps` frames, lifted the frame after.
inline std::string slide(int frame, int x, int y, int dx, int dy, int steps)
{
    std::ostringstream s;
    s << frame << " touch 1 " << x << " " << y << "\n";
    for (int i = 1; i <= steps; ++i)
        s << frame + i << " move 1 " << x + dx * i << " " << y + dy * i << "\n";
    s << frame + steps + 1 << " release 1 " << x + dx * steps << " " << y + dy * steps << "\n";
    return s.str();
}

// A script built line by line in any order, written out in frame order (lines of one frame keep
// the order they were added in).
class ScriptLines {
public:
    ScriptLines& line(int frame, const std::string& what)
    {
        m_lines.emplace(frame, what);
        return *this;
    }
    ScriptLines& tap(int frame, std::pair<int, int> at)
    {
        const std::string xy = std::to_string(at.first) + " " + std::to_string(at.second);
        line(frame, "touch 1 " + xy);
        return line(frame + 1, "release 1 " + xy);
    }
    ScriptLines& tap(int frame, int x, int y) { return tap(frame, {x, y}); }
    // A fresh save from launch to its first level: the logo, the splash, the world-map brick,
    // location 0 and its first level, the last tap at frame 620.
    ScriptLines& intoFirstLevel()
    {
        return tap(205, 300, 512).tap(260, 300, 512).tap(420, 144, 666).tap(520, 300, 371).tap(620, 78, 800);
    }
    // The lines of a script's text ("FRAME WORDS" a line), as throughLevelStart writes them.
    ScriptLines& script(const std::string& text)
    {
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);)
            if (const size_t space = l.find(' '); space != std::string::npos)
                line(std::atoi(l.c_str()), l.substr(space + 1));
        return *this;
    }
    // A finger held at `at` for `frames` frames: the racket follows it.
    ScriptLines& hold(int frame, std::pair<int, int> at, int frames)
    {
        const std::string xy = std::to_string(at.first) + " " + std::to_string(at.second);
        line(frame, "touch 1 " + xy);
        return line(frame + frames, "release 1 " + xy);
    }
    // Taps every 20 frames in [from, to): they let a loading go, pass the level start once its
    // window is open and serve.
    ScriptLines& tapThrough(int from, int to, std::pair<int, int> at = {300, 512})
    {
        for (int frame = from; frame < to; frame += 20)
            tap(frame, at);
        return *this;
    }
    // Lines at or after `end` dropped.
    ScriptLines& cut(int end)
    {
        m_lines.erase(m_lines.lower_bound(end), m_lines.end());
        return *this;
    }
    std::string str() const
    {
        std::ostringstream s;
        for (const auto& [frame, what] : m_lines)
            s << frame << " " << what << "\n";
        return s.str();
    }

private:
    std::multimap<int, std::string> m_lines;
};

struct Event {
    int frame;
    std::string what;
};

inline std::vector<Event> events(const std::string& trace)
{
    std::vector<Event> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || line.find(" pointer ") != std::string::npos)
            continue;
        out.push_back({std::atoi(line.c_str()), line.substr(space + 1)});
    }
    return out;
}

// The frames at which `wanted` appear in this order from frame `from` on (a prefix match when a
// word ends in "…"), or an empty list when they do not.
inline std::vector<int> inOrder(const std::vector<Event>& all, const std::vector<std::string>& wanted, int from = 0)
{
    std::vector<int> frames;
    for (const Event& e : all) {
        if (frames.size() == wanted.size())
            break;
        if (e.frame < from)
            continue;
        const std::string& w = wanted[frames.size()];
        const bool prefix = w.size() > 3 && w.compare(w.size() - 3, 3, "\xE2\x80\xA6") == 0;
        if (prefix ? e.what.rfind(w.substr(0, w.size() - 3), 0) == 0 : e.what == w)
            frames.push_back(e.frame);
    }
    return frames.size() == wanted.size() ? frames : std::vector<int>{};
}

inline int countOf(const std::vector<Event>& all, const std::string& what, int from = 0, int to = 1 << 30)
{
    int n = 0;
    for (const Event& e : all)
        n += e.frame >= from && e.frame < to && e.what == what;
    return n;
}

// Counts the trace's lines that start with `prefix` in [from, to).
inline int countPrefix(const std::vector<Event>& all, const std::string& prefix, int from = 0, int to = 1 << 30)
{
    int n = 0;
    for (const Event& e : all)
        n += e.frame >= from && e.frame < to && e.what.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace test
