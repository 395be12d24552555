/*
 * Holds an animated mesh and a material through intrusive pointers and shows them in a GUI
 * element. draw frames the element through the skin, then clamps an inner rectangle into the
 * clipping rectangle. It swaps the current render target's viewport to that rectangle while it
 * draws one frame's mesh buffers, then puts the old viewport back. Either pointer may be null:
 * without a mesh only the frame is drawn, and without a material a null material is set.
 */
#include "engine/gui/CGUIMeshViewer.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/os/Timer.h"
#include "engine/scene/IMesh.h"
#include "engine/video/IRenderTarget.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterial.h"

#include <algorithm>

namespace pravik::gui {

CGUIMeshViewer::CGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, int id,
                               const core::rect<int>& rectangle)
    : IGUIMeshViewer(environment, parent, id, rectangle)
{
}

CGUIMeshViewer::~CGUIMeshViewer() = default;

// These setters only replace the held pointer; the mesh is not looked at until the next draw.
void CGUIMeshViewer::setMesh(const boost::intrusive_ptr<scene::IAnimatedMesh>& mesh) { m_mesh = mesh; }
boost::intrusive_ptr<scene::IAnimatedMesh> CGUIMeshViewer::getMesh() const { return m_mesh; }
void CGUIMeshViewer::setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { m_material = material; }
boost::intrusive_ptr<video::CMaterial> CGUIMeshViewer::getMaterial() const { return m_material; }

void CGUIMeshViewer::draw()
{
    if (!isVisible()) return;
    const core::rect<int>& a = m_absoluteRect;
    const core::rect<int>& clip = m_absoluteClippingRect;
    // The inner rectangle pulled inside the clip; turned inside out it collapses to no area.
    core::rect<int> inner(a.UpperLeftCorner.X + 1, a.UpperLeftCorner.Y + 1, a.LowerRightCorner.X - 1,
                          a.LowerRightCorner.Y - 1);
    // Each edge pulled inside the clip (whose own edges may have met when it was clipped away).
    auto pull = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    // Example: an element at (10,10)-(110,60) with clip (0,0)-(50,100) gives inner
    // (11,11)-(109,59), whose right edge is pulled to 50, leaving (11,11)-(50,59).
    inner.UpperLeftCorner.X = pull(inner.UpperLeftCorner.X, clip.UpperLeftCorner.X, clip.LowerRightCorner.X);
    inner.UpperLeftCorner.Y = pull(inner.UpperLeftCorner.Y, clip.UpperLeftCorner.Y, clip.LowerRightCorner.Y);
    inner.LowerRightCorner.X = pull(inner.LowerRightCorner.X, clip.UpperLeftCorner.X, clip.LowerRightCorner.X);
    inner.LowerRightCorner.Y = pull(inner.LowerRightCorner.Y, clip.UpperLeftCorner.Y, clip.LowerRightCorner.Y);
    // An element narrower than 2 px gives an inverted inner rectangle, for example X from 11 to
    // 10. These two lines pull the upper-left corner back to the lower-right one, leaving zero
    // size rather than a negative one.
    inner.UpperLeftCorner.X = std::min(inner.UpperLeftCorner.X, inner.LowerRightCorner.X);
    inner.UpperLeftCorner.Y = std::min(inner.UpperLeftCorner.Y, inner.LowerRightCorner.Y);

    if (IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr) {
        const video::SColor dark = skin->getColor(EGDC_3D_SHADOW), light = skin->getColor(EGDC_3D_HIGHLIGHT);
        const int l = a.UpperLeftCorner.X, t = a.UpperLeftCorner.Y, r = a.LowerRightCorner.X, b = a.LowerRightCorner.Y;
        // Each strip is 1 px thick along the outer rectangle, not the inner one, and each is
        // clipped.
        skin->draw2DRectangle(this, dark, {l, t, r, t + 1}, &clip);
        skin->draw2DRectangle(this, dark, {l, t, l + 1, b}, &clip);
        skin->draw2DRectangle(this, light, {r - 1, t, r, b}, &clip);
        skin->draw2DRectangle(this, light, {l, b - 1, r, b}, &clip);
    }

    video::IVideoDriver* driver = m_environment ? m_environment->getVideoDriver() : nullptr;
    video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    // Without a mesh or a current render target the mesh is skipped, but the frame above is still
    // drawn.
    if (m_mesh && target) {
        // The old viewport is saved so it can be restored after drawing, which keeps later drawing
        // from being confined to this element.
        const core::rect<int> saved = target->getViewport();
        target->setViewport(inner);
        driver->setTransform(video::ETS_WORLD, core::CMatrix4<float>());
        if (m_material) driver->setMaterial(m_material, m_material->getTechnique());
        else driver->setMaterial(nullptr, 255);
        const unsigned frames = m_mesh->getFrameCount();
        // Example: a time of 1000 gives 50, and with 12 frames that is frame 2. A mesh with zero
        // frames always uses frame 0, which avoids a modulo by zero.
        const int frame = frames == 0 ? 0 : int((os::Timer::getTime() / 20) % frames);
        // A null mesh for this frame, or a null buffer inside it, is skipped without drawing.
        if (boost::intrusive_ptr<scene::IMesh> mesh = m_mesh->getMesh(frame, 255, -1, -1)) {
            for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i)
                if (boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(i)) buffer->draw(driver);
        }
        target->setViewport(saved);
    }
    // Children are drawn after the mesh, with the viewport already restored.
    IGUIElement::draw();
}

}  // namespace pravik::gui
