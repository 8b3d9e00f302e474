/*
 * Holds the data module and the database helpers every screen shares. TDM1 owns the connection and
 * a read-only transaction for the patient and employee datasets. A read-committed transaction
 * serves the card lookup. TDM1 also owns the serial reader, whose frames become card codes typed
 * into the active edit, and the timer that reopens the reader. The free functions make a
 * transaction per call on the connection biezaca_baza picks for the calling thread, and
 * sql_wartosc runs one statement through them. zapisz_log stamps each line with czas_serwera, the
 * cached server time, and appends it to a private log that rotates by size.
 */
#include "data/bazy_operacje.h"

#include "reader/czytnik_rfid.h"
#include "common/formatdaty.h"
#include "data/sql_teksty.h"
#include "data/zegary.h"
#include "fb/error.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QMutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Set by the first TDM1 constructed and cleared when that one is destroyed; biezaca_baza falls
// back to it.
TDM1* DM1 = nullptr;

namespace {
QMutex stacjaMutex;
QString stacja;
// Thread-local, so an override set by WlasnaBazaWatku is seen only by the thread that set it; null
// means the data module's connection.
thread_local fb::Connection* bazaWatku = nullptr;
} // namespace

QString id_stacji_lokalnej()
{
    QMutexLocker lock(&stacjaMutex);
    return stacja;
}

void ustaw_id_stacji_lokalnej(const QString& id)
{
    QMutexLocker lock(&stacjaMutex);
    stacja = id;
}

fb::Connection* biezaca_baza()
{
    if (bazaWatku)
        return bazaWatku;
    return DM1 ? DM1->IBBaza : nullptr;
}

// Saves the thread's previous override and the destructor restores it, so nested scopes unwind in
// order; it must be destroyed on the thread that created it.
WlasnaBazaWatku::WlasnaBazaWatku(fb::Connection* baza) : m_poprzednia(bazaWatku)
{
    bazaWatku = baza;
}

WlasnaBazaWatku::~WlasnaBazaWatku()
{
    bazaWatku = m_poprzednia;
}

TDM1::TDM1(QObject* parent) : QObject(parent)
{
    IBBaza = new fb::Connection(this);
    IBBaza->setDatabaseName(QStringLiteral("Valmorenta"));
    IBBaza->setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                       QStringLiteral("lc_ctype=WIN1250")});
    IBTr1 = new fb::Transaction(IBBaza, fb::TransactionKind::ReadOnly, this);
    IBKuracjusz = new fb::Dataset(IBTr1, this);
    IBKuracjusz->setSql(sql_teksty::IBKuracjusz);
    // Closing the patient dataset also forgets the code it was recognised by, so k_kod never
    // outlives the open patient.
    connect(IBKuracjusz, &fb::Dataset::afterClose, this, [this] { k_kod.clear(); });

    // The text has no trailing newline, so the last element of the split is the condition line "1
    // = 0".
    IBPracownikLinie = sql_teksty::IBPracownik.split(QLatin1Char('\n'));
    IBPracownik = new fb::Dataset(IBTr1, this);
    IBPracownik->setSql(sql_teksty::IBPracownik);
    connect(IBPracownik, &fb::Dataset::afterClose, this, [this] { p_kod.clear(); });

    // Card lookups run apart from IBTr1, in read-committed mode, and ending this transaction
    // commits it.
    IBTrRFID = new fb::Transaction(IBBaza, fb::optionsOf(fb::TransactionKind::ReadCommitted),
                                   fb::EndAction::Commit, this);
    IBRFID = new fb::Dataset(IBTrRFID, this);
    IBRFID->setSql(sql_teksty::IBRFID);

    SerialPortNG1 = new CzytnikRfid(this);
    connect(SerialPortNG1, &CzytnikRfid::klaster, this, [this] { SerialPortNG1RxClusterEvent(SerialPortNG1); });
    connect(SerialPortNG1, &CzytnikRfid::blad, this,
            [this](quint32 miejsce, quint32 kod, const QByteArray& opis, quint8 szum) {
                SerialPortNG1ProcessError(SerialPortNG1, miejsce, kod, opis, szum);
            });
    SerialPortTimer = new QTimer(this);
    SerialPortTimer->setInterval(1000);
    connect(SerialPortTimer, &QTimer::timeout, this, [this] { SerialPortTimerTimer(SerialPortTimer); });
    // Only the first module built becomes DM1, so a second instance never replaces the global one.
    if (!DM1)
        DM1 = this;
}

