#include "Fonts.h"

#include "Art.h"
#include "SpriteMaker.h"

#include "framework/PackTables.h"
#include "framework/PlayerGlyphs.h"
#include "tools/formats/FontSpriteWriter.h"
#include "tools/formats/PackFolderWriter.h"

#include <map>
#include <memory>

namespace qdata {

namespace {

// Glyphs are white so that the game's palettes tint them; the signboard captions (row 3) are the
// one font drawn in its own colour, so theirs is ink dark enough to read on the light signs, and
// small enough that a long caption ("Erase Progress" with its language mark), tilted from where
// its length puts it, stays on its sign.
Rgba inkOf(int row) { return row == 3 ? palette::kInk : Rgba(255, 255, 255); }

// No spacing of the font's own: a glyph advances by the face's advance, or past it only as far
// as its ink reaches.
constexpr int kSpacing = 0;

// The glyph modules of a row's face (Latin-1, then the extras players' names may hold), added to
// the atlas `texture` by `m`, and their x offsets; returns the line height.
int addGlyphs(SpriteMaker& m, int row, std::vector<int>& offsets)
{
    int height = 0;
    const FontFace& face = kFontFaces[row];
    const Rgba ink = inkOf(row);
    const std::span<const char32_t> extras = player_glyphs::Extras();
    for (formats::fontsprites::GlyphCell& cell : formats::fontsprites::GlyphCells(
             face.bold ? bold() : sans(), face.size, kSpacing, height, {extras.begin(), extras.end()})) {
        for (int y = 0; y < cell.image.height(); ++y)
            for (int x = 0; x < cell.image.width(); ++x)
                cell.image.set(x, y, Rgba(ink.r, ink.g, ink.b, cell.image.at(x, y).a));
        m.module(cell.image);
        offsets.push_back(cell.x);
    }
    return height;
}

}  // namespace

std::vector<SpriteEntry> addFonts(DataFolder& folder)
{
    AtlasSet atlases;
    // One glyph set an image: a font naming another's image (font06 on font02) uses its glyphs.
    struct Glyphs {
        std::unique_ptr<SpriteMaker> maker;
        int height = 0;
        std::vector<int> offsets;
    };
    std::map<std::string, Glyphs> byTexture;
    for (int row = 0; row < 6; ++row) {
        const std::string texture = TEXTURE_FONT_2_NAME[row];
        if (byTexture.count(texture))
            continue;
        Glyphs& glyphs = byTexture[texture];
        glyphs.maker = std::make_unique<SpriteMaker>(atlases, texture);
        glyphs.height = addGlyphs(*glyphs.maker, row, glyphs.offsets);
    }
    atlases.pack();
    std::vector<SpriteEntry> entries;
    const std::string folderName = sprites::ModeFolder(PACK_FONT);
    for (int row = 0; row < 6; ++row) {
        const std::string name = PACK_FONT_2_NAME[row], texture = TEXTURE_FONT_2_NAME[row];
        Glyphs& glyphs = byTexture[texture];
        glyphs.maker->place();
        const sprites::Sprite sprite =
            formats::fontsprites::FontSprite(glyphs.maker->sprite().modules, glyphs.height, kSpacing, glyphs.offsets);
        const std::vector<uint8_t> bytes = sprites::Write(sprite);
        folder.put(folderName + "/" + name + ".bsprite", std::string(bytes.begin(), bytes.end()));
        entries.push_back(
            {PACK_FONT, row, folderName + "/" + name + ".bsprite", {folderName + "/" + texture + ".png"}, sprite});
    }
    for (const auto& [name, canvas] : atlases.render())
        folder.put(sprites::ModeFolder(PACK_FONT) + "/" + name + ".png", canvas.encode(".png"));
    return entries;
}

}  // namespace qdata
