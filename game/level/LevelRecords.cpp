/*
 * Lists the fixed-size level record kinds by code and measures any record at a given position. A
 * known code takes its size from the table, and a script code takes 7 plus two bytes for each
 * value counted at byte 6. A size is returned only when the whole record fits before the end, and
 * 0 tells the record loops to stop.
 */
#include "game/level/LevelRecords.h"

#include <algorithm>
#include <iterator>

namespace {

// Each entry holds a code, the record's full size counting the code byte, a name and field labels.
// The entries must stay in ascending code order for the binary search.
constexpr SLevelRecordKind kKinds[] = {
    {1, 3, "value", "(one 16-bit value at byte 1)"},
    {3, 9, "mini-map structure", "template"},
    {14, 11, "background element", "set value"},
    {15, 11, "static foreground element", "set value"},
    {16, 11, "animated foreground element", "set value"},
    {20, 15, "item", "item direction permanence follow"},
    {21, 11, "gift", "gift direction"},
    {22, 25, "movable structure", "kind v1 v2 template bricks v5 spacing v7 v8"},
    {32, 17, "endless block-mode data", "rows d1 d2 d3 d4"},
    {33, 15, "frenzy-mode data", "d0 d1 d2 d3"},
    {34, 21, "double racket", "unused range start size orientation protagonist enabled"},
    {35, 21, "single racket", "unused range start size orientation protagonist enabled"},
    {36, 21, "camera limit", "width height kind dx dy trigger-width trigger-height"},
    {39, 15, "dead zone", "width height value start"},
    {40, 13, "win zone", "width height enabled"},
    {41, 15, "camera path node", "wait travel continue text"},
    {45, 13, "turbo", "direction enabled flag"},
    {46, 17, "change-ball box", "width height power value enabled"},
    {47, 9, "vortex cannon", "enabled"},
    {48, 33, "enemy", "active kind dx dy width height speed life s1 s2 s3 s4 s5"},
    {49, 7, "path start", ""},
    {50, 7, "path node", ""},
    {51, 7, "path end", ""},
    {52, 17, "wave region", "width height v1 v2 v3"},
    {53, 7, "ball target", ""},
    {54, 11, "respawn region", "width height"},
    {80, 19, "positional trigger", "enabled inside width height repeat event"},
    {81, 17, "clear-zone trigger", "enabled width height event param8"},
    {82, 13, "percentage trigger", "enabled percentage event"},
    {83, 17, "hit-bricks trigger", "enabled width height event repeat"},
    {84, 9, "initial trigger", "event"},
    {85, 13, "key-hole trigger", "enabled param9 event"},
};

}  // namespace

const SLevelRecordKind* FindLevelRecordKind(int code)
{
    const auto* it = std::lower_bound(std::begin(kKinds), std::end(kKinds), code,
                                      [](const SLevelRecordKind& k, int c) { return k.code < c; });
    // Returns null for a code missing from the table, even when the search lands on a neighbouring
    // entry.
    return it != std::end(kKinds) && it->code == code ? it : nullptr;
}

const SLevelRecordKind* LevelRecordKinds(int& count)
{
    count = int(std::size(kKinds));
    return kKinds;
}

bool IsLevelScriptCode(int code)
{
    return code == kLevelEventCode || (code >= kLevelFirstActionCode && code <= kLevelLastActionCode);
}

int LevelRecordSize(const uint8_t* bytes, int pos, int end)
{
    if (pos < 0 || pos >= end)
        return 0;
    const int code = bytes[pos];
    int size = 0;
    if (const SLevelRecordKind* kind = FindLevelRecordKind(code))
        size = kind->size;
    else if (IsLevelScriptCode(code) && pos + 7 <= end)
        size = 7 + 2 * bytes[pos + 6];
    // A record that would run past `end`, or that has no size, gives 0.
    return size > 0 && size <= end - pos ? size : 0;
}
