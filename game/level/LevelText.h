// The level text form: a level item (or a brick template, whose layout is a level's without
// layers) as a few lines a designer reads, compiled into the item's bytes and printed back from
// them. The game compiles a player's files with it at run time, the data builder the shipped ones.
//
//   # a comment (comment lines above the size line are kept as the level's header)
//   size W H                 map width and height in cells (templates: T R)
//   cells N                  only for maps of more different tiles than there are characters:
//                            each map cell (and legend name) takes N characters, 2 or 3
//   legend C KIND            character C stands for brick kind KIND (plain-red, metal, ...; a
//                            number is read too); '.' is always empty
//   map                      then H lines of exactly W cells
//   layer w h                a tile layer, then h lines of w hex bytes; a text without one (and a
//                            map of at least one cell) gets one of the map's size, every cell ff
//   layers 0                 no tile layer at all (templates)
//   KIND id= x= y= FIELD=    one object record a line, in stream order, by its kind's name and
//                            its fields' names (single-racket id=1 x=300 y=768 range=510 ...);
//                            fields left out are 0
//   event id= p=1,2          a script record: `event` or an action `do-...`, its values
//   value v=                 the one-value record
//   location N, clock S, music T   (before size) how a player's level is played: its
//                            location 0-6, its clock in seconds 30-900, its music 0-12
//
// Values are signed 16-bit numbers; `item=` takes an item's name. The older numeric form
// (`rec CODE id= x= y= f7= ...`, `legend C 12`, values up to 65535) is still read, never written.
#pragma once

#include "game/level/BrickTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leveltext {

// Where and why a text was refused: "FILE:LINE:COLUMN: what was expected". A fault of the
// compiler's is also a text of the game's string table, so that the editor says it in the
// player's language: `text` is its id (0 for a line of the system's) and `args` fill its %s and
// %d in order; `message` is its English.
struct Error {
    std::string file;
    int line = 0, column = 0;  // 1-based; 0 when the whole file is meant
    std::string message;
    int text = 0;
    std::vector<std::string> args;
    std::string Text() const;
};

// Faults of reading a player's files and of a set's "set.txt", by their ids in the string table
// (the compiler's own are its business).
enum EFileFault : int {
    kFileTooLarge = 1314,  // "is larger than %d KB"
    kCannotRead = 1366,
    kIsMissing = 1367,
    kNoFile = 1368,
    kNeedsText,
    kOrderNotInFolder,
    kOrderTwice,
    kOrderTooLong,
    kUnknownSetLine,
    kOrderMissing,
};
// A fault of the string table's: its English, filled with `args`, is the message.
Error Fault(const std::string& file, int line, int column, int text, std::vector<std::string> args = {});

// The compiler's faults as the string table holds them: id and English.
struct FaultText {
    int id;
    const char* english;
};
const std::vector<FaultText>& FaultTexts();

// A fault's text with its arguments: each %s or %d takes the next one ("" when they run out).
std::string Fill(std::string_view format, const std::vector<std::string>& args);

struct Record {
    int code = 0;
    int id = 0, x = 0, y = 0;            // x and y as stored (16 bits), signed
    int b6 = 0;                          // the unused byte 6 of a fixed-size record
    std::vector<int> values;             // the 16-bit fields from byte 7 (signed), a script's values, or the
                                         // one value of code 1
    int line = 0;                        // where it was read; 0 when made in code
    std::map<std::string, int> columns;  // where each field written was read (1-based), by its name
    std::vector<std::string> before;     // comment lines just above it, each with its '#'
};

struct Layer {
    int w = 0, h = 0;
    std::vector<uint8_t> cells;  // w * h
};

