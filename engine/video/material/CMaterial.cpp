// Materials: one block of header, parameter values and hash words.

#include "engine/video/material/CMaterial.h"

#include "engine/core/ProcessBuffer.h"
#include "engine/io/IAttributes.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/material/IShader.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/detail/IMaterialParameters_attributes.h"

#include <cstring>
#include <new>
#include <vector>

namespace pravik::video {

namespace {

using Matrix = core::CMatrix4<float>;
using SInspect = detail::SShaderParameterTypeInspection;

// Rounds up to the next multiple of 8; for example 13 becomes 20 & ~7 = 16, while 16 stays 16.
size_t align8(size_t n) { return (n + 7u) & ~size_t(7); }

// A matrix slot in the value block holds a pointer to a matrix, not the matrix itself. The pointer
// is read with memcpy so its alignment within the block does not matter, and a null pointer reads
// as the identity matrix. A null slot and an explicit identity therefore hash and compare alike.
const unsigned char* matrixBytes(const unsigned char* at)
{
    const Matrix* m;
    std::memcpy(&m, at, sizeof(m));
    return reinterpret_cast<const unsigned char*>(m ? m : &core::IdentityMatrix);
}

// With 4-byte floats this is 65 bytes, all read from the matrix that matrixBytes returns.
constexpr size_t MatrixHashBytes = sizeof(float) * 16 + 1;  // 16 floats and the identity flag


// Folds a 16-bit shader id into one byte: id 0x0312 gives 0x12 ^ 0x03 = 0x11. A pass without a
// shader counts as 0xffff, which folds to 0xff ^ 0xff = 0.
unsigned char shaderByte(const SRenderPass& pass)
{
    const unsigned id = pass.shader ? pass.shader->getId() : 0xffffu;
    return (unsigned char)((id & 0xffu) ^ (id >> 8));
}

// Flag byte of a matrix as stored: the byte right after the 16 floats.
bool identityFlag(const unsigned char* at)
{
    // A null pointer counts as identity, just as in matrixBytes.
    const Matrix* m;
    std::memcpy(&m, at, sizeof(m));
    return !m || m->getDefinitelyIdentityMatrix();
}

}  // namespace

// Values start on an 8-byte boundary after the header, so the pointers stored among them are
// aligned whenever the block itself is.
size_t CMaterial::valuesOffset() { return align8(sizeof(CMaterial)); }

// Header, then the value block rounded up to 8, then one 4-byte hash word per technique. A
// renderer without techniques still gets one word. For example, a 20-byte value block with 3
// techniques takes valuesOffset() + 24 + 12 bytes.
size_t CMaterial::blockSize(const CMaterialRenderer& r)
{
    return valuesOffset() + align8(r.getValueBlockSize()) + 4u * (r.getTechniqueCount() ? r.getTechniqueCount() : 1);
}

// The caller's block must be at least blockSize(*renderer) bytes. m_values and m_hash point into
// it at the same offsets that blockSize reserved.
CMaterial::CMaterial(const boost::intrusive_ptr<CMaterialRenderer>& renderer, const char* name,
                     const SStateWithoutRenderState& state, const void* values, unsigned char* block)
    : m_renderer(renderer), m_state(state)
{
    // A null name leaves m_name empty.
    if (name) m_name = name;
    m_values = block + valuesOffset();
    m_hash = reinterpret_cast<unsigned int*>(m_values + align8(renderer->getValueBlockSize()));
    // The block comes uninitialised, and init returns without copying when the renderer has no
    // parameters. Zeroing first keeps the values, and the hash computed from them, defined.
    std::memset(m_values, 0, renderer->getValueBlockSize());
    init(values, nullptr, false);
    // Fills every technique's word now, so a copy never carries stale bits even though the masks
    // passed in may say the words are current.
    computeAllHashWords();
}

CMaterial::~CMaterial()
{
    // Mirrors init, which grabs parameter references only when the renderer has parameters.
    if (m_renderer->getParameterCount()) dropParameters();
    if (IVideoDriver* driver = m_renderer->getVideoDriver()) driver->onMaterialDestroyed(this);
}

void CMaterial::computeAllHashWords() const
{
    const unsigned char saved = m_state.hashMask;
    for (unsigned t = 0; t < m_renderer->getTechniqueCount(); ++t) {
        const auto& tech = m_renderer->getTechnique((unsigned char)t);
        // Puts the shader byte in bits 24-31 and clears the rest. updateParametersHashCode keeps
        // bits 8-11 from the word, so they start at zero before updateRenderStateHashCode fills
        // them.
        m_hash[t] = tech.passCount ? unsigned(shaderByte(tech.passes[0])) << 24 : 0xff000000u;
        // This covers zero passes as well as several, and overwrites the word just built with all
        // ones.
        if (tech.passCount != 1) {
            m_hash[t] = 0xffffffffu;
            continue;
        }
        updateParametersHashCode((unsigned char)t);
        updateRenderStateHashCode((unsigned char)t);
    }
    m_state.hashMask = saved;  // when a refresh is due stays the masks' business
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, const SStateWithoutRenderState& state,
                                                    const void* values, const detail::material::SRenderState*)
{
    // A null renderer or a failed nothrow allocation yields a null pointer instead of throwing.
    if (!renderer) return nullptr;
    void* block = ::operator new(blockSize(*renderer), std::nothrow);
    if (!block) return nullptr;
    // The object is built at the start of its own block; the constructor derives m_values and
    // m_hash from that same address.
    return boost::intrusive_ptr<CMaterial>(
        new (block) CMaterial(renderer, name, state, values, static_cast<unsigned char*>(block)));
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, unsigned char)
{
    // The unsigned char argument is not used: the material starts with default state, meaning base
    // technique 0 and every changed and hash bit set.
    return allocate(renderer, name, SStateWithoutRenderState{});
}

CMaterial* CMaterial::allocateProcessBufferHeap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                const char* name, const SStateWithoutRenderState& state,
                                                const void* values, const detail::material::SRenderState*)
{
    if (!renderer) return nullptr;
    // Process buffers are 4-byte aligned; the block holds pointers, so it is moved to 8.
    const size_t size = blockSize(*renderer) + 8;
    // The size must fit the int that allocProcessBuffer takes.
    if (size > 0x7ffffff0u) return nullptr;
    void* raw = core::allocProcessBuffer(int(size));
    if (!raw) return nullptr;
    // Rounds the address up to the next multiple of 8.
    auto* block = reinterpret_cast<unsigned char*>(align8(reinterpret_cast<size_t>(raw)));
    CMaterial* m = new (block) CMaterial(renderer, name, state, values, block);
    // The unaligned address is kept because that is what releaseProcessBuffer must receive.
    m->m_heapBase = raw;
    return m;
}

