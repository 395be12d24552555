#pragma once
// A drop-down choice of text items: one (or none) is selected and shown; a change through the
// user sends EGUIE_COMBO_BOX_CHANGED to the parent.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIComboBox : public IGUIElement {
public:
    IGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_COMBO_BOX, environment, parent, id, rectangle)
    {
    }

    virtual unsigned getItemCount() const = 0;
    virtual const wchar_t* getItem(unsigned index) const = 0;  // null outside the list
    virtual unsigned addItem(const wchar_t* text) = 0;
    virtual void removeItem(unsigned index) = 0;
    virtual void clear() = 0;
    virtual int getSelected() const = 0;
    virtual void setSelected(int index) = 0;  // -1 for none; sends nothing
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
};

}  // namespace pravik::gui
