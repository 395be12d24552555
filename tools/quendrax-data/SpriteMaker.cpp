/*
 * Builds one sprite's module, frame and animation tables while handing each picture to a named
 * atlas. module() records each picture at position 0,0 and remembers its atlas piece. place() then
 * copies each piece's atlas position into its module, so it must run after all pictures are added.
 * Indices reserved for markers are filled with 1x1 modules of type 0xFD before and after each
 * picture, so no picture lands on one. frame() derives each frame's bounding rectangle from the
 * modules it uses.
 */
#include "SpriteMaker.h"

#include <algorithm>

namespace qdata {

// Splits on ';' and drops empty items: "a;;b;" gives {"a", "b"} and "" gives nothing. start may
// run one past the end, so a last item without a ';' is still taken.
std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string atlasName(const std::string& texture) { return texture == "bricks_all" ? "bricks_all_act1" : texture; }

SpriteMaker::SpriteMaker(AtlasSet& atlases, const std::string& textures)
    : m_atlases(atlases), m_textures(splitList(textures))
{
    m_sprite.flags = sprites::kDefaultFlags;
}

void SpriteMaker::reserveMarkers(const std::set<int>& indices)
{
    m_markers.insert(indices.begin(), indices.end());
    fillReserved();
}

void SpriteMaker::fillReserved()
{
    // Repeats while the next index is reserved, so a run such as 4, 5, 6 is filled in one go; a
    // reserved index beyond a gap waits until the table reaches it.
    while (m_markers.count(int(m_sprite.modules.size()))) {
        sprites::Module m;
        m.type = 0xFD;
        m.w = 1;
        m.h = 1;
        m_sprite.modules.push_back(m);
    }
}

int SpriteMaker::module(const Canvas& picture, int image)
{
    // Filling first keeps the new module off a reserved index; filling again afterwards covers a
    // reserved index just past it.
    fillReserved();
    // image picks the texture, clamped to the last one: with three textures, image 5 uses the
    // third.
    const std::string texture =
        m_textures.empty() ? "unnamed" : m_textures[size_t(std::min<int>(image, int(m_textures.size()) - 1))];
    const std::string atlas = atlasName(texture);
    const int piece = m_atlases[atlas].add(picture);
    // An empty canvas still gets a 1x1 module.
    const int index = m_sprite.addImageModule(image, 0, 0, std::max(1, picture.width()), std::max(1, picture.height()));
    m_pieces.push_back({index, atlas, piece});
    fillReserved();
    return index;
}

int SpriteMaker::marker(int index)
{
    // An index already in the table can't be claimed; it is returned only if it already holds a
    // marker, and otherwise -1 is returned.
    if (index >= 0 && index < int(m_sprite.modules.size()))
        return m_sprite.modules[size_t(index)].type == 0xFD ? index : -1;
    if (index >= 0)
        m_markers.insert(index);
    else
        m_markers.insert(int(m_sprite.modules.size()));
    // With 3 modules, marker(6) appends markers at indices 3 to 6 and returns 6; a negative index
    // appends one marker at the end.
    const int at = index >= 0 ? index : int(m_sprite.modules.size());
    // Indices below a wanted one are filled with markers too: nothing else claims them now.
    while (int(m_sprite.modules.size()) <= at) {
        sprites::Module m;
        m.type = 0xFD;
        m.w = 1;
        m.h = 1;
        m_sprite.modules.push_back(m);
    }
    fillReserved();
    return at;
}

void SpriteMaker::ensureModules(int n)
{
    // Pads the table to n entries with markers; a table that is already long enough is left alone.
    if (n > 0 && int(m_sprite.modules.size()) < n)
        marker(n - 1);
}

void SpriteMaker::place()
{
    for (const PieceRef& r : m_pieces) {
        const Placed& p = m_atlases[r.atlas].place(r.piece);
        m_sprite.modules[size_t(r.module)].x = p.x;
        m_sprite.modules[size_t(r.module)].y = p.y;
    }
}

int SpriteMaker::frame(const std::vector<sprites::FModule>& fms)
{
    const int index = m_sprite.addFrame(fms);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const sprites::FModule& fm : fms) {
        // Entries with flag 0x10 are left out of the rectangle.
        if (fm.flags & 0x10)
            continue;
        // A reserved marker may be placed before the table reaches its index.
        if (fm.index < 0 || size_t(fm.index) >= m_sprite.modules.size() || m_markers.count(fm.index))
            continue;
        const sprites::Module& m = m_sprite.modules[size_t(fm.index)];
        if (m.type == 0xFD)
            continue;
        // Flag 4 swaps the module's width and height.
        const int w = (fm.flags & 4) ? m.h : m.w, h = (fm.flags & 4) ? m.w : m.h;
        if (!any) {
            x0 = fm.x;
            y0 = fm.y;
            x1 = fm.x + w;
            y1 = fm.y + h;
            any = true;
        }
        x0 = std::min(x0, fm.x);
        y0 = std::min(y0, fm.y);
        x1 = std::max(x1, fm.x + w);
        y1 = std::max(y1, fm.y + h);
    }
    // rect holds x, y, width and height; a frame with no counted module gets 0, 0, 0, 0. Modules
    // of 10x8 at (-5, -4) and 4x4 at (3, 2) give (-5, -4, 12, 10).
    sprites::Frame& f = m_sprite.frames[size_t(index)];
    f.rect[0] = int16_t(x0);
    f.rect[1] = int16_t(y0);
    f.rect[2] = int16_t(x1 - x0);
    f.rect[3] = int16_t(y1 - y0);
    return index;
}

int SpriteMaker::moduleFrame(int m, int ox, int oy)
{
    sprites::FModule fm;
    fm.index = m;
    // The module is shifted by minus the origin, so picture point (ox, oy) sits at the frame's
    // 0,0; a 36x36 picture with origin (18, 18) gets the rect (-18, -18, 36, 36).
    fm.x = -ox;
    fm.y = -oy;
    return frame({fm});
}

int SpriteMaker::pictureFrame(const Canvas& picture, int ox, int oy, int image)
{
    return moduleFrame(module(picture, image), ox, oy);
}

int SpriteMaker::anim(const std::vector<int>& frames, int time)
{
    // Every frame of the animation gets the same time.
    std::vector<sprites::AFrame> afs;
    for (int f : frames) {
        sprites::AFrame a;
        a.frame = f;
        a.time = time;
        afs.push_back(a);
    }
    return m_sprite.addAnim(afs);
}

void SpriteMaker::ensureFrames(int n, int fill)
{
    while (frameCount() < n) {
        // Pads with copies of frame `fill` when it exists, and otherwise with empty frames.
        if (fill < frameCount()) {
            const sprites::Frame copy = m_sprite.frames[size_t(fill)];
            m_sprite.frames.push_back(copy);
        } else {
            frame({});
        }
    }
}

void SpriteMaker::ensureAnims(int n, int frame)
{
    while (int(m_sprite.anims.size()) < n)
        anim({std::min(frame, std::max(0, frameCount() - 1))});
}

}  // namespace qdata
