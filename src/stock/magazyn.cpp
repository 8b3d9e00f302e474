/*
 * Issues stock-out documents (RW) for a performed treatment, plus the warehouse locking, stock
 * booking, basket-limit and warehouse-lookup helpers they use. wystaw_rw reads each warehouse's
 * totals for the treatment and, for each warehouse with something to issue, calls
 * wystaw_rw_magazynu. That function locks the warehouse, numbers and inserts the header, copies
 * the lines and books each one through modyfikuj_magazyn. A lock is a "MAG_SPIS" entry on a
 * TUnikat plus the "MAG_MOD" savepoint, and odblokuj_magazyn rolls back to that savepoint before
 * releasing the entries. All statements run in the caller's transaction.
 */
#include "stock/magazyn.h"

#include "data/bazy_operacje.h"
#include "stock/sql_magazynu.h"
#include "stock/unikat.h"
#include "fb/database.h"
#include "fb/error.h"
#include "fb/statement.h"

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

namespace {

// The TUnikat key that locks a warehouse's stock, and the savepoint that marks the state before
// any stock change.
const QString kMagSpis = QStringLiteral("MAG_SPIS");
const QString kMagMod = QStringLiteral("MAG_MOD");
const QString kBladRw = QStringLiteral("Błąd przy wystawianiu RW!");

// One row of RwMagazyny: the warehouse, its register series used for RW numbering, how many lines
// have a positive quantity to issue, and how many lines lack enough stock.
struct Magazyn {
    int magazyn;
    QString seria;
    int towary;
    int brak;
};

QString wystaw_rw_magazynu(fb::Transaction* t, int id_zab, const QString& kto, int magazyn, const QString& seria,
                           TUnikat& unikat)
{
    // Any exception, from a statement or elsewhere, ends as the general RW message.
    try {
        // Locked before numbering: the number is read from committed documents, so reading it
        // outside the lock let two stations take the same one.
        if (!zablokuj_magazyn(t, magazyn, unikat))
            return QStringLiteral("Błąd blokowania magazynu!");

        fb::Statement s(t);
        s.setSql(sql_teksty::RwNaglowekDane);
        s.setParam(QStringLiteral("ID_ZAB"), id_zab);
        s.execute();
        if (s.eof())
            return kBladRw;
        // ID comes from a generator and CZAS from the server clock. CZAS then fixes both the
        // numbering month and the header date.
        const int id_nag = s.value(QStringLiteral("ID")).toInt();
        const QDateTime czas = s.value(QStringLiteral("CZAS")).toDateTime();
        const QString nazwa_zab = s.text(s.columnIndex(QStringLiteral("NAZWA_ZABIEGU"))).trimmed();
        const QString osoba = s.text(s.columnIndex(QStringLiteral("IMIE_NAZWISKO"))).trimmed();
        s.close();

        s.setSql(sql_teksty::RwNumer);
        s.setParam(QStringLiteral("SERIA"), seria);
        s.setParam(QStringLiteral("DATA_WPISU"), czas);
        s.execute();
        // The number continues the series within CZAS's year and month. If the month's highest NR
        // is 41, this gives 42; with no document yet, max() is null and this gives 1.
        const int nr = (s.eof() || s.isNull(0)) ? 1 : s.value(0).toInt() + 1;
        s.close();

        s.setSql(sql_teksty::RwNaglowekDodaj);
        s.setParam(QStringLiteral("ID"), id_nag);
        s.setParam(QStringLiteral("FIRMA"), 1);
        s.setParam(QStringLiteral("NR"), nr);
        s.setParam(QStringLiteral("SERIA"), seria);
        // The description is cut to its first 130 characters.
        s.setParam(QStringLiteral("OPIS"),
                   (QStringLiteral("Wykonanie zabiegu ") + nazwa_zab + QStringLiteral(" dla ") + osoba +
                    QStringLiteral("."))
                       .left(130));
        s.setParam(QStringLiteral("POBRAL"), kto);
        s.setParam(QStringLiteral("WYDAL"), kto);
        s.setParam(QStringLiteral("KOMPUTER"), id_stacji_lokalnej());
        s.setParam(QStringLiteral("DATA_WPISU"), czas);
        s.setParam(QStringLiteral("RODZAJ"), QStringLiteral("N"));
        s.setParam(QStringLiteral("LIM_IL"), 1);
        s.setParam(QStringLiteral("LIM_KW"), 1);
        s.execute();

        // Only the lines of this warehouse are copied into the new header.
        s.setSql(sql_teksty::RwPozycjeDodaj);
        s.setParam(QStringLiteral("ID_NAG"), id_nag);
        s.setParam(QStringLiteral("ID_ZAB"), id_zab);
        s.setParam(QStringLiteral("MAGAZYN"), magazyn);
        s.execute();

        struct Pozycja {
            int id;
            QString nazwa;
        };
        // The line ids are collected and the cursor closed before booking; each booking runs on
        // its own statement.
        std::vector<Pozycja> pozycje;
        s.setSql(sql_teksty::RwPozycje);
        s.setParam(QStringLiteral("ID_NAG"), id_nag);
        s.execute();
        for (; !s.eof(); s.next())
            pozycje.push_back({s.value(0).toInt(), s.text(1).trimmed()});
        s.close();

        for (const auto& p : pozycje) {
            // On the first failed line, rolling back to "MAG_MOD" undoes the header, the lines and
            // the lines already booked, and then the locks are released.
            if (!modyfikuj_magazyn(t, QLatin1Char('R'), p.id, -1)) {
                odblokuj_magazyn(t, unikat);
                return QStringLiteral("Błąd zmiany stanów magazynowych: ") + p.nazwa;
            }
        }

        // Reached only after every line has been booked. The empty result means success, and the
        // warehouse lock stays held for the caller.
        s.setSql(sql_teksty::BufRw);
        s.setParam(QStringLiteral("ID_NAG"), id_nag);
        s.execute();
        return QString();
    } catch (...) {
        return kBladRw;
    }
}

} // namespace

