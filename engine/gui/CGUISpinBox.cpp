/*
 * A numeric spin box made of three child elements: an edit box that holds the value as text, and
 * up and down buttons on its right edge. The control formats every value it writes through
 * writeValue, and getValue parses the text back, so the text is the only stored value. setValue,
 * setRange, setText and setDecimalPlaces each end by clamping to [m_min, m_max]. Button clicks and
 * Enter in the edit box become a spin-box-changed event sent to the parent.
 */
#include "engine/gui/CGUISpinBox.h"

#include "engine/core/fast_atof.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"

#include <charconv>
#include <limits>
#include <string>

namespace pravik::gui {

namespace {
constexpr int kFallbackButtonWidth = 16;  // without a skin
constexpr size_t kMaxChars = 99;
}  // namespace

CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, int id,
                         const core::rect<int>& rectangle)
    : IGUISpinBox(environment, parent, id, rectangle), m_min(-std::numeric_limits<float>::max()),
      m_max(std::numeric_limits<float>::max())
{
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    // The button strip is as wide as the skin's scrollbar, or 16 pixels with no skin, and the edit
    // box is narrowed by the same amount.
    const int width = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : kFallbackButtonWidth;
    IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr;
    const int w = rectangle.getWidth(), h = rectangle.getHeight();

    // For a 100x20 box with a 16-pixel strip, the down button gets {84, 11, 100, 20}, the up
    // button {84, 0, 100, 10} and the edit box {0, 0, 83, 20}, which leaves a one-pixel gap.
    m_downButton = environment->addButton({w - width, h / 2 + 1, w, h}, this, -1, nullptr, nullptr);
    // Each child is grabbed here and dropped in the destructor, so the spin box holds a reference
    // of its own for its lifetime.
    m_downButton->grab();
    m_downButton->setSubElement(true);
    m_downButton->setTabStop(false);
    // The alignments keep both buttons against the right edge when the box is resized, with the up
    // button in the top half and the down button in the bottom half.
    m_downButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_LOWERRIGHT);

    m_upButton = environment->addButton({w - width, 0, w, h / 2}, this, -1, nullptr, nullptr);
    m_upButton->grab();
    m_upButton->setSubElement(true);
    m_upButton->setTabStop(false);
    m_upButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_CENTER);

    // With a sprite bank, the buttons show the skin's small arrow icons in both states; otherwise
    // they fall back to '-' and '+' captions.
    if (bank) {
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        m_downButton->setSpriteBank(bank);
        m_downButton->setSprite(EGBS_BUTTON_UP, int(skin->getIcon(EGDI_SMALL_CURSOR_DOWN)), color);
        m_downButton->setSprite(EGBS_BUTTON_DOWN, int(skin->getIcon(EGDI_SMALL_CURSOR_DOWN)), color);
        m_upButton->setSpriteBank(bank);
        m_upButton->setSprite(EGBS_BUTTON_UP, int(skin->getIcon(EGDI_SMALL_CURSOR_UP)), color);
        m_upButton->setSprite(EGBS_BUTTON_DOWN, int(skin->getIcon(EGDI_SMALL_CURSOR_UP)), color);
    } else {
        m_downButton->setText(L"-");
        m_upButton->setText(L"+");
    }

    m_editBox = environment->addEditBox(text, {0, 0, w - width - 1, h}, true, this, -1);
    m_editBox->grab();
    m_editBox->setSubElement(true);
    m_editBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
}

CGUISpinBox::~CGUISpinBox()
{
    m_upButton->drop();
    m_downButton->drop();
    m_editBox->drop();
}

void CGUISpinBox::writeValue(float value)
{
    char buffer[128];
    // A negative decimal count means six decimals. With 2 decimals, 2.5 is written as 2.50. Fixed
    // notation is used, so 1e6 appears as digits rather than with an exponent.
    const int precision = m_decimalPlaces < 0 ? 6 : m_decimalPlaces;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, precision);
    // If to_chars fails, the edit box is emptied, and getValue then reads it as 0; a successful
    // result is cut to 99 characters.
    const size_t n = result.ec == std::errc() ? std::min(size_t(result.ptr - buffer), kMaxChars) : 0;
    core::stringw text;
    // to_chars emits only ASCII, so widening each byte keeps the text as written.
    for (size_t i = 0; i < n; ++i) text += wchar_t(static_cast<unsigned char>(buffer[i]));
    m_editBox->setText(text.c_str());
}

