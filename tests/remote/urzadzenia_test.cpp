/*
 * Runs the device client against a local test device that replies, stays silent or replies late,
 * as each case sets up. Each test builds a UrzadzenieTestowe, points the client's device port at
 * it with na(), calls IdentyfikujUrzadzenie or WyslijPolecenie, and then checks two things: the
 * returned record or result, and the exact datagrams the device received. TearDown puts the
 * default port back after every fixture test. Two tests need no network: WczytajUrzadzenie on raw
 * reply texts, and WyczyscUrzadzenie.
 */
#include "remote/podpis.h"
#include "remote/urzadzenia_zewnetrzne.h"
#include "support/urzadzenie_testowe.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testy::UrzadzenieTestowe;

// The identity reply used by several cases; the non-ASCII dash in the name checks that UTF-8
// survives signing and parsing.
const QString kIdent = QStringLiteral(
    "{\"uuid\":\"TAB-HYDRO-01\",\"nazwaUrzadzenia\":\"Tablica – hydroterapia\",\"program\":\"tablica 1.4\","
    "\"szer\":1920,\"wys\":1080}");

// Points the client at the test device's port for one test.
class UrzadzeniaTest : public ::testing::Test {
protected:
    // Runs after each fixture test, pass or fail, so a later test never talks to a test device
    // that no longer exists.
    void TearDown() override { ustaw_port_urzadzen(kPortUrzadzen); }
    // Must be called after the device is built, because only then is its port known.
    void na(const UrzadzenieTestowe& u) { ustaw_port_urzadzen(u.port()); }
};

TEST_F(UrzadzeniaTest, IdentifyFillsTheRecordWithTheSenderOfTheReply)
{
    // The second pass makes the device answer from a port other than the one it listens on; the
    // record must take the port the reply came from.
    for (const bool innyPort : {false, true}) {
        UrzadzenieTestowe u(testy::odpowiada_podpisanym(kIdent), 0, innyPort);
        na(u);
        TUrzadzenie d;
        // A stale value that the reply must overwrite.
        d.uuid = "stary";
        // The spaces around the address must not end up in the stored address.
        IdentyfikujUrzadzenie(QStringLiteral(" 127.0.0.1 "), d);
        EXPECT_EQ(d.uuid, "TAB-HYDRO-01");
        EXPECT_EQ(d.adres, "127.0.0.1");
        EXPECT_EQ(d.port, u.port_odpowiedzi()) << innyPort;
        EXPECT_EQ(d.nazwa, QStringLiteral("Tablica – hydroterapia"));
        EXPECT_EQ(d.prg, "tablica 1.4");
        EXPECT_EQ(d.szer, 1920);
        EXPECT_EQ(d.wys, 1080);
        // One datagram only: a single request, with no retry.
        ASSERT_EQ(u.otrzymane().size(), 1);
        // Exactly the 15-character request, signed.
        EXPECT_EQ(u.otrzymane().first(), PodpiszKomunikat("{\"typ\":\"ident\"}"));
    }
}

// Every improper answer leaves a cleared record, the address and port included.
TEST_F(UrzadzeniaTest, IdentifyClearsTheRecordWithoutAProperAnswer)
{
    // Has the form of a signed reply, the payload followed by a hex MD5, but the digest is
    // computed over different bytes, so it must fail the check.
    const QByteArray zlyPodpis = kIdent.toUtf8() + QCryptographicHash::hash(kIdent.toUtf8() + "Inna00", QCryptographicHash::Md5).toHex();
    struct Przypadek {
        const char* opis;
        testy::OdpowiedzUrzadzenia odp;
        // Milliseconds the device waits before replying; the 800 of the "late" case must exceed
        // the identify wait, since that case expects a cleared record.
        int opoznienie;
    };
    const QList<Przypadek> przypadki = {
        {"silent", testy::milczy(), 0},
        {"late", testy::odpowiada_podpisanym(kIdent), 800},
        {"wrong signature", testy::odpowiada_bajtami(zlyPodpis), 0},
        {"unsigned", testy::odpowiada_bajtami(kIdent.toUtf8()), 0},
        {"no uuid", testy::odpowiada_podpisanym("{\"nazwaUrzadzenia\":\"x\",\"szer\":5}"), 0},
        {"empty uuid", testy::odpowiada_podpisanym("{\"uuid\":\"\",\"szer\":5}"), 0},
        {"null uuid", testy::odpowiada_podpisanym("{\"uuid\":null}"), 0},
        {"not an object", testy::odpowiada_podpisanym("[{\"uuid\":\"x\"}]"), 0},
        {"empty datagram", testy::odpowiada_bajtami(QByteArray()), 0},
    };
    for (const auto& p : przypadki) {
        UrzadzenieTestowe u(p.odp, p.opoznienie);
        na(u);
        TUrzadzenie d;
        // Every field is pre-filled so the test can see that a failure clears all of them, not
        // just the uuid.
        d.uuid = "x";
        d.adres = "10.0.0.1";
        d.port = 1;
        d.szer = 3;
        IdentyfikujUrzadzenie(QStringLiteral("127.0.0.1"), d);
        EXPECT_TRUE(d.uuid.isEmpty()) << p.opis;
        EXPECT_TRUE(d.adres.isEmpty()) << p.opis;
        EXPECT_EQ(d.port, 0) << p.opis;
        EXPECT_EQ(d.szer, 0) << p.opis;
    }
    // An address that cannot be parsed clears the record as well, so no stale address is left in
    // it.
    TUrzadzenie d;
    IdentyfikujUrzadzenie(QStringLiteral("to nie jest adres"), d);
    EXPECT_TRUE(d.adres.isEmpty());
}

