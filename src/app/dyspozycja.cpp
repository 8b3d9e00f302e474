/*
 * Handles a card code read into the main form, according to the station's mode. obsluz_karte puts
 * the code in the hidden edit, shows a wait banner, runs obsluz and turns any exception into a
 * logged error banner; afterwards it always closes the database and re-arms the reader. obsluz
 * connects, translates RFID prefixes into a card code, checks the work-time clock, then routes the
 * code to a pool ticket, a work-time screen, or a patient or employee path chosen by
 * DM1->RozpoznajKod. The patient and employee paths read the DM1 datasets filled by that
 * recognition. At a gate, a patient's choice is written as an event in its own read-committed
 * transaction. Banners sent through komunikat also reach the optional listener.
 */
#include "app/dyspozycja.h"
#include "screens/haslo.h"

#include "data/bazy_operacje.h"
#include "screens/ekrany.h"
#include "common/formatdaty.h"
#include "app/glowne.h"
#include "cards/karty.h"
#include "app/sql_dyspozycji.h"
#include "fb/error.h"
#include "widgets/screenkit.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>

namespace {

// Optional listener; when it is empty, komunikat shows the banner on the form only.
std::function<void(const QString&, const QColor&)> sluchacz_komunikatow;

// A patient's gate event shows on the banner in the gate's sky blue.
QColor zdarzenie_bramy() { return widgets::screenColors(false).personPanel; }

// Dispatch banners pass through here, so the listener sees the same text and colour as the form.
// Screens instead get forma.Komunikat directly from zadanie, so their banners do not reach the
// listener.
void komunikat(TValmorentaKiosk_lumera& forma, const QString& tekst, const QColor& kolor)
{
    forma.Komunikat(tekst, kolor);
    if (sluchacz_komunikatow)
        sluchacz_komunikatow(tekst, kolor);
}

// The number in a text; -1 when it holds none.
int liczba(const QString& tekst)
{
    // For example, " 42 " gives 42, while "" or "12a" gives -1. A negative text such as "-5" is
    // returned as -5.
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The date part; a missing date counts as day 0 of the stored day numbers (30 December 1899).
QDate dzien(const fb::Field& pole)
{
    // A null field and an invalid date both fall back to day 0.
    const QDate d = pole.isNull() ? QDate() : pole.asDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}

bool dodatni_dzien(const fb::Field& pole)
{
    // True only for a date after day 0, so a null or missing stay bound counts as no date.
    return dzien(pole) > QDate(1899, 12, 30);
}

QString albo_kreska(const fb::Field& pole)
{
    // A null field shows the same " - " placeholder used for an unknown stay range.
    return pole.isNull() ? QStringLiteral(" - ") : pole.asString();
}

// What every screen of a route gets from the main form: the station's settings, the gate
// operator and the main screen's banner.
ZadanieEkranu zadanie(TValmorentaKiosk_lumera& forma, int timeout = 0)
{
    // The timeout defaults to 0; routes that expire pass the station's timeout instead. The
    // lambdas capture forma by reference, so the task must not outlive the form.
    ZadanieEkranu z;
    z.timeout = timeout;
    z.ustawienia = &forma.ustawienia;
    z.zmien_ustawienia = [&forma](const UstawieniaStacji& u) { forma.ZmienUstawienia(u); };
    z.operator_bramy = &forma.wejscia;
    z.komunikat = [&forma](const QString& tekst, const QColor& kolor) { forma.Komunikat(tekst, kolor); };
    return z;
}

// Whether the station's work-time clock is defined. A failed query throws, so that a
// database fault never passes for a missing clock.
bool zegar_rcp_istnieje(int zegar)
{
    // Uses its own read-only query; a null handle means there is no connection.
    NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
    if (!s)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
    s->setSql(sql_teksty::ZegarRcpIstnieje);
    s->prepare();
    s->setParam(QStringLiteral("ID"), zegar);
    s->execute();
    // The clock counts as defined only when a row comes back and its first column is "T". No row,
    // or any other value, gives false.
    const bool jest = !s->eof() && s->text(0) == QLatin1String("T");
    s->close();
    return jest;
}

void pokaz_rcp(TValmorentaKiosk_lumera& forma, int id_pracownika)
{
    // Callers pass -1 for "not found", either from liczba or from a failed operator lookup.
    if (id_pracownika <= 0) {
        komunikat(forma, QStringLiteral("Nie znaleziono pracownika!"), kolor_bledu());
        return;
    }
    ZadanieEkranu z = zadanie(forma);
    z.id = id_pracownika;
    z.zegar_rcp = forma.ustawienia.rcp_zegar;
    // Only an ekran_ok result counts as a saved event; any other result shows the cancel banner.
    if (forma.ekrany.otworz(Trasa::czas_pracy, z).wynik == ekran_ok)
        komunikat(forma, QStringLiteral("Zdarzenie zapisano pomyślnie!"), kolor_sukcesu());
    else
        komunikat(forma, QStringLiteral("Anulowano zapisywanie zdarzenia!"), kolor_bledu());
}

void zdarzenie_bramy_kuracjusza(TValmorentaKiosk_lumera& forma)
{
    fb::Dataset* kur = DM1->IBKuracjusz;
    // IBKuracjusz is filled by the recognition in obsluz. If it is closed or empty, there is no
    // patient to show.
    if (!kur->isOpen() || kur->isEmpty()) {
        komunikat(forma, QStringLiteral("Nie odnaleziono takiej osoby!"), kolor_bledu());
        return;
    }
    ZadanieEkranu z = zadanie(forma);
    DaneWejscia& dane = z.wejscie;
    // An empty photo gets a 120×160 placeholder. Errors while reading or decoding the photo are
    // swallowed, so the gate screen still opens.
    try {
        const QByteArray zdjecie = kur->field(QStringLiteral("ZDJECIE")).asBytes();
        if (!zdjecie.isEmpty())
            dane.zdjecie = QImage::fromData(zdjecie, "JPEG");
        else
            dane.zdjecie = widgets::noPhotoPicture(120, 160);
    } catch (const std::exception&) {
        // a broken photo never stops the gate
    }
    dane.nazwiskoimie = albo_kreska(kur->field(QStringLiteral("NAZWISKO_IMIE")));
    dane.pobyt = albo_kreska(kur->field(QStringLiteral("TYP_POBYTU_NAZWA")));
    dane.nrpokoju = albo_kreska(kur->field(QStringLiteral("POKOJ")));
    dane.obiekt = albo_kreska(kur->field(QStringLiteral("OBIEKT")));
    const fb::Field od = kur->field(QStringLiteral("OD_"));
    const fb::Field do_ = kur->field(QStringLiteral("DO_"));
    // Both bounds must be real dates; otherwise the stay range shows " - ".
    if (dodatni_dzien(od) && dodatni_dzien(do_))
        dane.pobyt_oddo = formatuj_date(QStringLiteral("dd MMMM yyyy"), od.asDate()) + QStringLiteral(" - ")
                          + formatuj_date(QStringLiteral("dd MMMM yyyy"), do_.asDate());
    else
        dane.pobyt_oddo = QStringLiteral(" - ");
    const QDate teraz = kur->field(QStringLiteral("DATA_CZAS")).asDate();
    const widgets::ScreenColors barwy = widgets::screenColors(false);
    // A missing end date counts as day 0, so any current date is past it and the range is drawn in
    // the bad colour.
    dane.pobyt_oddo_kolor = teraz > dzien(do_) ? barwy.bad : barwy.panelText;
    const QString ps = kur->field(QStringLiteral("PS")).asString();
    // A PS flag of "T" sets both notes and the mustStay panel colour; any other value gives
    // mayLeave.
    dane.uwaga1 = ps == QLatin1String("T");
    dane.uwaga2 = dane.uwaga1;
    dane.kolor = dane.uwaga1 ? barwy.mustStay : barwy.mayLeave;

    const WynikEkranu wynik = forma.ekrany.otworz(Trasa::wybor_bramy, z);
    // A cancelled choice writes nothing and shows no banner.
    if (wynik.wynik != ekran_ok)
        return;
    const QChar litera = litera_zdarzenia(ps, wynik.wybrana_opcja);
    // 'X' from litera_zdarzenia means the choice gives no event, for example exit (1) for a
    // patient whose PS is "T".
    if (litera == QLatin1Char('X')) {
        komunikat(forma, QStringLiteral("Błąd określenia rodzaju zdarzenia!"), kolor_bledu());
        return;
    }
    const int id_kur = kur->field(QStringLiteral("ID")).asInteger();
    // The write uses a separate read-committed transaction, which is committed explicitly after
    // execute.
    NowySql s = nowy_sql(fb::TransactionKind::ReadCommitted);
    try {
        if (!s)
            throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
        s->setSql(sql_teksty::KuracjuszeIoDodaj);
        s->prepare();
        s->setParam(QStringLiteral("ID_KUR"), id_kur);
        s->setParam(QStringLiteral("TRYB"), QString(litera));
        s->setParam(QStringLiteral("OPERATOR"), forma.wejscia.id_pracownika);
        s->setParam(QStringLiteral("BRAMA"), QString(forma.ustawienia.brama));
        s->execute();
        s.transakcja()->commit();
        komunikat(forma, QStringLiteral("Zdarzenie zapisano pomyślnie!"), zdarzenie_bramy());
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd zatwierdzania: ") + e.message());
        try {
            // s can be null here when the throw came from the connection check, so it is tested
            // before its transaction is used. The rollback runs only while the transaction is
            // still active.
            if (s && s.transakcja()->isActive())
                s.transakcja()->rollback();
        } catch (const fb::Error&) {
            // a dead connection has nothing left to roll back
        }
        komunikat(forma, QStringLiteral("Błąd zatwierdzania!"), kolor_bledu());
    }
}

void kuracjusz(TValmorentaKiosk_lumera& forma)
{
    // Gate stations take the event path; every other mode checks the stay end and opens the
    // patient information screen.
    if (forma.ustawienia.tryb == TrybStacji::brama) {
        zdarzenie_bramy_kuracjusza(forma);
        return;
    }
    fb::Dataset* kur = DM1->IBKuracjusz;
    const QDate teraz = kur->field(QStringLiteral("DATA_CZAS")).asDate();
    // A stay that has ended, or has no end date (day 0), is reported as an unrecognised card.
    if (teraz > dzien(kur->field(QStringLiteral("DO_"))))
        komunikat(forma, QStringLiteral("Nie rozpoznano karty!"), kolor_bledu());
    else
        forma.ekrany.otworz(Trasa::informacja_kuracjusza, zadanie(forma, forma.ustawienia.kuracjusz_timeout));
}

void pracownik(TValmorentaKiosk_lumera& forma)
{
    const QString brak = QStringLiteral("Nie masz uprawnień!");
    fb::Dataset* prac = DM1->IBPracownik;
    switch (forma.ustawienia.tryb) {
    case TrybStacji::czas_pracy: {
        if (forma.ustawienia.rcp_zegar < 0) {
            komunikat(forma, QStringLiteral("Skonfiguruj poprawnie zegar RCP!"), kolor_bledu());
            return;
        }
        // Looks up the operator ID for the employee, with -1 as the default. A non-integer result,
        // or one below 1, becomes -1, so pokaz_rcp shows "not found".
        const QVariant id = sql_wartosc_domyslna(prac->transaction(), sql_teksty::OperatorPracownik,
                                                 QStringLiteral("ID"),
                                                 {prac->field(QStringLiteral("ID")).asInteger()}, -1);
        bool ok = false;
        const int n = id.toInt(&ok);
        pokaz_rcp(forma, ok && n >= 1 ? n : -1);
        return;
    }
    case TrybStacji::stolowka:
        if (brak_uprawnien({218, 143})) {
            komunikat(forma, brak, kolor_bledu());
        } else {
            forma.ekrany.otworz(Trasa::tryb_stolowki, zadanie(forma));
            if (forma.ustawienia.mpz)
                forma.showMinimized(); // the station locks again behind the closed screen
        }
        return;
    case TrybStacji::brama:
        // -1 means no gate operator is logged in. The form's clock tick resets it after six hours.
        if (forma.wejscia.id_pracownika == -1) {
            // The first employee card at a gate logs its holder in, whatever the rights.
            forma.wejscia.id_pracownika = prac->field(QStringLiteral("ID")).asInteger();
            forma.wejscia.nazwisko_pracownika = prac->field(QStringLiteral("NAZWISKO")).asString();
            forma.wejscia.logowanie_pracownika = czas_serwera();
        } else if (brak_uprawnien({218})) {
            komunikat(forma, brak, kolor_bledu());
        } else {
            forma.ekrany.otworz(Trasa::ustawienia, zadanie(forma));
        }
        return;
    case TrybStacji::zabiegi:
        if (brak_uprawnien({218, 219, 228})) {
            komunikat(forma, brak, kolor_bledu());
        } else {
            forma.ekrany.otworz(Trasa::zabiegi_pracownika, zadanie(forma, forma.ustawienia.pracownik_timeout));
            if (forma.ustawienia.mpz)
                forma.showMinimized(); // the station locks again behind the closed screen
        }
        return;
    default:
        // Modes without their own case open the settings screen, subject to right 218.
        if (brak_uprawnien({218}))
            komunikat(forma, brak, kolor_bledu());
        else
            forma.ekrany.otworz(Trasa::ustawienia, zadanie(forma));
        return;
    }
}

// Steps 2 to 7 of one request; database errors leave by exception.
void obsluz(TValmorentaKiosk_lumera& forma)
{
    QLineEdit* edit = forma.Edit1;
    forma.PolaczZBaza();
    if (DM1->IBBaza->isOpen()) {
        // obsluz_karte restores AktywnyEdit after the request, including after an exception.
        DM1->AktywnyEdit = nullptr; // the serial reader stays silent while the request runs

        // Work-time stations pass priority "P" to the RFID lookup; other modes pass an empty
        // string.
        const QString priorytet = forma.ustawienia.tryb == TrybStacji::czas_pracy ? QStringLiteral("P") : QString();
        QString tekst = edit->text();
        // After a '*' the rest is an RFID number. The looked-up code replaces both tekst and the
        // edit, so the branches below see a card code.
        if (tekst.startsWith(QLatin1Char('*'))) {
            tekst = DM1->ZnajdzRFID(tekst.mid(1), priorytet);
            edit->setText(tekst);
        } else if (tekst.startsWith(QLatin1Char(':')) && tekst.endsWith(QLatin1Char('?'))) {
            // A wedge reader sends the number's bytes lowest first.
            const QString s = tekst.mid(1, 8);
            // For example, ":A1B2C3D4?" gives s = "A1B2C3D4", which is looked up as "D4C3B2A1".
            tekst = DM1->ZnajdzRFID(s.mid(6, 2) + s.mid(4, 2) + s.mid(2, 2) + s.mid(0, 2), priorytet);
            edit->setText(tekst);
        }

        // The check runs on every card, so a clock removed from the database is noticed. Setting
        // -1 disables it only in memory.
        if (forma.ustawienia.tryb == TrybStacji::czas_pracy && forma.ustawienia.rcp_zegar >= 0) {
            // Only a clock the database says is missing is disabled; a failed query keeps the
            // current setting and the card goes on.
            try {
                if (!zegar_rcp_istnieje(forma.ustawienia.rcp_zegar))
                    forma.ustawienia.rcp_zegar = -1; // until the next start; the settings keep their value
            } catch (const fb::Error& e) {
                zapisz_log(QStringLiteral("Błąd sprawdzania zegara RCP: ") + e.message());
            }
        }

        if (forma.ustawienia.tryb == TrybStacji::basen && tekst.startsWith(QLatin1String("$_B"))) {
            ZadanieEkranu z = zadanie(forma, forma.ustawienia.kuracjusz_timeout);
            // The ticket number follows the three-character prefix; liczba gives -1 when it is not
            // a number.
            z.id = liczba(tekst.mid(3));
            forma.ekrany.otworz(Trasa::bilet_basenu, z);
        } else if (forma.ustawienia.tryb == TrybStacji::czas_pracy && tekst.startsWith(QLatin1String("$_P"))) {
            if (forma.ustawienia.rcp_zegar < 0)
                komunikat(forma, QStringLiteral("Skonfiguruj poprawnie zegar RCP!"), kolor_bledu());
            else
                pokaz_rcp(forma, liczba(tekst.mid(3)));
        } else {
            QString blad;
            // Result 1 takes the patient path and 2 the employee path; any other result shows the
            // message left in blad.
            const int wynik = DM1->RozpoznajKod(tekst, true, true, 560, blad);
            if (wynik == 1)
                kuracjusz(forma);
            else if (wynik == 2)
                pracownik(forma);
            else
                komunikat(forma, blad, kolor_bledu());
        }
    } else {
        komunikat(forma, QStringLiteral("Błąd połączenia z bazą!"), kolor_bledu());
    }
    // IBTr1 is committed whether the route succeeded or not. A lost-connection error is swallowed;
    // any other error is rethrown to obsluz_karte.
    try {
        if (DM1->IBTr1->isActive())
            DM1->IBTr1->commit();
    } catch (const fb::Error& e) {
        // The read transaction of a connection that died holds nothing to keep; the route
        // already told what failed.
        if (!e.isConnectionLost())
            throw;
    }
    edit->clear();
}

} // namespace

QChar litera_zdarzenia(const QString& ps, int wybrana_opcja)
{
    const bool zostaje = ps == QLatin1String("T");
    switch (wybrana_opcja) {
    case -1:
        return QLatin1Char(zostaje ? 'B' : 'A');
    case 0:
        return QLatin1Char(zostaje ? 'J' : 'I');
    case 1:
        return QLatin1Char(zostaje ? 'X' : 'O');
    default:
        return QLatin1Char('X');
    }
}

void ustaw_sluchacza_komunikatow(std::function<void(const QString&, const QColor&)> sluchacz)
{
    // Replaces the previous listener; passing an empty function removes it.
    sluchacz_komunikatow = std::move(sluchacz);
}

void trasa_logo_ustawien(TValmorentaKiosk_lumera& forma)
{
    // The dialog lives in its own scope, so it is destroyed before the settings screen opens. The
    // result stays ekran_anuluj unless exec returns something else.
    int wynik = ekran_anuluj;
    {
        Tpodaj_haslo okno(&forma);
        okno.wersja->setText(forma.wersja->text());
        wynik = okno.exec();
    }
    if (wynik != ekran_ok)
        return;
    // Requires an open, non-empty employee dataset, and brak_uprawnien({1, 218}) must be false.
    if (!DM1->IBPracownik->isOpen() || DM1->IBPracownik->isEmpty() || brak_uprawnien({1, 218})) {
        komunikat(forma, QStringLiteral("Nie masz uprawnień!"), kolor_bledu());
        return;
    }
    // The reader is silenced before the settings screen opens.
    DM1->AktywnyEdit = nullptr;
    forma.ekrany.otworz(Trasa::ustawienia, zadanie(forma));
}

void podlacz_dyspozycje(TValmorentaKiosk_lumera& forma)
{
    // Installs the same hook the form's constructor sets.
    forma.obsluga_karty = [&forma](const QString& kod) { obsluz_karte(forma, kod); };
}

void obsluz_karte(TValmorentaKiosk_lumera& forma, const QString& kod)
{
    // Without the data module or the edit, the card is ignored.
    if (!DM1 || !forma.Edit1)
        return;
    // The edit must hold the code because obsluz reads the card text from it.
    if (forma.Edit1->text() != kod)
        forma.Edit1->setText(kod);
    komunikat(forma, QStringLiteral("Proszę czekać ..."), kolor_sukcesu());
    // Excluding user input lets the banner paint without a touch or key press starting another
    // request.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // let the banner show
    try {
        obsluz(forma);
    } catch (const std::exception& e) {
        // An fb::Error's own message is logged in preference to what().
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
        komunikat(forma, QStringLiteral("Nieoczekiwany błąd!"), kolor_bledu());
    }
    // The database is closed after every request, including failed ones.
    DM1->IBBaza->close();
    DM1->AktywnyEdit = forma.Edit1;
}
