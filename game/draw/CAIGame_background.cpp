// The level's decoration behind and in front of the bricks: the tile layers read from the level
// item (the top one's camera is the background position every level picture is placed by), the
// floating background graphics whose animations follow the music and the time left, and the
// still and animated foreground elements. A tile map is 2 size bytes then w x h cells of 1 byte
// (2 when wide); a map cut by the item's end stops the reading there. The element tables hold
// 16, 30 and 10 entries: records past them are ignored.
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"

namespace {

// Sprite slot bases: background set n is drawn from slot 94 + n and foreground set n from slot 102
// + n, so a foreground set of 2 lands in slot 104.
constexpr int kBackgroundSlot = 94, kForegroundSlot = 102;
constexpr int kMaxLayers = 4;  // what the tile engine holds
// Each element record is five int32 words, so element e starts at word 5e. Each background element
// also owns a run of eight animation players, starting at index 8e of
// m_pBackGroundAnimationPlayer.
constexpr int kElementWords = 5;
constexpr int kPlayersPerElement = 8;

// Background element e: x, y, set, value, spare (int32 each).
int32_t* bgElement(int e)
{
    // The element table is read as a flat int32 array: element 3 starts at word 15.
    return reinterpret_cast<int32_t*>(CAIGame::m_backgroundGraphicElement) + kElementWords * e;
}
// Still foreground element e: x, y, sprite slot, frame, flag.
int32_t* fgElement(int e)
{
    return reinterpret_cast<int32_t*>(CAIGame::m_foregroundStaticGraphicElement) + kElementWords * e;
}

// A slot number outside _sprites gives nullptr instead of an out-of-range read. This matters
// because set numbers come from level data, and callers test the result before drawing.
CAISprite* slotSprite(int n)
{
    return n >= 0 && n < int(std::size(CAIGame::_sprites)) ? CAIGame::_sprites[n] : nullptr;
}

// In modes 7, 9 and 10 every added background element is drawn at its own position with its own
// players. In any other mode a single element is drawn, built from g_nCurrentBackGroundIndex.
bool everyElementMode()
{
    const int m = CAIGame::_game_mode;
    return m == 7 || m == 9 || m == 10;
}

// This is the last loaded layer, whose camera gives the background position. It is -1 while no
// layer is loaded.
int topLayer() { return CAIGame::m_circularBufferLayerCount - 1; }

// The animation is restarted only when it differs from the one playing, so a call every frame does
// not reset the animation.
void playLooping(ViDuzPlayer* p, int anim)
{
    if (p && p->GetAnim() != anim)
        p->SetAnim(anim, -1);
}

// m_bDontUseAlphaBlend is set only around this one render and cleared after it, so later draws
// blend again. When there is no player or no sprite, the flag is left untouched.
void renderOpaque(ViDuzPlayer* p, int x, int y)
{
    if (!p || !p->GetSprite())
        return;
    CAIGame::m_bDontUseAlphaBlend = 1;
    p->SetPos(x, y);
    p->Render();
    CAIGame::m_bDontUseAlphaBlend = 0;
}

void releaseElementPicture() { CAIGame::ReleaseTexture(CAIGame::g_pBackGroundElementTexture); }

}  // namespace

int16_t CAIGame::m_fgStaticElementsCount = 0;
int16_t CAIGame::m_fgAnimElementsCount = 0;
// These objects are owned here: Foreground_InitData deletes each one.
CAIObject* CAIGame::m_fgAnimObjects[10] = {};
CAIGame::RepeatTileObserver CAIGame::s_repeatTileObserver = nullptr;
CAIGame::BackgroundFrameObserver CAIGame::s_backgroundFrameObserver = nullptr;

// ---- Loading

void CAIGame::Background_InitData()
{
    // The old layers are destroyed before the count is reset, so loading a level again leaves no
    // tileset layer behind. The tile engine is then set up for the screen size with 24 x 24 cells.
    for (int l = 0; l < m_circularBufferLayerCount; ++l)
        ViDuzPlayer::Tileset_Destroy(l);
    m_circularBufferLayerCount = 0;
    ViDuzPlayer::Tileset_Init(Screen_Width(), Screen_Height(), 24, 24);
    m_bgElementsCount = 0;
    m_paintFloatingElementsOnBackground = true;
}

