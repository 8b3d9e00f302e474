#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

namespace widgets {

class ClickLabel;

// The screen kit: the pieces every touch screen builds from.

// Fills the widget's background edge to edge; sets its text colour too when one is given.
void setBackground(QWidget* widget, const QColor& background, const QColor& text = QColor());

// A touch button: a centred tap label named `name` (tests and style find it by the name),
// at least `minimumSize` pixels square; its text `pixelSize` pixels high when given.
ClickLabel* touchButton(const QString& text, QWidget* parent, const QString& name, int minimumSize,
                        int pixelSize = 0);

// The picture of a person without a photo: a grey silhouette of the given size.
QImage noPhotoPicture(int width = 90, int height = 120);

} // namespace widgets
