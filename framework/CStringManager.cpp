/*
 * This file holds one string table per language, filled by LoadString from ".lang" files and read
 * through GetString. It routes width, wrap and draw calls either to the game's bitmap-font sprite
 * or to the glyph font that LoadUnicodeFont makes for languages 5-7. The glyph font is chosen from
 * the language at the time LoadUnicodeFont runs, so a later SetLanguage does not replace it.
 * Without a glyph font, width and wrap return 0 and draws do nothing.
 */
#include "framework/CStringManager.h"
#include "base/Utf8.h"
#include "framework/TextFit.h"
#include "framework/DataFileReport.h"

#include "framework/CAISprite.h"
#include "framework/CZyFont.h"
#include "framework/GameInterface.h"
#include "framework/GlyphTables.h"
#include "framework/ViDuz.h"

#include <cwchar>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>


// Index order follows GetDeviceLanguage's numbers: 5 is cn/zh, 6 is jp/ja, 7 is ko, 8 is br/pt.
const char* const LANGUAGE_CODES[LANGUAGE_COUNT] = {"en", "fr", "de", "it", "sp", "cn", "jp", "ko", "br"};
const char* const SMALL_FONT_STRING_FILES[LANGUAGE_COUNT] = {
    "EN/iphone_wzt5_en.lang", "EN/iphone_wzt5_fr.lang", "EN/iphone_wzt5_de.lang",
    "EN/iphone_wzt5_it.lang", "EN/iphone_wzt5_sp.lang", "EN/iphone_wzt5_cn.lang",
    "EN/iphone_wzt5_jp.lang", "EN/iphone_wzt5_ko.lang", "EN/iphone_wzt5_br.lang"};
const char* const BIG_FONT_STRING_FILES[LANGUAGE_COUNT] = {
    "EN/iphone_wzt5_big_en.lang", "EN/iphone_wzt5_big_fr.lang", "EN/iphone_wzt5_big_de.lang",
    "EN/iphone_wzt5_big_it.lang", "EN/iphone_wzt5_big_sp.lang", "EN/iphone_wzt5_big_cn.lang",
    "EN/iphone_wzt5_big_jp.lang", "EN/iphone_wzt5_big_ko.lang", "EN/iphone_wzt5_big_br.lang"};

// This one shared empty text is returned for every absent string, so GetString never yields null.
static wchar_t g_emptyText[1] = {0};

static CStringManager* g_instance = nullptr;

CStringManager::CStringManager() { g_instance = this; }

CStringManager* CStringManager::Instance() { return g_instance; }

CStringManager::~CStringManager()
{
    if (g_instance == this)
        g_instance = nullptr;
    FreeAllFontRes();
    for (auto& language : m_small)
        for (wchar_t*& s : language) {
            delete[] s;
            s = nullptr;
        }
    for (auto& language : m_big)
        for (wchar_t*& s : language) {
            delete[] s;
            s = nullptr;
        }
}

