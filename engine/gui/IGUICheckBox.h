#pragma once
// A box with its text beside it; a completed click or Space/Return flips it and sends
// EGUIE_CHECK_BOX_CHANGED to the parent.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUICheckBox : public IGUIElement {
public:
    IGUICheckBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_CHECK_BOX, environment, parent, id, rectangle)
    {
    }

    virtual void setChecked(bool checked) = 0;  // sends nothing
    virtual bool isChecked() const = 0;
};

}  // namespace pravik::gui
