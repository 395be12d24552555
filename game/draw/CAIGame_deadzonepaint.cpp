// The dead zones' look: waves along the edge that faces the level, a long wave over them, foam
// where a zone's end is open, all under a clip grown 55 px outwards and cut to the level area.
// A zone is a record of eleven 32-bit values (record = zone x 11), positions in 1/256 px.
#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"

#include <algorithm>
#include <cstring>

namespace {

// These are word indices inside one zone record; F_COUNT is 11.
enum { F_X, F_Y, F_W, F_H, F_STATE, F_START, F_ID, F_SIDE, F_RACKET, F_FOAM_FIRST, F_FOAM_SECOND, F_COUNT };
enum { ANIM_FOAM_FIRST = 3, ANIM_FOAM_SECOND = 4, ANIM_LONG_WAVE = 6 };
// The clip grows 55 px. There are 256 units per pixel.
constexpr int kGrow = 55, kPx = 256;
// Twelve zones of eleven words make 132 words.
constexpr int kRecords = 12 * F_COUNT;

// A record must start a zone: 121 is valid (zone 11), while 122 and 132 are not.
bool ValidRecord(int record) { return record >= 0 && record + F_COUNT <= kRecords && record % F_COUNT == 0; }

int32_t Field(int record, int f)
{
    int32_t v;
    // The word is copied by byte offset (record + f) x 4 with memcpy instead of through a typed
    // pointer.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(CAIGame::s_deadZone) + (record + f) * 4, 4);
    return v;
}

void SetField(int record, int f, int32_t v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(CAIGame::s_deadZone) + (record + f) * 4, &v, 4);
}

// A negative count paints no zone, and more than 12 paints 12.
int ZoneCount() { return std::clamp(CAIGame::s_deadZoneCount, 0, 12); }

void LevelClip() { ViDuz::SetClip(0, Display_Border_Top(), Screen_Width(), Level_Display_Height()); }

void Place(CAIObject* o, int x, int y)
{
    if (!o)
        return;
    o->SetPosition(x, y);
    o->PaintAnim();
}

// The width of the wave pieces, in 1/256 px: frame 0 of piece 0; 0 when there is none.
int PieceWidth()
{
    const CAIObject* piece = CAIGame::s_deadZoneAnim[0];
    const CAISprite* s = piece ? piece->m_sprite : nullptr;
    if (!s || s->m_frameCount < 1)
        return 0;
    int r[4];
    const_cast<CAISprite*>(s)->GetFrameRect(r, 0, 0, 0, 0);
    // Example: a frame rect from 0 to 40 gives 10240. A width of 0 makes visibleSteps return no
    // steps, so no pieces are placed.
    return std::max(0, r[2] - r[0]) * kPx;
}

// The steps of a run along an edge that can show on screen. The run starts at `from` and goes
// `step` at a time towards `to` (exclusive), `down` when it counts backwards; the view is
// [lo, hi]. A zone's size comes from the level file, so only the visible steps (with a margin of
// two steps for pictures wider than one) are walked: first and end step numbers.
void visibleSteps(int64_t from, int64_t to, int64_t step, bool down, int64_t lo, int64_t hi, int64_t& first,
                  int64_t& end)
{
    first = end = 0;
    const int64_t length = down ? from - to : to - from;
    if (step <= 0 || length <= 0)
        return;
    // The count rounds up: a length of 10500 with step 1000 gives 11 steps, covering the last
    // partial step.
    const int64_t count = (length + step - 1) / step;
    lo -= 2 * step, hi += 2 * step;
    const int64_t nearEdge = down ? from - hi : lo - from, farEdge = down ? from - lo : hi - from;
    // Example: from 0 to 10000, step 1000, view 3000 to 5000. The margin widens the view to 1000
    // to 7000, so first = 1 and end = 8, and steps 1 to 7 paint at 1000 to 7000. A view before the
    // run clamps first to 0.
    first = std::clamp<int64_t>(nearEdge / step, 0, count);
    end = std::clamp<int64_t>(farEdge / step + 1, first, count);
}

// The level positions the screen shows, in 1/256 px, along x or y.
void viewRange(bool alongX, int64_t& lo, int64_t& hi)
{
    if (alongX) {
        lo = CAIGame::s_cameraX - int64_t(Display_Border_Left()) * kPx;
        hi = lo + int64_t(Screen_Width()) * kPx;
    } else {
        lo = CAIGame::s_cameraY - int64_t(Display_Border_Top()) * kPx;
        hi = lo + int64_t(Screen_Height()) * kPx;
    }
}

}  // namespace

