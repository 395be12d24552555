/*
 * Lays out a row of page captions and a page area below or above it, and keeps m_tabs in step with
 * the child list, where a page's slot index is its number. Each caption's width comes from
 * captionWidth. needScrollControl, selectTab and draw all add up the same widths, starting 2 px in
 * from the left edge, so a hit test lands on the caption that was drawn there. Every change to
 * captions, sizes or alignment ends in recalculateScrollBar, which shows both arrow buttons or
 * neither. The control holds its own reference on each listed page and on both buttons, and
 * releases them in removeChild or the destructor.
 */
#include "engine/gui/CGUITabControl.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIButton.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"

#include <algorithm>

namespace pravik::gui {

namespace {
// A page number from a file beyond this appends the page instead of growing the list to it.
constexpr int kMaxTabNumber = 1023;
}  // namespace

// --- page ----------------------------------------------------------------------------------

CGUITab::CGUITab(int number, IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& rectangle,
                 int id)
    : IGUITab(environment, parent, id, rectangle), m_number(number)
{
    // Without an environment or a skin, the caption text colour falls back to opaque black.
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    m_textColor = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
}

// A hidden page draws nothing, not even its children. A visible page fills its rectangle only when
// background drawing is on and a skin exists.
void CGUITab::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (skin && m_drawBackground) skin->draw2DRectangle(this, m_backColor, m_absoluteRect, &m_absoluteClippingRect);
    IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("TabNumber", m_number);
    out->addBool("DrawBackground", m_drawBackground);
    out->addColor("BackColor", m_backColor);
    out->addColor("TextColor", m_textColor);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    // The setters run in the same order as serializeAttributes writes the keys.
    setNumber(in->getInt("TabNumber"));
    setDrawBackground(in->getBool("DrawBackground"));
    setBackgroundColor(in->getColor("BackColor"));
    setTextColor(in->getColor("TextColor"));
    // The static_cast is guarded by the type check, so a page registers itself only under a tab
    // control. A page that was stored visible is made the active one.
    if (m_parent && m_parent->getType() == EGUIET_TAB_CONTROL) {
        auto* control = static_cast<CGUITabControl*>(m_parent);
        control->addTab(this);
        if (isVisible()) control->setActiveTab(this);
    }
}

// --- control -------------------------------------------------------------------------------

CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<int>& rectangle,
                               bool fillBackground, bool border, int id)
    : IGUITabControl(environment, parent, id, rectangle), m_border(border), m_fillBackground(fillBackground)
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    video::SColor color(255, 255, 255, 255);
    // Without a skin the caption row is 32 px high. With a skin it is the button height plus 2, so
    // a 30 px button height also gives 32.
    m_tabHeight = 32;
    if (skin) {
        m_tabHeight = skin->getSize(EGDS_BUTTON_HEIGHT) + 2;
        color = skin->getColor(EGDC_WINDOW_SYMBOL);
    }
    if (m_environment) {
        // Each arrow starts as a hidden 10 by 10 sub-element until recalculateScrollBar shows it.
        // It gets sprites only when the skin has a sprite bank. The extra grab keeps the button
        // for this control; the destructor drops it.
        auto make = [&](EGUI_DEFAULT_ICON icon) {
            IGUIButton* b = m_environment->addButton({0, 0, 10, 10}, this, -1, L"", nullptr);
            if (IGUISpriteBank* bank = skin ? skin->getSpriteBank() : nullptr) {
                b->setSpriteBank(bank);
                b->setSprite(EGBS_BUTTON_UP, int(skin->getIcon(icon)), color);
                b->setSprite(EGBS_BUTTON_DOWN, int(skin->getIcon(icon)), color);
            }
            b->setVisible(false);
            b->setSubElement(true);
            b->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
            b->setOverrideFont(m_environment->getBuiltInFont());
            b->grab();
            return b;
        };
        m_upButton = make(EGDI_CURSOR_LEFT);
        m_downButton = make(EGDI_CURSOR_RIGHT);
    }
    // This runs last because it places the arrows and sets the scroll control width, so it needs
    // the buttons and the final m_tabHeight.
    setTabVerticalAlignment(EGUIA_UPPERLEFT);
}

