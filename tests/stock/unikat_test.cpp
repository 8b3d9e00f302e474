/*
 * Tests the `TUnikat` lock object from two stations on one database. A lock row lives in the
 * holder's uncommitted transaction, so other stations see it only through UNIKATY_AKTYWNE, and it
 * disappears when that transaction ends. `Dodaj` takes a lock name, document numbers, an operator
 * and a wait in seconds. A refused attempt retries through an injectable pause and stop predicate,
 * then leaves the holder's station description, operator and message to read. The fixture commits
 * station descriptions, opens station A's connection, and makes the data module's connection
 * station B. The file also tests the savepoint helpers and `sortuj_liczby`.
 */
#include "data/bazy_operacje.h"
#include "stock/unikat.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Station A has a description row; `kStacjaBezOpisu`'s description equals its own identifier;
// station B is the local station.
const QString kStacjaA = QStringLiteral("AA-BB-CC-00-00-01");
const QString kStacjaBezOpisu = QStringLiteral("AA-BB-CC-00-00-02");
const QString kStacjaB = QStringLiteral("AA-BB-CC-00-00-09");

// Two stations on one database: the data module's connection is station B, `inna` is station A.
class UnikatTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        inna = testy::polacz(kopia->sciezka());
        // Committed through `wykonaj` so both connections can see the description rows.
        wykonaj("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('" + kStacjaA + "', 'Recepcja SPA – terminal')");
        wykonaj("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('" + kStacjaBezOpisu + "', '" + kStacjaBezOpisu +
                "')");
        ustaw_id_stacji_lokalnej(kStacjaB);
    }
    void TearDown() override
    {
        ustaw_id_stacji_lokalnej(QString());
        inna.reset();
        BazaTest::TearDown();
    }
    static void wykonaj(const QString& sql)
    {
        // Each statement commits in its own transaction, so the rows it writes are visible to
        // every connection.
        NowySql s = nowy_sql(fb::TransactionKind::ReadCommitted);
        s->setSql(sql);
        s->execute();
        s.transakcja()->commit();
    }
    // Station A's lock; the station identifier is read when the lock is taken.
    std::unique_ptr<TUnikat> zablokuj_jako(const QString& stacja, const QString& unikat, int id_dok, int oper)
    {
        // The station is switched only while the lock is taken, then set back to B, so later locks
        // in the test belong to B. EXPECT rather than ASSERT still returns the object when the
        // lock fails.
        ustaw_id_stacji_lokalnej(stacja);
        auto u = std::make_unique<TUnikat>(inna.get());
        const bool ok = u->Dodaj(unikat, id_dok, oper, 0);
        ustaw_id_stacji_lokalnej(kStacjaB);
        EXPECT_TRUE(ok);
        return u;
    }
    // Station B's lock object, its pauses counted instead of slept.
    std::unique_ptr<TUnikat> stacja_b()
    {
        auto u = std::make_unique<TUnikat>(dm->IBBaza);
        // Pauses only increment `czekania` and never sleep, and the stop predicate never fires, so
        // retry counts are exact and tests run fast.
        u->ustaw_czekanie([this](int) { ++czekania; });
        u->ustaw_przerwij([] { return false; });
        return u;
    }
    // What a third transaction sees as held now.
    static QStringList aktywne(const QString& unikat)
    {
        // A third, read-only transaction lists held documents as ID_DOK@MAC, ordered by document.
        NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
        s->setSql("select ID_DOK, MAC from UNIKATY_AKTYWNE where UNIKAT = :U order by ID_DOK");
        s->setParam("U", unikat);
        s->execute();
        QStringList w;
        for (; !s->eof(); s->next())
            w << s->text(0) + "@" + s->text(1);
        return w;
    }
    static int liczba(const QString& sql)
    {
        NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
        s->setSql(sql);
        s->execute();
        return s->value(0).toInt();
    }
    std::unique_ptr<fb::Connection> inna;
    int czekania = 0;
};

