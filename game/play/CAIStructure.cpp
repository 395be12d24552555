// Movable brick structures: creation, the shared update, chains, waves, wheels, the brick list,
// impacts and area tests. A listed brick moves by its anchor (m_x, m_y in 1/256 px) plus its
// structure offset; a chain keeps each brick's target offset in the brick's first wave value.
#include "game/play/CAIObject.h"

#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"

#include <algorithm>
#include <climits>
#include <cstdlib>


namespace {

// With a full turn at 4096 units, 1024 is a quarter turn, so the cosine taken a quarter turn back
// gives the sine. Callers shift each product with it right by 12.
int sinOf(int angle) { return CAIGame::getCos(angle - 1024); }
// Widens to 64 bits before multiplying, so a 1/256 px value times a trig value or a percentage
// cannot overflow int.
int64_t mul(int64_t a, int64_t b) { return a * b; }

int& chainTarget(CAIBrick* b) { return b->m_wave[0]; }

// The group of a list entry, looked up here so the per-brick loops stay inline.
inline CAIBrick* groupAt(int index)
{
    // The unsigned compare rejects both the -1 of an empty list slot and any index at or past
    // kMaxGroups in one test. For example, -1 turns into a huge unsigned value and yields nullptr.
    return unsigned(index) < unsigned(kMaxGroups) ? CAIGame::_groups[index] : nullptr;
}

// Degrees of a wave phase into 4096 units.
int waveAngle(int degrees) { return degrees * 4096 / 360; }

}  // namespace

// ---- Creation

void CAIObject::PopulateGenericParametersArray(int type, int speed, int extra, int maxDistance, int templ, int capacity,
                                               int friction, int radius, int id)
{
    // Every creator writes into this one shared static array, so the array must be handed to
    // AddNewMovableStructure or the constructor before the next creator call overwrites it.
    int* p = CAIGame::s_genericParameters;
    // Clears all 50 slots, so any parameter a creator does not set reads as zero.
    std::fill(p, p + 50, 0);
    p[SP_TYPE] = type;
    p[SP_SPEED] = speed;
    p[SP_EXTRA] = extra;
    // Wheels take maxDistance in degrees and store it in 4096 units (90 becomes 1024). The other
    // types take pixels and store 1/256 px (10 becomes 2560).
    p[SP_MAX_DISTANCE] = type == ST_WHEEL || type == ST_WHEEL_LINKED ? maxDistance * 4096 / 360 : maxDistance * 256;
    p[SP_SETTLE] = 1;
    p[SP_TEMPLATE] = templ;
    p[SP_CAPACITY] = capacity;
    p[SP_FRICTION] = friction;
    p[SP_RADIUS] = radius * 256;
    p[SP_ID] = id;
    p[SP_ACTIVE] = p[SP_PLAYING] = p[SP_CLIPPING] = p[SP_CLEAN] = 1;
    p[SP_UPDATE_UNLAUNCHED] = 0;
    p[SP_COLLIDE] = 1;
}

