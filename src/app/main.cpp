#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "patient/fabryka_samoobslugi.h"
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
    FabrykaSamoobslugi ekrany;
    ustaw_fabryke_ekranow(&ekrany);
    TValmorentaKiosk_lumera okno;
    ValmorentaKiosk_lumera = &okno;
    okno.otworz_czytnik = [](const QString& port, int predkosc) { DM1->SerialPortNG1->otworz(port, predkosc); };
    okno.FormCreate();
    ekrany.rcp.rcp_minut = okno.rcp_minut; // read at start only, as the station's clock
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
    ustaw_fabryke_ekranow(nullptr);
    zapomnij_serwer_aktualizacji();
    return wynik;
}
