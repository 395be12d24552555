/*
 * Each item keeps its text, flags and command id. An item may also have a sub-menu, which is
 * itself a CGUIContextMenu child of this menu, held by one reference. recalculateSize lays the
 * items out in the skin's menu font, resizes the menu and places each sub-menu beside its item;
 * draw repeats that layout whenever the font changes. Pointer moves go through highlight and a
 * left release through sendClick. Both first pass the point down to an open sub-menu and only then
 * test this menu's own rows. A selected item is reported as EGUIE_MENU_ITEM_SELECTED to the parent
 * or, without one, to the event parent.
 */
#include "engine/gui/CGUIContextMenu.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"

#include <algorithm>
#include <string>

namespace pravik::gui {

namespace {
// Appends the decimal index to a label: ("Text", 3) gives "Text3".
std::string indexed(const char* label, size_t i) { return label + std::to_string(i); }
}  // namespace

CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, int id,
                                 const core::rect<int>& rectangle, bool getFocus, bool allowFocus)
    : IGUIContextMenu(EGUIET_CONTEXT_MENU, environment, parent, id, rectangle), m_pos(rectangle.UpperLeftCorner),
      m_allowFocus(allowFocus)
{
    // Without a skin font this leaves the given rectangle as it is.
    recalculateSize();
    if (getFocus && m_environment) m_environment->setFocus(this);
    // Sub-menus are placed beside the menu, outside its rectangle, so children must not be clipped
    // to it.
    setNoClip(true);
}

CGUIContextMenu::~CGUIContextMenu()
{
    // Releases the reference each item holds on its sub-menu, then the grabbed font.
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->drop();
    if (m_lastFont) m_lastFont->drop();
}

IGUIFont* CGUIContextMenu::menuFont() const
{
    // Null when there is no environment or no skin.
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_MENU) : nullptr;
}

bool CGUIContextMenu::takeFont()
{
    IGUIFont* font = menuFont();
    // Also true when the font becomes null, so draw still calls recalculateSize, which then does
    // nothing.
    if (font == m_lastFont) return false;
    // The old font is released and the new one grabbed, so m_lastFont stays valid while it is kept
    // for comparison and drawing.
    if (m_lastFont) m_lastFont->drop();
    m_lastFont = font;
    if (font) font->grab();
    return true;
}

bool CGUIContextMenu::hasFocus() const
{
    // The environment's query takes a non-const element.
    return m_environment && m_environment->hasFocus(const_cast<CGUIContextMenu*>(this));
}

bool CGUIContextMenu::isMyself(IGUIElement* element) const
{
    // True for the menu itself and anything below it, such as a sub-menu.
    for (IGUIElement* e = element; e; e = e->getParent())
        if (e == this) return true;
    return false;
}

unsigned CGUIContextMenu::addItem(const wchar_t* text, int commandId, bool enabled, bool hasSubMenu, bool checked)
{
    SItem item;
    // A null text makes a separator, which is how addSeparator works.
    item.isSeparator = text == nullptr;
    item.text = text ? text : L"";
    item.enabled = enabled;
    item.checked = checked;
    item.commandId = commandId;
    if (hasSubMenu) {
        // The sub-menu is a child of this menu and takes the item's command id as its id. It
        // neither takes nor accepts the focus and starts hidden; the reference from new stays in
        // the item.
        item.subMenu = new CGUIContextMenu(m_environment, this, commandId, {0, 0, 100, 100}, false, false);
        item.subMenu->setVisible(false);
    }
    m_items.push_back(item);
    // Every add lays out the whole menu again.
    recalculateSize();
    return unsigned(m_items.size() - 1);
}

void CGUIContextMenu::addSeparator() { addItem(nullptr, -1, true, false, false); }

