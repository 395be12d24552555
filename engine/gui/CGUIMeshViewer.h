#pragma once
// The mesh viewer: a 1-px frame (dark top and left, light right and bottom) and inside it the
// mesh's frame (engine time / 20) mod frame count, drawn in a viewport of the inner rectangle
// with the identity world matrix and the viewer's material, through the driver's last camera.
// The render target's viewport is given back afterwards. It takes no input.

#include "engine/gui/IGUIMeshViewer.h"

namespace pravik::gui {

class CGUIMeshViewer : public IGUIMeshViewer {
public:
    CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);
    ~CGUIMeshViewer() override;

    void setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) override;
    boost::intrusive_ptr<scene::IAnimatedMesh> getMesh() const override;
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial() const override;

    bool onEvent(const SEvent& event) override { return IGUIElement::onEvent(event); }
    void draw() override;

private:
    boost::intrusive_ptr<video::CMaterial> m_material;
    boost::intrusive_ptr<scene::IAnimatedMesh> m_mesh;
};

}  // namespace pravik::gui
