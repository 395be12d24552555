#pragma once
// A dialog that lists the file system's working directory and reports a chosen file.

#include "engine/gui/IGUIElement.h"

namespace pravik::gui {

class IGUIFileOpenDialog : public IGUIElement {
public:
    IGUIFileOpenDialog(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_FILE_OPEN_DIALOG, environment, parent, id, rectangle)
    {
    }

    virtual const wchar_t* getFileName() const = 0;  // empty while none is chosen
};

}  // namespace pravik::gui
