/*
 * Keeps the text, the colour, a counted font and an uncounted collision manager. Registration
 * queues the node in the transparent pass, and render projects the absolute position through the
 * active camera, then draws the text there between the driver's 2D begin and end.
 */
#include "engine/scene/CTextSceneNode.h"

#include "engine/gui/IGUIFont.h"
#include "engine/scene/CSceneCollisionManager.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace pravik::scene {

CTextSceneNode::CTextSceneNode(int id, gui::IGUIFont* font, ISceneCollisionManager* collision,
                               const core::vector3d<float>& position, const wchar_t* text, video::SColor color)
    : ITextSceneNode(id, position), Text(text ? text : L""), Color(color), Collision(collision)
{
    // Font starts null, so only the new font's count is taken; a null font leaves the node drawing
    // nothing.
    setFont(font);
}

CTextSceneNode::~CTextSceneNode()
{
    if (Font) Font->drop();
}

void CTextSceneNode::setFont(gui::IGUIFont* font)
{
    // Grab before drop, so passing the font already held never lets its count reach zero in
    // between.
    if (font) font->grab();
    if (Font) Font->drop();
    Font = font;
}

bool CTextSceneNode::onRegisterSceneNode()
{
    // With no scene manager nothing is queued, yet the call still reports success.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr, kNodeRenderingLayer);
    return true;
}

void CTextSceneNode::render(void*)
{
    // Projection needs the collision manager and, through the scene manager, the active camera.
    if (!Font || !Collision || !SceneManager) return;
    const core::position2d<int> at =
        Collision->getScreenCoordinatesFrom3DPosition(getAbsolutePosition(), SceneManager->getActiveCamera());
    // Screen-space drawing needs the driver's 2D set-up, which restores the 3D one afterwards.
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (driver) driver->beginScene2D();
    Font->draw(Text.c_str(), core::rect<int>(at.X, at.Y, at.X + 1, at.Y + 1), Color, true, true, nullptr);
    if (driver) driver->endScene2D();
}

}  // namespace pravik::scene
