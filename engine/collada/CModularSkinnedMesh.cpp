/*
 * A skinned mesh assembled from modules: each category of the instance record lists module
 * instances, and one slot per category holds the chosen module's skinned mesh, built through the
 * database. updateBuffer groups the chosen modules into draw buffers. CPU-skinned modules that are
 * drawn alike share one merged buffer, with their vertices laid end to end and their indices
 * shifted by each module's base; every other module is drawn through its own buffer 0. skin writes
 * each module's output into its slice of the merged buffer by pointing the module's position and
 * normal streams there for the call. The prepared mask, set by onPrepareBufferForRendering and
 * cleared by releaseProcessBuffer, decides whether later rebuilds detach position and normal. A
 * node class forwards category selection and saves each category as an enum.
 */
#include "engine/collada/CModularSkinnedMesh.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pravik::collada {

namespace {

// The streams skinning rewrites: they are left out of the attribute copy and, when detaching, out
// of the merged vertex layout.
constexpr unsigned kPositionNormalMask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
// Merged output is already skinned, so weight and index streams never enter a merged buffer.
constexpr unsigned kSkinStreamsMask = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
// Enum literal for a category with no module; reading it back normally matches no module and so
// empties the category.
const char* const kNotUsed = "not used (-1)";

// The vertex attributes the first pass of the material's active technique reads; 0 without one.
unsigned shaderMask(const video::CMaterial* material)
{
    if (!material || !material->getMaterialRenderer()) return 0;
    const auto& renderer = material->getMaterialRenderer();
    const unsigned char t = material->getTechnique();
    if (t >= renderer->getTechniqueCount() || !renderer->getTechnique(t).passCount) return 0;
    const auto& shader = renderer->getTechnique(t).passes[0].shader;
    return shader ? shader->getVertexAttributeMask() : 0;
}

// Equal for merging: the same hash, passes, shaders, pass states and parameters.
bool drawnAlike(const video::CMaterial* a, const video::CMaterial* b)
{
    // Two null materials count as alike and one null as different; a missing renderer or a
    // technique out of range never merges.
    if (!a || !b) return a == b;
    if (!a->getMaterialRenderer() || !b->getMaterialRenderer()) return false;
    const auto& ra = *a->getMaterialRenderer();
    const auto& rb = *b->getMaterialRenderer();
    const unsigned char ta = a->getTechnique(), tb = b->getTechnique();
    if (ta >= ra.getTechniqueCount() || tb >= rb.getTechniqueCount()) return false;
    if (a->getHashCode() != b->getHashCode()) return false;
    const auto& pa = ra.getTechnique(ta);
    const auto& pb = rb.getTechnique(tb);
    if (pa.passCount != pb.passCount) return false;
    for (unsigned p = 0; p < pa.passCount; ++p)
        if (pa.passes[p].shader != pb.passes[p].shader || !(pa.passes[p].renderState == pb.passes[p].renderState))
            return false;
    return a->areParametersEqual(ta, pa.passCount, *b, tb);
}

unsigned vertexCountOf(const scene::CMeshBuffer* b)
{
    return b && b->VertexStreams ? b->VertexStreams->getVertexCount() : 0;
}

// An index of the module's own buffer, whatever width it is stored in.
bool readIndices(const scene::CMeshBuffer& b, std::vector<uint32_t>& out)
{
    const video::CPrimitiveStream& p = b.PrimitiveStream;
    out.clear();
    // Without an index buffer only an empty list reads as success, with out left empty.
    if (!p.IndexBuffer) return p.Count == 0;
    const unsigned size = p.IndexType == video::EIT_8BIT    ? 1
                          : p.IndexType == video::EIT_16BIT ? 2
                          : p.IndexType == video::EIT_32BIT ? 4
                                                            : 0;
    // The range is checked in 64 bits so offset plus count times size cannot wrap; an unknown
    // index type also fails. Example: 300 16-bit indices at offset 0 need 600 bytes.
    if (!size || uint64_t(p.IndexOffset) + uint64_t(p.Count) * size > p.IndexBuffer->getSize()) return false;
    const auto* base = static_cast<const unsigned char*>(p.IndexBuffer->map(video::EBRMA_CLIENT_READ));
    if (!base) return false;
    out.resize(p.Count);
    for (unsigned k = 0; k < p.Count; ++k) {
        const unsigned char* at = base + p.IndexOffset + size_t(k) * size;
        uint32_t v = 0;
        if (size == 1) v = *at;
        else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, at, 2);
            v = s;
        } else std::memcpy(&v, at, 4);
        out[k] = v;
    }
    p.IndexBuffer->unmap();
    return true;
}

}  // namespace

