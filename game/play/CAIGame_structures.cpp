// The movable-structure table in play: adding structures, moving bricks in and out of them, the
// per-frame loops, the script operations by editor id, missile damage on structure bricks and
// the endless block mode's rows. The table is sized by the level; a full table refuses.
#include "game/level/PlayerLevel.h"
#include "base/TerminalText.h"
#include "game/controller/CAIGame.h"

#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int tableSlots() { return std::min(CAIGame::_num_movables, CAIGame::_movables_instance.length); }

template <class F>
void forEachStructure(F f)
{
    for (int i = 0; i < tableSlots(); ++i)
        if (CAIObject* s = CAIGame::_movables_instance.data[i])
            f(i, s);
}

}  // namespace

// ---- The table

CAIObject* CAIGame::GetMovableStructure(int i)
{
    return i >= 0 && i < tableSlots() ? _movables_instance.data[i] : nullptr;
}

int CAIGame::GetMovableStructureBrickCount(int i)
{
    const CAIObject* s = GetMovableStructure(i);
    return s ? s->m_brickList.length : 0;
}

int CAIGame::GetMovableStructureBrick(int i, int entry)
{
    const CAIObject* s = GetMovableStructure(i);
    return s ? s->ListedBrick(entry) : -1;
}

// Rejects a missing parameter block or a type outside 0 to ST_MINI_MAP, then appends at slot
// _num_movables and returns that slot. It returns -1 on a bad type or a full table, after printing
// a message to stderr.
int CAIGame::AddNewMovableStructure(int x, int y, const int* params)
{
    if (!params || params[0] < 0 || params[0] > CAIObject::ST_MINI_MAP) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: a structure of type {2} is dropped",
                              {std::to_string(_current_level), std::to_string(params ? params[0] : -1)})
                         .c_str());
        return -1;
    }
    // There are two limits: the level's own cap and the length of the array. The array check stops
    // a write past its end when the cap is larger than the array.
    if (_num_movables >= s_maxMovableStructures || _num_movables >= _movables_instance.length) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: the structure table is full ({2})",
                              {std::to_string(_current_level), std::to_string(s_maxMovableStructures)})
                         .c_str());
        return -1;
    }
    // The new structure always takes the first slot past the count. Anything still stored there is
    // deleted first; deleting a null pointer does nothing.
    const int slot = _num_movables;
    delete _movables_instance.data[slot];
    auto* s = new CAIObject(CAIObject::KIND_MOVABLE, x, y, params, 0);
    _movables_instance.data[slot] = s;
    const int type = params[0];
    // The speed is given in degrees and converted to a scale of 4096 per turn, with integer
    // division. For example, 90 becomes 1024 and 1 becomes 11. A speed of 0 leaves the wheel's own
    // default.
    if ((type == CAIObject::ST_WHEEL || type == CAIObject::ST_WHEEL_LINKED) && params[CAIObject::SP_SPEED] != 0)
        s->SetWheelAngularSpeed(params[CAIObject::SP_SPEED] * 4096 / 360);
    // The count is raised only after the slot holds the new object, so a failed check leaves the
    // table unchanged.
    ++_num_movables;
    return slot;
}

// Reuses the first empty slot below the count, which DeleteMovable leaves behind, and keeps the
// count as it is. It appends and raises the count only when there is no empty slot.
int CAIGame::AddMovableStructure(CAIObject* structure)
{
    if (!structure)
        return -1;
    for (int i = 0; i < tableSlots(); ++i)
        if (!_movables_instance.data[i]) {
            _movables_instance.data[i] = structure;
            return i;
        }
    if (_num_movables >= s_maxMovableStructures || _num_movables >= _movables_instance.length)
        return -1;
    _movables_instance.data[_num_movables] = structure;
    return _num_movables++;
}

// Every match overwrites the previous one, so the last matching slot wins. With -1 this returns
// the last non-null structure in the table.
CAIObject* CAIGame::GetStructureByOmbrelId(int editorId)
{
    CAIObject* found = nullptr;
    forEachStructure([&](int, CAIObject* s) {
        if (editorId == -1 || s->GetMovableStructureOmbrelId() == editorId)
            found = s;
    });
    return found;
}

