// How a brick is drawn: its tiles laid out from the tile template table into the cached brick
// layer (static bricks, relative to the top background layer's camera) or straight to the
// screen (bricks of structures, binary bricks, animations), with the palette its state asks for.
// Sprite slots and tile ids come from data: a slot or a frame outside what is loaded draws
// nothing, and a tile id of 0 is never painted.
#include "game/play/CAIBrick.h"
#include "game/play/ScreenPos.h"

#include <iterator>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIObject.h"

namespace {

// These are slot indices into CAIGame::_sprites. Each is looked up through slot(), so a slot that
// is not loaded draws nothing.
constexpr int kTileSprite = 27, kFrozenTileSprite = 29, kFrozenArcSprite = 30, kBinarySprite = 48, kHiddenSprite = 88;
// This palette is used while a brick vanishes, flashes, or has a negative frozen time.
constexpr int kFlashPalette = 9;
// One map cell is 24 px on screen.
constexpr int kTile = 24;

CAISprite* slot(int n) { return n >= 0 && n < int(std::size(CAIGame::_sprites)) ? CAIGame::_sprites[n] : nullptr; }

bool animActive(const CAIObject* anim) { return anim && anim->m_kind != CAIObject::KIND_FREE; }

// The tile id at [first][second] of the template table (first runs along x), 0 outside it.
int tileAt(int first, int second)
{
    const auto& t = CAIGame::_template;
    // Both indexes are bounds-checked, so a layout that runs off the table simply paints fewer
    // tiles.
    if (first < 0 || first >= t.length || second < 0 || second >= t.data[first].length)
        return 0;
    return t.data[first].data[second];
}

// The nine-part index of cell k of n: the first, the last, or one in between.
int part(int k, int n) { return k == 0 ? 0 : k == n - 1 ? 2 : 1; }


// Calls paint(frame, dx, dy) for every tile of the layout.
template <class Paint>
void layOut(int type, int subType, int width, int height, int row, int column, Paint paint)
{
    // A negative row means the brick has no layout.
    if (row < 0)
        return;
    // Subtypes 7–10 of types 1, 2, 3, 4, 7 and 9 are two-cell bricks.
    const bool pair =
        subType >= 7 && subType <= 10 && (type == 1 || type == 2 || type == 3 || type == 4 || type == 7 || type == 9);
    if (pair) {
        // A two-cell brick takes two neighbouring cells of the table; an empty one is skipped.
        const int a = tileAt(row, column);
        // A brick narrower than 2 is a vertical pair: its second tile comes from the next column
        // of the table and is painted one tile lower. A wider brick takes the next row of the
        // table and is painted one tile to the right.
        const int b = width < 2 ? tileAt(row, column + 1) : tileAt(row + 1, column);
        if (a > 0)
            paint(a - 1, 0, 0);
        if (b > 0)
            paint(b - 1, width < 2 ? 0 : kTile, width < 2 ? kTile : 0);
        return;
    }
    // Each cell reads a 3 × 3 block of the table, giving corners, edges and a middle. For example,
    // width 4 maps cells 0, 1, 2, 3 to parts 0, 1, 1, 2. Ids are stored plus one, so frame = id -
    // 1.
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            const int id = tileAt(row + part(i, width), column + part(j, height));
            if (id > 0)
                paint(id - 1, kTile * i, kTile * j);
        }
}

}  // namespace

void CAIBrick::PaintBrickToBuffer(int type, int subType, int x, int y, int width, int height, int row, int column,
                                  bool repaint)
{
    // The sprite comes from _bricksPaint, which the caller sets beforehand.
    CAISprite* sprite = CAIGame::_bricksPaint;
    layOut(type, subType, width, height, row, column, [&](int frame, int dx, int dy) {
        CAIGame::Background_PaintSpriteFrame(sprite, frame, x + dx, y + dy, 0, repaint);
    });
}

