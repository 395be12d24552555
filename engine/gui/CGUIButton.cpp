/*
 * Runs the button: key and left-mouse events set m_pressed, and a completed press sends
 * EGUIE_BUTTON_CLICKED to the parent. An ordinary button is pressed only while held. A push button
 * (m_pushButton) toggles on each activation and keeps its state. draw picks the pane, image and
 * sprite by m_pressed, then puts the caption on top. The override font and sprite bank are counted
 * by hand with grab/drop, while images are held by intrusive_ptr. setImage also fills in the
 * pressed image when none is set, so a single image serves both states.
 */
#include "engine/gui/CGUIButton.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/ITexture.h"

namespace pravik::gui {

namespace {
// Space and Return both press the button on key down and click it on key up.
bool isActivationKey(EKEY_CODE key) { return key == KEY_SPACE || key == KEY_RETURN; }
}  // namespace

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
                       bool noClip)
    : IGUIButton(environment, parent, id, rectangle)
{
    setNoClip(noClip);
    // The button joins keyboard tab navigation.
    setTabStop(true);
    setTabOrder(-1);
}

CGUIButton::~CGUIButton()
{
    // Gives back the references taken in setOverrideFont and setSpriteBank.
    if (m_overrideFont) m_overrideFont->drop();
    if (m_spriteBank) m_spriteBank->drop();
}

void CGUIButton::setOverrideFont(IGUIFont* font)
{
    // Grabbing the new font before dropping the old one keeps it alive when the same font is set
    // twice.
    if (font) font->grab();
    if (m_overrideFont) m_overrideFont->drop();
    m_overrideFont = font;
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    m_image = image;
    // A null image leaves the previous source rectangle in place.
    if (image) m_imageRect = core::rect<int>(0, 0, image->getWidth(), image->getHeight());
    // The pressed image follows the normal one only while none is set; once a pressed image
    // exists, later setImage calls leave it alone.
    if (!m_pressedImage) setPressedImage(m_image);
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos)
{
    m_image = image;
    m_imageRect = pos;
    if (!m_pressedImage) setPressedImage(m_image, pos);
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    m_pressedImage = image;
    if (image) m_pressedImageRect = core::rect<int>(0, 0, image->getWidth(), image->getHeight());
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos)
{
    m_pressedImage = image;
    m_pressedImageRect = pos;
}

void CGUIButton::setSpriteBank(IGUISpriteBank* bank)
{
    if (bank) bank->grab();
    if (m_spriteBank) m_spriteBank->drop();
    m_spriteBank = bank;
}

void CGUIButton::setSprite(EGUI_BUTTON_STATE state, int index, video::SColor color, bool loop)
{
    // A state outside 0 to EGBS_COUNT-1 is ignored.
    if (state < 0 || state >= EGBS_COUNT) return;
    // Without a bank the slot is cleared to -1, so the bank must be set before any sprite.
    if (!m_spriteBank) {
        m_sprites[state].index = -1;
        return;
    }
    m_sprites[state] = {index, color, loop};
}

void CGUIButton::setPressed(bool pressed)
{
    // Re-setting the same state keeps m_clickTime, so the sprite animation restarts only on a real
    // change.
    if (pressed == m_pressed) return;
    // Start time handed to draw2DSprite for the sprite animation.
    m_clickTime = os::Timer::getTime();
    m_pressed = pressed;
}

void CGUIButton::sendClicked()
{
    // Without a parent the click goes nowhere.
    if (m_parent) m_parent->onEvent(makeGUIEvent(this, nullptr, EGUIE_BUTTON_CLICKED));
}

