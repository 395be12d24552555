#include "game/level/LevelText.h"

#include "base/Particles.h"
#include "framework/ScreenGeometry.h"
#include "game/enemies/CAIEnemy.h"
#include "game/level/BrickTypes.h"
#include "game/level/LevelRecords.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "platform/Notices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace leveltext {

namespace {

// The faults, by their ids in the string table.
enum EFault : int {
    kNotNumber = 1300,
    kOutOfRange,
    kTooManyValues,
    kNotFieldValue,
    kGivenTwice,
    kValueOnlyV,
    kScriptNoB6,
    kScriptFields,
    kNoNumberedField,
    kNoFieldFixed,
    kNoField,
    kNoFieldHint,
    kUnknownItem,
    kUnknownItemHint,
    kTooLarge,
    kNulByte,
    kSecondSize,
    kBadSize,
    kBadSetting,
    kSettingAfterSize,
    kBadCells,
    kCellsOnce,
    kBadLegend,
    kLegendEmpty,
    kLegendWidth,
    kLegendWidthCells,
    kLegendAfterMap,
    kLegendTwice,
    kUnknownKind,
    kUnknownKindHint,
    kTileRange,
    kMapBeforeSize,
    kSecondMap,
    kMapShort,
    kRowWidth,
    kNoLegend,
    kMapLong,
    kBadLayer,
    kManyLayers,
    kLayerAfterNone,
    kLayerLines,
    kLayerBytes,
    kBadLayers,
    kNoneAfterLayer,
    kBadRec,
    kRecNoSize,
    kRowAfterMap,
    kUnknownLineHint,
    kUnknownLine,
    kNoSize,
    kEmptyMap,
    kNoKind,
    kOffMap,
    kOverlap,
    kFieldRange,
    kNoItem,
    kNotStartRacket,
    kNoRacket,
    kCannotWin,
    kZoneOff,
    kNeverEnds,
    kFreeze,
    kTriggerOff = 1400,
    kTriggerNeverFires,
    kZoneNoSize,
    kZoneOutside,
    kRacketOutside,
    kWonAtOnce,
    kWonAtOnceClear,
    kWonAtOnceTrigger,
    kTooManyTriggers = 1410,
    kNoBoss,
    kZoneNarrow,
    kZoneNegative,
    kSwitchedOffAgain,
    kNoWait,
    kFiredTogether,
    kZoneSmall,
    kTriggerOutside,
    kTriggerNarrow,
    kTriggerSmall,
    kHitNoBrick,
    kFireNoBrick,
    kFireOutside,
    kSnakeStill = 1473,
    kFireInFreeze,
    kFireNotFire,
    kFireOff,
    kOffWhileRunning,
    kPathUnended,
    kPathNeverEnded,
    kTooManyPathNodes,
    kTooManyPaths,
    kSnakeNoFire,
};

static_assert(int(kTooLarge) == int(kFileTooLarge), "one text says a file is too large");

// Their English. The names of the form (size, legend, record kinds and fields) are the file's
// words and stay as they are in every language.
const std::vector<FaultText> kFaultTexts = {
    {kNotNumber, "%s takes a number, not '%s'"},
    {kOutOfRange, "%s is %d to %d, not %s"},
    {kTooManyValues, "a script record holds at most 255 values"},
    {kNotFieldValue, "expected FIELD=VALUE, not '%s'"},
    {kGivenTwice, "%s is given twice"},
    {kValueOnlyV, "a value record has only v=, not %s"},
    {kScriptNoB6, "a script record has no b6"},
    {kScriptFields, "a script record has id=, x=, y= and p=, not %s"},
    {kNoNumberedField, "record %d has no field %s (f7 to f%d)"},
    {kNoFieldFixed, "record %d has no field %s (it has id, x, y and b6)"},
    {kNoField, "%s has no field %s (it has %s)"},
    {kNoFieldHint, "%s has no field %s: did you mean %s?"},
    {kUnknownItem, "unknown item '%s'"},
    {kUnknownItemHint, "unknown item '%s': did you mean %s?"},
    {kTooLarge, "is larger than %d KB"},
    {kNulByte, "a NUL byte: the file is not plain text here"},
    {kSecondSize, "a second size line (the first is line %d)"},
    {kBadSize, "expected size W H, each 0-255"},
    {kBadSetting, "expected %s %d to %d"},
    {kSettingAfterSize, "%s comes before the size line"},
    {kBadCells, "expected cells N, 1-3 characters a map cell"},
    {kCellsOnce, "cells comes once, before the legend and the map"},
    {kBadLegend, "expected legend C KIND"},
    {kLegendEmpty, "'%s' is the empty cell: a legend names another"},
    {kLegendWidth, "a legend name is %d character(s), not '%s'"},
    {kLegendWidthCells, "a legend name is %d character(s), not '%s' (cells %d)"},
    {kLegendAfterMap, "the legend comes before the map"},
    {kLegendTwice, "legend '%s' is given twice (first on line %d)"},
    {kUnknownKind, "unknown brick kind '%s'"},
    {kUnknownKindHint, "unknown brick kind '%s': did you mean %s?"},
    {kTileRange, "a tile is -32768 to 32767, not %s"},
    {kMapBeforeSize, "map before the size line"},
    {kSecondMap, "a second map"},
    {kMapShort, "the map ends after %d row(s), the size line (line %d) says %d"},
    {kRowWidth, "a map row is %d cells (%d characters), this one %d"},
    {kNoLegend, "no legend line for '%s'"},
    {kMapLong, "the map has more rows than the size line's %d: the first extra is line %d"},
    {kBadLayer, "expected layer w h, each 0-255"},
    {kManyLayers, "at most 255 layers"},
    {kLayerAfterNone, "a layer after layers 0"},
    {kLayerLines, "the layer needs %d lines"},
    {kLayerBytes, "a layer line holds %d hex bytes"},
    {kBadLayers, "layers 0 is the only count a line gives"},
    {kNoneAfterLayer, "layers 0 after a layer"},
    {kBadRec, "rec needs a code 0-255"},
    {kRecNoSize, "record code %s has no size"},
    {kRowAfterMap, "a map row after the map: the size line (line %d) says %d rows"},
    {kUnknownLineHint, "unknown line '%s': did you mean %s?"},
    {kUnknownLine, "unknown line '%s': expected size, legend, map, layer or a record kind"},
    {kNoSize, "no size line"},
    {kEmptyMap, "a level to play needs a map of at least one cell"},
    {kNoKind, "tile %d is no brick kind (0 to %d, or a kind's name)"},
    {kOffMap, "%s takes %d x %d cells from its top-left one: here it runs off the map"},
    {kOverlap,
     "%s takes %d x %d cells from its top-left one: the cell %d right, %d down holds another brick (leave it '.')"},
    {kFieldRange, "%s %s is %d to %d, not %d"},
    {kNoItem, "item %d is no item (0 to %d, or its name)"},
    {kNotStartRacket, "%s is not the racket the first ball starts on: it needs start=1 protagonist=1 enabled=1"},
    {kNoRacket,
     "the level has no racket: add one below the map, such as single-racket id=1 x=300 y=768 range=510 start=1 "
     "size=1 protagonist=1 enabled=1"},
    {kCannotWin, "the level cannot be won: its map has no brick a ball breaks, and no enemy or movable structure"},
    {kZoneOff,
     "win-zone %s is never switched on, so the level never ends: give it enabled=1, or have a trigger start an "
     "event that does do-trigger p=1,%s"},
    {kNeverEnds,
     "the level never ends: it needs a win zone switched on when the bricks are gone, such as win-zone id=1 "
     "width=600 height=816, clear-zone-trigger id=2 enabled=1 width=600 height=816 event=1, event id=1 p=, "
     "do-trigger p=1,1"},
    {kFreeze,
     "freeze bricks must be broken to win and only a fire ball breaks them: add an item item=fire-ball, a "
     "vortex-cannon or a change-ball-box, or leave them out"},
    {kTriggerOff, "%s %s is off and no event switches it on, so win-zone %s never comes on: give it enabled=1"},
    {kTriggerNeverFires, "%s %s never fires, so win-zone %s never comes on: its %s is 0"},
    {kZoneNoSize, "win-zone %s has no size: give it a width and a height above 0"},
    {kZoneOutside, "win-zone %s lies outside the field of %d x %d pixels: no ball reaches it"},
    {kRacketOutside, "%s lies outside the field of %d x %d pixels: the first ball starts on it"},
    {kWonAtOnce, "the level is won at once: win-zone %s is on from the start and holds the ball on its racket"},
    {kWonAtOnceClear,
     "the level is won at once: clear-zone-trigger %s holds no brick at the start, so it fires and turns on "
     "win-zone %s, which holds the ball on its racket"},
    {kWonAtOnceTrigger,
     "the level is won at once: %s %s fires at the start and turns on win-zone %s, which holds the ball on its "
     "racket"},
    {kTooManyTriggers,
     "%s is trigger %d of the level, and the game holds only %d (win zones, a boss's own win zone and key holes "
     "counted): it leaves out the rest"},
    {kNoBoss,
     "the level never ends: enemy %s of kind %d is no boss, and only a boss leaves a win zone when it is beaten: add "
     "a win zone and the trigger that switches it on"},
    {kZoneNarrow,
     "win-zone %s lies only %d x %d pixels on the field, at its edge, narrower than a ball of %d pixels: no ball "
     "reaches it"},
    {kZoneNegative, "win-zone %s has %s=%d: give it a width and a height above 0"},
    {kSwitchedOffAgain,
     "this step switches %s %s off again in the same event, before a frame has passed, so win-zone %s never comes "
     "on"},
    {kNoWait,
     "do-wait p=%s keeps %s %s on for only %d of the %d frames (%d ms each) a win zone needs, one to take the ball "
     "and one to end the level, before line %d switches it off again: win-zone %s never ends the level; wait more "
     "than %s ms"},
    {kOffWhileRunning,
     "this step switches %s %s off again before its event ends, and while an event runs no other starts, so it never "
     "starts its own and win-zone %s never comes on"},
    {kFiredTogether,
     "this step switches %s %s off in the frame it is switched on: %s %s and %s %s fire together and start their "
     "events one after the other, so win-zone %s never comes on"},
    {kZoneSmall,
     "win-zone %s leaves a ball's centre only %d x %d pixels, less than a ball of %d pixels both ways: no ball "
     "lands in it"},
    {kTriggerOutside,
     "%s %s lies outside the field of %d x %d pixels, so no ball enters it and win-zone %s never comes on"},
    {kTriggerNarrow,
     "%s %s lies only %d x %d pixels on the field, at its edge, narrower than a ball of %d pixels, so no ball enters "
     "it and win-zone %s never comes on"},
    {kTriggerSmall,
     "%s %s leaves a ball's centre only %d x %d pixels, less than a ball of %d pixels both ways, so no ball lands "
     "in it and win-zone %s never comes on"},
    {kHitNoBrick, "%s %s holds no brick a ball can hit, so it never fires and win-zone %s never comes on"},
    {kFireNoBrick,
     "this fire ball lies on no brick a ball breaks, so it never falls and the freeze bricks never break: put it on "
     "a brick of the map (x and y in pixels, 24 a cell)"},
    {kFireOutside,
     "%s lies outside the field of %d x %d pixels, so no ball reaches it and the freeze bricks never break"},
    {kFireInFreeze,
     "this fire ball lies in a freeze brick, which only a fire ball breaks, so it never falls and the freeze bricks "
     "never break: put it in a brick a ball breaks"},
    {kFireNotFire,
     "this change-ball-box has power=%s, which gives no fire ball (power=%s does), so the freeze bricks never break"},
    {kFireOff,
     "%s %s is off and no do-modifier switches it on, so it gives no fire ball and the freeze bricks never "
     "break"},
    {kPathUnended,
     "this path-start has no path-end before the next path-start (line %d): the game runs this path on into that "
     "one's nodes and never makes path %s; end this one with a path-end"},
    {kPathNeverEnded, "this path-start has no path-end, so the game never makes path %s: end it with a path-end"},
    {kTooManyPathNodes,
     "this %s is node %d of the level's paths, and the game holds only %d (a path-start, each path-node and a "
     "path-end take one): it cuts the paths here"},
    {kTooManyPaths, "this path-start is path %d of the level, and the game holds only %d: it leaves out the rest"},
    {kSnakeNoFire,
     "enemy %s, the Snake, is beaten only by a fire ball in its mouth, and the level has no way to one: add turbos "
     "(its open mouth switches them on), an item item=fire-ball, a vortex-cannon or a change-ball-box"},
    {kSnakeStill,
     "the Snake needs a speed: at speed=0 it never moves, so it never leaves its way in and the level never ends "
     "(the story's Snake has speed=4)"},
    {kCannotRead, "cannot be read"},
    {kIsMissing, "is missing"},
    {kNoFile, "is no file"},
    {kNeedsText, "%s needs a text after it"},
    {kOrderNotInFolder, "order names files of the set's folder, not '%s'"},
    {kOrderTwice, "%s is in the order twice"},
    {kOrderTooLong, "an order of more than %d levels"},
    {kUnknownSetLine, "unknown line '%s': expected title, author or order"},
    {kOrderMissing, "the order names %s, which the folder does not hold"},
};

// The fault `text` with `args` into `error`, its English as the message.
bool refuse(Error& error, const std::string& file, int line, int column, int text, std::vector<std::string> args)
{
    const auto it =
        std::find_if(kFaultTexts.begin(), kFaultTexts.end(), [&](const FaultText& f) { return f.id == text; });
    error.file = file;
    error.line = line;
    error.column = column;
    error.text = text;
    error.args = std::move(args);
    error.message = it == kFaultTexts.end() ? std::string() : Fill(it->english, error.args);
    return false;
}

}  // namespace

