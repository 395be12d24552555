#pragma once
// A number in an edit box with buttons that add or subtract a step, kept within a range; a
// button click or Enter sends EGUIE_SPIN_BOX_CHANGED to the parent.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIEditBox;

class IGUISpinBox : public IGUIElement {
public:
    IGUISpinBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_SPIN_BOX, environment, parent, id, rectangle)
    {
    }

    virtual IGUIEditBox* getEditBox() const = 0;
    virtual void setValue(float value) = 0;
    virtual float getValue() const = 0;  // read from the edit box's text; 0 when it is not a number
    virtual void setRange(float min, float max) = 0;
    virtual float getMin() const = 0;
    virtual float getMax() const = 0;
    virtual void setStepSize(float step) = 0;
    virtual void setDecimalPlaces(int places) = 0;  // -1 = six, as "%f"; kept to -1..30
    virtual float getStepSize() const = 0;
};

}  // namespace pravik::gui
