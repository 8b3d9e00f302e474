/*
 * Implements the touch keyboard. Each TMyKeyboardButton paints a rounded grey key showing either
 * its text or a glyph of fixed-offset lines chosen by its Obrazek kind. KlawiaturaDotykowa lays
 * the keys out in a grid and turns clicks into synthetic key press and release events for the
 * target widget. Shift is a one-shot toggle kept by the keyboard: it upper-cases the next
 * character key and then clears. Keys never take focus.
 */
#include "treatment/klawiatura_dotykowa.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kSzary(0x80, 0x80, 0x80);

} // namespace

TMyKeyboardButton::TMyKeyboardButton(const QString& napis, Obrazek obrazek, QWidget* rodzic)
    : QAbstractButton(rodzic), m_obrazek(obrazek)
{
    setText(napis);
    setFocusPolicy(Qt::NoFocus);
    // Keys stretch sideways to fill their grid cells but keep a fixed height.
    setMinimumSize(obrazek == Tekst ? 44 : 48, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Glyph coordinates are fixed pixel offsets from (x, y), which paintEvent passes as the key's
// top-left corner, so glyphs do not scale with the key.
void TMyKeyboardButton::RysujTab(QPainter& p, int x, int y)
{
    p.drawLine(x + 4, y + 8, x + 40, y + 8);
    p.drawLine(x + 4, y + 3, x + 4, y + 13);
    p.drawLine(x + 6, y + 7, x + 6, y + 9);
    p.drawLine(x + 7, y + 6, x + 7, y + 10);
    p.drawLine(x + 4, y + 20, x + 41, y + 20);
    p.drawLine(x + 40, y + 15, x + 40, y + 25);
    p.drawLine(x + 38, y + 19, x + 38, y + 21);
    p.drawLine(x + 37, y + 18, x + 37, y + 22);
}

void TMyKeyboardButton::RysujEnter(QPainter& p, int x, int y, int prawa)
{
    // prawa is the x of the vertical stroke and the end of the horizontal one: 40 for Enter, 28
    // for WysokiEnter.
    p.drawLine(x + prawa, y + 6, x + prawa, y + 13);
    p.drawLine(x + 4, y + 12, x + prawa, y + 12);
    p.drawLine(x + 5, y + 11, x + 5, y + 14);
    p.drawLine(x + 6, y + 10, x + 6, y + 15);
}

void TMyKeyboardButton::RysujBackspace(QPainter& p, int x, int y)
{
    p.drawLine(x + 4, y + 8, x + 28, y + 8);
    p.drawLine(x + 5, y + 7, x + 5, y + 10);
    p.drawLine(x + 6, y + 6, x + 6, y + 11);
}

void TMyKeyboardButton::RysujShift(QPainter& p, int x, int y)
{
    const QPoint punkty[] = {{x + 4, y + 16},  {x + 14, y + 6},  {x + 24, y + 16}, {x + 18, y + 16},
                             {x + 18, y + 22}, {x + 10, y + 22}, {x + 10, y + 16}, {x + 4, y + 16}};
    // The last point repeats the first, so the eight-point polyline draws a closed outline.
    p.drawPolyline(punkty, 8);
}

void TMyKeyboardButton::RysujStrzalke(QPainter& p, const QRect& r, Obrazek kierunek)
{
    // The arrow is centred on the rectangle's integer midpoint; in a 48×40 key (0..47, 0..39) that
    // is (23, 19).
    const int c = (r.left() + r.right()) / 2, d = (r.top() + r.bottom()) / 2;
    switch (kierunek) {
    case Gora:
        p.drawLine(c, d - 8, c, d + 8);
        p.drawLine(c - 1, d - 6, c + 1, d - 6);
        p.drawLine(c - 2, d - 5, c + 2, d - 5);
        break;
    case Dol:
        p.drawLine(c, d - 8, c, d + 8);
        p.drawLine(c - 1, d + 6, c + 1, d + 6);
        p.drawLine(c - 2, d + 5, c + 2, d + 5);
        break;
    case Lewo:
        p.drawLine(c - 8, d, c + 8, d);
        p.drawLine(c - 6, d - 1, c - 6, d + 1);
        p.drawLine(c - 5, d - 2, c - 5, d + 2);
        break;
    case Prawo:
        p.drawLine(c - 8, d, c + 8, d);
        p.drawLine(c + 6, d - 1, c + 6, d + 1);
        p.drawLine(c + 5, d - 2, c + 5, d + 2);
        break;
    default: break;
    }
}

void TMyKeyboardButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill area is grown by one pixel so that the clip path's rounded edge covers the last row
    // and column.
    const QRect r = rect().adjusted(0, 0, 1, 1);
    QPainterPath obszar;
    obszar.addRoundedRect(r, 5, 5);
    if (obszar.isEmpty())
        return;
    p.setClipPath(obszar);
    if (!isEnabled()) {
        p.fillRect(r, kSzary);
    } else if (isDown()) {
        p.fillRect(r, QColor(0xCF, 0xCF, 0xCF));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
        g.setColorAt(1, kSzary);
        p.fillRect(r, g);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(kSzary);
    // Two nested frames, the inner one a pixel in with a smaller radius, give the key its double
    // border.
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 5, 5);
    p.drawRoundedRect(rect().adjusted(1, 1, -2, -2), 4, 4);
    p.setPen(isEnabled() ? QColor(Qt::black) : kSzary);
    const int x = 0, y = 0;
    switch (m_obrazek) {
    case Tekst: p.drawText(QRect(4, 4, width() - 4, height() - 4), Qt::AlignLeft | Qt::AlignTop, text()); break;
    case Tab: RysujTab(p, x, y); break;
    case Enter: RysujEnter(p, x, y); break;
    case WysokiEnter: RysujEnter(p, x, y, 28); break;
    case Backspace: RysujBackspace(p, x, y); break;
    case Shift: RysujShift(p, x, y); break;
    case Gora:
    case Dol:
    case Lewo:
    // Arrows get the whole rectangle so they stay centred; the other glyphs are anchored at the
    // top-left.
    case Prawo: RysujStrzalke(p, rect(), m_obrazek); break;
    case Brak: break;
    }
}

KlawiaturaDotykowa::KlawiaturaDotykowa(QWidget* rodzic) : QWidget(rodzic)
{
    setObjectName(QStringLiteral("klawiatura"));
    auto* siatka = new QGridLayout(this);
    siatka->setSpacing(2);
    siatka->setContentsMargins(2, 2, 2, 2);
    const QStringList wiersze = {QStringLiteral("1234567890-"), QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                                 QStringLiteral("zxcvbnm,.?"), QStringLiteral("ąćęłńóśźż")};
    // Every key goes through here: it is placed in the grid, kept for klawisz, and routed to
    // nacisnij on click.
    auto dodaj = [this, siatka](TMyKeyboardButton* k, int w, int c, int szer = 1) {
        siatka->addWidget(k, w, c, 1, szer);
        m_klawisze << k;
        connect(k, &QAbstractButton::clicked, this, [this, k] { nacisnij(k); });
    };
    for (int w = 0; w < wiersze.size(); ++w)
        for (int c = 0; c < wiersze[w].size(); ++c)
            dodaj(new TMyKeyboardButton(wiersze[w].mid(c, 1), TMyKeyboardButton::Tekst, this), w, c);
    // The special keys fill rows 0 to 3 out to column 12: Backspace takes columns 11–12 after the
    // eleven digits, Tab 10–12, Enter 9–12 and Shift 10–12. Row 5 holds the space bar over columns
    // 2–8 and the arrows at 9–12.
    dodaj(new TMyKeyboardButton(QStringLiteral("⌫"), TMyKeyboardButton::Backspace, this), 0, 11, 2);
    dodaj(new TMyKeyboardButton(QStringLiteral("Tab"), TMyKeyboardButton::Tab, this), 1, 10, 3);
    dodaj(new TMyKeyboardButton(QStringLiteral("Enter"), TMyKeyboardButton::Enter, this), 2, 9, 4);
    dodaj(new TMyKeyboardButton(QStringLiteral("Shift"), TMyKeyboardButton::Shift, this), 3, 10, 3);
    dodaj(new TMyKeyboardButton(QStringLiteral(" "), TMyKeyboardButton::Brak, this), 5, 2, 7);
    dodaj(new TMyKeyboardButton(QStringLiteral("←"), TMyKeyboardButton::Lewo, this), 5, 9);
    dodaj(new TMyKeyboardButton(QStringLiteral("↑"), TMyKeyboardButton::Gora, this), 5, 10);
    dodaj(new TMyKeyboardButton(QStringLiteral("↓"), TMyKeyboardButton::Dol, this), 5, 11);
    dodaj(new TMyKeyboardButton(QStringLiteral("→"), TMyKeyboardButton::Prawo, this), 5, 12);
}

TMyKeyboardButton* KlawiaturaDotykowa::klawisz(const QString& napis) const
{
    // Returns the first key whose text matches, or null; special keys are found by their labels,
    // e.g. "Enter" or "←".
    for (auto* k : m_klawisze)
        if (k->text() == napis)
            return k;
    return nullptr;
}

void KlawiaturaDotykowa::nacisnij(TMyKeyboardButton* k)
{
    // Shift toggles even with no target and sends no event; pressing it twice cancels it.
    if (k->obrazek() == TMyKeyboardButton::Shift) {
        m_shift = !m_shift;
        return;
    }
    if (!m_cel)
        return;
    int kod = 0;
    QString tekst;
    switch (k->obrazek()) {
    case TMyKeyboardButton::Tab: kod = Qt::Key_Tab; tekst = QStringLiteral("\t"); break;
    case TMyKeyboardButton::Enter:
    case TMyKeyboardButton::WysokiEnter: kod = Qt::Key_Return; tekst = QStringLiteral("\r"); break;
    case TMyKeyboardButton::Backspace: kod = Qt::Key_Backspace; break;
    case TMyKeyboardButton::Gora: kod = Qt::Key_Up; break;
    case TMyKeyboardButton::Dol: kod = Qt::Key_Down; break;
    case TMyKeyboardButton::Lewo: kod = Qt::Key_Left; break;
    case TMyKeyboardButton::Prawo: kod = Qt::Key_Right; break;
    default:
        // Tekst and Brak keys land here. The text is upper-cased when Shift is on, e.g. "ą"
        // becomes "Ą". Only the space gets a key code; other keys go as text with code 0.
        tekst = m_shift ? k->text().toUpper() : k->text();
        kod = tekst == QLatin1String(" ") ? int(Qt::Key_Space) : 0;
        // Shift clears after one character key, but not after a special key.
        m_shift = false;
        break;
    }
    QKeyEvent wcisniety(QEvent::KeyPress, kod, Qt::NoModifier, tekst);
    // Press and release are delivered synchronously and in order; because m_cel is a QPointer, a
    // deleted target reads as null above.
    QCoreApplication::sendEvent(m_cel, &wcisniety);
    QKeyEvent puszczony(QEvent::KeyRelease, kod, Qt::NoModifier, tekst);
    QCoreApplication::sendEvent(m_cel, &puszczony);
}
