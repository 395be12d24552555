/*
 * Merges draws that use one shader into a batch material. configureAppendBuffer lays out the
 * append buffer from the shader's inputs and replaces the attribute map. bake rewrites the draw's
 * primitives and then copies its vertices. getBatchMaterial builds a renderer with one technique
 * on first use and copies the source's parameters by binding position; later calls only update
 * render states. isCompatible compares hash, pass shaders, render states and parameters with the
 * batch material, so it returns false until getBatchMaterial has produced one.
 */
#include "engine/video/material/CGenericBaker.h"

#include "engine/scene/CAppendMeshBuffer.h"
#include "engine/video/material/BatchUtils.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/IShader.h"
#include "engine/video/IVideoDriver.h"

#include <new>

namespace pravik::video {

namespace {

// The merged layout of one shader input: value type, components, bytes; none for skin data.
bool layoutOf(unsigned attribute, E_VERTEX_ATTRIBUTE_VALUE_TYPE& type, unsigned short& components, unsigned& bytes)
{
    // Sizes for the merged layout: a position takes 3 floats, or 12 bytes; a colour takes 4 bytes;
    // a texture coordinate takes 2 floats, or 8 bytes.
    if (attribute == EVA_POSITION || attribute == EVA_NORMAL ||
        (attribute >= EVA_TANGENT0 && attribute <= EVA_BINORMAL3)) {
        type = EVAVT_FLOAT, components = 3, bytes = 12;
    } else if (attribute == EVA_COLOR0 || attribute == EVA_COLOR1) {
        type = EVAVT_UBYTE, components = 4, bytes = 4;
    } else if (attribute >= EVA_TEXCOORD0 && attribute <= EVA_TEXCOORD15) {
        type = EVAVT_FLOAT, components = 2, bytes = 8;
    } else {
        // Any other attribute gets no bytes in the layout, although configureInputs still marks it
        // in the table.
        return false;
    }
    return true;
}

// This seed persists across calls, so successive names differ.
unsigned s_nameSeed = 0x2545f491u;

}  // namespace

core::stringc detail::makeUniqueRendererName(CMaterialRendererManager& manager, unsigned length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The loop retries until the manager returns 0xffff for the name. Each character is bits 16
    // and up of a linear congruential step, taken modulo the 62 letters and digits.
    for (;;) {
        core::stringc name;
        for (unsigned i = 0; i < length; ++i) {
            s_nameSeed = s_nameSeed * 1664525u + 1013904223u;
            name += alphabet[(s_nameSeed >> 16) % (sizeof alphabet - 1)];
        }
        if (manager.getId(name.c_str()) == 0xffff) return name;
    }
}

CGenericBaker::CGenericBaker(const IShader* shader) : m_shader(shader)
{
    // Until configureAppendBuffer runs, every attribute maps to 0xff, meaning absent.
    unsigned char none[EVA_COUNT];
    for (auto& b : none) b = 0xff;
    m_attributeMap = new (::operator new(sizeof(CVertexAttributeMap))) CVertexAttributeMap(none);
}

void CGenericBaker::configureAppendBuffer(scene::CAppendMeshBuffer* buffer)
{
    // A null buffer or shader leaves both the buffer and the map unchanged.
    if (!buffer || !m_shader) return;
    unsigned char table[EVA_COUNT];
    const unsigned size = configureInputs(buffer, table);
    finishConfiguration(buffer, table, size);
}

void CGenericBaker::finishConfiguration(scene::CAppendMeshBuffer* buffer, const unsigned char* table, unsigned size)
{
    // The stride is the sum of the laid-out sizes; for example, position, normal and texture
    // coordinate 0 give 12 + 12 + 8 = 32.
    buffer->adjustStride((unsigned short)size);
    m_attributeMap = new (::operator new(sizeof(CVertexAttributeMap))) CVertexAttributeMap(table);
}

unsigned CGenericBaker::configureInputs(scene::CAppendMeshBuffer* buffer, unsigned char* table) const
{
    // The buffer is reset first, so streams from an earlier configuration do not remain.
    buffer->reset();
    for (unsigned i = 0; i < EVA_COUNT; ++i) table[i] = 0xff;
    unsigned offset = 0;
    const SShaderVertexAttributeDef* inputs = m_shader->getVertexAttributeDefs();
    for (unsigned i = 0; i < m_shader->getVertexAttributeCount(); ++i) {
        const unsigned a = inputs[i].attribute;
        if (a >= EVA_COUNT) continue;
        // Each merged stream is indexed by its own attribute, so the table maps each attribute to
        // itself.
        table[a] = (unsigned char)a;
        E_VERTEX_ATTRIBUTE_VALUE_TYPE type;
        unsigned short components;
        unsigned bytes;
        if (a < 28 && layoutOf(a, type, components, bytes)) {
            buffer->configureStream((unsigned char)a, int(offset), type, components);
            offset += bytes;
        }
    }
    return offset;
}

bool CGenericBaker::bake(const CVertexStreams* sourceStreams, const CPrimitiveStream* sourcePrimitives,
                         const CMaterial* sourceMaterial, unsigned char, const unsigned char* sourceTable,
                         CVertexStreams* destStreams, CPrimitiveStream* destPrimitives, CMaterial*,
                         const unsigned char*, IVideoDriver* driver, unsigned vertexStart, unsigned vertexEnd,
                         unsigned firstPrimitive, unsigned endPrimitive, unsigned firstVertex, unsigned firstTriangle,
                         unsigned attributeMask)
{
    // If any input is null, the call returns false before anything is written.
    if (!sourceStreams || !sourcePrimitives || !destStreams || !destPrimitives || !driver || !m_shader) return false;
    // The index offset moves source vertex numbers to merged ones. For example, vertices from 100
    // placed at merged vertex 40 give -60, so index 105 becomes 45. The returned triangle count is
    // not used.
    core::overridePrimitiveStream(*sourcePrimitives, firstPrimitive, endPrimitive, *destPrimitives, firstTriangle,
                                  int(firstVertex) - int(vertexStart));
    core::overrideVertexStreams(*m_shader, *sourceStreams, sourceTable, *destStreams, sourceMaterial, *driver,
                                vertexStart, vertexEnd, firstVertex, attributeMask, bakesTextureMatrices(),
                                m_extraAttributes);
    return true;
}

bool CGenericBaker::prepareBatchRenderer(const CMaterial& source, unsigned char technique,
                                         const IShader* const* shaders, const char* const* techniqueNames,
                                         unsigned techniqueCount)
{
    const CMaterialRenderer& sr = *source.getMaterialRenderer();
    // The technique must exist and have at least one pass, whose state is copied.
    if (technique >= sr.getTechniqueCount() || !sr.getTechnique(technique).passCount) return false;
    const SRenderPass& sourcePass = sr.getTechnique(technique).passes[0];
    IVideoDriver* driver = sr.getVideoDriver();
    CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!manager) return false;
    // The renderer is rebuilt when there is no id yet, the registry no longer knows the id, or
    // there is no instance.
    if (m_batchRendererId == 0xffff || !manager->get(m_batchRendererId) || !m_batchMaterial) {
        const core::stringc name = detail::makeUniqueRendererName(*manager, 20);
        if (!manager->beginMaterialRenderer(name.c_str(), true)) return false;
        for (unsigned t = 0; t < techniqueCount; ++t) {
            manager->beginTechnique(techniqueNames[t], true);
            // Each technique gets one pass, with its shader and the render state of the source's
            // first pass. The light count is taken from the source technique's pass 0.
            manager->addRenderPass(boost::intrusive_ptr<const IShader>(shaders[t]), sourcePass.renderState);
            manager->endTechnique(true, (unsigned short)sr.getBindedLightCount(technique, 0));
        }
        m_batchRendererId = manager->endMaterialRenderer();
        if (m_batchRendererId == 0xffff) return false;
        // Parameters are set to identity before the instance is created from them.
        manager->get(m_batchRendererId)->initParametersToIdentity();
        m_batchMaterial = manager->getMaterialInstance(m_batchRendererId, false);
        return bool(m_batchMaterial);
    }
    CMaterialRenderer& renderer = *m_batchMaterial->getMaterialRenderer();
    // On later calls, only the first-pass render state of each technique is brought in line with
    // the current source.
    for (unsigned t = 0; t < renderer.getTechniqueCount(); ++t)
        if (!(renderer.getTechnique((unsigned char)t).passes[0].renderState == sourcePass.renderState))
            renderer.setRenderState((unsigned char)t, 0, sourcePass.renderState);
    return true;
}

