#pragma once
// The spin box. Its value lives only as the edit box's text, written with the current number of
// decimals ("." whatever the locale) and read back with the engine's number parser.

#include "engine/gui/IGUISpinBox.h"

namespace pravik::gui {

class IGUIButton;

class CGUISpinBox : public IGUISpinBox {
public:
    CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, int id,
                const core::rect<int>& rectangle);
    ~CGUISpinBox() override;

    IGUIEditBox* getEditBox() const override { return m_editBox; }
    void setValue(float value) override;
    float getValue() const override;
    void setRange(float min, float max) override;
    float getMin() const override { return m_min; }
    float getMax() const override { return m_max; }
    void setStepSize(float step) override { m_step = step; }
    void setDecimalPlaces(int places) override;
    float getStepSize() const override { return m_step; }
    int getDecimalPlaces() const { return m_decimalPlaces; }
    const core::stringw& getValueFormat() const { return m_format; }
    IGUIButton* getUpButton() const { return m_upButton; }
    IGUIButton* getDownButton() const { return m_downButton; }

    // Clamps to the range once: a bound that reads back outside it is not checked again.
    void verifyValueRange();

    bool onEvent(const SEvent& event) override;
    void setText(const wchar_t* text) override;
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    void writeValue(float value);  // formats into the edit box, no range check

    IGUIEditBox* m_editBox = nullptr;
    IGUIButton* m_upButton = nullptr;
    IGUIButton* m_downButton = nullptr;
    float m_step = 1.f;
    float m_min;
    float m_max;
    core::stringw m_format = L"%f";
    int m_decimalPlaces = -1;
};

}  // namespace pravik::gui
