// Brick groups from a level's map: every tile whose mask names a brick type anchors one group
// (a rectangle of cells, an arc of pieces, a circular brick), a physical object or a mini turbo.
#include "game/controller/CAIGame.h"
#include "game/level/LevelRecords.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The brick type of converted tile value v, or -1.
int typeOfValue(int v)
{
    // Converted values are 1-based: value 1 reads mask 0, and a value of 0 or one past the mask
    // table has no type. The mask's low nibble and high nibble are passed to SearchType
    // separately.
    const int t = v - 1;
    if (t < 0 || t >= CAIGame::_group_masks.length)
        return -1;
    const int mask = CAIGame::_group_masks.data[t];
    return CAIGame::SearchType(mask & 15, mask >> 4);
}

// Reads one column of a type row, or 0 when the row or the column is missing. CreateGroupsMap
// reads the material from column 3, the property from column 5 and the fixed width and height from
// columns 6 and 7.
int typeColumn(int row, int column)
{
    if (row < 0 || row >= CAIGame::_bricks_stats.length)
        return 0;
    const CDataArray<int32_t>& r = CAIGame::_bricks_stats.data[row];
    return column >= 0 && column < r.length ? r.data[column] : 0;
}

// High nibble of the mask of converted tile value v (-1 without a mask).
int shapeOfValue(int v)
{
    const int t = v - 1;
    return t >= 0 && t < CAIGame::_group_masks.length ? CAIGame::_group_masks.data[t] >> 4 : -1;
}

// High-nibble values of the tiles that close a variable brick's row or column.
constexpr int kRowEnd = 14, kColumnEnd = 15;

// One arc family: the pieces a quarter splits into, its radius, and the index of its first piece.
// limits holds pieces + 1 angles in degrees within a quarter.
struct ArcVariant {
    int pieces, radius, base;
    const int* limits;
};
constexpr int kLimits2[] = {0, 45, 90};
constexpr int kLimits4[] = {0, 23, 45, 67, 90};
constexpr ArcVariant kArcs[] = {{2, 3, 0, kLimits2}, {4, 5, 8, kLimits4}, {4, 8, 24, kLimits4}};

// Deletes whatever held the slot before, so a reused slot does not keep its old brick.
// m_groupsNumber grows to cover the highest slot used. A structure of 0 stores nothing; any other
// n is stored as n - 1.
void placeBrick(CAIBrick* brick, int slot, int structure)
{
    delete CAIGame::_groups[slot];
    CAIGame::_groups[slot] = brick;
    brick->m_groupIndex = slot;
    if (structure != 0)
        brick->m_structureIndex = structure - 1;
    CAIGame::m_groupsNumber = std::max(CAIGame::m_groupsNumber, slot + 1);
}

}  // namespace

// Returns kMaxGroups when every slot is taken, so each caller checks the answer before indexing
// _groups.
int CAIGame::FirstEmptyGroupSlot()
{
    for (int i = 0; i < kMaxGroups; ++i)
        if (!_groups[i])
            return i;
    return kMaxGroups;
}

