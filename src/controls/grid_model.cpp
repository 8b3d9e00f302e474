#include "controls/sDBAdvGrd.h"

#include "fb/dataset.h"
#include "fb/error.h"
#include "widgets/imagelist.h"
#include "widgets/picturecontainer.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace {

// Sets a flag for a scope and restores its previous value, also on exceptions.
class FlagGuard {
public:
    FlagGuard(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

// The grid's data rows and data columns; fixed rows and columns are the headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TDBAdvStringGrid* grid) : QAbstractTableModel(grid), g(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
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
        if (g->canEditCell(index.column() + g->FixedCols(), index.row() + g->FixedRows()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        g->cellEdited(index.column() + g->FixedCols(), index.row() + g->FixedRows(), value.toString());
        emit dataChanged(index, index);
        return true;
    }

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

    void reset(int newRows, int newCols)
    {
        beginResetModel();
        rows = std::max(0, newRows);
        cols = std::max(0, newCols);
        endResetModel();
    }

    void changedAll()
    {
        if (rows > 0 && cols > 0)
            emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
        if (cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    }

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
    void paintSection(QPainter* p, const QRect& rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        p->save();
        p->fillRect(rect, palette().button());
        p->setPen(palette().mid().color());
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (orientation() == Qt::Horizontal) {
            const QString title = g->Cells(logical + g->FixedCols(), 0);
            if (!title.isEmpty()) {
                p->setClipRect(rect);
                widgets::paintMiniHtml(p, rect.adjusted(2, 1, -2, -1), title, g->pictureSources(), g->font());
            }
        } else {
            g->paintIndicator(p, rect, logical + g->FixedRows());
        }
        p->restore();
    }

private:
    TDBAdvStringGrid* g;
};

// Draws cells as mini-HTML and offers the column's in-place editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBAdvStringGrid* grid) : QStyledItemDelegate(grid), g(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const int c = index.column() + g->FixedCols();
        const int r = index.row() + g->FixedRows();
        const TStringGridField* item = g->itemOfColumn(c);
        QColor bg = opt.palette.base().color();
        QFont font = g->font();
        if (item && !item->ShowBands()) {
            bg = item->Color();
            font = item->Font();
        }
        if (opt.state & QStyle::State_Selected)
            bg = g->SelectionColor();
        p->fillRect(opt.rect, bg);
        const TGridCellType kind = g->GetCellType(c, r);
        if (kind == ctCheckBox) {
            QStyleOptionButton box;
            box.state = QStyle::State_Enabled | (g->GetCheckBoxState(c, r) ? QStyle::State_On : QStyle::State_Off);
            const int w = g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g);
            const int h = g->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, g);
            box.rect = QRect(opt.rect.center().x() - w / 2, opt.rect.center().y() - h / 2, w, h);
            box.palette = g->palette();
            g->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, g);
            return;
        }
        if (kind == ctPicture) {
            const QImage img = g->CellPicture(c, r);
            if (img.isNull())
                return;
            // Shrunk to the cell less a spacing of 4 keeping its aspect ratio; centred, except
            // field pictures copied by a full load, which sit at the cell's top left.
            const QRect room = opt.rect.adjusted(4, 4, -4, -4);
            QSize s = img.size();
            if (s.width() > room.width() || s.height() > room.height())
                s.scale(room.size(), Qt::KeepAspectRatio);
            else if (!item || item->CellKind() != fkImageIndex)
                s.scale(room.size(), Qt::KeepAspectRatio); // field pictures are stretched
            const bool kopia = !g->PageMode() && (!item || item->CellKind() != fkImageIndex);
            const QRect target = kopia ? QRect(room.topLeft(), s)
                                       : QRect(room.center().x() - s.width() / 2 + 1,
                                               room.center().y() - s.height() / 2 + 1, s.width(), s.height());
            p->save();
            p->setClipRect(opt.rect);
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(target, img);
            p->restore();
            return;
        }
        const QString text = g->Cells(c, r);
        if (text.isEmpty())
            return;
        QRect rc = opt.rect.adjusted(2, 1, -2, -1);
        const TAlignment a = g->CellAlignment(c, r);
        const bool vcenter = g->VAlignment() & Qt::AlignVCenter;
        if (a != taLeftJustify || vcenter) {
            const QSize s = widgets::miniHtmlSize(text, a != taLeftJustify ? -1 : rc.width(), g->pictureSources(), font);
            if (a != taLeftJustify && s.width() < rc.width())
                rc.setLeft(rc.left() + (a == taRightJustify ? rc.width() - s.width() : (rc.width() - s.width()) / 2));
            if (vcenter && s.height() < rc.height())
                rc.setTop(rc.top() + (rc.height() - s.height()) / 2);
        }
        p->save();
        p->setClipRect(opt.rect);
        widgets::paintMiniHtml(p, rc, text, g->pictureSources(), font);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {g->horizontalHeader()->defaultSectionSize(), g->DefaultRowHeight()};
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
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

    static TEditLink* linkOf(QWidget* editor)
    {
        return static_cast<TEditLink*>(editor->property(kLinkProperty).value<void*>());
    }

    static QString textOf(QWidget* editor)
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
    bool eventFilter(QObject* object, QEvent* event) override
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

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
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

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, textOf(editor), Qt::EditRole);
    }