void CAIGame::Foreground_InitData()
{
    m_fgStaticElementsCount = 0;
    // Each slot is deleted and nulled, so a second call deletes nothing twice.
    for (CAIObject*& o : m_fgAnimObjects) {
        delete o;
        o = nullptr;
    }
    m_fgAnimElementsCount = 0;
}

int CAIGame::ReadBgTileMaps(const uint8_t* bytes, int size, int offset, int layers)
{
    return ReadBgTileMaps(bytes, size, offset, layers, true, false);
}

// Returns the offset just past the last map read, or `size` when a map is missing or cut. When it
// returns `size`, reads that follow at the returned offset find no bytes. With `create` false the
// maps are only skipped. Example: offset 10 and a narrow 4 x 3 map give 12 cell bytes, which need
// size >= 24; the next map starts at 10 + 2 + 12 = 24.
int CAIGame::ReadBgTileMaps(const uint8_t* bytes, int size, int offset, int layers, bool create, bool wide)
{
    for (int l = 0; l < layers; ++l) {
        if (!bytes || offset < 0 || offset + 2 > size) {
            std::fprintf(stderr, "quendrax: level tile map %d: no size bytes at %d of %d\n", l, offset, size);
            return size;
        }
        const int w = bytes[offset], h = bytes[offset + 1];
        const int cellBytes = w * h * (wide ? 2 : 1);
        // At most 255 x 255 x 2 = 130050 bytes, so the product cannot overflow an int.
        if (cellBytes > size - offset - 2) {
            std::fprintf(stderr, "quendrax: level tile map %d: %d x %d cells run past the item's end\n", l, w, h);
            return size;
        }
        if (create) {
            // Width goes in byte 0 and height in byte 2, with the other bytes zero. The flags
            // array stays empty.
            unsigned char header[6] = {uint8_t(w), 0, uint8_t(h), 0, 0, 0};
            CDataArray<unsigned char> cells, flags;
            cells.NewArray(cellBytes);
            if (cellBytes > 0)
                std::memcpy(cells.data, bytes + offset + 2, size_t(cellBytes));
            Background_AddLayer(header, 6, cells, flags, slotSprite(93), 16, 1, 1);
        }
        offset += 2 + cellBytes;
    }
    return offset;
}

void CAIGame::Background_AddLayer(unsigned char* header, int headerLength, const CDataArray<unsigned char>& cells,
                                  const CDataArray<unsigned char>& flags, CAISprite* tileset, int a, int b, int c)
{
    if (m_circularBufferLayerCount >= kMaxLayers)
        return;  // the tile engine has no room: the layer would never move or draw
    ViDuzPlayer::Tileset_LoadLayer(m_circularBufferLayerCount, header, headerLength, cells, flags, tileset, 0, a, b, c);
    ++m_circularBufferLayerCount;
}

// Elements past kMaxBackgroundElements are dropped without notice. Word 4 is always written as 0.
void CAIGame::Background_AddGraphicElement(int x, int y, int set, int value)
{
    if (m_bgElementsCount >= kMaxBackgroundElements)
        return;
    int32_t* e = bgElement(m_bgElementsCount++);
    e[0] = x, e[1] = y, e[2] = set, e[3] = value, e[4] = 0;
}

void CAIGame::Foreground_AddStaticGraphicElement(int x, int y, int set, int frame)
{
    if (m_fgStaticElementsCount >= kMaxStillForeground)
        return;
    int32_t* e = fgElement(m_fgStaticElementsCount++);
    // The set is stored already shifted to its sprite slot, so painting uses e[2] directly. Word 4
    // is always 1.
    e[0] = x, e[1] = y, e[2] = set + kForegroundSlot, e[3] = frame, e[4] = 1;
}

