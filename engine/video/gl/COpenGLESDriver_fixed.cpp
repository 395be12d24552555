// The fixed-function pipeline: the shadow of lighting, fog, texture environments, alpha test
// and clip planes, and the commit of interned fixed-function shaders and material parameters.
// A shader switch between equal interned states costs only the client-array check.

#include <cmath>
#include <cstring>

#include "engine/video/material/CGlobalMaterialParameterManager.h"
#include "engine/video/CLight.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/material/EShaderParameterType.h"
#include "engine/video/gl/GLDispatch.h"

namespace pravik::video {

namespace {

// Keeps a shadow copy of the fixed-function GL ES state and sends a GL call only when a requested
// value differs from that copy. commitShader compares the vertex-state and fragment-state pointers
// of the previous and next interned shader, so each half is re-applied only when its pointer
// changes; it then turns off client arrays that the old shader used and the new one does not.
// commitBindings copies each render-pass parameter out of a material or the global parameter block
// into textures, texture matrices, material colours, fog, lights and clip planes.
// restoreShadowState resends the whole shadow after other code has touched GL.
const GLenum EnvModes[] = {GL_MODULATE, GL_REPLACE, GL_DECAL, GL_BLEND, GL_ADD, GL_COMBINE, GL_MODULATE, GL_MODULATE};
// Each table is indexed by a small engine enum value. Callers mask the index with &3 or &7 so it
// stays inside its table, and the surplus slots repeat an earlier entry.
const GLenum CombineModes[] = {GL_MODULATE,    GL_REPLACE,  GL_ADD,      GL_ADD_SIGNED,
                               GL_INTERPOLATE, GL_SUBTRACT, GL_DOT3_RGB, GL_DOT3_RGB};
const GLenum Sources[] = {GL_TEXTURE, GL_CONSTANT, GL_PREVIOUS, GL_PRIMARY_COLOR};
const GLenum Operands[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const GLenum AlphaOperands[] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const GLenum CompareFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Index 0 stands for no fog and holds 0. commitShader reads FogModes only when the mode is not
// EFM_NONE, and restoreShadowState only when the mode is nonzero.
const GLenum FogModes[] = {0, GL_LINEAR, GL_EXP, GL_EXP2};
// The fog hint is a two-bit field, so values 2 and 3 both map to GL_DONT_CARE.
const GLenum Hints[] = {GL_FASTEST, GL_NICEST, GL_DONT_CARE, GL_DONT_CARE};
// The slot order matches m_materialColors: 0 ambient, 1 diffuse, 2 specular and 3 emission, the
// indices commitBindings passes to setMaterialColor.
const GLenum MaterialColors[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};

// Turns a bool into glEnable or glDisable so callers can pass a computed flag.
void enable(GLenum cap, bool on)
{
    if (on) g_gl.glEnable(cap);
    else g_gl.glDisable(cap);
}

// Scales 8-bit channels to the 0..1 floats GL expects; a red of 128 becomes about 0.502.
void toFloats(SColor c, float out[4])
{
    out[0] = c.getRed() / 255.f;
    out[1] = c.getGreen() / 255.f;
    out[2] = c.getBlue() / 255.f;
    out[3] = c.getAlpha() / 255.f;
}

}  // namespace

// Only records the matrix and marks it dirty; the GL upload happens wherever m_matrixDirty is
// consumed.
void COpenGLESDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& m)
{
    // An out-of-range state is dropped silently rather than written past m_transforms.
    if (state >= ETS_COUNT) return;
    m_transforms[state] = m;
    // m_matrixDirty is one byte with one bit per state, so state 2 sets 0x04 and states above 7
    // would be lost from the mask.
    m_matrixDirty |= (unsigned char)(1u << state);
}

void COpenGLESDriver::setLightModelAmbient(const float rgba[4])
{
    bool same = true;
    // A tolerance of 1e-6 per channel treats float noise as unchanged, so recomputed ambient
    // colours do not cause repeated glLightModelfv calls.
    for (int i = 0; i < 4; ++i) same &= std::fabs(rgba[i] - m_lightModelAmbient[i]) < 0.000001f;
    if (same) return;
    std::memcpy(m_lightModelAmbient, rgba, sizeof m_lightModelAmbient);
    g_gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_lightModelAmbient);
}

// Client-active unit selection is cached apart from the server-side active unit that
// setActiveTexture tracks.
void COpenGLESDriver::setClientActiveTexture(unsigned unit)
{
    if (unit == m_clientActiveTexture) return;
    g_gl.glClientActiveTexture(GL_TEXTURE0 + unit);
    m_clientActiveTexture = unit;
}

// Writes the mode of whichever unit is currently active, so callers select the unit with
// setActiveTexture first.
void COpenGLESDriver::setTexEnvMode(unsigned mode)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture];
    if (mode == env.envMode) return;
    // The &7 mask keeps any mode value inside the eight-entry EnvModes table.
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(EnvModes[mode & 7]));
    env.envMode = mode;
}