CModularSkinnedMesh::CModularSkinnedMesh(const CColladaDatabase& db, SInstanceModularSkin* instance,
                                         CRootSceneNode* root, int allocation, bool update, video::IVideoDriver* driver)
    : ISkinnedMesh(db, ""), m_instance(instance), m_root(root), m_driver(driver), m_allocation(allocation == 0 ? 1 : 0)
{
    // A refused record leaves m_valid false and no module slots.
    if (!readCategories(instance)) return;
    // One slot per category, the extra ones included, so slot i always belongs to category i.
    setModuleCount(unsigned(m_categories.size()), false);
    for (unsigned i = 0; i < m_categories.size(); ++i)
        setCategoryModule(int(i), moduleIdIn(i, m_categories[i].defaultModule), false);
    updateBuffer(update);
    m_valid = true;
}

CModularSkinnedMesh::~CModularSkinnedMesh() = default;

bool CModularSkinnedMesh::readCategories(SInstanceModularSkin* instance)
{
    CResFile* file = getDatabase().getResFile();
    if (!instance || !file) return false;
    const char* why = nullptr;
    const int32_t k = instance->categoryCount, l = instance->extraCategoryCount;
    // Checked in 64 bits because the two counts are added into one vector count, which must not
    // overflow.
    if (k < 0 || l < 0 || int64_t(k) + l > 0x7fffffff) why = "category counts out of range";
    std::span<SModularCategory> records;
    if (!why) {
        // The extra categories follow the k reported ones in the same run of records.
        records = file->get(res::vector<SModularCategory>{k + l, instance->categories});
        // A shorter span means the run does not lie wholly inside the file.
        if (records.size() != size_t(k) + size_t(l)) why = "categories do not fit";
    }
    // Any check that sets why ends both loops; the categories gathered so far are then dropped
    // below.
    for (size_t i = 0; !why && i < records.size(); ++i) {
        const SModularCategory& r = records[i];
        SCategory c;
        c.name = file->cstr(r.name);
        c.defaultModule = file->str(r.defaultModule);
        std::span<SModularModuleEntry> entries;
        if (r.moduleCount < 0) why = "a module count out of range";
        else entries = file->get(res::vector<SModularModuleEntry>{r.moduleCount, r.modules});
        if (!why && entries.size() != size_t(r.moduleCount)) why = "modules do not fit";
        for (size_t j = 0; !why && j < entries.size(); ++j) {
            SInstance* module = file->get(entries[j].instance);
            const char* url = module ? file->str(module->url) : nullptr;
            // A module whose instance or url does not resolve refuses the whole record, so every
            // kept url is non-null for the strcmp calls in moduleIdIn.
            if (!url) why = "a module instance does not fit";
            c.modules.push_back(module);
            c.urls.push_back(url);
        }
        m_categories.push_back(std::move(c));
    }
    if (why) {
        os::Printer::logf(ELL_ERROR, "Modular skin refused in %s: %s", file->getPath().c_str(), why);
        m_categories.clear();
        return false;
    }
    // Only the first k categories are reported by name (getCategoryName, getCategoryId,
    // getModuleName); the extra ones are still selected and built.
    m_reported = unsigned(k);
    return true;
}