const wchar_t* CGUIContextMenu::getItemText(unsigned index) const
{
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

void CGUIContextMenu::setItemText(unsigned index, const wchar_t* text)
{
    if (index >= m_items.size()) return;
    m_items[index].text = text ? text : L"";
    recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(unsigned index) const { return index < m_items.size() && m_items[index].enabled; }

void CGUIContextMenu::setItemEnabled(unsigned index, bool enabled)
{
    if (index < m_items.size()) m_items[index].enabled = enabled;
}

bool CGUIContextMenu::isItemChecked(unsigned index) const { return index < m_items.size() && m_items[index].checked; }

void CGUIContextMenu::setItemChecked(unsigned index, bool checked)
{
    if (index < m_items.size()) m_items[index].checked = checked;
}

int CGUIContextMenu::getItemCommandId(unsigned index) const
{
    return index < m_items.size() ? m_items[index].commandId : -1;
}

void CGUIContextMenu::setItemCommandId(unsigned index, int id)
{
    if (index < m_items.size()) m_items[index].commandId = id;
}

IGUIContextMenu* CGUIContextMenu::getSubMenu(unsigned index) const
{
    return index < m_items.size() ? m_items[index].subMenu : nullptr;
}

void CGUIContextMenu::setSubMenu(unsigned index, CGUIContextMenu* menu)
{
    if (index >= m_items.size()) return;
    // The new menu is grabbed before the old one is dropped, so setting the same menu again never
    // frees it.
    if (menu) menu->grab();
    if (m_items[index].subMenu) m_items[index].subMenu->drop();
    m_items[index].subMenu = menu;
    if (menu) {
        menu->setVisible(false);
        // A sub-menu must not remove itself on losing the focus. If it held the focus, the focus
        // moves to this menu, since the sub-menu is now hidden.
        menu->m_allowFocus = false;
        if (m_environment && m_environment->getFocus() == menu) m_environment->setFocus(this);
    }
    recalculateSize();
}

void CGUIContextMenu::removeItem(unsigned index)
{
    if (index >= m_items.size()) return;
    // The item's reference on its sub-menu is released.
    if (m_items[index].subMenu) m_items[index].subMenu->drop();
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
    recalculateSize();
}

void CGUIContextMenu::removeAllItems()
{
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->drop();
    m_items.clear();
    recalculateSize();
}

void CGUIContextMenu::setEventParent(IGUIElement* parent)
{
    m_eventParent = parent;
    // Passed down to every sub-menu, to any depth.
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->setEventParent(parent);
}

bool CGUIContextMenu::hasOpenSubMenu() const
{
    for (const SItem& item : m_items)
        if (item.subMenu && item.subMenu->isVisible()) return true;
    return false;
}

void CGUIContextMenu::closeAllSubMenus()
{
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->setVisible(false);
}

void CGUIContextMenu::setVisible(bool visible)
{
    // Showing or hiding clears the highlight, restarts the highlight animation time and hides
    // every sub-menu.
    m_highlighted = -1;
    m_changeTime = os::Timer::getTime();
    closeAllSubMenus();
    IGUIElement::setVisible(visible);
}

core::rect<int> CGUIContextMenu::getHRect(unsigned item, const core::rect<int>& absolute) const
{
    // The hit row spans the full menu width from the item's posY for the item's height: a top at
    // 100, posY 3 and height 14 give rows 103 to 117.
    core::rect<int> r = absolute;
    r.UpperLeftCorner.Y += m_items[item].posY;
    r.LowerRightCorner.Y = r.UpperLeftCorner.Y + m_items[item].dim.Height;
    return r;
}

core::rect<int> CGUIContextMenu::getRect(unsigned item, const core::rect<int>& absolute) const
{
    core::rect<int> r = getHRect(item, absolute);
    // The text rectangle starts 20 px in, leaving a left gutter for the check mark.
    r.UpperLeftCorner.X += 20;
    return r;
}

void CGUIContextMenu::recalculateSize()
{
    IGUIFont* font = menuFont();
    // Without a menu font, sizes and position stay unchanged.
    if (!font) return;
    // Trace: "Open" 30 x 14, a separator and "Quit" 26 x 14 get dims 70 x 14, 100 x 10 and 66 x 14
    // at posY 3, 17 and 27. y ends at 41, the height is 46 and the width stays at the minimum 100.
    int width = 100, y = 3;
    for (SItem& item : m_items) {
        if (item.isSeparator) {
            // Separators are 10 px high and never widen the menu.
            item.dim = {100, 10};
        } else {
            item.dim = font->getDimension(item.text.c_str());
            item.dim.Width += 40;
            width = std::max(width, item.dim.Width);
        }
        item.posY = y;
        y = saturatingAdd(y, item.dim.Height);
    }
    // An empty menu is 3 + 5 = 8 high, raised to the 10 px minimum.
    const int height = std::max(saturatingAdd(y, 5), 10);
    const core::position2d<int> at = m_relativeRect.UpperLeftCorner;
    // The upper-left corner is kept; only the size changes.
    setRelativePosition({at.X, at.Y, saturatingAdd(at.X, width), saturatingAdd(at.Y, height)});
    for (SItem& item : m_items) {
        if (!item.subMenu) continue;
        // Each sub-menu keeps its own size and is placed 5 px inside this menu's right edge, level
        // with its item.
        const core::rect<int>& sub = item.subMenu->getAbsoluteRect();
        item.subMenu->setRelativePosition(
            {width - 5, item.posY, width - 5 + sub.getWidth(), saturatingAdd(item.posY, sub.getHeight())});
    }
}

bool CGUIContextMenu::highlight(const core::position2d<int>& p, bool canOpenSubMenu)
{
    // A sub-menu open beside its item gets the point first; only the first open one found is
    // asked.
    int fallback = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].subMenu && m_items[i].subMenu->isVisible()) {
            if (m_items[i].subMenu->highlight(p, canOpenSubMenu)) {
                // Keeps the owning item lit while the pointer is on one of the sub-menu's rows.
                m_highlighted = int(i);
                m_changeTime = os::Timer::getTime();
                return true;
            }
            // On a miss the item is remembered, so it stays lit if the pointer hits no row here
            // either.
            fallback = int(i);
            break;
        }
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Separator rows can be hit too; draw does not light them.
        if (!getHRect(unsigned(i), m_absoluteRect).isPointInside(p)) continue;
        m_highlighted = int(i);
        m_changeTime = os::Timer::getTime();
        // The hovered item's sub-menu opens at once when allowed, and every other sub-menu closes.
        for (size_t j = 0; j < m_items.size(); ++j) {
            if (!m_items[j].subMenu) continue;
            if (j != i) m_items[j].subMenu->setVisible(false);
            else if (canOpenSubMenu) m_items[j].subMenu->setVisible(true);
        }
        return true;
    }
    // Off every row, the highlight falls back to the item whose sub-menu is open, or -1; the
    // change time is left as it was.
    m_highlighted = fallback;
    return false;
}

