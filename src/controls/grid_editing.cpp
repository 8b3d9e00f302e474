// Editing: in-place editors, cell values written into the dataset's record and posted,
// check boxes toggled, rows added, inserted and deleted.

#include "controls/grid_internal.h"

#include "fb/dataset.h"
#include "fb/error.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

// ---- the delegate's in-place editors

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int c = index.column() + g->FixedCols();
    const int r = index.row() + g->FixedRows();
    const TEditorType kind = g->GetEditorType(c, r);
    if (kind == edCustom && g->EditLink()) {
        TEditLink* link = g->EditLink();
        if (QWidget* w = link->CreateEditor(parent)) {
            // The link is remembered on its widget: text goes in and out through it.
            w->setProperty(kLinkProperty, QVariant::fromValue(static_cast<void*>(link)));
            g->editorOpened(w, c, r);
            return w;
        }
    }
    if (kind == edComboEdit || kind == edComboList) {
        auto* cb = new QComboBox(parent);
        cb->setEditable(kind == edComboEdit);
        cb->addItems(g->ComboItems());
        g->editorOpened(cb, c, r);
        return cb;
    }
    if (kind == edSpinEdit) {
        auto* sp = new QSpinBox(parent);
        sp->setRange(std::min(g->SpinMin(), g->SpinMax()), std::max(g->SpinMin(), g->SpinMax()));
        sp->setSingleStep(std::max(1, g->SpinStep()));
        g->editorOpened(sp, c, r);
        return sp;
    }
    auto* le = new QLineEdit(parent);
    const QString mask = g->GetEditMask(c, r);
    if (!mask.isEmpty())
        le->setInputMask(mask);
    g->editorOpened(le, c, r);
    return le;
}

TEditLink* GridDelegate::linkOf(QWidget* editor)
{
    return static_cast<TEditLink*>(editor->property(kLinkProperty).value<void*>());
}

QString GridDelegate::textOf(QWidget* editor)
{
    if (TEditLink* link = linkOf(editor))
        return link->GetEditorValue(editor);
    if (auto* cb = qobject_cast<QComboBox*>(editor))
        return cb->currentText();
    if (auto* sp = qobject_cast<QSpinBox*>(editor))
        return QString::number(sp->value());
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        return le->text();
    return QString();
}

// Enter writes (and posts) the cell and closes the editor only when that worked;
// Escape cancels the record's edit.
bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            const QModelIndex index = g->currentIndex();
            if (!index.isValid())
                return QStyledItemDelegate::eventFilter(object, event);
            if (g->commitCell(index.column() + g->FixedCols(), index.row() + g->FixedRows(), textOf(editor)))
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        if (k == Qt::Key_Escape) {
            g->cancelCell();
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = g->editorText(index.column() + g->FixedCols(), index.row() + g->FixedRows());
    if (TEditLink* link = linkOf(editor))
        link->SetEditorValue(editor, text);
    else if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        // The matching item becomes current so that Up and Down step from it.
        const int i = cb->findText(text);
        if (i >= 0)
            cb->setCurrentIndex(i);
        if (cb->isEditable())
            cb->setEditText(text);
    } else if (auto* sp = qobject_cast<QSpinBox*>(editor)) {
        sp->setValue(text.trimmed().toInt());
    } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        le->setText(text);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, textOf(editor), Qt::EditRole);
}

bool TDBAdvStringGrid::CanAddRow()
{
    bool allowed = true;
    if (OnCanAddRow)
        OnCanAddRow(Row(), allowed);
    if (!allowed || !m_dataset || !m_dataset->isOpen())
        return allowed;
    try {
        m_dataset->append();
    } catch (const fb::Error& e) {
        reportError(e.message());
    }
    // In dmCell the new record's own cell stays selected: another cell would be another record.
    if (m_dataMapMode == dmRow) {
        FlagGuard ss(m_selectScroll, true);
        setCol(m_fixedCols);
    }
    return false;
}

bool TDBAdvStringGrid::CanInsertRow()
{
    bool allowed = true;
    if (OnCanInsertRow)
        OnCanInsertRow(Row(), allowed);
    if (allowed && m_dataset && m_dataset->isOpen()) {
        try {
            m_dataset->insert();
        } catch (const fb::Error& e) {
            reportError(e.message());
        }
    }
    return allowed;
}

// ---- editing: data cells write through the dataset, other cells into the grid

