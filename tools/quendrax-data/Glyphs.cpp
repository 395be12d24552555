#include "Glyphs.h"

#include "Art.h"

#include "framework/CZyFont.h"
#include "framework/GlyphTables.h"
#include "tools/formats/GlyphSheet.h"
#include "tools/formats/TextRaster.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qdata {

namespace {

struct SheetSize {
    int pixelSize, cellW, cellH, texW;
};
constexpr SheetSize kSmall = {16, 20, 22, 1024};
constexpr SheetSize kLarge = {28, 34, 38, 1024};

void addSheet(DataFolder& folder, const formats::Typeface& face, const char* name, const SGlyphTable& table,
              const SheetSize& size, const formats::Typeface& fallback)
{
    std::vector<uint32_t> codePoints;
    for (int i = 0; i < table.count; ++i)
        codePoints.push_back(uint32_t(table.codePoints[i]));
    formats::glyphs::Sheet sheet =
        formats::glyphs::Render(face, codePoints, size.pixelSize, size.cellW, size.cellH, size.texW, &fallback);
    // '|' only marks where a line may break: it takes no room, so that the break points the
    // builder puts between Chinese characters do not shorten the lines they are measured in.
    const int pipe = BinarySearch(table.codePoints, table.count, '|');
    if (pipe > 0 && size_t(pipe) <= sheet.metrics.glyphs.size())
        sheet.metrics.glyphs[size_t(pipe - 1)].width = 0;
    const std::string base = std::string("unicode_text_res/") + name;
    folder.put(base + ".png", sheet.image.encode(".png"));
    const std::vector<uint8_t> bin = formats::glyphs::WriteBin(sheet.metrics);
    folder.put(base + ".bin", std::string(bin.begin(), bin.end()));
}

}  // namespace

void addGlyphSheets(DataFolder& folder)
{
    const formats::Typeface face(formats::cjkFont());
    if (!face.ok()) {
        std::fprintf(stderr, "quendrax-data: no CJK font (fonts-wqy-microhei); the glyph sheets are left out\n");
        return;
    }
    const struct {
        int language;
        const char (*names)[20];
    } kLanguages[] = {{5, kFontFiles_CS}, {6, kFontFiles_JP}, {7, kFontFiles_KO}};
    // The few symbols of players' names the CJK font lacks (a double note) come from the Latin one.
    const formats::Typeface& fallback = sans();
    for (const auto& l : kLanguages) {
        addSheet(folder, face, l.names[0], SmallGlyphTable(l.language), kSmall, fallback);
        addSheet(folder, face, l.names[1], BigGlyphTable(l.language), kLarge, fallback);
    }
}

}  // namespace qdata
