/*
 * Tests stock-out (RW) issuing against the demo warehouses: `wystaw_rw` writes the header and
 * lines, lowers stock, adds a booking row and releases its `MAG_SPIS` warehouse locks, and
 * `modyfikuj_magazyn` books one document or basket position. Other tests cover the lock and
 * savepoint helpers, `limit_koszyka` and `magazyny_towarow`. The fixture sets the local station
 * and opens a read-committed transaction `t` for each test, then clears both afterwards. `stan`
 * and `wiersze` read through `t`, so they see its uncommitted writes, while `aktywne_magazyny`
 * uses a separate transaction to see the locks another transaction would meet. Some tests open a
 * second connection to the same database copy to act as another station.
 */
#include "data/bazy_operacje.h"
#include "stock/magazyn.h"
#include "stock/unikat.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// The local station set in SetUp; RW_NAG.KOMPUTER and the lock rows carry it.
const QString kStacja = QStringLiteral("AA-BB-CC-00-00-09");
const QString kInnaStacja = QStringLiteral("AA-BB-CC-00-00-01");
// Expected error when a warehouse holds too little for a treatment.
const QString kBrak = QStringLiteral("Brak wystarczającej ilości towarów na magazynie!");
// Expected error when a warehouse lock cannot be taken.
const QString kBlokada = QStringLiteral("Błąd blokowania magazynu!");

// Demo: warehouse 1 (series RWSPA) holds items 1 (10) and 2 (100); warehouse 2 (RWKOS) items
// 3 (1), 4 (2) and 5 (0). Performed treatments: 1 and 5 use items 1 (3) and 2 (2); 2 uses
// item 2 (1) and item 3 (2, short); 3 uses nothing; 4 uses items 4 (5) and 5 (1), both "T".
class MagazynTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        // The station is set before the transaction opens, so documents and locks written in `t`
        // record `kStacja`.
        ustaw_id_stacji_lokalnej(kStacja);
        t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
        ASSERT_TRUE(t);
    }
    void TearDown() override
    {
        // `t` is released before the base teardown runs, so it never outlives the fixture's
        // database.
        t.reset();
        ustaw_id_stacji_lokalnej(QString());
        BazaTest::TearDown();
    }
    static QString jeden(fb::Transaction* tr, const QString& sql)
    {
        fb::Statement s(tr);
        s.setSql(sql);
        s.execute();
        // A missing row gives "-", which keeps it apart from an empty text; for example stan(999)
        // returns "-".
        return s.eof() ? QStringLiteral("-") : s.text(0);
    }
    // Returns one string per row with the fields joined by '|'; NULL becomes "null" and
    // surrounding blanks are trimmed.
    static QStringList wiersze(fb::Transaction* tr, const QString& sql)
    {
        fb::Statement s(tr);
        s.setSql(sql);
        s.execute();
        QStringList w;
        for (; !s.eof(); s.next()) {
            QStringList pola;
            for (int i = 0; i < s.columnCount(); ++i)
                pola << (s.isNull(i) ? QStringLiteral("null") : s.text(i).trimmed());
            w << pola.join('|');
        }
        return w;
    }
    // ILOSC is read through `t` with four decimals, for example "10.0000", so bookings not yet
    // committed already show.
    QString stan(int towar) { return jeden(t.get(), QString("select ILOSC from MAGAZYN where ID = %1").arg(towar)); }
    QStringList aktywne_magazyny()
    {
        // A separate read-only transaction sees only the lock rows other transactions can see; an
        // empty list means every warehouse lock was released.
        auto tr = utworz_transakcje(fb::TransactionKind::ReadOnly);
        return wiersze(tr.get(), "select ID_DOK || '@' || MAC from UNIKATY_AKTYWNE where UNIKAT = 'MAG_SPIS'");
    }
    // The fixture's read-committed transaction; tests that commit or roll back call start() on it
    // again before going on.
    std::unique_ptr<fb::Transaction> t;
};

