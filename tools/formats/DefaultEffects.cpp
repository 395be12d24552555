/*
 * Builds the default effect specs, one for each material type but EMT_TODO, named by the type's
 * string, and writes them through Writer and addEffects. Each pass comes from words in the type
 * name: passFor picks the texture unit count, the packed blend factors and the two state words
 * from them. The force-commit type gets four techniques, one for each texture kind. Two unlit
 * types also get a texture and a diffuse-colour parameter bound to their pass. Every other type
 * gets one "Default" technique with a single pass and no parameters.
 */
#include "tools/formats/DefaultEffects.h"

#include "engine/collada/SColladaRecords.h"
#include "engine/video/gl/SFixedGLShaderState.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/ERenderStateEnums.h"
#include "engine/video/material/EShaderParameterType.h"

#include <cstring>

namespace formats::bres {

using namespace pravik;

namespace {

bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// The fixed-function fragment state is stored as its raw bytes, copied by memcpy. Unit 1 is set to
// combine with interpolation only when the name asks for "Lerp" and two units are active, so
// "Multi Lerp" interpolates while a one-unit "Lerp" name keeps the default environment.
std::string fragmentState(unsigned units, bool lerp)
{
    video::SFixedGLShaderFragmentState fs;
    fs.setActiveUnitCount((unsigned char)units);
    if (lerp && units > 1) {
        fs.texEnv[1].setEnvMode(video::ETEM_COMBINE);
        fs.texEnv[1].setRGBMode(video::ETCM_INTERPOLATE);
    }
    std::string bytes(sizeof fs, '\0');
    std::memcpy(bytes.data(), &fs, sizeof fs);
    return bytes;
}

SPassSpec passFor(const std::string& name)
{
    SPassSpec pass;
    // "Non Textured" holds "Textured": those types sample nothing.
    const bool textured = has(name, "Textured") && !has(name, "Non Textured");
    // Two units for "Multi" or "Two Texture", one for a textured, cube or force-commit name, else
    // none. For example "Two Texture Lerp" gives 2, and a "Non Textured" name gives 0 unless it
    // also holds "Cube" or "Force Commit".
    const unsigned units = has(name, "Multi") || has(name, "Two Texture")                 ? 2
                           : (textured || has(name, "Cube") || has(name, "Force Commit")) ? 1
                                                                                          : 0;
    pass.fragmentState = fragmentState(units, has(name, "Lerp"));
    const bool blend = has(name, "Blend");
    const bool additive = has(name, "Additive");
    // The source factor goes in the low nibble and the destination in the high nibble. "Blend"
    // alone gives SRC_ALPHA with ONE_MINUS_SRC_ALPHA, "Additive" alone gives ONE with ONE, both
    // give SRC_ALPHA with ONE, and neither gives ONE with ZERO.
    const unsigned src = blend ? video::EBF_SRC_ALPHA : video::EBF_ONE;
    const unsigned dst = additive ? video::EBF_ONE : blend ? video::EBF_ONE_MINUS_SRC_ALPHA : video::EBF_ZERO;
    pass.blendFactors = uint8_t(src | dst << 4);
    // ECF_ALWAYS is placed from bit 18 of wordA and ECF_LEQUAL from bit 12 of wordB. Bit 19 is
    // added only for blending names, and bits 22 and 23 are added unless the name holds "No
    // Depth".
    pass.wordA = unsigned(video::ECF_ALWAYS) << 18;
    pass.wordB = unsigned(video::ECF_LEQUAL) << 12;
    if (blend)
        pass.wordB |= 1u << 19;
    if (!has(name, "No Depth"))
        pass.wordB |= (1u << 22) | (1u << 23);
    // Culling stays off: the 2D quads these types draw come in either winding.
    return pass;
}

SParamSpec textureParam(const char* name, uint32_t type)
{
    SParamSpec p;
    p.name = name;
    p.type = type;
    p.parameterType = video::ESPT_TEXTURE;
    p.images = {-1};
    return p;
}

SBindSpec bindTo(uint16_t type, int32_t param)
{
    SBindSpec b;
    b.parameterType = type;
    b.param = param;
    return b;
}

}  // namespace

std::vector<SEffectSpec> defaultEffectSpecs()
{
    // The returned names are indexed by material type value, so names[type] is the effect id.
    const char* const* names = video::getStringsInternal(static_cast<video::E_MATERIAL_TYPE*>(nullptr));
    std::vector<SEffectSpec> effects;
    for (unsigned type = 0; type < video::EMT_COUNT; ++type) {
        if (type == video::EMT_TODO)
            continue;
        SEffectSpec e;
        e.id = names[type];
        if (type == video::EMT_FORCE_COMMIT_TEXTURE) {
            // Technique and parameter t serve a texture of type t.
            const char* const kinds[] = {"2D", "3D", "Cube", "Rect"};
            const uint32_t samplers[] = {collada::EPT_SAMPLER2D, collada::EPT_SAMPLER3D, collada::EPT_SAMPLERCUBE,
                                         collada::EPT_SAMPLERRECT};
            // Parameter t and technique t are pushed in the same order, so the bind to param index
            // t in each pass points at the sampler of that kind.
            for (int t = 0; t < 4; ++t) {
                e.params.push_back(textureParam((std::string("Texture") + kinds[t]).c_str(), samplers[t]));
                SPassSpec pass = passFor(e.id);
                pass.binds = {bindTo(video::ESPT_TEXTURE, t)};
                e.techniques.push_back({kinds[t], {pass}});
            }
        } else {
            SPassSpec pass = passFor(e.id);
            // The binds refer to parameters by their index, so the texture must be pushed first
            // (index 0) and the colour second (index 1).
            if (type == video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING ||
                type == video::EMT_UNLIT_TEXTURED_NO_DEPTH) {
                e.params.push_back(textureParam("Texture", collada::EPT_SAMPLER2D));
                SParamSpec color;
                color.name = "Diffuse Color";
                color.type = collada::EPT_COLOR;
                color.parameterType = video::ESPT_DIFFUSE_COLOR;
                // The colour's default is four bytes, each 0xff.
                color.bytes = std::string(4, char(0xff));
                e.params.push_back(color);
                pass.binds = {bindTo(video::ESPT_TEXTURE, 0), bindTo(video::ESPT_DIFFUSE_COLOR, 1)};
            }
            e.techniques.push_back({"Default", {pass}});
        }
        effects.push_back(std::move(e));
    }
    return effects;
}

std::string defaultEffectsFile()
{
    // The whole file is built from defaultEffectSpecs in one pass, and finish gives its bytes.
    Writer w;
    addEffects(w, defaultEffectSpecs());
    return w.finish();
}

}  // namespace formats::bres