bool TDBAdvStringGrid::writesToDataset(int c) const
{
    if (!m_dataset || !m_dataset->isOpen() || !m_dataset->canModify())
        return false;
    const int f = fieldOfColumn(c);
    return f >= 0 && !m_dataset->isReadOnly(f);
}

bool TDBAdvStringGrid::canEditCell(int c, int r) const
{
    if (!m_editing || c < m_fixedCols || r < m_fixedRows || c >= m_colCount || r >= m_rowCount)
        return false;
    const TStringGridField* item = itemOfColumn(c);
    if (item && item->ReadOnly())
        return false;
    if (!m_dataset || !m_dataset->isOpen())
        return true;
    if (!m_dataset->canModify())
        return !m_pageMode; // a full load's copied cells stay the grid's own
    if (cellRecord(c, r) < 0)
        return !m_pageMode; // no record behind the cell (the tail of a dmCell grid)
    const int f = fieldOfColumn(c);
    if (f >= 0 && (m_dataset->isReadOnly(f) || cellKindOf(c, f) != ctNormal))
        return false; // calculated fields; check boxes toggle, pictures are not typed
    // While another record is being edited its row must be left (and posted) first.
    const int rec = recordOfCell(c, SortedRowIndex(r));
    return m_dataset->state() == fb::Dataset::Browse || m_dataset->isEmpty() || rec == m_dataset->recNo();
}

// The record behind a cell, or -1 when the cell has none.
int TDBAdvStringGrid::cellRecord(int c, int r) const
{
    if (!m_dataset || !m_dataset->isOpen() || c < m_fixedCols || r < m_fixedRows)
        return -1;
    const int rec = recordOfCell(c, SortedRowIndex(r));
    return rec >= 0 && rec < m_dataset->recordCount() ? rec : -1;
}

bool TDBAdvStringGrid::cellWritesToDataset(int c, int r) const
{
    return writesToDataset(c) && cellRecord(c, r) >= 0;
}

// An editor opening on a data cell makes its record current and puts it into edit;
// the text it started from is kept for a cancel.
void TDBAdvStringGrid::editorOpened(QWidget* editor, int c, int r)
{
    m_openEditor = editor;
    if (cellWritesToDataset(c, r)) {
        FlagGuard ic(m_inCommit, true);
        try {
            if (moveDataset(cellRecord(c, r)) && m_dataset->state() == fb::Dataset::Browse)
                m_dataset->edit();
        } catch (const fb::Error& e) {
            reportError(e.message());
        }
    }
    m_cellCache = editorText(c, r);
    m_currCell = m_cellCache;
}

// No side effects: Qt refreshes open editors through this on every data change.
QString TDBAdvStringGrid::editorText(int c, int r) const
{
    if (cellWritesToDataset(c, r))
        return m_dataset->text(cellRecord(c, r), fieldOfColumn(c));
    return Cells(c, r);
}

bool TDBAdvStringGrid::ValidateCell(const QString& newValue)
{
    QString value = newValue;
    bool valid = true;
    if (OnCellValidate)
        OnCellValidate(Col(), Row(), value, valid);
    if (!valid)
        return false;
    if (writesToDataset(Col()) && m_dataset->state() != fb::Dataset::Browse) {
        FlagGuard kl(m_keepLinked, false);
        try {
            m_dataset->setFieldValue(m_dataset->fieldName(fieldOfColumn(Col())), value);
        } catch (const fb::Error& e) {
            reportError(e.message());
        }
    }
    m_currCell = value;
    return true;
}

// Qt's own commit (focus leaving the editor, another cell selected): the value goes
// into the record's edit; the post follows when the row is left or Enter is pressed.
void TDBAdvStringGrid::cellEdited(int c, int r, const QString& text)
{
    if (m_inCommit)
        return;
    QString value = text;
    bool valid = true;
    if (OnCellValidate)
        OnCellValidate(c, r, value, valid);
    if (!valid) {
        m_currCell = m_cellCache;
        return;
    }
    writeCell(c, r, value, false);
}

bool TDBAdvStringGrid::commitCell(int c, int r, const QString& text)
{
    QString value = text;
    bool valid = true;
    if (OnCellValidate)
        OnCellValidate(c, r, value, valid);
    if (!valid)
        return false;
    if (!writeCell(c, r, value, true))
        return false;
    m_model->changedAll();
    return true;
}