// Only the four slots 0..3 exist. Comparing the SColor before converting means an unchanged colour
// costs no float work and no GL call.
void COpenGLESDriver::setMaterialColor(unsigned which, SColor c)
{
    if (which > 3 || c == m_materialColors[which]) return;
    float f[4];
    toFloats(c, f);
    g_gl.glMaterialfv(GL_FRONT_AND_BACK, MaterialColors[which], f);
    m_materialColors[which] = c;
}

void COpenGLESDriver::setMaterialShininess(float shininess)
{
    if (shininess == m_shininess) return;
    g_gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    m_shininess = shininess;
}

// Enabling GL_COLOR_MATERIAL makes GL's ambient and diffuse material track the vertex colour,
// overwriting what glMaterialfv set.
void COpenGLESDriver::setColorMaterialEnable(bool on)
{
    if (on == m_colorMaterial) return;
    m_colorMaterial = on;
    enable(GL_COLOR_MATERIAL, on);
    // On disable, the cached ambient and diffuse values are re-sent because GL still holds the
    // tracked vertex colour, not the colours in m_materialColors.
    if (on) return;
    float f[4];
    toFloats(m_materialColors[0], f);
    g_gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, f);
    toFloats(m_materialColors[1], f);
    g_gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, f);
}

void COpenGLESDriver::setTexEnvColor(SColor c)
{
    // Only units 0..3 have a cached env colour; a higher active unit is ignored.
    if (m_activeTexture >= 4 || c == m_texEnvColor[m_activeTexture]) return;
    float f[4];
    toFloats(c, f);
    g_gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, f);
    m_texEnvColor[m_activeTexture] = c;
}

void COpenGLESDriver::setTextureLODBiasTexEnv(const ITexture* texture)
{
    // The bias is per unit and needs the LOD-bias extension; without it, or for a null texture,
    // nothing is sent.
    if (!texture || m_activeTexture >= 4 || !queryExtension(EGLE_EXT_texture_lod_bias)) return;
    const float bias = texture->getLODBias();
    if (bias == m_lodBias[m_activeTexture]) return;
    g_gl.glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    m_lodBias[m_activeTexture] = bias;
}

// The combine setters below all act on the active unit masked to 0..3 and keep the matching
// SFixedGLShaderTexEnv field current, so commitShader can later diff against it.
void COpenGLESDriver::setCombineRGB(E_TEXTURE_COMBINE_MODE mode)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (mode == env.getRGBMode()) return;
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(CombineModes[mode & 7]));
    env.setRGBMode(mode);
}

void COpenGLESDriver::setCombineAlpha(E_TEXTURE_COMBINE_MODE mode)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (mode == env.getAlphaMode()) return;
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(CombineModes[mode & 7]));
    env.setAlphaMode(mode);
}

void COpenGLESDriver::setSourceRGB(unsigned k, E_TEXTURE_COMBINE_SOURCE source)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    // k picks one of the three combiner arguments (0..2). GL_SRC0_RGB + k relies on the three GL
    // enums being consecutive.
    if (k > 2 || source == env.getRGBSource(k)) return;
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB + k, GLint(Sources[source & 3]));
    env.setRGBSource(k, source);
}

void COpenGLESDriver::setSourceAlpha(unsigned k, E_TEXTURE_COMBINE_SOURCE source)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (k > 2 || source == env.getAlphaSource(k)) return;
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA + k, GLint(Sources[source & 3]));
    env.setAlphaSource(k, source);
}

void COpenGLESDriver::setOperandRGB(unsigned k, E_TEXTURE_COMBINE_OPERAND operand)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (k > 2 || operand == env.getRGBOperand(k)) return;
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB + k, GLint(Operands[operand & 3]));
    env.setRGBOperand(k, operand);
}

void COpenGLESDriver::setOperandAlpha(unsigned k, E_TEXTURE_COMBINE_OPERAND operand)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (k > 2 || operand == env.getAlphaOperand(k)) return;
    // Alpha operands accept only the alpha variants, so AlphaOperands maps colour operands 0 and 1
    // onto the same alpha choices as 2 and 3.
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA + k, GLint(AlphaOperands[operand & 3]));
    env.setAlphaOperand(k, operand);
}

void COpenGLESDriver::setRGBScale(float scale)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (scale == env.rgbScale) return;
    g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
    env.rgbScale = scale;
}

void COpenGLESDriver::setAlphaScale(float scale)
{
    SFixedGLShaderTexEnv& env = m_texEnv[m_activeTexture & 3];
    if (scale == env.alphaScale) return;
    g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, scale);
    env.alphaScale = scale;
}

