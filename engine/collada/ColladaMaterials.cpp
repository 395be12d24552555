/*
 * Builds material renderers and materials from the effect and material records of a loaded scene
 * file, working through the video driver's renderer manager. createMaterialRenderer opens one
 * renderer build and adds each effect's techniques, with one shader and one packed render state
 * per pass. It then registers the effect parameters, binds each pass's shader parameters to them
 * or to driver-wide globals, closes the build, and writes the parameter defaults. createMaterial
 * makes a material of a finished renderer and fills in the record's values. Both use
 * setParameterValue, which checks the element count and type pairing before writing or converting
 * the referenced data. Light values are not set at once; their URLs are queued on the root scene
 * node.
 */
#include "engine/collada/ColladaMaterials.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/os/Printer.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/material/CGlobalMaterialParameterManager.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/CNullShaderManager.h"
#include "engine/video/material/IShader.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace pravik::collada {

using video::E_SHADER_PARAMETER_TYPE;
using video::E_SHADER_PARAMETER_VALUE_TYPE;
using video::E_SHADER_STAGE;

namespace {

constexpr unsigned kBindTypes = 35;  // parameter types a pass binds: 0 to 34
// Marks a missing parameter or global id: the lookups here return it for no match, and the binding
// code compares against it.
constexpr unsigned short kNone = 0xffff;

// Indexed by the scene file's parameter type; paramTypeName keeps the index below EPT_COUNT.
const char* const kParamTypeNames[] = {"int",       "int2",        "int3",        "int4",     "float",    "float2",
                                       "float3",    "float4",      "float2x2",    "float3x3", "float4x4", "sampler2D",
                                       "sampler3D", "samplerCube", "samplerRect", "color",    "colorf",   "light",
                                       "surface",   "url",         "technique"};
// Bytes one element of the matching scene-file type takes in the resolved data, e.g. 12 for float3
// (three 4-byte floats) or 64 for float4x4. Types at or past its length are refused before it is
// indexed.
const uint32_t kStrides[] = {4, 8, 12, 16, 4, 8, 12, 16, 16, 36, 64, 4, 4, 4, 4, 4, 16, 4};

const char* valueTypeName(unsigned valueType)
{
    // The null pointer only selects the value-type string table by its type; indices at or past
    // ESPVT_COUNT read as "unknown".
    const char* const* names = video::getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
    return valueType < video::ESPVT_COUNT ? names[valueType] : "unknown";
}

// Whether a value of scene-file type t may set a parameter of value type v.
bool accepted(unsigned v, uint32_t t)
{
    using namespace video;
    auto any = [t](std::initializer_list<uint32_t> list) {
        for (uint32_t x : list)
            if (x == t) return true;
        return false;
    };
    // A wider vector may narrow into a smaller target of the same kind, and int and float cross
    // only as scalars. For example, a float3 target takes float3 or float4 but not float2, and a
    // colour target takes any 3- or 4-component int, float or colour value. Value types not listed
    // refuse everything.
    switch (v) {
    case ESPVT_INT: return any({EPT_INT, EPT_INT2, EPT_INT3, EPT_INT4, EPT_FLOAT});
    case ESPVT_INT2: return any({EPT_INT2, EPT_INT3, EPT_INT4});
    case ESPVT_INT3: return any({EPT_INT3, EPT_INT4});
    case ESPVT_INT4: return t == EPT_INT4;
    case ESPVT_FLOAT: return any({EPT_INT, EPT_FLOAT, EPT_FLOAT2, EPT_FLOAT3, EPT_FLOAT4});
    case ESPVT_FLOAT2: return any({EPT_FLOAT2, EPT_FLOAT3, EPT_FLOAT4});
    case ESPVT_FLOAT3: return any({EPT_FLOAT3, EPT_FLOAT4});
    case ESPVT_FLOAT4: return any({EPT_FLOAT4, EPT_COLOR, EPT_COLORF});
    case ESPVT_FLOAT2X2: return t == EPT_FLOAT2X2;
    case ESPVT_FLOAT3X3: return t == EPT_FLOAT3X3;
    case ESPVT_FLOAT4X4: return t == EPT_FLOAT4X4;
    case ESPVT_SAMPLER2D: return t == EPT_SAMPLER2D;
    case ESPVT_SAMPLER3D: return t == EPT_SAMPLER3D;
    case ESPVT_SAMPLERCUBE: return t == EPT_SAMPLERCUBE;
    case ESPVT_SAMPLERRECT: return t == EPT_SAMPLERRECT;
    case ESPVT_COLOR:
    case ESPVT_COLORF: return any({EPT_INT3, EPT_INT4, EPT_FLOAT3, EPT_FLOAT4, EPT_COLOR, EPT_COLORF});
    case ESPVT_LIGHT: return any({EPT_LIGHT, EPT_URL});
    default: return false;
    }
}

// The diagonal of a 16-element matrix sits at indices 0, 5, 10 and 15, which i % 5 == 0 picks;
// every element must lie within 1e-6 of the identity.
bool isIdentity(const float* m)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - ((i % 5 == 0) ? 1.f : 0.f)) > 1e-6f) return false;
    return true;
}

