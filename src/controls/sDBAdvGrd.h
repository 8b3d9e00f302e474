#pragma once

// Data-aware grid over a buffered dataset: page mode reads every cell on
// demand from its row's record; a full load copies the records into the
// grid's own cells. Cells hold mini-HTML and are drawn by a delegate.
// In-place edits of data cells write into the dataset's record and post it
// through the dataset's update statements; a failed post is reported through
// postError / OnPostError and leaves the record (and the editor) open.
// Sources by concern: grid_model.cpp (data link, cell texts, geometry), grid_paint.cpp,
// grid_paging.cpp (page mode, keys, scroll bar), grid_fullload.cpp (full load, cell
// mapping, column moves), grid_editing.cpp; grid_internal.h holds what they share.

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <initializer_list>
#include <vector>

#include "controls/grid_fields.h"
#include "fb/dataset.h"
#include "widgets/minihtml.h"

namespace widgets {
class ImageList;
class PictureContainer;
}

class GridModel;
class GridDelegate;
class GridHeader;

enum TDataMapMode { dmRow, dmCell };
enum TGridCellType { ctNormal, ctCheckBox, ctPicture };

class TDBAdvStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBAdvStringGrid(QWidget* parent = nullptr);
    ~TDBAdvStringGrid() override;

    // The data link: the grid follows the dataset's open, close and scroll signals.
    fb::Dataset* DataSource() const { return m_dataset; }
    void setDataSource(fb::Dataset* dataset);

    TStringGridFields& Fields() { return m_fields; }
    const TStringGridFields& Fields() const { return m_fields; }
    void setFields(const TStringGridFields& fields) { m_fields.Assign(fields); }
    QStringList HTMLTemplate() const { return m_htmlTemplate; }
    void setHTMLTemplate(const QStringList& lines);

    bool PageMode() const { return m_pageMode; }
    void setPageMode(bool on);
    TDataMapMode DataMapMode() const { return m_dataMapMode; }
    void setDataMapMode(TDataMapMode mode);
    bool KeepLinked() const { return m_keepLinked; }
    void setKeepLinked(bool on) { m_keepLinked = on; }
    bool CloseWhenLoaded() const { return m_closeWhenLoaded; }
    void setCloseWhenLoaded(bool on) { m_closeWhenLoaded = on; }
    bool DetailGrid() const { return m_detailGrid; }
    void setDetailGrid(bool on) { m_detailGrid = on; }
    bool ShowIndicator() const { return m_showIndicator; }
    void setShowIndicator(bool on);
    bool ShowBooleanFields() const { return m_showBooleanFields; }
    void setShowBooleanFields(bool on) { m_showBooleanFields = on; viewport()->update(); }
    bool ShowMemoFields() const { return m_showMemoFields; }
    void setShowMemoFields(bool on) { m_showMemoFields = on; viewport()->update(); }
    bool ShowPictureFields() const { return m_showPictureFields; }
    void setShowPictureFields(bool on) { m_showPictureFields = on; viewport()->update(); }
    // In-place editing of cells (the grid's editing option); off by default. Data cells
    // are edited only when the dataset can be modified; Enter posts the record, Escape
    // cancels, moving to another row posts. Outside page mode an unmodifiable dataset
    // leaves the grid's own stored cells editable.
    bool Editing() const { return m_editing; }
    void setEditing(bool on);
    // Texts a check-box cell of a text field writes and reads as checked / unchecked.
    QString CheckTrue() const { return m_checkTrue; }
    void setCheckTrue(const QString& t) { m_checkTrue = t; viewport()->update(); }
    QString CheckFalse() const { return m_checkFalse; }
    void setCheckFalse(const QString& t) { m_checkFalse = t; viewport()->update(); }
    // Down on the last row asks CanAddRow, Insert asks CanInsertRow; Delete deletes the current record.
    bool AllowInsertRow() const { return m_allowInsertRow; }
    void setAllowInsertRow(bool on) { m_allowInsertRow = on; }
    bool AllowDeleteRow() const { return m_allowDeleteRow; }
    void setAllowDeleteRow(bool on) { m_allowDeleteRow = on; }

    // Grid geometry in grid coordinates: row 0 is the title row when FixedRows is 1,
    // column 0 the record indicator when FixedCols is 1.
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);   // 0 or 1
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);   // 0 or 1
    int RowCount() const { return m_rowCount; }
    void setRowCount(int n);
    int ColCount() const { return m_colCount; }
    void setColCount(int n);
    int Row() const;
    void setRow(int r);
    int Col() const;
    void setCol(int c);
    int TopRow() const;
    int VisibleRowCount() const;
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int h);
    int RowHeights(int r) const;
    void setRowHeights(int r, int h);
    int ColWidths(int c) const;
    void setColWidths(int c, int w);
    int PageRowCount() const;

    // Display text of a cell: in page mode the row's record's field text; never moves the dataset.
    QString Cells(int c, int r) const;
    // The grid's stored text of a cell.
    QString StoredCell(int c, int r) const { return m_cells.value(key(c, r)); }
    void setCells(int c, int r, const QString& text);
    TAlignment CellAlignment(int c, int r) const;

    QString CurrentCell() const { return m_currCell; }
    void setCurrentCell(const QString& text) { m_currCell = text; }

    // Sort map: display row -> row of the unsorted data, and back.
    int SortedRowIndex(int r) const;
    int UnSortedRowIndex(int r) const;
    void SortByColumn(int c, bool ascending = true); // sorts by the cells' visible text
    void InitSortXRef();

    void LoadFromDataSource();
    void WriteTitles();
    void ClearGrid();
    // A form being built: properties are set without reloading until Loaded().
    void BeginLoading() { m_formLoading = true; }
    void Loaded();
    // The screens' list of records, begun as a form being built (finish it with Loaded()):
    // page mode, a record a row kept linked to the dataset, the record indicator, the
    // title row, no fixed column, and `columns` columns.
    void BeginRecordList(int columns);
    bool IsLoading() const { return m_formLoading; }

    // Check-box and picture cells (page mode, data cells with a field).
    TGridCellType GetCellType(int c, int r) const;
    bool GetCheckBoxState(int c, int r) const;
    // Negates the cell's field on its row's record (the dataset starts editing); false when
    // refused (no field, read-only, dataset not modifiable) or when the dataset refused the edit.
    bool ToggleCheckBox(int c, int r);
    // The picture a picture cell shows (null when none); outside page mode the stored one.
    QImage CellPicture(int c, int r) const;
    // Posts a pending edit of the dataset; false (and the error reported) when it fails.
    bool PostEdit();
    QString LastError() const { return m_lastError; }

    // Asked before a row is added (Down on the last row): with an open dataset the dataset
    // appends and the answer is false, since the grid adds no row of its own.
    bool CanAddRow();
    // Asked before a row is inserted (Insert): with an open dataset the dataset inserts.
    bool CanInsertRow();
    // Outside page mode: copy one record into its row (dmRow) or cell (dmCell);
    // true when the record is empty.
    bool FillRowFromRecord(int b);
    bool FillCellFromRecord(int c, int r);

    // Outside page mode re-copies the records of the rows on screen (page mode: only
    // the dmCell cells); an empty record at a row's start drops the last row.
    void RefreshVisibleRows();

    // The in-place editor a cell gets: a Fields column gives its item's settings, then
    // OnGetEditorType / OnGetEditMask may change them per cell before the editor opens.
    TEditorType GetEditorType(int c, int r);
    QString GetEditMask(int c, int r);
    // The settings of the editor being opened (filled by GetEditorType, open to its event).
    QStringList ComboItems() const { return m_comboItems; }
    void setComboItems(const QStringList& items) { m_comboItems = items; }
    int SpinMin() const { return m_spinMin; }
    int SpinMax() const { return m_spinMax; }
    int SpinStep() const { return m_spinStep; }
    void setSpinRange(int min, int max, int step) { m_spinMin = min; m_spinMax = max; m_spinStep = step; }
    TEditLink* EditLink() const { return m_editLink; }
    void setEditLink(TEditLink* link) { m_editLink = link; }

    QString ExpandHTMLTemplate(const QString& tmpl) const { return expand(tmpl, activeRecord()); }
    bool ValidateCell(const QString& newValue);
    void MoveColumn(int from, int to);

    void setGridImages(const widgets::ImageList* images);
    void setPictureContainer(const widgets::PictureContainer* container);
    const widgets::PictureSources& pictureSources() const { return m_sources; }
    // Vertical placement of cell texts (Qt::AlignTop or Qt::AlignVCenter).
    Qt::Alignment VAlignment() const { return m_vAlign; }
    void setVAlignment(Qt::Alignment a) { m_vAlign = a; viewport()->update(); }
    QColor SelectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& c) { m_selectionColor = c; viewport()->update(); }

    int MaxRows() const { return m_maxRows; }
    bool DataLoaded() const { return m_loaded; }
    static quint32 GetVersionNr();
    static QString GetVersionString();

    std::function<void(TDBAdvStringGrid*)> OnDataLoaded;
    std::function<void(int c, int r, QString& value, bool& valid)> OnCellValidate;
    std::function<void(int c, int r, QString& text)> OnGetDisplText;
    std::function<void(int c, int r, QString& mask)> OnGetEditMask;          // mask starts empty
    std::function<void(int c, int r, TEditorType& editor)> OnGetEditorType;
    std::function<void(int row, bool& allowed)> OnCanAddRow;    // allowed starts true
    std::function<void(int row, bool& allowed)> OnCanInsertRow; // allowed starts true
    std::function<void(int row)> OnAutoInsertRow;
    std::function<void(int row)> OnAutoDeleteRow;
    // A write into the dataset failed (the message is the database's); postError is raised too.
    std::function<void(const QString& message)> OnPostError;

    // Internal: used by the model, delegate and headers.
    int fieldOfColumn(int c) const;
    const TStringGridField* itemOfColumn(int c) const;
    bool canEditCell(int c, int r) const;
    void cellEdited(int c, int r, const QString& text);
    // Enter in an in-place editor: validate, write and post; false keeps the editor open.
    bool commitCell(int c, int r, const QString& text);
    void cancelCell();
    QString editorText(int c, int r) const;
    bool writesToDataset(int c) const;
    void editorOpened(QWidget* editor, int c, int r);
    void paintIndicator(QPainter* p, const QRect& rect, int r) const;