TEST_F(MagazynTest, IssueWritesNumbersAndBooksTheDocument)
{
    // Preset to "x" to prove that a successful issue clears the error text.
    QString blad = "x";
    wystaw_rw(t.get(), 1, "Wójcik", 3, blad);
    EXPECT_EQ(blad, QString());
    // Treatment 1 takes 3 of item 1 and 2 of item 2: 10 - 3 = 7 and 100 - 2 = 98.
    EXPECT_EQ(stan(1), "7.0000");
    EXPECT_EQ(stan(2), "98.0000");
    // The header gets number 1 in series RWSPA, a description built from the treatment and
    // patient, the operator as both POBRAL and WYDAL, the station, and the current year and month.
    EXPECT_EQ(wiersze(t.get(), "select NR, SERIA, OPIS, POBRAL, WYDAL, KOMPUTER, RODZAJ, FIRMA, LIM_IL, LIM_KW, "
                               "ROK = extract(year from localtimestamp), MIESIAC = extract(month from "
                               "localtimestamp) from RW_NAG"),
              QStringList{"1|RWSPA|Wykonanie zabiegu Masaż relaksacyjny dla Zofia Kowalska.|Wójcik|Wójcik|" + kStacja +
                          "|N|1|1.00|1.00|true|true"});
    EXPECT_EQ(wiersze(t.get(), "select ID_MAG, TYP, NAZWA, NUMER, VAT_SPRZ_OPIS, J_M, ILOSC, KONTO_5, K_MAGAZYNOWE, "
                               "CENA, ZAKSIEGOWANA from RW_POZ order by ID_MAG"),
              (QStringList{"1|M|Olejek do masażu lawendowy|OL-001|23%|ml|3.0000|501-01|310-01|0.3500|T",
                           "2|M|Ręcznik jednorazowy|RJ-002|23%|szt|2.0000|501-01|310-01|0.8000|T"}));
    // Exactly one booking row points at the header.
    EXPECT_EQ(jeden(t.get(), "select count(*) from RW_BUFOR B join RW_NAG N on N.ID = B.ID_NAG"), "1");
    EXPECT_TRUE(aktywne_magazyny().isEmpty()); // the lock object of the issue is gone
    // Committed so the next issue, in a new transaction, sees number 1 as taken.
    t->commit();

    // the next document of the series in the month: number 2; the person of a reservation
    t->start();
    wystaw_rw(t.get(), 5, "Lis", 5, blad);
    EXPECT_EQ(blad, QString());
    EXPECT_EQ(wiersze(t.get(), "select NR, OPIS from RW_NAG order by NR"),
              (QStringList{"1|Wykonanie zabiegu Masaż relaksacyjny dla Zofia Kowalska.",
                           "2|Wykonanie zabiegu Masaż relaksacyjny dla Zbigniew Michalski."}));
    // Treatment 5 also takes 3 of item 1: 7 - 3 = 4.
    EXPECT_EQ(stan(1), "4.0000");
}

