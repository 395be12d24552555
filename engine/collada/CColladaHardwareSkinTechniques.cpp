/*
 * Implements the three hardware skinning techniques: availability tests against a material
 * technique's shaders, proxy setup, and per-draw upload of joint data as material parameters. init
 * builds the proxy buffer and switches the shared skin-data buffer to static use. At the render
 * step, skin() refreshes the technique's cache through prepareCache and then calls the technique's
 * upload. Each upload looks its parameter ids up once per key and keeps them in m_table: keyed by
 * renderer id for the matrix palette, and by material hash code for the other two. The value
 * 0xffff stands for "parameter not declared" throughout.
 */
#include "engine/collada/CColladaHardwareSkinTechniques.h"

#include "engine/collada/IMesh.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/image/EPixelFormat.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/IShader.h"

#include <cmath>
#include <cstring>

namespace pravik::collada::detail {

namespace {

using STechnique = video::CMaterialRenderer::STechnique;

const video::IShader* firstShader(const STechnique& t)
{
    // A technique with no passes, or a null pass array, has no first shader.
    return t.passCount && t.passes ? t.passes[0].shader.get() : nullptr;
}

bool hasParameter(const video::IShader& shader, video::E_SHADER_PARAMETER_TYPE type)
{
    // Only the first parameter of that type in stage 0 is checked. The code treats the id 0xffff
    // as "absent".
    return shader.getParameterID(type, video::ESS_STAGE0, 0) != 0xffff;
}

}  // namespace

bool CColladaHardwareSkinTechnique::readsSkinStreams(const STechnique& t)
{
    unsigned read = 0;
    // The attribute masks of every pass that has a shader are ORed together. So one pass reading
    // the weights and another reading the indices still counts as reading both.
    for (unsigned p = 0; p < t.passCount && t.passes; ++p)
        if (t.passes[p].shader) read |= t.passes[p].shader->getVertexAttributeMask();
    const unsigned both = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
    return (read & both) == both;
}

core::vector4d<float> CColladaHardwareSkinTechnique::weightMask(unsigned n)
{
    // With zero influences every component is 0; with four or more, every component is 1.
    return {n > 0 ? 1.f : 0.f, n > 1 ? 1.f : 0.f, n > 2 ? 1.f : 0.f, n > 3 ? 1.f : 0.f};
}

bool CColladaHardwareSkinTechnique::checkAvailability(const STechnique& technique) const
{
    if (!passes(technique)) return false;
    // A successful check also has a side effect: the skin-data buffer is switched to static usage.
    makeSkinDataStatic();
    return true;
}

void CColladaHardwareSkinTechnique::makeSkinDataStatic() const
{
    // Kept in client memory until now; from here on the shader reads it from the device.
    if (const auto& data = m_skin->dataBuffer()) data->setUsage(video::EBU_STATIC);
}

bool CColladaHardwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                                         bool)
{
    // The proxy's skin streams point into the shared skin-data buffer. The sharedBuffers flag
    // plays no part, and the result is false in every case.
    initProxyBuffer(source, buffer, driver);
    makeSkinDataStatic();
    return false;
}

unsigned CColladaHardwareSkinTechnique::onPrepareBufferForRendering(unsigned step, video::IVideoDriver*,
                                                                    SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
    // Joint data is uploaded only at the render step. Every step reports EPR_NOTHING_TO_DO.
    if (step == EPBS_RENDER) skin(buffer, source);
    return EPR_NOTHING_TO_DO;
}

void CColladaHardwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer*)
{
    // The cache is refreshed even when there is no material to upload to. upload dereferences the
    // renderer, so it is skipped when the renderer is missing.
    prepareCache();
    if (buffer.material && buffer.material->getMaterialRenderer()) upload(*buffer.material);
}

void CColladaHardwareSkinTechnique::setWeightMask(video::CMaterial& material, unsigned short id) const
{
    // The mask follows the skin's influence count. For example, 3 influences give (1, 1, 1, 0).
    if (id != 0xffff) material.setParameterCvt(id, 0, weightMask(m_skin->influences));
}

// ---- matrix palette

bool CColladaHardwareMatrixSkinTechnique::checkAvailabilityStatic(const STechnique& t)
{
    const video::IShader* shader = firstShader(t);
    // Besides both skin streams, the first shader must declare the bone-matrix array.
    return readsSkinStreams(t) && shader && hasParameter(*shader, video::ESPT_BONE_MATRICES);
}

