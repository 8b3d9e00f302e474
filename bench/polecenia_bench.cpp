// A station under remote commands while cards are presented to it: four management
// programs send signed "stan" and "nazwa" datagrams as fast as the station answers them
// (one request in flight each) while therapists' cards arrive through a pseudo-terminal
// reader. Rounds with and without the stream alternate; the card-to-screen latency of the
// two is compared, and the run checks that every card request wrote its card-use record
// and every signed datagram got its reply.
// Usage: polecenia_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "app/glowne.h"
#include "data/bazy_operacje.h"
#include "patient/kracjusz_info.h"
#include "patient/trasy_pacjenta.h"
#include "remote/json_zapis.h"
#include "remote/podpis.h"
#include "remote/serwer_polecen.h"
#include "obciazenie.h"
#include "pomiar_karty.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using pomiary::mediana;

const QString kStacja = QStringLiteral("02-00-5E-BE-AC-01");

// The patients' routes are the real ones; the employee's route ends where its screen would open.
void zarejestruj_ekrany(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_pacjenta(rejestr);
    rejestr.zarejestruj(Trasa::zabiegi_pracownika, [](const ZadanieEkranu&) {
        pomiar::ekran_jest();
        return WynikEkranu{};
    });
}

// One management program: a socket of its own, one request in flight, each reply checked.
class Nadawca {
public:
    Nadawca(int nr, quint16 port) : m_nr(nr), m_port(port)
    {
        m_watek.reset(QThread::create([this] { petla(); }));
        m_watek->start();
    }
    ~Nadawca()
    {
        m_koniec = true;
        m_watek->wait();
    }
    void wlacz(bool tak) { m_aktywny = tak; }
    quint64 wyslane() const { return m_wyslane; }
    quint64 odebrane() const { return m_odebrane; }
    quint64 bledne() const { return m_bledne; }
    bool czeka() const { return m_czeka; }

private:
    void petla()
    {
        QUdpSocket s;
        s.bind(QHostAddress::LocalHost, 0);
        quint64 k = 0;
        while (!m_koniec) {
            if (!m_aktywny) {
                QThread::msleep(5);
                continue;
            }
            const bool nazwa = k++ % 2;
            const QString polecenie = nazwa ? JsonZapis()
                                                  .tekst("typ", "nazwa")
                                                  .tekst("nazwa", QStringLiteral("Gabinet %1 – obciążenie %2").arg(m_nr).arg(k))
                                                  .wynik()
                                            : QStringLiteral("{\"typ\":\"stan\"}");
            m_czeka = true;
            s.writeDatagram(PodpiszKomunikat(polecenie), QHostAddress::LocalHost, m_port);
            ++m_wyslane;
            QElapsedTimer t;
            t.start();
            while (!s.hasPendingDatagrams() && t.elapsed() < 10000)
                s.waitForReadyRead(100);
            if (s.hasPendingDatagrams()) { // else lost: counted as sent without a reply
                const QString odp = OdczytajKomunikat(s.receiveDatagram().data());
                ++m_odebrane;
                if (odp != (nazwa ? QStringLiteral("{\"odp\":\"OK\"}") : QStringLiteral("{\"odp\":\"WOLNY\"}")))
                    ++m_bledne;
            }
            m_czeka = false;
        }
    }

    int m_nr;
    quint16 m_port;
    std::unique_ptr<QThread> m_watek;
    std::atomic<bool> m_koniec{false};
    std::atomic<bool> m_aktywny{false};
    std::atomic<bool> m_czeka{false};
    std::atomic<quint64> m_wyslane{0}, m_odebrane{0}, m_bledne{0};
};

