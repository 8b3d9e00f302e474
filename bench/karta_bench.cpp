// Card-to-screen latency at a treatment-room station, with the connection made per
// request: a reader frame written into a pseudo-terminal until the route's real screen,
// shown with its data loaded, has painted its first frame — the patient information for a
// patient's card, the treatment list for an employee's card. The floor of each card is
// the same database work through the database layer alone: connect, the card's
// identification, the screen's own queries, each in the transaction the program uses,
// disconnect. Screen and floor alternate round by round.
// Usage: karta_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "platform/timezone.h"
#include "pomiar_karty.h"
#include "pomiary.h"

#include "app/glowne.h"
#include "cards/karty.h"
#include "common/wspolne.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "data/teksty_prywatne.h"
#include "patient/sql_pacjenta.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "patient/kracjusz_info.h"
#include "patient/trasy_pacjenta.h"
#include "treatment/prac_info.h"
#include "treatment/sql_zabiegow.h"
#include "treatment/trasy_zabiegow.h"

#include <QApplication>
#include <QDate>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The real screens of the station's routes, prepared and loaded as the dispatch makes
// them; each is measured to its first painted frame, then closed.
void zarejestruj_ekrany(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_pacjenta(rejestr, [](Tk_info& e) { return pomiar::pierwsza_klatka(e, {e.AdvStringGrid1->viewport()}); });
    zarejestruj_trasy_zabiegow(rejestr, [](Tp_info& e) {
        // The list and its counters load as the screen is shown.
        QObject::connect(e.ibsumile, &fb::Dataset::afterOpen, &e, [] { pomiar::zaladowano(); });
        return pomiar::pierwsza_klatka(e, {e.lista->viewport()});
    });
}

// A card of the benchmark: its number as the reader sends it and the floor's work.
struct Karta {
    const char* nazwa;
    QByteArray numer;
    std::function<void(fb::Connection&)> podloga;
};

