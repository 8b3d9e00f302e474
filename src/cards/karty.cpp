/*
 * Recognises scanned card codes and checks employee rights. dekoduj_kod and RozpoznajKod parse the
 * "$"-prefixed code forms, with calkowita checking their numeric part; RozpoznajKod and
 * PrzywrocPracownika open the data module's employee or patient dataset for a code, and ZnajdzRFID
 * turns an RFID tag into one of those code forms. Private SQL conditions and messages come from
 * tekst_prywatny, which loads built-in texts once, overlays a statements file and shares the
 * result under a mutex.
 */
#include "cards/karty.h"

#include "data/bazy_operacje.h"
#include "cards/des_crypt.h"
#include "common/wspolne.h"
#include "fb/error.h"
#include "fb/win1250.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <limits>
#include <optional>

// Finds the patient behind a queue entry; dekoduj_kod uses it for "$J" codes.
const QString SqlKolejkaKuracjusz =
    QStringLiteral("select O.ID_KURACJUSZA from KOLEJKI O where O.ID = :ID and O.ID_KURACJUSZA is not null");
// Finds an outside spa client by external code, for "$XZ" codes.
const QString SqlSpaDochodzacyKod = QStringLiteral("select ID from SPA_DOCHODZACY where KOD_ZEWNETRZNY = :KOD");

// ---------- statements the resort keeps private (mirrors db/kiosk_statements.sql) ----------

QMap<QString, QString> wbudowane_teksty_prywatne()
{
    // Built-in defaults; any name in the statements file with non-blank text replaces its entry
    // here.
    return {
        {QStringLiteral("pracownik_po_id"), QStringLiteral("O.ID = :ID")},
        {QStringLiteral("pracownik_po_kodzie"), QStringLiteral("O.KOD_KARTY = :EM")},
        {QStringLiteral("pracownik_po_skrocie"), QStringLiteral("O.KOD_SKROT = :HA")},
        {QStringLiteral("blokada_C"), QStringLiteral("Jesteś na zwolnieniu lekarskim!")},
        {QStringLiteral("blokada_U"), QStringLiteral("Jesteś na urlopie!")},
        {QStringLiteral("blokada_T"), QStringLiteral("Nie ma Cię w grafiku pracy!")},
        {QStringLiteral("uzycie_karty"),
         QStringLiteral("insert into KARTY_UZYCIE (ID_OSOBY, TYP_OSOBY, KOMPUTER, SPOSOB, GDZIE) values "
                        "(:ID_OSOBY, :TYP_OSOBY, :KOMPUTER, :SPOSOB, :GDZIE)")},
        {QStringLiteral("uzycie_karty_nazwy"), QStringLiteral("ID_OSOBY;TYP_OSOBY;KOMPUTER;SPOSOB;GDZIE")},
        {QStringLiteral("prawa_poczatek"), QStringLiteral("select P.ID_PRAWA\n"
                                                          "from OPERATORZY_PRAWA P\n"
                                                          "where P.ID_OPERATORA = :ID_OPERATORA and")},
    };
}

// ---------- end of the private block ----------

QMap<QString, QString> czytaj_teksty_prywatne(const QString& tresc)
{
    // Sections start at a line "--@ name". Text before the first header is dropped, trailing blank
    // lines are trimmed, and a repeated name keeps its last section. Example: "--@ a\nx\n\n--@
    // b\ny" gives a = "x" and b = "y".
    QMap<QString, QString> wynik;
    QString nazwa;
    QStringList linie;
    auto zamknij = [&] {
        while (!linie.isEmpty() && linie.last().trimmed().isEmpty())
            linie.removeLast();
        if (!nazwa.isEmpty())
            wynik.insert(nazwa, linie.join(QLatin1Char('\n')));
        linie.clear();
    };
    for (QString linia : tresc.split(QLatin1Char('\n'))) {
        // CRLF files give the same sections as LF ones.
        if (linia.endsWith(QLatin1Char('\r')))
            linia.chop(1);
        if (linia.startsWith(QLatin1String("--@ "))) {
            zamknij();
            nazwa = linia.mid(4).trimmed();
        } else if (!nazwa.isEmpty()) {
            linie << linia;
        }
    }
    zamknij();
    return wynik;
}

