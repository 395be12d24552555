/*
 * Declares the abstract table element, whose constructor fixes its type to EGUIET_TABLE, along
 * with the enums and name arrays its column settings use. Each column has an EGUI_COLUMN_ORDERING
 * that decides what a header click does, while EGUI_ORDERING_MODE is the sort direction in force.
 * Cells hold text, an optional colour and an untyped data pointer.
 */
#pragma once
// A grid of text cells under a row of column headers, sortable by a column's texts.

#include "engine/gui/IGUIElement.h"
#include "engine/video/SColor.h"

namespace pravik::gui {

// This is a per-column policy set through setColumnOrdering. It describes how header clicks may
// sort, not the current direction, which EGUI_ORDERING_MODE gives.
enum EGUI_COLUMN_ORDERING {
    EGCO_NONE = 0,
    EGCO_CUSTOM,  // a header click tells the parent, which sorts
    EGCO_ASCEND,
    EGCO_DESCEND,
    EGCO_ASCEND_DESCEND,  // each click flips the order
    EGCO_COUNT
};
extern const char* const GUIColumnOrderingNames[];

// getActiveColumnOrdering returns this and orderRows takes it. EGOM_COUNT is 3, matching the three
// names before the null in GUIOrderingModeNames.
enum EGUI_ORDERING_MODE { EGOM_NONE = 0, EGOM_ASCENDING, EGOM_DESCENDING, EGOM_COUNT };
// "none", "ascending", "descending", then null: one name for each mode.
extern const char* const GUIOrderingModeNames[];

// These are bits combined with | for setDrawFlags; for example, EGTDF_ROW_LINES |
// EGTDF_SELECTED_ROW is 1 + 4 = 5, which asks for row lines and the selected row but no column
// lines.
enum EGUI_TABLE_DRAW_FLAGS { EGTDF_ROW_LINES = 1, EGTDF_COLUMN_LINES = 2, EGTDF_SELECTED_ROW = 4 };

class IGUITable : public IGUIElement {
public:
    IGUITable(IGUIEnvironment* environment, IGUIElement* parent, int id, const core::rect<int>& rectangle)
        : IGUIElement(EGUIET_TABLE, environment, parent, id, rectangle)
    {
    }

    virtual void addColumn(const wchar_t* caption, int columnIndex = -1) = 0;  // -1 appends
    virtual void removeColumn(unsigned columnIndex) = 0;
    virtual int getColumnCount() const = 0;
    virtual bool setActiveColumn(int index, bool doOrder = false) = 0;
    virtual int getActiveColumn() const = 0;
    virtual EGUI_ORDERING_MODE getActiveColumnOrdering() const = 0;
    virtual void setColumnWidth(unsigned columnIndex, unsigned width) = 0;
    virtual void setResizableColumns(bool resizable) = 0;
    virtual bool hasResizableColumns() const = 0;
    virtual void setColumnOrdering(unsigned columnIndex, EGUI_COLUMN_ORDERING mode) = 0;
    virtual int getSelected() const = 0;
    virtual int getSelectedColumn() const = 0;
    virtual int getRowCount() const = 0;
    virtual unsigned addRow(unsigned rowIndex) = 0;
    virtual void removeRow(unsigned rowIndex) = 0;
    virtual void clearRows() = 0;
    virtual void swapRows(unsigned rowIndexA, unsigned rowIndexB) = 0;
    virtual void orderRows(int columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) = 0;
    virtual void getRowColumn(int x, int y, int& row, int& column) const = 0;
    virtual void setCellText(unsigned row, unsigned column, const wchar_t* text) = 0;
    virtual void setCellText(unsigned row, unsigned column, const wchar_t* text, video::SColor color) = 0;
    virtual void setCellData(unsigned row, unsigned column, void* data) = 0;
    virtual void setCellColor(unsigned row, unsigned column, video::SColor color) = 0;
    virtual const wchar_t* getCellText(unsigned row, unsigned column) const = 0;  // null outside
    virtual void* getCellData(unsigned row, unsigned column) const = 0;
    virtual void clear() = 0;
    virtual void setDrawFlags(int flags) = 0;
    virtual int getDrawFlags() const = 0;
    virtual void setSelectableColumn(bool selectable) = 0;
    virtual bool getSelectableColumn() const = 0;
};

}  // namespace pravik::gui