int CAIObject::AddMovableStructureChain(int x, int y, int speed, int extra, int maxDistance, int templ, int capacity,
                                        int friction, int radius, int id)
{
    PopulateGenericParametersArray(ST_CHAIN, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    // For a chain, SP_22 is later rewritten each frame with the CheckChain result. It starts at 0,
    // so no reflection happens before the first check.
    CAIGame::s_genericParameters[SP_22] = 0;
    return CAIGame::AddNewMovableStructure(x, y, CAIGame::s_genericParameters);
}

int CAIObject::AddMovableStructureWave(int x, int y, int speed, int extra, int maxDistance, int templ, int capacity,
                                       int friction, int radius, int id, int rowAmplitude, int width, int height)
{
    PopulateGenericParametersArray(ST_WAVE, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    int* p = CAIGame::s_genericParameters;
    // This per-row amplitude is added once for each row a vertical wave spreads away from the hit.
    // See CheckVerticalWaveEffect.
    p[SP_22] = rowAmplitude * 256;
    // The area is kept in whole pixels, so the 1/256 px anchor is shifted down by 8 before width
    // and height are added.
    p[SP_LEFT] = x >> 8, p[SP_TOP] = y >> 8, p[SP_RIGHT] = (x >> 8) + width, p[SP_BOTTOM] = (y >> 8) + height;
    return CAIGame::AddNewMovableStructure(x, y, p);
}

namespace {

int addWheel(int type, int x, int y, int speed, int extra, int maxDistance, int templ, int capacity, int friction,
             int radius, int id, int minRadius, int maxRadius)
{
    CAIObject::PopulateGenericParametersArray(type, speed, extra, maxDistance, templ, capacity, friction, radius, id);
    int* p = CAIGame::s_genericParameters;
    p[CAIObject::SP_22] = 0;
    // SP_23 is the radius direction. It is +1 (grow) when the start radius is below the max and -1
    // (shrink) otherwise, and 0 (fixed radius) when a bound is missing or min is not below max.
    // Example: radius 20, min 10, max 40 gives +1, while radius 40 with max 40 gives -1.
    p[CAIObject::SP_23] =
        radius > 0 && minRadius > 0 && maxRadius > 0 && minRadius < maxRadius ? (radius < maxRadius ? 1 : -1) : 0;
    p[CAIObject::SP_24] = minRadius * 256;
    p[CAIObject::SP_25] = maxRadius * 256;
    // SP_26 is raised when a brick hits a radius limit. UpdateMovableStructure then flips SP_23
    // and clears the flag.
    p[CAIObject::SP_26] = 0;
    // The area is a square of side 2 * maxRadius centred on the anchor, wide enough for any radius
    // the wheel can reach.
    p[CAIObject::SP_LEFT] = (x >> 8) - maxRadius, p[CAIObject::SP_TOP] = (y >> 8) - maxRadius;
    p[CAIObject::SP_RIGHT] = (x >> 8) + maxRadius, p[CAIObject::SP_BOTTOM] = (y >> 8) + maxRadius;
    return CAIGame::AddNewMovableStructure(x, y, p);
}

}  // namespace

int CAIObject::AddMovableStructureWheel(int x, int y, int speed, int extra, int maxDistance, int templ, int capacity,
                                        int friction, int radius, int id, int minRadius, int maxRadius)
{
    return addWheel(ST_WHEEL, x, y, speed, extra, maxDistance, templ, capacity, friction, radius, id, minRadius,
                    maxRadius);
}

int CAIObject::AddMovableStructureWheelLinked(int x, int y, int speed, int extra, int maxDistance, int templ,
                                              int capacity, int friction, int radius, int id, int minRadius,
                                              int maxRadius)
{
    return addWheel(ST_WHEEL_LINKED, x, y, speed, extra, maxDistance, templ, capacity, friction, radius, id, minRadius,
                    maxRadius);
}

void CAIObject::BuildWaveMap()
{
    // From the structure's cell, or from a brick above or left of it (a wave's bricks are centred
    // on its y), to the farthest cell a brick reaches.
    int cx = m_x / CAIBrick::kCell, cy = m_y / CAIBrick::kCell;
    // The far corner starts at the structure's own cell, so the map always covers the anchor even
    // when every brick lies to one side.
    int farX = cx, farY = cy;
    for (int e = 0; e < m_brickList.length; ++e)
        if (const CAIBrick* b = ListedGroup(e)) {
            cx = std::min(cx, b->GetBrickLeft() / CAIBrick::kCell);
            cy = std::min(cy, b->GetBrickTop() / CAIBrick::kCell);
            // Left cell plus width is one cell past the brick's right edge. Together with the +1
            // below, the map always keeps spare space at the far edge.
            farX = std::max(farX, b->GetBrickLeft() / CAIBrick::kCell + b->m_w);
            farY = std::max(farY, b->GetBrickTop() / CAIBrick::kCell + b->m_h);
        }
    const int columns = farX - cx + 1, rows = farY - cy + 1;
    // Bounded by the group table's reach: a brick far from its structure cannot ask for more.
    if (columns <= 0 || rows <= 0 || int64_t(columns) * rows > 1 << 20) {
        // With an empty map, MakeWave returns at once, so impacts on this wave no longer spread.
        m_cellMap.NewArray(0);
        return;
    }
    m_cellMap.NewArray(columns);
    for (int c = 0; c < columns; ++c) {
        m_cellMap.data[c].NewArray(rows);
        // -1 marks a cell no brick covers.
        std::fill(m_cellMap.data[c].data, m_cellMap.data[c].data + rows, short(-1));
    }
    // Each brick in the cells it covers where it was built, so an impact finds its neighbours.
    for (int e = 0; e < m_brickList.length; ++e) {
        const CAIBrick* b = ListedGroup(e);
        if (!b)
            continue;
        // Cell coordinates are made relative to the map origin, so the top-left brick lands in
        // column 0 and row 0.
        const int left = b->GetBrickLeft() / CAIBrick::kCell - cx, top = b->GetBrickTop() / CAIBrick::kCell - cy;
        // Both ranges are clamped to the map, so a brick partly outside it fills only the cells
        // that exist.
        for (int c = std::max(0, left); c < left + b->m_w && c < columns; ++c)
            for (int r = std::max(0, top); r < top + b->m_h && r < rows; ++r)
                m_cellMap.data[c].data[r] = short(m_brickList.data[e]);
    }
}

// ---- Per frame

bool CAIObject::HasToUpdate() const
{
    // Clipped, inactive or paused structures never move. Before the ball is launched, a structure
    // moves only if it asked to update while unlaunched.
    return !m_clipped && IsStructureActivated() && IsMovableStructurePlaying() &&
           (CAIGame::IsBallLaunched() || GetStructureUpdateWhenNotLaunched());
}

int CAIObject::ListedBrick(int entry) const
{
    // An entry outside the list reads as -1, the same as an empty slot.
    return entry >= 0 && entry < m_brickList.length ? m_brickList.data[entry] : -1;
}

CAIBrick* CAIObject::ListedGroup(int entry) const { return groupAt(ListedBrick(entry)); }

void CAIObject::UpdateMovableStructure()
{
    const bool active = IsStructureActivated();
    const bool update = HasToUpdate();
    // One pass: every brick takes the activation; when it moves, entries of gone groups empty.
    for (int e = 0; e < m_brickList.length; ++e) {
        // Taken by reference, so the write below clears the slot in the list itself.
        int& entry = m_brickList.data[e];
        if (CAIBrick* b = groupAt(entry))
            b->m_structureActive = active;
        else if (update && entry >= 0)
            entry = -1;
    }
    if (!update)
        return;
    // SP_PUSHED is cleared every frame, so UndoMovableStructureMovement can only undo a push made
    // after this point in the same frame.
    SetParam(SP_PUSHED, 0);
    switch (GetMovableStructureType()) {
    case ST_CHAIN: {
        // SP_22 becomes true once the last listed brick is within 255 (under one pixel) of its
        // target. UpdateStructureBrick then reflects every target.
        SetParam(SP_22, CheckChain());
        // Swinging ends once every brick is back at rest; the next impact swings it again.
        bool rest = true;
        // The loop stops at the first brick still moving or still holding a target.
        for (int e = 0; e < m_brickList.length && rest; ++e)
            if (CAIBrick* b = ListedGroup(e))
                rest = chainTarget(b) == 0 && b->m_structOffsetX == 0;
        // A set SP_SETTLE makes UpdateStructureBrick skip chain bricks until GiveImpact clears it.
        if (rest)
            SetParam(SP_SETTLE, 1);
        break;
    }
    case ST_WHEEL:
    case ST_WHEEL_LINKED:
        // A brick reached a radius limit last frame, so the radius now runs the other way.
        if (GetParameter(SP_26)) {
            SetParam(SP_23, -GetParameter(SP_23));
            SetParam(SP_26, 0);
        }
        // Angular speed decays by the friction percentage each frame. Speed 1000 with friction 10
        // becomes 900, and friction 0 keeps it constant.
        SetParam(SP_22, int(mul(GetParameter(SP_22), 100 - GetMovableStructureFriction()) / 100));
        break;
    case ST_BLOCK_MASTER:
        for (int e = 0; e < m_brickList.length; ++e)
            if (CAIBrick* b = ListedGroup(e))
                b->m_y += GetMovableStructureSpeed();
        break;
    case ST_ASPIRATOR: UpdateMovableStructureAspirator(); break;
    case ST_THROWER: UpdateMovableStructureThrower(); break;
    case ST_BRICK_BALL: UpdateMovableStructureBrickBall(); break;
    default: break;
    }
}

void CAIObject::UpdateStructureBrick(CAIBrick* b)
{
    if (!b || !HasToUpdate())
        return;
    // Elapsed time drives waves and wheels, so their motion does not depend on the frame count.
    const int dt = CAIGame::_timeElapsed;
    switch (GetMovableStructureType()) {
    case ST_CHAIN: {
        if (GetParameter(SP_SETTLE) != 0)
            break;
        // The brick rises by a fifth of its horizontal swing, so a swing of 1000 lifts it 200. A
        // negative radius makes it drop instead.
        const int lift = std::abs(b->m_structOffsetX) / 5;
        b->m_structOffsetY = GetStructureRadius() >= 0 ? -lift : lift;
        int& target = chainTarget(b);
        // Each frame closes a quarter of the remaining gap, capped at speed * 256. Target 4096
        // from offset 0 with speed 2 gives d 1024 against a limit 512, so the brick moves 512.
        const int d = (target - b->m_structOffsetX) >> 2;
        const int limit = GetMovableStructureSpeed() * 256;
        if (std::abs(d) <= limit)
            b->m_structOffsetX += d;
        else
            b->m_structOffsetX += d < 0 ? -limit : limit;
        // A target within ±511 (under two pixels) snaps both target and offset to zero, which ends
        // this brick's swing.
        if (target >= -511 && target <= 511)
            target = b->m_structOffsetX = 0;
        // Once the last brick has arrived, every target flips sign and loses the friction
        // percentage. Target 4000 with friction 20 becomes -3200, so the chain swings back with
        // less reach.
        if (GetParameter(SP_22))
            target = -int(mul(target, 100 - GetMovableStructureFriction()) / 100);
        break;
    }
    case ST_WAVE: {
        int& amplitude = b->m_wave[0];
        int& phase = b->m_wave[1];
        int& speed = b->m_wave[2];
        int& time = b->m_wave[3];
        // A positive time counts down. The frame it goes negative, the whole wave state and the
        // offset are cleared.
        if (time > 0) {
            time -= dt;
            if (time < 0)
                time = amplitude = phase = speed = b->m_structOffsetY = 0;
        }
        // Phase is in degrees and speed in degrees per 256 time units. dt 16 at speed 92 adds 1472
        // >> 8 = 5 degrees.
        phase += (dt * speed) >> 8;
        // Keeps the phase within -180..180 before it is turned into a 4096-unit angle.
        while (phase > 180)
            phase -= 360;
        while (phase < -180)
            phase += 360;
        const int f = GetMovableStructureFriction();
        const int s = sinOf(waveAngle(phase));
        // With friction, time starts at the friction value on impact, so time / f fades the
        // amplitude linearly to zero. At half the time, 2560 swings as 1280. The product is
        // divided before the sine is applied.
        if (f != 0)
            b->m_structOffsetY = int((s * (mul(time, amplitude) / f)) >> 12);
        else
            b->m_structOffsetY = int(mul(amplitude, s) >> 12);
        break;
    }
    case ST_WHEEL:
    case ST_WHEEL_LINKED: {
        const int w = GetParameter(SP_22);
        // A stopped wheel leaves its bricks wherever they are.
        if (w == 0)
            break;
        int& radius = b->m_wave[0];
        int& phase = b->m_wave[1];
        bool limited = false;
        if (GetParameter(SP_23) != 0) {
            // The radius changes by dt * direction * w * 64 / 1000 and is clamped to the min/max
            // range. Hitting either end raises SP_26 below.
            radius += int(mul(dt, GetParameter(SP_23)) * w * 64 / 1000);
            if (radius < GetWheelMinRadius())
                radius = GetWheelMinRadius(), limited = true;
            if (radius > GetWheelMaxRadius())
                radius = GetWheelMaxRadius(), limited = true;
        }
        // dt 1000 at w 256 adds 4096, one full turn. The mask keeps the phase within 0..4095 even
        // when it steps negative.
        phase = (phase + int(mul(dt, w) * 16 / 1000)) & 4095;
        // 3072 is half of 24 px in 1/256 units, so m_w * 3072 is half the brick width. The brick
        // is therefore centred on its point on the circle.
        b->m_x = m_x + int((mul(CAIGame::getCos(phase), radius)) >> 12) - b->m_w * 3072;
        // Subtracting the sine makes a positive angle go up on screen, where y grows downward.
        b->m_y = m_y - int((mul(sinOf(phase), radius)) >> 12) - b->m_h * 3072;
        if (limited)
            SetParam(SP_26, 1);
        break;
    }
    case ST_ASPIRATOR: UpdateStructureBrick_Aspirator(b); break;
    case ST_THROWER: UpdateStructureBrick_Thrower(b); break;
    default: break;
    }
}

void CAIObject::CalculateMovableStructureLimits()
{
    if (m_clipped)
        return;
    // With no listed bricks, the area stays inverted (left INT_MAX, right INT_MIN), so the overlap
    // tests fail for any rect.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int e = 0; e < m_brickList.length; ++e)
        if (const CAIBrick* b = ListedGroup(e)) {
            left = std::min(left, b->GetBrickLeft() >> 8);
            top = std::min(top, b->GetBrickTop() >> 8);
            right = std::max(right, b->GetBrickRight() >> 8);
            bottom = std::max(bottom, b->GetBrickBottom() >> 8);
        }
    SetStructureAreaLeft(left), SetStructureAreaTop(top), SetStructureAreaRight(right), SetStructureAreaBottom(bottom);
}

void CAIObject::UpdateAllMovableStructureBricks()
{
    if (!IsStructureActivated())
        return;
    // Limits are computed first, but the early return inside them keeps the last area while
    // clipped, which is what ClipMovableStructure then tests.
    CalculateMovableStructureLimits();
    if (m_clipped)
        return;
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e))
            b->UpdateBrick();
}