// Unlike GetStructureByOmbrelId, this returns the first matching mini-map slot. With -1 that is
// the first mini-map of any id, and with no match it is -1, which GetMovableStructure turns into
// null.
int CAIGame::GetMiniMapByOmbrelID(int editorId)
{
    for (int i = 0; i < tableSlots(); ++i)
        if (const CAIObject* s = _movables_instance.data[i];
            s && s->GetMovableStructureType() == CAIObject::ST_MINI_MAP &&
            (editorId == -1 || s->GetMovableStructureOmbrelId() == editorId))
            return i;
    return -1;
}

// The structure's type is not checked, so any structure's position is returned. An empty slot
// returns 0.
int CAIGame::GetMiniMapPosX(int i)
{
    const CAIObject* s = GetMovableStructure(i);
    return s ? s->GetMovableStructurePosX() : 0;
}

int CAIGame::GetMiniMapPosY(int i)
{
    const CAIObject* s = GetMovableStructure(i);
    return s ? s->GetMovableStructurePosY() : 0;
}

// ---- Bricks in and out of structures

void CAIGame::AddBrickToMovableStructure(int structure, int brick, int order, unsigned char removeFromBackground)
{
    // Order -1 appends the brick to the list and order 0 uses AddBrickOrderUp. Any other order, a
    // missing structure or missing brick, or a negative result from the add leaves everything
    // untouched.
    CAIObject* s = GetMovableStructure(structure);
    CAIBrick* b = GroupAt(brick);
    if (!s || !b || (order != -1 && order != 0))
        return;
    const int at = order == -1 ? s->AddBrick(brick) : s->AddBrickOrderUp(brick);
    if (at < 0)
        return;
    // A negative m_structureIndex means the brick still lies in the level grid. It is optionally
    // removed from the background, its cells in _map_groups are cleared to -1, and its cell
    // position is turned into pixels.
    if (b->m_structureIndex < 0) {
        if (removeFromBackground)
            b->DeleteFromBackground();
        b->FillMapArray(_map_groups, -1);
        b->ConvertToPixelPosition();
    } else if (b->m_structureIndex != structure) {
        if (CAIObject* old = GetMovableStructure(b->m_structureIndex)) {
            old->HandleImpactToMovableStructure(3072, brick);
            old->DeleteGroupFromArray(brick);
        }
    }
    b->m_structureIndex = structure;
}

// The brick list ends at count or at the first negative entry. Only bricks not yet in any
// structure widen the extent and fill the map.
void CAIGame::SetBricksToStructure(const int* bricks, int count, int structure, unsigned char buildMap)
{
    CAIObject* s = GetMovableStructure(structure);
    if (!s || !bricks)
        return;
    int n = 0;
    while (n < count && bricks[n] >= 0)
        ++n;
    // Brick positions here are still in cells, because AddBrickToMovableStructure converts them to
    // pixels only at the end. For this reason the map has to be built before the bricks join.
    const int px = s->m_x / kCell, py = s->m_y / kCell;
    int farX = px, farY = py;
    for (int i = 0; i < n; ++i)
        if (const CAIBrick* b = GroupAt(bricks[i]); b && b->m_structureIndex < 0)
            farX = std::max(farX, b->m_x + b->m_w), farY = std::max(farY, b->m_y + b->m_h);
    if (buildMap) {
        // For example, a structure at cell 2 with one brick at cell 3 of width 2 gives farX = 5
        // and 3 columns. The brick fills columns 1 and 2, and column 0 stays -1.
        const int columns = farX - px, rows = farY - py;
        // If either size is zero or negative, the map gets no columns, so no cell is written.
        s->m_cellMap.NewArray(columns > 0 && rows > 0 ? columns : 0);
        for (int c = 0; c < s->m_cellMap.length; ++c) {
            s->m_cellMap.data[c].NewArray(rows);
            std::fill(s->m_cellMap.data[c].data, s->m_cellMap.data[c].data + rows, short(-1));
        }
        for (int i = 0; i < n; ++i)
            if (const CAIBrick* b = GroupAt(bricks[i]); b && b->m_structureIndex < 0)
                for (int c = b->m_x - px; c < b->m_x - px + b->m_w; ++c)
                    for (int r = b->m_y - py; r < b->m_y - py + b->m_h; ++r)
                        if (c >= 0 && c < s->m_cellMap.length && r >= 0 && r < s->m_cellMap.data[c].length)
                            s->m_cellMap.data[c].data[r] = short(bricks[i]);
    }
    // The last argument is 0, so the bricks are not deleted from the background here, whatever
    // buildMap was.
    for (int i = 0; i < n; ++i)
        AddBrickToMovableStructure(structure, bricks[i], -1, 0);
}

