/*
 * Holds a table as a list of columns and a list of rows, each row with one cell per column, and
 * draws a header, scrolled cells and two scroll bars. Each change to rows or columns ends in
 * recalculateHeights or recalculateWidths. These sum the row heights or column widths and pass the
 * totals to checkScrollbars, which shows and sizes the bars. breakText cuts a cell's text to its
 * column whenever the text or the width changes, and draw shows only the cut text. The sort column
 * is kept in m_activeTab. onEvent sends the mouse to the bars, to column resizing, to header
 * sorting or to row selection.
 */
#include "engine/gui/CGUITable.h"

#include "engine/gui/GUIEvents.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUIScrollBar.h"
#include "engine/gui/IGUISkin.h"
#include "engine/io/IAttributes.h"

#include <algorithm>
#include <string>

namespace pravik::gui {

// getEnum's index is cast straight to the enum type, so each list must follow the enum's order.
// The trailing nullptr ends the list.
const char* const GUIColumnOrderingNames[] = {"none", "custom", "ascend", "descend", "ascend_descend", nullptr};
const char* const GUIOrderingModeNames[] = {"none", "ascending", "descending", nullptr};

namespace {
// Sizes from files stay where sums and products of them fit in int.
constexpr int kMaxSize = 1 << 24;
// Cell padding read from a file is held to 0..1024.
constexpr int kMaxPadding = 1024;

// Clamps in 64 bits before narrowing, so an oversized product becomes the bound instead of
// wrapping.
int clampInt(long long v, long long lo, long long hi) { return int(std::clamp(v, lo, hi)); }

// Builds attribute keys: column 2's width is "Column2width", and row 3, cell 1's text is
// "Row3cell1text".
std::string columnName(size_t i, const char* suffix) { return "Column" + std::to_string(i) + suffix; }
std::string cellName(size_t r, size_t c, const char* suffix)
{
    return "Row" + std::to_string(r) + "cell" + std::to_string(c) + suffix;
}
}  // namespace

CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
                     bool clip, bool drawBack, bool moveOverSelect)
    : IGUITable(environment, parent, id, rectangle), m_clip(clip), m_drawBack(drawBack),
      m_moveOverSelect(moveOverSelect)
{
    if (m_environment) {
        // The vertical bar is made first, then the horizontal one. Each is grabbed so the table
        // keeps its own reference, which the destructor drops. Both stay clipped to the table.
        for (bool horizontal : {false, true}) {
            IGUIScrollBar* bar = m_environment->addScrollBar(horizontal, {0, 0, 100, 100}, this, -1);
            bar->grab();
            bar->setNoClip(false);
            bar->setSubElement(true);
            (horizontal ? m_horizontalScrollBar : m_verticalScrollBar) = bar;
        }
    }
    // This also picks up the skin's font and sizes the bars for the empty table.
    refreshControls();
}

CGUITable::~CGUITable()
{
    if (m_verticalScrollBar) m_verticalScrollBar->drop();
    if (m_horizontalScrollBar) m_horizontalScrollBar->drop();
    // The font was grabbed in recalculateHeights when it was picked up.
    if (m_font) m_font->drop();
}

// --- columns and rows ----------------------------------------------------------------------

void CGUITable::addColumn(const wchar_t* caption, int columnIndex)
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    Column column;
    column.name = caption ? caption : L"";
    // A column starts as wide as its caption text plus 15 plus padding on both sides, and never
    // below 0. For example, text 40 and padding 2 give 59.
    const int text = m_font ? m_font->getDimension(column.name.c_str()).Width : 0;
    column.width = unsigned(std::max(0, text + 15 + 2 * m_cellWidthPadding));
    column.textColor = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
    Cell empty;
    empty.color = column.textColor;
    // Any out-of-range index, negative included, appends the column. Every row gets an empty cell
    // at the same position, or at its end if the row is shorter, so cells stay under their
    // columns.
    if (columnIndex < 0 || size_t(columnIndex) >= m_columns.size()) {
        m_columns.push_back(column);
        for (Row& row : m_rows) row.items.push_back(empty);
    } else {
        m_columns.insert(m_columns.begin() + columnIndex, column);
        for (Row& row : m_rows)
            row.items.insert(row.items.begin() + std::min<ptrdiff_t>(columnIndex, ptrdiff_t(row.items.size())), empty);
    }
    // The first column added becomes the sort column.
    if (m_activeTab == -1) m_activeTab = 0;
    recalculateWidths();
}