video::IVideoDriver* CModularSkinnedMesh::driver() const
{
    // The manager's driver takes precedence over the one given at construction.
    if (CResFileManager::Inst && CResFileManager::Inst->getVideoDriver())
        return CResFileManager::Inst->getVideoDriver();
    return m_driver;
}

const char* CModularSkinnedMesh::getCategoryName(unsigned i) const
{
    return i < m_reported ? m_categories[i].name : nullptr;
}

unsigned CModularSkinnedMesh::getCategoryModuleCount(unsigned i) const
{
    return i < m_categories.size() ? unsigned(m_categories[i].urls.size()) : 0;
}

const char* CModularSkinnedMesh::getModuleName(unsigned i, unsigned j) const
{
    return i < m_reported && j < m_categories[i].urls.size() ? m_categories[i].urls[j] : nullptr;
}

int CModularSkinnedMesh::getCurrentModuleId(unsigned i) const { return i < m_modules.size() ? m_modules[i].id : -1; }

const char* CModularSkinnedMesh::getCurrentModuleName(unsigned i) const
{
    const int j = getCurrentModuleId(i);
    return j >= 0 && i < m_categories.size() && unsigned(j) < m_categories[i].urls.size() ? m_categories[i].urls[j]
                                                                                          : nullptr;
}

int CModularSkinnedMesh::getModuleId(const char* name) const
{
    // The reported categories first; construction also selects the further ones by name.
    for (unsigned i = 0; i < m_categories.size(); ++i)
        if (int j = moduleIdIn(i, name); j >= 0) return j;
    return -1;
}

int CModularSkinnedMesh::moduleIdIn(unsigned i, const char* name) const
{
    if (!name || i >= m_categories.size()) return -1;
    for (unsigned j = 0; j < m_categories[i].urls.size(); ++j)
        if (std::strcmp(m_categories[i].urls[j], name) == 0) return int(j);
    return -1;
}

int CModularSkinnedMesh::getCategoryId(const char* name) const
{
    if (!name) return -1;
    for (unsigned i = 0; i < m_reported; ++i)
        if (std::strcmp(m_categories[i].name, name) == 0) return int(i);
    return -1;
}

bool CModularSkinnedMesh::setCategoryModule(int i, int j, bool update)
{
    // A category or module id from elsewhere (an unknown name gives -1) changes nothing.
    if (i < 0 || unsigned(i) >= m_modules.size() || unsigned(i) >= m_categories.size()) return false;
    if (j < -1 || (j >= 0 && unsigned(j) >= m_categories[i].modules.size())) return false;
    SModule& module = m_modules[i];
    // Reselecting the current module keeps its mesh and buffers as they are.
    if (module.id == j) return true;
    // The old mesh is dropped before the new one is built. A build that fails, or yields a mesh of
    // another type, leaves the slot empty, and true is still returned.
    module.mesh.reset();
    module.id = -1;
    if (j >= 0) {
        auto mesh = getDatabase().constructController(driver(), m_categories[i].modules[j], m_root, true);
        const int type = mesh ? mesh->getType() : -1;
        if (type == ECMT_SKINNED || type == ECMT_MODULAR_SKINNED) {
            module.mesh = boost::static_pointer_cast<ISkinnedMesh>(mesh);
            module.id = j;
        }
    }
    // Position and normal are detached only while buffer 0 holds no prepared process buffer (bit 0
    // clear).
    if (update) updateBuffer(!(m_preparedMask & 1u));
    return true;
}

bool CModularSkinnedMesh::setCategoryModule(const char* category, const char* module, bool update)
{
    // The module is looked up in that category's own list: another category's module changes
    // nothing, a name of no module at all leaves the category empty.
    const int i = getCategoryId(category);
    if (i < 0) return false;
    const int j = moduleIdIn(unsigned(i), module);
    // Example: asking for "boots" in a category that lacks it, while another category lists it,
    // returns false and changes nothing; a name listed nowhere gives j = -1 and empties the
    // category.
    if (j < 0 && getModuleId(module) >= 0) return false;
    return setCategoryModule(i, j, update);
}