void CAIGame::Foreground_AddAnimGraphicElement(int x, int y, int set, int animation)
{
    if (m_fgAnimElementsCount >= kMaxAnimForeground)
        return;
    const int params[3] = {animation, 0, 1};
    // Positions are scaled by 256 into the 1/256 px units that CAIObject takes.
    m_fgAnimObjects[m_fgAnimElementsCount++] =
        new CAIObject(CAIObject::KIND_ANIM, x * 256, y * 256, params, set + kForegroundSlot);
}

void CAIGame::RequestBackgroundData(int set)
{
    // Only the low byte picks the bit, and values of 32 and above are ignored because the mask has
    // 32 bits. Example: set 0x105 has low byte 5, so bit 5 is set. Shifting 1u keeps bit 31 well
    // defined.
    if ((set & 255) < 32)
        s_backgroundDataRequests |= int32_t(1u << (set & 255));
}

void CAIGame::RequestForegroundData(int set)
{
    if ((set & 255) < 32)
        s_foregroundDataRequests |= int32_t(1u << (set & 255));
}

void CAIGame::Background_Init()
{
    for (ViDuzPlayer*& p : m_pBackGroundAnimationPlayer) {
        delete p;
        p = nullptr;
    }
    // Example: three elements in mode 9 need 24 players. Any count beyond the array is cut off by
    // the loop's bound.
    const int players = everyElementMode() ? kPlayersPerElement * m_bgElementsCount : kPlayersPerElement;
    for (int i = 0; i < players && i < int(std::size(m_pBackGroundAnimationPlayer)); ++i)
        m_pBackGroundAnimationPlayer[i] = new ViDuzPlayer();
    releaseElementPicture();
    // The element picture is loaded only in place 1. Screen geometry mode 2 uses the 11_P variant
    // of the file.
    if (_currentPlace == 1)
        LoadTexture(g_pBackGroundElementTexture,
                    ScreenGeometry_Mode() == 2 ? "11_P/bg_BP_boy11.tga" : "11/bg_BP_boy11.tga",
                    pravik::video::ETFT_NEAREST);
    // One update is run here, so every layer's camera matches the current camera before the
    // clipping zone is computed.
    Background_Update();
    UpdateCameraClippingZone();
}

// Still elements are painted into the top layer's buffer. Animated ones are only advanced here;
// PaintForegroundAnimObjects draws them.
void CAIGame::Foreground_PaintElements()
{
    for (int i = 0; i < m_fgStaticElementsCount; ++i) {
        const int32_t* e = fgElement(i);
        if (CAISprite* s = slotSprite(e[2]))
            ViDuzPlayer::Tileset_PaintSpriteFrame(topLayer(), s, e[3], e[0], e[1], 0, 0);
    }
    for (int i = 0; i < m_fgAnimElementsCount; ++i)
        if (m_fgAnimObjects[i])
            m_fgAnimObjects[i]->UpdateAnim();
}

void CAIGame::PaintForegroundAnimObjects()
{
    for (int i = 0; i < m_fgAnimElementsCount; ++i)
        if (m_fgAnimObjects[i] && m_fgAnimObjects[i]->m_kind != CAIObject::KIND_FREE)
            m_fgAnimObjects[i]->PaintAnim();
}

void CAIGame::Background_Clear()
{
    for (int l = 0; l < m_circularBufferLayerCount; ++l)
        ViDuzPlayer::Tileset_Destroy(l);
    m_circularBufferLayerCount = 0;
    // The request mask is cleared with the layers, so the next level starts with no data
    // requested.
    s_backgroundDataRequests = 0;
    for (ViDuzPlayer*& p : m_pBackGroundAnimationPlayer) {
        delete p;
        p = nullptr;
    }
    releaseElementPicture();
}

void CAIGame::Foreground_Clear() { s_foregroundDataRequests = 0; }

void CAIGame::ClearLevelSpecificData()
{
    Background_Clear();
    Foreground_Clear();
    // Foreground_InitData is what deletes the animated foreground objects; Foreground_Clear only
    // resets its mask.
    Foreground_InitData();
    ClearEnemies();
    CAIEnemy::ResetEnemyDataRequests();
    ClearIngameData();
}

// ---- Every frame

int CAIGame::Background_GetPositionX()
{
    // The value is in pixels, read from the top layer's camera. It is 0 while no layer exists.
    return m_circularBufferLayerCount > 0 ? ViDuzPlayer::Tileset_GetCameraX(topLayer()) : 0;
}