void CMaterial::destroyProcessBufferHeap(CMaterial* material)
{
    if (!material) return;
    // Read before the destructor runs, since the member cannot be read afterwards.
    void* raw = material->m_heapBase;
    material->~CMaterial();
    core::releaseProcessBuffer(raw);
}

boost::intrusive_ptr<CMaterial> CMaterial::clone(const char* name) const
{
    // Copies the state, masks included, and the values. The constructor then grabs the references
    // the copied values hold and recomputes every hash word. A null name reuses this material's
    // name.
    return allocate(m_renderer, name ? name : m_name.c_str(), m_state, m_values);
}

CMaterial* CMaterial::cloneHeap(const char* name) const
{
    return allocateProcessBufferHeap(m_renderer, name ? name : m_name.c_str(), m_state, m_values);
}

// Drop runs before memcpy so that it releases the references of the old values; grabParameters
// then takes them for the new ones. Null values means the renderer's defaults are used.
void CMaterial::init(const void* values, const detail::material::SRenderState*, bool drop)
{
    if (!m_renderer->getParameterCount()) return;
    if (drop) dropParameters();
    std::memcpy(m_values, values ? values : m_renderer->getDefaults(), m_renderer->getValueBlockSize());
    grabParameters();
}

// Returns to technique 0 and map row 0, marks every technique changed and its hash stale, and
// reloads the renderer defaults, releasing the old references.
void CMaterial::reset(const detail::material::SRenderState* renderState)
{
    m_state.baseTechnique = 0;
    m_state.techniqueMapRow = 0;
    m_state.changedMask = 0xff;
    m_state.hashMask = 0xff;
    init(nullptr, renderState, true);
}

// Without a driver, a technique map or a map source, the base technique is used directly.
// Otherwise the source picks one from the renderer, this material's map row and its base
// technique. The result can be out of range, and callers check it against the technique count.
unsigned char CMaterial::getTechnique() const
{
    const IVideoDriver* driver = m_renderer ? m_renderer->getVideoDriver() : nullptr;
    const unsigned char* const* selection = driver ? driver->getTechniqueMap() : nullptr;
    if (!selection || !driver->getTechniqueMapSource()) return m_state.baseTechnique;
    return driver->getTechniqueMapSource()->mapTechnique(*m_renderer, m_state.techniqueMapRow, m_state.baseTechnique,
                                                         selection);
}

