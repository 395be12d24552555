/*
 * Implements the GUI environment, which is also the root element of its own tree. It holds counted
 * references on the driver, the OS operator, the skin, the element factories, the focused and
 * hovered elements and the open tool tip. postEventFromUser first refreshes the hovered element
 * and may move the focus on a left click or Tab. It then offers the event to the focused element
 * and, only if none is left, to the hovered one. drawAll fits the root to the render target, draws
 * the tree, and then creates a tool tip once the hover delay has passed.
 */
#include "engine/gui/CGUIEnvironment.h"

#include "engine/IOSOperator.h"
#include "engine/gui/CDefaultGUIElementFactory.h"
#include "engine/gui/CGUISkin.h"
#include "engine/gui/CGUIStaticText.h"
#include "engine/gui/IGUIElementFactory.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/os/Timer.h"
#include "engine/video/IVideoDriver.h"

#include <cstring>

namespace pravik::gui {

namespace {

// Gives the root rectangle anchored at the origin with the target's size; for example, an 800x600
// target gives (0,0,800,600). With no driver or no render target the rectangle is empty.
core::rect<int> screenRect(video::IVideoDriver* driver)
{
    if (!driver || !driver->getCurrentRenderTarget()) return {0, 0, 0, 0};
    const core::dimension2d<int>& size = driver->getCurrentRenderTarget()->getSize();
    return {0, 0, size.Width, size.Height};
}

// All other event fields are zeroed. Caller is the element being notified and element is the other
// party, such as the old or new focus.
SEvent guiEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_TYPE kind)
{
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = caller;
    e.GUIEvent.Element = element;
    e.GUIEvent.EventType = kind;
    return e;
}

}  // namespace

// The caller receives the only reference and releases it with drop.
IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* op)
{
    return new CGUIEnvironment(fileSystem, driver, op);
}

CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* op)
    : IGUIElement(EGUIET_ELEMENT, nullptr, nullptr, 0, screenRect(driver)), m_driver(driver), m_fileSystem(fileSystem),
      m_operator(op)
{
    if (m_driver) m_driver->grab();
    if (m_operator) m_operator->grab();
    // The root's environment is itself, with no grab taken, so this self-reference never keeps the
    // object alive.
    m_environment = this;
    // Makes the root a tab group, so Tab cycling between groups has a top level to fall back to.
    setTabGroup(true);

    // Registered first, so it sits at index 0, which getDefaultGUIElementFactory returns. The
    // vector's grab keeps it alive after the local drop.
    IGUIElementFactory* factory = new CDefaultGUIElementFactory(this);
    registerGUIElementFactory(factory);
    factory->drop();

    // Must come before createSkin, which reads the built-in font and, for a bitmap font, that
    // font's sprite bank.
    loadBuiltInFont();

    // setSkin grabs the skin, so after the drop below the environment holds the only reference.
    IGUISkin* skin = createSkin(EGST_WINDOWS_METALLIC);
    setSkin(skin);
    skin->drop();
}

CGUIEnvironment::~CGUIEnvironment()
{
    // The hovered element is dropped only when it is not the root, matching updateHoveredElement,
    // which never grabs this.
    if (m_hovered && m_hovered != this) m_hovered->drop();
    m_hovered = nullptr;
    if (m_driver) m_driver->drop();
    if (m_focus) m_focus->drop();
    m_focus = nullptr;
    if (m_toolTip) m_toolTip->drop();
    m_toolTip = nullptr;
    if (m_operator) m_operator->drop();
    if (m_skin) m_skin->drop();
    for (SSpriteBank& b : m_banks) b.bank->drop();
    for (SFont& f : m_fonts) f.font->drop();
    releaseTrueTypeCaches();
    for (IGUIElementFactory* f : m_factories) f->drop();
    m_fileSystem.reset();
}

// The new operator is grabbed before the old one is dropped, so passing the current operator again
// cannot free it in between.
void CGUIEnvironment::setOSOperator(IOSOperator* op)
{
    if (op) op->grab();
    if (m_operator) m_operator->drop();
    m_operator = op;
}

// --- focus ---------------------------------------------------------------------------------

