/*
 * Declares the abstract interface that ties the GUI together, and a free function that builds one
 * holding a single reference for the caller. Elements join the tree in two ways: the typed add
 * methods hang them under a given parent or the root, and registered factories build them by type
 * name. saveGUI and loadGUI move whole subtrees through files, and writeGUIElement and
 * readGUIElement handle one element block at a time. Fonts, TrueType fonts and sprite banks are
 * borrowed pointers that the caches keep, while createSkin and createGUIEnvironment return
 * references the caller must drop.
 */
#pragma once
// The GUI's centre: the root element, keyboard focus, hovered element and tool tip, the user
// input that becomes element events, the element creators and factories, the skin, and the
// caches of fonts, TrueType faces and sprite banks.

#include "engine/IReferenceCounted.h"
#include "engine/SEvent.h"
#include "engine/core/rect.h"
#include "engine/gui/EGUIElementTypes.h"
#include "engine/gui/IGUISkin.h"

#include <boost/intrusive_ptr.hpp>

namespace pravik {
class IEventReceiver;
class IOSOperator;
}  // namespace pravik

namespace pravik::io {
class IAttributes;
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
struct SAttributeReadWriteOptions;
template <class T, class B>
class IVuvXMLReader;
}  // namespace pravik::io

namespace pravik::video {
class ITexture;
class IVideoDriver;
}

namespace pravik::gui {

class IGUIButton;
class IGUICheckBox;
class IGUIColorSelectDialog;
class IGUIComboBox;
class IGUIContextMenu;
class IGUIEditBox;
class IGUIElement;
class IGUIElementFactory;
class IGUIFileOpenDialog;
class IGUIImage;
class IGUIInOutFader;
class IGUIListBox;
class IGUIMeshViewer;
class IGUIScrollBar;
class IGUISpinBox;
class IGUIFont;
class IGUISpriteBank;
class IGUIStaticText;
class IGUITTFont;
class IGUITab;
class IGUITabControl;
class IGUITable;
class IGUIToolBar;
class IGUIWindow;

// Inherits IReferenceCounted virtually, so an implementation that also reaches it through another
// base shares one counter, and the environment lives as long as references to it are held.
class IGUIEnvironment : public virtual IReferenceCounted {
public:
    virtual void drawAll() = 0;
    virtual bool setFocus(IGUIElement* element) = 0;  // false when refused or unchanged
    virtual IGUIElement* getFocus() const = 0;
    virtual bool removeFocus(IGUIElement* element) = 0;
    virtual bool hasFocus(IGUIElement* element) const = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    // Returns a const reference to the stored intrusive_ptr. Copying it adds a reference and
    // reading through it does not, and the reference is valid only while the environment exists.
    virtual const boost::intrusive_ptr<io::IFileSystem>& getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;
    virtual void clear() = 0;  // removes every element
    virtual bool postEventFromUser(const SEvent& event) = 0;
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
    virtual IGUISkin* getSkin() const = 0;
    virtual void setSkin(IGUISkin* skin) = 0;
    virtual IGUISkin* createSkin(EGUI_SKIN_TYPE type) = 0;  // the caller drops it
    // Every creator below defaults id to -1, so a search for -1 can match any element created
    // without an explicit id; give distinct ids to elements that must be found.
    virtual IGUIElement* getElementById(int id, IGUIElement* start = nullptr) = 0;
    virtual IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) = 0;

    // Resources: borrowed pointers, kept by the caches.
    virtual IGUIFont* getFont(const char* filename) = 0;
    // A TrueType font is requested by its source, either a file name or an already opened file,
    // plus a size. Both removeTTFont overloads take the same pair, so a removal names the size
    // that was used in the request.
    virtual IGUITTFont* getTTFont(const char* filename, unsigned size) = 0;
    virtual IGUITTFont* getTTFont(io::IReadFile* file, unsigned size) = 0;
    virtual bool removeTTFont(const char* filename, unsigned size) = 0;
    virtual bool removeTTFont(io::IReadFile* file, unsigned size) = 0;
    virtual bool removeTTFontFace(const char* filename) = 0;
    virtual bool removeTTFontFace(io::IReadFile* file) = 0;
    virtual IGUIFont* getBuiltInFont() const = 0;
    virtual IGUISpriteBank* getSpriteBank(const char* name) const = 0;
    // Pairs with getSpriteBank: a bank is made here under a name, filled through its getPositions
    // and getSprites lists and its texture methods, and found later by that name.
    virtual IGUISpriteBank* addEmptySpriteBank(const char* name) = 0;

