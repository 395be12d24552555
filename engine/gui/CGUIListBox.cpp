/*
 * Keeps a vector of text items, each with an optional icon and per-item colour overrides, and
 * draws them as fixed-height rows in a sunken pane with a vertical scroll bar child.
 * recalculateItemHeight takes the row height from the skin's default font, runs on every draw,
 * item change and reposition, and also sets the bar's range and visibility. Keyboard, mouse and
 * type-ahead search move the selection, changes are reported to the parent as GUI events, and
 * recalculateScrollPos brings the selected row into view when auto-scroll is on. Items and their
 * overrides round-trip through indexed attribute names.
 */
#include "engine/gui/CGUIListBox.h"

#include "engine/core/wcsicmp.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUISpriteBank.h"
#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"

#include <string>
#include <utility>

namespace pravik::gui {

namespace {

// These three tables are indexed by EGUI_LISTBOX_COLOR and must keep the order of its values up to
// EGUI_LBC_COUNT.
const char* const kUseLabels[] = {"UseColText", "UseColTextHl", "UseColIcon", "UseColIconHl"};
const char* const kColorLabels[] = {"ColText", "ColTextHl", "ColIcon", "ColIconHl"};
const EGUI_DEFAULT_COLOR kDefaultColors[] = {EGDC_BUTTON_TEXT, EGDC_HIGHLIGHT_TEXT, EGDC_ICON, EGDC_ICON_HIGHLIGHT};

constexpr int kFallbackScrollBarSize = 16;  // without a skin

// Guards every table lookup by colour kind: with an out-of-range kind the setters do nothing and
// the getters return a default colour.
bool validKind(EGUI_LISTBOX_COLOR kind) { return kind >= 0 && kind < EGUI_LBC_COUNT; }

// Item names carry the decimal index: "text0", "UseColText0", ...
std::string indexed(const char* label, size_t i) { return label + std::to_string(i); }

}  // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
                         bool clip, bool drawBack, bool moveOverSelect)
    : IGUIListBox(environment, parent, id, rectangle), m_drawBack(drawBack), m_moveOverSelect(moveOverSelect)
{
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    const int s = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : kFallbackScrollBarSize;
    const int w = m_relativeRect.getWidth(), h = m_relativeRect.getHeight();
    // The bar takes the rightmost s pixels over the full height. For example, a 200 by 100 box
    // with s = 16 gives the bar (184, 0, 200, 100) in the list's own coordinates. Its last
    // argument is the negation of clip, matching setNoClip below.
    m_scrollBar = new CGUIScrollBar(false, environment, this, 0, {w - s, 0, w, h}, !clip);
    m_scrollBar->setSubElement(true);
    m_scrollBar->setTabStop(false);
    m_scrollBar->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_scrollBar->setVisible(false);
    m_scrollBar->setPos(0);
    setNoClip(!clip);
    setTabStop(true);
    setTabOrder(-1);
    // In the constructor this runs this class's own override, which calls recalculateItemHeight
    // now that m_scrollBar exists.
    updateAbsolutePosition();
}

// Releases the scroll bar made with new in the constructor, the font grabbed by
// recalculateItemHeight and the bank grabbed by setSpriteBank.
CGUIListBox::~CGUIListBox()
{
    if (m_scrollBar) m_scrollBar->drop();
    if (m_font) m_font->drop();
    if (m_iconBank) m_iconBank->drop();
}

