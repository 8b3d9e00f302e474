#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "screens/ekrany.h"
#include "app/glowne.h"
#include "screens/haslo.h"
#include "data/polaczenie.h"
#include "fb/error.h"
#include "platform/inifile.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "support/stacja_przy_formie.h"
#include "support/zerwanie.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString czekaj = QStringLiteral("Proszę czekać ...");
const QColor zielony(0, 128, 0);
const QColor czerwony(255, 0, 0);
const QColor niebieskawy(0xA6, 0xCA, 0xF0); // $F0CAA6

struct Baner {
    QString tekst;
    QColor kolor;
};

// Records every screen the dispatch opens, with what the screen would see, and
// answers as scripted.
class NagrywajaceEkrany {
public:
    QStringList wywolania;
    int odpowiedz_r = ekran_ok;
    WynikEkranu odpowiedz_wejscia{ekran_ok, 0};
    DaneWejscia dane_wejscia;
    bool czytnik_wyciszony = true; // AktywnyEdit was null in every screen call
    QString pracownik;             // NAZWISKO open in IBPracownik when a screen opened for an employee

    // Registers a recording screen for every route the dispatch opens.
    void zarejestruj(RejestrEkranow& r)
    {
        r.zarejestruj(Trasa::bilet_basenu, [this](const ZadanieEkranu& z) {
            return zapisz(QStringLiteral("b_info(%1,%2)").arg(z.id).arg(z.timeout));
        });
        r.zarejestruj(Trasa::czas_pracy, [this](const ZadanieEkranu& z) {
            zapisz(QStringLiteral("r_info(%1,%2)").arg(z.id).arg(z.zegar_rcp));
            return WynikEkranu{odpowiedz_r};
        });
        r.zarejestruj(Trasa::wybor_bramy, [this](const ZadanieEkranu& z) {
            zapisz(QStringLiteral("wejsc_info"));
            dane_wejscia = z.wejscie;
            return odpowiedz_wejscia;
        });
        r.zarejestruj(Trasa::informacja_kuracjusza, [this](const ZadanieEkranu& z) {
            return zapisz(QStringLiteral("k_info(%1) %2").arg(z.timeout).arg(DM1->k_kod));
        });
        r.zarejestruj(Trasa::tryb_stolowki,
                      [this](const ZadanieEkranu&) { return zapiszPracownika(QStringLiteral("tryb_stolowka")); });
        r.zarejestruj(Trasa::zabiegi_pracownika, [this](const ZadanieEkranu& z) {
            return zapiszPracownika(QStringLiteral("p_info(%1)").arg(z.timeout));
        });
        r.zarejestruj(Trasa::ustawienia, [this](const ZadanieEkranu&) { return zapisz(QStringLiteral("ust")); });
    }

private:
    WynikEkranu zapisz(const QString& w)
    {
        wywolania << w;
        if (DM1->AktywnyEdit)
            czytnik_wyciszony = false;
        return WynikEkranu{};
    }
    WynikEkranu zapiszPracownika(const QString& w)
    {
        if (DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty())
            pracownik = DM1->IBPracownik->field(QStringLiteral("NAZWISKO")).asString();
        return zapisz(w);
    }
};