Error Fault(const std::string& file, int line, int column, int text, std::vector<std::string> args)
{
    Error e;
    refuse(e, file, line, column, text, std::move(args));
    return e;
}

namespace {

std::string num(long v) { return std::to_string(v); }

// A word of a player's file as a message shows it: printable, cut to fit a line.
std::string shown(const std::string& word) { return platform::printablePath(word, 40); }

// The colour of a tile within its band of 16; 3 is the damaged look of a plain brick.
constexpr const char* kColours[16] = {"red",   "orange", "yellow",  "damaged", "cyan",  "sky",   "purple", "pink",
                                      "steel", "cream",  "crimson", "amber",   "lemon", "green", "teal",   "blue"};

std::array<std::string, kTileCount> makeTileNames()
{
    std::array<std::string, kTileCount> n;
    for (int c = 0; c < 16; ++c) {
        n[size_t(bricktypes::kPlain + c)] = std::string("plain-") + kColours[c];
        n[size_t(bricktypes::kStrong + c)] = std::string("strong-") + kColours[c];
    }
    n[bricktypes::kExplosive] = "explosive";
    n[bricktypes::kGiftBox] = "gift-box";
    for (int i = 0; i < 4; ++i)
        n[size_t(bricktypes::kGate + i)] = "gate-" + std::to_string(i + 1);
    const char* corners[4] = {"top-left", "top-right", "bottom-right", "bottom-left"};
    for (int i = 0; i < 8; ++i)
        n[size_t(bricktypes::kDiagonal + i)] = std::string(i < 4 ? "diagonal-" : "hard-diagonal-") + corners[i % 4];
    const char* named[] = {"ring",
                           "binary",
                           "bonus",
                           "circle",
                           "puck",
                           "paint-only",
                           "heavy-load",
                           "star",
                           "metal",
                           "iron",
                           "iron-side-1",
                           "iron-side-2",
                           "iron-side-3",
                           "iron-side-4",
                           "regenerating",
                           "freeze",
                           "stalactite",
                           "spacer",
                           "sized-by-markers",
                           "wide",
                           "block",
                           "tall"};
    for (size_t i = 0; i < std::size(named); ++i)
        n[bricktypes::kRing + i] = named[i];
    for (int i = 0; i < 24; ++i)
        n[size_t(bricktypes::kArc + i)] = "arc-" + std::to_string(i + 1);
    for (int i = 0; i < 4; ++i)
        n[size_t(bricktypes::kMiniTurbo + i)] = "mini-turbo-" + std::to_string(i + 1);
    n[bricktypes::kRowEnd] = "row-end";
    n[bricktypes::kColumnEnd] = "column-end";
    for (int i = bricktypes::kColumnEnd + 1; i < kTileCount; ++i)
        n[size_t(i)] = "edge-" + std::to_string(i - bricktypes::kColumnEnd);
    for (int i = 0; i < kTileCount; ++i)
        if (n[size_t(i)].empty())
            n[size_t(i)] = "tile-" + std::to_string(i);
    return n;
}

const std::array<std::string, kTileCount>& tileNames()
{
    static const std::array<std::string, kTileCount> names = makeTileNames();
    return names;
}

// Item values 0-78 are items 1-79 (51 the star, 52-79 the gifts).
std::array<std::string, kItemCount> makeItemNames()
{
    std::array<std::string, kItemCount> n;
    const char* known[38] = {"extra-life",
                             "fast-ball",
                             "slow-ball",
                             "wide-racket",
                             "small-racket",
                             "multi-ball",
                             "",
                             "money",
                             "laser",
                             "shield",
                             "magnet",
                             "blinking-racket",
                             "",
                             "melter",
                             "",
                             "small-ball",
                             "split-ball",
                             "big-ball",
                             "",
                             "jet-pack",
                             "",
                             "fire-ball",
                             "cannon-ball",
                             "crazy-ball",
                             "freeze-ball",
                             "force-field",
                             "reversed-controls",
                             "hot-ball",
                             "straight-bounce",
                             "frozen-racket",
                             "slow-racket",
                             "extra-time",
                             "force-wave",
                             "",
                             "explosive-ball",
                             "aspirator",
                             "absorber",
                             "deadly-item"};
    for (int v = 0; v < kItemCount; ++v) {
        const int id = v + 1;
        if (id <= 38 && *known[v])
            n[size_t(v)] = known[v];
        else if (id == 51)
            n[size_t(v)] = "star";
        else if (id >= 52)
            n[size_t(v)] = "gift-" + std::to_string(id - 51);
        else
            n[size_t(v)] = "item-" + std::to_string(id);
    }
    return n;
}

const std::array<std::string, kItemCount>& itemNames()
{
    static const std::array<std::string, kItemCount> names = makeItemNames();
    return names;
}

// Script actions, by what they do.
constexpr const char* kActions[kLevelLastActionCode - kLevelFirstActionCode + 1] = {
    "do-modifier",  "do-trigger",     "do-text",     "do-minimap",       "do-wait-held", "do-new-ball",   "do-wait",
    "do-dead-zone", "do-strip",       "do-racket",   "do-center",        "do-structure", "do-enemy-path", "do-follow",
    "do-ball-path", "do-protagonist", "do-key-hole", "do-trigger-event", "do-enemy",     "do-max-speed",  "do-respawn"};

bool isScript(int code) { return IsLevelScriptCode(code); }

std::string hyphenated(const char* s)
{
    std::string out = s;
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

int editDistance(std::string_view a, std::string_view b)
{
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The nearest of `names` when it is near enough to be what was meant, else "".
std::string nearest(std::string_view word, const std::vector<std::string>& names)
{
    const std::string* best = nullptr;
    int bestDistance = 0;
    for (const std::string& n : names) {
        const int d = editDistance(word, n);
        if (!best || d < bestDistance)
            best = &n, bestDistance = d;
    }
    if (!best || bestDistance > std::max<int>(2, int(word.size()) / 3))
        return "";
    return *best;
}

std::vector<std::string> recordNames()
{
    std::vector<std::string> out{"event"};
    int count = 0;
    const SLevelRecordKind* kinds = LevelRecordKinds(count);
    for (int i = 0; i < count; ++i)
        out.push_back(RecordName(kinds[i].code));
    for (const char* a : kActions)
        out.push_back(a);
    return out;
}

struct Word {
    std::string text;
    int column = 1;
};

std::vector<Word> words(std::string_view line)
{
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        out.push_back({std::string(line.substr(start, i - start)), int(start) + 1});
    }
    return out;
}

std::optional<long> number(std::string_view s)
{
    if (s.empty() || s.size() > 12)
        return std::nullopt;
    const std::string copy(s);
    char* end = nullptr;
    const long v = std::strtol(copy.c_str(), &end, 10);
    if (!end || *end != '\0' || !(std::isdigit(static_cast<unsigned char>(copy[0])) || copy[0] == '-'))
        return std::nullopt;
    return v;
}

// A field's range, where it is narrower than a signed 16-bit value.
struct Range {
    long lo, hi;
};

Range fieldRange(const std::string& name)
{
    if (name == "enabled" || name == "protagonist" || name == "start")
        return {0, 1};
    if (name == "orientation")
        return {0, 3};
    if (name == "percentage")
        return {0, 100};
    return {-32768, 32767};
}

struct Parser {
    const std::string& file;
    Document& doc;
    Error& error;
    std::vector<std::string> lines;
    int cell = 1;
    bool sized = false, mapRead = false, cellsSet = false;
    std::map<std::string, std::pair<int, int>> legend;  // characters -> tile, line
    std::vector<std::string> pending;                   // comments below the size line, not yet placed

    // A map row as a player writes one: legend characters and '.' only. A line of other words
    // is where the map ended early.
    bool looksLikeRow(const std::string& row) const
    {
        if (row.empty() || row.find_first_of(" \t=#") != std::string::npos)
            return false;
        if (cell != 1)
            return true;
        for (char c : row)
            if (c != '.' && !legend.count(std::string(1, c)))
                return false;
        return true;
    }

    bool fail(int line, int column, int text, std::vector<std::string> args = {})
    {
        return refuse(error, file, line, column, text, std::move(args));
    }

    // A 16-bit value of the numeric form (-32768..65535) or, in the named form, of `range`.
    bool value(int line, const Word& w, size_t at, const std::string& field, bool numeric, Range range, int& out)
    {
        const std::string text = w.text.substr(at);
        const std::optional<long> v = number(text);
        const int column = w.column + int(at);
        if (!v)
            return fail(line, column, kNotNumber, {field, shown(text)});
        const long lo = numeric ? -32768 : range.lo, hi = numeric ? std::max(65535L, range.hi) : range.hi;
        if (*v < lo || *v > hi)
            return fail(line, column, kOutOfRange, {field, num(lo), num(hi), text});
        out = int(*v);
        return true;
    }

    bool values(int line, const Word& w, size_t at, bool numeric, std::vector<int>& out)
    {
        const std::string list = w.text.substr(at);
        size_t start = 0;
        while (start < list.size()) {
            size_t comma = list.find(',', start);
            if (comma == std::string::npos)
                comma = list.size();
            Word item{list.substr(start, comma - start), w.column + int(at + start)};
            int v = 0;
            if (!value(line, item, 0, "a script value", numeric, {-32768, 32767}, v))
                return false;
            if (out.size() >= 255)
                return fail(line, item.column, kTooManyValues);
            out.push_back(int(int16_t(uint16_t(v))));
            start = comma + 1;
        }
        return true;
    }

    bool record(int line, const std::vector<Word>& w, int code, bool numeric)
    {
        const SLevelRecordKind* kind = FindLevelRecordKind(code);
        const bool script = isScript(code);
        Record r;
        r.code = code;
        r.line = line;
        const std::vector<std::string> fields = FieldNames(code);
        if (!script && code != 1)
            r.values.assign(fields.size(), 0);
        std::vector<std::string> seen;
        const size_t first = numeric ? 2 : 1;
        for (size_t i = first; i < w.size(); ++i) {
            const size_t eq = w[i].text.find('=');
            if (eq == std::string::npos || eq == 0)
                return fail(line, w[i].column, kNotFieldValue, {shown(w[i].text)});
            const std::string name = w[i].text.substr(0, eq);
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                return fail(line, w[i].column, kGivenTwice, {name});
            seen.push_back(name);
            const size_t at = eq + 1;
            r.columns[name] = w[i].column;
            if (code == 1) {
                if (name != "v")
                    return fail(line, w[i].column, kValueOnlyV, {shown(name)});
                int v = 0;
                if (!value(line, w[i], at, name, numeric, {-32768, 32767}, v))
                    return false;
                r.values = {int(int16_t(uint16_t(v)))};
                continue;
            }
            if (name == "id" || name == "b6") {
                int v = 0;
                if (script && name == "b6")
                    return fail(line, w[i].column, kScriptNoB6);
                if (!value(line, w[i], at, name, false, {0, 255}, v))
                    return false;
                (name == "id" ? r.id : r.b6) = v;
                continue;
            }
            if (name == "x" || name == "y") {
                int v = 0;
                if (!value(line, w[i], at, name, numeric, {-32768, 32767}, v))
                    return false;
                (name == "x" ? r.x : r.y) = int(int16_t(uint16_t(v)));
                continue;
            }
            if (script) {
                if (name != "p")
                    return fail(line, w[i].column, kScriptFields, {shown(name)});
                if (!values(line, w[i], at, numeric, r.values))
                    return false;
                continue;
            }
            int slot = -1;
            if (numeric) {
                const std::optional<long> off =
                    name.size() > 1 && name[0] == 'f' ? number(name.substr(1)) : std::nullopt;
                if (off && *off >= 7 && *off % 2 == 1 && *off + 2 <= kind->size)
                    slot = int((*off - 7) / 2);
                if (slot < 0)
                    return kind->size > 7 ? fail(line, w[i].column, kNoNumberedField,
                                                 {num(code), shown(name), num(kind->size - 2)})
                                          : fail(line, w[i].column, kNoFieldFixed, {num(code), shown(name)});
            } else {
                const auto it = std::find(fields.begin(), fields.end(), name);
                if (it == fields.end()) {
                    std::vector<std::string> known = fields;
                    known.insert(known.end(), {"id", "x", "y", "b6"});
                    std::string list = "id, x, y";
                    for (const std::string& f : fields)
                        list += ", " + f;
                    const std::string hint = nearest(name, known);
                    if (!hint.empty())
                        return fail(line, w[i].column, kNoFieldHint, {RecordName(code), shown(name), hint});
                    return fail(line, w[i].column, kNoField, {RecordName(code), shown(name), list});
                }
                slot = int(it - fields.begin());
            }
            int v = 0;
            if (!numeric && code == 20 && fields[size_t(slot)] == "item") {
                const std::string text = w[i].text.substr(at);
                v = ItemByName(text);
                if (v < 0) {
                    if (const std::optional<long> n = number(text); n && *n >= -32768 && *n <= 32767)
                        v = int(*n);
                    else {
                        std::vector<std::string> known(itemNames().begin(), itemNames().end());
                        const std::string hint = nearest(text, known);
                        return hint.empty() ? fail(line, w[i].column + int(at), kUnknownItem, {shown(text)})
                                            : fail(line, w[i].column + int(at), kUnknownItemHint, {shown(text), hint});
                    }
                }
            } else if (!value(line, w[i], at, name, numeric, {-32768, 32767}, v)) {
                return false;
            }
            r.values[size_t(slot)] = int(int16_t(uint16_t(v)));
        }
        doc.records.push_back(std::move(r));
        return true;
    }

    bool run(std::string_view text)
    {
        if (text.size() > kMaxTextBytes)
            return fail(0, 0, kTooLarge, {num(long(kMaxTextBytes / 1024))});
        // A byte order mark, as some editors write one, is no part of the text.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
            const size_t lineStart = text.rfind('\n', nul);
            const int lineNo = int(std::count(text.begin(), text.begin() + long(nul), '\n')) + 1;
            return fail(lineNo, int(nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1)) + 1, kNulByte);
        }
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string line(text.substr(start, end - start));
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            start = end + 1;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const int n = int(i) + 1;
            const std::string& raw = lines[i];
            const size_t hash = raw.find('#');
            if (!sized && hash != std::string::npos && raw.find_first_not_of(" \t") == hash)
                doc.header.push_back(raw.substr(hash));
            else if (sized && hash != std::string::npos)
                pending.push_back(raw.substr(hash));
            const std::vector<Word> w = words(std::string_view(raw).substr(0, hash));
            if (w.empty())
                continue;
            const std::string& key = w[0].text;
            if (key == "size") {
                if (sized)
                    return fail(n, 1, kSecondSize, {num(doc.sizeLine)});
                std::optional<long> a = w.size() == 3 ? number(w[1].text) : std::nullopt;
                std::optional<long> b = w.size() == 3 ? number(w[2].text) : std::nullopt;
                if (!a || !b || *a < 0 || *a > 255 || *b < 0 || *b > 255)
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadSize);
                sized = true;
                doc.sizeLine = n;
                doc.width = int(*a), doc.height = int(*b);
                doc.tiles.assign(size_t(doc.width) * size_t(doc.height), -1);
                continue;
            }
            if (key == "location" || key == "clock" || key == "music") {
                const long lo = key == "clock" ? 30 : 0, hi = key == "location" ? 6 : key == "clock" ? 900 : 12;
                const std::optional<long> v = w.size() == 2 ? number(w[1].text) : std::nullopt;
                if (!v || *v < lo || *v > hi)
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadSetting, {key, num(lo), num(hi)});
                if (sized)
                    return fail(n, 1, kSettingAfterSize, {key});
                int& slot = key == "location" ? doc.location : key == "clock" ? doc.clock : doc.music;
                if (slot >= 0)
                    return fail(n, 1, kGivenTwice, {key});
                slot = int(*v);
                continue;
            }
            if (key == "cells") {
                const std::optional<long> a = w.size() == 2 ? number(w[1].text) : std::nullopt;
                if (!a || *a < 1 || *a > 3)
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadCells);
                if (!legend.empty() || mapRead || cellsSet)
                    return fail(n, 1, kCellsOnce);
                cell = int(*a);
                cellsSet = true;
                continue;
            }
            if (key == "legend") {
                if (w.size() != 3)
                    return fail(n, 1, kBadLegend);
                const std::string empty(size_t(cell), '.');
                if (w[1].text == empty)
                    return fail(n, w[1].column, kLegendEmpty, {empty});
                if (int(w[1].text.size()) != cell)
                    return cell == 1
                               ? fail(n, w[1].column, kLegendWidth, {num(cell), shown(w[1].text)})
                               : fail(n, w[1].column, kLegendWidthCells, {num(cell), shown(w[1].text), num(cell)});
                if (mapRead)
                    return fail(n, 1, kLegendAfterMap);
                if (const auto it = legend.find(w[1].text); it != legend.end())
                    return fail(n, w[1].column, kLegendTwice, {shown(w[1].text), num(it->second.second)});
                int tile = TileByName(w[2].text);
                if (tile < 0) {
                    const std::optional<long> v = number(w[2].text);
                    if (!v) {
                        std::vector<std::string> known(tileNames().begin(), tileNames().end());
                        const std::string hint = nearest(w[2].text, known);
                        return hint.empty() ? fail(n, w[2].column, kUnknownKind, {shown(w[2].text)})
                                            : fail(n, w[2].column, kUnknownKindHint, {shown(w[2].text), hint});
                    }
                    if (*v < -32768 || *v > 32767)
                        return fail(n, w[2].column, kTileRange, {shown(w[2].text)});
                    tile = int(*v);
                }
                legend[w[1].text] = {tile, n};
                doc.legendNames.emplace(tile, w[1].text);
                doc.legendLines.emplace(tile, n);
                continue;
            }
            if (key == "map") {
                if (!sized)
                    return fail(n, 1, kMapBeforeSize);
                if (mapRead)
                    return fail(n, 1, kSecondMap);
                mapRead = true;
                doc.mapLine = n;
                doc.cellChars = cell;
                doc.notesBeforeMap = std::move(pending);
                pending.clear();
                for (int y = 0; y < doc.height; ++y) {
                    const std::vector<std::string> ended = {num(y), num(doc.sizeLine), num(doc.height)};
                    if (++i >= lines.size())
                        return fail(int(lines.size()), 1, kMapShort, ended);
                    std::string row = lines[i];
                    while (!row.empty() && (row.back() == ' ' || row.back() == '\t'))
                        row.pop_back();
                    if (!looksLikeRow(row) && int(row.size()) != doc.width * cell)
                        return fail(int(i) + 1, 1, kMapShort, ended);
                    const int wanted = doc.width * cell;
                    if (int(row.size()) != wanted)
                        return fail(int(i) + 1, std::min<int>(int(row.size()), wanted) + 1, kRowWidth,
                                    {num(doc.width), num(wanted), num(long(row.size()))});
                    for (int x = 0; x < doc.width; ++x) {
                        const std::string key2 = row.substr(size_t(x * cell), size_t(cell));
                        if (key2 == std::string(size_t(cell), '.'))
                            continue;
                        const auto it = legend.find(key2);
                        if (it == legend.end())
                            return fail(int(i) + 1, x * cell + 1, kNoLegend, {shown(key2)});
                        doc.tiles[size_t(y * doc.width + x)] = it->second.first;
                    }
                }
                // A row too many: the size line is where to count again.
                if (i + 1 < lines.size() && !lines[i + 1].empty() && looksLikeRow(lines[i + 1]) &&
                    RecordByName(lines[i + 1]) < 0)
                    return fail(doc.sizeLine, 1, kMapLong, {num(doc.height), num(long(i + 2))});
                continue;
            }
            if (key == "layer") {
                std::optional<long> a = w.size() == 3 ? number(w[1].text) : std::nullopt;
                std::optional<long> b = w.size() == 3 ? number(w[2].text) : std::nullopt;
                if (!a || !b || *a < 0 || *a > 255 || *b < 0 || *b > 255)
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadLayer);
                if (doc.layers.size() >= 255)
                    return fail(n, 1, kManyLayers);
                if (doc.noLayers)
                    return fail(n, 1, kLayerAfterNone);
                Layer layer;
                layer.w = int(*a), layer.h = int(*b);
                for (long y = 0; y < *b; ++y) {
                    if (++i >= lines.size())
                        return fail(int(i), 1, kLayerLines, {num(*b)});
                    std::string hex;
                    for (char ch : lines[i])
                        if (!std::isspace(static_cast<unsigned char>(ch)))
                            hex.push_back(ch);
                    if (long(hex.size()) != 2 * *a ||
                        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                        return fail(int(i) + 1, 1, kLayerBytes, {num(*a)});
                    for (long x = 0; x < *a; ++x)
                        layer.cells.push_back(uint8_t(std::stoi(hex.substr(size_t(2 * x), 2), nullptr, 16)));
                }
                doc.layers.push_back(std::move(layer));
                continue;
            }
            if (key == "layers") {
                if (w.size() != 2 || w[1].text != "0")
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadLayers);
                if (!doc.layers.empty())
                    return fail(n, 1, kNoneAfterLayer);
                doc.noLayers = true;
                continue;
            }
            if (key == "rec") {
                const std::optional<long> code = w.size() >= 2 ? number(w[1].text) : std::nullopt;
                if (!code || *code < 0 || *code > 255)
                    return fail(n, w.size() > 1 ? w[1].column : 1, kBadRec);
                if (!FindLevelRecordKind(int(*code)) && !isScript(int(*code)))
                    return fail(n, w[1].column, kRecNoSize, {shown(w[1].text)});
                if (!record(n, w, int(*code), true))
                    return false;
                doc.records.back().before = std::move(pending);
                pending.clear();
                continue;
            }
            if (const int code = RecordByName(key); code >= 0) {
                if (!record(n, w, code, false))
                    return false;
                doc.records.back().before = std::move(pending);
                pending.clear();
                continue;
            }
            if (mapRead && w.size() == 1 && looksLikeRow(key))
                return fail(n, 1, kRowAfterMap, {num(doc.sizeLine), num(doc.height)});
            std::vector<std::string> known = recordNames();
            known.insert(known.end(),
                         {"size", "cells", "legend", "map", "layer", "layers", "location", "clock", "music", "rec"});
            const std::string hint = nearest(key, known);
            return hint.empty() ? fail(n, 1, kUnknownLine, {shown(key)})
                                : fail(n, 1, kUnknownLineHint, {shown(key), hint});
        }
        if (!sized)
            return fail(int(std::max<size_t>(lines.size(), 1)), 1, kNoSize);
        doc.notesAtEnd = std::move(pending);
        doc.lineCount = int(lines.size());
        return true;
    }
};

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

}  // namespace