int CGUIContextMenu::sendClick(const core::position2d<int>& p)
{
    // An open sub-menu decides first; a non-zero result there ends the click.
    for (SItem& item : m_items) {
        if (item.subMenu && item.subMenu->isVisible()) {
            if (const int r = item.subMenu->sendClick(p)) return r;
            break;
        }
    }
    // 0 when the point lies outside this menu or no valid item is lit.
    if (!isPointInside(p) || m_highlighted < 0 || size_t(m_highlighted) >= m_items.size()) return 0;
    const SItem& item = m_items[size_t(m_highlighted)];
    // Disabled items, separators and items with a sub-menu give 2, which keeps the menu open.
    if (!item.enabled || item.isSeparator || item.subMenu) return 2;
    const SEvent e = makeGUIEvent(this, nullptr, EGUIE_MENU_ITEM_SELECTED);
    // The parent receives the event directly; the event parent gets it only when there is no
    // parent.
    if (m_parent) m_parent->onEvent(e);
    else if (m_eventParent) m_eventParent->onEvent(e);
    return 1;
}

bool CGUIContextMenu::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this) {
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST) {
            // A menu allowed the focus that loses it to something outside itself hands its parent
            // on as event parent and removes itself. Sub-menus have m_allowFocus false, so only
            // free-standing menus do this.
            if (!isMyself(event.GUIEvent.Element) && m_allowFocus) {
                setEventParent(m_parent);
                remove();
                return false;
            }
        } else if (event.GUIEvent.EventType == EGUIE_FOCUSED) {
            // A menu not allowed the focus consumes the focus event.
            if (!m_allowFocus) return true;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        // Presses are consumed without effect; clicks act on release.
        case EMIE_LMOUSE_PRESSED_DOWN: return true;
        case EMIE_LMOUSE_LEFT_UP: {
            grab();  // giving up the focus may remove the menu
            const int r = sendClick(p);
            // After a reported click or a miss the focus is given up, which through the focus-lost
            // branch above removes a free-standing menu. An unselectable item keeps the menu open.
            if ((r == 0 || r == 1) && hasFocus()) m_environment->removeFocus(this);
            drop();
            return true;
        }
        case EMIE_MOUSE_MOVED:
            // Hover acts only while this menu holds the focus, and it may open sub-menus.
            if (hasFocus()) highlight(p, true);
            return true;
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIContextMenu::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    // Lays the menu out again when the skin's menu font changed since the last draw.
    if (takeFont()) recalculateSize();
    IGUIFont* font = m_lastFont;
    IGUISpriteBank* bank = skin->getSpriteBank();
    skin->draw3DMenuPane(this, m_absoluteRect, nullptr);
    const unsigned now = os::Timer::getTime();
    const int left = m_absoluteRect.UpperLeftCorner.X, right = m_absoluteRect.LowerRightCorner.X;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SItem& item = m_items[i];
        const int y = m_absoluteRect.UpperLeftCorner.Y + item.posY;
        if (item.isSeparator) {
            // Separators are two 1 px lines, shadow above highlight, inset 5 px from each side.
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), {left + 5, y + 3, right - 5, y + 4}, nullptr);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT), {left + 5, y + 4, right - 5, y + 5},
                                  nullptr);
            continue;
        }
        const core::rect<int> r = getRect(unsigned(i), m_absoluteRect);
        const bool lit = int(i) == m_highlighted;
        // Only an enabled lit item gets the highlight bar, spanning the menu width less 5 px on
        // each side.
        if (lit && item.enabled)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGHLIGHT),
                                  {left + 5, r.UpperLeftCorner.Y, right - 5, r.LowerRightCorner.Y}, nullptr);
        // Disabled wins over lit: a lit disabled item is drawn in gray text.
        const video::SColor color = !item.enabled ? skin->getColor(EGDC_GRAY_TEXT)
                                    : lit         ? skin->getColor(EGDC_HIGHLIGHT_TEXT)
                                                  : skin->getColor(EGDC_BUTTON_TEXT);
        if (font) font->draw(item.text.c_str(), r, color, false, true, nullptr);
        if (!bank) continue;
        // Sprites are centred on the row. The arrow sits about 8 px left of the right edge: (2 ×
        // 200 − 15) / 2 = 192 for an edge at 200. The check sits about 8 px left of the text
        // start, inside the 20 px gutter.
        const int midY = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
        // Only the lit item's sprites get the animation times.
        if (item.subMenu)
            bank->draw2DSprite(skin->getIcon(EGDI_CURSOR_RIGHT), {(2 * r.LowerRightCorner.X - 15) / 2, midY}, nullptr,
                               color, lit ? m_changeTime : 0, lit ? now : 0, lit, true);
        if (item.checked)
            bank->draw2DSprite(skin->getIcon(EGDI_CHECK_BOX_CHECKED), {(2 * r.UpperLeftCorner.X - 15) / 2, midY},
                               nullptr, color, lit ? m_changeTime : 0, lit ? now : 0, lit, true);
    }
    IGUIElement::draw();
}

