#include "app/glowne.h"
#include "controls/sHTMLComboBox.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/autostart.h"
#include "reader/czytnik_rfid.h"
#include "platform/settingsstore.h"
#include "remote/podpis.h"
#include "remote/urzadzenia_zewnetrzne.h"
#include "screens/pytaj.h"
#include "settings/trasy_ustawien.h"
#include "settings/ustawienia.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/urzadzenie_testowe.h"
#include "widgets/clicklabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kStacja = QStringLiteral("0A-1B-2C-3D-4E-5F");

// The dialog on a station with its main form and a database copy; the system lists one
// serial port, "ttyS0"; the autostart entry lives in a folder of the test.
class UstawieniaTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        xdg = std::make_unique<EnvGuard>("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        rejestr().deleteKey(klucz_stacji);
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        forma->ustawienia.pracownik_timeout = 30;
        forma->ustawienia.kuracjusz_timeout = 60;
        ustaw_id_stacji_lokalnej(kStacja);
        Tust::porty_systemu = [] { return QStringList{QStringLiteral("ttyS0")}; };
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            pytania << t;
            return false;
        });
    }
    void TearDown() override
    {
        ustaw_zastepstwo_pytaj({});
        Tust::porty_systemu = {};
        forma.reset();
        rejestr().deleteKey(klucz_stacji);
        BazaTest::TearDown();
    }

    static platform::SettingsStore& rejestr() { return platform::SettingsStore::user(); }
    static QString wartosc(const QString& nazwa, const QString& klucz = klucz_stacji)
    {
        return rejestr().readString(klucz, nazwa, QStringLiteral("<brak>"));
    }
    void ustaw(const QString& nazwa, const QString& w) { rejestr().writeString(klucz_stacji, nazwa, w); }

    std::unique_ptr<Tust> otworz()
    {
        // As the settings route hands it the main form's request.
        auto d = std::make_unique<Tust>();
        d->ustawienia = &forma->ustawienia;
        d->zmien_ustawienia = [this](const UstawieniaStacji& u) { forma->ZmienUstawienia(u); };
        d->komunikat = [this](const QString& t, const QColor& k) { forma->Komunikat(t, k); };
        d->drukarki = &drukarki;
        d->show();
        return d;
    }

    void wykonaj(const QString& sql)
    {
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setParamCheck(false);
        s.setSql(sql);
        s.execute();
        t.commit();
    }
    QString zapytaj(const QString& sql)
    {
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Dataset q(&t);
        q.setSql(sql);
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.text(q.recNo(), 0);
        return l.join(",");
    }
    // Two canteens in use (with meal turns and tables).
    void stolowki()
    {
        wykonaj("insert into OBIEKTY (ID, NAZWA, SKROT, WYLACZONY, JADLODAJNIA) values (901, 'Stołówka A', 'SA', 'N', 'T')");
        wykonaj("insert into OBIEKTY (ID, NAZWA, SKROT, WYLACZONY, JADLODAJNIA) values (902, 'Stołówka B', 'SB', 'N', 'T')");
        for (int id : {901, 902}) {
            wykonaj(QStringLiteral("insert into POSILKI_TURY (ID, ID_OBIEKTU, POSILEK) values (%1, %1, 'S')").arg(id));
            wykonaj(QStringLiteral("insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA) values (%1, %1, 'S1', 1)").arg(id));
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> xdg, program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    QStringList drukarki{QStringLiteral("Biuro"), QStringLiteral("Bonownik-1")};
    QStringList pytania;
};

// An empty store shows the defaults; unreadable and out-of-range values fall back or are clamped.
TEST_F(UstawieniaTest, DefaultsAndBadValues)
{
    {
        auto d = otworz();
        EXPECT_EQ(d->wybrany_tryb(), QLatin1Char('Z'));
        EXPECT_EQ(d->rfid_com_szybkosc->currentText(), "9600");
        EXPECT_EQ(d->czprzed->value(), 15);
        EXPECT_EQ(d->czpo->value(), 15);
        EXPECT_EQ(d->rcp_minut->value(), 2);
        EXPECT_EQ(d->brama->currentText(), "1");
        EXPECT_EQ(d->rcp_zegar_combo->currentIndex(), 0);
        EXPECT_TRUE(d->telewizor->Text().isEmpty());
        EXPECT_EQ(d->stolowka->currentIndex(), -1);
        EXPECT_EQ(d->prac_timeout->value(), 30);
        EXPECT_EQ(d->kur_timeout->value(), 60);
        EXPECT_TRUE(d->com_rfid->Text().isEmpty());
        EXPECT_FALSE(d->uruch->isChecked());
        EXPECT_TRUE(d->drukuj_nie->isChecked());
    }
    ustaw("TrybPracy", "X");
    ustaw("KuracjuszTimeOut", "abc");
    ustaw("PracownikTimeOut", "5000");
    ustaw("CzasWykonianiaPrzed", "0");
    ustaw("DrukowaniePotwierdzeniaZabiegu", "7");
    ustaw("Brama", "7x");
    rejestr().writeString(klucz_stacji + "\\Program", "PredkoscPortuCzytnikaRFID", "abc");
    auto d = otworz();
    EXPECT_EQ(d->wybrany_tryb(), QLatin1Char('Z'));
    EXPECT_EQ(d->kur_timeout->value(), 60);
    EXPECT_EQ(d->prac_timeout->value(), 999);
    EXPECT_EQ(d->czprzed->value(), 1);
    EXPECT_TRUE(d->drukuj_nie->isChecked());
    EXPECT_EQ(d->brama->currentText(), "7");
    EXPECT_EQ(d->rfid_com_szybkosc->currentText(), "9600");
}

// Every value the dialog writes, with its stored text.
TEST_F(UstawieniaTest, EveryValueIsWrittenAsText)
{
    stolowki();
    auto d = otworz();
    d->komp_nazwa->setText("GABINET 5");
    d->wylacz->setChecked(true);
    d->kekr->setChecked(true);
    d->com_rfid->setCurrentIndex(1);
    d->rfid_com_szybkosc->setCurrentText("19200");
    d->prac_timeout->setValue(45);
    d->kur_timeout->setValue(90);
    QTest::mouseClick(d->Panel4, Qt::LeftButton); // gate; the other modes' values are written too
    d->sprczas->setChecked(true);
    d->czprzed->setValue(20);
    d->czpo->setValue(25);
    d->blokprz->setChecked(true);
    d->grupa->setText("3");
    d->nwnp_->setChecked(true);
    d->rodzaj->setCurrentIndex(1);
    d->drukuj_zadanie->setChecked(true);
    d->drukarka->setCurrentIndex(1);
    d->telewizor->setCurrentIndex(1);
    d->stolowka->setCurrentIndex(2);
    d->wejscie->setValue(4);
    d->uslugi->setText("12,15");
    d->rejestrsp->setEditText("SP");
    d->brama->setCurrentText("0");
    d->rcp_minut->setValue(7);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    EXPECT_EQ(d->result(), 1);
    const struct {
        const char* nazwa;
        const char* tekst;
    } oczekiwane[] = {
        {"WylaczKomputer", "1"}, {"MinimalizujPoZablokowaniu", "0"}, {"KlawiaturaEkranowa", "1"},
        {"PracownikTimeOut", "45"}, {"KuracjuszTimeOut", "90"}, {"TrybPracy", "W"},
        {"SprawdzanieCzasuWykoniania", "1"}, {"CzasWykonianiaPrzed", "20"}, {"CzasWykonianiaPo", "25"},
        {"BlokowaniePrzyciskowStatusu", "1"}, {"NieWyswietlajParametrowZabiegu", "0"}, {"Grupa", "3"},
        {"NieWyswietlajDatyUrodzenia", "0"}, {"NieWyswietlajNumeruPokoju", "1"}, {"AutomatyczneWyswietlanieUwag", "0"},
        {"KorektaZaplanowanejGodzinyZabiegu", "0"}, {"RodzajWydrukuPotwierdzeniaZabiegu", "1"},
        {"DrukowaniePotwierdzeniaZabiegu", "2"}, {"PowiadomienieID", "1"}, {"Stolowka", "902"}, {"Stolowka2", "-1"},
        {"Wejscie", "4"}, {"BlokowaniePotwierdzaniaInnejStolowki", "0"}, {"StolowkaDostepneUslugi", "12,15"},
        {"StolowkaPrefixSprzedazy", "SP"}, {"Brama", "0"}, {"ZegarRCP", "-1"}, {"MinutDoUsunieciaRCP", "7"},
    };
    for (const auto& o : oczekiwane)
        EXPECT_EQ(wartosc(QLatin1String(o.nazwa)), QString::fromUtf8(o.tekst)) << o.nazwa;
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "ttyS0");
    EXPECT_EQ(wartosc("PredkoscPortuCzytnikaRFID", klucz_stacji + "\\Program"), "19200");
    EXPECT_EQ(wartosc("NazwaDrukarki", klucz_stacji + "\\Drukarka\\ValmorentaKIOSKPotwierdzenia"), "Bonownik-1");
    EXPECT_EQ(zapytaj(QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = '%1'").arg(kStacja)), "GABINET 5");
    // The main form's value follows.
    EXPECT_EQ(forma->ustawienia.tryb, TrybStacji::brama);
    EXPECT_EQ(forma->ustawienia.pracownik_timeout, 45);
    EXPECT_FALSE(forma->ustawienia.przyciski_statusu);
    EXPECT_EQ(forma->ustawienia.czas_przed, 20);
    EXPECT_EQ(forma->ustawienia.drukarka_potwierdzen, "Bonownik-1");
    EXPECT_EQ(forma->ustawienia.port_czytnika, "ttyS0");
    EXPECT_EQ(forma->ustawienia.predkosc_czytnika, 19200);
    EXPECT_EQ(forma->ustawienia.stolowka.Stolowka, 902);
    EXPECT_EQ(forma->ustawienia.stolowka.Stolowka2, -1);
    EXPECT_EQ(forma->ustawienia.stolowka.Wejscie, 4);
    EXPECT_FALSE(forma->ustawienia.stolowka.BlokowaniePotwierdzaniaInnejStolowki);
}

// Through its route the dialog starts from the request's settings and hands the saved ones
// back: the main form's value changes at once, but for the gate and the work-time clock,
// which keep theirs until the next start.
TEST_F(UstawieniaTest, TheRouteHandsTheSavedSettingsToTheMainForm)
{
    forma->ustawienia.pracownik_timeout = 33;
    forma->ustawienia.brama = QLatin1Char('1');
    forma->ustawienia.rcp_zegar = -1;
    forma->ustawienia.rcp_minut = 2;
    int widziany_timeout = -1;
    zarejestruj_trasy_ustawien(forma->ekrany, [&](Tust& d) {
        d.drukarki = &drukarki;
        d.show();
        widziany_timeout = d.prac_timeout->value();
        d.prac_timeout->setValue(50);
        d.mpz_->setChecked(true);
        d.kekr->setChecked(true);
        d.brama->setCurrentText("0");
        d.rcp_minut->setValue(9);
        QTest::mouseClick(d.zatwierdz, Qt::LeftButton);
        return d.result();
    });
    ZadanieEkranu z;
    z.ustawienia = &forma->ustawienia;
    z.zmien_ustawienia = [this](const UstawieniaStacji& u) { forma->ZmienUstawienia(u); };
    EXPECT_EQ(forma->ekrany.otworz(Trasa::ustawienia, z).wynik, 1);
    EXPECT_EQ(widziany_timeout, 33);
    EXPECT_EQ(forma->ustawienia.pracownik_timeout, 50);
    EXPECT_TRUE(forma->ustawienia.mpz);
    EXPECT_TRUE(forma->ustawienia.klw);
    EXPECT_FALSE(forma->Ukryj->isHidden());
    EXPECT_FALSE(forma->Klaw->isHidden());
    EXPECT_EQ(forma->ustawienia.brama, QLatin1Char('1'));
    EXPECT_EQ(forma->ustawienia.rcp_minut, 2);
    EXPECT_EQ(wartosc("Brama"), "0");
    EXPECT_EQ(wartosc("MinutDoUsunieciaRCP"), "9");
}

// The station description: at most 50 characters, upper case; an unchanged one writes nothing.
TEST_F(UstawieniaTest, StationDescription)
{
    wykonaj("create sequence ZAPISY_OPISU");
    wykonaj("create trigger KOMPUTERY_OPIS_LICZ for KOMPUTERY_OPIS after insert or update as "
            "declare variable n bigint; begin n = gen_id(ZAPISY_OPISU, 1); end");
    auto zapisy = [this] { return zapytaj("select gen_id(ZAPISY_OPISU, 0) from RDB$DATABASE"); };
    {
        auto d = otworz();
        d->komp_nazwa->clear();
        QTest::keyClicks(d->komp_nazwa, QStringLiteral("gabinet ") + QString(60, QLatin1Char('x')));
        EXPECT_EQ(d->komp_nazwa->text(), QStringLiteral("GABINET ") + QString(42, QLatin1Char('X')));
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_EQ(zapisy(), "1");
    EXPECT_EQ(zapytaj(QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = '%1'").arg(kStacja)),
              QStringLiteral("GABINET ") + QString(42, QLatin1Char('X')));
    {
        auto d = otworz();
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_EQ(zapisy(), "1");
}

// A stored port that the system no longer lists is shown last in red, stays chosen and is kept.
TEST_F(UstawieniaTest, MissingPortIsKept)
{
    rejestr().writeString(klucz_stacji + "\\Program", "PortSzeregowyCzytnikaRFID", "ttyUSB7");
    auto d = otworz();
    const auto& items = d->com_rfid->Items();
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Get(2), "<p><font color=\"clRed\">ttyUSB7</font></p><!--[@NAZWA:ttyUSB7]-->");
    EXPECT_EQ(d->com_rfid->currentIndex(), 2);
    // A port plugged in meanwhile appears when the list drops down; the choice stays.
    Tust::porty_systemu = [] { return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    d->com_rfid->showPopup();
    d->com_rfid->hidePopup();
    EXPECT_EQ(d->com_rfid->Items().Count(), 4);
    EXPECT_EQ(d->com_rfid->currentIndex(), 3);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "ttyUSB7");
}

// Saving reopens the serial reader on the chosen port (one end of a pseudo-terminal pair)
// at the chosen speed; the reader's frames then reach the card edit.
TEST_F(UstawieniaTest, SerialReaderIsReopenedWithTheNewSettings)
{
    termios t{};
    cfmakeraw(&t);
    int master = -1, slave = -1;
    char nazwa[256] = {};
    ASSERT_EQ(openpty(&master, &slave, nazwa, &t, nullptr), 0);
    ::close(slave);
    const QString port = QString::fromLocal8Bit(nazwa);
    Tust::porty_systemu = [port] { return QStringList{port}; };
    auto d = otworz();
    d->com_rfid->setCurrentIndex(1);
    d->rfid_com_szybkosc->setCurrentText("19200");
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    EXPECT_TRUE(DM1->SerialPortNG1->otwarty());
    EXPECT_EQ(DM1->SerialPortNG1->port(), port);
    EXPECT_EQ(DM1->SerialPortNG1->predkosc(), 19200);
    // The empty item closes the reader.
    auto d2 = otworz();
    d2->com_rfid->setCurrentIndex(0);
    QTest::mouseClick(d2->zatwierdz, Qt::LeftButton);
    EXPECT_FALSE(DM1->SerialPortNG1->otwarty());
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "");
    ::close(master);
}

// Validation of the canteen group: nothing is written when it fails.
TEST_F(UstawieniaTest, CanteenValidation)
{
    stolowki();
    const struct {
        const char* opis;
        int s1, s2;
        const char* uslugi;
        const char* rejestr;
        bool zapisane;
        const char* pytanie;
    } przypadki[] = {
        {"services without a register", 1, 0, "5", "", false, ""},
        {"two equal canteens", 1, 1, "", "", false, "Nie można wybrać dwóch tych samych stołówek!"},
        {"one canteen and an empty second", 1, 0, "", "", true, ""},
        {"two canteens with services and register", 1, 2, "5,6", "SP", true, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        rejestr().deleteKey(klucz_stacji);
        pytania.clear();
        ustaw("TrybPracy", "S");
        auto d = otworz();
        d->stolowka->setCurrentIndex(p.s1);
        d->stolowka2->setCurrentIndex(p.s2);
        d->uslugi->setText(QString::fromLatin1(p.uslugi));
        d->rejestrsp->setEditText(QString::fromLatin1(p.rejestr));
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        EXPECT_EQ(d->result(), p.zapisane ? 1 : 0);
        EXPECT_EQ(wartosc("Stolowka") != "<brak>", p.zapisane);
        EXPECT_EQ(pytania.join(""), QString::fromUtf8(p.pytanie));
        EXPECT_EQ(d->rejestrsp->styleSheet().contains("#ffb9b9"), QByteArray(p.opis) == "services without a register");
    }
}

// The work-time clock binding in the database.
TEST_F(UstawieniaTest, ClockBinding)
{
    wykonaj("insert into DEF_ZEGAR_RCP (ID, OPIS, OBIEKT, KOMPUTER, WYLACZONY) values (3, 'Zegar RCP – basen', 1, 'AA-BB-CC-DD-EE-FF', 'N')");
    wykonaj(QStringLiteral("insert into DEF_ZEGAR_RCP (ID, OPIS, OBIEKT, KOMPUTER, WYLACZONY) values (4, 'Zegar RCP – kuchnia', 1, '%1', 'N')").arg(kStacja));
    const struct {
        const char* opis;
        int zapisany;  // ZegarRCP before
        int wybrany;   // clock chosen (-1: the empty item)
        bool przyjety;
        const char* powiazania; // IDs bound to this station afterwards
    } przypadki[] = {
        {"a free clock moves the binding", 4, 1, true, "1"},
        {"the empty item unbinds the station", 4, -1, true, ""},
        {"a clock switched off is refused", 2, 2, false, "4"},
        {"a clock of another station is refused", 4, 3, false, "4"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = null where KOMPUTER = '%1'").arg(kStacja));
        wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = '%1' where ID = 4").arg(kStacja));
        rejestr().deleteKey(klucz_stacji);
        ustaw("TrybPracy", "R");
        ustaw("ZegarRCP", QString::number(p.zapisany));
        auto d = otworz();
        if (p.wybrany >= 0) {
            const int i = d->rcp_zegar_combo->Items().IndexOfObject(p.wybrany);
            ASSERT_GE(i, 0);
            d->rcp_zegar_combo->setCurrentIndex(i);
        } else {
            d->rcp_zegar_combo->setCurrentIndex(0);
        }
        forma->Tresc->clear();
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        EXPECT_EQ(d->result(), p.przyjety ? 1 : 0);
        EXPECT_EQ(zapytaj(QStringLiteral("select ID from DEF_ZEGAR_RCP where KOMPUTER = '%1' order by ID").arg(kStacja)),
                  QString::fromLatin1(p.powiazania));
        if (p.przyjety) {
            EXPECT_EQ(wartosc("ZegarRCP"), QString::number(p.wybrany));
        } else {
            EXPECT_EQ(forma->Tresc->text(), "Wybierz inny zegar RCP!");
        }
    }
    // Struck through in the list: the switched-off clock and the other station's.
    auto d = otworz();
    for (int id : {2, 3}) {
        const int i = d->rcp_zegar_combo->Items().IndexOfObject(id);
        if (i >= 0) {
            EXPECT_TRUE(d->rcp_zegar_combo->Items().Get(i).contains("<s>")) << id;
        }
    }
}

// A clock binding that the database refuses is logged; the dialog still saves the rest.
TEST_F(UstawieniaTest, RefusedClockBindingIsLogged)
{
    wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = '%1' where ID = 1").arg(kStacja));
    auto inna = testy::polacz(kopia->sciezka());
    fb::Transaction blokada(inna.get(), fb::TransactionKind::ReadCommitted);
    blokada.start();
    {
        fb::Statement s(&blokada);
        s.setSql(QStringLiteral("update DEF_ZEGAR_RCP set OPIS = OPIS where ID = 1"));
        s.execute();
    }
    QFile::remove(sciezka_logu());
    ustaw("TrybPracy", "R");
    ustaw("ZegarRCP", "1");
    auto d = otworz();
    d->rcp_zegar_combo->setCurrentIndex(0);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    blokada.rollback();
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(wartosc("ZegarRCP"), "-1");
    QFile log(sciezka_logu());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Tust: nie zwolniono zegara RCP stacji " + kStacja));
}

// The device test's answers, against a display device on loopback.
TEST_F(UstawieniaTest, DeviceTestAnswers)
{
    QString ident;
    testy::UrzadzenieTestowe urzadzenie([&ident](const QByteArray&) -> std::optional<QByteArray> {
        if (ident.isEmpty())
            return std::nullopt;
        return PodpiszKomunikat(ident);
    });
    ustaw_port_urzadzen(urzadzenie.port());
    const struct {
        const char* opis;
        const char* odpowiedz;
        bool wybrane;
        const char* pytanie;
    } przypadki[] = {
        {"nothing chosen", "", false, "Wybierz urządzenie zewnętrzne!"},
        {"no answer", "", true, "Błąd połączenia!"},
        {"other identifier", "{\"uuid\":\"INNY\"}", true, "Identyfikator niezgodny. Wymagana aktualizacja danych."},
        {"confirmed", "{\"uuid\":\"TAB-HYDRO-01\"}", true, "Konfiguracja poprawna."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        ident = QString::fromUtf8(p.odpowiedz);
        pytania.clear();
        auto d = otworz();
        d->telewizor->setCurrentIndex(p.wybrane ? 1 : 0);
        d->test_przywClick();
        EXPECT_EQ(pytania, QStringList{QString::fromUtf8(p.pytanie)});
    }
    ustaw_port_urzadzen(10500);
}

// Autostart: ticking writes the entry; unticking keeps the file and switches it off.
TEST_F(UstawieniaTest, AutostartEntry)
{
    {
        auto d = otworz();
        d->uruch->setChecked(true);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_EQ(platform::autostartProgram(), dir.path() + "/ValmorentaKiosk");
    {
        auto d = otworz();
        EXPECT_TRUE(d->uruch->isChecked());
        d->uruch->setChecked(false);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_TRUE(QFile::exists(platform::autostartFilePath()));
    EXPECT_TRUE(platform::autostartProgram().isEmpty());
    auto d = otworz();
    EXPECT_FALSE(d->uruch->isChecked());
}

} // namespace