void CColladaHardwareMatrixSkinTechnique::upload(video::CMaterial& material)
{
    const video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
    // On first sight of a renderer id, try_emplace inserts a record with every id at 0xffff. The
    // ids are fetched only then; later draws with any material on the same renderer reuse them.
    auto [entry, made] = m_table.try_emplace(renderer.getId());
    if (made) {
        entry->second.boneMatrices = renderer.getParameterID(video::ESPT_BONE_MATRICES, 0);
        entry->second.weightMask = renderer.getParameterID(video::ESPT_WEIGHT_MASK, 0);
    }
    const SHardwareData& ids = entry->second;
    // Skin matrix i is written to element i of the bone-matrix array parameter.
    if (ids.boneMatrices != 0xffff)
        for (unsigned i = 0; i < m_cache->skinMatrices.size(); ++i)
            material.setParameter(ids.boneMatrices, i, m_cache->skinMatrices[i]);
    setWeightMask(material, ids.weightMask);
}

// ---- dual quaternion

bool CColladaHardwareQuatSkinTechnique::checkAvailabilityStatic(const STechnique& t)
{
    const video::IShader* shader = firstShader(t);
    if (!readsSkinStreams(t) || !shader) return false;
    // Two separate BONE_QUATERNIONS parameters are needed. The second search starts just past the
    // first id, so the same parameter cannot be found twice.
    const unsigned short a = shader->getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_STAGE0, 0);
    if (a == 0xffff) return false;
    const unsigned short b =
        shader->getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_STAGE0, (unsigned short)(a + 1));
    if (b == 0xffff) return false;
    const video::SShaderParameterDef* defs = shader->getParameters(video::ESS_STAGE0);
    // The two must have different sub-ids, so that one can carry the real parts and the other the
    // dual parts.
    return defs[a].subId != defs[b].subId;
}

// Each branch takes the square root of the largest of the trace and the three diagonal terms,
// which keeps r away from zero. For the identity matrix, trace is 3, r is 2, w is 1 and x, y, z
// are 0.
core::dual_quaternion CColladaHardwareQuatSkinTechnique::fromMatrix(const core::CMatrix4<float>& m)
{
    const float* S = m.pointer();
    float x, y, z, w;
    const float trace = S[0] + S[5] + S[10];
    if (trace > 0) {
        const float r = std::sqrt(trace + 1);
        w = r / 2;
        x = (S[9] - S[6]) / (2 * r);
        y = (S[2] - S[8]) / (2 * r);
        z = (S[4] - S[1]) / (2 * r);
    } else if (S[0] > S[5] && S[0] > S[10]) {
        const float r = std::sqrt(S[0] + 1 - S[5] - S[10]);
        x = r / 2;
        y = (S[1] + S[4]) / (2 * r);
        z = (S[2] + S[8]) / (2 * r);
        w = (S[9] - S[6]) / (2 * r);
    } else if (S[5] > S[10]) {
        const float r = std::sqrt(S[5] + 1 - S[0] - S[10]);
        y = r / 2;
        x = (S[1] + S[4]) / (2 * r);
        z = (S[6] + S[9]) / (2 * r);
        w = (S[2] - S[8]) / (2 * r);
    } else {
        const float r = std::sqrt(S[10] + 1 - S[0] - S[5]);
        z = r / 2;
        x = (S[2] + S[8]) / (2 * r);
        y = (S[6] + S[9]) / (2 * r);
        w = (S[4] - S[1]) / (2 * r);
    }
    const float squared = x * x + y * y + z * z + w * w;
    // Rounding can leave the rotation slightly off unit length, so it is rescaled. A zero length
    // is left alone to avoid dividing by zero.
    if (squared != 1.0f && squared > 0) {
        const float length = std::sqrt(squared);
        x /= length, y /= length, z /= length, w /= length;
    }
    const float tx = S[12], ty = S[13], tz = S[14];
    core::dual_quaternion q;
    q.real[0] = x, q.real[1] = y, q.real[2] = z, q.real[3] = w;
    // The dual part is 0.5 · t · r, with t taken as the quaternion (tx, ty, tz, 0). For an
    // identity rotation this gives (0.5·tx, 0.5·ty, 0.5·tz, 0).
    q.dual[0] = 0.5f * (w * tx + z * ty - y * tz);
    q.dual[1] = 0.5f * (w * ty + x * tz - z * tx);
    q.dual[2] = 0.5f * (w * tz + y * tx - x * ty);
    q.dual[3] = -0.5f * (x * tx + y * ty + z * tz);
    return q;
}

