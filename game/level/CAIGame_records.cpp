// The object records of a level item: the record loop and one reader a code. Positions in the
// records are pixels; the objects take 1/256 pixel.
#include "game/controller/CAIGame.h"
#include "game/level/LevelRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Field at offset `at` of the record at `offset`.
int u16(const uint8_t* b, int offset, int at) { return LevelU16(b, offset + at); }
// Signed form of `u16`, for fields that hold offsets: a field that `u16` would read as 65535 is
// read here as -1.
int s16(const uint8_t* b, int offset, int at) { return LevelS16(b, offset + at); }
// Converts a pixel field into the objects' 1/256-pixel units by shifting it left by 8, so 10
// pixels becomes 2560.
int px(const uint8_t* b, int offset, int at) { return LevelU16(b, offset + at) << 8; }
// True only when the field is exactly 1. Any other value, 2 included, reads as false.
bool flag(const uint8_t* b, int offset, int at) { return LevelU16(b, offset + at) == 1; }

}  // namespace

// Walks the records from `offset` up to `size`, one code byte at a time, and sends each to its
// reader. The loop advances by the size that `LevelRecordSize` measures, not by what the readers
// return, so a reader's returned offset has no effect here. `blockMode` only decides whether code
// 32 is read.
void CAIGame::ReadGameFileObjectData(const uint8_t* b, int size, int offset, bool blockMode)
{
    for (int pos = offset; pos < size;) {
        // Zero means the position is past the end, the code is neither a known kind nor a script
        // code, or the record would run past `size`. Any of these stops the walk.
        const int length = LevelRecordSize(b, pos, size);
        if (length == 0) {
            ReportLevelFile("the records end at byte " + std::to_string(pos) + " of " + std::to_string(size) +
                            " (code " + std::to_string(b[pos]) +
                            (FindLevelRecordKind(b[pos]) ? " cut by the end)" : " has no size)"));
            return;
        }
        // Every record starts with its code byte. The readers take byte 1 as the editor id and the
        // 16-bit fields at 2 and 4 as x and y.
        const int code = b[pos];
        switch (code) {
        case 3: ReadMiniMapInformations(b, pos); break;
        case 14: ReadBackgroundObjectInformations(b, pos); break;
        case 15: ReadStaticForegroundObjectInformations(b, pos); break;
        case 16:
            // Reads the same layout as codes 14 and 15 (x, y and the fields at 7 and 9), so it
            // needs no separate reader.
            Foreground_AddAnimGraphicElement(u16(b, pos, 2), u16(b, pos, 4), u16(b, pos, 7), u16(b, pos, 9));
            break;
        // Items and gifts from a level go into the level's `_map_groups`. Template reading passes
        // its own groups map to these same readers instead.
        case 20: ReadItemInformations(b, pos, _map_groups); break;
        case 21: ReadGiftInformations(b, pos, _map_groups); break;
        case 22: ReadStructureIdInformations(b, pos); break;
        case 32:
            // Outside the block-mode level it is stepped over.
            if (blockMode)
                ReadBlockMastedGameFileData(b, pos);
            break;
        case 33: ReadFrenzyModeGameFileData(b, pos); break;
        case 34: ReadRacketInformations(b, pos, 1); break;
        case 35: ReadRacketInformations(b, pos, 0); break;
        case 36: ReadCameraLimitInformations(b, pos); break;
        case 39: ReadDeadZoneInformations(b, pos); break;
        case 40: ReadWinZoneInformations(b, pos); break;
        case 41: ReadCameraPathInformations(b, pos); break;
        case 45: ReadTurboInformations(b, pos); break;
        case 46: ReadChangeBallBoxInformations(b, pos); break;
        case 47: ReadVortexCannonInformations(b, pos); break;
        case 48: ReadEnemyInformations(b, pos); break;
        case 49: ReadStartPathInformations(b, pos); break;
        case 50: ReadPathNodeInformations(b, pos); break;
        case 51: ReadEndPathInformations(b, pos); break;
        case 52: ReadWaveRegionInformations(b, pos); break;
        case 53: ReadBallTargetInformations(b, pos); break;
        case 54: ReadRespawnRegionInformations(b, pos); break;
        case 80: ReadPositionalTriggerInformations(b, pos); break;
        case 81: ReadClearZoneTriggerInformations(b, pos); break;
        case 82: ReadPercentageCompletedTriggerInformations(b, pos); break;
        case 83: ReadHitBricksTriggerInformations(b, pos); break;
        case 84: ReadInitialTriggerInformations(b, pos); break;
        case 85: ReadKeyHoleTriggerInformations(b, pos); break;
        // The script block is given `size` as its end, which the fixed-size readers never receive.
        case 100: ReadScriptBlock(b, pos, size, false); break;
        default: break;  // code 1 and script actions
        }
        // `LevelRecordSize` never returns more than `size - pos`, so `pos` lands exactly on `size`
        // at the end and never beyond it.
        pos += length;
    }
}

