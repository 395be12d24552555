/*
 * Lays out a bar across the top of its parent and packs buttons into it from left to right. The
 * constructor places the bar under the full-width children it finds and sizes it to the skin's
 * menu height. addButton moves m_buttonX past each new button, so buttons appear in the order they
 * are added. updateAbsolutePosition keeps the bar as wide as the parent on every relayout, and
 * onEvent keeps left presses on the bar from reaching the parent.
 */
#include "engine/gui/CGUIToolBar.h"

#include "engine/gui/CGUIButton.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/video/ITexture.h"

namespace pravik::gui {

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : IGUIToolBar(environment, parent, id, rectangle)
{
    // With no parent the bar is 100 wide at the top.
    int width = 100, y = 0;
    if (m_parent) {
        const core::rect<int>& p = m_parent->getAbsoluteRect();
        width = p.getWidth();
        // Children are checked in list order, so a bar counts only if its top is at or above the y
        // reached so far. Example: children spanning y 0..20 and then 20..40 give y 40.
        for (IGUIElement* child : m_parent->getChildren()) {
            const core::rect<int>& r = child->getAbsoluteRect();
            if (r.UpperLeftCorner.X == 0 && r.UpperLeftCorner.Y <= y && r.LowerRightCorner.X == width)
                y = r.LowerRightCorner.Y;
        }
    }
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // Without a skin the bar is 0 high.
    const int height = skin ? skin->getSize(EGDS_MENU_HEIGHT) : 0;
    setRelativePosition({0, y, width, y + height});
}

IGUIButton* CGUIToolBar::addButton(int id, const wchar_t* text, const wchar_t* toolTipText,
                                   const boost::intrusive_ptr<video::ITexture>& image,
                                   const boost::intrusive_ptr<video::ITexture>& pressedImage, bool isPushButton,
                                   bool useAlphaChannel)
{
    // m_buttonX starts at 5, so the first button starts at x 8 and each later one starts 3 px
    // after the previous right edge.
    const int x = m_buttonX + 3;
    core::rect<int> r;
    if (image) {
        const int w = image->getWidth(), h = image->getHeight();
        // Example: a 16x16 image at x 8 gives {8, 2, 32, 24}.
        r = {x, 2, x + w + 8, h + 8};
    } else {
        // Sized by its text, so it can be seen and clicked and the next button follows it.
        IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
        IGUIFont* font = skin ? skin->getFont(EGDF_BUTTON) : nullptr;
        const int w = font && text ? font->getDimension(text).Width : 0;
        // Example: a 20-high bar and text 40 wide at x 8 give {8, 2, 64, 18}. On a bar 4 or fewer
        // high the bottom stays at 2, level with the top.
        r = {x, 2, x + w + 16, std::max(m_relativeRect.getHeight() - 2, 2)};
    }
    m_buttonX = r.LowerRightCorner.X;
    auto* button = new CGUIButton(m_environment, this, id, r, false);
    // Passing `this` as parent makes addChild grab the button. This drop releases the reference
    // from new, so the toolbar's child list owns the button and the returned pointer is borrowed.
    button->drop();
    if (text) button->setText(text);
    if (toolTipText) button->setToolTipText(toolTipText);
    if (image) button->setImage(image);
    if (pressedImage) button->setPressedImage(pressedImage);
    if (isPushButton) button->setIsPushButton(true);
    if (useAlphaChannel) button->setUseAlphaChannel(true);
    return button;
}

bool CGUIToolBar::onEvent(const SEvent& event)
{
    // Returning true here stops a left press inside the bar's clipped area from being passed on to
    // the parent. All other events bubble up.
    if (isEnabled() && event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
        m_absoluteClippingRect.isPointInside({event.MouseInput.X, event.MouseInput.Y}))
        return true;
    return IGUIElement::onEvent(event);
}

void CGUIToolBar::updateAbsolutePosition()
{
    if (m_parent) {
        // Resets the horizontal span before the base layout, so the bar keeps the parent's full
        // width after a resize.
        m_desiredRect.UpperLeftCorner.X = 0;
        m_desiredRect.LowerRightCorner.X = m_parent->getAbsoluteRect().getWidth();
    }
    IGUIElement::updateAbsolutePosition();
}

void CGUIToolBar::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    skin->draw3DToolBar(this, m_absoluteRect, &m_absoluteClippingRect);
    IGUIElement::draw();
}

}  // namespace pravik::gui