// Only the first pass is hashed. Global sources, unbound sources and undefined value types are
// skipped. Texture bytes feed g, bone matrices and weight masks add nothing, matrices feed h with
// the bytes of the matrix they point to, and other values feed h with their raw bytes.
void CMaterial::updateParametersHashCode(unsigned char t) const
{
    if (t >= m_renderer->getTechniqueCount()) return;
    const auto& tech = m_renderer->getTechnique(t);
    if (!tech.passCount) return;
    const SRenderPass& pass = tech.passes[0];
    unsigned h = 0, g = 0;
    if (pass.parameterSources && pass.shader) {
        const unsigned n = pass.shader->getTotalParameterCount();
        for (unsigned i = 0; i < n; ++i) {
            const unsigned short s = pass.parameterSources[i];
            // Bit 15 marks a source in the global manager, whose values are not stored in this
            // material.
            if (s & 0x8000 || s == CMaterialRenderer::NoParameter) continue;
            const SShaderParameterDef* d = m_renderer->getParameterDef(s);
            if (!d || d->valueType >= ESPVT_COUNT) continue;
            const unsigned char* at = m_values + d->index;
            const unsigned size = SInspect::ValueTypeSize[d->valueType];
            if (d->type == ESPT_TEXTURE) {
                // A texture slot holds a reference, so the bytes of the reference itself are
                // hashed.
                for (size_t b = 0; b < size_t(d->arraySize) * size; ++b) g = g * 13 + at[b];
            } else if (d->type == ESPT_BONE_MATRICES || d->type == ESPT_WEIGHT_MASK) {
                continue;
            } else if (d->valueType == ESPVT_FLOAT4X4) {
                for (unsigned e = 0; e < d->arraySize; ++e) {
                    const unsigned char* m = matrixBytes(at + size_t(e) * size);
                    for (size_t b = 0; b < MatrixHashBytes; ++b) h = h * 13 + m[b];
                }
            } else {
                for (size_t b = 0; b < size_t(d->arraySize) * size; ++b) h = h * 13 + at[b];
            }
        }
    }
    // Keeps the shader byte and bits 8-11, then stores 8 bits of h and 12 bits of g. For example,
    // h = 0x1234 and g = 0xabcd with a cleared word give 0x34 | 0xbcd << 12 = 0xbcd034.
    m_hash[t] = (m_hash[t] & 0xff000f00u) | (h & 0xffu) | (g & 0xfffu) << 12;
}

void CMaterial::updateRenderStateHashCode(unsigned char t) const
{
    if (t >= m_renderer->getTechniqueCount() || !m_renderer->getTechnique(t).passCount) return;
    // Takes the low 4 bits of the first byte of the first pass's state: 0x37 gives 7, stored as
    // 0x700.
    const unsigned char first = (unsigned char)(m_renderer->getTechnique(t).passes[0].renderState.word0 & 0xffu);
    m_hash[t] = (m_hash[t] & ~0xf00u) | unsigned(first & 0x0fu) << 8;
}

// The parameter part is redone only while the technique's changed bit is set, and the render-state
// part only while its first pass is flagged changed; neither flag is cleared here. The hash bit is
// cleared in every case, including a technique with zero passes.
void CMaterial::updateHashCode(unsigned char t) const
{
    if (t >= m_renderer->getTechniqueCount()) return;
    const auto& tech = m_renderer->getTechnique(t);
    if (tech.passCount > 1) {
        m_hash[t] = 0xffffffffu;
    } else if (tech.passCount == 1) {
        if (m_state.changedMask & (1u << t)) updateParametersHashCode(t);
        if (tech.passes[0].changed) updateRenderStateHashCode(t);
    }
    m_state.hashMask &= (unsigned char)~(1u << t);
}

// An out-of-range technique hashes to 0. Otherwise the word is refreshed lazily, only while its
// hash bit is set.
unsigned int CMaterial::getHashCode() const
{
    const unsigned char t = getTechnique();
    if (t >= m_renderer->getTechniqueCount()) return 0;
    if (m_state.hashMask & (1u << t)) updateHashCode(t);
    return m_hash[t];
}

