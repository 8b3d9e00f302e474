#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "app/podsystemy.h"
#include "app/stan_stacji.h"
#include "fb/shutdown.h"
#include "platform/singleinstance.h"
#include "platform/termination.h"
#include "platform/timezone.h"
#include "pictures/pokaz_obrazow.h"
#include "pictures/transfer_konfiguracji.h"
#include "remote/serwer_polecen.h"
#include "update/serwis_zdalny.h"
#include "update/tervo.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QTimer>

#include <QScreen>

int main(int argc, char** argv)
{
    // Before the application object starts any thread.
    platform::pinLocalTimeZone();
    // The application object comes first: the instance guard's local socket needs
    // its event loop. No window is created before the guard has answered.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ValmorentaKiosk"));
    QApplication::setApplicationVersion(wersja_programu);
    // The resort speaks Polish whatever the machine's locale: dates, numbers, calendars.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    // This program carries no update name: only a running update of it can act here.
    klient_aktualizacji_start(QString(), true);

    platform::SingleInstance instancja(QStringLiteral("lumera.kiosk (c) LUMERA Krelno"));
    if (instancja.alreadyRunning()) {
        instancja.raiseRunning();
        return 0;
    }

    // SIGTERM and SIGINT end the program in order: the screens close, the open work is
    // ended by its owners on the way out, the reader and the instance lock are released.
    platform::TerminationSignals sygnaly;
    fb::takeOverSignalShutdown([](int) { platform::TerminationSignals::notify(0); });
    const auto zamknij_ekrany = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
        QCoreApplication::quit();
    };
    // Repeated, so a screen opened while the request unwinds is closed too.
    QTimer konczenie;
    konczenie.setInterval(100);
    QObject::connect(&konczenie, &QTimer::timeout, &app, zamknij_ekrany);
    QObject::connect(&sygnaly, &platform::TerminationSignals::terminationRequested, &app,
                     [&konczenie, zamknij_ekrany](int signo) {
                         zapisz_log(signo ? QStringLiteral("Koniec pracy na sygnał %1").arg(signo) : QStringLiteral("Koniec pracy na sygnał"));
                         konczenie.start();
                         zamknij_ekrany();
                     });

    // Shift+F12 over any screen starts remote support.
    SkrotSerwisuZdalnego skrot([] { uruchom_serwis_zdalny(); });
    app.installEventFilter(&skrot);

    TDM1 dm;
    DM1 = &dm;
    TValmorentaKiosk_lumera okno;
    ValmorentaKiosk_lumera = &okno;
    zarejestruj_trasy_podsystemow(okno.ekrany);
    zarejestruj_katalog_sql();
    okno.otworz_czytnik = [](const QString& port, int predkosc) { DM1->SerialPortNG1->otworz(port, predkosc); };
    okno.sprawdz_aktualizacje = [](const QString& wersja) { return sprawdz_aktualizacje(wersja); };
    okno.uruchom_aktualizacje = [] { return uruchom_aktualizacje(true); };
    // The connection may find the update host on any thread; the client lives on this one.
    ustaw_zglaszanie_serwera([](const QString& adres) {
        QMetaObject::invokeMethod(qApp, [adres] { klient_aktualizacji().zglos_serwer(adres); }, Qt::QueuedConnection);
    });
    okno.FormCreate();
    // Without a window manager full-screen is only a request: cover the screen ourselves.
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        okno.setGeometry(ekran->geometry());
    okno.showFullScreen();
    // Remote commands of the management program (UDP 10500), on a thread of their own;
    // the picture configuration moves by FTP on that thread too.
    TransferKonfiguracji transfer(okno.folder_konfiguracji(), okno.pokaz_obrazow);
    SerwerPolecen polecenia_zdalne;
    polecenia_zdalne.ustaw_odczyt_stanu(stan_stacji);
    polecenia_zdalne.ustaw_transfer([&transfer](const QString& typ, const QJsonObject& polecenie, const QString& opis,
                                                const std::function<void(const QString&)>& odp) {
        if (typ == QLatin1String("konfig"))
            transfer.polecenie_konfig(polecenie, opis, odp);
        else
            transfer.info(polecenie, opis, odp);
        return true;
    });
    polecenia_zdalne.start();

    QObject::connect(&instancja, &platform::SingleInstance::raiseRequested, &okno, [&okno] {
        okno.setWindowState((okno.windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
        okno.show();
        okno.raise();
        okno.activateWindow();
    });

    const int wynik = app.exec();
    // No more hand-overs to this thread: a transfer still running gives up its swap, so the
    // listener can stop.
    if (okno.pokaz_obrazow)
        okno.pokaz_obrazow->zamknij();
    polecenia_zdalne.stop();
    ustaw_zglaszanie_serwera({});
    zapomnij_serwer_aktualizacji();
    return wynik;
}
