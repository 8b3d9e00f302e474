/*
 * Client side of the machine's update service. klient_aktualizacji_start reads from the settings
 * store the service program, this program's ID and its registered folder. Only when that folder
 * matches the running program's does the client count as registered and take a "<id> Run" marker.
 * sprawdz_aktualizacje, called repeatedly, sends the running version and any held-back server
 * address or auto-update value to the service's local socket, then reads the offered-version file
 * to decide whether an update should run. uruchom_aktualizacje starts the service program with
 * UPDATE and the name. Clock, exit and process start are function members so they can be replaced.
 */
#include "update/tervo.h"

#include "platform/folders.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <exception>
#include <thread>

namespace {

const QString kKluczSerwisu = QStringLiteral("Software\\lumera_pl\\Tervo");

// Accepts only non-empty runs of ASCII digits. A part too large for qulonglong, such as one of 25
// digits, fails in toULongLong and so is compared as text.
bool liczba(const QString& s, qulonglong& wynik)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    wynik = s.toULongLong(&ok);
    return ok;
}

QString z_separatorem(QString s)
{
    // Both "/opt/app//" and "/opt/app" become "/opt/app/", which is the form
    // klient_aktualizacji_start compares case-insensitively.
    s = QDir::cleanPath(s);
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

} // namespace

int porownaj_wersje(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // A missing part is the number 0.
        const QString x = i < pa.size() ? pa[i] : QStringLiteral("0");
        const QString y = i < pb.size() ? pb[i] : QStringLiteral("0");
        qulonglong nx = 0, ny = 0;
        int r = 0;
        if (liczba(x, nx) && liczba(y, ny))
            r = nx < ny ? -1 : nx > ny ? 1 : 0;
        else
            r = x < y ? -1 : x > y ? 1 : 0; // code-unit order
        if (r != 0)
            return r;
    }
    return 0;
}

void czytaj_plik_wersji(const QString& plik, int& liczba_linii, QString& pierwsza_linia)
{
    liczba_linii = -1;
    pierwsza_linia.clear();
    if (plik.isEmpty())
        return;
    // A file that exists but cannot be opened is retried up to 50 times, 100 ms apart (about five
    // seconds). A missing file returns at once with -1.
    for (int proba = 0; proba < 50 && QFileInfo::exists(plik); ++proba) {
        QFile f(plik);
        if (f.open(QIODevice::ReadOnly)) {
            QString tekst = QString::fromUtf8(f.readAll());
            // A leading U+FEFF is dropped so it does not become part of the version text.
            if (tekst.startsWith(QChar(0xFEFF)))
                tekst.remove(0, 1);
            QStringList linie = tekst.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // A final line break adds no line: "2.1\n" gives one line, "2.1\n\n" two.
            if (!linie.isEmpty() && linie.last().isEmpty())
                linie.removeLast();
            liczba_linii = int(linie.size());
            if (!linie.isEmpty())
                pierwsza_linia = linie.first();
            return;
        }
        QThread::msleep(100); // being written
    }
}

