#pragma once
// A flip-book on its node's material 0: the frame's texture goes into the first "Texture"
// parameter. Textures are stored as "Texture" followed by one character whose code is the
// entry's number (1-255). A time per frame of 0 has no frames to flip: the last entry shows.

#include "engine/scene/ISceneNodeAnimator.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace pravik::video {
class ITexture;
}

namespace pravik::scene {

class CSceneNodeAnimatorTexture : public ISceneNodeAnimator {
public:
    using TexturePtr = boost::intrusive_ptr<video::ITexture>;

    CSceneNodeAnimatorTexture(const std::vector<TexturePtr>& textures, int timePerFrame, bool loop, unsigned startTime);
    ~CSceneNodeAnimatorTexture() override;

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    void updateTime(unsigned) override {}
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }

    void clearTextures();
    const std::vector<TexturePtr>& getTextures() const { return Textures; }
    size_t frameAt(unsigned timeMs) const;  // the entry shown at that time; the list must not be empty

private:
    std::vector<TexturePtr> Textures;
    int TimePerFrame;
    unsigned StartTime;
    unsigned EndTime;
    bool Loop;
};

}  // namespace pravik::scene