// The map is indexed [x][y] and its height comes from the first column; cell answers 0 past the
// end of a shorter column. The scan runs row by row, so each group is anchored at its top-left
// tile.
void CAIGame::CreateGroupsMap(CDataArray<CDataArray<int16_t>>& map, GroupsMap& groups, int structure)
{
    const int w = map.length;
    const int h = w > 0 ? map.data[0].length : 0;
    auto cell = [&](int x, int y) { return y < map.data[x].length ? map.data[x].data[y] : 0; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = cell(x, y);
            const int r = v != 0 ? typeOfValue(v) : -1;
            if (r < 0)
                continue;
            const int property = typeColumn(r, 5), material = typeColumn(r, 3);
            const int fixedW = typeColumn(r, 6), fixedH = typeColumn(r, 7);
            // The checks run in a fixed order: property 30 (arcs), then material 12 (physical
            // objects), property 32 (mini turbos), property 31 (circles). Every other material
            // except 16 becomes a rectangular group.
            if (property == 30) {
                CreateArcGroup(x, y, v - 1, groups, structure);
            } else if (material == 12) {
                AddPhisical(property, x, y, fixedW, fixedH);
            } else if (property == 32) {
                // For the mini turbo rows 148..151, 3 * r - 444 gives 0, 3, 6 and 9.
                AddMiniTurbo((x + 1) * kCell, (y + 1) * kCell, 3 * r - 444, true);
            } else if (property == 31) {
                CreateCircularBrick(x, y, fixedW, fixedH, v - 1, groups, structure);
            } else if (material != 16) {
                // A scan without its marker ends at the map's edge.
                auto rowEnd = [&] {
                    for (int i = x; i < w; ++i)
                        if (shapeOfValue(cell(i, y)) == kRowEnd)
                            return i;
                    return w - 1;
                };
                auto columnEnd = [&] {
                    for (int j = y; j < h; ++j)
                        if (shapeOfValue(cell(x, j)) == kColumnEnd)
                            return j;
                    return h - 1;
                };
                int farX = x, farY = y;
                // Both sizes fixed: a 3 x 2 block at (4, 5) reaches (6, 6). Both zero: the far
                // corner comes from the row and column markers. One zero: only that side is
                // scanned.
                if (fixedW != 0 && fixedH != 0)
                    farX = x + fixedW - 1, farY = y + fixedH - 1;
                else if (fixedW == 0 && fixedH == 0)
                    farX = rowEnd(), farY = columnEnd();
                else if (fixedW == 0)
                    farX = rowEnd();
                else
                    farY = columnEnd();
                CreateGroup(x, y, farX - x + 1, farY - y + 1, v, groups, structure);
            }
        }
    }
}

void CAIGame::CreateGroup(int x, int y, int w, int h, int value, GroupsMap& groups, int structure)
{
    // The slot is looked up before the type, so a full table is reported even for a value that has
    // no type.
    const int slot = FirstEmptyGroupSlot();
    if (slot >= kMaxGroups) {
        ReportLevelFile("the brick at (" + std::to_string(x) + ", " + std::to_string(y) + ") finds no group slot of " +
                        std::to_string(kMaxGroups));
        return;
    }
    const int r = typeOfValue(value);
    if (r < 0)
        return;
    auto* brick = new CAIBrick(x, y, w, h, r);
    placeBrick(brick, slot, structure);
    brick->ResetBrickTemplateData();
    // A puck brick (material 13) takes a slot but is not written into the groups map. Its puck is
    // placed at the brick's centre in pixels: x = 2, w = 1 gives 2 * kCell + kCell / 2.
    if (brick->GetMaterial() == 13)
        AddPuck(x * kCell + w * kCell / 2, y * kCell + h * kCell / 2, slot);
    else
        brick->FillMapArray(groups, slot);
}

void CAIGame::CreateArcGroup(int x, int y, int tile, GroupsMap& groups, int structure)
{
    const int r = typeOfValue(tile + 1);
    // Rows 135..146 fold onto 123..134, so two rows share each variant and quarter. With c - 123,
    // dividing by 4 picks the variant and the remainder picks the quarter; r = 140 gives c = 128,
    // variant 1 (radius 5), quarter 1.
    const int c = r > 134 ? r - 12 : r;
    if (c < 123 || c > 134)
        return;
    const ArcVariant& arc = kArcs[(c - 123) / 4];
    const int q = (c - 123) % 4;
    const int R = arc.radius;
    // The arc's centre in cells for each quarter, relative to the anchor tile and the radius.
    const int centre[4][2] = {{x + 1 - R, y}, {x + 1, y + 1 - R}, {x + R, y + 1}, {x, y + R}};
    int slot = 0;
    for (int i = 0; i < arc.pieces; ++i) {
        while (slot < kMaxGroups && _groups[slot])
            ++slot;
        if (slot >= kMaxGroups)
            return;
        // Each piece takes the next free slot. Its angles are 90 * q plus the variant's limits.
        // For radius 5, quarter 1, piece 0, the span is 90..113 and the index is 8 + 1 * 4 + 0 =
        // 12.
        CreateArcBrick(centre[q][0], centre[q][1], R, 90 * q + arc.limits[i], 90 * q + arc.limits[i + 1],
                       arc.base + q * arc.pieces + i, r, slot, groups, structure);
    }
}

