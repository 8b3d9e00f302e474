// Page mode: the selected row and the dataset's current record move together, by
// selection, keys and the scroll bar.

#include "controls/grid_internal.h"

#include "fb/dataset.h"
#include "fb/error.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

// ---- selection

void TDBAdvStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The view updates its own current index first. Only then is the move passed on in grid
    // coordinates.
    QTableView::currentChanged(current, previous);
    // Model indexes leave out the fixed rows and columns, so they are shifted into grid
    // coordinates: with one fixed row, model row 0 is grid row 1. An invalid previous index is
    // passed as -1.
    if (current.isValid())
        selectCell(current.column() + m_fixedCols, current.row() + m_fixedRows,
                   previous.isValid() ? previous.row() + m_fixedRows : -1);
    // The indicator is drawn only on Row(), so the header viewport is repainted to move it.
    // paintIndicator draws nothing when there are no fixed columns, so the repaint is skipped
    // then.
    if (m_fixedCols > 0)
        m_indicatorHeader->viewport()->update();
}

// Leaving a record posts its edit; when that fails the selection goes back to it.
bool TDBAdvStringGrid::moveDataset(int record)
{
    // Asking for a record outside 0..recordCount-1, or for the current one, returns true and
    // changes nothing. Callers therefore need not check the range first.
    if (record < 0 || record >= m_dataset->recordCount() || record == m_dataset->recNo())
        return true;
    // If the post fails, the dataset stays on the old record. followDataset runs on a zero-delay
    // timer, after the current selection change has been handled, and puts the selection back on
    // that record; false tells the caller nothing moved.
    if (!PostEdit()) {
        QTimer::singleShot(0, this, [this] { followDataset(); });
        return false;
    }
    // m_selectScroll is held during setRecNo. selectCell and the scroll handlers all return early
    // while it is set, so the dataset's reaction to the move is not taken as a new user move.
    FlagGuard ss(m_selectScroll, true);
    m_dataset->setRecNo(record);
    return true;
}

// The row's own record becomes current (not a relative move), so a row that
// was ever out of step with the dataset cannot carry the error further.
void TDBAdvStringGrid::selectCell(int c, int r, int)
{
    // While the grid itself moves the dataset (m_selectScroll), selection changes are ignored.
    // This stops a selection set by followDataset or moveFromScrollBar from moving the dataset a
    // second time.
    if (!m_dataset || !m_dataset->isOpen() || m_selectScroll)
        return;
    // In page mode every data row stands for a record. The grid row is mapped through the sort
    // order and then to its record, and that record number is set outright.
    if (m_pageMode) {
        moveDataset(recordOfCell(c, SortedRowIndex(r)));
        return;
    }
    // Outside page mode the link works only after a load, not while the data scrolls, and only
    // with m_keepLinked on. The flag is switched off for the body, so a selection change caused by
    // the move cannot enter this branch again.
    if (m_loaded && !m_dataScroll && m_keepLinked) {
        FlagGuard kl(m_keepLinked, false);
        // With row mapping, any data row selects its record. With cell mapping, only a cell
        // holding stored text maps to a record, and its position is kept in m_lastCol and
        // m_lastRow.
        if (m_dataMapMode == dmRow) {
            if (r >= m_fixedRows && r < m_rowCount)
                moveDataset(recordOfCell(c, SortedRowIndex(r)));
        } else if (!StoredCell(c, r).isEmpty()) {
            moveDataset(recordOfCell(c, r));
            m_lastCol = c;
            m_lastRow = r;
        }
    }
}

// With no current index, the first data row is reported rather than -1. The result is therefore
// never above the fixed rows.
int TDBAdvStringGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + m_fixedRows : m_fixedRows;
}

void TDBAdvStringGrid::setRow(int r)
{
    // Rows in the fixed area or past m_rowCount are ignored, as is a model with no columns to hold
    // a current index. The current column is kept, or model column 0 is used when there is none.
    if (r < m_fixedRows || r >= m_rowCount || m_model->cols == 0)
        return;
    const QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 0;
    const auto flags = m_dataMapMode == dmRow ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::ClearAndSelect;
    // Setting the current index raises currentChanged and so reaches selectCell. The dataset moves
    // too unless the caller holds m_selectScroll.
    selectionModel()->setCurrentIndex(m_model->index(r - m_fixedRows, col), flags);
}

int TDBAdvStringGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + m_fixedCols : m_fixedCols;
}

void TDBAdvStringGrid::setCol(int c)
{
    // Mirror of setRow: fixed or out-of-range columns and a model with no rows are ignored. The
    // current row, or model row 0, is kept.
    if (c < m_fixedCols || c >= m_colCount || m_model->rows == 0)
        return;
    const QModelIndex cur = currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const auto flags = m_dataMapMode == dmRow ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(m_model->index(row, c - m_fixedCols), flags);
}

// ---- scroll bar: moves the dataset, and the selected row goes with it

void TDBAdvStringGrid::onScrollAction(int action)
{
    // Scroll-bar steps drive the dataset only in page mode with row mapping, an open non-empty
    // dataset and the link on. Otherwise the view scrolls on its own; the check on m_selectScroll
    // keeps the grid's own moves out.
    if (!m_dataset || !m_dataset->isOpen() || !m_pageMode || m_selectScroll || !m_keepLinked
        || m_dataset->isEmpty() || m_dataMapMode != dmRow)
        return;
    int delta = 0;
    // A single step moves one record and a page step PageRowCount() records. Any other action,
    // such as a drag, returns without touching the dataset.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: delta = 1; break;
    case QAbstractSlider::SliderSingleStepSub: delta = -1; break;
    case QAbstractSlider::SliderPageStepAdd: delta = PageRowCount(); break;
    case QAbstractSlider::SliderPageStepSub: delta = -PageRowCount(); break;
    default: return;
    }
    // The target is worked out in 64 bits and clamped, so stepping past either end stops at the
    // first or last record. With 50 records, recNo 45 and a page of 20, the target 65 becomes 49.
    const qint64 target = qint64(m_dataset->recNo()) + delta;
    moveFromScrollBar(int(std::clamp<qint64>(target, 0, m_dataset->recordCount() - 1)));
}

void TDBAdvStringGrid::onThumbReleased()
{
    if (!m_dataset || !m_dataset->isOpen() || !m_pageMode || m_selectScroll || !m_keepLinked
        || m_dataset->isEmpty() || m_dataMapMode != dmRow)
        return;
    // The record of the row now at the top of the view.
    const int r = verticalScrollBar()->sliderPosition() + m_fixedRows;
    moveFromScrollBar(recordOfCell(0, SortedRowIndex(std::clamp(r, m_fixedRows, m_rowCount - 1))));
}

void TDBAdvStringGrid::moveFromScrollBar(int record)
{
    // An edit is posted only when the record actually changes. If the post fails, neither the
    // dataset nor the slider is touched.
    if (record != m_dataset->recNo() && !PostEdit())
        return;
    QScrollBar* sb = verticalScrollBar();
    // The slider position is read before the move, because making the row current can scroll the
    // view. The position the scroll bar was heading to is the one kept below.
    int pos = sb->sliderPosition();
    {
        FlagGuard ss(m_selectScroll, true);
        m_dataset->setRecNo(record);
        // The selection follows the record the dataset actually reached (recNo read back after
        // setRecNo), turned into a grid row through the sort. The guard stops selectCell from
        // moving the dataset again.
        setRow(UnSortedRowIndex(m_dataset->recNo() + m_fixedRows));
    }
    // Keep the selected row in view: where the scroll bar was going, unless that hides it.
    const int mr = Row() - m_fixedRows;
    // pageStep counts as the number of visible rows, with a floor of 1. For pos 10, pageStep 20
    // and selected row 35, the slider becomes 16, showing rows 16 to 35; a selected row of 4 would
    // pull it up to 4.
    const int visible = std::max(1, sb->pageStep());
    if (mr < pos)
        pos = mr;
    else if (mr >= pos + visible)
        pos = mr - visible + 1;
    sb->setSliderPosition(pos);
}