const wchar_t* CGUIListBox::getListItem(unsigned index) const
{
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

int CGUIListBox::getIcon(unsigned index) const { return index < m_items.size() ? m_items[index].icon : -1; }

unsigned CGUIListBox::addItem(const wchar_t* text, int icon)
{
    ListItem item;
    // A null text is stored as an empty string.
    item.text = text ? text : L"";
    item.icon = icon;
    m_items.push_back(item);
    recalculateItemHeight();
    // The icon column only ever widens. recalculateItemWidth keeps the largest width seen,
    // removing items never shrinks it, and only clear resets it.
    recalculateItemWidth(icon);
    return unsigned(m_items.size() - 1);
}

int CGUIListBox::insertItem(unsigned index, const wchar_t* text, int icon)
{
    // Indices past the end are clamped, so the item is appended, and the returned index says where
    // it went.
    if (index > m_items.size()) index = unsigned(m_items.size());
    ListItem item;
    item.text = text ? text : L"";
    item.icon = icon;
    m_items.insert(m_items.begin() + index, item);
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return int(index);
}

void CGUIListBox::setItem(unsigned index, const wchar_t* text, int icon)
{
    if (index >= m_items.size()) return;
    m_items[index].text = text ? text : L"";
    m_items[index].icon = icon;
    recalculateItemHeight();
    recalculateItemWidth(icon);
}

void CGUIListBox::removeItem(unsigned index)
{
    if (index >= m_items.size()) return;
    // Keeps m_selected on the same item: removing the selected item clears the selection, and
    // removing an earlier one shifts it down, so selection 5 becomes 4 when item 2 is removed.
    if (int(index) == m_selected) {
        m_selected = -1;
    } else if (m_selected >= 0 && int(index) < m_selected) {
        --m_selected;
        // This also restarts the clock used by selectNew's 500 ms repeat check and by the
        // highlighted icon's animation.
        m_selectTime = os::Timer::getTime();
    }
    m_items.erase(m_items.begin() + index);
    recalculateItemHeight();
}

void CGUIListBox::swapItems(unsigned index1, unsigned index2)
{
    if (index1 >= m_items.size() || index2 >= m_items.size()) return;
    // The selection stays on its index rather than following the item, and no sizes change, so
    // nothing is recalculated.
    std::swap(m_items[index1], m_items[index2]);
}

void CGUIListBox::clear()
{
    m_items.clear();
    m_itemsIconWidth = 0;
    m_selected = -1;
    // The scroll bar is always created in the constructor, so it is not checked for null here.
    m_scrollBar->setPos(0);
    recalculateItemHeight();
}

void CGUIListBox::setSelected(int index)
{
    // Any index out of range, every negative one included, clears the selection to -1; no event is
    // sent.
    m_selected = index >= 0 && index < int(m_items.size()) ? index : -1;
    m_selectTime = os::Timer::getTime();
    recalculateScrollPos();
}

void CGUIListBox::setSpriteBank(IGUISpriteBank* bank)
{
    // Grabbing before dropping keeps the bank alive when the bank already held is passed in again.
    if (bank) bank->grab();
    if (m_iconBank) m_iconBank->drop();
    m_iconBank = bank;
}

void CGUIListBox::setItemOverrideColor(unsigned index, video::SColor color)
{
    if (index >= m_items.size()) return;
    // Turns on all four colour kinds of the item at once, all with the same colour.
    for (auto& c : m_items[index].overrideColors) c = {true, color};
}

void CGUIListBox::setItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind, video::SColor color)
{
    if (index < m_items.size() && validKind(kind)) m_items[index].overrideColors[kind] = {true, color};
}

void CGUIListBox::clearItemOverrideColor(unsigned index)
{
    if (index >= m_items.size()) return;
    for (auto& c : m_items[index].overrideColors) c.use = false;
}

void CGUIListBox::clearItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind)
{
    if (index < m_items.size() && validKind(kind)) m_items[index].overrideColors[kind].use = false;
}

bool CGUIListBox::hasItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const
{
    return index < m_items.size() && validKind(kind) && m_items[index].overrideColors[kind].use;
}

video::SColor CGUIListBox::getItemOverrideColor(unsigned index, EGUI_LISTBOX_COLOR kind) const
{
    if (index >= m_items.size() || !validKind(kind)) return {};
    return m_items[index].overrideColors[kind].color;
}

video::SColor CGUIListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !validKind(kind)) return {};
    return skin->getColor(kDefaultColors[kind]);
}

// Gives the attribute names for one colour kind; for an invalid kind it returns false and leaves
// both outputs untouched.
bool CGUIListBox::getSerializationLabels(EGUI_LISTBOX_COLOR kind, const char*& useLabel, const char*& colorLabel)
{
    if (!validKind(kind)) return false;
    useLabel = kUseLabels[kind];
    colorLabel = kColorLabels[kind];
    return true;
}

void CGUIListBox::send(EGUI_EVENT_TYPE kind)
{
    // Without a parent the event goes nowhere.
    if (m_parent) m_parent->onEvent(makeGUIEvent(this, nullptr, kind));
}

void CGUIListBox::recalculateItemHeight()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* skinFont = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    // Only a change of skin font replaces the cached font and the row height. The new font is
    // grabbed and the old one dropped, so exactly one reference is held.
    if (m_font != skinFont) {
        if (m_font) m_font->drop();
        m_font = skinFont;
        m_itemHeight = 0;
        if (m_font) {
            // The row height is the height of "A" plus 4 pixels of padding; with no font it stays
            // 0.
            m_itemHeight = m_font->getDimension(L"A").Height + 4;
            m_font->grab();
        }
    }
    const long long total = (long long)m_itemHeight * (long long)m_items.size();
    // The product is taken in 64 bits and capped at 0x3fffffff, so neither the int total nor the
    // scroll maximum overflows; rows of 20 pixels and 30 items give 600.
    m_totalItemHeight = total > 0x3fffffffLL ? 0x3fffffff : int(total);
    // The maximum goes negative when every row fits, and the bar is then hidden.
    m_scrollBar->setMax(m_totalItemHeight - m_absoluteRect.getHeight());
    m_scrollBar->setVisible(m_totalItemHeight > m_absoluteRect.getHeight());
}