// Queues url for later resolution against element e of parameter id of target, wrapping target in
// an intrusive_ptr, which adds a reference; the two overloads differ only in the target type.
void addLink(CRootSceneNode* root, video::CMaterial& target, unsigned short id, unsigned e, const char* url)
{
    root->addURLToResolve(boost::intrusive_ptr<video::CMaterial>(&target), id, e, url);
}
void addLink(CRootSceneNode* root, video::CMaterialRenderer& target, unsigned short id, unsigned e, const char* url)
{
    root->addURLToResolve(boost::intrusive_ptr<video::CMaterialRenderer>(&target), id, e, url);
}

}  // namespace

const char* paramTypeName(uint32_t type) { return type < EPT_COUNT ? kParamTypeNames[type] : "unknown"; }

// Serves both renderers and materials, since only getParameterDef, setParameter and
// setParameterCvt are used on the target. Refusals are logged and return false. In the matrix,
// sampler and light cases, data that fails to resolve writes nothing but still returns true.
template <class Target>
bool setParameterValue(const CResFile& file, Target& target, const char* owner, unsigned short id,
                       const SParamValue& source, CRootSceneNode* root)
{
    const video::SShaderParameterDef* d = target.getParameterDef(id);
    if (!d) return false;
    const char* name = d->name.c_str() ? d->name.c_str() : "";
    // A null dimension list counts as zero elements and is refused for any non-zero array size;
    // e.g. arraySize 4 with a first dimension of 3 is refused, while elements past arraySize are
    // ignored.
    const uint32_t count = source.dimensions ? source.dimensions[0] : 0;
    if (count < d->arraySize) {
        os::Printer::logf(ELL_ERROR, "Not enough elements in parameter array \"%s/%s\"", owner, name);
        return false;
    }
    if (!accepted(d->valueType, source.type)) {
        os::Printer::logf(ELL_ERROR, "parameter type mismatch when setting \"%s/%s\": want %s, got %s", owner, name,
                          valueTypeName(d->valueType), paramTypeName(source.type));
        return false;
    }
    const uint32_t size = d->arraySize;
    switch (d->valueType) {
    case video::ESPVT_FLOAT2X2:
    case video::ESPVT_FLOAT3X3: return true;
    case video::ESPVT_FLOAT4X4: {
        // Each 4x4 float element takes 64 bytes, so arraySize 2 resolves 128 bytes; identity
        // elements are skipped and keep whatever the target already holds.
        const auto* data = static_cast<const float*>(file.getFile().resolve(source.value, 64 * size, 4));
        for (uint32_t e = 0; data && e < size; ++e) {
            const float* m = data + 16 * e;
            if (isIdentity(m)) continue;
            core::CMatrix4<float> matrix;
            std::memcpy(matrix.pointer(), m, 64);
            target.setParameter(id, e, matrix);
        }
        return true;
    }
    case video::ESPVT_SAMPLER2D:
    case video::ESPVT_SAMPLER3D:
    case video::ESPVT_SAMPLERCUBE:
    case video::ESPVT_SAMPLERRECT: {
        // Each element is a 4-byte reference to a word that in turn references an SImage; elements
        // whose word or image fails to resolve are left unset while the rest still load.
        const auto* elements = static_cast<const uint32_t*>(file.getFile().resolve(source.value, 4 * size, 4));
        for (uint32_t e = 0; elements && e < size; ++e) {
            const uint32_t* word = file.as<uint32_t>(elements[e]);
            const SImage* image = word ? file.as<SImage>(*word) : nullptr;
            if (!image) continue;
            target.setParameter(id, e, file.getTexture(image));
        }
        return true;
    }
    case video::ESPVT_LIGHT: {
        // Elements are string references; the first null, empty or lone "#" URL ends the list, and
        // with no root the URLs are read but nothing is queued.
        const auto* urls = static_cast<const res::String*>(file.getFile().resolve(source.value, 4 * size, 4));
        for (uint32_t e = 0; urls && e < size; ++e) {
            const char* url = file.str(urls[e]);
            if (!url || !url[0] || std::strcmp(url, "#") == 0) break;
            if (root) addLink(root, target, id, e, url);
        }
        return true;
    }
    default: {
        // Everything else is converted: the source type's stride gives the bytes per element, and
        // the value type passed is the one numbered one past the source type. For example, float3
        // has stride 12, so arraySize 2 resolves 24 bytes.
        if (source.type >= std::size(kStrides)) return false;
        const uint32_t stride = kStrides[source.type];
        const void* data = file.getFile().resolve(source.value, stride * size, 4);
        if (!data) return false;
        return target.setParameterCvt(id, E_SHADER_PARAMETER_VALUE_TYPE(source.type + 1), data, int(stride));
    }
    }
}

