/*
 * Drives the sale screen as staff use it: a patient card, then a touch on the add icon (column 2)
 * of a service's row, with every question answered yes. Each test then reads the banner and,
 * through the second connection, the basket rows in KURACJUSZE_KOSZYK, their stock positions in
 * KURACJUSZE_KOSZYK_POW, stock levels in MAGAZYN and active locks in UNIKATY_AKTYWNE. The second
 * connection also plays another station: it changes data between loading the list and the sale, or
 * inside the sale through the screen's hooks. A refusal must leave no basket row, position, stock
 * change or lock behind.
 */
#include "sprzedaz_support.h"

#include "stock/unikat.h"

using namespace sprzedaz_testy;

namespace {

// The banner a successful sale leaves; most tests compare against it.
const QString kDodano = QStringLiteral("Dodano usługę do koszyka kuracjusza!");

// Demo: patient 97 (limit 100 zł, empty basket), 98 (basket blocked), 99 (limit 6 zł).
class KoszykTest : public SprzedazTest {
protected:
    // Each test starts with the screen open on the default nine services and series ST.
    void SetUp() override
    {
        SprzedazTest::SetUp();
        otworz();
    }
    // The employee touches the add icon of the service for the patient of the card.
    void sprzedaj(const QString& kod, const QString& usluga)
    {
        karta(kod);
        // wiersz() starts after the header row, so a found service is at row 1 or later and a
        // missing one gives -1.
        const int r = wiersz(usluga);
        ASSERT_GT(r, 0) << usluga.toStdString();
        dotknij(r, 2);
    }
    // These helpers read through the second connection rather than the screen's and return text,
    // so counts are compared as strings such as "1".
    QString koszyk(int kur) { return baza(QStringLiteral("select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = %1").arg(kur)); }
    QString pozycje() { return baza("select count(*) from KURACJUSZE_KOSZYK_POW"); }
    QString stan(int towar) { return baza(QStringLiteral("select ILOSC from MAGAZYN where ID = %1").arg(towar)); }
    QString blokady() { return baza("select count(*) from UNIKATY_AKTYWNE"); }
};

TEST_F(KoszykTest, APlainServiceWritesOneBasketRowWithTheServicesValues)
{
    sprzedaj("$Z97", "Herbata owocowa");
    // Exactly one question is asked, the one before adding.
    EXPECT_EQ(pytania, QStringList{"Czy chcesz dodać wybraną usługę?"});
    EXPECT_EQ(banner(), kDodano);
    // One joined row holds every written column: for example the price 6.00, VAT 8 with its label
    // 8%, station kStacja, ID_GRUPOWANIA 3 and the series ST given by otworz().
    EXPECT_EQ(baza("select ID_KURACJUSZA || '|' || ILOSC || '|' || J_M || '|' || CENA || '|' || VAT_SPRZ || '|' || VAT_SPRZ_OPIS"
                   " || '|' || RABAT || '|' || PKWIU || '|' || NUMER || '|' || NAZWA || '|' || KONTO_KSIEGOWE || '|' || KONTO_VATU"
                   " || '|' || ID_MAG || '|' || TYP || '|' || MODYFIKACJA_CENY || '|' || CENA_ZAK_WARZONA || '|' || KOMPUTER"
                   " || '|' || OPERATOR || '|' || BYLO || '|' || coalesce(K_MAGAZYNOWE, 'null') || '|' || coalesce(K_ROZLICZENIA_ZAKUPU, 'null')"
                   " || '|' || ZAZNACZONY || '|' || ID_GRUPOWANIA || '|' || SERIA from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97"),
              "97|1.00|szt.|6.00|8|8%|0.0000|56.10.19|U-4301|Herbata owocowa|730-01|222-08|4301|U|N|0.0000|" + kStacja +
                  "|Zielińska Anna|0.0000|null|null|T|3|ST");
    // The tea has no stock items, so no positions are written and no lock is left.
    EXPECT_EQ(pozycje(), "0");
    EXPECT_EQ(blokady(), "0");
}

TEST_F(KoszykTest, BlankAndMissingValuesOfTheServiceAreWrittenAsTheRulesSay)
{
    // Reopening replaces the fixture's screen. The blank series makes SERIA null, alongside this
    // service's other missing values.
    otworz(kWszystkie, QStringLiteral("  ")); // no sales register
    sprzedaj("$Z97", "Obiad dodatkowy");
    EXPECT_EQ(banner(), kDodano);
    EXPECT_EQ(baza("select coalesce(J_M, 'null') || '|' || VAT_SPRZ || '|' || coalesce(VAT_SPRZ_OPIS, 'null') || '|' ||"
                   " coalesce(NUMER, 'null') || '|' || coalesce(PKWIU, 'null') || '|' || MODYFIKACJA_CENY || '|' ||"
                   " ID_GRUPOWANIA || '|' || coalesce(SERIA, 'null') from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97"),
              "null|0|null|null|null|N|0|null");
    // a rate or grouping below zero means none
    wykonaj(druga(), "update USLUGI set VAT = -1, ID_GRUPOWANIA = -3 where ID = 4301");
    sprzedaj("$Z97", "Herbata owocowa");
    EXPECT_EQ(banner(), kDodano);
    // Both the rate -1 and the grouping -3 read back as the coalesce default -99, so both were
    // written as null.
    EXPECT_EQ(baza("select coalesce(VAT_SPRZ, -99) || '|' || coalesce(ID_GRUPOWANIA, -99) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97 and ID_MAG = 4301"),
              "-99|-99");
}

TEST_F(KoszykTest, AServiceWithTwoItemsOfOneStoreWritesTwoPositionsAndTakesBothFromStock)
{
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), kDodano);
    EXPECT_EQ(koszyk(97), "1");
    // One position per stock item, ordered by ID_MAG: 4301 at net 4.00 and 4302 at 1.00, each with
    // quantity 1.
    EXPECT_EQ(baza("select list(P.ID_MAG || ':' || P.ILOSC || ':' || P.CENA_SPRZ_NETTO || ':' || P.VAT_SPRZ_OPIS || ':' ||"
                   " P.VAT_SPRZ || ':' || P.CENA_ZAK_WARZONA || ':' || P.K_MAGAZYNOWE || ':' || P.K_ROZLICZENIA_ZAKUPU, ' ')"
                   " from (select * from KURACJUSZE_KOSZYK_POW order by ID_MAG) P"),
              "4301:1.0000:4.00:8%:0.00:0.9000:310-43:731-43 4302:1.0000:1.00:5%:0.00:0.4000:310-43:731-43");
    EXPECT_EQ(baza("select count(*) from KURACJUSZE_KOSZYK_POW P join KURACJUSZE_KOSZYK K on K.ID = P.ID_KURACJUSZE_KOSZYK"
                   " where K.ID_KURACJUSZA = 97 and K.ID_MAG = 4302"),
              "2");
    // Each stock level drops by one: 40 to 39 and 12 to 11.
    EXPECT_EQ(stan(4301), "39.0000");
    EXPECT_EQ(stan(4302), "11.0000");
    EXPECT_EQ(blokady(), "0");
    // the list shows what is left
    EXPECT_TRUE(ekran->lista_u->StoredCell(1, wiersz("Kawa z mlekiem")).contains(">11<"));
}