void wystaw_rw(fb::Transaction* transakcja, int id_zab, const QString& kto, int /*id_oper*/, QString& blad,
               TUnikat* blokady)
{
    // Cleared first, so an empty blad on return means every warehouse went through.
    blad.clear();
    try {
        if (!transakcja || !transakcja->connection())
            throw fb::Error(QStringLiteral("No transaction !"));
        // An own lock object exists only for this call. With blokady, the locks stay on the
        // caller's object until the caller releases them.
        std::unique_ptr<TUnikat> wlasny;
        TUnikat* unikat = blokady;
        if (!unikat) {
            wlasny = std::make_unique<TUnikat>(transakcja->connection());
            unikat = wlasny.get();
        }

        // The warehouse rows are read in full and the statement closed before any document is
        // issued.
        std::vector<Magazyn> magazyny;
        {
            fb::Statement s(transakcja);
            s.setSql(sql_teksty::RwMagazyny);
            s.setParam(QStringLiteral("ID"), id_zab);
            s.execute();
            for (; !s.eof(); s.next())
                magazyny.push_back({s.value(0).toInt(), s.text(1).trimmed(), s.value(2).toInt(), s.value(3).toInt()});
            s.close();
        }
        for (const auto& m : magazyny) {
            if (m.towary == 0)
                continue;
            // One short line stops the whole issue. Documents already issued for earlier
            // warehouses stay in the transaction until the caller rolls it back.
            if (m.brak > 0) {
                blad = QStringLiteral("Brak wystarczającej ilości towarów na magazynie!");
                break;
            }
            blad = wystaw_rw_magazynu(transakcja, id_zab, kto, m.magazyn, m.seria, *unikat);
            if (!blad.isEmpty())
                break;
        }
    } catch (...) {
        blad = kBladRw;
    }
}