int CAIGame::Background_GetPositionY()
{
    return m_circularBufferLayerCount > 0 ? ViDuzPlayer::Tileset_GetCameraY(topLayer()) : 0;
}

// Frame time is scaled by the looping music. Id 4 gives 132/180 (about 0.733), ids 5 to 11 give
// 127/180, and id 17 gives 130/180. Example: a 16 ms frame under music 4 advances int(16 x 0.733)
// = 11.
float CAIGame::GetBGAnimUpdateScaleByCurSound()
{
    const int m = s_loopingMusicId;
    if (m == 4)
        return 132.f / 180.f;
    if (m >= 5 && m <= 11)
        return 127.f / 180.f;
    if (m == 17)
        return 130.f / 180.f;
    return 1.0f;
}

// Thresholds on s_gameTimeLeft: below 60000 gives 2, below 120000 gives 1, and anything else gives
// 0.
int CAIGame::GetCurBackGroundAnimLevelByPassTime()
{
    if (s_gameTimeLeft < 60000)
        return 2;
    if (s_gameTimeLeft < 120000)
        return 1;
    return 0;
}

void CAIGame::CalcCurBackGroundAnimID(int value, int& count, int* ids)
{
    static const int kSets[9][8] = {{0, 1, 3, 5},     {0, 1, 3, 4, 5, 6},       {0, 2, 3, 4, 5, 6, 7, 8},
                                    {9, 10, 12, 14},  {9, 10, 12, 13, 14, 15},  {9, 10, 12, 13, 14, 15, 16, 17},
                                    {18, 19, 21, 23}, {18, 19, 21, 22, 23, 24}, {18, 19, 21, 22, 23, 24, 25, 26}};
    // Rows come in threes, and k % 3 picks 4, 6 or 8 ids. Example: value 3 with 90000 time left
    // gives level 1, so k = 4, count 6 and ids 9, 10, 12, 13, 14, 15. A k outside 0 to 8, such as
    // value 7 plus level 2, falls back to row 8.
    int k = value + GetCurBackGroundAnimLevelByPassTime();
    if (k > 8 || k < 0)
        k = 8;
    count = k % 3 == 0 ? 4 : k % 3 == 1 ? 6 : 8;
    std::copy(kSets[k], kSets[k] + count, ids);
}

void CAIGame::Background_Update()
{
    if (m_circularBufferLayerCount <= 0)
        return;
    for (int l = 0; l < m_circularBufferLayerCount; ++l) {
        // The camera is kept in 1/256 px, so >> 8 gives pixels; the left border is then taken off.
        ViDuzPlayer::Tileset_SetCamera(l, (s_cameraX >> 8) - Display_Border_Left(), s_cameraY >> 8);
        ViDuzPlayer::Tileset_Update(l);
    }
    const int ms = int(float(GetFrameTime()) * GetBGAnimUpdateScaleByCurSound());
    const int elements = everyElementMode() ? std::min<int>(m_bgElementsCount, kMaxBackgroundElements) : 1;
    for (int e = 0; e < elements; ++e) {
        ViDuzPlayer** players = m_pBackGroundAnimationPlayer + kPlayersPerElement * e;
        const CAISprite* s = players[0] ? players[0]->GetSprite() : nullptr;
        // The same more-than-26-animations test as in painting decides how many players advance,
        // so only the players that get drawn are updated.
        const int n = s && s->m_animCount > 26 ? kPlayersPerElement : 1;
        for (int k = 0; k < n; ++k)
            if (players[k])
                players[k]->Update(ms);
    }
}

