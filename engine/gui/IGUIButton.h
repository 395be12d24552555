#pragma once
// A button pressed with the left mouse button, Space or Return; a completed press sends
// EGUIE_BUTTON_CLICKED to the parent. A push button toggles instead of springing back.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

#include "engine/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::gui {

class IGUIFont;
class IGUISpriteBank;

// Sprite states: up is drawn while not pressed, down while pressed; the others are only kept.
enum EGUI_BUTTON_STATE {
    EGBS_BUTTON_UP = 0,
    EGBS_BUTTON_DOWN,
    EGBS_BUTTON_MOUSE_OVER,
    EGBS_BUTTON_MOUSE_OFF,
    EGBS_BUTTON_FOCUSED,
    EGBS_BUTTON_NOT_FOCUSED,
    EGBS_COUNT
};

class IGUIButton : public IGUIElement {
public:
    IGUIButton(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_BUTTON, environment, parent, id, rectangle)
    {
    }

    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
    virtual void setPressedImage(const boost::intrusive_ptr<video::ITexture>& image, const core::rect<int>& pos) = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    // States outside 0-5 are ignored.
    virtual void setSprite(EGUI_BUTTON_STATE state, int index, video::SColor color = video::SColor(255, 255, 255, 255),
                           bool loop = false) = 0;
    virtual void setIsPushButton(bool isPushButton) = 0;
    virtual void setPressed(bool pressed) = 0;
    virtual bool isPressed() const = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isAlphaChannelUsed() const = 0;
    virtual bool isPushButton() const = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual bool isDrawingBorder() const = 0;
};

}  // namespace pravik::gui
