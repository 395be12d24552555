/*
 * Builds and runs the message box on top of the window. The constructor strips the title bar and
 * calls refreshControls, which creates or repositions the static text and each flagged button and
 * then resizes and recentres the box. onEvent turns button clicks and key releases into choose,
 * which tells the parent and removes the box. The text and buttons are grabbed when created and
 * dropped when removed or in the destructor, so the box keeps one reference to each.
 */
#include "engine/gui/CGUIMessageBox.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IAttributes.h"

namespace pravik::gui {

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, int flags,
                               IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : CGUIWindow(environment, parent, id, rectangle), m_flags(flags), m_messageText(text ? text : L"")
{
    m_type = EGUIET_MESSAGE_BOX;
    if (m_environment) m_environment->setFocus(nullptr);
    // Only the close button stays in the title bar.
    for (IGUIButton** b : {&m_maximizeButton, &m_minimizeButton}) {
        // Each title button is taken out of the tree, loses the window's reference and has its
        // pointer cleared, so no later code finds a removed button.
        if (*b) {
            (*b)->remove();
            (*b)->drop();
            *b = nullptr;
        }
    }
    if (caption) setText(caption);
    // Focus must be on the box before refreshControls runs, because refreshControls only moves
    // focus to the first button while the box holds it.
    if (m_environment) m_environment->setFocus(this);
    refreshControls();
}

CGUIMessageBox::~CGUIMessageBox()
{
    // Drops the references that refreshControls grabbed.
    for (IGUIElement* e : {static_cast<IGUIElement*>(m_staticText), static_cast<IGUIElement*>(m_okButton),
                           static_cast<IGUIElement*>(m_cancelButton), static_cast<IGUIElement*>(m_yesButton),
                           static_cast<IGUIElement*>(m_noButton)})
        if (e) e->drop();
}

IGUIButton* CGUIMessageBox::getButton(EMESSAGE_BOX_FLAG which) const
{
    switch (which) {
    case EMBF_OK: return m_okButton;
    case EMBF_CANCEL: return m_cancelButton;
    case EMBF_YES: return m_yesButton;
    case EMBF_NO: return m_noButton;
    }
    // Any other value, including a combination of flags, gives null.
    return nullptr;
}

void CGUIMessageBox::refreshControls()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // Without a skin or a parent nothing is built; the box stays without text or buttons until
    // refreshControls is called again.
    if (!skin || !m_parent) return;
    const int bh = skin->getSize(EGDS_BUTTON_HEIGHT), bw = skin->getSize(EGDS_BUTTON_WIDTH);
    const int t = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) + 2, d = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
    int W = m_absoluteClippingRect.getWidth();
    const int H = m_absoluteClippingRect.getHeight();

    // The message area is inset by half a button width on each side and sits half a button height
    // below the title-bar height t. Example: bw 80, bh 30, t 22, W 400, H 200 gives
    // (40,37)-(360,147).
    const core::rect<int> message(bw / 2, bh / 2 + t, bw / 2 + W - bw, bh / 2 + t + H - 3 * bh);
    if (!m_staticText) {
        m_staticText = m_environment->addStaticText(m_messageText.c_str(), message, false, false, this, -1, false);
        m_staticText->setWordWrap(true);
        m_staticText->setSubElement(true);
        // The extra grab keeps m_staticText valid until the destructor drops it.
        m_staticText->grab();
    } else {
        m_staticText->setRelativePosition(message);
        m_staticText->setText(m_messageText.c_str());
    }
    const int th = m_staticText->getTextHeight();
    core::rect<int> cut = m_staticText->getRelativeRect();
    // Cuts the text's height to the height the text needs, so the box below can be sized to fit
    // it.
    cut.LowerRightCorner.Y = cut.UpperLeftCorner.Y + th;
    m_staticText->setRelativePosition(cut);

    // Example: a text height of 40 with t 22 and bh 30 gives h 122, and a parent 600 high puts the
    // top at 239.
    const int h = th + t + 2 * bh;
    const int top = (m_parent->getAbsoluteRect().getHeight() - h) / 2;
    // Only the vertical position changes; the box keeps its left and right edges.
    setRelativePosition({m_relativeRect.UpperLeftCorner.X, top, m_relativeRect.LowerRightCorner.X, top + h});

    int n = 0;
    for (int bit : {EMBF_OK, EMBF_CANCEL, EMBF_YES, EMBF_NO}) n += (m_flags & bit) ? 1 : 0;
    // W is read again because the box was just resized.
    W = m_absoluteClippingRect.getWidth();
    const int y = t + th + 2 * (bh / 2);
    // Every button is counted with a gap d. Example: W 400, two buttons, bw 80 and d 20 give x
    // 100, so the buttons sit at 100 and 200.
    int x = (W - n * (bw + d)) / 2;
    IGUIButton* first = nullptr;
    const struct {
        int bit;
        IGUIButton** button;
        EGUI_DEFAULT_TEXT text;
    } kButtons[] = {{EMBF_OK, &m_okButton, EGDT_MESSAGE_BOX_OKAY},
                    {EMBF_CANCEL, &m_cancelButton, EGDT_MESSAGE_BOX_CANCEL},
                    {EMBF_YES, &m_yesButton, EGDT_MESSAGE_BOX_YES},
                    {EMBF_NO, &m_noButton, EGDT_MESSAGE_BOX_NO}};
    // Buttons are laid out in the fixed order OK, Cancel, Yes, No, and the first flagged one is
    // the one that gets focus.
    for (const auto& k : kButtons) {
        IGUIButton*& b = *k.button;
        if (m_flags & k.bit) {
            const core::rect<int> r(x, y, x + bw, y + bh);
            if (!b) {
                b = m_environment->addButton(r, this, -1, nullptr, nullptr);
                b->setSubElement(true);
                b->grab();
            } else {
                b->setRelativePosition(r);
            }
            b->setText(skin->getDefaultText(k.text));
            x += bw + d;
            if (!first) first = b;
        } else if (b) {
            b->drop();
            b->remove();
            b = nullptr;
        }
    }
    if (first && m_environment->hasFocus(this)) m_environment->setFocus(first);
}