// Each reader returns `o` plus the size listed for its code in the kinds table; here that is 9 for
// code 3. The two must be kept equal.
int CAIGame::ReadMiniMapInformations(const uint8_t* b, int o)
{
    AddMovableStructureMiniMap(px(b, o, 2), px(b, o, 4), u16(b, o, 7), b[o + 1]);
    return o + 9;
}

int CAIGame::ReadBackgroundObjectInformations(const uint8_t* b, int o)
{
    Background_AddGraphicElement(u16(b, o, 2), u16(b, o, 4), u16(b, o, 7), u16(b, o, 9));
    return o + 11;
}

int CAIGame::ReadStaticForegroundObjectInformations(const uint8_t* b, int o)
{
    Foreground_AddStaticGraphicElement(u16(b, o, 2), u16(b, o, 4), u16(b, o, 7), u16(b, o, 9));
    return o + 11;
}

int CAIGame::ReadItemInformations(const uint8_t* b, int o, GroupsMap& groups)
{
    // The item field is passed plus one, so a stored 0 becomes item 1.
    IncludeItemOrGiftInPos(u16(b, o, 2), u16(b, o, 4), u16(b, o, 7) + 1, u16(b, o, 9), u16(b, o, 11), u16(b, o, 13),
                           groups);
    return o + 15;
}

int CAIGame::ReadGiftInformations(const uint8_t* b, int o, GroupsMap& groups)
{
    // A gift is taken only if it is from 1 to the size of `_gifts` and its `_gifts` entry is
    // false. When several gift records qualify, the last one sets `_giftOfTheLevel`.
    const int gift = u16(b, o, 7);
    // Gift 0 is none; numbers past the gift table have no item.
    if (gift >= 1 && gift <= int(std::size(_gifts)) && !_gifts[gift - 1]) {
        _giftOfTheLevel = gift;
        // Gift numbers map to items after 51: gift 1 becomes item 52. These records always pass 0
        // and 1 as the two item values that item records read from bytes 11 and 13.
        IncludeItemOrGiftInPos(u16(b, o, 2), u16(b, o, 4), 51 + gift, u16(b, o, 9), 0, 1, groups);
    }
    return o + 11;
}

int CAIGame::ReadStructureIdInformations(const uint8_t* b, int o)
{
    int values[9];
    values[0] = u16(b, o, 7);
    // Values 1 to 8 sit two bytes apart after the kind at byte 7, so value 8 is at byte 23 and the
    // record ends at 25.
    for (int i = 1; i <= 8; ++i) {
        values[i] = u16(b, o, 7 + 2 * i);
        // Values 1, 6, 7 and 8 may be negative. A stored value above 255 has 65536 subtracted, so
        // 65535 reads as -1.
        if ((i == 1 || i == 6 || i == 7 || i == 8) && values[i] > 255)
            values[i] -= 65536;
    }
    // Kinds 0, 1, 2 and 4 are built. Kind 3 is skipped without a message, and only kinds above 4
    // are reported.
    if (values[0] == 0 || values[0] == 1 || values[0] == 2 || values[0] == 4)
        AddMovableStructure(values[0], px(b, o, 2), px(b, o, 4), values + 1, b[o + 1]);
    else if (values[0] > 4)
        ReportLevelFile("the structure at byte " + std::to_string(o) + " has kind " + std::to_string(values[0]) +
                        ", not 0-4");
    return o + 25;
}