void CGUIListBox::recalculateItemWidth(int icon)
{
    // Only the rectangle of the first frame of the icon's sprite sets the width; unknown icons,
    // empty sprites and bad rectangle numbers are ignored.
    if (!m_iconBank || icon < 0) return;
    const auto& sprites = m_iconBank->getSprites();
    if (size_t(icon) >= sprites.size() || sprites[size_t(icon)].Frames.empty()) return;
    const unsigned rect = sprites[size_t(icon)].Frames[0].rectangleNumber;
    if (rect >= m_iconBank->getPositions().size()) return;
    const int w = m_iconBank->getPositions()[rect].getWidth();
    if (w > m_itemsIconWidth) m_itemsIconWidth = w;
}

void CGUIListBox::recalculateScrollPos()
{
    if (!m_autoScroll) return;
    const int pos = m_scrollBar->getPos();
    // With no selection the target is the end of the list; after the subtraction p is the row's
    // top relative to the visible window.
    long long p = m_selected < 0 ? m_totalItemHeight : (long long)m_selected * m_itemHeight;
    p -= pos;
    const int h = m_absoluteRect.getHeight();
    // A row above the view is scrolled up to its top, and a row below it is scrolled until its
    // bottom meets the box's bottom. For example, with height 100, rows of 20, scroll 0 and
    // selection 6, p = 120 > 80, so the new position is 0 + 120 + 20 - 100 = 40.
    if (p < 0) m_scrollBar->setPos(saturatingAdd(pos, p));
    else if (p > h - m_itemHeight) m_scrollBar->setPos(saturatingAdd(pos, p + m_itemHeight - h));
}

void CGUIListBox::selectNew(int y, bool onlyHover)
{
    const unsigned now = os::Timer::getTime();
    const int old = m_selected;
    if (m_itemHeight != 0)
        m_selected = int(((long long)y - m_absoluteRect.UpperLeftCorner.Y - 1 + m_scrollBar->getPos()) / m_itemHeight);
    // A point below the last row picks the last item, and one above the first row picks the first.
    if (m_selected < 0) m_selected = 0;
    else if (m_selected >= int(m_items.size())) m_selected = int(m_items.size()) - 1;
    recalculateScrollPos();
    // A release on the same item within 500 ms of the last selection is reported as selected
    // again, and any other release as changed. Hovering only moves the highlight and sends no
    // event.
    if (!onlyHover)
        send(m_selected == old && now < m_selectTime + 500 ? EGUIE_LIST_BOX_SELECTED_AGAIN : EGUIE_LIST_BOX_CHANGED);
    m_selectTime = now;
}

bool CGUIListBox::matches(const core::stringw& text) const
{
    const size_t n = m_keyBuffer.size();
    return text.size() >= n && core::wcsicmp(m_keyBuffer.c_str(), text.substr(0, n).c_str()) == 0;
}

void CGUIListBox::typeAhead(wchar_t c)
{
    const unsigned now = os::Timer::getTime();
    // Keys within 500 ms of the last one extend the search string. Repeating a lone first
    // character keeps it one character long, so repeated presses step through the items that start
    // with that letter.
    if (now - m_lastKeyTime < 500) {
        if (!(m_keyBuffer.size() == 1 && m_keyBuffer[0] == c)) m_keyBuffer += c;
    } else {
        m_keyBuffer = core::stringw(1, c);
    }
    m_lastKeyTime = now;

    // A longer prefix that still matches the current item keeps that item rather than jumping
    // ahead.
    if (m_selected >= 0 && m_keyBuffer.size() > 1 && matches(m_items[size_t(m_selected)].text)) return;
    // As with keyboard navigation, changes are reported only when not dragging and not in
    // move-over-select mode.
    const bool report = !m_selecting && !m_moveOverSelect;
    // Searches forward from just after the selection, then wraps to the start up to and including
    // the current item.
    for (int i = m_selected + 1; i < int(m_items.size()); ++i) {
        if (!matches(m_items[size_t(i)].text)) continue;
        // Sent before setSelected, while m_selected still holds the previous item.
        if (i != m_selected && report) send(EGUIE_LIST_BOX_CHANGED);
        setSelected(i);
        return;
    }
    // With no selection the forward loop has already tried every item.
    if (m_selected < 0) return;
    const int old = m_selected;
    for (int j = 0; j <= old; ++j) {
        if (!matches(m_items[size_t(j)].text)) continue;
        if (j != m_selected && report) {
            m_selected = j;
            send(EGUIE_LIST_BOX_CHANGED);
        }
        setSelected(j);
        return;
    }
}