void CGUITable::removeColumn(unsigned columnIndex)
{
    if (columnIndex < m_columns.size()) {
        m_columns.erase(m_columns.begin() + ptrdiff_t(columnIndex));
        for (Row& row : m_rows)
            if (columnIndex < row.items.size()) row.items.erase(row.items.begin() + ptrdiff_t(columnIndex));
    }
    // Removing a column at or before the sort column, or when there is none, resets the sort
    // column to the first column, or to -1 when no columns remain.
    if (int(columnIndex) <= m_activeTab || m_activeTab < 0) m_activeTab = m_columns.empty() ? -1 : 0;
    recalculateWidths();
}

void CGUITable::setColumnWidth(unsigned columnIndex, unsigned width)
{
    if (columnIndex < m_columns.size()) {
        Column& column = m_columns[columnIndex];
        // The width is held between the caption text width plus padding on both sides and
        // kMaxSize. For example, caption 50, padding 2 and a request of 30 give 54. Every cell in
        // the column is broken again for the new width.
        const int least = (m_font ? m_font->getDimension(column.name.c_str()).Width : 0) + 2 * m_cellWidthPadding;
        column.width = std::min(std::max(width, unsigned(std::max(least, 0))), unsigned(kMaxSize));
        for (Row& row : m_rows)
            if (columnIndex < row.items.size())
                breakText(row.items[columnIndex].text, row.items[columnIndex].brokenText, column.width);
    }
    recalculateWidths();
}

void CGUITable::setColumnOrdering(unsigned columnIndex, EGUI_COLUMN_ORDERING mode)
{
    if (columnIndex < m_columns.size()) m_columns[columnIndex].orderingMode = mode;
}

unsigned CGUITable::addRow(unsigned rowIndex)
{
    // An index past the end returns unchanged and nothing is inserted. An index equal to the count
    // appends the row.
    if (rowIndex > m_rows.size()) return rowIndex;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    Row row;
    Cell empty;
    empty.color = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
    // The new row has one empty cell per column, in the skin's button text colour.
    row.items.assign(m_columns.size(), empty);
    m_rows.insert(m_rows.begin() + ptrdiff_t(rowIndex), row);
    recalculateHeights();
    return rowIndex;
}

void CGUITable::removeRow(unsigned rowIndex)
{
    if (rowIndex >= m_rows.size()) return;
    m_rows.erase(m_rows.begin() + ptrdiff_t(rowIndex));
    // A selection past the new end moves to the last row, or to -1 when the table is empty.
    if (m_selected >= int(m_rows.size())) m_selected = int(m_rows.size()) - 1;
    recalculateHeights();
}

void CGUITable::clearRows()
{
    m_rows.clear();
    // The position goes back to the top before the heights are recomputed.
    if (m_verticalScrollBar) m_verticalScrollBar->setPos(0);
    recalculateHeights();
}

void CGUITable::clear()
{
    m_rows.clear();
    m_columns.clear();
    if (m_verticalScrollBar) m_verticalScrollBar->setPos(0);
    if (m_horizontalScrollBar) m_horizontalScrollBar->setPos(0);
    recalculateHeights();
    recalculateWidths();
}

void CGUITable::swapRows(unsigned a, unsigned b)
{
    if (a >= m_rows.size() || b >= m_rows.size()) return;
    std::swap(m_rows[a], m_rows[b]);
    // The selection follows the row it was on.
    if (m_selected == int(a)) m_selected = int(b);
    else if (m_selected == int(b)) m_selected = int(a);
}

void CGUITable::orderRows(int columnIndex, EGUI_ORDERING_MODE mode)
{
    // -1 means the current sort column.
    if (columnIndex == -1) columnIndex = m_activeTab;
    if (columnIndex < 0 || size_t(columnIndex) >= m_columns.size()) return;
    if (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING) return;
    const size_t c = size_t(columnIndex);
    auto text = [&](size_t r) -> const core::stringw& { return m_rows[r].items[c].text; };
    // A bubble sort on the column's text. Swaps go through swapRows, so the selection keeps
    // following its row. Equal texts are never swapped, so their order stays. The number of
    // comparisons grows with the square of the row count.
    for (size_t p = 0; p + 1 < m_rows.size(); ++p) {
        for (size_t j = 0; j + 1 < m_rows.size() - p; ++j) {
            const bool swap = mode == EGOM_ASCENDING ? text(j + 1) < text(j) : text(j) < text(j + 1);
            if (swap) swapRows(unsigned(j), unsigned(j + 1));
        }
    }
}

