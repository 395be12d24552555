/*
 * Builds one PNG proof sheet from the data folder. Each sprite entry's frames are shown as
 * numbered thumbnails under a title with its counts. Below them go small maps of the pack "16"
 * level items. Last come outline panels for a fixed list of layers. Every image a sprite names is
 * decoded from the folder once per path, and the whole layout is computed before the sheet is
 * allocated, so the canvas is made once at its final height.
 */
#include "ContactSheet.h"

#include "Art.h"
#include "Layers.h"

#include "engine/video/image/CImageLoaderPng.h"
#include "engine/io/CMemoryReadFile.h"
#include "game/level/LevelRecords.h"
#include "tools/formats/PackFolderWriter.h"

#include <algorithm>
#include <map>

namespace qdata {

namespace {

namespace sprites = formats::sprites;

// 4096 / 72 gives 56 frame cells a row.
constexpr int kSheetWidth = 4096;  // keeps the sheet under the 16K side common viewers accept
constexpr int kThumb = 64;
// A cell holds a 64-pixel thumbnail plus room for its number below.
constexpr int kCellW = 72, kCellH = 84;

Canvas decodePng(const std::string& bytes)
{
    using namespace pravik;
    // The reader borrows the string's bytes and is released right after loading. An image the
    // loader can't read yields an empty canvas.
    io::CMemoryReadFile* file =
        new io::CMemoryReadFile(const_cast<char*>(bytes.data()), int32_t(bytes.size()), "sheet.png", false);
    video::CImageLoaderPng loader;
    video::CImagePtr image = loader.loadImage(file);
    file->drop();
    if (!image)
        return Canvas();
    const auto size = image->getDimension();
    Canvas c(size.Width, size.Height);
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x) {
            const video::SColor p = image->getPixel(unsigned(x), unsigned(y));
            c.set(x, y, Rgba(uint8_t(p.getRed()), uint8_t(p.getGreen()), uint8_t(p.getBlue()), uint8_t(p.getAlpha())));
        }
    return c;
}

// A frame drawn on its own: image modules placed by their offsets (flips applied), nested frames
// followed a few levels deep, markers shown as small crosses.
void drawFrame(Canvas& out, const sprites::Sprite& s, const std::vector<const Canvas*>& images, int frame, int ox,
               int oy, int depth)
{
    // The depth limit stops frames that nest themselves from recursing without end.
    if (frame < 0 || frame >= int(s.frames.size()) || depth > 4)
        return;
    const sprites::Frame& f = s.frames[size_t(frame)];
    for (int k = f.first; k < f.first + f.count && k < int(s.fmodules.size()); ++k) {
        const sprites::FModule& fm = s.fmodules[size_t(k)];
        // Flag 0x10 makes the entry a nested frame, drawn at this entry's offset added to the
        // parent's.
        if (fm.flags & 0x10) {
            drawFrame(out, s, images, fm.index, ox + fm.x, oy + fm.y, depth + 1);
            continue;
        }
        if (fm.index < 0 || fm.index >= int(s.modules.size()))
            continue;
        const sprites::Module& m = s.modules[size_t(fm.index)];
        // Modules of type 0xFD are markers, drawn as a red cross 7 pixels wide at their point.
        if (m.type == 0xFD) {
            out.line(float(ox + fm.x - 3), float(oy + fm.y), float(ox + fm.x + 3), float(oy + fm.y), 1, palette::kRed);
            out.line(float(ox + fm.x), float(oy + fm.y - 3), float(ox + fm.x), float(oy + fm.y + 3), 1, palette::kRed);
            continue;
        }
        // Only type 0 modules with a decoded image are drawn; other modules are skipped.
        if (m.type != 0 || m.image < 0 || m.image >= int(images.size()) || !images[size_t(m.image)])
            continue;
        const Canvas& img = *images[size_t(m.image)];
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                // Flag 1 mirrors the source columns and flag 2 mirrors the rows, reading the
                // module rectangle from the far edge.
                const int sx = fm.flags & 1 ? m.x + m.w - 1 - x : m.x + x;
                const int sy = fm.flags & 2 ? m.y + m.h - 1 - y : m.y + y;
                out.blend(ox + fm.x + x, oy + fm.y + y, img.at(sx, sy));
            }
    }
}

