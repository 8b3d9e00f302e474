/*
 * Builds a card-confirmation screen on TEkranKarty, with a top bar holding close, banner and
 * keyboard button, an empty middle panel, and a bottom bar with the clock, version and logo. A
 * code read by the base class's Enter handling reaches kartaWczytana, which asks rozpoznaj. An
 * answer of 2 closes the screen with 1, and any other answer shows the returned error text on the
 * error colour. The keyboard button types a code on screen and sends it through przyjmij_kod, the
 * same path a read card takes.
 */
#include "screens/haslo.h"

#include "common/wspolne.h"
#include "data/bazy_operacje.h"
#include "screens/klawiatura.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

namespace {

// Passed as the gdzie argument of every recognition call.
constexpr int kMiejsce = 558; // this dialog, as stored with the card use

} // namespace

// The settings are held by value, so the caller's pointer need not outlive the screen, and later
// code reads members without a null check.
Tpodaj_haslo::Tpodaj_haslo(QWidget* parent, const UstawieniaStacji* ustawienia)
    : TEkranKarty(parent, true), m_ustawienia(ustawienia_albo_domyslne(ustawienia))
{
    setObjectName(QStringLiteral("podaj_haslo"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);
    // The screens' normal scheme: white ground, the blue bottom bar with white text.
    const widgets::ScreenColors barwy = widgets::screenColors(false);
    widgets::setBackground(this, barwy.ground);

    // Without DM1 the answer is 0, never 2, so every card is refused with whatever blad holds;
    // tests assign their own function after construction.
    rozpoznaj = [](const QString& kod, bool k, bool p, int gdzie, QString& blad) {
        return DM1 ? DM1->RozpoznajKod(kod, k, p, gdzie, blad) : 0;
    };

    // The kit's top bar: close, the banner, the keyboard button on its blue panel.
    const widgets::TopBar pasek = widgets::topBar(this, Tresc, 39, 24);
    QWidget* gora = pasek.panel;
    gora->setObjectName(QStringLiteral("PanelGora"));
    gora->setFixedHeight(39);
    // Shown until the first message; the usual prompt follows it.
    Tresc->setText(QStringLiteral("W celu potwierdzenia operacji zbliż kartę do czytnika"));
    // The opening prompt is black on the prompt colour; from the first Komunikat on, the base
    // class's colours take over.
    QPalette pt = Tresc->palette();
    pt.setColor(QPalette::Window, kolor_zachety());
    pt.setColor(QPalette::WindowText, Qt::black);
    Tresc->setPalette(pt);
    Image2 = pasek.close;
    Image2->setObjectName(QStringLiteral("Image2"));
    Klaw = pasek.keyboardPanel;
    Klaw->setObjectName(QStringLiteral("Klaw"));
    widgets::setBackground(Klaw, barwy.bottomBar);
    Image4 = pasek.keyboard;
    Image4->setObjectName(QStringLiteral("Image4"));

    PanelSrodek = new QWidget(this);
    PanelSrodek->setObjectName(QStringLiteral("PanelSrodek"));

    auto* dol = new QWidget(this);
    dol->setObjectName(QStringLiteral("PanelDol"));
    dol->setFixedHeight(39);
    widgets::setBackground(dol, barwy.bottomBar, barwy.clockText);
    // Czas is created by the base class and only moved into the bottom bar here.
    Czas->setParent(dol);
    wersja = new QLabel(wersja_programu, dol);
    wersja->setObjectName(QStringLiteral("wersja"));
    Image1 = new QLabel(dol);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* uk_dol = new QHBoxLayout(dol);
    uk_dol->setContentsMargins(6, 0, 6, 0);
    uk_dol->setSpacing(0);
    uk_dol->addWidget(Czas, 1);
    uk_dol->addWidget(wersja);
    uk_dol->addSpacing(6);
    uk_dol->addWidget(Image1);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(gora);
    uklad->addWidget(PanelSrodek, 1);
    uklad->addWidget(dol);

    // The keyboard button is offered only when the station's klw setting is on; hiding the panel
    // hides Image4 with it.
    Klaw->setVisible(m_ustawienia.klw);

    connect(Image2, &widgets::ClickLabel::clicked, this, &Tpodaj_haslo::Image2Click);
    connect(Image4, &widgets::ClickLabel::clicked, this, &Tpodaj_haslo::Image4Click);
}

QString Tpodaj_haslo::zacheta() const
{
    return QStringLiteral("Proszę zbliżyć kartę do czytnika");
}

QString Tpodaj_haslo::tekst_zegara() const
{
    // In gate mode the gate name is put in front of the base clock text, e.g. brama "2" gives
    // "Brama 2    " followed by the base text.
    QString t = TEkranKarty::tekst_zegara();
    if (m_ustawienia.tryb == TrybStacji::brama)
        t = QStringLiteral("Brama ") + m_ustawienia.brama + QStringLiteral("    ") + t;
    return t;
}

void Tpodaj_haslo::kartaWczytana(const QString& kod)
{
    QString blad;
    try {
        // done(1) only ends the modal loop, so the lines after it still run.
        if (rozpoznaj(kod, false, true, kMiejsce, blad) == 2)
            done(1);
        else
            Komunikat(blad, kolor_bledu());
        // Emptied after a success and after a refusal alike, so the next card starts on an empty
        // edit.
        Edit1->clear();
    } catch (const std::exception&) {
        // The code stays in the edit here.
        Komunikat(QStringLiteral("Nieoczekiwany błąd!"), kolor_bledu());
    }
}

void Tpodaj_haslo::Image4Click()
{
    // Cancelling the keyboard gives an empty text, which leaves Edit1 empty and processes nothing.
    const QString t = klawiatura_ekranowa(true);
    Edit1->setText(t);
    if (!Edit1->text().isEmpty())
        przyjmij_kod();
}

void Tpodaj_haslo::Image2Click()
{
    // Result 2, the same cancel result that reject gives.
    done(2);
}