const CGUITable::Cell* CGUITable::getCell(unsigned row, unsigned column) const
{
    // Returns nullptr when the row or the column is out of range.
    return row < m_rows.size() && column < m_rows[row].items.size() ? &m_rows[row].items[column] : nullptr;
}

void CGUITable::setCellText(unsigned row, unsigned column, const wchar_t* text)
{
    // The column must exist in the table and in the row. Null text becomes empty.
    if (row >= m_rows.size() || column >= m_columns.size() || column >= m_rows[row].items.size()) return;
    Cell& cell = m_rows[row].items[column];
    cell.text = text ? text : L"";
    breakText(cell.text, cell.brokenText, m_columns[column].width);
    // This overload resets the colour to the skin's button text colour. Without a skin the old
    // colour stays.
    if (IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr)
        cell.color = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITable::setCellText(unsigned row, unsigned column, const wchar_t* text, video::SColor color)
{
    if (row >= m_rows.size() || column >= m_columns.size() || column >= m_rows[row].items.size()) return;
    Cell& cell = m_rows[row].items[column];
    cell.text = text ? text : L"";
    breakText(cell.text, cell.brokenText, m_columns[column].width);
    cell.color = color;
}

void CGUITable::setCellColor(unsigned row, unsigned column, video::SColor color)
{
    if (row < m_rows.size() && column < m_rows[row].items.size()) m_rows[row].items[column].color = color;
}

void CGUITable::setCellData(unsigned row, unsigned column, void* data)
{
    if (row < m_rows.size() && column < m_rows[row].items.size()) m_rows[row].items[column].data = data;
}

const wchar_t* CGUITable::getCellText(unsigned row, unsigned column) const
{
    const Cell* cell = getCell(row, column);
    return cell ? cell->text.c_str() : nullptr;
}

void* CGUITable::getCellData(unsigned row, unsigned column) const
{
    const Cell* cell = getCell(row, column);
    return cell ? cell->data : nullptr;
}

// --- layout --------------------------------------------------------------------------------

int CGUITable::scrollX() const
{
    // A hidden bar counts as offset 0, even if its position was left nonzero.
    return m_horizontalScrollBar && m_horizontalScrollBar->isVisible() ? m_horizontalScrollBar->getPos() : 0;
}

int CGUITable::scrollY() const
{
    return m_verticalScrollBar && m_verticalScrollBar->isVisible() ? m_verticalScrollBar->getPos() : 0;
}

void CGUITable::refreshControls()
{
    // Hiding both bars first makes checkScrollbars treat any bar it shows as new, which resets its
    // position to 0.
    updateAbsolutePosition();
    if (m_verticalScrollBar) m_verticalScrollBar->setVisible(false);
    if (m_horizontalScrollBar) m_horizontalScrollBar->setVisible(false);
    recalculateHeights();
    recalculateWidths();
}

void CGUITable::recalculateHeights()
{
    m_totalItemHeight = 0;
    if (IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr) {
        IGUIFont* font = skin->getFont(EGDF_DEFAULT);
        // The item height is recomputed only when the font changes; deserializeAttributes clears
        // m_font to force it. The item height is the height of "A" plus padding on both sides.
        if (font != m_font) {
            if (m_font) m_font->drop();
            m_font = font;
            if (m_font) m_font->grab();
            m_itemHeight = m_font ? m_font->getDimension(L"A").Height + 2 * m_cellHeightPadding : 0;
        }
    }
    // The product is taken in 64 bits and clamped to int. For example, 18 px times 10 rows gives
    // 180.
    m_totalItemHeight = clampInt((long long)m_itemHeight * (long long)m_rows.size(), 0, 2147483647LL);
    checkScrollbars();
}

void CGUITable::recalculateWidths()
{
    long long total = 0;
    // Widths are summed in 64 bits before clamping.
    for (const Column& column : m_columns) total += column.width;
    m_totalItemWidth = clampInt(total, 0, 2147483647LL);
    checkScrollbars();
}

// Decides the bars in two passes. First the horizontal bar appears if the columns are wider than
// the client area, which takes s off the height. Then the vertical bar appears if the rows are
// taller than the height left under the header. The vertical bar narrows the width by s, which can
// call for the horizontal bar after all. Each bar's maximum is the overflow in pixels.
void CGUITable::checkScrollbars()
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!m_verticalScrollBar || !m_horizontalScrollBar || !skin) return;
    const int s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const bool wasVertical = m_verticalScrollBar->isVisible(), wasHorizontal = m_horizontalScrollBar->isVisible();
    m_verticalScrollBar->setVisible(false);
    m_horizontalScrollBar->setVisible(false);
    const core::rect<int>& a = m_absoluteRect;
    // The client area starts 1 px in from the left. A 301 px wide table gives 300, so 350 px of
    // columns set a horizontal maximum of 50.
    int clientWidth = a.LowerRightCorner.X - (a.UpperLeftCorner.X + 1);
    int clientBottom = a.LowerRightCorner.Y;
    if (clientWidth < m_totalItemWidth) {
        clientBottom -= s;
        m_horizontalScrollBar->setVisible(true);
        m_horizontalScrollBar->setMax(m_totalItemWidth - clientWidth);
    }
    // The height below the header also loses 2 px.
    const int clientHeight = clientBottom - a.UpperLeftCorner.Y - m_itemHeight - 2;
    if (clientHeight < m_totalItemHeight) {
        m_verticalScrollBar->setVisible(true);
        m_verticalScrollBar->setMax(m_totalItemHeight - clientHeight);
        if (!m_horizontalScrollBar->isVisible()) {
            clientWidth -= s;
            if (clientWidth < m_totalItemWidth) {
                m_horizontalScrollBar->setVisible(true);
                m_horizontalScrollBar->setMax(m_totalItemWidth - clientWidth);
            }
        }
    }
    const int W = m_relativeRect.getWidth(), H = m_relativeRect.getHeight();
    const bool vertical = m_verticalScrollBar->isVisible(), horizontal = m_horizontalScrollBar->isVisible();
    if (vertical) {
        // A bar that has just appeared starts at 0. A bar that stays shown keeps its position.
        if (!wasVertical) m_verticalScrollBar->setPos(0);
        // The vertical bar is shortened by s when the horizontal bar shows too, and the horizontal
        // bar is shortened likewise, so the two do not overlap in the corner.
        m_verticalScrollBar->setRelativePosition({W - s, 1, W - 1, H - 1 - (horizontal ? s : 0)});
    }
    if (horizontal) {
        if (!wasHorizontal) m_horizontalScrollBar->setPos(0);
        m_horizontalScrollBar->setRelativePosition({1, H - s, W - 1 - (vertical ? s : 0), H - 1});
    }
}

