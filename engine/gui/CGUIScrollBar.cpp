/*
 * Turns keys, wheel, arrow clicks and mouse drags into a position clamped to [0, max], and reports
 * each change to the parent. Every change goes through setPos, which clamps and then recomputes
 * the thumb through updateThumb. draw turns that into m_sliderRect, which the next press is tested
 * against. A press on the thumb moves the position with the pointer, while a press in the tray
 * only records a target that draw approaches in timed steps, so tray scrolling advances only while
 * draw keeps being called.
 */
#include "engine/gui/CGUIScrollBar.h"

#include "engine/gui/CGUIButton.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"

namespace pravik::gui {

CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, int id,
                             const core::rect<int>& rectangle, bool noClip)
    : IGUIScrollBar(environment, parent, id, rectangle), m_horizontal(horizontal)
{
    // refreshControls runs first so both arrow buttons exist before anything that uses them runs.
    refreshControls();
    setNoClip(noClip);
    setTabStop(true);
    setTabOrder(-1);
    setPos(0);
}

CGUIScrollBar::~CGUIScrollBar()
{
    if (m_upButton) m_upButton->drop();
    if (m_downButton) m_downButton->drop();
}

int CGUIScrollBar::thickness() const { return m_horizontal ? m_relativeRect.getHeight() : m_relativeRect.getWidth(); }
int CGUIScrollBar::length() const { return m_horizontal ? m_relativeRect.getWidth() : m_relativeRect.getHeight(); }

void CGUIScrollBar::setMax(int max)
{
    // Negative maxima become 0, which disables both arrows and hides the thumb; setPos then
    // re-clamps, so a position of 80 becomes 50 after setMax(50).
    m_max = max > 0 ? max : 0;
    const bool enable = m_max > 0;
    m_upButton->setEnabled(enable);
    m_downButton->setEnabled(enable);
    setPos(m_pos);
}

void CGUIScrollBar::updateThumb()
{
    const int t = thickness();
    // f is the thumb travel in pixels per position unit. Example: a vertical bar 14 wide and 114
    // tall with max 100 gives t = 14, travel 114 - 42 = 72 and f = 0.72.
    const float f = m_max ? float(length() - 3 * t) / float(m_max) : 0.f;
    m_drawHeight = t;
    // The offset counts from the end of the up button. In that example pos 50 gives 7 + 36 = 43,
    // so draw spans the thumb from top + 50 to top + 64; pos 100 ends flush at the down button, at
    // top + 100.
    m_drawPos = int(0.5f * float(t) + float(m_pos) * f);
}

void CGUIScrollBar::setPos(int pos)
{
    m_pos = pos < 0 ? 0 : pos >= m_max ? m_max : pos;
    updateThumb();
}

int CGUIScrollBar::getPosFromMousePos(int x, int y) const
{
    const int t = thickness();
    const int track = length() - 3 * t;
    if (track == 0) return m_pos;  // no travel: the thumb stays where it is
    const int coordinate = m_horizontal ? x : y;
    const int start = m_horizontal ? m_absoluteRect.UpperLeftCorner.X : m_absoluteRect.UpperLeftCorner.Y;
    // This inverts updateThumb: in the same example a pointer at top + 57, the thumb centre for
    // pos 50, gives (57 - 21) / 72 * 100 = 50.
    const float p = (float(coordinate - start) - 1.5f * float(t)) / float(track) * float(m_max);
    // Far-away points clamp anyway; keep the conversion defined.
    if (p >= 2147483520.f) return 2147483520;
    if (p <= -2147483520.f) return -2147483520;
    return int(p);
}

void CGUIScrollBar::updateAbsolutePosition()
{
    // The base update runs first because both calls below read the new rectangle.
    IGUIElement::updateAbsolutePosition();
    refreshControls();
    updateThumb();
}

void CGUIScrollBar::sendChanged()
{
    if (m_parent) m_parent->onEvent(makeGUIEvent(this, nullptr, EGUIE_SCROLL_BAR_CHANGED));
}

void CGUIScrollBar::refreshControls()
{
    // Without a skin or sprite bank the buttons are still created and placed, just without
    // sprites.
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr;
    const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);
    const int w = m_relativeRect.getWidth(), h = m_relativeRect.getHeight();
    struct SLayout {
        core::rect<int> rect;
        EGUI_DEFAULT_ICON icon;
        EGUI_ALIGNMENT align[4];
    };
    const SLayout up = m_horizontal ? SLayout{{0, 0, h, h},
                                              EGDI_CURSOR_LEFT,
                                              {EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT}}
                                    : SLayout{{0, 0, w, w},
                                              EGDI_CURSOR_UP,
                                              {EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT}};
    const SLayout down = m_horizontal
                             ? SLayout{{w - h, 0, w, h},
                                       EGDI_CURSOR_RIGHT,
                                       {EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT}}
                             : SLayout{{0, h - w, w, h},
                                       EGDI_CURSOR_DOWN,
                                       {EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT}};
    auto lay = [&](IGUIButton*& button, const SLayout& l) {
        // Buttons are created only on the first call; later calls just move and re-skin them.
        if (!button) {
            button = new CGUIButton(m_environment, this, -1, l.rect, isNotClipped());
            button->setSubElement(true);
            button->setTabStop(false);
        }
        if (bank) {
            button->setSpriteBank(bank);
            button->setSprite(EGBS_BUTTON_UP, int(skin->getIcon(l.icon)), color);
            button->setSprite(EGBS_BUTTON_DOWN, int(skin->getIcon(l.icon)), color);
        }
        button->setRelativePosition(l.rect);
        button->setAlignment(l.align[0], l.align[1], l.align[2], l.align[3]);
    };
    lay(m_upButton, up);
    lay(m_downButton, down);
}

