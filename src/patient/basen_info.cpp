/*
 * Shows one pool ticket's state. PokazBasen reads the ticket by id in a read-only transaction, and
 * policz_basen turns its start, its paid period and the server's time into the time left or
 * overrun and any surcharge, which kwota_pl formats as money. A show made by the program runs
 * Komunikat_tTimer and then PokazBasen, so the figures are read again each time the screen is
 * shown. The close button, every card read and the timeout all end the screen through Image2Click
 * with ekran_anuluj. A failed or empty reading hides the figures, shows an error and shortens the
 * timeout from 60 to 5.
 */
#include "patient/basen_info.h"

#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "patient/sql_pacjenta.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>

namespace {

// Centred label of the given pixel size, bold when gruba is set, parented to rodzic.
QLabel* etykieta(QWidget* rodzic, const QString& nazwa, int piksele, bool gruba)
{
    auto* l = new QLabel(rodzic);
    l->setObjectName(nazwa);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(piksele);
    f.setBold(gruba);
    l->setFont(f);
    return l;
}

// The screens' normal scheme.
widgets::ScreenColors barwy()
{
    return widgets::screenColors(false);
}

// The short time format: hours and minutes of a time of day.
QString czas_krotki(qint64 sekundy_dnia)
{
    // Wraps at one day, so 90000 seconds shows as "01:00". Seconds are dropped, not rounded: 3725
    // gives "01:02".
    sekundy_dnia %= 86400;
    return QStringLiteral("%1:%2")
        .arg(sekundy_dnia / 3600, 2, 10, QLatin1Char('0'))
        .arg((sekundy_dnia / 60) % 60, 2, 10, QLatin1Char('0'));
}

QDateTime do_sekundy(const QDateTime& t)
{
    QDateTime w = t;
    // Rebuilding the time from hour, minute and second drops the milliseconds.
    w.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return w;
}

qint64 sekundy(const QTime& t)
{
    // An invalid time counts as 0 seconds.
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}

fb::Decimal kwota(const fb::Field& f)
{
    // A NULL field gives a default-constructed Decimal instead of being read.
    return f.isNull() ? fb::Decimal{} : f.asDecimal();
}

QTime czas(const fb::Field& f)
{
    // A NULL time becomes midnight, which is a zero-length period here.
    return f.isNull() ? QTime(0, 0) : f.value().toTime();
}

} // namespace

WynikBasenu policz_basen(const DaneBasenu& d)
{
    WynikBasenu w;
    // localtimestamp carries milliseconds: both ends are cut to the second.
    const QDateTime koniec = do_sekundy(d.st).addSecs(sekundy(d.czas1));
    // Positive while time is left and negative once the end has passed. Example: start 10:00:00
    // with czas1 01:00 ends at 11:00:00, so now 11:01:30 gives -90.
    w.roznica_s = do_sekundy(d.godzina).secsTo(koniec);
    const qint64 bez_znaku = std::llabs(w.roznica_s);
    w.pozostalo = czas_krotki(bez_znaku);
    // The ceiling of the difference in minutes is below zero: a whole minute past the end.
    w.przekroczony = w.roznica_s <= -60;
    if (w.przekroczony) {
        // Whole minutes over, rounded down: -90 s gives 1 and -120 s gives 2. The surcharge is
        // oplata's units times that count, kept at oplata's scale.
        w.minuty_ponad = bez_znaku / 60;
        w.doplata = fb::Decimal{d.oplata.units * w.minuty_ponad, d.oplata.scale};
        // The surcharge is shown when the first period costs nothing, or when the time paid for
        // equals the first tariff period.
        w.pokaz_doplate = d.zl1.units == 0 || sekundy(d.zaplacono_za) == sekundy(d.czas1);
    }
    return w;
}

QString kwota_pl(const fb::Decimal& k)
{
    // Rounds to two decimals, then works on the absolute value in grosze: 123450 gives "1 234,50
    // zł".
    const fb::Decimal g = k.rescaled(2);
    const bool ujemna = g.units < 0;
    const qint64 u = ujemna ? -g.units : g.units;
    QString calosc = QString::number(u / 100);
    // Spaces go in from the right every three digits. Inserting at the higher index first leaves
    // the lower ones valid: "1234567" becomes "1234 567", then "1 234 567".
    for (int i = int(calosc.size()) - 3; i > 0; i -= 3)
        calosc.insert(i, QLatin1Char(' '));
    return (ujemna ? QStringLiteral("-") : QString()) + calosc + QLatin1Char(',')
           + QStringLiteral("%1").arg(u % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" zł");
}