void CAIObject::ClipMovableStructure()
{
    // This uses the area from the last CalculateMovableStructureLimits call, in whole pixels.
    const bool inView = CAIGame::IsStructureRectInCamera(GetStructureAreaLeft(), GetStructureAreaTop(),
                                                         GetStructureAreaRight(), GetStructureAreaBottom());
    // Structures with clipping disabled stay unclipped even off camera. The racket-owned ones are
    // created that way.
    if (!inView && IsMovableStructureClippingEnabled()) {
        m_clipped = 1;
        return;
    }
    m_clipped = 0;
    // Every brick is unclipped again each time the structure is in view.
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e))
            b->SetClipped(false);
}

void CAIObject::PaintMovableStructure()
{
    if (m_clipped || !IsStructureActivated())
        return;
    if (GetMovableStructureType() == ST_MINI_MAP) {
        PaintMovableStructureMiniMap();
        return;
    }
    // The level's brick pass leaves structure bricks to their structure.
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e))
            b->PaintBrick();
}

// ---- Impacts

void CAIObject::HandleImpactToMovableStructure(int angle, int brick)
{
    CAIBrick* hit = CAIGame::GroupAt(brick);
    if (!hit)
        return;
    switch (GetMovableStructureType()) {
    // The force is maxDistance scaled by the cosine of the hit angle. Angle 0 gives the full
    // maxDistance, and 1024 (a quarter turn) gives 0.
    case ST_CHAIN: GiveImpact(int(mul(GetMovableStructureMaxDistance(), CAIGame::getCos(angle)) >> 12), brick); break;
    case ST_WAVE: {
        const int s = sinOf(angle);
        const int c = CAIGame::getCos(waveAngle(hit->m_wave[1]));
        // The new wave speed is ±92. Its sign comes from the side of the hit and from whether the
        // brick's current phase has a positive cosine.
        const int speed = (c < 0 ? -1 : 1) * (s < 0 ? 92 : -92);
        // The hit brick takes the full amplitude, and its time is set to friction so the fade in
        // UpdateStructureBrick runs from 1 down to 0.
        hit->m_wave[0] = GetMovableStructureMaxDistance();
        hit->m_wave[2] = speed;
        hit->m_wave[3] = GetMovableStructureFriction();
        // The wave spreads along the row and up or down the columns from the hit.
        MakeWave(s < 0 ? -1 : 1, GetMovableStructureMaxDistance(), brick, speed, GetMovableStructureFriction());
        break;
    }
    case ST_WHEEL:
    case ST_WHEEL_LINKED: {
        // A wheel driven by its own speed with no friction ignores hits.
        if (GetMovableStructureSpeed() != 0 && GetMovableStructureFriction() == 0)
            break;
        // The hit angle is measured from the brick's place on the circle, so the sine is the push
        // along the rim. A push through the centre gives no spin.
        const int v = CAIGame::normAngle(angle - hit->m_wave[1]);
        const int s = sinOf(v);
        if (GetMovableStructureType() == ST_WHEEL) {
            // The result is in the 4096 units that maxDistance was stored in for wheels.
            SetWheelAngularSpeed(int(mul(s, GetMovableStructureMaxDistance()) >> 12));
            break;
        }
        // A hit on any linked wheel drives every linked wheel in the game, each scaled by its own
        // maxDistance.
        for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i)
            if (CAIObject* o = CAIGame::GetMovableStructure(i); o && o->GetMovableStructureType() == ST_WHEEL_LINKED)
                o->SetWheelAngularSpeed(int(mul(s, o->GetMovableStructureMaxDistance()) >> 12));
        break;
    }
    default: break;
    }
}

