/*
 * Measures how long a presented card takes to reach a painted screen and compares that with a
 * plain database floor. Zapisz_ramke writes a framed card number into a pseudo-terminal and
 * restarts the shared clock, and the station under test reacts to that frame. Hooks then stamp
 * moments against the same clock: the message listener marks dispatch, zaladowano or
 * pierwsza_klatka mark loaded data, and ekran_jest marks the painted screen. Porownaj alternates
 * screen and floor rounds, and wypisz prints their ratios against goals.
 */
#include "pomiar_karty.h"

#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "platform/inifile.h"
#include "reader/czytnik_rfid.h"
#include "obciazenie.h"
#include "pomiary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace pomiar {

namespace {

using pomiary::mediana;
using pomiary::Malowanie;

// Restarted by each written frame, so every moment below is in ns since that frame.
QElapsedTimer zegar;
bool pokazano = false;
qint64 chwila = 0;
// Moments of the presentation under way (ns from the frame, -1 not reached): the dispatch
// begins, the screen has its data.
qint64 dyspozycja = -1, gotowy = -1;
// Those steps of the counted presentations, in ms: reader to dispatch, dispatch to the
// loaded screen, loaded to the first painted frame.
std::vector<double> etap_czytnik, etap_ekran, etap_klatka;

} // namespace

void zaladowano()
{
    gotowy = zegar.nsecsElapsed();
}

void ekran_jest()
{
    chwila = zegar.nsecsElapsed();
    pokazano = true;
}

