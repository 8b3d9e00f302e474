#pragma once

// Drop-down list of mini-HTML items for touch screens: the closed box shows
// the chosen item rendered, typing filters the pop-up list.

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>

#include "widgets/minihtml.h"

class QListView;
class TsCustomHTMLComboBox;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TBorderStyle { bsNone, bsSingle };

// The Items list: an ordinary string list stored in the combo's model.
// Changing it never changes Text.
class TsCustomHTMLComboBoxStrings {
public:
    explicit TsCustomHTMLComboBoxStrings(TsCustomHTMLComboBox* owner) : m_owner(owner) {}

    int Count() const;
    QString Get(int i) const;                        // "" outside the list
    void Put(int i, const QString& text);            // ignored outside the list
    QVariant GetObject(int i) const;
    void PutObject(int i, const QVariant& object);
    // Throws std::out_of_range "List index out of bounds (%d)" outside 0..Count.
    void Insert(int i, const QString& text, const QVariant& object = {});
    int Add(const QString& text);
    int AddObject(const QString& text, const QVariant& object);
    // Throws std::out_of_range outside 0..Count-1.
    void Delete(int i);
    void Clear();
    int IndexOf(const QString& text) const;          // ignoring case, -1 when none
    int IndexOfObject(const QVariant& object) const;
    QStringList Strings() const;
    void Assign(const QStringList& texts);
    void BeginUpdate();
    void EndUpdate();

private:
    TsCustomHTMLComboBox* m_owner;
};

// The inner filter edit, shown in the label's place while the list is open.
class TsHTMLComboBoxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TsHTMLComboBoxEdit(TsCustomHTMLComboBox* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TsCustomHTMLComboBox* m_owner;
};

// The pop-up list: a top-level pop-up so it may extend beyond the form.
class TsHTMLComboBoxGrid : public QFrame {
    Q_OBJECT
public:
    explicit TsHTMLComboBoxGrid(TsCustomHTMLComboBox* owner);
    QListView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TsCustomHTMLComboBox* m_owner;
    QListView* m_view;
};

class TsCustomHTMLComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TsCustomHTMLComboBox(QWidget* parent = nullptr);
    ~TsCustomHTMLComboBox() override;

    // The chosen item's full HTML text, hidden tags included.
    QString Text() const { return m_text; }
    void setText(const QString& text);

    TsCustomHTMLComboBoxStrings& Items() { return m_items; }
    const TsCustomHTMLComboBoxStrings& Items() const { return m_items; }

    int DropDownCount() const { return m_dropDownCount; }
    void setDropDownCount(int n) { m_dropDownCount = qMax(1, n); }
    bool DelKeyClear() const { return m_delKeyClear; }
    void setDelKeyClear(bool v) { m_delKeyClear = v; }
    bool EnterAsTab() const { return m_enterAsTab; }
    void setEnterAsTab(bool v) { m_enterAsTab = v; }
    bool ShowButton() const { return m_showButton; }
    void setShowButton(bool v);
    TEditCharCase CharCase() const { return m_charCase; }
    void setCharCase(TEditCharCase v) { m_charCase = v; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle v);
    // Invalid colour = clNone.
    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    QColor ColorFocus() const { return m_colorFocus; }
    void setColorFocus(const QColor& c);
    QColor ColorOverride() const { return m_colorOverride; }
    void setColorOverride(const QColor& c);
    // The background the control paints now.
    QColor currentBackground() const { return m_brush; }

    void setPictureSources(const widgets::PictureSources& src);
    const widgets::PictureSources& pictureSources() const { return m_sources; }

    // Opens the list: filter = true hides every row until typing starts.
    void ShowDropDown(bool filter);
    // Closes the list; take = true makes the current visible row the Text.
    void HideDropDown(bool take);
    bool isDroppedDown() const { return m_open; }
    // Row of the list that is current (-1 = none); it may be a hidden row.
    int currentRow() const { return m_current; }
    bool isRowShown(int row) const;
    TsHTMLComboBoxGrid* grid() const { return m_grid; }
    TsHTMLComboBoxEdit* edit() const { return m_edit; }

    int defaultRowHeight() const;
    int rowHeight(int row) const;
    int DropDownHeight() const;

    // QComboBox entry points mapped onto the list above.
    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Text changed.
    void OnChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TsCustomHTMLComboBoxStrings;
    friend class TsHTMLComboBoxEdit;
    friend class TsHTMLComboBoxGrid;

    bool IsFocused() const;
    void UpdateColor();
    void FilterItems();
    void EditChange();
    // Keys while the list is open, wherever they arrive; true when used.
    bool OpenListKey(QKeyEvent* event);
    void MoveCurrent(int key);
    void GridMouseMove(int row);
    void GridClickCell(int row);
    void SyncView();
    void PlaceGrid(int height);
    void SyncIndexToText();
    QRect labelRect() const;
    QRect buttonRect() const;

    TsCustomHTMLComboBoxStrings m_items;
    TsHTMLComboBoxEdit* m_edit = nullptr;
    TsHTMLComboBoxGrid* m_grid = nullptr;
    widgets::PictureSources m_sources;
    QString m_text;
    int m_current = -1;
    int m_dropDownCount = 8;
    bool m_delKeyClear = false;
    bool m_enterAsTab = true;
    bool m_showButton = true;
    bool m_open = false;
    bool m_syncing = false;
    TEditCharCase m_charCase = ecNormal;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_color;
    QColor m_colorFocus;
    QColor m_colorOverride;
    QColor m_brush;
};

class TsHTMLComboBox : public TsCustomHTMLComboBox {
    Q_OBJECT
public:
    using TsCustomHTMLComboBox::TsCustomHTMLComboBox;
};