    // A null parent in the creators and a null start in saveGUI both stand for this element.
    virtual IGUIElement* getRootGUIElement() = 0;

    // Creators: a null parent means the root; the element returned is owned by its parent.
    virtual IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<int>& rectangle, bool border = false,
                                          bool wordWrap = true, IGUIElement* parent = nullptr, int id = -1,
                                          bool fillBackground = false) = 0;
    virtual IGUIButton* addButton(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                  const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr) = 0;
    virtual IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<int>& rectangle,
                                        IGUIElement* parent = nullptr, int id = -1) = 0;
    // Sized by the texture (empty without one) at the position.
    virtual IGUIImage* addImage(const boost::intrusive_ptr<video::ITexture>& image, core::position2d<int> pos,
                                bool useAlphaChannel = true, IGUIElement* parent = nullptr, int id = -1,
                                const wchar_t* text = nullptr) = 0;
    // Sizes the image by the rectangle and passes no texture; IGUIImage::setImage can supply one
    // later.
    virtual IGUIImage* addImage(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                const wchar_t* text = nullptr) = 0;
    virtual IGUICheckBox* addCheckBox(bool checked, const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                      int id = -1, const wchar_t* text = nullptr) = 0;
    virtual IGUIListBox* addListBox(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                    bool drawBackground = false) = 0;
    virtual IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<int>& rectangle, bool border = true,
                                    IGUIElement* parent = nullptr, int id = -1) = 0;
    virtual IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<int>& rectangle,
                                    IGUIElement* parent = nullptr, int id = -1) = 0;
    // A null rectangle covers the render target.
    virtual IGUIInOutFader* addInOutFader(const core::rect<int>* rectangle = nullptr, IGUIElement* parent = nullptr,
                                          int id = -1) = 0;
    virtual IGUIComboBox* addComboBox(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1) = 0;
    // With modal set, a new modal screen under the parent becomes the parent first.
    virtual IGUIWindow* addWindow(const core::rect<int>& rectangle, bool modal = false, const wchar_t* text = nullptr,
                                  IGUIElement* parent = nullptr, int id = -1) = 0;
    // Unlike the other creators, the parent has no default, so every call names it.
    virtual IGUIElement* addModalScreen(IGUIElement* parent) = 0;
    // Flags are EMESSAGE_BOX_FLAG bits; null without a skin.
    virtual IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true,
                                      int flags = 1, IGUIElement* parent = nullptr, int id = -1) = 0;
    virtual IGUIMeshViewer* addMeshViewer(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                          const wchar_t* text = nullptr) = 0;
    // Takes no rectangle, so the implementation decides the dialog's position and size;
    // addColorSelectDialog, addMenu and addToolBar are the same.
    virtual IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr, int id = -1) = 0;
    virtual IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                        IGUIElement* parent = nullptr, int id = -1) = 0;
    // The argument order differs here: fillBackground and border come before id. A call written
    // like the other creators, with an int id third, still compiles by converting the id to bool
    // and leaves id at -1.
    virtual IGUITabControl* addTabControl(const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                          bool fillBackground = false, bool border = true, int id = -1) = 0;
    virtual IGUITab* addTab(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1) = 0;
    virtual IGUIContextMenu* addContextMenu(const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                            int id = -1) = 0;
    virtual IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, int id = -1) = 0;
    virtual IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, int id = -1) = 0;
    // As in addListBox, drawBackground comes after id.
    virtual IGUITable* addTable(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                bool drawBackground = false) = 0;

    virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
    virtual void registerGUIElementFactory(IGUIElementFactory* factory) = 0;
    virtual unsigned getRegisteredGUIElementFactoryCount() const = 0;
    // Indices are checked against getRegisteredGUIElementFactoryCount; when the count is 3,
    // indices 0 to 2 return factories and 3 returns null.
    virtual IGUIElementFactory* getGUIElementFactory(unsigned index) const = 0;  // null out of range
    virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;

    // GUI files: wide XML of element blocks, each with its attributes and its children's blocks.
    virtual bool saveGUI(const char* filename, IGUIElement* start = nullptr) = 0;  // null start: the root
    virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) = 0;
    virtual bool loadGUI(const char* filename, IGUIElement* parent = nullptr) = 0;
    virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) = 0;
    // Writes one element block, with its attributes and its children's blocks, through the given
    // XML writer; readGUIElement reads such blocks under parent.
    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) = 0;
    virtual void readGUIElement(io::IVuvXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent) = 0;
};

// A new environment with one reference for the caller.
IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* op);

}  // namespace pravik::gui
