#pragma once

#include "pictures/klient_ftp.h"
#include "pictures/konfiguracja_obrazow.h"

#include <QJsonObject>
#include <QMutex>

#include <atomic>
#include <functional>

class PokazObrazow;

// The two remote commands that move the picture configuration by FTP: "konfig" downloads
// a configuration into the folder not in use and swaps it in; "info" uploads the one in use.
// Both run on the command listener's thread and answer through the given reply function;
// errors begin with the station's description.
class TransferKonfiguracji {
public:
    using Odpowiedz = std::function<void(const QString&)>;

    // The show receives the new configuration on its own thread; without one the swap only
    // writes konfig.cfg.
    TransferKonfiguracji(QString scKonfig, PokazObrazow* pokaz);

    void polecenie_konfig(const QJsonObject& zadanie, const QString& opis, const Odpowiedz& odpowiedz);
    void info(const QJsonObject& zadanie, const QString& opis, const Odpowiedz& odpowiedz);

    bool aktTrwa() const { return m_aktTrwa; }

    // Time-outs of the FTP client, milliseconds (5000 each unless a test shortens them).
    int polaczenieMs = 5000;
    int odczytMs = 5000;
    // Called once the download has loaded its pictures, right before konfig.cfg is written.
    std::function<void()> przed_zamiana;

private:
    void PobierzKonfig(const QString& opis, const Odpowiedz& odpowiedz);
    TDane kopiuj_konfig();

    QString m_sc;
    PokazObrazow* m_pokaz;
    QMutex m_monitor; // guards konfigFTP
    TDaneFTP konfigFTP;
    std::atomic<bool> m_aktTrwa{false};
};

// The request's FTP members; false when one is missing or of the wrong type.
bool czytaj_dane_ftp(const QJsonObject& zadanie, TDaneFTP& dane);
// The progress reply for n of total files.
QString postep(int n, int total);
