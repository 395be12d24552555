// The level's paint order and its bricks: the frozen level frame every screen over a level
// draws first, the level clip, the view clip zone the level update tests objects against, the
// two passes of the bricks (tiles of one layer into the cached background; overlays, structures,
// physical objects and pucks straight to the screen), the paint-only bricks with the side fill
// outside the level, and the painting tile map they are drawn from.
// The level has no GL of its own: everything goes through the framework's 2D drawing.
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <iterator>

#include "framework/CAISprite.h"
#include "framework/CKezManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/play/CAIBrick.h"

namespace {

// Level painting runs in layers. PaintIngameFreeze fixes the paint order, switching between the
// full-screen clip and the level clip, which excludes the top border band. Bricks are painted in
// two passes that share one filter. PaintBricksToBuffer picks wall-layer or other materials for
// the cached background. PaintAllBricks draws the rest, then structures, physical objects and
// pucks, to the screen. CreatePaintingTileMap must run before PaintPaintOnlyBricksOnRect, which
// draws from that map and then fills the sides outside the level through DrawRepeatTileInRect.
constexpr int kTile = 24;
// This sprite slot holds the paint-only tile frames and the side-fill frames.
constexpr int kTileSprite = 27;
constexpr int kOutsideFrame = 173, kRightEdgeFrame = 143, kLeftEdgeFrame = 144;
constexpr int kPaintOnlyKind = 16;  // template column 3
constexpr int kGlowColumn = 16;

// Out-of-range slots give null rather than indexing past _sprites.
CAISprite* sprite(int n) { return n >= 0 && n < int(std::size(CAIGame::_sprites)) ? CAIGame::_sprites[n] : nullptr; }

// Rounds up: 25 px gives 2 tiles, 24 gives 1, 0 gives 0.
int ceilTiles(int pixels) { return (pixels + kTile - 1) / kTile; }

// Cuts a cell span to the level: past the far edge first, then the part before cell 0.
void clampSpan(int& first, int& count, int size)
{
    // With size 10, first −2 and count 5: the far-edge check leaves it, then count becomes 3 and
    // first 0. With first 8 and count 5, count becomes 2. A first at or past size leaves count ≤
    // 0, so loops draw nothing.
    if (first + count > size)
        count = size - first;
    if (first < 0) {
        count += first;
        first = 0;
    }
}

// Materials 8, 9 and 12 belong to the wall-layer buffer pass.
bool inWallLayer(const CAIBrick* b)
{
    const int m = b->GetMaterial();
    return m == 8 || m == 9 || m == 12;
}

// Both brick passes use this filter, so a brick it rejects is painted by neither.
bool paintsThisPass(const CAIBrick* b) { return b && !b->IsClipped() && !b->NeedsClean() && !b->IsMovableBrick(); }

}  // namespace

// ---- The frozen level frame

void CAIGame::PaintIngameFreeze()
{
    // Later calls draw over earlier ones. Background, bricks and pre-paints run under the
    // full-screen clip. From SetLevelClip to the next SetClip, bullets through the interface are
    // clipped below the top border.
    ClipObjects();
    Background_PaintElements();
    Foreground_PaintElements();
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    PaintBallModifiers();
    PaintDeadZones();
    PaintPlayerRackets();
    PaintAllBricks();
    PrePaintBoss();
    PrePaintEnemies();
    PaintExplosions();
    SetLevelClip();
    PaintBullets();
    PaintTriggers();
    PaintBoss();
    PaintEnemies();
    PaintAllFX();
    PaintItems();
    PaintBalls();
    if (CAIGame* game = GetInstance())
        game->PaintInterface();
    PaintRacketTouchRect();
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    PaintFadeTexts();
    PaintGoalText();
    // The touch area is added only when unpaused. The blinking message is hidden in the menu,
    // options, confirm, sound and special-end states.
    if (_drawPress5 && !IsInCinematic()) {
        if (!_isGamePaused)
            Touch_add_full_screen();
        const int s = s_stateCurrent;
        if (s != STATE_IGM_OPTIONS && s != STATE_INGAME_MENU && s != STATE_CONFIRM && s != STATE_SOUND_SETTING_NEW &&
            s != STATE_LEVEL_SPECIALEND)
            PaintBlinkIngamePress5Message();
    }
}

