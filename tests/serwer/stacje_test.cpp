// Two treatment-room stations as separate processes confirming against the server at once:
// each has rows of its own and all of them race for the same commercial treatments.
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "fb/statement.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/stacje_procesy.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// kStacje child processes, kWlasne own rows per station, and kWspolne shared rows that every
// station tries to confirm.
constexpr int kStacje = 2;
constexpr int kWlasne = 5;
constexpr int kWspolne = 3;

// Parses a comma list and skips empty parts: "1,,2" gives [1, 2]. A non-numeric part becomes 0
// through toInt.
QList<int> liczby(const QString& tekst)
{
    QList<int> l;
    for (const QString& t : tekst.split(QLatin1Char(','), Qt::SkipEmptyParts))
        l << t.toInt();
    return l;
}

// The inverse of liczby: [50000, 5000] gives "50000,5000".
QString tekst(const QList<int>& l)
{
    QStringList t;
    for (int i : l)
        t << QString::number(i);
    return t.join(QLatin1Char(','));
}

// Runs a one-value query in its own read-committed transaction. No row or a NULL first column give
// an invalid QVariant, which otwarty reads as isNull and liczba as 0.
QVariant wartosc(fb::Connection* c, const QString& sql)
{
    fb::Transaction t(c, fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    return s.eof() || s.isNull(0) ? QVariant() : s.value(0);
}

// Runs one statement in the caller's transaction, which leaves the commit to the caller.
void wykonaj(fb::Transaction& t, const QString& sql)
{
    fb::Statement s(&t);
    s.setParamCheck(false);
    s.setSql(sql);
    s.execute();
}

// The child's side: a station of its own (identifier, settings, connection per
// confirmation) recognises the therapist's card and confirms through the screen's
// confirmation. A shared row refused while still open is tried again later: another
// station held its warehouse or numbering at that moment.
TEST(StacjaPotwierdzajaca, DISABLED_Pracuj)
{
    const QString baza = qEnvironmentVariable("KIOSK_STACJE_BAZA");
    // Without a database name in the environment this is not a child run, and it skips.
    if (baza.isEmpty())
        GTEST_SKIP();
    const int nr = qEnvironmentVariableIntValue("KIOSK_STACJE_NR");
    QList<QPair<int, int>> wlasne;
    const QList<int> pary = liczby(qEnvironmentVariable("KIOSK_STACJE_WLASNE"));
    // Pairs consecutive numbers as ID and patient, dropping an odd trailing number:
    // "50000,5000,50001,5001" gives (50000,5000) and (50001,5001).
    for (qsizetype i = 0; i + 1 < pary.size(); i += 2)
        wlasne << qMakePair(pary[i], pary[i + 1]);
    const QList<int> wspolne = liczby(qEnvironmentVariable("KIOSK_STACJE_WSPOLNE"));
    QTemporaryDir dir;
    EnvGuard program("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
    ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", baza));
    TDM1 dm;
    DM1 = &dm;
    // Station 1 gets "BE-NC-00-00-00-01". The parent counts RW_NAG rows whose KOMPUTER starts with
    // "BE-NC-".
    ustaw_id_stacji_lokalnej(QStringLiteral("BE-NC-00-00-00-0%1").arg(nr));
    polacz_z_baza(dm.IBBaza);
    ASSERT_TRUE(dm.IBBaza->isOpen());
    Tp_info ekran;
    // The connection is opened only to build the screen. Each confirmation below opens and closes
    // its own.
    dm.IBBaza->close();
    PotwierdzenieZabiegow* p = potwierdzenie_zabiegow(ekran);
    ASSERT_NE(p, nullptr);

    auto potwierdz = [&](const char* zrodlo, const char* typ_k, int kur_id, int id, QString& komunikat) {
        polacz_z_baza(dm.IBBaza);
        QString blad;
        // The card must be recognised with result 2. Otherwise the message records the card error
        // and the connection is closed before returning false.
        if (!dm.IBBaza->isOpen() || DM1->RozpoznajKod(QStringLiteral("$$1"), false, true, 558, blad) != 2) {
            komunikat = QStringLiteral("karta: ") + blad;
            dm.IBBaza->close();
            return false;
        }
        const bool ok = p->PotwierdzZabieg(QLatin1String(typ_k), kur_id, QLatin1String(zrodlo), id, 0, 1, QLatin1Char('N'), komunikat);
        dm.IBBaza->close();
        return ok;
    };
    auto otwarty = [&](int id) {
        auto c = testy::polacz(baza);
        // A fresh connection checks POTWIERDZIL. NULL means no station has confirmed the row yet.
        return wartosc(c.get(), QStringLiteral("select POTWIERDZIL from KOMERCJA_KUR_ZAB where ID = %1").arg(id)).isNull();
    };

    int wlasne_ok = 0, wspolne_ok = 0, ponowienia = 0;
    QStringList odmowy;
    // Own and shared rows alternate: with 5 own and 3 shared, steps 0 to 2 do both and steps 3 and
    // 4 only own rows.
    const int krokow = qMax(wlasne.size(), wspolne.size());
    for (int i = 0; i < krokow; ++i) {
        if (i < wlasne.size()) {
            QString k;
            // Own rows come as ID and patient, as the station's list shows them.
            const int id = wlasne[i].first;
            const int kur = wlasne[i].second;
            if (potwierdz("Z", "K", kur, id, k))
                ++wlasne_ok;
            else
                odmowy << QStringLiteral("Z%1: %2").arg(id).arg(k);
        }
        if (i < wspolne.size()) {
            const int id = wspolne[i];
            // Up to 200 tries. The loop stops on success or once the row is confirmed elsewhere.
            // Otherwise it retries after 10 + 7 * nr ms, 17 ms for station 1 and 24 ms for station
            // 2.
            for (int proba = 0; proba < 200; ++proba) {
                QString k;
                if (potwierdz("K", "D", 1, id, k)) {
                    ++wspolne_ok;
                    break;
                }
                if (!otwarty(id))
                    break;
                ++ponowienia;
                QThread::msleep(10 + 7 * nr);
            }
        }
    }
    DM1 = nullptr;
    // Prints "STACJA", then the own and shared successes, the retries and the refusals. The parent
    // reads the own count in field 1 and the shared count in field 2.
    std::printf("STACJA %d %d %d %s\n", wlasne_ok, wspolne_ok, ponowienia, qPrintable(odmowy.join(QLatin1String(" | "))));
    std::fflush(stdout);
}

// The parent: a database copy on the server with rows of each station and shared ones.
class StacjeTest : public testy::BazaNaSerwerze {
protected:

    // Patients with one planned therapeutic treatment each, and the shared commercial
    // treatments; the stock covers each shared treatment once, plus a reserve so that a
    // double issue shows as a wrong decrease rather than a refusal.
    void przygotuj()
    {
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        for (int s = 0; s < kStacje; ++s) {
            QList<int> l;
            for (int i = 0; i < kWlasne; ++i) {
                // Station s, row i gets patient 5000 + 100s + i and treatment 50000 + 100s + i.
                // For example, s = 1 and i = 2 give 5102 and 50102, so no two stations share an
                // ID.
                const int kur = 5000 + s * 100 + i;
                const int id = 50000 + s * 100 + i;
                wykonaj(t, QStringLiteral("insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, TYP_POBYTU) values "
                                          "(%1, 'Stacja%2', 'Pacjent%3', current_date, (select min(ID) from TYP_POBYTU))")
                               .arg(kur)
                               .arg(s)
                               .arg(i));
                wykonaj(t, QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, "
                                          "STATUS, GODZ_ZAK) values (%1, %2, 'K', 1, current_date, '10:00', 'N', '10:20')")
                               .arg(id)
                               .arg(kur));
                // A flat list of ID and patient pairs, the form the child's KIOSK_STACJE_WLASNE
                // parsing expects.
                l << id << kur;
            }
            wlasne.push_back(l);
        }
        for (int j = 0; j < kWspolne; ++j) {
            const int id = 60000 + j;
            wykonaj(t, QStringLiteral("insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, "
                                      "GODZINA, ZAPLACONY) values (%1, 1, 'D', 1, cast(current_date as timestamp), '14:00', 'T')")
                           .arg(id));
            wykonaj(t, QStringLiteral("insert into KOMERCJA_KUR_ZAB_ZAS (ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (%1, 1, 1)").arg(id));
            wspolne << id;
        }
        // Item 1 gets 3 * 3 + 5 = 14 and item 2 gets 2 * 3 + 5 = 11. If each shared row is issued
        // once, 9 and 6 go out and 5 remain in each, as checked below.
        wykonaj(t, QStringLiteral("update MAGAZYN set ILOSC = %1 where ID = 1").arg(3 * kWspolne + 5));
        wykonaj(t, QStringLiteral("update MAGAZYN set ILOSC = %1 where ID = 2").arg(2 * kWspolne + 5));
        // The setup is committed in one transaction before any child starts.
        t.commit();
    }

    int liczba(const QString& sql) { return wartosc(c.get(), sql).toInt(); }

    std::vector<QList<int>> wlasne;
    QList<int> wspolne;
};

TEST_F(StacjeTest, TwoStationProcessesConfirmEveryTreatmentOnceAndTakeStockOnce)
{
    przygotuj();
    const int rw_przed = liczba(QStringLiteral("select count(*) from RW_NAG"));
    // Each child runs the disabled test with its own number, counted from 1, which is why the list
    // index is nr - 1.
    auto stacje = testy::uruchom_stacje(kStacje, QStringLiteral("StacjaPotwierdzajaca.DISABLED_Pracuj"), dir.path(),
                                        [this](int nr, QProcessEnvironment& env) {
                                            env.insert(QStringLiteral("KIOSK_STACJE_BAZA"), nazwa);
                                            env.insert(QStringLiteral("KIOSK_STACJE_NR"), QString::number(nr));
                                            env.insert(QStringLiteral("KIOSK_STACJE_WLASNE"), tekst(wlasne[size_t(nr - 1)]));
                                            env.insert(QStringLiteral("KIOSK_STACJE_WSPOLNE"), tekst(wspolne));
                                        });
    int wspolne_razem = 0;
    for (int s = 0; s < kStacje; ++s) {
        const testy::WynikStacji w = testy::wynik_stacji(*stacje[size_t(s)]);
        ASSERT_GE(w.pola.size(), 4) << s;
        EXPECT_EQ(w.pola[1].toInt(), kWlasne) << w.wyjscie.toStdString(); // own rows are never refused
        wspolne_razem += w.pola[2].toInt();
    }
    // Each shared row went to exactly one station.
    EXPECT_EQ(wspolne_razem, kWspolne);

    // All 2 * 5 + 3 = 13 rows end confirmed.
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KURACJUSZE_ZAB where ID >= 50000 and STATUS = 'T'")) +
                  liczba(QStringLiteral("select count(*) from KOMERCJA_KUR_ZAB where ID >= 60000 and POTWIERDZIL is not null")),
              kStacje * kWlasne + kWspolne);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KURACJUSZE_ZAB where ID >= 50000 and (STATUS <> 'T' or WYKONAL <> '1')")), 0);
    EXPECT_EQ(liczba(QStringLiteral("select cast(ILOSC as integer) from MAGAZYN where ID = 1")), 5);
    EXPECT_EQ(liczba(QStringLiteral("select cast(ILOSC as integer) from MAGAZYN where ID = 2")), 5);
    // One RW_NAG per shared treatment, each from a "BE-NC-" station, with 9 of item 1 and 6 of
    // item 2 booked.
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from RW_NAG")) - rw_przed, kWspolne);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from RW_NAG where KOMPUTER starting with 'BE-NC-'")), kWspolne);
    EXPECT_EQ(liczba(QStringLiteral("select cast(coalesce(sum(P.ILOSC), 0) as integer) from RW_POZ P join RW_NAG N on N.ID = P.ID_NAG "
                                    "where N.KOMPUTER starting with 'BE-NC-' and P.ID_MAG = 1 and P.ZAKSIEGOWANA = 'T'")),
              3 * kWspolne);
    EXPECT_EQ(liczba(QStringLiteral("select cast(coalesce(sum(P.ILOSC), 0) as integer) from RW_POZ P join RW_NAG N on N.ID = P.ID_NAG "
                                    "where N.KOMPUTER starting with 'BE-NC-' and P.ID_MAG = 2 and P.ZAKSIEGOWANA = 'T'")),
              2 * kWspolne);
    // Both tables are empty afterwards, so the race left no entries behind in them.
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from UNIKATY")), 0);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from UNIKATY_AKTYWNE")), 0);
}

} // namespace
