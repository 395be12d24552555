#pragma once
// The colour select dialog: 350 x 300 centred in its parent, a ring of saturated hues (the
// texture "#colorring", built once at 128 x 128 and shared by later dialogs) and seven value
// rows (A, R, G, B, H, S, L: an edit box and a scroll bar whose position is written into it).
// The rows and the ring are linked to nothing. OK sends EGUIE_FILE_SELECTED, Cancel and the
// close button EGUIE_DIALOG_CANCELLED; then the dialog removes itself.

#include "engine/gui/IGUIColorSelectDialog.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace pravik::video {
class ITexture;
class CImage;
}  // namespace pravik::video

namespace pravik::gui {

class IGUIButton;
class IGUIEditBox;
class IGUIImage;
class IGUIScrollBar;

class CGUIColorSelectDialog : public IGUIColorSelectDialog {
public:
    CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, int id);
    ~CGUIColorSelectDialog() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;

    // The ring image: hues around a disc of radius (width / 2 - 4) centred 4 px in, opaque from
    // half the radius outwards with soft inner and outer edges; the rest stays transparent grey.
    static boost::intrusive_ptr<video::CImage> makeColorRing(int size);

    struct SBatteryItem {
        IGUIEditBox* edit;
        IGUIScrollBar* bar;
    };
    const std::vector<SBatteryItem>& getBattery() const { return m_battery; }
    IGUIButton* getButton(int which) const;  // 0 close, 1 OK, 2 Cancel
    const boost::intrusive_ptr<video::ITexture>& getRingTexture() const { return m_ringTexture; }

private:
    void buildColorRing(int size);

    core::position2d<int> m_dragPoint{0, 0};
    bool m_dragging = false;
    IGUIButton* m_closeButton = nullptr;
    IGUIButton* m_okButton = nullptr;
    IGUIButton* m_cancelButton = nullptr;
    std::vector<SBatteryItem> m_battery;
    IGUIImage* m_ringImage = nullptr;
    boost::intrusive_ptr<video::ITexture> m_ringTexture;
};

}  // namespace pravik::gui
