#pragma once
// The combo box: a static text showing the selection, a button at the right that opens a list
// box of at most five rows below the box, keys and the wheel that step the selection.

#include "engine/gui/IGUIComboBox.h"

#include <vector>

namespace pravik::gui {

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

class CGUIComboBox : public IGUIComboBox {
public:
    CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);

    unsigned getItemCount() const override { return unsigned(m_items.size()); }
    const wchar_t* getItem(unsigned index) const override;
    unsigned addItem(const wchar_t* text) override;
    void removeItem(unsigned index) override;
    void clear() override;
    int getSelected() const override { return m_selected; }
    void setSelected(int index) override;
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    const wchar_t* getText() const override;  // the selected item's text, or null
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void openCloseMenu();
    bool isOpen() const { return m_dropList != nullptr; }
    IGUIListBox* getDropList() const { return m_dropList; }
    IGUIButton* getDropButton() const { return m_dropButton; }
    IGUIStaticText* getShownText() const { return m_shownText; }

private:
    void sendSelectionChangedEvent();
    bool clampAndReport(int old);
    bool isInList(const IGUIElement* e) const;

    IGUIButton* m_dropButton = nullptr;
    IGUIStaticText* m_shownText = nullptr;
    IGUIListBox* m_dropList = nullptr;
    std::vector<core::stringw> m_items;
    int m_selected = -1;
    bool m_focusWithin = false;
    IGUIElement* m_seenFocus = nullptr;  // not owned; only compared
    EGUI_ALIGNMENT m_hAlign = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_vAlign = EGUIA_CENTER;
};

}  // namespace pravik::gui