TEST_F(KoszykTest, AnOptionOfAGroupIsNotTakenAndTwoStoresAreBothBooked)
{
    sprzedaj("$Z97", "Deser dnia");
    EXPECT_EQ(banner(), kDodano);
    // Only item 4306 is taken: its stock goes from 3 to 2 while 4307 stays at 10.
    EXPECT_EQ(baza("select list(ID_MAG) from KURACJUSZE_KOSZYK_POW"), "4306");
    EXPECT_EQ(stan(4306), "2.0000");
    EXPECT_EQ(stan(4307), "10.0000");

    sprzedaj("$Z97", "Kawa mrożona z lodami");
    EXPECT_EQ(banner(), kDodano);
    // Both items of this service lose stock, and no lock outlives the sale.
    EXPECT_EQ(stan(4301), "39.0000");
    EXPECT_EQ(stan(4309), "18.0000");
    EXPECT_EQ(blokady(), "0");
}

TEST_F(KoszykTest, RefusalsLeaveNothingBehindAndTheNextSaleWorks)
{
    wykonaj(druga(), "update KURACJUSZE set LIMIT_KOSZYKA = 30 where ID = 99");
    const struct {
        const char* kod;
        const char* usluga;
        const char* komunikat;
    } przypadki[] = {
        {"$Z98", "Herbata owocowa", "Koszyk zablokowany!"},
        {"$Z99", "Obiad dodatkowy", "Przekroczony limit kwoty w koszyku!"},
        {"$Z97", "Koktajl owocowy", "Nie ma wystarczającej ilości towarów!"},
        {"$Z97", "Ciasto drożdżowe", "Nie ma wystarczającej ilości towarów!"},
        {"$Z97", "Woda z cytryną", "Nie ma wystarczającej ilości towarów!"},
    };
    // After every refusal the three patients have no basket rows, positions or locks, so one case
    // cannot leak into the next.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.usluga);
        sprzedaj(QString::fromLatin1(p.kod), QString::fromUtf8(p.usluga));
        EXPECT_EQ(banner(), QString::fromUtf8(p.komunikat));
        EXPECT_EQ(baza("select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA between 97 and 99"), "0");
        EXPECT_EQ(pozycje(), "0");
        EXPECT_EQ(blokady(), "0");
    }
    // The shake's item keeps 0.9900: that is not enough for the sale, and the refusal takes
    // nothing from it.
    EXPECT_EQ(stan(4308), "0.9900");
    // The transaction object is remembered so the check after a good sale can show it is the same
    // one and still active.
    const fb::Transaction* transakcja = ekran->IBTransaction1.get();
    sprzedaj("$Z99", "Kawa z mlekiem");
    EXPECT_EQ(banner(), kDodano);
    EXPECT_EQ(koszyk(99), "1");
    // one transaction for the screen's life, kept by retaining commits and rollbacks
    EXPECT_EQ(ekran->IBTransaction1.get(), transakcja);
    EXPECT_TRUE(ekran->IBTransaction1->isActive());
}