TEST_F(UnikatTest, LockHeldElsewhereIsRefusedAfterTheWaitAndNamesTheHolder)
{
    auto a = zablokuj_jako(kStacjaA, "KUR_SPRZ", 4, 3);
    auto b = std::make_unique<TUnikat>(dm->IBBaza);
    // A 50 ms retry interval with real sleeps inside a one-second wait.
    b->ustaw_odstep(50);
    b->ustaw_czekanie([this](int ms) {
        ++czekania;
        QThread::msleep(ms);
    });
    QElapsedTimer zegar;
    zegar.start();
    EXPECT_FALSE(b->Dodaj("KUR_SPRZ", 4, 3, 1));
    EXPECT_GE(zegar.elapsed(), 1000);
    // Roughly 1000 / 50 = 20 pauses fit in the second; the range allows for timing slack.
    EXPECT_GE(czekania, 5);   // retried throughout the second
    EXPECT_LE(czekania, 25);
    EXPECT_FALSE(b->Antywny()); // nothing of B stays behind
    EXPECT_EQ(b->Komputer(), QStringLiteral("Recepcja SPA – terminal"));
    // Operator 3 of the holder is resolved to a person's name for the message.
    EXPECT_EQ(b->Kto(), QStringLiteral("Wójcik Halina"));
    EXPECT_EQ(b->Komunikat("Kuracjusz obsługiwany w innym miejscu!"),
              QStringLiteral("Kuracjusz obsługiwany w innym miejscu! odbywa się na Recepcja SPA – terminal\r\n"
                             "przez: Wójcik Halina !"));
    EXPECT_EQ(aktywne("KUR_SPRZ"), QStringList{"4@" + kStacjaA});
}

TEST_F(UnikatTest, ZeroSecondsTriesOnceOrTwice)
{
    auto a = zablokuj_jako(kStacjaA, "KOL_ED", 7, 0);
    auto b = stacja_b();
    // With a wait of 0 seconds, the attempt is refused after at most one pause.
    EXPECT_FALSE(b->Dodaj("KOL_ED", 7, 0, 0));
    EXPECT_LE(czekania, 1);
}

TEST_F(UnikatTest, MessageNamesWhatIsKnownOfTheHolder)
{
    struct Przypadek {
        const char* nazwa;
        QString stacja;
        int oper;
        QString komunikat;
    };
    // With a station description that differs from its identifier, the description is shown;
    // otherwise the text says "innym komputerze". The operator line is added only when the
    // operator is known.
    const Przypadek przypadki[] = {
        {"described station, known operator", kStacjaA, 1,
         "Edycja osoby w kolejce odbywa się na Recepcja SPA – terminal\r\nprzez: Zielińska Anna !"},
        {"description equal to the identifier, unknown operator", kStacjaBezOpisu, 0,
         "Edycja osoby w kolejce odbywa się na innym komputerze !"},
        {"station without a description, known operator", "AA-BB-CC-00-00-77", 3,
         "Edycja osoby w kolejce odbywa się na innym komputerze\r\nprzez: Wójcik Halina !"},
    };
    int dok = 100;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each case locks a new document number under a different station and operator.
        auto a = zablokuj_jako(p.stacja, "KOL_ED", ++dok, p.oper);
        auto b = stacja_b();
        EXPECT_FALSE(b->Dodaj("KOL_ED", dok, 0, 0));
        EXPECT_EQ(b->Komunikat("Edycja osoby w kolejce"), p.komunikat);
    }
    // A lock object that was never refused gives the generic message.
    TUnikat pusty(dm->IBBaza);
    EXPECT_EQ(pusty.Komunikat("Edycja osoby w kolejce"),
              QStringLiteral("Edycja osoby w kolejce odbywa się na innym komputerze !"));
}

