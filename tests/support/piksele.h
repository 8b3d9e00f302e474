#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

#include <functional>

namespace testy {

// How many of the picture's pixels are of the kind `jaki` looks for.
inline int policz_piksele(const QImage& obraz, const std::function<bool(const QColor&)>& jaki)
{
    int n = 0;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x)
            n += jaki(obraz.pixelColor(x, y));
    return n;
}

// The height of what lies in the pixels `znak` picks inside `r`: from the first to the last
// row holding such a pixel, 0 when none.
inline int wysokosc_znakow(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& znak)
{
    int od = -1, do_ = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (znak(img.pixel(x, y))) {
                if (od < 0)
                    od = y;
                do_ = y;
                break;
            }
    return od < 0 ? 0 : do_ - od + 1;
}

// The tallest run of rows of a rectangle of a picture (the whole picture when empty) that
// hold pixels darker than `prog`, such as text or glyphs; runs at most one row apart.
inline int najwyzszy_napis(const QImage& img, QRect r = {}, int prog = 60)
{
    if (r.isNull())
        r = img.rect();
    int najwyzszy = 0, od = -1, ostatni = -10;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool jest = false;
        for (int x = r.left(); x <= r.right() && !jest; ++x)
            jest = qGray(img.pixel(x, y)) < prog;
        if (!jest)
            continue;
        if (y - ostatni > 2)
            od = y;
        ostatni = y;
        najwyzszy = std::max(najwyzszy, y - od + 1);
    }
    return najwyzszy;
}

} // namespace testy