// Does nothing without a skin font or m_font, which leaves brokenText as it was. The room is the
// cell width less padding on both sides. For example, 8 characters of 10 px in a room of 100 sum
// to 80 and pass through unchanged.
void CGUITable::breakText(const core::stringw& text, core::stringw& brokenText, unsigned cellWidth)
{
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !skin->getFont(EGDF_DEFAULT) || !m_font) return;
    const unsigned room = cellWidth - unsigned(2 * m_cellWidthPadding);
    // The whole text fits when no newline stops it and its characters' widths add up to the room.
    unsigned long long sum = 0;
    bool newline = false;
    wchar_t one[2] = {0, 0};
    for (wchar_t c : text) {
        if (c == L'\n') {
            newline = true;
            break;
        }
        one[0] = c;
        sum += unsigned(std::max(0, m_font->getDimension(one).Width));
    }
    if (!newline && sum <= room) {
        brokenText = text;
        return;
    }
    const unsigned dots = unsigned(std::max(0, m_font->getDimension(L"...").Width));
    core::stringw line, dotted;
    unsigned long long width = 0;
    size_t i = 0;
    // Otherwise the loop measures one character at a time and stops at a newline or when the
    // summed width passes the room. If it stopped before the end, the result is dotted followed by
    // "...". A negative width counts as 0.
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') break;
        one[0] = c;
        width += unsigned(std::max(0, m_font->getDimension(one).Width));
        if (width > room) break;
        line += c;
        if (unsigned(std::max(0, m_font->getDimension(line.c_str()).Width)) > room - dots) {
            line.pop_back();
            dotted = line;
            line += c;
        }
    }
    brokenText = i < text.size() ? dotted + L"..." : line;
}

int CGUITable::columnAt(int x) const
{
    // Columns start 1 px right of the left edge, shifted by the horizontal scroll, and each one is
    // half-open. For example, with left 0, no scroll and widths 50 and 60: x 50 is column 1, and x
    // 110 gives -1.
    long long left = (long long)m_absoluteRect.UpperLeftCorner.X + 1 - scrollX();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const long long right = left + m_columns[i].width;
        if (x >= left && x < right) return int(i);
        left = right;
    }
    return -1;
}