int CModularSkinnedMesh::setModule(unsigned i, const boost::intrusive_ptr<ISkinnedMesh>& mesh)
{
    // An out-of-range slot or the same mesh returns 0 without a rebuild.
    if (i >= m_modules.size() || m_modules[i].mesh == mesh) return 0;
    m_modules[i].mesh = mesh;
    return updateBuffer(!(m_preparedMask & 1u));
}

int CModularSkinnedMesh::setModuleCount(unsigned n, bool update)
{
    const size_t old = m_modules.size();
    m_modules.resize(n);
    // Growing only adds empty slots, which updateBuffer skips, so only shrinking needs a rebuild.
    if (update && n < old) return updateBuffer(!(m_preparedMask & 1u));
    return 0;
}

int CModularSkinnedMesh::setModules(const boost::intrusive_ptr<ISkinnedMesh>* meshes, unsigned n)
{
    // n = 0 keeps the slot count. With meshes null the slots keep their meshes and only the
    // buffers are rebuilt; otherwise meshes must hold n entries.
    if (n == 0) n = unsigned(m_modules.size());
    setModuleCount(n, false);
    for (unsigned i = 0; i < n && meshes; ++i) m_modules[i].mesh = meshes[i];
    return updateBuffer(!(m_preparedMask & 1u));
}

int CModularSkinnedMesh::updateBuffer(bool detach)
{
    // Groups are rebuilt from scratch, so a material set through setMaterial is replaced by the
    // group's first module's material, and a map by none.
    m_buffers.clear();
    m_boxDirty = true;
    for (unsigned i = 0; i < m_modules.size(); ++i) {
        ISkinnedMesh* mesh = m_modules[i].mesh.get();
        if (!mesh) continue;
        auto material = mesh->getMaterial(0);
        const bool output = mesh->needOutputBuffer();
        const unsigned vertices = vertexCountOf(mesh->getMeshBuffer(0).get());
        // First fit: a CPU-skinned module joins the first merged group that has room and an alike
        // material. Example: A and B alike, C different, D alike but too many vertices on top of
        // A+B gives groups {A,B}, {C}, {D}; a GPU-skinned module always starts its own group.
        SModularBuffer* into = nullptr;
        // Only CPU-skinned modules merge, and only while 16-bit indices reach every vertex.
        for (SModularBuffer& b : m_buffers)
            if (output && b.ownOutput && b.vertexCount + uint64_t(vertices) <= kMaxMergedVertices &&
                drawnAlike(b.material.get(), material.get())) {
                into = &b;
                break;
            }
        if (!into) {
            into = &m_buffers.emplace_back();
            into->material = material;
            into->ownOutput = output;
        }
        // Module indices stay in slot order, the order in which buildMerged and skin lay out
        // vertices.
        into->modules.push_back(i);
        into->vertexCount += vertices;
    }
    // Stays true once any group owns output, even if that group's merge then fails.
    m_needsOutput = false;
    for (SModularBuffer& b : m_buffers) {
        if (!b.ownOutput) continue;
        m_needsOutput = true;
        if (!buildMerged(b, detach)) {
            os::Printer::log("updateBuffer: could not merge skinned modules", ELL_ERROR);
            b.ownOutput = false;  // drawn through the first module's own buffer instead
        }
    }
    // Always 0: failures are logged and fall back to the module's own buffer.
    return 0;
}