bool CGUIButton::onEvent(const SEvent& event)
{
    // A disabled button passes every event to the base handler.
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        const SEvent::SKeyInput& k = event.KeyInput;
        if (k.PressedDown && isActivationKey(k.Key)) {
            // On key down a push button toggles, while an ordinary one just becomes pressed.
            setPressed(m_pushButton ? !m_pressed : true);
            return true;
        }
        // Escape cancels a held ordinary button without a click.
        if (m_pressed && !m_pushButton && k.PressedDown && k.Key == KEY_ESCAPE) {
            setPressed(false);
            return true;
        }
        // Clicks only if still pressed on release. A push button therefore clicks on the release
        // that follows toggling it on, but not on the one after toggling it off.
        if (!k.PressedDown && m_pressed && isActivationKey(k.Key)) {
            if (!m_pushButton) setPressed(false);
            sendClicked();
            return true;
        }
        break;
    }
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            // A press outside the clip area while focused drops focus and returns false, leaving
            // the event unhandled.
            if (m_environment->hasFocus(this) && !m_absoluteClippingRect.isPointInside(p)) {
                m_environment->removeFocus(this);
                return false;
            }
            // A push button changes only on release, never on press.
            if (!m_pushButton) setPressed(true);
            m_environment->setFocus(this);
            return true;
        }
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            const bool wasPressed = m_pressed;
            // Releasing outside unpresses an ordinary button with no click and leaves a push
            // button as it was.
            if (!m_absoluteClippingRect.isPointInside(p)) {
                if (!m_pushButton) setPressed(false);
                return true;
            }
            if (!m_pushButton) setPressed(false);
            else setPressed(!wasPressed);
            // An ordinary button clicks only if it was pressed. A push button always toggles and
            // clicks; e.g. unpressed then released inside gives pressed=true and one click.
            if ((!m_pushButton && wasPressed) || m_pushButton) sendClicked();
            return true;
        }
        break;
    }
    case EET_GUI_EVENT:
        // Losing focus unpresses ordinary buttons only, so a push button keeps its toggled state.
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST && event.GUIEvent.Caller == this && !m_pushButton)
            setPressed(false);
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIButton::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;  // without a skin there is no pane, font or colour to draw with
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    IGUIFont* font = m_overrideFont ? m_overrideFont : skin->getFont(EGDF_BUTTON);
    const core::rect<int>& r = m_absoluteRect;
    // Midpoint of the absolute rect, e.g. (10,10)-(110,40) gives (60,25).
    const core::position2d<int> center((r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2,
                                       (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2);
    // Upper-left corner that centres a source rect on the button, e.g. 32×16 at centre (60,25)
    // gives (44,17).
    auto placed = [&](const core::rect<int>& source) {
        return core::position2d<int>(center.X - source.getWidth() / 2, center.Y - source.getHeight() / 2);
    };
    const SButtonSprite& sprite = m_sprites[m_pressed ? EGBS_BUTTON_DOWN : EGBS_BUTTON_UP];
    if (!m_pressed) {
        if (m_border) skin->draw3DButtonPaneStandard(this, r, &m_absoluteClippingRect);
        if (m_image && driver)
            video::C2DDriver::draw2DImage(driver, m_image, placed(m_imageRect), m_imageRect, &m_absoluteClippingRect,
                                          video::SColor(255, 255, 255, 255), m_useAlpha);
    } else {
        if (m_border) skin->draw3DButtonPanePressed(this, r, &m_absoluteClippingRect);
        if (m_pressedImage && driver) {
            core::position2d<int> pos = placed(m_pressedImageRect);
            // When the pressed picture is the same texture and rect as the normal one, it is
            // shifted by (1,1) so the button still looks pushed.
            if (m_image == m_pressedImage && m_imageRect == m_pressedImageRect) pos += core::position2d<int>(1, 1);
            video::C2DDriver::draw2DImage(driver, m_pressedImage, pos, m_pressedImageRect, &m_absoluteClippingRect,
                                          video::SColor(255, 255, 255, 255), m_useAlpha);
        }
    }
    // Index -1 means no sprite for this state.
    if (m_spriteBank && sprite.index != -1)
        m_spriteBank->draw2DSprite(unsigned(sprite.index), center, &m_absoluteClippingRect, sprite.color, m_clickTime,
                                   os::Timer::getTime(), sprite.loop, true);
    if (!m_text.empty() && font) {
        core::rect<int> textRect = r;
        // The caption drops 2 pixels while pressed.
        if (m_pressed) textRect.UpperLeftCorner.Y += 2;
        font->draw(m_text.c_str(), textRect, skin->getColor(isEnabled() ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true,
                   true, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIButton::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("PushButton", m_pushButton);
    // Pressed is written only for push buttons; on reading, an ordinary button starts unpressed.
    if (m_pushButton) out->addBool("Pressed", m_pressed);
    out->addTexture("Image", m_image.get());
    out->addRect("ImageRect", m_imageRect);
    out->addTexture("PressedImage", m_pressedImage.get());
    out->addRect("PressedImageRect", m_pressedImageRect);
    out->addBool("Border", m_border);
    out->addBool("UseAlphaChannel", m_useAlpha);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_pushButton = in->getBool("PushButton");
    m_pressed = m_pushButton ? in->getBool("Pressed") : false;
    const core::rect<int> imageRect = in->getRect("ImageRect");
    // A valid stored rect becomes the source; otherwise the whole texture size is used. The normal
    // image is set first, so an absent pressed image then follows it.
    if (imageRect.isValid()) setImage(in->getTexture("Image"), imageRect);
    else setImage(in->getTexture("Image"));
    const core::rect<int> pressedRect = in->getRect("PressedImageRect");
    if (pressedRect.isValid()) setPressedImage(in->getTexture("PressedImage"), pressedRect);
    else setPressedImage(in->getTexture("PressedImage"));
    setDrawBorder(in->getBool("Border"));
    m_useAlpha = in->getBool("UseAlphaChannel");
    // Recomputes absolute placement from the attributes just read.
    updateAbsolutePosition();
}

}  // namespace pravik::gui