const std::vector<FaultText>& FaultTexts() { return kFaultTexts; }

std::string Fill(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            ++i;
            if (next < args.size()) {
                out += args[next];
                i += base::particles::Fit(args[next], format.substr(i + 1), out);
            }
            ++next;
            continue;
        }
        out.push_back(format[i]);
    }
    return out;
}

std::string Error::Text() const
{
    if (line <= 0)
        return (file.empty() ? std::string() : file + ": ") + message;
    std::string where = file.empty() ? std::string("line ") + std::to_string(line) : file + ":" + std::to_string(line);
    if (column > 0)
        where += file.empty() ? ", column " + std::to_string(column) : ":" + std::to_string(column);
    return where + ": " + message;
}

int TileByName(std::string_view name)
{
    const auto& names = tileNames();
    for (int i = 0; i < kTileCount; ++i)
        if (names[size_t(i)] == name)
            return i;
    return -1;
}

std::string TileName(int tile) { return tile >= 0 && tile < kTileCount ? tileNames()[size_t(tile)] : std::string(); }

int ItemByName(std::string_view name)
{
    const auto& names = itemNames();
    for (int i = 0; i < kItemCount; ++i)
        if (names[size_t(i)] == name)
            return i;
    return -1;
}

std::string ItemName(int value)
{
    return value >= 0 && value < kItemCount ? itemNames()[size_t(value)] : std::string();
}