TEST_F(KoszykTest, AServiceGoneSinceTheListWasLoadedIsRefused)
{
    karta("$Z97");
    const int r = wiersz("Obiad dodatkowy");
    ASSERT_GT(r, 0);
    // Service 4307 is deleted after the list was read, so the touched row points at something that
    // is gone.
    wykonaj(druga(), "delete from USLUGI where ID = 4307");
    dotknij(r, 2);
    EXPECT_EQ(banner(), "Błąd dodania pozycji!");
    EXPECT_EQ(koszyk(97), "0");
    EXPECT_EQ(blokady(), "0");
    // The error reloads the list, so the deleted service's row has disappeared.
    EXPECT_EQ(wiersz("Obiad dodatkowy"), -1); // the list is loaded again
}

TEST_F(KoszykTest, APriceExactlyAtTheLimitSellsAndAGroszAboveIsRefused)
{
    // 99 may take 6.00; tea costs 6.00
    sprzedaj("$Z99", "Herbata owocowa");
    // Worked limit: 6.00 in the basket equals the limit of 6 and sells. With a limit of 11.99, a
    // second tea would bring the basket to 12.00, one grosz over, so it is refused and the first
    // row stays.
    EXPECT_EQ(banner(), kDodano);
    wykonaj(druga(), "update KURACJUSZE set LIMIT_KOSZYKA = 11.99 where ID = 99");
    sprzedaj("$Z99", "Herbata owocowa");
    EXPECT_EQ(banner(), "Przekroczony limit kwoty w koszyku!");
    EXPECT_EQ(koszyk(99), "1");
}

TEST_F(KoszykTest, OneWholeUnitOfStockSells)
{
    // Exactly 1 unit in stock sells and leaves 0.
    wykonaj(druga(), "update MAGAZYN set ILOSC = 1 where ID = 4308");
    sprzedaj("$Z97", "Koktajl owocowy");
    EXPECT_EQ(banner(), kDodano);
    EXPECT_EQ(stan(4308), "0.0000");
}

TEST_F(KoszykTest, APatientServedAtAnotherStationIsRefusedWithTheHolder)
{
    // The other station gets a description in KOMPUTERY_OPIS. Its MAC is made the local station
    // only while the lock is taken, so the lock belongs to that station.
    wykonaj(druga(), "update or insert into KOMPUTERY_OPIS (MAC, OPIS) values ('AA-00-00-00-00-02', 'Kasa baru')");
    ustaw_id_stacji_lokalnej(QStringLiteral("AA-00-00-00-00-02"));
    TUnikat obca(druga());
    ASSERT_TRUE(obca.Dodaj(QStringLiteral("KUR_SPRZ"), 97, 3, 0));
    ustaw_id_stacji_lokalnej(kStacja);
    sprzedaj("$Z97", "Kawa z mlekiem");
    // The refusal names the holding station by that description; nothing is written and stock 4301
    // stays at 40.
    EXPECT_TRUE(banner().startsWith("Kuracjusz obsługiwany w innym miejscu! odbywa się na Kasa baru")) << banner().toStdString();
    EXPECT_EQ(koszyk(97), "0");
    EXPECT_EQ(stan(4301), "40.0000");
    // Once the lock is released, the same patient sells on the same screen.
    obca.Zwolnij();
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), kDodano);
}

TEST_F(KoszykTest, AStoreLockedByAnotherStationRefusesTheSaleWithNothingWritten)
{
    TUnikat obca(druga());
    // A MAG_SPIS lock taken from the second connection makes the sale fail with the generic error
    // and write nothing.
    ASSERT_TRUE(obca.Dodaj(QStringLiteral("MAG_SPIS"), 43, -1, 0));
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), "Wystąpił nieoczekiwany błąd!");
    EXPECT_EQ(koszyk(97), "0");
    EXPECT_EQ(pozycje(), "0");
    EXPECT_EQ(stan(4301), "40.0000");
    // After the release no lock remains, and the next sale works.
    obca.Zwolnij();
    EXPECT_EQ(blokady(), "0");
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), kDodano);
}

