#pragma once
// Text in a 3D scene: a node that shows a wide string in a colour.

#include "engine/scene/ISceneNode.h"
#include "engine/video/SColor.h"

namespace pravik::scene {

class IText {
public:
    virtual ~IText() = default;
    virtual void setText(const wchar_t* text) = 0;
    virtual void setTextColor(video::SColor color) = 0;
};

class ITextSceneNode : public IText, public ISceneNode {
public:
    using ISceneNode::ISceneNode;
};

}  // namespace pravik::scene