// Only bricks in aspirated state 1 move. Each one is dropped from the source list before it
// becomes a brick-ball brick and joins the target with the sound of a hit pad.
void CAIGame::TransfeerStaticAspiratedBricks(int from, int to)
{
    CAIObject* source = GetMovableStructure(from);
    if (!source || !GetMovableStructure(to))
        return;
    for (int e = 0; e < source->m_brickList.length; ++e) {
        CAIBrick* b = source->ListedGroup(e);
        if (!b || b->GetAspiratedBrickState() != 1)
            continue;
        const int index = source->m_brickList.data[e];
        source->DeleteGroupFromArray(index);
        b->ConvertToBrickBallBrick();
        AddBrickToMovableStructure(to, index);
        SND_PlaySFXSound(SND_BRICK_HITS_PAD);
    }
}

int CAIGame::GetLowestAspriableMovableBrickInRect(int x, int y, int w, int h)
{
    // The lowest brick is the one with the greatest bottom. Starting at -256000, any real brick
    // found replaces the start value, and -1 is returned when no aspirable structure has a brick
    // in the rectangle.
    int best = -1, bottom = -256000;
    forEachStructure([&](int, CAIObject* s) {
        if (!s->IsAspirableStructure())
            return;
        const CAIBrick* b = GroupAt(s->GetLowestAspirableBrickInRect(x, y, w, h));
        if (b && b->GetBrickBottom() > bottom)
            bottom = b->GetBrickBottom(), best = b->m_groupIndex;
    });
    return best;
}

// Rewrites each listed brick's structure index after a structure has moved to a new slot, so that
// later lookups by m_structureIndex find it again.
void CAIGame::SetMovableStructureNewIdToBricks(CAIObject* structure, int index)
{
    if (!structure)
        return;
    for (int e = 0; e < structure->m_brickList.length; ++e)
        if (CAIBrick* b = structure->ListedGroup(e))
            b->m_structureIndex = index;
}

// The result is the first listed brick's y modulo 256. A missing or empty structure gives 0.
int CAIGame::GetMovableStructurePixelShiftedOffset(int i)
{
    const CAIObject* s = GetMovableStructure(i);
    const CAIBrick* b = s ? s->ListedGroup(0) : nullptr;
    return b ? b->m_y % 256 : 0;
}

// A structure with an empty brick list is left in place. Otherwise its bricks are deleted, the
// object is freed and its slot is set to null. The count is not changed, so the gap stays until
// AddMovableStructure reuses it.
void CAIGame::DeleteMovable(int i)
{
    CAIObject* s = GetMovableStructure(i);
    if (!s || s->m_brickList.length == 0)
        return;
    for (int e = 0; e < s->m_brickList.length; ++e)
        if (s->ListedGroup(e))
            DeleteGroup(s->m_brickList.data[e], -1);
    delete s;
    _movables_instance.data[i] = nullptr;
}

// Frees every structure and shrinks the array to zero length with both limits at 0. After this,
// every add is refused until the table is sized again.
void CAIGame::ClearMovableStructuresData()
{
    for (int i = 0; i < _movables_instance.length; ++i) {
        delete _movables_instance.data[i];
        _movables_instance.data[i] = nullptr;
    }
    _movables_instance.NewArray(0);
    s_maxMovableStructures = _num_movables = 0;
}

// ---- Per frame

void CAIGame::UpdateMovableStructures()
{
    // This and the three passes below visit only non-null slots within tableSlots(), in slot
    // order.
    forEachStructure([](int, CAIObject* s) { s->UpdateMovableStructure(); });
}

void CAIGame::UndoMovableStructuresMovement()
{
    forEachStructure([](int, CAIObject* s) { s->UndoMovableStructureMovement(); });
}