boost::intrusive_ptr<CMaterial> CGenericBaker::getBatchMaterial(const boost::intrusive_ptr<CMaterial>& source,
                                                                unsigned char technique)
{
    if (!source) return m_batchMaterial;
    const char* name = "ZeTechnique";
    if (!prepareBatchRenderer(*source, technique, &m_shader, &name, 1)) return m_batchMaterial;
    // Parameters at the same binding positions of both passes.
    const CMaterialRenderer& sr = *source->getMaterialRenderer();
    const SRenderPass& sourcePass = sr.getTechnique(technique).passes[0];
    const SRenderPass& batchPass = m_batchMaterial->getMaterialRenderer()->getTechnique(0).passes[0];
    // Parameters are paired by binding position: entry i of the batch pass's table receives entry
    // i of the source pass's table, and only while both tables have that entry.
    if (batchPass.parameterSources && sourcePass.parameterSources && sourcePass.shader) {
        const unsigned n = batchPass.shader->getTotalParameterCount();
        const unsigned m = sourcePass.shader->getTotalParameterCount();
        const CMaterialRenderer& br = *m_batchMaterial->getMaterialRenderer();
        for (unsigned i = 0; i < n && i < m; ++i) {
            const unsigned short b = batchPass.parameterSources[i], s = sourcePass.parameterSources[i];
            // Indices outside either renderer's parameter count are skipped.
            if (b < br.getParameterCount() && s < sr.getParameterCount())
                core::copyParameter(m_batchMaterial, b, source, s);
        }
    }
    return m_batchMaterial;
}

