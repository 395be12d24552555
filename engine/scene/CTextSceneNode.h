#pragma once
// Text ("text") drawn with a GUI font in screen space, centred on the point where the active
// camera projects the node, at one pixel size at every distance. Without a font or a collision
// manager it registers but draws nothing (as the factory makes it).

#include "engine/scene/ITextSceneNode.h"

#include <string>

namespace pravik::gui {
class IGUIFont;
}

namespace pravik::scene {

class ISceneCollisionManager;

class CTextSceneNode : public ITextSceneNode {
public:
    // The font is counted; the collision manager is not.
    CTextSceneNode(int id, gui::IGUIFont* font, ISceneCollisionManager* collision,
                   const core::vector3d<float>& position = {0, 0, 0}, const wchar_t* text = nullptr,
                   video::SColor color = video::SColor(255, 255, 255, 100));
    ~CTextSceneNode() override;

    void setText(const wchar_t* text) override { Text = text ? std::wstring(text) : std::wstring(); }
    void setTextColor(video::SColor color) override { Color = color; }
    bool onRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3d<float>& getBoundingBox() const override { return Box; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

    void setFont(gui::IGUIFont* font);  // counted; null: draws nothing
    const std::wstring& getText() const { return Text; }
    video::SColor getTextColor() const { return Color; }

private:
    std::wstring Text;
    video::SColor Color;
    gui::IGUIFont* Font = nullptr;
    ISceneCollisionManager* Collision;
    core::aabbox3d<float> Box{-1, -1, -1, 1, 1, 1};
};

}  // namespace pravik::scene
