/*
 * FTP and FTPS client built on libcurl. przygotuj_ftp checks the connection data, creates the easy
 * handle and logs in with a body-less request for the root URL, recording the entry directory and
 * whether TLS is on. Every later operation rebuilds the handle's options in ustaw_podstawowe and
 * runs through wykonaj and the multi loop in wykonaj_transfer. The current directory is kept on
 * the client side in m_katalog, and every path is sent as an absolute one. The CA file and the
 * implicit-TLS port are shared by the whole process. Operations refuse to run until przygotuj_ftp
 * succeeds, and rozlacz frees everything.
 */
#include "pictures/klient_ftp.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The CA file path is read by each przygotuj_ftp under this lock, so a change affects only later
// connections.
QMutex g_ca_mutex;
QString g_plik_ca;
// A connection whose port equals this value uses implicit TLS and the ftps scheme.
std::atomic<int> g_port_niejawny{990};

void init_curl()
{
    static std::once_flag raz;
    // call_once runs the global libcurl setup once per process, even when several threads create
    // clients at once.
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A path on the server written into a URL: "/" kept between segments, everything else
// percent-encoded; the leading "/" as "%2F" so that curl sends it as an absolute path.
QString zakoduj_sciezke(const QString& bezwzgledna)
{
    // Example: "/a b//c" gives "%2Fa%20b/c"; empty segments are dropped.
    QStringList czesci;
    for (const QString& s : bezwzgledna.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        czesci << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return QStringLiteral("%2F") + czesci.join(QLatin1Char('/'));
}

size_t zapis_do_pliku(char* dane, size_t rozmiar, size_t n, void* cel)
{
    auto* f = static_cast<QFile*>(cel);
    const qint64 ile = qint64(rozmiar * n);
    // Returning anything other than the full size makes curl stop the transfer with a write error.
    return f->write(dane, ile) == ile ? size_t(ile) : 0;
}

size_t odczyt_z_pliku(char* bufor, size_t rozmiar, size_t n, void* zrodlo)
{
    auto* f = static_cast<QFile*>(zrodlo);
    const qint64 ile = f->read(bufor, qint64(rozmiar * n));
    // A read error aborts the upload; a read of 0 at the end of the file ends it normally.
    return ile < 0 ? CURL_READFUNC_ABORT : size_t(ile);
}

// Server replies during the log-in: "234" accepts the switch to TLS.
size_t odpowiedz_serwera(char* dane, size_t rozmiar, size_t n, void* cel)
{
    if (rozmiar * n >= 4 && std::memcmp(dane, "234 ", 4) == 0)
        *static_cast<bool*>(cel) = true;
    return rozmiar * n;
}

size_t pomin(char*, size_t rozmiar, size_t n, void*)
{
    // Takes and drops the reply data that curl would otherwise write to standard output.
    return rozmiar * n;
}

bool bez_znakow_sterujacych(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace

struct KlientFtp::Curl {
    CURL* h = nullptr;
    CURLM* m = nullptr; // drives the transfers; holds the connection between them
    curl_slist* quote = nullptr;
    // curl writes its detailed error text here through CURLOPT_ERRORBUFFER; wykonaj clears it
    // before each transfer.
    char bledy[CURL_ERROR_SIZE] = {};
    // The byte arrays live as long as the client, since only their data pointers are given to
    // curl.
    QByteArray url, user, haslo, ca;
};

void wyczysc_dane_ftp(TDaneFTP& dane)
{
    dane = TDaneFTP{};
}

KlientFtp::KlientFtp() : m_c(new Curl)
{
    init_curl();
}

KlientFtp::~KlientFtp()
{
    // Frees the curl handles before the structure that holds them.
    rozlacz();
    delete m_c;
}

void KlientFtp::ustaw_plik_ca(const QString& plik)
{
    QMutexLocker l(&g_ca_mutex);
    g_plik_ca = plik;
}

void KlientFtp::ustaw_port_niejawny(int port)
{
    g_port_niejawny = port;
}

int KlientFtp::port_niejawny()
{
    return g_port_niejawny;
}

bool KlientFtp::niejawny() const
{
    // Implicit TLS is decided by the port alone: with the default, port 990 means ftps.
    return m_dane.Port == g_port_niejawny;
}

void KlientFtp::ustaw_podstawowe()
{
    CURL* h = m_c->h;
    // The reset drops every option of the previous operation (callbacks, QUOTE, UPLOAD, NOBODY)
    // but keeps the live connection, so each operation starts from the same base.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_c->bledy);
    curl_easy_setopt(h, CURLOPT_USERNAME, m_c->user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, m_c->haslo.constData());
    // An empty proxy turns off proxies taken from environment variables.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 0L);
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_polaczenieMs));
    // Milliseconds round up to whole seconds, at least 1: 2500 gives 3, 0 gives 1.
    const long sekundy = std::max(1L, long((m_odczytMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, sekundy);
    // A data connection that stops moving for the read time-out ends the transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, sekundy);
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(m_odczytMs));
    // On an explicit port TLS is tried through AUTH, and the session goes on in plain text when
    // the server refuses.
    if (!niejawny())
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!m_c->ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, m_c->ca.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, pomin);
}

// Drives one transfer through the multi interface, waking at least every millisecond. The easy
// interface sleeps a whole second in some states of an FTP transfer (a data connection
// the server accepts late) even when the socket is ready: one second per file on a busy
// station.
int KlientFtp::wykonaj_transfer()
{
    // The multi handle is created on first use and kept until rozlacz, so the connection outlives
    // single transfers.
    if (!m_c->m && !(m_c->m = curl_multi_init()))
        return CURLE_OUT_OF_MEMORY;
    // The easy handle is added for each transfer and removed at the end, so the next transfer can
    // add it again.
    if (curl_multi_add_handle(m_c->m, m_c->h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode wynik = CURLE_OK;
    bool koniec = false;
    while (!koniec) {
        int trwa = 0;
        if (curl_multi_perform(m_c->m, &trwa) != CURLM_OK) {
            wynik = CURLE_FAILED_INIT;
            break;
        }
        int w_kolejce = 0;
        while (CURLMsg* k = curl_multi_info_read(m_c->m, &w_kolejce)) {
            // Only the completion message of this client's handle ends the loop; its result is the
            // transfer's result.
            if (k->msg == CURLMSG_DONE && k->easy_handle == m_c->h) {
                wynik = k->data.result;
                koniec = true;
            }
        }
        if (!koniec && trwa == 0) {
            wynik = CURLE_FAILED_INIT; // ended without a result: cannot happen, but never spin
            break;
        }
        if (!koniec && curl_multi_poll(m_c->m, nullptr, 0, 1, nullptr) != CURLM_OK) {
            wynik = CURLE_FAILED_INIT;
            break;
        }
    }
    // Removed on every way out of the loop, errors included.
    curl_multi_remove_handle(m_c->m, m_c->h);
    return wynik;
}

bool KlientFtp::wykonaj(const QString& url)
{
    m_c->url = url.toUtf8();
    m_c->bledy[0] = 0;
    curl_easy_setopt(m_c->h, CURLOPT_URL, m_c->url.constData());
    const auto r = CURLcode(wykonaj_transfer());
    // The QUOTE list built by polecenie_katalogu is freed after every transfer, whether it
    // succeeded or not.
    if (m_c->quote) {
        curl_slist_free_all(m_c->quote);
        m_c->quote = nullptr;
    }
    if (r != CURLE_OK) {
        // Prefers curl's detailed text and falls back to the generic text of the result code.
        m_blad = QString::fromUtf8(m_c->bledy[0] ? m_c->bledy : curl_easy_strerror(r));
        return false;
    }
    m_blad.clear();
    return true;
}

QString KlientFtp::url_katalogu() const
{
    const QString schemat = niejawny() ? QStringLiteral("ftps") : QStringLiteral("ftp");
    QString host = m_dane.Host;
    // An IPv6 literal gets brackets: "::1" becomes "[::1]"; a host already in brackets is left as
    // it is.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3/").arg(schemat, host).arg(m_dane.Port);
}

QString KlientFtp::url_pliku(const QString& nazwa) const
{
    QString p = m_katalog;
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    // Example: m_katalog "/foto", name "a.jpg" gives the path "%2Ffoto/a.jpg" after the directory
    // URL.
    return url_katalogu() + zakoduj_sciezke(p + nazwa);
}

QString KlientFtp::sciezka_bezwzgledna(const QString& sciezka) const
{
    QStringList czesci;
    // Relative paths start from m_katalog, absolute ones from the root. With m_katalog "/a/b",
    // "../c" gives "/a/c"; ".." at the root stays "/".
    if (!sciezka.startsWith(QLatin1Char('/')))
        czesci = m_katalog.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& s : sciezka.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String("."))
            continue;
        if (s == QLatin1String("..")) {
            if (!czesci.isEmpty())
                czesci.removeLast();
            continue;
        }
        czesci << s;
    }
    return QLatin1Char('/') + czesci.join(QLatin1Char('/'));
}

bool KlientFtp::przygotuj_ftp(const TDaneFTP& dane, int polaczenieMs, int odczytMs)
{
    rozlacz();
    m_dane = dane;
    m_polaczenieMs = polaczenieMs;
    m_odczytMs = odczytMs;
    // Checked before any handle exists: a non-empty host, a port from 1 to 65535 and no control
    // characters.
    if (dane.Host.isEmpty() || dane.Port <= 0 || dane.Port > 65535 || !bez_znakow_sterujacych(dane.Host)
        || !bez_znakow_sterujacych(dane.User) || !bez_znakow_sterujacych(dane.Password)) {
        m_blad = QStringLiteral("niepoprawne dane połączenia");
        return false;
    }
    m_c->h = curl_easy_init();
    if (!m_c->h) {
        m_blad = QStringLiteral("curl_easy_init");
        return false;
    }
    m_c->user = dane.User.toUtf8();
    m_c->haslo = dane.Password.toUtf8();
    {
        QMutexLocker l(&g_ca_mutex);
        // The CA path is taken under the lock once per connection.
        m_c->ca = QFile::encodeName(g_plik_ca);
    }
    ustaw_podstawowe();
    // A body-less request for the directory URL only logs in, which tests the host, the
    // credentials and the TLS handshake.
    curl_easy_setopt(m_c->h, CURLOPT_NOBODY, 1L);
    bool auth_tls = false;
    curl_easy_setopt(m_c->h, CURLOPT_HEADERFUNCTION, odpowiedz_serwera);
    // auth_tls is local, but the next operation's ustaw_podstawowe resets the header options
    // before curl runs again.
    curl_easy_setopt(m_c->h, CURLOPT_HEADERDATA, &auth_tls);
    if (!wykonaj(url_katalogu())) {
        rozlacz();
        return false;
    }
    char* wejscie = nullptr;
    curl_easy_getinfo(m_c->h, CURLINFO_FTP_ENTRY_PATH, &wejscie);
    // A missing or non-absolute entry path falls back to "/".
    m_katalog = wejscie && *wejscie == '/' ? QString::fromUtf8(wejscie) : QStringLiteral("/");
    m_tls = niejawny() || auth_tls;
    m_polaczony = true;
    return true;
}

bool KlientFtp::zmien_katalog(const QString& sciezka)
{
    if (!m_polaczony || !bez_znakow_sterujacych(sciezka))
        return false;
    const QString cel = sciezka_bezwzgledna(sciezka);
    // m_katalog changes only after the server accepts CWD, so a failed change keeps the old
    // directory.
    if (!polecenie_katalogu("CWD " + cel))
        return false;
    m_katalog = cel;
    return true;
}

bool KlientFtp::utworz_katalog(const QString& nazwa)
{
    if (!m_polaczony || !bez_znakow_sterujacych(nazwa))
        return false;
    const QString cel = sciezka_bezwzgledna(nazwa);
    // MKD leaves m_katalog unchanged.
    return polecenie_katalogu("MKD " + cel);
}

bool KlientFtp::polecenie_katalogu(const QString& polecenie)
{
    ustaw_podstawowe();
    curl_easy_setopt(m_c->h, CURLOPT_NOBODY, 1L);
    // The command runs before the body-less request; wykonaj frees the list afterwards.
    m_c->quote = curl_slist_append(nullptr, polecenie.toUtf8().constData());
    curl_easy_setopt(m_c->h, CURLOPT_QUOTE, m_c->quote);
    return wykonaj(url_katalogu());
}

bool KlientFtp::katalog_ftp(const QString& nazwa)
{
    if (zmien_katalog(nazwa))
        return true;
    // When the change fails, the directory is created and then entered; either step failing
    // returns false.
    return utworz_katalog(nazwa) && zmien_katalog(nazwa);
}

bool KlientFtp::pobierz(const QString& nazwa, const QString& plikLokalny)
{
    if (!m_polaczony || !bez_znakow_sterujacych(nazwa))
        return false;
    QFile f(plikLokalny);
    // The local file is truncated before the download, so a failed download leaves it empty or
    // partial.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_blad = f.errorString();
        return false;
    }
    ustaw_podstawowe();
    curl_easy_setopt(m_c->h, CURLOPT_WRITEFUNCTION, zapis_do_pliku);
    curl_easy_setopt(m_c->h, CURLOPT_WRITEDATA, &f);
    bool ok = wykonaj(url_pliku(nazwa));
    // The write is checked even after a failed transfer, but curl's error text is kept in that
    // case.
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        if (ok)
            m_blad = f.errorString();
        ok = false;
    }
    f.close();
    return ok;
}

bool KlientFtp::wyslij(const QString& plikLokalny, const QString& nazwa)
{
    if (!m_polaczony || !bez_znakow_sterujacych(nazwa))
        return false;
    QFile f(plikLokalny);
    if (!f.open(QIODevice::ReadOnly)) {
        m_blad = f.errorString();
        return false;
    }
    ustaw_podstawowe();
    curl_easy_setopt(m_c->h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_c->h, CURLOPT_READFUNCTION, odczyt_z_pliku);
    curl_easy_setopt(m_c->h, CURLOPT_READDATA, &f);
    // The declared upload size is the file's size when it was opened.
    curl_easy_setopt(m_c->h, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    return wykonaj(url_pliku(nazwa));
}

void KlientFtp::rozlacz()
{
    if (m_c->quote) {
        curl_slist_free_all(m_c->quote);
        m_c->quote = nullptr;
    }
    if (m_c->h) {
        curl_easy_cleanup(m_c->h);
        m_c->h = nullptr;
    }
    if (m_c->m) {
        curl_multi_cleanup(m_c->m);
        m_c->m = nullptr;
    }
    // Further operations refuse to run until przygotuj_ftp succeeds again.
    m_polaczony = false;
    m_tls = false;
}
