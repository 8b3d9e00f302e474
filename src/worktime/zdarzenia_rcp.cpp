/*
 * Maps each one-character event code to its descriptive entry in a fixed table and draws the touch
 * pictures. Every accessor finds the entry by exact, case-sensitive match and returns an empty
 * string, invalid colour or null pixmap for an unknown code. Code 'o' has a meaning and list
 * colour but no caption, strip colour or label, so the strip functions and `obraz` treat it like
 * an unknown code. All pictures come from `plytka`, a rounded tile with centred white text.
 */
#include "worktime/zdarzenia_rcp.h"

#include "screens/ekran_karty.h"
#include "widgets/screenkit.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace zdarzenia_rcp {

namespace {

struct Opis {
    char kod;
    const char* znaczenie;  // UTF-8
    const char* kolor_listy;
    const char* napis;      // UTF-8, the strip's caption
    quint32 kolor_paska;    // $BBGGRR
    const char* etykieta;   // UTF-8, the words on the picture
};

const Opis opisy[] = {
    {'B', "wejscie do obiektu", "8A3398", "WEJŚCIE\r\nDO OBIEKTU", 0x98338A, "WEJŚCIE\nDO OBIEKTU"},
    {'b', "wyjscie z obiektu", "3F918C", "WYJŚCIE\r\nZ OBIEKTU", 0x8C913F, "WYJŚCIE\nZ OBIEKTU"},
    {'I', "rozpoczęcie pracy", "177bb5", "ROZPOCZĘCIE\r\nPRACY", 0xB57B17, "START\nPRACY"},
    {'O', "zakończenie pracy", "46a031", "ZAKOŃCZENIE\r\nPRACY", 0x31A046, "KONIEC\nPRACY"},
    {'i', "powrót z wyjścia", "16a2b5", "POWRÓT\r\nZ WYJŚCIA", 0xB5A216, "POWRÓT"},
    {'o', "wyjście tymczasowe", "98a031", nullptr, 0, nullptr},
    {'p', "wyjście prywatne", "a06f31", "WYJŚCIE\r\nPRYWATNE", 0x316FA0, "WYJŚCIE\nPRYWATNE"},
    {'s', "wyjście służbowe", "98a031", "WYJŚCIE\r\nSŁUŻBOWE", 0x31A098, "WYJŚCIE\nSŁUŻBOWE"},
};

// Linear search, comparing the character exactly, so 'B' and 'b' are different entries.
const Opis* opis(QChar kod)
{
    for (const Opis& o : opisy)
        if (kod == QLatin1Char(o.kod))
            return &o;
    return nullptr;
}

// The transparent fill leaves the corners outside the rounded frame see-through. The frame is
// inset 2 px with radius 12, and the text box is inset 4 px and word-wrapped.
QPixmap plytka(const QColor& kolor, const QString& napis, int bok, int piksele)
{
    QPixmap p(bok, bok);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath ramka;
    ramka.addRoundedRect(QRectF(2, 2, bok - 4, bok - 4), 12, 12);
    g.fillPath(ramka, kolor);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(piksele);
    g.setFont(f);
    g.drawText(QRect(4, 4, bok - 8, bok - 8), Qt::AlignCenter | Qt::TextWordWrap, napis);
    return p;
}

} // namespace

bool kod_znany(const QString& kod)
{
    // Only the first character counts, so "Bxyz" is accepted; an empty code becomes 'N', which is
    // not in the list.
    const QChar c = kod.isEmpty() ? QLatin1Char('N') : kod.at(0);
    return QStringLiteral("BIObiops").contains(c);
}

QString znaczenie(QChar kod)
{
    const Opis* o = opis(kod);
    return o ? QString::fromUtf8(o->znaczenie) : QString();
}

QString kolor_listy(QChar kod)
{
    const Opis* o = opis(kod);
    return o ? QString::fromLatin1(o->kolor_listy) : QString();
}

QString napis_paska(QChar kod)
{
    const Opis* o = opis(kod);
    return o && o->napis ? QString::fromUtf8(o->napis) : QString();
}

QColor kolor_paska(QChar kod)
{
    const Opis* o = opis(kod);
    // The test is on the caption, not the colour value, so 'o' yields an invalid colour.
    return o && o->napis ? kolor_z_bgr(o->kolor_paska) : QColor();
}

QPixmap obraz(QChar kod, bool blady, int bok)
{
    const Opis* o = opis(kod);
    if (!o || !o->etykieta)
        return {};
    QColor k = kolor_z_bgr(o->kolor_paska);
    // Each channel becomes (c + 765) / 4 in integer arithmetic: 0 turns into 191 and 255 stays
    // 255.
    if (blady) // the same colour washed out towards white
        k = QColor((k.red() + 3 * 255) / 4, (k.green() + 3 * 255) / 4, (k.blue() + 3 * 255) / 4);
    // The text size is bok / 8, 13 px at the default 106.
    return plytka(k, QString::fromUtf8(o->etykieta), bok, bok / 8);
}

QPixmap obraz_anuluj(int bok)
{
    // Text size bok / 6, 17 px at the default 106, leaves room for two lines.
    return plytka(QColor(0xC0, 0x20, 0x20), QStringLiteral("✕\nANULUJ"), bok, bok / 6);
}

QPixmap obraz_odnow(int bok)
{
    // Text size bok / 2, 32 px at the default 64, for a single symbol.
    return plytka(QColor(0x30, 0x30, 0x30), QStringLiteral("⟲"), bok, bok / 2);
}

QPixmap obraz_potwierdz(int bok)
{
    return plytka(QColor(0x20, 0x90, 0x30), QStringLiteral("✔"), bok, bok / 2);
}

} // namespace zdarzenia_rcp