void CAIGame::UpdateMovableStructuresBricks()
{
    forEachStructure([](int, CAIObject* s) { s->UpdateAllMovableStructureBricks(); });
}

void CAIGame::ClipMovableStructures()
{
    forEachStructure([](int, CAIObject* s) { s->ClipMovableStructure(); });
}

bool CAIGame::IsStructureRectInCamera(int left, int top, int right, int bottom)
{
    // The clipping pass's window, margin included. A chain's area is (0, 0, 0, 0) until its first
    // update: against the bare view it went unseen whenever the camera stood right of the level's
    // left edge, and a clipped structure never updates its area.
    // IsInCamera's test in 64 bits: a hostile level's area may span more than an int.
    const int64_t l = int64_t(left) * 256, t = int64_t(top) * 256, r = int64_t(right) * 256, b = int64_t(bottom) * 256;
    // The comparisons are strict, so a rectangle that only touches an edge of the clip window
    // counts as outside.
    return l < int64_t(s_clipX) + s_clipW && r > s_clipX && t < int64_t(s_clipY) + s_clipH && b > s_clipY;
}

// ---- Script operations

void CAIGame::SetStructureStateByOmbrelId(int editorId, int action)
{
    // Only the first matching structure is changed, and -1 matches the first non-null slot. An
    // unknown action changes nothing but still ends the search.
    for (int i = 0; i < tableSlots(); ++i) {
        CAIObject* s = _movables_instance.data[i];
        if (!s || (editorId != -1 && s->GetMovableStructureOmbrelId() != editorId))
            continue;
        switch (action) {
        case 0: s->ActivateStructure(); break;
        case 1: s->DeactivateStructure(); break;
        case 2: s->SetMovableStructurePlaying(true); break;
        case 3: s->SetMovableStructurePlaying(false); break;
        default: break;
        }
        return;
    }
}

void CAIGame::SetMiniMapStateByOmbrelID(int editorId, unsigned char on)
{
    CAIObject* s = GetMovableStructure(GetMiniMapByOmbrelID(editorId));
    if (!s)
        return;
    if (on) {
        s->ActivateStructure();
        return;
    }
    // Switching a mini-map off plays the barrier sound, except while the level is loading.
    if (s_stateCurrent != STATE_LOADING)
        SND_PlaySFXSound(SND_BARRIER_OPENS);
    s->DeactivateStructure();
}

// ---- Missiles

namespace {

// Three squares about the blast, largest first: each one that reaches the brick adds 10.
int missilePower(const CAIBrick& b, int x, int y)
{
    // The squares have half-sizes of 15360, 9216 and 3072, and the first one that misses ends the
    // count. For example, if only the largest reaches the brick the power is 20, if all three do
    // it is 40, and if none does it is 0.
    int n = 0;
    for (int half : {15360, 9216, 3072}) {
        if (!b.IsRectCollidingBrick(x - half, y - half, 2 * half, 2 * half))
            break;
        n += 10;
    }
    return n > 0 ? n + 10 : 0;
}

}  // namespace

void CAIGame::MissileEffectOnMovableInstanceBrick(int brick, int x, int y)
{
    const CAIBrick* b = GroupAt(brick);
    if (!b)
        return;
    // A power of 0 means the blast did not reach the brick, so no hit is made.
    if (const int power = missilePower(*b, x, y))
        HitBrick(brick, nullptr, power, 2, 0);
}

void CAIGame::CheckMissileEffectOnMovableInstances(int x, int y)
{
    forEachStructure([&](int, CAIObject* s) {
        // Structures that are not activated or are clipped take no missile damage.
        if (!s->IsStructureActivated() || s->IsClipped())
            return;
        for (int e = 0; e < s->m_brickList.length; ++e)
            if (s->ListedGroup(e))
                MissileEffectOnMovableInstanceBrick(s->m_brickList.data[e], x, y);
    });
}

// ---- Endless block mode

int CAIGame::BlockMasterFileValue(int i)
{
    // Reads five 32-bit values from the file data at 4-byte steps, in the machine's byte order.
    // memcpy allows any alignment, and an index outside 0 to 4 gives 0.
    if (i < 0 || i >= 5)
        return 0;
    int32_t v = 0;
    std::memcpy(&v, m_blockMasterGameFileData + 4 * i, sizeof v);
    return v;
}

