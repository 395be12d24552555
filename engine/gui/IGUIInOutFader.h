#pragma once
// A colour over a rectangle that fades the view under it in or out over a time on the engine clock.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace pravik::gui {

class IGUIInOutFader : public IGUIElement {
public:
    IGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_IN_OUT_FADER, environment, parent, id, rectangle)
    {
    }

    virtual video::SColor getColor() const = 0;  // the transparent colour
    virtual void setColor(video::SColor color) = 0;
    virtual void setColor(video::SColor full, video::SColor transparent) = 0;
    virtual void fadeIn(unsigned timeMs) = 0;
    virtual void fadeOut(unsigned timeMs) = 0;
    virtual bool isReady() const = 0;  // the engine clock is past the fade's end
};

}  // namespace pravik::gui
