#pragma once

#include <QList>
#include <QPixmap>

namespace widgets {

// The shared 16x16 icon list of the grids (201 icons, drawn by us; index -> picture).
class ImageList {
public:
    static const ImageList& shared();
    int count() const;                 // 201
    QPixmap pixmap(int index) const;   // null pixmap outside 0..count-1
    QImage image(int index) const;     // same picture as a QImage (usable without a GUI thread)

    static constexpr int IconCount = 201;
    static constexpr int IconSize = 16;

private:
    ImageList();
    QList<QImage> m_images;
};

}  // namespace widgets
