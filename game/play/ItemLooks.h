// What an item of ids 1-50 shows and plays, in one table: the glow it falls with, the effect and
// the sound of its catch. An id's class (0 bonus, 1 malus, 2 add-on) comes from the item table,
// so each row gives a value per class; ids without a row take the first row's values. Gifts and
// the star (ids above 50) have no glow and catch with effect 78 and sound 123.
#pragma once

#include <cstdint>

namespace items {

enum EColour : int8_t { BLUE, RED, GREEN, SILVER, GOLD };

struct SLook {
    int8_t id;
    EColour glow[3];    // by class; a malus has only red, silver, green and gold glows
    EColour effect[3];  // the catch effect, by class
    int16_t sound[2];   // bonus or add-on, malus; -1 plays nothing
};

// clang-format off
inline constexpr SLook kLooks[] = {
    // id  glow: bonus  malus   add-on   effect: bonus malus  add-on   sound: bonus malus
    { 0, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {123, -1}},   // any other id
    { 1, {GOLD,   RED,    BLUE},   {RED,    BLUE,   BLUE},   {128, -1}},
    { 2, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {115, 174}},
    { 3, {GREEN,  RED,    BLUE},   {GREEN,  BLUE,   BLUE},   {160, -1}},
    { 4, {GREEN,  RED,    BLUE},   {GREEN,  BLUE,   BLUE},   {157, -1}},
    { 5, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {123, 177}},
    { 6, {BLUE,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {156, -1}},
    { 8, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {155, -1}},
    { 9, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {151, -1}},
    {10, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {159, -1}},
    {11, {GOLD,   RED,    RED},    {BLUE,   BLUE,   RED},    {153, -1}},
    {12, {GOLD,   SILVER, BLUE},   {BLUE,   SILVER, BLUE},   {123, 172}},
    {14, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {154, -1}},
    {16, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {123, 179}},
    {18, {GREEN,  RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {141, -1}},
    {20, {GOLD,   RED,    SILVER}, {BLUE,   BLUE,   BLUE},   {150, -1}},
    {22, {RED,    RED,    BLUE},   {RED,    BLUE,   BLUE},   {145, -1}},
    {23, {SILVER, RED,    BLUE},   {SILVER, BLUE,   BLUE},   {142, -1}},
    {24, {GOLD,   GREEN,  BLUE},   {BLUE,   GREEN,  BLUE},   {123, 173}},
    {25, {SILVER, RED,    BLUE},   {SILVER, BLUE,   BLUE},   {148, -1}},
    {26, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {146, -1}},
    {27, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {123, 167}},
    {28, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {123, 175}},
    {29, {GOLD,   RED,    BLUE},   {BLUE,   RED,    BLUE},   {123, 178}},
    {30, {GOLD,   GOLD,   BLUE},   {BLUE,   GOLD,   BLUE},   {123, -1}},
    {31, {GOLD,   GOLD,   BLUE},   {BLUE,   GOLD,   BLUE},   {123, 176}},
    {32, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {144, -1}},
    {33, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {147, -1}},
    {34, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {123, 174}},
    {35, {GOLD,   RED,    SILVER}, {BLUE,   BLUE,   SILVER}, {143, -1}},
    {36, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {139, -1}},
    {37, {GOLD,   RED,    BLUE},   {BLUE,   BLUE,   BLUE},   {139, -1}},
};
// clang-format on

// The row of an id; ids without one (and ids outside 1-50) read the first row.
inline const SLook& Look(int id)
{
    for (const SLook& l : kLooks)
        if (l.id == id && id != 0)
            return l;
    return kLooks[0];
}

}  // namespace items