// Only records the generation type; commitShader overwrites every m_texGen slot from the vertex
// state on the next vertex-state change.
void COpenGLESDriver::setTexGen(int unit, E_TEX_GEN_TYPE type)
{
    if (unit < 0 || unit >= 4 || type >= ETGT_COUNT) return;
    // Units above 0 are accepted only when driver feature 1 is reported.
    if (unit > 0 && !queryFeature(E_VIDEO_DRIVER_FEATURE(1))) return;
    m_texGen[unit] = type;
}

void COpenGLESDriver::setLightAttenuation(unsigned light, float constant, float linear, float quadratic)
{
    // Light indices must be below both 8 and m_maxLights. Each of the three factors is sent only
    // if it changed, and the assignment inside the call updates the cache.
    if (light >= 8 || light >= m_maxLights) return;
    const float a[3] = {constant, linear, quadratic};
    const GLenum names[3] = {GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION};
    for (int i = 0; i < 3; ++i)
        if (a[i] != m_lightAttenuation[light][i])
            g_gl.glLightf(GL_LIGHT0 + light, names[i], m_lightAttenuation[light][i] = a[i]);
}

void COpenGLESDriver::setLightSpotExponent(unsigned light, float exponent)
{
    // m_lightSpot[light][0] holds the exponent and [1] the cutoff.
    if (light >= 8 || light >= m_maxLights || exponent == m_lightSpot[light][0]) return;
    g_gl.glLightf(GL_LIGHT0 + light, GL_SPOT_EXPONENT, m_lightSpot[light][0] = exponent);
}

void COpenGLESDriver::setLightSpotCutoff(unsigned light, float cutoff)
{
    if (light >= 8 || light >= m_maxLights || cutoff == m_lightSpot[light][1]) return;
    g_gl.glLightf(GL_LIGHT0 + light, GL_SPOT_CUTOFF, m_lightSpot[light][1] = cutoff);
}

void COpenGLESDriver::setFogDensityInternal(float density)
{
    if (density != m_fogDensity) g_gl.glFogf(GL_FOG_DENSITY, m_fogDensity = density);
}

void COpenGLESDriver::setFogStartEndInternal(const core::vector2d<float>& startEnd)
{
    // Start and end are cached and sent independently, so moving only the far distance costs a
    // single glFogf.
    if (startEnd.X != m_fogStart) g_gl.glFogf(GL_FOG_START, m_fogStart = startEnd.X);
    if (startEnd.Y != m_fogEnd) g_gl.glFogf(GL_FOG_END, m_fogEnd = startEnd.Y);
}

void COpenGLESDriver::setFogColorInternal(SColor c)
{
    // m_fogColorKnown forces the first call through even when the colour equals the default cache
    // value.
    if (m_fogColorKnown && c == m_fogColor) return;
    float f[4];
    toFloats(c, f);
    g_gl.glFogfv(GL_FOG_COLOR, f);
    m_fogColor = c;
    m_fogColorKnown = true;
}

void COpenGLESDriver::setFogHint(unsigned hint)
{
    // Only the low two bits count: hint 5 is stored and compared as 1.
    if ((hint & 3) == m_fogHint) return;
    g_gl.glHint(GL_FOG_HINT, Hints[hint & 3]);
    m_fogHint = hint & 3;
}

// GL_TEXTURE_2D enable is per unit, so the unit is made active before the enable call.
void COpenGLESDriver::enableTexture2D(unsigned unit, bool on)
{
    setActiveTexture(unit);
    enable(GL_TEXTURE_2D, on);
}