// Explicit instantiations let the template body stay in this file while callers see only the
// header declaration.
template bool setParameterValue<video::CMaterial>(const CResFile&, video::CMaterial&, const char*, unsigned short,
                                                  const SParamValue&, CRootSceneNode*);
template bool setParameterValue<video::CMaterialRenderer>(const CResFile&, video::CMaterialRenderer&, const char*,
                                                          unsigned short, const SParamValue&, CRootSceneNode*);

video::detail::renderpass::SRenderState packRenderState(const SPass& pass)
{
    // Extracts an inclusive bit range: bits(a, 12, 14) shifts right by 12 and masks with 7, so a =
    // 0x5000 gives 5.
    auto bits = [](uint32_t word, unsigned from, unsigned to) {
        return (word >> from) & ((1u << (to - from + 1)) - 1u);
    };
    const uint32_t a = pass.wordA, b = pass.wordB;
    video::detail::renderpass::SRenderState s;
    // word0 places the blend factors at bit 0, the stencil reference at bit 8, the stencil mask at
    // bit 16, a 3-bit field of each pass word at bits 24 and 27, and a 2-bit field of wordA at bit
    // 30.
    s.word0 = uint32_t(pass.blendFactors) | uint32_t(pass.stencilRef) << 8 | uint32_t(pass.stencilMask) << 16 |
              bits(a, 12, 14) << 24 | bits(b, 12, 14) << 27 | bits(a, 30, 31) << 30;
    // Repacks fields of both pass words into consecutive bits of word1 from bit 0 upward, ending
    // with the stencil enable flag's low bit at bit 27.
    s.word1 = bits(a, 18, 20) | bits(a, 21, 23) << 3 | bits(a, 24, 26) << 6 | bits(a, 27, 29) << 9 |
              bits(b, 15, 16) << 12 | bits(b, 17, 18) << 14 | bits(b, 19, 19) << 16 | bits(b, 20, 20) << 17 |
              bits(b, 21, 21) << 18 | bits(b, 22, 22) << 19 | bits(b, 23, 23) << 20 | bits(b, 25, 25) << 21 |
              bits(b, 26, 26) << 22 | bits(b, 27, 27) << 23 | bits(b, 28, 28) << 24 | bits(b, 29, 29) << 25 |
              bits(b, 30, 30) << 26 | (pass.stencilEnable & 1u) << 27;
    const uint32_t c = pass.blendColor;  // stored bytes r, g, b, a
    // Red sits in the lowest byte: c = 0x80FF0010 gives r 0x10, g 0x00, b 0xFF, a 0x80.
    s.blendColor = video::SColor(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24));
    s.lineWidth = pass.lineWidth;
    s.pointSize = pass.pointSize;
    s.polygonOffsetFactor = pass.polygonOffsetFactor;
    s.polygonOffsetUnits = pass.polygonOffsetUnits;
    s.sampleCoverageValue = pass.coverage;
    return s;
}