void CAIObject::GiveImpact(int force, int brick)
{
    if (m_brickList.length == 0 || !IsMovableStructurePlaying())
        return;
    int d = -1;
    // If a brick is listed twice, the last entry wins.
    for (int e = 0; e < m_brickList.length; ++e)
        if (m_brickList.data[e] == brick)
            d = e;
    if (d < 0)
        return;
    const int n = GetParameter(SP_CAPACITY);
    if (n <= 1) {
        // One brick: it takes the whole force.
        if (CAIBrick* b = ListedGroup(d))
            chainTarget(b) = force;
    } else {
        // The chain pivots at entry 0. The force is scaled by the hit position, then shared out
        // linearly. With n 5, force 4000 and d 2, s is 2000, and entries 0 to 4 get 0, 500, 1000,
        // 1500 and 2000.
        const int s = int(mul(force, d) / (n - 1));
        for (int e = 0; e < m_brickList.length; ++e)
            if (CAIBrick* b = ListedGroup(e))
                chainTarget(b) = int(mul(e, s) / (n - 1));
    }
    // Clearing SP_SETTLE lets UpdateStructureBrick swing the chain again.
    SetParam(SP_SETTLE, 0);
}

bool CAIObject::CheckChain() const
{
    if (GetMovableStructureType() != ST_CHAIN)
        return false;
    // Only the last listed brick decides. The loop returns at the first live brick found from the
    // end.
    for (int e = m_brickList.length - 1; e >= 0; --e)
        if (CAIBrick* b = ListedGroup(e)) {
            const int d = chainTarget(b) - b->m_structOffsetX;
            return d >= -255 && d <= 255;
        }
    return false;
}

