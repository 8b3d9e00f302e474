/*
 * Declares a widget that draws mini-HTML with optional picture sources and emits clicked and
 * doubleClicked for left-button taps; its height follows its width.
 */
#pragma once

#include <QWidget>

#include "widgets/minihtml.h"

namespace widgets {

// A label showing a mini-HTML text; tapped like a button.
class HtmlLabel : public QWidget {
    Q_OBJECT
public:
    explicit HtmlLabel(QWidget* parent = nullptr);
    void setHtml(const QString& mini);
    QString html() const;
    void setPictureSources(const PictureSources& src);
    PictureSources pictureSources() const { return m_sources; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Always true, so layouts query heightForWidth for the wrapped height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_html;
    PictureSources m_sources;
    // Set by a left press or a left double-click, and cleared by every release.
    bool m_pressed = false;
};

}  // namespace widgets