// This is called twice per frame. The base pass draws player 0 opaque. The other pass draws
// players 1 to count-1 of layered sprites, blended.
void CAIGame::Background_PaintFloatingGraphics(bool base)
{
    const bool every = everyElementMode();
    const int elements = every ? std::min<int>(m_bgElementsCount, kMaxBackgroundElements) : 1;
    for (int e = 0; e < elements; ++e) {
        int x, y, set, value;
        if (every) {
            const int32_t* el = bgElement(e);
            x = el[0], y = el[1], set = el[2], value = el[3];
        } else {
            const int m = _game_mode;
            set = g_nCurrentBackGroundIndex, value = 0;
            x = -Display_Border_Left();
            // Outside every-element modes the element sits at a fixed y chosen by game mode: -148,
            // -153, or -20 otherwise.
            y = (m == 1 || m == 3 || m == 4) ? -148 : (m == 2 || m == 6 || m == 8) ? -153 : -20;
        }
        const int sx = x + Display_Border_Left() - (s_cameraX >> 8);
        const int sy = y + Display_Border_Top() - (s_cameraY >> 8);
        ViDuzPlayer** players = m_pBackGroundAnimationPlayer + kPlayersPerElement * e;
        CAISprite* s = slotSprite(kBackgroundSlot + set);
        if (!players[0] || !s)
            continue;
        if (players[0]->GetSprite() != s)
            players[0]->SetSprite(s);
        if (s->m_animCount > 26) {
            for (int k = 1; k < kPlayersPerElement; ++k)
                if (players[k] && players[k]->GetSprite() != s)
                    players[k]->SetSprite(s);
            int count = 0, ids[8] = {};
            CalcCurBackGroundAnimID(value, count, ids);
            if (base) {
                playLooping(players[0], ids[0]);
                renderOpaque(players[0], sx, sy);
                continue;
            }
            int last = count;
            // For set 4 with the element picture loaded and eight ids, DrawBackGroundElement is
            // drawn first. `last` then drops to 7, so only players 1 to 6 render and the eighth
            // id's player is skipped.
            if (set == 4 && g_pBackGroundElementTexture && count == 8) {
                DrawBackGroundElement(sx, sy);
                last = 7;
            }
            for (int k = 1; k < last; ++k)
                if (players[k]) {
                    playLooping(players[k], ids[k]);
                    players[k]->SetPos(sx, sy);
                    players[k]->Render();
                }
            continue;
        }
        // Sprites with 26 or fewer animations draw only in the base pass.
        if (!base)
            continue;
        int anim = every ? value : 0;
        // Sprites with nine animations pick by time left. Example: value 5 at level 1 gives 1 + 5
        // % 3 = 3.
        if (s->m_animCount == 9)
            anim = GetCurBackGroundAnimLevelByPassTime() + (every ? value % 3 : 0);
        playLooping(players[0], anim);
        renderOpaque(players[0], sx, sy);
    }
}

// ---- Pictures on the top layer

void CAIGame::Background_PaintSpriteFrame(CAISprite* sprite, int frame, int x, int y, int flags, bool repaint)
{
    // The observer is told of every picture, even while no layer exists to take it.
    if (s_backgroundFrameObserver)
        s_backgroundFrameObserver(sprite, frame, x, y);
    if (m_circularBufferLayerCount > 0)
        ViDuzPlayer::Tileset_PaintSpriteFrame(topLayer(), sprite, frame, x, y, flags, repaint);
}

void CAIGame::Background_PaintSpriteFrame(int slot, int frame, int x, int y)
{
    Background_PaintSpriteFrame(slotSprite(slot), frame, x, y, 0, false);
}

void CAIGame::Background_CleanZone(int x, int y, int w, int h)
{
    for (int l = 0; l < m_circularBufferLayerCount; ++l)
        ViDuzPlayer::Tileset_CleanBuffer(l, x, y, w, h);
}

void CAIGame::Background_CleanZone(int x, int y)
{
    // Each layer is cleaned from (x, y) over its own whole buffer size.
    for (int l = 0; l < m_circularBufferLayerCount; ++l)
        ViDuzPlayer::Tileset_CleanBuffer(l, x, y, ViDuzPlayer::Tileset_GetBufferWidth(l),
                                         ViDuzPlayer::Tileset_GetBufferHeight(l));
}

void CAIGame::Background_CleanZone(CAISprite* sprite, int frame, int x, int y, int flags)
{
    for (int l = 0; l < m_circularBufferLayerCount; ++l)
        ViDuzPlayer::Tileset_CleanBuffer(l, sprite, frame, x, y, flags);
}
