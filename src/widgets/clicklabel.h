#pragma once

#include <QColor>
#include <QLabel>

namespace widgets {

// A flat coloured label that acts as a touch button: a tap gives clicked(),
// a double tap doubleClicked(). It never takes the keyboard focus, so keys keep
// going to the screen's card edit.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Background (and optionally text) colour, filled edge to edge.
    void setColors(const QColor& background, const QColor& foreground = Qt::white);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace widgets