CGUITabControl::~CGUITabControl()
{
    // Slots can be null where addTab(CGUITab*) padded the list up to a page's number.
    for (CGUITab* tab : m_tabs)
        if (tab) tab->drop();
    if (m_upButton) m_upButton->drop();
    if (m_downButton) m_downButton->drop();
}

// A null slot or a missing font counts as text width 0. Such a caption is still m_tabExtraWidth
// wide (20 by default), so it still takes room in the row.
int CGUITabControl::captionWidth(const CGUITab* tab) const
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    const int text = font && tab ? font->getDimension(tab->getText()).Width : 0;
    return saturatingAdd(text, m_tabExtraWidth);
}

IGUITab* CGUITabControl::addTab(const wchar_t* caption, int id)
{
    // Without a skin no page is made and nullptr is returned.
    if (!m_environment || !m_environment->getSkin()) return nullptr;
    const int w = m_absoluteRect.getWidth(), h = m_absoluteRect.getHeight();
    // The page covers the control inset by 1 px, less the caption row on the captions' side. For
    // example, a 200 by 100 control with a 32 px row above gives the page (1,32)-(199,99).
    const core::rect<int> r = m_verticalAlignment == EGUIA_UPPERLEFT ? core::rect<int>(1, m_tabHeight, w - 1, h - 1)
                                                                     : core::rect<int>(1, 1, w - 1, h - m_tabHeight);
    // A new page's number is the current count, which matches the slot it is pushed into.
    auto* tab = new CGUITab(int(m_tabs.size()), m_environment, this, r, id);
    tab->setText(caption);
    tab->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    tab->setVisible(false);
    m_tabs.push_back(tab);
    // Only the first page added this way becomes active and visible; later pages stay hidden until
    // they are chosen.
    if (m_activeTab == -1) {
        m_activeTab = 0;
        tab->setVisible(true);
    }
    recalculateScrollBar();
    return tab;
}

// Puts an existing page into the slot its number names. The list grows with null slots up to that
// number. A page already in the slot moves to the end and is renumbered. For example, with pages 0
// and 1 listed, a newcomer numbered 1 takes slot 1 and the old page becomes 2.
void CGUITabControl::addTab(CGUITab* tab)
{
    // Null pages and pages already listed are ignored, so a page is never grabbed twice.
    if (!tab || std::find(m_tabs.begin(), m_tabs.end(), tab) != m_tabs.end()) return;
    tab->grab();
    // A number outside 0..1023 is replaced by the current count, which appends the page.
    if (tab->getNumber() < 0 || tab->getNumber() > kMaxTabNumber) tab->setNumber(int(m_tabs.size()));
    const int n = tab->getNumber();
    while (int(m_tabs.size()) <= n) m_tabs.push_back(nullptr);
    if (CGUITab* occupant = m_tabs[size_t(n)]) {
        m_tabs.push_back(occupant);
        occupant->setNumber(int(m_tabs.size()) - 1);
    }
    m_tabs[size_t(n)] = tab;
    if (m_activeTab == -1) m_activeTab = n;
    // This also runs when the newcomer takes the active slot, so the displaced page is hidden.
    if (n == m_activeTab) setActiveTab(n);
}

IGUITab* CGUITabControl::getTab(int index) const
{
    // Returns nullptr for an index out of range and for a padded null slot.
    return index >= 0 && size_t(index) < m_tabs.size() ? m_tabs[size_t(index)] : nullptr;
}

// Shows only the chosen slot's page and hides every other. The change event goes to the parent
// only when the index differs, so choosing the active page again is silent. A null slot can be
// made active, which leaves no page visible.
bool CGUITabControl::setActiveTab(int index)
{
    if (index < 0 || size_t(index) >= m_tabs.size()) return false;
    const bool changed = index != m_activeTab;
    m_activeTab = index;
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]) m_tabs[i]->setVisible(int(i) == index);
    if (changed) sendToParent(this, EGUIE_TAB_CHANGED);
    return true;
}

