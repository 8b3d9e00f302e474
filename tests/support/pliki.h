#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace testy {

// A plain picture of the given size as PNG bytes.
inline QByteArray png(int w, int h, const QColor& kolor = Qt::red)
{
    QImage obraz(w, h, QImage::Format_RGB32);
    obraz.fill(kolor);
    QByteArray dane;
    QBuffer bufor(&dane);
    bufor.open(QIODevice::WriteOnly);
    obraz.save(&bufor, "PNG");
    return dane;
}

// Writes a whole file, making its folders; false when any of it could not be written.
inline bool zapisz(const QString& sciezka, const QByteArray& tresc)
{
    QDir().mkpath(QFileInfo(sciezka).path());
    QFile f(sciezka);
    return f.open(QIODevice::WriteOnly) && f.write(tresc) == tresc.size();
}

// A whole file; empty when it cannot be read.
inline QByteArray czytaj(const QString& sciezka)
{
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testy
