#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "app/podsystemy.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // The application object comes first: the instance guard's local socket needs
    // its event loop. No window is created before the guard has answered.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ValmorentaKiosk"));
    QApplication::setApplicationVersion(wersja_programu);

    platform::SingleInstance instancja(QStringLiteral("lumera.kiosk (c) LUMERA Krelno"));
    if (instancja.alreadyRunning()) {
        instancja.raiseRunning();
        return 0;
    }

    TDM1 dm;
    DM1 = &dm;
    TValmorentaKiosk_lumera okno;
    ValmorentaKiosk_lumera = &okno;
    zarejestruj_trasy_podsystemow(okno.ekrany);
    zarejestruj_katalog_sql();
    okno.otworz_czytnik = [](const QString& port, int predkosc) { DM1->SerialPortNG1->otworz(port, predkosc); };
    okno.FormCreate();
    // Without a window manager full-screen is only a request: cover the screen ourselves.
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        okno.setGeometry(ekran->geometry());
    okno.showFullScreen();

    QObject::connect(&instancja, &platform::SingleInstance::raiseRequested, &okno, [&okno] {
        okno.setWindowState((okno.windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
        okno.show();
        okno.raise();
        okno.activateWindow();
    });

    const int wynik = app.exec();
    zapomnij_serwer_aktualizacji();
    return wynik;
}
