// The object records of a level item: one table of every code the game reads, with its size and
// the names of its fields, shared by the pre-scan, the record loop, the tools and the writer.
// A record starts with its code byte; most then hold an editor id (byte 1), x and y in pixels
// (bytes 2-5), an unused byte 6 and 16-bit fields from byte 7 on, named by their offset (f7, f9 ...).
// Script records (code 100 "d" and 105-125 "i".."}") hold code, id, four bytes, a count n and n
// 16-bit values. Every 16-bit value is little-endian.
#pragma once

#include <cstdint>
#include <string>

struct SLevelRecordKind {
    int code;
    int size;  // bytes, the code included
    const char* name;
    const char* fields;  // what f7, f9 ... hold, space-separated
};

// The kind of a fixed-size code, or null (script codes and codes without a size).
const SLevelRecordKind* FindLevelRecordKind(int code);
const SLevelRecordKind* LevelRecordKinds(int& count);  // the table, in code order

// Script codes: an event, and the actions it runs.
constexpr int kLevelEventCode = 100;
constexpr int kLevelFirstActionCode = 0x69, kLevelLastActionCode = 0x7D;
bool IsLevelScriptCode(int code);

// The size of the record at `pos` of bytes [0, end): 0 when its code has no size or the record
// does not fit before `end` (either ends the stream).
int LevelRecordSize(const uint8_t* bytes, int pos, int end);

// Little-endian 16-bit value at pos (unsigned); the caller has checked pos + 2 <= size.
inline int LevelU16(const uint8_t* bytes, int pos) { return bytes[pos] | bytes[pos + 1] << 8; }
inline int LevelS16(const uint8_t* bytes, int pos) { return int16_t(uint16_t(LevelU16(bytes, pos))); }

// What a level item holds outside its format's ranges, named by the item last read as the data
// folder names it ("16/level01.bin: ..."), once a run.
void ReportLevelFile(const std::string& why);
