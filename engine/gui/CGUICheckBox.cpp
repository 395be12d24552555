/*
 * Drives the check box. A key or mouse press sets the transient m_pressed, and a completed
 * activation flips m_checked through flipAndTell, which sends EGUIE_CHECK_BOX_CHANGED to the
 * parent. Escape, releasing outside or losing focus clear m_pressed without flipping. draw sinks a
 * skin-sized box at the left, centred vertically, adds the check icon when checked, and puts the
 * text to the right. Only Checked is serialised beyond the base attributes.
 */
#include "engine/gui/CGUICheckBox.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"

namespace pravik::gui {

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, int id,
                           const core::rect<int>& rectangle)
    : IGUICheckBox(environment, parent, id, rectangle), m_checked(checked)
{
    setTabStop(true);
    // The check box joins keyboard tab navigation.
    setTabOrder(-1);
}

void CGUICheckBox::flipAndTell()
{
    // Without a parent the value neither flips nor is reported.
    if (!m_parent) return;
    m_checked = !m_checked;
    m_parent->onEvent(makeGUIEvent(this, nullptr, EGUIE_CHECK_BOX_CHANGED));
}

bool CGUICheckBox::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        const SEvent::SKeyInput& k = event.KeyInput;
        const bool activation = k.Key == KEY_SPACE || k.Key == KEY_RETURN;
        // Key down only arms the box; the flip waits for the matching key up.
        if (k.PressedDown && activation) {
            m_pressed = true;
            return true;
        }
        if (m_pressed && k.PressedDown && k.Key == KEY_ESCAPE) {
            m_pressed = false;
            return true;
        }
        if (m_pressed && !k.PressedDown && activation) {
            m_pressed = false;
            flipAndTell();
            return true;
        }
        break;
    }
    case EET_MOUSE_INPUT_EVENT:
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            m_pressed = true;
            // Start time for the check icon's animation, set only by a mouse press.
            m_checkTime = os::Timer::getTime();
            m_environment->setFocus(this);
            return true;
        }
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            const bool wasPressed = m_pressed;
            // Every left release drops focus and unpresses. It flips only if the box was pressed
            // and the pointer is inside the clip area.
            m_environment->removeFocus(this);
            m_pressed = false;
            if (wasPressed && m_absoluteClippingRect.isPointInside({event.MouseInput.X, event.MouseInput.Y}))
                flipAndTell();
            return true;
        }
        break;
    case EET_GUI_EVENT:
        // Only this box's own focus loss disarms it.
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST && event.GUIEvent.Caller == this) m_pressed = false;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

core::rect<int> CGUICheckBox::boxRect(int size) const
{
    const int left = m_absoluteRect.UpperLeftCorner.X;
    // Vertical centring, e.g. height 20 and size 16 give an offset of 2.
    const int top = m_absoluteRect.UpperLeftCorner.Y + (m_absoluteRect.getHeight() - size) / 2;
    return {left, top, left + size, top + size};
}

void CGUICheckBox::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const int s = skin->getSize(EGDS_CHECK_BOX_WIDTH);
    const core::rect<int> box = boxRect(s);
    // The box takes the active caption colour only when enabled and not pressed.
    const bool lit = isEnabled() && !m_pressed;
    skin->draw3DSunkenPane(this, skin->getColor(lit ? EGDC_ACTIVE_CAPTION : EGDC_3D_FACE), false, true, box,
                           &m_absoluteClippingRect);
    if (m_checked)
        skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED, box.getCenter(), m_checkTime, os::Timer::getTime(), false,
                       &m_absoluteClippingRect);
    if (!m_text.empty()) {
        core::rect<int> textRect = m_absoluteRect;
        // Text starts 5 pixels right of the box.
        textRect.UpperLeftCorner.X += s + 5;
        if (IGUIFont* font = skin->getFont(EGDF_DEFAULT))
            font->draw(m_text.c_str(), textRect, skin->getColor(EGDC_BUTTON_TEXT), false, true,
                       &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Checked", m_checked);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // Checked is read before the base attributes.
    m_checked = in->getBool("Checked");
    IGUIElement::deserializeAttributes(in, options);
}

}  // namespace pravik::gui
