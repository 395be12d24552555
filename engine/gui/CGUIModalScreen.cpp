/*
 * Covers its parent with a layer that keeps focus among its own descendants. It starts at the
 * parent's absolute rectangle and stretches with it. onEvent pulls focus back when it leaves and
 * starts a blink, and draw flashes a 1-px frame around each visible child during that blink. The
 * screen removes itself once its last child is removed.
 */
#include "engine/gui/CGUIModalScreen.h"

#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/os/Timer.h"

namespace pravik::gui {

namespace {
core::rect<int> coverOf(IGUIElement* parent)
{
    // Without a parent the screen starts as an empty rectangle at the origin.
    return parent ? parent->getAbsoluteRect() : core::rect<int>(0, 0, 0, 0);
}
}  // namespace

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, int id)
    : IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id, coverOf(parent))
{
    // All four edges follow the parent, so the screen keeps covering it when the parent is
    // resized.
    setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    setTabGroup(true);
}

bool CGUIModalScreen::isMyself(IGUIElement* element) const
{
    // Walks up the parent chain, so the result is true for the screen itself and for any
    // descendant; null gives false.
    for (IGUIElement* e = element; e; e = e->getParent())
        if (e == this) return true;
    return false;
}

bool CGUIModalScreen::onEvent(const SEvent& event)
{
    if (event.EventType == EET_GUI_EVENT) {
        switch (event.GUIEvent.EventType) {
        case EGUIE_FOCUSED:
            if (!isMyself(event.GUIEvent.Caller) && m_environment) m_environment->setFocus(this);
            return false;
        case EGUIE_FOCUS_LOST:
            if (isMyself(event.GUIEvent.Element)) return IGUIElement::onEvent(event);
            // Losing focus to an outside element is reported as handled, and the blink starts.
            m_blinkStart = os::Timer::getTime();
            return true;
        case EGUIE_CLOSED: return IGUIElement::onEvent(event);
        default: break;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
        m_blinkStart = os::Timer::getTime();
    }
    // Every other event is passed to the parent and still reported as handled.
    if (m_parent) m_parent->onEvent(event);
    return true;
}

void CGUIModalScreen::addChild(IGUIElement* child)
{
    IGUIElement::addChild(child);
    if (m_environment) m_environment->setFocus(child);
}

void CGUIModalScreen::removeChild(IGUIElement* child)
{
    IGUIElement::removeChild(child);
    // Removing the last child removes the screen itself.
    if (m_children.empty()) remove();
}

void CGUIModalScreen::draw()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const unsigned now = os::Timer::getTime();
    // For 300 time units after the blink starts, frames show while now/70 is odd. The unsigned
    // subtraction stays correct when the timer wraps.
    if (now - m_blinkStart < 300 && (now / 70) % 2 == 1) {
        for (IGUIElement* child : m_children) {
            if (!child->isVisible()) continue;
            core::rect<int> frame = child->getAbsoluteRect();
            frame.UpperLeftCorner -= core::position2d<int>(1, 1);
            frame.LowerRightCorner += core::position2d<int>(1, 1);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT), frame, &m_absoluteClippingRect);
        }
    }
    // The blink frames are painted even when the screen is hidden; only the children's drawing
    // depends on visibility.
    if (isVisible()) IGUIElement::draw();
}

}  // namespace pravik::gui
