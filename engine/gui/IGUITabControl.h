#pragma once
// Tab controls: a row of captioned tabs above or below a body, each tab a page element of which
// only the active one is shown.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace pravik::gui {

class IGUITab : public IGUIElement {
public:
    IGUITab(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_TAB, environment, parent, id, rectangle)
    {
    }

    virtual int getNumber() const = 0;  // -1 while in no control
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual bool isDrawingBackground() const = 0;
    virtual video::SColor getBackgroundColor() const = 0;
    virtual void setTextColor(video::SColor color) = 0;
    virtual video::SColor getTextColor() const = 0;
};

class IGUITabControl : public IGUIElement {
public:
    IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_TAB_CONTROL, environment, parent, id, rectangle)
    {
    }

    virtual IGUITab* addTab(const wchar_t* caption, int id = -1) = 0;  // null without a skin
    virtual int getTabCount() const = 0;                               // empty entries included
    virtual IGUITab* getTab(int index) const = 0;                      // null outside the list
    virtual bool setActiveTab(int index) = 0;                          // false outside the list
    virtual bool setActiveTab(IGUIElement* tab) = 0;
    virtual int getActiveTab() const = 0;
    virtual void setTabHeight(int height) = 0;
    virtual int getTabHeight() const = 0;
    virtual void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) = 0;
    virtual EGUI_ALIGNMENT getTabVerticalAlignment() const = 0;
    virtual void setTabExtraWidth(int width) = 0;
    virtual int getTabExtraWidth() const = 0;
};

}  // namespace pravik::gui
