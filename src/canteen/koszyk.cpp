// The sale of one unit of a canteen service into the patient's basket.
#include "canteen/sql_sprzedaz.h"
#include "canteen/st_usluga.h"

#include "common/wspolne.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "stock/magazyn.h"
#include "stock/unikat.h"

#include <QList>
#include <exception>
#include <memory>

namespace {

// The message used when the service can't be read or its basket row can't be written.
const QString kBladDodania = QStringLiteral("Błąd dodania pozycji!");

// Text that is empty or only whitespace is written as null; anything else keeps its spaces.
QVariant tekst_lub_null(const QString& t)
{
    return t.trimmed().isEmpty() ? wartosc_null() : QVariant(t);
}

// Negative numbers are written as null; zero and above are written as given.
QVariant liczba_lub_null(int n)
{
    return n < 0 ? wartosc_null() : QVariant(n);
}

// A null column reads as an empty string, so callers can trim or compare it without a null check.
QString tekst(const fb::Statement& s, const char* kolumna)
{
    const int i = s.columnIndex(QString::fromLatin1(kolumna));
    return s.isNull(i) ? QString() : s.text(i);
}

// A null column, or text that won't parse, gives zero at the requested scale, so a broken price
// reads as 0.00 at scale 2.
fb::Decimal liczba(const fb::Statement& s, const char* kolumna, int skala)
{
    const int i = s.columnIndex(QString::fromLatin1(kolumna));
    if (s.isNull(i))
        return fb::Decimal{0, skala};
    bool ok = false;
    const fb::Decimal d = fb::Decimal::fromString(s.text(i), &ok);
    return ok ? d : fb::Decimal{0, skala};
}

int calkowita(const fb::Statement& s, const char* kolumna)
{
    const int i = s.columnIndex(QString::fromLatin1(kolumna));
    return s.isNull(i) ? 0 : s.value(i).toInt();
}

} // namespace

// Undoes the open work with rollbackRetaining, so the transaction stays usable for the next sale.
// It does nothing without an active transaction, and a database error is only logged, because it
// runs on failure paths that must still finish.
void Tst_usluga::wycofaj()
{
    try {
        if (IBTransaction1 && IBTransaction1->isActive())
            IBTransaction1->rollbackRetaining();
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Sprzedaż usługi, wycofanie: ") + e.message());
    }
}

// No transaction, no connection or a closed connection count as lost at once. Otherwise a one-row
// probe decides, and a failing probe counts as lost only when its error says so; other errors give
// false.
bool Tst_usluga::polaczenie_zerwane()
{
    if (!IBTransaction1 || !IBTransaction1->connection() || !IBTransaction1->connection()->isOpen())
        return true;
    try {
        fb::Statement s(IBTransaction1.get());
        s.setSql(QStringLiteral("select 1 from RDB$DATABASE"));
        s.execute();
        return false;
    } catch (const fb::Error& e) {
        return e.isConnectionLost();
    }
}

// Reads the service row for the id and returns false when there is none; the statement's errors go
// to the caller.
bool Tst_usluga::odczytaj_usluge(int id, DaneUslugi& u)
{
    fb::Statement s(IBTransaction1.get());
    s.setSql(sql_sprzedaz::Usluga);
    s.setParam(QStringLiteral("ID"), id);
    s.execute();
    if (s.eof())
        return false;
    u.id = calkowita(s, "ID_MAG");
    u.nazwa = tekst(s, "NAZWA");
    u.numer = tekst(s, "NUMER");
    u.vat = calkowita(s, "VAT");
    u.vat_opis = tekst(s, "VAT_OPIS");
    u.pkwiu = tekst(s, "PKWIU");
    u.konto_ksiegowe = tekst(s, "KONTO_KSIEGOWE");
    u.konto_vatu = tekst(s, "KONTO_VATU");
    u.modyfikacja_ceny = tekst(s, "MODYFIKACJA_CENY");
    u.cena = liczba(s, "CENA", 2);
    u.id_grupowania = calkowita(s, "ID_GRUPOWANIA");
    u.jm = tekst(s, "JM");
    const QString rodzaj = tekst(s, "RODZAJ").trimmed();
    // Only the first character of the trimmed kind counts, and an empty kind means 'U': "P " gives
    // 'P'.
    u.rodzaj = rodzaj.isEmpty() ? QLatin1Char('U') : rodzaj[0];
    u.ilosc = liczba(s, "ILOSC", 4);
    s.close();
    return true;
}