int CStringManager::DecodeTable(const uint8_t* data, size_t size, wchar_t** table, int count, int language)
{
    const bool wide = IsWCharLanguage(language);
    int malformed = 0;
    // Decoding begins past the 4-byte header. Old entries are freed first, so a reload replaces
    // the table, and entries the data runs out before stay null.
    size_t pos = 4;
    for (int n = 0; n < count; ++n) {
        delete[] table[n];
        table[n] = nullptr;
    }
    for (int n = 0; n < count && pos < size; ++n) {
        std::vector<wchar_t> units;
        if (wide) {
            // 16-bit units up to a 0 unit; a half unit at the end of the file ends the string.
            while (pos + 1 < size) {
                // Units are read little-endian; a 0 unit ends the string.
                const int16_t u = int16_t(data[pos] | data[pos + 1] << 8);
                pos += 2;
                if (u == 0)
                    break;
                units.push_back(wchar_t(u));
            }
            // A single byte left over is skipped by jumping to the end.
            if (pos + 1 >= size && pos < size)
                pos = size;
        } else {
            // UTF-8 up to a 0 byte. The game's characters are 16-bit: a byte that starts no
            // well-formed sequence, a sequence cut by the terminator or the file, and a character
            // past U+FFFF are each counted and dropped.
            size_t end = pos;
            while (end < size && data[end] != 0)
                ++end;
            const std::string_view bytes(reinterpret_cast<const char*>(data) + pos, end - pos);
            for (size_t i = 0; i < bytes.size();) {
                const base::utf8::Char c = base::utf8::Next(bytes.substr(i));
                if (c.length > 0 && c.code <= 0xFFFF)
                    units.push_back(wchar_t(c.code));
                else
                    ++malformed;
                // A malformed sequence reports a length of 0, so stepping at least one byte keeps
                // the loop moving.
                i += std::max<size_t>(c.length, 1);
            }
            pos = end + 1;  // past the terminator
        }
        wchar_t* s = new wchar_t[units.size() + 1]();
        std::copy(units.begin(), units.end(), s);
        table[n] = s;
        // Strings are aligned to 4 from the file start. "Hi" at offset 4 uses bytes 4-5 with its
        // terminator at 6; pos 7 rounds to 8.
        pos = (pos + 3) & ~size_t(3);
    }
    // Past the last string only padding: text there is a string the count does not hold.
    for (; pos < size; ++pos)
        if (data[pos] != 0) {
            // Trailing text counts as one malformed sequence however long it is.
            ++malformed;
            break;
        }
    return malformed;
}

void CStringManager::LoadString(const char* path, wchar_t** table, int count, int language)
{
    std::vector<uint8_t> bytes;
    if (!ViDuz::ReadWholeFile(path, bytes)) {
        ReportDataFile(path, "cannot be read; its strings show empty");
        for (int n = 0; n < count; ++n) {
            // Freeing on a failed read keeps old strings from surviving a reload.
            delete[] table[n];
            table[n] = nullptr;
        }
        return;
    }
    const int malformed = DecodeTable(bytes.data(), bytes.size(), table, count, language);
    int held = 0;
    // DecodeTable fills entries in order, so the leading non-null run is the number decoded.
    while (held < count && table[held])
        ++held;
    // A table of nothing but terminators (a zeroed file) parses whole, yet no text of the game
    // can come from it.
    int texts = 0;
    for (int n = 0; n < held; ++n)
        texts += table[n][0] != 0;
    // Only one message is reported per file: a short table takes priority over an all-empty one,
    // which takes priority over malformed bytes.
    if (held < count)
        ReportDataFile(path, "holds " + std::to_string(held) + " of its " + std::to_string(count) +
                                 " strings; the rest show empty");
    else if (count > 0 && texts == 0)
        ReportDataFile(path, "holds no text: all " + std::to_string(count) + " of its strings are empty");
    else if (malformed > 0)
        ReportDataFile(path, std::to_string(malformed) +
                                 " byte sequences are no text of its encoding or lie past its " +
                                 std::to_string(count) + " strings");
}

void CStringManager::LoadString(int language)
{
    if (language < 0 || language >= LANGUAGE_COUNT)
        return;
    LoadString(SMALL_FONT_STRING_FILES[language], m_small[language], SMALL_STRING_COUNT, language);
    if (IsWCharLanguage(language) && text_fit::On())
        for (const wchar_t* s : m_small[language])
            text_fit::NoteText(language, s);
    // Only languages 5-7 have a big table.
    if (IsWCharLanguage(language))
        LoadString(BIG_FONT_STRING_FILES[language], m_big[language], BIG_STRING_COUNT, language);
}

wchar_t* CStringManager::GetString(int language, int id)
{
    // Ids from 1500 to 2048 and past 3060 are not string ids.
    if (language < 0 || language >= LANGUAGE_COUNT || id < 0 || (id >= SMALL_STRING_COUNT && id <= 2048) || id > 3060)
        return g_emptyText;
    // Ids 2049-3060 map to 202-1213, so id 2049 returns the same string as id 202.
    if (id > 2048)
        id -= 1847;
    wchar_t* s = m_small[language][id];
    return s ? s : g_emptyText;
}

wchar_t* CStringManager::GetString(int id) { return GetString(m_language, id); }

void CStringManager::FreeAllFontRes()
{
    delete m_font;
    m_font = nullptr;
}