bool CGUITabControl::setActiveTab(IGUIElement* tab)
{
    // Pages are matched by identity. Null slots are skipped, so a null argument never matches.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i] && m_tabs[i] == tab) return setActiveTab(int(i));
    return false;
}

void CGUITabControl::setTabHeight(int height)
{
    // A negative height becomes 0.
    m_tabHeight = std::max(height, 0);
    m_scrollControlWidth = saturatingAdd(m_tabHeight, m_tabHeight);
    recalculateScrollBar();
}

void CGUITabControl::setTabVerticalAlignment(EGUI_ALIGNMENT alignment)
{
    m_verticalAlignment = alignment;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // The arrow size s is the skin's window button width capped at the tab height, or 16 without a
    // skin. The pair of arrows reserves 2.5 s at the right. For example, a tab height of 32 and a
    // button width of 20 give s = 20, a reserve of 50, and y = 16 - 10 = 6 when the row is above.
    const int s = skin ? std::min(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH), m_tabHeight) : 16;
    m_scrollControlWidth = int(float(s) * 2.5f);
    const int x = m_relativeRect.getWidth() - 1 - m_scrollControlWidth;
    int y = 0;
    const bool above = alignment == EGUIA_UPPERLEFT;
    if (above) y = m_tabHeight / 2 - s / 2;
    else y = m_relativeRect.getHeight() - m_tabHeight / 2 - s / 2;
    // Horizontally the buttons follow the right edge. Vertically they follow the captions' side,
    // so they stay in the row when the control is resized.
    for (IGUIButton* b : {m_upButton, m_downButton})
        if (b)
            b->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, above ? EGUIA_UPPERLEFT : EGUIA_LOWERRIGHT,
                            above ? EGUIA_UPPERLEFT : EGUIA_LOWERRIGHT);
    if (m_upButton) m_upButton->setRelativePosition({x, y, x + s, y + s});
    if (m_downButton) m_downButton->setRelativePosition({x + s + 1, y, x + 2 * s + 1, y + s});
    recalculateScrollBar();
}

void CGUITabControl::setTabExtraWidth(int width)
{
    m_tabExtraWidth = std::max(width, 0);
    recalculateScrollBar();
}

void CGUITabControl::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    // Whether the captions fit depends on the absolute width, so the check runs again after every
    // move or resize.
    recalculateScrollBar();
}

// Adds caption widths from startIndex, starting 2 px right of the left edge, and returns true as
// soon as the sum passes the right edge. When withScrollControl is set, the right edge is moved
// left by the arrows' reserve. The sums are kept in long long. For example, with left 0, right 100
// and captions 40 and 70: 2+40 = 42 fits, then 112 > 100 gives true.
bool CGUITabControl::needScrollControl(int startIndex, bool withScrollControl)
{
    // A start equal to the count is pulled back by one, so the last caption is still tested.
    if (startIndex >= int(m_tabs.size())) startIndex -= 1;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !skin->getFont(EGDF_DEFAULT) || m_tabs.empty()) return false;
    long long pos = m_absoluteRect.UpperLeftCorner.X + 2;
    const long long limit = m_absoluteRect.LowerRightCorner.X - (withScrollControl ? m_scrollControlWidth : 0);
    for (size_t i = size_t(std::max(startIndex, 0)); i < m_tabs.size(); ++i) {
        pos += captionWidth(m_tabs[i]);
        if (pos > limit) return true;
    }
    return false;
}

void CGUITabControl::recalculateScrollBar()
{
    if (!m_upButton || !m_downButton) return;
    // The arrows stay shown while the row is scrolled, even if everything would now fit, so the
    // user can always scroll back.
    m_scrollControl = needScrollControl(0, false) || m_currentScrollTabIndex > 0;
    m_upButton->setVisible(m_scrollControl);
    m_downButton->setVisible(m_scrollControl);
    bringToFront(m_upButton);
    bringToFront(m_downButton);
}