void CAIGame::SetLevelClip()
{
    // The clip starts at the top border and shortens by the same amount, so nothing here reaches
    // the band above.
    ViDuz::SetClip(0, Display_Border_Top(), Screen_Width(), Screen_Height() - Display_Border_Top());
}

void CAIGame::PaintFlash()
{
    SetLevelClip();
    ViDuz::SetColor(0xFFFFFFu);
    ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
}

void CAIGame::DisableDarken()
{
    // Devices without the darken effect keep their darken state untouched.
    if (!s_deviceUseDarkenEffect)
        return;
    s_darken = false;
    s_darkenCounterStarted = false;
    s_darkenCounter = 0;
    // The cleaned zone is 10 px larger than the screen each way and is cleaned only when circular
    // buffer layers exist.
    if (m_circularBufferLayerCount > 0)
        Background_CleanZone(Background_GetPositionX(), Background_GetPositionY(), Screen_Width() + 10,
                             Screen_Height() + 10);
    s_darkenBrickPal = 14;
}

// ---- Bricks

void CAIGame::PaintAllBricks()
{
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
    for (CAIBrick* b : _groups)
        if (paintsThisPass(b))
            b->PaintBrick();
    PaintMovableStructures();
    PaintPhisicals();
    for (int i = 0; i < std::min<int>(_nbPuckBalls, int(std::size(_puckBalls))); ++i)
        if (_puckBalls[i])
            _puckBalls[i]->draw(0);
    // Structures and physical objects switch to the level clip, so the full-screen clip is
    // restored for the caller.
    ViDuz::SetClip(0, 0, Screen_Width(), Screen_Height());
}

void CAIGame::PaintBricksToBuffer(bool wallLayer)
{
    for (CAIBrick* b : _groups)
        if (paintsThisPass(b) && inWallLayer(b) == wallLayer)
            b->PaintBrickToBuffer();
}

void CAIGame::PaintMovableStructures()
{
    SetLevelClip();
    CKezManager* kez = CKezManager::GetInstance();
    // The counter is zeroed before structures paint. Any requests they make then start the barrier
    // sound at most once per call, and only if it is not already playing.
    kez->m_structureSoundRequests = 0;
    for (int i = 0; i < std::min(_num_movables, _movables_instance.length); ++i)
        if (CAIObject* structure = _movables_instance.data[i])
            structure->PaintMovableStructure();
    if (kez->m_structureSoundRequests != 0) {
        kez->m_structureSoundRequests = 0;
        if (!SND_IsSoundPlaying(SND_BARRIER_CLOSES))
            SND_PlaySFXSound(SND_BARRIER_CLOSES);
    }
}

void CAIGame::PaintPhisicals()
{
    SetLevelClip();
    for (int i = 0; i < std::min<int>(_nrPhisical, int(std::size(_phisical_instances))); ++i)
        if (_phisical_instances[i])
            _phisical_instances[i]->PaintPhisicalItem();
}

// ---- View clip zone

void CAIGame::UpdateCameraClippingZone()
{
    const int bx = Background_GetPositionX(), by = Background_GetPositionY();
    // Values are in 1/256 px with a 36 px margin (9216 / 256) on each side, so the width grows by
    // twice that. With bx = 100, s_clipX = 25600 − 9216 = 16384.
    s_clipX = bx * 256 - 9216;
    s_clipY = by * 256 - 9216;
    s_clipW = Screen_Width() * 256 + 18432;
    s_clipH = Screen_Height() * 256 + 18432;
    UpdateCameraTileClippingZone();
}

