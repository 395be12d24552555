// A font sprite's text calls: forwarded to the controller's string manager under the sprite's
// font id, so the language picks the bitmap font or the glyph font. Without a string manager
// (none made yet) they draw nothing and measure 0. Also the font-frame helpers of the sprite's own tables.

#include "framework/CAISprite.h"

#include "framework/CStringManager.h"
#include "framework/DrawnText.h"

#include <iterator>

namespace {

// Fetched anew on every call, so a string manager made after this sprite still serves its later
// text calls.
CStringManager* strings() { return CStringManager::Instance(); }

}  // namespace

// Fills the manager's other arguments with fixed values: alpha 255, scale 100 by 100, angle 0, no
// shrink, forward on, tight off.
void CAISprite::DrawString(wchar_t* text, int x, int y, int anchor, COLOR_NAME colour)
{
    if (CStringManager* m = strings())
        m->DrawString(m_fontId, text, x, y, anchor, false, colour, 255, 0, 100, 100, false, false, 0, false, true,
                      false);
}

void CAISprite::DrawString(wchar_t* text, int x, int y, int anchor, int, int alpha, int, int scaleX, int scaleY, bool,
                           bool, int angle, bool shrink, bool forward, bool tight, COLOR_NAME colour)
{
    if (CStringManager* m = strings())
        m->DrawString(m_fontId, text, x, y, anchor, false, colour, alpha, 0, scaleX, scaleY, false, false, angle,
                      shrink, forward, tight);
}

int CAISprite::GetStringWidth(wchar_t* text)
{
    CStringManager* m = strings();
    return m ? m->GetStringWidth(m_fontId, text) : 0;
}

// The width is the only argument used besides the text; with no manager, the result is a zero line
// count and a zero width.
SWrapResult CAISprite::WraptextB(wchar_t* text, int width, int, bool)
{
    CStringManager* m = strings();
    return m ? m->WrapText(m_fontId, text, width) : SWrapResult{0, 0, 0};
}

// Only wrap[2], the width, reaches the manager, and a null wrap gives width 0; first and count are
// not passed on.
void CAISprite::DrawPageB(wchar_t* text, const short* wrap, int x, int y, int, int, int anchor, COLOR_NAME colour)
{
    if (CStringManager* m = strings())
        m->DrawPage(m_fontId, text, x, y, anchor, wrap ? wrap[2] : 0, colour, false, false);
}

void CAISprite::DrawPageB(wchar_t* text, const short* wrap, int x, int y, int first, int count, int anchor, int,
                          COLOR_NAME colour)
{
    DrawPageB(text, wrap, x, y, first, count, anchor, colour);
}

// Packs the result as lines, unused, width, the order the short-array overload reads, so only the
// width takes effect.
void CAISprite::DrawPageB(wchar_t* text, const SWrapResult& wrap, int x, int y, int first, int count, int anchor,
                          COLOR_NAME colour)
{
    const short w[3] = {wrap.lines, wrap.unused, wrap.width};
    DrawPageB(text, w, x, y, first, count, anchor, colour);
}

// The line height comes from this sprite's module 0, not from fontId's sprite: height 12, gap 2
// and 3 wrapped lines give 42.
int CAISprite::GetPageHeight(int fontId, wchar_t* text, int width)
{
    CStringManager* m = strings();
    if (!m)
        return 0;
    const int height = m_moduleCount ? m_moduleH[0] : 0;
    return m->WrapText(fontId, text, width).lines * (height + m_lineGap);
}

// Copies at most nine bytes through unsigned char, so bytes above 0x7F become codes 0x80 to 0xFF;
// the tenth slot stays zero and ends the text.
void CAISprite::DrawStringOrChars(char*, const char* text, int x, int y, int anchor)
{
    if (!text)
        return;
    wchar_t chars[10] = {}, wide[10] = {};
    for (int n = 0; n < 9 && text[n]; ++n)
        chars[n] = wchar_t(static_cast<unsigned char>(text[n]));
    drawn_text::FromChars(chars, wide, std::size(wide));
    DrawString(wide, x, y, anchor, COLOR_NONE);
}

// Changes only ASCII letters; any other code is left as it is.
void CAISprite::MapLowercaseToUpper(int& c)
{
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
}

// The gaps leave 0xE5 to 0xE7, 0xF0, 0xF7 and 0xFD to 0xFF unchanged.
void CAISprite::ChangeLowercaseAccentCharToUpper(int& c)
{
    // à á â ã ä, è é ê ë, ì í î ï, ñ, ò ó ô õ ö, ù ú û ü: Latin-1 capitals sit 0x20 lower.
    if ((c >= 0xE0 && c <= 0xE4) || (c >= 0xE8 && c <= 0xEF) || (c >= 0xF1 && c <= 0xF6) || (c >= 0xF9 && c <= 0xFC))
        c -= 0x20;
}

// With no map, every code gives frame 0; as unsigned, any code of 256 or more, negative ones
// included, reads the space's entry.
int CAISprite::GetCharFrame(wchar_t c) const
{
    if (!m_charMap)
        return 0;
    const unsigned code = unsigned(c);
    return m_charMap[code < 256 ? code : unsigned(' ')];
}

// A newline, or a backslash followed by 'n', is 0 wide; otherwise the width is the third value of
// the frame's rect, or 0 when that rect is absent.
int CAISprite::GetCharacterWidth(wchar_t c, wchar_t next) const
{
    if (c == L'\n' || (c == L'\\' && next == L'n'))
        return 0;
    const int frame = GetCharFrame(c);
    return frame < m_frameCount && size_t(frame) * 4 + 3 < m_frameRects.size() ? m_frameRects[size_t(frame) * 4 + 2]
                                                                               : 0;
}

// A nonzero width in the second rects wins over the first rects: frame 3 reads index 14 of each.
int CAISprite::GetFontFrameWidth(int frame) const
{
    if (frame < 0 || frame >= m_frameCount)
        return 0;
    const size_t at = size_t(frame) * 4 + 2;
    const int second = at < m_frameRects2.size() ? m_frameRects2[at] : 0;
    return second != 0 ? second : at < m_frameRects.size() ? m_frameRects[at] : 0;
}

int CAISprite::GetFontFrameLeft(int frame) const
{
    if (frame < 0 || frame >= m_frameCount)
        return 0;
    const size_t at = size_t(frame) * 4;
    return at < m_frameRects2.size() ? m_frameRects2[at] : 0;
}

// Module 0's width serves as the space's width, with extra added on top.
void CAISprite::FontAddSpace(int& x, int extra) const { x += extra + (m_moduleCount ? m_moduleW[0] : 0); }
