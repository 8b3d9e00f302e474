// Full load and cell mapping: records copied into the grid's stored cells (one per row or
// one per cell), single rows and cells copied again, column moves.

#include "controls/grid_internal.h"

#include "fb/dataset.h"

// ---- full load: every record copied into the stored cells

void TDBAdvStringGrid::fullLoad()
{
    // With the dataset closed, only the titles are written, and only when columns are defined.
    if (!m_dataset || !m_dataset->isOpen()) {
        if (m_fields.Count() > 0)
            WriteTitles();
        return;
    }
    fb::Dataset* ds = m_dataset;
    // The fixed column count and the column widths are saved before clearing and put back after
    // the load.
    m_fixedColumns = m_fixedCols;
    m_widths.clear();
    for (int c = 0; c < m_colCount; ++c)
        m_widths.push_back(ColWidths(c));
    ClearGrid();

    const bool useFields = m_fields.Count() > 0;
    m_mapping.clear();
    const int n = useFields ? m_fields.Count() : ds->fieldCount();
    // Data columns start at column 1 when there is any fixed column, else at 0.
    const int m = std::min(1, m_fixedCols);
    if (m_dataMapMode == dmRow)
        setColCount((m_htmlTemplate.isEmpty() ? n : int(m_htmlTemplate.size())) + m_fixedCols);
    if (useFields) {
        // The mapping turns a column item's position into a dataset field index; items with no
        // field name stay at -1 and are skipped.
        m_mapping.assign(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            const QString name = m_fields.GetItem(i)->FieldName();
            if (!name.isEmpty())
                m_mapping[size_t(i)] = ds->fieldIndex(name);
        }
    }
    // Titles are written only with exactly one fixed row and no template: field names when no
    // columns are defined, otherwise just the non-empty column titles.
    if (m_fixedRows == 1 && m_htmlTemplate.isEmpty()) {
        for (int j = 0; j < n; ++j) {
            const int k = useFields ? mapping(j) : j;
            if (k < 0 || k >= ds->fieldCount())
                continue;
            if (!useFields)
                m_cells.insert(key(m + j, 0), ds->fieldName(k));
            else if (!m_fields.GetItem(j)->Title().isEmpty())
                m_cells.insert(key(m + j, 0), m_fields.GetItem(j)->Title());
        }
    }
    copyRecords();
    if (m_closeWhenLoaded) {
        // The flag is held around the close so that the dataset's close is seen as part of the
        // load.
        FlagGuard fl(m_inFullLoad, true);
        ds->close();
    }
    countRecords();
    {
        FlagGuard ss(m_selectScroll, true);
        setRow(m_fixedRows);
    }
    setFixedCols(m_fixedColumns);
    for (int c = 0; c < m_colCount && size_t(c) < m_widths.size(); ++c)
        setColWidths(c, m_widths[size_t(c)]);
    m_loaded = true;
    m_model->changedAll();
    viewport()->update();
    if (OnDataLoaded)
        OnDataLoaded(this);
}

QString TDBAdvStringGrid::copiedText(int record, int field) const
{
    try {
        // Copied text is trimmed, and any exception from the dataset leaves the cell empty.
        return m_dataset->text(record, field).trimmed();
    } catch (const std::exception&) {
        return QString(); // a failing text handler leaves the cell empty
    }
}

// The stored text of a copied field: binary fields show nothing, memos only with
// ShowMemoFields, the rest their trimmed display text.
QString TDBAdvStringGrid::copiedCell(int record, int field) const
{
    switch (m_dataset->fieldType(field)) {
    case fb::Dataset::FieldType::Blob: return QString();
    case fb::Dataset::FieldType::Memo: return m_showMemoFields ? copiedText(record, field) : QString();
    default: return copiedText(record, field);
    }
}

// A Boolean field copied with ShowBooleanFields becomes a check box, not a text.
bool TDBAdvStringGrid::copiedCheckBox(int record, int field, bool* state) const
{
    if (!m_showBooleanFields || m_dataset->fieldType(field) != fb::Dataset::FieldType::Boolean)
        return false;
    try {
        *state = m_dataset->value(record, field).toBool();
    } catch (const std::exception&) {
        *state = false;
    }
    return true;
}

// A binary blob field copied with ShowPictureFields becomes a picture, not a text.
bool TDBAdvStringGrid::copiedPicture(int record, int field, QImage* picture) const
{
    if (!m_showPictureFields || m_dataset->fieldType(field) != fb::Dataset::FieldType::Blob)
        return false;
    try {
        *picture = QImage::fromData(m_dataset->bytes(record, field));
    } catch (const std::exception&) {
        *picture = QImage();
    }
    return true;
}