void CAIGame::InitEndlessBlockMasterLevelData()
{
    // A negative buffer width counts as 0. Each column gets a two-entry cell and group array, the
    // grid that CreateGroupsMap fills.
    const int w = std::max(0, m_blockMasterBufferWidth);
    m_blockMasterPrototypeTemp.NewArray(w);
    m_blockMasterPrototypeGroup.NewArray(w);
    for (int i = 0; i < w; ++i) {
        m_blockMasterPrototypeTemp.data[i].NewArray(2);
        m_blockMasterPrototypeGroup.data[i].NewArray(2);
    }
    m_blockMasterBrickIdVector.NewArray(w);
    m_blockMasterBrickIdVectorLength = 0;
    // For example, with a display of 480 and a level 25 rows high, 480 < 600 gives 25 rows. With a
    // level 10 rows high, it gives 480 / 24 = 20 rows.
    const int rows = Level_Display_Height() < _nLevelHeight * 24 ? _nLevelHeight : Level_Display_Height() / 24;
    InitMovableStructuresData(rows);
    s_totalNumberOfBricks = 0;
    // The file's starting row count is held between 0 and rows.
    const int n = std::clamp(BlockMasterFileValue(0), 0, std::max(0, rows));
    // Rows are added from the lowest offset upward, so the one at offset 0 is added last. That row
    // fills the highest slot, which UpdateEndlessBlockMaster checks to decide whether to add the
    // next row.
    for (int m = 0; m < n; ++m)
        AddNewBlockMasterRow((n - m - 1) * kCell);
}

void CAIGame::AddNewBlockMasterRow(int yOffset)
{
    const int w = m_blockMasterBufferWidth, h = m_blockMasterBufferHeight;
    // A buffer without rows or columns has nothing to add.
    if (w <= 0 || h <= 0 || m_blockMasterPrototypeTemp.length < w || m_blockMasterPrototypeGroup.length < w ||
        m_blockMasterBrickIdVector.length < w || int64_t(2) * w * h > m_blockMasterBuffer.length)
        return;
    if (_num_movables >= s_maxMovableStructures)
        return;
    // One random buffer row supplies every column. Each cell is a signed 16-bit value stored low
    // byte first.
    const int r = Random(h);
    for (int i = 0; i < w; ++i) {
        const int at = (r * w + i) * 2;
        const int16_t stored = int16_t(m_blockMasterBuffer.data[at] | m_blockMasterBuffer.data[at + 1] << 8);
        m_blockMasterPrototypeTemp.data[i].data[0] = ConvertOmbrelBrickID(stored);
        std::fill(m_blockMasterPrototypeGroup.data[i].data, m_blockMasterPrototypeGroup.data[i].data + 2, int16_t(-1));
    }
    CreateGroupsMap(m_blockMasterPrototypeTemp, m_blockMasterPrototypeGroup, 0);
    m_blockMasterBrickIdVectorLength = 0;
    // Only the first group entry of each column is read. A group that repeats in the next column
    // is listed once, but only repeats that follow each other are merged.
    for (int i = 0; i < w; ++i) {
        const int v = m_blockMasterPrototypeGroup.data[i].data[0];
        const int last = m_blockMasterBrickIdVectorLength > 0
                             ? m_blockMasterBrickIdVector.data[m_blockMasterBrickIdVectorLength - 1]
                             : -1;
        if (v >= 0 && v != last)
            m_blockMasterBrickIdVector.data[m_blockMasterBrickIdVectorLength++] = v;
        // The group entries are set back to -1 so the next row starts from an empty map.
        std::fill(m_blockMasterPrototypeGroup.data[i].data, m_blockMasterPrototypeGroup.data[i].data + 2, int16_t(-1));
    }
    // A row with no bricks creates no structure.
    if (m_blockMasterBrickIdVectorLength > 0)
        CreateNewBlockMasterModeMovableInstance(yOffset);
}