void CAIGame::UpdateCameraTileClippingZone()
{
    int tx = s_clipX / kCell, ty = s_clipY / kCell;
    // The +1 covers a partially visible cell; the spans are then cut to the level. The X2 and Y2
    // values are exclusive ends.
    int tw = s_clipW / kCell + 1, th = s_clipH / kCell + 1;
    clampSpan(tx, tw, _nLevelWidth);
    clampSpan(ty, th, _nLevelHeight);
    s_clipTileX = tx;
    s_clipTileY = ty;
    s_clipTileW = tw;
    s_clipTileH = th;
    s_clipTileX2 = tx + tw;
    s_clipTileY2 = ty + th;
}

// ---- Paint-only bricks

void CAIGame::BuildPaintingTilesMap() { CreatePaintingTileMap(_map, _map_tiles, 0); }

void CAIGame::CreatePaintingTileMap(const GroupsMap& levelMap, CDataArray<CDataArray<int32_t>>& tileMap, int)
{
    // Every cell is zeroed first, so cells outside the level map or with an unknown group stay 0,
    // which the painter skips.
    for (int x = 0; x < tileMap.length; ++x) {
        CDataArray<int32_t>& column = tileMap.data[x];
        for (int y = 0; y < column.length; ++y) {
            column.data[y] = 0;
            if (x >= levelMap.length || y >= levelMap.data[x].length)
                continue;
            const int n = levelMap.data[x].data[y];
            if (n <= 0 || n - 1 >= _group_masks.length)
                continue;
            const int mask = _group_masks.data[n - 1];
            // The low 4 bits and the remaining bits of the group mask are the two SearchType
            // arguments.
            const int row = SearchType(mask & 15, mask >> 4);
            if (row >= 0 && CAIBrick::TemplateValue(row, CAIBrick::TEMPLATE_MATERIAL, -1) == kPaintOnlyKind)
                column.data[y] = n - 1;
        }
    }
}

void CAIGame::BuildGlowBricksMap() { CreateGlowBricksMap(_map, _map_glow_bricks); }

void CAIGame::CreateGlowBricksMap(const GroupsMap& levelMap, CDataArray<CDataArray<uint8_t>>& glowMap)
{
    // Only cells inside both maps are visited. Empty cells (n == 0) keep their previous value.
    for (int x = 0; x < std::min(levelMap.length, glowMap.length); ++x)
        for (int y = 0; y < std::min(levelMap.data[x].length, glowMap.data[x].length); ++y) {
            const int n = levelMap.data[x].data[y];
            if (n == 0)
                continue;
            int glow = 0;
            if (n > 0 && n - 1 < _group_masks.length) {
                const int mask = _group_masks.data[n - 1];
                glow = CAIBrick::TemplateValue(SearchType(mask & 15, mask >> 4), kGlowColumn, 0);
            }
            // Any template glow of 1 or more is stored as 1; negative groups store 0.
            glowMap.data[x].data[y] = glow >= 1 ? 1 : 0;
        }
}

void CAIGame::UpdatePaintOnlyBricks(int)
{
    PaintPaintOnlyBricksOnRect(Background_GetPositionX(), Background_GetPositionY(), Screen_Width(), Screen_Height());
}

void CAIGame::PaintPaintOnlyBricksOnRect(int x, int y, int w, int h)
{
    CAISprite* tiles = sprite(kTileSprite);
    // The palette is set only when the tile sprite exists.
    if (tiles)
        tiles->m_palette = CAIBrick::GetBrickPal(CurrentLocationStat(5));
    int c0 = x / kTile, r0 = y / kTile;
    // Columns get 72 px of slack plus one partial tile: w = 480 gives (552 / 24) + 1 = 24 columns.
    int cn = (w + 72) / kTile + 1, rn = h / kTile + 1;
    clampSpan(c0, cn, _nLevelWidth);
    clampSpan(r0, rn, _nLevelHeight);
    for (int c = c0; c < c0 + cn && c < _map_tiles.length; ++c) {
        const CDataArray<int32_t>& column = _map_tiles.data[c];
        for (int r = r0; r < r0 + rn && r < column.length; ++r)
            if (const int t = column.data[r]; t > 0)
                Background_PaintSpriteFrame(tiles, t, c * kTile, r * kTile, 0);
    }
    // The side fill works from the clamped span, so it starts exactly where the level's cells end.
    PaintSideFill(c0, cn, r0, rn);
}