int CAIGame::ReadBlockMastedGameFileData(const uint8_t* b, int o)
{
    int32_t values[5];
    for (int i = 0; i < 5; ++i)
        values[i] = u16(b, o, 7 + 2 * i);
    // Five 16-bit fields are widened to 32-bit ints and copied as a block of 20 bytes.
    std::memcpy(m_blockMasterGameFileData, values, sizeof values);
    return o + 17;
}

int CAIGame::ReadFrenzyModeGameFileData(const uint8_t* b, int o)
{
    int32_t values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = u16(b, o, 7 + 2 * i);
    std::memcpy(m_frenzyModeGameFileData, values, sizeof values);
    return o + 15;
}

int CAIGame::ReadRacketInformations(const uint8_t* b, int o, int type)
{
    // Once every slot is used, the record is still stepped over whole, at its full size of 21.
    if (s_extraRacketCount >= CAIRacket::kMaxRackets) {
        ReportLevelFile("racket record at byte " + std::to_string(o) + ": all " +
                        std::to_string(CAIRacket::kMaxRackets) + " racket slots are taken");
        return o + 21;
    }
    // The static counter is reset to 0 in `ClearIngameObjects`, so slots are handed out again from
    // 0 for each level.
    const int slot = s_extraRacketCount++;
    const int orientation = u16(b, o, 15);
    auto* racket = new CAIRacket(type, orientation, slot);
    const int x = px(b, o, 2), y = px(b, o, 4);
    racket->SetInitialPositionX(x);
    racket->SetInitialPositionY(y);
    racket->SetPosition(x, y);
    racket->SetInitialSize(u16(b, o, 13));
    racket->SetRacketSize(u16(b, o, 13));
    racket->SetProtagonist(flag(b, o, 17));
    racket->SetEditorId(b[o + 1]);
    racket->RacketAspiratorInit();
    if (u16(b, o, 19) == 0)
        racket->Disable();
    // The half-range in 1/256 pixels is (racket width + field 9) × 128. A width of 40 and a field
    // value of 20 give 60 × 128 = 7680 on each side of the start.
    const int r = (racket->GetRacketWidth() + u16(b, o, 9)) * 128;
    // By the racket's own orientation: one the file gives out of range is a bottom racket's.
    if (racket->IsHorizontal())
        racket->SetLimits(x - r, x + r, y, y);
    else
        racket->SetLimits(x, x, y - r, y + r);
    // Any racket still in the slot is deleted before being replaced.
    delete _rackets[slot];
    _rackets[slot] = racket;
    // When several records set field 11, the last racket read becomes `s_lastRacket`.
    if (flag(b, o, 11))
        s_lastRacket = racket;
    return o + 21;
}

int CAIGame::ReadCameraLimitInformations(const uint8_t* b, int o)
{
    const int x = u16(b, o, 2), y = u16(b, o, 4), w = u16(b, o, 7), h = u16(b, o, 9);
    // Kind 1 builds a camera limit whose second rectangle is moved by the signed offsets before
    // scaling: x 100 and dx -20 give 80 << 8 = 20480. Any other kind passes the rectangle unscaled
    // to `AddSuperBombRect`.
    if (u16(b, o, 11) == 1)
        AddCameraLimit(x << 8, y << 8, w << 8, h << 8, (x + s16(b, o, 13)) << 8, (y + s16(b, o, 15)) << 8,
                       u16(b, o, 17) << 8, u16(b, o, 19) << 8);
    else
        AddSuperBombRect(x, y, w, h);
    return o + 21;
}

int CAIGame::ReadDeadZoneInformations(const uint8_t* b, int o)
{
    const int value = u16(b, o, 11);
    // The flag at byte 13 is honoured only when the value at byte 11 is 0. Otherwise false is
    // passed.
    AddDeadZone(px(b, o, 2), px(b, o, 4), px(b, o, 7), px(b, o, 9), value, b[o + 1], value == 0 && flag(b, o, 13));
    return o + 15;
}

