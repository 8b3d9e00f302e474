/*
 * Provides a yes/no question box and pytaj(), which shows it. The box is a white panel inside a
 * coloured border, with a text label and the Nie and Tak buttons. Tak and F10 give result 1; Nie,
 * Esc and 180 seconds without activity give 2. pytaj uses the substitute when one is set, and
 * otherwise builds the box, hides Nie when asked, sets the font size and runs the box modally. The
 * EkranPodrzedny guard covers both paths.
 */
#include "screens/pytaj.h"

#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "screens/ekran_karty.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Empty until ustaw_zastepstwo_pytaj sets it; pytaj checks it on every call.
ZastepstwoPytaj zastepstwo;

constexpr int kCzasOczekiwania = 180; // seconds

} // namespace

Tpytanie::Tpytanie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pytanie"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(654, 177);
    setStyleSheet(QStringLiteral("Tpytanie { background: #04AEDA; }"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("#panel { background: white; }"));
    auto* zewn = new QVBoxLayout(this);
    // The 4-pixel margins let the dialog's own background show as a frame around the white panel.
    zewn->setContentsMargins(4, 4, 4, 4);
    zewn->addWidget(panel);

    tresc = new QLabel(panel);
    tresc->setObjectName(QStringLiteral("tresc"));
    tresc->setWordWrap(true);
    tresc->setAlignment(Qt::AlignCenter);
    tresc->setStyleSheet(QStringLiteral("color: #525252;"));

    Image3 = new QPushButton(QStringLiteral("Nie"), panel);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QPushButton(QStringLiteral("Tak"), panel);
    Image4->setObjectName(QStringLiteral("Image4"));
    // Enter must not answer for the user: a card reader ends its code with it.
    for (QPushButton* b : {Image3, Image4}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        // Because the buttons cannot take the focus, Space cannot press them, and key presses
        // reach the dialog's keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(120, 48);
    }
    connect(Image3, &QPushButton::clicked, this, &Tpytanie::Image3Click);
    connect(Image4, &QPushButton::clicked, this, &Tpytanie::Image4Click);

    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(Image3);
    przyciski->addWidget(Image4);
    auto* uklad = new QVBoxLayout(panel);
    uklad->addWidget(tresc, 1);
    uklad->addLayout(przyciski);

    TimeOut1 = new TTimeOut(this);
    TimeOut1->TimeOut = kCzasOczekiwania;
    // Running out of time answers Nie.
    TimeOut1->OnTimeOut = [this] { Image3Click(); };
}

void Tpytanie::Image3Click()
{
    done(2);
}

void Tpytanie::Image4Click()
{
    done(1);
}

void Tpytanie::ustaw_czas_oczekiwania(int ms)
{
    TimeOut1->ustaw_limit_ms(ms);
}

void Tpytanie::keyPressEvent(QKeyEvent* e)
{
    // F10 answers Tak and Esc answers Nie; other keys get the default dialog handling.
    switch (e->key()) {
    case Qt::Key_F10:
        Image4Click();
        return;
    case Qt::Key_Escape:
        Image3Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed: no default button here.
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void Tpytanie::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* ekran = screen())
        move(ekran->geometry().center() - rect().center());
    // Counting starts when the box appears.
    TimeOut1->setEnabled(true);
    activateWindow();
    // The dialog itself takes the focus, so its keyPressEvent receives the keys.
    setFocus();
}

void ustaw_zastepstwo_pytaj(ZastepstwoPytaj z)
{
    zastepstwo = std::move(z);
}

bool pytaj(const QString& tekst, int rozmiar, bool taknie)
{
    EkranPodrzedny podrzedny; // the caller's card edit comes back afterwards

    if (zastepstwo)
        return zastepstwo(tekst, rozmiar, taknie);

    Tpytanie okno;
    // With taknie false only Tak is shown, though Esc and the time-out still make pytaj return
    // false.
    okno.Image3->setVisible(taknie);
    okno.tresc->setText(tekst);
    QFont f = okno.tresc->font();
    // A rozmiar of 0 or less keeps the label's current point size; 14, for example, sets 14
    // points.
    f.setPointSize(rozmiar > 0 ? rozmiar : f.pointSize());
    okno.tresc->setFont(f);
    // Only result 1, from Tak or F10, returns true.
    return okno.exec() == 1;
}
