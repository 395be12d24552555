#pragma once
// Queues its node for deletion once the time passes the deletion time, every frame until the
// node is gone, unless the scene's "VUV_Editor" parameter is set. The manager is not counted.

#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::scene {

class CSceneManager;

class CSceneNodeAnimatorDelete : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorDelete(CSceneManager* manager, unsigned when);

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }

private:
    unsigned DeleteTime;
    CSceneManager* SceneManager;
};

}  // namespace pravik::scene