int RecordByName(std::string_view name)
{
    if (name == "event")
        return kLevelEventCode;
    for (size_t i = 0; i < std::size(kActions); ++i)
        if (name == kActions[i])
            return kLevelFirstActionCode + int(i);
    int count = 0;
    const SLevelRecordKind* kinds = LevelRecordKinds(count);
    for (int i = 0; i < count; ++i)
        if (RecordName(kinds[i].code) == name)
            return kinds[i].code;
    return -1;
}

std::string RecordName(int code)
{
    if (code == kLevelEventCode)
        return "event";
    if (code >= kLevelFirstActionCode && code <= kLevelLastActionCode)
        return kActions[code - kLevelFirstActionCode];
    if (const SLevelRecordKind* kind = FindLevelRecordKind(code))
        return hyphenated(kind->name);
    return "";
}

std::vector<std::string> FieldNames(int code)
{
    std::vector<std::string> out;
    const SLevelRecordKind* kind = FindLevelRecordKind(code);
    if (!kind || code == 1)
        return out;
    std::istringstream in(kind->fields);
    for (std::string f; in >> f;)
        out.push_back(f);
    // The table names every field; a kind whose size holds more 16-bit fields gets numbered ones.
    while (int(out.size()) < (kind->size - 7) / 2)
        out.push_back("f" + std::to_string(7 + 2 * out.size()));
    out.resize(size_t((kind->size - 7) / 2));
    return out;
}

bool TileBreakable(int tile) { return bricktypes::Breakable(tile); }

bool Parse(std::string_view text, const std::string& file, Document& doc, Error& error)
{
    doc = Document{};
    Parser p{file, doc, error, {}, 1, false, false, false, {}, {}};
    return p.run(text);
}

namespace {

// How the game reads a record's 16-bit fields: positions, sizes, counts and event numbers are
// unsigned (a negative x lies far right of the field), events are looked up by their low byte.
int u16(int v) { return v & 0xFFFF; }
int field(const Record& r, size_t i) { return i < r.values.size() ? r.values[i] : 0; }
int columnOf(const Record& r, const std::string& name)
{
    const auto it = r.columns.find(name);
    return it == r.columns.end() ? 1 : it->second;
}

constexpr int kPathStart = 49, kPathNode = 50, kPathEnd = 51;
constexpr int kDoModifier = 105, kDoTrigger = 106, kDoWaitHeld = 109, kDoWait = 111, kDoTriggerEvent = 122;
// The game's positions are in 1/256 pixel.
constexpr int kCell = CAIBrick::kCell >> 8;                   // pixels a map cell
constexpr int kBallRadius = (CAIBall::kNormalSize / 2) >> 8;  // pixels: a new ball's, as it lies on its racket

constexpr int kArcReach = 8;   // cells an arc brick's pieces reach from its own cell
constexpr int kFirePower = 2;  // a change-ball box's power that makes a fire ball
static_assert(CAIBall::ChangeBoxPower(kFirePower) == CAIBall::POWER_FIRE);

// The game's event runner: a do-wait of more than 0 stops the event, and each frame's time is
// taken off it in the script's turn, after the triggers have been seen. A wait the event meets
// as it starts (in the triggers' turn, or at the level's start) loses that frame's time at once,
// one met in the script's turn from the next frame on. A do-wait-held may last for ever.
constexpr int kFrameMs = 16;  // a frame at 60 frames a second, as the game holds them (and a script plays them)
bool pauses(const Record& a) { return a.code == kDoWaitHeld || (a.code == kDoWait && field(a, 0) > 0); }

// When each step runs, in half frames: 2f is frame f before its triggers are seen (where an event
// starts), 2f + 1 its script's turn. `wait` read as `ms` when given.
constexpr long kHeld = 1L << 30;  // half frames a do-wait-held counts as
std::vector<long> ticksOf(const std::vector<const Record*>& steps, const Record* wait = nullptr, int ms = 0)
{
    std::vector<long> out;
    long t = 0;
    for (const Record* a : steps) {
        out.push_back(t);
        const int w = a == wait ? ms : field(*a, 0);
        if (a->code == kDoWaitHeld)
            t = (t / 2 + kHeld) * 2 + 1;
        else if (a->code == kDoWait && w > 0)
            t += 2L * ((w + kFrameMs - 1) / kFrameMs) - (t % 2 == 0 ? 1 : 0);
    }
    return out;
}

// Frames whose triggers see a trigger switched on at half frame `on` and off at `off`: the frame it
// came on in only when the event started before it was seen.
long framesOn(long on, long off, bool startedBefore)
{
    const long first = on % 2 == 0 && startedBefore ? on / 2 : on / 2 + 1;
    const long last = off % 2 == 1 ? off / 2 : startedBefore ? off / 2 - 1 : off / 2;
    return std::max(0L, last - first + 1);
}

// A win zone on for fewer frames ends nothing: in one it takes the ball, in the next it ends the level.
constexpr long kZoneFrames = 2;

// A trigger of the level: a win zone, or a trigger that starts an event.
struct Trigger {
    const Record* r = nullptr;
    bool startsOn = false;              // on when the level starts
    int event = -1;                     // the event it starts (low byte), -1 for a win zone
    std::string dead;                   // the field keeping it from ever firing ("repeat", "x", ...)
    int deadText = 0;                   // why, as a fault
    std::vector<std::string> deadArgs;  // its arguments after the trigger's name and id
    bool zone() const { return r->code == 40; }
};

std::vector<Trigger> triggersOf(const Document& doc)
{
    std::vector<Trigger> out;
    for (const Record& r : doc.records) {
        Trigger t;
        t.r = &r;
        switch (r.code) {
        case 40: t.startsOn = field(r, 2) == 1; break;
        case 80:
            t.startsOn = field(r, 0) == 1, t.event = u16(field(r, 5)) & 0xFF;
            t.dead = u16(field(r, 4)) == 0 ? "repeat" : "";
            break;
        case 81: t.startsOn = field(r, 0) == 1, t.event = u16(field(r, 3)) & 0xFF; break;
        case 82:
            t.startsOn = field(r, 0) == 1, t.event = u16(field(r, 2)) & 0xFF;
            t.dead = u16(field(r, 1)) == 0 ? "percentage" : "";
            break;
        case 83:
            t.startsOn = field(r, 0) == 1, t.event = u16(field(r, 3)) & 0xFF;
            t.dead = u16(field(r, 4)) == 0 ? "repeat" : "";
            break;
        case 84: t.startsOn = true, t.event = u16(field(r, 0)) & 0xFF; break;
        case 85: t.startsOn = field(r, 0) == 1, t.event = u16(field(r, 2)) & 0xFF; break;
        default: continue;
        }
        if (!t.dead.empty())
            t.deadText = kTriggerNeverFires;
        out.push_back(t);
    }
    return out;
}

// The script as the game loads it: an event holds the actions that follow it in the same run of
// script records (any other record ends a run; actions before a run's first event belong to
// none), at most 255; of two events of one id only the first is ever started.
std::map<int, std::vector<const Record*>> eventsOf(const Document& doc)
{
    std::map<int, std::vector<const Record*>> events;
    std::vector<const Record*>* open = nullptr;
    std::vector<const Record*> ignored;
    for (const Record& r : doc.records) {
        if (!IsLevelScriptCode(r.code)) {
            open = nullptr;
            continue;
        }
        if (r.code == kLevelEventCode) {
            const bool first = !events.count(r.id);
            open = first ? &events[r.id] : &ignored;
            ignored.clear();
        } else if (open && open->size() < 255) {
            open->push_back(&r);
        }
    }
    return events;
}

// Steps the game runs in one go: an event's, or, when triggers fire together (in one frame, one
// after the other in the order of their lines), their events' one after the other.
struct Moment {
    std::vector<const Record*> steps;
    std::vector<size_t> by;        // the trigger each step's event was started by, when triggers fire together
    std::vector<size_t> starters;  // else the triggers that may start its event
};

struct Script {
    std::map<int, std::vector<const Record*>> events;
    std::vector<Moment> moments;
    std::map<int, size_t> ofEvent;  // event -> its own moment
    std::vector<int> ofTrigger;     // trigger -> the moment of the triggers it fires with, -1 alone
};

// Two triggers, on from the start, that always fire in the same frame: initial triggers, or of one
// kind watching one box (and both entered, or both left) or one percentage.
bool fireTogether(const Trigger& a, const Trigger& b)
{
    if (a.zone() || a.r->code != b.r->code || !a.dead.empty() || !b.dead.empty() || !a.startsOn || !b.startsOn)
        return false;
    auto same = [&](std::initializer_list<size_t> fields) {
        return std::all_of(fields.begin(), fields.end(), [&](size_t f) { return field(*a.r, f) == field(*b.r, f); });
    };
    const bool place = a.r->x == b.r->x && a.r->y == b.r->y;
    switch (a.r->code) {
    case 80: return place && same({1, 2, 3});
    case 81: return place && same({1, 2});
    case 82: return same({1});
    case 84: return true;
    default: return false;
    }
}

Script scriptOf(const Document& doc, const std::vector<Trigger>& triggers)
{
    Script s;
    s.events = eventsOf(doc);
    for (const auto& [event, steps] : s.events) {
        s.ofEvent[event] = s.moments.size();
        s.moments.push_back({steps, {}, {}});
    }
    s.ofTrigger.assign(triggers.size(), -1);
    std::set<int> retargeted;
    auto startedBy = [&](int event, size_t i) {
        if (const auto it = s.ofEvent.find(event); it != s.ofEvent.end())
            s.moments[it->second].starters.push_back(i);
    };
    for (size_t i = 0; i < triggers.size(); ++i)
        if (!triggers[i].zone())
            startedBy(triggers[i].event, i);
    for (const Record& r : doc.records)
        if (r.code == kDoTriggerEvent) {
            retargeted.insert(field(r, 0));
            for (size_t i = 0; i < triggers.size(); ++i)
                if (!triggers[i].zone() && triggers[i].r->id == field(r, 0))
                    startedBy(u16(field(r, 1)) & 0xFF, i);
        }
    std::vector<bool> grouped(triggers.size(), false);
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (grouped[i] || retargeted.count(triggers[i].r->id))
            continue;
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < triggers.size(); ++j)
            if (!grouped[j] && !retargeted.count(triggers[j].r->id) && fireTogether(triggers[i], triggers[j]))
                group.push_back(j);
        for (const size_t j : group)
            grouped[j] = true;
        // An event that waits holds back those of the triggers after it: they fire in a later frame.
        Moment m;
        bool held = false;
        for (size_t k = 0; k < group.size(); ++k) {
            const auto it = s.events.find(triggers[group[k]].event);
            if (it == s.events.end())
                continue;
            held = held || (k + 1 < group.size() && std::any_of(it->second.begin(), it->second.end(),
                                                                [](const Record* a) { return pauses(*a); }));
            for (const Record* a : it->second) {
                m.steps.push_back(a);
                m.by.push_back(group[k]);
            }
        }
        if (group.size() < 2 || held)
            continue;
        for (const size_t j : group)
            s.ofTrigger[j] = int(s.moments.size());
        s.moments.push_back(std::move(m));
    }
    return s;
}

