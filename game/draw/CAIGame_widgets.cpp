// Painters of the layout layers' graphics and filled and gradient rectangles with their slide-in
// offsets, the touch rectangle of a graphic element and the panel background.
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

using namespace layout_paint;

namespace {

// Element value 0 holds the kind that PaintAllVisibleItems dispatches on.
enum { KIND_GRAPH = 1, KIND_RECT = 4, KIND_GRADIENT = 5 };
// GUI sprite index 11 is served by s_touchSpr instead of GetGUISprite.
constexpr int kTouchSpriteIndex = 11;

// Reads the untouched copy of the layout data under the same rule as V: a layer, element or index
// out of range reads 0.
int CleanValue(int layer, int element, int index)
{
    auto& clean = CAIGame::m_gameDataClean;
    if (layer < 0 || layer >= clean.length || element < 0 || element >= clean.data[layer].length)
        return 0;
    const CDataArray<int16_t>& e = clean.data[layer].data[element];
    return index >= 0 && index < e.length ? e.data[index] : 0;
}

CAISprite* GraphSprite(int index)
{
    return index == kTouchSpriteIndex ? CAIGame::s_touchSpr : CAIGame::GetGUISprite(index);
}

void FullScreenClip() { ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height()); }


}  // namespace

// ---- Graphics and rectangles

void CAIGame::PaintGraphItem(int layer, int element, unsigned char, int dx, int dy)
{
    CAISprite* sprite = GraphSprite(V(layer, element, 5));
    if (!sprite)
        return;
    const SSlide s = Slide(V(layer, element, 14), V(layer, element, 15), V(layer, element, 16), V(layer, element, 17));
    dx += s.dx, dy += s.dy;
    const int x = V(layer, element, 2), y = V(layer, element, 3);
    const int anim = V(layer, element, 7);
    int frame = V(layer, element, 6);

    bool clipped = false;
    // A positive value 18 clips drawing to the frame's rectangle, but only for a frame the sprite
    // has.
    if (V(layer, element, 18) > 0 && frame >= 0 && frame < sprite->m_frameCount) {
        int rect[4];
        sprite->GetFrameRect(rect, frame, x + dx, y + dy, 0);
        int top = rect[1];
        const int height = rect[3] - rect[1];
        // For example, with a height of 80 and the slide at r 1 of u 4, the top moves down 20.
        if (V(layer, element, 19) == 0 && s.u > 0)
            top += height * s.r / s.u;  // uncovered from the bottom up while it slides
        ViDuz::SetClip(rect[0], top, rect[2] - rect[0], rect[3] - top);
        clipped = true;
    }
    const int savedPalette = sprite->m_palette;
    // The palette from value 8 is used only when value 9 is 1, and it is restored after the paint.
    if (V(layer, element, 9) == 1)
        sprite->m_palette = V(layer, element, 8);

    const int px = x + dx + CGame::GetLogicWidthOffset(), py = y + dy;
    // A negative animation index draws the static frame.
    if (anim < 0) {
        sprite->PaintFrame(frame, px, py, 0);
    } else {
        bool draw = true;
        // Value 21 of -2 turns resetting off. Otherwise the key is the clean value 7 plus
        // s_genericCounter. When the key changes, frame and value 13 go to 0, restarting the
        // animation each time the counter moves.
        if (V(layer, element, 21) != -2) {
            const int key = CleanValue(layer, element, 7) + s_genericCounter;
            if (V(layer, element, 21) != key) {
                SetParamValue(layer, element, 21, key);
                SetParamValue(layer, element, 6, 0);
                SetParamValue(layer, element, 13, 0);
                frame = 0;
            }
        }
        // Bit 0x400 with a nonzero value 12 hides the element. Bits 0x400 and 0x200 are cleared
        // before the index is used.
        if ((anim & 0x400) && V(layer, element, 12))
            draw = false;
        if (draw)
            sprite->PaintAFrame(anim & ~0x600, frame, px, py, 0, 0, 0, 255, 0, 100, 100, nullptr);
    }
    sprite->m_palette = savedPalette;
    // Sets the full-screen clip, not the clip that was in force before.
    if (clipped)
        FullScreenClip();
}

// Element 1 gets a default dy of 65; other elements get 0.
void CAIGame::PaintGraphItem(int layer, int element) { PaintGraphItem(layer, element, 0, 0, element == 1 ? 65 : 0); }

void CAIGame::PaintRectItem(int layer, int element, int dx, int dy)
{
    // A zero alpha draws nothing. Each channel uses its low 8 bits, packed as alpha, red, green,
    // blue.
    const int alpha = V(layer, element, 7) & 0xFF;
    if (alpha == 0)
        return;
    const unsigned r = V(layer, element, 8) & 0xFF, g = V(layer, element, 9) & 0xFF, b = V(layer, element, 10) & 0xFF;
    ViDuz::SetColorRGBA(unsigned(alpha) << 24 | r << 16 | g << 8 | b);
    ViDuz::FillRect(V(layer, element, 2) + dx + CGame::GetLogicWidthOffset(), V(layer, element, 3) + dy,
                    V(layer, element, 5), V(layer, element, 6));
}

