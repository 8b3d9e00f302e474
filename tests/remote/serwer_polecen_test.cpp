/*
 * Tests the UDP command listener SerwerPolecen end to end and its rules in obsluz_datagram on a
 * station of the test's own. ProgramZarzadzajacy plays the management program: it sends signed
 * JSON datagrams to the listener's port and reads signed replies. The listener answers "stan",
 * "ident" and "nazwa", replies to other commands with the station description (or its identifier)
 * and an error text, and names the identifier when its database cannot be reached. Other tests
 * check that it uses a connection of its own, leaving the data module's dm->IBBaza and its
 * transaction untouched, that failures go to the log file, and that only correctly signed JSON
 * objects are answered.
 */
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "data/zegary.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "remote/json_zapis.h"
#include "remote/podpis.h"
#include "remote/polecenia.h"
#include "remote/serwer_polecen.h"
#include "support/fixtures.h"
#include "support/urzadzenie_testowe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include <stdexcept>

namespace {

using testy::ProgramZarzadzajacy;

// Set as the local station identifier in SetUp and expected verbatim in replies.
const QString kStacja = QStringLiteral("02-00-5E-10-20-30");

QString czytajLog()
{
    QFile f(sciezka_logu());
    // An absent log file reads as the empty text, so contains() checks simply fail.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QJsonObject obiekt(const QString& tekst)
{
    QJsonParseError b{};
    const QJsonDocument d = QJsonDocument::fromJson(tekst.toUtf8(), &b);
    // A non-fatal check, so the caller carries on with an empty object and its own checks report
    // what is missing.
    EXPECT_EQ(b.error, QJsonParseError::NoError) << tekst.toStdString();
    return d.object();
}

// A station's listener on 127.0.0.1 and a free port, on the test's own database copy,
// with the data module's connection (the screens' one) open as a card request leaves it.
class SerwerPolecenTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        ustaw_id_stacji_lokalnej(kStacja);
        // Port 0 lets the system choose a free port, which the next line checks was actually
        // assigned.
        serwer = std::make_unique<SerwerPolecen>(0, QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(serwer->start()) << serwer->blad().toStdString();
        ASSERT_NE(serwer->port(), 0);
        obca = testy::polacz(kopia->sciezka());
    }
    void TearDown() override
    {
        // The listener is stopped before the test's connection and the identifier go, and both
        // before the database copy is torn down.
        serwer.reset();
        obca.reset();
        ustaw_id_stacji_lokalnej(QString());
        BazaTest::TearDown();
    }

    QString zapytaj(const QString& json) { return zarzadca.zapytaj(json, serwer->port()); }
    QString odp(const QString& json) { return obiekt(zapytaj(json)).value("odp").toString(); }

    // One value read on a connection of the test's own.
    QVariant wartosc(const QString& sql)
    {
        fb::Transaction t(obca.get(), fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(sql);
        s.execute();
        // No row and an SQL null both give an invalid QVariant, which reads as the empty text.
        return s.eof() || s.isNull(0) ? QVariant() : s.value(0);
    }
    QString opisWBazie()
    {
        return wartosc("select OPIS from KOMPUTERY_OPIS where MAC = '" + kStacja + "'").toString();
    }
    void ustawOpis(const QString& opis)
    {
        fb::Transaction t(obca.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        // "update or insert" creates the station's row the first time, and the commit makes it
        // visible to the listener's own connection.
        s.setSql("update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)");
        s.setParam("MAC", kStacja);
        s.setParam("OPIS", opis);
        s.execute();
        t.commit();
    }

    std::unique_ptr<SerwerPolecen> serwer;
    std::unique_ptr<fb::Connection> obca;
    ProgramZarzadzajacy zarzadca;
};

TEST_F(SerwerPolecenTest, StateAndUnknownCommandsRepliedFromTheListenersPort)
{
    // Raw send and receive check that the reply comes from the listener's own port and is byte for
    // byte the signed text.
    zarzadca.wyslij_polecenie("{\"typ\":\"stan\"}", serwer->port());
    const auto o = zarzadca.odbierz();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->port_nadawcy, serwer->port());
    EXPECT_EQ(o->dane, PodpiszKomunikat("{\"odp\":\"WOLNY\"}"));

    // Without a description row the station's identifier stands in for it.
    EXPECT_EQ(zapytaj("{\"typ\":\"xyz\"}"), QStringLiteral("{\"odp\":\"02-00-5E-10-20-30:Nierozpoznano polecenia!\"}"));
    ustawOpis(QStringLiteral("Gabinet 3 – masaż"));
    // A missing or null typ, other names and the uppercase "STAN" all count as unknown, so command
    // names match case-sensitively.
    for (const char* inne : {"{\"typ\":\"xyz\"}", "{}", "{\"typ\":null}", "{\"typ\":\"konfig\",\"adres\":\"h\"}",
                             "{\"typ\":\"info\"}", "{\"typ\":\"STAN\"}"})
        EXPECT_EQ(zapytaj(QString::fromUtf8(inne)),
                  QStringLiteral("{\"odp\":\"Gabinet 3 – masaż:Nierozpoznano polecenia!\"}"))
            << inne;
}

// The live size of the main form's picture area and the station's mode, members in order.
TEST_F(SerwerPolecenTest, IdentDescribesTheStationFromTheMainForm)
{
    ustawOpis(QStringLiteral("Gabinet 3 – masaż"));
    TValmorentaKiosk_lumera forma;
    // Constructing the form sets the global pointer the listener reads, which the ASSERT confirms.
    ASSERT_EQ(ValmorentaKiosk_lumera, &forma);
    forma.tryb = QLatin1Char('Z');
    // The mode 'Z' gives type "KZ" and 'S' gives "KS"; the picture area's size is read at request
    // time, after events let the new size take effect.
    forma.Obrazek->setFixedSize(1024, 690);
    forma.show();
    QCoreApplication::processEvents();
    const QString ident = zapytaj("{\"typ\":\"ident\"}");
    EXPECT_EQ(ident, QStringLiteral("{\"uuid\":\"02-00-5E-10-20-30\",\"nazwaUrzadzenia\":\"Gabinet 3 – masaż\","
                                    "\"typ\":\"KZ\",\"wersja\":\"2.0.6\",\"szer\":1024,\"wys\":690}"));

    forma.tryb = QLatin1Char('S');
    forma.Obrazek->setFixedSize(800, 600);
    QCoreApplication::processEvents();
    const QJsonObject o = obiekt(zapytaj("{\"typ\":\"ident\"}"));
    EXPECT_EQ(o.value("typ").toString(), "KS");
    EXPECT_EQ(o.value("szer").toInt(), 800);
    EXPECT_EQ(o.value("wys").toInt(), 600);
}

TEST_F(SerwerPolecenTest, NameStoresOnlyAChangedDescription)
{
    EXPECT_EQ(zapytaj("{\"typ\":\"nazwa\",\"nazwa\":\"Gabinet 3 – masaż\"}"), "{\"odp\":\"OK\"}");
    EXPECT_EQ(opisWBazie(), QStringLiteral("Gabinet 3 – masaż"));

    // The record version changes only when the row is written, so an equal value proves an
    // unchanged name writes nothing.
    const QString wersja = "select RDB$RECORD_VERSION from KOMPUTERY_OPIS where MAC = '" + kStacja + "'";
    const QVariant przed = wartosc(wersja);
    EXPECT_EQ(odp("{\"typ\":\"nazwa\",\"nazwa\":\"Gabinet 3 – masaż\"}"), "OK");
    EXPECT_EQ(wartosc(wersja), przed); // the same description writes nothing

    // Cut to 50 characters; a missing member is the empty text.
    EXPECT_EQ(odp("{\"typ\":\"nazwa\",\"nazwa\":\"" + QString(60, QLatin1Char('x')) + "\"}"), "OK");
    EXPECT_EQ(opisWBazie(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(odp("{\"typ\":\"nazwa\"}"), "OK");
    // Reading "<null>" would mean a null was stored; the empty text shows the absent member became
    // an empty value.
    EXPECT_EQ(wartosc("select coalesce(OPIS, '<null>') from KOMPUTERY_OPIS where MAC = '" + kStacja + "'").toString().trimmed(),
              QString());
}

// A datagram while a screen is in the middle of its card request: the screen's connection
// and its transaction stay as they were, and the listener's own connection is gone again.
TEST_F(SerwerPolecenTest, RequestsNeverTouchTheScreensConnection)
{
    ASSERT_TRUE(dm->IBBaza->isOpen());
    // The screen's connection has an uncommitted insert while requests arrive, as during a card
    // request.
    fb::Transaction ekranu(dm->IBBaza, fb::TransactionKind::ReadCommitted);
    ekranu.start();
    {
        fb::Statement s(&ekranu);
        s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('AA-EKRAN', 'w trakcie')");
        s.execute();
    }
    EXPECT_EQ(odp("{\"typ\":\"nazwa\",\"nazwa\":\"Nowa nazwa\"}"), "OK");
    EXPECT_EQ(odp("{\"typ\":\"stan\"}"), "WOLNY");
    EXPECT_EQ(obiekt(zapytaj("{\"typ\":\"ident\"}")).value("nazwaUrzadzenia").toString(), "Nowa nazwa");

    ASSERT_TRUE(dm->IBBaza->isOpen());
    ASSERT_TRUE(ekranu.isActive());
    {
        fb::Statement s(&ekranu);
        s.setSql("update KOMPUTERY_OPIS set OPIS = 'zapisany' where MAC = 'AA-EKRAN'");
        s.execute();
    }
    ekranu.commit();
    EXPECT_EQ(wartosc("select OPIS from KOMPUTERY_OPIS where MAC = 'AA-EKRAN'").toString(), "zapisany");
    EXPECT_EQ(opisWBazie(), "Nowa nazwa");
    // Only the screen's connection and the test's own remain attached.
    EXPECT_EQ(wartosc("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> 0 and MON$SYSTEM_FLAG = 0").toInt(), 2);
}

// Not even the server time of a log line is read on the screens' connection from the
// listener's thread: with its own database unreachable, the log line keeps the station clock.
TEST_F(SerwerPolecenTest, TheListenerThreadLeavesTheScreensConnectionAlone)
{
    ASSERT_TRUE(dm->IBBaza->isOpen());
    // The station clock is pinned to 2001-02-03 04:05:06 and the remembered server time cleared,
    // so a log line can only get that exact time if no server time is read.
    zegary::ustaw_lokalny([] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)); });
    czas_serwera_zapomnij();
    SerwerPolecen bez_bazy(0, QHostAddress(QHostAddress::LocalHost));
    bez_bazy.ustaw_nazwe_bazy("/nie/ma/takiej/bazy.fdb");
    ASSERT_TRUE(bez_bazy.start());
    EXPECT_EQ(zarzadca.zapytaj("{\"typ\":\"stan\"}", bez_bazy.port()),
              QStringLiteral("{\"odp\":\"02-00-5E-10-20-30:Błąd łączenia z bazą danych na urządzeniu!\"}"));
    bez_bazy.stop();
    // The clock is restored before the log is read so later tests see the real time.
    zegary::ustaw_lokalny({});
    const QString log = czytajLog();
    EXPECT_TRUE(log.contains("2001-02-03 04:05:06 Błąd połączenia z bazą: ")) << log.toStdString();
}

// A description with quotes and backslashes stays one member of a valid reply.
TEST_F(SerwerPolecenTest, RepliesAreValidJsonWhateverTheDescription)
{
    const QString opis = QStringLiteral("Gab. \"3\",\"odp\":\"OK\" \\ żółw");
    ustawOpis(opis);
    const QJsonObject ident = obiekt(zapytaj("{\"typ\":\"ident\"}"));
    EXPECT_EQ(ident.value("nazwaUrzadzenia").toString(), opis);
    // Six members prove the quotes in the description did not add or split any.
    EXPECT_EQ(ident.keys().size(), 6);
    const QJsonObject nieznane = obiekt(zapytaj("{\"typ\":\"xyz\"}"));
    EXPECT_EQ(nieznane.value("odp").toString(), opis + ":Nierozpoznano polecenia!");
    EXPECT_EQ(nieznane.keys(), QStringList{"odp"});
    // A name with a quote and a line break is stored and read back whole.
    const QString nowa = QStringLiteral("Sala \"B\"\nżółta");
    EXPECT_EQ(odp(JsonZapis().tekst("typ", "nazwa").tekst("nazwa", nowa).wynik()), "OK");
    EXPECT_EQ(opisWBazie(), nowa);
    EXPECT_EQ(obiekt(zapytaj("{\"typ\":\"ident\"}")).value("nazwaUrzadzenia").toString(), nowa);
}

// Storing fails while another station holds the row: the management program still gets
// "OK", and the failure is in the log.
TEST_F(SerwerPolecenTest, AFailedNameStoreIsLogged)
{
    ustawOpis("Stara");
    // An uncommitted update on the same row makes the listener's write fail while this transaction
    // lives.
    fb::Transaction blokada(obca.get(), fb::TransactionKind::ReadCommitted);
    blokada.start();
    {
        fb::Statement s(&blokada);
        s.setSql("update KOMPUTERY_OPIS set OPIS = 'zajęty' where MAC = '" + kStacja + "'");
        s.execute();
    }
    EXPECT_EQ(odp("{\"typ\":\"nazwa\",\"nazwa\":\"Nowa\"}"), "OK");
    blokada.rollback();
    // The rollback leaves "Stara", so the listener's "OK" stored nothing.
    EXPECT_EQ(opisWBazie(), "Stara");
    const QString log = czytajLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Polecenie zdalne \"nazwa\" od 127.0.0.1: nie zapisano opisu stacji \"Nowa\"")))
        << log.toStdString();

    // Once the row is free the same request stores the name.
    EXPECT_EQ(odp("{\"typ\":\"nazwa\",\"nazwa\":\"Nowa\"}"), "OK");
    EXPECT_EQ(opisWBazie(), "Nowa");
}

