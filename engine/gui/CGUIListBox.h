/*
 * Declares the list box element. Items live in order in one vector, each with its text, its icon
 * index and one colour slot per colour kind, and the public index-based calls work on that vector.
 * Private helpers cover event handling, selection from a y coordinate, row-height, width and
 * scroll recalculation, and the type-ahead match. The selection is a signed index that starts at
 * -1, outside every item index.
 */
#pragma once
// The list box: rows one font line + 4 pixels high in a sunken pane, a vertical scroll bar at
// the right while the rows are taller than the box, keyboard navigation and a type-ahead search
// by the first letters typed within 500 ms.

#include "engine/gui/IGUIListBox.h"

#include <vector>

namespace pravik::gui {

class IGUIFont;
class IGUIScrollBar;

class CGUIListBox : public IGUIListBox {
public:
    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
                bool clip = true, bool drawBack = false, bool moveOverSelect = false);
    ~CGUIListBox() override;

    // The vector's size is narrowed to unsigned to match the unsigned indices the other item calls
    // take.
    unsigned getItemCount() const override { return unsigned(m_items.size()); }
    const wchar_t* getListItem(unsigned index) const override;
    // The one-argument form passes an icon of -1, the same value a ListItem's icon starts at.
    unsigned addItem(const wchar_t* text) override { return addItem(text, -1); }
    unsigned addItem(const wchar_t* text, int icon) override;
    void removeItem(unsigned index) override;
    int getIcon(unsigned index) const override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void clear() override;
    int getSelected() const override { return m_selected; }
    void setSelected(int index) override;
    void setAutoScrollEnabled(bool scroll) override { m_autoScroll = scroll; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setItemOverrideColor(unsigned index, video::SColor color) override;
    void setItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind, video::SColor color) override;
    void clearItemOverrideColor(unsigned index) override;
    void clearItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) override;
    bool hasItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const override;
    video::SColor getItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const override;
    video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const override;
    void setItem(unsigned index, const wchar_t* text, int icon) override;
    int insertItem(unsigned index, const wchar_t* text, int icon) override;
    void swapItems(unsigned index1, unsigned index2) override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    IGUIScrollBar* getScrollBar() const { return m_scrollBar; }
    int getItemHeight() const { return m_itemHeight; }
    bool isDrawBackEnabled() const { return m_drawBack; }
    bool isMoveOverSelect() const { return m_moveOverSelect; }

    // Attribute labels of a colour kind: false outside 0-3.
    static bool getSerializationLabels(EGUI_LISTBOX_COLOR kind, const char*& useLabel, const char*& colorLabel);

private:
    // One entry of m_items; the vector's order is the order the index-based calls use.
    struct ListItem {
        core::stringw text;
        int icon = -1;
        // Holds EGUI_LBC_COUNT slots, indexed by EGUI_LISTBOX_COLOR. Each slot pairs a flag with a
        // colour, and every flag starts false.
        struct {
            bool use = false;
            video::SColor color;
        } overrideColors[EGUI_LBC_COUNT];
    };

    bool handleEvent(const SEvent& event);
    void selectNew(int y, bool onlyHover);
    void recalculateItemHeight();
    void recalculateItemWidth(int icon);
    void recalculateScrollPos();
    void typeAhead(wchar_t c);
    bool matches(const core::stringw& text) const;
    void send(EGUI_EVENT_TYPE kind);

    std::vector<ListItem> m_items;
    // Starts at -1, which is below every valid index, so a fresh box has nothing selected.
    int m_selected = -1;
    int m_itemHeight = 0;
    int m_totalItemHeight = 0;
    int m_itemsIconWidth = 0;
    IGUIFont* m_font = nullptr;
    IGUISpriteBank* m_iconBank = nullptr;
    IGUIScrollBar* m_scrollBar = nullptr;
    bool m_selecting = false;
    // Neither this nor m_moveOverSelect has an initializer, so the constructor must set both; its
    // parameters default them to false.
    bool m_drawBack;
    bool m_moveOverSelect;
    unsigned m_selectTime = 0;
    bool m_autoScroll = true;
    core::stringw m_keyBuffer;
    unsigned m_lastKeyTime = 0;
    // Starts true, unlike the other flags that start false.
    bool m_highlightWhenNotFocused = true;
};

}  // namespace pravik::gui
