/*
 * Implements treatment confirmation for the employee treatment screen. The constructor binds the
 * screen's card, confirm, not-performed, print and day hooks to this object's handlers, and both
 * the card road and the confirm button end in PotwierdzZabieg. PotwierdzZabieg checks admission,
 * rights and the operator's listing. Then, in one read-committed transaction, it may admit a
 * queued person, checks again that the row is still not performed, issues stock for a K source,
 * sets the status and commits before printing. When each of the four handlers ends, the screen's
 * card edit is again DM1's active edit.
 */
#include "treatment/potwierdzenie.h"

#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "screens/haslo.h"
#include "cards/karty.h"
#include "stock/magazyn.h"
#include "treatment/sql_zabiegow.h"
#include "stock/unikat.h"
#include "common/wspolne.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "treatment/data_zmiana_.h"
#include "treatment/lista_zatw.h"
#include "treatment/potw_zab_wydr.h"
#include "treatment/prac_info.h"
#include "treatment/wyb_zab.h"

#include <QLineEdit>
#include <QTime>

#include <memory>

namespace {

// At the end of a button road the screen reads cards again.
struct PowrotDoEkranu {
    Tp_info& e;
    // Runs on every way out of a button handler, early returns and exceptions leaving the scope
    // included, so the card edit is again DM1's active edit and has the focus.
    ~PowrotDoEkranu()
    {
        if (DM1)
            DM1->AktywnyEdit = e.Edit1;
        e.Edit1->setFocus();
    }
};

// Shown both through PotwierdzZabieg's message and directly by wykonajClick, before the password
// is asked.
const QString kNiePrzyjeta = QStringLiteral("Nie można potwierdzić zabiegu osobie która nie została przyjęta!");
const QString kBrakUprawnien = QStringLiteral("Nie masz uprawnień!");

// The station settings decide whether the planned time g allows confirming now; the card road and
// the confirm button both refuse with godzina_tekst otherwise.
bool czas_dozwolony(const Tp_info& e, const QTime& g)
{
    return e.ustawienia_stacji().SprawdzCzas(g);
}

QString godzina_tekst(const QTime& g)
{
    return QStringLiteral("Zabieg może być wykonany o godzinie: ") + g.toString(QStringLiteral("hh:mm"));
}

// Parses a number taken from a list row's markers; a missing or non-numeric value gives -1 rather
// than 0, e.g. " 42 " gives 42 and "" gives -1.
int liczba(const QString& tekst)
{
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// True only when DM1 exists and its employee dataset is open with a row; drukujClick falls back to
// operator 0 otherwise.
bool pracownik_otwarty()
{
    return DM1 && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty();
}

// The list's current row is a treatment (not an empty list or a heading row).
bool wiersz_zabiegu(fb::Dataset* l)
{
    // The tests run in this order, so the ID field is read only on an open, non-empty list; an ID
    // of zero or less counts as no treatment.
    return l->isOpen() && !l->isEmpty() && l->field(QStringLiteral("ID")).asInteger() > 0;
}

// A treatment of a person not yet admitted (neither a patient nor one from the queue).
bool nieprzyjety(const QString& zrodlo, const QString& typ_k)
{
    // Only source Z can be refused: any other source, such as K, gives false. Within Z the person
    // type must be K or O, e.g. Z with type "" is refused.
    return zrodlo == QLatin1String("Z") && typ_k != QLatin1String("K") && typ_k != QLatin1String("O");
}

} // namespace

// Parented to the screen, so it is deleted with it; the object name is what potwierdzenie_zabiegow
// looks up. The hooks capture this, and the screen holds both the hooks and this object.
PotwierdzenieZabiegow::PotwierdzenieZabiegow(Tp_info& ekran) : QObject(&ekran), m_ekran(ekran)
{
    setObjectName(QStringLiteral("potwierdzenie"));
    ekran.OnKarta = [this](const QString& kod) { Edit1KeyDown(kod); };
    ekran.OnWykonaj = [this] { wykonajClick(); };
    ekran.OnNieWykonaj = [this] { nwykonajClick(); };
    ekran.OnDrukuj = [this] { drukujClick(); };
    ekran.OnWyborDnia = [&ekran] { wybierz_dzien(ekran); };
    // The default printer hook reads the page or voucher kind, the station's confirmation printer
    // and the window id when it is called, so settings reloaded by WczytajUstawienia apply to the
    // next print.
    DrukujPotwierdzenie = [this](const QString& zrodlo, int id, int id_oper) {
        DrukujPotwierdzenieZabiegu(m_ekran.ktory_wydruk_potw, zrodlo, id, id_oper,
                                   m_ekran.ustawienia_stacji().drukarka_potwierdzen, m_ekran.internalWinId());
    };
}

PotwierdzenieZabiegow* potwierdzenie_zabiegow(Tp_info& ekran)
{
    // Only a direct child with that object name is found; a confirmation placed deeper in the
    // screen's tree gives null.
    return ekran.findChild<PotwierdzenieZabiegow*>(QStringLiteral("potwierdzenie"), Qt::FindDirectChildrenOnly);
}

bool PotwierdzenieZabiegow::PotwierdzZabieg(const QString& TYP_K, int KUR_ID, const QString& ZRODLO, int ID,
                                            int ID_PODZAB, int ID_TP, QChar JAK_POTW, QString& komunikat)
{
    // The message starts empty; each refusal below sets it and returns false.
    komunikat.clear();
    const bool zabieg = ZRODLO == QLatin1String("Z");
    if (nieprzyjety(ZRODLO, TYP_K)) {
        komunikat = kNiePrzyjeta;
        return false;
    }
    int id_oper = 0;
    QString kto;
    try {
        // The right checked depends on the source: Z needs one right, every other source the
        // other. The employee's ID and name are read in the same try, so any failure there gives
        // the general error message.
        if (brak_uprawnien({zabieg ? 228 : 219})) {
            komunikat = kBrakUprawnien;
            return false;
        }
        id_oper = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
        kto = DM1->IBPracownik->field(QStringLiteral("NAZWISKO")).asString().trimmed();
    } catch (...) {
        komunikat = kBladPotwierdzenia;
        return false;
    }

    bool wynik = false;
    try {
        NowySql sql = nowy_sql(fb::TransactionKind::ReadCommitted);
        // A null statement returns here before any lock is taken or anything is written.
        if (!sql) { // the connection is gone
            komunikat = kBladPotwierdzenia;
            return false;
        }
        sql->setSql(sql_teksty::ZabiegiOperatorPotw);
        sql->setParam(QStringLiteral("ID_OPERATORA"), id_oper);
        sql->setParam(QStringLiteral("ID_TP"), ID_TP);
        sql->setParam(QStringLiteral("ID_PODZAB"), ID_PODZAB);
        sql->execute();
        // The query tells whether this operator is listed for this treatment type and
        // sub-treatment. With JAK_POTW 'N' a listed operator is refused, with 'T' an unlisted one
        // is; any other letter skips the check.
        const bool na_liscie = !sql->eof();
        sql->close();
        if ((JAK_POTW == QLatin1Char('N') && na_liscie) || (JAK_POTW == QLatin1Char('T') && !na_liscie)) {
            komunikat = QStringLiteral("Brak uprawnień do potwierdzenia zabiegu!");
            return false;
        }

        // Both lock holders go before the statement (declared after it), so a rolled-back
        // confirmation releases them; a committed one releases them after the commit.
        TUnikat unikat(sql.transakcja()->connection());
        TUnikat blokady(sql.transakcja()->connection());

        // A person from the queue (type O) has the queue entry locked under KOL_ED and admitted in
        // the same transaction before the status change. A false Dodaj, a failing admission, or an
        // empty or null first column returns before the commit.
        if (TYP_K == QLatin1String("O")) {
            try {
                if (!unikat.Dodaj(QStringLiteral("KOL_ED"), KUR_ID, 0, 0)) {
                    komunikat = unikat.Komunikat(QStringLiteral("Edycja osoby w kolejce"));
                    return false;
                }
                sql->setSql(sql_teksty::ZabiegiKolejkaPrzyjmij);
                sql->setParam(QStringLiteral("ID_KOLEJKI"), KUR_ID);
                sql->setParam(QStringLiteral("ID_OPERATORA"), id_oper);
                sql->setParam(QStringLiteral("KOMPUTER"), id_stacji_lokalnej());
                sql->setParam(QStringLiteral("GDZIE"), QStringLiteral("Automatycznie przy potwierdzeniu pierwszego zabiegu"));
                sql->execute();
                const bool jest = !sql->eof() && !sql->isNull(0);
                sql->close();
                if (!jest) {
                    komunikat = kBladPotwierdzenia;
                    return false;
                }
            } catch (...) {
                komunikat = kBladPotwierdzenia;
                return false;
            }
        }

        try {
            // A list shown before another station confirmed the row must not take stock again:
            // the row is locked here and must still be not performed.
            sql->setSql(zabieg ? sql_teksty::ZabiegiStanZ : sql_teksty::ZabiegiStanK);
            sql->setParam(QStringLiteral("ID"), ID);
            sql->execute();
            // Only a row that exists and whose first column trims to "N" goes on; a missing row,
            // or one another station already set, ends without writing.
            const bool niewykonany = !sql->eof() && sql->text(0).trimmed() == QLatin1String("N");
            sql->close();
            if (!niewykonany) {
                komunikat = kBladPotwierdzenia;
                return false;
            }
            // Stock is issued only for source K, in the same transaction and with its locks held
            // by blokady; any text left in blad refuses the confirmation before the status is set.
            if (ZRODLO == QLatin1String("K")) {
                QString blad;
                wystaw_rw(sql.transakcja(), ID, kto, id_oper, blad, &blokady);
                if (!blad.isEmpty()) {
                    komunikat = blad;
                    return false;
                }
            }
            sql->setSql(sql_teksty::ZabiegiPotwierdz);
            sql->setParam(QStringLiteral("ZRODLO"), ZRODLO);
            sql->setParam(QStringLiteral("ID"), ID);
            sql->setParam(QStringLiteral("WYKONAL"), id_oper);
            sql->setParam(QStringLiteral("STATUS"), QStringLiteral("T"));
            sql->execute();
            // With the station's planned-time correction on, Z treatments also get their time
            // corrected; here the operator's ID goes in as text.
            if (m_ekran.kzgz && zabieg) {
                sql->setSql(sql_teksty::ZabiegiKorektaGodziny);
                sql->setParam(QStringLiteral("ID"), ID);
                sql->setParam(QStringLiteral("WYKONAL"), QString::number(id_oper));
                sql->execute();
            }
            // The test hook sees the transaction with every write done and nothing committed yet.
            if (przed_zatwierdzeniem)
                przed_zatwierdzeniem(sql.transakcja());
            // The locks are released only after a successful commit. wynik is set before printing,
            // so an exception from the print hook, caught below, still returns true, with the
            // general message set.
            sql.transakcja()->commit();
            unikat.Zwolnij();
            blokady.Zwolnij();
            wynik = true;
            if (m_ekran.czy_drukowac_potw && DrukujPotwierdzenie)
                DrukujPotwierdzenie(ZRODLO, ID, id_oper);
        } catch (...) {
            komunikat = kBladPotwierdzenia;
        }
    } catch (...) {
        komunikat = kBladPotwierdzenia;
    }
    return wynik;
}

void PotwierdzenieZabiegow::odswiez()
{
    m_ekran.OdswiezListe();
}

// Reads the saved card code again through DM1 so that employee is recognised again. Every error is
// swallowed, so a failed restore still leaves the password refusal as the only result.
void PotwierdzenieZabiegow::przywroc_pracownika(const QString& kod)
{
    QString blad;
    try {
        if (DM1 && !kod.isEmpty())
            DM1->RozpoznajKod(kod, false, true, 558, blad);
    } catch (...) {
    }
}

bool PotwierdzenieZabiegow::haslo_pracownika()
{
    // The card edit stops being the active edit while the password window is open; the current
    // card code is kept so a refusal can restore that employee.
    if (DM1)
        DM1->AktywnyEdit = nullptr;
    const QString kod = DM1 ? DM1->p_kod : QString();
    int wynik = 0;
    {
        Tpodaj_haslo haslo(&m_ekran, &m_ekran.ustawienia_stacji());
        wynik = pokaz_podrzedny(haslo);
    }
    // Only a result of 1 counts as a given password.
    if (wynik != 1) {
        przywroc_pracownika(kod);
        return false;
    }
    return true;
}

void PotwierdzenieZabiegow::Edit1KeyDown(const QString& kod)
{
    // Unlike PowrotDoEkranu, this clears the card edit on every exit and does not move the focus.
    struct Koniec {
        Tp_info& e;
        ~Koniec()
        {
            e.Edit1->clear();
            if (DM1)
                DM1->AktywnyEdit = e.Edit1;
        }
    } koniec{m_ekran};
    if (DM1)
        DM1->AktywnyEdit = nullptr;
    if (kod.isEmpty())
        return;
    // Cards are taken only while the shown day is the server's today; on any other day a card is
    // ignored without a message.
    if (m_ekran.dzien_tag != czas_serwera().date())
        return;
    // The code goes into the card edit because IBQuery2Otworz decodes it from there.
    m_ekran.Edit1->setText(kod);
    m_ekran.IBQuery2Otworz();
    fb::Dataset* q = m_ekran.IBQuery2;
    if (q->isEmpty()) {
        zapisz_log(kod + QStringLiteral(" Brak pozycji do wyświetlenia"));
        m_ekran.PokazKomunikat(QStringLiteral("Brak pozycji do wyświetlenia ! [PUSTO]"));
        return;
    }
    zapisz_log(kod + QStringLiteral(" Kuracjusz ") + q->field(QStringLiteral("NAZWISKO_IMIE")).asString());
    // With several rows the chooser starts on the first, and it must return 1 to go on; a single
    // row skips the chooser.
    if (q->recordCount() > 1) {
        q->first();
        Tli_wyb wybor(&m_ekran);
        wybor.wysoki_kontrast = m_ekran.wysoki_kontrast;
        if (pokaz_podrzedny(wybor) != 1)
            return;
    }
    // The time check uses the row the card query is on after the chooser.
    const QTime g = q->field(QStringLiteral("GODZINA")).value().toTime();
    if (!czas_dozwolony(m_ekran, g)) {
        m_ekran.PokazKomunikat(godzina_tekst(g));
        return;
    }
    Tlista_do_zatw lista(&m_ekran, &m_ekran.ustawienia_stacji());
    lista.wysoki_kontrast = m_ekran.wysoki_kontrast;
    lista.Dodaj(q->field(QStringLiteral("godzina_pokoj")).asString(), q->field(QStringLiteral("opis")).asString(),
                q->field(QStringLiteral("uwagi1")).asString());
    if (pokaz_podrzedny(lista) != 1)
        return;
    // Row 0 of the batch list is skipped. Each non-empty cell in column 0 carries the treatment's
    // keys as [@NAME: markers; missing numbers become -1 and a missing JAK_POTW becomes 'N'. Each
    // row is confirmed on its own, so a failure shows its message and the loop goes on.
    for (int r = 1; r < lista.lista_w->RowCount(); ++r) {
        const QString t = lista.lista_w->Cells(0, r);
        if (t.isEmpty())
            continue;
        const QString jak = wartosc_znacznika(t, QStringLiteral("[@JAK_POTW:"));
        QString komunikat;
        if (!PotwierdzZabieg(wartosc_znacznika(t, QStringLiteral("[@TYP_K:")), liczba(wartosc_znacznika(t, QStringLiteral("[@KUR_ID:"))),
                             wartosc_znacznika(t, QStringLiteral("[@ZRODLO:")), liczba(wartosc_znacznika(t, QStringLiteral("[@ID:"))),
                             liczba(wartosc_znacznika(t, QStringLiteral("[@ID_PODZAB:"))),
                             liczba(wartosc_znacznika(t, QStringLiteral("[@ID_TP:"))), jak.isEmpty() ? QLatin1Char('N') : jak.at(0),
                             komunikat))
            m_ekran.PokazKomunikat(QStringLiteral("UWAGA: ") + komunikat);
    }
    // The list is refreshed once, after the whole batch; the early returns above skip it.
    odswiez();
}

void PotwierdzenieZabiegow::wykonajClick()
{
    PowrotDoEkranu koniec{m_ekran};
    fb::Dataset* l = m_ekran.IBlista;
    if (!wiersz_zabiegu(l))
        return;
    const QString zrodlo = l->field(QStringLiteral("ZRODLO")).asString().trimmed();
    const QString typ_k = l->field(QStringLiteral("TYP_K")).asString().trimmed();
    if (nieprzyjety(zrodlo, typ_k)) {
        m_ekran.PokazKomunikat(kNiePrzyjeta);
        return;
    }
    const QTime g = l->field(QStringLiteral("GODZINA")).value().toTime();
    if (!czas_dozwolony(m_ekran, g)) {
        m_ekran.PokazKomunikat(godzina_tekst(g));
        return;
    }
    // The password is asked only after the row, admission and time checks pass.
    if (!haslo_pracownika())
        return;
    // The notes window opens only when the row has notes and the station setting is on; an empty
    // source with -1 makes pokaz_okno_info show the current row without searching.
    if (!l->field(QStringLiteral("UWAGI_WYK")).isNull()
        && platform::SettingsStore::user().readBool(klucz_stacji, QStringLiteral("AutomatyczneWyswietlanieUwag"), false))
        m_ekran.pokaz_okno_info(QString(), -1);
    // An empty JAK_POTW_OP counts as 'N'.
    const QString jak = l->field(QStringLiteral("JAK_POTW_OP")).asString().trimmed();
    QString komunikat;
    if (!PotwierdzZabieg(typ_k, l->field(QStringLiteral("KUR_ID")).asInteger(), zrodlo, l->field(QStringLiteral("ID")).asInteger(),
                         l->field(QStringLiteral("ID_PODZABIEGU")).asInteger(), l->field(QStringLiteral("ID_TP")).asInteger(),
                         jak.isEmpty() ? QLatin1Char('N') : jak.at(0), komunikat))
        m_ekran.PokazKomunikat(QStringLiteral("UWAGA: ") + komunikat);
    odswiez();
}

void PotwierdzenieZabiegow::nwykonajClick()
{
    PowrotDoEkranu koniec{m_ekran};
    fb::Dataset* l = m_ekran.IBlista;
    if (!wiersz_zabiegu(l))
        return;
    const QString zrodlo = l->field(QStringLiteral("ZRODLO")).asString().trimmed();
    const QString typ_k = l->field(QStringLiteral("TYP_K")).asString().trimmed();
    // Unlike the confirm button, an unadmitted person gets no message here, and no time check is
    // made.
    if (nieprzyjety(zrodlo, typ_k))
        return;
    if (!haslo_pracownika())
        return;
    const int id = l->field(QStringLiteral("ID")).asInteger();
    NowySql sql;
    try {
        // An exception here is only logged and leaves sql null, which the next test reports.
        if (brak_uprawnien({zrodlo == QLatin1String("Z") ? 228 : 219})) {
            m_ekran.PokazKomunikat(kBrakUprawnien);
            return;
        }
        sql = nowy_sql(fb::TransactionKind::ReadCommitted);
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Błąd zmiany statusu zabiegu: ") + QString::fromUtf8(e.what()));
    }
    if (!sql) { // no transaction: nothing to roll back or commit
        m_ekran.PokazKomunikat(QStringLiteral("Błąd zmiany statusu zabiegu"));
        odswiez();
        return;
    }
    const int id_oper = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
    try {
        // The same statement a confirmation uses, with status N; no stock is touched and no lock
        // is taken.
        sql->setSql(sql_teksty::ZabiegiPotwierdz);
        sql->setParam(QStringLiteral("ZRODLO"), zrodlo);
        sql->setParam(QStringLiteral("ID"), id);
        sql->setParam(QStringLiteral("WYKONAL"), id_oper);
        sql->setParam(QStringLiteral("STATUS"), QStringLiteral("N"));
        sql->execute();
    } catch (...) {
        try {
            sql.transakcja()->rollbackRetaining();
        } catch (...) {
        }
        m_ekran.PokazKomunikat(QStringLiteral("Błąd zmiany statusu zabiegu"));
    }
    // A failing commit is rolled back and reported with its own message; the list is refreshed
    // either way.
    try {
        sql.transakcja()->commit();
    } catch (...) {
        try {
            sql.transakcja()->rollback();
        } catch (...) {
        }
        m_ekran.PokazKomunikat(QStringLiteral("Błąd zatwierdzenia zmiany statusu zabiegu"));
    }
    odswiez();
}

void PotwierdzenieZabiegow::drukujClick()
{
    PowrotDoEkranu koniec{m_ekran};
    if (DM1)
        DM1->AktywnyEdit = nullptr;
    fb::Dataset* l = m_ekran.IBlista;
    if (!wiersz_zabiegu(l))
        return;
    try {
        // Without an open employee the confirmation is printed with operator 0.
        const int id_oper = pracownik_otwarty() ? DM1->IBPracownik->field(QStringLiteral("ID")).asInteger() : 0;
        if (DrukujPotwierdzenie)
            DrukujPotwierdzenie(l->field(QStringLiteral("ZRODLO")).asString().trimmed(),
                                l->field(QStringLiteral("ID")).asInteger(), id_oper);
    } catch (const std::exception& e) {
        // Print errors are only logged; the user is shown nothing.
        zapisz_log(QStringLiteral("Wydruk potwierdzenia: ") + QString::fromUtf8(e.what()));
    }
}
