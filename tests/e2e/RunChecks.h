#pragma once
// What a run's checks share: taps for the script, the trace read as events with their frames,
// events found in order, and a shot probed by colour with a tolerance.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"

#include <cstdlib>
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

class Shot {
public:
    explicit Shot(const std::string& png)
    {
        pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
        pravik::video::CImageLoaderPng loader;
        m_image = loader.loadImage(&file);
    }
    bool valid() const { return m_image != nullptr; }
    // Pixels of the region within `tolerance` of the colour in each channel.
    int count(Region r, Rgb c, int tolerance = 40) const
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const pravik::video::SColor p = m_image->getPixel(unsigned(x), unsigned(y));
                n += std::abs(p.getRed() - c.r) <= tolerance && std::abs(p.getGreen() - c.g) <= tolerance &&
                     std::abs(p.getBlue() - c.b) <= tolerance;
            }
        return n;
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

// The frames at which `wanted` appear in this order from frame `from` on, or an empty list.
inline std::vector<int> inOrder(const std::vector<Event>& all, const std::vector<std::string>& wanted, int from = 0)
{
    std::vector<int> frames;
    for (const Event& e : all) {
        if (frames.size() == wanted.size())
            break;
        if (e.frame >= from && e.what == wanted[frames.size()])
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

}  // namespace test
