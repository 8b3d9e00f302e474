// The grid's model and cell texts: the data link to the dataset, page-mode cell reading,
// titles, the sort map, geometry and properties.

#include "controls/grid_internal.h"

#include "fb/dataset.h"

#include <QScrollBar>

// The model starts with the data-only counts. The indicator column stays hidden until fixed
// columns are set, and editing stays off until setEditing.
TDBAdvStringGrid::TDBAdvStringGrid(QWidget* parent) : QTableView(parent), m_fields(this)
{
    m_model = new GridModel(this);
    m_delegate = new GridDelegate(this);
    m_titleHeader = new GridHeader(Qt::Horizontal, this);
    m_indicatorHeader = new GridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_titleHeader);
    setVerticalHeader(m_indicatorHeader);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    m_titleHeader->setSectionsClickable(true);
    m_titleHeader->setHighlightSections(false);
    m_titleHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_titleHeader->setMinimumSectionSize(1);
    m_titleHeader->setDefaultSectionSize(64);
    m_titleHeader->setFixedHeight(m_defaultRowHeight);
    m_indicatorHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_indicatorHeader->setMinimumSectionSize(1);
    m_indicatorHeader->setDefaultSectionSize(m_defaultRowHeight);
    m_indicatorHeader->setFixedWidth(12);
    m_indicatorHeader->setVisible(false);
    m_model->reset(m_rowCount - m_fixedRows, m_colCount - m_fixedCols);

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TDBAdvStringGrid::onScrollAction);
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, &TDBAdvStringGrid::onThumbReleased);
    // Clicks are reported in grid coordinates, row first. A title click reports row 0 and the grid
    // column.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        emit clickCell(i.row() + m_fixedRows, i.column() + m_fixedCols);
    });
    connect(m_titleHeader, &QHeaderView::sectionClicked, this, [this](int s) { emit clickCell(0, s + m_fixedCols); });
}

TDBAdvStringGrid::~TDBAdvStringGrid()
{
    for (auto& c : m_links)
        disconnect(c);
    m_links.clear();
}

// ---- data link

