#pragma once
// Shows a frame-animated mesh ("amsh"): each step the frame follows from the time since the
// loop began, the loop bounds and the rate (frames per millisecond); drawn, it asks the mesh
// for that frame's geometry and draws solid buffers in the solid pass and blending ones in the
// transparent pass. Without a mesh it has an empty box and draws nothing; a loop shorter than
// a millisecond shows its start frame.

#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/IMesh.h"

namespace pravik::scene {

class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode {
public:
    CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, int id = -1,
                           const core::vector3d<float>& position = {0, 0, 0}, const core::quaternion& rotation = {},
                           const core::vector3d<float>& scale = {1, 1, 1});
    ~CAnimatedMeshSceneNode() override;

    void setCurrentFrame(float frame) override;
    bool setFrameLoop(int begin, int end) override;
    void setAnimationSpeed(float framesPerSecond) override { FramesPerMs = framesPerSecond * 0.001f; }
    ISceneNode* addShadowVolumeSceneNode(const IMesh*, int, bool, float) override { return nullptr; }
    float getFrameNr() const override { return CurrentFrameNr; }
    int getStartFrame() const override { return StartFrame; }
    int getEndFrame() const override { return EndFrame; }
    void setLoopMode(bool looping) override { Looping = looping; }
    void setAnimationEndCallback(IAnimationEndCallBack* callback) override;
    void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
    boost::intrusive_ptr<IAnimatedMesh> getMesh() override { return Mesh; }
    void setRenderFromIdentity(bool on) override { RenderFromIdentity = on; }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    bool onRegisterSceneNode() override;
    void onAnimate(unsigned timeMs) override;
    void render(void* renderData) override;
    const core::aabbox3d<float>& getBoundingBox() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(unsigned index) const override;
    unsigned getMaterialCount() const override { return Mesh ? Mesh->getMeshBufferCount() : 0; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
    ISceneNode* clone() const override;

    float frameAt(unsigned timeMs);  // the frame for that time; tells the end callback when a play has passed its end

private:
    boost::intrusive_ptr<IAnimatedMesh> Mesh;
    unsigned BeginFrameTime;
    int StartFrame = 0;
    int EndFrame = 0;
    float FramesPerMs = 0.025f;
    float CurrentFrameNr = 0;
    bool Looping = true;
    IAnimationEndCallBack* LoopCallBack = nullptr;
    bool RenderFromIdentity = false;
};

}  // namespace pravik::scene