bool CGUIEnvironment::setFocus(IGUIElement* element)
{
    // Refocusing the current element does nothing and returns false. Passing the root means
    // clearing the focus.
    if (element == m_focus) return false;
    if (element == this) element = nullptr;
    // The grab keeps the element alive through both notices; each early return below gives it
    // back.
    if (element) element->grab();
    // The old focus can veto by handling FOCUS_LOST, that is by returning true, and then the focus
    // stays where it was.
    if (m_focus && m_focus->onEvent(guiEvent(m_focus, element, EGUIE_FOCUS_LOST))) {
        if (element) element->drop();
        return false;
    }
    // The new element can also refuse by handling FOCUSED. In that case m_focus is unchanged and
    // keeps its own grab.
    if (element && element->onEvent(guiEvent(element, m_focus, EGUIE_FOCUSED))) {
        element->drop();
        return false;
    }
    // On success, the grab taken above becomes the one that m_focus holds.
    if (m_focus) m_focus->drop();
    m_focus = element;
    return true;
}

// Clears the focus whatever element is passed. Only when element is the current focus does it get
// a FOCUS_LOST notice, which it can veto. With nothing focused the call reports success.
bool CGUIEnvironment::removeFocus(IGUIElement* element)
{
    if (!m_focus) return true;
    if (element == m_focus && m_focus->onEvent(guiEvent(m_focus, nullptr, EGUIE_FOCUS_LOST))) return false;
    m_focus->drop();
    m_focus = nullptr;
    return true;
}

// --- events --------------------------------------------------------------------------------

bool CGUIEnvironment::postEventFromUser(const SEvent& event)
{
    switch (event.EventType) {
    case EET_MOUSE_INPUT_EVENT: {
        // Runs on every mouse event before dispatch, so leave and hover notices and the tool tip
        // timing come before the event itself.
        updateHoveredElement({event.MouseInput.X, event.MouseInput.Y});
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) {
            // A left press moves the focus to the hovered element, or clears it when the root is
            // hovered. The result is ignored, so a veto leaves the focus as it was.
            if ((m_hovered && m_hovered != m_focus) || !m_focus) setFocus(m_hovered);
        }
        if (m_focus) {
            // The focused element sees the event first. If it declines while it is still focused,
            // the event stops there; the hovered element gets a turn only if handling cleared the
            // focus.
            if (m_focus->onEvent(event)) return true;
            if (m_focus) return false;
        }
        return m_hovered ? m_hovered->onEvent(event) : false;
    }
    case EET_KEY_INPUT_EVENT: {
        // On Tab key-down, Shift searches backwards and Control moves between tab groups. The key
        // counts as handled only if the focus actually changed; otherwise it goes on to the
        // focused element.
        if (event.KeyInput.PressedDown && event.KeyInput.Key == KEY_TAB) {
            IGUIElement* next = getNextElement(event.KeyInput.Shift, event.KeyInput.Control);
            if (next && next != m_focus && setFocus(next)) return true;
        }
        return m_focus ? m_focus->onEvent(event) : false;
    }
    default: return false;
    }
}

bool CGUIEnvironment::onEvent(const SEvent& event)
{
    // Input events are never forwarded. Neither are GUI events whose caller is the root, such as
    // the hovered and left notices the root sends to itself.
    if (m_userReceiver && event.EventType != EET_MOUSE_INPUT_EVENT && event.EventType != EET_KEY_INPUT_EVENT &&
        !(event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this))
        return m_userReceiver->onEvent(event);
    return false;
}

// Keeps a grab on the hovered element unless it is the root. The new element is grabbed before the
// previous one is dropped, so an unchanged hover never reaches a count of zero in between.
void CGUIEnvironment::updateHoveredElement(core::position2d<int> pos)
{
    IGUIElement* last = m_hovered;
    m_lastHoveredMousePos = pos;
    m_hovered = getElementFromPoint(pos);
    if (m_hovered) {
        const unsigned now = os::Timer::getTime();
        if (m_hovered != this) m_hovered->grab();
        // Notices are sent only when the hovered element changes: LEFT to the old one, then
        // HOVERED to the new one.
        if (m_hovered != last) {
            if (last) last->onEvent(guiEvent(last, nullptr, EGUIE_LEFT));
            // Moving off an element closes any open tool tip. makeToolTip measures m_toolTipDelay
            // from the enter time set here.
            if (m_toolTip) {
                m_toolTip->remove();
                m_toolTip->drop();
                m_toolTip = nullptr;
                m_toolTipEnterTime += 500;
            } else if (now - m_toolTipEnterTime < m_toolTipEnterTime) {
                // Hovering again soon after a tool tip: the next one comes sooner.
                m_toolTipEnterTime += 500;
            } else {
                m_toolTipEnterTime = now;
            }
            m_hovered->onEvent(guiEvent(m_hovered, nullptr, EGUIE_HOVERED));
        }
    }
    // Releases the grab on the previous hover. When nothing is hovered now, m_hovered is null and
    // holds no grab.
    if (last && last != this) last->drop();
}

