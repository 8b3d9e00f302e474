#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTime>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A picture loaded from its file. Most formats are decoded at once. A JPEG keeps its bytes,
// checked by their header, and is decoded only when shown: a 2 MB photograph takes about
// 18 ms to decode and 8 MB once decoded, and a configuration holds dozens of them.
class Obraz {
public:
    Obraz() = default;
    // Null when the file cannot be read or is not a picture a decoder takes.
    static Obraz z_pliku(const QString& sciezka);
    static Obraz z_danych(QByteArray dane);

    bool isNull() const { return m_rozmiar.isEmpty(); }
    QSize rozmiar() const { return m_rozmiar; }
    // Whether the picture is at hand without decoding.
    bool zdekodowany() const { return !m_obraz.isNull(); }
    // The decoded picture; null when its data turn out damaged past the header.
    QImage dekoduj() const;
    // Decodes now what would otherwise be decoded when shown; damaged data stay as they are.
    void zdekoduj_od_razu();

private:
    QImage m_obraz;
    QByteArray m_dane; // a JPEG not yet decoded
    QSize m_rozmiar;
};

// One scheduled background picture.
struct TGrafika {
    QString plik;
    Obraz obraz; // null until loaded
    bool aktywna = true;
    QString dni_tygodnia = QStringLiteral("TTTTTTT");
    quint32 czasWyswietlania = 30; // seconds
    bool dopasowanie = false;      // stretched to fill the area
    QDateTime data_od;             // invalid = none
    QDateTime data_do;             // invalid = none
    QTime godz_od;                 // invalid = none
    QTime godz_do;                 // invalid = none
};

// A picture configuration: its pictures in display order and the default picture.
struct TDane {
    QString domyslneTloPlik;
    std::vector<TGrafika> listaTlo;
    QString folder; // empty when nothing is loaded
};

// A name that may be joined to a local folder: not empty, not "." or "..", no separator,
// no NUL or other control character. Names from the network are checked with it.
bool poprawna_nazwa_pliku(const QString& nazwa);

// "name=value" lines of konfig.cfg (UTF-8, a byte-order mark allowed).
QStringList czytaj_linie_cfg(const QByteArray& tresc);
// The value of the first line of that name (case-insensitive); empty when missing.
QString wartosc_cfg(const QStringList& linie, const QString& nazwa);
// Sets a value in place, appending the line when the name is missing.
void ustaw_wartosc_cfg(QStringList& linie, const QString& nazwa, const QString& wartosc);

// Dates and times as the resort's configurations write them (Polish formats).
QDateTime parsuj_date_czas(const QString& tekst);
QTime parsuj_godzine(const QString& tekst);

// Reads the XML configuration text into a configuration of the given folder; malformed
// XML gives an empty configuration. Picture names that are not plain file names keep the
// configuration loadable, but its pictures will not load.
TDane parsuj_konfig(const QByteArray& xml, const QString& folder);
// Loads scKonfig/folder/plik; a missing file or a folder/file name that is not plain gives
// an empty configuration.
TDane WczytajKonfig(const QString& scKonfig, const QString& folder, const QString& plik);
// Loads every picture of the list from scKonfig/folder/tlo; all or none.
bool WczytajObrazy(const QString& scKonfig, TDane& dane);
void ZwolnijObrazy(TDane& dane);

// Loads the pictures of a list side by side on threads of its own, starting with each as it
// is added. All or none; WczytajObrazy uses it.
class WczytywanieObrazow {
public:
    explicit WczytywanieObrazow(size_t ile);
    ~WczytywanieObrazow();
    WczytywanieObrazow(const WczytywanieObrazow&) = delete;
    WczytywanieObrazow& operator=(const WczytywanieObrazow&) = delete;

    // A picture to be decoded at once as well (the one its show starts with).
    void dodaj(size_t indeks, const QString& sciezka, bool zdekoduj = false);
    // Waits for what was added; true when every picture of the list was added and loaded,
    // and then they are the list's pictures.
    bool zakoncz(TDane& dane);

private:
    void pracuj();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    struct Zadanie {
        size_t indeks;
        QString sciezka;
        bool zdekoduj;
    };
    std::deque<Zadanie> m_kolejka;
    std::vector<Obraz> m_obrazy;
    std::vector<std::thread> m_pula;
    size_t m_dodane = 0;
    size_t m_gotowe = 0;
    bool m_blad = false;
    bool m_koniec = false;
};

// Whether a picture takes part in the show at this local moment.
bool pokazywalny(const TGrafika& g, const QDateTime& teraz);
// Moves the index to the next showable picture after it, or -1 when none is showable.
int WybierzObraz(const TDane& dane, int indeks, const QDateTime& teraz);
