/*
 * Declares the environment, which serves both as the public GUI environment interface and as the
 * root element of its own tree. It keeps counted pointers to the driver, the OS operator, the
 * skin, the hovered and focused elements and the open tool tip. It also keeps caches of fonts,
 * TrueType faces, TrueType fonts per size and sprite banks, each a vector ordered by its record's
 * operator<. The element creators, GUI file reading and writing, and input handling are spread
 * over several implementation files but share this one state.
 */
#pragma once
// The environment is its own root element (kind 23, id 0, the render target's rectangle, a tab
// group): elements whose parent is the root hold no reference on the environment, and the
// environment's one count governs both.

#include "engine/gui/IGUIElement.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/IFileSystem.h"

#include <vector>

namespace pravik::gui {

class CGUITTFace;
class CGUITTFont;

class CGUIEnvironment : public IGUIEnvironment, public IGUIElement {
public:
    CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* op);
    ~CGUIEnvironment() override;

    void drawAll() override;
    bool setFocus(IGUIElement* element) override;
    // Returns a borrowed pointer, or null when nothing is focused. Focusing the root is stored as
    // null.
    IGUIElement* getFocus() const override { return m_focus; }
    bool removeFocus(IGUIElement* element) override;
    // True for null when nothing is focused. For the root it is always false, because setFocus
    // stores the root as null.
    bool hasFocus(IGUIElement* element) const override { return element == m_focus; }
    video::IVideoDriver* getVideoDriver() const override { return m_driver; }
    // The returned reference stays valid as long as the environment does.
    const boost::intrusive_ptr<io::IFileSystem>& getFileSystem() const override { return m_fileSystem; }
    IOSOperator* getOSOperator() const override { return m_operator; }
    // Passing null clears the operator.
    void setOSOperator(IOSOperator* op);  // for boxes made afterwards; grabbed
    void clear() override;
    bool postEventFromUser(const SEvent& event) override;
    // The receiver is not grabbed, so it must stay valid for as long as it is set.
    void setUserEventReceiver(IEventReceiver* receiver) override { m_userReceiver = receiver; }
    IGUISkin* getSkin() const override { return m_skin; }
    void setSkin(IGUISkin* skin) override;
    // The new skin carries one reference, which the caller must drop.
    IGUISkin* createSkin(EGUI_SKIN_TYPE type) override;
    IGUIElement* getElementById(int id, IGUIElement* start = nullptr) override;
    IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) override;

    IGUIFont* getFont(const char* filename) override;
    IGUITTFont* getTTFont(const char* filename, unsigned size) override;
    IGUITTFont* getTTFont(io::IReadFile* file, unsigned size) override;
    bool removeTTFont(const char* filename, unsigned size) override;
    bool removeTTFont(io::IReadFile* file, unsigned size) override;
    bool removeTTFontFace(const char* filename) override;
    bool removeTTFontFace(io::IReadFile* file) override;
    IGUIFont* getBuiltInFont() const override;
    IGUISpriteBank* getSpriteBank(const char* name) const override;
    IGUISpriteBank* addEmptySpriteBank(const char* name) override;

    IGUIElement* getRootGUIElement() override { return this; }
    // A null parent means the root, and text wraps by default.
    IGUIStaticText* addStaticText(const wchar_t* text, const core::rect<int>& rectangle, bool border = false,
                                  bool wordWrap = true, IGUIElement* parent = nullptr, int id = -1,
                                  bool fillBackground = false) override;
    IGUIButton* addButton(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                          const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr) override;
    IGUIScrollBar* addScrollBar(bool horizontal, const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                int id = -1) override;
    IGUIImage* addImage(const boost::intrusive_ptr<video::ITexture>& image, core::position2d<int> pos,
                        bool useAlphaChannel = true, IGUIElement* parent = nullptr, int id = -1,
                        const wchar_t* text = nullptr) override;
    IGUIImage* addImage(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                        const wchar_t* text = nullptr) override;
    IGUICheckBox* addCheckBox(bool checked, const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                              int id = -1, const wchar_t* text = nullptr) override;
    IGUIListBox* addListBox(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                            bool drawBackground = false) override;
    IGUIEditBox* addEditBox(const wchar_t* text, const core::rect<int>& rectangle, bool border = true,
                            IGUIElement* parent = nullptr, int id = -1) override;
    IGUISpinBox* addSpinBox(const wchar_t* text, const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                            int id = -1) override;
    IGUIInOutFader* addInOutFader(const core::rect<int>* rectangle = nullptr, IGUIElement* parent = nullptr,
                                  int id = -1) override;
    IGUIComboBox* addComboBox(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1) override;
    IGUIWindow* addWindow(const core::rect<int>& rectangle, bool modal = false, const wchar_t* text = nullptr,
                          IGUIElement* parent = nullptr, int id = -1) override;
    IGUIElement* addModalScreen(IGUIElement* parent) override;
    IGUIWindow* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true, int flags = 1,
                              IGUIElement* parent = nullptr, int id = -1) override;
    IGUIMeshViewer* addMeshViewer(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                                  const wchar_t* text = nullptr) override;
    IGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                          IGUIElement* parent = nullptr, int id = -1) override;
    IGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                IGUIElement* parent = nullptr, int id = -1) override;
    IGUITabControl* addTabControl(const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                  bool fillBackground = false, bool border = true, int id = -1) override;
    IGUITab* addTab(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1) override;
    IGUIContextMenu* addContextMenu(const core::rect<int>& rectangle, IGUIElement* parent = nullptr,
                                    int id = -1) override;
    IGUIContextMenu* addMenu(IGUIElement* parent = nullptr, int id = -1) override;
    IGUIToolBar* addToolBar(IGUIElement* parent = nullptr, int id = -1) override;
    IGUITable* addTable(const core::rect<int>& rectangle, IGUIElement* parent = nullptr, int id = -1,
                        bool drawBackground = false) override;

    // Returns the factory the constructor registered, or null if there are no factories.
    IGUIElementFactory* getDefaultGUIElementFactory() const override { return getGUIElementFactory(0); }
    void registerGUIElementFactory(IGUIElementFactory* factory) override;
    // Counts duplicate registrations separately.
    unsigned getRegisteredGUIElementFactoryCount() const override { return unsigned(m_factories.size()); }
    IGUIElementFactory* getGUIElementFactory(unsigned index) const override;
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) override;

    bool saveGUI(const char* filename, IGUIElement* start = nullptr) override;
    bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) override;
    bool loadGUI(const char* filename, IGUIElement* parent = nullptr) override;
    bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) override;
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) override;
    void readGUIElement(io::IVuvXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent) override;
    // The root's attributes: the skin's type and settings.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    // The root's handler: GUI events that reach it go to the user receiver.
    bool onEvent(const SEvent& event) override;
    // Creates any due tool tip before passing the time on to the base element.
    void OnPostRender(unsigned timeMs) override;

    // May return the root itself, or null when nothing is hovered.
    IGUIElement* getHoveredElement() const { return m_hovered; }
    IGUIStaticText* getToolTip() const { return m_toolTip; }
    // Read in the same timer units as those passed to OnPostRender.
    unsigned getToolTipEnterTime() const { return m_toolTipEnterTime; }

    // Cache records, each vector kept in ascending key order.
    struct SFont {
        core::stringc name;
        IGUIFont* font;
        // Equal names compare equal, so each name has one place in the ordering.
        bool operator<(const SFont& o) const { return name < o.name; }
    };
    struct SFace {
        core::stringc name;
        CGUITTFace* face;
        bool operator<(const SFace& o) const { return name < o.name; }
    };
    struct STTFont {
        core::stringc name;
        unsigned size;
        CGUITTFont* font;
        // Orders by name and then by size; for example ("a",12) < ("a",14) < ("b",8).
        bool operator<(const STTFont& o) const { return name != o.name ? name < o.name : size < o.size; }
    };
    struct SSpriteBank {
        core::stringc name;
        IGUISpriteBank* bank;
        bool operator<(const SSpriteBank& o) const { return name < o.name; }
    };

    // 'A'-'Z' lowered, every other byte kept; null is "".
    static core::stringc normalizeName(const char* name);

    using IGUIElement::getNextElement;

