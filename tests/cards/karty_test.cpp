/*
 * Tests the card-code layer. They cover hashes of typed codes, decoding of "$" codes with and
 * without a database, RFID lookups, and recognition of patients and employees through
 * RozpoznajKod. They also cover card-use records, log lines, rights checks and the replaceable
 * statement texts. Database cases run on the BazaTest fixture through dm. RozpoznajKod leaves the
 * recognised person's query open and stores the code in k_kod or p_kod. Later checks and
 * brak_uprawnien depend on that state, so several tests close or reopen those queries between
 * cases.
 */
#include "data/bazy_operacje.h"
#include "cards/karty.h"
#include "data/sql_teksty.h"
#include "fb/error.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This is the error text expected for every code that is never recognised, including huge or
// malformed ones.
const QString NieRozpoznano = QStringLiteral("Nie rozpoznano karty!");

// What the log gained while `dzialanie` ran.
template <typename F>
QString dopisanoDoLogu(F dzialanie)
{
    // The log size is taken before the action runs, so only the text the action appends is
    // returned.
    const qint64 przed = rozmiar_pliku(sciezka_logu());
    dzialanie();
    QFile f(sciezka_logu());
    // If the log cannot be opened, the result is an empty string, so contains() sees nothing
    // appended.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Reading starts at the old size, so earlier log lines cannot satisfy a check.
    f.seek(przed);
    return QString::fromUtf8(f.readAll());
}

// ---------- typed-code hashes ----------

TEST(SkrotKodu, DemoHashesUpperCaseAndShortCodes)
{
    // The demo operators' stored hashes.
    EXPECT_EQ(skrot_kodu("STOLOWKA1"), "1St.ia02w9bhE");
    EXPECT_EQ(skrot_kodu("KOD4321"), "1KJYq9H62TNDE");
    // The code is upper-cased before hashing, so lower-case input gives the stored upper-case
    // hash.
    EXPECT_EQ(skrot_kodu("stolowka1"), "1St.ia02w9bhE");
    EXPECT_EQ(skrot_kodu("kod4321"), skrot_kodu("KOD4321"));
    // Codes shorter than two characters hash to an empty string.
    EXPECT_EQ(skrot_kodu(""), "");
    EXPECT_EQ(skrot_kodu("A"), "");
}