namespace {
QMutex prywatneMutex;
std::optional<QMap<QString, QString>> prywatne;

QMap<QString, QString> wczytaj_prywatne()
{
    QMap<QString, QString> wynik = wbudowane_teksty_prywatne();
    // KIOSK_STATEMENTS names the file; otherwise kiosk_statements.sql beside the executable is
    // used. With no application object and no variable, no file is read. A missing or unreadable
    // file leaves only the built-ins.
    QString sciezka = qEnvironmentVariable("KIOSK_STATEMENTS");
    if (sciezka.isEmpty() && QCoreApplication::instance())
        sciezka = QCoreApplication::applicationDirPath() + QStringLiteral("/kiosk_statements.sql");
    QFile plik(sciezka);
    if (!sciezka.isEmpty() && plik.open(QIODevice::ReadOnly)) {
        const QMap<QString, QString> zPliku = czytaj_teksty_prywatne(QString::fromUtf8(plik.readAll()));
        for (auto it = zPliku.cbegin(); it != zPliku.cend(); ++it)
            if (!it.value().trimmed().isEmpty())
                wynik.insert(it.key(), it.value());
    }
    return wynik;
}
} // namespace

// Replaces the cached texts, so edits to the file take effect on the next lookup.
void przeladuj_teksty_prywatne()
{
    QMutexLocker lock(&prywatneMutex);
    prywatne = wczytaj_prywatne();
}

QString tekst_prywatny(const char* nazwa)
{
    QMutexLocker lock(&prywatneMutex);
    // Loaded lazily on first use; an unknown name gives an empty string.
    if (!prywatne)
        prywatne = wczytaj_prywatne();
    return prywatne->value(QString::fromLatin1(nazwa));
}

// ---------- codes ----------