bool CGUIMessageBox::choose(EGUI_EVENT_TYPE kind)
{
    // grab must come before remove, because the drop after remove may destroy the box; nothing
    // after that drop touches members.
    grab();  // the parent may hold the last reference
    // The parent gets the choice before the box leaves the tree; its answer is ignored.
    if (m_parent) m_parent->onEvent(makeGUIEvent(this, nullptr, kind));
    remove();
    drop();
    return true;
}

bool CGUIMessageBox::onEvent(const SEvent& event)
{
    if (!isEnabled()) return CGUIWindow::onEvent(event);
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGUIE_BUTTON_CLICKED) {
        IGUIElement* caller = event.GUIEvent.Caller;
        if (caller && caller == m_okButton) return choose(EGUIE_MESSAGE_BOX_OK);
        // The title bar's close button counts as Cancel.
        if (caller && (caller == m_cancelButton || caller == m_closeButton)) return choose(EGUIE_MESSAGE_BOX_CANCEL);
        if (caller && caller == m_yesButton) return choose(EGUIE_MESSAGE_BOX_YES);
        if (caller && caller == m_noButton) return choose(EGUIE_MESSAGE_BOX_NO);
    } else if (event.EventType == EET_KEY_INPUT_EVENT) {
        const EKEY_CODE key = event.KeyInput.Key;
        if (event.KeyInput.PressedDown) {
            // A key only arms a button that exists. m_pressed is a single flag shared by all the
            // keys.
            auto press = [&](IGUIButton* b) {
                if (b) {
                    b->setPressed(true);
                    m_pressed = true;
                }
            };
            switch (key) {
            case KEY_RETURN: press(m_okButton); break;
            case KEY_ESCAPE:
                // Escape while a press is armed disarms it: OK, Yes and No are released and
                // nothing is chosen.
                if (m_pressed) {
                    for (IGUIButton* b : {m_okButton, m_yesButton, m_noButton})
                        if (b) b->setPressed(false);
                    m_pressed = false;
                } else if (m_cancelButton) {
                    press(m_cancelButton);
                } else if (m_closeButton && m_closeButton->isVisible()) {
                    press(m_closeButton);
                }
                break;
            case KEY_KEY_Y: press(m_yesButton); break;
            case KEY_KEY_N: press(m_noButton); break;
            default: break;
            }
        } else if (m_pressed) {
            if (key == KEY_RETURN && m_okButton) return choose(EGUIE_MESSAGE_BOX_OK);
            // Escape's release chooses Cancel whenever either a Cancel or a close button exists.
            if (key == KEY_ESCAPE && (m_cancelButton || m_closeButton)) return choose(EGUIE_MESSAGE_BOX_CANCEL);
            if (key == KEY_KEY_Y && m_yesButton) return choose(EGUIE_MESSAGE_BOX_YES);
            if (key == KEY_KEY_N && m_noButton) return choose(EGUIE_MESSAGE_BOX_NO);
        }
    }
    return CGUIWindow::onEvent(event);
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    // Base attributes come first, then the flags as four separate booleans and the message text.
    IGUIElement::serializeAttributes(out, options);
    out->addBool("OkayButton", (m_flags & EMBF_OK) != 0);
    out->addBool("CancelButton", (m_flags & EMBF_CANCEL) != 0);
    out->addBool("YesButton", (m_flags & EMBF_YES) != 0);
    out->addBool("NoButton", (m_flags & EMBF_NO) != 0);
    out->addString("MessageText", m_messageText.c_str());
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // The four booleans replace m_flags completely.
    m_flags = (in->getBool("OkayButton") ? EMBF_OK : 0) | (in->getBool("CancelButton") ? EMBF_CANCEL : 0) |
              (in->getBool("YesButton") ? EMBF_YES : 0) | (in->getBool("NoButton") ? EMBF_NO : 0);
    m_messageText = in->getStringW("MessageText");
    // The base attributes are read after the fields, and refreshControls then rebuilds the text
    // and buttons to match the new flags and message.
    IGUIElement::deserializeAttributes(in, options);
    refreshControls();
}

}  // namespace pravik::gui