void CAIGame::CreateArcBrick(int cx, int cy, int radius, int from, int to, int index, int row, int slot,
                             GroupsMap& groups, int structure)
{
    // The brick is built at the arc's centre with no size. InitArcBrick runs before
    // FillMapArrayForArc writes the piece into the groups map.
    auto* brick = new CAIBrick(cx, cy, 0, 0, row);
    placeBrick(brick, slot, structure);
    brick->InitArcBrick(radius, from, to, index);
    brick->FillMapArrayForArc(groups, slot);
}

void CAIGame::CreateCircularBrick(int x, int y, int w, int h, int tile, GroupsMap& groups, int structure)
{
    const int slot = FirstEmptyGroupSlot();
    const int r = typeOfValue(tile + 1);
    if (slot >= kMaxGroups || r < 0)
        return;
    auto* brick = new CAIBrick(x, y, w, h, r);
    placeBrick(brick, slot, structure);
    // Unlike CreateGroup, the map is filled before the template data is reset.
    brick->InitCircularBrick();
    brick->FillMapArray(groups, slot);
    brick->ResetBrickTemplateData();
}

void CAIGame::AddRandomItemsToBonusBricks()
{
    for (CAIBrick* brick : _groups)
        if (brick && brick->IsBonusBrick())
            brick->AddRandomItem();
}

void CAIGame::IncludeItemOrGiftInPos(int x, int y, int item, int direction, int permanence, int followBall,
                                     GroupsMap& groups)
{
    // Positions are in pixels, and cells here are 24 pixels. A cell that holds a valid group gets
    // the item first.
    const int cx = x / 24, cy = y / 24;
    // A position outside the map has no cell: the structures are tried.
    if (cx >= 0 && cx < groups.length && cy >= 0 && cy < groups.data[cx].length) {
        const int index = groups.data[cx].data[cy];
        if (index >= 0 && index < kMaxGroups && _groups[index]) {
            _groups[index]->InsertItem(item, direction, permanence, followBall);
            return;
        }
    }
    // The structures' brick bounds are compared in 1/256-pixel units, hence the shift by 8. The
    // tests are strict, so a point exactly on a brick's edge misses it.
    const int px = x << 8, py = y << 8;
    for (int i = 0; i < _num_movables && i < _movables_instance.length; ++i) {
        const CAIObject* structure = _movables_instance.data[i];
        if (!structure)
            continue;
        for (int e = 0; e < structure->m_brickList.length; ++e) {
            const int index = structure->m_brickList.data[e];
            CAIBrick* brick = index >= 0 && index < kMaxGroups ? _groups[index] : nullptr;
            if (brick && px > brick->GetBrickLeft() && px < brick->GetBrickLeft() + brick->GetBrickWidth() &&
                py > brick->GetBrickTop() && py < brick->GetBrickTop() + brick->GetBrickHeight()) {
                brick->InsertItem(item, direction, permanence, followBall);
                return;
            }
        }
    }
}

void CAIGame::ReadHitBricksTriggerInformations(const uint8_t* b, int o)
{
    // Fields are read as 16-bit values from byte pairs, low byte first, at fixed offsets from o.
    // The byte at o + 1 is passed alone, and the field at 7 becomes a flag that is true only when
    // it equals 1.
    const auto u16 = [&](int at) { return b[o + at] | b[o + at + 1] << 8; };
    AddHitBricksTrigger(b[o + 1], u16(2), u16(4), u16(9), u16(11), u16(13), u16(15), u16(7) == 1);
}