void COpenGLESDriver::commitShader(const IShader* shader)
{
    const auto* next = static_cast<const CFixedGLShader*>(shader);
    const auto* previous = static_cast<const CFixedGLShader*>(getCommittedShader());
    // A null shader leaves GL untouched; previous may be null on the first commit, which forces
    // both halves to be applied.
    if (!next) return;
    const SFixedGLShaderVertexState& vs = *next->getVertexState();
    // Interned states compare by pointer: equal pointers mean equal vertex state, so the whole
    // block is skipped.
    if (!previous || previous->getVertexState() != next->getVertexState()) {
        const unsigned n = vs.getLightCount();
        if (n > 0) {
            if (!m_lighting) {
                g_gl.glEnable(GL_LIGHTING);
                m_lighting = true;
            }
            // Only the difference is touched: going from 3 lights to 1 disables lights 1 and 2;
            // going from 3 to 5 enables lights 3 and 4.
            for (unsigned i = n; i < m_lightCount; ++i) g_gl.glDisable(GL_LIGHT0 + i);
            for (unsigned i = m_lightCount; i < n; ++i) g_gl.glEnable(GL_LIGHT0 + i);
            m_lightCount = n;
            // Bits of vs.word: bit 1 normalize, bit 2 smooth shading, bit 3 two-sided lighting,
            // bits 14-15 fog hint.
            const bool twoSided = vs.word >> 3 & 1;
            if (twoSided != m_twoSided) {
                g_gl.glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? 1.f : 0.f);
                m_twoSided = twoSided;
            }
            setColorMaterialEnable(vs.getColorMaterialEnable());
        } else if (m_lighting) {
            g_gl.glDisable(GL_LIGHTING);
            m_lighting = false;
        }
        const bool normalize = vs.word >> 1 & 1;
        if (normalize != m_normalize) {
            enable(GL_NORMALIZE, normalize);
            m_normalize = normalize;
        }
        const bool smooth = vs.word >> 2 & 1;
        if (smooth != m_smooth) {
            g_gl.glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
            m_smooth = smooth;
        }
        // The fog hint comes from the vertex state, not from setFogHint.
        const unsigned fogMode = vs.getFogMode(), fogHint = vs.word >> 14 & 3;
        if (fogMode != m_fogMode) {
            if (fogMode == EFM_NONE) {
                g_gl.glDisable(GL_FOG);
                m_fog = false;
            } else {
                if (!m_fog) {
                    g_gl.glEnable(GL_FOG);
                    m_fog = true;
                }
                g_gl.glFogf(GL_FOG_MODE, GLfloat(FogModes[fogMode]));
            }
            m_fogMode = fogMode;
        }
        // The hint is sent only while fog is on; with fog off m_fogHint keeps its old value and is
        // compared again when fog returns.
        if (fogMode != EFM_NONE && fogHint != m_fogHint) {
            g_gl.glHint(GL_FOG_HINT, Hints[fogHint]);
            m_fogHint = fogHint;
        }
        bool textureMode = false;
        for (unsigned u = 0; u < 4; ++u) {
            m_texGen[u] = (unsigned char)vs.getTexGen(u);
            // A unit that generates coordinates gets an identity texture matrix unless its bit in
            // m_textureMatrixIdentity already says so; units beyond m_textureUnitCount are not
            // touched.
            if (m_texGen[u] != ETGT_NONE && !(m_textureMatrixIdentity & (1u << u)) && u < m_textureUnitCount) {
                // The matrix mode is switched to GL_TEXTURE once for all units and restored to
                // GL_MODELVIEW after the loop.
                if (!textureMode) g_gl.glMatrixMode(GL_TEXTURE);
                textureMode = true;
                setActiveTexture(u);
                g_gl.glLoadIdentity();
                m_textureMatrixIdentity |= (unsigned char)(1u << u);
            }
        }
        if (textureMode) g_gl.glMatrixMode(GL_MODELVIEW);
        // The colour-generation light and constant are cleared here and refilled by commitBindings
        // from the pass parameters.
        m_colorGen = vs.getColorGen();
        m_colorGenLight = nullptr;
        m_colorGenConstant = SColor(0, 0, 0, 255);
    }
    const SFixedGLShaderFragmentState& fs = *next->getFragmentState();
    if (!previous || previous->getFragmentState() != next->getFragmentState()) {
        // Units beyond what the hardware has are ignored, so a four-unit state on two units only
        // programs units 0 and 1.
        const unsigned count = std::min(fs.getActiveUnitCount(), m_textureUnitCount);
        for (unsigned i = 0; i < count; ++i) {
            const SFixedGLShaderTexEnv& want = fs.texEnv[i];
            SFixedGLShaderTexEnv& have = m_texEnv[i];
            // Only the scalar fields and the packed combiner word are compared, so one check
            // covers all twelve combiner settings.
            const bool same = want.envMode == have.envMode && want.combiner == have.combiner &&
                              want.rgbScale == have.rgbScale && want.alphaScale == have.alphaScale;
            // A newly used unit has GL_TEXTURE_2D enabled even when its env already matches,
            // before the same-state skip.
            if (i >= m_enabledTextureUnits) enableTexture2D(i, true);
            if (same) continue;
            setActiveTexture(i);
            setTexEnvMode(want.envMode);
            // Under combine, each combiner field is sent only if it differs from the shadow; for
            // other modes the combiner fields are just recorded.
            if (want.envMode == ETEM_COMBINE) {
                if (want.getRGBMode() != have.getRGBMode())
                    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(CombineModes[want.getRGBMode()]));
                if (want.getAlphaMode() != have.getAlphaMode())
                    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(CombineModes[want.getAlphaMode()]));
                for (unsigned k = 0; k < 3; ++k) {
                    if (want.getRGBOperand(k) != have.getRGBOperand(k))
                        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB + k, GLint(Operands[want.getRGBOperand(k)]));
                    if (want.getAlphaOperand(k) != have.getAlphaOperand(k))
                        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA + k,
                                       GLint(AlphaOperands[want.getAlphaOperand(k)]));
                    if (want.getRGBSource(k) != have.getRGBSource(k))
                        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB + k, GLint(Sources[want.getRGBSource(k)]));
                    if (want.getAlphaSource(k) != have.getAlphaSource(k))
                        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA + k, GLint(Sources[want.getAlphaSource(k)]));
                }
                if (want.rgbScale != have.rgbScale) g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, want.rgbScale);
                if (want.alphaScale != have.alphaScale) g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, want.alphaScale);
            }
            // The shadow takes the full wanted env, so the next shader diffs against it.
            have = want;
        }
        // Units that were enabled but are no longer used are switched off: 3 enabled before and
        // count 1 now disables units 1 and 2.
        for (unsigned i = count; i < m_enabledTextureUnits; ++i) enableTexture2D(i, false);
        m_enabledTextureUnits = count;
        if (fs.getAlphaTestEnable() != m_alphaTest) {
            m_alphaTest = fs.getAlphaTestEnable();
            enable(GL_ALPHA_TEST, m_alphaTest);
        }
        // Clip planes are only handled when the driver has any.
        if (m_clipPlaneCount) {
            // Requested planes are packed onto the first GL planes.
            unsigned j = 0;
            // Example with 4 planes where planes 1 and 3 are requested: GL planes 0 and 1 are
            // enabled, then the loop below walks 3 and 2 and disables whichever is on.
            for (unsigned p = 0; p < m_clipPlaneCount; ++p) {
                if (!fs.getClipPlaneEnable(p)) continue;
                if (!m_clipPlaneOn[j]) {
                    g_gl.glEnable(GL_CLIP_PLANE0 + j);
                    m_clipPlaneOn[j] = true;
                }
                ++j;
            }
            for (unsigned p = m_clipPlaneCount; p-- > j;)
                if (m_clipPlaneOn[p]) {
                    g_gl.glDisable(GL_CLIP_PLANE0 + p);
                    m_clipPlaneOn[p] = false;
                }
        }
    }
    if (previous) {
        // A client array is stale when the old shader used it, it is currently on, and the new
        // shader does not use it. Bits 1..4 are texture units 0..3, bit 17 normals and bit 18
        // colours.
        const unsigned stale = previous->getDriverArrayMask() & m_clientArrays & ~next->getDriverArrayMask();
        for (unsigned u = 0; u < 4; ++u)
            if (stale & (2u << u)) {
                // Texture-coordinate arrays are per client-active unit, so that unit is selected
                // before each disable.
                setClientActiveTexture(u);
                g_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
        if (stale & (1u << 17)) g_gl.glDisableClientState(GL_NORMAL_ARRAY);
        if (stale & (1u << 18)) g_gl.glDisableClientState(GL_COLOR_ARRAY);
        // Arrays the new shader needs stay on, so its draw does not have to re-enable them.
        m_clientArrays &= ~stale;
    }
}

