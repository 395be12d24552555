// Structures from a level's records and their bricks from pack "16"'s templates: items 111 + t
// for chains, waves and wheels, 134 + t for mini maps. A template is laid out like a level
// without layers; after its map only records 1, 20 and 21 may follow (any other code ends it).
#include "game/controller/CAIGame.h"
#include "game/level/LevelRecords.h"

#include "framework/ViDuz.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Nulls the slot after deleting its brick, so the loops that scan `_groups` skip it from then on.
void destroySlot(int slot)
{
    delete CAIGame::_groups[slot];
    CAIGame::_groups[slot] = nullptr;
}

}  // namespace

void CAIGame::AddMovableStructureMiniMap(int x, int y, int templateNumber, int id)
{
    CAIObject::AddMovableStructureMiniMap(x, y, templateNumber, id);
}

void CAIGame::AddMovableStructure(int kind, int x, int y, const int* v, int id)
{
    // v[0..7] are the record's values 1 to 8.
    switch (kind) {
    // `v` holds values 1 to 8. Going by the kinds table's labels, `v[2]` is the template, `v[3]`
    // the brick count and `v[5]` the spacing. All four kinds pass 1024 as the fourth argument.
    case 0: CAIObject::AddMovableStructureChain(x, y, v[0], 1024, v[4], v[2], v[3], v[1], v[5], id); break;
    case 1: CAIObject::AddMovableStructureWave(x, y, v[0], 1024, v[4], v[2], v[3], v[1], v[5], id, 0, 0, 0); break;
    case 2: CAIObject::AddMovableStructureWheel(x, y, v[0], 1024, v[4], v[2], v[3], v[1], v[5], id, v[6], v[7]); break;
    case 4:
        CAIObject::AddMovableStructureWheelLinked(x, y, v[0], 1024, v[4], v[2], v[3], v[1], v[5], id, v[6], v[7]);
        break;
    default: break;
    }
}

void CAIGame::AddWaveRegion(int id, int x, int y, int w, int h, const int* values, const int* bricks, int count)
{
    const int slot =
        CAIObject::AddMovableStructureWave(x, y, 0, 1024, values[0], 0, count, values[2], 0, id, values[1], w, h);
    if (slot >= 0)
        SetBricksToStructure(bricks, count, slot, 1);
}

void CAIGame::AddRespawnRegion(int id, int x, int y, const int* bricks, int count)
{
    const int slot = CAIObject::AddMovableStructureMiniMap(x, y, 0, id);
    CAIObject* s = GetMovableStructure(slot);
    if (!s)
        return;
    s->SetParam(CAIObject::SP_CAPACITY, count);
    // A brick list is created and filled with -1 only when the structure has none. An existing
    // list is kept as it is.
    if (s->m_brickList.length == 0) {
        s->m_brickList.NewArray(count);
        std::fill(s->m_brickList.data, s->m_brickList.data + count, -1);
    }
    SetBricksToStructure(bricks, count, slot, 0);
    s->CalculateMovableStructureLimits();
    s->SetStructureCleanBricks(false);
    s->SetMovableStructureBuilt(true);
    s->AvoidBlinkMovableStructureMiniMap();
}

