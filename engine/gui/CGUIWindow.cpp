/*
 * Implements a window that can be dragged, plus two helpers that dialogs share for their title-bar
 * buttons and frame. The constructor builds three title-bar buttons from right to left. Each gets
 * one extra grab, so the window's pointers stay valid until the destructor drops them. onEvent
 * moves the window by each mouse step from a left press until release or loss of focus. It raises
 * the window when it or a descendant gains focus, and offers EGUIE_CLOSED to the parent before
 * closing. draw writes the caption into the title-bar rect that the skin returns.
 */
#include "engine/gui/CGUIWindow.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"

namespace pravik::gui {

IGUIButton* addTitleBarButton(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& r,
                              EGUI_DEFAULT_TEXT toolTip, const wchar_t* fallback, EGUI_DEFAULT_ICON icon)
{
    // The environment must not be null here. Only the skin may be missing, and then the fallback
    // tooltip is used.
    IGUISkin* skin = environment->getSkin();
    IGUIButton* b = environment->addButton(r, parent, -1, L"", skin ? skin->getDefaultText(toolTip) : fallback);
    b->setSubElement(true);
    b->setTabStop(false);
    // The left and right edges follow the parent's right side while the top stays fixed, so the
    // button holds its place in the top-right corner when the window is resized.
    b->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    if (IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr) {
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        b->setSpriteBank(bank);
        // Both states use the same icon, so pressing the button does not change its glyph.
        b->setSprite(EGBS_BUTTON_UP, int(skin->getIcon(icon)), color);
        b->setSprite(EGBS_BUTTON_DOWN, int(skin->getIcon(icon)), color);
    }
    // This extra grab is on top of the parent's; the caller owns it and must drop it.
    b->grab();
    return b;
}

void drawDialogFrame(IGUIElement* dialog, const wchar_t* title)
{
    IGUISkin* skin = dialog->getEnvironment() ? dialog->getEnvironment()->getSkin() : nullptr;
    if (!skin) return;
    const core::rect<int>* clip = &dialog->getAbsoluteClippingRect();
    core::rect<int> bar =
        skin->draw3DWindowBackground(dialog, true, skin->getColor(EGDC_ACTIVE_BORDER), dialog->getAbsoluteRect(), clip);
    // With a null or empty title, only the frame is drawn.
    if (!title || !*title) return;
    bar.UpperLeftCorner.X += 2;
    // Example: a button width of 15 pulls the text area's right edge in by 20 px.
    bar.LowerRightCorner.X -= skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) + 5;
    if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
        font->draw(title, bar, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, clip);
}

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : IGUIWindow(environment, parent, id, rectangle)
{
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    const int s = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    // Example: a window 300 wide with s 15 puts the buttons at x 281..296, 264..279 and 247..262.
    int x = m_relativeRect.getWidth() - s - 4;
    auto next = [&](EGUI_DEFAULT_TEXT text, const wchar_t* fallback, EGUI_DEFAULT_ICON icon) {
        IGUIButton* b = addTitleBarButton(environment, this, {x, 3, x + s, s + 3}, text, fallback, icon);
        x -= s + 2;
        return b;
    };
    // With no environment no buttons are made; the pointers stay null, which the getters return
    // and the destructor skips.
    if (environment) {
        m_closeButton = next(EGDT_WINDOW_CLOSE, L"Close", EGDI_WINDOW_CLOSE);
        m_maximizeButton = next(EGDT_WINDOW_RESTORE, L"Restore", EGDI_WINDOW_RESTORE);
        m_maximizeButton->setVisible(false);
        m_minimizeButton = next(EGDT_WINDOW_MINIMIZE, L"Minimize", EGDI_WINDOW_MINIMIZE);
        m_minimizeButton->setVisible(false);
    }
    setTabStop(true);
    setTabGroup(true);
    setTabOrder(-1);
}

CGUIWindow::~CGUIWindow()
{
    // Releases the grabs from addTitleBarButton; the base destructor releases the parent's
    // references.
    if (m_minimizeButton) m_minimizeButton->drop();
    if (m_maximizeButton) m_maximizeButton->drop();
    if (m_closeButton) m_closeButton->drop();
}

bool CGUIWindow::onEvent(const SEvent& event)
{
    // A disabled window passes every event up unchanged.
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT) {
        switch (event.GUIEvent.EventType) {
        // Ending the drag here stops a later mouse move without a press from moving the window.
        case EGUIE_FOCUS_LOST: m_dragging = false; break;
        case EGUIE_FOCUSED: {
            if (!m_parent) return false;
            // Walks up from the focused element and raises the window only if that element is the
            // window or one of its descendants.
            for (IGUIElement* e = event.GUIEvent.Caller; e; e = e->getParent())
                if (e == this) {
                    m_parent->bringToFront(this);
                    break;
                }
            break;
        }
        case EGUIE_BUTTON_CLICKED:
            if (event.GUIEvent.Caller == m_closeButton && m_closeButton) {
                // A parent that returns true for EGUIE_CLOSED keeps the window open; otherwise the
                // window detaches itself.
                if (m_parent && m_parent->onEvent(makeGUIEvent(this, nullptr, EGUIE_CLOSED))) return true;
                remove();
                return true;
            }
            break;
        default: break;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        // Records where the drag starts and consumes the press.
        case EMIE_LMOUSE_PRESSED_DOWN:
            m_dragStart = p;
            m_dragging = true;
            if (m_parent) m_parent->bringToFront(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP: m_dragging = false; return true;
        case EMIE_MOUSE_MOVED:
            if (!m_dragging) break;
            // The move is consumed but not applied. m_dragStart keeps the last accepted point, so
            // the next move inside applies the whole offset from that point.
            if (m_parent && outsideDragArea(m_parent->getAbsoluteRect(), p)) return true;
            // Example: a start at (100,50) and a move to (105,48) move the window by (5,-2).
            move(p - m_dragStart);
            m_dragStart = p;
            return true;
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIWindow::draw()
{
    if (!isVisible()) return;
    if (IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr) {
        core::rect<int> title = skin->draw3DWindowBackground(this, true, skin->getColor(EGDC_ACTIVE_BORDER),
                                                             m_absoluteRect, &m_absoluteClippingRect);
        if (!m_text.empty()) {
            title.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X);
            title.UpperLeftCorner.Y += skin->getSize(EGDS_TEXT_DISTANCE_Y);
            // Example: a button width of 15 pulls the caption's right edge in by 10 px.
            title.LowerRightCorner.X -= skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) - 5;
            if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
                font->draw(m_text.c_str(), title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true,
                           &m_absoluteClippingRect);
        }
    }
    // Children, the title-bar buttons among them, are drawn after the frame so they appear on top.
    IGUIElement::draw();
}

}  // namespace pravik::gui
