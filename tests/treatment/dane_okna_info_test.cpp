#include "fb/database.h"
#include "fb/dataset.h"
#include "support/fixtures.h"
#include "treatment/komorki_zabiegow.h"
#include "widgets/minihtml.h"

#include <gtest/gtest.h>

namespace {

// The details panel of the notes window from one record (columns as KIOSK_ZABIEGI gives them).
TEST(DaneOknaInfo, LinesFollowTheRecordAndTheSettings)
{
    testy::KopiaBazy kopia;
    auto baza = testy::polacz(kopia.sciezka());
    ASSERT_TRUE(baza);
    fb::Transaction tr(baza.get(), fb::TransactionKind::ReadOnly);
    tr.start();
    const struct {
        const char* opis;
        const char* pokoj;
        const char* status;
        const char* wykonano; // SQL expression
        bool nwdu, nwnp, kontrast;
        const char* zawiera;
        const char* nie_zawiera;
    } przypadki[] = {
        {"planned patient", "12", "N", "null", false, false, false,
         "Pobyt: T1Wiek: | Pokój: 12Lekarz: dr Lis Masaż Parametry: 20 minStatus: Niewykonany", "Potwierdzil"},
        {"performed without a time", "12", "T", "null", false, false, false, "Status: Wykonany", "Niewykonany"},
        {"performed at a time", "12", "T", "cast('2026-01-02 09:05:00' as timestamp)", false, false, false,
         "Status: Wykonano 02.01.2026 905 Anna", "Niewykonany"},
        {"outpatient performed", "Dochodzący", "T", "null", false, false, false, "Potwierdzil: Anna", "Lekarz"},
        {"outpatient planned", "Dochodzący", "N", "null", false, false, false, "Zabieg: Masaż klasyczny Wykonujący: Masaż",
         "Potwierdzil"},
        {"age and room hidden", "12", "N", "null", true, true, false, "Pobyt: T1", "Pokój"},
        {"high contrast", "12", "N", "null", false, false, true, "", "clMaroon"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        fb::Dataset ds(&tr);
        ds.setSql(QStringLiteral("select cast('T1' as varchar(10)) as POBYT, cast('1950-05-05' as date) as DATA_URODZENIA, "
                                 "cast('%1' as varchar(20)) as K_POKOJ, cast('dr Lis' as varchar(100)) as LEKARZ, "
                                 "cast('Masaż' as varchar(100)) as PODZABIEG, cast('20 min' as varchar(130)) as PARAMETRY, "
                                 "cast('Masaż klasyczny' as varchar(100)) as NAZWA_ZAB, cast('%2' as char(1)) as STATUS, "
                                 "cast(%3 as timestamp) as WYKONANO, cast('Anna' as varchar(50)) as WYKONAL, "
                                 "cast('T' as char(1)) as IMPLANT, cast(null as char(1)) as ROZRUSZNIK, cast(null as char(1)) as NTM, "
                                 "cast(null as char(1)) as NTS, cast(null as char(1)) as WZW, cast(null as char(1)) as CUKRZYCA, "
                                 "cast(null as char(1)) as NIESLYSZACY, cast(null as char(1)) as IKONKA from RDB$DATABASE")
                      .arg(QString::fromUtf8(p.pokoj), QLatin1String(p.status), QLatin1String(p.wykonano)));
        ds.open();
        komorki_zabiegow::Kontekst k;
        k.nwdu = p.nwdu;
        k.nwnp = p.nwnp;
        k.wysoki_kontrast = p.kontrast;
        k.dzis_serwera = QDate(2026, 1, 2);
        const QString html = komorki_zabiegow::dane_okna_info(ds, 0, k);
        const QString tekst = widgets::plainText(html).simplified().remove(' ');
        for (const QString& czesc : QString::fromUtf8(p.zawiera).split('|', Qt::SkipEmptyParts))
            EXPECT_TRUE(tekst.contains(QString(czesc).remove(' '))) << czesc.toStdString() << " in " << tekst.toStdString();
        if (*p.nie_zawiera) {
            EXPECT_FALSE(html.contains(QString::fromUtf8(p.nie_zawiera))) << html.toStdString();
        }
        EXPECT_TRUE(html.contains("<IMG src=\"idx:187\">"));
        EXPECT_EQ(html.contains("Wiek: "), !p.nwdu);
    }
}

} // namespace
