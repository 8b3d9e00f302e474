/*
 * Builds the gate choice window in code and turns clicks, F10 and typed commands into one of three
 * choices. The patient panel sits outside any window layout and resizeEvent keeps it centred.
 * ustaw fills it from DaneWejscia. Every choice goes through wybierz, which first has
 * AutoryzujPracownika confirm a gate operator and only then stores the option and closes the
 * window with ekran_ok. A refused confirmation leaves the window open.
 */
#include "patient/wejscia_info.h"

#include "data/bazy_operacje.h"
#include "screens/haslo.h"
#include "screens/pytaj.h"
#include "patient/basen_info.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A piksele of 0 or less keeps the inherited font size; gruba only sets or clears bold.
QLabel* etykieta(QWidget* rodzic, const QString& nazwa, const QString& tekst, int piksele, bool gruba)
{
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(nazwa);
    QFont f = l->font();
    if (piksele > 0)
        f.setPixelSize(piksele);
    f.setBold(gruba);
    l->setFont(f);
    return l;
}

// This window's buttons: 106 pixels square, each in its colour, captions readable from a step away.
widgets::ClickLabel* przycisk(QWidget* rodzic, const QString& nazwa, const QString& tekst, const QColor& kolor)
{
    auto* b = widgets::touchButton(tekst, rodzic, nazwa, 106, 20);
    b->setFixedSize(106, 106);
    b->setColors(kolor);
    return b;
}

} // namespace