namespace {

unsigned s_nullShaderCounter = 0;  // names of the null builder's shaders, program-wide

// Returns null when the driver's shader manager is not the kind the chosen builder needs. The GL
// ES path builds a fixed-function shader from the pass's vertex and fragment state; the null path
// only needs a fresh name.
boost::intrusive_ptr<video::IShader> makeShader(video::IVideoDriver* driver, bool gles, const SPass& pass)
{
    if (gles) {
        auto* shaders = dynamic_cast<video::CFixedGLShaderManager*>(driver->getShaderManager());
        if (!shaders) return nullptr;
        video::SFixedGLShaderVertexState vs;
        vs.word = pass.vertexState;
        video::SFixedGLShaderFragmentState fs;
        // The fragment state is copied bytewise, so its layout must match the stored bytes
        // exactly; the assertion stops a size mismatch from compiling.
        static_assert(sizeof fs == sizeof pass.fragmentState);
        std::memcpy(&fs, pass.fragmentState, sizeof fs);
        return shaders->createShader("", vs, fs);
    }
    auto* shaders = dynamic_cast<video::CNullShaderManager*>(driver->getShaderManager());
    if (!shaders) return nullptr;
    char name[16];
    // Names wrap at 1000000, so they have at most six digits and fit the 16-byte buffer with its
    // terminator.
    std::snprintf(name, sizeof name, "%u", s_nullShaderCounter++ % 1000000u);
    return shaders->createShader(name);
}

const char* bindTypeName(unsigned type)
{
    // Same table lookup as valueTypeName, for shader parameter types.
    const char* const* names = video::getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
    return type < video::ESPT_COUNT ? names[type] : "unknown";
}

}  // namespace