void CAIGame::CreateNewBlockMasterModeMovableInstance(int yOffset)
{
    CAIObject::PopulateGenericParametersArray(CAIObject::ST_BLOCK_MASTER, 0, 0, 0, 0, m_blockMasterBrickIdVectorLength,
                                              0, 0, -1);
    // The new row structure is placed at (0, 0). Its bricks carry their own positions, set below.
    const int slot = AddNewMovableStructure(0, 0, s_genericParameters);
    CAIObject* s = GetMovableStructure(slot);
    if (!s)
        return;
    // Clipping is turned off so that a row outside the view keeps moving and being checked.
    s->DisableClipping();
    for (int k = 0; k < m_blockMasterBrickIdVectorLength; ++k) {
        const int index = m_blockMasterBrickIdVector.data[k];
        CAIBrick* b = GroupAt(index);
        // Overlapping bricks can split a group's cells, so the row may list it twice: it is
        // taken once, as a second conversion would scale its pixels again.
        if (!b || b->m_structureIndex >= 0)
            continue;
        s->AddBrick(index);
        b->m_structureIndex = slot;
        const int shift = GetMovableStructurePixelShiftedOffset(slot);
        // Cell units become pixels: x is scaled by kCell, and y is scaled and then shifted down by
        // the row's offset and the structure's sub-step shift.
        b->m_x *= kCell;
        b->m_y = yOffset + shift + b->m_y * kCell;
        b->m_binaryOn = 1;
        // Bonus bricks in this mode get a random item.
        if (b->IsBonusBrick())
            b->AddBlockMasterRandomItem();
    }
}

int CAIGame::BlockMasterFallSpeed()
{
    if (!IsBallLaunched())
        return 0;
    const int base = BlockMasterFileValue(1), step = BlockMasterFileValue(2);
    const int maximum = BlockMasterFileValue(3), perStep = BlockMasterFileValue(4);
    // For example, with base 100, step 20, perStep 5 and 12 rows destroyed, the speed is 100 + 240
    // / 5 = 148, capped at maximum. A perStep of 0 or less stops the speed from rising, and the
    // speed is 0 until the ball is launched.
    const int speed = std::min(base + (perStep > 0 ? step * m_blockMasterRowsDestroyed / perStep : 0), maximum);
    return FrameScale(speed);
}

void CAIGame::UpdateEndlessBlockMaster()
{
    // With no ball in play, no rows are added or moved.
    if (_nb_ball == 0)
        return;
    if (_num_movables == 0) {
        AddNewBlockMasterRow(0);
    } else {
        // i is not advanced after a removal, because the next structure has moved into slot i.
        for (int i = 0; i < _num_movables;) {
            CAIObject* s = GetMovableStructure(i);
            if (!s || !s->IsMovableInstanceEmptyBlockMaster()) {
                ++i;
                continue;
            }
            ++m_blockMasterRowsDestroyed;
            // The best-rows record in _stats[5] is kept only outside player-made levels.
            if (!playerlevel::Active())
                _stats[5] = std::max<int64_t>(_stats[5], m_blockMasterRowsDestroyed);
            Trace("rows %d", m_blockMasterRowsDestroyed);
            // For a non-empty row, DeleteMovable frees the object and sets the slot to null, so
            // the delete below does nothing. For an empty row, DeleteMovable returns early and the
            // delete below frees it.
            DeleteMovable(i);
            delete _movables_instance.data[i];
            // Later slots move down one place and their bricks are renumbered, so the table stays
            // dense and the newest row stays in the last slot.
            for (int j = i; j + 1 < _num_movables; ++j) {
                _movables_instance.data[j] = _movables_instance.data[j + 1];
                SetMovableStructureNewIdToBricks(_movables_instance.data[j], j);
            }
            _movables_instance.data[_num_movables - 1] = nullptr;
            --_num_movables;
        }
        const CAIObject* newest = GetMovableStructure(_num_movables - 1);
        const CAIBrick* first = nullptr;
        for (int e = 0; newest && e < newest->m_brickList.length && !first; ++e)
            first = newest->ListedGroup(e);
        // A new row starts at the top once the newest row's first brick has fallen more than one
        // cell, or once no rows are left.
        if (_num_movables == 0 || (first && first->GetBrickTop() > kCell))
            AddNewBlockMasterRow(0);
    }
    const int fall = BlockMasterFallSpeed();
    // Every row falls at the same speed each frame.
    forEachStructure([&](int, CAIObject* s) { s->SetMovableStructureSpeed(fall); });
}