Twejsc_info::Twejsc_info(QWidget* parent, OperatorBramy* operator_bramy, const UstawieniaStacji* ustawienia)
    : TEkranKarty(parent), m_operator(operator_bramy), m_ustawienia(ustawienia_albo_domyslne(ustawienia))
{
    setObjectName(QStringLiteral("wejsc_info"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(959, 509);
    Tresc->hide(); // this window has no banner
    Czas->hide();
    Zegarek->stop();

    const widgets::ScreenColors barwy = widgets::screenColors(false);
    PanelKuracjusz = new QWidget(this);
    PanelKuracjusz->setObjectName(QStringLiteral("PanelKuracjusz"));
    widgets::setBackground(PanelKuracjusz, barwy.personPanel);

    auto* ramka = new QWidget(PanelKuracjusz);
    widgets::setBackground(ramka, barwy.photoFrame);
    zdjecie = new QLabel(ramka);
    zdjecie->setObjectName(QStringLiteral("zdjecie"));
    zdjecie->setFixedSize(200, 250);
    zdjecie->setAlignment(Qt::AlignCenter);
    // Contents are not stretched; ustaw scales the photo itself to this 200 x 250 box, keeping its
    // aspect ratio.
    zdjecie->setScaledContents(false);
    (new QVBoxLayout(ramka))->addWidget(zdjecie);

    nazwiskoimie = etykieta(PanelKuracjusz, QStringLiteral("nazwiskoimie"), {}, 21, true);
    pobyt = etykieta(PanelKuracjusz, QStringLiteral("pobyt"), {}, 0, true);
    pobyt_oddo = etykieta(PanelKuracjusz, QStringLiteral("pobyt_oddo"), {}, 0, true);
    nrpokoju = etykieta(PanelKuracjusz, QStringLiteral("nrpokoju"), {}, 0, true);
    obiekt = etykieta(PanelKuracjusz, QStringLiteral("obiekt"), {}, 0, true);

    auto* dane = new QGridLayout;
    dane->addWidget(nazwiskoimie, 0, 0, 1, 2);
    dane->addWidget(new QLabel(QStringLiteral("Pobyt:"), PanelKuracjusz), 1, 0);
    dane->addWidget(pobyt, 1, 1);
    dane->addWidget(pobyt_oddo, 2, 1);
    dane->addWidget(new QLabel(QStringLiteral("Numer pokoju:"), PanelKuracjusz), 3, 0);
    dane->addWidget(nrpokoju, 3, 1);
    dane->addWidget(new QLabel(QStringLiteral("Obiekt:"), PanelKuracjusz), 4, 0);
    dane->addWidget(obiekt, 4, 1);
    // The empty stretching row below the data keeps the labels packed at the top.
    dane->setRowStretch(5, 1);

    PanelPotw = new QWidget(PanelKuracjusz);
    PanelPotw->setObjectName(QStringLiteral("PanelPotw"));
    uwaga1 = etykieta(PanelPotw, QStringLiteral("uwaga1"), QStringLiteral("Ostrzeżenie"), 33, true);
    widgets::setTextColor(uwaga1, barwy.bad);
    uwaga2 = etykieta(PanelPotw, QStringLiteral("uwaga2"), QStringLiteral("Kuracjusz nie może opuszczać obiektu!"),
                      27, true);
    widgets::setTextColor(uwaga2, barwy.warningText);
    // Both warnings stay hidden until ustaw shows them from the patient's data.
    uwaga1->hide();
    uwaga2->hide();
    wyjscie = przycisk(PanelPotw, QStringLiteral("wyjscie"), QStringLiteral("Wyjście"), barwy.exitButton);
    wejscie = przycisk(PanelPotw, QStringLiteral("wejscie"), QStringLiteral("Wejście"), barwy.entryButton);
    anulacja = przycisk(PanelPotw, QStringLiteral("anulacja"), QStringLiteral("Anulacja"), barwy.cancelButton);
    // Clicks pass wymus false, so an operator already logged in is reused without a new
    // confirmation.
    connect(wyjscie, &widgets::ClickLabel::clicked, this, [this] { wyjscieClick(false); });
    connect(wejscie, &widgets::ClickLabel::clicked, this, [this] { wejscieClick(false); });
    connect(anulacja, &widgets::ClickLabel::clicked, this, [this] { anulacjaClick(false); });

    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(wyjscie);
    przyciski->addWidget(wejscie);
    przyciski->addWidget(anulacja);
    przyciski->addStretch();
    auto* potw = new QVBoxLayout(PanelPotw);
    potw->addWidget(uwaga1, 0, Qt::AlignHCenter);
    potw->addWidget(uwaga2, 0, Qt::AlignHCenter);
    potw->addLayout(przyciski);

    auto* gorny = new QHBoxLayout;
    gorny->addWidget(ramka);
    gorny->addLayout(dane, 1);
    auto* uklad = new QVBoxLayout(PanelKuracjusz);
    uklad->addLayout(gorny);
    uklad->addWidget(PanelPotw);
    // The panel is at least 760 x 460; it belongs to no window layout, so resizeEvent positions
    // it.
    PanelKuracjusz->resize(PanelKuracjusz->sizeHint().expandedTo(QSize(760, 460)));

    auto* f10 = new QAction(this);
    f10->setShortcut(Qt::Key_F10);
    f10->setShortcutContext(Qt::WindowShortcut);
    // F10 acts like the Entry button, including its confirmation rule.
    connect(f10, &QAction::triggered, this, [this] { wejscieClick(false); });
    addAction(f10);

    // The init-capture copies the settings into the closure, so the confirmation screen uses the
    // settings as they stood at construction.
    potwierdzenie = [ustawienia = m_ustawienia] {
        Tpodaj_haslo haslo(nullptr, &ustawienia);
        return pokaz_podrzedny(haslo);
    };
}

void Twejsc_info::ustaw(const DaneWejscia& d)
{
    // A null image leaves the current pixmap in place, empty on a fresh window.
    if (!d.zdjecie.isNull())
        zdjecie->setPixmap(QPixmap::fromImage(d.zdjecie).scaled(zdjecie->size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
    nazwiskoimie->setText(d.nazwiskoimie);
    pobyt->setText(d.pobyt);
    pobyt_oddo->setText(d.pobyt_oddo);
    // An invalid colour falls back to the panel's text colour, so a colour from an earlier call
    // does not linger.
    widgets::setTextColor(pobyt_oddo,
                          d.pobyt_oddo_kolor.isValid() ? d.pobyt_oddo_kolor : widgets::screenColors(false).panelText);
    nrpokoju->setText(d.nrpokoju);
    obiekt->setText(d.obiekt);
    uwaga1->setVisible(d.uwaga1);
    uwaga2->setVisible(d.uwaga2);
    if (d.kolor.isValid())
        widgets::setBackground(this, d.kolor);
}

bool Twejsc_info::AutoryzujPracownika(bool wymus)
{
    // With wymus false and an operator whose id is not -1, no confirmation is asked. A forced
    // choice, or a window without an operator, always asks.
    if (!wymus && m_operator && m_operator->id_pracownika != -1)
        return true;
    // Without a confirmation function the result counts as a cancel.
    const int wynik = potwierdzenie ? potwierdzenie() : ekran_anuluj;
    // Runs after the confirmation screen whatever its result.
    ustaw_aktywny_edit();
    if (wynik != ekran_ok)
        return false;
    fb::Dataset* p = DM1 ? DM1->IBPracownik : nullptr;
    // The confirmation counts only when the employee dataset is open and has a row. Its ID, name
    // and the server time then log the operator in, so later unforced choices skip the prompt.
    if (p && p->isOpen() && !p->isEmpty()) {
        if (m_operator) {
            m_operator->id_pracownika = p->field(QStringLiteral("ID")).asInteger();
            m_operator->nazwisko_pracownika = p->field(QStringLiteral("NAZWISKO")).asString();
            m_operator->logowanie_pracownika = czas_serwera();
        }
        return true;
    }
    // An ok from the confirmation screen without an employee row ends here as a refusal.
    if (komunikat_glowny)
        komunikat_glowny(QStringLiteral("Nie masz uprawnień!"), kolor_bledu());
    return false;
}

void Twejsc_info::wybierz(int opcja, bool wymus)
{
    if (!AutoryzujPracownika(wymus))
        return;
    // The option is stored only after authorisation; when it is refused, wybrana_opcja keeps its
    // earlier value (-2 at first).
    wybrana_opcja = opcja;
    done(ekran_ok);
}

void Twejsc_info::wejscieClick(bool wymus)
{
    wybierz(0, wymus);
}

void Twejsc_info::wyjscieClick(bool wymus)
{
    // isVisibleTo(this) follows what ustaw set, even before the window is shown; uwaga1 visible
    // means the patient must not leave.
    if (uwaga1->isVisibleTo(this)) {
        // A patient who must not leave: a click only warns, a typed command does nothing.
        if (!wymus)
            pytaj(QStringLiteral("Kuracjusz nie może opuszczać obiektu!"), 29, false);
        return;
    }
    wybierz(1, wymus);
}

void Twejsc_info::anulacjaClick(bool wymus)
{
    // Cancel needs the same authorisation and also closes with ekran_ok, with option -1.
    wybierz(-1, wymus);
}

void Twejsc_info::kartaWczytana(const QString& kod)
{
    // Commands are matched case-insensitively: "+wejscie" acts like "+WEJSCIE". The edit is
    // cleared whether or not the text matched.
    const QString t = kod.toUpper();
    Edit1->clear();
    // Card codes are ignored here; only the typed commands act.
    if (t == QLatin1String("+WEJSCIE"))
        wejscieClick(true);
    else if (t == QLatin1String("+WYJSCIE"))
        wyjscieClick(true);
    else if (t == QLatin1String("+ANULUJ"))
        anulacjaClick(true);
}

void Twejsc_info::resizeEvent(QResizeEvent* e)
{
    TEkranKarty::resizeEvent(e);
    // Centres the panel; a window smaller than the panel gives negative offsets, so the panel is
    // cut on both sides.
    PanelKuracjusz->move((width() - PanelKuracjusz->width()) / 2, (height() - PanelKuracjusz->height()) / 2);
}