bool CMaterial::operator==(const CMaterial& other) const
{
    const unsigned char ta = getTechnique(), tb = other.getTechnique();
    const unsigned ha = getHashCode(), hb = other.getHashCode();
    // Differing hash words settle the answer cheaply; equal words still need the full check below,
    // since the hash keeps only a few bits of each part.
    if (ha != hb) return false;
    if (ta >= m_renderer->getTechniqueCount() || tb >= other.m_renderer->getTechniqueCount())
        return ta == tb && m_renderer == other.m_renderer;
    const auto& A = m_renderer->getTechnique(ta);
    const auto& B = other.m_renderer->getTechnique(tb);
    if (A.passCount != B.passCount) return false;
    for (unsigned p = 0; p < A.passCount; ++p)
        if (A.passes[p].shader != B.passes[p].shader || !(A.passes[p].renderState == B.passes[p].renderState))
            return false;
    // Passes have matched on shader pointer and full render state, so only the values remain to
    // compare.
    return areParametersEqual(ta, A.passCount, other, tb);
}

bool CMaterial::operator<(const CMaterial& other) const
{
    const unsigned char ta = getTechnique(), tb = other.getTechnique();
    const unsigned ha = getHashCode(), hb = other.getHashCode();
    // Hash words order first, then pass count, then the per-pass comparison. An out-of-range
    // technique returns false on both sides, which puts such materials in one equivalence class.
    if (ha != hb) return ha < hb;
    if (ta >= m_renderer->getTechniqueCount() || tb >= other.m_renderer->getTechniqueCount()) return false;
    const auto& A = m_renderer->getTechnique(ta);
    const auto& B = other.m_renderer->getTechnique(tb);
    if (A.passCount != B.passCount) return A.passCount < B.passCount;
    return compare(ta, A.passCount, other, tb);
}

// For each pass the shader id decides first. A differing texture reference decides at once, while
// the first differing plain or matrix value is only remembered in d. The render-state byte
// outranks d. Pairs where either side is global, unbound, undefined or of a different value type
// are skipped, and arrays are compared up to the shorter length.
bool CMaterial::compare(unsigned char t, unsigned char passCount, const CMaterial& other, unsigned char otherT) const
{
    for (unsigned p = 0; p < passCount; ++p) {
        const SRenderPass& P = m_renderer->getTechnique(t).passes[p];
        const SRenderPass& Q = other.m_renderer->getTechnique(otherT).passes[p];
        const unsigned ip = P.shader ? P.shader->getId() : 0xffffu;
        const unsigned iq = Q.shader ? Q.shader->getId() : 0xffffu;
        if (ip != iq) return ip < iq;
        int d = 0;
        if (P.parameterSources && Q.parameterSources && P.shader) {
            const unsigned n = P.shader->getTotalParameterCount();
            for (unsigned i = 0; i < n; ++i) {
                const unsigned short sa = P.parameterSources[i], sb = Q.parameterSources[i];
                if ((sa & 0x8000) || (sb & 0x8000) || sa == CMaterialRenderer::NoParameter ||
                    sb == CMaterialRenderer::NoParameter)
                    continue;
                const SShaderParameterDef* A = m_renderer->getParameterDef(sa);
                const SShaderParameterDef* B = other.m_renderer->getParameterDef(sb);
                if (!A || !B || A->valueType >= ESPVT_COUNT || B->valueType != A->valueType) continue;
                const unsigned size = SInspect::ValueTypeSize[A->valueType];
                const unsigned char* va = m_values + A->index;
                const unsigned char* vb = other.m_values + B->index;
                const unsigned count = A->arraySize < B->arraySize ? A->arraySize : B->arraySize;
                if (A->type == ESPT_TEXTURE) {
                    for (unsigned e = 0; e < count; ++e) {
                        const void *x, *y;
                        std::memcpy(&x, va + size_t(e) * size, sizeof(x));
                        std::memcpy(&y, vb + size_t(e) * size, sizeof(y));
                        if (x != y) return reinterpret_cast<size_t>(x) < reinterpret_cast<size_t>(y);
                    }
                } else if (d == 0) {
                    if (A->valueType == ESPVT_FLOAT4X4) {
                        for (unsigned e = 0; e < count && d == 0; ++e)
                            d = std::memcmp(matrixBytes(va + size_t(e) * size), matrixBytes(vb + size_t(e) * size),
                                            MatrixHashBytes);
                    } else {
                        d = std::memcmp(va, vb, size_t(count) * size);
                    }
                }
            }
        }
        // Compares the whole low byte, while the hash keeps only its low 4 bits.
        const unsigned char ba = (unsigned char)(P.renderState.word0 & 0xffu),
                            bb = (unsigned char)(Q.renderState.word0 & 0xffu);
        if (ba != bb) return ba < bb;
        if (d != 0) return d < 0;
    }
    // Fully equal materials are not less, which keeps the ordering strict.
    return false;
}

