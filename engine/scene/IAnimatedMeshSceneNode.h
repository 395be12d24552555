#pragma once
// A node showing a frame-animated mesh: a frame loop played at a rate, looping or once, and a
// callback told each step once a single play has passed its end.

#include "engine/IReferenceCounted.h"
#include "engine/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::scene {

class IAnimatedMesh;
class IMesh;
class IAnimatedMeshSceneNode;

class IAnimationEndCallBack : public IReferenceCounted {
public:
    virtual void OnAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

class IAnimatedMeshSceneNode : public ISceneNode {
public:
    using ISceneNode::ISceneNode;
    virtual void setCurrentFrame(float frame) = 0;
    virtual bool setFrameLoop(int begin, int end) = 0;
    virtual void setAnimationSpeed(float framesPerSecond) = 0;
    virtual ISceneNode* addShadowVolumeSceneNode(const IMesh* mesh, int id, bool zfail, float infinity) = 0;
    virtual float getFrameNr() const = 0;
    virtual int getStartFrame() const = 0;
    virtual int getEndFrame() const = 0;
    virtual void setLoopMode(bool looping) = 0;
    virtual void setAnimationEndCallback(IAnimationEndCallBack* callback) = 0;  // counted
    virtual void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;  // none: ignored
    virtual boost::intrusive_ptr<IAnimatedMesh> getMesh() = 0;
    virtual void setRenderFromIdentity(bool on) = 0;
};

}  // namespace pravik::scene