// A level as its text holds it.
struct Document {
    std::vector<std::string> header;  // comment lines above the size line, each with its '#'
    int width = 0, height = 0;
    std::vector<int> tiles;  // width * height, row by row; -1 empty
    bool noLayers = false;   // "layers 0"
    std::vector<Layer> layers;
    std::vector<Record> records;
    // How a player's level is played, which its item does not hold ("location N", "clock S",
    // "music T" lines before the size line); -1 when not given.
    int location = -1;  // 0-6: scene, host and brick colours (else the background-element's set)
    int clock = -1;     // seconds on the level's clock, 30-900 (else the location's)
    int music = -1;     // 0-12: music id 4 + T (else the location's)
    std::string tail;   // what printing an item could not read past, as a comment
    int sizeLine = 1;   // the size line: where a fault of the whole level is reported
    int mapLine = 0;    // the map line, when there is one
    int cellChars = 1;  // characters a map cell takes
    // The legend as written: a tile's characters and the line naming it (its first), so that a
    // file written again keeps the player's letters and a fault of a kind names its line.
    std::map<int, std::string> legendNames;
    std::map<int, int> legendLines;
    // Comment lines below the size line that stand above no record: printed before the map
    // (those above it) or at the end.
    std::vector<std::string> notesBeforeMap, notesAtEnd;
    int lineCount = 0;
};

// The largest level text read, by the game and the tools alike.
constexpr size_t kMaxTextBytes = 256 * 1024;
// The game's path tables hold 50 paths of 140 nodes in all; the balls' own 30 paths, two nodes
// each, come first.
constexpr int kLevelPaths = 50 - 30, kLevelPathNodes = 140 - 2 * 30;

// Reads a text: every line, name and value checked. `file` names it in the error.
bool Parse(std::string_view text, const std::string& file, Document& doc, Error& error);

// What a level the game plays needs besides a well-formed text: a racket the first ball starts
// on, something to break or beat, tiles the game has. The error names the line at fault.
bool CheckPlayable(const Document& doc, const std::string& file, Error& error);

// The item's bytes of a document (records with fewer values than their kind holds get 0s).
std::vector<uint8_t> Build(const Document& doc);

// A document from an item's bytes; false with *why when the map or a layer runs past its end.
// Records after a code without a size are not read: `tail` says how many bytes remain.
bool Read(const uint8_t* bytes, size_t size, Document& doc, std::string* why = nullptr);

// The named text form of a document: header, size, legend (the letters of legendNames where they
// fit, the others in order of first appearance in the map), map, layers, every field of every
// record, each comment where it stood.
std::string Write(const Document& doc);

// Parse (and, for a level the game is to play, CheckPlayable) then Build: empty on failure.
std::vector<uint8_t> Compile(std::string_view text, const std::string& file, Error* error, bool playable);
// The form's checks only, the fault as one line ("line N, column C: reason"): for the tools.
std::vector<uint8_t> Compile(std::string_view text, std::string* error = nullptr);

// One record's line in the named form, every field written.
std::string WriteRecord(const Record& r);

// The text with its records in the named form with every field, and numeric legend kinds named;
// every other line (comments, the play lines, the map and its letters) kept as written.
std::string Convert(std::string_view text, const Document& doc);

// Read then Write.
bool Print(const uint8_t* bytes, size_t size, std::string& out, std::string* why = nullptr);

constexpr int kTileCount = bricktypes::kTiles;  // every tile has a name
constexpr int kItemCount = 79;                  // item values 0-78 have names

// The names the form knows: brick kinds (tile t, -1 when unknown), items (record 20's `item`,
// the stored value, -1 when unknown), record kinds (code, -1 when unknown).
int TileByName(std::string_view name);
std::string TileName(int tile);  // "" for a tile without a name (printed as its number)
int ItemByName(std::string_view name);
std::string ItemName(int value);
int RecordByName(std::string_view name);
std::string RecordName(int code);
std::vector<std::string> FieldNames(int code);  // the fields from byte 7, in order
bool TileBreakable(int tile);                   // a ball can break it: it counts towards a win
std::pair<int, int> TileCells(int tile);        // the cells a brick takes from its top-left one: w, h

}  // namespace leveltext