void TDBAdvStringGrid::setDataSource(fb::Dataset* dataset)
{
    // Setting the same dataset again keeps the existing connections and does not reload.
    if (dataset == m_dataset)
        return;
    // The old dataset's signals are cut first so that they can no longer update this grid.
    for (auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    if (!dataset) {
        ClearGrid();
        WriteTitles();
        return;
    }
    // Each connection is kept so that a later source change or the destructor can disconnect
    // exactly these.
    m_links.push_back(connect(dataset, &fb::Dataset::afterOpen, this, [this] { onOpened(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::afterClose, this, [this] { onClosed(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::afterScroll, this, [this] { onScrolled(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::stateChanged, this, [this] { onStateChanged(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::dataChanged, this, [this](int rec) { onRecordsChanged(rec); }));
    // The dataset's connections die with it, so the list is only emptied. The grid is cleared down
    // to its titles.
    m_links.push_back(connect(dataset, &QObject::destroyed, this, [this] {
        m_links.clear();
        ClearGrid();
        WriteTitles();
    }));
    // An already open dataset gets the same handling as an afterOpen signal, and the selection is
    // then placed on its current record.
    if (dataset->isOpen()) {
        onOpened();
        followDataset();
    } else {
        onClosed();
    }
}

void TDBAdvStringGrid::onOpened()
{
    // Page mode reads cells from the dataset on demand, so only the copying mode loads everything.
    // While the form is loading, the load is left to Loaded.
    if (!m_pageMode && !m_formLoading)
        fullLoad();
    syncRowCount();
    columnLayout();
    // An empty mapping makes data column i show field i.
    m_mapping.clear();
    WriteTitles();
    m_model->changedAll();
    viewport()->update();
}

void TDBAdvStringGrid::onClosed()
{
    if (m_inFullLoad)
        return; // closed on purpose after a full load: the copied cells stay
    ClearGrid();
    syncRowCount();
    // Titles stay visible while no dataset is open.
    WriteTitles();
    m_model->changedAll();
    viewport()->update();
}

void TDBAdvStringGrid::onScrolled()
{
    // The selection is not moved back while the grid itself is moving the dataset. This stops the
    // two from following each other in a loop.
    if (!m_keepLinked || m_selectScroll)
        return;
    FlagGuard ds(m_dataScroll, true);
    FlagGuard ss(m_selectScroll, true);
    followDataset();
}

// Puts the selected row (or cell) on the dataset's current record.
void TDBAdvStringGrid::followDataset()
{
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty())
        return;
    FlagGuard ss(m_selectScroll, true);
    const int rec = m_dataset->recNo();
    // In cell mode, records fill the grid row by row. With one fixed row, one fixed column and 5
    // columns, v is 4, so record 9 lands on row 9/4+1 = 3, column 9%4+1 = 2.
    if (m_dataMapMode == dmCell) {
        const int m = std::min(1, m_fixedCols);
        const int v = std::max(1, m_colCount - m);
        const int r = rec / v + m_fixedRows;
        const int c = rec % v + m;
        if (r < m_rowCount && c < m_colCount)
            selectionModel()->setCurrentIndex(m_model->index(r - m_fixedRows, c - m_fixedCols),
                                              QItemSelectionModel::ClearAndSelect);
        return;
    }
    // The record row is held inside the data rows. With no data rows it stays at the fixed row.
    const int r = std::clamp(rec + m_fixedRows, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    setRow(UnSortedRowIndex(r));
}

int TDBAdvStringGrid::countRecords()
{
    // A closed or missing dataset yields -1, which syncRowCount treats as "leave the rows alone".
    m_maxRows = -1;
    if (!m_dataset || !m_dataset->isOpen())
        return -1;
    m_maxRows = m_dataset->recordCount();
    return m_maxRows;
}

void TDBAdvStringGrid::syncRowCount()
{
    const int n = countRecords();
    // This is computed even when n is -1, so a closed dataset still triggers a repaint but no row
    // change.
    const bool changed = m_fixedRows + n != m_rowCount;
    if (n >= 0 && changed) {
        if (m_dataMapMode == dmRow) {
            // Row mode always keeps at least one data row, even for an empty dataset.
            setRowCount(m_fixedRows + std::max(n, 1));
        } else {
            const int w = std::max(1, m_colCount - std::min(1, m_fixedCols));
            // Cell mode rounds up to whole rows. For example, 9 records over 4 columns gives 2+1+1
            // = 4 grid rows, while 0 records still gives one empty data row.
            setRowCount(n / w + m_fixedRows + (n % w ? 1 : 0) + (n == 0 ? 1 : 0));
        }
    }
    if (changed)
        viewport()->update();
    // Any sort order is dropped, because the row count may no longer match the sort map.
    InitSortXRef();
}

void TDBAdvStringGrid::onRecordsChanged(int record)
{
    if (!m_keepLinked)
        return;
    // A negative record means the set of records changed rather than a single record.
    if (record < 0 && m_pageMode) {
        syncRowCount();
        followDataset();
    }
    // Outside page mode the grid holds a copy: a changed record is copied again, and
    // records that came or went (insert, cancelled insert, delete) are copied anew.
    if (!m_pageMode && m_loaded && !m_inFullLoad && m_dataset && m_dataset->isOpen()) {
        if (record < 0) {
            copyRecords();
            followDataset();
        } else if (m_dataMapMode == dmRow) {
            FillRowFromRecord(record);
        } else {
            const int m = std::min(1, m_fixedCols);
            const int w = std::max(1, m_colCount - m);
            // The same row-by-row layout as followDataset. For example, record 6 over 4 columns
            // with one fixed column fills column 3 of row 2 (with one fixed row).
            FillCellFromRecord(record % w + m, record / w + m_fixedRows);
        }
    }
    m_model->changedAll();
    viewport()->update();
    m_indicatorHeader->viewport()->update();
}

// Defined grid fields come first, then the dataset's fields, then whatever data columns the grid
// already has.
int TDBAdvStringGrid::dataColumnCount() const
{
    if (m_fields.Count() > 0)
        return m_fields.Count();
    if (m_dataset && m_dataset->isOpen())
        return m_dataset->fieldCount();
    return std::max(0, m_colCount - m_fixedCols);
}

void TDBAdvStringGrid::columnLayout()
{
    if (m_dataMapMode == dmRow)
        setColCount(m_fixedCols + dataColumnCount());
}

int TDBAdvStringGrid::mapping(int i) const
{
    // An index outside the mapping passes through unchanged.
    return i >= 0 && size_t(i) < m_mapping.size() ? m_mapping[size_t(i)] : i;
}

const TStringGridField* TDBAdvStringGrid::itemOfColumn(int c) const
{
    const int i = c - m_fixedCols;
    return i >= 0 && i < m_fields.Count() ? m_fields.GetItem(i) : nullptr;
}

int TDBAdvStringGrid::fieldOfColumn(int c) const
{
    if (!m_dataset || !m_dataset->isOpen())
        return -1;
    const int i = c - m_fixedCols;
    if (i < 0)
        return -1;
    if (m_fields.Count() > 0) {
        if (i >= m_fields.Count())
            return -1;
        const QString name = m_fields.GetItem(i)->FieldName();
        // A name the dataset lacks leaves the column empty instead of failing the paint.
        return name.isEmpty() ? -1 : m_dataset->fieldIndex(name);
    }
    // Without defined fields, the column goes through the mapping. An index the dataset does not
    // have gives -1.
    const int k = mapping(i);
    return k >= 0 && k < m_dataset->fieldCount() ? k : -1;
}

int TDBAdvStringGrid::activeRecord() const
{
    return m_dataset && m_dataset->isOpen() ? m_dataset->recNo() : -1;
}

// Replaces each "<#name>" tag with the text of that field for the record. For example, "ID: <#ID>"
// becomes "ID: 7" when the record's ID is 7. When no dataset is open, the tag shows as "(ID)".
QString TDBAdvStringGrid::expand(const QString& t, int record) const
{
    const bool open = m_dataset && m_dataset->isOpen();
    QString result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype s = t.indexOf(QLatin1String("<#"), pos);
        if (s < 0)
            break;
        const qsizetype e = t.indexOf(QLatin1Char('>'), s + 2);
        if (e < 0)
            break; // an unclosed tag: the rest stays as written
        result += QStringView(t).mid(pos, s - pos);
        const QString name = t.mid(s + 2, e - s - 2);
        pos = e + 1;
        if (!open) {
            result += QLatin1Char('(') + name + QLatin1Char(')');
        } else {
            const int f = m_dataset->fieldIndex(name);
            // An unknown field name, or a field whose text fails, leaves its tag empty.
            try {
                if (f >= 0)
                    result += m_dataset->text(record, f);
            } catch (const std::exception&) {
            }
        }
    }
    result += QStringView(t).mid(pos);
    return result;
}

// This is the inverse of followDataset's layout. A cell left of the first data column in cell mode
// holds no record and gives -1. Rows above the data give negative records too.
int TDBAdvStringGrid::recordOfCell(int c, int r) const
{
    if (m_dataMapMode == dmRow)
        return r - m_fixedRows;
    const int m = std::min(1, m_fixedCols);
    const int w = std::max(1, m_colCount - m);
    if (c < m)
        return -1;
    return (r - m_fixedRows) * w + c - m;
}

QString TDBAdvStringGrid::dataCellText(int c, int r, const QString& stored) const
{
    const int rec = recordOfCell(c, r);
    // This is only called with an open dataset. Cells outside the records keep their stored text.
    if (rec < 0 || rec >= m_dataset->recordCount())
        return stored;
    // Cell mode renders the whole template, all lines joined, once per cell.
    if (m_dataMapMode == dmCell)
        return m_htmlTemplate.isEmpty() ? stored : expand(m_htmlTemplate.join(QString()), rec);
    const int i = c - m_fixedCols;
    // In row mode, template line i belongs to data column i and overrides the field's own text.
    if (i < m_htmlTemplate.size() && !m_htmlTemplate[i].isEmpty())
        return expand(m_htmlTemplate[i], rec);
    const int f = fieldOfColumn(c);
    if (f < 0)
        return stored; // a column without a field shows what the screen stored there
    if (cellKindOf(c, f) != ctNormal)
        return QString(); // the check box or picture shows the value
    try {
        return m_dataset->text(rec, f);
    } catch (const std::exception&) {
        return QString(); // a failing text handler must not take the paint down with it
    }
}

QString TDBAdvStringGrid::Cells(int c, int r) const
{
    if (c < 0 || r < 0 || c >= m_colCount || r >= m_rowCount)
        return QString();
    // The stored text is looked up at the sorted row. The display handler still receives the
    // displayed row.
    const int sr = SortedRowIndex(r);
    QString text = m_cells.value(key(c, sr));
    const bool open = m_dataset && m_dataset->isOpen();
    // In page mode the dataset supplies the text: titles for the fixed row and field values for
    // data rows. Stored text is the fallback.
    if (m_pageMode && open && c >= m_fixedCols) {
        if (sr < m_fixedRows) {
            const int i = c - m_fixedCols;
            const QString title = i < m_fields.Count() ? m_fields.GetItem(i)->Title() : QString();
            if (!title.isEmpty()) {
                text = title;
            } else {
                const int f = fieldOfColumn(c);
                if (f >= 0)
                    text = m_dataset->fieldName(f);
            }
        } else if (!m_dataset->isEmpty()) {
            text = dataCellText(c, sr, text);
        }
    }
    if (OnGetDisplText)
        OnGetDisplText(c, r, text);
    return text;
}

void TDBAdvStringGrid::setCells(int c, int r, const QString& text)
{
    if (c < 0 || r < 0)
        return;
    // Empty text removes the entry, so the cell map holds only cells that have text.
    if (text.isEmpty())
        m_cells.remove(key(c, r));
    else
        m_cells.insert(key(c, r), text);
    // Title cells are drawn by the title header, so that header's viewport is repainted instead.
    if (r < m_fixedRows)
        m_titleHeader->viewport()->update();
    else
        viewport()->update();
}

TAlignment TDBAdvStringGrid::CellAlignment(int c, int) const
{
    if (c < m_fixedCols)
        return taLeftJustify;
    const TStringGridField* item = itemOfColumn(c);
    // Only columns bound to a field use their item's alignment.
    if (item && !item->FieldName().isEmpty())
        return item->Alignment();
    return taLeftJustify;
}

// ---- sort map

int TDBAdvStringGrid::SortedRowIndex(int r) const
{
    // m_sortMap[i] is the stored row shown at display position i, and m_unsortMap is its inverse.
    // With no sort active, both are empty and rows map to themselves.
    const int i = r - m_fixedRows;
    return i >= 0 && size_t(i) < m_sortMap.size() ? m_sortMap[size_t(i)] + m_fixedRows : r;
}

int TDBAdvStringGrid::UnSortedRowIndex(int r) const
{
    const int i = r - m_fixedRows;
    return i >= 0 && size_t(i) < m_unsortMap.size() ? m_unsortMap[size_t(i)] + m_fixedRows : r;
}

void TDBAdvStringGrid::InitSortXRef()
{
    m_sortMap.clear();
    m_unsortMap.clear();
}

void TDBAdvStringGrid::SortByColumn(int c, bool ascending)
{
    // The map is cleared first so that the keys are read in stored order.
    InitSortXRef();
    const int n = std::max(0, m_rowCount - m_fixedRows);
    std::vector<QString> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = widgets::plainText(Cells(c, i + m_fixedRows));
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // The stable sort keeps equal keys in their stored order. For example, keys b, a, c sorted
    // ascending give order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int cmp = QString::localeAwareCompare(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? cmp < 0 : cmp > 0;
    });
    m_sortMap = order;
    // Inverting order 1, 0, 2 gives 1, 0, 2. Stored row 0 is shown at position 1.
    m_unsortMap.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        m_unsortMap[size_t(order[size_t(i)])] = i;
    m_model->changedAll();
    viewport()->update();
    // The selection moves to the current record's new display row.
    followDataset();
}

// ---- geometry

void TDBAdvStringGrid::reshape()
{
    // Shape changes move the view's selection. The guard keeps that movement from being treated as
    // a selection change that drives the dataset.
    FlagGuard ss(m_selectScroll, true);
    m_model->setShape(m_rowCount - m_fixedRows, m_colCount - m_fixedCols);
}

void TDBAdvStringGrid::resetModel()
{
    {
        FlagGuard ss(m_selectScroll, true);
        // A reset is needed because a changed fixed count shifts every data index.
        m_model->reset(m_rowCount - m_fixedRows, m_colCount - m_fixedCols);
    }
    followDataset();
}

void TDBAdvStringGrid::setRowCount(int n)
{
    // The grid never has fewer rows than its fixed rows.
    n = std::max(n, m_fixedRows);
    if (n == m_rowCount)
        return;
    m_rowCount = n;
    reshape();
}

void TDBAdvStringGrid::setColCount(int n)
{
    n = std::max(n, m_fixedCols);
    if (n == m_colCount)
        return;
    m_colCount = n;
    reshape();
}

void TDBAdvStringGrid::setFixedRows(int n)
{
    // At most one title row is supported.
    n = std::clamp(n, 0, 1);
    if (n == m_fixedRows)
        return;
    m_fixedRows = n;
    // At least one data row is kept below the title.
    m_rowCount = std::max(m_rowCount, n + 1);
    m_titleHeader->setVisible(n > 0);
    resetModel();
}

void TDBAdvStringGrid::setFixedCols(int n)
{
    n = std::clamp(n, 0, 1);
    if (n == m_fixedCols)
        return;
    m_fixedCols = n;
    m_colCount = std::max(m_colCount, n);
    m_indicatorHeader->setVisible(n > 0);
    if (n > 0 && m_showIndicator)
        m_indicatorHeader->setFixedWidth(12);
    // With an open dataset, the column count is rebuilt from the data columns under the new fixed
    // count.
    if (m_dataset && m_dataset->isOpen())
        m_colCount = m_fixedCols + dataColumnCount();
    resetModel();
}

int TDBAdvStringGrid::TopRow() const
{
    // rowAt gives -1 when no row is at the top, which is counted as the first data row.
    const int r = rowAt(0);
    return (r < 0 ? 0 : r) + m_fixedRows;
}

int TDBAdvStringGrid::VisibleRowCount() const
{
    return std::max(0, viewport()->height() / std::max(1, m_defaultRowHeight));
}

void TDBAdvStringGrid::setDefaultRowHeight(int h)
{
    h = std::max(1, h);
    m_defaultRowHeight = h;
    m_indicatorHeader->setDefaultSectionSize(h);
}

int TDBAdvStringGrid::RowHeights(int r) const
{
    // The title row's height is the title header's fixed height.
    if (r < m_fixedRows)
        return m_titleHeader->height();
    return m_indicatorHeader->sectionSize(r - m_fixedRows);
}

void TDBAdvStringGrid::setRowHeights(int r, int h)
{
    h = std::max(0, h);
    if (r < 0)
        return;
    if (r < m_fixedRows)
        m_titleHeader->setFixedHeight(h);
    else if (r < m_rowCount)
        m_indicatorHeader->resizeSection(r - m_fixedRows, h);
}

int TDBAdvStringGrid::ColWidths(int c) const
{
    if (c < 0)
        return 0;
    if (c < m_fixedCols)
        return m_indicatorHeader->maximumWidth();
    return m_titleHeader->sectionSize(c - m_fixedCols);
}

void TDBAdvStringGrid::setColWidths(int c, int w)
{
    w = std::max(0, w);
    if (c < 0)
        return;
    if (c < m_fixedCols)
        m_indicatorHeader->setFixedWidth(w);
    else if (c < m_colCount)
        m_titleHeader->resizeSection(c - m_fixedCols, w);
}

int TDBAdvStringGrid::PageRowCount() const
{
    // For example, a height of 200 with 20-pixel rows gives 10. Page mode then returns 12;
    // otherwise it returns 9.
    const int h = height() / std::max(1, m_defaultRowHeight);
    return m_pageMode ? h + 2 : h - 1;
}

// ---- properties

void TDBAdvStringGrid::setHTMLTemplate(const QStringList& lines)
{
    m_htmlTemplate = lines;
    viewport()->update();
}

void TDBAdvStringGrid::setPageMode(bool on)
{
    if (on == m_pageMode)
        return;
    m_pageMode = on;
    // During form loading, the switch is only recorded. Loaded applies it later.
    if (!m_formLoading && m_dataset && m_dataset->isOpen()) {
        if (on) {
            ClearGrid();
            syncRowCount();
            columnLayout();
            WriteTitles();
            followDataset();
        } else {
            fullLoad();
        }
    }
    m_model->changedAll();
    viewport()->update();
}

// Configures a paged, row-mapped record list with a title row and no indicator column. The column
// count is set last so that it is not recomputed by setFixedCols.
void TDBAdvStringGrid::BeginRecordList(int columns)
{
    BeginLoading();
    setPageMode(true);
    setDataMapMode(dmRow);
    setKeepLinked(true);
    setShowIndicator(true);
    setFixedRows(1);
    setFixedCols(0);
    setColCount(columns);
}

void TDBAdvStringGrid::setDataMapMode(TDataMapMode mode)
{
    if (mode == m_dataMapMode)
        return;
    m_dataMapMode = mode;
    // Row mode selects whole records, while cell mode selects single cells, one per record.
    setSelectionBehavior(mode == dmRow ? SelectRows : SelectItems);
    if (!m_formLoading && m_dataset && m_dataset->isOpen()) {
        if (m_pageMode) {
            syncRowCount();
            followDataset();
        } else {
            fullLoad();
        }
    }
    viewport()->update();
}

void TDBAdvStringGrid::setShowIndicator(bool on)
{
    if (on == m_showIndicator)
        return;
    m_showIndicator = on;
    m_indicatorHeader->viewport()->update();
}

void TDBAdvStringGrid::setEditing(bool on)
{
    m_editing = on;
    // Editors open only when editing is on. Otherwise the grid is read-only through the view.
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

void TDBAdvStringGrid::setGridImages(const widgets::ImageList* images)
{
    m_sources.images = images;
    viewport()->update();
}

void TDBAdvStringGrid::setPictureContainer(const widgets::PictureContainer* container)
{
    // Only one picture container is kept, and null leaves none.
    m_sources.containers.clear();
    if (container)
        m_sources.containers.append(container);
    viewport()->update();
}

quint32 TDBAdvStringGrid::GetVersionNr()
{
    // The four version parts are packed one byte each, highest part first. GetVersionString
    // unpacks them with the same shifts.
    return (1u << 24) | (7u << 16) | (0u << 8) | 14u;
}

QString TDBAdvStringGrid::GetVersionString()
{
    const quint32 v = GetVersionNr();
    return QStringLiteral("%1.%2.%3.%4 October, 2004").arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

// ---- loading

void TDBAdvStringGrid::Loaded()
{
    // The flag is cleared first, because onOpened and LoadFromDataSource skip their work while it
    // is set.
    m_formLoading = false;
    if (m_dataset && m_dataset->isOpen()) {
        onOpened();
        followDataset();
    } else if (m_loaded || m_pageMode) {
        WriteTitles();
    } else {
        LoadFromDataSource();
    }
}

void TDBAdvStringGrid::LoadFromDataSource()
{
    if (m_formLoading)
        return;
    // Page mode only lays out the columns or writes the titles. No cells are copied.
    if (m_pageMode) {
        if (m_dataset && m_dataset->isOpen())
            columnLayout();
        else if (m_fields.Count() > 0)
            WriteTitles();
        m_model->changedAll();
        return;
    }
    fullLoad();
}

void TDBAdvStringGrid::WriteTitles()
{
    if (m_fixedRows == 0)
        return;
    // With a template, the column count is left as the caller set it.
    if (m_htmlTemplate.isEmpty()) {
        if (m_fields.Count() > 0)
            setColCount(m_fixedCols + m_fields.Count());
        else if (m_dataset && m_dataset->isOpen())
            setColCount(m_fixedCols + m_dataset->fieldCount());
    }
    // Title cells start after the indicator column when there is one.
    const int m = std::min(1, m_fixedCols);
    for (int i = 0; i < m_fields.Count(); ++i) {
        const TStringGridField* item = m_fields.GetItem(i);
        // A field without a title shows its field name.
        setCells(m + i, 0, item->Title().isEmpty() ? item->FieldName() : item->Title());
    }
    m_model->changedAll();
    m_titleHeader->viewport()->update();
}

void TDBAdvStringGrid::ClearGrid()
{
    // Title cells stay; the data cells go.
    m_checkStates.clear();
    m_pictures.clear();
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // The row is read from the key's low 32 bits. Only cells at or below the first data row
        // are removed.
        const int r = int(it.key() & 0xffffffffu);
        if (r >= m_fixedRows)
            it = m_cells.erase(it);
        else
            ++it;
    }
    // One empty data row stays below the titles.
    setRowCount(m_fixedRows + 1);
    if (m_fixedCols > 0 && m_showIndicator)
        m_indicatorHeader->setFixedWidth(12);
    InitSortXRef();
    viewport()->update();
}