void COpenGLESDriver::commitPassParameters(const SRenderPass& pass, unsigned first, unsigned last, bool global)
{
    // A pass with no shader has no parameter definitions to resolve.
    if (!pass.shader) return;
    // Global parameters come from the global manager, the others from the current material; a
    // missing source commits nothing.
    if (global) {
        if (CGlobalMaterialParameterManager* globals = getGlobalMaterialParameterManager())
            commitBindings(pass, first, last, *globals);
    } else if (CMaterial* material = getCurrentMaterial()) {
        commitBindings(pass, first, last, *material);
    }
}

// Source is either the global parameter manager or a material; both supply getParameterDef and
// getParameterBlock for the value bytes.
template <class Source>
void COpenGLESDriver::commitBindings(const SRenderPass& pass, unsigned first, unsigned last, Source& source)
{
    bool textureMode = false;
    for (unsigned b = first; b < last; ++b) {
        const SShaderParameterBinding& binding = pass.bindings[b];
        // 0xffff marks the end of the used bindings before last.
        if (binding.shaderParameter == 0xffff) break;
        // Bit 15 of shaderParameter selects the shader stage and the low 15 bits index that
        // stage's parameters; an out-of-range index skips the binding.
        const E_SHADER_STAGE stage = E_SHADER_STAGE(binding.shaderParameter >> 15);
        if ((binding.shaderParameter & 0x7fff) >= pass.shader->getParameterCount(stage)) continue;
        const SShaderParameterDef* shaderDef = pass.shader->getParameters(stage) + (binding.shaderParameter & 0x7fff);
        const SShaderParameterDef* def = source.getParameterDef(binding.source);
        // A definition whose index is all ones has no storage in the parameter block.
        if (!def || def->index == 0xffffffffu) continue;
        const unsigned char* value = source.getParameterBlock() + def->index;
        float floats[4] = {0, 0, 0, 0};
        // FLOAT..FLOAT4 copy 1 to 4 floats by their distance from ESPVT_FLOAT: FLOAT3 copies three
        // and leaves floats[3] at 0.
        if (def->valueType >= ESPVT_FLOAT && def->valueType <= ESPVT_FLOAT4)
            std::memcpy(floats, value, sizeof(float) * (1 + def->valueType - ESPVT_FLOAT));
        else if (def->valueType == ESPVT_COLORF) std::memcpy(floats, value, sizeof floats);
        SColor color;
        if (def->valueType == ESPVT_COLOR) {
            std::memcpy(&color, value, sizeof color);
        } else if (def->valueType == ESPVT_COLORF) {
            float f[4];
            std::memcpy(f, value, sizeof f);
            // Float colours are truncated to bytes: 0.5 becomes 127, not 128.
            color = SColor((unsigned char)(f[0] * 255.f), (unsigned char)(f[1] * 255.f), (unsigned char)(f[2] * 255.f),
                           (unsigned char)(f[3] * 255.f));
        }
        // A subId of 0xff means the parameter has no unit or index, and unit 0 is used.
        const unsigned unit = shaderDef->subId == 0xff ? 0u : shaderDef->subId;
        switch (shaderDef->type) {
        case ESPT_TEXTURE: {
            ITexture* texture;
            std::memcpy(&texture, value, sizeof texture);
            // Sampler value types 2D, 3D, cube, rectangle follow the texture types.
            const E_TEXTURE_TYPE type =
                shaderDef->valueType >= ESPVT_SAMPLER2D && shaderDef->valueType <= ESPVT_SAMPLERRECT
                    ? E_TEXTURE_TYPE(shaderDef->valueType - ESPVT_SAMPLER2D)
                    : ETT_2D;
            // A null texture is replaced by the not-found placeholder and a failed one by the
            // bind-failed placeholder of the same type; without a texture manager a failed texture
            // is simply unbound.
            if (CTextureManager* textures = getTextureManager()) {
                if (!texture) texture = textures->getPlaceHolder(EPH_NOT_FOUND, type);
                else if (texture->getStateFlags() & ETSF_DRIVER_FAILED)
                    texture = textures->getPlaceHolder(EPH_BIND_FAILED, type);
            } else if (texture && (texture->getStateFlags() & ETSF_DRIVER_FAILED)) {
                texture = nullptr;
            }
            // While the full texture loads, its substitute is drawn with the texture's sampling.
            if (texture && !(texture->getStateFlags() & ETSF_LOADED) && texture->getProxy()) {
                const boost::intrusive_ptr<ITexture>& proxy = texture->getProxy();
                proxy->copyParametersFrom(boost::intrusive_ptr<ITexture>(texture));
                texture = proxy.get();
            }
            // The texture's own type wins over the sampler-derived one, which is used only when
            // the texture is null.
            if (unit < m_textureUnitCount) setTexture(unit, texture, texture ? texture->getType() : type);
            break;
        }
        case ESPT_TEXTURE_MATRIX: {
            const core::CMatrix4<float>* m;
            std::memcpy(&m, value, sizeof m);
            // A null matrix counts as identity; when the unit is already known to be identity, no
            // GL call is made.
            const bool identity = !m || m->isIdentity();
            if (identity && (m_textureMatrixIdentity & (1u << unit))) break;
            setActiveTexture(unit);
            if (!textureMode) g_gl.glMatrixMode(GL_TEXTURE);
            textureMode = true;
            if (identity) {
                g_gl.glLoadIdentity();
                m_textureMatrixIdentity |= (unsigned char)(1u << unit);
            } else {
                const float* e = &(*m)[0];
                // The 4x4 source is reduced to a 2D affine transform: the 2x2 part at elements
                // 0,1,4,5 is kept and elements 8 and 9 become the translation at 12 and 13, with z
                // passed through unchanged.
                const float t[16] = {e[0], e[1], 0, 0, e[4], e[5], 0, 0, 0, 0, 1, 0, e[8], e[9], 0, 1};
                g_gl.glLoadMatrixf(t);
                m_textureMatrixIdentity &= (unsigned char)~(1u << unit);
            }
            break;
        }
        case ESPT_AMBIENT_COLOR: setMaterialColor(0, color); break;
        case ESPT_SPECULAR_COLOR: setMaterialColor(2, color); break;
        case ESPT_EMISSION_COLOR: setMaterialColor(3, color); break;
        case ESPT_SHININESS: setMaterialShininess(floats[0]); break;
        case ESPT_TEXTURE_ENV_COLOR:
            // Env colour is cached only for units 0..3, so both limits apply.
            if (unit < m_textureUnitCount && unit < 4) {
                setActiveTexture(unit);
                setTexEnvColor(color);
            }
            break;
        case ESPT_DIFFUSE_COLOR: {
            const auto* fixed = static_cast<const CFixedGLShader*>(pass.shader.get());
            const SFixedGLShaderVertexState& vs = *fixed->getVertexState();
            // When the shader is unlit or tracks vertex colour, the diffuse colour is kept as the
            // vertex colour instead of being sent as a material.
            if (vs.getLightCount() == 0 || vs.getColorMaterialEnable()) m_vertexColor = color;
            else setMaterialColor(1, color);
            break;
        }
        case ESPT_ALPHA_REF: {
            float ref;
            std::memcpy(&ref, value, sizeof ref);
            const auto* fixed = static_cast<const CFixedGLShader*>(pass.shader.get());
            // The comparison function comes from the shader's fragment state and only the
            // reference value from the parameter; a change in either resends glAlphaFunc.
            const unsigned func = fixed->getFragmentState()->getAlphaFunc();
            if (func != m_alphaFunc || ref != m_alphaRef) {
                g_gl.glAlphaFunc(CompareFuncs[func & 7], ref);
                m_alphaFunc = func;
                m_alphaRef = ref;
            }
            break;
        }
        case ESPT_COLORGEN_CONSTANT_COLOR: m_colorGenConstant = color; break;
        case ESPT_SCENE_AMBIENT_LIGHT: setLightModelAmbient(floats); break;
        case ESPT_FOG_DENSITY: setFogDensityInternal(floats[0]); break;
        case ESPT_FOG_START_END: setFogStartEndInternal(core::vector2d<float>(floats[0], floats[1])); break;
        case ESPT_FOG_COLOR: setFogColorInternal(color); break;
        case ESPT_CLIP_PLANE:
            // Plane indices are limited to 6, and the unit here is the GL plane the value is
            // loaded into.
            if (unit < 6) g_gl.glClipPlanef(GL_CLIP_PLANE0 + unit, floats);
            break;
        default:
            // Light properties use unit as the light index. With colour generation active, only
            // the light pointer is remembered and nothing is sent to GL.
            if (shaderDef->type >= ESPT_LIGHT && shaderDef->type <= ESPT_LIGHT_SPOT_CUTOFF &&
                def->valueType == ESPVT_LIGHT) {
                const CLight* light;
                std::memcpy(&light, value, sizeof light);
                if (m_colorGen) m_colorGenLight = light;
                else if (light) commitLightParameter(unit, light, shaderDef->type);
            }
            break;
        }
    }
    // Restores modelview if any texture matrix was loaded, so later matrix uploads go to the right
    // stack.
    if (textureMode) g_gl.glMatrixMode(GL_MODELVIEW);
}