// Outside page mode the grid's own copy takes the text first; writing the record then
// refreshes that copy from the record (a dmCell cell shows its template again).
bool TDBAdvStringGrid::writeCell(int c, int r, const QString& value, bool post)
{
    const bool toDataset = cellWritesToDataset(c, r);
    if (!m_pageMode || !toDataset)
        setCells(c, SortedRowIndex(r), value);
    if (toDataset) {
        FlagGuard ic(m_inCommit, true);
        try {
            if (!moveDataset(cellRecord(c, r)))
                return false;
            if (m_dataset->state() == fb::Dataset::Browse)
                m_dataset->edit();
            m_dataset->setFieldValue(m_dataset->fieldName(fieldOfColumn(c)), value);
            if (post)
                m_dataset->post();
        } catch (const fb::Error& e) {
            reportError(e.message());
            return false;
        }
    }
    m_currCell = value;
    return true;
}

void TDBAdvStringGrid::cancelCell()
{
    if (m_dataset && m_dataset->isOpen() && m_dataset->state() != fb::Dataset::Browse) {
        FlagGuard ic(m_inCommit, true);
        m_dataset->cancel();
    }
    m_currCell = m_cellCache;
}

bool TDBAdvStringGrid::PostEdit()
{
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->state() == fb::Dataset::Browse)
        return true;
    FlagGuard ic(m_inCommit, true);
    try {
        m_dataset->post();
    } catch (const fb::Error& e) {
        reportError(e.message());
        return false;
    }
    return true;
}

void TDBAdvStringGrid::reportError(const QString& message)
{
    m_lastError = message;
    if (OnPostError)
        OnPostError(message);
    emit postError(message);
}

void TDBAdvStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::RevertModelCache)
        m_currCell = m_cellCache;
    if (editor == m_openEditor)
        m_openEditor = nullptr;
    QTableView::closeEditor(editor, hint);
}

void TDBAdvStringGrid::onStateChanged()
{
    // An edit ended from code (post or cancel elsewhere) closes the editor.
    if (m_dataset && m_dataset->state() == fb::Dataset::Browse && m_openEditor && !m_inCommit)
        closeEditor(m_openEditor, QAbstractItemDelegate::RevertModelCache);
    m_indicatorHeader->viewport()->update();
    viewport()->update();
}

bool TDBAdvStringGrid::ToggleCheckBox(int c, int r)
{
    int rec = -1;
    const int f = fieldOfCell(c, r, &rec);
    if (f < 0 || cellKindOf(c, f) != ctCheckBox || !writesToDataset(c))
        return false;
    const TStringGridField* item = itemOfColumn(c);
    if (item && item->ReadOnly())
        return false;
    if (Row() != r)
        setRow(r);
    if (rec != m_dataset->recNo() && !moveDataset(rec))
        return false;
    const bool checked = !GetCheckBoxState(c, r);
    FlagGuard ic(m_inCommit, true);
    try {
        if (m_dataset->state() == fb::Dataset::Browse)
            m_dataset->edit();
        const QVariant v = m_dataset->fieldType(f) == fb::Dataset::FieldType::Boolean
            ? QVariant(checked)
            : QVariant(checked ? m_checkTrue : m_checkFalse);
        m_dataset->setFieldValue(m_dataset->fieldName(f), v);
    } catch (const fb::Error& e) {
        reportError(e.message());
        return false;
    }
    viewport()->update();
    return true;
}

// ---- in-place editor choice

TEditorType TDBAdvStringGrid::GetEditorType(int c, int r)
{
    TEditorType kind = edNormal;
    if (r >= m_fixedRows) {
        if (const TStringGridField* item = itemOfColumn(c)) {
            kind = item->Editor();
            m_comboItems = item->ComboItems();
            m_spinMin = item->SpinMin();
            m_spinMax = item->SpinMax();
            m_spinStep = item->SpinStep();
            m_editLink = item->EditLink();
        }
    }
    if (OnGetEditorType)
        OnGetEditorType(c, r, kind);
    return kind;
}

QString TDBAdvStringGrid::GetEditMask(int c, int r)
{
    QString mask;
    if (r >= m_fixedRows)
        if (const TStringGridField* item = itemOfColumn(c))
            mask = item->EditMask();
    QString asked;
    if (OnGetEditMask)
        OnGetEditMask(c, r, asked);
    return asked.isEmpty() ? mask : asked;
}