TEST_F(UnikatTest, ReleasedLockCanBeTakenByAnotherStation)
{
    auto a = zablokuj_jako(kStacjaA, "MAG_SPIS", 1, -1);
    EXPECT_TRUE(a->Antywny());
    a->Zwolnij();
    EXPECT_FALSE(a->Antywny());
    auto b = stacja_b();
    EXPECT_TRUE(b->Dodaj("MAG_SPIS", 1, -1, 0));
    EXPECT_EQ(aktywne("MAG_SPIS"), QStringList{"1@" + kStacjaB});
    // Destroying `b` releases its lock, so station A can take the same document again.
    b.reset(); // the destructor releases
    EXPECT_TRUE(aktywne("MAG_SPIS").isEmpty());
    auto c = zablokuj_jako(kStacjaA, "MAG_SPIS", 1, -1);
    EXPECT_TRUE(c->Antywny());
}

TEST_F(UnikatTest, ActiveLocksSeeOtherStationsUncommittedRowsOnlyWhileTheyLive)
{
    auto a = zablokuj_jako(kStacjaA, "KUR_SPRZ", 2, 3);
    // the row itself is uncommitted: invisible in UNIKATY, visible through the view
    EXPECT_EQ(liczba("select count(*) from UNIKATY where UNIKAT = 'KUR_SPRZ'"), 0);
    EXPECT_EQ(aktywne("KUR_SPRZ"), QStringList{"2@" + kStacjaA});
    auto b = stacja_b();
    // SprawdzAntywny reports the lock held elsewhere and fills in the holder's station without
    // taking a lock itself.
    EXPECT_TRUE(b->SprawdzAntywny("KUR_SPRZ", 2));
    EXPECT_EQ(b->Komputer(), QStringLiteral("Recepcja SPA – terminal"));
    EXPECT_FALSE(b->Antywny());

    // B holds a lock of its own, so its transaction lives on after its refused attempt
    EXPECT_TRUE(b->Dodaj("KUR_SPRZ", 1, 3, 0));
    EXPECT_FALSE(b->Dodaj("KUR_SPRZ", 2, 3, 0));
    EXPECT_TRUE(b->Antywny());

    // Rolling back A's transaction removes its lock row; only B's lock on document 1 remains.
    a->transakcja()->rollback(); // what a crashed station's server does
    // a refused attempt must not leave B listed as the holder
    EXPECT_EQ(aktywne("KUR_SPRZ"), QStringList{"1@" + kStacjaB});
    // Document 2 is now free, so the check fails and B can take it.
    EXPECT_FALSE(b->SprawdzAntywny("KUR_SPRZ", 2));
    EXPECT_TRUE(b->Dodaj("KUR_SPRZ", 2, 3, 0));
}

TEST_F(UnikatTest, NegativeSecondsRetryUntilTakenOrStopped)
{
    auto a = zablokuj_jako(kStacjaA, "KUR_SPRZ", 5, 3);
    {
        auto b = stacja_b();
        int pytania = 0;
        b->ustaw_przerwij([&] { return ++pytania >= 3; });
        // A negative wait retries with no time limit. The predicate stops the third time it is
        // asked, after two pauses.
        EXPECT_FALSE(b->Dodaj("KUR_SPRZ", 5, 3, -1));
        EXPECT_EQ(pytania, 3);
        EXPECT_EQ(czekania, 2);
        EXPECT_EQ(b->Komputer(), QStringLiteral("Recepcja SPA – terminal"));
    }
    {
        czekania = 0;
        auto b = std::make_unique<TUnikat>(dm->IBBaza);
        b->ustaw_czekanie([&](int) {
            // A's lock is released during the fourth pause, so the next attempt succeeds.
            if (++czekania == 4)
                a->Zwolnij();
        });
        EXPECT_TRUE(b->Dodaj("KUR_SPRZ", 5, 3, -1));
        EXPECT_EQ(czekania, 4);
    }
    {
        // the program-wide end flag stops a wait with no predicate of its own
        auto a2 = zablokuj_jako(kStacjaA, "KUR_SPRZ", 6, 3);
        auto b = std::make_unique<TUnikat>(dm->IBBaza);
        // The pause sets the program-wide end flag, which ends the wait; the flag is cleared
        // afterwards so later tests are not affected.
        b->ustaw_czekanie([](int) { ustaw_koniec_programu(true); });
        EXPECT_FALSE(b->Dodaj("KUR_SPRZ", 6, 3, -1));
        ustaw_koniec_programu(false);
    }
}

