/*
 * Gathers sprite pictures into named atlases and lays each out as one image whose sides are powers
 * of two. Identical pictures share one piece. All adds must come before pack, and place and render
 * read the layout that pack leaves. AtlasSet packs every atlas and renders each one by name. A
 * derived texture reuses the rendered image and layout of its source atlas: its pixels are
 * remapped, and replacement pictures are pasted over the places of matching pieces.
 */
#include "Atlas.h"

#include <algorithm>
#include <numeric>

namespace qdata {

namespace {

// Smallest power of two not below v, and 1 for v of 1 or less: 48 gives 64, 64 stays 64.
int powerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// A 1-pixel gap keeps filtering from bleeding between pieces; a piece whose side is already a
// power of two (a screen-high background) goes without, so it does not double the atlas.
int gapOf(const Canvas& c)
{
    const int w = std::max(1, c.width()), h = std::max(1, c.height());
    // A 64 x 48 piece has one power-of-two side, so it gets no gap. A 48 x 30 piece gets a gap of
    // 1 and takes a 50 x 32 slot.
    return w == powerOfTwo(w) || h == powerOfTwo(h) ? 0 : 1;
}

}  // namespace

int Atlas::find(const Canvas& picture) const
{
    // Matches on size and every pixel, so each add is a linear scan over all pieces.
    for (size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i].width() == picture.width() && m_pieces[i].height() == picture.height() &&
            m_pieces[i].pixels() == picture.pixels())
            return int(i);
    return -1;
}

int Atlas::add(const Canvas& picture)
{
    if (const int i = find(picture); i >= 0)
        return i;
    m_pieces.push_back(picture);
    return int(m_pieces.size()) - 1;
}

bool Atlas::tryPack(int width, int height)
{
    // Shelves, tallest pieces first (ties by order of adding, so the layout is the same each run).
    std::vector<size_t> order(m_pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_pieces[a].height() > m_pieces[b].height(); });
    m_places.assign(m_pieces.size(), Placed{});
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int gap = gapOf(m_pieces[i]);
        // An empty piece still takes at least one pixel plus its gaps.
        const int w = std::max(1, m_pieces[i].width()) + 2 * gap, h = std::max(1, m_pieces[i].height()) + 2 * gap;
        // A piece wider than the whole width fits on no shelf, so this size fails at once.
        if (w > width)
            return false;
        // Opens a new shelf below the tallest slot of the current one.
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + h > height)
            return false;
        // Stores the picture's own rectangle inside its slot, offset by the gap.
        m_places[i] = Placed{x + gap, y + gap, m_pieces[i].width(), m_pieces[i].height()};
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

void Atlas::pack()
{
    // Doubles from 16 until everything fits; 16, 32, 64 and so on stay powers of two.
    int side = 16;
    while (!tryPack(side, side))
        side *= 2;
    // Half the square, when the pieces fit, halves what the game decodes and uploads.
    m_width = m_height = side;
    // Each tryPack overwrites m_places even when it fails. Whichever call ends the chain must
    // therefore be the layout that is kept, and the last branch runs the full square again for
    // that reason.
    if (tryPack(side / 2, side))
        m_width = side / 2;
    else if (tryPack(side, side / 2))
        m_height = side / 2;
    else
        tryPack(side, side);
}

Canvas Atlas::render() const
{
    Canvas out(m_width, m_height);
    // Before pack, m_places is empty, so the 1 x 1 canvas stays blank.
    for (size_t i = 0; i < m_pieces.size() && i < m_places.size(); ++i)
        out.copy(m_pieces[i], m_places[i].x, m_places[i].y);
    return out;
}

void AtlasSet::pack()
{
    for (auto& [name, atlas] : m_atlases)
        atlas.pack();
}

void AtlasSet::derive(const std::string& name, const std::string& from, std::function<formats::Rgba(formats::Rgba)> map,
                      std::vector<Redrawn> redrawn)
{
    m_derived[name] = {from, std::move(map), std::move(redrawn)};
}

std::map<std::string, Canvas> AtlasSet::render() const
{
    std::map<std::string, Canvas> out;
    for (const auto& [name, atlas] : m_atlases)
        if (!atlas.empty())
            out[name] = atlas.render();
    // A derived texture whose source rendered nothing, because it is empty or unknown, is left out
    // of the result.
    for (const auto& [name, source] : m_derived) {
        const auto it = out.find(source.from);
        if (it == out.end())
            continue;
        Canvas c = it->second;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                c.set(x, y, source.map(c.at(x, y)));
        const Atlas& from = m_atlases.at(source.from);
        for (const Redrawn& r : source.redrawn) {
            const int piece = from.find(r.source);
            // A redrawn picture is pasted only when its source is a piece of the atlas and both
            // are the same size; otherwise it is ignored.
            if (piece >= 0 && r.picture.width() == r.source.width() && r.picture.height() == r.source.height())
                c.copy(r.picture, from.place(piece).x, from.place(piece).y);
        }
        out[name] = std::move(c);
    }
    return out;
}

}  // namespace qdata