// Each case sends the same command and checks both the result and that the device received exactly
// that command, signed.
TEST_F(UrzadzeniaTest, CommandIsConfirmedOnlyByASignedUppercaseOk)
{
    struct Przypadek {
        const char* opis;
        testy::OdpowiedzUrzadzenia odp;
        bool inny_port;
        bool wynik;
    };
    const QByteArray ok = "{\"odp\":\"OK\"}";
    // Extra members beside "odp" are accepted, as the second case shows. The value must be the
    // exact string "OK": lowercase, a boolean or another key all fail.
    const QList<Przypadek> przypadki = {
        {"OK", testy::odpowiada_podpisanym("{\"odp\":\"OK\"}"), false, true},
        {"OK from another port", testy::odpowiada_podpisanym("{\"odp\":\"OK\",\"x\":1}"), true, true},
        {"lowercase ok", testy::odpowiada_podpisanym("{\"odp\":\"ok\"}"), false, false},
        {"other reply", testy::odpowiada_podpisanym("{\"odp\":\"BLAD\"}"), false, false},
        {"OK not a string", testy::odpowiada_podpisanym("{\"odp\":true}"), false, false},
        {"no odp", testy::odpowiada_podpisanym("{\"typ\":\"OK\"}"), false, false},
        {"unsigned", testy::odpowiada_bajtami(ok), false, false},
        {"uppercase signature", testy::odpowiada_bajtami(ok + podpis(ok).toUpper()), false, false},
        {"silent", testy::milczy(), false, false},
    };
    for (const auto& p : przypadki) {
        UrzadzenieTestowe u(p.odp, 0, p.inny_port);
        na(u);
        const QString polecenie = QStringLiteral("{\"typ\":\"stopkom\"}");
        // A wait of 1000 ms is long enough for the replies here, which are sent at once.
        EXPECT_EQ(WyslijPolecenie("127.0.0.1", polecenie, 1000), p.wynik) << p.opis;
        ASSERT_EQ(u.otrzymane().size(), 1) << p.opis;
        EXPECT_EQ(u.otrzymane().first(), PodpiszKomunikat(polecenie)) << p.opis;
    }
}

// The wait is the caller's: a reply after it does not count, and is not read by the next
// exchange (each exchange has a socket of its own).
TEST_F(UrzadzeniaTest, ALateReplyIsLostAndNotReadByTheNextExchange)
{
    // The reply comes 400 ms after each request, so a 100 ms wait misses it and a 2000 ms wait
    // catches it.
    UrzadzenieTestowe u(testy::odpowiada_podpisanym("{\"odp\":\"OK\"}"), 400);
    na(u);
    EXPECT_FALSE(WyslijPolecenie("127.0.0.1", "{\"typ\":\"kom\"}", 100));
    // If the second exchange read the late OK left over from the first, it would return true; it
    // gets this NIE instead.
    u.zmien(testy::odpowiada_podpisanym("{\"odp\":\"NIE\"}"));
    EXPECT_FALSE(WyslijPolecenie("127.0.0.1", "{\"typ\":\"kom\"}", 2000));
    u.zmien(testy::odpowiada_podpisanym("{\"odp\":\"OK\"}"));
    // The final OK shows the device still answers, so the false result above came from the reply's
    // content and not from silence.
    EXPECT_TRUE(WyslijPolecenie("127.0.0.1", "{\"typ\":\"kom\"}", 2000));
}

TEST(WczytajUrzadzenie, FillsFromTheReplyMissingMembersEmptyOrZero)
{
    TUrzadzenie d;
    d.adres = "127.0.0.1";
    d.port = 10500;
    // A null "szer" counts as missing and gives 0, the same as an absent member.
    ASSERT_TRUE(WczytajUrzadzenie(d, "{\"uuid\":\"U1\",\"szer\":null}"));
    EXPECT_EQ(d.uuid, "U1");
    // The address and port come from the exchange, not from the reply text, so parsing leaves them
    // as they were.
    EXPECT_EQ(d.adres, "127.0.0.1"); // not part of the reply
    EXPECT_EQ(d.port, 10500);
    EXPECT_TRUE(d.nazwa.isEmpty());
    EXPECT_TRUE(d.prg.isEmpty());
    EXPECT_EQ(d.szer, 0);
    EXPECT_EQ(d.wys, 0);
    // Rejected inputs: an empty text, text that is not JSON, an empty uuid, no uuid, an array, and
    // truncated JSON.
    for (const char* zly : {"", "nie json", "{\"uuid\":\"\"}", "{}", "[1]", "{\"uuid\":\"U\""})
        EXPECT_FALSE(WczytajUrzadzenie(d, QString::fromUtf8(zly))) << zly;
    // Clearing resets every field, including the address and port that parsing left alone.
    WyczyscUrzadzenie(d);
    EXPECT_TRUE(d.uuid.isEmpty() && d.adres.isEmpty() && d.port == 0 && d.szer == 0 && d.wys == 0);
}

} // namespace