// A station whose ini file points at the test's database copy, with its main form.
class DyspozycjaTest : public StacjaPrzyFormie<> {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(uruchom_forme());
        forma->ustawienia.tryb = TrybStacji::zabiegi;
        forma->ustawienia.brama = QLatin1Char('3');
        forma->ustawienia.kuracjusz_timeout = 30;
        forma->ustawienia.pracownik_timeout = 60;
        forma->ustawienia.rcp_zegar = 1;
        nagrane.zarejestruj(forma->ekrany);
        ustaw_sluchacza_komunikatow([this](const QString& t, const QColor& k) { barwne.push_back({t, k}); });
        QFile::remove(sciezka_logu());
    }
    void ustawBaze(const QString& nazwa)
    {
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", nazwa));
    }

    // One card at the main screen; checks what every request must leave behind.
    void karta(const QString& kod)
    {
        nagrane.wywolania.clear();
        barwne.clear();
        forma->Edit1->setText(kod);
        obsluz_karte(*forma, kod);
        ASSERT_FALSE(barwne.empty());
        EXPECT_EQ(barwne.front().tekst, czekaj);
        EXPECT_EQ(barwne.front().kolor, zielony);
        EXPECT_FALSE(DM1->IBBaza->isOpen()) << kod.toStdString();
        EXPECT_EQ(DM1->AktywnyEdit.data(), forma->Edit1) << kod.toStdString();
    }
    // The banners after the waiting one.
    QStringList komunikaty() const
    {
        QStringList l;
        for (size_t i = 1; i < barwne.size(); ++i)
            l << barwne[i].tekst;
        return l;
    }
    QColor ostatniKolor() const { return barwne.back().kolor; }

    // Runs statements on a connection of its own (the data module's is closed first).
    void wykonaj(const QStringList& polecenia)
    {
        DM1->IBBaza->close();
        testy::wykonaj_jako_inna_stacja(kopia->sciezka(), polecenia);
    }
    // TRYB, OPERATOR and BRAMA of the gate events of a patient, oldest first.
    QStringList zdarzenia(int id_kur)
    {
        return testy::wiersze_innej_stacji(
            kopia->sciezka(), QStringLiteral("select TRYB, OPERATOR, BRAMA from KURACJUSZE_IO where ID_KUR = %1 order by ID").arg(id_kur));
    }
    QString log() const
    {
        QFile f(sciezka_logu());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    NagrywajaceEkrany nagrane;
    std::vector<Baner> barwne; // the banners with their colours
};

struct Przypadek {
    char tryb;
    const char* kod;
    const char* ekran;     // the one screen expected, or "" for none
    const char* komunikat; // the banner after the waiting one, or "" for none
};

TEST_F(DyspozycjaTest, RoutesEachCardByModeAndRights)
{
    const Przypadek przypadki[] = {
        // patients
        {'Z', "$Z1", "k_info(30) $Z1", ""},
        {'S', "$Z1", "k_info(30) $Z1", ""},
        {'B', "$Z1", "k_info(30) $Z1", ""},
        {'R', "$Z1", "k_info(30) $Z1", ""},
        {'Z', "$Z3", "", "Nie rozpoznano karty!"}, // stay ended
        {'Z', "*0004511111", "k_info(30) $Z1", ""}, // raw number looked up first
        {'Z', "$Z999", "", "Nie rozpoznano karty!"},
        // treatment room: 218, 219 or 228
        {'Z', "$$1", "p_info(60)", ""},
        {'Z', "$$2", "p_info(60)", ""},
        {'Z', "$$3", "", "Nie masz uprawnień!"},
        {'Z', "$$4", "", "Nie masz uprawnień!"},
        {'Z', "STOLOWKA1", "", "Nie masz uprawnień!"}, // typed code of the canteen employee
        // canteen: 218 or 143
        {'S', "$$3", "tryb_stolowka", ""},
        {'S', "$$2", "tryb_stolowka", ""},
        {'S', "$$1", "", "Nie masz uprawnień!"},
        // pool and any other mode: settings with 218
        {'B', "$_B1", "b_info(1,30)", ""},
        {'B', "$_B17", "b_info(17,30)", ""},
        {'B', "$_BXY", "b_info(-1,30)", ""},
        {'Z', "$_B1", "", "Nie rozpoznano karty!"}, // pool codes only at the pool
        {'B', "$$2", "ust", ""},
        {'B', "$$1", "", "Nie masz uprawnień!"},
        {'N', "$$10", "ust", ""},
        {'N', "$$4", "", "Nie masz uprawnień!"},
        // work-time clock: no rights needed
        {'R', "$_P4", "r_info(4,1)", "Zdarzenie zapisano pomyślnie!"},
        {'R', "*0007700004", "r_info(4,1)", "Zdarzenie zapisano pomyślnie!"}, // priority P: "$_P4"
        {'R', "$$4", "r_info(4,1)", "Zdarzenie zapisano pomyślnie!"},
        {'R', "KOD4321", "r_info(4,1)", "Zdarzenie zapisano pomyślnie!"},
        {'R', "*0004566666", "r_info(11,1)", "Zdarzenie zapisano pomyślnie!"}, // employee wins the shared number
        {'R', "$$10", "", "Nie znaleziono pracownika!"}, // operator without an employee
        {'R', "$_P0", "", "Nie znaleziono pracownika!"},
        {'R', "$_PX", "", "Nie znaleziono pracownika!"},
        {'Z', "$_P4", "", "Nie rozpoznano karty!"},
        // blocked and unknown
        {'Z', "$$5", "", "Jesteś na zwolnieniu lekarskim!"},
        {'R', "$$6", "", "Jesteś na urlopie!"},
        {'Z', "NIEZNANY", "", "Nie rozpoznano karty!"},
        {'Z', "*0009999999", "", "Nie rozpoznano karty!"}, // number of no card: empty code
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(1, p.tryb) + " " + p.kod);
        forma->ustawienia.tryb = tryb_z_litery(QLatin1Char(p.tryb));
        karta(QString::fromUtf8(p.kod));
        const QStringList ekrany = *p.ekran ? QStringList{QString::fromUtf8(p.ekran)} : QStringList{};
        EXPECT_EQ(nagrane.wywolania, ekrany);
        const QStringList kom = *p.komunikat ? QStringList{QString::fromUtf8(p.komunikat)} : QStringList{};
        EXPECT_EQ(komunikaty(), kom) << log().toStdString();
        if (!kom.isEmpty()) {
            EXPECT_EQ(ostatniKolor(), QString::fromUtf8(p.komunikat) == "Zdarzenie zapisano pomyślnie!" ? zielony : czerwony);
        }
        EXPECT_TRUE(forma->Edit1->text().isEmpty());
        EXPECT_EQ(forma->ustawienia.rcp_zegar, 1);
    }
    EXPECT_TRUE(nagrane.czytnik_wyciszony);
}

