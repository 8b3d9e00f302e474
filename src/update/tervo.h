#pragma once

#include "update/znacznik.h"

#include <QDateTime>
#include <QString>

#include <climits>
#include <functional>
#include <memory>

// Client of the machine's update service. On Linux the service's side is:
// - its settings: the settings-store file $KIOSK_TERVO_SETTINGS, else
//   /etc/lumera_pl/tervo.json, key "Software\lumera_pl\Tervo" (unnamed value: the
//   service program), subkey per update name (unnamed value: the program ID; "Katalog":
//   the program's folder);
// - its folder $KIOSK_TERVO_DIR, else /run/lumera_pl, holding the local socket "Tervosrv"
//   (messages in UTF-16LE, one per connection, answered with up to 4 bytes) and the markers
//   "<name>.lock" (the service runs while "Tervosrv.lock" is held).

struct TTervoStatus {
    QDateTime Sprawdzony;
    bool Nowsza = false;
    QString Wersja;
    bool Update = false;
};

// 1 when a is newer, -1 when older, 0 when equal; parts compared as numbers when both are.
int porownaj_wersje(const QString& a, const QString& b);
// Line count (-1 when unreadable) and the first line of the offered-version file.
void czytaj_plik_wersji(const QString& plik, int& liczba_linii, QString& pierwsza_linia);

class KlientAktualizacji {
public:
    KlientAktualizacji();
    ~KlientAktualizacji();

    // Where things live (the constructor fills them from the environment).
    QString plikUstawien;
    QString folderSerwisu;
    QString folderProgramu; // with a trailing '/'
    // Injected for tests: the clock, the end of the program, the process start.
    std::function<QDateTime()> zegar;
    std::function<void()> zakoncz_program;
    std::function<bool(const QString& program, const QStringList& argumenty)> uruchom_proces;
    std::function<void()> zakoncz_petle;

    bool klient_aktualizacji_start(const QString& nazwa, bool zakoncz);
    bool sprawdz_aktualizacje(const QString& wersja);
    bool uruchom_aktualizacje(bool zakoncz);
    void zglos_serwer(const QString& adres);
    void zglos_autoupdate(int wartosc);
    bool serwis_aktualizacji_dziala() const;
    bool blokada_aktualizacji() const;

    const TTervoStatus& status() const { return m_status; }
    bool zarejestrowany() const { return m_zarejestrowany; }
    QString idProgramu() const { return m_id; }
    QString gniazdo() const;
    QString plikZnacznika(const QString& nazwa) const;

    // Sends one message to the service on a short-lived thread of its own; failures ignored.
    static void wyslij_async(const QString& gniazdo, const QString& tresc);

private:
    void wyslij(const QString& tresc) const;

    QString m_nazwa;
    QString m_plikWersji;
    QString m_programSerwisu;
    QString m_id;
    bool m_zarejestrowany = false;
    QString m_ostatniaWersja;
    QString m_ostatniAdres;
    bool m_adresCzeka = false;
    int m_ostatniAuto = INT_MAX;
    bool m_autoCzeka = false;
    std::unique_ptr<Znacznik> m_run;
    TTervoStatus m_status;
};

// The program's one client.
KlientAktualizacji& klient_aktualizacji();
bool klient_aktualizacji_start(const QString& nazwa, bool zakoncz);
bool sprawdz_aktualizacje(const QString& wersja);
bool uruchom_aktualizacje(bool zakoncz);
