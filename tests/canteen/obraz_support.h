#pragma once

#include "support/piksele.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace obraz_testy {

// The height of what a widget draws in the pixels `znak` picks, inside `r` (the whole
// widget when empty): from the first to the last row holding such a pixel, 0 when none.
inline int wysokosc_znakow(QWidget* w, const std::function<bool(QRgb)>& znak, QRect r = QRect())
{
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (r.isNull())
        r = img.rect();
    r &= img.rect();
    return testy::wysokosc_znakow(img, r, znak);
}

inline bool ciemny(QRgb p) { return qGray(p) < 80; }
inline bool jasny(QRgb p) { return qGray(p) > 200; }

} // namespace obraz_testy