int CStringManager::GetIndexFromWChar(wchar_t c) const
{
    const SGlyphTable t = SmallGlyphTable(m_language);
    // The result is -1 without a glyph table or while west digits are used; otherwise it is the
    // search result.
    if (!t.codePoints || GameInterface().UseWestDigits())
        return -1;
    return BinarySearch(t.codePoints, t.count, int(c));
}

void CStringManager::ChangeWCharToIndex(wchar_t* text, int from, int to) const
{
    const SGlyphTable t = SmallGlyphTable(m_language);
    if (!text || !t.codePoints || GameInterface().UseWestDigits())
        return;
    for (int i = from; i < to; ++i) {
        // Zero units are skipped rather than ending the loop, so the whole from-to range is
        // scanned.
        if (text[i] == 0)
            continue;
        const int index = BinarySearch(t.codePoints, t.count, int(text[i]));
        // A unit is replaced only when the search returns above 0; otherwise it is left as it is.
        if (index > 0)
            text[i] = wchar_t(index);
    }
}

void CStringManager::MappingSmallFontToLarge(const wchar_t* src, wchar_t* dst) const
{
    const SGlyphTable small = SmallGlyphTable(m_language), big = BigGlyphTable(m_language);
    if (!src || !dst || !small.codePoints)
        return;
    // src holds 1-based small-sheet indices. Index b names code point small.codePoints[b - 1],
    // whose position in the big table is written to dst. At most 127 units are converted, leaving
    // the 128th of SGlyphRun's buffer zero. Units that fail to map keep dst's existing value.
    for (int i = 0; src[i] != 0 && i < 127; ++i) {
        const int b = int(src[i]);
        if (b < 1 || b > small.count)
            continue;
        const int pos = BinarySearch(big.codePoints, big.count, small.codePoints[b - 1]);
        if (pos > 0)
            dst[i] = wchar_t(pos);
        else if (text_fit::On())
            text_fit::Report("glyph", i, int(std::wcslen(src)), 0, src, 0, -1, true);
    }
}

void CStringManager::LoadUnicodeFont()
{
    FreeAllFontRes();
    text_fit::SetGlyphLanguage(m_language);
    // Any other language ends with no glyph font, because FreeAllFontRes has already cleared it.
    switch (m_language) {
    case 5: m_font = new CZyFontCS; break;
    case 6: m_font = new CZyFontJP; break;
    case 7: m_font = new CZyFontKO; break;
    default: return;
    }
    m_font->Init();
}

void CStringManager::SetFontColor(int fontId)
{
    if (!m_font)
        return;
    if (fontId == 5)
        m_font->SetFontColor(255, 214, 12);
    else
        m_font->SetFontColor(255, 255, 255);
}

void CStringManager::SetFontStyleFromID(int fontId)
{
    if (!m_font)
        return;
    // Ids outside both sets keep the style already set.
    if (fontId == 3 || fontId == 7)
        m_font->SetStyle(CZyFont::FONT_SMALL);
    else if (IsAsiaLargeFont(fontId))
        m_font->SetStyle(CZyFont::FONT_LARGE);
}

namespace {

// The bitmap-font sprite of a font id while the language is Latin.
CAISprite* latinFont(const CStringManager& m, int fontId)
{
    // Wide languages have no bitmap font here, so callers receive null.
    return m.IsWCharLanguage() ? nullptr : GameInterface().Sprite(fontId);
}

// The glyph font set to a font id's style, and the text it works on: large font ids take the
// large sheet's indices, converted into a cleared buffer of 128 units. font is null without one.
struct SGlyphRun {
    CZyFont* font;
    wchar_t* text;
    wchar_t large[128];
    // Construction also sets the font style. For large ids, text points into this object's own
    // buffer, so it is valid only while the run exists.
    SGlyphRun(CStringManager& m, int fontId, wchar_t* source) : font(m.m_font), text(source)
    {
        if (!font || !source)
            return;
        m.SetFontStyleFromID(fontId);
        if (CStringManager::IsAsiaLargeFont(fontId)) {
            std::fill(std::begin(large), std::end(large), L'\0');
            m.MappingSmallFontToLarge(source, large);
            text = large;
        }
    }
};

}  // namespace