void COpenGLESDriver::commitLightParameter(unsigned index, const CLight* l, unsigned property)
{
    // Indices at 8 or above, or beyond m_maxLights, are ignored.
    if (index >= 8 || index >= m_maxLights) return;
    const GLenum light = GL_LIGHT0 + index;
    static const core::CMatrix4<float> Identity;
    // A light with no transformation uses the identity, which makes a directional light point
    // along (0,0,1) and places a point light at the origin.
    const core::CMatrix4<float>& m = l->getTransformation() ? *l->getTransformation() : Identity;
    float v[4];
    switch (property) {
    case ESPT_LIGHT_POSITION:
        // A directional light sends its third basis axis with w = 0, which GL treats as a
        // direction; other lights send their translation with w = 1 as a position.
        if (l->Type == ELT_DIRECTIONAL) v[0] = m[8], v[1] = m[9], v[2] = m[10], v[3] = 0.f;
        else v[0] = m[12], v[1] = m[13], v[2] = m[14], v[3] = 1.f;
        g_gl.glLightfv(light, GL_POSITION, v);
        break;
    case ESPT_LIGHT_DIRECTION:
        v[0] = m[8], v[1] = m[9], v[2] = m[10], v[3] = 0.f;
        g_gl.glLightfv(light, GL_SPOT_DIRECTION, v);
        break;
    case ESPT_LIGHT_ATTENUATION:
        setLightAttenuation(index, l->Attenuation.X, l->Attenuation.Y, l->Attenuation.Z);
        break;
    case ESPT_LIGHT_AMBIENT_COLOR:
    case ESPT_LIGHT_DIFFUSE_COLOR:
    case ESPT_LIGHT_SPECULAR_COLOR: {
        const SColorf& c = property == ESPT_LIGHT_AMBIENT_COLOR   ? l->AmbientColor
                           : property == ESPT_LIGHT_DIFFUSE_COLOR ? l->DiffuseColor
                                                                  : l->SpecularColor;
        const float f[4] = {c.r, c.g, c.b, c.a};
        g_gl.glLightfv(light,
                       property == ESPT_LIGHT_AMBIENT_COLOR   ? GL_AMBIENT
                       : property == ESPT_LIGHT_DIFFUSE_COLOR ? GL_DIFFUSE
                                                              : GL_SPECULAR,
                       f);
        break;
    }
    // Non-spot lights get exponent 0 and cutoff 180, the GL values for an unfocused light.
    case ESPT_LIGHT_SPOT_EXPONENT: setLightSpotExponent(index, l->Type == ELT_SPOT ? l->Falloff : 0.f); break;
    case ESPT_LIGHT_SPOT_CUTOFF: setLightSpotCutoff(index, l->Type == ELT_SPOT ? l->OuterCone : 180.f); break;
    default: break;
    }
}