// A combo box closes its drop-down list from inside the list's own events: the list keeps
// itself alive until it has finished.
bool CGUIListBox::onEvent(const SEvent& event)
{
    grab();
    const bool absorbed = handleEvent(event);
    drop();
    return absorbed;
}

bool CGUIListBox::handleEvent(const SEvent& event)
{
    // A disabled list handles nothing itself and passes every event to the base class.
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        const SEvent::SKeyInput& k = event.KeyInput;
        if (k.PressedDown) {
            const int count = int(m_items.size());
            // Without a font the rows have no height: a page is then one row.
            const int page = m_itemHeight ? m_absoluteRect.getHeight() / m_itemHeight : 1;
            const int old = m_selected;
            bool navigation = true;
            switch (k.Key) {
            case KEY_UP: m_selected -= 1; break;
            case KEY_DOWN: m_selected += 1; break;
            case KEY_HOME: m_selected = 0; break;
            case KEY_END: m_selected = count - 1; break;
            // Page moves go through saturatingAdd, and the result is clamped into the item range
            // just below.
            case KEY_NEXT: m_selected = saturatingAdd(m_selected, page); break;
            case KEY_PRIOR: m_selected = saturatingAdd(m_selected, -(long long)page); break;
            default: navigation = false; break;
            }
            if (navigation) {
                if (m_selected >= count) m_selected = count - 1;
                else if (m_selected < 0) m_selected = count ? 0 : -1;
                recalculateScrollPos();
                if (m_selected != old && !m_selecting && !m_moveOverSelect) send(EGUIE_LIST_BOX_CHANGED);
                return true;
            }
            // Keys that are not navigation and carry no character fall through to the base class;
            // keys that carry a character drive type-ahead.
            if (k.Char == 0) break;
            typeAhead(k.Char);
            return true;
        }
        // Space or Return, on release, reports the current selection again.
        if (k.Key == KEY_SPACE || k.Key == KEY_RETURN) {
            send(EGUIE_LIST_BOX_SELECTED_AGAIN);
            return true;
        }
        break;
    }
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        // A press only starts a drag; the selection is picked on release, or by mouse moves while
        // dragging.
        case EMIE_LMOUSE_PRESSED_DOWN: m_selecting = true; return true;
        case EMIE_LMOUSE_LEFT_UP:
            m_selecting = false;
            if (isPointInside(p)) selectNew(p.Y, false);
            return true;
        case EMIE_MOUSE_MOVED:
            if ((m_selecting || m_moveOverSelect) && isPointInside(p)) {
                selectNew(p.Y, true);
                return true;
            }
            break;
        case EMIE_MOUSE_WHEEL:
            // Ten pixels per wheel step, and positive steps lower the scroll position.
            m_scrollBar->setPos(saturatingAdd(m_scrollBar->getPos(), -10LL * wheelSteps(event.MouseInput.Wheel)));
            return true;
        default: break;
        }
        break;
    }
    case EET_GUI_EVENT:
        // The bar's own change events are absorbed here, since draw reads the bar's position
        // directly each frame.
        if (event.GUIEvent.EventType == EGUIE_SCROLL_BAR_CHANGED && event.GUIEvent.Caller == m_scrollBar) return true;
        // Losing focus ends a drag, so later mouse moves stop selecting.
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST && event.GUIEvent.Caller == this) m_selecting = false;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIListBox::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    // A reposition can change the box height, so the scroll range and the bar's visibility are
    // recomputed.
    if (m_scrollBar) recalculateItemHeight();
}

