#pragma once
// The context menu: items laid out top to bottom in the skin's menu font (each row 40 px wider
// than its text, at least 100), the item under the pointer highlighted, an item's sub-menu
// opened at once beside it, and a click on an enabled plain item reported to the parent (or the
// event parent). A free-standing menu (allowed the focus) removes itself when it loses it.
// Item attributes carry decimal indices ("Text0", "Enabled0", ...), so item 0 never meets the
// element's own names; a sub-menu stored as a child finds its item through "ParentItem".

#include "engine/gui/IGUIContextMenu.h"

#include <vector>

namespace pravik::gui {

class IGUIFont;

class CGUIContextMenu : public IGUIContextMenu {
public:
    CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
                    bool getFocus = true, bool allowFocus = true);
    ~CGUIContextMenu() override;

    unsigned getItemCount() const override { return unsigned(m_items.size()); }
    unsigned addItem(const wchar_t* text, int commandId = -1, bool enabled = true, bool hasSubMenu = false,
                     bool checked = false) override;
    void addSeparator() override;
    const wchar_t* getItemText(unsigned index) const override;
    void setItemText(unsigned index, const wchar_t* text) override;
    bool isItemEnabled(unsigned index) const override;
    void setItemEnabled(unsigned index, bool enabled) override;
    void setItemChecked(unsigned index, bool checked) override;
    bool isItemChecked(unsigned index) const override;
    void removeItem(unsigned index) override;
    void removeAllItems() override;
    int getSelectedItem() const override { return m_highlighted; }
    int getItemCommandId(unsigned index) const override;
    void setItemCommandId(unsigned index, int id) override;
    IGUIContextMenu* getSubMenu(unsigned index) const override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void setVisible(bool visible) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    virtual void setSubMenu(unsigned index, CGUIContextMenu* menu);
    virtual void recalculateSize();
    virtual bool highlight(const core::position2d<int>& p, bool canOpenSubMenu);
    virtual int sendClick(const core::position2d<int>& p);  // 0 nothing, 1 reported, 2 not selectable
    virtual core::rect<int> getHRect(unsigned item, const core::rect<int>& absolute) const;
    virtual core::rect<int> getRect(unsigned item, const core::rect<int>& absolute) const;

    void setEventParent(IGUIElement* parent);
    bool hasOpenSubMenu() const;
    void closeAllSubMenus();
    bool isFocusAllowed() const { return m_allowFocus; }

    struct SItem {
        core::stringw text;
        bool isSeparator = false;
        bool enabled = true;
        bool checked = false;
        core::dimension2d<int> dim{0, 0};
        int posY = 0;  // from the top; in a menu bar, from the left
        CGUIContextMenu* subMenu = nullptr;
        int commandId = -1;
    };
    const std::vector<SItem>& getItems() const { return m_items; }

protected:
    IGUIFont* menuFont() const;
    bool takeFont();  // true when the skin's menu font changed since the last layout
    bool isMyself(IGUIElement* element) const;
    bool hasFocus() const;

    std::vector<SItem> m_items;
    int m_highlighted = -1;
    core::position2d<int> m_pos;
    unsigned m_changeTime = 0;
    IGUIElement* m_eventParent = nullptr;
    bool m_allowFocus;
    IGUIFont* m_lastFont = nullptr;
};

}  // namespace pravik::gui