private:
    void loadBuiltInFont();
    void releaseTrueTypeCaches();
    void updateHoveredElement(core::position2d<int> pos);
    void makeToolTip(unsigned timeMs);
    // The using-declaration above keeps IGUIElement's getNextElement overloads callable next to
    // this one.
    IGUIElement* getNextElement(bool reverse, bool group);
    IGUITTFont* getTTFont(const core::stringc& key, const char* path, io::IReadFile* file, unsigned size);
    bool removeTTFont(const core::stringc& key, unsigned size);
    bool removeTTFontFace(const core::stringc& key);
    // The public overloads start this at depth 0, and each nested block adds one up to kMaxDepth.
    void readGUIElement(io::IVuvXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent, int depth);
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element, int depth);

    // Time at which the hover began, or a pushed-forward value; the tip delay is measured from it.
    unsigned m_toolTipEnterTime = 0;
    // Delay, in the units of os::Timer::getTime, that must pass from the enter time before a tip
    // is made.
    unsigned m_toolTipDelay = 1000;
    // Grabbed while open, and null otherwise.
    IGUIStaticText* m_toolTip = nullptr;
    // Each entry is grabbed, kept in registration order and dropped in the destructor.
    std::vector<IGUIElementFactory*> m_factories;
    std::vector<SFont> m_fonts;
    std::vector<STTFont> m_ttFonts;
    std::vector<SFace> m_faces;
    std::vector<SSpriteBank> m_banks;
    // Grabbed in the constructor when not null and dropped in the destructor.
    video::IVideoDriver* m_driver;
    // Grabbed unless it is the root itself, which is stored here without a grab.
    IGUIElement* m_hovered = nullptr;
    // Grabbed, and never the root.
    IGUIElement* m_focus = nullptr;
    // Last mouse position seen, used as the anchor of the tool tip.
    core::position2d<int> m_lastHoveredMousePos{0, 0};
    // Holds setSkin's grab.
    IGUISkin* m_skin = nullptr;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    // Borrowed and not grabbed.
    IEventReceiver* m_userReceiver = nullptr;
    // Grabbed when set, and may be null.
    IOSOperator* m_operator;
};

}  // namespace pravik::gui
