#include "data/bazy_operacje.h"
#include "cards/karty.h"
#include "data/polaczenie.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "support/fixtures.h"
#include "support/modalne.h"
#include "support/stanowisko_zabiegowe.h"
#include "support/zerwanie.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"
#include "screens/haslo.h"
#include "stock/unikat.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The treatment station; the therapist's card opens the screen and the test works on the
// shown screen.
class PotwTest : public StanowiskoZabiegowe {
protected:
    void SetUp() override
    {
        StanowiskoZabiegowe::SetUp();
        // The operators of the rights cases are not held back by the work schedule.
        wykonaj(QStringLiteral("update OPERATORZY set UHPNO = 'T' where ID in (5, 6, 7)"));
    }

    static void pracownik(const QString& kod)
    {
        QString blad;
        ASSERT_EQ(DM1->RozpoznajKod(kod, false, true, 558, blad), 2) << kod.toStdString();
    }

    // Another station: its own connection to the same database.
    std::unique_ptr<fb::Connection> stacja() { return testy::polacz(kopia->sciezka()); }

    QString stan_magazynu()
    {
        return wartosc(QStringLiteral("select list(cast(ILOSC as integer), ',') from (select ILOSC from MAGAZYN where ID in (1, 2) order by ID)"))
            .toString();
    }
    int dokumenty_rw() { return wartosc(QStringLiteral("select count(*) from RW_NAG")).toInt(); }

    static bool potwierdz(Tp_info& e, const QString& typ_k, int kur_id, const QString& zrodlo, int id, QString& komunikat,
                          int id_podzab = 0, int id_tp = 1, QChar jak = QLatin1Char('N'))
    {
        return potwierdzenie_zabiegow(e)->PotwierdzZabieg(typ_k, kur_id, zrodlo, id, id_podzab, id_tp, jak, komunikat);
    }
};

// A therapeutic treatment becomes performed by the employee; with the hour correction set its
// planned start moves to the moment of confirmation and the end keeps its 20 minutes.
TEST_F(PotwTest, ConfirmsTherapeuticTreatmentAndCorrectsTheHourOnlyWhenSet)
{
    for (bool kzgz : {false, true}) {
        wykonaj(QStringLiteral("update KURACJUSZE_ZAB set STATUS = 'N', WYKONANO = null, WYKONAL = null, GODZINA = '12:00', "
                               "GODZ_ZAK = '12:20' where ID = 8"));
        bool ok = false;
        QString komunikat = QStringLiteral("?");
        na_ekranie([&](Tp_info& e) {
            e.kzgz = kzgz;
            ok = potwierdz(e, QStringLiteral("K"), 2, QStringLiteral("Z"), 8, komunikat);
        });
        podglad.otwarcia = 0;
        EXPECT_TRUE(ok) << kzgz;
        EXPECT_EQ(komunikat, QString());
        EXPECT_EQ(status(8), QStringLiteral("T"));
        EXPECT_EQ(wartosc(QStringLiteral("select WYKONAL from KURACJUSZE_ZAB where ID = 8")).toString(), QStringLiteral("1"));
        const QString godzina = wartosc(QStringLiteral("select cast(GODZINA as varchar(20)) from KURACJUSZE_ZAB where ID = 8")).toString();
        // Times of day: confirmed late in the evening, the end falls after midnight.
        const int minut = wartosc(QStringLiteral("select mod(datediff(minute from GODZINA to GODZ_ZAK) + 1440, 1440) "
                                                 "from KURACJUSZE_ZAB where ID = 8")).toInt();
        const bool przesunieta = wartosc(QStringLiteral("select iif(GODZINA = cast(WYKONANO as time), 1, 0) from KURACJUSZE_ZAB where ID = 8")).toInt() == 1;
        EXPECT_EQ(przesunieta, kzgz) << godzina.toStdString();
        EXPECT_EQ(minut, 20);
    }
}