TEST_F(KoszykTest, AStockMovementRefusedForTheSecondPositionUndoesTheWholeSale)
{
    // two positions on one item: 1.5 in stock covers each alone, not both together
    wykonaj(druga(), "insert into USLUGI (ID, NAZWA, CENA) values (4399, 'Podwójne espresso', 9)");
    // Worked numbers: the service needs 4302 twice and 4301 once, each with quantity 1. With 1.5
    // in stock, the first 4302 movement passes and the second would need 2 in total, so it fails.
    wykonaj(druga(), "insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC) values (4398, 4399, 4302, 1)");
    wykonaj(druga(), "insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC) values (4399, 4399, 4301, 1)");
    wykonaj(druga(), "update MAGAZYN set ILOSC = 1.5 where ID in (4301, 4302)");
    wykonaj(druga(), "insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC) values (4397, 4399, 4302, 1)");
    // The new service 4399 must be in the screen's list, so the screen is reopened with it added.
    otworz(kWszystkie + QStringLiteral(",4399"));
    sprzedaj("$Z97", "Podwójne espresso");
    // The banner names the item whose movement failed. Both stock levels are back at 1.5, so the
    // first movement was undone with the rest.
    EXPECT_EQ(banner(), "Błąd zmiany stanu pozycji: Mleko (porcja)!");
    EXPECT_EQ(koszyk(97), "0");
    EXPECT_EQ(pozycje(), "0");
    EXPECT_EQ(stan(4301), "1.5000");
    EXPECT_EQ(stan(4302), "1.5000");
    EXPECT_EQ(blokady(), "0");
    // the same screen sells on
    sprzedaj("$Z97", "Herbata owocowa");
    EXPECT_EQ(banner(), kDodano);
    EXPECT_EQ(koszyk(97), "1");
}

// The limit read before the patient is locked may be stale: a sale another station commits
// in between must count.
TEST_F(KoszykTest, TheLimitIsReadAgainOnceThePatientIsLocked)
{
    // 97 may take 100; another station fills 95 of it meanwhile
    ekran->po_odczycie_limitu = [this] {
        // The hook runs right after the screen reads the limit. Another station's row of 95 in
        // 97's basket then makes the coffee go over 100.
        wykonaj(druga(), "insert into KURACJUSZE_KOSZYK (ID_KURACJUSZA, ILOSC, CENA, NAZWA, TYP) values (97, 1, 95, 'Masaż', 'U')");
    };
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), "Przekroczony limit kwoty w koszyku!");
    // Only the other station's row is in the basket, and stock is untouched.
    EXPECT_EQ(koszyk(97), "1");
    EXPECT_EQ(stan(4301), "40.0000");

    // The same hook blocks 99's basket after the read, and the screen must see the block on its
    // second read.
    ekran->po_odczycie_limitu = [this] { wykonaj(druga(), "update KURACJUSZE set BLOKUJ_KOSZYK = 'T' where ID = 99"); };
    sprzedaj("$Z99", "Herbata owocowa");
    EXPECT_EQ(banner(), "Koszyk zablokowany!");
    EXPECT_EQ(koszyk(99), "0");
    EXPECT_EQ(blokady(), "0");
}

} // namespace

namespace {

// The database gone in the middle of a sale: a clear message, and the server keeps none of it.
TEST_F(KoszykTest, TheConnectionLostDuringASaleLeavesNothingAndSaysSo)
{
    // current_connection gives the screen's own attachment id for the delete below.
    const QString polaczenie = jeden(DM1->IBBaza, "select current_connection from RDB$DATABASE");
    auto zerwij = [this, polaczenie] {
        // Deleting that attachment's row in MON$ATTACHMENTS from another connection makes the
        // server drop the screen's connection.
        wykonaj(druga(), "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = " + polaczenie);
    };
    // Fires after the basket row is written, so the sale is cut off in the middle.
    ekran->po_wierszu_koszyka = zerwij;
    sprzedaj("$Z97", "Kawa z mlekiem");
    EXPECT_EQ(banner(), "Błąd połączenia z bazą!");
    // Nothing of the half-done sale is kept on the server: no basket row, position, stock change
    // or lock.
    EXPECT_EQ(koszyk(97), "0");
    EXPECT_EQ(pozycje(), "0");
    EXPECT_EQ(stan(4301), "40.0000");
    EXPECT_EQ(blokady(), "0");
}

} // namespace
