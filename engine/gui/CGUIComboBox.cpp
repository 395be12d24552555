/*
 * Keeps the items as wide strings and the selection as an index (m_selected, -1 for none), which
 * setSelected mirrors into a static text. A button at the right calls openCloseMenu, which toggles
 * a CGUIListBox child just below the box. onEvent turns keys, the wheel, button clicks, list-box
 * changes and focus loss into calls to setSelected and openCloseMenu. When the selection moved, it
 * sends EGUIE_COMBO_BOX_CHANGED to the parent. draw recolours the text only when the environment's
 * focus changes, and attributes hold an item count plus one indexed string per item.
 */
#include "engine/gui/CGUIComboBox.h"

#include "engine/gui/CGUIListBox.h"
#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/gui/IGUIStaticText.h"
#include "engine/io/IAttributes.h"

#include <string>

namespace pravik::gui {

namespace {

// Button width used only when the environment has no skin.
constexpr int kFallbackButtonWidth = 15;  // without a skin
// The drop list is never sized taller than this many rows, however many items there are.
constexpr int kMaxRows = 5;

// Item names carry the decimal index: "Item0Text", "Item1Text", ...
std::string itemName(size_t i) { return "Item" + std::to_string(i) + "Text"; }

// True when e is the ancestor itself or sits anywhere below it; a null e gives false. Used for the
// focus tests on the box and on its drop list.
bool isWithin(const IGUIElement* e, const IGUIElement* ancestor)
{
    for (; e; e = e->getParent())
        if (e == ancestor) return true;
    return false;
}

}  // namespace

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
    : IGUIComboBox(environment, parent, id, rectangle)
{
    IGUISkin* skin = environment->getSkin();
    const int width = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : kFallbackButtonWidth;
    const int w = rectangle.getWidth(), h = rectangle.getHeight();

    // The button sits 2 px inside the right, top and bottom edges; a 200 x 20 box with a 15 px
    // button width gets {183, 2, 198, 18}.
    m_dropButton = environment->addButton({w - 2 - width, 2, w - 2, h - 2}, this, -1, L"", nullptr);
    if (skin && skin->getSpriteBank()) {
        const int icon = int(skin->getIcon(EGDI_CURSOR_DOWN));
        m_dropButton->setSpriteBank(skin->getSpriteBank());
        m_dropButton->setSprite(EGBS_BUTTON_UP, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
        m_dropButton->setSprite(EGBS_BUTTON_DOWN, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
    }
    m_dropButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_dropButton->setSubElement(true);
    m_dropButton->setTabStop(false);

    // The text ends where the button begins, measured from the button's actual width: 200 - 2 - 15
    // = 183 in the example above.
    const int textRight = w - 2 - m_dropButton->getAbsoluteRect().getWidth();
    m_shownText = environment->addStaticText(L"", {2, 2, textRight, h - 2}, false, false, this, -1, false);
    m_shownText->setSubElement(true);
    m_shownText->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_shownText->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_CENTER);
    // The override colour is switched on so draw can recolour the text when the focus enters or
    // leaves the box.
    m_shownText->enableOverrideColor(true);

    // The drop list is placed just below the box's rectangle, so the box must not clip its
    // children to that rectangle.
    setNoClip(true);
    setTabStop(true);
    setTabOrder(-1);
}

const wchar_t* CGUIComboBox::getItem(unsigned index) const
{
    return index < m_items.size() ? m_items[index].c_str() : nullptr;
}

unsigned CGUIComboBox::addItem(const wchar_t* text)
{
    // A null text is stored as an empty item.
    m_items.emplace_back(text ? text : L"");
    // Only an empty selection is filled, and always with item 0, not with the new item: after the
    // selected item was removed, adding selects the first one.
    if (m_selected == -1) setSelected(0);
    return unsigned(m_items.size() - 1);
}

void CGUIComboBox::removeItem(unsigned index)
{
    if (index >= m_items.size()) return;
    // Removing the selected item clears the selection and the shown text.
    if (int(index) == m_selected) setSelected(-1);
    m_items.erase(m_items.begin() + index);
}

void CGUIComboBox::clear()
{
    m_items.clear();
    setSelected(-1);
}

void CGUIComboBox::setSelected(int index)
{
    // Indices outside -1..size-1 are ignored and keep the old selection; -1 means none. With three
    // items, setSelected(3) changes nothing.
    if (index < -1 || index >= int(m_items.size())) return;
    m_selected = index;
    m_shownText->setText(index == -1 ? L"" : m_items[size_t(index)].c_str());
}

void CGUIComboBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    // Kept for serialization as well as passed on to the shown text.
    m_hAlign = horizontal;
    m_vAlign = vertical;
    m_shownText->setTextAlignment(horizontal, vertical);
}

const wchar_t* CGUIComboBox::getText() const { return m_selected >= 0 ? getItem(unsigned(m_selected)) : nullptr; }

void CGUIComboBox::sendSelectionChangedEvent() { sendToParent(this, EGUIE_COMBO_BOX_CHANGED); }

// After a key or wheel step: back into the list, and one event when the selection moved.
bool CGUIComboBox::clampAndReport(int old)
{
    // Trace: Up at item 0 calls setSelected(-1), which is accepted, and this puts it back to 0, so
    // old equals the new value and no event goes out. Down at the last item is already ignored by
    // setSelected. With no items setSelected(0) is ignored and the selection stays -1.
    if (m_selected < 0) setSelected(0);
    if (m_selected >= int(m_items.size())) setSelected(int(m_items.size()) - 1);
    if (m_selected != old) sendSelectionChangedEvent();
    return true;
}

// Covers the list and anything inside it; false while the list is closed.
bool CGUIComboBox::isInList(const IGUIElement* e) const { return m_dropList && isWithin(e, m_dropList); }

void CGUIComboBox::openCloseMenu()
{
    // One call toggles: with the list open it closes it, otherwise it opens it.
    if (m_dropList) {
        // The focus goes back to the box before the list is removed, so it never stays on the
        // removed list.
        m_environment->setFocus(this);
        m_dropList->remove();
        m_dropList = nullptr;
        return;
    }
    // Brought to the front of its siblings so the list, drawn as its child, lies over them.
    if (m_parent) m_parent->bringToFront(this);
    IGUISkin* skin = m_environment->getSkin();
    // Row count: an empty box still gets one row, three items give three, eight give five.
    const int rows = m_items.empty() ? 1 : std::min(int(m_items.size()), kMaxRows);
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    // Each row is the font's height of "A" plus 4 px; a 14 px font and 3 rows give 54 px. Without
    // a font the list is one pixel per row.
    const int height = font ? rows * (font->getDimension(L"A").Height + 4) : rows;
    const int w = m_absoluteRect.getWidth(), h = m_absoluteRect.getHeight();
    // The list spans the box's width and starts at its bottom edge, in the box's own coordinates.
    CGUIListBox* list = new CGUIListBox(m_environment, this, -1, {0, h, w, h + height}, false, true, true);
    list->setSubElement(true);
    // The box, as the list's parent, keeps it; the reference from new is released, so m_dropList
    // owns nothing and is set to null whenever the list is removed.
    list->drop();
    m_dropList = list;
    for (const core::stringw& item : m_items) list->addItem(item.c_str());
    // The list opens on the current selection and takes the focus, so keys go to it.
    list->setSelected(m_selected);
    m_environment->setFocus(list);
}

bool CGUIComboBox::onEvent(const SEvent& event)
{
    // A disabled box leaves every event to the base class.
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.EventType) {
    case EET_KEY_INPUT_EVENT: {
        const SEvent::SKeyInput& k = event.KeyInput;
        // Escape only matters while the list is open; it closes it.
        if (m_dropList && k.PressedDown && k.Key == KEY_ESCAPE) {
            openCloseMenu();
            return true;
        }
        // Space and Return toggle the list on release; the press only sets the drop button's
        // pressed look from whether the list is open.
        if (k.Key == KEY_SPACE || k.Key == KEY_RETURN) {
            if (!k.PressedDown) openCloseMenu();
            m_dropButton->setPressed(m_dropList == nullptr);
            return true;
        }
        // Navigation acts on key press: PageUp and Home go to the first item, PageDown and End to
        // the last. With no items End asks for -1, which setSelected accepts.
        if (k.PressedDown) {
            const int old = m_selected;
            switch (k.Key) {
            case KEY_PRIOR:
            case KEY_HOME: setSelected(0); break;
            case KEY_NEXT:
            case KEY_END: setSelected(int(m_items.size()) - 1); break;
            case KEY_UP: setSelected(m_selected - 1); break;
            case KEY_DOWN: setSelected(m_selected + 1); break;
            // Any other key still passes through the clamp, then goes to the base class, so it is
            // not consumed here.
            default: clampAndReport(old); return IGUIElement::onEvent(event);
            }
            return clampAndReport(old);
        }
        break;
    }
    case EET_GUI_EVENT: {
        IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
        case EGUIE_FOCUS_LOST:
            // Only when the list is open and the focus was in it: the list closes unless the
            // element named in the event, taken as the next focus holder, is the box, its button
            // or part of the list.
            if (m_dropList && (m_environment->hasFocus(m_dropList) || isInList(caller))) {
                IGUIElement* next = event.GUIEvent.Element;
                if (next != this && next != m_dropButton && !isInList(next)) openCloseMenu();
            }
            break;
        case EGUIE_BUTTON_CLICKED:
            // A click on the drop button toggles the list and is consumed.
            if (caller == m_dropButton) {
                openCloseMenu();
                return true;
            }
            break;
        case EGUIE_LIST_BOX_CHANGED:
        case EGUIE_LIST_BOX_SELECTED_AGAIN:
            // The list's selection is copied, an index the box doesn't have becomes -1, the list
            // closes, and the change event goes out even when the same item was picked again.
            if (m_dropList && caller == m_dropList) {
                setSelected(m_dropList->getSelected());
                if (m_selected < 0 || m_selected >= int(m_items.size())) setSelected(-1);
                openCloseMenu();
                sendSelectionChangedEvent();
            }
            // Every list-box change event is consumed, whoever sent it.
            return true;
        default: break;
        }
        break;
    }
    case EET_MOUSE_INPUT_EVENT: {
        const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            // A press inside the open list is passed on to it; any press is consumed.
            if (m_dropList && m_dropList->isPointInside(p)) m_dropList->onEvent(event);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            // A release that the open list handles inside its area ends here; any other release
            // toggles the list.
            if (m_dropList && m_dropList->getAbsoluteRect().isPointInside(p) && m_dropList->onEvent(event)) return true;
            openCloseMenu();
            return true;
        case EMIE_MOUSE_WHEEL: {
            const int old = m_selected;
            // A negative wheel step moves to the next item, a positive one to the previous; the
            // event then goes on to the base class.
            setSelected(event.MouseInput.Wheel < 0 ? m_selected + 1 : m_selected - 1);
            clampAndReport(old);
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIComboBox::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    IGUIElement* focus = m_environment->getFocus();
    // Colours are reset only when the environment's focus changes, not every frame; m_seenFocus is
    // compared, never dereferenced.
    if (focus != m_seenFocus) {
        m_focusWithin = isWithin(focus, this);
        m_seenFocus = focus;
        m_shownText->setBackgroundColor(skin->getColor(EGDC_HIGHLIGHT));
        // The highlight background shows while the focus is on the box or anything inside it, such
        // as the open list.
        m_shownText->setDrawBackground(m_focusWithin);
        m_shownText->setOverrideColor(skin->getColor(m_focusWithin ? EGDC_HIGHLIGHT_TEXT : EGDC_BUTTON_TEXT));
    }
    // The sunken pane is drawn first so the children drawn by the base class lie on top of it.
    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGHLIGHT), true, true, m_absoluteRect,
                           &m_absoluteClippingRect);
    IGUIElement::draw();
}

void CGUIComboBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
    out->addInt("Selected", m_selected);
    // Items are written as a count followed by one "ItemNText" string per index.
    out->addInt("ItemCount", int(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) out->addString(itemName(i).c_str(), m_items[i].c_str());
}

void CGUIComboBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    setTextAlignment(alignmentFrom(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     alignmentFrom(in->getEnum("VTextAlign", GUIAlignmentNames)));
    // clear empties the items and the selection before loading; the first addItem then selects
    // item 0.
    clear();
    const int count = in->getInt("ItemCount");
    // Only the items present are read: a count larger than the store is no promise.
    for (int i = 0; i < count; ++i) {
        const std::string name = itemName(size_t(i));
        // Reading stops at the first missing name: with ItemCount 5 and no "Item2Text", only items
        // 0 and 1 are loaded.
        if (!in->existsAttribute(name.c_str())) break;
        addItem(in->getStringW(name.c_str()).c_str());
    }
    // A stored index out of range is ignored by setSelected, leaving item 0 selected, or none when
    // no item was loaded.
    setSelected(in->getInt("Selected"));
}

}  // namespace pravik::gui
