#pragma once
// The check box. It flips only when it has a parent to tell.

#include "engine/gui/IGUICheckBox.h"

namespace pravik::gui {

class CGUICheckBox : public IGUICheckBox {
public:
    CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, int id,
                 const core::rect<int>& rectangle);

    void setChecked(bool checked) override { m_checked = checked; }
    bool isChecked() const override { return m_checked; }
    bool isPressed() const { return m_pressed; }

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    core::rect<int> boxRect(int size) const;  // the box of that size, centred vertically at the left

private:
    void flipAndTell();

    bool m_pressed = false;
    bool m_checked;
    unsigned m_checkTime = 0;
};

}  // namespace pravik::gui
