/*
 * Reads and writes the packed fixed-function pipeline state through an attribute tree, and derives
 * each texture unit's texture and constant-colour flags. Each texture environment is written under
 * its own group TexEnv<unit>, with one nested CombinerState<j> group per combiner argument. The
 * fragment state writes its four environments first, then its own word's fields. Enumerations
 * stored in bit fields are read with readEnum, which stores a value only when it fits the field.
 * Whenever a read changes the environment mode, a combine mode or a source, updateTextureFlags
 * runs so that bits 30 and 31 of the combiner word match the fields read so far.
 */
#include "engine/video/gl/SFixedGLShaderState.h"

#include <cstdio>

#include "engine/io/IAttributes.h"
#include "engine/os/Printer.h"

namespace pravik::video {

namespace {

// Picks the name table by overloading on a null pointer of the enumeration type, so each
// enumeration resolves to its own getStringsInternal.
template <class E>
const char* const* names()
{
    return getStringsInternal((E*)nullptr);
}

// The enumeration's index when it fits the field; otherwise the field keeps its value.
template <class E>
void readEnum(io::IAttributes* in, const char* name, unsigned& word, unsigned shift, unsigned width)
{
    const int v = in->getEnum(name, names<E>());
    // A negative index means getEnum found no usable name. An index of 1 << width or more would
    // spill into the neighbouring field; for example, 2 is rejected for the one-bit shade model.
    if (v < 0 || unsigned(v) >= (1u << width)) {
        os::Printer::log("Fixed-function state: missing or unknown value kept as it was", name, ELL_WARNING);
        return;
    }
    detail::setBits(word, shift, width, unsigned(v));
}

// Texture and constant-colour use of one combiner.
void combinerUse(unsigned mode, const unsigned sources[3], bool& texture, bool& constant)
{
    // Counts the arguments the mode reads. Only those arguments can make the unit sample its
    // texture or read the constant colour, so sources of unused arguments are ignored. For
    // example, REPLACE with sources Constant, Texture, Previous reports a constant but no texture.
    unsigned args;
    if (mode == ETCM_REPLACE) args = 1;
    else if (mode == ETCM_INTERPOLATE) args = 3;
    else if (mode < ETCM_COUNT) args = 2;
    else {
        texture = true;
        constant = false;
        return;
    }
    texture = constant = false;
    for (unsigned i = 0; i < args; ++i) {
        texture |= sources[i] == ETCS_TEXTURE;
        constant |= sources[i] == ETCS_CONSTANT;
    }
}

}  // namespace

void SFixedGLShaderTexEnv::updateTextureFlags()
{
    bool texture, constant;
    // Outside combine mode the unit always samples its texture, and only the blend mode also reads
    // the constant colour.
    if (envMode != ETEM_COMBINE) {
        texture = true;
        constant = envMode == ETEM_BLEND;
    } else {
        const unsigned rgb[3] = {getRGBSource(0), getRGBSource(1), getRGBSource(2)};
        const unsigned alpha[3] = {getAlphaSource(0), getAlphaSource(1), getAlphaSource(2)};
        bool rgbTexture, rgbConstant, alphaTexture, alphaConstant;
        combinerUse(getRGBMode(), rgb, rgbTexture, rgbConstant);
        combinerUse(getAlphaMode(), alpha, alphaTexture, alphaConstant);
        // The unit needs the texture or the constant if either the RGB or the alpha combiner reads
        // it.
        texture = rgbTexture || alphaTexture;
        constant = rgbConstant || alphaConstant;
    }
    // Going through setBits leaves the combine fields in bits 0-29 untouched.
    detail::setBits(combiner, 30, 1, texture);
    detail::setBits(combiner, 31, 1, constant);
}

void SFixedGLShaderTexEnv::serializeAttributes(io::IAttributes* out, unsigned int unit) const
{
    char group[32];
    std::snprintf(group, sizeof(group), "TexEnv%d", int(unit));
    out->push(group);
    out->addEnum("EnvMode", int(envMode), names<E_TEXTURE_ENV_MODE>(), false);
    out->addFloat("RGBScale", rgbScale, false);
    out->addFloat("AlphaScale", alphaScale, false);
    out->addEnum("RGBMode", int(getRGBMode()), names<E_TEXTURE_COMBINE_MODE>(), false);
    out->addEnum("AlphaMode", int(getAlphaMode()), names<E_TEXTURE_COMBINE_MODE>(), false);
    // One nested group is written per combiner argument 0 to 2, matching the three slots of each
    // two-bit operand and source field.
    for (unsigned j = 0; j < 3; ++j) {
        std::snprintf(group, sizeof(group), "CombinerState%d", int(j));
        out->push(group);
        out->addEnum("RGBOperand", int(getRGBOperand(j)), names<E_TEXTURE_COMBINE_OPERAND>(), false);
        out->addEnum("AlphaOperand", int(getAlphaOperand(j)), names<E_TEXTURE_COMBINE_OPERAND>(), false);
        out->addEnum("RGBSource", int(getRGBSource(j)), names<E_TEXTURE_COMBINE_SOURCE>(), false);
        out->addEnum("AlphaSource", int(getAlphaSource(j)), names<E_TEXTURE_COMBINE_SOURCE>(), false);
        out->pop();
    }
    out->pop();
}

void SFixedGLShaderTexEnv::deserializeAttributes(io::IAttributes* in, unsigned int unit)
{
    char group[32];
    std::snprintf(group, sizeof(group), "TexEnv%d", int(unit));
    in->push(group);
    // EnvMode is a whole word rather than a bit field, so any non-negative index is stored and
    // readEnum is not used.
    const int mode = in->getEnum("EnvMode", names<E_TEXTURE_ENV_MODE>());
    if (mode < 0)
        os::Printer::log("Fixed-function state: missing or unknown value kept as it was", "EnvMode", ELL_WARNING);
    else envMode = unsigned(mode);
    // The flags are recomputed after each read of the mode, a combine mode or a source, so bits
    // 30-31 agree with whatever has been read so far.
    updateTextureFlags();
    // The scales are taken as getFloat returns them, with no fallback to the previous value.
    rgbScale = in->getFloat("RGBScale");
    alphaScale = in->getFloat("AlphaScale");
    readEnum<E_TEXTURE_COMBINE_MODE>(in, "RGBMode", combiner, 0, 3);
    updateTextureFlags();
    readEnum<E_TEXTURE_COMBINE_MODE>(in, "AlphaMode", combiner, 3, 3);
    updateTextureFlags();
    for (unsigned j = 0; j < 3; ++j) {
        std::snprintf(group, sizeof(group), "CombinerState%d", int(j));
        in->push(group);
        // Operands do not affect the derived flags, so no refresh follows them. Each argument j
        // moves its two-bit fields by 2j; for example, argument 2's RGB source lands in bits
        // 22-23.
        readEnum<E_TEXTURE_COMBINE_OPERAND>(in, "RGBOperand", combiner, 6 + 2 * j, 2);
        readEnum<E_TEXTURE_COMBINE_OPERAND>(in, "AlphaOperand", combiner, 12 + 2 * j, 2);
        readEnum<E_TEXTURE_COMBINE_SOURCE>(in, "RGBSource", combiner, 18 + 2 * j, 2);
        updateTextureFlags();
        readEnum<E_TEXTURE_COMBINE_SOURCE>(in, "AlphaSource", combiner, 24 + 2 * j, 2);
        updateTextureFlags();
        in->pop();
    }
    in->pop();
}

void SFixedGLShaderFragmentState::setActiveUnitCount(unsigned char count)
{
    // Setting the same count again returns early without refreshing any unit.
    const unsigned current = getActiveUnitCount();
    if (count == current) return;
    // Only units that become active are refreshed, and at most the four that exist. Raising the
    // count from 1 to 3 refreshes units 1 and 2, while lowering it refreshes none.
    for (unsigned u = current; u < count && u < 4; ++u) texEnv[u].updateTextureFlags();
    // The count is stored in three bits, so values 5 to 7 are kept although only four environments
    // exist, and bits above the third are dropped.
    detail::setBits(word, 4, 3, count);
}

void SFixedGLShaderFragmentState::serializeAttributes(io::IAttributes* out) const
{
    for (unsigned u = 0; u < 4; ++u) texEnv[u].serializeAttributes(out, u);
    out->addBool("AlphaTestEnable", getAlphaTestEnable(), true);
    out->addEnum("AlphaFunc", int(getAlphaFunc()), names<E_COMPARE_FUNC>(), true);
    out->addInt("ActiveUnitCount", int(getActiveUnitCount()), true);
    char name[32];
    for (unsigned j = 0; j < 6; ++j) {
        std::snprintf(name, sizeof(name), "ClipPlaneEnable%d", int(j));
        out->addBool(name, getClipPlaneEnable(j), true);
    }
}

void SFixedGLShaderFragmentState::deserializeAttributes(io::IAttributes* in)
{
    for (unsigned u = 0; u < 4; ++u) texEnv[u].deserializeAttributes(in, u);
    setAlphaTestEnable(in->getBool("AlphaTestEnable"));
    readEnum<E_COMPARE_FUNC>(in, "AlphaFunc", word, 1, 3);
    // Masking to three bits keeps the count within its field, so 9 becomes 1. The environments
    // were read first, so the refresh in setActiveUnitCount sees their final fields.
    setActiveUnitCount((unsigned char)(in->getInt("ActiveUnitCount") & 7));
    char name[32];
    for (unsigned j = 0; j < 6; ++j) {
        std::snprintf(name, sizeof(name), "ClipPlaneEnable%d", int(j));
        setClipPlaneEnable(j, in->getBool(name));
    }
}

void SFixedGLShaderVertexState::serializeAttributes(io::IAttributes* out) const
{
    out->addBool("ColorMaterialEnable", detail::bits(word, 0, 1), true);
    out->addBool("NormalizeEnable", detail::bits(word, 1, 1), true);
    // The shade model has a single bit and the fog hint two, so only indices 0-1 and 0-3
    // respectively survive a write and a read back.
    out->addEnum("ShadeModel", int(detail::bits(word, 2, 1)), names<E_SHADE_MODEL>(), true);
    out->addBool("LightModelTwoSideEnable", detail::bits(word, 3, 1), true);
    out->addInt("LightCount", int(getLightCount()), true);
    out->addEnum("FogMode", int(getFogMode()), names<E_FOG_MODE>(), true);
    out->addEnum("FogHint", int(detail::bits(word, 14, 2)), names<E_RENDER_HINT>(), true);
    out->push("TexGen");
    char name[32];
    for (unsigned u = 0; u < 4; ++u) {
        std::snprintf(name, sizeof(name), "TexCoord%u", u);
        out->addEnum(name, int(getTexGen(u)), names<E_TEX_GEN_TYPE>(), false);
    }
    out->pop();
    out->addEnum("ColorGen", int(getColorGen()), names<E_COLOR_GEN>(), true);
}

void SFixedGLShaderVertexState::deserializeAttributes(io::IAttributes* in)
{
    detail::setBits(word, 0, 1, in->getBool("ColorMaterialEnable"));
    detail::setBits(word, 1, 1, in->getBool("NormalizeEnable"));
    readEnum<E_SHADE_MODEL>(in, "ShadeModel", word, 2, 1);
    detail::setBits(word, 3, 1, in->getBool("LightModelTwoSideEnable"));
    // The light count is masked to its eight bits, so 300 is stored as 44, and a negative count
    // wraps before masking.
    detail::setBits(word, 4, 8, unsigned(in->getInt("LightCount")) & 0xffu);
    readEnum<E_FOG_MODE>(in, "FogMode", word, 12, 2);
    readEnum<E_RENDER_HINT>(in, "FogHint", word, 14, 2);
    in->push("TexGen");
    char name[32];
    for (unsigned u = 0; u < 4; ++u) {
        std::snprintf(name, sizeof(name), "TexCoord%u", u);
        // Each unit's generation takes three bits starting at bit 16, so unit 3 ends at bit 27,
        // just below the colour generation at bit 28.
        readEnum<E_TEX_GEN_TYPE>(in, name, word, 16 + 3 * u, 3);
    }
    in->pop();
    readEnum<E_COLOR_GEN>(in, "ColorGen", word, 28, 3);
}

}  // namespace pravik::video