void CAIGame::PaintSideFill(int c0, int cn, int r0, int rn)
{
    CAISprite* tiles = sprite(kTileSprite);
    const int bx = Background_GetPositionX(), by = Background_GetPositionY();
    // The span's left and right edges are in screen pixels, relative to the scrolled view.
    const int left = c0 * kTile - bx, right = (c0 + cn) * kTile - bx;
    const int W = Screen_Width(), top0 = Display_Border_Top();
    // In these modes the fill moves with the level's top. Other modes draw full-height columns
    // from y 0 with an edge tile against the level.
    if (_game_mode == GAME_MODE_BOSS_RUSH || _game_mode == GAME_MODE_STORY) {
        // The fill scrolls with the level.
        const int top = r0 * kTile - by + top0;
        if (left > 0) {
            const int c = ceilTiles(left);
            // With left = 50, c = 3 tiles start at −22 and end at the level's edge.
            DrawRepeatTileInRect(tiles, kOutsideFrame, left - kTile * c, top, c, rn, nullptr, 0);
        }
        if (right < W)
            DrawRepeatTileInRect(tiles, kOutsideFrame, right, top, ceilTiles(W - right), rn, nullptr, 0);
        // Rows above the level are filled only across the level's own columns.
        if (top > top0) {
            const int t = ceilTiles(top - top0);
            DrawRepeatTileInRect(tiles, kOutsideFrame, left, top - kTile * t, cn, t, nullptr, 0);
        }
        return;
    }
    const int rows = ceilTiles(Screen_Height() - top0);
    if (left > 0) {
        const int c = ceilTiles(left);
        // With left = 50: c = 3, two outside tiles from −22, then one edge tile from 26 to 50.
        DrawRepeatTileInRect(tiles, kOutsideFrame, left - kTile * c, 0, c - 1, rows, nullptr, 0);
        DrawRepeatTileInRect(tiles, kLeftEdgeFrame, left - kTile, 0, 1, rows, nullptr, 0);
    }
    if (right < W) {
        DrawRepeatTileInRect(tiles, kRightEdgeFrame, right, 0, 1, rows, nullptr, 0);
        // One edge tile sits against the level, then outside tiles from right + 24. The count
        // drops by one for the edge tile.
        DrawRepeatTileInRect(tiles, kOutsideFrame, right + kTile, 0, ceilTiles(W - right) - 1, rows, nullptr, 0);
    }
}

void CAIGame::DrawRepeatTileInRect(CAISprite* tiles, int frame, int x, int y, int columns, int rows, int*, int)
{
    // The observer hears every request, even when the sprite is missing or the frame is out of
    // range.
    if (s_repeatTileObserver)
        s_repeatTileObserver(frame, x, y, columns, rows);
    if (!tiles || frame < 0 || frame >= tiles->m_frameCount)
        return;
    // Every module of the frame is painted at each tile cell of the grid.
    const int modules = tiles->FrameFModuleCount(frame);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int m = 0; m < modules; ++m)
                tiles->PaintFModule(frame, m, x + kTile * c, y + kTile * r, 0, 0, 0, 255, 0, 100, 100, nullptr, -1);
}

// ---- Painters that draw nothing

void CAIGame::PaintCameraPath() {}
// These painters are kept as calls that draw nothing.
void CAIGame::PaintPath() {}
void CAIGame::Background_PaintFloatingGraphicsToScreen() {}