// Nothing unsigned, signed with another constant, or not a JSON object is answered; the
// signed request after them is answered first.
TEST_F(SerwerPolecenTest, OnlySignedJsonObjectsAreAnswered)
{
    const QByteArray stan = "{\"typ\":\"stan\"}";
    // Rejected in turn: unsigned, another constant, uppercase signature, a trailing line break, a
    // JSON array, text after the object, a trailing comma, not JSON, empty, and 60000 braces.
    const QList<QByteArray> zle = {
        stan,
        stan + QCryptographicHash::hash(stan + "Kurort", QCryptographicHash::Md5).toHex(),
        stan + podpis(stan).toUpper(),
        PodpiszKomunikat("{\"typ\":\"stan\"}") + "\n",
        PodpiszKomunikat("[{\"typ\":\"stan\"}]"),
        PodpiszKomunikat("{\"typ\":\"stan\"} x}"),
        PodpiszKomunikat("{\"typ\":\"stan\",}"),
        PodpiszKomunikat("nie json}"),
        QByteArray(),
        QByteArray(60000, '}'),
    };
    for (const QByteArray& d : zle)
        zarzadca.wyslij(d, serwer->port());
    zarzadca.wyslij_polecenie("{\"typ\":\"stan\"}", serwer->port());
    const auto o = zarzadca.odbierz();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->tekst(), "{\"odp\":\"WOLNY\"}");
    // Every datagram counts as handled, but only the last one was answered.
    EXPECT_EQ(serwer->obsluzone(), quint64(zle.size() + 1));
    EXPECT_EQ(serwer->wyslane(), 1u);
    // No second reply arrives within 200 ms, so none of the rejected datagrams was answered late.
    EXPECT_FALSE(zarzadca.odbierz(200));
}

