#pragma once
// The window: a frame with a title bar drawn by the skin, the caption, a close button (which
// asks the parent with EGUIE_CLOSED before the window removes itself) and hidden minimise and
// maximise buttons. A press that no child takes starts a drag; the drag stops at the parent's
// edge. Only the base attributes are stored.

#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIWindow.h"

namespace pravik::gui {

class CGUIWindow : public IGUIWindow {
public:
    CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle);
    ~CGUIWindow() override;

    IGUIButton* getCloseButton() const override { return m_closeButton; }
    IGUIButton* getMinimizeButton() const override { return m_minimizeButton; }
    IGUIButton* getMaximizeButton() const override { return m_maximizeButton; }

    bool onEvent(const SEvent& event) override;
    void draw() override;

    bool isDragging() const { return m_dragging; }

protected:
    core::position2d<int> m_dragStart{0, 0};
    bool m_dragging = false;
    IGUIButton* m_closeButton = nullptr;
    IGUIButton* m_minimizeButton = nullptr;
    IGUIButton* m_maximizeButton = nullptr;
};

// True when the point lies outside the rectangle shrunk by one pixel on every side: a drag
// that reaches a parent's edge does not move its dialog.
inline bool outsideDragArea(const core::rect<int>& r, core::position2d<int> p)
{
    return p.X < r.UpperLeftCorner.X + 1 || p.Y < r.UpperLeftCorner.Y + 1 || p.X > r.LowerRightCorner.X - 1 ||
           p.Y > r.LowerRightCorner.Y - 1;
}

// A title-bar close button of a dialog: sub-element, no tab stop, kept in the top-right corner,
// showing the skin's close icon when the skin has a sprite bank. Grabbed for the caller.
IGUIButton* addTitleBarButton(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& r,
                              EGUI_DEFAULT_TEXT toolTip, const wchar_t* fallback, EGUI_DEFAULT_ICON icon);

// A dialog's frame: the skin's window background with its title bar and the title in the window
// font, 2 px in from the left and clear of the close button.
void drawDialogFrame(IGUIElement* dialog, const wchar_t* title);

}  // namespace pravik::gui