void CGUITable::getRowColumn(int x, int y, int& row, int& column) const
{
    const core::rect<int>& a = m_absoluteRect;
    // A point in the header leaves both outputs untouched.
    if ((long long)y < (long long)a.UpperLeftCorner.Y + m_itemHeight) return;
    // For example, with top 0, item height 20, no scroll and y 45: (45-0-20-1)/20 = 1, the second
    // row. A row out of range gives -1. A column is written only when x hits one.
    const long long numerator = (long long)y - a.UpperLeftCorner.Y - m_itemHeight - 1 + scrollY();
    long long r = 0;
    if (m_itemHeight != 0) r = numerator < 0 ? -1 : numerator / m_itemHeight;
    row = r >= 0 && r < (long long)m_rows.size() ? int(r) : -1;
    long long left = (long long)a.UpperLeftCorner.X + 1 - scrollX();
    std::vector<long long> lefts;
    for (const Column& c : m_columns) {
        lefts.push_back(left);
        left += c.width;
    }
    for (size_t i = m_columns.size(); i-- > 0;)
        if (x >= lefts[i] && x < lefts[i] + m_columns[i].width) {
            column = int(i);
            return;
        }
}

// --- selection and sorting -----------------------------------------------------------------

bool CGUITable::setActiveColumn(int index, bool doOrder)
{
    if (index < 0 || size_t(index) >= m_columns.size()) return false;
    const int previous = m_activeTab;
    m_activeTab = index;
    if (doOrder) {
        // Ascend and descend fix the order. Ascend_descend toggles on each call, and from none it
        // starts ascending. Custom sets none and tells the parent to sort, so orderRows does
        // nothing. Anything else sets none.
        switch (m_columns[size_t(index)].orderingMode) {
        case EGCO_CUSTOM:
            m_currentOrdering = EGOM_NONE;
            sendToParent(this, EGUIE_TABLE_HEADER_CHANGED);
            break;
        case EGCO_ASCEND: m_currentOrdering = EGOM_ASCENDING; break;
        case EGCO_DESCEND: m_currentOrdering = EGOM_DESCENDING; break;
        case EGCO_ASCEND_DESCEND:
            m_currentOrdering = m_currentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
            break;
        default: m_currentOrdering = EGOM_NONE; break;
        }
        orderRows(m_activeTab, m_currentOrdering);
    }
    // A header change is reported only when the sort column moved.
    if (index != previous) sendToParent(this, EGUIE_TABLE_HEADER_CHANGED);
    return true;
}

bool CGUITable::dragColumnStart(int x, int y)
{
    // Works only inside the header and only when resizing is on. It walks the right edges of the
    // columns from the last one leftward. A press within 3 px of an edge starts resizing that
    // column. For example, widths 50 and 60 from a left of 0 put the edges at 111 and 51, so x 53
    // grabs column 0.
    if (!m_resizableColumns || (long long)y > (long long)m_absoluteRect.UpperLeftCorner.Y + m_itemHeight) return false;
    long long edge = (long long)m_absoluteRect.UpperLeftCorner.X + 1 - scrollX() + m_totalItemWidth;
    for (size_t i = m_columns.size(); i-- > 0;) {
        if (x >= edge - 3 && x < edge + 3) {
            m_currentResizedColumn = int(i);
            m_resizeStart = x;
            return true;
        }
        edge -= m_columns[i].width;
    }
    return false;
}

bool CGUITable::dragColumnUpdate(int x)
{
    if (!m_resizableColumns || m_currentResizedColumn < 0 || size_t(m_currentResizedColumn) >= m_columns.size()) {
        m_currentResizedColumn = -1;
        return false;
    }
    // Applies the move since the last event, then makes x the new start, so each event adds only
    // its own step. setColumnWidth still holds the width to the caption's minimum.
    const long long width = (long long)m_columns[size_t(m_currentResizedColumn)].width + x - m_resizeStart;
    setColumnWidth(unsigned(m_currentResizedColumn), unsigned(std::clamp(width, 0LL, (long long)kMaxSize)));
    m_resizeStart = x;
    return false;
}

bool CGUITable::selectColumnHeader(int x, int y)
{
    if ((long long)y > (long long)m_absoluteRect.UpperLeftCorner.Y + m_itemHeight) return false;
    // Only a header click on a real column sorts it.
    const int column = columnAt(x);
    if (column < 0) return false;
    setActiveColumn(column, true);
    return true;
}