// The request's first steps, as every card runs them: the update server's name read at
// connection, then the reader number looked up in its own transaction.
void poczatek(fb::Connection& c, const QByteArray& numer)
{
    {
        fb::Transaction t(&c, fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(sql_teksty::PomocniczaPole);
        s.setParam(QStringLiteral("POLE"), QStringLiteral("FTP_LOCAL"));
        s.execute();
        t.commit();
    }
    fb::Transaction t(&c, fb::TransactionKind::ReadCommitted);
    t.start();
    pomiar::zapytanie(t, tekst_prywatny("IBRFID"), {"RFID"}, {QString::fromLatin1(numer)});
    t.commit();
}

// Patient: the patient's row in the request's transaction, then the screen's basket,
// payment history and day plan in the screen's own transaction.
void podloga_pacjenta(fb::Connection& c, const QByteArray& numer, int id)
{
    poczatek(c, numer);
    fb::Transaction zadanie(&c, fb::TransactionKind::ReadOnly);
    zadanie.start();
    pomiar::zapytanie(zadanie, sql_teksty::IBKuracjusz, {"ID_KURACJUSZA"}, {id});
    {
        fb::Transaction ekran(&c, fb::TransactionKind::ReadOnly);
        ekran.start();
        pomiar::zapytanie(ekran, sql_teksty::KInfoKoszyk, {"ID_KURACJUSZA"}, {id});
        pomiar::zapytanie(ekran, sql_teksty::KInfoHistoria, {"ID_KURACJUSZA"}, {id});
        pomiar::zapytanie(ekran, sql_teksty::KInfoPlanDnia, {"ID_KURACJUSZA"}, {id});
        ekran.commit();
    }
    zadanie.commit();
}

// The rights check as the program words it: the first matching right of the operator.
QString prawa(const QList<int>& lista)
{
    return tekst_prywatny("prawa_poczatek").split(QLatin1Char('\n')).join(QStringLiteral("\r\n"))
           + QStringLiteral("\r\n      ") + warunek_in(QStringLiteral("P.ID_PRAWA"), lista) + QStringLiteral(" rows 1");
}

void sprawdz_prawa(fb::Connection& c, const QList<int>& lista, int id)
{
    fb::Transaction t(&c, fb::TransactionKind::ReadOnly);
    t.start();
    pomiar::zapytanie(t, prawa(lista), {"ID_OPERATORA"}, {id});
    t.commit();
}

// Employee: the employee's row in the request's transaction, the card-use record in its
// own, the route's rights check, then the treatment screen: its two rights checks and
// the day's list and counters in the screen's own transaction.
void podloga_pracownika(fb::Connection& c, const QByteArray& numer, int id)
{
    poczatek(c, numer);
    fb::Transaction zadanie(&c, fb::TransactionKind::ReadOnly);
    zadanie.start();
    QStringList linie = tekst_prywatny("IBPracownik").split(QLatin1Char('\n'));
    linie.last() = tekst_prywatny("pracownik_po_id");
    pomiar::zapytanie(zadanie, linie.join(QLatin1Char('\n')), {"ID"}, {id});
    {
        fb::Transaction t(&c, fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql(tekst_prywatny("uzycie_karty"));
        s.setParam(QStringLiteral("ID_OSOBY"), id);
        s.setParam(QStringLiteral("TYP_OSOBY"), QStringLiteral("P"));
        s.setParam(QStringLiteral("KOMPUTER"), id_stacji_lokalnej());
        s.setParam(QStringLiteral("SPOSOB"), QStringLiteral("K"));
        s.setParam(QStringLiteral("GDZIE"), 560);
        s.execute();
        t.commit();
    }
    sprawdz_prawa(c, {218, 219, 228}, id);
    {
        fb::Transaction ekran(&c, fb::TransactionKind::ReadOnly);
        ekran.start();
        const QDate dzis = QDate::currentDate();
        for (const char* ktora : {"lista", "liczniki"}) {
            sprawdz_prawa(c, {228}, id);
            sprawdz_prawa(c, {219}, id);
            const bool lista = ktora[1] == 'i' && ktora[2] == 's';
            QStringList nazwy{"GRUPA", "ZAB", "SPA", "DT1"};
            QVariantList wartosci{0, QStringLiteral("T"), QStringLiteral("T"), dzis};
            if (lista) {
                nazwy << "WYKONANO";
                wartosci << QStringLiteral("N");
            }
            pomiar::zapytanie(ekran, lista ? sql_teksty::ZabiegiLista : sql_teksty::ZabiegiLiczniki, nazwy, wartosci);
        }
        ekran.commit();
    }
    zadanie.commit();
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString baza = pomiary::baza_z_argumentow(argc, argv);
    if (baza.isEmpty())
        return 2;
    pomiar::Stanowisko stanowisko(baza, QLatin1Char('Z'));
    zarejestruj_ekrany(stanowisko.forma().ekrany);
    if (!stanowisko.otworz_czytnik())
        return 1;

    // The cards of the station's routes. Every route's screen joins this list the same way:
    // its factory's pokaz() through pomiar::pierwsza_klatka, its floor the statements the
    // route sends (a canteen station builds its own pomiar::Stanowisko in mode 'S').
    const std::vector<Karta> karty = {
        {"patient card", "0004511111", [](fb::Connection& c) { podloga_pacjenta(c, "0004511111", 1); }},
        {"employee card", "0007700001", [](fb::Connection& c) { podloga_pracownika(c, "0007700001", 1); }},
    };

    const int rozgrzewka = 5, rund = 31;
    bool zmierzono = true;
    for (const Karta& k : karty) {
        const pomiar::Wyniki w = pomiar::porownaj(
            rozgrzewka, rund, [&] { return stanowisko.przyloz(k.numer); },
            [&] { return pomiar::podloga(baza, k.podloga); });
        pomiar::wypisz(k.nazwa, w);
        zmierzono = zmierzono && !w.blad;
    }
    return zmierzono ? 0 : 1;
}