// Every screen is handed the main form's settings, gate operator and banner.
TEST_F(DyspozycjaTest, ScreensAreHandedTheStationsSettings)
{
    const UstawieniaStacji* widziane = nullptr;
    const OperatorBramy* operator_bramy = nullptr;
    bool komunikat = false;
    forma->ekrany.zarejestruj(Trasa::zabiegi_pracownika, [&](const ZadanieEkranu& z) {
        widziane = z.ustawienia;
        operator_bramy = z.operator_bramy;
        komunikat = bool(z.komunikat);
        return WynikEkranu{};
    });
    karta("$$1");
    EXPECT_EQ(widziane, &forma->ustawienia);
    EXPECT_EQ(operator_bramy, &forma->wejscia);
    EXPECT_TRUE(komunikat);
    EXPECT_FALSE(forma->isMinimized());

    // With "minimise after locking" the main form goes down behind the closed screen.
    forma->ustawienia.mpz = true;
    karta("$$1");
    EXPECT_TRUE(forma->isMinimized());
}

TEST_F(DyspozycjaTest, ScreensSeeThePersonOfTheCard)
{
    karta("$$1");
    EXPECT_EQ(nagrane.pracownik, "Zielińska Anna");
    forma->ustawienia.tryb = TrybStacji::stolowka;
    karta("STOLOWKA1");
    EXPECT_EQ(nagrane.wywolania, QStringList{"tryb_stolowka"});
    EXPECT_EQ(nagrane.pracownik, "Wójcik Halina");
}

TEST_F(DyspozycjaTest, WorkTimeScreenClosedWithoutSavingIsReported)
{
    forma->ustawienia.tryb = TrybStacji::czas_pracy;
    nagrane.odpowiedz_r = ekran_anuluj;
    karta("$_P4");
    EXPECT_EQ(nagrane.wywolania, QStringList{"r_info(4,1)"});
    EXPECT_EQ(komunikaty(), QStringList{"Anulowano zapisywanie zdarzenia!"});
    EXPECT_EQ(ostatniKolor(), czerwony);
}