namespace {

// The first cell, column by column and row by row, that holds the brick.
bool findCell(const CDataArray<CDataArray<short>>& map, int brick, int& column, int& row)
{
    for (int c = 0; c < map.length; ++c)
        for (int r = 0; r < map.data[c].length; ++r)
            if (map.data[c].data[r] == brick) {
                column = c, row = r;
                return true;
            }
    return false;
}

CAIBrick* standing(const CDataArray<CDataArray<short>>& map, int column, int row)
{
    if (column < 0 || column >= map.length || row < 0 || row >= map.data[column].length)
        return nullptr;
    // The stored short is widened back to a group index. Destroyed bricks count as empty cells.
    CAIBrick* b = CAIGame::GroupAt(map.data[column].data[row]);
    return b && !b->IsBrickDestroyed() ? b : nullptr;
}

}  // namespace

// Column 0 and row 0 of the map are the structure's own edge: a wave never moves them.
void CAIObject::MakeWave(int direction, int amplitude, int brick, int speed, int time)
{
    if (m_brickList.length == 0 || m_cellMap.length == 0 || !IsMovableStructurePlaying())
        return;
    int c = 0, r = 0;
    const CAIBrick* hit = CAIGame::GroupAt(brick);
    if (!hit || !findCell(m_cellMap, brick, c, r))
        return;
    // At least 1, so each ring covers at least one column even for a brick of zero width.
    const int w = std::max(1, hit->m_w);
    // The hit brick's own column stack moves first, with the full amplitude.
    CheckVerticalWaveEffect(direction, brick, r, amplitude, speed, time);
    // From far to near, the rings take 1/8, 1/4, 1/2 and 3/4 of the amplitude. With w 1 and
    // amplitude 2048, offsets 3, 2, 1 and 0 columns get 256, 512, 1024 and 1536.
    const struct {
        int from, to, amplitude;
    } rings[] = {{3 * w, 4 * w, amplitude >> 3},
                 {2 * w, 3 * w, amplitude >> 2},
                 {w, 2 * w, amplitude >> 1},
                 {0, w, (amplitude >> 2) * 3}};
    for (const auto& ring : rings)
        for (int k = ring.from; k < ring.to; ++k)
            for (int column : {c - k, c + k})
                if (CAIBrick* b = column > 0 ? standing(m_cellMap, column, r) : nullptr) {
                    b->IncludeWaveEffect(ring.amplitude, speed, time);
                    // Each brick reached also spreads the wave up or down its own columns.
                    CheckVerticalWaveEffect(direction, b->m_groupIndex, r, ring.amplitude, speed, time);
                }
    // Clearing SP_SETTLE lets the chain-style rest test start over for this structure.
    SetParam(SP_SETTLE, 0);
}

