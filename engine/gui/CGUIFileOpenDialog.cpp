/*
 * Builds the dialog's children in the constructor and grabs each one, so its pointer stays valid
 * after it leaves the tree until the destructor drops it. fillListBox rebuilds the list from a new
 * file list of the file system's working directory. List rows and file list entries share indices,
 * which onEvent relies on to map a selection back to a file. onEvent turns list changes into
 * m_fileName, enters a directory when it is selected again, closes the dialog on its buttons, and
 * drags it with the left mouse button.
 */
#include "engine/gui/CGUIFileOpenDialog.h"

#include "engine/core/StringConversion.h"
#include "engine/gui/CGUIWindow.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IFileList.h"

namespace pravik::gui {

// Centres against the parent's own origin, because the result is used as a relative rectangle.
// Example: an 800 x 600 parent and a 350 x 250 dialog give (225, 175)-(575, 425). With no parent
// the base is the dialog's own size, so the offset is zero. A parent smaller than the dialog gives
// negative offsets.
core::rect<int> centredIn(IGUIElement* parent, int width, int height)
{
    const core::rect<int> p = parent ? parent->getAbsoluteRect() : core::rect<int>(0, 0, width, height);
    const int x = (p.getWidth() - width) / 2, y = (p.getHeight() - height) / 2;
    return {x, y, x + width, y + height};
}

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, int id)
    : IGUIFileOpenDialog(environment, parent, id, centredIn(parent, 350, 250))
{
    setText(title);
    setTabGroup(true);
    if (!m_environment) return;
    IGUISkin* skin = m_environment->getSkin();
    // Without a skin the close button is 15 pixels square. With w = 350 it sits at (331, 3)-(346,
    // 18).
    const int w = m_relativeRect.getWidth(), b = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
    m_closeButton = addTitleBarButton(m_environment, this, {w - 4 - b, 3, w - 4, 3 + b}, EGDT_WINDOW_CLOSE, L"Close",
                                      EGDI_WINDOW_CLOSE);
    // Each button is a sub-element pinned to the lower-right edges. It is grabbed so the dialog's
    // pointer stays valid until the destructor drops it.
    auto button = [&](const core::rect<int>& r, EGUI_DEFAULT_TEXT text, const wchar_t* fallback) {
        IGUIButton* bt = m_environment->addButton(r, this, -1, skin ? skin->getDefaultText(text) : fallback);
        bt->setSubElement(true);
        bt->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        bt->grab();
        return bt;
    };
    m_okButton = button({w - 80, 30, w - 10, 50}, EGDT_MESSAGE_BOX_OKAY, L"OK");
    m_cancelButton = button({w - 80, 55, w - 10, 75}, EGDT_MESSAGE_BOX_CANCEL, L"Cancel");
    // addListBox returns a borrowed pointer, so the grab two lines below is what lets the
    // destructor drop it.
    m_fileBox = m_environment->addListBox({10, 55, w - 90, 230}, this, -1, true);
    m_fileBox->setSubElement(true);
    m_fileBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_fileBox->grab();
    m_fileNameText = m_environment->addStaticText(nullptr, {10, 30, w - 90, 50}, true, false, this, -1, false);
    m_fileNameText->setSubElement(true);
    m_fileNameText->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    m_fileNameText->grab();
    m_fileSystem = m_environment->getFileSystem();
    // This runs after m_fileSystem is set, because fillListBox returns early without it.
    fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog()
{
    for (IGUIElement* e : {static_cast<IGUIElement*>(m_closeButton), static_cast<IGUIElement*>(m_okButton),
                           static_cast<IGUIElement*>(m_cancelButton), static_cast<IGUIElement*>(m_fileBox),
                           static_cast<IGUIElement*>(m_fileNameText)})
        if (e) e->drop();
    if (m_fileList) m_fileList->drop();
}

IGUIButton* CGUIFileOpenDialog::getButton(int which) const
{
    return which == 0 ? m_closeButton : which == 1 ? m_okButton : which == 2 ? m_cancelButton : nullptr;
}

void CGUIFileOpenDialog::fillListBox()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // Without a skin there are no icons, so the list and the previous file list are left as they
    // are.
    if (!m_fileSystem || !m_fileBox || !skin) return;
    // The old list is released before the list box is cleared and refilled, so each row index
    // matches its m_fileList entry.
    if (m_fileList) m_fileList->drop();
    m_fileBox->clear();
    m_fileList = m_fileSystem->createFileList();
    if (m_fileList)
        for (uint32_t i = 0; i < m_fileList->getFileCount(); ++i)
            m_fileBox->addItem(core::stringc2stringw(m_fileList->getFileName(i)).c_str(),
                               int(skin->getIcon(m_fileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE)));
    if (m_fileNameText) m_fileNameText->setText(core::stringc2stringw(m_fileSystem->getWorkingDirectory()).c_str());
}