// A trigger a moment's step switches on, and the later step of the moment that switches it off
// again, if one does (the first, but `ignored`, read as if it were not there).
struct Lit {
    int id = 0;
    size_t onAt = 0, offAt = 0;  // the steps' places in the moment
    const Record* on = nullptr;
    const Record* off = nullptr;
    const Record* wait = nullptr;  // the last do-wait between them
    bool paused = false;           // a step between them stops the event
};

std::vector<Lit> litBy(const Moment& m, const Record* ignored = nullptr)
{
    std::vector<Lit> out;
    std::map<int, Lit> open;  // by id
    for (size_t k = 0; k < m.steps.size(); ++k) {
        const Record* a = m.steps[k];
        if (a->code == kDoWait || a->code == kDoWaitHeld) {
            for (auto& [id, l] : open) {
                l.wait = a->code == kDoWait ? a : l.wait;
                l.paused = l.paused || pauses(*a);
            }
        } else if (a->code == kDoTrigger && field(*a, 0) == 1) {
            open.try_emplace(field(*a, 1), Lit{field(*a, 1), k, 0, a});
        } else if (a->code == kDoTrigger && a != ignored) {
            if (const auto it = open.find(field(*a, 1)); it != open.end()) {
                it->second.off = a, it->second.offAt = k;
                out.push_back(it->second);
                open.erase(it);
            }
        }
    }
    for (const auto& [id, l] : open)
        out.push_back(l);
    return out;
}

// The frames whose triggers see win zone `i` on by `l` (`wait` read as `ms` when given). A
// trigger that fires outside the triggers' turn (an initial one at the start, a hit-bricks one as
// a ball hits) or is seen before the zone starts the event before the zone is seen.
long zoneFrames(const Lit& l, const Moment& m, const std::vector<Trigger>& triggers, size_t i,
                const Record* wait = nullptr, int ms = 0)
{
    const std::vector<long> t = ticksOf(m.steps, wait, ms);
    auto before = [&](size_t s) { return triggers[s].r->code == 83 || triggers[s].r->code == 84 || s < i; };
    const bool startedBefore = m.by.empty() ? std::any_of(m.starters.begin(), m.starters.end(), before)
                                            : l.onAt < m.by.size() && before(m.by[l.onAt]);
    return framesOn(t[l.onAt], t[l.offAt], startedBefore);
}

// Whether trigger `i` comes on by `l` long enough to count: a win zone for the frames it needs;
// any other only for good, since while its own event runs it cannot start another (the game runs
// one at a time), and triggers firing together run their events in one frame.
bool lasts(const Lit& l, const Moment& m, const std::vector<Trigger>& triggers, size_t i)
{
    return !l.off || (triggers[i].zone() && zoneFrames(l, m, triggers, i) >= kZoneFrames);
}

// Which triggers can come on, over every way play may go: a trigger on (from the start or
// switched on by an event that can start) starts its event, or one a do-trigger-event gave it.
// Switching off is left out but within one moment: it only ever takes a way away.
std::vector<bool> reach(const std::vector<Trigger>& triggers, const Script& script, const Record* ignored = nullptr)
{
    std::vector<bool> on(triggers.size(), false);
    std::map<int, std::vector<size_t>> byId;
    for (size_t i = 0; i < triggers.size(); ++i)
        byId[triggers[i].r->id].push_back(i);
    std::map<int, std::set<int>> given;  // trigger id -> events a do-trigger-event gave it
    std::set<size_t> started;
    std::vector<size_t> todo;  // moments
    auto run = [&](size_t moment) {
        if (started.insert(moment).second)
            todo.push_back(moment);
    };
    auto start = [&](int event) {
        if (const auto it = script.ofEvent.find(event); it != script.ofEvent.end())
            run(it->second);
    };
    auto fires = [&](size_t i) {
        const Trigger& t = triggers[i];
        if (t.zone() || !t.dead.empty())
            return;
        if (script.ofTrigger[i] >= 0)
            run(size_t(script.ofTrigger[i]));
        else
            start(t.event);
        for (const int e : given[t.r->id])
            start(e);
    };
    auto switchOn = [&](size_t i) {
        if (!on[i]) {
            on[i] = true;
            fires(i);
        }
    };
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].startsOn)
            switchOn(i);
    while (!todo.empty()) {
        const Moment& m = script.moments[todo.back()];
        todo.pop_back();
        for (const Record* a : m.steps)
            if (a->code == kDoTriggerEvent && given[field(*a, 0)].insert(u16(field(*a, 1)) & 0xFF).second)
                for (const size_t i : byId[field(*a, 0)])
                    if (on[i])
                        fires(i);
        for (const Lit& l : litBy(m, ignored))
            if (const auto it = byId.find(l.id); it != byId.end())
                for (const size_t i : it->second)
                    if (lasts(l, m, triggers, i))
                        switchOn(i);
    }
    return on;
}

// The cells of the map a brick of a sort may take, the kinds whose bricks reach further than
// their cell counted over all they may cover: what keeps a clear-zone trigger back when play
// starts (a brick a ball breaks, and any structure or enemy anywhere), what a ball can hit, and
// what breaks to let an item it holds fall (anywhere when structures, whose bricks may hold it,
// move about).
class BrickCells {
public:
    enum Which { kKeepsClearBack, kHit, kDrops };

    BrickCells(const Document& doc, Which which) : m_w(doc.width), m_h(doc.height)
    {
        m_anywhere = std::any_of(doc.records.begin(), doc.records.end(), [&](const Record& r) {
            return r.code == 3 || r.code == 22 || (which == kKeepsClearBack && r.code == 48);
        });
        // Rectangles added into a difference grid, then summed twice: a count a cell, then the
        // counts over every rectangle from the corner, so that a box asks in four looks.
        m_sum.assign(size_t(m_w + 1) * size_t(m_h + 1), 0);
        auto add = [&](int x0, int y0, int x1, int y1) {
            x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, m_w - 1), y1 = std::min(y1, m_h - 1);
            if (x0 > x1 || y0 > y1)
                return;
            at(x0, y0) += 1, at(x1 + 1, y0) -= 1, at(x0, y1 + 1) -= 1, at(x1 + 1, y1 + 1) += 1;
        };
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                const int tile = doc.tiles[size_t(y * m_w + x)];
                if (!counts(tile, which))
                    continue;
                if (tile == bricktypes::kVariable) {
                    add(x, y, m_w - 1, m_h - 1);
                } else if (tile >= bricktypes::kArc && tile < bricktypes::kArc + 24) {
                    add(x - kArcReach, y - kArcReach, x + kArcReach, y + kArcReach);
                } else if (tile == bricktypes::kRing && which == kDrops) {
                    // Its middle is a cell of what it holds, not of the ring.
                    add(x, y, x + 2, y), add(x, y + 1, x, y + 1), add(x + 2, y + 1, x + 2, y + 1);
                    add(x, y + 2, x + 2, y + 2);
                } else if (tile == bricktypes::kHeavyLoad || tile == bricktypes::kStar) {
                    const auto [w, h] = TileCells(tile);
                    add(x - 1, y - 1, x + w, y + h);  // not bricks but bodies that roll
                } else {
                    const auto [w, h] = TileCells(tile);
                    add(x, y, x + w - 1, y + h - 1);
                }
            }
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y <= m_h; ++y)
                for (int x = 0; x <= m_w; ++x)
                    at(x, y) += (x ? at(x - 1, y) : 0) + (y ? at(x, y - 1) : 0) - (x && y ? at(x - 1, y - 1) : 0);
    }

    // A box of a record, `x`, `y` and its width and height from field `wField` on: its cells as
    // the game takes them, from its corner's to its far edge's, both in, clipped to the map.
    bool inBox(const Record& r, size_t wField) const
    {
        const int x = u16(r.x), y = u16(r.y), w = u16(field(r, wField)), h = u16(field(r, wField + 1));
        return inCells(x / kCell, y / kCell, (x + w) / kCell, (y + h) / kCell);
    }

    bool underPoint(const Record& r) const
    {
        const int x = u16(r.x) / kCell, y = u16(r.y) / kCell;
        return inCells(x, y, x, y);
    }

private:
    static bool counts(int tile, Which which)
    {
        const bool mini = tile >= bricktypes::kMiniTurbo && tile < bricktypes::kMiniTurbo + 4;
        if (tile == -1 || mini || tile == bricktypes::kPaintOnly)
            return false;  // no brick at all
        const bool body = tile == bricktypes::kHeavyLoad || tile == bricktypes::kStar;
        switch (which) {
        case kKeepsClearBack: return tile != bricktypes::kMetal && tile != bricktypes::kPuck;
        case kHit: return !body;
        default: return !body && TileBreakable(tile);
        }
    }

    bool inCells(int x0, int y0, int x1, int y1) const
    {
        if (m_anywhere)
            return true;
        x1 = std::min(m_w - 1, x1), y1 = std::min(m_h - 1, y1);
        if (x0 > x1 || y0 > y1)
            return false;
        auto sum = [&](int cx, int cy) {
            return cx < 0 || cy < 0 ? 0 : m_sum[size_t(cy) * size_t(m_w + 1) + size_t(cx)];
        };
        return sum(x1, y1) - sum(x0 - 1, y1) - sum(x1, y0 - 1) + sum(x0 - 1, y0 - 1) != 0;
    }

    int64_t& at(int x, int y) { return m_sum[size_t(y) * size_t(m_w + 1) + size_t(x)]; }
    int m_w, m_h;
    bool m_anywhere = false;
    std::vector<int64_t> m_sum;
};

// The ball the level starts with lies on the last racket that says start=1, its radius off it.
std::pair<int, int> ballAtStart(const Record& racket)
{
    const int x = u16(racket.x), y = u16(racket.y);
    switch (field(racket, 4)) {
    case 0: return {x, y - kBallRadius};
    case 1: return {x, y + kBallRadius};
    case 2: return {x - kBallRadius, y};
    default: return {x + kBallRadius, y};
    }
}

bool holds(int x, int y, int w, int h, std::pair<int, int> point)
{
    return x < point.first && point.first < x + w && y < point.second && point.second < y + h;
}

// What is on in the first frame, before the ball can have moved: the triggers on from the start
// that fire at once (an initial trigger; a clear-zone trigger over nothing to clear; a positional
// trigger entered from the start whose box holds the ball), the events they start, what those
// switch on, and so on. `root` names, for each such event, the trigger it goes back to. False
// when an event started at once waits or does what could move the ball or switch anything off:
// then nothing is said.
bool onAtStart(const Document& doc, const std::vector<Trigger>& triggers,
               const std::map<int, std::vector<const Record*>>& events, std::pair<int, int> ball, std::vector<bool>& on,
               std::map<int, size_t>& root)
{
    const BrickCells blocks(doc, BrickCells::kKeepsClearBack);
    std::set<int> retargeted;
    for (const Record& r : doc.records)
        if (r.code == kDoTriggerEvent)
            retargeted.insert(field(r, 0));
    auto firesAtOnce = [&](const Trigger& t) {
        if (!t.dead.empty() || retargeted.count(t.r->id))
            return false;
        switch (t.r->code) {
        case 84: return true;
        case 81: return !blocks.inBox(*t.r, 1);
        case 80:
            return field(*t.r, 1) == 1 &&
                   holds(u16(t.r->x), u16(t.r->y), u16(field(*t.r, 2)), u16(field(*t.r, 3)), ball);
        default: return false;
        }
    };
    on.assign(triggers.size(), false);
    std::map<int, std::vector<size_t>> byId;
    for (size_t i = 0; i < triggers.size(); ++i)
        byId[triggers[i].r->id].push_back(i);
    std::vector<std::pair<int, size_t>> todo;  // event, the trigger it goes back to
    auto switchOn = [&](size_t i, size_t from) {
        if (on[i])
            return;
        on[i] = true;
        if (!triggers[i].zone() && firesAtOnce(triggers[i]) && events.count(triggers[i].event) &&
            root.emplace(triggers[i].event, from).second)
            todo.push_back({triggers[i].event, from});
    };
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].startsOn)
            switchOn(i, i);
    while (!todo.empty()) {
        const auto [event, from] = todo.back();
        todo.pop_back();
        for (const Record* a : events.at(event)) {
            if (a->code != kDoTrigger && a->code != kDoTriggerEvent && RecordName(a->code) != "do-text" &&
                RecordName(a->code) != "do-minimap" && RecordName(a->code) != "do-modifier" &&
                RecordName(a->code) != "do-max-speed")
                return false;
            if (a->code == kDoTrigger) {
                if (field(*a, 0) != 1)
                    return false;
                if (const auto it = byId.find(field(*a, 1)); it != byId.end())
                    for (const size_t i : it->second)
                        switchOn(i, from);
            }
        }
    }
    return true;
}

