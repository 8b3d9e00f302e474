#pragma once

// Column definitions of the data-aware grid: one item per data column.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

class TDBAdvStringGrid;
class TStringGridFields;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TEditorType { edNormal, edSpinEdit, edComboEdit, edComboList, edCustom };

// A custom in-place editor of a column (editor kind edCustom): the grid asks the link
// for the widget and moves the cell's text in and out through it. Not owned by the
// columns that name it; copies of a column share the same link.
class TEditLink {
public:
    virtual ~TEditLink() = default;
    virtual QWidget* CreateEditor(QWidget* parent) = 0;
    virtual void SetEditorValue(QWidget* editor, const QString& value) = 0;
    virtual QString GetEditorValue(QWidget* editor) const = 0;
};

// How a data cell shows its field: as text (Boolean and picture fields follow the grid's
// ShowBooleanFields and ShowPictureFields), as a check box (the field equals the grid's
// CheckTrue text), as an image-list picture by index, or as a picture-container picture by name.
enum TFieldCellKind { fkText, fkCheckBox, fkImageIndex, fkPictureName };

class TStringGridField {
public:
    explicit TStringGridField(TStringGridFields* collection);

    // Copies every setting straight into the fields: no setter runs, nothing repaints.
    void Assign(const TStringGridField& source);
    QString GetDisplayName() const { return m_fieldName; }
    int Index() const;
    TStringGridFields* Collection() const { return m_collection; }

    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment v);
    QColor Color() const { return m_color; }
    void setColor(const QColor& v);
    QStringList ComboItems() const { return m_comboItems; }
    void setComboItems(const QStringList& v) { m_comboItems = v; }
    TEditLink* EditLink() const { return m_editLink; }
    void setEditLink(TEditLink* v) { m_editLink = v; }
    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString& v) { m_editMask = v; }
    TEditorType Editor() const { return m_editor; }
    void setEditor(TEditorType v) { m_editor = v; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v);
    QFont Font() const { return m_font; }
    void setFont(const QFont& v);
    QString Title() const { return m_title; }
    void setTitle(const QString& v);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }
    bool ShowBands() const { return m_showBands; }
    void setShowBands(bool v);
    int SpinMin() const { return m_spinMin; }
    void setSpinMin(int v) { m_spinMin = v; }
    int SpinMax() const { return m_spinMax; }
    void setSpinMax(int v) { m_spinMax = v; }
    int SpinStep() const { return m_spinStep; }
    void setSpinStep(int v) { m_spinStep = v; }
    int Tag() const { return m_tag; }
    void setTag(int v) { m_tag = v; }
    TFieldCellKind CellKind() const { return m_cellKind; }
    void setCellKind(TFieldCellKind v);

private:
    void repaintGrid() const;

    TStringGridFields* m_collection;
    QString m_fieldName;
    QString m_title;
    QColor m_color = QColor(Qt::white); // the window colour
    QFont m_font;
    bool m_readOnly = false;
    TAlignment m_alignment = taLeftJustify;
    bool m_showBands = true;
    TEditorType m_editor = edNormal;
    QString m_editMask;
    TEditLink* m_editLink = nullptr;
    int m_tag = 0;
    QStringList m_comboItems;
    int m_spinMax = 0;
    int m_spinStep = 1;
    int m_spinMin = 0;
    TFieldCellKind m_cellKind = fkText;
};

class TStringGridFields {
public:
    explicit TStringGridFields(TDBAdvStringGrid* grid) : m_owner(grid) {}
    TStringGridFields(const TStringGridFields&) = delete;
    TStringGridFields& operator=(const TStringGridFields&) = delete;

    TStringGridField* Add();
    TStringGridField* Insert(int index); // index is clamped into 0..Count
    void Delete(int index);              // std::out_of_range outside 0..Count-1
    void Clear();
    int Count() const { return int(m_items.size()); }
    TStringGridField* GetItem(int index) const; // std::out_of_range outside 0..Count-1
    void SetItem(int index, const TStringGridField& value);
    TStringGridField* FindField(const QString& fieldName) const;
    // Copies another collection item by item.
    void Assign(const TStringGridFields& other);
    // Moves an item from one position to another (column moves).
    void Move(int from, int to);
    TDBAdvStringGrid* GetOwner() const { return m_owner; }

    // Change notification: reloads and repaints the grid unless it is loading.
    void Update(TStringGridField* item);

private:
    friend class TStringGridField;
    void check(int index) const;
    TDBAdvStringGrid* m_owner;
    std::vector<std::unique_ptr<TStringGridField>> m_items;
};