// A checkered ground, so that white and black pictures both show, and so does transparency.
void fillChecker(Canvas& c, int x, int y, int size)
{
    constexpr int kSquare = 8;
    for (int sy = 0; sy < size; sy += kSquare)
        for (int sx = 0; sx < size; sx += kSquare) {
            // Alternates 8-pixel squares. The last row and column are cut short when size is not a
            // multiple of 8.
            const bool dark = ((sx + sy) / kSquare) % 2 != 0;
            c.fillRect(x + sx, y + sy, std::min(kSquare, size - sx), std::min(kSquare, size - sy),
                       dark ? Rgba(96, 96, 104) : Rgba(160, 160, 168));
        }
}

// A level item of pack "16" in small: two pixels a cell, each brick tile in its brick colour,
// then its objects as dots (rackets white, structures cyan, modifiers orange, triggers pink).
// Null when the folder has no such item or its map runs past its end.
bool levelThumbnail(const DataFolder& folder, int item, Canvas& out)
{
    // Layout read here: byte 0 is the width in cells, byte 1 the height, byte 4 a count of blocks
    // to skip, and 2-byte tiles from offset 5. Blocks and records follow the tiles.
    const std::string path = formats::packs::ItemPath("16", item);
    const std::string* bytes = path.empty() ? nullptr : folder.get(path);
    if (!bytes || bytes->size() < 5)
        return false;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes->data());
    const int size = int(bytes->size()), w = b[0], h = b[1];
    // A 20 x 15 map needs at least 5 + 600 = 605 bytes.
    if (5 + 2 * w * h > size || w == 0 || h == 0)
        return false;
    constexpr int kScale = 2;
    out = Canvas(w * kScale, h * kScale, palette::kInk);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const int t = LevelS16(b, 5 + 2 * (y * w + x)); t >= 0)
                out.fillRect(x * kScale, y * kScale, kScale, kScale, palette::brick(t % 16));
    int pos = 5 + 2 * w * h;
    // Each skipped block is 2 header bytes plus the product of those two bytes. The loop stops
    // early if a header would run past the end.
    for (int l = 0; l < b[4] && pos + 2 <= size; ++l)
        pos += 2 + b[pos] * b[pos + 1];
    // Records are walked until LevelRecordSize reports no valid record.
    for (int length; pos < size && (length = LevelRecordSize(b, pos, size)) > 0; pos += length) {
        const int code = b[pos];
        if (code == 1 || IsLevelScriptCode(code))
            continue;
        // Positions in 24-pixel cells are scaled to 2 pixels a cell: x = 240 gives 20.
        const int x = LevelU16(b, pos + 2) * kScale / 24, y = LevelU16(b, pos + 4) * kScale / 24;
        const Rgba colour = code == 34 || code == 35                              ? palette::kWhite
                            : code == 3 || code == 22 || code == 52 || code == 54 ? palette::kCyan
                            : code >= 45 && code <= 47                            ? palette::kOrange
                            : code >= 80                                          ? palette::kPink
                                                                                  : palette::kSteel;
        // A 3 x 3 dot centred on the object.
        out.fillRect(x - 1, y - 1, 3, 3, colour);
    }
    return true;
}

}  // namespace

constexpr int kOutlinedLayers[] = {11, 28, 26, 27, 24, 29, 30, 31, 32};
constexpr int kLayerPanelW = 640, kLayerPanelH = 960;

// The size of a graphic element from its GUI sprite's frame (or its animation's first frame).
bool graphicSize(const std::vector<SpriteEntry>& entries, int slot, int frame, int anim, int& w, int& h)
{
    for (const SpriteEntry& e : entries) {
        // Only pack "15" entries count, and the first one whose row matches the slot is used.
        if (e.pack != "15" || e.row != slot)
            continue;
        // A valid animation with frames overrides the frame argument with the frame of its first
        // animation step.
        if (anim >= 0 && anim < int(e.sprite.anims.size())) {
            const formats::sprites::Anim& a = e.sprite.anims[size_t(anim)];
            if (a.count > 0 && a.first >= 0 && a.first < int(e.sprite.aframes.size()))
                frame = e.sprite.aframes[size_t(a.first)].frame;
        }
        // On failure w and h keep whatever the caller set.
        if (frame < 0 || frame >= int(e.sprite.frames.size()))
            return false;
        w = e.sprite.frames[size_t(frame)].rect[2], h = e.sprite.frames[size_t(frame)].rect[3];
        return true;
    }
    return false;
}