// The brick kind whose cells hold cell (x, y) as the game lays them, one after the other along
// the rows (a ring's middle is none of its own), -1 for none.
int brickAt(const Document& doc, int x, int y)
{
    int kind = -1;
    for (int cy = std::max(0, y - 2); cy <= y && cy < doc.height; ++cy)
        for (int cx = std::max(0, x - 2); cx <= x && cx < doc.width; ++cx) {
            const int tile = doc.tiles[size_t(cy * doc.width + cx)];
            const auto [w, h] = TileCells(tile);
            const bool middle = tile == bricktypes::kRing && x == cx + 1 && y == cy + 1;
            if (tile != -1 && x < cx + w && y < cy + h && !middle)
                kind = tile;
        }
    return kind;
}

}  // namespace

bool CheckPlayable(const Document& doc, const std::string& file, Error& error)
{
    auto fail = [&](int line, int text, std::vector<std::string> args = {}) {
        return refuse(error, file, line, 1, text, std::move(args));
    };
    auto failAt = [&](int line, int column, int text, std::vector<std::string> args = {}) {
        return refuse(error, file, line, column, text, std::move(args));
    };
    if (doc.width == 0 || doc.height == 0)
        return fail(doc.sizeLine, kEmptyMap);
    for (size_t i = 0; i < doc.tiles.size(); ++i)
        if (doc.tiles[i] != -1 && (doc.tiles[i] < 0 || doc.tiles[i] >= kTileCount)) {
            const int x = int(i % size_t(doc.width)), y = int(i / size_t(doc.width));
            fail(doc.mapLine ? doc.mapLine + 1 + y : doc.sizeLine, kNoKind, {num(doc.tiles[i]), num(kTileCount - 1)});
            error.column = doc.mapLine ? x * doc.cellChars + 1 : 1;
            return false;
        }
    // Bricks of more than one cell: inside the map, and (but for the ring, which holds what lies
    // in it) over empty cells only.
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x) {
            const int tile = doc.tiles[size_t(y * doc.width + x)];
            const auto [w, h] = TileCells(tile);
            if (w * h <= 1)
                continue;
            const int line = doc.mapLine ? doc.mapLine + 1 + y : doc.sizeLine;
            auto at = [&](int column, int text, std::vector<std::string> args) {
                fail(line, text, std::move(args));
                error.column = doc.mapLine ? column * doc.cellChars + 1 : 1;
                return false;
            };
            if (x + w > doc.width || y + h > doc.height)
                return at(x, kOffMap, {TileName(tile), num(w), num(h)});
            if (tile == bricktypes::kRing)
                continue;
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx)
                    if ((dx || dy) && doc.tiles[size_t((y + dy) * doc.width + x + dx)] != -1)
                        return at(x, kOverlap, {TileName(tile), num(w), num(h), num(dx), num(dy)});
        }
    // Where a line is missing: below the map (or the size line).
    const int after = doc.mapLine ? doc.mapLine + doc.height + 1 : doc.sizeLine + 1;
    const Record* racketLine = nullptr;
    const Record* plainEnemy = nullptr;  // the first enemy that is no boss
    const Record* stillSnake = nullptr;
    bool racket = false, foe = false, boss = false, otherBoss = false;
    const Record* snake = nullptr;     // the first Snake
    std::vector<const Record*> fires;  // what gives a fire ball
    int triggerCount = 0;              // slots of the game's trigger table taken so far
    for (const Record& r : doc.records) {
        const std::vector<std::string> fields = FieldNames(r.code);
        for (size_t f = 0; f < fields.size() && f < r.values.size(); ++f) {
            const Range range = fieldRange(fields[f]);
            if (r.values[f] < range.lo || r.values[f] > range.hi)
                return fail(r.line, kFieldRange,
                            {RecordName(r.code), fields[f], num(range.lo), num(range.hi), num(r.values[f])});
            // The game would read a negative size as a huge one.
            if (r.code == 40 && f < 2 && r.values[f] < 0)
                return failAt(r.line, columnOf(r, fields[f]), kZoneNegative, {num(r.id), fields[f], num(r.values[f])});
        }
        // The game makes triggers in the order of their lines and leaves out those past its table.
        const int kind = u16(field(r, 1));
        if (r.code == 40 || (r.code >= 80 && r.code <= 85))
            ++triggerCount;
        else if (r.code == 48)
            triggerCount += CAIEnemy::TriggersTaken(kind);
        if (triggerCount > CAIObject::kMaxTriggers)
            return fail(r.line, kTooManyTriggers,
                        {RecordName(r.code), num(triggerCount), num(CAIObject::kMaxTriggers)});
        if (r.code == 48) {
            boss = boss || CAIEnemy::EndsLevel(kind);
            if (!stillSnake && kind == CAIEnemy::KIND_SNAKE && u16(field(r, 6)) == 0)
                stillSnake = &r;
            if (!plainEnemy && !CAIEnemy::EndsLevel(kind))
                plainEnemy = &r;
        }
        if (r.code == 20 && !r.values.empty() && ItemName(r.values[0]).empty())
            return fail(r.line, kNoItem, {num(r.values[0]), num(kItemCount - 1)});
        if (r.code == 34 || r.code == 35) {
            racketLine = racketLine ? racketLine : &r;
            if (r.values.size() >= 7 && r.values[2] == 1 && r.values[5] == 1 && r.values[6] == 1)
                racket = true;
        }
        if (r.code == 22 || r.code == 48)
            foe = true;
        if ((r.code == 20 && !r.values.empty() && ItemName(r.values[0]) == "fire-ball") || r.code == 45 ||
            r.code == 46 || r.code == 47)
            fires.push_back(&r);
        if (r.code == 48 && kind == CAIEnemy::KIND_SNAKE)
            snake = snake ? snake : &r;
        otherBoss = otherBoss || (r.code == 48 && CAIEnemy::EndsLevel(kind) && kind != CAIEnemy::KIND_SNAKE);
    }
    // Paths are made as their records come: a path-start opens one, its path-end closes it. A
    // path-start while one is open is left out (its nodes run on into the open one), and one left
    // open is never made; past the game's tables a path is cut.
    const Record* openPath = nullptr;
    int paths = 0, pathNodes = 0;
    for (const Record& r : doc.records) {
        if (r.code == kPathStart && openPath)
            return fail(openPath->line, kPathUnended, {num(r.line), num(r.id)});
        if (r.code != kPathStart && !openPath)
            continue;
        if (r.code == kPathStart || r.code == kPathNode || r.code == kPathEnd) {
            if (++pathNodes > kLevelPathNodes)
                return fail(r.line, kTooManyPathNodes, {RecordName(r.code), num(pathNodes), num(kLevelPathNodes)});
        }
        if (r.code == kPathStart) {
            if (++paths > kLevelPaths)
                return fail(r.line, kTooManyPaths, {num(paths), num(kLevelPaths)});
            openPath = &r;
        } else if (r.code == kPathEnd) {
            openPath = nullptr;
        }
    }
    if (openPath)
        return fail(openPath->line, kPathNeverEnded, {num(openPath->id)});
    if (!racket) {
        if (racketLine)
            return fail(racketLine->line, kNotStartRacket, {RecordName(racketLine->code)});
        return fail(after, kNoRacket);
    }
    // The field a ball plays in: the map, and at least the screen's play area. The first ball
    // starts on the last racket that says start=1: it has to be on the field.
    const int fieldW = std::max(doc.width * kCell, Screen_Width() - 2 * Display_Border_Left());
    const int fieldH = std::max(doc.height * kCell, Level_Display_Height());
    for (auto r = doc.records.rbegin(); r != doc.records.rend(); ++r) {
        if ((r->code != 34 && r->code != 35) || field(*r, 2) != 1)
            continue;
        if (u16(r->x) > fieldW || u16(r->y) > fieldH)
            return failAt(r->line, columnOf(*r, u16(r->x) > fieldW ? "x" : "y"), kRacketOutside,
                          {RecordName(r->code), num(fieldW), num(fieldH)});
        break;
    }
    const bool breakable = std::any_of(doc.tiles.begin(), doc.tiles.end(), TileBreakable);
    if (!breakable && !foe)
        return fail(doc.sizeLine, kCannotWin);
    // The Snake's intro, a cinematic before the ball is given, ends only when it has crawled to
    // the end of a path, at its record's own speed. A way the level lacks it makes up from the
    // balls' paths; no speed it cannot.
    if (stillSnake)
        return failAt(stillSnake->line, columnOf(*stillSnake, stillSnake->columns.count("speed") ? "speed" : "kind"),
                      kSnakeStill, {});
    // The level ends when a ball reaches a win zone that is on: from the start, or switched on by
    // an event a trigger starts, and so on back to a trigger on from the start. A boss leaves
    // its own when it is beaten.
    // A ball is in a box (a win zone's, a positional trigger's) when its centre is. Its centre
    // keeps a radius off the field's edges, and it moves some pixels a frame: a box has to reach
    // past that band, and be a ball across one way or the other for a ball to land in it.
    enum Fit { kLands, kOffField, kAtEdge, kTooSmall };
    struct BoxFit {
        Fit fit = kLands;
        int w = 0, h = 0;    // of the field (off it), on the field (at its edge), where a centre can be
        const char* column;  // the field to mend
    };
    auto fit = [&](const Record& r, size_t wField) {
        const int x = u16(r.x), y = u16(r.y), w = u16(field(r, wField)), h = u16(field(r, wField + 1));
        const int onW = std::max(0, std::min(x + w, fieldW) - std::min(x, fieldW)),
                  onH = std::max(0, std::min(y + h, fieldH) - std::min(y, fieldH));
        const int inW = std::min(x + w, fieldW - kBallRadius) - std::max(x, kBallRadius),
                  inH = std::min(y + h, fieldH - kBallRadius) - std::max(y, kBallRadius);
        if (w == 0 || h == 0)
            return BoxFit{kTooSmall, 0, 0, w == 0 ? "width" : "height"};
        if (onW == 0 || onH == 0)
            return BoxFit{kOffField, fieldW, fieldH, onW == 0 ? "x" : "y"};
        if (inW <= 0 || inH <= 0) {
            // Off at the far edge, its place is at fault; at the near one, its size.
            const bool across = inW <= 0;
            const int at = across ? x : y, edge = across ? fieldW : fieldH;
            const char* column = at >= edge - kBallRadius ? (across ? "x" : "y") : (across ? "width" : "height");
            return BoxFit{kAtEdge, onW, onH, column};
        }
        if (std::max(inW, inH) < 2 * kBallRadius)
            return BoxFit{kTooSmall, inW, inH, inW <= inH ? "width" : "height"};
        return BoxFit{kLands, inW, inH, ""};
    };
    // Triggers that never fire whatever is switched on: a positional trigger no ball lands in, a
    // hit-bricks trigger over no brick a ball can hit.
    std::vector<Trigger> triggers = triggersOf(doc);
    const BrickCells hittable(doc, BrickCells::kHit);
    for (Trigger& t : triggers) {
        if (!t.dead.empty())
            continue;
        if (t.r->code == 80) {
            const BoxFit f = fit(*t.r, 2);
            const int text[] = {0, kTriggerOutside, kTriggerNarrow, kTriggerSmall};
            if (f.fit != kLands) {
                t.dead = f.column, t.deadText = text[f.fit];
                t.deadArgs = {num(f.w), num(f.h)};
                if (f.fit != kOffField)
                    t.deadArgs.push_back(num(2 * kBallRadius));
            }
        } else if (t.r->code == 83 && !hittable.inBox(*t.r, 1)) {
            t.dead = "x", t.deadText = kHitNoBrick;
        }
    }
    const Script script = scriptOf(doc, triggers);
    const std::vector<bool> reached = reach(triggers, script);
    auto sized = [](const Record& zone) { return u16(field(zone, 0)) > 0 && u16(field(zone, 1)) > 0; };
    auto reachable = [&](const Record& zone) { return sized(zone) && fit(zone, 0).fit == kLands; };
    auto zoneFault = [&](const Record& zone) {
        const std::string id = num(zone.id);
        if (!sized(zone))
            return failAt(zone.line, columnOf(zone, u16(field(zone, 0)) == 0 ? "width" : "height"), kZoneNoSize, {id});
        const BoxFit f = fit(zone, 0);
        if (f.fit == kOffField)
            return failAt(zone.line, columnOf(zone, f.column), kZoneOutside, {id, num(fieldW), num(fieldH)});
        return failAt(zone.line, columnOf(zone, f.column), f.fit == kAtEdge ? kZoneNarrow : kZoneSmall,
                      {id, num(f.w), num(f.h), num(2 * kBallRadius)});
    };
    auto usableOn = [&](const std::vector<bool>& on) {
        for (size_t i = 0; i < triggers.size(); ++i)
            if (triggers[i].zone() && on[i] && reachable(*triggers[i].r))
                return triggers[i].r;
        return static_cast<const Record*>(nullptr);
    };
    const Trigger* unusable = nullptr;  // the first zone that can come on but is no place to reach
    bool ends = boss, zoneEnds = false;
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (!triggers[i].zone() || !reached[i])
            continue;
        const bool usable = reachable(*triggers[i].r);
        ends = ends || usable;
        zoneEnds = zoneEnds || usable;
        if (!usable && !unusable)
            unusable = &triggers[i];
    }
    if (!ends && unusable)
        return zoneFault(*unusable->r);
    if (!ends) {
        const auto zone = std::find_if(triggers.begin(), triggers.end(), [](const Trigger& t) { return t.zone(); });
        if (zone == triggers.end() && plainEnemy)
            return failAt(plainEnemy->line, columnOf(*plainEnemy, "kind"), kNoBoss,
                          {num(plainEnemy->id), num(field(*plainEnemy, 1))});
        if (zone == triggers.end())
            return fail(after, kNeverEnds);
        // A step switching off again what its moment has just switched on, were it not there.
        std::vector<std::pair<Lit, const Moment*>> undone;
        std::set<const Record*> seen;
        for (const Moment& m : script.moments)
            for (const Lit& l : litBy(m))
                if (l.off && (seen.insert(l.off).second || !m.by.empty()))
                    undone.push_back({l, &m});
        // By line, and of one step the moment of triggers firing together first: it says more.
        std::stable_sort(undone.begin(), undone.end(), [](const auto& a, const auto& b) {
            return a.first.off->line != b.first.off->line ? a.first.off->line < b.first.off->line
                                                          : a.second->by.size() > b.second->by.size();
        });
        for (const auto& [l, m] : undone) {
            const Record* won = usableOn(reach(triggers, script, l.off));
            const auto what =
                std::find_if(triggers.begin(), triggers.end(), [&](const Trigger& t) { return t.r->id == l.id; });
            if (!won || what == triggers.end())
                continue;
            const std::string name = RecordName(what->r->code), id = num(what->r->id);
            const Record* onBy = l.onAt < m->by.size() ? triggers[m->by[l.onAt]].r : nullptr;
            const Record* offBy = l.offAt < m->by.size() ? triggers[m->by[l.offAt]].r : nullptr;
            if (onBy && offBy && onBy != offBy)
                return failAt(l.off->line, columnOf(*l.off, "p"), kFiredTogether,
                              {name, id, RecordName(onBy->code), num(onBy->id), RecordName(offBy->code), num(offBy->id),
                               num(won->id)});
            if (!what->zone() && (l.wait || l.paused))
                return failAt(l.off->line, columnOf(*l.off, "p"), kOffWhileRunning, {name, id, num(won->id)});
            if (what->zone() && l.wait) {
                // The frames it is on, and the wait that step would take to keep it on long enough.
                const size_t i = size_t(what - triggers.begin());
                int enough = kFrameMs;
                while (enough < 32767 - kFrameMs && zoneFrames(l, *m, triggers, i, l.wait, enough) < kZoneFrames)
                    enough += kFrameMs;
                return failAt(l.wait->line, columnOf(*l.wait, "p"), kNoWait,
                              {num(field(*l.wait, 0)), name, id, num(zoneFrames(l, *m, triggers, i)), num(kZoneFrames),
                               num(kFrameMs), num(l.off->line), num(won->id), num(enough - kFrameMs)});
            }
            return failAt(l.off->line, columnOf(*l.off, "p"), kSwitchedOffAgain, {name, id, num(won->id)});
        }
        // Name the trigger that would start an event switching the zone on, were it on or able.
        const int id = zone->r->id;
        std::set<int> switching;  // events with a step switching the zone on
        for (const auto& [event, actions] : script.events)
            if (std::any_of(actions.begin(), actions.end(), [&](const Record* a) {
                    return a->code == kDoTrigger && field(*a, 0) == 1 && field(*a, 1) == id;
                }))
                switching.insert(event);
        for (const Trigger& t : triggers) {
            if (t.zone() || !switching.count(t.event))
                continue;
            const size_t i = size_t(&t - triggers.data());
            if (!reached[i])
                return failAt(t.r->line, columnOf(*t.r, "enabled"), kTriggerOff,
                              {RecordName(t.r->code), num(t.r->id), num(id)});
            if (t.deadText == kTriggerNeverFires)
                return failAt(t.r->line, columnOf(*t.r, t.dead), kTriggerNeverFires,
                              {RecordName(t.r->code), num(t.r->id), num(id), t.dead});
            if (!t.dead.empty()) {
                std::vector<std::string> args{RecordName(t.r->code), num(t.r->id)};
                args.insert(args.end(), t.deadArgs.begin(), t.deadArgs.end());
                args.push_back(num(id));
                return failAt(t.r->line, columnOf(*t.r, t.dead), t.deadText, std::move(args));
            }
        }
        return failAt(zone->r->line, columnOf(*zone->r, "enabled"), kZoneOff, {num(id), num(id)});
    }
    // A level won in its first frame, before the ball has left its racket, is no level: a win
    // zone on by then (from the start, or through triggers that fire at once) over the ball.
    const Record* startRacket = nullptr;
    for (const Record& r : doc.records)
        if ((r.code == 34 || r.code == 35) && field(r, 2) == 1)
            startRacket = &r;
    std::vector<bool> onNow;
    std::map<int, size_t> root;
    if (startRacket && onAtStart(doc, triggers, script.events, ballAtStart(*startRacket), onNow, root)) {
        const std::pair<int, int> ball = ballAtStart(*startRacket);
        for (size_t i = 0; i < triggers.size(); ++i) {
            const Record& zone = *triggers[i].r;
            if (!triggers[i].zone() || !onNow[i] ||
                !holds(u16(zone.x), u16(zone.y), u16(field(zone, 0)), u16(field(zone, 1)), ball))
                continue;
            if (triggers[i].startsOn)
                return failAt(zone.line, columnOf(zone, "enabled"), kWonAtOnce, {num(zone.id)});
            // The trigger the chain that switched it on goes back to.
            const Record* first = nullptr;
            for (const auto& [event, from] : root)
                for (const Record* a : script.events.at(event))
                    if (a->code == kDoTrigger && field(*a, 1) == zone.id &&
                        (!first || triggers[from].r->line < first->line))
                        first = triggers[from].r;
            if (!first)
                continue;
            if (first->code == 81)
                return failAt(first->line, 1, kWonAtOnceClear, {num(first->id), num(zone.id)});
            return failAt(first->line, 1, kWonAtOnceTrigger, {RecordName(first->code), num(first->id), num(zone.id)});
        }
    }
    // Freeze bricks count towards the win, and only a fire ball breaks them; only a fire ball in
    // its mouth beats the Snake. An item lies in the brick under it and falls when that breaks: on
    // no such brick, it is never there, and in a freeze brick it waits for a fire ball itself. A
    // vortex cannon or a change-ball box works where a ball comes, switched on, and a box only of
    // the fire kind; a ball held in the pull of turbos catches fire too (a Snake's mouth switches
    // them on).
    const int freeze = TileByName("freeze");
    const BrickCells drops(doc, BrickCells::kDrops);
    std::set<int> modifiersOn;  // ids a do-modifier step of an event that can start switches on
    for (const auto& [event, steps] : script.events) {
        const std::vector<size_t>& by = script.moments[script.ofEvent.at(event)].starters;
        if (std::none_of(by.begin(), by.end(), [&](size_t i) { return reached[i] && triggers[i].dead.empty(); }))
            continue;
        for (const Record* a : steps)
            if (a->code == kDoModifier && field(*a, 0) == 1)
                modifiersOn.insert(field(*a, 1));
    }
    struct FireFault {
        int text = 0;
        const char* column = "";
        std::vector<std::string> args;
    };
    auto fault = [&](const Record& r) -> std::optional<FireFault> {
        if (r.code == 20) {
            if (brickAt(doc, u16(r.x) / kCell, u16(r.y) / kCell) == freeze)
                return FireFault{kFireInFreeze, "x", {}};
            if (!drops.underPoint(r))
                return FireFault{kFireNoBrick, "x", {}};
            return std::nullopt;
        }
        const bool off = r.code == 46 ? fit(r, 0).fit == kOffField || fit(r, 0).fit == kAtEdge
                                      : u16(r.x) >= fieldW || u16(r.y) >= fieldH;
        if (off) {
            const char* column = r.code == 46 ? fit(r, 0).column : u16(r.x) >= fieldW ? "x" : "y";
            return FireFault{kFireOutside, column, {RecordName(r.code), num(fieldW), num(fieldH)}};
        }
        if (r.code == 46 && !(CAIBall::ChangeBoxPower(u16(field(r, 2))) & CAIBall::POWER_FIRE))
            return FireFault{kFireNotFire, "power", {num(field(r, 2)), num(kFirePower)}};
        const size_t enabled = r.code == 46 ? 4 : r.code == 45 ? 1 : 0;
        if (field(r, enabled) != 1 && !modifiersOn.count(r.id) && !(r.code == 45 && snake))
            return FireFault{kFireOff, "enabled", {RecordName(r.code), num(r.id)}};
        return std::nullopt;
    };
    const bool fire = std::any_of(fires.begin(), fires.end(), [&](const Record* r) { return !fault(*r); });
    if (snake && !zoneEnds && !otherBoss && !fire)
        return failAt(snake->line, columnOf(*snake, "kind"), kSnakeNoFire, {num(snake->id)});
    if (std::find(doc.tiles.begin(), doc.tiles.end(), freeze) == doc.tiles.end())
        return true;
    if (fires.empty()) {
        const auto line = doc.legendLines.find(freeze);
        return fail(line != doc.legendLines.end() ? line->second : doc.sizeLine, kFreeze);
    }
    if (!fire) {
        const Record& r = *fires.front();
        const FireFault f = *fault(r);
        return failAt(r.line, columnOf(r, f.column), f.text, f.args);
    }
    return true;
}