void CAIObject::CheckVerticalWaveEffect(int direction, int brick, int row, int amplitude, int speed, int time)
{
    const CAIBrick* hit = CAIGame::GroupAt(brick);
    if (!hit || direction == 0)
        return;
    int g = -1;
    // Finds the first column in the given row that holds the brick.
    for (int c = 0; c < m_cellMap.length && g < 0; ++c)
        if (row >= 0 && row < m_cellMap.data[c].length && m_cellMap.data[c].data[row] == brick)
            g = c;
    if (g < 0)
        return;
    // Walks every column the brick spans, not only its first cell.
    for (int j = g; j < g + hit->m_w && j < m_cellMap.length; ++j)
        for (int l = 1;; ++l) {
            // Direction +1 walks toward smaller rows (up), and -1 walks down.
            const int r = row - l * direction;
            // The walk stops at row 0, at the map edge, or at the first empty or destroyed cell,
            // so gaps block the spread.
            CAIBrick* b = r > 0 ? standing(m_cellMap, j, r) : nullptr;
            if (!b)
                break;
            // The amplitude grows by SP_22 per row away. A base of 1024 with SP_22 512 gives 2048
            // two rows up.
            b->IncludeWaveEffect(amplitude + l * GetParameter(SP_22), speed, time);
        }
}