int CAIGame::GetDeadZonePaintFlags(int record)
{
    // Sides 0 to 3 give flags 0, 3, 7 and 4; any other side gives 0.
    static constexpr int kFlags[4] = {0, 3, 7, 4};
    if (!ValidRecord(record))
        return 0;
    const int side = Field(record, F_SIDE);
    return side >= 0 && side < 4 ? kFlags[side] : 0;
}

bool CAIGame::SetDeadZoneClippingArea(int record)
{
    if (!ValidRecord(record))
        return false;
    // Zone and camera are each truncated to whole pixels before the screen position is formed.
    const int64_t camX = s_cameraX / kPx, camY = s_cameraY / kPx;
    int64_t x = Display_Border_Left() + Field(record, F_X) / kPx - camX;
    int64_t y = Display_Border_Top() + Field(record, F_Y) / kPx - camY;
    int64_t w = Field(record, F_W) / kPx, h = Field(record, F_H) / kPx;
    // The side picks which way the clip grows: side 0 upwards, 1 downwards, 2 leftwards, 3
    // rightwards. Example: a side 0 zone at screen y 100 and height 20 clips from 45, 75 px tall.
    switch (Field(record, F_SIDE)) {
    case 0: y -= kGrow, h += kGrow; break;
    case 1: h += kGrow; break;
    case 2: x -= kGrow, w += kGrow; break;
    case 3: w += kGrow; break;
    default: break;
    }
    const int64_t top = Display_Border_Top(), bottom = top + Level_Display_Height();
    const int64_t l = std::max<int64_t>(x, 0), t = std::max(y, top);
    const int64_t r = std::min<int64_t>({x + w, Screen_Width()}),
                  b = std::min({y + h, bottom, int64_t(Screen_Height())});
    // An empty clip returns false, so the caller paints nothing for the zone.
    if (r <= l || b <= t)
        return false;
    ViDuz::SetClip(int(l), int(t), int(r - l), int(b - t));
    return true;
}

void CAIGame::PaintDeadZoneAnim(int record, int)
{
    if (!ValidRecord(record))
        return;
    const int64_t x = Field(record, F_X), y = Field(record, F_Y), w = Field(record, F_W), h = Field(record, F_H);
    const int64_t W = PieceWidth();
    CAIObject* longWave = s_deadZoneAnim[ANIM_LONG_WAVE];
    auto wave = [longWave](int64_t px, int64_t py, int flags) {
        if (!longWave)
            return;
        longWave->ClearRenderFlag();
        longWave->SetRenderFlag(flags);
        Place(longWave, int(px), int(py));
    };
    const int64_t step = kDeadZoneLongWaveStep;
    // Along one edge: pictures every `by` from `from` towards `to`, the piece cycle keeping its
    // place for the steps skipped off screen.
    auto run = [](bool alongX, int64_t from, int64_t to, int64_t by, bool down, auto&& paint) {
        int64_t lo, hi, first, end;
        viewRange(alongX, lo, hi);
        visibleSteps(from, to, by, down, lo, hi, first, end);
        for (int64_t i = first; i < end; ++i)
            paint(i, down ? from - i * by : from + i * by);
    };
    auto piece = [](int64_t i, int64_t px, int64_t py) {
        // The order table is indexed by i % 12, so pieces repeat every twelve steps.
        Place(s_deadZoneAnim[k_deadZoneSpriteOrder[i % 12]], int(px), int(py));
    };
    // Side 0 runs pieces left to right along the top edge. Side 1 runs them right to left along
    // the bottom, with waves 15 px above it. Sides 2 and 3 use the left and right edges, and their
    // waves, drawn with flag 5, go bottom to top.
    switch (Field(record, F_SIDE)) {
    case 0:
        run(true, x, x + w, W, false, [&](int64_t i, int64_t px) { piece(i, px, y); });
        run(true, x, x + w, step, false, [&](int64_t, int64_t px) { wave(px, y, 0); });
        break;
    case 1:
        run(true, x + w, x, W, true, [&](int64_t i, int64_t px) { piece(i, px, y + h); });
        run(true, x, x + w, step, false, [&](int64_t, int64_t px) { wave(px, y + h - 15 * kPx, 0); });
        break;
    case 2:
        run(false, y + h, y, W, true, [&](int64_t i, int64_t py) { piece(i, x, py); });
        // The run ends at y - step, exclusive, so when h is a multiple of the step the last wave
        // lands at y.
        run(false, y + h, y - step, step, true, [&](int64_t, int64_t py) { wave(x, py, 5); });
        break;
    case 3:
        run(false, y, y + h, W, false, [&](int64_t i, int64_t py) { piece(i, x + w, py); });
        run(false, y + h, y - step, step, true, [&](int64_t, int64_t py) { wave(x + w, py, 5); });
        break;
    default: break;
    }
}

