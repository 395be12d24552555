/*
 * Constant tables, each indexed by a shader parameter value type, that give an element's byte
 * size, the value types it converts with, its component type and its component count. The entries
 * follow the value type order that the conversion table spells out: UBYTE, INT to INT4, FLOAT to
 * FLOAT4, the three matrices, the four samplers, COLOR, COLORF and LIGHT. Adding a type means
 * adding one entry at the same position in all four tables.
 */
#include "engine/video/material/detail/SShaderParameterTypeInspection.h"

namespace pravik::video::detail {

namespace {
// Size given to sampler and light elements, which hold a counted handle one pointer wide.
constexpr unsigned char kRef = sizeof(void*);
// One bit per value type, so every type used in these masks must have an index below 32.
constexpr unsigned int bit(unsigned v) { return 1u << v; }
// The colour family: each of float4, color and colorf converts with the other two, matching
// storeElement and loadElement.
constexpr unsigned int kColors = bit(ESPVT_FLOAT4) | bit(ESPVT_COLOR) | bit(ESPVT_COLORF);
constexpr unsigned int kScalars = bit(ESPVT_INT) | bit(ESPVT_FLOAT);
}  // namespace

// Bytes in one element: FLOAT3 takes 12 (three 4-byte floats), COLOR 4, COLORF 16, and samplers
// and LIGHT one pointer each.
const unsigned char SShaderParameterTypeInspection::ValueTypeSize[ESPVT_COUNT] = {
    1, 4, 8, 12, 16, 4, 8, 12, 16, 16, 36, kRef, kRef, kRef, kRef, kRef, 4, 16, kRef};

// Bit v of a type's entry is set when values convert between that type and type v. Every entry
// holds its own bit, and only INT/FLOAT and the three colour-family types hold more than that.
const unsigned int SShaderParameterTypeInspection::Convertions[ESPVT_COUNT] = {bit(ESPVT_UBYTE),
                                                                               kScalars,
                                                                               bit(ESPVT_INT2),
                                                                               bit(ESPVT_INT3),
                                                                               bit(ESPVT_INT4),
                                                                               kScalars,
                                                                               bit(ESPVT_FLOAT2),
                                                                               bit(ESPVT_FLOAT3),
                                                                               kColors,
                                                                               bit(ESPVT_FLOAT2X2),
                                                                               bit(ESPVT_FLOAT3X3),
                                                                               bit(ESPVT_FLOAT4X4),
                                                                               bit(ESPVT_SAMPLER2D),
                                                                               bit(ESPVT_SAMPLER3D),
                                                                               bit(ESPVT_SAMPLERCUBE),
                                                                               bit(ESPVT_SAMPLERRECT),
                                                                               kColors,
                                                                               kColors,
                                                                               bit(ESPVT_LIGHT)};

// Scalar type of each component: COLOR counts as UBYTE components, while COLORF and the matrices
// count as FLOAT.
const unsigned int SShaderParameterTypeInspection::ValueTypeBaseType[ESPVT_COUNT] = {
    ESPVT_UBYTE,       ESPVT_INT,         ESPVT_INT,   ESPVT_INT,   ESPVT_INT,   ESPVT_FLOAT,     ESPVT_FLOAT,
    ESPVT_FLOAT,       ESPVT_FLOAT,       ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_FLOAT, ESPVT_SAMPLER2D, ESPVT_SAMPLER3D,
    ESPVT_SAMPLERCUBE, ESPVT_SAMPLERRECT, ESPVT_UBYTE, ESPVT_FLOAT, ESPVT_LIGHT};

// Components per element: FLOAT3X3 holds 9 floats, matching its 36 bytes, and COLOR holds 4 ubyte
// components in 4 bytes.
const unsigned char SShaderParameterTypeInspection::ValueTypeArraySize[ESPVT_COUNT] = {1, 1,  2, 3, 4, 1, 2, 3, 4, 4,
                                                                                       9, 16, 1, 1, 1, 1, 4, 4, 1};

}  // namespace pravik::video::detail