// Cards through the reader; the latency of each, or -1 when no screen came.
bool przez_czytnik(pomiar::Stanowisko& stanowisko, const QByteArray& numer, int ile, std::vector<double>& czasy)
{
    for (int i = 0; i < ile; ++i) {
        if (!stanowisko.zapisz_ramke(numer))
            return false;
        const double ms = stanowisko.czekaj_na_ekran();
        if (ms < 0) {
            std::fprintf(stderr, "no screen within 10 s\n");
            return false;
        }
        czasy.push_back(ms);
        QEventLoop petla;
        for (int k = 0; k < 20 && (DM1->IBBaza->isOpen() || !DM1->AktywnyEdit); ++k)
            petla.processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

qint64 zapisy_kart(const QString& baza)
{
    return obciazenie::liczba(obciazenie::polacz(baza).get(),
                              QStringLiteral("select count(*) from KARTY_UZYCIE where KOMPUTER = '%1'").arg(kStacja));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString baza = pomiary::baza_z_argumentow(argc, argv);
    if (baza.isEmpty())
        return 2;
    pomiar::Stanowisko stanowisko(baza, QLatin1Char('Z'));
    zarejestruj_ekrany(stanowisko.forma().ekrany);
    ustaw_id_stacji_lokalnej(kStacja);

    SerwerPolecen serwer(0, QHostAddress(QHostAddress::LocalHost));
    if (!serwer.start()) {
        std::fprintf(stderr, "cannot start the command listener: %s\n", qPrintable(serwer.blad()));
        return 1;
    }
    if (!stanowisko.otworz_czytnik())
        return 1;

    std::vector<std::unique_ptr<Nadawca>> nadawcy;
    for (int i = 0; i < 4; ++i)
        nadawcy.push_back(std::make_unique<Nadawca>(i + 1, serwer.port()));
    const auto strumien = [&](bool tak) {
        for (auto& n : nadawcy)
            n->wlacz(tak);
    };

    const QByteArray pracownik = "0007700001";
    std::vector<double> rozgrzewka;
    przez_czytnik(stanowisko, pracownik, 3, rozgrzewka);
    const qint64 zapisy_przed = zapisy_kart(baza);

    const int rundy = 20, karty = 5;
    std::vector<double> bez, ze;
    qint64 czas_strumienia = 0;
    int kart = 0;
    bool ok = true;
    for (int r = 0; r < 2 * rundy && ok; ++r) {
        const bool ze_strumieniem = r % 2;
        if (ze_strumieniem) {
            strumien(true);
            QThread::msleep(200); // the stream is flowing before the first card
        }
        QElapsedTimer t;
        t.start();
        ok = przez_czytnik(stanowisko, pracownik, karty, ze_strumieniem ? ze : bez);
        kart += karty;
        if (ze_strumieniem) {
            strumien(false);
            czas_strumienia += t.elapsed() + 200;
            QThread::msleep(300); // the last requests in flight are answered
        }
    }
    // Every request still in flight is answered or given up (10 s) before counting.
    for (auto& n : nadawcy)
        while (n->czeka())
            QThread::msleep(10);
    quint64 wyslane = 0, odebrane = 0, bledne = 0;
    for (auto& n : nadawcy) {
        wyslane += n->wyslane();
        odebrane += n->odebrane();
        bledne += n->bledne();
    }
    nadawcy.clear();
    const qint64 zapisy = zapisy_kart(baza) - zapisy_przed;

    const double m_bez = mediana(bez), m_ze = mediana(ze);
    std::printf("remote commands: %llu datagrams answered in %.1f s of stream, %.0f per second (4 senders)\n",
                static_cast<unsigned long long>(odebrane), double(czas_strumienia) / 1000.0,
                czas_strumienia > 0 ? double(odebrane) * 1000.0 / double(czas_strumienia) : 0.0);
    std::printf("employee card  : frame to screen %7.2f ms without the stream, %7.2f ms with it, ratio %.2f (goal: at most 1.20)\n",
                m_bez, m_ze, m_bez > 0 ? m_ze / m_bez : 0.0);
    std::printf("checks         : %lld of %d card-use records written, %llu of %llu datagrams answered, %llu wrong replies: %s\n",
                static_cast<long long>(zapisy), kart, static_cast<unsigned long long>(odebrane),
                static_cast<unsigned long long>(wyslane), static_cast<unsigned long long>(bledne),
                ok && zapisy == kart && odebrane == wyslane && bledne == 0 ? "ok" : "FAILED");
    serwer.stop();
    return ok && zapisy == kart && odebrane == wyslane && bledne == 0 ? 0 : 1;
}