TEST(SkrotKodu, SaltsOfAnyCharacterGiveAFullHash)
{
    // Salt characters outside crypt's alphabet, Polish letters (Windows-1250 bytes above
    // 0x7F) and characters the code page lacks all give 13 characters led by the salt.
    struct Przypadek {
        QString kod;
        QString sol;
    };
    const Przypadek przypadki[] = {
        {"ab$", "$A"}, {"$A", "A$"}, {"żółw", "WŻ"}, {"łąka", "AŁ"}, {"日本", "??"}, {"A B", "BA"},
    };
    for (const auto& p : przypadki) {
        const QString h = skrot_kodu(p.kod);
        // A full hash is the two salt characters plus eleven characters from crypt's alphabet,
        // checked in the loop below.
        ASSERT_EQ(h.size(), 13) << p.kod.toStdString();
        EXPECT_EQ(h.left(2), p.sol) << p.kod.toStdString();
        for (QChar c : h.mid(2))
            EXPECT_TRUE(c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z'))
                << h.toStdString();
    }
    EXPECT_NE(skrot_kodu("łąka"), skrot_kodu("laka")) << "Polish letters must not fold to ASCII";
}

// ---------- decoding ----------

struct Dekod {
    // This is a code, its expected id and its expected type letter. For type 'N' the id is not
    // compared.
    const char* kod;
    int id;
    char typ;
};

// Codes whose meaning needs no database.
const Dekod BezBazy[] = {
    {"$$1", 1, '$'},      {"$$-7", -7, '$'},   {"$Z1", 1, 'K'},      {"$E12", 12, 'K'},    {"$K3", 3, 'K'},
    {"$P4", 4, 'K'},      {"$z9", 9, 'K'},     {"$XK5", 5, 'K'},     {"$XR6", 6, 'R'},     {"$XD1", 1, 'D'},
    {"$xd2", 2, 'D'},     {"$_P11", 11, 'P'},  {"$_p3", 3, 'P'},     {"$Z-1", -1, 'K'},    {"$Z+8", 8, 'K'},
    {"$Z2147483647", 2147483647, 'K'},
    // not codes, or not integers
    {"", -1, 'N'},        {"$", -1, 'N'},      {"$Z", -1, 'N'},      {"$Zabc", -1, 'N'},   {"$Z99999999999", -1, 'N'},
    {"$Z2147483648", -1, 'N'}, {"$Z 1", -1, 'N'}, {"$Z1 ", -1, 'N'}, {"$Z-", -1, 'N'},    {"$Z١", -1, 'N'},
    {"Z123", -1, 'N'},    {"$A1", -1, 'N'},    {"$_B1", -1, 'N'},    {"$_Q1", -1, 'N'},    {"$_P", -1, 'N'},
    {"$XQ1", -1, 'N'},    {"$XK", -1, 'N'},    {"$Q1", -1, 'N'},     {"$9ADMIN02", -1, 'N'}, {"$Żółw1", -1, 'N'},
    {"$$ąę", -1, 'N'},    {"STOLOWKA1", -1, 'N'},
};

// Without a database, the prefix alone decides the type. "$$" gives '$'. "$Z", "$E", "$K", "$P"
// and "$z" give 'K'. "$XK", "$XR" and "$XD" give K, R and D. "$_P" gives P. The id must be a whole
// signed decimal that fits an int. "$Z2147483647" passes, but "$Z2147483648", spaces, a bare sign
// and non-ASCII digits give 'N'.
TEST(DekodujKod, CodesWithoutADatabase)
{
    // DM1 must be null here, so no case can reach a database through it.
    ASSERT_EQ(DM1, nullptr);
    for (const auto& d : BezBazy) {
        // typ is seeded with 'x' to prove dekoduj_kod writes it for every code, failures included.
        QChar typ = 'x';
        const int id = dekoduj_kod(nullptr, QString::fromUtf8(d.kod), typ);
        EXPECT_EQ(typ, QChar(d.typ)) << d.kod;
        if (d.typ != 'N') {
            EXPECT_EQ(id, d.id) << d.kod;
        }
    }
    // Lookups with nothing to look in are not codes.
    for (const char* kod : {"$J1", "$XZ12345"}) {
        QChar typ;
        EXPECT_EQ(dekoduj_kod(nullptr, kod, typ), -1) << kod;
        EXPECT_EQ(typ, 'N') << kod;
    }
}

// The helpers count card-use rows and this connection's open transactions. Both are read before
// and after calls to show what those calls left behind.
class KartyTest : public BazaTest {
protected:
    int ileUzyc()
    {
        return sql_wartosc("select count(*) from KARTY_UZYCIE", "", {}).toInt();
    }
    int ileTransakcji()
    {
        // Filtering MON$TRANSACTIONS by current_connection counts only transactions held by this
        // test's own attachment.
        return sql_wartosc("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = current_connection", "", {})
            .toInt();
    }
};

TEST_F(KartyTest, DecodesLookupsInOwnOrGivenTransaction)
{
    // "$J" looks up a queue entry and "$XZ" an external code, in either letter case. Unknown
    // external codes, empty ones, quoted text and overlong input give 'N'. "$J999" still yields
    // type 'O' with id 999.
    const Dekod zBaza[] = {
        {"$J1", 5, 'K'},          // queue entry with a patient: the patient
        {"$j1", 5, 'K'},
        {"$J2", 2, 'O'},          // no patient yet: the entry itself
        {"$J999", 999, 'O'},
        {"$Jx", -1, 'N'},
        {"$XZ12345", 1, 'D'},     // day visitor by external code
        {"$xz12345", 1, 'D'},
        {"$XZ99999", -1, 'N'},
        {"$XZ", -1, 'N'},
        {"$XZ'; drop table X", -1, 'N'},
        {"$XZ1234567890123456789012345678901234567890", -1, 'N'},
    };
    auto tr = utworz_transakcje(fb::TransactionKind::ReadOnlyTableStability);
    ASSERT_TRUE(tr);
    // Each code is decoded twice: once with nullptr, where dekoduj_kod must open its own
    // transaction, and once inside the caller's transaction.
    for (fb::Transaction* t : {static_cast<fb::Transaction*>(nullptr), tr.get()}) {
        for (const auto& d : zBaza) {
            QChar typ;
            const int id = dekoduj_kod(t, QString::fromUtf8(d.kod), typ);
            EXPECT_EQ(typ, QChar(d.typ)) << d.kod << (t ? " given" : " own");
            if (d.typ != 'N') {
                EXPECT_EQ(id, d.id) << d.kod;
            }
        }
    }
    EXPECT_TRUE(tr->isActive()) << "the caller's transaction is left to the caller";
    // The test's own transaction is released before counting, so the count reflects only what
    // decoding leaves open.
    tr.reset();
    const int przed = ileTransakcji();
    QChar typ;
    dekoduj_kod(nullptr, "$J1", typ);
    // "Z1" lacks the leading "$" and must not start a transaction either.
    dekoduj_kod(nullptr, "Z1", typ);
    EXPECT_EQ(ileTransakcji(), przed) << "no transaction is left behind";
}

// ---------- RFID numbers ----------

TEST_F(KartyTest, RfidNumbersGiveCardCodes)
{
    struct Przypadek {
        const char* rfid;
        const char* priorytet;
        const char* kod;
    };
    // The priority string picks among rows that share a number. "0004566666" returns the first
    // row, "$Z6", unless "P" appears in the priority. A type with no match, such as "A", keeps the
    // first row. "4511111" is too short to match the zero-padded stored numbers. Archived,
    // inactive and switched-off holders give an empty code.
    const Przypadek przypadki[] = {
        {"0004511111", "", "$Z1"},
        {"4522222333", "", "$Z2"},        // stored with six zeros in front
        {"0000004522222333", "", "$Z2"},
        {"0004566666", "", "$Z6"},        // shared number: the first row of the lookup
        {"0004566666", "P", "$_P11"},     // an employee's card wins
        {"0004566666", "XP", "$_P11"},
        {"0004566666", "A", "$Z6"},       // no such type: the first row stays
        {"0007700001", "", "$$1"},
        {"0007700001", "P", "$_P1"},
        {"0007700009", "OP", "$$9"},
        {"0007700010", "P", "$$10"},      // maker's staff has no employee record
        {"0005500017", "", "$_B1"},
        {"0006600001", "", "$A1"},
        {"0008800001", "", "$XD1"},
        {"0004577777", "", ""},            // archived patient
        {"0006600002", "", ""},            // inactive pass
        {"0007700011", "", ""},            // switched-off user
        {"0007700012", "P", ""},           // archived employee
        {"4511111", "", ""},
        {"", "", ""},
        {"'; --", "", ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(dm->ZnajdzRFID(p.rfid, p.priorytet), p.kod) << p.rfid << " / " << p.priorytet;
    // A 5000-character number gives an empty code rather than raising.
    EXPECT_EQ(dm->ZnajdzRFID(QString(5000, '7'), ""), "") << "a number too long for any column";
    // After each lookup, both the query and its transaction are closed again.
    EXPECT_FALSE(dm->IBRFID->isOpen());
    EXPECT_FALSE(dm->IBTrRFID->isActive());
    // With the database closed, ZnajdzRFID returns an empty code, and the call must not raise.
    dm->IBBaza->close();
    EXPECT_EQ(dm->ZnajdzRFID("0004511111", ""), "");
}

// ---------- recognition ----------

TEST_F(KartyTest, RecognisesPatientsAndEmployees)
{
    // k and p allow patients and employees. The result is 1 for a patient, 2 for an employee, and
    // -1 or -2 for a refused patient or employee. It is 0 when the code names neither. Codes of
    // other types, and "$z1" even though it decodes as 'K', give 0.
    struct Przypadek {
        const char* kod;
        bool k;
        bool p;
        int wynik;
        const char* blad;
    };
    const Przypadek przypadki[] = {
        {"$Z1", true, true, 1, ""},
        {"$E2", true, false, 1, ""},
        {"$Z1", false, true, -1, "Nie rozpoznano karty!"},
        {"$Z999", true, true, -1, "Nie rozpoznano karty!"},
        {"$Z-1", true, true, -1, "Nie rozpoznano karty!"},
        {"$Zabc", true, true, 0, "Nie rozpoznano karty!"},
        {"$Z99999999999", true, true, 0, "Nie rozpoznano karty!"},
        {"$$1", true, true, 2, ""},
        {"$$1", true, false, -2, "Nie rozpoznano karty!"},
        {"$$abc", true, false, 0, "Nie rozpoznano karty!"},
        {"$$999", true, true, -2, "Nie rozpoznano karty!"},
        {"$$11", true, true, -2, "Nie rozpoznano karty!"},         // switched off
        {"$$10", false, true, 2, ""},                               // maker's staff is never blocked
        {"$$7", true, true, 2, ""},                                 // business trip
        {"$$5", true, true, -2, "Jesteś na zwolnieniu lekarskim!"},
        {"$$6", false, true, -2, "Jesteś na urlopie!"},
        {"$$9", true, true, -2, "Nie ma Cię w grafiku pracy!"},
        {"$9ADMIN02", true, true, 2, ""},
        {"$9ADMIN03", true, true, -2, "Nie rozpoznano karty!"},
        {"$9ADMIN02", true, false, -2, "Nie rozpoznano karty!"},
        {"STOLOWKA1", true, true, 2, ""},
        {"KOD4321", false, true, 2, ""},
        {"KOD4321", true, false, 0, "Nie rozpoznano karty!"},
        {"stolowka1", true, true, 2, ""},                           // hashed upper-cased
        {"ŻÓŁW", true, true, -2, "Nie rozpoznano karty!"},
        {"$", true, true, 0, "Nie rozpoznano karty!"},
        {"", false, false, 0, "Nie rozpoznano karty!"},
        {"$Q1", true, true, 0, "Nie rozpoznano karty!"},
        {"$A1", true, true, 0, "Nie rozpoznano karty!"},
        {"$_P1", true, true, 0, "Nie rozpoznano karty!"},
        {"$_B1", true, true, 0, "Nie rozpoznano karty!"},
        {"$J1", true, true, 0, "Nie rozpoznano karty!"},
        {"$XD1", true, true, 0, "Nie rozpoznano karty!"},
        {"$z1", true, true, 0, "Nie rozpoznano karty!"},
    };
    for (const auto& p : przypadki) {
        // blad is seeded with "stale" so each case proves the message is rewritten, including to
        // empty on success.
        QString blad = "stale";
        const QString kod = QString::fromUtf8(p.kod);
        const int wynik = dm->RozpoznajKod(kod, p.k, p.p, 560, blad);
        EXPECT_EQ(wynik, p.wynik) << p.kod;
        EXPECT_EQ(blad, QString::fromUtf8(p.blad)) << p.kod;
        // Only the recognised kind's query stays open, and only its code is stored in k_kod or
        // p_kod.
        EXPECT_EQ(dm->IBKuracjusz->isOpen(), wynik == 1) << p.kod;
        EXPECT_EQ(dm->IBPracownik->isOpen(), wynik == 2) << p.kod;
        EXPECT_EQ(dm->k_kod, wynik == 1 ? kod : QString()) << p.kod;
        EXPECT_EQ(dm->p_kod, wynik == 2 ? kod : QString()) << p.kod;
        // Each recognition closes only its own kind: reset for the next case.
        dm->IBKuracjusz->close();
        dm->IBPracownik->close();
    }
}

// The checks run in sequence on shared state: recognising an employee does not close the patient
// opened before it. A blocked employee closes IBPracownik and clears p_kod.
TEST_F(KartyTest, OpenPersonIsTheOneRecognised)
{
    QString blad;
    ASSERT_EQ(dm->RozpoznajKod("$Z1", true, true, 560, blad), 1);
    EXPECT_EQ(dm->IBKuracjusz->value("NAZWISKO").toString(), "Kowalska");
    ASSERT_EQ(dm->RozpoznajKod("$9ADMIN02", true, true, 560, blad), 2);
    EXPECT_EQ(dm->IBPracownik->value("ID").toInt(), 2);
    EXPECT_EQ(dm->k_kod, "$Z1") << "an employee card leaves the patient open";
    ASSERT_EQ(dm->RozpoznajKod("STOLOWKA1", true, true, 560, blad), 2);
    EXPECT_EQ(dm->IBPracownik->value("ID").toInt(), 3);
    ASSERT_EQ(dm->RozpoznajKod("KOD4321", true, true, 560, blad), 2);
    EXPECT_EQ(dm->IBPracownik->value("ID").toInt(), 4);
    ASSERT_EQ(dm->RozpoznajKod("$$6", true, true, 560, blad), -2);
    EXPECT_FALSE(dm->IBPracownik->isOpen()) << "a blocked employee is not left open";
    EXPECT_EQ(dm->p_kod, "");
    EXPECT_TRUE(dm->IBPracownikLinie.last().contains(":ID")) << "the last lookup's condition stays";
}

TEST_F(KartyTest, EmployeeCardUseIsRecordedWithPlaceAndStation)
{
    // The station id set here is what the KOMPUTER column receives. It is reset at the end so
    // later tests start without it.
    ustaw_id_stacji_lokalnej("0A-1B-2C-3D-4E-5F");
    const int przed = ileUzyc();
    QString blad;
    // Patients are not allowed here, yet "$$1" is still recognised and adds exactly one row. The
    // row holds SPOSOB "K" and the place 558 passed in.
    ASSERT_EQ(dm->RozpoznajKod("$$1", false, true, 558, blad), 2);
    ASSERT_EQ(ileUzyc(), przed + 1);
    const QVariantList w = sql_wartosc("select ID_OSOBY, TYP_OSOBY, KOMPUTER, SPOSOB, GDZIE from KARTY_UZYCIE "
                                       "order by ID desc rows 1", "", {}).toList();
    ASSERT_EQ(w.size(), 5);
    EXPECT_EQ(w[0].toInt(), 1);
    EXPECT_EQ(w[1].toString(), "P");
    EXPECT_EQ(w[2].toString(), "0A-1B-2C-3D-4E-5F");
    EXPECT_EQ(w[3].toString(), "K");
    EXPECT_EQ(w[4].toInt(), 558);
    // Patients, blocked and unknown employees leave no record.
    for (const char* kod : {"$Z1", "$$5", "$$999", "$Q1"})
        dm->RozpoznajKod(kod, true, true, 560, blad);
    // The count is unchanged from the single row above.
    EXPECT_EQ(ileUzyc(), przed + 1);
    ustaw_id_stacji_lokalnej(QString());
}

TEST_F(KartyTest, LogLinesFollowTheResult)
{
    QString blad;
    // Each log line is the code followed by the result, such as "$Z1 Kuracjusz Kowalska Zofia", or
    // the unrecognised-card message.
    EXPECT_TRUE(dopisanoDoLogu([&] { dm->RozpoznajKod("$", false, false, 560, blad); })
                    .contains("$ Nie rozpoznano karty!"));
    EXPECT_TRUE(dopisanoDoLogu([&] { dm->RozpoznajKod("$Z1", true, true, 560, blad); })
                    .contains("$Z1 Kuracjusz Kowalska Zofia"));
    EXPECT_TRUE(dopisanoDoLogu([&] { dm->RozpoznajKod("$$1", true, true, 560, blad); })
                    .contains("$$1 Pracownik Zielińska Anna"));
    EXPECT_TRUE(dopisanoDoLogu([&] { dm->RozpoznajKod("$Z8888", true, true, 560, blad); })
                    .contains("$Z8888 Nie rozpoznano karty!"));
    // Not both kinds allowed: a failure is not logged.
    EXPECT_FALSE(dopisanoDoLogu([&] { dm->RozpoznajKod("$$6", false, true, 558, blad); }).contains("$$6"));
}

// Oversized, quoted, NUL-bearing and non-Latin codes must give a result of 0 or less, with the
// usual message.
TEST_F(KartyTest, OddAndHugeCodesNeverRaise)
{
    QString blad;
    const QString przypadki[] = {
        "$9" + QString(100000, 'A'), QString(100000, 'x'), "$$" + QString(5000, '1'), "$Z" + QString(5000, '1'),
        "$9'; delete from OPERATORZY; --", "' or 1=1 --", QString::fromLatin1("A\0B", 3), "日本語のカード", "$9日本",
    };
    for (const QString& kod : przypadki) {
        // wynik starts at 99, so a call that throws also fails the check that follows.
        int wynik = 99;
        EXPECT_NO_THROW(wynik = dm->RozpoznajKod(kod, true, true, 560, blad)) << kod.left(20).toStdString();
        EXPECT_LE(wynik, 0) << kod.left(20).toStdString();
        EXPECT_EQ(blad, NieRozpoznano);
    }
    // The operator count stays at the fixture's 11, so the quoted "delete" text was not executed.
    EXPECT_EQ(sql_wartosc("select count(*) from OPERATORZY", "", {}).toInt(), 11);
}

TEST_F(KartyTest, ClosedDatabaseFailsWithoutACrash)
{
    QString blad;
    ASSERT_EQ(dm->RozpoznajKod("$$1", true, true, 560, blad), 2);
    // Closing the database also closes the open employee and clears p_kod, which leaves no rights.
    dm->IBBaza->close();
    EXPECT_FALSE(dm->IBPracownik->isOpen());
    EXPECT_EQ(dm->p_kod, "");
    EXPECT_TRUE(brak_uprawnien({218, 219, 228}));
    // Database errors reach the caller's request handler; nobody is left open.
    for (const char* kod : {"$$1", "$Z1", "$9ADMIN02", "KOD4321"}) {
        // Codes that need the database raise fb::Error after the database closes. Neither person
        // query is left open afterwards.
        EXPECT_THROW(dm->RozpoznajKod(kod, true, true, 560, blad), fb::Error) << kod;
        EXPECT_FALSE(dm->IBPracownik->isOpen());
        EXPECT_FALSE(dm->IBKuracjusz->isOpen());
    }
    // Codes decided without the database still answer.
    EXPECT_EQ(dm->RozpoznajKod("$Q1", true, true, 560, blad), 0);
    EXPECT_EQ(dm->RozpoznajKod("$$1", true, false, 560, blad), -2);
    QChar typ;
    EXPECT_EQ(dekoduj_kod(nullptr, "$J1", typ), -1);
    EXPECT_EQ(typ, 'N');
}

// ---------- rights ----------

TEST_F(KartyTest, RightsOfTheOpenEmployee)
{
    // brak is true when the open employee holds none of the listed rights. For example, "$$1" has
    // 219 and 228 but neither 1 nor 218. An empty list is always true.
    struct Przypadek {
        const char* kod;
        QList<int> prawa;
        bool brak;
    };
    const Przypadek przypadki[] = {
        {"$$1", {228}, false},     {"$$1", {219}, false},         {"$$1", {1, 218}, true},
        {"$$1", {218, 219, 228}, false}, {"$$2", {1, 218}, false}, {"$$2", {218, 143}, false},
        {"$$2", {228}, true},      {"$$3", {218, 143}, false},    {"$$4", {1, 218, 143, 219, 228}, true},
        {"$$10", {1}, false},      {"$$1", {}, true},
    };
    // With no employee open, every list counts as missing.
    EXPECT_TRUE(brak_uprawnien({1, 218})) << "nobody open";
    for (const auto& p : przypadki) {
        QString blad;
        ASSERT_EQ(dm->RozpoznajKod(p.kod, true, true, 560, blad), 2) << p.kod;
        EXPECT_EQ(brak_uprawnien(p.prawa), p.brak) << p.kod << " " << p.prawa.size();
    }
    QString blad;
    // A blocked employee is closed, so the rights seen through the previous open employee are
    // gone.
    dm->RozpoznajKod("$$5", true, true, 560, blad); // blocked: closed again
    EXPECT_TRUE(brak_uprawnien({228}));
}

// ---------- the private texts ----------

TEST_F(KartyTest, EveryPrivateStatementPrepares)
{
    // Each text is only prepared in a read-only transaction. This checks its syntax and names
    // against the schema without running it.
    auto przygotuj = [](const QString& sql) {
        auto tr = utworz_transakcje(fb::TransactionKind::ReadOnly);
        ASSERT_TRUE(tr);
        fb::Statement s(tr.get());
        s.setSql(sql);
        EXPECT_NO_THROW(s.prepare()) << sql.toStdString();
    };
    // The employee query is rebuilt by replacing its last line with each lookup condition in turn.
    QStringList linie = dm->IBPracownikLinie;
    for (const char* warunek : {"pracownik_po_id", "pracownik_po_kodzie", "pracownik_po_skrocie"}) {
        ASSERT_FALSE(tekst_prywatny(warunek).isEmpty()) << warunek;
        linie.last() = tekst_prywatny(warunek);
        przygotuj(linie.join('\n'));
    }
    przygotuj(tekst_prywatny("uzycie_karty"));
    // The rights text is joined with CRLF and given a closing condition, so it must prepare with
    // Windows line ends too.
    przygotuj(tekst_prywatny("prawa_poczatek").split('\n').join("\r\n") + "\r\n      P.ID_PRAWA in (1,218) rows 1");
    przygotuj(SqlKolejkaKuracjusz);
    przygotuj(SqlSpaDochodzacyKod);
    // The card-use statement takes exactly the five names, in their order.
    auto tr = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    fb::Statement s(tr.get());
    s.setSql(tekst_prywatny("uzycie_karty"));
    s.prepare();
    // The card-use parameters must match the ';'-separated name list exactly, order included.
    EXPECT_EQ(s.paramNames(), tekst_prywatny("uzycie_karty_nazwy").split(';'));
    for (const char* tekst : {"blokada_C", "blokada_U", "blokada_T"})
        EXPECT_FALSE(tekst_prywatny(tekst).isEmpty()) << tekst;
}

TEST(TekstyPrywatne, BuiltInCopiesMatchTheFile)
{
    // The statements file in the source tree must carry the same texts as the built-in copies,
    // including the employee and RFID queries.
    QFile f(QStringLiteral(KIOSK_SOURCE_DIR_DEFAULT "/db/kiosk_statements.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto plik = czytaj_teksty_prywatne(QString::fromUtf8(f.readAll()));
    const auto wbudowane = wbudowane_teksty_prywatne();
    for (auto it = wbudowane.cbegin(); it != wbudowane.cend(); ++it)
        EXPECT_EQ(plik.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(plik.value("IBPracownik"), sql_teksty::IBPracownik);
    EXPECT_EQ(plik.value("IBRFID"), sql_teksty::IBRFID);
}

TEST(TekstyPrywatne, FileFormatAndReplacement)
{
    const auto wpisy = czytaj_teksty_prywatne("comment\r\n--@ A\r\nline 1\r\nline 2\r\n\r\n  \r\n--@ B\r\n--@ C\nx");
    EXPECT_EQ(wpisy.size(), 3);
    EXPECT_EQ(wpisy.value("A"), "line 1\nline 2");
    EXPECT_EQ(wpisy.value("B"), "");
    EXPECT_EQ(wpisy.value("C"), "x");

    QTemporaryDir dir;
    const QString sciezka = dir.filePath("resort.sql");
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("--@ blokada_U\nUrlop – wróć później!\n--@ blokada_C\n\n");
    f.close();
    {
        // KIOSK_STATEMENTS names the override file, which takes effect only after
        // przeladuj_teksty_prywatne.
        EnvGuard env("KIOSK_STATEMENTS", sciezka.toUtf8());
        przeladuj_teksty_prywatne();
        EXPECT_EQ(tekst_prywatny("blokada_U"), "Urlop – wróć później!");
        EXPECT_EQ(tekst_prywatny("blokada_C"), "Jesteś na zwolnieniu lekarskim!") << "an empty entry keeps the built-in";
        EXPECT_EQ(tekst_prywatny("blokada_T"), "Nie ma Cię w grafiku pracy!");
    }
    {
        // A missing override file leaves the built-in texts in use.
        EnvGuard env("KIOSK_STATEMENTS", dir.filePath("missing.sql").toUtf8());
        przeladuj_teksty_prywatne();
        EXPECT_EQ(tekst_prywatny("blokada_U"), "Jesteś na urlopie!");
    }
    // The texts are reloaded after the guard restores the environment, so later tests see the
    // built-in texts.
    przeladuj_teksty_prywatne();
}

} // namespace
