// Picture configuration download: 50 pictures of about 2 MB from the loopback FTP server,
// swapped in on the main screen up to the first frame painted with the new configuration's
// picture, against curl fetching the same files alone. Prints both
// times (rounds alternate), their ratio and the longest stall of the main thread's event
// loop while the download ran. Run under scripts/ftp.sh (it needs the test FTP servers):
//   bash scripts/ftp.sh build-bench/bench/obrazy_ftp_bench
#include "pictures/pokaz_obrazow.h"
#include "pictures/transfer_konfiguracji.h"
#include "pomiary.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using pomiary::mediana;

constexpr int kObrazow = 50;
constexpr int kRund = 7;

// A photo-like JPEG of about 2 MB: noise over gradients, high quality.
QByteArray zdjecie(int n)
{
    QImage i(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator r(quint32(n + 1));
    for (int y = 0; y < i.height(); ++y) {
        auto* linia = reinterpret_cast<QRgb*>(i.scanLine(y));
        for (int x = 0; x < i.width(); ++x)
            linia[x] = qRgb((x + n * 7) % 256 ^ int(r.bounded(64)), (y + n) % 256 ^ int(r.bounded(64)), int(r.bounded(256)));
    }
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "JPEG", 97);
    return b;
}

// Calls back at the first frame a widget paints once armed.
class PierwszaKlatka : public QObject {
public:
    explicit PierwszaKlatka(std::function<void()> f) : m_f(std::move(f)) {}
    bool uzbrojona = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && uzbrojona) {
            uzbrojona = false;
            // After the widget's own painting, so the frame is whole.
            QMetaObject::invokeMethod(this, m_f, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("KIOSK_FTP_PORT");
    const QString root = qEnvironmentVariable("KIOSK_FTP_ROOT");
    if (port <= 0 || root.isEmpty()) {
        std::fprintf(stderr, "No FTP server: run under scripts/ftp.sh\n");
        return 1;
    }
    const QString folder = QStringLiteral("pub/bench-%1").arg(QCoreApplication::applicationPid());
    const QString naSerwerze = root + QLatin1Char('/') + folder;
    QDir().mkpath(naSerwerze + QStringLiteral("/tlo"));
    QByteArray xml = "<KONFIG><TLO>";
    qint64 bajty = 0;
    QStringList urle;
    for (int n = 0; n < kObrazow; ++n) {
        const QString nazwa = QStringLiteral("z%1.jpg").arg(n, 2, 10, QLatin1Char('0'));
        const QByteArray tresc = zdjecie(n);
        bajty += tresc.size();
        QFile f(naSerwerze + QStringLiteral("/tlo/") + nazwa);
        f.open(QIODevice::WriteOnly);
        f.write(tresc);
        xml += "<GRAFIKA Plik=\"" + nazwa.toUtf8() + "\" CzasWyswietlania=\"10\"/>";
        urle << QStringLiteral("ftp://127.0.0.1:%1/%2/tlo/%3").arg(port).arg(folder, nazwa);
    }
    xml += "</TLO></KONFIG>";
    {
        QFile f(naSerwerze + QStringLiteral("/bench.xml"));
        f.open(QIODevice::WriteOnly);
        f.write(xml);
    }
    urle.prepend(QStringLiteral("ftp://127.0.0.1:%1/%2/bench.xml").arg(port).arg(folder));
    std::printf("configuration: %d pictures, %.1f MB\n", kObrazow, double(bajty) / 1048576.0);

    QLabel ekran;
    ekran.resize(1024, 690);
    ekran.show();
    std::vector<double> curlMs, nasMs, przestoje;
    for (int runda = 0; runda < kRund; ++runda) {
        // curl alone, one connection for all files.
        {
            QTemporaryDir cel;
            // Anonymous by default: with --user the curl tool opens the session more slowly.
            QStringList arg{QStringLiteral("-s")};
            for (int i = 0; i < urle.size(); ++i)
                arg << QStringLiteral("-o") << cel.path() + QStringLiteral("/%1").arg(i) << urle[i];
            QElapsedTimer t;
            t.start();
            QProcess::execute(QStringLiteral("curl"), arg);
            curlMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // The station: download, load, swap, while the main loop keeps ticking.
        {
            QTemporaryDir dane;
            const QString sc = dane.path() + QStringLiteral("/reklama");
            QDir().mkpath(sc);
            PokazObrazow pokaz(&ekran, sc);
            TransferKonfiguracji transfer(sc, &pokaz);
            const QJsonObject z{{"typ", "konfig"},      {"adres", "127.0.0.1"}, {"port", port},
                                {"login", "anonymous"}, {"haslo", "bench"},     {"nazwa", "bench.xml"},
                                {"folder", folder}};
            QString ostatnia;
            std::atomic<bool> koniec{false};
            QElapsedTimer petla;
            qint64 najdluzej = 0;
            QTimer tik;
            tik.setInterval(1);
            QObject::connect(&tik, &QTimer::timeout, [&] {
                najdluzej = std::max(najdluzej, petla.nsecsElapsed());
                petla.restart();
            });
            QElapsedTimer t;
            QEventLoop petlaGlowna;
            bool pokazany = false;
            qint64 klatkaNs = 0;
            PierwszaKlatka klatka([&] {
                klatkaNs = t.nsecsElapsed();
                pokazany = true;
                if (koniec)
                    petlaGlowna.quit();
            });
            ekran.installEventFilter(&klatka);
            QObject::connect(&pokaz, &PokazObrazow::pokazano, [&] {
                klatka.uzbrojona = true;
                ekran.update();
            });
            t.start();
            petla.start();
            tik.start();
            // The main thread waits in its event loop, as the station's does.
            std::thread w([&] {
                transfer.polecenie_konfig(z, QStringLiteral("bench"), [&](const QString& o) { ostatnia = o; });
                QMetaObject::invokeMethod(&petlaGlowna, [&] {
                    koniec = true;
                    if (pokazany)
                        petlaGlowna.quit();
                }, Qt::QueuedConnection);
            });
            petlaGlowna.exec();
            w.join();
            ekran.removeEventFilter(&klatka);
            const double doKlatki = double(klatkaNs) / 1e6;
            nasMs.push_back(doKlatki);
            tik.stop();
            przestoje.push_back(double(najdluzej) / 1e6);
            if (ostatnia != QStringLiteral("OK")) {
                std::fprintf(stderr, "transfer failed: %s\n", qPrintable(ostatnia));
                return 1;
            }
        }
    }
    QDir(naSerwerze).removeRecursively();
    std::vector<double> ilorazy;
    for (size_t i = 0; i < nasMs.size(); ++i)
        ilorazy.push_back(nasMs[i] / curlMs[i]);
    std::printf("curl alone:         %8.1f ms (median of %d)\n", mediana(curlMs), kRund);
    std::printf("download, swap and first frame: %8.1f ms (median of %d)\n", mediana(nasMs), kRund);
    std::printf("ratio:              %8.2f (median of the rounds' ratios; goal <= 1.30)\n", mediana(ilorazy));
    std::printf("longest main-loop stall during the transfer: %.1f ms (worst round %.1f ms)\n", mediana(przestoje),
                *std::max_element(przestoje.begin(), przestoje.end()));
    return 0;
}
