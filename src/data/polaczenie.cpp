/*
 * Points a connection at the station's database and opens it. The server name comes from the ini
 * file or the connection's current name, and the parameter lines are deciphered from constants.
 * Once connected, the update host is read from the database's FTP_LOCAL field on that connection,
 * falling back to a built-in default. The host is passed as an ftp URL to the registered callback
 * only when it differs from the one remembered.
 */
#include "data/polaczenie.h"

#include "data/bazy_operacje.h"
#include "common/szyfry.h"
#include "fb/database.h"
#include "fb/error.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <QMutex>

namespace {

// The cipher key, scrambled twice.
const unsigned char kKlucz[40] = {87,  126, 106, 122, 121, 131, 105, 117, 111, 117, 53,  126, 113, 114,
                                  111, 109, 116, 105, 118, 59,  107, 110, 121, 105, 130, 55,  124, 111,
                                  110, 101, 105, 130, 111, 122, 105, 99,  49,  56,  56,  64};
const char* const kLinie[3] = {"7jZ6x2rfwYqO4hLDLjvY", "6yRsxkLe0oPWlDDlEgO926gyGg==", "9yZA1kHI0ILWiBDEUFqm2Q=="};
// The update server used when the database names none, scrambled once ("aktualizacje.lumera.pl").
QByteArray domyslnyHost()
{
    return zakoduj(QByteArrayLiteral("aktualizacje.lumera.pl"));
}

QMutex hostMutex;
QString zapamietanyHost;
std::function<void(const QString&)> zglaszanie;

} // namespace

QStringList parametry_polaczenia_programu()
{
    // The key is the table passed through odkoduj twice. Each constant is then run through
    // szyfruj_rc4 with it and read as Latin-1, in the order of kLinie.
    const QByteArray klucz = odkoduj(odkoduj(QByteArray(reinterpret_cast<const char*>(kKlucz), sizeof kKlucz)));
    QStringList linie;
    for (const char* l : kLinie)
        linie.append(QString::fromLatin1(szyfruj_rc4(QByteArray(l), klucz, false)));
    return linie;
}

QString sciezka_ini()
{
    const QFileInfo program(platform::programPath());
    // Example: a program at /opt/k/kiosk.exe gives /opt/k/kiosk.ini, because completeBaseName
    // drops only the last extension.
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".ini");
}

QString serwer_bazy_z_ini(const fb::Connection* baza)
{
    const platform::IniFile ini(sciezka_ini());
    const QString wartosc = ini.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza"));
    // An empty or missing value falls back to the name already set on the connection.
    if (!wartosc.isEmpty())
        return wartosc;
    return baza ? baza->databaseName() : QString();
}

QString domyslny_serwer_aktualizacji()
{
    return QString::fromLatin1(odkoduj(domyslnyHost()));
}

void ustaw_zglaszanie_serwera(std::function<void(const QString&)> zglos)
{
    QMutexLocker lock(&hostMutex);
    zglaszanie = std::move(zglos);
}

void zapomnij_serwer_aktualizacji()
{
    QMutexLocker lock(&hostMutex);
    zapamietanyHost.clear();
}

void polacz_z_baza(fb::Connection* baza)
{
    if (!baza)
        return;
    // Closed first, so the new name and parameters take effect on open.
    if (baza->isOpen())
        baza->close();
    baza->setDatabaseName(serwer_bazy_z_ini(baza));
    baza->setParams(parametry_polaczenia_programu());
    try {
        baza->open();
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd połączenia z bazą: ") + e.message());
    }
    // The failure is already logged, so no host is read or reported.
    if (!baza->isOpen())
        return;
    QString host;
    try {
        // Makes the lookup use this connection even when it is not DM1's; the previous one returns
        // at the end of the try, also on a throw.
        WlasnaBazaWatku watek(baza);
        host = DM1 ? DM1->pomocnicza_zwroc_pole_string(QStringLiteral("FTP_LOCAL")).trimmed() : QString();
    } catch (const fb::Error& e) {
        zapisz_log(QStringLiteral("Błąd odczytu serwera aktualizacji: ") + e.message());
    }
    if (host.isEmpty())
        host = domyslny_serwer_aktualizacji();
    std::function<void(const QString&)> zglos;
    {
        QMutexLocker lock(&hostMutex);
        // Comparing and remembering happen under one lock, and the callback runs after it is
        // released, so it may itself call ustaw_zglaszanie_serwera or
        // zapomnij_serwer_aktualizacji.
        if (host == zapamietanyHost)
            return;
        zapamietanyHost = host;
        zglos = zglaszanie;
    }
    if (zglos)
        zglos(QStringLiteral("ftp://") + host + QStringLiteral("/programy/lumera.kiosk/aktualizacje"));
}
