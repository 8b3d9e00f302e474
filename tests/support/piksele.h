#pragma once

#include <QColor>
#include <QImage>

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

} // namespace testy