void CAIObject::BrickCollideMovableStructure(CAIBrick* brick)
{
    // Aspirators take no brick collisions, and a brick outside the area is rejected before the
    // per-brick loop.
    if (!brick || m_clipped || !IsStructureActivated() || IsAspiratorStructure() ||
        !BrickInsideMovableStructureArea(brick))
        return;
    for (int e = 0; e < m_brickList.length; ++e) {
        CAIBrick* b = ListedGroup(e);
        if (!b || b == brick || b->IsBrickDestroyed() || !b->IsBrickCollidingAnotherBrick(brick))
            continue;
        const int index = b->m_groupIndex;
        // Both bricks are hit with each other's power, and the listed one also swings its
        // structure as if struck at a quarter-turn angle.
        CAIGame::HitBrick(index, nullptr, brick->GetPower(), 5, 0);
        HandleImpactToMovableStructure(1024, index);
        CAIGame::HitBrick(brick->m_groupIndex, nullptr, b->GetPower(), 5, 0);
    }
}

// ---- Area tests (inclusive, whole pixels)

namespace {

bool overlaps(const CAIObject& s, int left, int top, int w, int h)
{
    // Both edges are inclusive. The 64-bit sums keep left + w from overflowing near INT_MAX.
    return int64_t(left) <= s.GetStructureAreaRight() && int64_t(left) + w >= s.GetStructureAreaLeft() &&
           int64_t(top) <= s.GetStructureAreaBottom() && int64_t(top) + h >= s.GetStructureAreaTop();
}

}  // namespace

bool CAIObject::RectInsideMovableStructureArea(int x, int y, int w, int h) const
{
    // Position and size are turned from 1/256 px to whole pixels before the test.
    return overlaps(*this, x >> 8, y >> 8, w >> 8, h >> 8);
}

bool CAIObject::BallInsideMovableStructureArea(const CAIBall* ball) const
{
    return ball && overlaps(*this, ball->GetBallLeft() >> 8, ball->GetBallTop() >> 8, ball->GetBallSize() >> 8,
                            ball->GetBallSize() >> 8);
}

bool CAIObject::BrickInsideMovableStructureArea(const CAIBrick* brick) const
{
    // Brick size is counted at 24 px per cell, the same measure the wheel uses when centring
    // bricks.
    return brick &&
           overlaps(*this, brick->GetBrickLeft() >> 8, brick->GetBrickTop() >> 8, brick->m_w * 24, brick->m_h * 24);
}

bool CAIObject::MovableStructureHasCollisionsWithBullets() const
{
    const int t = GetMovableStructureType();
    return t != ST_ASPIRATOR && t != ST_THROWER && t != ST_BRICK_BALL;
}

// ---- Brick list

int CAIObject::AddBrick(int index)
{
    // Adding a brick activates an inactive structure, which also resets a mini map's appearance.
    if (!IsStructureActivated())
        ActivateStructure();
    const int n = GetCurrentNumberOfBricks();
    // The list has a fixed length, so a full list rejects the brick with -1.
    if (n < 0 || n >= m_brickList.length)
        return -1;
    m_brickList.data[n] = index;
    SetCurrentNumberOfBricks(n + 1);
    return n;
}

int CAIObject::AddBrickOrderUp(int index)
{
    if (!IsStructureActivated())
        ActivateStructure();
    const int n = GetCurrentNumberOfBricks();
    const CAIBrick* added = CAIGame::GroupAt(index);
    if (n < 0 || n >= m_brickList.length || !added)
        return -1;
    int at = n;
    // The list is kept ordered from the lowest bottom edge on screen to the highest. The new brick
    // goes before the first one whose bottom is above its own.
    for (int e = 0; e < n; ++e)
        if (const CAIBrick* b = ListedGroup(e); b && b->GetBrickBottom() < added->GetBrickBottom()) {
            at = e;
            break;
        }
    // Later entries are shifted up by one to open the slot. The check above ensures slot n exists.
    for (int e = n; e > at; --e)
        m_brickList.data[e] = m_brickList.data[e - 1];
    m_brickList.data[at] = index;
    SetCurrentNumberOfBricks(n + 1);
    return at;
}