namespace {

constexpr int kStructureItems = 111, kMiniMapItems = 134;
// Nineteen templates: numbers 0 to 18 map to items 111 to 129. Mini-map templates get no upper
// bound here.
constexpr int kStructureTemplates = 130 - kStructureItems;  // items 130-133 are the pools

// Template items read during one structure pass: structures sharing a template read it once.
struct STemplateCache {
    std::vector<std::pair<int, std::vector<uint8_t>>> items;
    const std::vector<uint8_t>* find(int item) const
    {
        for (const auto& entry : items)
            if (entry.first == item)
                return &entry.second;
        return nullptr;
    }
};

// The template item of a structure, or null (with one log line) when its number is outside the
// templates of its kind or the item is missing or cut.
const std::vector<uint8_t>* templateBytes(const CAIObject& s, int firstItem, STemplateCache& cache)
{
    const int t = s.GetMovableStructureTemplate();
    const int item = firstItem + t;
    if (t < 0 || (firstItem == kStructureItems && t >= kStructureTemplates)) {
        std::fprintf(stderr, "quendrax: structure template %d is outside the templates of pack 16\n", t);
        return nullptr;
    }
    if (const std::vector<uint8_t>* known = cache.find(item))
        return known->empty() ? nullptr : known;
    CDataArray<unsigned char> bytes;
    std::vector<uint8_t> kept;
    // Five bytes are the least that can hold what is read next: width at byte 0, height at byte 1
    // and the layer count at byte 4.
    if (!ViDuz::Pack_ReadData(item, bytes) || bytes.length < 5)
        std::fprintf(stderr, "quendrax: template item %d of pack 16: missing or shorter than its header\n", item);
    else
        kept.assign(bytes.data, bytes.data + bytes.length);
    cache.items.emplace_back(item, std::move(kept));
    const std::vector<uint8_t>& entry = cache.items.back().second;
    return entry.empty() ? nullptr : &entry;
}

void createInstanceBricks(int structure, int firstItem, STemplateCache& cache)
{
    const CAIObject* s = CAIGame::GetMovableStructure(structure);
    const std::vector<uint8_t>* bytes = s ? templateBytes(*s, firstItem, cache) : nullptr;
    if (!bytes)
        return;
    const int item = firstItem + s->GetMovableStructureTemplate();
    const uint8_t* b = bytes->data();
    const int length = int(bytes->size());
    const int w = b[0], h = b[1];
    // The map takes two bytes per cell after the 5-byte header: a 10 × 4 template ends its map at
    // byte 85.
    const int mapEnd = 5 + 2 * w * h;
    if (mapEnd > length) {
        std::fprintf(stderr, "quendrax: template item %d of pack 16: the %d x %d map runs past its %d bytes\n", item, w,
                     h, length);
        return;
    }
    CDataArray<CDataArray<int16_t>> map, groups;
    map.NewArray(w);
    groups.NewArray(w);
    for (int x = 0; x < w; ++x) {
        map.data[x].NewArray(h);
        groups.data[x].NewArray(h);
        std::fill(groups.data[x].data, groups.data[x].data + h, int16_t(-1));
        for (int y = 0; y < h; ++y)
            map.data[x].data[y] = CAIGame::ConvertOmbrelBrickID(int16_t(LevelS16(b, 5 + 2 * (y * w + x))));
    }
    CAIGame::CreateGroupsMap(map, groups, structure + 1);
    // The records follow the tile layers, each its width and height then a cell a byte.
    int pos = mapEnd;
    // Each layer is skipped by its two size bytes plus width × height cells. The loop stops early
    // if a layer's size bytes would not fit.
    for (int l = 0; l < b[4] && pos + 2 <= length; ++l)
        pos += 2 + b[pos] * b[pos + 1];
    while (pos < length) {
        const int code = b[pos];
        // Only codes 1, 20 and 21 are measured. Any other code gives size 0, which ends the
        // template.
        const int size = code == 1 || code == 20 || code == 21 ? LevelRecordSize(b, pos, length) : 0;
        if (size == 0)
            break;
        if (code == 20)
            CAIGame::ReadItemInformations(b, pos, groups);
        else if (code == 21)
            CAIGame::ReadGiftInformations(b, pos, groups);
        pos += size;
    }
}

}  // namespace

void CAIGame::CreateMovableInstanceBricks(int structure, int firstItem)
{
    // Each call gets a new cache, so nothing read here is shared with the structure pass.
    STemplateCache cache;
    createInstanceBricks(structure, firstItem, cache);
}