IGUIElement* CGUIEnvironment::getNextElement(bool reverse, bool group)
{
    // The search starts from the focus's tab group, or from the root when nothing is focused or
    // group cycling is asked for.
    IGUIElement* start = m_focus ? m_focus->getTabGroup() : nullptr;
    int startOrder = -1;
    if (group && start) {
        startOrder = start->getTabOrder();
    } else if (m_focus && !m_focus->isTabGroup()) {
        // A focus with no tab order (-1) borrows the order of its nearest ancestor that has one.
        startOrder = m_focus->getTabOrder();
        for (IGUIElement* e = m_focus; startOrder == -1 && e->getParent();) {
            e = e->getParent();
            startOrder = e->getTabOrder();
        }
    }
    if (group || !start) start = this;
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    start->getNextElement(startOrder, reverse, group, first, closest, false);
    // The nearest candidate wins, then the first one found; when neither exists, group cycling
    // falls back to the root.
    if (closest) return closest;
    if (first) return first;
    return group ? this : nullptr;
}

// --- skin, search, tree ----------------------------------------------------------------------

void CGUIEnvironment::setSkin(IGUISkin* skin)
{
    // Returns early for the same pointer, so setting the current skin again never drops it to
    // zero.
    if (skin == m_skin) return;
    if (skin) skin->grab();
    if (m_skin) m_skin->drop();
    m_skin = skin;
}

// Returns a new skin with one reference for the caller to drop. It takes the built-in font as its
// default font, and that font's sprite bank only for a bitmap font.
IGUISkin* CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type)
{
    CGUISkin* skin = new CGUISkin(type, m_driver);
    IGUIFont* builtIn = getBuiltInFont();
    skin->setFont(builtIn, EGDF_DEFAULT);
    if (builtIn && builtIn->getType() == EGFT_BITMAP)
        skin->setSpriteBank(static_cast<IGUIFontBitmap*>(builtIn)->getSpriteBank());
    else skin->setSpriteBank(nullptr);
    return skin;
}

// Depth-first search, parents before children, starting from the root when start is null. The
// first match wins: the root has id 0, so a search for 0 returns the root even if a child also has
// id 0.
IGUIElement* CGUIEnvironment::getElementById(int id, IGUIElement* start)
{
    if (!start) start = this;
    if (start->getID() == id) return start;
    for (IGUIElement* child : start->getChildren())
        if (IGUIElement* found = getElementById(id, child)) return found;
    return nullptr;
}

IGUIElement* CGUIEnvironment::getElementByName(const char* name, IGUIElement* start)
{
    if (!start) start = this;
    // A null name is compared as an empty name. The match is case-sensitive.
    if (std::strcmp(start->getName(), name ? name : "") == 0) return start;
    for (IGUIElement* child : start->getChildren())
        if (IGUIElement* found = getElementByName(name, child)) return found;
    return nullptr;
}

void CGUIEnvironment::clear()
{
    // The focus and hover grabs are released before the children are removed. Each remove takes
    // the last child out of m_children, which ends the loop.
    if (m_focus) m_focus->drop();
    m_focus = nullptr;
    if (m_hovered && m_hovered != this) m_hovered->drop();
    m_hovered = nullptr;
    while (!m_children.empty()) m_children.back()->remove();
}

// --- drawing -------------------------------------------------------------------------------

void CGUIEnvironment::drawAll()
{
    if (m_driver && m_driver->getCurrentRenderTarget()) {
        const core::dimension2d<int>& size = m_driver->getCurrentRenderTarget()->getSize();
        // Resizes the root whenever its lower-right corner differs from the target's size, keeping
        // the upper-left corner.
        if (m_absoluteRect.LowerRightCorner != core::position2d<int>(size.Width, size.Height)) {
            m_desiredRect.LowerRightCorner = {size.Width, size.Height};
            m_absoluteRect = m_desiredRect;
            m_absoluteClippingRect = m_desiredRect;
            updateAbsolutePosition();
        }
    }
    // The open tool tip becomes the last child, so it is drawn over everything else.
    if (m_toolTip) bringToFront(m_toolTip);
    draw();
    // This runs after draw, so a tool tip created here is first drawn on the next frame.
    OnPostRender(os::Timer::getTime());
}

