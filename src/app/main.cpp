#include "core/bazy_operacje.h"
#include "core/glowne.h"
#include "core/polaczenie.h"
#include "platform/singleinstance.h"

#include <QApplication>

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
    okno.FormCreate();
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
