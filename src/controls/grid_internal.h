/*
 * Supplies the grid's Qt view with data by translating between the view's zero-based data indexes
 * and the grid's cell coordinates, which include the fixed title row and indicator column. Reads,
 * header titles, edit permission and edits all go through the owning grid. The model keeps only
 * the data shape, so the grid must call setShape, reset or changedAll whenever its counts or
 * contents change. The headers and the delegate also hold the grid pointer and draw from it.
 * FlagGuard sets a re-entrancy flag for one scope.
 */
#pragma once

// Parts of the data-aware grid shared by its source files: the model Qt's view reads,
// the title and indicator headers, and the delegate that paints cells and opens editors.

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/sDBAdvGrd.h"

// Sets a flag for a scope and restores its previous value, also on exceptions.
class FlagGuard {
public:
    // The old value is saved before the new one is written, and the destructor puts it back. Early
    // returns and exceptions therefore restore the flag, and nested guards on the same flag unwind
    // in order. The referenced flag must outlive the guard.
    FlagGuard(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

// The grid's data rows and data columns; fixed rows and columns are the headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TDBAdvStringGrid* grid) : QAbstractTableModel(grid), g(grid) {}

    // The table is flat, so a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // The view's index counts only data cells, so the fixed counts are added back. For
        // example, with one fixed row and column, index (0,0) reads grid cell column 1, row 1.
        return g->Cells(index.column() + g->FixedCols(), index.row() + g->FixedRows());
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return g->FixedRows() > 0 ? widgets::plainText(g->Cells(section + g->FixedCols(), 0)) : QString();
        return QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Editability is decided per cell by the grid. A cell the grid refuses is never offered an
        // editor.
        if (g->canEditCell(index.column() + g->FixedCols(), index.row() + g->FixedRows()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The edit is handed to the grid in grid coordinates. The grid decides what to store, and
        // the view is then told that this one cell changed.
        g->cellEdited(index.column() + g->FixedCols(), index.row() + g->FixedRows(), value.toString());
        emit dataChanged(index, index);
        return true;
    }

    // Counts below zero become zero. Columns are adjusted before rows, and each change is wrapped
    // in its begin/end pair so the view can keep its selection and section sizes for the surviving
    // part. For example, going from 3 to 5 columns inserts columns 3..4.
    void setShape(int newRows, int newCols)
    {
        newRows = std::max(0, newRows);
        newCols = std::max(0, newCols);
        if (newCols > cols) {
            beginInsertColumns({}, cols, newCols - 1);
            cols = newCols;
            endInsertColumns();
        } else if (newCols < cols) {
            beginRemoveColumns({}, newCols, cols - 1);
            cols = newCols;
            endRemoveColumns();
        }
        if (newRows > rows) {
            beginInsertRows({}, rows, newRows - 1);
            rows = newRows;
            endInsertRows();
        } else if (newRows < rows) {
            beginRemoveRows({}, newRows, rows - 1);
            rows = newRows;
            endRemoveRows();
        }
    }

    // Used when every index shifts, as when the fixed counts change. Views drop their selection on
    // a reset.
    void reset(int newRows, int newCols)
    {
        beginResetModel();
        rows = std::max(0, newRows);
        cols = std::max(0, newCols);
        endResetModel();
    }

    // Signals a repaint of all data cells and titles without changing the shape. An empty table
    // emits nothing.
    void changedAll()
    {
        if (rows > 0 && cols > 0)
            emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
        if (cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    }

    // The data-only row and column counts, which the grid keeps equal to its totals minus the
    // fixed counts.
    int rows = 0;
    int cols = 0;

private:
    TDBAdvStringGrid* g;
};

// Title row (horizontal) and record indicator column (vertical).
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation o, TDBAdvStringGrid* grid) : QHeaderView(o, grid), g(grid) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override;

private:
    TDBAdvStringGrid* g;
};

// Draws cells as mini-HTML (grid_paint.cpp) and offers the column's in-place editor
// (grid_editing.cpp).
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBAdvStringGrid* grid) : QStyledItemDelegate(grid), g(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    static TEditLink* linkOf(QWidget* editor);
    static QString textOf(QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    static constexpr const char* kLinkProperty = "gridEditLink";
    TDBAdvStringGrid* g;
};
