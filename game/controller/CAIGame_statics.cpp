// Definitions of the controller's statics and InitializeVariable, both from CAIGame_statics.inc.
#include <algorithm>
#include <type_traits>

#include "game/controller/CAIGame.h"

// Each entry of the .inc becomes a definition here: a value takes its start, an array is
// zero-filled whatever its start, and an object is default-constructed.
#define QX_VALUE(type, name, start) type CAIGame::name = start;
#define QX_ARRAY(type, name, dims, start) type CAIGame::name dims = {};
#define QX_OBJECT(type, name) type CAIGame::name;
#include "game/controller/CAIGame_statics.inc"
#undef QX_VALUE
#undef QX_ARRAY
#undef QX_OBJECT

const uint8_t CAIGame::__temp_order_1000[3] = {0, 1, 3};
const uint8_t CAIGame::__temp_order_0100[3] = {2, 1, 5};
const uint8_t CAIGame::__temp_order_0010[3] = {6, 7, 3};
const uint8_t CAIGame::__temp_order_0001[3] = {8, 7, 5};

namespace {

template <class A, class V>
void fillAll(A& array, V value)
{
    using E = std::remove_all_extents_t<A>;
    E* first = reinterpret_cast<E*>(&array);
    std::fill(first, first + sizeof(A) / sizeof(E), E(value));
}

}  // namespace

void CAIGame::InitializeVariable()
{
#define QX_VALUE(type, name, start) name = start;
// Arrays get their start only here, and fillAll flattens every dimension, so an int[4][3] has all
// 12 elements set.
#define QX_ARRAY(type, name, dims, start) fillAll(name, start);
// Objects are not touched, so they keep their state across a reset.
#define QX_OBJECT(type, name)
#include "game/controller/CAIGame_statics.inc"
#undef QX_VALUE
#undef QX_ARRAY
#undef QX_OBJECT
    // This must come after the bulk reset above, which would otherwise overwrite this first
    // element.
    __temp_size[0] = 256;
    // The level drawing's default optimisation: first two words clear.
    g_OptimizeFlag[0] = g_OptimizeFlag[1] = 0;
}
