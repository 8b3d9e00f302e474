#pragma once

// What the mini-HTML tests draw with: their font, a white canvas, a text drawn on one.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"

namespace minihtml_rysunek {

inline QFont testFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    return f;
}

inline QImage canvas(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

// `mini` drawn in black over the whole of a white canvas of `size`.
inline QImage render(const QString& mini, QSize size = QSize(200, 60), const widgets::PictureSources& src = {})
{
    QImage img = canvas(size);
    QPainter p(&img);
    p.setPen(Qt::black);
    widgets::paintMiniHtml(&p, QRect(QPoint(0, 0), size), mini, src, testFont());
    return img;
}

} // namespace minihtml_rysunek