// Every element of a layer outlined at its design position and numbered: graphics in cyan
// (their frame's size), text areas in yellow (their box), hidden ones dimmed.
void outlineLayer(Canvas& sheet, int layer, int x0, int y0, const std::vector<SpriteEntry>& entries)
{
    sheet.fillRect(x0, y0, kLayerPanelW, kLayerPanelH, palette::kNight);
    sans().draw(sheet, "layer " + std::to_string(layer), float(x0 + 4), float(y0 + 20), 16, palette::kYellow);
    const std::vector<formats::layers::Element> elements = layoutLayer(layer);
    for (size_t i = 0; i < elements.size(); ++i) {
        const formats::layers::Element& e = elements[i];
        auto value = [&e](int index) {
            // Element values start at index 5, so value(5) is values[0]. An index past the list
            // reads 0.
            return index - 5 < int(e.values.size()) ? int(e.values[size_t(index - 5)]) : 0;
        };
        // Elements of other kinds, and graphics whose size is not found, are drawn as 24 x 24
        // boxes.
        int w = 24, h = 24;
        Rgba colour = palette::kCyan;
        if (e.kind == 2) {
            // Text areas use values 5 and 6 as their box size.
            w = value(5), h = value(6);
            colour = palette::kYellow;
        } else if (e.kind == 1) {
            // Graphics use value 5 as the pack "15" row, 6 as the frame and 7 as the animation.
            graphicSize(entries, value(5), value(6), value(7), w, h);
            if (value(10) == 0)
                colour = palette::kCyan.withAlpha(110);
        }
        // A box is kept between 4 pixels and the panel's size. Its position is clamped so it stays
        // whole inside the panel: a 40-wide box at x 700 is drawn at x0 + 600.
        w = std::clamp(w, 4, kLayerPanelW), h = std::clamp(h, 4, kLayerPanelH);
        const int x = std::clamp(x0 + e.x, x0, x0 + kLayerPanelW - w),
                  y = std::clamp(y0 + e.y, y0, y0 + kLayerPanelH - h);
        sheet.strokeRoundedRect(float(x), float(y), float(w), float(h), 2, 1.5f, colour);
        sans().draw(sheet, std::to_string(i), float(x + 2), float(y + 11), 10, palette::kCream);
    }
}