// Copies every record into the stored data cells (the titles stay).
void TDBAdvStringGrid::copyRecords()
{
    fb::Dataset* ds = m_dataset;
    FlagGuard ss(m_selectScroll, true);
    m_checkStates.clear();
    m_pictures.clear();
    // A key's low 32 bits hold the row, so every entry in a data row is erased and the title rows
    // stay.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (int(it.key() & 0xffffffffu) >= m_fixedRows)
            it = m_cells.erase(it);
        else
            ++it;
    }
    InitSortXRef();
    const bool useFields = m_fields.Count() > 0;
    const int n = useFields ? m_fields.Count() : ds->fieldCount();
    const int m = std::min(1, m_fixedCols);
    const int count = ds->recordCount();
    if (m_dataMapMode == dmRow) {
        // At least one data row exists even when there are no records: 0 records give m_fixedRows
        // + 1 rows.
        setRowCount(m_fixedRows + std::max(1, count));
        for (int rec = 0; rec < count; ++rec) {
            const int r = m_fixedRows + rec;
            // With a template, each part is expanded for the record into its own column; fields
            // are not copied separately.
            if (!m_htmlTemplate.isEmpty()) {
                for (int j = 0; j < m_htmlTemplate.size(); ++j) {
                    const QString t = expand(m_htmlTemplate[j], rec);
                    if (!t.isEmpty())
                        m_cells.insert(key(m + j, r), t);
                }
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const int k = useFields ? mapping(j) : j;
                if (k < 0 || k >= ds->fieldCount())
                    continue;
                bool state = false;
                // A field becomes a check box first, then a picture, and only otherwise text, so a
                // Boolean field shown as a check box never gets a stored text.
                if (copiedCheckBox(rec, k, &state)) {
                    m_checkStates.insert(key(m + j, r), state);
                    continue;
                }
                QImage picture;
                if (copiedPicture(rec, k, &picture)) {
                    m_pictures.insert(key(m + j, r), picture);
                    continue;
                }
                const QString t = copiedCell(rec, k);
                if (!t.isEmpty())
                    m_cells.insert(key(m + j, r), t);
            }
        }
    } else {
        // In dmCell, records run left to right across w data columns: 5 columns with m = 1 give w
        // = 4, 10 records need 3 rows, and record 9 lands in column 1 + 9 % 4 = 2, row m_fixedRows
        // + 2.
        const int w = std::max(1, m_colCount - m);
        setRowCount(m_fixedRows + std::max(1, (count + w - 1) / w));
        if (!m_htmlTemplate.isEmpty()) {
            // The whole template is joined into one string and expanded once per record, one
            // record per cell.
            const QString tmpl = m_htmlTemplate.join(QString());
            for (int rec = 0; rec < count; ++rec) {
                const QString t = expand(tmpl, rec);
                if (!t.isEmpty())
                    m_cells.insert(key(m + rec % w, m_fixedRows + rec / w), t);
            }
        }
    }
    m_model->changedAll();
    viewport()->update();
}

bool TDBAdvStringGrid::FillRowFromRecord(int b)
{
    // b is the 0-based record index, shown in grid row b + m_fixedRows; page mode never refills
    // rows this way.
    if (m_pageMode || b < 0 || !m_dataset || !m_dataset->isOpen() || m_dataset->fieldCount() == 0
        || b >= m_dataset->recordCount())
        return false;
    const int r = b + m_fixedRows;
    if (r >= m_rowCount)
        return false;
    const int m = std::min(1, m_fixedCols);
    auto put = [&](int c, const QString& t) {
        // A cell is written only when its text changes, which avoids needless change
        // notifications.
        if (StoredCell(c, r) != t)
            setCells(c, r, t);
    };
    if (m_htmlTemplate.isEmpty()) {
        const bool useFields = m_fields.Count() > 0;
        const int n = useFields ? m_fields.Count() : m_dataset->fieldCount();
        bool boxes = false;
        for (int j = 0; j < n; ++j) {
            const int k = useFields ? mapping(j) : j;
            if (k < 0 || k >= m_dataset->fieldCount())
                continue;
            bool state = false;
            QImage picture;
            if (copiedCheckBox(b, k, &state)) {
                m_checkStates.insert(key(m + j, r), state);
                m_pictures.remove(key(m + j, r));
                boxes = true;
            } else if (copiedPicture(b, k, &picture)) {
                m_checkStates.remove(key(m + j, r));
                m_pictures.insert(key(m + j, r), picture);
                // A picture cell drops any stored text so that only the picture shows.
                put(m + j, QString());
                boxes = true;
            } else {
                m_checkStates.remove(key(m + j, r));
                m_pictures.remove(key(m + j, r));
                put(m + j, copiedCell(b, k));
            }
        }
        if (boxes)
            viewport()->update();
    } else {
        for (int j = 0; j < m_htmlTemplate.size(); ++j)
            put(m + j, expand(m_htmlTemplate[j], b));
    }
    // True only when every field of the record has empty text; RefreshVisibleRows then drops the
    // grid's last row.
    for (int k = 0; k < m_dataset->fieldCount(); ++k)
        if (!copiedText(b, k).isEmpty())
            return false;
    return true;
}