// The wedge reader's bytes are rearranged as text: zeros that a number would drop stay.
TEST_F(DyspozycjaTest, WedgeReaderNumbersAreReversedOnlyWhenComplete)
{
    wykonaj({"update KURACJUSZE set KLUCZ_RFID = '00563412' where ID = 1",
             "update KURACJUSZE set KLUCZ_RFID = '78563412' where ID = 2"});
    karta(":12345600?");
    EXPECT_EQ(nagrane.wywolania, QStringList{"k_info(30) $Z1"});
    karta(":12345678?");
    EXPECT_EQ(nagrane.wywolania, QStringList{"k_info(30) $Z2"});
    karta(":12345678"); // no closing "?": recognised as it stands
    EXPECT_TRUE(nagrane.wywolania.isEmpty());
    EXPECT_EQ(komunikaty(), QStringList{"Nie rozpoznano karty!"});
}

struct Brama {
    const char* kod;
    int wynik;
    int opcja;
    const char* litera;    // row written, or "" for none
    const char* komunikat; // banner, or "" for none
};

TEST_F(DyspozycjaTest, GateChoiceWritesTheEventLetter)
{
    forma->ustawienia.tryb = TrybStacji::brama;
    forma->wejscia.id_pracownika = 2;
    forma->wejscia.logowanie_pracownika = QDateTime::currentDateTime(); // else the clock logs the operator out
    const Brama przypadki[] = {
        {"$Z2", ekran_ok, 0, "J", "Zdarzenie zapisano pomyślnie!"},
        {"$Z2", ekran_ok, -1, "B", "Zdarzenie zapisano pomyślnie!"},
        {"$Z2", ekran_ok, 1, "", "Błąd określenia rodzaju zdarzenia!"}, // must not leave
        {"$Z1", ekran_ok, 0, "I", "Zdarzenie zapisano pomyślnie!"},
        {"$Z1", ekran_ok, 1, "O", "Zdarzenie zapisano pomyślnie!"},
        {"$Z1", ekran_ok, -1, "A", "Zdarzenie zapisano pomyślnie!"},
        {"$Z1", ekran_ok, 7, "", "Błąd określenia rodzaju zdarzenia!"},
        {"$Z1", ekran_anuluj, 0, "", ""}, // closed without a choice: nothing at all
        {"*4522222333", ekran_ok, 0, "J", "Zdarzenie zapisano pomyślnie!"},
    };
    for (const Brama& p : przypadki) {
        SCOPED_TRACE(std::string(p.kod) + " " + std::to_string(p.opcja));
        const int id = QString(p.kod).endsWith('1') ? 1 : 2;
        const QStringList przed = zdarzenia(id);
        nagrane.odpowiedz_wejscia = {p.wynik, p.opcja};
        karta(QString::fromUtf8(p.kod));
        EXPECT_EQ(nagrane.wywolania, QStringList{"wejsc_info"});
        QStringList oczekiwane = przed;
        if (*p.litera)
            oczekiwane << QString::fromUtf8(p.litera) + "/2/3";
        EXPECT_EQ(zdarzenia(id).join(" "), oczekiwane.join(" ")) << log().toStdString();
        const QStringList kom = *p.komunikat ? QStringList{QString::fromUtf8(p.komunikat)} : QStringList{};
        EXPECT_EQ(komunikaty(), kom);
        if (*p.litera) {
            EXPECT_EQ(ostatniKolor(), niebieskawy);
        } else if (!kom.isEmpty()) {
            EXPECT_EQ(ostatniKolor(), czerwony);
        }
    }
}

