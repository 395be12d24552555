// Text areas of the layout layers (one line, wrapped page, or scrolling through their box) and
// the end-of-level statistic labels.
// Element values are read through the bounded accessors: a value past an element's end reads 0,
// and a sprite slot, font or layer out of range draws nothing.
#include <algorithm>
#include <cstdint>

#include "engine/video/SColor.h"
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/WideFormat.h"
#include "framework/WideString.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "game/draw/GameText.h"

using namespace layout_paint;

namespace {

// Only font indices 0 to 5 map to s_gameFonts. Any other index yields null, and then the text
// painters draw nothing.
CAISprite* Font(int font) { return font >= 0 && font < 6 ? CAIGame::s_gameFonts[font] : nullptr; }


using game_text::Text;
}  // namespace

// ---- Text areas

void CAIGame::PaintTextArea(wchar_t* text, int x, int y, int w, int h, int valign, int halign, int font, int palette,
                            bool wrap, COLOR_NAME colour)
{
    CAISprite* f = Font(font);
    if (!text || !f)
        return;
    int anchor = 0;
    // Alignment 0, 1 or 2 sets the anchor bits and moves the point to the box's start, middle or
    // end. For example, y 100 with h 40 and valign 1 gives y 120.
    switch (valign) {
    case 0: anchor |= 16; break;
    case 1: anchor |= 2, y += h / 2; break;
    case 2: anchor |= 32, y += h; break;
    default: y = 0; break;  // drawn at 0, as the layouts have always had it
    }
    // The width offset is added before the horizontal shift; a halign outside 0 to 2 still
    // discards it by setting x to 0.
    x += CGame::GetLogicWidthOffset();
    switch (halign) {
    case 0: anchor |= 4; break;
    case 1: anchor |= 1, x += w / 2; break;
    case 2: anchor |= 8, x += w; break;
    default: x = 0; break;
    }
    // The palette is shared by every user of the font, so it is restored after drawing. A negative
    // palette keeps the current one.
    const int savedPalette = f->m_palette;
    if (palette >= 0)
        f->m_palette = palette;
    if (wrap) {
        // Wrapping measures the line breaks within w and h first, then DrawPageB draws every line
        // from the first.
        const SWrapResult lines = f->WraptextB(text, w, h, false);
        f->DrawPageB(text, lines, x, y, 0, lines.lines, anchor, colour);
    } else {
        f->DrawString(text, x, y, anchor, colour);
    }
    f->m_palette = savedPalette;
}

void CAIGame::PaintTextAreaItem(wchar_t* text, int layer, int element, unsigned char, int dx, int dy, COLOR_NAME colour)
{
    if (!text)
        return;
    // Element values 13 to 16 give the slide-in offset added to dx and dy.
    const SSlide s = Slide(V(layer, element, 13), V(layer, element, 14), V(layer, element, 15), V(layer, element, 16));
    dx += s.dx, dy += s.dy;
    const int x = V(layer, element, 2), y = V(layer, element, 3);
    const int w = V(layer, element, 5), h = V(layer, element, 6);
    const int font = V(layer, element, 7);
    // Holds the clip from before this call, so restore() at the end undoes mode 1's clip to the
    // box.
    const SSavedClip clip;
    int halign = V(layer, element, 9), tx = x + dx;
    // Mode 1 scrolls text too wide for its box, mode 2 wraps it, and any other mode draws one
    // line.
    const int mode = V(layer, element, 12);
    if (mode == 1) {
        ViDuz::SetClip(x + dx, y + dy, w, h);
        if (CAISprite* f = Font(font)) {
            const int width = f->GetStringWidth(text);
            // Text that fits isn't scrolled and keeps its own halign.
            if (width > w) {
                const int t = std::max(0, s_scrollingTime);
                halign = 0;
                // Shifts left 50 pixels per 1000 units of s_scrollingTime, with a period of box
                // plus text plus 50. For w 100 and width 150 the period is 300. At t 0, tx is
                // unchanged (left edge). At t 2000 the shift is 200, giving tx −100. At t 4000 it
                // wraps to 0, giving tx +100, the right edge.
                tx += w - (w + t * 50 / 1000) % (w + width + 50);
            }
        }
    }
    // Element value 10 is the vertical alignment and 8 the palette; wrapping only in mode 2.
    PaintTextArea(text, tx, y + dy, w, h, V(layer, element, 10), halign, font, V(layer, element, 8), mode == 2, colour);
    clip.restore();
}

void CAIGame::PaintTextAreaItem(wchar_t* text, int layer, int element, int dx, int dy)
{
    // The shorter overloads pass offsets 0 and COLOR_NONE; the id forms resolve the text with
    // Text(id) first.
    PaintTextAreaItem(text, layer, element, 0, dx, dy, COLOR_NONE);
}
void CAIGame::PaintTextAreaItem(wchar_t* text, int layer, int element)
{
    PaintTextAreaItem(text, layer, element, 0, 0);
}
void CAIGame::PaintTextAreaItem(int id, int layer, int element, unsigned char u, int dx, int dy, COLOR_NAME colour)
{
    PaintTextAreaItem(Text(id), layer, element, u, dx, dy, colour);
}
void CAIGame::PaintTextAreaItem(int id, int layer, int element, int dx, int dy)
{
    PaintTextAreaItem(Text(id), layer, element, dx, dy);
}
void CAIGame::PaintTextAreaItem(int id, int layer, int element) { PaintTextAreaItem(Text(id), layer, element); }

// ---- End-of-level statistics

void CAIGame::GetEndLevelStatisticLeftSide(int line, wchar_t* out)
{
    if (!out)
        return;
    out[0] = 0;
    wchar_t time[16];
    switch (line) {
    case 0: droid_wcscpy(out, Text(825)); break;
    // Bricks broken are the total minus those left.
    case 1: WSPRINTFW(out, L"%s %d", Text(826), s_totalNumberOfBricks - s_bricksLeft); break;
    case 2: WSPRINTFW(out, L"%s %d", Text(827), s_bricksLeft); break;
    case 3:
        // ConvertTime's short form writes into the 16-wide time buffer before it is formatted.
        ConvertTime(s_gameTimeLeft, 1, time);
        WSPRINTFW(out, L"%s %s", Text(828), time);
        break;
    case 4: break;
    case 5: WSPRINTFW(out, L"%s %d", Text(829), s_ballsCollected); break;
    case 6: WSPRINTFW(out, L" ERROR MISSING STAT"); break;
    case 7: break;
    default: WSPRINTFW(out, L" ERROR MISSING STAT"); break;
    }
}

// The boss screen has fewer lines: 2 and 5 are empty, while 4 and any line past 5 get the error
// text.
void CAIGame::GetEndLevelStatisticLeftSideBoss(int line, wchar_t* out)
{
    if (!out)
        return;
    out[0] = 0;
    wchar_t time[16];
    switch (line) {
    case 0: droid_wcscpy(out, Text(825)); break;
    case 1:
        ConvertTime(s_gameTimeLeft, 1, time);
        WSPRINTFW(out, L"%s %s", Text(828), time);
        break;
    case 2:
    case 5: break;
    case 3: WSPRINTFW(out, L"%s %d", Text(829), s_ballsCollected); break;
    default: WSPRINTFW(out, L" ERROR MISSING STAT"); break;
    }
}