void CGUIEnvironment::OnPostRender(unsigned timeMs)
{
    makeToolTip(timeMs);
    IGUIElement::OnPostRender(timeMs);
}

void CGUIEnvironment::makeToolTip(unsigned timeMs)
{
    // At most one tip exists. None is made before the delay has passed, for a hovered root or
    // nothing hovered, for empty tip text, or when the skin has no tool tip font.
    if (timeMs - m_toolTipEnterTime < m_toolTipDelay || !m_hovered || m_hovered == this || m_toolTip ||
        m_hovered->getToolTipText().empty() || !m_skin || !m_skin->getFont(EGDF_TOOLTIP))
        return;
    IGUIFont* font = m_skin->getFont(EGDF_TOOLTIP);
    const core::dimension2d<int> d = font->getDimension(m_hovered->getToolTipText().c_str());
    const int dx = m_skin->getSize(EGDS_TEXT_DISTANCE_X);
    const int dy = m_skin->getSize(EGDS_TEXT_DISTANCE_Y);
    const int x = m_lastHoveredMousePos.X, y = m_lastHoveredMousePos.Y;
    // Places the tip above the cursor with the skin distances as padding; for example, cursor
    // (100,200), text 60x14 and dx=dy=2 give (100,181,164,198).
    core::rect<int> r(x, y - (d.Height + 2 * dy) - 1, x + d.Width + 2 * dx, y - 2);

    const core::rect<int>& root = m_absoluteRect;
    // The tip is shifted back only when it fits inside the root. Right and bottom are corrected
    // first and left and top last, so the top-left edge wins.
    if (r.getWidth() <= root.getWidth() && r.getHeight() <= root.getHeight()) {
        if (r.LowerRightCorner.X > root.LowerRightCorner.X)
            r -= core::position2d<int>(r.LowerRightCorner.X - root.LowerRightCorner.X, 0);
        if (r.LowerRightCorner.Y > root.LowerRightCorner.Y)
            r -= core::position2d<int>(0, r.LowerRightCorner.Y - root.LowerRightCorner.Y);
        if (r.UpperLeftCorner.X < root.UpperLeftCorner.X)
            r += core::position2d<int>(root.UpperLeftCorner.X - r.UpperLeftCorner.X, 0);
        if (r.UpperLeftCorner.Y < root.UpperLeftCorner.Y)
            r += core::position2d<int>(0, root.UpperLeftCorner.Y - r.UpperLeftCorner.Y);
    }

    IGUIStaticText* tip = addStaticText(m_hovered->getToolTipText().c_str(), r, true, true, this, -1, true);
    tip->setOverrideColor(m_skin->getColor(EGDC_TOOLTIP));
    tip->setBackgroundColor(m_skin->getColor(EGDC_TOOLTIP_BACKGROUND));
    tip->setOverrideFont(font);
    // As a sub element the tip is left out of saved GUI files.
    tip->setSubElement(true);
    // addStaticText returns a borrowed pointer. This grab is the one m_toolTip holds, and it is
    // released by updateHoveredElement or by the destructor.
    tip->grab();
    m_toolTip = tip;

    core::rect<int> sized = tip->getRelativeRect();
    // Shrinks the height to the height of the wrapped text, keeping the top edge in place.
    sized.LowerRightCorner.Y = sized.UpperLeftCorner.Y + tip->getTextHeight();
    tip->setRelativePosition(sized);
}

// --- creators and factories ------------------------------------------------------------------

IGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text, const core::rect<int>& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, int id, bool fillBackground)
{
    CGUIStaticText* t = new CGUIStaticText(text, border, this, parent ? parent : this, id, rectangle, fillBackground);
    t->setWordWrap(wordWrap);
    // The parent keeps the new element, so the returned pointer is borrowed from it.
    t->drop();
    return t;
}

void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factory)
{
    // Null is ignored. A factory registered twice is stored and grabbed twice.
    if (!factory) return;
    factory->grab();
    m_factories.push_back(factory);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(unsigned index) const
{
    // An index out of range gives null.
    return index < m_factories.size() ? m_factories[index] : nullptr;
}

IGUIElement* CGUIEnvironment::addGUIElement(const char* typeName, IGUIElement* parent)
{
    for (IGUIElementFactory* factory : m_factories)
        if (IGUIElement* e = factory->addGUIElement(typeName, parent ? parent : this)) return e;
    return nullptr;
}

}  // namespace pravik::gui
