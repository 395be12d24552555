// ".lang" string tables: byte 0 chooses the language (narrow UTF-8 or 16-bit glyph indices), the
// rest is the table; every string it decodes is read to its terminator, then measured, wrapped
// and drawn (as strings and as a page) with a font sprite of 256 glyphs, every quad summed.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/SummingTarget.h"

#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/ISpriteTarget.h"
#include "framework/ViDuz.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/FontSpriteWriter.h"
#include "tools/formats/LangWriter.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A font of 256 glyphs, glyph c as wide as c % 13 + 2 pixels, on one 64x32 picture.
CAISprite& font() {
    static CAISprite* f = [] {
        std::vector<formats::sprites::Module> modules(256);
        for (int c = 0; c < 256; ++c) {
            modules[size_t(c)].x = (c * 3) % 60;
            modules[size_t(c)].w = c % 13 + 2;
            modules[size_t(c)].h = 12;
        }
        const std::vector<uint8_t> bytes = formats::sprites::Write(formats::fontsprites::FontSprite(modules, 12, 1));
        auto* s = new CAISprite();  // kept for the whole run
        if (!s->Load(bytes.data(), bytes.size(), "font")) std::abort();
        s->m_textures.push_back(test::SizedTexture::make(64, 32));
        s->m_imageCount = 1;
        return s;
    }();
    return *f;
}

uint32_t draw(wchar_t* text) {
    CAISprite& f = font();
    const int length = int(std::wcslen(text));
    uint32_t sum = uint32_t(f.GetStringSize(text, 0, length, true, true));
    f.DrawStringInternal(text, 300, 500, 3, int(COLOR_NONE), 255, 0, 100, 100, false, false, 0, false, true, false);
    f.DrawStringInternal(text, 10, 40, 0, 2, 128, 0, 150, 50, false, false, 0, true, true, false);
    std::wstring page(text, size_t(length));
    sum += uint32_t(f.DrawPageInternal(page.data(), 300, 100, 200, 3, COLOR_NONE, false, false));
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int language = data[0] % LANGUAGE_COUNT;
    // A short count keeps runs quick; the table's end is reached either way on small inputs.
    constexpr int kCount = 64;
    std::vector<wchar_t*> table(kCount, nullptr);
    CStringManager::DecodeTable(data + 1, size - 1, table.data(), kCount, language);
    fuzz::SummingTarget target;
    ViDuz::SetClip(0, 0, 600, 1024);
    SetSpriteTarget(&target);
    uint32_t sum = 0;
    for (wchar_t* text : table) {
        if (!text) continue;
        fuzz::sum(text, (std::wcslen(text) + 1) * sizeof(wchar_t));
        sum += draw(text);
        delete[] text;
    }
    SetSpriteTarget(nullptr);
    sum += target.sum;
    fuzz::sum(&sum, sizeof sum);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::vector<std::u32string> texts = {U"Play", U"", U"Caf\u00e9 \u00fcber", U"Level %d",
                                               U"^3Two|lines\\\\nand a break"};
    std::vector<std::string> all;
    for (int language : {0, 3, 5, 6, 7, 8}) {
        const std::vector<uint8_t> table = formats::lang::Write(texts, language);
        all.push_back(char(language) + std::string(table.begin(), table.end()));
    }
    return all;
}