namespace {

// A whole decimal integer of 32 bits with an optional sign; nothing else around it.
bool calkowita(const QString& tekst, int& wynik)
{
    // Twelve characters at most keep n within qint64 before the range check, since a sign and
    // eleven digits reach at most 99 999 999 999. "-2147483648" passes, while "2147483648", "+"
    // and anything with spaces fail.
    if (tekst.isEmpty() || tekst.size() > 12)
        return false;
    qsizetype i = 0;
    bool ujemna = false;
    if (tekst[0] == QLatin1Char('+') || tekst[0] == QLatin1Char('-')) {
        ujemna = tekst[0] == QLatin1Char('-');
        i = 1;
    }
    if (i == tekst.size())
        return false;
    qint64 n = 0;
    for (; i < tekst.size(); ++i) {
        const char16_t c = tekst[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    if (ujemna)
        n = -n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    wynik = int(n);
    return true;
}

bool cyfra(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The first column of the first row as an integer; nullopt when there is no row or
// no database to ask.
std::optional<int> pierwsza_liczba(fb::Transaction* transakcja, const QString& sql, const QString& nazwa,
                                   const QVariant& wartosc)
{
    std::unique_ptr<fb::Transaction> wlasna;
    // Without a caller's transaction, a read-only one is made and dropped on return; if none can
    // be made, the answer is nullopt.
    if (!transakcja) {
        wlasna = utworz_transakcje(fb::TransactionKind::ReadOnly);
        transakcja = wlasna.get();
        if (!transakcja)
            return std::nullopt;
    }
    fb::Statement s(transakcja); // goes before the transaction that it runs in
    s.setSql(sql);
    s.setParam(nazwa, wartosc);
    s.execute();
    std::optional<int> wynik;
    // Only the first row is read, and its first column is converted with toInt.
    if (!s.eof())
        wynik = s.value(0).toInt();
    s.close();
    return wynik;
}

} // namespace

// Upper-cases the code and takes its last then first character as the salt, so "ab12" is hashed
// with salt "2A"; codes shorter than two characters give an empty string. Both pass through
// Windows-1250 bytes to des_crypt and back.
QString skrot_kodu(const QString& kod)
{
    if (kod.size() < 2)
        return QString();
    const QString duze = kod.toUpper();
    const QString sol = QString(duze.back()) + duze.front();
    return fb::fromWin1250(des_crypt(fb::toWin1250(duze), fb::toWin1250(sol)));
}

int dekoduj_kod(fb::Transaction* transakcja, const QString& kod, QChar& typ)
{
    // typ 'N' with -1 means no match; other letters name the kind of id returned. "$$-1" returns
    // -1 with typ '$', so callers must test typ, not the value.
    typ = QLatin1Char('N');
    if (kod.size() < 3 || kod[0] != QLatin1Char('$'))
        return -1;
    // Only the upper-cased copy is parsed, so "$k12" reads as "$K12" and gives 12 with typ 'K'.
    const QString t = kod.toUpper();
    const char16_t drugi = t[1].unicode();
    const char16_t trzeci = t.size() > 2 ? t[2].unicode() : u'\0';
    int n = 0;
    try {
        switch (drugi) {
        case u'$':
            if (calkowita(t.mid(2), n)) {
                typ = QLatin1Char('$');
                return n;
            }
            break;
        case u'E':
        case u'K':
        case u'P':
        case u'Z':
            if (calkowita(t.mid(2), n)) {
                typ = QLatin1Char('K');
                return n;
            }
            break;
        case u'J':
            if (calkowita(t.mid(2), n)) {
                // Without a transaction and an open database, a "$J" code is not resolved and ends
                // as no match.
                if (!transakcja && !(biezaca_baza() && biezaca_baza()->isOpen()))
                    break;
                if (const auto k = pierwsza_liczba(transakcja, SqlKolejkaKuracjusz, QStringLiteral("ID"), n)) {
                    typ = QLatin1Char('K');
                    return *k;
                }
                // A queue entry without a patient keeps its own number, with typ 'O'.
                typ = QLatin1Char('O');
                return n;
            }
            break;
        case u'X':
            if (trzeci == u'Z') {
                // Longer than any stored external code: nothing to find.
                if (t.size() > 30)
                    break;
                // The whole upper-cased code, "$XZ" included, is the lookup key; no row means no
                // match.
                if (const auto d = pierwsza_liczba(transakcja, SqlSpaDochodzacyKod, QStringLiteral("KOD"), t)) {
                    typ = QLatin1Char('D');
                    return *d;
                }
            } else if ((trzeci == u'K' || trzeci == u'R' || trzeci == u'D') && calkowita(t.mid(3), n)) {
                typ = QChar(trzeci);
                return n;
            }
            break;
        case u'_':
            if (trzeci == u'P' && calkowita(t.mid(3), n)) {
                typ = QLatin1Char('P');
                return n;
            }
            break;
        default:
            break;
        }
    } catch (const fb::Error& e) {
        zapisz_log(kod + QStringLiteral(" ") + e.message());
        typ = QLatin1Char('N');
    }
    return -1;
}

// True when no employee is logged in, or when the employee holds none of the rights in prawa;
// failing to create the query throws.
bool brak_uprawnien(const QList<int>& prawa)
{
    if (!DM1 || !DM1->IBPracownik->isOpen() || DM1->IBPracownik->isEmpty())
        return true;
    const int id = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        throw fb::Error(QStringLiteral("Nie można rozpocząć transakcji"));
    // The private statement's lines are joined with CRLF, then followed by the IN condition on the
    // rights and "rows 1", since one row is enough.
    const QString sql = tekst_prywatny("prawa_poczatek").split(QLatin1Char('\n')).join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\n      ") + warunek_in(QStringLiteral("P.ID_PRAWA"), prawa) +
                        QStringLiteral(" rows 1");
    q->setSql(sql);
    q->setParam(QStringLiteral("ID_OPERATORA"), id);
    q->open();
    const bool brak = q->isEmpty();
    q->close();
    return brak;
}

// ---------- the data module's card routines ----------

namespace {
// Longest card code OPERATORZY.KOD_KARTY holds; a longer code matches nobody.
constexpr int MaksKodKarty = 50;
} // namespace

// Results: 1 patient found (IBKuracjusz open); 2 employee found (IBPracownik open); -1 patient
// code not found or patients not wanted (k false); -2 employee not found, not wanted (p false) or
// blocked; 0 code not recognised. blad is empty exactly when the result is positive.
int TDM1::RozpoznajKod(const QString& kod, bool k, bool p, int gdzie, QString& blad)
{
    blad = QStringLiteral("Nie rozpoznano karty!");
    if (kod.size() < 2) {
        zapisz_log(kod + QLatin1Char(' ') + blad);
        return 0;
    }

    // Opens the employee by one lookup condition: 2 with a row, -2 without.
    auto pracownik = [&](const char* warunek, const QString& parametr, const QVariant& wartosc) {
        // The condition replaces the last line of IBPracownikLinie, which is added when the list
        // is empty, so the base statement's other lines stay.
        IBPracownik->close();
        if (IBPracownikLinie.isEmpty())
            IBPracownikLinie << QString();
        IBPracownikLinie.last() = tekst_prywatny(warunek);
        IBPracownik->setSql(IBPracownikLinie.join(QLatin1Char('\n')));
        IBPracownik->setParam(parametr, wartosc);
        IBPracownik->open();
        if (IBPracownik->isEmpty()) {
            IBPracownik->close();
            return -2;
        }
        p_kod = kod;
        return 2;
    };

    int wynik = 0;
    int n = 0;
    // "$$n" finds an employee by id, "$" followed by a digit finds an employee whose card code is
    // the whole code, and "$E/K/P/Z n" finds a patient by id; any other "$" form stays 0. A code
    // without "$" is an employee's short code, hashed by skrot_kodu.
    if (kod[0] == QLatin1Char('$')) {
        const QChar drugi = kod[1];
        if (drugi == QLatin1Char('$')) {
            if (calkowita(kod.mid(2), n))
                wynik = p ? pracownik("pracownik_po_id", QStringLiteral("ID"), n) : -2;
        } else if (cyfra(drugi)) {
            if (!p) {
                wynik = -2;
            } else if (kod.size() > MaksKodKarty) {
                IBPracownik->close();
                wynik = -2;
            } else {
                wynik = pracownik("pracownik_po_kodzie", QStringLiteral("EM"), kod);
            }
        } else if (drugi == QLatin1Char('E') || drugi == QLatin1Char('K') || drugi == QLatin1Char('P') ||
                   drugi == QLatin1Char('Z')) {
            if (calkowita(kod.mid(2), n)) {
                if (!k) {
                    wynik = -1;
                } else {
                    // Only the patient id parameter changes, so "$Z15" opens patient 15.
                    IBKuracjusz->close();
                    IBKuracjusz->setParam(QStringLiteral("ID_KURACJUSZA"), n);
                    IBKuracjusz->open();
                    if (IBKuracjusz->isEmpty()) {
                        IBKuracjusz->close();
                        wynik = -1;
                    } else {
                        k_kod = kod;
                        wynik = 1;
                    }
                }
            }
        }
    } else if (p) {
        wynik = pracownik("pracownik_po_skrocie", QStringLiteral("HA"), skrot_kodu(kod));
    }

    if (wynik == 2) {
        const QString blokada = IBPracownik->field(QStringLiteral("BLOKADA")).asString();
        // Any BLOKADA other than exactly "N", an empty one included, blocks the employee and
        // closes the dataset. The character znak_lub gives ('N' when missing) picks blokada_C for
        // C, blokada_U for U and blokada_T otherwise.
        if (blokada != QLatin1String("N")) {
            const QChar pierwszy = znak_lub(blokada, 1, QLatin1Char('N'));
            blad = tekst_prywatny(pierwszy == QLatin1Char('C')   ? "blokada_C"
                                  : pierwszy == QLatin1Char('U') ? "blokada_U"
                                                                 : "blokada_T");
            IBPracownik->close();
            wynik = -2;
        }
    }
    if (wynik > 0)
        blad.clear();
    // Each successful employee recognition records a card use with the employee id, type "P", this
    // station, method "K" and gdzie.
    if (wynik == 2) {
        const int id = IBPracownik->field(QStringLiteral("ID")).asInteger();
        sql_wartosc(tekst_prywatny("uzycie_karty"), tekst_prywatny("uzycie_karty_nazwy"),
                    {id, QStringLiteral("P"), id_stacji_lokalnej(), QStringLiteral("K"), gdzie});
    }

    // Failures are logged only when both patients and employees were wanted.
    if (wynik == 1)
        zapisz_log(kod + QStringLiteral(" Kuracjusz ") + IBKuracjusz->field(QStringLiteral("NAZWISKO")).asString() +
                   QLatin1Char(' ') + IBKuracjusz->field(QStringLiteral("IMIE")).asString());
    else if (wynik == 2)
        zapisz_log(kod + QStringLiteral(" Pracownik ") + IBPracownik->field(QStringLiteral("NAZWISKO")).asString());
    else if (k && p)
        zapisz_log(kod + QLatin1Char(' ') + blad);
    return wynik;
}

// Re-selects an employee by id without a card. When the same employee is already open, only p_kod
// changes; otherwise the dataset is reopened, and false means no such employee, with the dataset
// closed. Neither a BLOKADA check nor a card-use record is made here.
bool TDM1::PrzywrocPracownika(int id, const QString& kod)
{
    if (IBPracownik->isOpen() && !IBPracownik->isEmpty() && IBPracownik->field(QStringLiteral("ID")).asInteger() == id) {
        p_kod = kod;
        return true;
    }
    IBPracownik->close();
    if (IBPracownikLinie.isEmpty())
        IBPracownikLinie << QString();
    IBPracownikLinie.last() = tekst_prywatny("pracownik_po_id");
    IBPracownik->setSql(IBPracownikLinie.join(QLatin1Char('\n')));
    IBPracownik->setParam(QStringLiteral("ID"), id);
    IBPracownik->open();
    if (IBPracownik->isEmpty()) {
        IBPracownik->close();
        return false;
    }
    p_kod = kod;
    return true;
}

QString TDM1::ZnajdzRFID(const QString& rfid, const QString& priorytet)
{
    try {
        // The RFID transaction is started when needed and committed after each lookup.
        if (!IBTrRFID->isActive())
            IBTrRFID->start();
        IBRFID->close();
        IBRFID->setParam(QStringLiteral("RFID"), rfid);
        IBRFID->open();
        QString wynik;
        if (!IBRFID->isEmpty()) {
            bool znaleziony = false;
            // priorytet lists the TYP letters to prefer, in order; if none is found, the first row
            // is used. "KO" with rows of types O and K picks the K row.
            for (const QChar litera : priorytet) {
                if (IBRFID->locate(QStringLiteral("TYP"), {QString(litera)})) {
                    znaleziony = true;
                    break;
                }
            }
            if (!znaleziony)
                IBRFID->first();
            const QString typ = IBRFID->field(QStringLiteral("TYP")).asString().trimmed();
            const QString id = QString::number(IBRFID->field(QStringLiteral("ID")).asLargeInt());
            // K, O, D and P become forms that RozpoznajKod or dekoduj_kod read: "$Z" with a
            // patient id, "$$" with an employee id, "$XD" and "$_P". A and B give "$A" and "$_B",
            // and an unknown type gives an empty string.
            if (typ == QLatin1String("A"))
                wynik = QStringLiteral("$A") + id;
            else if (typ == QLatin1String("B"))
                wynik = QStringLiteral("$_B") + id;
            else if (typ == QLatin1String("D"))
                wynik = QStringLiteral("$XD") + id;
            else if (typ == QLatin1String("K"))
                wynik = QStringLiteral("$Z") + id;
            else if (typ == QLatin1String("O"))
                wynik = QStringLiteral("$$") + id;
            else if (typ == QLatin1String("P"))
                wynik = QStringLiteral("$_P") + id;
        }
        IBRFID->close();
        IBTrRFID->commit();
        return wynik;
    } catch (...) {
        IBRFID->close();
        IBTrRFID->endByDefault();
        return QString();
    }
}