int CAIGame::ReadWinZoneInformations(const uint8_t* b, int o)
{
    // Width and height are passed in pixels because `AddWinZone` scales them itself.
    AddWinZone(b[o + 1], px(b, o, 2), px(b, o, 4), u16(b, o, 7), u16(b, o, 9), flag(b, o, 11));
    return o + 13;
}

int CAIGame::ReadCameraPathInformations(const uint8_t* b, int o)
{
    AddNewCameraPathNode(px(b, o, 2), px(b, o, 4), u16(b, o, 7), u16(b, o, 9), flag(b, o, 11), s16(b, o, 13));
    return o + 15;
}

int CAIGame::ReadEnemyInformations(const uint8_t* b, int o)
{
    // x and y stay in pixels at this point so that the signed offsets at 11 and 13 can be added
    // before the shift.
    const int x = u16(b, o, 2), y = u16(b, o, 4), kind = u16(b, o, 9);
    const int slot =
        AddEnemy(b[o + 1], kind, x << 8, y << 8, u16(b, o, 19) << 8, u16(b, o, 21), (x + s16(b, o, 11)) << 8,
                 (y + s16(b, o, 13)) << 8, u16(b, o, 15) << 8, u16(b, o, 17) << 8, u16(b, o, 7));
    // Only Anger reads its five values (signed: they add to its defaults); every kind's record
    // is 33 bytes.
    if (kind == 0 && slot >= 0) {
        int specific[5];
        for (int i = 0; i < 5; ++i)
            specific[i] = s16(b, o, 23 + 2 * i);
        SetEnemySpecificData(slot, specific);
    }
    return o + 33;
}

int CAIGame::ReadStartPathInformations(const uint8_t* b, int o)
{
    StartNewPath(b[o + 1], px(b, o, 2), px(b, o, 4));
    return o + 7;
}

int CAIGame::ReadPathNodeInformations(const uint8_t* b, int o)
{
    AddNewPathNode(px(b, o, 2), px(b, o, 4));
    return o + 7;
}

int CAIGame::ReadEndPathInformations(const uint8_t* b, int o)
{
    ClosePath(px(b, o, 2), px(b, o, 4));
    return o + 7;
}

int CAIGame::ReadWaveRegionInformations(const uint8_t* b, int o)
{
    // The buffer has room for `kMaxGroups` entries, and the count is clamped to that. A region
    // that finds no bricks is dropped.
    CDataArray<int> bricks;
    bricks.NewArray(kMaxGroups);
    const int x = px(b, o, 2), y = px(b, o, 4), w = px(b, o, 7), h = px(b, o, 9);
    const int count = std::min(GetBricksInRect(x, y, w, h, bricks), kMaxGroups);
    if (count > 0) {
        const int values[3] = {u16(b, o, 11), u16(b, o, 13), u16(b, o, 15)};
        // The position is passed in 1/256 pixels, while the width and height are passed as pixels.
        AddWaveRegion(b[o + 1], x, y, u16(b, o, 7), u16(b, o, 9), values, bricks.data, count);
    }
    return o + 17;
}

int CAIGame::ReadBallTargetInformations(const uint8_t* b, int o)
{
    AddTarget(px(b, o, 2), px(b, o, 4), -1);
    return o + 7;
}

int CAIGame::ReadRespawnRegionInformations(const uint8_t* b, int o)
{
    CDataArray<int> bricks;
    bricks.NewArray(kMaxGroups);
    const int x = px(b, o, 2), y = px(b, o, 4);
    const int count = std::min(GetBricksInRect(x, y, px(b, o, 7), px(b, o, 9), bricks), kMaxGroups);
    if (count > 0)
        AddRespawnRegion(b[o + 1], x, y, bricks.data, count);
    return o + 11;
}

// ---- Triggers

int CAIGame::ReadPositionalTriggerInformations(const uint8_t* b, int o)
{
    // The width and height fields at 11 and 13 are passed in pixels; `AddPositionalTrigger` scales
    // them.
    AddPositionalTrigger(b[o + 1], px(b, o, 2), px(b, o, 4), flag(b, o, 7), u16(b, o, 9), u16(b, o, 11), u16(b, o, 13),
                         u16(b, o, 15), u16(b, o, 17));
    return o + 19;
}