void CGUITabControl::scrollLeft()
{
    if (m_currentScrollTabIndex > 0) --m_currentScrollTabIndex;
    recalculateScrollBar();
}

void CGUITabControl::scrollRight()
{
    // Advances only while captions beyond the current first one still overflow the space left of
    // the arrows, and never past the last tab.
    if (m_currentScrollTabIndex < int(m_tabs.size()) - 1 && needScrollControl(m_currentScrollTabIndex, true))
        ++m_currentScrollTabIndex;
    recalculateScrollBar();
}

// Hit-tests the caption row. Above the page, the row starts 2 px below the top and is tabHeight
// high. Below the page, it is the bottom tabHeight pixels. The walk over captions starts at the
// first shown tab, as draw does. A shared edge goes to the left caption because it is tested
// first.
bool CGUITabControl::selectTab(core::position2d<int> p)
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !skin->getFont(EGDF_DEFAULT)) return false;
    const core::rect<int>& a = m_absoluteRect;
    core::rect<int> row = a;
    if (m_verticalAlignment == EGUIA_UPPERLEFT) {
        row.UpperLeftCorner.Y = a.UpperLeftCorner.Y + 2;
        row.LowerRightCorner.Y = row.UpperLeftCorner.Y + m_tabHeight;
    } else {
        row.UpperLeftCorner.Y = a.LowerRightCorner.Y - m_tabHeight;
        row.LowerRightCorner.Y = a.LowerRightCorner.Y;
    }
    if (!row.isPointInside(p)) return false;
    long long left = a.UpperLeftCorner.X + 2;
    for (size_t i = size_t(std::max(m_currentScrollTabIndex, 0)); i < m_tabs.size(); ++i) {
        const long long right = left + captionWidth(m_tabs[i]);
        // While the arrows are shown, captions that start past the right edge cannot be hit.
        if (m_scrollControl && left > a.LowerRightCorner.X) return false;
        if (p.X >= left && p.X <= right) {
            setActiveTab(int(i));
            return true;
        }
        left = right;
    }
    return false;
}

bool CGUITabControl::onEvent(const SEvent& event)
{
    if (isEnabled()) {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGUIE_BUTTON_CLICKED) {
            if (event.GUIEvent.Caller && event.GUIEvent.Caller == m_upButton) {
                scrollLeft();
                return true;
            }
            if (event.GUIEvent.Caller && event.GUIEvent.Caller == m_downButton) {
                scrollRight();
                return true;
            }
        } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
            // A left press is always swallowed. The release then picks a caption. A release that
            // misses every caption falls through to the base class.
            if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN) return true;
            if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP && selectTab({event.MouseInput.X, event.MouseInput.Y}))
                return true;
        }
    }
    return IGUIElement::onEvent(event);
}

// Drops this control's own reference while the base class still holds the child. The pages left
// behind are renumbered to their new slots, so numbers keep naming slots.
void CGUITabControl::removeChild(IGUIElement* child)
{
    bool removed = false;
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        if (*it && *it == child) {
            (*it)->drop();  // the child list still holds it
            it = m_tabs.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        for (size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i]) m_tabs[i]->setNumber(int(i));
    IGUIElement::removeChild(child);
    recalculateScrollBar();
}

