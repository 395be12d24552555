#pragma once
// The message box: a window with a word-wrapped message and up to four buttons (OK, Cancel,
// Yes, No) centred under it. Its height follows the message and it centres itself vertically in
// its parent; the focus goes to its first button. Return, Escape, Y and N press a button and
// their release chooses it. Choosing sends one event to the parent and removes the box.

#include "engine/gui/CGUIWindow.h"

namespace pravik::gui {

class IGUIStaticText;

enum EMESSAGE_BOX_FLAG { EMBF_OK = 1, EMBF_CANCEL = 2, EMBF_YES = 4, EMBF_NO = 8 };

class CGUIMessageBox : public CGUIWindow {
public:
    CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, int flags,
                   IGUIElement* parent, int id, const core::rect<int>& rectangle);
    ~CGUIMessageBox() override;

    bool onEvent(const SEvent& event) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void refreshControls();  // needs a skin and a parent
    IGUIButton* getButton(EMESSAGE_BOX_FLAG which) const;
    IGUIStaticText* getStaticText() const { return m_staticText; }
    int getFlags() const { return m_flags; }
    const core::stringw& getMessageText() const { return m_messageText; }

private:
    bool choose(EGUI_EVENT_TYPE kind);

    IGUIButton* m_okButton = nullptr;
    IGUIButton* m_cancelButton = nullptr;
    IGUIButton* m_yesButton = nullptr;
    IGUIButton* m_noButton = nullptr;
    IGUIStaticText* m_staticText = nullptr;
    int m_flags;
    core::stringw m_messageText;
    bool m_pressed = false;
};

}  // namespace pravik::gui