bool CModularSkinnedMesh::buildMerged(SModularBuffer& b, bool detach)
{
    video::IVideoDriver* d = driver();
    if (!d) return false;
    // The attributes the material draws; a shader that names none draws what the first module has.
    unsigned mask = shaderMask(b.material.get());
    // In this fallback colour 0 is dropped along with the skin streams.
    if (!mask)
        if (auto first = m_modules[b.modules.front()].mesh->getMeshBuffer(0); first && first->VertexStreams)
            mask = first->VertexStreams->getAttributeMask() & ~kSkinStreamsMask & ~(1u << video::EVA_COLOR0);
    // Skin streams are removed even when the shader's mask names them.
    mask &= ~kSkinStreamsMask;
    boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(mask);
    if (!streams) return false;
    // Starts without storage; reset below gives it its bytes once the stride and vertex count are
    // known.
    b.vertices = d->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, true);
    if (!b.vertices) return false;

    unsigned vertexTotal = 0, indexTotal = 0;
    std::vector<ISkinnedMesh*> sources;
    for (unsigned m : b.modules) {
        ISkinnedMesh* mesh = m_modules[m].mesh.get();
        // Only modules that need output and have vertex streams count towards vertexTotal and
        // indexTotal.
        if (!mesh || !mesh->needOutputBuffer()) continue;
        auto p = mesh->getMeshBuffer(0);
        if (!p || !p->VertexStreams) continue;
        sources.push_back(mesh);
        vertexTotal += p->VertexStreams->getVertexCount();
        indexTotal += p->PrimitiveStream.Count;
    }
    // Detaching keeps position and normal out of the interleaved layout: their streams are blanked
    // below and given only a float3 format, with no storage in the merged buffer.
    const unsigned laid = detach ? streams->getAttributeMask() & ~kPositionNormalMask : streams->getAttributeMask();
    const unsigned stride = streams->setupStreams(b.vertices, laid);
    if (detach)
        for (video::SVertexStream* s = streams->begin(); s != streams->end(); ++s)
            if (kPositionNormalMask & (1u << s->attribute)) {
                s->blank();
                s->valueType = video::EVAVT_FLOAT;
                s->componentCount = 3;
            }
    streams->setVertexCount(vertexTotal);
    // A lone module past 16-bit indices keeps its vertices reachable with 32-bit ones.
    const bool wide = vertexTotal > kMaxMergedVertices;
    const unsigned indexSize = wide ? 4 : 2;
    auto indices = d->createBuffer(video::EBT_INDEX, video::EBU_CLIENT_ONLY, 0, nullptr, true);
    if (!indices) return false;
    const uint64_t vertexBytes = uint64_t(stride) * vertexTotal, indexBytes = uint64_t(indexSize) * indexTotal;
    // More than 0x7fffffff bytes refuses the merge. The storage is zero-filled, so an index slot
    // that is never written reads as vertex 0.
    if (vertexBytes > 0x7fffffff || indexBytes > 0x7fffffff) return false;
    if (vertexBytes) b.vertices->reset(unsigned(vertexBytes), new unsigned char[vertexBytes](), true);
    if (indexBytes) indices->reset(unsigned(indexBytes), new unsigned char[indexBytes](), true);
    // The merged buffer is a triangle list over vertices 0 to vertexTotal.
    b.buffer = new scene::CMeshBuffer(
        streams, video::CPrimitiveStream(indices, 0, indexTotal, 0, vertexTotal,
                                         wide ? video::EIT_32BIT : video::EIT_16BIT, video::EPT_TRIANGLES));

    auto* out = indexBytes ? static_cast<unsigned char*>(indices->map(video::EBMA_CLIENT_WRITE)) : nullptr;
    unsigned base = 0, written = 0;
    std::vector<uint32_t> own;
    for (ISkinnedMesh* mesh : sources) {
        auto p = mesh->getMeshBuffer(0);
        const unsigned count = p->VertexStreams->getVertexCount();
        // Every attribute but position and normal is copied once, here, at the module's base; skin
        // writes position and normal on each pass.
        streams->copyStreams(*p->VertexStreams, 0, count, base, ~kPositionNormalMask);
        if (out && readIndices(*p, own)) {
            // An index past its own module or more indices than counted would draw another
            // module's vertices or write past the buffer: the merge is refused.
            const bool fits = size_t(written) + own.size() <= indexTotal &&
                              std::all_of(own.begin(), own.end(), [count](uint32_t i) { return i < count; });
            if (!fits) {
                indices->unmap();
                b.buffer = nullptr;
                return false;
            }
            for (uint32_t index : own) {
                // Example: with modules of 100 and 50 vertices, index 7 of the second is stored as
                // 107.
                const uint32_t v = index + base;
                if (wide) std::memcpy(out + 4 * size_t(written), &v, 4);
                else {
                    const uint16_t s = uint16_t(v);
                    std::memcpy(out + 2 * size_t(written), &s, 2);
                }
                ++written;
            }
        }
        base += count;
    }
    if (out) indices->unmap();
    return true;
}

