/*
 * Checks that the treatment list names the person who performed each treatment. Inside a
 * transaction that is rolled back, operator 1 confirms one of today's therapeutic rows and one
 * commercial row through the kiosk procedure. KIOSK_ZABIEGI is then read for every treatment
 * group. No performer may appear as the bare ID, and the confirming operator's name must appear
 * under both sources, 'Z' and 'K'.
 */
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The treatment list names who performed a treatment, whether the row was confirmed at a
// station (which stores the operator's ID) or written with a name.
TEST(ListaZabiegow, PerformerIsShownByNameAfterAConfirmation)
{
    testy::KopiaBazy kopia;
    auto baza = testy::polacz(kopia.sciezka());
    ASSERT_TRUE(baza);
    // Rollback as the end action leaves the database copy without the confirmations after the
    // test.
    fb::Transaction tr(baza.get(), {}, fb::EndAction::Rollback);
    tr.start();
    fb::Statement potwierdz(&tr);
    potwierdz.setParamCheck(false);
    // Anna Zielińska (ID 1) confirms the first not-performed therapeutic and commercial rows.
    potwierdz.setSql(QStringLiteral(
        "execute block as declare variable I integer; begin "
        "select first 1 ID from KURACJUSZE_ZAB where STATUS = 'N' and DZIEN = current_date order by ID into :I; "
        "execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', :I, 1, 'T'); "
        "select first 1 ID from KOMERCJA_KUR_ZAB where POTWIERDZIL is null and DATA = current_date order by ID into :I; "
        "execute procedure KIOSK_ZABIEGI_POTWIERDZ('K', :I, 1, 'T'); end"));
    potwierdz.prepare();
    potwierdz.execute();

    fb::Dataset lista(&tr);
    // Taking the union of groups from both treatment tables runs the procedure once for each
    // group, so rows of every group are read; distinct drops repeated pairs.
    lista.setSql(QStringLiteral("select distinct Z.ZRODLO, Z.WYKONAL "
                                "from (select distinct GRUPA as ID from ZABIEGI_PK union select distinct GRUPA from KOMERCJA_ZASOBY) G "
                                "cross join KIOSK_ZABIEGI(current_date, G.ID, 'T', 'T', 'T') Z "
                                "where Z.WYKONAL is not null"));
    lista.open();
    QSet<QString> zrodla;
    for (lista.first(); !lista.eof(); lista.next()) {
        const QString wykonal = lista.field(QStringLiteral("WYKONAL")).asString();
        EXPECT_NE(wykonal, QStringLiteral("1")) << "an operator ID instead of a name";
        // Only rows in the confirming operator's name add a source, so 'Z' and 'K' can only come
        // from the two confirmations above.
        if (wykonal == QStringLiteral("Anna Zielińska"))
            zrodla.insert(lista.field(QStringLiteral("ZRODLO")).asString());
    }
    EXPECT_TRUE(zrodla.contains(QStringLiteral("Z")));
    EXPECT_TRUE(zrodla.contains(QStringLiteral("K")));
}

} // namespace
