#pragma once

#include <QString>

#include <cstdint>

// Connection data of one transfer of the picture configuration.
struct TDaneFTP {
    QString Host;
    QString User;
    QString Password;
    qint32 Port = 0;
    QString Katalog; // folder on the server
    QString nazwa;   // the configuration's XML file name
};

void wyczysc_dane_ftp(TDaneFTP& dane);

// An FTP client on libcurl that keeps one control connection open across its calls and
// tracks its current server folder itself. Port 990 speaks implicit TLS; other ports ask
// for explicit TLS and fall back to plain FTP when the server does not offer it. Data goes
// in passive mode, binary. Server certificates are verified (against the CA file set with
// ustaw_plik_ca, else the system's store).
class KlientFtp {
public:
    KlientFtp();
    ~KlientFtp();
    KlientFtp(const KlientFtp&) = delete;
    KlientFtp& operator=(const KlientFtp&) = delete;

    // CA certificates for every client made afterwards; empty = the system's store.
    static void ustaw_plik_ca(const QString& plik);
    // The port that speaks implicit TLS (990; tests use a free port instead).
    static void ustaw_port_niejawny(int port);
    static int port_niejawny();

    // Connects and logs in; the read time-out also ends a transfer that stalls.
    bool przygotuj_ftp(const TDaneFTP& dane, int polaczenieMs, int odczytMs);
    // Changes the current folder (relative, absolute with a leading "/", ".." goes up).
    bool zmien_katalog(const QString& sciezka);
    bool utworz_katalog(const QString& nazwa);
    // Changes into a folder, creating it first when the change fails.
    bool katalog_ftp(const QString& nazwa);
    // Downloads a file of the current folder over a local file (written from the start).
    bool pobierz(const QString& nazwa, const QString& plikLokalny);
    // Uploads a local file into the current folder under the given name.
    bool wyslij(const QString& plikLokalny, const QString& nazwa);
    void rozlacz();

    bool polaczony() const { return m_polaczony; }
    QString katalog() const { return m_katalog; }
    bool tls() const { return m_tls; }
    QString blad() const { return m_blad; }

private:
    struct Curl;
    bool niejawny() const;
    bool wykonaj(const QString& url);
    int wykonaj_transfer(); // a CURLcode
    void ustaw_podstawowe();
    // One command on the current directory's connection, no transfer (CWD, MKD).
    bool polecenie_katalogu(const QString& polecenie);
    QString url_katalogu() const;
    QString url_pliku(const QString& nazwa) const;
    QString sciezka_bezwzgledna(const QString& sciezka) const;

    Curl* m_c;
    TDaneFTP m_dane;
    int m_polaczenieMs = 5000;
    int m_odczytMs = 5000;
    bool m_polaczony = false;
    bool m_tls = false;
    QString m_katalog; // absolute path on the server
    QString m_blad;
};