// Passes without sources or a shader are skipped. A missing definition or a mismatch in value type
// makes the materials unequal. Global and unbound sources are skipped as in compare.
bool CMaterial::areParametersEqual(unsigned char t, unsigned char passCount, const CMaterial& other,
                                   unsigned char otherT) const
{
    for (unsigned p = 0; p < passCount; ++p) {
        const SRenderPass& P = m_renderer->getTechnique(t).passes[p];
        const SRenderPass& Q = other.m_renderer->getTechnique(otherT).passes[p];
        if (!P.parameterSources || !Q.parameterSources || !P.shader) continue;
        const unsigned n = P.shader->getTotalParameterCount();
        for (unsigned i = 0; i < n; ++i) {
            const unsigned short sa = P.parameterSources[i], sb = Q.parameterSources[i];
            if ((sa & 0x8000) || (sb & 0x8000) || sa == CMaterialRenderer::NoParameter ||
                sb == CMaterialRenderer::NoParameter)
                continue;
            const SShaderParameterDef* A = m_renderer->getParameterDef(sa);
            const SShaderParameterDef* B = other.m_renderer->getParameterDef(sb);
            if (!A || !B || A->valueType != B->valueType) return false;
            if (A->valueType >= ESPVT_COUNT) continue;
            const unsigned size = SInspect::ValueTypeSize[A->valueType];
            const unsigned char* va = m_values + A->index;
            const unsigned char* vb = other.m_values + B->index;
            if (A->valueType == ESPVT_FLOAT4X4) {
                for (unsigned e = 0; e < A->arraySize && e < B->arraySize; ++e) {
                    const unsigned char* ea = va + size_t(e) * size;
                    const unsigned char* eb = vb + size_t(e) * size;
                    // Two identity slots, whether null or flagged, are equal without reading any
                    // floats.
                    if (identityFlag(ea) && identityFlag(eb)) continue;
                    const auto* ma = reinterpret_cast<const Matrix*>(matrixBytes(ea));
                    const auto* mb = reinterpret_cast<const Matrix*>(matrixBytes(eb));
                    // Floats are compared by value rather than by bytes, so 0.0 equals -0.0, and a
                    // NaN never equals itself.
                    for (unsigned k = 0; k < 16; ++k)
                        if (ma->M[k] != mb->M[k]) return false;
                }
            } else {
                // A longer array on this side is unequal. A shorter one is compared only over its
                // own length, so it matches a prefix of the other.
                if (A->arraySize > B->arraySize) return false;
                if (std::memcmp(va, vb, size_t(A->arraySize) * size) != 0) return false;
            }
        }
    }
    return true;
}

void CMaterial::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addString("Name", m_name.c_str() ? m_name.c_str() : "", true);
    out->addString("Material Renderer", m_renderer->getName(), true);
    // Scene files are not read on this platform yet: no file provides the renderer.
    out->addString("BDAE File", "", true);
    // The enum's name list comes from the renderer's techniques in index order and needs a null
    // entry to end it.
    std::vector<const char*> names;
    for (unsigned t = 0; t < m_renderer->getTechniqueCount(); ++t)
        names.push_back(m_renderer->getTechnique((unsigned char)t).name.c_str());
    names.push_back(nullptr);
    out->addEnum("BaseTechnique", int(m_state.baseTechnique), names.data(), false);
    out->push("Parameters");
    // The values go into a "Parameters" group; deserializeAttributes reads from the group of the
    // same name.
    detail::IMaterialParameters<CMaterial, ISharedMemoryBlockHeader<CMaterial>>::serializeAttributes(out);
    out->pop();
}

void CMaterial::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    // Only the base technique and the values are read back; the name and the renderer stay as they
    // are.
    if (!in) return;
    // An unknown technique name keeps the base technique instead of storing 255.
    const unsigned char t = m_renderer->getTechniqueID(in->getEnum("BaseTechnique"));
    if (t != 255) m_state.baseTechnique = t;
    in->push("Parameters");
    detail::IMaterialParameters<CMaterial, ISharedMemoryBlockHeader<CMaterial>>::deserializeAttributes(in);
    in->pop();
}

}  // namespace pravik::video