std::pair<int, int> TileCells(int tile) { return bricktypes::Cells(tile); }

std::vector<uint8_t> Build(const Document& doc)
{
    const int w = std::clamp(doc.width, 0, 255), h = std::clamp(doc.height, 0, 255);
    std::vector<Layer> layers = doc.layers;
    // Static bricks are drawn on the top tile layer: a level without one gets one of its size,
    // every cell empty.
    if (layers.empty() && !doc.noLayers && w > 0 && h > 0)
        layers.push_back({w, h, std::vector<uint8_t>(size_t(w) * size_t(h), 0xFF)});
    std::vector<uint8_t> out{uint8_t(w), uint8_t(h), 0, 0, uint8_t(std::min<size_t>(layers.size(), 255))};
    for (int i = 0; i < w * h; ++i)
        put16(out, size_t(i) < doc.tiles.size() ? doc.tiles[size_t(i)] : -1);
    for (size_t l = 0; l < layers.size() && l < 255; ++l) {
        const Layer& layer = layers[l];
        out.push_back(uint8_t(layer.w));
        out.push_back(uint8_t(layer.h));
        for (size_t c = 0; c < size_t(layer.w) * size_t(layer.h); ++c)
            out.push_back(c < layer.cells.size() ? layer.cells[c] : 0xFF);
    }
    for (const Record& r : doc.records) {
        if (r.code == 1) {
            out.push_back(1);
            put16(out, r.values.empty() ? 0 : r.values[0]);
            continue;
        }
        const SLevelRecordKind* kind = FindLevelRecordKind(r.code);
        const bool script = isScript(r.code);
        if (!kind && !script)
            continue;
        out.push_back(uint8_t(r.code));
        out.push_back(uint8_t(r.id));
        put16(out, r.x);
        put16(out, r.y);
        if (script) {
            const size_t n = std::min<size_t>(r.values.size(), 255);
            out.push_back(uint8_t(n));
            for (size_t i = 0; i < n; ++i)
                put16(out, r.values[i]);
        } else {
            out.push_back(uint8_t(r.b6));
            for (int f = 0; f < (kind->size - 7) / 2; ++f)
                put16(out, size_t(f) < r.values.size() ? r.values[size_t(f)] : 0);
        }
    }
    return out;
}

