// `glyphs FILE.bin`: a glyph sheet's metrics: count and cell size, one glyph a line (index,
// x offset, width, cell origin on a sheet of --width W pixels, 1024 unless given), then the
// narrow characters the table maps.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tool.h"
#include "framework/CZyFont.h"

namespace {

int runGlyphs(std::span<char* const> args)
{
    const char* file = nullptr;
    int texW = 1024;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --width with no value after it is taken as the file name. atoi turns a non-number into
        // 0, which the check below refuses.
        if (!std::strcmp(args[i], "--width") && i + 1 < args.size())
            texW = std::atoi(args[++i]);
        else if (!file)
            file = args[i];
        else
            return tool::fail("glyphs", "usage: glyphs FILE.bin [--width W]");
    }
    if (!file || texW < 1)
        return tool::fail("glyphs", "usage: glyphs FILE.bin [--width W]");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return tool::fail("glyphs", std::string("cannot open ") + file);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CZyFontJP font;
    if (!font.LoadMetrics(bytes.data(), bytes.size(), CZyFont::FONT_SMALL)) {
        // The count in the message is the first two bytes read low byte first: bytes 0x2C 0x01
        // give 300 glyphs.
        const unsigned n = bytes.size() >= 2 ? bytes[0] | bytes[1] << 8 : 0;
        return tool::fail("glyphs", std::string(file) + ": " + std::to_string(bytes.size()) + " bytes, too short for " +
                                        std::to_string(n) + " glyphs and the table");
    }
    const CZyFont::SStyle& s = font.m_styles[0];
    std::printf("glyphs %u cell %u x %u\n", s.count, s.cellW, s.cellH);
    // Columns are how many cells fit in W-1 pixels. With W 1024 and 16-pixel cells, 1023/16 gives
    // 63 columns, so glyph 64 opens the second row at 0,cellH+3. A zero cell width, or cells wider
    // than W-1, leaves no columns and prints "-".
    const int columns = s.cellW ? (texW - 1) / s.cellW : 0;
    for (unsigned g = 1; g <= s.count; ++g) {
        // Each glyph entry packs two signed bytes: the low one is the x offset and the next one
        // the width. For example, 0x0A02 gives x 2 and width 10.
        const int xOffset = int8_t(s.glyphs[g - 1] & 0xFF), width = int8_t(s.glyphs[g - 1] >> 8);
        if (columns > 0)
            std::printf("glyph %u x %d width %d cell %d,%d\n", g, xOffset, width, int((g - 1) % columns) * s.cellW,
                        int((g - 1) / columns) * s.cellH + 3);
        else
            std::printf("glyph %u x %d width %d cell -\n", g, xOffset, width);
    }
    for (int c = 0; c < 256; ++c) {
        const int v = s.chars[c];
        // A -2 entry is skipped and -1 prints as blank. Any other value is a zero-based glyph
        // index, printed plus one to match the numbering of the glyph lines.
        if (v == -2)
            continue;
        // Printable ASCII prints quoted. Every other byte, including those from 128 up, prints as
        // its decimal value.
        const std::string shown = std::isprint(c) && c < 128 ? std::string("'") + char(c) + "'" : std::to_string(c);
        if (v == -1)
            std::printf("char %s blank\n", shown.c_str());
        else
            std::printf("char %s glyph %d\n", shown.c_str(), v + 1);
    }
    return 0;
}

tool::ToolCommand glyphsCommand("glyphs", "FILE.bin [--width W]", runGlyphs);

}  // namespace
