/*
 * Handles the two remote commands that move a picture configuration over FTP. polecenie_konfig
 * parses the request's FTP parameters into the shared konfigFTP under m_monitor, marks an update
 * as running and calls PobierzKonfig. PobierzKonfig downloads the XML and its pictures into
 * whichever of daneA and daneB konfig.cfg does not name, loads them, rewrites konfig.cfg and hands
 * the new TDane to the show. info uploads the folder of the configuration in use, building the
 * server folder when it cannot be entered. Replies go through the Odpowiedz callback as "START",
 * progress lines from postep, "OK", or the description, a colon and an error text.
 */
#include "pictures/transfer_konfiguracji.h"

#include "pictures/pokaz_obrazow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <memory>

namespace {

// The two local folders that downloads alternate between; PobierzKonfig deletes an old folder only
// when it has one of these names.
const QString kDaneA = QStringLiteral("daneA");
const QString kDaneB = QStringLiteral("daneB");

// Fills cel only when the member is a JSON string; a missing member or any other type leaves cel
// unchanged and returns false.
bool tekst(const QJsonObject& o, const char* nazwa, QString& cel)
{
    const QJsonValue v = o.value(QLatin1String(nazwa));
    if (!v.isString())
        return false;
    cel = v.toString();
    return true;
}

// A folder on the server: printable characters, no wildcards and none that a path
// cannot hold.
bool poprawna_sciezka_serwera(const QString& s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // Rejects control characters below 0x20, DEL and the characters * ? < > | ". An empty
        // string passes, since the loop has nothing to reject.
        if (u < 0x20 || u == 0x7F || QStringLiteral("*?<>|\"").contains(c))
            return false;
    }
    return true;
}

QString sciezka(const QString& a, const QString& b)
{
    return a + QLatin1Char('/') + b;
}

bool usun_folder(const QString& f)
{
    QDir d(f);
    // A folder that does not exist counts as removed, so clearing an absent target folder
    // succeeds.
    return !d.exists() || d.removeRecursively();
}

} // namespace

bool czytaj_dane_ftp(const QJsonObject& o, TDaneFTP& d)
{
    const QJsonValue port = o.value(QLatin1String("port"));
    if (!port.isDouble())
        return false;
    const double p = port.toDouble();
    // JSON numbers arrive as doubles, so only whole values from 1 to 65535 pass: 21.0 is accepted,
    // while 21.5, 0 and 70000 are refused.
    if (p != std::floor(p) || p < 1 || p > 65535)
        return false;
    d.Port = qint32(p);
    // The && chain stops at the first missing string and leaves the earlier members filled, which
    // is why polecenie_konfig clears konfigFTP again on failure.
    return tekst(o, "adres", d.Host) && tekst(o, "login", d.User) && tekst(o, "haslo", d.Password)
           && tekst(o, "nazwa", d.nazwa) && tekst(o, "folder", d.Katalog);
}

QString postep(int n, int total)
{
    // The product is taken in qint64 so that n * 100 cannot overflow int, and integer division
    // truncates: 2 of 3 files gives 66%. A zero total would divide by zero; every call in this
    // file passes a total of at least one.
    return QStringLiteral("PROG|Pobieranie plików %1%").arg(qint64(n) * 100 / total);
}

TransferKonfiguracji::TransferKonfiguracji(QString scKonfig, PokazObrazow* pokaz)
    : m_sc(std::move(scKonfig)), m_pokaz(pokaz)
{
}

void TransferKonfiguracji::polecenie_konfig(const QJsonObject& zadanie, const QString& opis, const Odpowiedz& odp)
{
    // While an update is running, the request is refused at once and konfigFTP is not touched.
    if (m_aktTrwa) {
        odp(opis + QStringLiteral(":Trwa aktualizacja urządzenia!"));
        return;
    }
    {
        QMutexLocker l(&m_monitor);
        // Cleared before parsing so that no member of an earlier request survives a partial parse.
        wyczysc_dane_ftp(konfigFTP);
        if (!czytaj_dane_ftp(zadanie, konfigFTP)) {
            wyczysc_dane_ftp(konfigFTP);
            odp(opis + QStringLiteral(":Niepoprawne parametry FTP!"));
            return;
        }
    }
    // START is sent only once the parameters are accepted, so the errors above come without it;
    // info sends START before any check.
    odp(QStringLiteral("START"));
    m_aktTrwa = true;
    // This guard resets m_aktTrwa when the method is left, whichever return PobierzKonfig takes.
    struct Koniec {
        std::atomic<bool>& f;
        ~Koniec() { f = false; }
    } koniec{m_aktTrwa};
    PobierzKonfig(opis, odp);
}