Tb_info::Tb_info(QWidget* parent) : TEkranKarty(parent)
{
    setObjectName(QStringLiteral("b_info"));
    setWindowFlag(Qt::FramelessWindowHint);
    widgets::setBackground(this, barwy().ground);
    resize(1024, 768);

    Image2 = new widgets::ClickLabel(QStringLiteral("✕"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(64, 64);
    Image2->setAlignment(Qt::AlignCenter);
    {
        QFont f = Image2->font();
        f.setPixelSize(32); // a glyph to find at a glance on its 64-pixel button
        Image2->setFont(f);
    }
    connect(Image2, &widgets::ClickLabel::clicked, this, &Tb_info::Image2Click);

    Label2 = etykieta(this, QStringLiteral("Label2"), 37, false);
    Label2->setText(QStringLiteral("Czas rozpoczęcia"));
    widgets::setBackground(Label2, barwy().captionBase, barwy().captionText);
    start = etykieta(this, QStringLiteral("start"), 100, true);
    widgets::setTextColor(start, barwy().figureText);
    Label3 = etykieta(this, QStringLiteral("Label3"), 37, false);
    widgets::setBackground(Label3, barwy().good, Qt::white);
    pozostalo = etykieta(this, QStringLiteral("pozostalo"), 100, true);
    widgets::setTextColor(pozostalo, barwy().figureText);
    dozaplaty = etykieta(this, QStringLiteral("dozaplaty"), 67, true);
    widgets::setTextColor(dozaplaty, barwy().figureText);

    auto* gora = new QHBoxLayout;
    gora->addWidget(Image2);
    // Tresc and Czas are not declared here; they come from TEkranKarty.
    gora->addWidget(Tresc, 1);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(gora);
    uklad->addStretch();
    for (QLabel* l : {Label2, start, Label3, pozostalo, dozaplaty})
        uklad->addWidget(l);
    uklad->addStretch();
    uklad->addWidget(Czas);

    TimeOut1 = new TTimeOut(this);
    TimeOut1->TimeOut = 60;
    TimeOut1->TimeOutMsg = 0;
    TimeOut1->TimeOutFlash = 0;
    // Expiry takes the same path as the close button.
    TimeOut1->OnTimeOut = [this] { Image2Click(); };
}

QString Tb_info::zacheta() const
{
    return QStringLiteral("Zbliż kartę do czytnika aby zakończyć");
}

void Tb_info::PokazBasen()
{
    bool jest = false;
    DaneBasenu d;
    try {
        fb::Connection* baza = biezaca_baza();
        if (!baza || !baza->isOpen())
            throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
        // The dataset is declared after its transaction, so it is destroyed first when the block
        // ends or throws.
        fb::Transaction IBTr1(baza, fb::TransactionKind::ReadOnly);
        fb::Dataset IBBasen(&IBTr1);
        IBBasen.setSql(sql_teksty::IBBasen);
        IBBasen.setParam(QStringLiteral("IDBASEN"), id);
        IBBasen.open();
        if (!IBBasen.isEmpty()) {
            jest = true;
            d.st = IBBasen.field(QStringLiteral("ST")).asDateTime();
            d.zaplacono_za = czas(IBBasen.field(QStringLiteral("ZAPLACONO_ZA")));
            // A set zastap_godzine replaces only the server's time; every other value still comes
            // from the query.
            d.godzina = zastap_godzine ? zastap_godzine() : IBBasen.field(QStringLiteral("GODZINA")).asDateTime();
            d.czas1 = czas(IBBasen.field(QStringLiteral("CZAS1")));
            d.zl1 = kwota(IBBasen.field(QStringLiteral("ZL1")));
            d.oplata = kwota(IBBasen.field(QStringLiteral("OPLATA")));
        }
        IBBasen.close();
    } catch (const std::exception& e) {
        // A failed reading is shown as a ticket that cannot be read, never as figures.
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        // fb::Error gives its own message; any other exception gives what() in the local 8-bit
        // encoding.
        zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
        jest = false;
    }

    if (!jest) {
        for (QLabel* l : {Label2, Label3, start, pozostalo, dozaplaty})
            l->hide();
        Komunikat_t->stop(); // the error stays until the screen closes
        Tresc->setText(QStringLiteral("Nieoczekiwany błąd!"));
        widgets::setBackground(Tresc, kolor_bledu(), Qt::white);
        TimeOut1->TimeOut = 5;
        return;
    }

    const WynikBasenu w = policz_basen(d);
    // The start is the ticket's own time of day in hours and minutes.
    start->setText(czas_krotki(d.st.time().msecsSinceStartOfDay() / 1000));
    pozostalo->setText(w.pozostalo);
    if (w.przekroczony) {
        Label3->setText(QStringLiteral("Czas przekroczony"));
        widgets::setBackground(Label3, barwy().bad, Qt::white);
        widgets::setTextColor(pozostalo, barwy().bad);
        dozaplaty->setText(QStringLiteral("Dopłata: ") + kwota_pl(w.doplata));
        // When pokaz_doplate is false the surcharge stays hidden, although Label3 still reports
        // the overrun.
        dozaplaty->setVisible(w.pokaz_doplate);
    } else {
        Label3->setText(QStringLiteral("Pozostało"));
        widgets::setBackground(Label3, barwy().good, Qt::white);
        dozaplaty->hide();
    }
}

void Tb_info::showEvent(QShowEvent* e)
{
    // Only shows the program makes reload the ticket; shows from the window system do not.
    if (!e->spontaneous()) {
        Komunikat_tTimer();
        PokazBasen();
    }
    TEkranKarty::showEvent(e);
}

void Tb_info::resizeEvent(QResizeEvent* e)
{
    TEkranKarty::resizeEvent(e);
    // After the base layout, Edit1 is placed above the top edge by twice its height, so it is out
    // of view.
    Edit1->move(0, -2 * Edit1->height());
}

void Tb_info::kartaWczytana(const QString&)
{
    // Any card, the ticket's own token or another, ends the showing.
    Image2Click();
}

void Tb_info::Image2Click()
{
    // Disables TimeOut1 before ending the screen; the timeout, the close button and every card
    // come here.
    TimeOut1->setEnabled(false);
    done(ekran_anuluj);
}
