#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace testy {

// A plain picture of the given size in the given format's bytes.
inline QByteArray zakoduj(int w, int h, const QColor& kolor, const char* format)
{
    QImage obraz(w, h, QImage::Format_RGB32);
    obraz.fill(kolor);
    QByteArray dane;
    QBuffer bufor(&dane);
    bufor.open(QIODevice::WriteOnly);
    obraz.save(&bufor, format);
    return dane;
}

inline QByteArray png(int w, int h, const QColor& kolor = Qt::red)
{
    return zakoduj(w, h, kolor, "PNG");
}

inline QByteArray jpeg(int w, int h, const QColor& kolor = Qt::red)
{
    return zakoduj(w, h, kolor, "JPEG");
}

// A JPEG whose header is whole and whose image data end in a marker no decoder takes.
inline QByteArray jpeg_zepsuty_po_naglowku(int w, int h)
{
    QByteArray dane = jpeg(w, h);
    const int sos = dane.indexOf("\xFF\xDA");
    const int dlugosc = (uchar(dane.at(sos + 2)) << 8) | uchar(dane.at(sos + 3));
    return dane.left(sos + 2 + dlugosc) + QByteArray("\xFF\x86\x00\x04\x00\x00\xFF\xD9", 8);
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
