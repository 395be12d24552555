#pragma once
// The file open dialog: 350 x 250 centred in its parent, a list of the file system's working
// directory (empty on this platform, whose file lists read no directory) under a text showing
// the directory, OK, Cancel and a close button. A second click on a directory enters it (the
// file system's working directory changes for the whole program); OK with a chosen file sends
// EGUIE_FILE_SELECTED, Close and Cancel EGUIE_DIALOG_CANCELLED, and the dialog removes itself.

#include "engine/gui/IGUIFileOpenDialog.h"
#include "engine/io/IFileSystem.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik::io {
class IFileList;
}

namespace pravik::gui {

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

class CGUIFileOpenDialog : public IGUIFileOpenDialog {
public:
    CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, int id);
    ~CGUIFileOpenDialog() override;

    const wchar_t* getFileName() const override { return m_fileName.c_str(); }
    bool onEvent(const SEvent& event) override;
    void draw() override;

    void fillListBox();
    IGUIListBox* getFileBox() const { return m_fileBox; }
    IGUIStaticText* getFileNameText() const { return m_fileNameText; }
    IGUIButton* getButton(int which) const;  // 0 close, 1 OK, 2 Cancel

private:
    void sendSelectedEvent();
    void sendCancelEvent();

    core::position2d<int> m_dragStart{0, 0};
    core::stringw m_fileName;
    bool m_dragging = false;
    bool m_wheeling = false;  // the list hands a wheel it does not take back to the dialog
    IGUIButton* m_closeButton = nullptr;
    IGUIButton* m_okButton = nullptr;
    IGUIButton* m_cancelButton = nullptr;
    IGUIListBox* m_fileBox = nullptr;
    IGUIStaticText* m_fileNameText = nullptr;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    io::IFileList* m_fileList = nullptr;
};

// A dialog's place centred in its parent (the whole rectangle when there is none).
core::rect<int> centredIn(IGUIElement* parent, int width, int height);

}  // namespace pravik::gui
