#pragma once
// A movable window with a title bar, a caption and its title-bar buttons.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIButton;

class IGUIWindow : public IGUIElement {
public:
    IGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_WINDOW, environment, parent, id, rectangle)
    {
    }

    virtual IGUIButton* getCloseButton() const = 0;
    virtual IGUIButton* getMinimizeButton() const = 0;  // hidden and inert
    virtual IGUIButton* getMaximizeButton() const = 0;  // hidden and inert
};

}  // namespace pravik::gui
