#pragma once
// A full-width strip of buttons stacked under the bars at the top of its parent.

#include "engine/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::video {
class ITexture;
}

namespace pravik::gui {

class IGUIButton;

class IGUIToolBar : public IGUIElement {
public:
    IGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_TOOL_BAR, environment, parent, id, rectangle)
    {
    }

    // The new button, owned by the bar.
    virtual IGUIButton* addButton(int id = -1, const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr,
                                  const boost::intrusive_ptr<video::ITexture>& image = nullptr,
                                  const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
                                  bool isPushButton = false, bool useAlphaChannel = false) = 0;
};

}  // namespace pravik::gui
