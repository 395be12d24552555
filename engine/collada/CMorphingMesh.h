#pragma once
// The mesh of a morph controller: a base mesh blended with weighted targets of the same file.
// One output buffer per base buffer shares all but positions and normals with the base; those
// are computed into process buffers. Animation writes the target weights directly.

#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/IMesh.h"

#include <vector>

namespace pravik::collada {

struct SController;
struct SMorph;

class CMorphingMesh : public IMesh, public IMorphTargetWeights {
public:
    CMorphingMesh(const CColladaDatabase& db, video::IVideoDriver* driver, SController& controller,
                  CRootSceneNode* root);
    ~CMorphingMesh() override;

    bool isValid() const { return m_valid; }  // false: refused (logged)

    const char* getUID() const override { return IMesh::getUID(); }
    float* getTargetWeight(int target) override;

    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    unsigned getMeshBufferCount() const override { return unsigned(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned i) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(unsigned i) const override;
    void setMaterial(unsigned i, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
    const core::aabbox3d<float>& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3d<float>&) override {}
    int getType() const override { return ECMT_MORPHING; }
    void onAnimate(unsigned timeMs) override;
    unsigned onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, unsigned i) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, unsigned i) override;
    void init(video::IVideoDriver* driver, bool sharedBuffers) override;

    unsigned getTargetCount() const { return unsigned(m_targets.size()); }  // the base included
    void morph(unsigned i);

private:
    struct SBuffer {
        boost::intrusive_ptr<scene::CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
    };
    struct STarget {
        boost::intrusive_ptr<IMesh> mesh;
        float weight;
    };
    unsigned shaderAttributes(unsigned i) const;

    bool m_valid = false;
    uint32_t m_method = 0;
    uint32_t m_dirty = 0xFFFFFFFFu;
    std::vector<SBuffer> m_buffers;
    std::vector<STarget> m_targets;  // 0 the base
    CRootSceneNode* m_root;
    core::aabbox3d<float> m_emptyBox{0, 0, 0, 0, 0, 0};
};

}  // namespace pravik::collada