KlientAktualizacji::KlientAktualizacji()
{
    plikUstawien = qEnvironmentVariable("KIOSK_TERVO_SETTINGS", QStringLiteral("/etc/lumera_pl/tervo.json"));
    folderSerwisu = qEnvironmentVariable("KIOSK_TERVO_DIR", QStringLiteral("/run/lumera_pl"));
    folderProgramu = z_separatorem(QFileInfo(platform::programPath()).absolutePath());
    zegar = [] { return QDateTime::currentDateTime(); };
    // The default ends the process at once, without going back to the event loop.
    zakoncz_program = [] { std::exit(0); };
    uruchom_proces = [](const QString& program, const QStringList& argumenty) {
        return QProcess::startDetached(program, argumenty);
    };
    zakoncz_petle = [] {
        // Queued, so quit runs once control returns to the event loop and not inside the caller.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
}

KlientAktualizacji::~KlientAktualizacji() = default;

QString KlientAktualizacji::gniazdo() const
{
    return folderSerwisu + QStringLiteral("/Tervosrv");
}

QString KlientAktualizacji::plikZnacznika(const QString& nazwa) const
{
    return folderSerwisu + QLatin1Char('/') + nazwa + QStringLiteral(".lock");
}

bool KlientAktualizacji::serwis_aktualizacji_dziala() const
{
    return Znacznik::istnieje(plikZnacznika(QStringLiteral("Tervosrv")));
}

bool KlientAktualizacji::blokada_aktualizacji() const
{
    // While this ID's lock marker is held, an offered update is reported but Update stays false.
    return Znacznik::istnieje(plikZnacznika(m_id + QStringLiteral(" UpdateUpdateLock")));
}

bool KlientAktualizacji::klient_aktualizacji_start(const QString& nazwa, bool zakoncz)
{
    m_nazwa = nazwa;
    m_plikWersji = folderProgramu + QStringLiteral("Update/nwersja.inf");
    bool wynik = false;
    platform::SettingsStore ustawienia(plikUstawien);
    if (ustawienia.keyExists(kKluczSerwisu))
        m_programSerwisu = ustawienia.readString(kKluczSerwisu, QString());
    const QString klucz = nazwa.isEmpty() ? kKluczSerwisu : kKluczSerwisu + QLatin1Char('\\') + nazwa;
    if (ustawienia.keyExists(klucz)) {
        m_id = ustawienia.readString(klucz, QString());
        const QString katalog = ustawienia.readString(klucz, QStringLiteral("Katalog"));
        // Registered only when the stored folder, normalized, names the running program's folder.
        // Otherwise m_id is kept, but the reporting methods do nothing.
        m_zarejestrowany = !katalog.isEmpty() && z_separatorem(katalog).compare(folderProgramu, Qt::CaseInsensitive) == 0;
    }
    if (m_zarejestrowany && !m_id.isEmpty()) {
        // A held "UpdateUpdate" marker means an update is waiting. It is started without quitting
        // the loop, and the default zakoncz_program then exits before the Run marker below is
        // taken.
        if (Znacznik::istnieje(plikZnacznika(m_id + QStringLiteral(" UpdateUpdate")))) {
            uruchom_aktualizacje(false);
            wynik = true;
            if (zakoncz && zakoncz_program)
                zakoncz_program();
        }
        // The client is a static, so m_run holds this marker until the program ends.
        m_run = std::make_unique<Znacznik>(plikZnacznika(m_id + QStringLiteral(" Run")));
        m_run->utworz();
    }
    return wynik;
}

void KlientAktualizacji::wyslij(const QString& tresc) const
{
    wyslij_async(gniazdo(), tresc);
}

void KlientAktualizacji::wyslij_async(const QString& gniazdo, const QString& tresc)
{
    // Each message on its own copy of the path and text.
    std::thread([gniazdo, tresc] {
        // The socket is created on the worker thread that uses it.
        QLocalSocket s;
        s.connectToServer(gniazdo);
        if (!s.waitForConnected(1000))
            return;
        // size() counts 16-bit units, so the byte length is twice that.
        QByteArray dane(reinterpret_cast<const char*>(tresc.utf16()), tresc.size() * 2);
        // The service reads UTF-16LE, so byte pairs are swapped on big-endian hosts.
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (qsizetype i = 0; i + 1 < dane.size(); i += 2)
                std::swap(dane[i], dane[i + 1]);
        }
        s.write(dane);
        if (s.waitForBytesWritten(1000))
            s.waitForReadyRead(1000); // the answer (up to 4 bytes) is not used
        s.disconnectFromServer();
    }).detach();
}

