#pragma once

#include <QStyledItemDelegate>

namespace widgets {

struct MiniHtmlCellOptions {
    int margin = 0;           // pixels left free on every side of the text
    bool bottom = false;      // a text lower than its cell sits at the cell's bottom
    bool textSize = false;    // the size hint is the text's unwrapped size (fitting columns to it)
    bool keptLayouts = false; // painted through MiniHtmlLayouts::shared() (lists made anew per card)
};

// Draws a view's cells as mini-HTML (Qt::DisplayRole) over the cell's background
// (Qt::BackgroundRole, when it has one).
class MiniHtmlDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Options = MiniHtmlCellOptions;

    explicit MiniHtmlDelegate(QObject* parent = nullptr, Options options = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Options m_options;
};

}  // namespace widgets
