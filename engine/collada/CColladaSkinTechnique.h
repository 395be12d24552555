#pragma once
// Skinning: the joint state a skinned mesh shares among its techniques, the technique
// interface, and the software technique, which blends each vertex by its joints' skin
// matrices on the CPU. Every buffer skins in software on the fixed-function pipeline; the
// hardware techniques (CColladaHardwareSkinTechniques.h) serve shaders that read the skin.

#include "engine/collada/SSkinRecords.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/dual_quaternion.h"
#include "engine/video/material/CMaterialRenderer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace pravik::scene {
class ISceneNode;
class CMeshBuffer;
}  // namespace pravik::scene

namespace pravik::video {
class ITexture;
class IVideoDriver;
class CMaterial;
class CMaterialVertexAttributeMap;
}  // namespace pravik::video

namespace pravik::collada {

enum E_SKIN_DIRTY : uint32_t {
    ESD_SKIN_MATRICES = 1,
    ESD_DUAL_QUATERNIONS = 2,
    ESD_BONE_TEXTURE = 4,
    ESD_BOUNDING_BOX = 8,
    ESD_JOINT_POINTERS = 0x10000,
    ESD_ANIMATED = 0xFFFF,  // what a step of animation or skinning switched on makes stale
    ESD_ALL = 0xFFFFFFFF,
};

struct SSkinCache {
    uint32_t dirty = ESD_ALL;
    std::vector<core::CMatrix4<float>> skinMatrices;
    std::vector<const core::CMatrix4<float>*> jointPointers;  // null: the joint was not found
    std::vector<core::dual_quaternion> dualQuaternions;
    boost::intrusive_ptr<video::ITexture> boneTexture;  // "TextureSkin", four texels a joint
};

// Strided vertex arrays the software technique reads and writes (three floats a vertex).
struct SSkinStreams {
    const unsigned char* positions = nullptr;
    unsigned positionStride = 12;
    const unsigned char* normals = nullptr;  // optional
    unsigned normalStride = 12;
    unsigned char* outPositions = nullptr;
    unsigned outPositionStride = 12;
    unsigned char* outNormals = nullptr;  // optional
    unsigned outNormalStride = 12;
    unsigned firstVertex = 0;
    unsigned endVertex = 0;
};

namespace detail {
class IColladaSkinTechnique;
}

// What a skinned mesh keeps for one source buffer.
struct SSkinBuffer {
    boost::intrusive_ptr<scene::CMeshBuffer> proxy;  // drawn in place of the source
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map;
    detail::IColladaSkinTechnique* technique = nullptr;
    unsigned char chosenFor = 255;        // material technique the skinning technique was chosen for
    unsigned char initialisedFor = 255;   // material technique its init last ran for
    unsigned char boneIndexStream = 255;  // position of the skin index stream in the proxy
};

namespace detail {

// A then B for affine matrices: the last columns are ignored and the result's is (0, 0, 0, 1).
core::CMatrix4<float> affineThen(const core::CMatrix4<float>& first, const core::CMatrix4<float>& then);

class IColladaSkinTechnique {
public:
    IColladaSkinTechnique(const SSkinView* skin, SSkinCache* cache) : m_skin(skin), m_cache(cache) {}
    virtual ~IColladaSkinTechnique() = default;

    virtual core::aabbox3d<float> computeBoundingBox();
    virtual bool needOutputBuffer() const = 0;
    virtual void prepareCache() = 0;
    virtual bool checkAvailability(const video::CMaterialRenderer::STechnique& technique) const = 0;
    virtual void attach(scene::ISceneNode* node) { m_scope = node; }
    virtual bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                      bool sharedBuffers) = 0;
    virtual void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) = 0;
    virtual unsigned onPrepareBufferForRendering(unsigned step, video::IVideoDriver* driver, SSkinBuffer& buffer,
                                                 scene::CMeshBuffer* source) = 0;

    // The proxy of a source buffer: the source's streams and primitives, plus the skin
    // streams over the skin-data buffer (made through the driver when missing or too small).
    scene::CMeshBuffer* initProxyBuffer(scene::CMeshBuffer* source, SSkinBuffer& buffer, video::IVideoDriver* driver);

    scene::ISceneNode* getScope() const { return m_scope; }
    virtual const char* getName() const = 0;

protected:
    void preparePtrCache();
    void prepareSkinMatrices();
    // The skin matrix of joint i: bind shape, inverse bind, then the joint (identity when missing).
    core::CMatrix4<float> computeSkinMatrix(unsigned i) const;

    const SSkinView* m_skin;
    SSkinCache* m_cache;
    scene::ISceneNode* m_scope = nullptr;
};

class CColladaSoftwareSkinTechnique : public IColladaSkinTechnique {
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return true; }
    const char* getName() const override { return "software"; }
    void prepareCache() override { prepareSkinMatrices(); }
    bool checkAvailability(const video::CMaterialRenderer::STechnique&) const override { return true; }
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
              bool sharedBuffers) override;
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
    unsigned onPrepareBufferForRendering(unsigned step, video::IVideoDriver* driver, SSkinBuffer& buffer,
                                         scene::CMeshBuffer* source) override;

    // Blends the streams' vertices by the skin matrices (brought up to date first).
    void skin(const SSkinStreams& streams);

    // Position and normal outputs the buffer's first pass reads, among those the proxy has.
    static unsigned outputMask(const SSkinBuffer& buffer);
};

}  // namespace detail

// The per-vertex blend over a checked skin: position = sum of w_k * (p by S[j_k]), normal the
// same by the 3x3 parts, not renormalised; influences stop at N or at the first zero weight,
// so a vertex without any lands at the origin with a zero normal.
void skinVertices(const SSkinView& skin, const core::CMatrix4<float>* matrices, unsigned matrixCount,
                  const SSkinStreams& streams);

}  // namespace pravik::collada