bool KlientAktualizacji::sprawdz_aktualizacje(const QString& wersja)
{
    if (!m_zarejestrowany)
        return false;
    try {
        // A version is sent only when it changes, so repeated calls with "2.3" send one WERSJA
        // message. It is not recorded while the service is down, so a later call sends it again.
        if (!m_nazwa.isEmpty() && !wersja.isEmpty() && wersja != m_ostatniaWersja && serwis_aktualizacji_dziala()) {
            wyslij(QStringLiteral("WERSJA ") + m_nazwa + QLatin1Char(' ') + wersja);
            m_ostatniaWersja = wersja;
        }
        // Passing the last values back re-sends an address or auto-update value held back while
        // the service was down. Otherwise these calls return at once.
        zglos_serwer(m_ostatniAdres);
        zglos_autoupdate(m_ostatniAuto);
        const QFileInfo fi(m_plikWersji);
        const QDateTime data = fi.exists() ? fi.lastModified() : QDateTime();
        // Without the file, the check time is the clock's current time.
        m_status.Sprawdzony = data.isValid() ? data : zegar();
        int linie = -1;
        czytaj_plik_wersji(m_plikWersji, linie, m_status.Wersja);
        // Compared with the last version sent. Before any send m_ostatniaWersja is empty, and "" <
        // "2" as text, so any offered version counts as newer.
        m_status.Nowsza = !m_status.Wersja.isEmpty() && porownaj_wersje(m_ostatniaWersja, m_status.Wersja) < 0;
        // An update also needs exactly one line in the file.
        m_status.Update = m_status.Nowsza && linie == 1 && !blokada_aktualizacji();
        return m_status.Update;
    } catch (...) {
        return false;
    }
}

bool KlientAktualizacji::uruchom_aktualizacje(bool zakoncz)
{
    if (!m_zarejestrowany)
        return false;
    try {
        if (m_nazwa.isEmpty() || !serwis_aktualizacji_dziala() || m_programSerwisu.isEmpty())
            return false;
        // An empty uruchom_proces counts as not started.
        const bool uruchomiony = uruchom_proces && uruchom_proces(m_programSerwisu, {QStringLiteral("UPDATE"), m_nazwa});
        if (uruchomiony && zakoncz && zakoncz_petle)
            zakoncz_petle();
        return uruchomiony;
    } catch (...) {
        return false;
    }
}

void KlientAktualizacji::zglos_serwer(const QString& adres)
{
    if (!m_zarejestrowany || m_nazwa.isEmpty())
        return;
    try {
        if (!m_adresCzeka && adres == m_ostatniAdres)
            return;
        m_ostatniAdres = adres;
        // An address given while the service is down is held back and retried by later
        // sprawdz_aktualizacje calls. An empty address is recorded but never sent.
        m_adresCzeka = !adres.isEmpty() && !serwis_aktualizacji_dziala();
        if (!m_adresCzeka && !adres.isEmpty())
            wyslij(QStringLiteral("SERWER ") + m_nazwa + QLatin1Char(' ') + adres);
    } catch (...) {
    }
}

void KlientAktualizacji::zglos_autoupdate(int wartosc)
{
    // INT_MAX means no value is set, so a first call with INT_MAX matches the initial value and
    // does nothing.
    if (!m_zarejestrowany || m_nazwa.isEmpty() || (!m_autoCzeka && wartosc == m_ostatniAuto))
        return;
    try {
        m_ostatniAuto = wartosc;
        const bool ustawiona = wartosc != INT_MAX;
        m_autoCzeka = ustawiona && !serwis_aktualizacji_dziala();
        if (!m_autoCzeka && ustawiona)
            wyslij(QStringLiteral("AUTOUPDATE ") + m_nazwa + QLatin1Char(' ') + QString::number(wartosc));
    } catch (...) {
    }
}

KlientAktualizacji& klient_aktualizacji()
{
    // A function-local static, so the registration and the Run marker last until the program
    // exits.
    static KlientAktualizacji k;
    return k;
}

bool klient_aktualizacji_start(const QString& nazwa, bool zakoncz)
{
    return klient_aktualizacji().klient_aktualizacji_start(nazwa, zakoncz);
}

bool sprawdz_aktualizacje(const QString& wersja)
{
    return klient_aktualizacji().sprawdz_aktualizacje(wersja);
}

bool uruchom_aktualizacje(bool zakoncz)
{
    return klient_aktualizacji().uruchom_aktualizacje(zakoncz);
}