// ---- keys and clicks

// Page-mode keys of the cell-per-record mapping: they move the dataset and the selected
// cell follows it, so the base grid's own step is not taken as well.
bool TDBAdvStringGrid::pageKey(int k)
{
    // Only page mode with cell mapping is handled, where one grid row holds several records. Any
    // other mode returns false and leaves the key to the base view.
    if (!m_pageMode || m_dataMapMode != dmCell)
        return false;
    // m is 1 with any fixed column and 0 without, so w is the column count less at most one. For
    // example, 5 columns with one fixed column give w = 4.
    const int m = std::min(1, m_fixedCols);
    const int w = std::max(1, m_colCount - m);
    switch (k) {
    // Page keys move PageRowCount() records. Returning true makes the caller consume the key, so
    // the view does not page as well.
    case Qt::Key_PageUp: moveRecords({-PageRowCount()}); return true;
    case Qt::Key_PageDown: moveRecords({PageRowCount()}); return true;
    case Qt::Key_Up:
        // Up is taken over only on the first data row, where it moves w records back, one grid
        // row's worth.
        if (Row() != m_fixedRows)
            return false;
        moveRecords({-w});
        return true;
    case Qt::Key_Down: {
        // Down is taken over only when Row() + 1 equals PageRowCount(). The two steps together
        // always move m_colCount - 1 records: with 5 columns, one fixed (m = 1) and Col() 3, d is
        // 2 and the steps are 5 and -1.
        if (PageRowCount() != Row() + 1)
            return false;
        // Two steps: the first may stop at the last record, the second then steps back from it.
        const int d = m_colCount - Col();
        moveRecords({m_colCount + d - m - 1, m - d});
        return true;
    }
    default: return false;
    }
}

void TDBAdvStringGrid::moveRecords(std::initializer_list<int> steps)
{
    // Any pending edit is posted first, and nothing moves if that fails. An fb::Error from a step
    // ends the remaining steps and is reported instead of leaving the key handler; the selection
    // then follows wherever the dataset stopped.
    if (!PostEdit())
        return;
    {
        FlagGuard ss(m_selectScroll, true);
        try {
            for (int n : steps)
                m_dataset->moveBy(n);
        } catch (const fb::Error& err) {
            reportError(err.message());
        }
    }
    followDataset();
}