// Sells one unit of the service in list row `row` to the current patient. It checks the limit,
// locks the patient, checks again, writes the basket row and its related positions, locks the
// warehouses, changes stock, then commits. Any failing step rolls back and leaves its text in
// komunikat.
bool Tst_usluga::DodajUsluge(int row, QString& komunikat)
{
    komunikat.clear();
    if (!IBTransaction1 || !IBTransaction1->isActive()) {
        komunikat = QStringLiteral("Błąd połączenia z bazą!");
        return false;
    }
    Komunikat(QStringLiteral("Proszę czekać ..."), kolor_sukcesu());
    const int id_kur = id_kuracjusza();
    std::unique_ptr<TUnikat> blokada_kuracjusza;
    std::unique_ptr<TUnikat> blokady_magazynow;
    bool wynik = false;

    // The steps run in a lambda called at once, so each early return still reaches the shared
    // clean-up below.
    [&] {
        try {
            fb::Decimal limit = limit_koszyka(IBTransaction1.get(), id_kur);
            // fb::Decimal{-5, 1} is -0.5: a limit of -0.30 passes this check, while one of -0.60
            // blocks the basket.
            if (limit < fb::Decimal{-5, 1}) {
                komunikat = QStringLiteral("Koszyk zablokowany!");
                return;
            }
            // Optional hook, run after the first limit reading and before the patient lock is
            // taken.
            if (po_odczycie_limitu)
                po_odczycie_limitu();

            blokada_kuracjusza = std::make_unique<TUnikat>(IBTransaction1->connection());
            // When the patient lock under KUR_SPRZ can't be had, the lock object supplies the text
            // shown, given this wording.
            if (!blokada_kuracjusza->Dodaj(QStringLiteral("KUR_SPRZ"), id_kur, 3, 0)) {
                komunikat = blokada_kuracjusza->Komunikat(QStringLiteral("Kuracjusz obsługiwany w innym miejscu!"));
                return;
            }
            // Read again under the lock: a sale that another station committed between the
            // first reading and the lock is counted now.
            limit = limit_koszyka(IBTransaction1.get(), id_kur);
            if (limit < fb::Decimal{-5, 1}) {
                komunikat = QStringLiteral("Koszyk zablokowany!");
                return;
            }
            blokady_magazynow = std::make_unique<TUnikat>(IBTransaction1->connection());

            bool ok = false;
            // The service id is the ID_MAG tag of column 0 in that row; a tag that isn't a number
            // is looked up as -1.
            const int id_uslugi = wartosc_znacznika(lista_u->StoredCell(0, row), QStringLiteral("[@ID_MAG:")).toInt(&ok);
            DaneUslugi u;
            bool jest = false;
            try {
                // A database error while reading counts as no service, so it ends with
                // kBladDodania below rather than in the outer catch.
                jest = odczytaj_usluge(ok ? id_uslugi : -1, u);
            } catch (const fb::Error& e) {
                zapisz_log(QStringLiteral("Sprzedaż usługi: ") + e.message());
                jest = false;
            }
            // One unit must fit the limit: a limit of 12.00 against a price of 15.50 is refused.
            if (jest && limit < u.cena) {
                wycofaj();
                komunikat = QStringLiteral("Przekroczony limit kwoty w koszyku!");
                return;
            }
            // Only kind 'P' checks its quantity, and it needs at least one unit, so 0.5000 is
            // refused.
            if (jest && u.rodzaj == QLatin1Char('P') && u.ilosc < fb::Decimal{1, 0}) {
                wycofaj();
                komunikat = QStringLiteral("Nie ma wystarczającej ilości towarów!");
                return;
            }
            int id_koszyka = -1;
            if (!jest || !DodajDoKoszyka(u, id_kur, id_koszyka)) {
                wycofaj();
                komunikat = kBladDodania;
                return;
            }
            if (po_wierszu_koszyka)
                po_wierszu_koszyka();
            if (!DodajPozycjePowiazane(id_koszyka, u.id, u.nazwa, komunikat)) {
                wycofaj();
                return;
            }

            // Reopened on the new basket row to list its posted positions and collect each goods
            // id once: positions of goods 7, 7 and 12 give [7, 12].
            IBPozPow->close();
            IBPozPow->setParam(QStringLiteral("ID"), id_koszyka);
            IBPozPow->open();
            QList<int> towary;
            for (IBPozPow->first(); !IBPozPow->eof(); IBPozPow->next()) {
                const int t = IBPozPow->field(QStringLiteral("ID_MAG")).asInteger();
                if (!towary.contains(t))
                    towary << t;
            }
            if (!towary.isEmpty()) {
                const QList<int> magazyny = magazyny_towarow(IBTransaction1.get(), towary);
                // The warehouses of those goods are locked before any stock change; finding no
                // warehouse counts as a failure too.
                if (magazyny.isEmpty() || !zablokuj_magazyny(IBTransaction1.get(), magazyny, *blokady_magazynow)) {
                    wycofaj();
                    komunikat = QStringLiteral("Wystąpił nieoczekiwany błąd!");
                    return;
                }
                for (IBPozPow->first(); !IBPozPow->eof(); IBPozPow->next()) {
                    const int id_poz = IBPozPow->field(QStringLiteral("ID")).asInteger();
                    // Each position's stock is changed in mode 'L' with -1. At the first failure
                    // the warehouse locks are released before the rollback, and the message names
                    // that position.
                    if (!modyfikuj_magazyn(IBTransaction1.get(), QLatin1Char('L'), id_poz, -1)) {
                        const QString nazwa = IBPozPow->field(QStringLiteral("NAZWA")).asString();
                        try {
                            odblokuj_magazyn(IBTransaction1.get(), *blokady_magazynow);
                        } catch (const fb::Error& e) {
                            zapisz_log(QStringLiteral("Sprzedaż usługi, odblokowanie: ") + e.message());
                        }
                        wycofaj();
                        komunikat = QStringLiteral("Błąd zmiany stanu pozycji: ") + nazwa + QStringLiteral("!");
                        return;
                    }
                }
            }
            IBPozPow->close();

            try {
                // commitRetaining keeps the transaction open for the next sale; a failed commit is
                // rolled back.
                IBTransaction1->commitRetaining();
            } catch (const fb::Error& e) {
                zapisz_log(QStringLiteral("Sprzedaż usługi, zatwierdzenie: ") + e.message());
                wycofaj();
                komunikat = QStringLiteral("Błąd zatwierdzania zmian!");
                return;
            }
            wynik = true;
        } catch (const std::exception& e) {
            // the connection gone or any other failure: nothing of the sale stays
            const auto* fe = dynamic_cast<const fb::Error*>(&e);
            // The log takes the database message when the exception is an fb::Error and what()
            // otherwise, as in the catch blocks further down.
            zapisz_log(QStringLiteral("Sprzedaż usługi: ") + (fe ? fe->message() : QString::fromLocal8Bit(e.what())));
            if (IBPozPow)
                IBPozPow->close();
            wycofaj();
            komunikat = QStringLiteral("Wystąpił nieoczekiwany błąd!");
        }
    }();

    // Success has already closed the dataset; the early returns on failure may have left it open.
    if (IBPozPow && !wynik)
        IBPozPow->close();
    // A sale that failed because the database went away says so, whatever step noticed it.
    if (!wynik && polaczenie_zerwane())
        komunikat = QStringLiteral("Błąd połączenia z bazą!");
    // The stock locks are released before the patient lock, the reverse of the order in which they
    // were taken.
    blokady_magazynow.reset();
    blokada_kuracjusza.reset();
    try {
        // The list is reloaded after success and failure alike; a reload error is only logged and
        // does not change the result.
        WczytajUslugi();
    } catch (const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        zapisz_log(QStringLiteral("Lista usług: ") + (fe ? fe->message() : QString::fromLocal8Bit(e.what())));
    }
    return wynik;
}