void CGUIContextMenu::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addPosition2d("Position", m_pos);
    // Written only when the parent is a menu: the index of the item holding this menu, or the
    // parent's item count when none holds it.
    if (m_parent && (m_parent->getType() == EGUIET_CONTEXT_MENU || m_parent->getType() == EGUIET_MENU)) {
        const auto* parent = static_cast<const CGUIContextMenu*>(m_parent);
        size_t index = 0;
        while (index < parent->m_items.size() && parent->m_items[index].subMenu != this) ++index;
        out->addInt("ParentItem", int(index));
    }
    out->addInt("ItemCount", int(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SItem& item = m_items[i];
        // A separator stores only its flag.
        out->addBool(indexed("IsSeparator", i).c_str(), item.isSeparator);
        if (item.isSeparator) continue;
        out->addString(indexed("Text", i).c_str(), item.text.c_str());
        out->addInt(indexed("CommandID", i).c_str(), item.commandId);
        out->addBool(indexed("Enabled", i).c_str(), item.enabled);
        out->addBool(indexed("Checked", i).c_str(), item.checked);
    }
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_pos = in->getPosition2d("Position");
    if (m_parent && (m_parent->getType() == EGUIET_CONTEXT_MENU || m_parent->getType() == EGUIET_MENU)) {
        const int item = in->getInt("ParentItem");
        // setSubMenu ignores an index past the parent's items, so a "ParentItem" equal to the
        // count links nothing.
        if (item >= 0) static_cast<CGUIContextMenu*>(m_parent)->setSubMenu(unsigned(item), this);
    }
    // Old items go, along with the references on their sub-menus; loaded items have no sub-menus.
    removeAllItems();
    const int count = in->getInt("ItemCount");
    // Only the items present are read: a count larger than the store is no promise.
    for (int i = 0; i < count; ++i) {
        const std::string separator = indexed("IsSeparator", size_t(i));
        if (!in->existsAttribute(separator.c_str())) break;
        // Appended directly and laid out once below, so a long list loads in linear time.
        SItem item;
        item.isSeparator = in->getBool(separator.c_str());
        if (!item.isSeparator) {
            item.text = in->getStringW(indexed("Text", size_t(i)).c_str());
            item.commandId = in->getInt(indexed("CommandID", size_t(i)).c_str());
            item.enabled = in->getBool(indexed("Enabled", size_t(i)).c_str());
            item.checked = in->getBool(indexed("Checked", size_t(i)).c_str());
        }
        m_items.push_back(item);
    }
    recalculateSize();
}

}  // namespace pravik::gui
