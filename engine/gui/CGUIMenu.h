#pragma once
// The menu bar: the context menu's items laid out left to right along the top of the parent,
// each cell 20 px wider than its text, the bar as wide as its parent and as high as an "A" of
// the menu font plus 5. Drop-downs open under their items and keep their own width. While a
// drop-down is open the bar holds the focus and hands clicks to it.

#include "engine/gui/CGUIContextMenu.h"

namespace pravik::gui {

class CGUIMenu : public CGUIContextMenu {
public:
    CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void recalculateSize() override;
    core::rect<int> getHRect(unsigned item, const core::rect<int>& absolute) const override;
    core::rect<int> getRect(unsigned item, const core::rect<int>& absolute) const override;
};

}  // namespace pravik::gui
