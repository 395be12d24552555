#pragma once
// A text entry box, single- or multi-line, with a blinking cursor, selection, word wrap,
// automatic scrolling and an optional password mask.

#include "engine/core/dimension2d.h"
#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace pravik::gui {

class IGUIFont;

class IGUIEditBox : public IGUIElement {
public:
    IGUIEditBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_EDIT_BOX, environment, parent, id, rectangle)
    {
    }

    virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    virtual void setMultiLine(bool enable) = 0;
    virtual bool isMultiLineEnabled() const = 0;
    virtual void setAutoScroll(bool enable) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    virtual void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') = 0;
    virtual bool isPasswordBox() const = 0;
    virtual core::dimension2d<int> getTextDimension() = 0;
    virtual void setMax(unsigned max) = 0;  // 0 = unlimited; a longer text is cut
    virtual unsigned getMax() const = 0;
};

}  // namespace pravik::gui