// Several senders at once: each request is handled to its end and answered to its sender.
TEST_F(SerwerPolecenTest, EverySenderGetsItsRepliesInOrder)
{
    constexpr int kIle = 12;
    std::vector<std::unique_ptr<ProgramZarzadzajacy>> nadawcy;
    for (int i = 0; i < 3; ++i)
        nadawcy.push_back(std::make_unique<ProgramZarzadzajacy>());
    // Three senders send 12 requests each, "nazwa" for even k and "stan" for odd k.
    for (int k = 0; k < kIle; ++k)
        for (auto& n : nadawcy)
            n->wyslij_polecenie(k % 2 ? "{\"typ\":\"stan\"}" : "{\"typ\":\"nazwa\",\"nazwa\":\"N" + QString::number(k) + "\"}",
                                serwer->port());
    for (auto& n : nadawcy) {
        for (int k = 0; k < kIle; ++k) {
            const auto o = n->odbierz();
            ASSERT_TRUE(o) << k;
            EXPECT_EQ(o->tekst(), k % 2 ? "{\"odp\":\"WOLNY\"}" : "{\"odp\":\"OK\"}") << k;
        }
    }
    // The last name sent is for k = 10, so "N10" is stored whichever sender came last.
    EXPECT_EQ(opisWBazie(), "N10");
}