// Inserts one basket row for the patient with quantity 1 ({10000, 4}), the price rescaled to four
// places and no discount, marked as chosen. The statement's first column is returned as the new
// row id, and any exception is logged and gives false.
bool Tst_usluga::DodajDoKoszyka(const DaneUslugi& u, int id_kuracjusza, int& nowe_id)
{
    try {
        fb::Statement s(IBTransaction1.get());
        s.setSql(sql_sprzedaz::KoszykDodaj);
        s.setParam(QStringLiteral("ID_KURACJUSZA"), id_kuracjusza);
        s.setParam(QStringLiteral("ILOSC"), QVariant::fromValue(fb::Decimal{10000, 4}));
        s.setParam(QStringLiteral("J_M"), tekst_lub_null(u.jm));
        s.setParam(QStringLiteral("CENA"), QVariant::fromValue(u.cena.rescaled(4)));
        s.setParam(QStringLiteral("VAT_SPRZ"), liczba_lub_null(u.vat));
        s.setParam(QStringLiteral("VAT_SPRZ_OPIS"), tekst_lub_null(u.vat_opis));
        s.setParam(QStringLiteral("RABAT"), QVariant::fromValue(fb::Decimal{0, 4}));
        s.setParam(QStringLiteral("PKWIU"), tekst_lub_null(u.pkwiu));
        s.setParam(QStringLiteral("NUMER"), tekst_lub_null(u.numer));
        s.setParam(QStringLiteral("NAZWA"), tekst_lub_null(u.nazwa));
        s.setParam(QStringLiteral("KONTO_KSIEGOWE"), tekst_lub_null(u.konto_ksiegowe));
        s.setParam(QStringLiteral("KONTO_VATU"), tekst_lub_null(u.konto_vatu));
        s.setParam(QStringLiteral("ID_MAG"), u.id);
        s.setParam(QStringLiteral("TYP"), QStringLiteral("U"));
        // Only a trimmed value of exactly "T" allows price changes; "t" or an empty value writes
        // "N".
        s.setParam(QStringLiteral("MODYFIKACJA_CENY"),
                   u.modyfikacja_ceny.trimmed() == QLatin1String("T") ? QStringLiteral("T") : QStringLiteral("N"));
        s.setParam(QStringLiteral("CENA_ZAK_WARZONA"), QVariant::fromValue(fb::Decimal{0, 4}));
        s.setParam(QStringLiteral("KOMPUTER"), tekst_lub_null(id_stacji));
        QString operator_;
        // The operator is the employee's NAZWISKO only when the employee dataset is open, has a
        // row and has that field; otherwise it is written as null.
        if (DM1 && DM1->IBPracownik && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty() &&
            DM1->IBPracownik->fieldIndex(QStringLiteral("NAZWISKO")) >= 0)
            operator_ = DM1->IBPracownik->field(QStringLiteral("NAZWISKO")).asString();
        s.setParam(QStringLiteral("OPERATOR"), tekst_lub_null(operator_));
        s.setParam(QStringLiteral("BYLO"), QVariant::fromValue(fb::Decimal{0, 4}));
        s.setNull(QStringLiteral("K_MAGAZYNOWE"));
        s.setNull(QStringLiteral("K_ROZLICZENIA_ZAKUPU"));
        s.setParam(QStringLiteral("ZAZNACZONY"), QStringLiteral("T"));
        s.setParam(QStringLiteral("ID_GRUPOWANIA"), liczba_lub_null(u.id_grupowania));
        s.setParam(QStringLiteral("SERIA"), tekst_lub_null(seria));
        s.execute();
        // No returned row, or a null id, gives false.
        if (s.eof() || s.isNull(0))
            return false;
        nowe_id = s.value(0).toInt();
        s.close();
        return true;
    } catch (const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        zapisz_log(QStringLiteral("Koszyk: ") + (fe ? fe->message() : QString::fromLocal8Bit(e.what())));
        return false;
    }
}

