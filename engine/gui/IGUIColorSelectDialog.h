#pragma once
// A dialog with a colour ring and value rows that reports only OK or Cancel.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIColorSelectDialog : public IGUIElement {
public:
    IGUIColorSelectDialog(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_COLOR_SELECT_DIALOG, environment, parent, id, rectangle)
    {
    }
};

}  // namespace pravik::gui