void CGUITable::selectNew(int y, bool onlyHover)
{
    if (!m_environment || !m_environment->getSkin()) return;
    if ((long long)y < (long long)m_absoluteRect.UpperLeftCorner.Y + m_itemHeight) return;
    const int previous = m_selected;
    if (m_itemHeight != 0) {
        // Uses the same row formula as getRowColumn. The result is clamped to the last row, and a
        // negative result becomes row 0. With an item height of 0 the previous selection is kept
        // before clamping.
        const long long r =
            ((long long)y - m_absoluteRect.UpperLeftCorner.Y - m_itemHeight - 1 + scrollY()) / m_itemHeight;
        m_selected = clampInt(r, -2147483647LL, 2147483647LL);
    }
    m_selected = std::min(m_selected, int(m_rows.size()) - 1);
    // An empty table selects nothing, rather than a row 0 it does not have.
    if (m_selected < 0) m_selected = m_rows.empty() ? -1 : 0;
    // A hover sends nothing. A click sends SELECTED_AGAIN when the row is unchanged, and CHANGED
    // otherwise.
    if (!onlyHover) sendToParent(this, m_selected == previous ? EGUIE_TABLE_SELECTED_AGAIN : EGUIE_TABLE_CHANGED);
}

void CGUITable::selectColumn(int x, bool onlyHover)
{
    if (!m_selectColumn) return;
    const int previous = m_selectedColumn;
    // An x outside every column selects -1.
    m_selectedColumn = columnAt(x);
    if (!onlyHover) sendToParent(this, m_selectedColumn == previous ? EGUIE_TABLE_SELECTED_AGAIN : EGUIE_TABLE_CHANGED);
}

bool CGUITable::passToScrollBars(const SEvent& event)
{
    // A bar passes what it does not take to its parent, this table: that event is handled here
    // as the table's own instead of going round again without end.
    if (m_passing) return false;
    const core::position2d<int> p(event.MouseInput.X, event.MouseInput.Y);
    for (IGUIScrollBar* bar : {m_verticalScrollBar, m_horizontalScrollBar}) {
        if (!bar || !bar->isVisible() || !bar->getAbsoluteRect().isPointInside(p)) continue;
        // The flag is set only for this call, so the bar's later events of its own pass normally.
        m_passing = true;
        const bool taken = bar->onEvent(event);
        m_passing = false;
        if (taken) return true;
    }
    return false;
}

bool CGUITable::onEvent(const SEvent& event)
{
    if (!isEnabled()) return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT) {
        if (event.GUIEvent.EventType == EGUIE_FOCUS_LOST) {
            m_currentResizedColumn = -1;
            m_selecting = false;
        } else if (event.GUIEvent.EventType == EGUIE_SCROLL_BAR_CHANGED && event.GUIEvent.Caller &&
                   (event.GUIEvent.Caller == m_verticalScrollBar || event.GUIEvent.Caller == m_horizontalScrollBar)) {
            // The event is consumed here; draw reads both bar positions every frame.
            return true;
        }
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const int x = event.MouseInput.X, y = event.MouseInput.Y;
        const bool focus = m_environment && m_environment->hasFocus(this);
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            // A left press tries, in order, the bars when focused, a header edge for resizing, and
            // a header click for sorting. Anything else starts a drag selection and takes focus.
            if (focus && passToScrollBars(event)) return true;
            if (dragColumnStart(x, y)) {
                m_environment->setFocus(this);
                return true;
            }
            if (selectColumnHeader(x, y)) return true;
            m_selecting = true;
            if (m_environment) m_environment->setFocus(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            // A release ends any resize or drag, drops focus when it lands outside the table, and
            // then commits the row and column selection.
            m_currentResizedColumn = -1;
            m_selecting = false;
            if (!m_absoluteRect.isPointInside({x, y}) && m_environment) m_environment->removeFocus(this);
            if (m_environment && m_environment->hasFocus(this) && passToScrollBars(event)) return true;
            selectNew(y, false);
            selectColumn(x, false);
            return true;
        case EMIE_MOUSE_MOVED:
            if (m_currentResizedColumn >= 0) dragColumnUpdate(x);
            if ((m_selecting || m_moveOverSelect) && m_absoluteRect.isPointInside({x, y})) {
                selectNew(y, true);
                return true;
            }
            break;
        case EMIE_MOUSE_WHEEL:
            if (m_verticalScrollBar)
                m_verticalScrollBar->setPos(
                    saturatingAdd(m_verticalScrollBar->getPos(), (long long)wheelSteps(event.MouseInput.Wheel) * -10));
            return true;
        default: break;
        }
    }
    return IGUIElement::onEvent(event);
}

// --- drawing -------------------------------------------------------------------------------

