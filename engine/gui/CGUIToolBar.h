#pragma once
// The tool bar: as wide as its parent, "MenuHeight" high, placed under every full-width bar
// already at the top of the parent. Buttons follow each other 3 px apart from x 8: an image
// button is its image plus 8 each way; a text button is its text plus 16 wide and the bar's
// height less 2 high, so the next one still follows it.

#include "engine/gui/IGUIToolBar.h"

namespace pravik::gui {

class CGUIToolBar : public IGUIToolBar {
public:
    CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);

    IGUIButton* addButton(int id = -1, const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr,
                          const boost::intrusive_ptr<video::ITexture>& image = nullptr,
                          const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
                          bool isPushButton = false, bool useAlphaChannel = false) override;
    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;

    int getButtonX() const { return m_buttonX; }

private:
    int m_buttonX = 5;
};

}  // namespace pravik::gui