void TDBAdvStringGrid::keyPressEvent(QKeyEvent* e)
{
    if (m_dataset && m_dataset->isOpen() && m_pageMode
        && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // lastRow is read before pageKey runs, because the dataset move can change Row(). The flag
        // set from it is used when the key is released.
        const bool lastRow = Row() == m_rowCount - 1;
        if (pageKey(e->key())) {
            if (e->key() == Qt::Key_Down && lastRow)
                m_insLastRow = true;
            e->accept();
            return;
        }
    }
    // The keys below apply in page mode or after a load. Any key not consumed here reaches
    // QTableView.
    if (m_dataset && m_dataset->isOpen() && (m_pageMode || m_loaded)) {
        const fb::Dataset::State st = m_dataset->state();
        switch (e->key()) {
        case Qt::Key_Escape:
            // Escape cancels a pending edit or insert. While browsing, it goes to the base view.
            if (st != fb::Dataset::Browse) {
                cancelCell();
                e->accept();
                return;
            }
            break;
        case Qt::Key_Down:
            // Down during an insert cancels the new record instead of moving. Down on the last row
            // sets m_insLastRow, which keyReleaseEvent uses to add a row.
            if (st == fb::Dataset::Insert) {
                cancelCell();
                e->accept();
                return;
            }
            if (Row() == m_rowCount - 1)
                m_insLastRow = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter posts a pending edit and is consumed. While browsing, it goes to the base
            // view.
            if (st != fb::Dataset::Browse) {
                PostEdit();
                e->accept();
                return;
            }
            break;
        case Qt::Key_Space:
            if (GetCellType(Col(), Row()) == ctCheckBox) {
                ToggleCheckBox(Col(), Row());
                e->accept();
                return;
            }
            break;
        case Qt::Key_Insert:
            if (m_allowInsertRow && m_dataset->canModify() && st == fb::Dataset::Browse) {
                // The state is read again after CanInsertRow() runs. The callback fires only when
                // it returned true and the dataset is now inserting; the key is consumed either
                // way.
                if (CanInsertRow() && m_dataset->state() == fb::Dataset::Insert && OnAutoInsertRow)
                    OnAutoInsertRow(Row());
                e->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (m_allowDeleteRow && m_dataset->canModify() && !m_dataset->isEmpty()) {
                // The row is taken before deleteRecord, which changes the current record. A failed
                // delete is reported, and the key is consumed either way.
                const int row = Row();
                try {
                    m_dataset->deleteRecord();
                    if (OnAutoDeleteRow)
                        OnAutoDeleteRow(row);
                } catch (const fb::Error& err) {
                    reportError(err.message());
                }
                e->accept();
                return;
            }
            break;
        default: break;
        }
    }
    QTableView::keyPressEvent(e);
}

void TDBAdvStringGrid::keyReleaseEvent(QKeyEvent* e)
{
    QTableView::keyReleaseEvent(e);
    // Auto-repeated releases are ignored, so holding Down cannot add rows. The Down flag from the
    // press adds one row through CanAddRow when inserting is allowed and no insert is open;
    // releasing Up on the first data row posts a pending edit.
    if (m_dataset && m_dataset->isOpen() && (m_pageMode || m_loaded) && !e->isAutoRepeat()) {
        if (e->key() == Qt::Key_Down && m_insLastRow && m_allowInsertRow && m_dataset->canModify()
            && m_dataset->state() != fb::Dataset::Insert)
            CanAddRow();
        if (e->key() == Qt::Key_Up && Row() == m_fixedRows && m_dataset->state() != fb::Dataset::Browse)
            PostEdit();
    }
    // The flag is cleared on every release, so one press never carries it to the next.
    m_insLastRow = false;
}

void TDBAdvStringGrid::mousePressEvent(QMouseEvent* e)
{
    // The cell under the pointer is found before the base handler runs, since that handler can
    // scroll the view. A left click on a check-box cell is toggled after the base view has made it
    // current.
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && idx.isValid()) {
        const int c = idx.column() + m_fixedCols;
        const int r = idx.row() + m_fixedRows;
        if (GetCellType(c, r) == ctCheckBox)
            ToggleCheckBox(c, r);
    }
}

void TDBAdvStringGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // Only page mode with cell mapping, an open dataset and no form loading under way resize the
    // rows. A grid with more rows than a page is cut to the page, a smaller one grows to the page
    // while under m_maxRows / w, and an exact fit is left alone.
    if (!m_pageMode || m_dataMapMode != dmCell || !m_dataset || !m_dataset->isOpen() || m_formLoading)
        return;
    const int w = std::max(1, m_colCount - std::min(1, m_fixedCols));
    const int page = PageRowCount();
    int v = page < m_rowCount ? page : 0;
    if (m_rowCount < page && m_rowCount < m_maxRows / w)
        v = page;
    // Page mode reads every record on demand: the rows never shrink below the records' rows.
    if (v != 0)
        v = std::max(v, cellRowsNeeded());
    if (v != 0 && v != m_rowCount) {
        setRowCount(v);
        RefreshVisibleRows();
    }
}

int TDBAdvStringGrid::cellRowsNeeded() const
{
    const int n = m_dataset && m_dataset->isOpen() ? m_dataset->recordCount() : 0;
    const int w = std::max(1, m_colCount - std::min(1, m_fixedCols));
    // The fixed rows, plus the records divided by w rounded up, plus one row when there are no
    // records. 30 records with w = 4 and one fixed row need 1 + 7 + 1 = 9 rows, and 0 records need
    // 2.
    return m_fixedRows + n / w + (n % w ? 1 : 0) + (n == 0 ? 1 : 0);
}