void CAIGame::PaintGradientRectItem(int layer, int element, int dx, int dy)
{
    auto colour = [&](int a) {
        return pravik::video::SColor(V(layer, element, a) & 0xFF, V(layer, element, a + 1) & 0xFF,
                                     V(layer, element, a + 2) & 0xFF, V(layer, element, a + 3) & 0xFF);
    };
    // Values 1 to 3 of element value 8 pick the gradient kind, and any other value keeps 16. The
    // colours come from values 9 to 12 and 13 to 16, and the height gets 100 added.
    int kind = 16;
    switch (V(layer, element, 8)) {
    case 1: kind = 32; break;
    case 2: kind = 4; break;
    case 3: kind = 8; break;
    default: break;
    }
    ViDuz::DrawGradientRect(V(layer, element, 2) + dx + CGame::GetLogicWidthOffset(), V(layer, element, 3) + dy,
                            V(layer, element, 5), V(layer, element, 6) + 100, colour(9), colour(13), kind);
}

// Elements paint in index order. The visibility flag differs by kind: value 10 for graphics, 11
// for rectangles and 7 for gradients. Other kinds are skipped.
void CAIGame::PaintAllVisibleItems(int layer, unsigned char, int dx, int dy)
{
    const int n = GetGameLayerElementCount(layer);
    for (int e = 0; e < n; ++e) {
        switch (V(layer, e, 0)) {
        case KIND_GRAPH:
            if (V(layer, e, 10))
                PaintGraphItem(layer, e, 0, dx, dy);
            break;
        case KIND_RECT:
            if (V(layer, e, 11))
                PaintRectItem(layer, e, dx, dy);
            break;
        case KIND_GRADIENT:
            if (V(layer, e, 7))
                PaintGradientRectItem(layer, e, dx, dy);
            break;
        default: break;
        }
    }
}

void CAIGame::PaintAllVisibleItems(int layer) { PaintAllVisibleItems(layer, 0, 0, 0); }

// rect is x, y, w, h: the element's position, with the width offset, plus the frame's bounding
// size. Without a sprite, w and h stay 0. Returns x.
int CAIGame::GetGraphItemRectTouch(int* rect, int layer, int element)
{
    const int x = V(layer, element, 2) + CGame::GetLogicWidthOffset();
    rect[0] = x, rect[1] = V(layer, element, 3), rect[2] = rect[3] = 0;
    CAISprite* sprite = GraphSprite(V(layer, element, 5));
    if (!sprite)
        return x;
    int frame = V(layer, element, 6);
    const int anim = V(layer, element, 7) & ~0x600;
    // An element with an animation but no frame is measured by the animation's first frame.
    if (V(layer, element, 7) >= 0 && frame < 0 && sprite->AnimAFrameCount(anim) > 0)
        frame = sprite->AFrame(sprite->AnimFirstAFrame(anim)).frame;
    int r[4];
    sprite->GetFrameRect(r, frame, 0, 0, 0);
    rect[2] = r[2] - r[0], rect[3] = r[3] - r[1];
    return x;
}

// Keeps the size from GetGraphItemRectTouch but replaces x and y with the frame's drawn top-left,
// which includes the frame's own offset. A zero width returns the touch rectangle unchanged.
void CAIGame::GetGraphItemRectDrawn(int* rect, int layer, int element)
{
    GetGraphItemRectTouch(rect, layer, element);
    CAISprite* sprite = GraphSprite(V(layer, element, 5));
    if (!sprite || rect[2] <= 0)
        return;
    int frame = V(layer, element, 6);
    const int anim = V(layer, element, 7) & ~0x600;
    if (V(layer, element, 7) >= 0 && frame < 0 && sprite->AnimAFrameCount(anim) > 0)
        frame = sprite->AFrame(sprite->AnimFirstAFrame(anim)).frame;
    int r[4];
    sprite->GetFrameRect(r, frame, rect[0], rect[1], 0);
    rect[0] = r[0], rect[1] = r[1];
}

// ---- Panels and fonts

void CAIGame::PaintNewRectBG(int x, int y, int w, int h)
{
    // The panel sprite is loaded from pack "15" on first use and then kept in slot 108.
    if (!_sprites[108]) {
        ViDuz::Pack_Open("15");
        _sprites[108] = new CAISprite(24, ViDuz::m_szCurrentOpenPackName);
    }
    CAISprite* panel = _sprites[108];
    const SSavedClip clip;
    // Both frames are drawn at x 0, and the clips pick the parts. The body shows from 50 above y
    // to 3 above the bottom, then frame 0 fills the last 3 rows.
    ViDuz::SetClip(x, y - 50, w, h + 47);
    panel->PaintFrame(1, 0, y, 0);
    ViDuz::SetClip(x, y + h - 3, w, 3);
    panel->PaintFrame(0, 0, y + h - 3, 0);
    clip.restore();
}

bool CAIGame::IsUsingSmallResource() { return ScreenGeometry_Mode() == RESOLUTION_MODE_320X480; }

int CAIGame::GetTotalStars()
{
    // Counts the stars whose status is nonzero.
    return int(std::count_if(std::begin(_stars_status), std::end(_stars_status), [](uint8_t s) { return s != 0; }));
}
