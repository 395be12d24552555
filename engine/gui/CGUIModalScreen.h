#pragma once
// The modal screen: an invisible cover over its parent holding dialogs. It keeps the focus among
// its children, swallows the input that lands on it, frames its children in the skin's
// highlight for odd 70-ms periods during 300 ms after a click beside them or a refused focus
// move, and removes itself when its last child goes. It stores no attributes of its own.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class CGUIModalScreen : public IGUIElement {
public:
    CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, int id);

    bool onEvent(const SEvent& event) override;
    void addChild(IGUIElement* child) override;
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) const override {}
    void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) override {}

    unsigned getBlinkStart() const { return m_blinkStart; }

private:
    bool isMyself(IGUIElement* element) const;  // this screen or one of its descendants

    unsigned m_blinkStart = 0;
};

}  // namespace pravik::gui