int CAIObject::ExtractLastBrick()
{
    // The stored count is clamped to the list length, so a count beyond it cannot index past the
    // end.
    const int n = std::min(GetCurrentNumberOfBricks(), m_brickList.length);
    if (!IsStructureActivated() || n <= 0)
        return -1;
    const int brick = m_brickList.data[n - 1];
    m_brickList.data[n - 1] = -1;
    SetCurrentNumberOfBricks(n - 1);
    return brick;
}

void CAIObject::DeleteGroupFromArray(int index)
{
    // Every occurrence is emptied, but the count is left unchanged.
    for (int e = 0; e < m_brickList.length; ++e)
        if (m_brickList.data[e] == index)
            m_brickList.data[e] = -1;
}

void CAIObject::CleanDeletedBricks(bool compact)
{
    int n = std::min(GetCurrentNumberOfBricks(), m_brickList.length);
    int valid = 0;
    // When compacting, the whole list shifts left over a gone entry and e does not advance, so the
    // entry moved into e is tested next.
    for (int e = 0; e < n;) {
        if (ListedGroup(e)) {
            ++valid, ++e;
            continue;
        }
        if (!compact) {
            ++e;
            continue;
        }
        std::copy(m_brickList.data + e + 1, m_brickList.data + m_brickList.length, m_brickList.data + e);
        m_brickList.data[m_brickList.length - 1] = -1;
        --n;
    }
    // The count becomes the number of live bricks found among the first n entries.
    SetCurrentNumberOfBricks(valid);
}

void CAIObject::SetAllBricksDestroyed()
{
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e)) {
            b->m_destroyed = 1;
            b->m_strength = 0;
        }
}

void CAIObject::RegenerateAllBricks()
{
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e)) {
            b->m_destroyed = 0;
            b->m_strength = -1;
        }
}

void CAIObject::RespawnAllMovableStructureBricks(bool resetOffsets)
{
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e); b && b->IsBrickDestroyed()) {
            // Only destroyed bricks respawn. Live ones keep their offsets.
            b->Respawn();
            if (resetOffsets)
                b->m_structOffsetX = b->m_structOffsetY = 0;
        }
}

void CAIObject::ExplodeAllBricks()
{
    for (int e = 0; e < m_brickList.length; ++e)
        if (ListedGroup(e))
            CAIGame::HitBrick(m_brickList.data[e], nullptr, 35, 5, 0);
}

bool CAIObject::IsMovableInstanceEmpty() const
{
    for (int e = 0; e < m_brickList.length; ++e)
        if (const CAIBrick* b = ListedGroup(e); b && b->DestroyNeeded() && !b->IsBrickDestroyed())
            return false;
    return true;
}

bool CAIObject::IsMovableInstanceEmptyBlockMaster() const
{
    // Any non-negative entry counts as present, even if its group no longer exists.
    return std::none_of(m_brickList.data, m_brickList.data + m_brickList.length, [](int v) { return v >= 0; });
}

void CAIObject::UndoMovableStructureMovement()
{
    // Acts only on a push made this frame, since each update clears SP_PUSHED.
    if (!IsMovableStructurePlaying() || !GetParameter(SP_PUSHED))
        return;
    for (int e = 0; e < m_brickList.length; ++e)
        if (CAIBrick* b = ListedGroup(e)) {
            b->m_structOffsetX = b->m_prevStructOffsetX;
            b->m_structOffsetY = b->m_prevStructOffsetY;
        }
    SetParam(SP_PUSHED, 0);
}

// ---- State

void CAIObject::ActivateStructure()
{
    SetParam(SP_ACTIVE, 1);
    ResetStructureData();
}

void CAIObject::ResetStructureData()
{
    // Only mini maps keep state that activation resets.
    if (GetMovableStructureType() == ST_MINI_MAP)
        ResetMovableStructureMiniMap();
}

void CAIObject::ResetStructureArea()
{
    // The area is collapsed to a one-pixel box at the anchor, in whole pixels.
    SetStructureAreaLeft(m_x >> 8), SetStructureAreaTop(m_y >> 8);
    SetStructureAreaRight((m_x >> 8) + 1), SetStructureAreaBottom((m_y >> 8) + 1);
}