boost::intrusive_ptr<scene::CMeshBuffer> CModularSkinnedMesh::getMeshBuffer(unsigned i) const
{
    if (i >= m_buffers.size()) return nullptr;
    const SModularBuffer& b = m_buffers[i];
    // A merged group draws its own buffer; any other group draws its first module's buffer 0.
    if (b.ownOutput) return b.buffer;
    const auto& mesh = m_modules[b.modules.front()].mesh;
    return mesh ? mesh->getMeshBuffer(0) : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CModularSkinnedMesh::getMaterial(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CModularSkinnedMesh::getMaterialVertexAttributeMap(
    unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].map : nullptr;
}

void CModularSkinnedMesh::setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                                      const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (i >= m_buffers.size()) return;
    m_buffers[i].material = material;
    m_buffers[i].map = map;
}

const core::aabbox3d<float>& CModularSkinnedMesh::getBoundingBox() const
{
    // The union of the module boxes, recomputed only after onAnimate or a rebuild marks it dirty;
    // with no module the previous box remains.
    if (!m_boxDirty) return m_box;
    bool first = true;
    for (const SModule& m : m_modules) {
        if (!m.mesh) continue;
        const core::aabbox3d<float>& box = m.mesh->getBoundingBox();
        if (first) m_box = box;
        else {
            m_box.addInternalPoint(box.MinEdge);
            m_box.addInternalPoint(box.MaxEdge);
        }
        first = false;
    }
    m_boxDirty = false;
    return m_box;
}

void CModularSkinnedMesh::onAnimate(unsigned timeMs)
{
    for (SModule& m : m_modules)
        if (m.mesh) m.mesh->onAnimate(timeMs);
    // Skinning moves the vertices, so the box is recomputed on the next request.
    m_boxDirty = true;
}

unsigned CModularSkinnedMesh::outputMask(unsigned i) const
{
    const SModularBuffer& b = m_buffers[i];
    const unsigned present = b.buffer && b.buffer->VertexStreams ? b.buffer->VertexStreams->getAttributeMask() : 0;
    const unsigned read = shaderMask(b.material.get());
    // Example: a shader reading position and texture coordinate 0 gives position only; one that
    // also reads normal gives position and normal, if both are present. With no shader mask,
    // whichever of the two the buffer has.
    return (read ? read | (1u << video::EVA_POSITION) : present) & present & kPositionNormalMask;
}