signals:
    // A cell was clicked (after the click made its record current); grid coordinates.
    void clickCell(int row, int col);
    void postError(const QString& message);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class GridModel;
    static quint64 key(int c, int r) { return (quint64(quint32(c)) << 32) | quint32(r); }
    int activeRecord() const;
    int dataColumnCount() const;
    int mapping(int i) const;
    QString expand(const QString& tmpl, int record) const;
    QString dataCellText(int c, int r, const QString& stored) const;
    int recordOfCell(int c, int r) const;
    int countRecords();
    void syncRowCount();
    void columnLayout();
    void fullLoad();
    void copyRecords();
    QString copiedText(int record, int field) const;
    QString copiedCell(int record, int field) const;
    bool copiedCheckBox(int record, int field, bool* state) const;
    bool copiedPicture(int record, int field, QImage* picture) const;
    int cellRecord(int c, int r) const;
    bool cellWritesToDataset(int c, int r) const;
    bool writeCell(int c, int r, const QString& value, bool post);
    void selectCell(int c, int r, int prevRow);
    void onOpened();
    void onClosed();
    void onScrolled();
    void onScrollAction(int action);
    void onThumbReleased();
    void moveFromScrollBar(int record);
    void resetModel();
    void reshape();
    void followDataset();
    bool moveDataset(int record);
    void onStateChanged();
    bool pageKey(int key);
    void moveRecords(std::initializer_list<int> steps);
    int cellRowsNeeded() const;
    void dropLastRow();
    void onRecordsChanged(int record);
    void reportError(const QString& message);
    int fieldOfCell(int c, int r, int* record) const;
    TGridCellType cellKindOf(int c, int field) const;

    GridModel* m_model;
    GridDelegate* m_delegate;
    GridHeader* m_titleHeader;
    GridHeader* m_indicatorHeader;
    QPointer<fb::Dataset> m_dataset;
    std::vector<QMetaObject::Connection> m_links;
    std::vector<int> m_mapping; // column -> field, grows as columns need
    TStringGridFields m_fields;
    QStringList m_htmlTemplate;
    QHash<quint64, QString> m_cells;
    QHash<quint64, bool> m_checkStates; // stored check boxes of copied Boolean fields
    QHash<quint64, QImage> m_pictures;  // stored pictures of copied binary blob fields
    std::vector<int> m_sortMap, m_unsortMap; // empty: unsorted
    std::vector<int> m_widths;
    int m_fixedColumns = 0;
    widgets::PictureSources m_sources;
    QColor m_selectionColor = QColor(0xCC, 0xE4, 0xFF);
    Qt::Alignment m_vAlign = Qt::AlignTop;

    bool m_closeWhenLoaded = false;
    bool m_loaded = false;
    bool m_selectScroll = false;
    bool m_dataScroll = false;
    bool m_keepLinked = true;
    bool m_pageMode = true;
    bool m_formLoading = false;
    bool m_inFullLoad = false;
    bool m_editing = false;
    TDataMapMode m_dataMapMode = dmRow;
    int m_maxRows = -1;
    int m_lastRow = 0;
    int m_lastCol = 0;
    bool m_showPictureFields = true;
    bool m_showMemoFields = true;
    bool m_showBooleanFields = false;
    bool m_showIndicator = true;
    bool m_detailGrid = false;
    QStringList m_comboItems;
    int m_spinMin = 0;
    int m_spinMax = 0;
    int m_spinStep = 1;
    TEditLink* m_editLink = nullptr;
    QString m_currCell;
    QString m_cellCache;
    QString m_checkTrue = QStringLiteral("T");
    QString m_checkFalse = QStringLiteral("N");
    QString m_lastError;
    bool m_allowInsertRow = false;
    bool m_allowDeleteRow = false;
    bool m_insLastRow = false;
    bool m_inCommit = false;
    QPointer<QWidget> m_openEditor;

    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_rowCount = 2;
    int m_colCount = 1;
    int m_defaultRowHeight = 24;
};