void CGUITable::draw()
{
    if (!isVisible()) return;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    if (!font) return;
    const core::rect<int>& a = m_absoluteRect;
    // T is the area inside the border, less any visible bars. K is T below the header and clips
    // the cells, so rows scrolled up do not paint over the header.
    core::rect<int> T(a.UpperLeftCorner.X + 1, a.UpperLeftCorner.Y + 1, a.LowerRightCorner.X, a.LowerRightCorner.Y);
    if (m_verticalScrollBar && m_verticalScrollBar->isVisible())
        T.LowerRightCorner.X -= skin->getSize(EGDS_SCROLLBAR_SIZE);
    if (m_horizontalScrollBar && m_horizontalScrollBar->isVisible())
        T.LowerRightCorner.Y -= skin->getSize(EGDS_SCROLLBAR_SIZE);
    const int headerBottom = T.UpperLeftCorner.Y + m_itemHeight;
    const core::rect<int> K(T.UpperLeftCorner.X, headerBottom + 1, T.LowerRightCorner.X, T.LowerRightCorner.Y);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGHLIGHT), true, m_drawBack, a,
                           m_clip ? &m_absoluteClippingRect : nullptr);

    const int left = T.UpperLeftCorner.X - scrollX();
    const int right = saturatingAdd(left, m_totalItemWidth);
    // The rows start 1 px below the header, moved up by the vertical scroll. Rows above the table
    // are skipped.
    long long top = (long long)headerBottom + 1 - scrollY();
    for (size_t r = 0; r < m_rows.size(); ++r, top += m_itemHeight) {
        const long long bottom = top + m_itemHeight;
        if (top > a.LowerRightCorner.Y) break;  // every later row lies below the table
        if (bottom < a.UpperLeftCorner.Y) continue;
        const core::rect<int> row(left, int(top), right, int(bottom));
        if (m_drawFlags & EGTDF_ROW_LINES)
            skin->draw2DRectangle(
                this, skin->getColor(EGDC_3D_SHADOW),
                {row.UpperLeftCorner.X, row.LowerRightCorner.Y - 1, row.LowerRightCorner.X, row.LowerRightCorner.Y},
                &K);
        const bool selected = int(r) == m_selected;
        if (selected && (m_drawFlags & EGTDF_SELECTED_ROW))
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGHLIGHT), row, &K);
        int cellLeft = left;
        for (size_t c = 0; c < m_columns.size() && c < m_rows[r].items.size(); ++c) {
            const int width = int(m_columns[c].width);
            const core::rect<int> text(cellLeft + m_cellWidthPadding, row.UpperLeftCorner.Y,
                                       saturatingAdd(cellLeft, width) - m_cellWidthPadding, row.LowerRightCorner.Y);
            // A disabled table greys all text. Otherwise the selected row uses the highlight text
            // colour, and other cells keep their own colour.
            const video::SColor color = !isEnabled() ? skin->getColor(EGDC_GRAY_TEXT)
                                        : selected   ? skin->getColor(EGDC_HIGHLIGHT_TEXT)
                                                     : m_rows[r].items[c].color;
            font->draw(m_rows[r].items[c].brokenText.c_str(), text, color, false, true, &K);
            cellLeft = saturatingAdd(cellLeft, width);
        }
    }

    // The header is drawn after the rows, with the same horizontal scroll as the rows.
    int x = left;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int width = int(m_columns[c].width);
        const int end = saturatingAdd(x, width);
        skin->draw3DButtonPaneStandard(this, {x, T.UpperLeftCorner.Y, end, headerBottom}, &T);
        if (m_drawFlags & EGTDF_COLUMN_LINES)
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW),
                                  {x, headerBottom + 1, x + 1, T.LowerRightCorner.Y}, &T);
        if (m_selectColumn && int(c) == m_selectedColumn)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGHLIGHT),
                                  {x, T.UpperLeftCorner.Y, end, T.LowerRightCorner.Y}, &T);
        font->draw(m_columns[c].name.c_str(), {x + m_cellWidthPadding, T.UpperLeftCorner.Y, end, headerBottom},
                   isEnabled() ? skin->getColor(EGDC_BUTTON_TEXT) : skin->getColor(EGDC_GRAY_TEXT), false, true, &T);
        // The sort column shows an up arrow when ascending, and a down arrow otherwise, including
        // for none.
        if (int(c) == m_activeTab)
            skin->drawIcon(this, m_currentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN,
                           {end - 5 - m_cellWidthPadding, T.UpperLeftCorner.Y + 7}, 0, 0, false, &T);
        x = end;
    }
    // Fills the header from the last column to the right edge.
    skin->draw3DButtonPaneStandard(this, {x, T.UpperLeftCorner.Y, T.LowerRightCorner.X, headerBottom}, &T);
    IGUIElement::draw();
}