// Applies pass 0 of the current technique: render states, then the shader if it changed, then the
// material's direct parameters.
void COpenGLESDriver::commitCurrentMaterial()
{
    CMaterial* material = getCurrentMaterial();
    if (!material) return;
    const unsigned char technique = getCurrentTechnique();
    applyRenderStates(material, technique, 0);
    const SRenderPass& pass = material->getMaterialRenderer()->getTechnique(technique).passes[0];
    // setCommittedShader comes after commitShader because commitShader reads the old shader
    // through getCommittedShader to diff against it.
    if (pass.shader.get() != getCommittedShader()) {
        commitShader(pass.shader.get());
        setCommittedShader(pass.shader.get());
    }
    // Only bindings 0..directBindingCount are committed here, and always from the material rather
    // than the global block.
    commitPassParameters(pass, 0, pass.directBindingCount, false);
}

void COpenGLESDriver::commitMaterialRenderer(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
{
    if (!renderer) return;
    SRenderPass& pass = renderer->getTechnique(getCurrentTechnique()).passes[0];
    applyRenderPass(pass.renderState);
    // Clearing changed records that the pass's render state has been applied.
    pass.changed = 0;
}

// Unconditionally re-sends every shadowed value, because code outside the driver may have changed
// GL state behind the cache.
void COpenGLESDriver::restoreShadowState()
{
    forgetVertexState();
    enable(GL_LIGHTING, m_lighting);
    for (unsigned i = 0; i < m_maxLights; ++i) enable(GL_LIGHT0 + i, i < m_lightCount);
    g_gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_lightModelAmbient);
    g_gl.glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, m_twoSided ? 1.f : 0.f);
    enable(GL_NORMALIZE, m_normalize);
    enable(GL_COLOR_MATERIAL, m_colorMaterial);
    g_gl.glShadeModel(m_smooth ? GL_SMOOTH : GL_FLAT);
    enable(GL_FOG, m_fog);
    if (m_fogMode) g_gl.glFogf(GL_FOG_MODE, GLfloat(FogModes[m_fogMode & 3]));
    g_gl.glHint(GL_FOG_HINT, Hints[m_fogHint & 3]);
    g_gl.glFogf(GL_FOG_START, m_fogStart);
    g_gl.glFogf(GL_FOG_END, m_fogEnd);
    g_gl.glFogf(GL_FOG_DENSITY, m_fogDensity);
    // Clearing the bound-texture cache makes the next setTexture on any unit issue a real bind.
    std::memset(m_boundTextures, 0, sizeof m_boundTextures);
    for (unsigned u = 0; u < m_textureUnitCount; ++u) {
        // Units are switched directly instead of through setActiveTexture so each glActiveTexture
        // is issued even when the cache already matches; the last unit stays active.
        g_gl.glActiveTexture(GL_TEXTURE0 + u);
        m_activeTexture = u;
        enable(GL_TEXTURE_2D, u < m_enabledTextureUnits);
        const SFixedGLShaderTexEnv& env = m_texEnv[u];
        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(EnvModes[env.envMode & 7]));
        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(CombineModes[env.getRGBMode()]));
        g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(CombineModes[env.getAlphaMode()]));
        for (unsigned k = 0; k < 3; ++k) {
            g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB + k, GLint(Sources[env.getRGBSource(k)]));
            g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA + k, GLint(Sources[env.getAlphaSource(k)]));
            g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB + k, GLint(Operands[env.getRGBOperand(k)]));
            g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA + k, GLint(AlphaOperands[env.getAlphaOperand(k)]));
        }
        g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, env.rgbScale);
        g_gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, env.alphaScale);
    }
    g_gl.glClientActiveTexture(GL_TEXTURE0 + m_clientActiveTexture);
    m_matrixDirty = kAllMatricesDirty;  // foreign code loads its own matrices
    // Only the driver's clip planes are restored, each from m_clipPlaneOn.
    for (unsigned p = 0; p < m_clipPlaneCount; ++p) enable(GL_CLIP_PLANE0 + p, m_clipPlaneOn[p]);
    enable(GL_ALPHA_TEST, m_alphaTest);
    g_gl.glAlphaFunc(CompareFuncs[m_alphaFunc & 7], m_alphaRef);
    restoreRenderState();
}

}  // namespace pravik::video
