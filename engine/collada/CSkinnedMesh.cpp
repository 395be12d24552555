/*
 * Builds and drives the mesh of a skin controller: the constructor checks the skin record, builds
 * its source mesh (a geometry, or another controller) and the skin view, then lists four skinning
 * techniques in preference order with the software one last. Per buffer, reverifySkinTechnique
 * picks a technique from the material's renderer technique, and reinitIfNeeded or init initialises
 * it, recording success in bit i of m_preparedMask. Rendering prepares the source buffer first and
 * then the technique, and releaseProcessBuffer gives back what both handed out. getTransform and
 * the scene node report identity while vertices come out skinned, and the bind pose placed by the
 * bind-shape matrix otherwise.
 */
#include "engine/collada/CSkinnedMesh.h"

#include "engine/collada/CColladaHardwareSkinTechniques.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/os/Printer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CVertexAttributeMap.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cstring>

namespace pravik::collada {

namespace {

constexpr unsigned kPositionNormalMask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
// Counts nested controller builds per thread, so separate threads building scenes do not share the
// limit.
constexpr int kMaxControllerDepth = 8;
thread_local int t_controllerDepth = 0;

bool isFloat3(const video::SVertexStream* s)
{
    return s && s->valueType == video::EVAVT_FLOAT && s->componentCount == 3;
}

}  // namespace

// The counter rises for as long as a CControllerNesting lives, so a controller whose source is
// itself a controller adds one level per nesting; tooDeep turns true at the ninth level.
detail::CControllerNesting::CControllerNesting() { ++t_controllerDepth; }
detail::CControllerNesting::~CControllerNesting() { --t_controllerDepth; }
bool detail::CControllerNesting::tooDeep() const { return t_controllerDepth > kMaxControllerDepth; }

void ISkinnedMesh::getTransform(core::CMatrix4<float>& matrix) const
{
    // The base version only forces identity; otherwise the matrix is left as the caller passed it.
    if (m_skinningEnabled || (m_preparedMask & 1u)) matrix.makeIdentity();
}

void ISkinnedMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4<float>& matrix)
{
    core::CMatrix4<float> world = matrix;
    getTransform(world);
    if (driver) driver->setTransform(video::ETS_WORLD, world);
}

void ISkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
    // Only positions and normals are masked out of the release, since only those come from the
    // frame process buffer.
    if (!m_skinningEnabled || !driver || i >= kMaxMeshBuffers) return;
    auto buffer = getMeshBuffer(i);
    if (!buffer || !buffer->VertexStreams) return;
    driver->releaseProcessBuffer(video::EPBT_FRAME, buffer->VertexStreams, buffer->PrimitiveStream.FirstVertex,
                                 buffer->VertexStreams->getAttributeMask() & kPositionNormalMask, nullptr);
    m_preparedMask &= ~(1u << i);
}