// --- attributes ----------------------------------------------------------------------------

void CGUITable::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ColumnCount", int(m_columns.size()));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        out->addString(columnName(i, "name").c_str(), m_columns[i].name.c_str());
        out->addColor(columnName(i, "color").c_str(), m_columns[i].textColor);
        out->addInt(columnName(i, "width").c_str(), int(m_columns[i].width));
        out->addEnum(columnName(i, "OrderingMode").c_str(), m_columns[i].orderingMode, GUIColumnOrderingNames);
    }
    out->addInt("RowCount", int(m_rows.size()));
    // Each row writes as many cells as it holds.
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (size_t c = 0; c < m_rows[r].items.size(); ++c) {
            out->addString(cellName(r, c, "text").c_str(), m_rows[r].items[c].text.c_str());
            out->addColor(cellName(r, c, "color").c_str(), m_rows[r].items[c].color);
        }
    out->addBool("Clip", m_clip);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("ResizableColumns", m_resizableColumns);
    out->addInt("CellWidthPadding", m_cellWidthPadding);
    out->addInt("CellHeightPadding", m_cellHeightPadding);
    out->addEnum("CurrentOrdering", m_currentOrdering, GUIOrderingModeNames);
    out->addInt("DrawFlags", m_drawFlags);
}

// Rows are read only when at least one column was read, and each row reads one cell per column.
// Widths are clamped to 0..kMaxSize and paddings to 0..1024, and unknown enum indices become none.
// Unlike setColumnWidth, a loaded width is not raised to the caption's width.
void CGUITable::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_columns.clear();
    m_rows.clear();
    // Counts read only the columns and cells present: a count larger than the store is no promise.
    const int columnCount = in->getInt("ColumnCount");
    for (int i = 0; i < columnCount; ++i) {
        const std::string name = columnName(size_t(i), "name");
        if (!in->existsAttribute(name.c_str())) break;
        Column column;
        column.name = in->getStringW(name.c_str());
        column.textColor = in->getColor(columnName(size_t(i), "color").c_str());
        column.width = unsigned(clampInt(in->getInt(columnName(size_t(i), "width").c_str()), 0, kMaxSize));
        const int mode = in->getEnum(columnName(size_t(i), "OrderingMode").c_str(), GUIColumnOrderingNames);
        column.orderingMode = mode >= 0 && mode < EGCO_COUNT ? EGUI_COLUMN_ORDERING(mode) : EGCO_NONE;
        m_columns.push_back(column);
    }
    const int rowCount = in->getInt("RowCount");
    for (int r = 0; r < rowCount && !m_columns.empty(); ++r) {
        // A row is read only if its first cell's text key exists.
        if (!in->existsAttribute(cellName(size_t(r), 0, "text").c_str())) break;
        Row row;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            Cell cell;
            cell.text = in->getStringW(cellName(size_t(r), c, "text").c_str());
            breakText(cell.text, cell.brokenText, m_columns[c].width);
            cell.color = in->getColor(cellName(size_t(r), c, "color").c_str());
            row.items.push_back(cell);
        }
        m_rows.push_back(row);
    }
    // The font and the sizes are cleared so refreshControls can rebuild them. The item height then
    // uses the loaded padding.
    m_itemHeight = 0;
    m_totalItemHeight = 0;
    m_totalItemWidth = 0;
    if (m_font) m_font->drop();
    m_font = nullptr;
    m_clip = in->getBool("Clip");
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_currentResizedColumn = -1;
    m_resizeStart = 0;
    m_resizableColumns = in->getBool("ResizableColumns");
    // The selection and the sort column start empty after loading.
    m_selected = -1;
    m_cellWidthPadding = clampInt(in->getInt("CellWidthPadding"), 0, kMaxPadding);
    m_cellHeightPadding = clampInt(in->getInt("CellHeightPadding"), 0, kMaxPadding);
    m_activeTab = -1;
    m_selecting = false;
    const int ordering = in->getEnum("CurrentOrdering", GUIOrderingModeNames);
    m_currentOrdering = ordering >= 0 && ordering < EGOM_COUNT ? EGUI_ORDERING_MODE(ordering) : EGOM_NONE;
    m_drawFlags = in->getInt("DrawFlags");
    refreshControls();
}

}  // namespace pravik::gui