bool Read(const uint8_t* b, size_t size, Document& doc, std::string* why)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    doc = Document{};
    if (size < 5)
        return fail("a level item has at least 5 bytes, this one " + std::to_string(size));
    const int w = b[0], h = b[1];
    int layers = b[4];
    const size_t mapEnd = 5 + size_t(2 * w * h);
    if (mapEnd > size)
        return fail("the " + std::to_string(w) + " x " + std::to_string(h) + " map runs past the item's " +
                    std::to_string(size) + " bytes");
    doc.width = w, doc.height = h;
    if (b[2] || b[3])
        doc.header.push_back("# bytes 2 and 3 are not read: " + std::to_string(b[2]) + " " + std::to_string(b[3]));
    for (int i = 0; i < w * h; ++i)
        doc.tiles.push_back(LevelS16(b, 5 + 2 * i));
    size_t pos = mapEnd;
    doc.noLayers = layers == 0 && w > 0 && h > 0;
    // The one empty layer of the map's size is what a text without a layer line compiles to.
    bool implied =
        layers == 1 && w > 0 && h > 0 && pos + 2 + size_t(w) * size_t(h) <= size && b[pos] == w && b[pos + 1] == h;
    for (size_t i = 0; implied && i < size_t(w) * size_t(h); ++i)
        implied = b[pos + 2 + i] == 0xFF;
    if (implied) {
        pos += 2 + size_t(w) * size_t(h);
        layers = 0;
    }
    for (int l = 0; l < layers; ++l) {
        if (pos + 2 > size || pos + 2 + size_t(b[pos]) * b[pos + 1] > size)
            return fail("tile layer " + std::to_string(l) + " runs past the item's end");
        Layer layer;
        layer.w = b[pos], layer.h = b[pos + 1];
        layer.cells.assign(b + pos + 2, b + pos + 2 + size_t(layer.w) * size_t(layer.h));
        pos += 2 + layer.cells.size();
        doc.layers.push_back(std::move(layer));
    }
    const int end = int(size);
    while (int(pos) < end) {
        const int at = int(pos);
        const int length = LevelRecordSize(b, at, end);
        const int code = b[at];
        if (length == 0) {
            doc.tail = std::to_string(end - at) + " bytes not read from here: code " + std::to_string(code) +
                       (FindLevelRecordKind(code) || isScript(code) ? " cut by the item's end" : " has no size");
            break;
        }
        Record r;
        r.code = code;
        if (code == 1) {
            r.values = {LevelS16(b, at + 1)};
        } else {
            r.id = b[at + 1];
            r.x = LevelS16(b, at + 2);
            r.y = LevelS16(b, at + 4);
            if (isScript(code)) {
                for (int i = 0; i < b[at + 6]; ++i)
                    r.values.push_back(LevelS16(b, at + 7 + 2 * i));
            } else {
                r.b6 = b[at + 6];
                for (int f = 7; f + 2 <= length; f += 2)
                    r.values.push_back(LevelS16(b, at + f));
            }
        }
        doc.records.push_back(std::move(r));
        pos += size_t(length);
    }
    return true;
}

std::string Write(const Document& doc)
{
    std::ostringstream o;
    for (const std::string& h : doc.header)
        o << h << "\n";
    const int w = doc.width, h = doc.height;
    if (doc.location >= 0)
        o << "location " << doc.location << "\n";
    if (doc.clock >= 0)
        o << "clock " << doc.clock << "\n";
    if (doc.music >= 0)
        o << "music " << doc.music << "\n";
    o << "size " << w << " " << h << "\n";
    // Names for the tiles in order of first appearance: a character each while they last, and
    // only a map of more different tiles takes two or three characters a cell ("cells N").
    static const char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@^_~|()[]{}";
    constexpr int kNames = int(sizeof kChars) - 1;
    std::map<int, int> order;  // tile -> its rank of appearance
    const size_t cells = std::min(doc.tiles.size(), size_t(w) * size_t(h));
    for (size_t i = 0; i < cells; ++i)
        if (doc.tiles[i] != -1)
            order.emplace(doc.tiles[i], int(order.size()));
    int cell = int(order.size()) <= kNames ? 1 : int(order.size()) <= kNames * kNames ? 2 : 3;
    // The letters a player chose stay, when they all are of one width the map can take.
    const int chosen = doc.legendNames.empty() ? 0 : int(doc.legendNames.begin()->second.size());
    bool keep = chosen >= cell && chosen <= 3;
    for (const auto& [tile, letters] : doc.legendNames)
        keep = keep && int(letters.size()) == chosen && letters != std::string(letters.size(), '.');
    if (keep)
        cell = chosen;
    auto generated = [&](int rank) {
        std::string s;
        for (int k = 0; k < cell; ++k, rank /= kNames)
            s.push_back(kChars[rank % kNames]);
        return s;
    };
    std::vector<int> byRank(order.size());
    for (const auto& [v, rank] : order)
        byRank[size_t(rank)] = v;
    std::map<int, std::string> names;  // tile -> its letters
    std::map<std::string, int> taken;
    if (keep)
        for (const int t : byRank)
            if (const auto it = doc.legendNames.find(t); it != doc.legendNames.end() && !taken.count(it->second))
                names[t] = it->second, taken[it->second] = t;
    for (int rank = 0, next = 0; rank < int(byRank.size()); ++rank) {
        if (names.count(byRank[size_t(rank)]))
            continue;
        std::string n = generated(next++);
        while (taken.count(n))
            n = generated(next++);
        names[byRank[size_t(rank)]] = n;
        taken[n] = byRank[size_t(rank)];
    }
    if (cell > 1)
        o << "cells " << cell << "\n";
    for (const int t : byRank) {
        const std::string kind = TileName(t);
        o << "legend " << names[t] << " " << (kind.empty() ? std::to_string(t) : kind) << "\n";
    }
    for (const std::string& note : doc.notesBeforeMap)
        o << note << "\n";
    o << "map\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            const int v = i < doc.tiles.size() ? doc.tiles[i] : -1;
            o << (v == -1 ? std::string(size_t(cell), '.') : names[v]);
        }
        o << "\n";
    }
    if (doc.noLayers && doc.layers.empty() && w > 0 && h > 0)
        o << "layers 0\n";
    for (const Layer& layer : doc.layers) {
        o << "layer " << layer.w << " " << layer.h << "\n";
        char hex[4];
        size_t c = 0;
        for (int y = 0; y < layer.h; ++y) {
            for (int x = 0; x < layer.w; ++x, ++c) {
                std::snprintf(hex, sizeof hex, x ? " %02x" : "%02x", c < layer.cells.size() ? layer.cells[c] : 0xFF);
                o << hex;
            }
            o << "\n";
        }
    }
    for (const Record& r : doc.records) {
        const std::string kind = RecordName(r.code);
        if (kind.empty())
            continue;
        for (const std::string& note : r.before)
            o << note << "\n";
        o << WriteRecord(r) << "\n";
    }
    for (const std::string& note : doc.notesAtEnd)
        o << note << "\n";
    if (!doc.tail.empty())
        o << "# " << doc.tail << "\n";
    return o.str();
}

std::string WriteRecord(const Record& r)
{
    std::ostringstream o;
    o << RecordName(r.code);
    if (r.code == 1) {
        o << " v=" << (r.values.empty() ? 0 : r.values[0]);
        return o.str();
    }
    if (isScript(r.code)) {
        if (r.id || r.code == kLevelEventCode)
            o << " id=" << r.id;
        if (r.x || r.y)
            o << " x=" << r.x << " y=" << r.y;
        o << " p=";
        for (size_t i = 0; i < r.values.size(); ++i)
            o << (i ? "," : "") << r.values[i];
        return o.str();
    }
    o << " id=" << r.id << " x=" << r.x << " y=" << r.y;
    if (r.b6)
        o << " b6=" << r.b6;
    const std::vector<std::string> fields = FieldNames(r.code);
    for (size_t f = 0; f < fields.size(); ++f) {
        const int v = f < r.values.size() ? r.values[f] : 0;
        o << " " << fields[f] << "=";
        const std::string item = r.code == 20 && fields[f] == "item" ? ItemName(v) : std::string();
        if (item.empty())
            o << v;
        else
            o << item;
    }
    return o.str();
}

std::string Convert(std::string_view text, const Document& doc)
{
    std::map<int, const Record*> records;  // line -> the record read there
    for (const Record& r : doc.records)
        if (r.line > 0)
            records[r.line] = &r;
    std::string out;
    size_t start = 0;
    for (int n = 1; start < text.size(); ++n) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        const size_t hash = line.find('#');
        const std::string comment = hash == std::string::npos ? "" : line.substr(hash);
        const std::string body = line.substr(0, hash);
        if (const auto it = records.find(n); it != records.end()) {
            line = WriteRecord(*it->second) + (comment.empty() ? "" : "  " + comment);
        } else if (const std::vector<Word> w = words(body);
                   w.size() == 3 && w[0].text == "legend" && TileByName(w[2].text) < 0) {
            // A kind by its number gets its name, where it has one.
            const std::optional<long> v = number(w[2].text);
            const std::string name = v && *v >= 0 && *v < kTileCount ? TileName(int(*v)) : "";
            if (!name.empty())
                line = line.substr(0, size_t(w[2].column - 1)) + name +
                       line.substr(size_t(w[2].column - 1) + w[2].text.size());
        }
        out += line + (cr ? "\r" : "") + (last ? "" : "\n");
    }
    return out;
}

std::vector<uint8_t> Compile(std::string_view text, const std::string& file, Error* error, bool playable)
{
    Document doc;
    Error local;
    Error& e = error ? *error : local;
    if (!Parse(text, file, doc, e))
        return {};
    if (playable && !CheckPlayable(doc, file, e))
        return {};
    return Build(doc);
}

std::vector<uint8_t> Compile(std::string_view text, std::string* error)
{
    Error e;
    std::vector<uint8_t> bytes = Compile(text, "", &e, false);
    if (bytes.empty() && error)
        *error = e.Text();
    return bytes;
}

bool Print(const uint8_t* bytes, size_t size, std::string& out, std::string* why)
{
    Document doc;
    if (!Read(bytes, size, doc, why))
        return false;
    out = Write(doc);
    return true;
}

}  // namespace leveltext
