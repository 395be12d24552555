// The mesh viewer on the recording driver: which frame it asks for at which engine time, the
// viewport it draws in and gives back, its frame, and that input passes through it.

#include "tests/engine/gui/WidgetTestSupport.h"

#include "engine/gui/CGUIMeshViewer.h"
#include "engine/scene/CMesh.h"
#include "engine/video/IRenderTarget.h"

namespace test::gui {
namespace {

// Ten frames; remembers each frame asked for and the viewport at that moment.
class FrameLog : public scene::SAnimatedMesh {
public:
    // Ten empty meshes give frames 0 to 9 for the base class to pick from.
    explicit FrameLog(video::IVideoDriver* driver) : m_driver(driver)
    {
        for (int i = 0; i < 10; ++i)
            Meshes.push_back(new scene::CMesh());
    }
    // Each request records the frame and the viewport active at that moment, which is while the
    // viewer is drawing.
    boost::intrusive_ptr<scene::IMesh> getMesh(int frame, int detail, int start, int end) override
    {
        frames.push_back(frame);
        viewports.push_back(m_driver->getCurrentRenderTarget()->getViewport());
        return scene::SAnimatedMesh::getMesh(frame, detail, start, end);
    }
    std::vector<int> frames;
    std::vector<core::rect<int>> viewports;

private:
    video::IVideoDriver* m_driver;
};

class MeshViewers : public WidgetTest {
protected:
    // The root takes the render target's size, so element rectangles map onto the target one to
    // one.
    void SetUp() override
    {
        target = driver->getCurrentRenderTarget();
        ASSERT_TRUE(target);
        env->setRelativePosition(core::rect<int>(core::position2d<int>(0, 0), target->getSize()));
    }
    video::IRenderTarget* target = nullptr;
    std::vector<std::string> events;
};

TEST_F(MeshViewers, FramesFollowTheEngineClockAndTheViewportComesBack)
{
    IGUIMeshViewer* viewer = env->addMeshViewer({10, 20, 110, 80});
    boost::intrusive_ptr<FrameLog> mesh(new FrameLog(driver));
    viewer->setMesh(mesh);
    const core::rect<int> before = target->getViewport();
    // The times fit one frame per 20 ms, wrapping after ten frames: 1260 / 20 = 63 gives frame 3,
    // 2000 gives 100 and frame 0, and 2199 gives 109 and frame 9.
    const struct {
        unsigned ms;
        int frame;
    } kTimes[] = {{0, 0}, {19, 0}, {20, 1}, {1260, 3}, {2000, 0}, {2199, 9}};
    for (const auto& t : kTimes) {
        SCOPED_TRACE(t.ms);
        setTime(t.ms);
        env->drawAll();
        ASSERT_FALSE(mesh->frames.empty());
        EXPECT_EQ(mesh->frames.back(), t.frame);
        // The viewport is the viewer's rectangle inset by one pixel on each side, inside its
        // frame.
        EXPECT_EQ(mesh->viewports.back(), core::rect<int>(11, 21, 109, 79));
        // After each draw the target's viewport is back to what it was before.
        EXPECT_EQ(target->getViewport(), before);
    }

    // Clipped away by its parent: the viewport has no area, and still comes back.
    IGUIElement* box = env->addStaticText(L"", {300, 300, 340, 340});
    // The viewer's absolute x range of 400..450 lies past its parent's right edge at 340, so it is
    // clipped to nothing.
    IGUIMeshViewer* hidden = env->addMeshViewer({100, 100, 150, 150}, box);
    boost::intrusive_ptr<FrameLog> other(new FrameLog(driver));
    hidden->setMesh(other);
    env->drawAll();
    ASSERT_FALSE(other->viewports.empty());
    EXPECT_EQ(other->viewports.back().getArea(), 0);
    EXPECT_EQ(target->getViewport(), before);
}

TEST_F(MeshViewers, FrameIsDarkTopLeftAndLightBottomRight)
{
    env->addMeshViewer({10, 20, 110, 80});
    // Clears the draws made before this test's drawAll.
    driver->draws.clear();
    env->drawAll();
    const video::SColor dark = env->getSkin()->getColor(EGDC_3D_SHADOW);
    const video::SColor light = env->getSkin()->getColor(EGDC_3D_HIGHLIGHT);
    const struct {
        core::rect<int> dest;
        video::SColor color;
    } kLines[] = {
        {{10, 20, 110, 21}, dark}, {{10, 20, 11, 80}, dark}, {{109, 20, 110, 80}, light}, {{10, 79, 110, 80}, light}};
    // The frame is four one-pixel lines: top and left in the shadow colour, right and bottom in
    // the highlight colour.
    ASSERT_EQ(driver->draws.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(driver->draws[i].dest, kLines[i].dest);
        EXPECT_EQ(driver->draws[i].colors[0], kLines[i].color);
    }
}

TEST_F(MeshViewers, InputGoesToTheParent)
{
    auto* parent = new RecordingElement(env, env, "parent", {0, 0, 300, 300}, &events);
    parent->drop();
    IGUIMeshViewer* viewer = env->addMeshViewer({10, 10, 100, 100}, parent);
    env->setFocus(viewer);
    events.clear();
    env->postEventFromUser(test::gui::key(KEY_KEY_A));
    env->postEventFromUser(mouse(EMIE_LMOUSE_LEFT_UP, 50, 50));
    // The key and the release reach the parent although the viewer has the focus; the mouse event
    // also makes the parent hovered first.
    EXPECT_EQ(events, (std::vector<std::string>{"parent:key", "parent:HOVERED", "parent:mouse"}));
}

}  // namespace
}  // namespace test::gui
