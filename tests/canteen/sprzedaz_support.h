/*
 * Shared set-up for the sale screen tests. jeden() reads one value in a short read-only
 * transaction and returns it as trimmed text. SprzedazTest logs the canteen employee in on DM1 and
 * swaps the question dialog for a recorder that answers odpowiedz. It offers otworz(), karta() and
 * dotknij() to drive a Tst_usluga the way a reader and a finger would. druga() opens a second
 * connection to the same database copy on first use, both for checks and for changes made as
 * another station.
 */
#pragma once

#include "canteen/st_usluga.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "screens/pytaj.h"
#include "support/fixtures.h"
#include "support/druga_stacja.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace sprzedaz_testy {

// The local station id set in SetUp; the basket's KOMPUTER column is expected to hold it.
inline const QString kStacja = QStringLiteral("5A-1E-00-00-00-04");
inline const QString kWszystkie = QStringLiteral("4301,4302,4303,4304,4305,4306,4307,4308,4309");

inline QString jeden(fb::Connection* c, const QString& sql)
{
    fb::Transaction t(c, fb::TransactionKind::ReadOnly);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    // "-" means no row and "null" a null first column; anything else is the trimmed text.
    return s.eof() ? QStringLiteral("-") : (s.isNull(0) ? QStringLiteral("null") : s.text(0).trimmed());
}

using testy::wykonaj;

// A canteen station with the sale screen shown, the canteen employee open in DM1 and every
// question answered yes.
class SprzedazTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        ustaw_id_stacji_lokalnej(kStacja);
        QString blad;
        // The login must return 2, otherwise the test stops and prints the error text.
        ASSERT_EQ(DM1->RozpoznajKod(QStringLiteral("$$1"), false, true, 558, blad), 2) << blad.toStdString();
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            pytania << t;
            return odpowiedz;
        });
    }
    void TearDown() override
    {
        // The screen goes first, then the second connection. The question recorder and the station
        // id are reset before the base fixture's tear-down.
        ekran.reset();
        inna.reset();
        ustaw_zastepstwo_pytaj({});
        ustaw_id_stacji_lokalnej(QString());
        BazaTest::TearDown();
    }
    // Replaces and destroys any earlier screen, then waits until the new one is exposed.
    void otworz(const QString& uslugi = kWszystkie, const QString& seria = QStringLiteral("ST"))
    {
        UstawieniaSprzedazy u;
        u.uslugi_dostepne = uslugi;
        u.seria = seria;
        ekran = std::make_unique<Tst_usluga>(u);
        ekran->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ekran.get()));
    }
    // The card as the reader types it: the code and Enter into the focused screen.
    void karta(const QString& kod)
    {
        QTest::keyClicks(ekran->Edit1, kod);
        QTest::keyClick(ekran->Edit1, Qt::Key_Return);
    }
    int wiersz(const QString& nazwa) const
    {
        // Row 0 is the header, so the search starts at 1. The name must sit between > and <, so a
        // name that is only part of another does not match.
        for (int r = 1; r < ekran->lista_u->RowCount(); ++r)
            if (ekran->lista_u->StoredCell(0, r).contains(QLatin1Char('>') + nazwa + QLatin1Char('<')))
                return r;
        return -1;
    }
    // A touch of the grid's cell, as a finger gives it.
    void dotknij(int r, int c)
    {
        QTableView* v = ekran->lista_u;
        // Grid rows count the fixed rows but model rows do not, so FixedRows is subtracted.
        // Scrolling first keeps the cell's rectangle on screen.
        const QModelIndex i = v->model()->index(r - ekran->lista_u->FixedRows(), c);
        v->scrollTo(i);
        const QRect rc = v->visualRect(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rc.center());
    }
    fb::Connection* druga()
    {
        // Opened lazily on the database copy and kept for the whole test.
        if (!inna)
            inna = testy::polacz(kopia->sciezka());
        return inna.get();
    }
    QString baza(const QString& sql) { return jeden(druga(), sql); }
    QString banner() const { return ekran->Tresc->text(); }

    std::unique_ptr<Tst_usluga> ekran;
    std::unique_ptr<fb::Connection> inna;
    QStringList pytania;
    bool odpowiedz = true;
};

} // namespace sprzedaz_testy