void CAIBrick::PaintBrick(int type, int subType, int x, int y, int width, int height, int row, int column, int percent)
{
    CAISprite* sprite = CAIGame::_bricksPaint;
    if (!sprite)
        return;
    if (percent == 100) {
        layOut(type, subType, width, height, row, column,
               [&](int frame, int dx, int dy) { sprite->PaintFrame(frame, x + dx, y + dy, 0); });
        return;
    }
    // The sprite scales a tile about its centre: it is placed by the corner it would have unscaled.
    const int shift = (kTile * percent / 100 - kTile) >> 1;
    layOut(type, subType, width, height, row, column, [&](int frame, int dx, int dy) {
        sprite->PaintFrame(frame, x + dx * percent / 100 + shift, y + dy * percent / 100 + shift, 0, 0, 0, 255, 0,
                           percent, percent, nullptr, -1);
    });
}

int CAIBrick::FlashOrNormalPalette() const { return m_vanishing || m_flashTime > 0 ? kFlashPalette : m_normalPal; }

void CAIBrick::PaintBrickToBuffer()
{
    // A positive frozen time switches to the frozen tile sprite. A negative one forces the flash
    // palette.
    m_palToPaint = GetBrickPal(FlashOrNormalPalette());
    m_frozenLook = 0;
    if (m_frozenTime != 0) {
        if (m_frozenTime > 0)
            m_frozenLook = 1;
        else
            m_palToPaint = GetBrickPal(kFlashPalette);
    }
    // A change of palette or frozen look since the last paint forces a repaint of the cached
    // tiles.
    if (m_palToPaint != m_paintedPal || m_frozenLook != m_paintedFrozenLook) {
        m_repaintNeeded = 1;
        m_paintedPal = m_palToPaint;
        m_paintedFrozenLook = m_frozenLook;
    }
    if (IsArcBrick())
        PaintArcBrickToBuffer();
    else
        PaintStandardBrickToBuffer();
    // The request is cleared only after the buffer has been painted.
    m_repaintNeeded = 0;
}

void CAIBrick::PaintStandardBrickToBuffer()
{
    CAISprite* sprite = slot(m_frozenLook ? kFrozenTileSprite : kTileSprite);
    if (!sprite)
        return;
    sprite->m_palette = m_palToPaint;
    // This shared sprite pointer is what PaintBrickToBuffer and PaintBrick read.
    CAIGame::_bricksPaint = sprite;
    // The template column is passed as the table's first index, which runs along x.
    PaintBrickToBuffer(TemplateValue(m_templateIndex, TEMPLATE_TYPE), TemplateValue(m_templateIndex, TEMPLATE_SUBTYPE),
                       kTile * m_x, kTile * m_y, m_w, m_h, m_templateCol, m_templateRow, m_repaintNeeded != 0);
}

void CAIBrick::PaintArcBrickToBuffer()
{
    CAISprite* sprite = slot(m_frozenLook ? kFrozenArcSprite : kArcSprite);
    if (!sprite)
        return;
    // Unfrozen material 4 arcs use frames 40 higher. The frozen arc sprite keeps its own palette.
    int frame = m_arcFrame;
    if (!m_frozenLook) {
        sprite->m_palette = m_palToPaint;
        if (m_material == 4)
            frame += 40;
    }
    // Arc centres are in level units, and >> 8 converts them to pixels.
    CAIGame::Background_PaintSpriteFrame(sprite, frame, m_arcCenterX >> 8, m_arcCenterY >> 8, 0, m_repaintNeeded != 0);
}

void CAIBrick::DeleteFromBackground()
{
    if (IsMovableBrick())
        return;
    // Sizes are converted to pixels and passed minus one.
    CAIGame::Background_CleanZone(GetBrickLeft() / 256, GetBrickTop() / 256, GetBrickWidth() / 256 - 1,
                                  GetBrickHeight() / 256 - 1);
}

// ---- Direct painting

