#pragma once
// The table: a header row and rows of cells, each row and the header "A" high plus 2 x 2 px.
// A header click activates a column and sorts the rows by its texts (bubble sort, stable); a
// header edge can be dragged to resize; a press and release in the rows selects one. Two
// scroll bars appear when the content is larger than the table. Attribute names carry decimal
// indices ("Column0width", "Row0cell0text") and the ordering is stored as "none", "ascending"
// or "descending"; a file's counts read only the cells present.

#include "engine/gui/IGUITable.h"

#include <vector>

namespace pravik::gui {

class IGUIFont;
class IGUIScrollBar;

class CGUITable : public IGUITable {
public:
    CGUITable(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle,
              bool clip = true, bool drawBack = false, bool moveOverSelect = true);
    ~CGUITable() override;

    void addColumn(const wchar_t* caption, int columnIndex = -1) override;
    void removeColumn(unsigned columnIndex) override;
    int getColumnCount() const override { return int(m_columns.size()); }
    bool setActiveColumn(int index, bool doOrder = false) override;
    int getActiveColumn() const override { return m_activeTab; }
    EGUI_ORDERING_MODE getActiveColumnOrdering() const override { return m_currentOrdering; }
    void setColumnWidth(unsigned columnIndex, unsigned width) override;
    void setResizableColumns(bool resizable) override { m_resizableColumns = resizable; }
    bool hasResizableColumns() const override { return m_resizableColumns; }
    void setColumnOrdering(unsigned columnIndex, EGUI_COLUMN_ORDERING mode) override;
    int getSelected() const override { return m_selected; }
    int getSelectedColumn() const override { return m_selectedColumn; }
    int getRowCount() const override { return int(m_rows.size()); }
    unsigned addRow(unsigned rowIndex) override;
    void removeRow(unsigned rowIndex) override;
    void clearRows() override;
    void swapRows(unsigned rowIndexA, unsigned rowIndexB) override;
    void orderRows(int columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) override;
    void getRowColumn(int x, int y, int& row, int& column) const override;
    void setCellText(unsigned row, unsigned column, const wchar_t* text) override;
    void setCellText(unsigned row, unsigned column, const wchar_t* text, video::SColor color) override;
    void setCellData(unsigned row, unsigned column, void* data) override;
    void setCellColor(unsigned row, unsigned column, video::SColor color) override;
    const wchar_t* getCellText(unsigned row, unsigned column) const override;
    void* getCellData(unsigned row, unsigned column) const override;
    void clear() override;
    void setDrawFlags(int flags) override { m_drawFlags = flags; }
    int getDrawFlags() const override { return m_drawFlags; }
    void setSelectableColumn(bool selectable) override { m_selectColumn = selectable; }
    bool getSelectableColumn() const override { return m_selectColumn; }

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    virtual void refreshControls();
    virtual void checkScrollbars();

    struct Cell {
        core::stringw text;
        core::stringw brokenText;  // as drawn: cut to the column width
        video::SColor color;
        void* data = nullptr;
    };
    struct Row {
        std::vector<Cell> items;
    };
    struct Column {
        core::stringw name;
        video::SColor textColor;
        unsigned width = 0;
        EGUI_COLUMN_ORDERING orderingMode = EGCO_NONE;
    };
    const Column* getColumn(unsigned index) const { return index < m_columns.size() ? &m_columns[index] : nullptr; }
    const Cell* getCell(unsigned row, unsigned column) const;
    int getItemHeight() const { return m_itemHeight; }
    int getTotalItemWidth() const { return m_totalItemWidth; }
    int getTotalItemHeight() const { return m_totalItemHeight; }
    IGUIScrollBar* getVerticalScrollBar() const { return m_verticalScrollBar; }
    IGUIScrollBar* getHorizontalScrollBar() const { return m_horizontalScrollBar; }

private:
    void recalculateWidths();
    void recalculateHeights();
    bool dragColumnStart(int x, int y);
    bool dragColumnUpdate(int x);
    bool selectColumnHeader(int x, int y);
    void selectNew(int y, bool onlyHover = false);
    void selectColumn(int x, bool onlyHover = false);
    void breakText(const core::stringw& text, core::stringw& brokenText, unsigned cellWidth);
    int columnAt(int x) const;  // the column whose span holds x, -1 for none
    int scrollX() const;
    int scrollY() const;
    bool passToScrollBars(const SEvent& event);  // a bar's unwanted event comes back here once

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    IGUIFont* m_font = nullptr;
    IGUIScrollBar* m_verticalScrollBar = nullptr;
    IGUIScrollBar* m_horizontalScrollBar = nullptr;
    bool m_clip;
    bool m_drawBack;
    bool m_moveOverSelect;
    bool m_selecting = false;
    bool m_passing = false;  // an event is with a scroll bar, which hands back what it leaves
    int m_currentResizedColumn = -1;
    int m_resizeStart = 0;
    bool m_resizableColumns = true;
    bool m_selectColumn = false;
    int m_itemHeight = 0;
    int m_totalItemHeight = 0;
    int m_totalItemWidth = 0;
    int m_selected = -1;
    int m_selectedColumn = -1;
    int m_cellHeightPadding = 2;
    int m_cellWidthPadding = 5;
    int m_activeTab = -1;  // the active column
    EGUI_ORDERING_MODE m_currentOrdering = EGOM_NONE;
    int m_drawFlags = EGTDF_ROW_LINES | EGTDF_COLUMN_LINES | EGTDF_SELECTED_ROW;
};

}  // namespace pravik::gui