// Refusals before anything is written: admission, rights per source, the operator lists.
TEST_F(PotwTest, RefusalsOfAdmissionRightsAndOperatorListsWriteNothing)
{
    struct {
        const char* karta;
        const char* typ_k;
        int kur_id;
        const char* zrodlo;
        int id;
        int id_podzab;
        char jak;
        const char* komunikat; // empty: confirmed
    } przypadki[] = {
        {"$$1", "D", 1, "Z", 8, 0, 'N', "Nie można potwierdzić zabiegu osobie która nie została przyjęta!"},
        {"$$6", "K", 2, "Z", 8, 0, 'N', "Nie masz uprawnień!"},       // 219 only: no therapeutic
        {"$$5", "D", 1, "K", 10, 0, 'N', "Nie masz uprawnień!"},      // 228 only: no commercial
        {"$$7", "K", 1, "Z", 1, 11, 'N', "Brak uprawnień do potwierdzenia zabiegu!"}, // deny list, any stay type
        {"$$1", "K", 1, "Z", 1, 11, 'T', "Brak uprawnień do potwierdzenia zabiegu!"}, // allow list without him
        {"$$7", "K", 1, "Z", 1, 11, 'T', ""},                         // allow list with him
        {"$$7", "K", 2, "Z", 8, 11, 'X', ""},                         // no list applies
        {"$$6", "D", 1, "K", 10, 0, 'N', ""},
    };
    na_ekranie([&](Tp_info& e) {
        for (const auto& p : przypadki) {
            pracownik(QLatin1String(p.karta));
            const QString przed = p.zrodlo[0] == 'Z' ? status(p.id) : stan_magazynu();
            QString komunikat;
            const bool ok = potwierdz(e, QLatin1String(p.typ_k), p.kur_id, QLatin1String(p.zrodlo), p.id, komunikat, p.id_podzab, 1,
                                      QLatin1Char(p.jak));
            const QString opis = QStringLiteral("%1 %2 %3 %4").arg(p.karta, p.zrodlo).arg(p.id).arg(p.jak);
            EXPECT_EQ(komunikat, QString::fromUtf8(p.komunikat)) << opis.toStdString();
            EXPECT_EQ(ok, !*p.komunikat) << opis.toStdString();
            if (!ok) {
                EXPECT_EQ(p.zrodlo[0] == 'Z' ? status(p.id) : stan_magazynu(), przed) << opis.toStdString();
            }
        }
    });
    EXPECT_EQ(status(1), QStringLiteral("T"));
    EXPECT_EQ(status(8), QStringLiteral("T"));
}

// A queue person is admitted with the confirmation; while another station edits the entry
// the confirmation is refused with the holder's text and nothing is admitted.
TEST_F(PotwTest, QueuePersonIsAdmittedUnlessAnotherStationEditsTheEntry)
{
    wykonaj(QStringLiteral("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('STACJA-2', 'Recepcja')"));
    auto inna = stacja();
    fb::Transaction blokada(inna.get(), fb::TransactionKind::ReadCommitted);
    blokada.start();
    {
        fb::Statement s(&blokada);
        s.setSql(QStringLiteral("insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values ('KOL_ED', 2, 'STACJA-2', 3)"));
        s.execute();
    }
    QString zablokowany, po_zwolnieniu = QStringLiteral("?");
    bool ok1 = true, ok2 = false;
    na_ekranie([&](Tp_info& e) {
        ok1 = potwierdz(e, QStringLiteral("O"), 2, QStringLiteral("Z"), 2, zablokowany);
        EXPECT_TRUE(wartosc(QStringLiteral("select ID_KURACJUSZA from KOLEJKI where ID = 2")).isNull());
        EXPECT_EQ(status(2), QStringLiteral("N"));
        blokada.rollback();
        ok2 = potwierdz(e, QStringLiteral("O"), 2, QStringLiteral("Z"), 2, po_zwolnieniu);
    });
    EXPECT_FALSE(ok1);
    EXPECT_EQ(zablokowany, QStringLiteral("Edycja osoby w kolejce odbywa się na Recepcja\r\nprzez: Wójcik Halina !"));
    EXPECT_TRUE(ok2) << po_zwolnieniu.toStdString();
    const int pacjent = wartosc(QStringLiteral("select ID_KURACJUSZA from KOLEJKI where ID = 2")).toInt();
    EXPECT_GT(pacjent, 0);
    EXPECT_EQ(status(2), QStringLiteral("T"));
    EXPECT_EQ(wartosc(QStringLiteral("select count(*) from UNIKATY_AKTYWNE where UNIKAT = 'KOL_ED'")).toInt(), 0);
}

// A commercial treatment takes its materials once; confirming it again from a list that still
// shows it (stale), or while another station is confirming it, takes nothing.
TEST_F(PotwTest, CommercialTreatmentTakesStockExactlyOnce)
{
    EXPECT_EQ(stan_magazynu(), QStringLiteral("10,100"));
    auto inna = stacja();
    fb::Transaction druga(inna.get(), fb::TransactionKind::ReadCommitted);
    na_ekranie([&](Tp_info& e) {
        // Another station is in the middle of confirming it: refused, nothing taken.
        druga.start();
        {
            fb::Statement s(&druga);
            s.setSql(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('K', 10, 6, 'T')"));
            s.execute();
        }
        QString k1;
        EXPECT_FALSE(potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k1));
        EXPECT_EQ(k1, kBladPotwierdzenia);
        EXPECT_EQ(stan_magazynu(), QStringLiteral("10,100"));
        druga.rollback();

        QString k2;
        EXPECT_TRUE(potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k2)) << k2.toStdString();
        EXPECT_EQ(stan_magazynu(), QStringLiteral("7,98"));
        EXPECT_EQ(dokumenty_rw(), 1);

        QString k3;
        EXPECT_FALSE(potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k3));
        EXPECT_EQ(k3, kBladPotwierdzenia);
    });
    EXPECT_EQ(stan_magazynu(), QStringLiteral("7,98"));
    EXPECT_EQ(dokumenty_rw(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("select POTWIERDZIL from KOMERCJA_KUR_ZAB where ID = 10")).toString(), QStringLiteral("1"));
    EXPECT_EQ(wartosc(QStringLiteral("select count(*) from UNIKATY_AKTYWNE")).toInt(), 0);
}

