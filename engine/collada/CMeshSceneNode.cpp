/*
 * A scene node that draws an IMesh one buffer at a time. Registration asks the mesh to prepare
 * each buffer, then queues the node once per drawable buffer in the solid or transparent pass, and
 * also in the shadow-caster pass when the node is flagged. Each queue entry carries i + 1 as its
 * render data, so a null pointer never names buffer 0. render decodes that index and prepares the
 * buffer unless the mesh's prepared mask already holds it. It then binds the material with the
 * attribute map of its active technique, draws, and releases any process buffer the preparation
 * handed out.
 */
#include "engine/collada/CMeshSceneNode.h"

#include "engine/collada/CResFile.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CVertexAttributeMap.h"

namespace pravik::collada {

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, int id,
                               const core::vector3d<float>& position, const core::quaternion& rotation,
                               const core::vector3d<float>& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_record(record), m_mesh(mesh), m_sceneMesh(mesh)
{
    // Culled against the box that getBoundingBox forwards from the mesh.
    AutomaticCulling = scene::EAC_FRUSTUM_BOX;
}

bool CMeshSceneNode::onRegisterSceneNode()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!m_mesh || !driver) return true;
    // Buffers past kMaxMeshBuffers are never registered, which matches the bound that render
    // checks.
    const unsigned count = std::min(m_mesh->getMeshBufferCount(), kMaxMeshBuffers);
    for (unsigned i = 0; i < count; ++i) {
        if (!m_mesh->getMeshBuffer(i)) continue;
        auto material = m_mesh->getMaterial(i);
        const unsigned r = m_mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver, i);
        // Any other preparation result queues nothing for this buffer this time.
        if (r == EPR_NOTHING_TO_DO || r == EPR_PROCESS_BUFFER) {
            bool blend = false;
            // The pass follows the blend state of pass 0 of the material's active technique; a
            // buffer with no material, no renderer or a technique out of range is drawn as solid.
            if (material && material->getMaterialRenderer()) {
                const auto& renderer = material->getMaterialRenderer();
                const unsigned char t = material->getTechnique();
                if (t < renderer->getTechniqueCount() && renderer->getTechnique(t).passCount > 0)
                    blend = renderer->getTechnique(t).passes[0].renderState.getBlendEnable();
            }
            // Example: buffer 0 travels as pointer value 1 and buffer 3 as 4; render and
            // getRenderVertexCount subtract 1.
            void* data = reinterpret_cast<void*>(uintptr_t(i + 1));
            SceneManager->registerNodeForRendering(
                this, material, data, blend ? scene::ESNRP_TRANSPARENT : scene::ESNRP_SOLID, nullptr, 0x7FFFFFFF);
            if (Flags & scene::ESNF_SHADOW_CASTER)
                SceneManager->registerNodeForRendering(this, material, data, scene::ESNRP_SHADOW_CASTER, nullptr,
                                                       0x7FFFFFFF);
        } else if (r == 5) {
            m_mesh->getBoundingBox();
        }
    }
    return true;
}

void CMeshSceneNode::onAnimate(unsigned timeMs)
{
    if (!isVisible()) return;
    IMeshSceneNode::onAnimate(timeMs);
    if (m_mesh) m_mesh->onAnimate(timeMs);
}

void CMeshSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!m_mesh || !driver) return;
    m_mesh->setTransform(driver, AbsoluteTransformation);
    if (!renderData) return;
    const unsigned i = unsigned(reinterpret_cast<uintptr_t>(renderData) - 1);
    if (i >= kMaxMeshBuffers) return;  // past the prepared mask: never registered
    auto buffer = m_mesh->getMeshBuffer(i);
    if (!buffer) return;
    // A set bit means the buffer was prepared earlier and still holds its output. It is then drawn
    // without preparing again, and since r becomes EPR_NOTHING_TO_DO it is not released below.
    const unsigned r = (m_mesh->getPreparedMask() >> i & 1u)
                           ? unsigned(EPR_NOTHING_TO_DO)
                           : m_mesh->onPrepareBufferForRendering(EPBS_RENDER, driver, i);
    auto material = m_mesh->getMaterial(i);
    if (material) {
        const unsigned char t = material->getTechnique();
        auto map = m_mesh->getMaterialVertexAttributeMap(i);
        driver->setMaterial(material, t, map ? &map->get(t, 0) : nullptr);
    }
    driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding, buffer.get());
    // Released only after the draw has read the process buffer.
    if (r & EPR_PROCESS_BUFFER) m_mesh->releaseProcessBuffer(driver, i);
}

unsigned CMeshSceneNode::getRenderVertexCount(void* renderData) const
{
    if (!m_mesh || !renderData) return 0;
    // Null renderData returns above, so the subtraction never wraps; an index out of range yields
    // no buffer and so a count of 0.
    auto buffer = m_mesh->getMeshBuffer(unsigned(reinterpret_cast<uintptr_t>(renderData) - 1));
    return buffer && buffer->VertexStreams ? buffer->VertexStreams->getVertexCount() : 0;
}

const core::aabbox3d<float>& CMeshSceneNode::getBoundingBox() const
{
    return m_mesh ? m_mesh->getBoundingBox() : m_emptyBox;
}

const char* CMeshSceneNode::getUID() const
{
    // A node record names the node by its own id; without one the mesh's UID stands in, and an
    // empty string when there is no mesh.
    if (m_record && m_mesh) return m_mesh->getDatabase().str(m_record->id);
    return m_mesh ? m_mesh->getUID() : "";
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(unsigned i) const
{
    return m_mesh ? m_mesh->getMaterial(i) : nullptr;
}

unsigned CMeshSceneNode::getMaterialCount() const { return m_mesh ? m_mesh->getMeshBufferCount() : 0; }

}  // namespace pravik::collada