// Effects are handled in order inside one builder session. The first effect creates techniques and
// parameters; later effects look each name up first, so one already added is reused. When
// beginMaterialRenderer opens no build, no effect is processed, and endMaterialRenderer's result
// is returned without defaults.
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase&,
                                                                      video::IVideoDriver* driver, const char* name,
                                                                      const SEffectList& effects, CRootSceneNode* root)
{
    if (effects.empty() || !driver || !driver->getMaterialRendererManager()) return nullptr;
    const unsigned type = unsigned(driver->getDriverType());
    // Any of type bits 0-2 selects the GL ES builder; otherwise only type 0 is served, by the null
    // builder. For example, type 4 builds for GL ES and type 8 returns null.
    const bool gles = (type & 7u) != 0;
    if (!gles && type != 0) return nullptr;
    video::CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    core::SScopedEnableProcessBufferHeapExcess excess(true);
    const bool building = manager.beginMaterialRenderer(name, true);
    using ID = video::CMaterialRendererManager::STemporaryID;
    // The shaders of the passes of every technique built here, for the bindings.
    std::map<void*, std::vector<boost::intrusive_ptr<video::IShader>>> shaders;

    bool first = true;
    for (const auto& [edb, effect] : effects) {
        if (!building) break;
        const CResFile* file = edb.getResFile();
        if (!file || !effect) continue;
        auto techniques = file->get(effect->profile0.techniques);
        auto params = file->get(effect->profile0.params);
        std::vector<ID> techniqueSlots(techniques.size());
        bool hasBinds = false;
        for (size_t t = 0; t < techniques.size(); ++t) {
            const char* techniqueName = file->cstr(techniques[t].name);
            auto passes = file->get(techniques[t].passes);
            // One bind anywhere in the effect's passes is enough to run the parameter and binding
            // stage below, even with no parameters.
            for (const SPass& pass : passes) hasBinds |= pass.binds.count > 0;
            // A found slot skips building but is still bound below; when beginTechnique refuses,
            // the slot stays empty and the technique is skipped in binding too.
            if (!first) techniqueSlots[t] = manager.getTechniqueID(techniqueName);
            if (techniqueSlots[t] || !manager.beginTechnique(techniqueName, true)) continue;
            std::vector<boost::intrusive_ptr<video::IShader>> built;
            for (const SPass& pass : passes) {
                auto shader = makeShader(driver, gles, pass);
                // Null shaders are pushed as well, so index i of built stays matched to pass i
                // when binds are resolved.
                built.push_back(shader);
                manager.addRenderPass(shader, packRenderState(pass));
            }
            // The slot's pointer keys the shaders map, which is how binding finds this technique's
            // shaders.
            techniqueSlots[t] = manager.endTechnique(params.empty(), 0);
            if (techniqueSlots[t]) shaders[techniqueSlots[t].p] = std::move(built);
        }
        if (!params.empty() || hasBinds) {
            std::vector<ID> paramSlots(params.size());
            for (size_t k = 0; k < params.size(); ++k) {
                const SNewParam& p = params[k];
                const char* paramName = file->cstr(p.name);
                if (p.dimensionCount > 1)
                    os::Printer::logf(ELL_WARNING, "%s/%s: multidimensional parameters not supported yet", name,
                                      paramName);
                // New parameters get the declared type, no value type yet, and the first
                // dimension, or 0, as their array size.
                if (!first) paramSlots[k] = manager.getParameterIDInternal(core::SSharedString(paramName));
                const uint32_t* dims = file->get(p.dimensions);
                if (!paramSlots[k])
                    paramSlots[k] = manager.addParameterInternal(core::SSharedString(paramName),
                                                                 E_SHADER_PARAMETER_TYPE(p.parameterType),
                                                                 video::ESPVT_NONE, dims ? *dims : 0, true);
            }
            for (size_t t = 0; t < techniques.size(); ++t) {
                if (!techniqueSlots[t]) continue;
                auto found = shaders.find(techniqueSlots[t].p);
                auto passes = file->get(techniques[t].passes);
                for (size_t i = 0; i < passes.size(); ++i) {
                    const video::IShader* shader =
                        found != shaders.end() && i < found->second.size() ? found->second[i].get() : nullptr;
                    // Keeps, per parameter type, the first id found in this pass, so a later bind
                    // of the same type searches from there instead of from 0.
                    unsigned short start[kBindTypes] = {};
                    for (const SBind& bind : file->get(passes[i].binds)) {
                        unsigned short id = kNone;
                        // Types past the table name no shader parameter (and would index past it).
                        if (shader && bind.parameterType < kBindTypes && bind.stage < video::ESS_COUNT) {
                            const auto ptype = E_SHADER_PARAMETER_TYPE(bind.parameterType);
                            const auto stage = E_SHADER_STAGE(bind.stage);
                            if (gles) {
                                // Occurrence counts further matches of the same type and stage.
                                // With matches at ids 3, 5 and 8 and occurrence 2, searching from
                                // 0 finds 3, from 4 finds 5 and from 6 finds 8. If matches run
                                // out, the last one found is kept.
                                id = shader->getParameterID(ptype, stage, start[ptype]);
                                if (id != kNone && start[ptype] == 0) start[ptype] = id;
                                for (unsigned n = 0; id != kNone && n < bind.occurrence; ++n) {
                                    const unsigned short next = shader->getParameterID(ptype, stage, id + 1);
                                    if (next == kNone) break;
                                    id = next;
                                }
                            } else {
                                // The null path always takes the first match and ignores
                                // occurrence.
                                id = shader->getParameterID(ptype, stage, 0);
                            }
                        }
                        // Null shaders, out-of-range types or stages and unmatched symbols all end
                        // here, logged and skipped.
                        if (id == kNone) {
                            os::Printer::logf(ELL_ERROR, "%s/%s: invalid bind symbol: %s", name,
                                              file->cstr(techniques[t].name), bindTypeName(bind.parameterType));
                            continue;
                        }
                        const auto stage = E_SHADER_STAGE(bind.stage);
                        const auto& def = shader->getStage(stage).parameters[id];
                        // A global bind names a driver-wide parameter by the string target refers
                        // to. A missing one is created from the shader's own definition, with
                        // types from ESPT_LIGHT up to 28 registered as the light type.
                        if (bind.global == 1) {
                            const char* globalName = file->cstr(res::String{bind.target});
                            auto* globals = driver->getGlobalMaterialParameterManager();
                            if (!globals) continue;
                            unsigned short gid = globals->getId(globalName);
                            if (gid == kNone) {
                                const bool light = def.type >= video::ESPT_LIGHT && def.type <= 28;
                                gid = light ? globals->addParameter(globalName, video::ESPT_LIGHT, video::ESPVT_LIGHT,
                                                                    def.arraySize, def.subId)
                                            : globals->addParameter(globalName, E_SHADER_PARAMETER_TYPE(def.type),
                                                                    E_SHADER_PARAMETER_VALUE_TYPE(def.valueType),
                                                                    def.arraySize, def.subId);
                            }
                            // When the global cannot be added either, the bind is dropped without
                            // a message.
                            if (gid != kNone)
                                manager.bindGlobalParameter(gid, techniqueSlots[t], (unsigned char)i, id, stage);
                            continue;
                        }
                        // Otherwise target indexes this effect's parameter list; negative,
                        // out-of-range or unregistered indices are skipped.
                        const int32_t k = int32_t(bind.target);
                        if (k < 0 || size_t(k) >= params.size() || !paramSlots[size_t(k)]) continue;
                        // Light parameters bind with the shader parameter's type, others with the
                        // type registered for the renderer parameter; one without a definition is
                        // not bound.
                        if (params[size_t(k)].type == EPT_LIGHT) {
                            manager.bindParameter(paramSlots[size_t(k)], E_SHADER_PARAMETER_TYPE(def.type),
                                                  techniqueSlots[t], (unsigned char)i, id, stage);
                        } else if (auto* renderParam = manager.getParameterDef(paramSlots[size_t(k)])) {
                            manager.bindParameter(paramSlots[size_t(k)], E_SHADER_PARAMETER_TYPE(renderParam->def.type),
                                                  techniqueSlots[t], (unsigned char)i, id, stage);
                        }
                    }
                }
            }
        }
        first = false;
    }

    const unsigned short id = manager.endMaterialRenderer();
    // An id at or past the manager's size counts as failure.
    boost::intrusive_ptr<video::CMaterialRenderer> renderer = id < manager.size() ? manager.get(id) : nullptr;
    if (!renderer) {
        os::Printer::logf(ELL_ERROR, "failed to create material renderer %s", name ? name : "");
        return nullptr;
    }
    // Defaults are written only into a renderer this call just built.
    if (!building) return renderer;

    // Defaults: the renderer's parameters in id order, matched through the effects in order.
    unsigned short u = 0;
    // u walks renderer ids across all effects, and j only moves forward within one effect. The
    // first renderer parameter not found further on moves the walk to the next effect. For
    // example, with renderer parameters A, B, C and effects declaring A, B and then C, effect one
    // sets A and B, misses C, and effect two finds C at j 0.
    for (const auto& [edb, effect] : effects) {
        const CResFile* file = edb.getResFile();
        if (!file || !effect) continue;
        auto params = file->get(effect->profile0.params);
        size_t j = 0;
        while (u < renderer->getParameterCount()) {
            const video::SShaderParameterDef* d = renderer->getParameterDef(u);
            const char* wanted = d && d->name.c_str() ? d->name.c_str() : "";
            while (j < params.size() && std::strcmp(file->cstr(params[j].name), wanted) != 0) ++j;
            if (j >= params.size()) break;
            const SNewParam& p = params[j];
            // Refusals are logged but do not stop the walk, since u still advances.
            setParameterValue(*file, *renderer, renderer->getName(), u,
                              SParamValue{p.type, file->get(p.dimensions), p.value}, root);
            ++u;
        }
    }
    return renderer;
}

boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& db, video::IVideoDriver*,
                                                      const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
                                                      SMaterial& record, CRootSceneNode* root)
{
    const CResFile* file = db.getResFile();
    if (!renderer || !file) return nullptr;
    // The material is named by the record's id; each record value is matched to a renderer
    // parameter by name.
    auto material = video::CMaterial::allocate(renderer, file->cstr(record.id));
    if (!material) return nullptr;
    for (const SMaterialParam& p : file->get(record.params)) {
        const unsigned short id = renderer->getParameterID(file->cstr(p.name));
        // Unmatched names are ignored except technique values. Their data is two words, the second
        // a string naming a renderer technique, which becomes the base technique; 255 means no
        // such technique.
        if (id == kNone || id >= renderer->getParameterCount()) {
            if (p.type != EPT_TECHNIQUE) continue;
            const auto* words = static_cast<const uint32_t*>(file->getFile().resolve(p.value, 8, 4));
            const char* technique = words ? file->str(res::String{words[1]}) : nullptr;
            const unsigned char t = technique ? renderer->getTechniqueID(technique) : 255;
            if (t != 255) material->setBaseTechnique(t);
            continue;
        }
        setParameterValue(*file, *material, material->getName(), id,
                          SParamValue{p.type, file->get(p.dimensions), p.value}, root);
    }
    return material;
}

}  // namespace pravik::collada