void CAIGame::LoadMovableStructures(int count)
{
    STemplateCache cache;
    for (int i = 0; i < count; ++i) {
        CAIObject* s = GetMovableStructure(i);
        // Structures without a brick list are skipped, and so are those whose first entry is
        // already a brick slot (respawn regions fill theirs when they are created).
        if (!s || s->m_brickList.length == 0 || s->m_brickList.data[0] != -1)
            continue;
        const int type = s->GetMovableStructureType();
        if (type == CAIObject::ST_MINI_MAP)
            continue;
        // The new groups take the first empty slots upward, holes left by earlier structures
        // included; the structure index tells them from the bricks already there.
        const int first = FirstEmptyGroupSlot();
        createInstanceBricks(i, kStructureItems, cache);
        const int capacity = s->m_brickList.length, spacing = s->GetStructureRadius();
        const int sx = s->m_x, sy = s->m_y;
        int j = 0, e = 0, kept = 0;
        for (int slot = first; slot < kMaxGroups; ++slot) {
            CAIBrick* b = _groups[slot];
            if (!b || b->m_structureIndex != i)
                continue;
            // Bricks beyond the structure's capacity are destroyed rather than left loose in
            // `_groups`.
            if (j >= capacity) {
                destroySlot(slot);
                continue;
            }
            // A spacer gives no brick, but it still takes a list entry (-1) and a step of its
            // height on a chain or its width on a wave.
            if (b->GetMaterial() == 14) {  // a spacer: it leaves its room along a chain or a wave
                e += type == CAIObject::ST_CHAIN ? b->m_h : type == CAIObject::ST_WAVE ? b->m_w : 0;
                destroySlot(slot);
                s->m_brickList.data[j++] = -1;
                continue;
            }
            switch (type) {
            case CAIObject::ST_CHAIN:
                // A chain centres each brick on the structure's x. It runs e cells up for a
                // negative spacing and down otherwise, plus j spacings.
                b->m_x = sx - b->m_w * kCell / 2;
                b->m_y = (spacing < 0 ? sy - e * kCell : sy + e * kCell) + j * spacing;
                e += b->m_h;
                break;
            case CAIObject::ST_WAVE:
                b->m_x = sx + e * kCell;
                b->m_y = sy + spacing * j - b->m_h * kCell / 2;
                e += b->m_w;
                break;
            case CAIObject::ST_WHEEL:
            case CAIObject::ST_WHEEL_LINKED: {
                // With 4096 as a full turn, the bricks are spread evenly: at capacity 8, brick 2
                // sits at 1024. The shift by 12 treats the cosine as 12-bit fixed point.
                const int angle = (4096 / std::max(1, capacity)) * j;
                b->m_wave[0] = spacing;
                b->m_wave[1] = angle;
                b->m_x = sx + int((int64_t(getCos(angle)) * spacing) >> 12) - b->m_w * kCell / 2;
                b->m_y = sy - int((int64_t(getCos(angle - 1024)) * spacing) >> 12) - b->m_h * kCell / 2;
                break;
            }
            default: break;
            }
            // A list entry holds a `_groups` slot. `kept` counts only real bricks, so spacers are
            // not included in the current number.
            s->m_brickList.data[j++] = slot;
            ++kept;
        }
        s->SetCurrentNumberOfBricks(kept);
        s->BuildWaveMap();
    }
}

void CAIGame::CreateMiniMap(int i)
{
    CAIObject* s = GetMovableStructure(i);
    if (!s)
        return;
    CreateMovableInstanceBricks(i, kMiniMapItems);
    int n = 0;
    for (int slot = 0; slot < kMaxGroups; ++slot)
        n += _groups[slot] && _groups[slot]->m_structureIndex == i;
    s->m_brickList.NewArray(n);
    s->SetParam(CAIObject::SP_CAPACITY, n);
    // Rounds a positive position up to the next whole cell and leaves an exact multiple of `kCell`
    // unchanged.
    auto whole = [](int v) { return (v / kCell + (v % kCell > 0)) * kCell; };
    s->m_x = whole(s->m_x), s->m_y = whole(s->m_y);
    int k = 0;
    for (int slot = 0; slot < kMaxGroups; ++slot) {
        CAIBrick* b = _groups[slot];
        if (!b || b->m_structureIndex != i)
            continue;
        // The list is filled in slot order. Each brick is turned into pixel position and then
        // moved by the structure's rounded corner.
        s->m_brickList.data[k++] = slot;
        b->ConvertToPixelPosition();
        b->MoveBrick(s->m_x, s->m_y);
    }
    s->SetCurrentNumberOfBricks(n);
    s->CalculateMovableStructureLimits();
    s->SetMovableStructureBuilt(true);
}

void CAIGame::CreateMiniMaps()
{
    // Builds only mini-maps not yet built, so respawn regions, which mark themselves built, are
    // left alone.
    for (int i = 0; i < GetMovableStructureCount(); ++i)
        if (const CAIObject* s = GetMovableStructure(i);
            s && s->GetMovableStructureType() == CAIObject::ST_MINI_MAP && !s->GetMovableStructureBuilt())
            CreateMiniMap(i);
}