unsigned CModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                                          unsigned i)
{
    if (i >= m_buffers.size()) return EPR_NO_BUFFER;
    // With skinning frozen, buffers are drawn as they stand.
    if (!m_skinningEnabled) return EPR_NOTHING_TO_DO;
    SModularBuffer& b = m_buffers[i];
    if (!b.ownOutput) {
        // Unmerged groups are skinned only at render time, through the modules' own buffers.
        if (step == EPBS_RENDER) skin(i);
        return EPR_NOTHING_TO_DO;
    }
    if (!driver || !b.buffer) return EPR_NO_BUFFER;
    const auto& range = b.buffer->PrimitiveStream;
    // Registration asks for a binding-lifetime buffer and rendering for a per-frame one, both over
    // the primitive's vertex range and only for the attributes outputMask names.
    const unsigned r = driver->getProcessBuffer(step == EPBS_REGISTER ? video::EPBT_BINDING : video::EPBT_FRAME,
                                                range.FirstVertex, range.VertexEnd, outputMask(i),
                                                b.buffer->VertexStreams, &b.buffer->DriverBinding, false);
    if (r & EPR_PROCESS_BUFFER) {
        // The mask tracks only the first kMaxMeshBuffers buffers; the node's render skips
        // preparing any buffer whose bit is set.
        if (i < kMaxMeshBuffers) m_preparedMask |= 1u << i;
        skin(i);
    }
    return r;
}

void CModularSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
    if (i >= m_buffers.size() || !m_buffers[i].ownOutput || !m_buffers[i].buffer || !driver || !m_skinningEnabled)
        return;
    const auto& b = m_buffers[i].buffer;
    driver->releaseProcessBuffer(video::EPBT_FRAME, b->VertexStreams, b->PrimitiveStream.FirstVertex, outputMask(i),
                                 nullptr);
    // With the bit cleared, the next render prepares the buffer again.
    if (i < kMaxMeshBuffers) m_preparedMask &= ~(1u << i);
}

void CModularSkinnedMesh::updateTechnique(unsigned i)
{
    if (i >= m_buffers.size()) return;
    for (unsigned m : m_buffers[i].modules)
        if (m_modules[m].mesh) m_modules[m].mesh->updateTechnique(0);
}

void CModularSkinnedMesh::skin(unsigned i)
{
    if (i >= m_buffers.size()) return;
    SModularBuffer& b = m_buffers[i];
    if (!b.ownOutput || !b.buffer) {
        for (unsigned m : b.modules)
            if (m_modules[m].mesh) m_modules[m].mesh->skin(0);
        return;
    }
    video::CVertexStreams& merged = *b.buffer->VertexStreams;
    video::SVertexStream* position = merged.getStream(video::EVA_POSITION);
    // Without a merged position stream there is nothing to write into, so nothing is skinned.
    if (position == merged.end() || !position->buffer) return;
    video::SVertexStream* normal =
        (merged.getAttributeMask() & (1u << video::EVA_NORMAL)) ? merged.getStream(video::EVA_NORMAL) : nullptr;
    if (normal && (normal == merged.end() || !normal->buffer)) normal = nullptr;
    // Mapped for the whole pass, so each module's own mapping nests inside it.
    position->buffer->map(video::EBMA_CLIENT_WRITE);
    if (normal) normal->buffer->map(video::EBMA_CLIENT_WRITE);
    unsigned o = 0;
    for (unsigned m : b.modules) {
        ISkinnedMesh* mesh = m_modules[m].mesh.get();
        if (!mesh) continue;
        mesh->updateTechnique(0);
        // A module skinned on the GPU has no slice in the merged buffer and does not advance o.
        if (!mesh->needOutputBuffer()) {
            mesh->skin(0);
            continue;
        }
        auto p = mesh->getMeshBuffer(0);
        if (!p || !p->VertexStreams) continue;
        video::CVertexStreams& own = *p->VertexStreams;
        video::SVertexStream* ownPosition = own.getStream(video::EVA_POSITION);
        if (ownPosition == own.end()) continue;
        video::SVertexStream* ownNormal =
            normal && (own.getAttributeMask() & (1u << video::EVA_NORMAL)) ? own.getStream(video::EVA_NORMAL) : nullptr;
        if (ownNormal == own.end()) ownNormal = nullptr;
        // The module's streams are saved by value and restored after skin, so its own buffer keeps
        // its streams for later passes.
        const video::SVertexStream savedPosition = *ownPosition;
        const video::SVertexStream savedNormal = ownNormal ? *ownNormal : video::SVertexStream{};
        // The module's vertex v lands at slot o + v of the merged buffer, as its indices do.
        auto redirect = [o](video::SVertexStream& to, const video::SVertexStream& from) {
            to.buffer = from.buffer;
            to.valueType = from.valueType;
            to.componentCount = from.componentCount;
            to.stride = from.stride;
            // A stride of 0 steps by the element size. Example: with o = 100 and a tightly packed
            // float3 position, the offset moves on by 1200 bytes.
            to.offset = from.offset + o * (from.stride ? from.stride : from.elementSize());
        };
        redirect(*ownPosition, *position);
        if (ownNormal) redirect(*ownNormal, *normal);
        mesh->skin(0);
        *ownPosition = savedPosition;
        if (ownNormal) *ownNormal = savedNormal;
        // o advances by vertex counts in slot order, as the bases were laid out in buildMerged.
        o += own.getVertexCount();
    }
    if (normal) normal->buffer->unmap();
    position->buffer->unmap();
}

