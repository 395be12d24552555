/*
 * Turns an element kind, given as an enum or as a name, into one call on the environment's
 * matching creator. Each call passes fixed defaults: a 100×100 rectangle at (0,0) where a
 * rectangle is taken, id -1, and null text, textures or images. Name lookup walks
 * GUIElementTypeNames with an exact strcmp, and the matching index is the kind, so that table's
 * order must follow EGUI_ELEMENT_TYPE. Creating by name goes through getTypeFromName and then the
 * enum switch. The index accessors check against EGUIET_COUNT and return EGUIET_ELEMENT or null
 * when out of range.
 */
#include "engine/gui/CDefaultGUIElementFactory.h"

#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUICheckBox.h"
#include "engine/gui/IGUIColorSelectDialog.h"
#include "engine/gui/IGUIComboBox.h"
#include "engine/gui/IGUIContextMenu.h"
#include "engine/gui/IGUIEditBox.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFileOpenDialog.h"
#include "engine/gui/IGUIImage.h"
#include "engine/gui/IGUIInOutFader.h"
#include "engine/gui/IGUIListBox.h"
#include "engine/gui/IGUIMeshViewer.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISpinBox.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/gui/IGUITabControl.h"
#include "engine/gui/IGUITable.h"
#include "engine/gui/IGUIToolBar.h"
#include "engine/gui/IGUIWindow.h"

#include <cstring>

namespace pravik::gui {

IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent)
{
    // This one box is shared by every kind below that takes a rectangle.
    const core::rect<int> r(0, 0, 100, 100);
    switch (type) {
    case EGUIET_BUTTON: return m_environment->addButton(r, parent, -1, nullptr, nullptr);
    case EGUIET_CHECK_BOX: return m_environment->addCheckBox(false, r, parent, -1, nullptr);
    case EGUIET_COMBO_BOX: return m_environment->addComboBox(r, parent, -1);
    case EGUIET_EDIT_BOX: return m_environment->addEditBox(nullptr, r, true, parent, -1);
    case EGUIET_IN_OUT_FADER: return m_environment->addInOutFader(nullptr, parent, -1);
    // The image kind takes a position, not a rectangle, and gets no texture.
    case EGUIET_IMAGE: return m_environment->addImage(nullptr, {0, 0}, true, parent, -1, nullptr);
    case EGUIET_LIST_BOX: return m_environment->addListBox(r, parent, -1, false);
    case EGUIET_SCROLL_BAR: return m_environment->addScrollBar(false, r, parent, -1);
    // The spin box is the only kind given starting text.
    case EGUIET_SPIN_BOX: return m_environment->addSpinBox(L"0.0", r, parent, -1);
    case EGUIET_STATIC_TEXT: return m_environment->addStaticText(nullptr, r, false, true, parent, -1, false);
    case EGUIET_CONTEXT_MENU: return m_environment->addContextMenu(r, parent, -1);
    // Menu, modal screen and tool bar take no rectangle, so they size themselves from the parent.
    case EGUIET_MENU: return m_environment->addMenu(parent, -1);
    case EGUIET_FILE_OPEN_DIALOG: return m_environment->addFileOpenDialog(nullptr, true, parent, -1);
    case EGUIET_COLOR_SELECT_DIALOG: return m_environment->addColorSelectDialog(nullptr, true, parent, -1);
    case EGUIET_MESH_VIEWER: return m_environment->addMeshViewer(r, parent, -1, nullptr);
    case EGUIET_MESSAGE_BOX: return m_environment->addMessageBox(nullptr, nullptr, false, 0, parent, -1);
    case EGUIET_MODAL_SCREEN: return m_environment->addModalScreen(parent);
    case EGUIET_TAB: return m_environment->addTab(r, parent, -1);
    case EGUIET_TAB_CONTROL: return m_environment->addTabControl(r, parent, false, true, -1);
    case EGUIET_TABLE: return m_environment->addTable(r, parent, -1, false);
    case EGUIET_TOOL_BAR: return m_environment->addToolBar(parent, -1);
    case EGUIET_WINDOW: return m_environment->addWindow(r, false, nullptr, parent, -1);
    // Any kind without a case creates nothing and returns null, including EGUIET_ELEMENT itself.
    default: return nullptr;
    }
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const char* typeName, IGUIElement* parent)
{
    // A null or unknown name maps to EGUIET_ELEMENT, which falls to the default case, so nothing
    // is created.
    return addGUIElement(getTypeFromName(typeName), parent);
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(int index) const
{
    // The index is the enum value itself; e.g. -1 or EGUIET_COUNT gives EGUIET_ELEMENT.
    return index >= 0 && index < EGUIET_COUNT ? EGUI_ELEMENT_TYPE(index) : EGUIET_ELEMENT;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(int index) const
{
    // Indexes the name table directly, so entries 0 to EGUIET_COUNT-1 must all exist.
    return index >= 0 && index < EGUIET_COUNT ? GUIElementTypeNames[index] : nullptr;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const
{
    // Converts to int so the same bounds check applies to the enum form.
    return getCreateableGUIElementTypeName(int(type));
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getTypeFromName(const char* typeName)
{
    // A null name matches nothing.
    if (!typeName) return EGUIET_ELEMENT;
    // Stops at the first null entry, so the table must end with one. Matching is case-sensitive,
    // and on duplicate names the lower index wins.
    for (int i = 0; GUIElementTypeNames[i]; ++i)
        if (std::strcmp(GUIElementTypeNames[i], typeName) == 0) return EGUI_ELEMENT_TYPE(i);
    return EGUIET_ELEMENT;
}

}  // namespace pravik::gui