bool zablokuj_magazyn(fb::Transaction* transakcja, int magazyn, TUnikat& unikat)
{
    // The savepoint is set only once the lock is held. If the savepoint fails, Zwolnij releases
    // the lock just taken.
    if (!unikat.Dodaj(kMagSpis, magazyn, -1, 0))
        return false;
    if (!sprobuj_savepoint(transakcja, kMagMod)) {
        unikat.Zwolnij();
        return false;
    }
    return true;
}

bool zablokuj_magazyny(fb::Transaction* transakcja, const QList<int>& magazyny, TUnikat& unikat)
{
    // Same steps as zablokuj_magazyn, but all the listed warehouses are locked in one Dodaj call.
    if (!unikat.Dodaj(kMagSpis, magazyny, -1, 0))
        return false;
    if (!sprobuj_savepoint(transakcja, kMagMod)) {
        unikat.Zwolnij();
        return false;
    }
    return true;
}

void odblokuj_magazyn(fb::Transaction* transakcja, TUnikat& unikat)
{
    // The rollback comes first, while the lock is still held. An exception here skips Zwolnij.
    wycofaj_do_savepoint(transakcja, kMagMod);
    unikat.Zwolnij();
}

bool modyfikuj_magazyn(fb::Transaction* transakcja, QChar typ_dok, int id_dok_poz, int id_identf)
{
    try {
        // Without a transaction, or when the procedure raises an error, the result is false.
        if (!transakcja)
            return false;
        fb::Statement s(transakcja);
        s.setSql(sql_teksty::MagazynModyfikacja);
        s.setParam(QStringLiteral("TYP_DOK"), QString(typ_dok));
        s.setParam(QStringLiteral("ID_DOK_POZ"), id_dok_poz);
        s.setParam(QStringLiteral("ID_IDENTF"), id_identf);
        s.execute();
        return true;
    } catch (...) {
        return false;
    }
}

fb::Decimal limit_koszyka(fb::Transaction* transakcja, int id_kuracjusza)
{
    // Every result is returned at scale 4, including this zero for a missing patient, no
    // transaction or an error.
    const fb::Decimal zero{0, 4};
    try {
        if (!transakcja)
            return zero;
        fb::Statement s(transakcja);
        s.setSql(sql_teksty::LimitKoszyka);
        s.setParam(QStringLiteral("ID"), id_kuracjusza);
        s.execute();
        if (s.eof())
            return zero;
        // A blocked basket returns -10000 at scale 4, i.e. -1.
        if (s.text(0).trimmed() == QLatin1String("T"))
            return fb::Decimal{-10000, 4};
        // A null or unparseable amount counts as zero.
        auto kwota = [&](int i) {
            if (s.isNull(i))
                return zero;
            bool ok = false;
            const fb::Decimal d = fb::Decimal::fromString(s.text(i), &ok);
            return ok ? d.rescaled(4) : zero;
        };
        // Limit minus basket: a limit of 500 with 120.50 in the basket gives 379.5000. A basket of
        // 600 gives -100, which is clamped to 0, as is a null limit.
        const fb::Decimal reszta = kwota(2) - kwota(1);
        return reszta < zero ? zero : reszta.rescaled(4);
    } catch (...) {
        return zero;
    }
}

QList<int> magazyny_towarow(fb::Transaction* transakcja, const QList<int>& towary)
{
    QList<int> wynik;
    // An empty list returns at once, because an empty IN () is not valid SQL.
    if (towary.isEmpty() || !transakcja)
        return wynik;
    try {
        QStringList id;
        // The ids are formatted from ints, so the spliced IN list holds only numbers.
        for (int t : towary)
            id << QString::number(t);
        fb::Statement s(transakcja);
        s.setSql(sql_teksty::MagazynyTowarowPocz + id.join(QLatin1Char(',')) + QLatin1Char(')'));
        s.execute();
        for (; !s.eof(); s.next()) {
            const int m = s.value(0).toInt();
            // Duplicates are dropped while keeping first-seen order.
            if (!wynik.contains(m))
                wynik << m;
        }
    } catch (...) {
    }
    // After an error, the warehouses read up to that point are returned.
    return wynik;
}