TEST_F(UnikatTest, SeveralDocumentsAreTakenInAscendingOrderUpToTheFirstRefusal)
{
    auto a = zablokuj_jako(kStacjaA, "MAG_SPIS", 5, -1);
    auto b = stacja_b();
    // Documents are tried in ascending order 3, 5, 9: 3 is taken, 5 is refused and 9 is never
    // tried. The lock on 3 stays held.
    EXPECT_FALSE(b->Dodaj("MAG_SPIS", QList<int>{5, 3, 9}, -1, 0));
    EXPECT_EQ(aktywne("MAG_SPIS"), (QStringList{"3@" + kStacjaB, "5@" + kStacjaA}));
    b->Zwolnij();
    a->Zwolnij();
    // Once both sides release, all three documents are taken whatever order they are given in.
    EXPECT_TRUE(b->Dodaj("MAG_SPIS", QList<int>{9, 5, 3}, -1, 0));
    EXPECT_EQ(aktywne("MAG_SPIS"), (QStringList{"3@" + kStacjaB, "5@" + kStacjaB, "9@" + kStacjaB}));

    auto c = stacja_b();
    // An empty list succeeds without holding anything.
    EXPECT_TRUE(c->Dodaj("MAG_SPIS", QList<int>{}, -1, 0));
    EXPECT_FALSE(c->Antywny());
}

TEST_F(UnikatTest, ReleaseClearsStaleRowsAndCopies)
{
    // a lock row committed by mistake would block its document for good
    wykonaj("insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values ('KUR_SPRZ', 8, 'X', 1)");
    auto b = stacja_b();
    EXPECT_FALSE(b->Dodaj("KUR_SPRZ", 8, 3, 0));
    // Even with nothing held, Zwolnij deletes the committed stale row and clears UNIKATY_TR, which
    // frees document 8.
    b->Zwolnij(); // holds nothing, still cleans up
    EXPECT_EQ(liczba("select count(*) from UNIKATY"), 0);
    EXPECT_EQ(liczba("select count(*) from UNIKATY_TR"), 0);
    EXPECT_TRUE(b->Dodaj("KUR_SPRZ", 8, 3, 0));
}

TEST_F(UnikatTest, Savepoints)
{
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    // An empty savepoint name makes sprobuj_savepoint return false and utworz_savepoint throw with
    // a message.
    EXPECT_FALSE(sprobuj_savepoint(t.get(), QString()));
    try {
        utworz_savepoint(t.get(), QString());
        ADD_FAILURE() << "no error";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No savepoint name !"));
    }
    EXPECT_THROW(wycofaj_do_savepoint(t.get(), QString()), fb::Error);
    // Rolling back to an empty or unknown savepoint name throws.
    EXPECT_THROW(wycofaj_do_savepoint(t.get(), "NIEZNANY"), fb::Error);

    EXPECT_TRUE(sprobuj_savepoint(t.get(), "MAG_MOD"));
    fb::Statement s(t.get());
    s.setSql("update MAGAZYN set ILOSC = 0 where ID = 1");
    s.execute();
    // Rolling back to MAG_MOD undoes the update, so item 1 reads 10 again.
    wycofaj_do_savepoint(t.get(), "MAG_MOD");
    s.setSql("select ILOSC from MAGAZYN where ID = 1");
    s.execute();
    EXPECT_EQ(s.text(0), QStringLiteral("10.0000"));
}

TEST(SortujLiczby, Ascending)
{
    QList<int> l{5, 3, 9, -1, 3};
    sortuj_liczby(l);
    // The sort keeps duplicates and negative numbers.
    EXPECT_EQ(l, (QList<int>{-1, 3, 3, 5, 9}));
}

} // namespace