void CModularSkinnedMesh::setIsSkinningEnabled(bool on)
{
    // Merged output has no bind pose of its own: only a persistent one may be frozen.
    if (!(m_preparedMask & 1u)) return;
    for (SModule& m : m_modules)
        if (m.mesh) m.mesh->setIsSkinningEnabled(on);
    // Modules are switched before the flag, and only when bit 0 is set; otherwise the call changes
    // nothing.
    m_skinningEnabled = on;
}

// ---- the node

CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record,
                                                           int id)
    : CSkinnedMeshSceneNode(mesh, record, id)
{
}

CModularSkinnedMesh* CModularSkinnedMeshSceneNode::getModularMesh() const
{
    // Any other mesh type gives null, so the node's selection calls return false and serialization
    // writes only the base attributes.
    return m_mesh && m_mesh->getType() == ECMT_MODULAR_SKINNED ? static_cast<CModularSkinnedMesh*>(m_mesh.get())
                                                               : nullptr;
}

bool CModularSkinnedMeshSceneNode::setCategoryModule(const char* category, const char* module)
{
    CModularSkinnedMesh* mesh = getModularMesh();
    return mesh && mesh->setCategoryModule(category, module, true);
}

bool CModularSkinnedMeshSceneNode::setCategoryModule(int i, int j)
{
    CModularSkinnedMesh* mesh = getModularMesh();
    return mesh && mesh->setCategoryModule(i, j, true);
}

void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                       io::SAttributeReadWriteOptions* options) const
{
    CSkinnedMeshSceneNode::serializeAttributes(out, options);
    const CModularSkinnedMesh* mesh = getModularMesh();
    if (!mesh || !out) return;
    for (unsigned i = 0; i < mesh->getCategoryCount(); ++i) {
        std::vector<const char*> literals;
        for (unsigned j = 0; j < mesh->getCategoryModuleCount(i); ++j) literals.push_back(mesh->getModuleName(i, j));
        // The list ends with the not-used choice and then a null terminator.
        literals.push_back(kNotUsed);
        literals.push_back(nullptr);
        const char* current = mesh->getCurrentModuleName(i);
        // An empty category is saved as kNotUsed.
        out->addEnum(mesh->getCategoryName(i), current ? current : kNotUsed, literals.data());
    }
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    CSkinnedMeshSceneNode::deserializeAttributes(in, options);
    CModularSkinnedMesh* mesh = getModularMesh();
    if (!mesh || !in) return;
    for (unsigned i = 0; i < mesh->getCategoryCount(); ++i) {
        const char* literal = in->getEnum(mesh->getCategoryName(i));
        if (!literal) continue;  // not saved: the category keeps its module
        // A literal naming no module of this category gives -1 and empties it; passing true
        // rebuilds the buffers after each category.
        mesh->setCategoryModule(int(i), mesh->moduleIdIn(i, literal), true);
    }
}

}  // namespace pravik::collada