int CAIGame::ReadClearZoneTriggerInformations(const uint8_t* b, int o)
{
    AddClearZoneTrigger(b[o + 1], px(b, o, 2), px(b, o, 4), flag(b, o, 7), u16(b, o, 9), u16(b, o, 11), u16(b, o, 13),
                        u16(b, o, 15));
    return o + 17;
}

int CAIGame::ReadPercentageCompletedTriggerInformations(const uint8_t* b, int o)
{
    AddPercentageCompletedTrigger(b[o + 1], flag(b, o, 7), u16(b, o, 9), u16(b, o, 11));
    return o + 13;
}

int CAIGame::ReadInitialTriggerInformations(const uint8_t* b, int o)
{
    AddInitialTrigger(b[o + 1], u16(b, o, 7));
    return o + 9;
}

int CAIGame::ReadKeyHoleTriggerInformations(const uint8_t* b, int o)
{
    AddKeyHoleTrigger(b[o + 1], px(b, o, 2), px(b, o, 4), flag(b, o, 7), u16(b, o, 9), u16(b, o, 11));
    return o + 13;
}

namespace {

// Parameters 0-17 of a trigger: id, kind, state, width, height, event, repeat (twice), 8, 9, 10.
struct TriggerParameters {
    // All 18 parameters start at zero. The constructor sets only 0 to 10, so 11 to 17 stay 0.
    int p[18] = {};
    TriggerParameters(int id, int kind, int state, int w, int h, int event, int repeat, int p8, int p9)
    {
        p[0] = id, p[1] = kind, p[2] = state, p[3] = w, p[4] = h, p[5] = event;
        // The repeat count is stored in both slot 6 and slot 7.
        p[6] = p[7] = repeat;
        p[8] = p8, p[9] = p9, p[10] = 0;
    }
};

// Performs the same pixel to 1/256-pixel shift as `px`.
int scaled(int v) { return v << 8; }

}  // namespace

void CAIGame::AddTrigger(int x, int y, const int* parameters, int sprite) { AddTriggerUnits(x, y, parameters, sprite); }

void CAIGame::AddPositionalTrigger(int id, int x, int y, int enabled, int inside, int w, int h, int repeat, int event)
{
    // Positional triggers are kind 1 and carry the inside value in parameter 8.
    AddTrigger(x, y, TriggerParameters(id, 1, enabled, scaled(w), scaled(h), event, repeat, inside, -1).p);
}

void CAIGame::AddClearZoneTrigger(int id, int x, int y, int enabled, int w, int h, int event, int parameter8)
{
    AddTrigger(x, y, TriggerParameters(id, 0, enabled, scaled(w), scaled(h), event, 1, parameter8, -1).p);
}

void CAIGame::AddPercentageCompletedTrigger(int id, int enabled, int percentage, int event)
{
    // This trigger has no place on the map, so it takes position -256, -256 (one pixel up and left
    // of the origin) and size -1. The percentage goes in parameter 9.
    AddTrigger(-256, -256, TriggerParameters(id, 2, enabled, -1, -1, event, 1, -1, percentage).p);
}

void CAIGame::AddWinZone(int id, int x, int y, int w, int h, int enabled)
{
    // Win zones are kind 3 with no event (-1) and a repeat of 1.
    AddTrigger(x, y, TriggerParameters(id, 3, enabled, scaled(w), scaled(h), -1, 1, -1, -1).p);
}

void CAIGame::AddInitialTrigger(int id, int event)
{
    // Initial triggers are kind 5 and always start in state 1.
    AddTrigger(-256, -256, TriggerParameters(id, 5, 1, -1, -1, event, 1, -1, -1).p);
}

void CAIGame::AddKeyHoleTrigger(int id, int x, int y, int enabled, int parameter9, int event)
{
    // Divides the 1/256-pixel position back into pixels for the overload, so 2560 becomes 10.
    AddKeyHoleTrigger(id, x / 256, y / 256, parameter9, event, 72, 840, enabled != 0);
}
