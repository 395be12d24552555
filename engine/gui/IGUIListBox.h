#pragma once
// A vertical list of text items with optional icons; one item may be selected. Selection changes
// send EGUIE_LIST_BOX_CHANGED, a repeat within 500 ms EGUIE_LIST_BOX_SELECTED_AGAIN.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace pravik::gui {

class IGUISpriteBank;

enum EGUI_LISTBOX_COLOR {
    EGUI_LBC_TEXT = 0,
    EGUI_LBC_TEXT_HIGHLIGHT,
    EGUI_LBC_ICON,
    EGUI_LBC_ICON_HIGHLIGHT,
    EGUI_LBC_COUNT
};

class IGUIListBox : public IGUIElement {
public:
    IGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_LIST_BOX, environment, parent, id, rectangle)
    {
    }

    virtual unsigned getItemCount() const = 0;
    virtual const wchar_t* getListItem(unsigned index) const = 0;  // null outside the list
    virtual unsigned addItem(const wchar_t* text) = 0;
    virtual unsigned addItem(const wchar_t* text, int icon) = 0;
    virtual void removeItem(unsigned index) = 0;
    virtual int getIcon(unsigned index) const = 0;  // -1 outside the list
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    virtual void clear() = 0;
    virtual int getSelected() const = 0;      // -1 for none
    virtual void setSelected(int index) = 0;  // sends nothing
    virtual void setAutoScrollEnabled(bool scroll) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    virtual void setItemOverrideColor(unsigned index, video::SColor color) = 0;
    virtual void setItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind, video::SColor color) = 0;
    virtual void clearItemOverrideColor(unsigned index) = 0;
    virtual void clearItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) = 0;
    virtual bool hasItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const = 0;
    virtual video::SColor getItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const = 0;
    virtual video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const = 0;
    virtual void setItem(unsigned index, const wchar_t* text, int icon) = 0;
    virtual int insertItem(unsigned index, const wchar_t* text, int icon) = 0;  // index up to the count
    virtual void swapItems(unsigned index1, unsigned index2) = 0;
};

}  // namespace pravik::gui
