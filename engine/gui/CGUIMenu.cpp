/*
 * Lays out and drives the menu bar on top of the context menu. recalculateSize gives each item a
 * cell size and a running offset along the bar and places the drop-downs under their items, and
 * getHRect and getRect turn those into screen rectangles. onEvent routes focus and mouse input
 * through the base class's highlight, sendClick and closeAllSubMenus. draw recalculates the layout
 * whenever takeFont reports true, then paints the toolbar background and each non-separator item.
 */
#include "engine/gui/CGUIMenu.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"

namespace pravik::gui {

CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : CGUIContextMenu(environment, parent, id, rectangle, false, true)
{
    m_type = EGUIET_MENU;
    // Keeps the bar clipped to its parent.
    setNoClip(false);
    recalculateSize();
}

core::rect<int> CGUIMenu::getHRect(unsigned item, const core::rect<int>& absolute) const
{
    core::rect<int> r = absolute;
    // posY holds the item's offset along the bar, set in recalculateSize, so the cell runs from
    // there for dim.Width pixels. The vertical extent stays the bar's full height.
    r.UpperLeftCorner.X += m_items[item].posY;
    r.LowerRightCorner.X = r.UpperLeftCorner.X + m_items[item].dim.Width;
    return r;
}

core::rect<int> CGUIMenu::getRect(unsigned item, const core::rect<int>& absolute) const
{
    // On the bar, an item's drawing rectangle and its highlight rectangle are the same.
    return getHRect(item, absolute);
}

void CGUIMenu::updateAbsolutePosition()
{
    // Stretches the desired right edge to the parent's width before the base recomputes the
    // absolute rectangle.
    if (m_parent) m_desiredRect.LowerRightCorner.X = m_parent->getAbsoluteRect().getWidth();
    IGUIElement::updateAbsolutePosition();
}

void CGUIMenu::recalculateSize()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = menuFont();
    // Without a menu font, the bar only takes the parent's right edge and the skin's menu height;
    // the items' sizes and offsets keep their old values.
    if (!font) {
        if (m_parent && skin)
            m_relativeRect = {0, 0, m_parent->getAbsoluteRect().LowerRightCorner.X, skin->getSize(EGDS_MENU_HEIGHT)};
        return;
    }
    // Example: an "A" 15 px high gives a 20 px bar, and an item whose text is 40 px wide gets a 60
    // px cell.
    const int height = font->getDimension(L"A").Height + 5;
    int x = 0;
    for (SItem& item : m_items) {
        // A separator gets width 0, so it takes no room on the bar, yet it still records the
        // current offset.
        if (item.isSeparator) {
            item.dim = {0, height};
        } else {
            item.dim = font->getDimension(item.text.c_str());
            item.dim.Width += 20;
        }
        item.posY = x;
        x = saturatingAdd(x, item.dim.Width);
    }
    // With no parent, the bar is exactly as wide as the sum of its cells.
    setRelativePosition({0, 0, m_parent ? m_parent->getAbsoluteRect().getWidth() : x, height});
    // A drop-down keeps its own width: the bar only places it under its item.
    for (SItem& item : m_items) {
        if (!item.subMenu) continue;
        const core::rect<int>& sub = item.subMenu->getAbsoluteRect();
        item.subMenu->setRelativePosition(
            {item.posY, height, saturatingAdd(item.posY, sub.getWidth()), saturatingAdd(height, sub.getHeight())});
    }
}

bool CGUIMenu::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this) {
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST) {
            // Focus that moves to an element isMyself accepts leaves the drop-downs open and the
            // highlight in place.
            if (!isMyself(event.GUIEvent.Element)) {
                closeAllSubMenus();
                m_highlighted = -1;
            }
        } else if (event.GUIEvent.EventType == EGUIE_FOCUSED) {
            if (!m_parent) return false;
            m_parent->bringToFront(this);
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            // This grab, matched by the drop before the return, holds a reference to the bar
            // across the focus calls and sendClick.
            grab();
            if (!hasFocus()) {
                m_environment->setFocus(this);
                if (m_parent) m_parent->bringToFront(this);
            }
            bool wasOpen = hasOpenSubMenu();
            // A release outside the bar is passed to the drop-downs through sendClick. Results 0
            // and 1 make the bar give up focus, and it then skips the close below.
            if (!m_absoluteClippingRect.isPointInside(p)) {
                const int r = sendClick(p);
                if ((r == 0 || r == 1) && hasFocus()) m_environment->removeFocus(this);
                wasOpen = false;
            }
            highlight(p, true);
            // A release on the bar while a drop-down was already open closes all of them after the
            // new highlight.
            if (wasOpen) closeAllSubMenus();
            drop();
            return true;
        }
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
            // Mouse moves only change the highlight while the bar has focus; the second argument
            // passes whether a drop-down is open.
            if (hasFocus()) highlight(p, hasOpenSubMenu());
            return true;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIMenu::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    // The layout is redone before painting whenever takeFont returns true.
    if (takeFont()) recalculateSize();
    skin->draw3DToolBar(this, m_absoluteRect, &m_absoluteClippingRect);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SItem& item = m_items[i];
        if (item.isSeparator) continue;
        const core::rect<int> r = getRect(unsigned(i), m_absoluteRect);
        const bool lit = int(i) == m_highlighted;
        // Only a highlighted item that is also enabled gets the sunken pane behind it.
        if (lit && item.enabled)
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, r, &m_absoluteClippingRect);
        // Disabled wins over highlighted, so a lit disabled item still draws in grey text.
        const video::SColor color = !item.enabled ? skin->getColor(EGDC_GRAY_TEXT)
                                    : lit         ? skin->getColor(EGDC_HIGHLIGHT_TEXT)
                                                  : skin->getColor(EGDC_BUTTON_TEXT);
        if (m_lastFont) m_lastFont->draw(item.text.c_str(), r, color, true, true, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

}  // namespace pravik::gui