bool CGenericBaker::isCompatible(const boost::intrusive_ptr<CMaterial>& material, unsigned char technique)
{
    if (!material || !m_batchMaterial) return false;
    const CMaterialRenderer& mr = *material->getMaterialRenderer();
    const CMaterialRenderer& br = *m_batchMaterial->getMaterialRenderer();
    if (technique >= mr.getTechniqueCount() || br.getTechniqueCount() == 0) return false;
    // A set hash-mask bit marks a stale hash for that technique. The batch's technique 0 is
    // compared with the material's given technique.
    if (m_batchMaterial->getHashMask() & 1u) m_batchMaterial->updateHashCode(0);
    if (material->getHashMask() & (1u << technique)) material->updateHashCode(technique);
    if (m_batchMaterial->getHashWord(0) != material->getHashWord(technique)) return false;
    const auto& bt = br.getTechnique(0);
    const auto& mt = mr.getTechnique(technique);
    if (bt.passCount != mt.passCount) return false;
    // Passes must match one for one, with pointer-equal shaders and equal render states.
    for (unsigned p = 0; p < bt.passCount; ++p)
        if (bt.passes[p].shader != mt.passes[p].shader || !(bt.passes[p].renderState == mt.passes[p].renderState))
            return false;
    // Only materials that pass every structural test reach the parameter comparison across all
    // passes.
    return m_batchMaterial->areParametersEqual(0, bt.passCount, *material, technique);
}

}  // namespace pravik::video