int CStringManager::GetStringWidth(int fontId, wchar_t* text)
{
    if (!text)
        return 0;
    if (!IsWCharLanguage()) {
        CAISprite* font = latinFont(*this, fontId);
        return font ? font->GetStringSize(text, 0, -1, false, false) : 0;
    }
    const SGlyphRun run(*this, fontId, text);
    return run.font ? run.font->GetStringWidth(run.text) : 0;
}

CStringManager::SWrap CStringManager::WrapText(int fontId, wchar_t* text, int width)
{
    if (!text)
        return {0, 0, 0};
    if (!IsWCharLanguage()) {
        CAISprite* font = latinFont(*this, fontId);
        if (!font)
            return {0, 0, 0};
        // The wrap result is stored narrowed to 16 bits on the sprite and returned from those
        // fields; the middle value is always 0.
        font->m_wrapLines = int16_t(font->WrapTextInternal(text, width));
        font->m_wrapWidth = int16_t(width);
        return {font->m_wrapLines, 0, font->m_wrapWidth};
    }
    const SGlyphRun run(*this, fontId, text);
    if (!run.font)
        return {0, 0, 0};
    // InitPage lays out the text, and the line count and width are then read back from the font.
    run.font->InitPage(run.text, width);
    return {run.font->m_wrapLines, 0, run.font->m_wrapWidth};
}

// The glyph font's colour for a draw: the font id's own for -1, else a palette entry.
static void asianColour(CStringManager& m, CZyFont& font, int fontId, int colour)
{
    // -1 selects the font id's own colour. Any other value is clamped into the palette, so -2
    // gives entry 0 and 999 gives the last entry.
    if (colour == -1) {
        m.SetFontColor(fontId);
        return;
    }
    const int c = std::clamp(colour, 0, int(COLOR_COUNT) - 1);
    font.SetFontColor(ColorsDefinedForFont[c][0], ColorsDefinedForFont[c][1], ColorsDefinedForFont[c][2]);
}

void CStringManager::DrawPage(int fontId, wchar_t* text, int x, int y, int anchor, int width, int colour, bool b1,
                              bool b2)
{
    if (!text)
        return;
    if (!IsWCharLanguage()) {
        // On the Latin path every negative colour means no colour, and large values clamp to the
        // last one.
        const COLOR_NAME c = colour < 0 ? COLOR_NONE : COLOR_NAME(std::min(colour, int(COLOR_COUNT) - 1));
        if (CAISprite* font = latinFont(*this, fontId))
            font->DrawPageInternal(text, x, y, width, anchor, c, b1, b2);
        return;
    }
    text_fit::CheckGlyphs(m_language, text);
    const SGlyphRun run(*this, fontId, text);
    if (!run.font)
        return;
    asianColour(*this, *run.font, fontId, colour);
    run.font->InitPage(run.text, width);
    // Pages are always drawn fully opaque.
    run.font->DrawPage(run.text, x, y, anchor, 255);
}

void CStringManager::DrawString(int fontId, wchar_t* text, int x, int y, int anchor, bool, int colour, int alpha, int,
                                int scaleX, int scaleY, bool, bool, int angle, bool shrink, bool forward, bool tight)
{
    if (!text)
        return;
    // With west digits the sprite is looked up directly even for wide languages, because latinFont
    // would return null there.
    if (!IsWCharLanguage() || GameInterface().UseWestDigits()) {
        if (CAISprite* font = GameInterface().Sprite(fontId))
            font->DrawStringInternal(text, x, y, anchor, colour, alpha, 0, scaleX, scaleY, false, false, angle, shrink,
                                     forward, tight);
        return;
    }
    text_fit::CheckGlyphs(m_language, text);
    const SGlyphRun run(*this, fontId, text);
    if (!run.font)
        return;
    asianColour(*this, *run.font, fontId, colour);
    // Only the horizontal scale reaches the glyph font, and it is reset to 100 so later draws are
    // unscaled; scaleY, angle and the fit flags are not passed on.
    run.font->m_scaleX = scaleX;  // a label squeezed to its button
    run.font->DrawString(run.text, x, y, anchor, alpha);
    run.font->m_scaleX = 100;
}