TEST_F(MagazynTest, WhatIsIssuedFollowsStockAndFlags)
{
    struct Przypadek {
        const char* nazwa;
        int id_zab;
        QString blad;
        QStringList pozycje; // ID_MAG|ILOSC of the lines written
        QStringList stany;   // items 1..5 afterwards
    };
    // Each case runs on fresh demo stock because the loop rolls back after it. In case 4, item 4
    // holds 2 of the 5 required, so 2 are issued; item 5 holds 0, so it gets no line. In case 2,
    // item 2 is issued (100 → 99), then item 3 needs 2 but holds 1: the error is returned and the
    // first warehouse's line remains.
    const Przypadek przypadki[] = {
        {"no materials", 3, "", {}, {"10.0000", "100.0000", "1.0000", "2.0000", "0.0000"}},
        {"\"T\" materials: 2 of 5 required, none of an empty item", 4, "", {"4|2.0000"},
         {"10.0000", "100.0000", "1.0000", "0.0000", "0.0000"}},
        {"second warehouse short: the first stays issued", 2, kBrak, {"2|1.0000"},
         {"10.0000", "99.0000", "1.0000", "2.0000", "0.0000"}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QString blad;
        wystaw_rw(t.get(), p.id_zab, "Wójcik", 3, blad);
        EXPECT_EQ(blad, p.blad);
        EXPECT_EQ(wiersze(t.get(), "select ID_MAG, ILOSC from RW_POZ order by ID_MAG"), p.pozycje);
        QStringList stany;
        for (int i = 1; i <= 5; ++i)
            stany << stan(i);
        EXPECT_EQ(stany, p.stany);
        EXPECT_TRUE(aktywne_magazyny().isEmpty());
        // Undoes the case's header, lines and stock changes before the next case.
        t->rollback();
        t->start();
    }
}

TEST_F(MagazynTest, LongDescriptionIsCutAt130Characters)
{
    fb::Statement s(t.get());
    s.setSql("update KOMERCJA_ZABIEGI set NAZWA = :N where ID = 1");
    s.setParam("N", QString(100, QChar(0x0141))); // "Ł" x 100
    s.execute();
    QString blad;
    wystaw_rw(t.get(), 1, "Wójcik", 3, blad);
    EXPECT_EQ(blad, QString());
    const QString opis = jeden(t.get(), "select OPIS from RW_NAG");
    // 100 × "Ł" plus the "Wykonanie zabiegu " prefix and patient name exceed 130 characters, so
    // the description is cut to exactly 130.
    EXPECT_EQ(opis.size(), 130);
    EXPECT_TRUE(opis.startsWith("Wykonanie zabiegu ŁŁŁ"));
}

TEST_F(MagazynTest, FailedBookingLeavesNothingOfTheDocument)
{
    // another station has changed item 2 and not committed: its booking here conflicts
    auto inna = testy::polacz(kopia->sciezka());
    // The other station's transaction stays open until the test ends, so its uncommitted change to
    // item 2 keeps conflicting.
    fb::Transaction obca(inna.get(), fb::TransactionKind::ReadCommitted);
    obca.start();
    fb::Statement zmiana(&obca);
    zmiana.setSql("update MAGAZYN set ILOSC = ILOSC + 1 where ID = 2");
    zmiana.execute();

    QString blad;
    wystaw_rw(t.get(), 1, "Wójcik", 3, blad);
    // The error names the item whose booking failed. The header, the lines and the earlier booking
    // of item 1 are all rolled back.
    EXPECT_EQ(blad, QStringLiteral("Błąd zmiany stanów magazynowych: Ręcznik jednorazowy"));
    EXPECT_EQ(stan(1), "10.0000"); // item 1 was booked first, then undone
    EXPECT_EQ(jeden(t.get(), "select count(*) from RW_NAG"), "0");
    EXPECT_EQ(jeden(t.get(), "select count(*) from RW_POZ"), "0");
    EXPECT_TRUE(aktywne_magazyny().isEmpty());
}

TEST_F(MagazynTest, BookingRefusesStockBelowZero)
{
    // the shortage check reads the stock before the lock; the booking checks it again
    fb::Statement s(t.get());
    // A hand-made document whose one line takes 2 of item 3, which holds only 1.
    s.setSql("insert into RW_NAG (ID, NR, SERIA, ROK, MIESIAC) values (1, 1, 'X', 2026, 1)");
    s.execute();
    s.setSql("insert into RW_POZ (ID, ID_NAG, ID_MAG, ILOSC) values (1, 1, 3, 2)");
    s.execute();
    // Booking would drive the stock below zero, so it is refused and item 3 stays at 1.
    EXPECT_FALSE(modyfikuj_magazyn(t.get(), 'R', 1, -1));
    EXPECT_EQ(stan(3), "1.0000");
    s.setSql("update RW_POZ set ILOSC = 1 where ID = 1");
    s.execute();
    // With a quantity of 1, the booking passes and stock goes from 1 to 0.
    EXPECT_TRUE(modyfikuj_magazyn(t.get(), 'R', 1, -1));
    EXPECT_FALSE(modyfikuj_magazyn(t.get(), 'R', 1, -1)); // booked once only
    EXPECT_EQ(stan(3), "0.0000");
    // An unknown document number and an unknown document kind are both refused.
    EXPECT_FALSE(modyfikuj_magazyn(t.get(), 'R', 999, -1));
    EXPECT_FALSE(modyfikuj_magazyn(t.get(), 'X', 1, -1));
}

TEST_F(MagazynTest, BasketPositionBooksItsChangeOnce)
{
    fb::Statement s(t.get());
    // Basket position 3 is tied to item 2.
    s.setSql("update KURACJUSZE_KOSZYK set ID_MAG = 2 where ID = 3"); // 3 bottles
    s.execute();
    EXPECT_TRUE(modyfikuj_magazyn(t.get(), 'L', 3, -1));
    EXPECT_EQ(stan(2), "97.0000");
    // A repeated call still succeeds but changes nothing, because the position was already booked.
    EXPECT_TRUE(modyfikuj_magazyn(t.get(), 'L', 3, -1));
    EXPECT_EQ(stan(2), "97.0000");
    s.setSql("update KURACJUSZE_KOSZYK set ILOSC = 1 where ID = 3");
    s.execute();
    EXPECT_TRUE(modyfikuj_magazyn(t.get(), 'L', 3, -1));
    // After the quantity changes from 3 to 1, only the difference is booked: 97 + 2 = 99.
    EXPECT_EQ(stan(2), "99.0000");
}

TEST_F(MagazynTest, WarehouseLockedElsewhereRefusesTheIssue)
{
    auto inna = testy::polacz(kopia->sciezka());
    TUnikat obcy(inna.get());
    // Station A holds the lock on warehouse 1; its transaction stays open while `obcy` lives.
    ASSERT_TRUE(obcy.Dodaj("MAG_SPIS", 1, -1, 0));

    QString blad;
    wystaw_rw(t.get(), 1, "Wójcik", 3, blad);
    // The issue fails with the lock error and writes neither a header nor any stock change.
    EXPECT_EQ(blad, kBlokada);
    EXPECT_EQ(jeden(t.get(), "select count(*) from RW_NAG"), "0");
    EXPECT_EQ(stan(1), "10.0000");
}

TEST_F(MagazynTest, TwoStationsIssuingAtOnceNeverShareANumber)
{
    fb::Statement zapas(t.get());
    // Enough of item 1 for four issues of 3 each.
    zapas.setSql("update MAGAZYN set ILOSC = 100 where ID = 1"); // enough for four issues
    zapas.execute();
    t->commit();
    t->start();
    auto inna = testy::polacz(kopia->sciezka());
    fb::Transaction ta(inna.get(), fb::TransactionKind::ReadCommitted);

    // A keeps its warehouse lock until it has committed: B is refused meanwhile
    {
        TUnikat blokady_a(inna.get());
        ta.start();
        QString blad_a;
        // Passing its own lock object keeps A's warehouse lock after the issue returns;
        // `blokady_a` lives until the end of this block.
        wystaw_rw(&ta, 1, "Wójcik", 3, blad_a, &blokady_a);
        ASSERT_EQ(blad_a, QString());
        QString blad_b;
        wystaw_rw(t.get(), 5, "Lis", 5, blad_b);
        EXPECT_EQ(blad_b, kBlokada);
        // B rolls back its refused attempt, then A commits and its lock object goes out of scope
        // at the closing brace.
        t->rollback();
        ta.commit();
    }
    t->start();
    QString blad;
    wystaw_rw(t.get(), 5, "Lis", 5, blad);
    EXPECT_EQ(blad, QString());
    // B's issue follows A's committed number 1.
    EXPECT_EQ(wiersze(t.get(), "select NR from RW_NAG order by NR"), (QStringList{"1", "2"}));
    t->commit();

    // A's own lock goes when the issue returns, before A commits: B reads the same maximum,
    // and the key on the number makes B's issue fail instead of writing a duplicate
    ta.start();
    QString blad_a;
    wystaw_rw(&ta, 1, "Wójcik", 3, blad_a);
    ASSERT_EQ(blad_a, QString());
    t->start();
    wystaw_rw(t.get(), 5, "Lis", 5, blad);
    // A's number 3 is not yet committed, so B computes the same next number; the unique key
    // rejects B's header and the general issue error comes back.
    EXPECT_EQ(blad, QStringLiteral("Błąd przy wystawianiu RW!"));
    t->rollback();
    ta.commit();
    t->start();
    wystaw_rw(t.get(), 5, "Lis", 5, blad);
    EXPECT_EQ(blad, QString());
    // After A commits, B's retry gets number 4.
    EXPECT_EQ(wiersze(t.get(), "select NR from RW_NAG order by NR"), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(MagazynTest, KeyRefusesADuplicateNumber)
{
    fb::Statement s(t.get());
    s.setSql("insert into RW_NAG (ID, NR, SERIA, ROK, MIESIAC) values (:ID, 7, 'RWSPA', 2026, 3)");
    s.setParam("ID", 1);
    s.execute();
    s.setParam("ID", 2);
    // The same number, series, year and month is a duplicate, so the key raises an error.
    EXPECT_THROW(s.execute(), fb::Error);
    s.setSql("insert into RW_NAG (ID, NR, SERIA, ROK, MIESIAC) values (3, 7, 'RWSPA', 2026, 4)");
    EXPECT_NO_THROW(s.execute()); // numbers run per month
}

TEST_F(MagazynTest, LockAndUnlockWarehousesAroundBookings)
{
    TUnikat u(dm->IBBaza);
    // Warehouses are passed as {2, 1}; both get locked and both appear as held by this station.
    ASSERT_TRUE(zablokuj_magazyny(t.get(), {2, 1}, u));
    EXPECT_EQ(aktywne_magazyny(), (QStringList{"1@" + kStacja, "2@" + kStacja}));
    fb::Statement s(t.get());
    s.setSql("update MAGAZYN set ILOSC = 0");
    s.execute();
    // Rolls back to the savepoint taken when locking, which undoes the update (item 1 is 10
    // again), and releases the locks.
    odblokuj_magazyn(t.get(), u);
    EXPECT_EQ(stan(1), "10.0000");
    EXPECT_TRUE(aktywne_magazyny().isEmpty());
    // without a savepoint to go back to, the error reaches the caller
    TUnikat v(dm->IBBaza);
    auto t2 = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    // `t2` has no savepoint to roll back to, so odblokuj_magazyn throws.
    EXPECT_THROW(odblokuj_magazyn(t2.get(), v), fb::Error);
    // the savepoint fails on a transaction that is not running: the lock is given back
    auto t3 = std::make_unique<fb::Transaction>(dm->IBBaza, fb::TransactionKind::ReadCommitted);
    // `t3` was never started, so the savepoint fails; zablokuj_magazyn returns false and `v` holds
    // no lock afterwards.
    EXPECT_FALSE(zablokuj_magazyn(t3.get(), 1, v));
    EXPECT_FALSE(v.Antywny());
}

TEST_F(MagazynTest, BasketLimit)
{
    struct Przypadek {
        const char* nazwa;
        QString zmiana;
        int kuracjusz;
        QString limit;
    };
    // The cases share one transaction and run in order, so each update stays in force for the
    // later cases. The result is the limit minus the basket value, for example 500 - 9.60 = 490.40
    // and 100 - 77 = 23. A limit below the basket value gives 0, a blocked basket gives -1, and no
    // limit or no patient gives 0.
    const Przypadek przypadki[] = {
        {"limit 500, 9.60 in the basket", "", 4, "490.4000"},
        {"no such patient", "", 999, "0.0000"},
        {"no limit", "", 1, "0.0000"},
        {"blocked basket", "update KURACJUSZE set BLOKUJ_KOSZYK = 'T' where ID = 4", 4, "-1.0000"},
        {"limit 50, 77 in the basket", "update KURACJUSZE set LIMIT_KOSZYKA = 50 where ID = 1", 1, "0.0000"},
    {"limit 100, 77 in the basket", "update KURACJUSZE set LIMIT_KOSZYKA = 100 where ID = 1", 1, "23.0000"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        if (!p.zmiana.isEmpty()) {
            fb::Statement s(t.get());
            s.setSql(p.zmiana);
            s.execute();
        }
        EXPECT_EQ(limit_koszyka(t.get(), p.kuracjusz).toString(), p.limit);
    }
    // A null transaction gives 0 rather than a query.
    EXPECT_EQ(limit_koszyka(nullptr, 4).toString(), "0.0000");
}

TEST_F(MagazynTest, WarehousesOfItems)
{
    QList<int> m = magazyny_towarow(t.get(), {4, 1, 3, 2, 5});
    // Sorted before comparing so the result's order does not matter; items 1–5 come from
    // warehouses 1 and 2, each listed once.
    sortuj_liczby(m);
    EXPECT_EQ(m, (QList<int>{1, 2})); // each warehouse once
    EXPECT_TRUE(magazyny_towarow(t.get(), {}).isEmpty());
    // An empty input or an unknown item both give an empty list.
    EXPECT_TRUE(magazyny_towarow(t.get(), {999}).isEmpty());
}

} // namespace
