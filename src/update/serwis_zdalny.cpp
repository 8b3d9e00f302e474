/*
 * Starts the remote-support client and shows the user a nine-digit access code. uruchom draws the
 * code, then, if a client still holds the lock file, asks it to quit with -kill and waits a
 * bounded time for the lock to drop. It then starts a new client with the code and the server, and
 * judges success by whether that client exits cleanly or keeps running. Clients still alive are
 * parked in a static list so their QProcess objects outlive the call. The Shift+F12 filter and the
 * double-click filter both reach the same shared instance from serwis_zdalny().
 */
#include "update/serwis_zdalny.h"

#include "platform/folders.h"
#include "update/znacznik.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QWidget>

#include <list>
#include <memory>

namespace {

// A client still running when its start returns must not die with its QProcess.
std::list<std::unique_ptr<QProcess>>& procesy()
{
    // Never cleared: it gains one entry for each start whose client was still running, and each
    // entry lives until the program exits.
    static std::list<std::unique_ptr<QProcess>> p;
    return p;
}

QProcessEnvironment srodowisko(const QString& blokada)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The new client and the -kill run both get the lock path through this variable, so the stop
    // targets the same marker that Znacznik::istnieje checks.
    env.insert(QStringLiteral("KIOSK_SC_LOCK"), blokada);
    return env;
}

class Dwuklik : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // The double-click is swallowed here; every other event goes on to the base filter.
        if (e->type() == QEvent::MouseButtonDblClick) {
            uruchom_serwis_zdalny();
            return true;
        }
        return QObject::eventFilter(obj, e);
    }
};

} // namespace

SerwisZdalny::SerwisZdalny()
{
    QString sc = QFileInfo(platform::programPath()).absolutePath();
    program = sc + QStringLiteral("/SerwisZdalny/winvnc_SC");
    plikBlokady = platform::runtimeFolder() + QStringLiteral("/WinVNC_Win32_SC_Instance_Mutex.lock");
    host = qEnvironmentVariable("KIOSK_SERWIS_ZDALNY", QStringLiteral("pomoc.lumera.pl"));
    // bounded is half-open, so codes run from 100000000 to 999999999 and always have nine digits,
    // which the three-digit groups in uruchom rely on.
    losuj_kod = [] { return quint32(QRandomGenerator::global()->bounded(100000000u, 1000000000u)); };
    komunikat = [](const QString& tekst) {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), tekst, QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.adjustSize();
        // With no active window the box stays where Qt places it.
        if (QWidget* ekran = QApplication::activeWindow())
            box.move(ekran->geometry().center() - box.rect().center());
        box.exec();
    };
}

QString SerwisZdalny::uruchom()
{
    // The code is drawn before the old client is stopped, so it belongs to this start.
    const QString kod = QString::number(losuj_kod());
    const QProcessEnvironment env = srodowisko(plikBlokady);

    if (Znacznik::istnieje(plikBlokady)) {
        // One deadline covers both the -kill run and the wait for the lock to go.
        const QDeadlineTimer koniec(czekajStaryMs);
        QProcess stop;
        stop.setProcessEnvironment(env);
        stop.start(program, {QStringLiteral("-kill")});
        if (stop.waitForStarted(1000))
            stop.waitForFinished(int(std::max<qint64>(0, koniec.remainingTime())));
        if (stop.state() != QProcess::NotRunning)
            stop.kill(), stop.waitForFinished(1000);
        // Bounded: a client that will not go is left running and a new one starts anyway.
        while (Znacznik::istnieje(plikBlokady) && !koniec.hasExpired())
            QThread::msleep(50);
    }

    ostatnie_argumenty = {QStringLiteral("-id"), kod, QStringLiteral("-connect"), host + QLatin1Char(':') + QString::number(port),
                          QStringLiteral("-noregistry")};
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(program, ostatnie_argumenty);
    bool dziala = false;
    // A client that ends within czekajNowyMs counts only with a normal exit and code 0, and one
    // still running after the wait counts as connected. One that never starts is an error.
    if (p->waitForStarted(czekajNowyMs)) {
        if (p->waitForFinished(czekajNowyMs))
            dziala = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        else
            dziala = p->state() == QProcess::Running;
    }
    // Only a process that is still running is kept; any other is destroyed with p at the end of
    // the call.
    if (p->state() != QProcess::NotRunning)
        procesy().push_back(std::move(p));

    // Example: code 123456789 is shown as "Kod dostępu: 123 456 789".
    const QString tekst = dziala ? QStringLiteral("Kod dostępu: %1 %2 %3").arg(kod.mid(0, 3), kod.mid(3, 3), kod.mid(6, 3))
                                 : QStringLiteral("Błąd !!!");
    // An empty komunikat skips the message, but the text is still returned.
    if (komunikat)
        komunikat(tekst);
    return tekst;
}

SerwisZdalny& serwis_zdalny()
{
    // Built on first use, so the constructor reads the environment once.
    static SerwisZdalny s;
    return s;
}

void uruchom_serwis_zdalny()
{
    serwis_zdalny().uruchom();
}

SkrotSerwisuZdalnego::SkrotSerwisuZdalnego(std::function<void()> akcja, QObject* parent)
    : QObject(parent), m_akcja(std::move(akcja))
{
}

bool SkrotSerwisuZdalnego::eventFilter(QObject* obj, QEvent* e)
{
    // ShortcutOverride is taken as well, so a shortcut bound to the same key cannot claim it
    // before the key press arrives.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Extra modifiers still match, so Ctrl+Shift+F12 also starts support.
        if (k->key() == Qt::Key_F12 && (k->modifiers() & Qt::ShiftModifier)) {
            // Repeats from a held key are eaten but ignored, so one press starts one client.
            if (e->type() == QEvent::KeyPress && !k->isAutoRepeat() && m_akcja) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    // Minimized windows are restored so the program and the code message can be
                    // seen.
                    if (w->isWindow() && w->isMinimized())
                        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                }
                if (QWidget* okno = QApplication::activeWindow())
                    okno->raise();
                m_akcja();
            }
            // The key is eaten even when no action is set.
            e->accept();
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}

void serwis_zdalny_na_dwuklik(QWidget* etykieta)
{
    // The filter is parented to the label and deleted with it; a null label is ignored.
    if (etykieta)
        etykieta->installEventFilter(new Dwuklik(etykieta));
}
