#pragma once
// The mesh of a skin controller: a proxy buffer per source buffer, skinned by the first of
// its techniques the buffer's material allows (on the fixed-function pipeline: software),
// with the joints found by scope id under the node the mesh is attached to. Skinned vertices
// are in world space, so its node reports an identity transformation while skinning is on.

#include "engine/collada/CColladaSkinTechnique.h"
#include "engine/collada/CMeshSceneNode.h"
#include "engine/collada/IMesh.h"

#include <array>
#include <memory>
#include <vector>

namespace pravik::collada {

struct SController;
class CRootSceneNode;

namespace detail {
// Controllers may deform each other's meshes; a file whose controllers name each other in a
// ring would otherwise build forever. Held while a controller builds its source.
class CControllerNesting {
public:
    CControllerNesting();
    ~CControllerNesting();
    bool tooDeep() const;
};
}  // namespace detail

class ISkinnedMesh : public IMesh {
public:
    using IMesh::IMesh;

    void setBoundingBox(const core::aabbox3d<float>&) override {}
    // Gives back the frame process buffer of buffer i's positions and normals.
    void releaseProcessBuffer(video::IVideoDriver* driver, unsigned i) override;
    void setTransform(video::IVideoDriver* driver, const core::CMatrix4<float>& matrix) override;
    virtual void updateTechnique(unsigned i) = 0;
    virtual void skin(unsigned i) = 0;
    virtual bool needOutputBuffer() = 0;
    virtual void setIsSkinningEnabled(bool on) { m_skinningEnabled = on; }
    virtual void getTransform(core::CMatrix4<float>& matrix) const;
    virtual void attach(scene::ISceneNode* scope) = 0;

    bool isSkinningEnabled() const { return m_skinningEnabled; }

protected:
    bool m_skinningEnabled = true;
};

class CSkinnedMesh : public ISkinnedMesh {
public:
    CSkinnedMesh(const CColladaDatabase& db, video::IVideoDriver* driver, SController& controller,
                 CRootSceneNode* root);
    ~CSkinnedMesh() override;

    // False when the controller was refused (logged): no source, or a skin that does not fit.
    bool isValid() const { return m_valid; }

    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    unsigned getMeshBufferCount() const override { return unsigned(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(unsigned i) const override;
    void setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3d<float>& getBoundingBox() const override;
    int getType() const override { return ECMT_SKINNED; }
    void onAnimate(unsigned timeMs) override;
    unsigned onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, unsigned i) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, unsigned i) override;
    void init(video::IVideoDriver* driver, bool sharedBuffers) override;
    void setTransform(video::IVideoDriver* driver, const core::CMatrix4<float>& matrix) override;
    void getTransform(core::CMatrix4<float>& matrix) const override;

    void attach(scene::ISceneNode* scope) override;
    void updateTechnique(unsigned i) override;
    void skin(unsigned i) override;
    bool needOutputBuffer() override;
    void setIsSkinningEnabled(bool on) override;

    void reverifySkinTechnique(SSkinBuffer& buffer) const;
    const SSkinView& getSkin() const { return m_skin; }
    const SSkinCache& getCache() const { return m_cache; }
    const IMesh* getSourceMesh() const { return m_source.get(); }
    // The technique buffer i is skinned by ("software", "matrix-palette", "dual-quaternion",
    // "bone-texture"), or "-" before its first init.
    const char* getTechniqueName(unsigned i) const;

private:
    void reinitIfNeeded(unsigned i, video::IVideoDriver* driver);
    core::CMatrix4<float> bindShape() const;

    bool m_valid = false;
    bool m_sharedBuffers = false;
    bool m_sourcePrepared = false;
    SSkinView m_skin;
    mutable SSkinCache m_cache;
    mutable core::aabbox3d<float> m_box{-1, -1, -1, 1, 1, 1};
    std::vector<std::unique_ptr<detail::IColladaSkinTechnique>> m_techniques;  // in preference order
    std::vector<SSkinBuffer> m_buffers;
    boost::intrusive_ptr<IMesh> m_source;
    scene::ISceneNode* m_scope = nullptr;
};

class CSkinnedMeshSceneNode : public CMeshSceneNode {
public:
    CSkinnedMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, int id = -1,
                          const core::vector3d<float>& position = {0, 0, 0},
                          const core::quaternion& rotation = {0, 0, 0, 1},
                          const core::vector3d<float>& scale = {1, 1, 1});

    const core::CMatrix4<float>& getAbsoluteTransformation() const override;
    const core::aabbox3d<float>& getTransformedBoundingBox() const override { return getBoundingBox(); }
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_DAE_SKIN; }
    void setIsSkinningEnabled(bool on);

private:
    ISkinnedMesh* skinnedMesh() const;
    mutable core::CMatrix4<float> m_cached;
    const core::CMatrix4<float> m_identity;
};

}  // namespace pravik::collada
