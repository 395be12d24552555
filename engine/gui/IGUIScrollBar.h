#pragma once
// An integer position from 0 to a maximum, with a thumb, a tray and two arrow buttons; each
// change through the user sends EGUIE_SCROLL_BAR_CHANGED to the parent.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIScrollBar : public IGUIElement {
public:
    IGUIScrollBar(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_SCROLL_BAR, environment, parent, id, rectangle)
    {
    }

    virtual void setMax(int max) = 0;  // below 1 is 0, which disables the buttons
    virtual int getMax() const = 0;
    virtual void setSmallStep(int step) = 0;  // below 1 is 10
    virtual int getSmallStep() const = 0;
    virtual void setLargeStep(int step) = 0;  // below 1 is 50
    virtual int getLargeStep() const = 0;
    virtual int getPos() const = 0;
    virtual void setPos(int pos) = 0;  // clamped; sends nothing
};

}  // namespace pravik::gui