// Another station confirmed the therapeutic row after this list was read: refused, the row
// keeps the other station's performer.
TEST_F(PotwTest, StaleListDoesNotConfirmTwice)
{
    QString komunikat;
    bool ok = true;
    na_ekranie([&](Tp_info& e) {
        wykonaj(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', 8, 6, 'T')"));
        ok = potwierdz(e, QStringLiteral("K"), 2, QStringLiteral("Z"), 8, komunikat);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(komunikat, kBladPotwierdzenia);
    EXPECT_EQ(wartosc(QStringLiteral("select WYKONAL from KURACJUSZE_ZAB where ID = 8")).toString(), QStringLiteral("6"));
}

// The resort's status procedure may confirm a row again. The program's own re-check of the row
// stops a second confirmation from a stale list, and with it a second stock issue; the
// warehouse stays locked for other stations until the confirmation is committed.
TEST_F(PotwTest, ProgramsOwnChecksHoldWhenTheStatusProcedureDoesNotRefuse)
{
    wykonaj(QStringLiteral(
        "create or alter procedure KIOSK_ZABIEGI_POTWIERDZ (ZRODLO char(1), ID integer, WYKONAL integer, STATUS char(1)) as "
        "begin "
        "  if (ZRODLO = 'Z') then "
        "    update KURACJUSZE_ZAB set STATUS = :STATUS, WYKONANO = iif(:STATUS = 'T', localtimestamp, null), "
        "      WYKONAL = iif(:STATUS = 'T', :WYKONAL, null) where ID = :ID; "
        "  else "
        "    update KOMERCJA_KUR_ZAB set POTWIERDZIL = iif(:STATUS = 'T', :WYKONAL, null), "
        "      POTWIERDZONO = iif(:STATUS = 'T', localtimestamp, null) where ID = :ID; "
        "end"));
    // The procedure as the resort may have it: a performed row is confirmed again.
    wykonaj(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', 1, 6, 'T')"));
    wykonaj(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', 1, 7, 'T')"));
    ASSERT_EQ(wartosc(QStringLiteral("select WYKONAL from KURACJUSZE_ZAB where ID = 1")).toString(), QStringLiteral("7"));

    QString zablokowane, obcy_wzial = QStringLiteral("?");
    QString k1, k2, k3;
    bool ok1 = false, ok2 = true, ok3 = true;
    na_ekranie([&](Tp_info& e) {
        PotwierdzenieZabiegow* p = potwierdzenie_zabiegow(e);
        p->przed_zatwierdzeniem = [&](fb::Transaction*) {
            zablokowane = wartosc(QStringLiteral("select list(ID_DOK) from UNIKATY_AKTYWNE where UNIKAT = 'MAG_SPIS'")).toString();
            auto c = stacja();
            TUnikat obcy(c.get());
            obcy_wzial = obcy.Dodaj(QStringLiteral("MAG_SPIS"), zablokowane.section(QLatin1Char(','), 0, 0).toInt(), -1, 0)
                             ? QStringLiteral("tak") : QStringLiteral("nie");
        };
        ok1 = potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k1);
        p->przed_zatwierdzeniem = nullptr;
        // The list still shows both rows: one confirmed here, one by another station meanwhile.
        ok2 = potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k2);
        wykonaj(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', 8, 6, 'T')"));
        ok3 = potwierdz(e, QStringLiteral("K"), 2, QStringLiteral("Z"), 8, k3);
    });
    EXPECT_TRUE(ok1) << k1.toStdString();
    EXPECT_FALSE(zablokowane.isEmpty());
    EXPECT_EQ(obcy_wzial, QStringLiteral("nie"));
    EXPECT_FALSE(ok2);
    EXPECT_EQ(k2, kBladPotwierdzenia);
    EXPECT_FALSE(ok3);
    EXPECT_EQ(k3, kBladPotwierdzenia);
    EXPECT_EQ(stan_magazynu(), QStringLiteral("7,98"));
    EXPECT_EQ(dokumenty_rw(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("select WYKONAL from KURACJUSZE_ZAB where ID = 8")).toString(), QStringLiteral("6"));
    EXPECT_EQ(wartosc(QStringLiteral("select count(*) from UNIKATY_AKTYWNE")).toInt(), 0);
}

// The connection dies between the stock issue and the commit: neither the stock-out nor the
// status stays; after reconnecting the confirmation goes through once.
TEST_F(PotwTest, ServerGoneMidConfirmationLeavesNothingHalfWritten)
{
    QString k1, k2;
    bool ok1 = true, ok2 = false;
    na_ekranie([&](Tp_info& e) {
        PotwierdzenieZabiegow* p = potwierdzenie_zabiegow(e);
        p->przed_zatwierdzeniem = [&](fb::Transaction* t) {
            fb::Statement s(t);
            s.setSql(QStringLiteral("select current_connection from rdb$database"));
            s.execute();
            const qint64 id = s.value(0).toLongLong();
            s.close();
            EXPECT_EQ(wartosc(QStringLiteral("select count(*) from RW_NAG")).toInt(), 0); // not visible yet
            wykonaj(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id));
        };
        ok1 = potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k1);
        p->przed_zatwierdzeniem = nullptr;
        // The next request connects again and recognises its employee.
        DM1->IBBaza->close();
        DM1->IBBaza->open();
        pracownik(QStringLiteral("$$1"));
        ok2 = potwierdz(e, QStringLiteral("D"), 1, QStringLiteral("K"), 10, k2);
    });
    EXPECT_FALSE(ok1);
    EXPECT_EQ(k1, kBladPotwierdzenia);
    EXPECT_TRUE(ok2) << k2.toStdString();
    EXPECT_EQ(stan_magazynu(), QStringLiteral("7,98"));
    EXPECT_EQ(dokumenty_rw(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("select count(*) from UNIKATY_AKTYWNE")).toInt(), 0);
}

// The connection dies at the moment the statement is made: the confirmation and the
// not-performed road end with their own message and write nothing; the next card connects
// again and works.
TEST_F(PotwTest, ConnectionLostWhenTheStatementIsMadeGivesTheMessageAndTheNextCardWorks)
{
    QString k1;
    bool ok1 = true;
    na_ekranie([&](Tp_info& e) {
        ZerwaniePolaczenia zerwanie(kopia->sciezka(), 1);
        ok1 = potwierdz(e, QStringLiteral("K"), 2, QStringLiteral("Z"), 8, k1);
        EXPECT_TRUE(zerwanie.zerwane());
    });
    EXPECT_FALSE(ok1);
    EXPECT_EQ(k1, kBladPotwierdzenia);
    EXPECT_EQ(status(8), QStringLiteral("N"));

    // The employee's card in the confirmation dialog makes the first write (its card use);
    // the status change is the second.
    QString banner;
    podglad.otwarcia = 0;
    na_ekranie([&](Tp_info& e) {
        EXPECT_TRUE(potwierdz(e, QStringLiteral("K"), 2, QStringLiteral("Z"), 8, k1)) << k1.toStdString();
        e.p11Click();
        ASSERT_TRUE(e.IBlista->locate(QStringLiteral("ZRODLO;ID"), {QStringLiteral("Z"), 8}));
        ZerwaniePolaczenia zerwanie(kopia->sciezka(), 2);
        auto czuwanie = gdy_modalne<Tpodaj_haslo>([](Tpodaj_haslo* h) {
            QTest::keyClicks(h->Edit1, QStringLiteral("$$1"));
            QTest::keyClick(h->Edit1, Qt::Key_Return);
        });
        emit e.Image3->clicked();
        banner = e.Tresc->text();
        EXPECT_TRUE(zerwanie.zerwane());
    });
    EXPECT_EQ(banner, QStringLiteral("Błąd zmiany statusu zabiegu"));
    EXPECT_EQ(status(8), QStringLiteral("T"));

    podglad.otwarcia = 0;
    na_ekranie([&](Tp_info& e) {
        e.p11Click();
        ASSERT_TRUE(e.IBlista->locate(QStringLiteral("ZRODLO;ID"), {QStringLiteral("Z"), 8}));
        auto czuwanie = gdy_modalne<Tpodaj_haslo>([](Tpodaj_haslo* h) {
            QTest::keyClicks(h->Edit1, QStringLiteral("$$1"));
            QTest::keyClick(h->Edit1, Qt::Key_Return);
        });
        emit e.Image3->clicked();
    });
    EXPECT_EQ(status(8), QStringLiteral("N"));
}

} // namespace