void TransferKonfiguracji::PobierzKonfig(const QString& opis, const Odpowiedz& odp)
{
    // Every error reply has the form "<opis>:<text>".
    const auto blad = [&](const QString& t) { odp(opis + QLatin1Char(':') + t); };

    // 1. The folder not in use receives the download.
    QStringList linie;
    QString stary;
    {
        QFile cfg(sciezka(m_sc, QStringLiteral("konfig.cfg")));
        // A missing or unreadable konfig.cfg leaves linie and stary empty. The download then goes
        // into daneA, and the rewritten file holds only the two keys set below.
        if (cfg.open(QIODevice::ReadOnly)) {
            linie = czytaj_linie_cfg(cfg.readAll());
            stary = wartosc_cfg(linie, QStringLiteral("folder"));
        }
    }
    // If stary is "daneA", the target is daneB; if it is "daneB" or anything else, the target is
    // daneA. A configuration in use from one of the two folders is therefore never overwritten.
    const QString cel_nazwa = stary == kDaneA ? kDaneB : kDaneA;
    const QString cel = sciezka(m_sc, cel_nazwa);

    // 2.-3. Connect with the pending parameters, then release them.
    auto ftp = std::make_unique<KlientFtp>();
    QString nazwa, katalog;
    {
        QMutexLocker l(&m_monitor);
        // The connection is made under the lock. konfigFTP is passed to wyczysc_dane_ftp on both
        // paths, after nazwa and Katalog have been copied out for the steps below.
        if (!ftp->przygotuj_ftp(konfigFTP, polaczenieMs, odczytMs)) {
            wyczysc_dane_ftp(konfigFTP);
            blad(QStringLiteral("Błąd łączenia z serwerem FTP!"));
            return;
        }
        nazwa = konfigFTP.nazwa;
        katalog = konfigFTP.Katalog;
        wyczysc_dane_ftp(konfigFTP);
    }

    // 4.
    if (!poprawna_sciezka_serwera(katalog) || !ftp->zmien_katalog(katalog)) {
        blad(QStringLiteral("Nie można otworzyć podanej ścieżki - ") + katalog + QLatin1Char('!'));
        return;
    }

    // 5.-6. The XML file under a plain name only: it is joined to a local folder.
    if (!usun_folder(cel) || !QDir().mkpath(cel) || !poprawna_nazwa_pliku(nazwa)
        || !ftp->pobierz(nazwa, sciezka(cel, nazwa))) {
        blad(QStringLiteral("Błąd pobierania pliku konfiguracji!"));
        return;
    }
    // The first progress reply, 0%, reports the XML as downloaded; the pictures then count up from
    // there.
    odp(postep(0, 1));

    // 7.
    TDane nowa = WczytajKonfig(m_sc, cel_nazwa, nazwa);
    // An empty folder in the loaded result is taken as a failed load. The new target folder is
    // removed, while konfig.cfg and the show stay as they were.
    if (nowa.folder.isEmpty()) {
        blad(QStringLiteral("Błąd ładowania konfiguracji!"));
        usun_folder(cel);
        return;
    }

    // 8. Pictures, then the default picture. The one the show will start with is decoded
    // while the others arrive, so the swap puts it on the screen at once.
    WczytywanieObrazow wczytywanie(nowa.listaTlo.size());
    // The index of the picture the show is expected to start with; it is compared with n below so
    // that exactly that picture is flagged to wczytywanie.
    const int pierwszy = WybierzObraz(nowa, -2, QDateTime::currentDateTime());
    QStringList pliki;
    for (const TGrafika& g : nowa.listaTlo)
        pliki << g.plik;
    // The default picture goes last, so each position of pliki below listaTlo.size() matches the
    // same index in listaTlo.
    if (!nowa.domyslneTloPlik.isEmpty())
        pliki << nowa.domyslneTloPlik;
    if (!pliki.isEmpty()) {
        const QString tlo = sciezka(cel, QStringLiteral("tlo"));
        // Pictures come from the server subfolder tlo and are stored in <cel>/tlo. The server
        // stays in tlo afterwards, which no later step depends on.
        if (!ftp->zmien_katalog(QStringLiteral("tlo")) || !QDir().mkpath(tlo)) {
            blad(QStringLiteral("Błąd pobierania plików tła!"));
            return;
        }
        int n = 0;
        for (const QString& p : pliki) {
            // Each name must be a plain file name before it is joined to the local folder. One
            // refused or failed file aborts the whole download and keeps the configuration in use.
            if (!poprawna_nazwa_pliku(p) || !ftp->pobierz(p, sciezka(tlo, p))) {
                blad(QStringLiteral("Błąd pobierania plików tła!"));
                return;
            }
            // A picture of the list is loaded while the next ones arrive.
            if (size_t(n) < nowa.listaTlo.size())
                wczytywanie.dodaj(size_t(n), sciezka(tlo, p), n == pierwszy);
            // Progress counts the default picture too: three pictures and a default give 25, 50,
            // 75 and 100%.
            odp(postep(++n, int(pliki.size())));
        }
    }

    // 9.
    ftp.reset();

    // 10. Every picture of the list decoded, or the configuration in use stays.
    if (!wczytywanie.zakoncz(nowa)) {
        // The new folder stays on disk. Because konfig.cfg is unchanged, the next download targets
        // the same folder, and usun_folder clears it first.
        blad(QStringLiteral("Błąd ładowania grafik!"));
        return;
    }
    // Runs only after every picture has loaded, and before anything that is in use changes.
    if (przed_zamiana)
        przed_zamiana();

    // 11. konfig.cfg replaced whole, so a failed write leaves the old one.
    ustaw_wartosc_cfg(linie, QStringLiteral("nazwaKonfig"), nazwa);
    ustaw_wartosc_cfg(linie, QStringLiteral("folder"), cel_nazwa);
    QSaveFile zapis(sciezka(m_sc, QStringLiteral("konfig.cfg")));
    // The lines are joined with CRLF and end with one more CRLF.
    const QByteArray tresc = (linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // QSaveFile writes to a temporary file and replaces konfig.cfg only on commit. A short write
    // or a failed commit therefore leaves the old file, and the show keeps its configuration.
    if (!zapis.open(QIODevice::WriteOnly) || zapis.write(tresc) != tresc.size() || !zapis.commit()) {
        blad(QStringLiteral("Błąd pamięci urządzenia!"));
        return;
    }

    // 12. Only one of the two configuration folders is ever deleted here.
    if ((stary == kDaneA || stary == kDaneB) && stary != cel_nazwa)
        usun_folder(sciezka(m_sc, stary));

    // 13.
    if (m_pokaz)
        m_pokaz->zamien_konfig(std::move(nowa));

    // 14.
    odp(QStringLiteral("OK"));
}

TDane TransferKonfiguracji::kopiuj_konfig()
{
    if (m_pokaz)
        return m_pokaz->kopiuj_konfig();
    // Without a show this returns an empty TDane, whose empty folder makes info upload nothing.
    return {};
}

void TransferKonfiguracji::info(const QJsonObject& zadanie, const QString& opis, const Odpowiedz& odp)
{
    const auto blad = [&](const QString& t) { odp(opis + QLatin1Char(':') + t); };
    odp(QStringLiteral("START"));
    // A running konfig update makes info fail after START has already been sent.
    if (m_aktTrwa) {
        blad(QStringLiteral("Trwa aktualizacja urządzenia!"));
        return;
    }
    // 2. konfig.cfg is optional; one that cannot be read is a storage fault.
    {
        QFile cfg(sciezka(m_sc, QStringLiteral("konfig.cfg")));
        // The file's content is not used here. Only a konfig.cfg that exists but cannot be opened
        // is an error.
        if (cfg.exists() && !cfg.open(QIODevice::ReadOnly)) {
            blad(QStringLiteral("Błąd pamięci urządzenia!"));
            return;
        }
    }
    // A local TDaneFTP is used, so konfigFTP and its lock are never touched by info.
    TDaneFTP dane;
    if (!czytaj_dane_ftp(zadanie, dane)) {
        blad(QStringLiteral("Niepoprawne parametry FTP!"));
        return;
    }
    KlientFtp ftp;
    if (!ftp.przygotuj_ftp(dane, polaczenieMs, odczytMs)) {
        blad(QStringLiteral("Błąd łączenia z serwerem FTP!"));
        return;
    }
    if (!poprawna_sciezka_serwera(dane.Katalog)) {
        blad(QStringLiteral("Nie można otworzyć podanej ścieżki - ") + dane.Katalog + QLatin1Char('!'));
        return;
    }
    // When the folder cannot be entered, it is built part by part, from the root for an absolute
    // path and from the login folder otherwise. For example, "/a/b" leads to a change to "/", then
    // katalog_ftp("a"), then katalog_ftp("b").
    if (!ftp.zmien_katalog(dane.Katalog)) {
        if (dane.Katalog.startsWith(QLatin1Char('/')) && !ftp.zmien_katalog(QStringLiteral("/"))) {
            blad(QStringLiteral("Błąd tworzenia struktury katalogów FTP!"));
            return;
        }
        for (const QString& czesc : dane.Katalog.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (!ftp.katalog_ftp(czesc)) {
                blad(QStringLiteral("Błąd tworzenia struktury katalogów FTP!"));
                return;
            }
        }
    }

    // 7.-8. Only the folder of the configuration in use, and only while it is one of the two.
    const TDane w_uzyciu = kopiuj_konfig();
    const QString folder = w_uzyciu.folder;
    // A configuration from another folder, or none at all, is not uploaded, and the reply is still
    // OK.
    if (folder != kDaneA && folder != kDaneB) {
        odp(QStringLiteral("OK"));
        return;
    }
    const QString zrodlo = sciezka(m_sc, folder);
    QDir().mkpath(zrodlo);
    // Hidden files are included and sorted by name. Subfolders are not listed, which is why tlo is
    // handled separately below.
    const QFileInfoList pliki = QDir(zrodlo).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString tlo = sciezka(zrodlo, QStringLiteral("tlo"));
    const bool jest_tlo = QFileInfo(tlo).isDir();
    const QFileInfoList obrazy = jest_tlo ? QDir(tlo).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name) : QFileInfoList();
    // total counts both lists, so progress runs to 100% across the top-level files and then the
    // pictures.
    const int total = int(pliki.size() + obrazy.size());
    int n = 0;
    const auto wyslij = [&](const QFileInfo& f) {
        // A symbolic link fails the whole upload. Each file goes under its bare name into the
        // server's current folder.
        if (f.isSymLink() || !ftp.wyslij(f.absoluteFilePath(), f.fileName()))
            return false;
        odp(postep(++n, total));
        return true;
    };
    for (const QFileInfo& f : pliki) {
        if (!wyslij(f)) {
            blad(QStringLiteral("Błąd zapisu plików na serwerze FTP!"));
            return;
        }
    }
    if (jest_tlo) {
        if (!ftp.katalog_ftp(QStringLiteral("tlo"))) {
            blad(QStringLiteral("Błąd zapisu plików na serwerze FTP!"));
            return;
        }
        for (const QFileInfo& f : obrazy) {
            if (!wyslij(f)) {
                blad(QStringLiteral("Błąd zapisu plików na serwerze FTP!"));
                return;
            }
        }
        // Returns to the parent folder. Its result is ignored, since only the OK reply follows.
        ftp.zmien_katalog(QStringLiteral(".."));
    }
    odp(QStringLiteral("OK"));
}