void CAIBrick::PaintBrick()
{
    // Puck bricks are not drawn here.
    if (IsPuckBrick())
        return;
    ViDuz::SetClip(0, Display_Border_Top(), Screen_Width(), Level_Display_Height());
    if (IsMovableBrick()) {
        // A structure brick with ball collision off draws only a marker. Frame 7 is used when its
        // top is below 10240 level units, otherwise frame 6.
        if (!IsBallCollisionEnabled()) {
            if (CAISprite* hidden = slot(kHiddenSprite))
                hidden->PaintFrame(GetBrickTop() > 10240 ? 7 : 6, LevelToScreenX(GetBrickLeft()),
                                   LevelToScreenY(GetBrickTop()), 0);
            return;
        }
        // A brick whose vanish countdown has reached 0 is no longer drawn.
        if (m_vanishCountdown == 0)
            return;
        if (IsBinaryBrick()) {
            PaintBinaryBrick(LevelToScreenX(m_x), LevelToScreenY(m_y));
            return;
        }
        if (IsArcBrick()) {
            PaintArcBrick(LevelToScreenX(m_structOffsetX + m_arcCenterX),
                          LevelToScreenY(m_structOffsetY + m_arcCenterY));
            return;
        }
        PaintMovableBrick();
        if (animActive(m_lookAnim) && !IsBrickFrozen()) {
            // Bonus bricks centre their look animation, and other bricks anchor it at the
            // top-left.
            const int x = IsBonusBrick() ? GetBrickCenterX() : GetBrickLeft();
            const int y = IsBonusBrick() ? GetBrickCenterY() : GetBrickTop();
            m_lookAnim->SetPosition(x, y);
            m_lookAnim->PaintAnim();
        }
        return;
    }
    // Static tiles live in the cached layer, so only binary tiles and animations are drawn here.
    if (IsBinaryBrick())
        PaintBinaryBrick(LevelToScreenX(GetBrickLeft()), LevelToScreenY(GetBrickTop()));
    if (animActive(m_hitAnim))
        m_hitAnim->PaintAnim();
    else if (animActive(m_lookAnim) && !IsBrickFrozen())
        m_lookAnim->PaintAnim();
}

void CAIBrick::PaintMovableBrick()
{
    repaintBrickAndCracks(LevelToScreenX(m_structOffsetX + m_x), LevelToScreenY(m_structOffsetY + m_y));
}

void CAIBrick::repaintBrickAndCracks(int x, int y)
{
    if (IsArcBrick())
        return;
    CAISprite* sprite = slot(kTileSprite);
    int palette = GetBrickPal(FlashOrNormalPalette());
    // A vibrate request shifts one frame's drawing by -1 to 1 px on each axis, then clears itself.
    if (m_vibrate) {
        x += CAIGame::Random(3) - 1;
        y += CAIGame::Random(3) - 1;
        m_vibrate = 0;
    }
    if (IsBrickFrozen()) {
        // A frozen brick shows frozen tiles only while its time is between 1251 and 2249.
        // Otherwise it uses normal tiles in the flash palette.
        if (m_frozenTime >= 1251 && m_frozenTime <= 2249)
            sprite = slot(kFrozenTileSprite);
        else
            palette = kFlashPalette;
    }
    if (!sprite)
        return;
    sprite->m_palette = palette;
    CAIGame::_bricksPaint = sprite;
    PaintBrick(TemplateValue(m_templateIndex, TEMPLATE_TYPE), TemplateValue(m_templateIndex, TEMPLATE_SUBTYPE), x, y,
               m_w, m_h, m_templateCol, m_templateRow);
}

void CAIBrick::PaintBinaryBrick(int x, int y)
{
    CAISprite* sprite = slot(kBinarySprite);
    if (!sprite)
        return;
    // A taller-than-wide brick is drawn as a column. Frames 0–2 are for a row, 6–8 for a column,
    // and +3 selects the off state. For example, a 3-wide brick that is off draws frames 3, 4, 5.
    const bool column = m_h > m_w;
    const int cells = column ? m_h : m_w;
    const int first = (column ? 6 : 0) + (m_binaryOn ? 0 : 3);
    for (int k = 0; k < cells; ++k) {
        const int frame = first + (k == 0 ? 0 : k == cells - 1 ? 2 : 1);
        sprite->PaintFrame(frame, column ? x : x + kTile * k, column ? y + kTile * k : y, 0);
    }
}

void CAIBrick::PaintArcBrick(int x, int y)
{
    CAISprite* arc = slot(kArcSprite);
    // The arc sprite's palette is set even when the frozen sprite is drawn instead.
    if (arc)
        arc->m_palette = GetBrickPal(FlashOrNormalPalette());
    if (IsBrickFrozen()) {
        if (CAISprite* frozen = slot(kFrozenArcSprite))
            frozen->PaintFrame(m_arcFrame, x, y, 0);
        return;
    }
    if (arc)
        arc->PaintFrame(m_arcFrame + (m_material == 4 ? 40 : 0), x, y, 0);
}