CSkinnedMesh::CSkinnedMesh(const CColladaDatabase& db, video::IVideoDriver* driver, SController& controller,
                           CRootSceneNode* root)
    : ISkinnedMesh(db, db.str(controller.id))
{
    CResFile* file = db.getResFile();
    const SSkin* skin = file ? file->as<SSkin>(controller.data) : nullptr;
    const char* why = nullptr;
    // The url must be "#id" with a non-empty id; url + 1 drops the '#'.
    const char* url = skin ? file->str(skin->source) : nullptr;
    if (!skin) why = "no skin record";
    else if (!url || url[0] != '#' || !url[1]) why = "no source";
    // Taken after the record checks and before building the source, so a source that is itself a
    // controller builds one level deeper and this level ends when the constructor returns.
    detail::CControllerNesting nesting;
    if (!why && nesting.tooDeep()) why = "controllers deform each other in a ring";
    if (!why) {
        m_source = db.constructGeometry(driver, url + 1);
        // A geometry id is tried first; only if none matches is the id looked up as another
        // controller, which may recurse into this constructor.
        if (!m_source) m_source = db.constructController(driver, db.getController(url + 1), root);
        if (!m_source) why = "the source names no mesh";
        else if (m_source->getMeshBufferCount() > kMaxMeshBuffers) why = "more than 32 buffers";
    }
    // The largest vertex count over all source buffers, so the skin view can be checked against
    // every buffer.
    unsigned vertexCount = 0;
    for (unsigned i = 0; !why && i < m_source->getMeshBufferCount(); ++i) {
        auto buffer = m_source->getMeshBuffer(i);
        if (!buffer || !buffer->VertexStreams) continue;
        video::CVertexStreams& streams = *buffer->VertexStreams;
        vertexCount = std::max(vertexCount, streams.getVertexCount());
        const bool normals = streams.getAttributeMask() & (1u << video::EVA_NORMAL);
        // Positions, and normals when present, must be three floats, or the source is refused.
        if (!isFloat3(streams.getStream(video::EVA_POSITION)) ||
            (normals && !isFloat3(streams.getStream(video::EVA_NORMAL))))
            why = "quantised source";
    }
    // On any refusal m_source is dropped and m_buffers stays empty, so the mesh reports no buffers
    // and isValid stays false.
    if (why) {
        os::Printer::logf(ELL_ERROR, "Skin controller refused in %s: %s", file ? file->getPath().c_str() : "", why);
        m_source.reset();
        return;
    }
    if (!makeSkinView(*file, *skin, vertexCount, m_skin)) {  // logs its reason
        m_source.reset();
        return;
    }
    m_box = m_source->getBoundingBox();
    m_buffers.resize(m_source->getMeshBufferCount());
    // The order is the preference order reverifySkinTechnique walks, and the software technique
    // must stay last because it is the fallback taken when nothing else fits.
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareTextureSkinTechnique>(&m_skin, &m_cache));
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareMatrixSkinTechnique>(&m_skin, &m_cache));
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareQuatSkinTechnique>(&m_skin, &m_cache));
    m_techniques.push_back(std::make_unique<detail::CColladaSoftwareSkinTechnique>(&m_skin, &m_cache));
    m_valid = true;
}

CSkinnedMesh::~CSkinnedMesh() = default;

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getMeshBuffer(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].proxy : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkinnedMesh::getMaterial(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CSkinnedMesh::getMaterialVertexAttributeMap(unsigned i) const
{
    return i < m_buffers.size() ? m_buffers[i].map : nullptr;
}

void CSkinnedMesh::setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (i >= m_buffers.size()) return;
    m_buffers[i].material = material;
    m_buffers[i].map = map;
    // 255 marks both as stale, so the next reverifySkinTechnique rechooses and reinitIfNeeded
    // initialises again for the new material.
    m_buffers[i].chosenFor = m_buffers[i].initialisedFor = 255;
    if (m_source) m_source->setMaterial(i, material, map);
}

const core::aabbox3d<float>& CSkinnedMesh::getBoundingBox() const
{
    // Recomputed by the first technique only while the bounding-box flag is dirty and the skin has
    // joints; otherwise the last box is returned, at first the source's box.
    if ((m_cache.dirty & ESD_BOUNDING_BOX) && !m_techniques.empty() && m_skin.jointCount())
        m_box = m_techniques.front()->computeBoundingBox();
    return m_box;
}

const char* CSkinnedMesh::getTechniqueName(unsigned i) const
{
    if (i >= m_buffers.size() || !m_buffers[i].technique) return "-";
    return m_buffers[i].technique->getName();
}

void CSkinnedMesh::onAnimate(unsigned timeMs)
{
    // The source animates first, so a nested controller's mesh is up to date before this skin
    // reads it.
    if (m_source) m_source->onAnimate(timeMs);
    m_cache.dirty |= ESD_ANIMATED;
}

void CSkinnedMesh::attach(scene::ISceneNode* scope)
{
    m_scope = scope;
    for (auto& technique : m_techniques) technique->attach(scope);
    // A new scope changes which joints the techniques find, so every cached value is marked dirty.
    m_cache.dirty = ESD_ALL;
}

void CSkinnedMesh::reverifySkinTechnique(SSkinBuffer& buffer) const
{
    const video::CMaterial* material = buffer.material.get();
    // Without a material, renderer technique 0 is assumed.
    const unsigned char t = material ? material->getTechnique() : 0;
    // The choice is kept while the material's technique index is the one it was made for.
    if (buffer.technique && t == buffer.chosenFor) return;
    buffer.chosenFor = t;
    buffer.technique = m_techniques.back().get();  // software takes anything
    const auto& renderer = material ? material->getMaterialRenderer() : nullptr;
    // Without a renderer, or with a technique index the renderer does not have, software stays
    // chosen.
    if (!renderer || t >= renderer->getTechniqueCount()) return;
    // The first technique in preference order that accepts the renderer technique wins; software,
    // being last, is tried too.
    for (auto& technique : m_techniques)
        if (technique->checkAvailability(renderer->getTechnique(t))) {
            buffer.technique = technique.get();
            return;
        }
}