// Marks the data as loaded, then shows the screen until every listed widget reports a paint or 10
// s pass. An empty list counts as painted at once, because all_of over no filters is true.
int pierwsza_klatka(QDialog& ekran, std::initializer_list<QWidget*> malowane)
{
    gotowy = zegar.nsecsElapsed();
    std::vector<std::unique_ptr<Malowanie>> filtry;
    for (QWidget* w : malowane) {
        filtry.push_back(std::make_unique<Malowanie>());
        w->installEventFilter(filtry.back().get());
    }
    ekran.showMaximized();
    QElapsedTimer limit;
    limit.start();
    const auto namalowane = [&] {
        return std::all_of(filtry.begin(), filtry.end(), [](const auto& f) { return f->jest; });
    };
    while (!namalowane() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The screen counts as shown only when every filter saw a paint, so a timeout leaves pokazano
    // false and czekaj_na_ekran returns -1.
    if (namalowane())
        ekran_jest();
    ekran.hide();
    return 2; // cancel
}

// Settings go to a temporary directory before TDM1 is built. DM1 is set before the form is
// constructed, so the form's construction can reach it.
Stanowisko::Stanowisko(const QString& baza, QChar tryb) : m_baza(baza)
{
    qputenv("KIOSK_PROGRAM_PATH", QFile::encodeName(m_katalog.path() + "/ValmorentaKiosk"));
    qputenv("TMPDIR", QFile::encodeName(m_katalog.path()));
    platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", baza);
    m_dm = std::make_unique<TDM1>();
    DM1 = m_dm.get();
    m_forma = std::make_unique<TValmorentaKiosk_lumera>();
    m_forma->ustawienia.tryb = tryb_z_litery(tryb);
    m_forma->ustawienia.kuracjusz_timeout = 60;
    m_forma->ustawienia.pracownik_timeout = 60;
    // Keeps only the first message of a presentation as its dispatch moment, until zapisz_ramke
    // resets it.
    ustaw_sluchacza_komunikatow([](const QString&, const QColor&) {
        if (dyspozycja < 0)
            dyspozycja = zegar.nsecsElapsed();
    });
}

Stanowisko::~Stanowisko()
{
    ustaw_sluchacza_komunikatow({});
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // The form goes first, while DM1 still points at the data module it may use on teardown.
    m_forma.reset();
    DM1 = nullptr;
    m_dm.reset();
}

bool Stanowisko::otworz_czytnik()
{
    m_forma->show();
    QCoreApplication::processEvents();
    char nazwa[256] = {};
    if (openpty(&m_master, &m_slave, nazwa, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return false;
    }
    // The slave end is made raw so the frame bytes reach the reader unchanged.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    if (!DM1->SerialPortNG1->otworz(QString::fromLocal8Bit(nazwa), 9600)) {
        std::fprintf(stderr, "cannot open the reader on %s\n", nazwa);
        return false;
    }
    return true;
}

// Clears the previous presentation's moments before the clock restarts. Otherwise a stale pokazano
// would end the next wait at once.
bool Stanowisko::zapisz_ramke(const QByteArray& numer)
{
    pokazano = false;
    dyspozycja = gotowy = -1;
    const QByteArray ramka = "\x02" + numer + "\x03";
    zegar.restart();
    // Succeeds only when the whole frame, the number plus two framing bytes, is written in one
    // call.
    return ::write(m_master, ramka.constData(), size_t(ramka.size())) == ramka.size();
}

double Stanowisko::czekaj_na_ekran()
{
    QEventLoop petla;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(10000);
    // Pumps events in steps of at most 50 ms, so a painted screen is seen soon after ekran_jest
    // runs.
    while (!pokazano && limit.isActive())
        petla.processEvents(QEventLoop::WaitForMoreEvents, 50);
    return pokazano ? double(chwila) / 1e6 : -1;
}

double Stanowisko::przyloz(const QByteArray& numer)
{
    if (!zapisz_ramke(numer))
        return -1;
    czekaj_na_ekran();
    // Let the request finish (database closed, reader re-armed) before the next card.
    QEventLoop petla;
    // Waits up to 2 s (200 × 10 ms) until the database is closed and the reader is re-armed.
    // Without this wait, the next card could arrive mid-request.
    for (int k = 0; k < 200 && (DM1->IBBaza->isOpen() || !DM1->AktywnyEdit); ++k)
        petla.processEvents(QEventLoop::AllEvents, 10);
    if (!pokazano) {
        std::fprintf(stderr, "card %s: no painted screen within 10 s\n", numer.constData());
        return -1;
    }
    // Steps are kept only when dispatch was seen and the data loaded after it. For example,
    // dispatch at 4 ms, loaded at 19 ms and painted at 31 ms give 4, 15 and 12 ms.
    if (dyspozycja >= 0 && gotowy >= dyspozycja) {
        etap_czytnik.push_back(double(dyspozycja) / 1e6);
        etap_ekran.push_back(double(gotowy - dyspozycja) / 1e6);
        etap_klatka.push_back(double(chwila - gotowy) / 1e6);
    }
    return double(chwila) / 1e6;
}

// The floor: opening a connection, the given database work and closing, timed together.
double podloga(const QString& baza, const std::function<void(fb::Connection&)>& praca)
{
    QElapsedTimer t;
    t.start();
    fb::Connection c;
    obciazenie::otworz(c, baza);
    praca(c);
    c.close();
    return double(t.nsecsElapsed()) / 1e6;
}

void zapytanie(fb::Transaction& t, const QString& sql, const QStringList& nazwy, const QVariantList& wartosci)
{
    fb::Dataset d(&t);
    d.setSql(sql);
    // Names and values are paired by index, so wartosci needs at least as many entries as nazwy.
    for (int i = 0; i < nazwy.size(); ++i)
        d.setParam(nazwy[i], wartosci[i]);
    d.open();
}

// Warm-up rounds are not recorded. The step vectors are cleared after them, so the printed steps
// cover only counted rounds. A failed screen returns whatever was gathered, marked blad.
Wyniki porownaj(int rozgrzewka, int rund, const std::function<double()>& ekran, const std::function<double()>& podloga)
{
    Wyniki w;
    for (int i = 0; i < rozgrzewka; ++i) {
        if (ekran() < 0) {
            w.blad = true;
            return w;
        }
        podloga();
    }
    etap_czytnik.clear();
    etap_ekran.clear();
    etap_klatka.clear();
    for (int r = 0; r < rund; ++r) {
        double e = 0, p = 0;
        // The order alternates so that neither side always runs first against a warm cache.
        if (r % 2 == 0) {
            e = ekran();
            p = podloga();
        } else {
            p = podloga();
            e = ekran();
        }
        if (e < 0) {
            w.blad = true;
            return w;
        }
        w.ekran.push_back(e);
        w.podloga.push_back(p);
    }
    return w;
}

bool wypisz(const char* nazwa, const Wyniki& w, const Cele& cele, const QString& uwagi)
{
    if (w.blad || w.ekran.empty()) {
        std::printf("%-22s: FAILED (no painted screen)\n", nazwa);
        std::fflush(stdout);
        return false;
    }
    std::vector<double> ilorazy;
    for (size_t i = 0; i < w.ekran.size(); ++i)
        ilorazy.push_back(w.ekran[i] / w.podloga[i]);
    const auto [emin, emax] = std::minmax_element(w.ekran.begin(), w.ekran.end());
    const auto [pmin, pmax] = std::minmax_element(w.podloga.begin(), w.podloga.end());
    const auto [imin, imax] = std::minmax_element(ilorazy.begin(), ilorazy.end());
    // Both sides met the same load, so their order statistics compare like for like: the
    // screen's median against the floor's median, its slowest against the floor's slowest.
    const double em = mediana(w.ekran), pm = mediana(w.podloga);
    // Ratios of order statistics: a screen median of 30 ms against a floor median of 25 ms gives
    // rmed 1.20.
    const double rmin = *emin / *pmin, rmed = em / pm, rmax = *emax / *pmax;
    // Both goals must hold; a good median with one slow outlier still fails.
    const bool ok = rmed <= cele.mediana && rmax <= cele.maksimum;
    std::printf("%-22s: %zu presentations%s%s\n", nazwa, w.ekran.size(), uwagi.isEmpty() ? "" : ", ",
                uwagi.toUtf8().constData());
    std::printf("  frame to first painted screen  min %7.2f  median %7.2f  max %7.2f ms\n", *emin, em, *emax);
    std::printf("  floor (same database work)     min %7.2f  median %7.2f  max %7.2f ms\n", *pmin, pm, *pmax);
    std::printf("  screen / floor                 min %7.2f  median %7.2f  max %7.2f"
                "   (goal: median at most %.2f, max at most %.2f) %s\n",
                rmin, rmed, rmax, cele.mediana, cele.maksimum, ok ? "met" : "NOT MET");
    if (!etap_ekran.empty())
        std::printf("  steps of the screen (median)   reader to dispatch %.2f, dispatch to data loaded %.2f, "
                    "loaded to first frame %.2f ms\n",
                    mediana(etap_czytnik), mediana(etap_ekran), mediana(etap_klatka));
    std::printf("  (round by round                min %7.2f  median %7.2f  max %7.2f)\n", *imin, mediana(ilorazy),
                *imax);
    std::fflush(stdout);
    return ok;
}

} // namespace pomiar