bool CGUIScrollBar::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        if (!event.KeyInput.PressedDown) break;
        const int old = m_pos;
        switch (event.KeyInput.Key) {
        // Steps are widened to long long before negation. Handled keys return true even at a
        // limit, but the parent is told only about real changes.
        case KEY_PRIOR: setPos(saturatingAdd(m_pos, -(long long)m_largeStep)); break;
        case KEY_NEXT: setPos(saturatingAdd(m_pos, m_largeStep)); break;
        case KEY_END: setPos(m_max); break;
        case KEY_HOME: setPos(0); break;
        case KEY_LEFT:
        case KEY_UP: setPos(saturatingAdd(m_pos, -(long long)m_smallStep)); break;
        case KEY_RIGHT:
        case KEY_DOWN: setPos(saturatingAdd(m_pos, m_smallStep)); break;
        default: return IGUIElement::onEvent(event);
        }
        if (m_pos != old) sendChanged();
        return true;
    }
    case EET_GUI_EVENT:
        if (event.GUIEvent.EventType == EGUIE_BUTTON_CLICKED) {
            if (event.GUIEvent.Caller == m_upButton) setPos(saturatingAdd(m_pos, -(long long)m_smallStep));
            else if (event.GUIEvent.Caller == m_downButton) setPos(saturatingAdd(m_pos, m_smallStep));
            // The change event is sent even when the position was already at a limit.
            sendChanged();
            return true;
        }
        // Losing focus ends a drag, so the bar stops following the pointer.
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST && event.GUIEvent.Caller == this) m_dragging = false;
        break;
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        const bool inside = m_absoluteClippingRect.isPointInside(p);
        switch (event.MouseInput.Event) {
        case EMIE_MOUSE_WHEEL:
            // The wheel acts only while the bar is focused; a positive wheelSteps result lowers
            // the position.
            if (!m_environment->hasFocus(this)) break;
            setPos(saturatingAdd(getPos(), -(long long)wheelSteps(event.MouseInput.Wheel) * m_smallStep));
            sendChanged();
            return true;
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (!inside) break;
            m_dragging = true;
            // m_sliderRect is the thumb from the last draw. With max 0 it covers the whole bar, so
            // every press counts as a thumb drag.
            m_draggedBySlider = m_sliderRect.isPointInside(p);
            m_trayClick = !m_draggedBySlider;
            m_desiredPos = getPosFromMousePos(p.X, p.Y);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
        case EMIE_MOUSE_MOVED: {
            if (!m_dragging) break;
            if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) m_dragging = false;
            const int target = getPosFromMousePos(p.X, p.Y);
            const int old = m_pos;
            if (m_draggedBySlider) {
                setPos(target);
            } else {
                // A tray drag that leaves the bar stops the stepping. A release outside still
                // stores a target, which draw then ignores.
                if (!inside) {
                    m_trayClick = false;
                    if (event.MouseInput.Event == EMIE_MOUSE_MOVED) return true;
                } else {
                    // Testing again lets a tray press turn into a thumb drag once the stepping
                    // thumb reaches the pointer.
                    m_draggedBySlider = m_sliderRect.isPointInside(p);
                    m_trayClick = !m_draggedBySlider;
                }
                if (m_draggedBySlider) setPos(target);
                else m_desiredPos = target;
            }
            if (m_pos != old) sendChanged();
            return true;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIScrollBar::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const unsigned now = os::Timer::getRealTime();
    // Each draw that comes more than 200 ms after the last step moves one large step toward the
    // target, and lands on it when closer than that. Going from 0 toward 120 with a step of 50
    // gives 50, 100, 120.
    if (m_dragging && !m_draggedBySlider && m_trayClick && now > m_lastChange + 200) {
        m_lastChange = now;
        const int old = m_pos;
        if ((long long)m_desiredPos >= (long long)m_pos + m_largeStep) setPos(saturatingAdd(m_pos, m_largeStep));
        else if ((long long)m_desiredPos <= (long long)m_pos - m_largeStep)
            setPos(saturatingAdd(m_pos, -(long long)m_largeStep));
        else setPos(m_desiredPos);
        if (m_pos != old) sendChanged();
    }
    // The rectangle is reset to the whole bar and narrowed along it only when max is non-zero.
    m_sliderRect = m_absoluteRect;
    skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), m_sliderRect, &m_absoluteClippingRect);
    if (m_max != 0) {
        const int start = m_horizontal ? m_absoluteRect.UpperLeftCorner.X : m_absoluteRect.UpperLeftCorner.Y;
        const int from = start + thickness() + m_drawPos - m_drawHeight / 2;
        if (m_horizontal) {
            m_sliderRect.UpperLeftCorner.X = from;
            m_sliderRect.LowerRightCorner.X = from + m_drawHeight;
        } else {
            m_sliderRect.UpperLeftCorner.Y = from;
            m_sliderRect.LowerRightCorner.Y = from + m_drawHeight;
        }
        skin->draw3DButtonPaneStandard(this, m_sliderRect, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Horizontal", m_horizontal);
    out->addInt("Value", m_pos);
    out->addInt("Max", m_max);
    out->addInt("SmallStep", m_smallStep);
    out->addInt("LargeStep", m_largeStep);
}

void CGUIScrollBar::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_horizontal = in->getBool("Horizontal");
    // Max is set before Value so the value clamps to the new max; step values below 1 become 10
    // and 50.
    setMax(in->getInt("Max"));
    setPos(in->getInt("Value"));
    setSmallStep(in->getInt("SmallStep"));
    setLargeStep(in->getInt("LargeStep"));
    // Lays the arrows out again for a possibly changed orientation.
    refreshControls();
}

}  // namespace pravik::gui
