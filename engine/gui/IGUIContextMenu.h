#pragma once
// A pop-up menu of items (text or separator, enabled, checked, an optional sub-menu) that reports
// a click on a selectable item as EGUIE_MENU_ITEM_SELECTED; the receiver asks getSelectedItem
// and getItemCommandId of the caller.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIContextMenu : public IGUIElement {
public:
    IGUIContextMenu(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, int id,
                    const core::rect<int>& rectangle)
        : IGUIElement(type, environment, parent, id, rectangle)
    {
    }

    virtual unsigned getItemCount() const = 0;
    // A null text makes a separator; returns the item's index.
    virtual unsigned addItem(const wchar_t* text, int commandId = -1, bool enabled = true, bool hasSubMenu = false,
                             bool checked = false) = 0;
    virtual void addSeparator() = 0;
    virtual const wchar_t* getItemText(unsigned index) const = 0;  // null outside the list
    virtual void setItemText(unsigned index, const wchar_t* text) = 0;
    virtual bool isItemEnabled(unsigned index) const = 0;
    virtual void setItemEnabled(unsigned index, bool enabled) = 0;
    virtual void setItemChecked(unsigned index, bool checked) = 0;
    virtual bool isItemChecked(unsigned index) const = 0;
    virtual void removeItem(unsigned index) = 0;
    virtual void removeAllItems() = 0;
    virtual int getSelectedItem() const = 0;                 // the highlighted item, -1 for none
    virtual int getItemCommandId(unsigned index) const = 0;  // -1 outside the list
    virtual void setItemCommandId(unsigned index, int id) = 0;
    virtual IGUIContextMenu* getSubMenu(unsigned index) const = 0;  // null outside the list
};

}  // namespace pravik::gui