private:
    static constexpr const char* kLinkProperty = "gridEditLink";
    TDBAdvStringGrid* g;
};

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
    if (dataset == m_dataset)
        return;
    for (auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    if (!dataset) {
        ClearGrid();
        WriteTitles();
        return;
    }
    m_links.push_back(connect(dataset, &fb::Dataset::afterOpen, this, [this] { onOpened(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::afterClose, this, [this] { onClosed(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::afterScroll, this, [this] { onScrolled(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::stateChanged, this, [this] { onStateChanged(); }));
    m_links.push_back(connect(dataset, &fb::Dataset::dataChanged, this, [this](int rec) { onRecordsChanged(rec); }));
    m_links.push_back(connect(dataset, &QObject::destroyed, this, [this] {
        m_links.clear();
        ClearGrid();
        WriteTitles();
    }));
    if (dataset->isOpen()) {
        onOpened();
        followDataset();
    } else {
        onClosed();
    }
}

void TDBAdvStringGrid::onOpened()
{
    if (!m_pageMode && !m_formLoading)
        fullLoad();
    syncRowCount();
    columnLayout();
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
    const int r = std::clamp(rec + m_fixedRows, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    setRow(UnSortedRowIndex(r));
}

int TDBAdvStringGrid::countRecords()
{
    m_maxRows = -1;
    if (!m_dataset || !m_dataset->isOpen())
        return -1;
    m_maxRows = m_dataset->recordCount();
    return m_maxRows;
}

void TDBAdvStringGrid::syncRowCount()
{
    const int n = countRecords();
    const bool changed = m_fixedRows + n != m_rowCount;
    if (n >= 0 && changed) {
        if (m_dataMapMode == dmRow) {
            setRowCount(m_fixedRows + std::max(n, 1));
        } else {
            const int w = std::max(1, m_colCount - std::min(1, m_fixedCols));
            setRowCount(n / w + m_fixedRows + (n % w ? 1 : 0) + (n == 0 ? 1 : 0));
        }
    }
    if (changed)
        viewport()->update();
    InitSortXRef();
}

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
    const int k = mapping(i);
    return k >= 0 && k < m_dataset->fieldCount() ? k : -1;
}

int TDBAdvStringGrid::activeRecord() const
{
    return m_dataset && m_dataset->isOpen() ? m_dataset->recNo() : -1;
}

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
    if (rec < 0 || rec >= m_dataset->recordCount())
        return stored;
    if (m_dataMapMode == dmCell)
        return m_htmlTemplate.isEmpty() ? stored : expand(m_htmlTemplate.join(QString()), rec);
    const int i = c - m_fixedCols;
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
    const int sr = SortedRowIndex(r);
    QString text = m_cells.value(key(c, sr));
    const bool open = m_dataset && m_dataset->isOpen();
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
    if (text.isEmpty())
        m_cells.remove(key(c, r));
    else
        m_cells.insert(key(c, r), text);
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
    if (item && !item->FieldName().isEmpty())
        return item->Alignment();
    return taLeftJustify;
}

// ---- selection

void TDBAdvStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        selectCell(current.column() + m_fixedCols, current.row() + m_fixedRows,
                   previous.isValid() ? previous.row() + m_fixedRows : -1);
    if (m_fixedCols > 0)
        m_indicatorHeader->viewport()->update();
}

// Leaving a record posts its edit; when that fails the selection goes back to it.
bool TDBAdvStringGrid::moveDataset(int record)
{
    if (record < 0 || record >= m_dataset->recordCount() || record == m_dataset->recNo())
        return true;
    if (!PostEdit()) {
        QTimer::singleShot(0, this, [this] { followDataset(); });
        return false;
    }
    FlagGuard ss(m_selectScroll, true);
    m_dataset->setRecNo(record);
    return true;
}

// The row's own record becomes current (not a relative move), so a row that
// was ever out of step with the dataset cannot carry the error further.
void TDBAdvStringGrid::selectCell(int c, int r, int)
{
    if (!m_dataset || !m_dataset->isOpen() || m_selectScroll)
        return;
    if (m_pageMode) {
        moveDataset(recordOfCell(c, SortedRowIndex(r)));
        return;
    }
    if (m_loaded && !m_dataScroll && m_keepLinked) {
        FlagGuard kl(m_keepLinked, false);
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

int TDBAdvStringGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + m_fixedRows : m_fixedRows;
}

void TDBAdvStringGrid::setRow(int r)
{
    if (r < m_fixedRows || r >= m_rowCount || m_model->cols == 0)
        return;
    const QModelIndex cur = currentIndex();
    const int col = cur.isValid() ? cur.column() : 0;
    const auto flags = m_dataMapMode == dmRow ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(m_model->index(r - m_fixedRows, col), flags);
}

int TDBAdvStringGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + m_fixedCols : m_fixedCols;
}

void TDBAdvStringGrid::setCol(int c)
{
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
    if (!m_dataset || !m_dataset->isOpen() || !m_pageMode || m_selectScroll || !m_keepLinked
        || m_dataset->isEmpty() || m_dataMapMode != dmRow)
        return;
    int delta = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: delta = 1; break;
    case QAbstractSlider::SliderSingleStepSub: delta = -1; break;
    case QAbstractSlider::SliderPageStepAdd: delta = PageRowCount(); break;
    case QAbstractSlider::SliderPageStepSub: delta = -PageRowCount(); break;
    default: return;
    }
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
    if (record != m_dataset->recNo() && !PostEdit())
        return;
    QScrollBar* sb = verticalScrollBar();
    int pos = sb->sliderPosition();
    {
        FlagGuard ss(m_selectScroll, true);
        m_dataset->setRecNo(record);
        setRow(UnSortedRowIndex(m_dataset->recNo() + m_fixedRows));
    }
    // Keep the selected row in view: where the scroll bar was going, unless that hides it.
    const int mr = Row() - m_fixedRows;
    const int visible = std::max(1, sb->pageStep());
    if (mr < pos)
        pos = mr;
    else if (mr >= pos + visible)
        pos = mr - visible + 1;
    sb->setSliderPosition(pos);
}

// ---- sort map

int TDBAdvStringGrid::SortedRowIndex(int r) const
{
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
    InitSortXRef();
    const int n = std::max(0, m_rowCount - m_fixedRows);
    std::vector<QString> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = widgets::plainText(Cells(c, i + m_fixedRows));
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int cmp = QString::localeAwareCompare(keys[size_t(a)], keys[size_t(b)]);
        return ascending ? cmp < 0 : cmp > 0;
    });
    m_sortMap = order;
    m_unsortMap.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        m_unsortMap[size_t(order[size_t(i)])] = i;
    m_model->changedAll();
    viewport()->update();
    followDataset();
}

// ---- geometry

void TDBAdvStringGrid::reshape()
{
    FlagGuard ss(m_selectScroll, true);
    m_model->setShape(m_rowCount - m_fixedRows, m_colCount - m_fixedCols);
}

void TDBAdvStringGrid::resetModel()
{
    {
        FlagGuard ss(m_selectScroll, true);
        m_model->reset(m_rowCount - m_fixedRows, m_colCount - m_fixedCols);
    }
    followDataset();
}

void TDBAdvStringGrid::setRowCount(int n)
{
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
    n = std::clamp(n, 0, 1);
    if (n == m_fixedRows)
        return;
    m_fixedRows = n;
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
    if (m_dataset && m_dataset->isOpen())
        m_colCount = m_fixedCols + dataColumnCount();
    resetModel();
}

int TDBAdvStringGrid::TopRow() const
{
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

void TDBAdvStringGrid::setDataMapMode(TDataMapMode mode)
{
    if (mode == m_dataMapMode)
        return;
    m_dataMapMode = mode;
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
    setEditTriggers(on ? (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

void TDBAdvStringGrid::setGridImages(const widgets::ImageList* images)
{
    m_sources.images = images;
    viewport()->update();
}

void TDBAdvStringGrid::setPictureContainer(const widgets::PictureContainer* container)
{
    m_sources.containers.clear();
    if (container)
        m_sources.containers.append(container);
    viewport()->update();
}

quint32 TDBAdvStringGrid::GetVersionNr()
{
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
    if (m_htmlTemplate.isEmpty()) {
        if (m_fields.Count() > 0)
            setColCount(m_fixedCols + m_fields.Count());
        else if (m_dataset && m_dataset->isOpen())
            setColCount(m_fixedCols + m_dataset->fieldCount());
    }
    const int m = std::min(1, m_fixedCols);
    for (int i = 0; i < m_fields.Count(); ++i) {
        const TStringGridField* item = m_fields.GetItem(i);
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
        const int r = int(it.key() & 0xffffffffu);
        if (r >= m_fixedRows)
            it = m_cells.erase(it);
        else
            ++it;
    }
    setRowCount(m_fixedRows + 1);
    if (m_fixedCols > 0 && m_showIndicator)
        m_indicatorHeader->setFixedWidth(12);
    InitSortXRef();
    viewport()->update();
}

void TDBAdvStringGrid::fullLoad()
{
    if (!m_dataset || !m_dataset->isOpen()) {
        if (m_fields.Count() > 0)
            WriteTitles();
        return;
    }
    fb::Dataset* ds = m_dataset;
    m_fixedColumns = m_fixedCols;
    m_widths.clear();
    for (int c = 0; c < m_colCount; ++c)
        m_widths.push_back(ColWidths(c));
    ClearGrid();

    const bool useFields = m_fields.Count() > 0;
    m_mapping.clear();
    const int n = useFields ? m_fields.Count() : ds->fieldCount();
    const int m = std::min(1, m_fixedCols);
    if (m_dataMapMode == dmRow)
        setColCount((m_htmlTemplate.isEmpty() ? n : int(m_htmlTemplate.size())) + m_fixedCols);
    if (useFields) {
        m_mapping.assign(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            const QString name = m_fields.GetItem(i)->FieldName();
            if (!name.isEmpty())
                m_mapping[size_t(i)] = ds->fieldIndex(name);
        }
    }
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
        setRowCount(m_fixedRows + std::max(1, count));
        for (int rec = 0; rec < count; ++rec) {
            const int r = m_fixedRows + rec;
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
        const int w = std::max(1, m_colCount - m);
        setRowCount(m_fixedRows + std::max(1, (count + w - 1) / w));
        if (!m_htmlTemplate.isEmpty()) {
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
    if (m_pageMode || b < 0 || !m_dataset || !m_dataset->isOpen() || m_dataset->fieldCount() == 0
        || b >= m_dataset->recordCount())
        return false;
    const int r = b + m_fixedRows;
    if (r >= m_rowCount)
        return false;
    const int m = std::min(1, m_fixedCols);
    auto put = [&](int c, const QString& t) {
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
    const int k = (r - m_fixedRows) * w + c - m;
    if (k < 0 || k >= m_dataset->recordCount())
        return false;
    bool empty = true;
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

void TDBAdvStringGrid::onRecordsChanged(int record)
{
    if (!m_keepLinked)
        return;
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
            FillCellFromRecord(record % w + m, record / w + m_fixedRows);
        }
    }
    m_model->changedAll();
    viewport()->update();
    m_indicatorHeader->viewport()->update();
}

// ---- check-box and picture cells

TGridCellType TDBAdvStringGrid::cellKindOf(int c, int f) const
{
    if (f < 0 || !m_dataset || !m_dataset->isOpen())
        return ctNormal;
    const TStringGridField* item = itemOfColumn(c);
    switch (item ? item->CellKind() : fkText) {
    case fkCheckBox: return ctCheckBox;
    case fkImageIndex:
    case fkPictureName: return ctPicture;
    case fkText: break;
    }
    const fb::Dataset::FieldType t = m_dataset->fieldType(f);
    if (t == fb::Dataset::FieldType::Boolean && m_showBooleanFields)
        return ctCheckBox;
    if (t == fb::Dataset::FieldType::Blob && m_showPictureFields)
        return ctPicture;
    return ctNormal;
}

int TDBAdvStringGrid::fieldOfCell(int c, int r, int* record) const
{
    if (!m_pageMode || !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty() || c < m_fixedCols
        || r < m_fixedRows || c >= m_colCount || r >= m_rowCount)
        return -1;
    const int rec = recordOfCell(c, SortedRowIndex(r));
    if (rec < 0 || rec >= m_dataset->recordCount())
        return -1;
    *record = rec;
    return fieldOfColumn(c);
}

TGridCellType TDBAdvStringGrid::GetCellType(int c, int r) const
{
    if (!m_pageMode && m_checkStates.contains(key(c, SortedRowIndex(r))))
        return ctCheckBox;
    if (!m_pageMode && m_pictures.contains(key(c, SortedRowIndex(r))))
        return ctPicture;
    int rec = -1;
    return cellKindOf(c, fieldOfCell(c, r, &rec));
}

bool TDBAdvStringGrid::GetCheckBoxState(int c, int r) const
{
    if (!m_pageMode) {
        const auto it = m_checkStates.constFind(key(c, SortedRowIndex(r)));
        if (it != m_checkStates.constEnd())
            return it.value();
    }
    int rec = -1;
    const int f = fieldOfCell(c, r, &rec);
    if (f < 0)
        return false;
    if (m_dataset->fieldType(f) == fb::Dataset::FieldType::Boolean)
        return m_dataset->value(rec, f).toBool();
    return m_dataset->text(rec, f).trimmed().compare(m_checkTrue, Qt::CaseInsensitive) == 0;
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

QImage TDBAdvStringGrid::CellPicture(int c, int r) const
{
    if (!m_pageMode) {
        const auto it = m_pictures.constFind(key(c, SortedRowIndex(r)));
        if (it != m_pictures.constEnd())
            return it.value();
    }
    int rec = -1;
    const int f = fieldOfCell(c, r, &rec);
    if (cellKindOf(c, f) != ctPicture)
        return QImage();
    const TStringGridField* item = itemOfColumn(c);
    const TFieldCellKind kind = item ? item->CellKind() : fkText;
    if (kind == fkImageIndex) {
        bool ok = false;
        const int i = m_dataset->text(rec, f).trimmed().toInt(&ok);
        if (!ok)
            return QImage();
        const widgets::ImageList& list = m_sources.images ? *m_sources.images : widgets::ImageList::shared();
        return list.image(i);
    }
    if (kind == fkPictureName) {
        const QString name = m_dataset->text(rec, f).trimmed();
        for (const widgets::PictureContainer* pc : m_sources.containers)
            if (pc && pc->contains(name))
                return pc->picture(name);
        return QImage();
    }
    return QImage::fromData(m_dataset->bytes(rec, f));
}

// ---- keys and clicks

// Page-mode keys of the cell-per-record mapping: they move the dataset and the selected
// cell follows it, so the base grid's own step is not taken as well.
bool TDBAdvStringGrid::pageKey(int k)
{
    if (!m_pageMode || m_dataMapMode != dmCell)
        return false;
    const int m = std::min(1, m_fixedCols);
    const int w = std::max(1, m_colCount - m);
    switch (k) {
    case Qt::Key_PageUp: moveRecords({-PageRowCount()}); return true;
    case Qt::Key_PageDown: moveRecords({PageRowCount()}); return true;
    case Qt::Key_Up:
        if (Row() != m_fixedRows)
            return false;
        moveRecords({-w});
        return true;
    case Qt::Key_Down: {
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
        const bool lastRow = Row() == m_rowCount - 1;
        if (pageKey(e->key())) {
            if (e->key() == Qt::Key_Down && lastRow)
                m_insLastRow = true;
            e->accept();
            return;
        }
    }
    if (m_dataset && m_dataset->isOpen() && (m_pageMode || m_loaded)) {
        const fb::Dataset::State st = m_dataset->state();
        switch (e->key()) {
        case Qt::Key_Escape:
            if (st != fb::Dataset::Browse) {
                cancelCell();
                e->accept();
                return;
            }
            break;
        case Qt::Key_Down:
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
                if (CanInsertRow() && m_dataset->state() == fb::Dataset::Insert && OnAutoInsertRow)
                    OnAutoInsertRow(Row());
                e->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (m_allowDeleteRow && m_dataset->canModify() && !m_dataset->isEmpty()) {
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
    if (m_dataset && m_dataset->isOpen() && (m_pageMode || m_loaded) && !e->isAutoRepeat()) {
        if (e->key() == Qt::Key_Down && m_insLastRow && m_allowInsertRow && m_dataset->canModify()
            && m_dataset->state() != fb::Dataset::Insert)
            CanAddRow();
        if (e->key() == Qt::Key_Up && Row() == m_fixedRows && m_dataset->state() != fb::Dataset::Browse)
            PostEdit();
    }
    m_insLastRow = false;
}

void TDBAdvStringGrid::mousePressEvent(QMouseEvent* e)
{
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
    return m_fixedRows + n / w + (n % w ? 1 : 0) + (n == 0 ? 1 : 0);
}

void TDBAdvStringGrid::dropLastRow()
{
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

// ---- column moves

void TDBAdvStringGrid::MoveColumn(int from, int to)
{
    const int m = m_fixedCols;
    const int n = m_colCount - m;
    const int f = from - m;
    const int t = to - m;
    if (f < 0 || t < 0 || f >= n || t >= n || f == t)
        return;
    // The stored cells and the width travel with the column.
    for (int r = 0; r < m_rowCount; ++r) {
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
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, width);
    for (int c = m; c < m_colCount; ++c)
        setColWidths(c, widths[size_t(c)]);
    m_model->changedAll();
    viewport()->update();
}

// ---- record indicator

void TDBAdvStringGrid::paintIndicator(QPainter* p, const QRect& rect, int r) const
{
    if (!m_dataset || !m_dataset->isOpen() || !m_showIndicator || m_fixedCols == 0 || r != Row())
        return;
    const int x = rect.left();
    const int y = rect.top();
    p->setPen(QPen(Qt::black, 1));
    p->setBrush(Qt::black);
    const fb::Dataset::State st = m_dataset->state();
    if (st == fb::Dataset::Edit) { // a text cursor
        p->drawLine(x + 5, y + 3, x + 5, y + 12);
        p->drawLine(x + 6, y + 3, x + 6, y + 12);
        p->drawLine(x + 3, y + 2, x + 5, y + 2);
        p->drawLine(x + 7, y + 2, x + 9, y + 2);
        p->drawLine(x + 3, y + 12, x + 5, y + 12);
        p->drawLine(x + 7, y + 12, x + 9, y + 12);
        return;
    }
    if (st == fb::Dataset::Insert) { // an asterisk
        p->drawLine(x + 3, y + 8, x + 9, y + 8);
        p->drawLine(x + 4, y + 6, x + 8, y + 11);
        p->drawLine(x + 4, y + 10, x + 8, y + 5);
        return;
    }
    const QPoint tri[3] = {QPoint(x + 3, y + 3), QPoint(x + 3, y + 13), QPoint(x + 8, y + 8)};
    p->drawPolygon(tri, 3);
}