bool TDBAdvStringGrid::FillCellFromRecord(int c, int r)
{
    if (c < 0 || r < 0 || m_htmlTemplate.isEmpty() || !m_dataset || !m_dataset->isOpen()
        || m_dataset->fieldCount() == 0)
        return false;
    const int m = std::min(1, m_fixedCols);
    const int w = std::max(1, m_colCount - m);
    // The record behind a dmCell cell: with w = 4, m = 1 and one fixed row, cell (3, 2) is record
    // (2 - 1) * 4 + 3 - 1 = 6.
    const int k = (r - m_fixedRows) * w + c - m;
    if (k < 0 || k >= m_dataset->recordCount())
        return false;
    bool empty = true;
    // The scan stops at the first field with text; an all-empty record clears the cell and reports
    // true.
    for (int f = 0; f < m_dataset->fieldCount() && empty; ++f)
        empty = copiedText(k, f).isEmpty();
    if (empty) {
        if (r < m_rowCount)
            setCells(c, r, QString());
        return true;
    }
    const QString t = expand(m_htmlTemplate.join(QString()), k);
    if (StoredCell(c, r) != t)
        setCells(c, r, t);
    return false;
}

void TDBAdvStringGrid::dropLastRow()
{
    // The last data row is never removed, so the grid keeps at least one data row.
    if (m_rowCount > m_fixedRows + 1)
        setRowCount(m_rowCount - 1);
}

void TDBAdvStringGrid::RefreshVisibleRows()
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    const bool browsing = m_dataset->state() == fb::Dataset::Browse;
    const int m = std::min(1, m_fixedCols);
    const int top = TopRow();
    const int visible = VisibleRowCount();
    if (m_dataMapMode == dmCell) {
        const int w = std::max(1, m_colCount - m);
        // The limit is the record count in page mode, otherwise the number of cells the grid
        // holds.
        const int buffer = m_pageMode ? m_dataset->recordCount() : (m_rowCount - m_fixedRows) * w;
        for (int k = (top - m_fixedRows) * w; k <= (top + visible - 1) * w && k < buffer; ++k)
            if (FillCellFromRecord(k % w + m, k / w + m_fixedRows) && browsing && k % w == 0)
                dropLastRow();
        return;
    }
    const int buffer = m_pageMode ? m_dataset->recordCount() : m_rowCount - m_fixedRows;
    const int last = std::min(top + visible - 1, m_rowCount);
    for (int b = top - m_fixedRows; b <= last && b < m_rowCount && b < buffer; ++b)
        if (FillRowFromRecord(b) && browsing)
            dropLastRow();
}

// ---- column moves

void TDBAdvStringGrid::MoveColumn(int from, int to)
{
    const int m = m_fixedCols;
    const int n = m_colCount - m;
    const int f = from - m;
    const int t = to - m;
    // from and to are grid columns; positions outside the data columns, or equal ones, leave
    // everything unchanged.
    if (f < 0 || t < 0 || f >= n || t >= n || f == t)
        return;
    // The stored cells and the width travel with the column.
    for (int r = 0; r < m_rowCount; ++r) {
        // Cells in between shift one step toward `from`: moving 1 to 3 puts 2 into 1, 3 into 2 and
        // the old 1 into 3; empty texts are not stored again.
        const QString moving = m_cells.take(key(from, r));
        const int step = f < t ? 1 : -1;
        for (int c = from; c != to; c += step) {
            const QString next = m_cells.take(key(c + step, r));
            if (!next.isEmpty())
                m_cells.insert(key(c, r), next);
        }
        if (!moving.isEmpty())
            m_cells.insert(key(to, r), moving);
    }
    const int width = ColWidths(from);
    // Defined columns move their items, which reloads the grid through Update; otherwise the field
    // mapping itself is reordered.
    if (m_fields.Count() > 0) {
        if (f < m_fields.Count() && t < m_fields.Count())
            m_fields.Move(f, t);
    } else {
        std::vector<int> map(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            map[size_t(i)] = mapping(i);
        const int saved = map[size_t(f)];
        map.erase(map.begin() + f);
        map.insert(map.begin() + t, saved);
        m_mapping = map;
    }
    std::vector<int> widths;
    for (int c = 0; c < m_colCount; ++c)
        widths.push_back(ColWidths(c));
    // Widths cover every column, fixed ones included, so `from` and `to` index them directly; only
    // the data columns are written back.
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, width);
    for (int c = m; c < m_colCount; ++c)
        setColWidths(c, widths[size_t(c)]);
    m_model->changedAll();
    viewport()->update();
}