std::string contactSheet(const DataFolder& folder, const std::vector<SpriteEntry>& entries)
{
    std::map<std::string, Canvas> images;
    // Paths shared by several entries are decoded only once. A missing file is stored as an empty
    // canvas.
    for (const SpriteEntry& e : entries)
        for (const std::string& path : e.images)
            if (!images.count(path)) {
                const std::string* bytes = folder.get(path);
                images[path] = bytes ? decodePng(*bytes) : Canvas();
            }
    // Blocks flow left to right, a sprite with many frames spanning whole rows; laid out first,
    // so the sheet is made at its final height.
    const int perRow = kSheetWidth / kCellW;
    struct Block {
        int x, y, columns;
    };
    std::vector<Block> blocks;
    int x = 0, y = 8, lineHeight = 0;
    for (const SpriteEntry& e : entries) {
        const int frames = std::max<int>(1, int(e.sprite.frames.size()));
        // A block is at least 7 cells wide, so the title fits, and at most one full row. Three
        // frames give 7 columns and a height of 28 + 84 = 112. Eighty-six frames give 56 columns,
        // two rows and a height of 196.
        const int columns = std::max(std::min(frames, perRow), 7);  // room for the title
        const int height = 28 + ((frames + columns - 1) / columns) * kCellH;
        // A block that would pass the right edge starts a new line below the tallest block of the
        // current line.
        if (x + columns * kCellW > kSheetWidth) {
            x = 0;
            y += lineHeight + 8;
            lineHeight = 0;
        }
        blocks.push_back({x, y, columns});
        x += columns * kCellW + 16;
        lineHeight = std::max(lineHeight, height);
    }
    // The level thumbnails of pack "16" follow the sprites, a row of cells of their own.
    std::vector<std::pair<int, Canvas>> levels;
    // Items without a readable map are left out.
    for (int item = 2; item < 166; ++item)
        if (Canvas t; levelThumbnail(folder, item, t))
            levels.emplace_back(item, std::move(t));
    const int levelsTop = y + lineHeight + 8;
    const int levelRows = (int(levels.size()) + perRow - 1) / perRow;
    // Below them, the outlines of the world map's, the level selection's and the win's layers.
    const int layersY = levelsTop + (levels.empty() ? 0 : 28 + levelRows * kCellH) + 16;
    // 4096 / 664 gives 6 panels a row, so the nine layers take two rows.
    const int panelsPerRow = std::max(1, kSheetWidth / (kLayerPanelW + 24));
    const int panelRows = (int(std::size(kOutlinedLayers)) + panelsPerRow - 1) / panelsPerRow;
    Canvas sheet(kSheetWidth, layersY + panelRows * (kLayerPanelH + 24) + 16, palette::kNight.shade(-0.5f));
    for (size_t i = 0; i < std::size(kOutlinedLayers); ++i) {
        const int column = int(i) % panelsPerRow, row = int(i) / panelsPerRow;
        outlineLayer(sheet, kOutlinedLayers[i], column * (kLayerPanelW + 24), layersY + row * (kLayerPanelH + 24),
                     entries);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const SpriteEntry& e = entries[i];
        const Block& b = blocks[i];
        const std::string title = "pack " + e.pack + " row " + std::to_string(e.row) + " " +
                                  e.path.substr(e.path.find('/') + 1) + " (" + std::to_string(e.sprite.frames.size()) +
                                  "f " + std::to_string(e.sprite.anims.size()) + "a " +
                                  std::to_string(e.sprite.modules.size()) + "m)";
        sans().draw(sheet, title, float(b.x + 4), float(b.y + 18), 14, palette::kYellow);
        std::vector<const Canvas*> imgs;
        // Pointers into the map stay valid, because every path was inserted above and map nodes
        // don't move.
        for (const std::string& path : e.images)
            imgs.push_back(&images[path]);
        for (int f = 0; f < int(e.sprite.frames.size()); ++f) {
            const sprites::Frame& fr = e.sprite.frames[size_t(f)];
            const int w = std::max<int>(1, fr.rect[2]), h = std::max<int>(1, fr.rect[3]);
            Canvas frame(w, h);
            // Offsetting by the frame rectangle's origin puts the frame's top-left corner at the
            // canvas origin.
            drawFrame(frame, e.sprite, imgs, f, -fr.rect[0], -fr.rect[1], 0);
            // A thumbnail is only ever shrunk, never enlarged: a 128 x 32 frame becomes 64 x 16
            // and is centred 24 pixels down in its square.
            const float k = std::min(1.0f, float(kThumb) / float(std::max(w, h)));
            const int tw = std::max(1, int(w * k)), th = std::max(1, int(h * k));
            const int cx = b.x + (f % b.columns) * kCellW + 4, cy = b.y + 28 + (f / b.columns) * kCellH;
            fillChecker(sheet, cx, cy, kThumb);
            sheet.draw(frame.scaled(tw, th), cx + (kThumb - tw) / 2, cy + (kThumb - th) / 2);
            sans().draw(sheet, std::to_string(f), float(cx), float(cy + kThumb + 14), 12, palette::kCream);
        }
    }
    if (!levels.empty())
        sans().draw(sheet, "pack 16 levels (" + std::to_string(levels.size()) + ")", 4.0f, float(levelsTop + 18), 14,
                    palette::kYellow);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Canvas& t = levels[i].second;
        const float k = std::min(1.0f, float(kThumb) / float(std::max(t.width(), t.height())));
        const int tw = std::max(1, int(t.width() * k)), th = std::max(1, int(t.height() * k));
        // Level thumbnails are laid out 56 to a row under their own heading, which starts 18
        // pixels into the level area.
        const int cx = int(i % size_t(perRow)) * kCellW + 4, cy = levelsTop + 28 + int(i / size_t(perRow)) * kCellH;
        fillChecker(sheet, cx, cy, kThumb);
        sheet.draw(t.scaled(tw, th), cx + (kThumb - tw) / 2, cy + (kThumb - th) / 2);
        sans().draw(sheet, std::to_string(levels[i].first), float(cx), float(cy + kThumb + 14), 12, palette::kCream);
    }
    return sheet.encode(".png");
}

}  // namespace qdata