TEST_F(SerwerPolecenTest, ASecondListenerOnTheSamePortFailsAndLogs)
{
    SerwerPolecen drugi(serwer->port(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_FALSE(drugi.start());
    EXPECT_FALSE(drugi.dziala());
    EXPECT_TRUE(czytajLog().contains("Błąd uruchomienia serwera poleceń zdalnych"));
}

// With the database unreachable every verified command, ident included, names the station.
TEST(SerwerPolecenBezBazy, EveryCommandAnswersTheConnectionFailure)
{
    // A data module without the database fixture; only the listener's database path matters here.
    TDM1 dm;
    ustaw_id_stacji_lokalnej(kStacja);
    SerwerPolecen serwer(0, QHostAddress(QHostAddress::LocalHost));
    serwer.ustaw_nazwe_bazy("/nie/ma/takiej/bazy.fdb");
    ASSERT_TRUE(serwer.start());
    ProgramZarzadzajacy zarzadca;
    for (const char* p : {"{\"typ\":\"ident\"}", "{\"typ\":\"stan\"}", "{\"typ\":\"nazwa\",\"nazwa\":\"x\"}", "{\"typ\":\"xyz\"}"})
        EXPECT_EQ(zarzadca.zapytaj(QString::fromUtf8(p), serwer.port()),
                  QStringLiteral("{\"odp\":\"02-00-5E-10-20-30:Błąd łączenia z bazą danych na urządzeniu!\"}"))
            << p;
    EXPECT_TRUE(czytajLog().contains("Błąd połączenia z bazą: "));
    serwer.stop();
    ustaw_id_stacji_lokalnej(QString());
}

// The command rules on a station of the test's own making.
class StacjaTestowa : public SrodowiskoPolecen {
public:
    QString id_stacji() override { return "ID-1"; }
    bool polacz() override
    {
        ++polaczenia;
        otwarta = baza;
        return baza;
    }
    void rozlacz() override { otwarta = false; }
    QString opis() override
    {
        if (opis_rzuca > 0) {
            --opis_rzuca;
            throw std::runtime_error("Opis niedostępny");
        }
        return biezacy;
    }
    bool nadaj_opis(const QString& o) override
    {
        zapisy << o;
        if (zapis_rzuca)
            throw std::runtime_error("Zapis przerwany");
        if (zapis_udany)
            biezacy = o;
        return zapis_udany;
    }
    StanStacji stan() override { return {QLatin1Char('W'), 640, 480, "2.0.6"}; }
    void log(const QString& t) override { logi << t; }

    bool baza = true, otwarta = false, zapis_udany = true, zapis_rzuca = false;
    int opis_rzuca = 0, polaczenia = 0;
    QString biezacy = "Opis";
    QStringList zapisy, logi;
};

// The cases trace the rules: mode 'W' gives type "KW", an unchanged name writes nothing, a number
// is stored as its text, a failed store still answers "OK" but logs once, and a thrown store error
// is answered with the description and the message. With opis_rzuca at 1 the failure is prefixed
// by the description read again; at 2 that read fails too and the identifier "ID-1" is used.
TEST(ObslugaPolecen, CommandsRepliesAndFailures)
{
    struct Przypadek {
        const char* opis;
        QString polecenie;
        std::function<void(StacjaTestowa&)> przygotuj;
        QStringList odpowiedzi;
        QStringList zapisy;
    };
    const auto nic = [](StacjaTestowa&) {};
    const QList<Przypadek> przypadki = {
        {"ident", "{\"typ\":\"ident\"}", nic,
         {"{\"uuid\":\"ID-1\",\"nazwaUrzadzenia\":\"Opis\",\"typ\":\"KW\",\"wersja\":\"2.0.6\",\"szer\":640,\"wys\":480}"}, {}},
        {"stan", "{\"typ\":\"stan\",\"x\":1}", nic, {"{\"odp\":\"WOLNY\"}"}, {}},
        {"nazwa changed", "{\"typ\":\"nazwa\",\"nazwa\":\"Nowy\"}", nic, {"{\"odp\":\"OK\"}"}, {"Nowy"}},
        {"nazwa same", "{\"typ\":\"nazwa\",\"nazwa\":\"Opis\"}", nic, {"{\"odp\":\"OK\"}"}, {}},
        {"nazwa number", "{\"typ\":\"nazwa\",\"nazwa\":12}", nic, {"{\"odp\":\"OK\"}"}, {"12"}},
        {"nazwa not stored", "{\"typ\":\"nazwa\",\"nazwa\":\"Nowy\"}", [](StacjaTestowa& s) { s.zapis_udany = false; },
         {"{\"odp\":\"OK\"}"}, {"Nowy"}},
        {"nazwa raises", "{\"typ\":\"nazwa\",\"nazwa\":\"Nowy\"}", [](StacjaTestowa& s) { s.zapis_rzuca = true; },
         {"{\"odp\":\"Opis:Zapis przerwany\"}"}, {"Nowy"}},
        {"unknown", "{\"typ\":\"xyz\"}", nic, {"{\"odp\":\"Opis:Nierozpoznano polecenia!\"}"}, {}},
        {"typ not a string", "{\"typ\":[\"stan\"]}", nic, {"{\"odp\":\"Opis:Nierozpoznano polecenia!\"}"}, {}},
        {"description fails", "{\"typ\":\"ident\"}", [](StacjaTestowa& s) { s.opis_rzuca = 1; },
         {"{\"odp\":\"Opis:Opis niedostępny\"}"}, {}},
        {"description fails twice", "{\"typ\":\"xyz\"}", [](StacjaTestowa& s) { s.opis_rzuca = 2; },
         {"{\"odp\":\"ID-1:Opis niedostępny\"}"}, {}},
        {"no database", "{\"typ\":\"ident\"}", [](StacjaTestowa& s) { s.baza = false; },
         {"{\"odp\":\"ID-1:Błąd łączenia z bazą danych na urządzeniu!\"}"}, {}},
    };
    for (const auto& p : przypadki) {
        StacjaTestowa s;
        p.przygotuj(s);
        EXPECT_EQ(obsluz_datagram(PodpiszKomunikat(p.polecenie), s, "10.1.1.1"), p.odpowiedzi) << p.opis;
        EXPECT_EQ(s.zapisy, p.zapisy) << p.opis;
        // Exactly one connection per verified request, failures included, and it is closed again
        // before the reply.
        EXPECT_EQ(s.polaczenia, 1) << p.opis;
        EXPECT_FALSE(s.otwarta) << p.opis; // closed at the end of every request
        EXPECT_EQ(s.logi.size(), QString(p.opis) == "nazwa not stored" ? 1 : 0) << p.opis;
    }
    // Nothing verified: no connection, no reply.
    StacjaTestowa s;
    EXPECT_TRUE(obsluz_datagram("{\"typ\":\"stan\"}", s, "x").isEmpty());
    // A signed payload that is not a JSON object is treated like an unsigned one: no connection
    // and no reply.
    EXPECT_TRUE(obsluz_datagram(PodpiszKomunikat("\"stan\"}"), s, "x").isEmpty());
    EXPECT_EQ(s.polaczenia, 0);
}

} // namespace
