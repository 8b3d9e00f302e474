// Two canteen stations as separate processes selling to the same patient against the server
// at once: the patient lock lets one sale through at a time, and the basket limit holds.
#include "canteen/st_usluga.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "screens/pytaj.h"
#include "support/fixtures.h"
#include "support/stacje_procesy.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStacje = 2;
const QString kLimit = QStringLiteral("Przekroczony limit kwoty w koszyku!");

QString jedna(fb::Connection* c, const QString& sql)
{
    fb::Transaction t(c, fb::TransactionKind::ReadOnly);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    return s.eof() || s.isNull(0) ? QStringLiteral("null") : s.text(0).trimmed();
}

// The child's side: a station of its own sells coffee to patient 97 until the basket is full.
TEST(StacjaSprzedajaca, DISABLED_Sprzedawaj)
{
    const QString baza = qEnvironmentVariable("KIOSK_SPRZEDAZ_BAZA");
    if (baza.isEmpty())
        GTEST_SKIP();
    const int nr = qEnvironmentVariableIntValue("KIOSK_SPRZEDAZ_NR");
    TDM1 dm;
    DM1 = &dm;
    ustaw_id_stacji_lokalnej(QStringLiteral("5A-1E-00-00-00-0%1").arg(nr));
    dm.IBBaza->setDatabaseName(baza);
    dm.IBBaza->setParams(testy::parametryPolaczenia());
    dm.IBBaza->open();
    QString blad;
    ASSERT_EQ(dm.RozpoznajKod(QStringLiteral("$$1"), false, true, 558, blad), 2);
    ustaw_zastepstwo_pytaj([](const QString&, int, bool) { return true; });
    UstawieniaSprzedazy u;
    u.uslugi_dostepne = QStringLiteral("4302");
    u.seria = QStringLiteral("ST%1").arg(nr);
    int sprzedane = 0, zajety = 0, inne = 0;
    QStringList odmowy;
    {
        Tst_usluga ekran(u);
        ekran.show();
        ekran.pokaz_kuracjusza(97);
        // a slow station: the other one may sell between its first look at the limit and its lock
        ekran.po_odczycie_limitu = [nr] { QThread::msleep(nr == 1 ? 60 : 0); };
        for (int proba = 0; proba < 400; ++proba) {
            QString k;
            if (ekran.DodajUsluge(1, k)) {
                ++sprzedane;
                continue;
            }
            if (k == kLimit)
                break;
            if (k.startsWith(QStringLiteral("Kuracjusz obsługiwany w innym miejscu!")))
                ++zajety;
            else {
                ++inne;
                odmowy << k;
            }
            QThread::msleep(3 + 2 * nr);
        }
    }
    ustaw_zastepstwo_pytaj({});
    dm.IBBaza->close();
    DM1 = nullptr;
    std::printf("STACJA %d %d %d %s\n", sprzedane, zajety, inne, qPrintable(odmowy.join(QLatin1String(" | "))));
    std::fflush(stdout);
}

using StacjeSprzedazyTest = testy::BazaNaSerwerze;

TEST_F(StacjeSprzedazyTest, TwoStationProcessesNeverFillABasketBeyondItsLimit)
{
    // 50 zł for coffee at 7.50: six cups, whichever station sells them
    {
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql("update KURACJUSZE set LIMIT_KOSZYKA = 50 where ID = 97");
        s.execute();
        t.commit();
    }
    auto stacje = testy::uruchom_stacje(kStacje, QStringLiteral("StacjaSprzedajaca.DISABLED_Sprzedawaj"), dir.path(),
                                        [this](int nr, QProcessEnvironment& env) {
                                            env.insert(QStringLiteral("KIOSK_SPRZEDAZ_BAZA"), nazwa);
                                            env.insert(QStringLiteral("KIOSK_SPRZEDAZ_NR"), QString::number(nr));
                                        });
    int sprzedane = 0;
    QStringList przebieg;
    for (int s = 0; s < kStacje; ++s) {
        const testy::WynikStacji w = testy::wynik_stacji(*stacje[size_t(s)]);
        ASSERT_GE(w.pola.size(), 4) << s;
        EXPECT_EQ(w.pola[3].toInt(), 0) << w.wyjscie.toStdString(); // no refusal but the lock and the limit
        sprzedane += w.pola[1].toInt();
        przebieg << QStringLiteral("stacja %1: sprzedane %2, kuracjusz zajęty %3").arg(s + 1).arg(w.pola[1], w.pola[2]);
    }
    EXPECT_EQ(sprzedane, 6);
    EXPECT_EQ(jedna(c.get(), "select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97"), "6");
    EXPECT_EQ(jedna(c.get(), "select sum(ILOSC * CENA) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97"), "45.0000");
    EXPECT_EQ(jedna(c.get(), "select count(*) from KURACJUSZE_KOSZYK_POW"), "12");
    EXPECT_EQ(jedna(c.get(), "select ILOSC from MAGAZYN where ID = 4301"), "34.0000");
    EXPECT_EQ(jedna(c.get(), "select ILOSC from MAGAZYN where ID = 4302"), "6.0000");
    EXPECT_EQ(jedna(c.get(), "select count(*) from UNIKATY_AKTYWNE"), "0");
    // each row names the station that sold it
    EXPECT_EQ(jedna(c.get(), "select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97 and KOMPUTER starting with '5A-1E-00-00-00-0'"), "6");
    std::printf("%s\n", qPrintable(przebieg.join(QLatin1String("; "))));
}

} // namespace
