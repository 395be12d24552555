// The environment's creators of windows, dialogs, menus, tabs and tables. Each makes its
// element under the parent (the root for null) and returns it borrowed, kept by the parent.
// A modal dialog asked for under a modal screen goes straight into it, so a saved modal dialog
// reloads as one screen and one dialog.

#include "engine/gui/CGUIColorSelectDialog.h"
#include "engine/gui/CGUIContextMenu.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/CGUIFileOpenDialog.h"
#include "engine/gui/CGUIMenu.h"
#include "engine/gui/CGUIMeshViewer.h"
#include "engine/gui/CGUIMessageBox.h"
#include "engine/gui/CGUIModalScreen.h"
#include "engine/gui/CGUITabControl.h"
#include "engine/gui/CGUITable.h"
#include "engine/gui/CGUIToolBar.h"
#include "engine/gui/CGUIWindow.h"

namespace pravik::gui {

namespace {
// Drops the creation reference, so the element is kept only by the parent it was built under. The
// returned pointer is borrowed and lives as long as the parent keeps it.
template <class T>
T* attached(T* element)
{
    element->drop();
    return element;
}
}  // namespace

IGUIWindow* CGUIEnvironment::addWindow(const core::rect<int>& rectangle, bool modal, const wchar_t* text,
                                       IGUIElement* parent, int id)
{
    parent = parent ? parent : this;
    // A modal window always gets a new modal screen, even when the parent already is one, unlike
    // the dialog creators below.
    if (modal) parent = addModalScreen(parent);
    auto* w = new CGUIWindow(this, parent, id, rectangle);
    if (text) w->setText(text);
    return attached(w);
}

IGUIElement* CGUIEnvironment::addModalScreen(IGUIElement* parent)
{
    return attached(new CGUIModalScreen(this, parent ? parent : this, -1));
}

IGUIWindow* CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal, int flags,
                                           IGUIElement* parent, int id)
{
    // Returns null without a skin, because the box's size comes from the skin.
    if (!m_skin) return nullptr;
    parent = parent ? parent : this;
    const int w = m_skin->getSize(EGDS_MESSAGE_BOX_WIDTH), h = m_skin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
    const core::rect<int>& p = parent->getAbsoluteRect();
    // Centring uses the parent's size before any modal screen is added; for example, a 800x600
    // parent and a 400x200 box give (200,200,600,400).
    const int x = (p.getWidth() - w) / 2, y = (p.getHeight() - h) / 2;
    if (modal) parent = addModalScreen(parent);
    return attached(new CGUIMessageBox(this, caption, text, flags, parent, id, {x, y, x + w, y + h}));
}

IGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::rect<int>& rectangle, IGUIElement* parent, int id,
                                               const wchar_t* text)
{
    auto* v = new CGUIMeshViewer(this, parent ? parent : this, id, rectangle);
    if (text) v->setText(text);
    return attached(v);
}

IGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent, int id)
{
    parent = parent ? parent : this;
    // A parent that is already a modal screen is reused rather than wrapped in another one.
    if (modal && parent->getType() != EGUIET_MODAL_SCREEN) parent = addModalScreen(parent);
    return attached(new CGUIFileOpenDialog(title, this, parent, id));
}

IGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                             int id)
{
    parent = parent ? parent : this;
    if (modal && parent->getType() != EGUIET_MODAL_SCREEN) parent = addModalScreen(parent);
    return attached(new CGUIColorSelectDialog(title, this, parent, id));
}

IGUITabControl* CGUIEnvironment::addTabControl(const core::rect<int>& rectangle, IGUIElement* parent,
                                               bool fillBackground, bool border, int id)
{
    return attached(new CGUITabControl(this, parent ? parent : this, rectangle, fillBackground, border, id));
}

IGUITab* CGUIEnvironment::addTab(const core::rect<int>& rectangle, IGUIElement* parent, int id)
{
    return attached(new CGUITab(-1, this, parent ? parent : this, rectangle, id));
}

IGUIContextMenu* CGUIEnvironment::addContextMenu(const core::rect<int>& rectangle, IGUIElement* parent, int id)
{
    return attached(new CGUIContextMenu(this, parent ? parent : this, id, rectangle, true, true));
}

IGUIContextMenu* CGUIEnvironment::addMenu(IGUIElement* parent, int id)
{
    parent = parent ? parent : this;
    const core::rect<int>& p = parent->getAbsoluteRect();
    // The menu is laid out over the parent's full size at the origin; for example, a 1024x768 root
    // gives (0,0,1024,768).
    return attached(new CGUIMenu(this, parent, id, {0, 0, p.getWidth(), p.getHeight()}));
}

IGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement* parent, int id)
{
    // The tool bar starts with a 10x10 rectangle.
    return attached(new CGUIToolBar(this, parent ? parent : this, id, {0, 0, 10, 10}));
}

IGUITable* CGUIEnvironment::addTable(const core::rect<int>& rectangle, IGUIElement* parent, int id, bool drawBackground)
{
    return attached(new CGUITable(this, parent ? parent : this, id, rectangle, true, drawBackground, false));
}

}  // namespace pravik::gui