// Writes the service's related positions under the new basket row, one for each list row whose
// OPCJE_GRUPA is "N", each filled from its goods row. On failure it sets the message and returns
// false, and the caller rolls back any positions already posted.
bool Tst_usluga::DodajPozycjePowiazane(int id_koszyka, int id_uslugi, const QString& nazwa, QString& komunikat)
{
    struct Pozycja {
        int towar;
        fb::Decimal ilosc;
    };
    QList<Pozycja> pozycje;
    {
        fb::Statement s(IBTransaction1.get());
        s.setSql(sql_sprzedaz::UslugaPozycje);
        s.setParam(QStringLiteral("ID"), id_uslugi);
        s.execute();
        for (; !s.eof(); s.next()) {
            // an option of a group is chosen at a sale elsewhere; the canteen takes none
            if (tekst(s, "OPCJE_GRUPA").trimmed() != QLatin1String("N"))
                continue;
            pozycje << Pozycja{calkowita(s, "ID_MAGAZYNU"), liczba(s, "ILOSC", 4)};
        }
    }
    for (const Pozycja& p : pozycje) {
        fb::Statement t(IBTransaction1.get());
        t.setSql(sql_sprzedaz::Towar);
        t.setParam(QStringLiteral("ID"), p.towar);
        t.execute();
        if (t.eof()) {
            komunikat = QStringLiteral("Błąd odnalezienia pozycji: ") + nazwa;
            return false;
        }
        try {
            fb::Statement g(IBTransaction1.get());
            g.setSql(sql_sprzedaz::PozPowId);
            g.execute();
            const int id = g.value(0).toInt();
            g.close();
            // The dataset is reopened only when it is closed or open on another basket row, so the
            // rows appended for this basket stay in it.
            if (!IBPozPow->isOpen() || IBPozPow->param(QStringLiteral("ID")).toInt() != id_koszyka) {
                IBPozPow->close();
                IBPozPow->setParam(QStringLiteral("ID"), id_koszyka);
                IBPozPow->open();
            }
            IBPozPow->append();
            IBPozPow->setFieldValue(QStringLiteral("ID"), id);
            IBPozPow->setFieldValue(QStringLiteral("ID_KURACJUSZE_KOSZYK"), id_koszyka);
            IBPozPow->setFieldValue(QStringLiteral("ID_MAG"), calkowita(t, "ID"));
            // The goods' sale price is read at four places and stored at two. VAT_SPRZ is written
            // as zero, while its description comes from the goods' VAT_SPRZ column.
            IBPozPow->setFieldValue(QStringLiteral("CENA_SPRZ_NETTO"),
                                    QVariant::fromValue(liczba(t, "CENA_SPRZEDAZY", 4).rescaled(2)));
            IBPozPow->setFieldValue(QStringLiteral("VAT_SPRZ_OPIS"), tekst_lub_null(tekst(t, "VAT_SPRZ")));
            IBPozPow->setFieldValue(QStringLiteral("VAT_SPRZ"), QVariant::fromValue(fb::Decimal{0, 2}));
            IBPozPow->setFieldValue(QStringLiteral("ILOSC"), QVariant::fromValue(p.ilosc));
            IBPozPow->setFieldValue(QStringLiteral("CENA_ZAK_WARZONA"), QVariant::fromValue(liczba(t, "CENA_WARZONA", 4)));
            IBPozPow->setFieldValue(QStringLiteral("K_MAGAZYNOWE"), tekst_lub_null(tekst(t, "K_MAGAZYNOWE")));
            IBPozPow->setFieldValue(QStringLiteral("K_ROZLICZENIA_ZAKUPU"), tekst_lub_null(tekst(t, "KONTO_KWS")));
            IBPozPow->post();
        } catch (const std::exception& e) {
            const auto* fe = dynamic_cast<const fb::Error*>(&e);
            zapisz_log(QStringLiteral("Pozycja koszyka: ") + (fe ? fe->message() : QString::fromLocal8Bit(e.what())));
            // An unfinished append is cancelled before the dataset is closed, so the half-filled
            // row is never posted.
            if (IBPozPow->state() != fb::Dataset::Browse)
                IBPozPow->cancel();
            IBPozPow->close();
            komunikat = QStringLiteral("Błąd zatwierdzania pozycji: ") + nazwa;
            return false;
        }
    }
    return true;
}