// Draws the inactive captions in order and remembers the active one, then draws it last. The
// active caption is 2 px wider on each side and 2 px taller toward the page, so it overlaps its
// neighbours. The line along the page side is broken under the active caption so that caption
// joins the page. Otherwise the line runs the full width. The body and the children are drawn
// after the captions.
void CGUITabControl::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const core::rect<int>& a = m_absoluteRect;
    const core::rect<int>* clip = &m_absoluteClippingRect;
    // An empty control is filled with the highlight colour.
    if (m_tabs.empty()) skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT), a, clip);
    IGUIFont* font = skin->getFont(EGDF_DEFAULT);
    if (!font) return;
    const bool above = m_verticalAlignment == EGUIA_UPPERLEFT;
    core::rect<int> row;
    if (above) {
        row.UpperLeftCorner.Y = a.UpperLeftCorner.Y + 2;
        row.LowerRightCorner.Y = row.UpperLeftCorner.Y + m_tabHeight;
    } else {
        // When the captions are below the page, the row runs from 1 + tabHeight above the bottom
        // edge to 2 px above it.
        row.UpperLeftCorner.Y = a.LowerRightCorner.Y - 1 - m_tabHeight;
        row.LowerRightCorner.Y = a.LowerRightCorner.Y - 2;
    }
    CGUITab* active = nullptr;
    int activeLeft = 0, activeRight = 0;
    int left = a.UpperLeftCorner.X + 2;
    for (size_t i = size_t(std::max(m_currentScrollTabIndex, 0)); i < m_tabs.size(); ++i) {
        CGUITab* tab = m_tabs[i];
        const int right = saturatingAdd(left, captionWidth(tab));
        row.UpperLeftCorner.X = left;
        row.LowerRightCorner.X = right;
        if (int(i) == m_activeTab) {
            active = tab;
            activeLeft = left;
            activeRight = right;
        } else {
            skin->draw3DTabButton(this, false, row, clip, m_verticalAlignment);
            if (tab) font->draw(tab->getText(), row, tab->getTextColor(), true, true, clip);
        }
        left = right;
    }
    if (active && activeLeft != 0 && activeRight != 0) {
        // r takes only its vertical extent from the last caption's row; both x values are set
        // around the active caption.
        core::rect<int> r = row;
        r.UpperLeftCorner.X = activeLeft - 2;
        r.LowerRightCorner.X = activeRight + 2;
        if (above) r.UpperLeftCorner.Y -= 2;
        else r.LowerRightCorner.Y += 2;
        skin->draw3DTabButton(this, true, r, clip, m_verticalAlignment);
        font->draw(active->getText(), r, active->getTextColor(), true, true, clip);
        if (above) {
            const int y = row.LowerRightCorner.Y;
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT),
                                  {a.UpperLeftCorner.X, y - 1, activeLeft - 1, y}, clip);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT),
                                  {activeRight, y - 1, a.LowerRightCorner.X, y}, clip);
        } else {
            const int y = row.UpperLeftCorner.Y;
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW),
                                  {a.UpperLeftCorner.X, y - 1, activeLeft - 1, y}, clip);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW),
                                  {activeRight, y - 1, a.LowerRightCorner.X, y}, clip);
        }
    } else if (above) {
        const int y = row.LowerRightCorner.Y;
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGHLIGHT),
                              {a.UpperLeftCorner.X, y - 1, a.LowerRightCorner.X, y}, clip);
    } else {
        const int y = row.UpperLeftCorner.Y;
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW),
                              {a.UpperLeftCorner.X, y - 1, a.LowerRightCorner.X, y}, clip);
    }
    skin->draw3DTabBody(this, m_border, m_fillBackground, a, clip, m_tabHeight, m_verticalAlignment);
    IGUIElement::draw();
}

void CGUITabControl::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ActiveTab", m_activeTab);
    out->addBool("Border", m_border);
    out->addBool("FillBackground", m_fillBackground);
    out->addInt("TabHeight", m_tabHeight);
    out->addEnum("TabVerticalAlignment", m_verticalAlignment, GUIAlignmentNames);
}

// Border and background flags are read before the base attributes. m_activeTab is cleared so the
// first page registered afterwards becomes active. The stored ActiveTab then overrides it if it is
// in range, since setActiveTab ignores any other value.
void CGUITabControl::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    m_border = in->getBool("Border");
    m_fillBackground = in->getBool("FillBackground");
    m_activeTab = -1;
    setTabHeight(in->getInt("TabHeight"));
    IGUIElement::deserializeAttributes(in, options);
    setActiveTab(in->getInt("ActiveTab"));
    // The alignment comes last: it places the arrows using the loaded tab height and the final
    // width.
    setTabVerticalAlignment(alignmentFrom(in->getEnum("TabVerticalAlignment", GUIAlignmentNames)));
}

}  // namespace pravik::gui