void CColladaHardwareQuatSkinTechnique::prepareCache()
{
    // Rebuilt only while its dirty bit is set. The joint pointers are refreshed first, because
    // computeSkinMatrix reads them.
    if (!(m_cache->dirty & ESD_DUAL_QUATERNIONS)) return;
    preparePtrCache();
    const unsigned joints = unsigned(m_cache->jointPointers.size());
    m_cache->dualQuaternions.resize(joints);
    for (unsigned i = 0; i < joints; ++i) m_cache->dualQuaternions[i] = fromMatrix(computeSkinMatrix(i));
    m_cache->dirty &= ~uint32_t(ESD_DUAL_QUATERNIONS);
}

void CColladaHardwareQuatSkinTechnique::upload(video::CMaterial& material)
{
    const video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
    // Keyed by material hash code, unlike the matrix palette's renderer id.
    auto [entry, made] = m_table.try_emplace(material.getHashCode());
    if (made) {
        const unsigned short p = renderer.getParameterID(video::ESPT_BONE_QUATERNIONS, 0);
        const unsigned short q =
            p == 0xffff ? 0xffff : renderer.getParameterID(video::ESPT_BONE_QUATERNIONS, (unsigned short)(p + 1));
        // Only sub-ids 0 and 1 name a slot; any other leaves its parameter unused.
        for (unsigned short id : {p, q})
            if (const video::SShaderParameterDef* def = id == 0xffff ? nullptr : renderer.getParameterDef(id))
                if (def->subId < 2) entry->second.quaternions[def->subId] = id;
        entry->second.weightMask = renderer.getParameterID(video::ESPT_WEIGHT_MASK, 0);
    }
    const SHardwareData& ids = entry->second;
    // Joint i goes to element i of both arrays. A missing slot skips just that half.
    for (unsigned i = 0; i < m_cache->dualQuaternions.size(); ++i) {
        const core::dual_quaternion& d = m_cache->dualQuaternions[i];
        if (ids.quaternions[0] != 0xffff)
            material.setParameterCvt(ids.quaternions[0], i,
                                     core::vector4d<float>(d.real[0], d.real[1], d.real[2], d.real[3]));
        if (ids.quaternions[1] != 0xffff)
            material.setParameterCvt(ids.quaternions[1], i,
                                     core::vector4d<float>(d.dual[0], d.dual[1], d.dual[2], d.dual[3]));
    }
    setWeightMask(material, ids.weightMask);
}

// ---- bone texture

bool CColladaHardwareTextureSkinTechnique::checkAvailabilityStatic(const STechnique& t)
{
    const video::IShader* shader = firstShader(t);
    // Both the bone texture and its parameter vector must be declared.
    return readsSkinStreams(t) && shader && hasParameter(*shader, video::ESPT_BONE_TEXTURE) &&
           hasParameter(*shader, video::ESPT_BONE_TEXTURE_PARAMS);
}

unsigned CColladaHardwareTextureSkinTechnique::textureWidth(unsigned joints, bool nonPowerOfTwo)
{
    // Four RGBA texels per joint. With 3 joints that is 12 texels: width 12 when the driver
    // supports non-power-of-two textures, otherwise 16. Zero joints give width 1 either way.
    const unsigned texels = 4 * joints;
    if (nonPowerOfTwo) return texels ? texels : 1;
    unsigned w = 1;
    while (w < texels) w <<= 1;
    return w;
}

bool CColladaHardwareTextureSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source,
                                                video::IVideoDriver* driver, bool sharedBuffers)
{
    // The driver is kept because later texture creation in prepareCache needs it.
    m_driver = driver;
    return CColladaHardwareSkinTechnique::init(buffer, source, driver, sharedBuffers);
}