TEST_F(DyspozycjaTest, GateChoiceShowsThePatient)
{
    forma->ustawienia.tryb = TrybStacji::brama;
    nagrane.odpowiedz_wejscia = {ekran_anuluj, -1};

    karta("$Z2");
    const DaneWejscia ps = nagrane.dane_wejscia;
    EXPECT_EQ(ps.nazwiskoimie, "Wiśniewski Józef");
    EXPECT_EQ(ps.pobyt, "Leczenie uzdrowiskowe NFZ");
    EXPECT_EQ(ps.nrpokoju, "102");
    EXPECT_EQ(ps.obiekt, "Sanatorium „Jodła”");
    EXPECT_TRUE(ps.uwaga1);
    EXPECT_TRUE(ps.uwaga2);
    EXPECT_EQ(ps.kolor, QColor(0xA5, 0x47, 0x49));
    EXPECT_EQ(ps.pobyt_oddo_kolor, QColor(Qt::black));
    EXPECT_FALSE(ps.zdjecie.isNull()); // the stored JPEG
    EXPECT_TRUE(ps.pobyt_oddo.contains(" - "));
    EXPECT_TRUE(ps.pobyt_oddo.contains(QString::number(QDate::currentDate().addDays(11).year())));

    karta("$Z3"); // stay ended: still shown at a gate, dates in red
    const DaneWejscia po = nagrane.dane_wejscia;
    EXPECT_EQ(nagrane.wywolania, QStringList{"wejsc_info"});
    EXPECT_FALSE(po.uwaga1);
    EXPECT_EQ(po.kolor, QColor(0x6C, 0xA8, 0x44));
    EXPECT_EQ(po.pobyt_oddo_kolor, czerwony);
    EXPECT_FALSE(po.zdjecie.isNull()); // no photo: the stand-in picture

    karta("$Z6"); // no room: dashes
    EXPECT_EQ(nagrane.dane_wejscia.nrpokoju, " - ");
    EXPECT_EQ(nagrane.dane_wejscia.obiekt, " - ");
}

TEST_F(DyspozycjaTest, FirstEmployeeAtTheGateLogsInThenSettingsNeedRights)
{
    forma->ustawienia.tryb = TrybStacji::brama;
    ASSERT_EQ(forma->wejscia.id_pracownika, -1);
    karta("$$4"); // no rights at all
    EXPECT_TRUE(nagrane.wywolania.isEmpty());
    EXPECT_TRUE(komunikaty().isEmpty());
    EXPECT_EQ(forma->wejscia.id_pracownika, 4);
    EXPECT_EQ(forma->wejscia.nazwisko_pracownika, "Kamiński Jan");
    ASSERT_TRUE(forma->wejscia.logowanie_pracownika.isValid());
    EXPECT_LT(std::abs(forma->wejscia.logowanie_pracownika.secsTo(QDateTime::currentDateTime())), 120);

    karta("$$4");
    EXPECT_EQ(komunikaty(), QStringList{"Nie masz uprawnień!"});
    karta("$$2");
    EXPECT_EQ(nagrane.wywolania, QStringList{"ust"});
    EXPECT_EQ(forma->wejscia.id_pracownika, 4);

    nagrane.odpowiedz_wejscia = {ekran_ok, 1};
    karta("$Z1"); // the logged-in operator is written with the event
    EXPECT_EQ(zdarzenia(1).value(0), "O/4/3");
}

TEST_F(DyspozycjaTest, GateRowNotWrittenIsRolledBackAndReported)
{
    wykonaj({"create exception E_BRAMA 'brama zamknięta'",
             "create trigger KURACJUSZE_IO_TEST for KURACJUSZE_IO before insert as begin exception E_BRAMA; end"});
    forma->ustawienia.tryb = TrybStacji::brama;
    karta("$Z1");
    EXPECT_EQ(komunikaty(), QStringList{"Błąd zatwierdzania!"});
    EXPECT_EQ(ostatniKolor(), czerwony);
    EXPECT_TRUE(zdarzenia(1).isEmpty());
    EXPECT_TRUE(log().contains("Błąd zatwierdzania: ")) << log().toStdString();
    EXPECT_TRUE(forma->Edit1->text().isEmpty());
}

TEST_F(DyspozycjaTest, DeletedClockDisablesTheWorkTimeClockUntilRestart)
{
    forma->ustawienia.tryb = TrybStacji::czas_pracy;
    wykonaj({"delete from DEF_ZEGAR_RCP where ID = 1"});
    karta("$_P4");
    EXPECT_EQ(komunikaty(), QStringList{"Skonfiguruj poprawnie zegar RCP!"});
    EXPECT_EQ(forma->ustawienia.rcp_zegar, -1);
    wykonaj({"insert into DEF_ZEGAR_RCP (ID, OPIS, OBIEKT) values (1, 'Zegar RCP – portiernia', 1)"});
    karta("$$4"); // back in the database, but only a restart reads it again
    EXPECT_EQ(komunikaty(), QStringList{"Skonfiguruj poprawnie zegar RCP!"});
    EXPECT_TRUE(nagrane.wywolania.isEmpty());
}