TDM1::~TDM1()
{
    IBBaza->close();
    if (DM1 == this)
        DM1 = nullptr;
}

void TDM1::SerialPortNG1RxClusterEvent(QObject*)
{
    // The frame is read even when nobody takes it, so it cannot surface later.
    QString tekst = dekoduj_ramke(SerialPortNG1->nastepnyKlaster());
    QLineEdit* edit = AktywnyEdit.data();
    // A non-empty frame still goes nowhere without an edit that czyta_karty accepts.
    if (!edit || tekst.isEmpty() || !czyta_karty(edit))
        return;
    // Text starting with '$' goes to the edit as it stands, with no lookup.
    if (!tekst.startsWith(QLatin1Char('$'))) {
        // A closed database leaves the raw number for the screen to map once connected.
        tekst = IBBaza->isOpen() ? ZnajdzRFID(tekst, QString()) : QLatin1Char('*') + tekst;
    }
    edit->setText(tekst);
    // Posted, so the screen's key handler runs from the event loop, not inside this event.
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

void TDM1::SerialPortNG1ProcessError(QObject*, quint32, quint32 Code, const QByteArray&, quint8)
{
    // wylSerialPort blocks re-entry: an error raised while zamknij runs cannot close the port a
    // second time. The flag is cleared once the timer is armed.
    if (Code == CzytnikRfid::BladZlaKomenda && !wylSerialPort) {
        wylSerialPort = true;
        SerialPortNG1->zamknij();
        // QTimer::start on an active timer restarts its count, so the check keeps repeated errors
        // from postponing the retry.
        if (!SerialPortTimer->isActive())
            SerialPortTimer->start();
        wylSerialPort = false;
    } else if (Code == CzytnikRfid::BladBrakPliku) {
        if (!SerialPortTimer->isActive())
            SerialPortTimer->start();
    }
}

void TDM1::SerialPortTimerTimer(QObject*)
{
    // Stopped first, so each arming gives exactly one reopening attempt one second later.
    SerialPortTimer->stop();
    SerialPortNG1->otworz();
}

// Returns true only after the commit. No open connection, no transaction or an fb::Error (which is
// logged) gives false. On a failure the NowySql destructor ends the transaction by its default
// action.
bool TDM1::nadaj_opis_komputera(const QString& id_stacji, const QString& opis)
{
    fb::Connection* baza = biezaca_baza();
    if (!baza || !baza->isOpen())
        return false;
    NowySql s = nowy_sql(fb::TransactionKind::ReadCommitted);
    if (!s)
        return false;
    try {
        s->setSql(sql_teksty::KomputeryOpisZapisz);
        s->setParam(QStringLiteral("MAC"), id_stacji);
        // Only the first 50 characters of the description are stored.
        s->setParam(QStringLiteral("OPIS"), opis.left(50));
        s->execute();
        s.transakcja()->commit();
        return true;
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd zapisu opisu komputera: ") + e.message());
        return false;
    }
}

namespace {
// One text column of the first row on a new read-only statement; no row gives nullopt.
std::optional<QString> pierwszy_tekst(const QString& sql, const QString& nazwa, const QString& wartosc)
{
    NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
    if (!s)
        throw fb::Error(QStringLiteral("Nie można rozpocząć transakcji"));
    s->setSql(sql);
    s->setParam(nazwa, wartosc);
    s->execute();
    if (s->eof())
        return std::nullopt;
    return s->text(0);
}

bool polaczona()
{
    fb::Connection* baza = biezaca_baza();
    return baza && baza->isOpen();
}
} // namespace

QString TDM1::zwroc_opis_komputera(const QString& id_stacji)
{
    if (!polaczona())
        return QString();
    // Not connected gives an empty string, and a station with no row gives its own identifier
    // back.
    return pierwszy_tekst(sql_teksty::KomputeryOpisCzytaj, QStringLiteral("MAC"), id_stacji).value_or(id_stacji);
}

QString TDM1::pomocnicza_zwroc_pole_string(const QString& pole)
{
    if (!polaczona())
        return QString();
    // A missing row gives an empty string; the value is trimmed of surrounding spaces.
    return pierwszy_tekst(sql_teksty::PomocniczaPole, QStringLiteral("POLE"), pole).value_or(QString()).trimmed();
}

namespace {
std::function<void(fb::TransactionKind, fb::Transaction*)> przyTransakcji;
} // namespace

void ustaw_przy_transakcji(std::function<void(fb::TransactionKind, fb::Transaction*)> f)
{
    przyTransakcji = std::move(f);
}

// Returns null when there is no open connection or when start throws, which is logged. The caller
// owns the transaction and must end it.
std::unique_ptr<fb::Transaction> utworz_transakcje(fb::TransactionKind rodzaj)
{
    fb::Connection* baza = biezaca_baza();
    if (!baza || !baza->isOpen())
        return nullptr;
    // The hook runs first with null, before the transaction exists, and again with the started
    // one.
    if (przyTransakcji)
        przyTransakcji(rodzaj, nullptr);
    auto t = std::make_unique<fb::Transaction>(baza, rodzaj);
    try {
        t->start();
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd rozpoczęcia transakcji: ") + e.message());
        return nullptr;
    }
    if (przyTransakcji)
        przyTransakcji(rodzaj, t.get());
    return t;
}

std::unique_ptr<fb::Statement> utworz_sql(fb::Transaction* transakcja)
{
    // A null transaction gives a null statement rather than throwing.
    if (!transakcja)
        return nullptr;
    return std::make_unique<fb::Statement>(transakcja);
}

NowySql::NowySql(std::unique_ptr<fb::Transaction> t, std::unique_ptr<fb::Statement> s)
    : m_tr(std::move(t)), m_stmt(std::move(s))
{
}

NowySql::NowySql(NowySql&&) noexcept = default;
NowySql& NowySql::operator=(NowySql&&) noexcept = default;

NowySql::~NowySql()
{
    m_stmt.reset(); // the statement goes first, then its transaction ends by its default action
    m_tr.reset();
}

NowySql nowy_sql(fb::TransactionKind rodzaj)
{
    auto t = utworz_transakcje(rodzaj);
    // No transaction means no statement: the returned NowySql is empty and tests false.
    if (!t)
        return NowySql();
    auto s = std::make_unique<fb::Statement>(t.get());
    return NowySql(std::move(t), std::move(s));
}

std::unique_ptr<fb::Dataset> utworz_zapytanie(fb::Transaction* transakcja)
{
    if (!transakcja)
        return nullptr;
    return std::make_unique<fb::Dataset>(transakcja);
}

std::unique_ptr<fb::Dataset> nowe_zapytanie(fb::TransactionKind rodzaj)
{
    auto t = utworz_transakcje(rodzaj);
    if (!t)
        return nullptr;
    auto q = std::make_unique<fb::Dataset>(t.get());
    t.release()->setParent(q.get()); // destroyed after the query has closed
    return q;
}

QVariant wartosc_null()
{
    // A QVariant of type Nullptr is valid, which keeps SQL NULL apart from an invalid QVariant.
    return QVariant::fromValue(nullptr);
}

bool jest_null(const QVariant& v)
{
    // An invalid QVariant is not null here; only a null value of a known type or the Nullptr type
    // counts.
    return v.isValid() && (v.isNull() || v.typeId() == QMetaType::Nullptr);
}

namespace {
QVariant wartosc_kolumny(const fb::Statement& s, int i)
{
    // NULL becomes wartosc_null and text blobs are read as text, so callers never receive a raw
    // blob for such a column.
    if (s.isNull(i))
        return wartosc_null();
    if (s.columnIsTextBlob(i))
        return s.text(i);
    return s.value(i);
}
} // namespace

// Runs one statement on the caller's transaction, leaving it open, or on a new one that is
// committed before returning. Result: no columns give rowsAffected as qlonglong, one column its
// value, several a QVariantList. Returns false on a failure or when a result set has no row. Every
// error is logged.
bool sql_wartosc(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                 const QVariantList& wartosci, QVariant& wynik)
{
    // Cleared first, so a failure leaves no value from an earlier call.
    wynik = QVariant();
    try {
        // Both owners live for the whole try, so the statement outlives its use whichever branch
        // made it.
        std::unique_ptr<fb::Statement> obcy;
        NowySql wlasny;
        fb::Statement* s = nullptr;
        if (transakcja) {
            obcy = utworz_sql(transakcja);
            s = obcy.get();
        } else {
            // Only the first seven characters are compared: "SELECT id" gets a read-only
            // transaction, while "select\nid" or "with ..." gets read-committed.
            const bool select = sql.left(7).compare(QLatin1String("select "), Qt::CaseInsensitive) == 0;
            wlasny = nowy_sql(select ? fb::TransactionKind::ReadOnly : fb::TransactionKind::ReadCommitted);
            s = wlasny.get();
        }
        // Null only when no own transaction could be made.
        if (!s)
            return false;
        s->setSql(sql);
        // Prepared before parameters are set, so paramNullable and columnCount are known.
        s->prepare();
        if (!nazwy.isEmpty() && !wartosci.isEmpty()) {
            // Names pair with values by position, trimmed, and the extra ones on either side are
            // ignored. Example: "A; B;C" with two values sets A and B, and C stays unset.
            const QStringList lista = nazwy.split(QLatin1Char(';'));
            const qsizetype n = std::min(lista.size(), wartosci.size());
            for (qsizetype i = 0; i < n; ++i) {
                const QString nazwa = lista[i].trimmed();
                const QVariant& v = wartosci[i];
                // An invalid QVariant also binds NULL, as does an empty string whose parameter
                // accepts NULL.
                if (!v.isValid() || jest_null(v))
                    s->setNull(nazwa);
                else if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && s->paramNullable(nazwa))
                    s->setNull(nazwa);
                else
                    s->setParam(nazwa, v);
            }
        }
        const int kolumny = s->columnCount();
        // Set before execution, so a multi-column statement with no row, or one whose execution
        // fails, leaves a list of invalid values.
        if (kolumny > 1)
            wynik = QVariantList(kolumny);
        s->execute();
        // A statement without a result set counts as having given its row, so updates return true.
        const bool wiersz = !(s->hasResultSet() && s->eof());
        if (kolumny == 0) {
            wynik = qlonglong(s->rowsAffected());
        } else if (wiersz) {
            if (kolumny == 1) {
                wynik = wartosc_kolumny(*s, 0);
            } else {
                QVariantList lista;
                for (int i = 0; i < kolumny; ++i)
                    lista.append(wartosc_kolumny(*s, i));
                wynik = lista;
            }
        }
        s->close();
        // A write whose commit fails is lost: report it as a failure.
        if (wlasny)
            wlasny.transakcja()->commit();
        // For several columns and no row, false comes back with wynik still the list of invalid
        // values.
        return wiersz;
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd SQL: ") + e.message());
        return false;
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Błąd SQL: ") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

QVariant sql_wartosc(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                     const QVariantList& wartosci)
{
    QVariant wynik;
    // The success flag is dropped: for one column, a failure or no row gives an invalid QVariant,
    // while SQL NULL gives wartosc_null.
    sql_wartosc(transakcja, sql, nazwy, wartosci, wynik);
    return wynik;
}

QVariant sql_wartosc(const QString& sql, const QString& nazwy, const QVariantList& wartosci)
{
    return sql_wartosc(nullptr, sql, nazwy, wartosci);
}

QVariant sql_wartosc_domyslna(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                              const QVariantList& wartosci, const QVariant& domyslna)
{
    QVariant wynik;
    // domyslna replaces a failure or an empty result; an update returns its row count.
    return sql_wartosc(transakcja, sql, nazwy, wartosci, wynik) ? wynik : domyslna;
}

QVariant sql_wartosc_domyslna(const QString& sql, const QString& nazwy, const QVariantList& wartosci,
                              const QVariant& domyslna)
{
    return sql_wartosc_domyslna(nullptr, sql, nazwy, wartosci, domyslna);
}

namespace {
// The last server reading and the zegary::tick value taken when it arrived, both guarded by
// czasMutex.
QMutex czasMutex;
bool czasJest = false;
QDateTime czasOdczyt;
quint32 czasTick = 0;
} // namespace

void czas_serwera_zapomnij()
{
    QMutexLocker lock(&czasMutex);
    czasJest = false;
}

QDateTime czas_serwera()
{
    const quint32 tick = zegary::tick();
    QDateTime wynik;
    bool swiezy = false;
    {
        QMutexLocker lock(&czasMutex);
        if (czasJest) {
            // The quint32 difference stays right across a tick wraparound and is added as
            // milliseconds.
            wynik = czasOdczyt.addMSecs(qint64(quint32(tick - czasTick)));
            // Fresh means at most 60000 ms old with no wraparound. Example: czasTick 4294967000
            // and tick 1000 add 1296 ms, but tick < czasTick, so a new reading is tried.
            swiezy = tick >= czasTick && tick - czasTick <= 60000;
        } else {
            // With no reading yet, the local clock stands in.
            wynik = zegary::lokalny();
        }
    }
    // A failed reading is logged, and the log asks for the time again: that one must not
    // read the server (a dead connection would recurse without end).
    static thread_local bool czyta = false;
    fb::Connection* baza = biezaca_baza();
    // A closed connection, a fresh reading or a read already running on this thread returns the
    // estimate without a query.
    if (!baza || !baza->isOpen() || swiezy || czyta)
        return wynik;
    czyta = true;
    struct Koniec {
        // Clears the flag on every way out, including the early return and exceptions.
        ~Koniec() { czyta = false; }
    } koniec;
    try {
        NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
        if (!s)
            return wynik;
        s->setSql(sql_teksty::CzasSerwera);
        s->execute();
        if (!s->eof()) {
            QDateTime teraz = s->value(0).toDateTime();
            // Milliseconds are dropped from the reading.
            teraz.setTime(QTime(teraz.time().hour(), teraz.time().minute(), teraz.time().second()));
            QMutexLocker lock(&czasMutex);
            czasOdczyt = teraz;
            // Taken after the query, so the reading's age counts from when it arrived.
            czasTick = zegary::tick();
            czasJest = true;
            wynik = teraz;
        }
        s->close();
        s.transakcja()->commit();
    } catch (...) {
        // The clocks keep running on the last reading.
    }
    return wynik;
}

qint64 rozmiar_pliku(const QString& nazwa)
{
    const QFileInfo fi(nazwa);
    // A missing file counts as size 0, so it never triggers rotation.
    return fi.exists() ? fi.size() : 0;
}

namespace {
QMutex logMutex;
QString logSciezka;
// 104857600 = 100 × 1024 × 1024 bytes, the size above which the log rotates.
qint64 logProg = 104857600;
QByteArray logZalegle;        // lines a failed write left for the next one
bool logBladZgloszony = false; // the current run of failed writes was reported
// 1 MiB cap on the lines kept for the next write.
constexpr qsizetype MaksZalegle = 1 << 20;

// A logged value (a card code from a reader frame or typed in) must not start a line of its
// own: control characters are written as \xNN (line separators as \uNNNN).
QString bez_sterujacych(const QString& tekst)
{
    QString wynik;
    wynik.reserve(tekst.size());
    for (const QChar c : tekst) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            wynik += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            wynik += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            wynik += c;
    }
    return wynik;
}

// Appends whole lines or nothing: a write cut short (a full disk) is taken back. Only a
// regular file of this user is written; one left group- or world-readable is made private.
int dopisz(const QString& sciezka, const QByteArray& dane)
{
    // Returns 0 or an errno value. O_NOFOLLOW refuses a symbolic link. O_NONBLOCK keeps the open
    // from waiting on a FIFO put in the file's place, which the S_ISREG check then rejects.
    const int fd = ::open(QFile::encodeName(sciezka).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return errno;
    int blad = 0;
    struct stat st {};
    // A link count other than one refuses a file that has a second name elsewhere.
    if (::fstat(fd, &st) != 0) {
        blad = errno;
    } else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        blad = EPERM;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        blad = errno;
    } else {
        const char* p = dane.constData();
        qsizetype left = dane.size();
        while (left > 0) {
            const ssize_t w = ::write(fd, p, size_t(left));
            if (w < 0 && errno == EINTR)
                continue;
            // A write of zero bytes is reported as EIO, so the loop cannot spin.
            if (w <= 0) {
                blad = w < 0 ? errno : EIO;
                break;
            }
            p += w;
            left -= w;
        }
        // Only a partial write is cut back, to the size fstat saw. Example: 120 of 300 bytes
        // written, then ENOSPC, leaves the file as it was.
        if (left > 0 && left < dane.size() && ::ftruncate(fd, st.st_size) != 0 && blad == 0)
            blad = errno;
    }
    ::close(fd);
    return blad;
}
} // namespace

void ustaw_prog_logu(qint64 bajty)
{
    QMutexLocker lock(&logMutex);
    logProg = bajty;
}

QString sciezka_logu()
{
    QMutexLocker lock(&logMutex);
    if (logSciezka.isEmpty()) {
        // The user's own folder: in a shared temporary folder another user could read the
        // card codes, or plant the file first and stop the log.
        const QString folder = platform::stateFolder() + QStringLiteral("/ValmorentaKiosk");
        // Only the parent is made with mkpath. The log folder itself is made with mode 0700; the
        // umask can narrow it but not widen it, and an existing folder is left alone.
        QDir().mkpath(QFileInfo(folder).path());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        logSciezka = folder + QStringLiteral("/ValmorentaKiosk.log");
    }
    return logSciezka;
}

void zapisz_log(const QString& tekst)
{
    // The line is built before logMutex is taken. czas_serwera can log a failed transaction, which
    // re-enters zapisz_log, and QMutex is not recursive. sciezka_logu also locks it, so it is
    // called first.
    const QByteArray linia = (formatuj_date(QStringLiteral("yyyy-mm-dd hh:nn:ss "), czas_serwera()) + bez_sterujacych(tekst)
                              + QLatin1Char('\n'))
                                 .toUtf8();
    const QString sciezka = sciezka_logu();
    QMutexLocker lock(&logMutex);
    // Past the threshold the log becomes the .bak file of the same base name, replacing the
    // previous one. Example: ValmorentaKiosk.log becomes ValmorentaKiosk.bak.
    if (rozmiar_pliku(sciezka) > logProg) {
        const QFileInfo fi(sciezka);
        const QString kopia = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".bak");
        ::unlink(QFile::encodeName(kopia).constData());
        ::rename(QFile::encodeName(sciezka).constData(), QFile::encodeName(kopia).constData());
    }
    // Lines a failed write left go first, in their order.
    const QByteArray dane = logZalegle + linia;
    const int blad = dopisz(sciezka, dane);
    if (blad == 0) {
        logZalegle.clear();
        logBladZgloszony = false;
        return;
    }
    logZalegle = dane;
    // The search starts MaksZalegle bytes from the end and cuts after the next newline, so at most
    // MaksZalegle bytes remain, all whole lines.
    if (logZalegle.size() > MaksZalegle) // the oldest whole lines go
        logZalegle.remove(0, logZalegle.indexOf('\n', logZalegle.size() - MaksZalegle) + 1);
    // Reported to stderr once per run of failures; the next success resets the flag.
    if (!logBladZgloszony) {
        logBladZgloszony = true;
        std::fprintf(stderr, "ValmorentaKiosk: cannot write the log %s: %s\n", QFile::encodeName(sciezka).constData(),
                     std::strerror(blad));
    }
}