void CAIGame::PaintFoamAnim(int record)
{
    if (!ValidRecord(record))
        return;
    const int x = Field(record, F_X), y = Field(record, F_Y), w = Field(record, F_W), h = Field(record, F_H);
    int ends[4][4] = {{x, y, x + w, y}, {x + w, y + h, x, y + h}, {x, y + h, x, y}, {x + w, y, x + w, y + h}};
    const int side = Field(record, F_SIDE);
    // The ends are built before the side is checked; an unknown side returns here.
    if (side < 0 || side > 3)
        return;
    if (Field(record, F_FOAM_FIRST) == 1)
        Place(s_deadZoneAnim[ANIM_FOAM_FIRST], ends[side][0], ends[side][1]);
    if (Field(record, F_FOAM_SECOND) == 1)
        Place(s_deadZoneAnim[ANIM_FOAM_SECOND], ends[side][2], ends[side][3]);
}

void CAIGame::CheckFoamNeed(int record)
{
    if (!ValidRecord(record))
        return;
    // Both marks are cleared first, so a zone now closed by bricks loses its foam.
    SetField(record, F_FOAM_FIRST, 0);
    SetField(record, F_FOAM_SECOND, 0);
    const int x = Field(record, F_X), y = Field(record, F_Y), w = Field(record, F_W), h = Field(record, F_H);
    struct Strip {
        int x, y, w, h;
    };
    Strip first{}, second{};
    switch (Field(record, F_SIDE)) {
    // Each strip is one unit thick, just past an end of the zone. For side 0 these are x - 256 and
    // x + w, each h tall. Foam is marked where no static brick lies in the strip.
    case 0: first = {x - kPx, y, 1, h}, second = {x + w, y, 1, h}; break;
    case 1: first = {x + w, y, 1, h}, second = {x - kPx, y, 1, h}; break;
    case 2: first = {x, y + h, w, 1}, second = {x, y - kPx, w, 1}; break;
    case 3: first = {x, y - kPx, w, 1}, second = {x, y + h, w, 1}; break;
    default: return;
    }
    if (!AreStaticBricksInRect(first.x, first.y, first.w, first.h))
        SetField(record, F_FOAM_FIRST, 1);
    if (!AreStaticBricksInRect(second.x, second.y, second.w, second.h))
        SetField(record, F_FOAM_SECOND, 1);
}

void CAIGame::PaintDeadZone(int zone)
{
    if (zone < 0 || zone >= 12)
        return;
    const int record = zone * F_COUNT;
    // Only zones in state 1 are painted.
    if (Field(record, F_STATE) != 1)
        return;
    const int flags = GetDeadZonePaintFlags(record);
    // Anims 0 to 4 take the side's flags; the long wave gets its own flags in PaintDeadZoneAnim.
    for (int i = 0; i <= ANIM_FOAM_SECOND; ++i)
        if (CAIObject* a = s_deadZoneAnim[i]) {
            a->ClearRenderFlag();
            a->SetRenderFlag(flags);
        }
    if (SetDeadZoneClippingArea(record))
        PaintDeadZoneAnim(record, 0);
    else
        return;
    if (s_pTouchZoneEffect && !s_bTouchZoneEffectFlag)
        s_pTouchZoneEffect->SetVisible(false);
    // The zone clip is replaced by the level clip before the foam, so foam at an open end is not
    // cut by the zone's own clip.
    LevelClip();
    PaintFoamAnim(record);
}

void CAIGame::PaintDeadZone(int zone, int dy, unsigned char)
{
    if (zone < 0 || zone >= 12)
        return;
    const int record = zone * F_COUNT;
    CAIRacket* racket = GetRacketById(Field(record, F_RACKET));
    // The zone and its racket are moved by dy for this one paint, then moved back in reverse
    // order, so the stored positions end unchanged.
    SetField(record, F_Y, Field(record, F_Y) + dy);
    if (racket)
        racket->SetPosition(racket->GetRacketPosX(), racket->GetRacketPosY() + dy);
    PaintDeadZone(zone);
    if (racket)
        racket->SetPosition(racket->GetRacketPosX(), racket->GetRacketPosY() - dy);
    SetField(record, F_Y, Field(record, F_Y) - dy);
}

void CAIGame::PaintDeadZones()
{
    // The flag is cleared at the start of each pass, before any zone paints.
    s_bTouchZoneEffectFlag = false;
    const int n = ZoneCount();
    for (int zone = 0; zone < n; ++zone)
        PaintDeadZone(zone);
}

void CAIGame::UpdateDeadZoneAnim()
{
    // Anims 0 to 6 and the touch anim advance once per call, apart from painting.
    for (int i = 0; i <= ANIM_LONG_WAVE; ++i)
        if (CAIObject* a = s_deadZoneAnim[i])
            a->UpdateAnim();
    if (s_TouchZoneAnim)
        s_TouchZoneAnim->UpdateAnim();
}