void CSkinnedMesh::reinitIfNeeded(unsigned i, video::IVideoDriver* driver)
{
    SSkinBuffer& buffer = m_buffers[i];
    reverifySkinTechnique(buffer);
    if (buffer.chosenFor == buffer.initialisedFor) return;
    // The material renderer's driver is preferred over the one passed, which may be null when
    // called from updateTechnique.
    if (buffer.material && buffer.material->getMaterialRenderer())
        driver = buffer.material->getMaterialRenderer()->getVideoDriver();
    const bool ok = buffer.technique->init(buffer, m_source->getMeshBuffer(i).get(), driver, m_sharedBuffers);
    // Bit i of m_preparedMask follows the init result; bit 0 decides whether transforms are forced
    // to identity.
    m_preparedMask = ok ? m_preparedMask | (1u << i) : m_preparedMask & ~(1u << i);
    buffer.initialisedFor = buffer.chosenFor;
}

void CSkinnedMesh::init(video::IVideoDriver* driver, bool sharedBuffers)
{
    if (!m_source) return;
    // The source is initialised before the techniques, which take its buffers as input.
    m_source->init(driver, false);
    // Kept so later reinitialisations from reinitIfNeeded use the same choice.
    m_sharedBuffers = sharedBuffers;
    for (unsigned i = 0; i < m_buffers.size(); ++i) {
        SSkinBuffer& buffer = m_buffers[i];
        reverifySkinTechnique(buffer);
        const bool ok = buffer.technique->init(buffer, m_source->getMeshBuffer(i).get(), driver, sharedBuffers);
        m_preparedMask = ok ? m_preparedMask | (1u << i) : m_preparedMask & ~(1u << i);
        buffer.initialisedFor = buffer.chosenFor;
    }
}

unsigned CSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, unsigned i)
{
    if (!m_source || i >= m_buffers.size()) return EPR_NO_BUFFER;
    const unsigned a = m_source->onPrepareBufferForRendering(step, driver, i);
    // Remembered so releaseProcessBuffer gives back the source's process buffer only when one was
    // handed out at the render step.
    m_sourcePrepared = step == EPBS_RENDER && (a & EPR_PROCESS_BUFFER);
    // With skinning off, the source buffer is drawn as is.
    if (!m_skinningEnabled) return a;
    // A buffer with neither proxy nor technique has never been through init.
    if (!m_buffers[i].proxy && !m_buffers[i].technique) return EPR_NO_BUFFER;  // never initialised
    reinitIfNeeded(i, driver);
    return m_buffers[i].technique->onPrepareBufferForRendering(step, driver, m_buffers[i],
                                                               m_source->getMeshBuffer(i).get());
}

void CSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
    if (!m_source || i >= m_buffers.size()) return;
    if (m_sourcePrepared) {
        m_source->releaseProcessBuffer(driver, i);
        m_sourcePrepared = false;
    }
    if (!m_skinningEnabled || !driver || !m_buffers[i].proxy) return;
    const auto& proxy = m_buffers[i].proxy;
    // The mask comes from the software technique's outputs for this buffer, limited to positions
    // and normals.
    driver->releaseProcessBuffer(video::EPBT_FRAME, proxy->VertexStreams, proxy->PrimitiveStream.FirstVertex,
                                 detail::CColladaSoftwareSkinTechnique::outputMask(m_buffers[i]) & kPositionNormalMask,
                                 nullptr);
    m_preparedMask &= ~(1u << i);
}

core::CMatrix4<float> CSkinnedMesh::bindShape() const
{
    core::CMatrix4<float> m(core::EM4CONST_NOTHING);
    // The skin's bind-shape matrix is 16 floats copied as they are; a skin without one uses
    // identity.
    if (m_skin.bindShape) std::memcpy(m.pointer(), m_skin.bindShape, sizeof(float) * 16);
    else m.makeIdentity();
    return m;
}

void CSkinnedMesh::getTransform(core::CMatrix4<float>& matrix) const
{
    if (m_skinningEnabled || (m_preparedMask & 1u)) {
        matrix.makeIdentity();
        return;
    }
    // The bind pose, placed by the bind-shape matrix and then the node.
    matrix = matrix.getDefinitelyIdentityMatrix() ? bindShape() : detail::affineThen(bindShape(), matrix);
}

void CSkinnedMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4<float>& matrix)
{
    core::CMatrix4<float> world = matrix;
    getTransform(world);
    if (driver) driver->setTransform(video::ETS_WORLD, world);
}

void CSkinnedMesh::updateTechnique(unsigned i)
{
    if (!m_source || i >= m_buffers.size()) return;
    reinitIfNeeded(i, nullptr);
}

void CSkinnedMesh::skin(unsigned i)
{
    if (!m_source || i >= m_buffers.size()) return;
    updateTechnique(i);
    m_buffers[i].technique->skin(m_buffers[i], m_source->getMeshBuffer(i).get());
}

bool CSkinnedMesh::needOutputBuffer()
{
    bool any = false;
    for (SSkinBuffer& buffer : m_buffers) {
        reverifySkinTechnique(buffer);
        // The technique call comes first so that the loop reverifies every buffer and asks each
        // technique, keeping true once any needs an output buffer.
        any = buffer.technique->needOutputBuffer() || any;
    }
    return any;
}

void CSkinnedMesh::setIsSkinningEnabled(bool on)
{
    // Turning skinning on marks the animation dirty, so the next skin pass rebuilds from current
    // joints.
    if (!m_skinningEnabled && on) m_cache.dirty |= ESD_ANIMATED;
    // The proxy streams are only rewritten while buffer 0 is not prepared and a source exists.
    if (!(m_preparedMask & 1u) && m_source) {
        for (unsigned i = 0; i < m_buffers.size(); ++i) {
            SSkinBuffer& buffer = m_buffers[i];
            reverifySkinTechnique(buffer);
            auto source = m_source->getMeshBuffer(i);
            // Only buffers whose technique writes an output buffer have proxy streams to swap.
            if (!buffer.technique->needOutputBuffer() || !buffer.proxy || !source || !source->VertexStreams) continue;
            video::CVertexStreams& streams = *buffer.proxy->VertexStreams;
            if (on) {
                // The process buffer supplies positions and normals while drawing.
                const unsigned mask = streams.getAttributeMask() & kPositionNormalMask;
                for (video::SVertexStream* s = streams.begin(); s != streams.end(); ++s)
                    if (mask & (1u << s->attribute)) {
                        s->blank();
                        s->valueType = video::EVAVT_FLOAT;
                        s->componentCount = 3;
                    }
                streams.updateHomogeneityInternal(false);
            } else {
                // Turning off copies the source's positions and normals back into the proxy, so
                // the unskinned mesh is drawn, placed by getTransform's bind pose.
                streams.setStreams(*source->VertexStreams, kPositionNormalMask, 0, false);
            }
        }
    }
    m_skinningEnabled = on;
}

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, int id,
                                             const core::vector3d<float>& position, const core::quaternion& rotation,
                                             const core::vector3d<float>& scale)
    : CMeshSceneNode(mesh, record, id, position, rotation, scale)
{
    AutomaticCulling = scene::EAC_FRUSTUM_BOX;
}

ISkinnedMesh* CSkinnedMeshSceneNode::skinnedMesh() const
{
    const int type = m_mesh ? m_mesh->getType() : -1;
    // Only the two skinned mesh types are cast; any other mesh yields null.
    return (type == ECMT_SKINNED || type == ECMT_MODULAR_SKINNED) ? static_cast<ISkinnedMesh*>(m_mesh.get()) : nullptr;
}

const core::CMatrix4<float>& CSkinnedMeshSceneNode::getAbsoluteTransformation() const
{
    const ISkinnedMesh* mesh = skinnedMesh();
    // Identity is returned when there is no skinned mesh, or when its vertices are already in
    // world space.
    if (!mesh || mesh->isSkinningEnabled() || (mesh->getPreparedMask() & 1u)) return m_identity;
    // The node's transform passes through the mesh's getTransform into a mutable member, so a
    // reference can be returned from a const method.
    m_cached = AbsoluteTransformation;
    mesh->getTransform(m_cached);
    return m_cached;
}

void CSkinnedMeshSceneNode::setIsSkinningEnabled(bool on)
{
    if (ISkinnedMesh* mesh = skinnedMesh()) mesh->setIsSkinningEnabled(on);
}

}  // namespace pravik::collada