void CGUISpinBox::setValue(float value)
{
    writeValue(value);
    verifyValueRange();
}

float CGUISpinBox::getValue() const
{
    const wchar_t* text = m_editBox->getText();
    // An empty or missing text reads as 0.
    if (!text || !*text) return 0.f;
    std::string narrow;
    // Each character is reduced to its low byte before parsing.
    for (const wchar_t* c = text; *c; ++c) narrow += char(static_cast<unsigned char>(unsigned(*c) & 0xFF));
    float value = 0.f;
    core::fast_atof_move(narrow.c_str(), value);
    return value;
}

void CGUISpinBox::verifyValueRange()
{
    const float v = getValue();
    // The bound goes through writeValue and is therefore rounded to the current decimals: a max of
    // 2.37 with 1 decimal is shown as 2.4.
    if (v < m_min) writeValue(m_min);
    else if (v > m_max) writeValue(m_max);
}

void CGUISpinBox::setRange(float min, float max)
{
    m_min = min;
    m_max = max;
    verifyValueRange();
}

void CGUISpinBox::setDecimalPlaces(int places)
{
    // Clamped to -1..30, so -5 becomes -1 (six decimals) and 40 becomes 30. m_format gets the
    // matching printf pattern, e.g. 3 gives "%.3f".
    m_decimalPlaces = places < -1 ? -1 : places > 30 ? 30 : places;
    if (m_decimalPlaces == -1) {
        m_format = L"%f";
    } else {
        m_format = L"%.";
        for (char c : std::to_string(m_decimalPlaces)) m_format += wchar_t(c);
        m_format += L"f";
    }
    // Reading the value and writing it back reformats the text at the new precision, e.g. 1.23456
    // with 2 becomes 1.23, and clamps it.
    setValue(getValue());
}

void CGUISpinBox::setText(const wchar_t* text)
{
    m_editBox->setText(text);
    // The raw text is parsed and rewritten, so "7" ends up shown as 7.000000 with the default
    // decimals.
    setValue(getValue());
    verifyValueRange();
}

const wchar_t* CGUISpinBox::getText() const { return m_editBox->getText(); }

bool CGUISpinBox::onEvent(const SEvent& event)
{
    // Only GUI events are handled here, and only while enabled; everything else, including
    // unmatched GUI events, goes to the base class.
    if (isEnabled() && event.EventType == EET_GUI_EVENT) {
        bool changed = false;
        const IGUIElement* caller = event.GUIEvent.Caller;
        if (event.GUIEvent.EventType == EGUIE_BUTTON_CLICKED && caller == m_upButton) {
            // The step is added to whatever the text parses to, and setValue then clamps the
            // result.
            setValue(getValue() + m_step);
            changed = true;
        } else if (event.GUIEvent.EventType == EGUIE_BUTTON_CLICKED && caller == m_downButton) {
            setValue(getValue() - m_step);
            changed = true;
        } else if (event.GUIEvent.EventType == EGUIE_EDIT_BOX_ENTER && caller == m_editBox) {
            verifyValueRange();
            changed = true;
        }
        if (changed) {
            // Each handled case notifies the parent and consumes the event, even when clamping
            // left the value unchanged.
            sendToParent(this, EGUIE_SPIN_BOX_CHANGED);
            return true;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUISpinBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->setAttribute("Caption", getText());  // the value as shown, so it reads back
    out->addFloat("Min", getMin());
    out->addFloat("Max", getMax());
    out->addFloat("Step", getStepSize());
    out->addInt("DecimalPlaces", m_decimalPlaces);
}

void CGUISpinBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    // The range is set before the decimals, so setDecimalPlaces finally rewrites the already
    // clamped text at the loaded precision.
    setRange(in->getFloat("Min"), in->getFloat("Max"));
    setStepSize(in->getFloat("Step"));
    setDecimalPlaces(in->getInt("DecimalPlaces"));
}

}  // namespace pravik::gui