void CGUIListBox::draw()
{
    if (!isVisible()) return;
    // Refreshed on every frame, so a change of skin font shows without any change to the items.
    recalculateItemHeight();
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const core::rect<int>& abs = m_absoluteRect;
    const int barSize = skin->getSize(EGDS_SCROLLBAR_SIZE);
    // Rows stop short of the scroll bar only while the bar is shown.
    const int right = m_scrollBar->isVisible() ? abs.LowerRightCorner.X - barSize : abs.LowerRightCorner.X;
    // The client area is inset one pixel from the border and clipped; it bounds the highlight, the
    // icons and the text.
    core::rect<int> client(abs.UpperLeftCorner.X + 1, abs.UpperLeftCorner.Y + 1, right, abs.LowerRightCorner.Y - 1);
    client.clipAgainst(m_absoluteClippingRect);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGHLIGHT), true, m_drawBack, abs, &client);

    const int scroll = m_scrollBar->getPos();
    // The first row's rectangle, shifted up by the scroll position; each later row steps down by
    // m_itemHeight.
    core::rect<int> row(abs.UpperLeftCorner.X + 1, abs.UpperLeftCorner.Y - scroll, right,
                        abs.UpperLeftCorner.Y + m_itemHeight - scroll);
    const bool highlight =
        m_highlightWhenNotFocused || m_environment->hasFocus(this) || m_environment->hasFocus(m_scrollBar);
    const unsigned now = os::Timer::getTime();
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Rows lying wholly outside the box are not drawn but still move the row position on.
        if (row.LowerRightCorner.Y >= abs.UpperLeftCorner.Y && row.UpperLeftCorner.Y <= abs.LowerRightCorner.Y) {
            const ListItem& item = m_items[i];
            const bool selected = int(i) == m_selected;
            const bool lit = selected && highlight;
            if (lit) skin->draw2DRectangle(this, skin->getColor(EGDC_HIGHLIGHT), row, &client);
            auto colorOf = [&](EGUI_LISTBOX_COLOR kind) {
                return item.overrideColors[kind].use ? item.overrideColors[kind].color : getItemDefaultColor(kind);
            };
            if (m_font) {
                core::rect<int> textRect = row;
                textRect.UpperLeftCorner.X += 3;
                if (m_iconBank && item.icon >= 0) {
                    const core::position2d<int> at(textRect.UpperLeftCorner.X + m_itemsIconWidth / 2,
                                                   textRect.UpperLeftCorner.Y + textRect.getHeight() / 2);
                    // A lit icon animates from the selection time; a selected but unlit one gets
                    // the current time with start 0, and every other icon is drawn at time 0.
                    const unsigned start = lit ? m_selectTime : 0;
                    const unsigned current = lit || selected ? now : 0;
                    m_iconBank->draw2DSprite(unsigned(item.icon), at, &client,
                                             colorOf(lit ? EGUI_LBC_ICON_HIGHLIGHT : EGUI_LBC_ICON), start, current,
                                             false, true);
                }
                // Text starts after a column as wide as the widest icon seen, plus 3 pixels, so
                // texts line up whether or not an item has an icon; an icon width of 16 puts the
                // text 22 pixels from the row's left edge.
                textRect.UpperLeftCorner.X += m_itemsIconWidth + 3;
                m_font->draw(item.text.c_str(), textRect, colorOf(lit ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT), false,
                             true, &client);
            }
        }
        row.UpperLeftCorner.Y += m_itemHeight;
        row.LowerRightCorner.Y += m_itemHeight;
        if (row.UpperLeftCorner.Y > abs.LowerRightCorner.Y) break;  // every later row lies below the box
    }
    IGUIElement::draw();
}

void CGUIListBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("AutoScroll", m_autoScroll);
    out->addInt("ItemCount", int(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Each item writes its text and four use flags, but writes a colour only when its flag is
        // set; deserializeAttributes reads a colour under the same condition.
        out->addString(indexed("text", i).c_str(), m_items[i].text.c_str());
        for (int k = 0; k < EGUI_LBC_COUNT; ++k) {
            out->addBool(indexed(kUseLabels[k], i).c_str(), m_items[i].overrideColors[k].use);
            if (m_items[i].overrideColors[k].use)
                out->addColor(indexed(kColorLabels[k], i).c_str(), m_items[i].overrideColors[k].color);
        }
    }
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // Clearing first makes the loaded items replace the current ones rather than add to them.
    clear();
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_autoScroll = in->getBool("AutoScroll");
    IGUIElement::deserializeAttributes(in, options);
    const int count = in->getInt("ItemCount");
    // Only the items present are read: a count larger than the store is no promise.
    for (int i = 0; i < count; ++i) {
        const std::string name = indexed("text", size_t(i));
        if (!in->existsAttribute(name.c_str())) break;
        // addItem refreshes the heights; icons are not stored, so every loaded item gets -1 and no
        // icon.
        addItem(in->getStringW(name.c_str()).c_str(), -1);
        ListItem& item = m_items.back();
        for (int k = 0; k < EGUI_LBC_COUNT; ++k) {
            item.overrideColors[k].use = in->getBool(indexed(kUseLabels[k], size_t(i)).c_str());
            if (item.overrideColors[k].use)
                item.overrideColors[k].color = in->getColor(indexed(kColorLabels[k], size_t(i)).c_str());
        }
    }
}

}  // namespace pravik::gui