bool CColladaHardwareTextureSkinTechnique::obtainTexture(unsigned texels)
{
    video::CTextureManager* textures = m_driver->getTextureManager();
    if (!textures) return false;
    // The old texture is removed from the manager before its replacement is made. If creation then
    // fails, the cache holds no texture and the next prepareCache tries again.
    if (boost::intrusive_ptr<video::ITexture> old = std::move(m_cache->boneTexture)) textures->removeTexture(old.get());
    const bool mipmaps = m_driver->getOptions() & video::EVDO_MIPMAPS;
    // Mipmapping is switched off only while the texture is created, then restored to its previous
    // state.
    if (mipmaps) m_driver->setOption(video::EVDO_MIPMAPS, false);
    // texels / 4 turns the texel count back into a joint count for textureWidth.
    const unsigned width = textureWidth(texels / 4, m_driver->queryFeature(video::EVDF_TEXTURE_NPOT));
    const core::dimension2d<int> size(int(width), 1);
    auto texture = textures->addTexture(size, "TextureSkin", video::EPF_RGBA32F, true);
    // Another skin's texture under the shared name may be too narrow for ours: make our own.
    if (texture && (unsigned(texture->getWidth()) < texels || texture->getPixelFormat() != video::EPF_RGBA32F))
        texture = textures->addTexture(size, "TextureSkin", video::EPF_RGBA32F, false);
    if (mipmaps) m_driver->setOption(video::EVDO_MIPMAPS, true);
    if (!texture) return false;
    // Nearest filtering keeps neighbouring texels, and so neighbouring matrix rows, from being
    // blended.
    texture->setMinFilter(video::ETFT_NEAREST);
    texture->setMagFilter(video::ETFT_NEAREST);
    // For a texture 16 texels wide this is 0.0625.
    m_inverseWidth = 1.0f / float(texture->getWidth());
    m_cache->boneTexture = texture;
    return true;
}

void CColladaHardwareTextureSkinTechnique::prepareCache()
{
    if (!(m_cache->dirty & ESD_BONE_TEXTURE)) return;
    preparePtrCache();
    const unsigned joints = unsigned(m_cache->jointPointers.size());
    const unsigned texels = 4 * joints;
    const auto& held = m_cache->boneTexture;
    // A held texture at least 4 × joints texels wide is reused; only its inverse width is
    // refreshed.
    if (!held || unsigned(held->getWidth()) < texels) {
        // If no texture can be had, this returns with the dirty bit still set, so the next call
        // retries.
        if (!m_driver || !obtainTexture(texels)) return;
    } else {
        m_inverseWidth = 1.0f / float(held->getWidth());
    }
    auto* out = static_cast<float*>(m_cache->boneTexture->map(video::EBMA_CLIENT_WRITE));
    if (out) {
        for (unsigned i = 0; i < joints; ++i) {
            const core::CMatrix4<float> s = computeSkinMatrix(i);
            // Texel 4i + k dotted with (x, y, z, 1) gives component k of the skinned position.
            for (unsigned k = 0; k < 4; ++k) {
                // Joint i fills texels 4i to 4i+3. For joint 2 that is texels 8 to 11, which are
                // floats 32 to 47.
                float* texel = out + 4 * (4 * i + k);
                texel[0] = s[k], texel[1] = s[4 + k], texel[2] = s[8 + k], texel[3] = s[12 + k];
            }
        }
        m_cache->boneTexture->unmap();
    }
    m_cache->dirty &= ~uint32_t(ESD_BONE_TEXTURE);
}

void CColladaHardwareTextureSkinTechnique::upload(video::CMaterial& material)
{
    const video::CMaterialRenderer& renderer = *material.getMaterialRenderer();
    auto [entry, made] = m_table.try_emplace(material.getHashCode());
    if (made) {
        entry->second.texture = renderer.getParameterID(video::ESPT_BONE_TEXTURE, 0);
        entry->second.params = renderer.getParameterID(video::ESPT_BONE_TEXTURE_PARAMS, 0);
        entry->second.weightMask = renderer.getParameterID(video::ESPT_WEIGHT_MASK, 0);
    }
    const SHardwareData& ids = entry->second;
    // The texture is bound only when one exists. The params parameter receives the inverse width.
    if (ids.texture != 0xffff && m_cache->boneTexture) material.setParameter(ids.texture, 0, m_cache->boneTexture);
    if (ids.params != 0xffff) material.setParameterCvt(ids.params, 0, m_inverseWidth);
    setWeightMask(material, ids.weightMask);
}

}  // namespace pravik::collada::detail
