/*
 * Compares each frame's time with the stored deletion time, strictly after it, and hands the node
 * to the manager's deletion queue; nothing happens at exactly the deletion time or without a
 * manager.
 */
#include "engine/scene/CSceneNodeAnimatorDelete.h"

#include "engine/scene/CSceneManager.h"

namespace pravik::scene {

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(CSceneManager* manager, unsigned when)
    : DeleteTime(when), SceneManager(manager)
{
}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node || !SceneManager || timeMs <= DeleteTime) return;
    if (!SceneManager->getParameters().getBool("VUV_Editor")) SceneManager->addToDeletionQueue(node);
}

ISceneNodeAnimator* CSceneNodeAnimatorDelete::createClone() const
{
    return new CSceneNodeAnimatorDelete(SceneManager, DeleteTime);
}

}  // namespace pravik::scene