void CGUIFileOpenDialog::sendSelectedEvent() { sendToParent(this, EGUIE_FILE_SELECTED); }
void CGUIFileOpenDialog::sendCancelEvent() { sendToParent(this, EGUIE_DIALOG_CANCELLED); }

bool CGUIFileOpenDialog::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT) {
        IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
        case EGUIE_FOCUS_LOST: m_dragging = false; break;
        case EGUIE_BUTTON_CLICKED:
            if (caller && (caller == m_closeButton || caller == m_cancelButton)) {
                // grab keeps the dialog alive through remove, which takes it out of its parent, so
                // the code after it runs on a live object. drop then releases that extra
                // reference.
                grab();
                sendCancelEvent();
                remove();
                drop();
                return true;
            }
            // OK does nothing until a file, not a directory, has been chosen.
            if (caller && caller == m_okButton && !m_fileName.empty()) {
                grab();
                sendSelectedEvent();
                remove();
                drop();
                return true;
            }
            break;
        case EGUIE_LIST_BOX_CHANGED:
            if (m_fileList && m_fileSystem && m_fileBox) {
                const int selected = m_fileBox->getSelected();
                if (selected >= 0 && uint32_t(selected) < m_fileList->getFileCount()) {
                    // Choosing a directory clears the name, so OK cannot send a directory.
                    if (m_fileList->isDirectory(uint32_t(selected))) m_fileName.clear();
                    else m_fileName = core::stringc2stringw(m_fileList->getFullFileName(uint32_t(selected)));
                }
            }
            break;
        case EGUIE_LIST_BOX_SELECTED_AGAIN:
            if (m_fileList && m_fileSystem && m_fileBox) {
                const int selected = m_fileBox->getSelected();
                if (selected >= 0 && uint32_t(selected) < m_fileList->getFileCount()) {
                    // Selecting a file a second time only records it and consumes the event; the
                    // dialog stays open.
                    if (!m_fileList->isDirectory(uint32_t(selected))) {
                        m_fileName = core::stringc2stringw(m_fileList->getFullFileName(uint32_t(selected)));
                        return true;
                    }
                    const char* name = m_fileList->getFileName(uint32_t(selected));
                    // changeWorkingDirectoryTo receives getFileName rather than getFullFileName.
                    // The list is then rebuilt from the new working directory.
                    m_fileSystem->changeWorkingDirectoryTo(name ? name : "");
                    fillListBox();
                    m_fileName.clear();
                }
            }
            break;
        default: break;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        // A press starts a drag from this point and takes focus; losing focus ends the drag.
        case EMIE_LMOUSE_PRESSED_DOWN:
            m_dragStart = p;
            m_dragging = true;
            m_environment->setFocus(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP: m_dragging = false; return true;
        case EMIE_MOUSE_MOVED:
            if (!m_dragging) break;
            // A move that outsideDragArea rejects is swallowed without moving the dialog or
            // updating m_dragStart, so the next move is measured from the old point.
            if (m_parent && outsideDragArea(m_parent->getAbsoluteRect(), p)) return true;
            move(p - m_dragStart);
            m_dragStart = p;
            return true;
        case EMIE_MOUSE_WHEEL: {
            // When the list box passes the wheel back, the re-entered call sees m_wheeling and
            // answers false instead of recursing.
            if (!m_fileBox || m_wheeling) return false;
            m_wheeling = true;
            const bool taken = m_fileBox->onEvent(event);
            m_wheeling = false;
            return taken;
        }
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIFileOpenDialog::draw()
{
    if (!isVisible()) return;
    // The frame is drawn first, then the children on top of it.
    drawDialogFrame(this, m_text.c_str());
    IGUIElement::draw();
}

}  // namespace pravik::gui