// A clock query that fails is logged; the clock keeps its setting and the card goes on.
TEST_F(DyspozycjaTest, FailedClockQueryKeepsTheClockAndTheCardGoesOn)
{
    forma->ustawienia.tryb = TrybStacji::czas_pracy;
    wykonaj({"drop trigger DEF_ZEGAR_RCP_BI", "drop table DEF_ZEGAR_RCP"});
    for (const char* kod : {"$_P4", "$$4"}) {
        SCOPED_TRACE(kod);
        karta(kod);
        EXPECT_EQ(forma->ustawienia.rcp_zegar, 1);
        EXPECT_EQ(nagrane.wywolania, QStringList{"r_info(4,1)"});
        EXPECT_EQ(komunikaty(), QStringList{"Zdarzenie zapisano pomyślnie!"});
        EXPECT_TRUE(forma->Edit1->text().isEmpty());
    }
    EXPECT_TRUE(log().contains("Błąd sprawdzania zegara RCP: ")) << log().toStdString();
    EXPECT_TRUE(log().contains("DEF_ZEGAR_RCP")) << log().toStdString();
}

// The connection dies as the gate row's statement runs: the rollback on the dead connection
// is no second failure; the gate reports the write and the next card works.
TEST_F(DyspozycjaTest, ConnectionLostAtTheGateWriteIsAFailedWrite)
{
    forma->ustawienia.tryb = TrybStacji::brama;
    forma->wejscia.id_pracownika = 2;
    forma->wejscia.logowanie_pracownika = QDateTime::currentDateTime();
    nagrane.odpowiedz_wejscia = {ekran_ok, 0};
    {
        ZerwaniePolaczenia zerwanie(kopia->sciezka(), 1, ZerwaniePolaczenia::PoStarcie);
        karta("$Z1");
        EXPECT_TRUE(zerwanie.zerwane());
    }
    EXPECT_EQ(komunikaty(), QStringList{"Błąd zatwierdzania!"});
    EXPECT_TRUE(zdarzenia(1).isEmpty());
    karta("$Z1");
    EXPECT_EQ(komunikaty(), QStringList{"Zdarzenie zapisano pomyślnie!"});
    EXPECT_EQ(zdarzenia(1), QStringList{"I/2/3"});
}

// A card typed into the main screen's edit whose request fails unexpectedly: the banner, and
// the edit is empty for the next card, which works.
TEST_F(DyspozycjaTest, UnexpectedErrorOfACardTypedAtTheMainScreenEmptiesTheEdit)
{
    auto wpisz = [this](const QString& kod) {
        nagrane.wywolania.clear();
        barwne.clear();
        forma->Edit1->setFocus();
        QTest::keyClicks(forma->Edit1, kod);
        QTest::keyClick(forma->Edit1, Qt::Key_Return);
    };
    {
        // The employee's card use is written, then the rights cannot be read.
        ZerwaniePolaczenia zerwanie(kopia->sciezka(), 1);
        wpisz("$$1");
        EXPECT_TRUE(zerwanie.zerwane());
    }
    EXPECT_EQ(komunikaty(), QStringList{"Nieoczekiwany błąd!"});
    EXPECT_TRUE(nagrane.wywolania.isEmpty());
    EXPECT_TRUE(forma->Edit1->text().isEmpty());
    EXPECT_EQ(DM1->AktywnyEdit.data(), forma->Edit1);
    wpisz("$$1");
    EXPECT_EQ(nagrane.wywolania, QStringList{"p_info(60)"});
    EXPECT_TRUE(forma->Edit1->text().isEmpty());
}

TEST_F(DyspozycjaTest, UnreachableDatabaseEndsTheRequest)
{
    ustawBaze(dir.path() + "/brak.fdb");
    karta("$Z1");
    EXPECT_EQ(komunikaty(), QStringList{"Błąd połączenia z bazą!"});
    EXPECT_EQ(ostatniKolor(), czerwony);
    EXPECT_TRUE(nagrane.wywolania.isEmpty());
    EXPECT_TRUE(forma->Edit1->text().isEmpty());
}

TEST(DyspozycjaKolory, BgrValuesBecomeRgb)
{
    EXPECT_EQ(kolor_z_bgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(kolor_z_bgr(0x008000), QColor(0, 128, 0));
    EXPECT_EQ(kolor_z_bgr(0xF0CAA6), QColor(0xA6, 0xCA, 0xF0));
}

TEST(DyspozycjaEkrany, UnregisteredRoutesCloseAndARegisteredScreenCanBeReplaced)
{
    RejestrEkranow rejestr;
    ZadanieEkranu z;
    z.timeout = 30;
    EXPECT_EQ(rejestr.otworz(Trasa::informacja_kuracjusza, z).wynik, ekran_anuluj);
    z.id = 4;
    z.zegar_rcp = 1;
    EXPECT_NE(rejestr.otworz(Trasa::czas_pracy, z).wynik, ekran_ok);
    EXPECT_NE(rejestr.otworz(Trasa::wybor_bramy).wynik, ekran_ok);
    EXPECT_EQ(rejestr.otworz(Trasa::wybor_bramy).wybrana_opcja, -1);
    EXPECT_FALSE(rejestr.zarejestrowana(Trasa::serwis_zdalny));
    int pierwszy = 0, drugi = 0;
    const RejestrEkranow* widziany = nullptr;
    rejestr.zarejestruj(Trasa::czas_pracy, [&](const ZadanieEkranu& zz) {
        ++pierwszy;
        widziany = zz.ekrany;
        return WynikEkranu{ekran_ok};
    });
    EXPECT_EQ(rejestr.otworz(Trasa::czas_pracy, z).wynik, ekran_ok);
    EXPECT_EQ(widziany, &rejestr);
    rejestr.zarejestruj(Trasa::czas_pracy, [&](const ZadanieEkranu&) {
        ++drugi;
        return WynikEkranu{};
    });
    EXPECT_EQ(rejestr.otworz(Trasa::czas_pracy, z).wynik, ekran_anuluj);
    EXPECT_EQ(pierwszy, 1);
    EXPECT_EQ(drugi, 1);
}

} // namespace

namespace {

// The logo route: the confirmation dialog takes the card typed into it, then the
// settings open for an administrator only.
TEST_F(DyspozycjaTest, LogoRouteOpensSettingsOnlyForAnAdministrator)
{
    struct PrzypadekLogo {
        const char* karta; // empty: the dialog is closed without a card
        bool ustawienia;
        const char* komunikat;
    } przypadki[] = {
        {"$$2", true, nullptr},
        {"$$1", false, "Nie masz uprawnień!"},
        {"", false, nullptr},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.karta);
        nagrane.wywolania.clear();
        barwne.clear();
        QTimer::singleShot(0, [&] {
            auto* okno = qobject_cast<Tpodaj_haslo*>(QApplication::activeModalWidget());
            ASSERT_NE(okno, nullptr);
            if (QString(p.karta).isEmpty()) {
                okno->Image2Click();
                return;
            }
            QTest::keyClicks(okno->Edit1, p.karta);
            QTest::keyClick(okno->Edit1, Qt::Key_Return);
        });
        forma->Image1DblClick();
        EXPECT_EQ(nagrane.wywolania.contains("ust"), p.ustawienia);
        if (p.komunikat) {
            EXPECT_TRUE(std::any_of(barwne.begin(), barwne.end(), [&](const Baner& b) { return b.tekst == p.komunikat; }));
        }
        EXPECT_FALSE(DM1->IBBaza->isOpen());
        EXPECT_EQ(DM1->AktywnyEdit.data(), forma->Edit1);
    }
}

} // namespace
