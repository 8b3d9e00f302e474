// The real program ends in order on SIGTERM and SIGINT, before any card and after the
// database client library has attached for one.
#include "platform/settingsstore.h"
#include "support/fixtures.h"
#include "support/program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using testy::program;

using testy::czekaj;

// Returns the whole file as UTF-8 text, or an empty string when it cannot be opened, so a log that
// does not exist yet just fails the contains() checks.
QString czytaj(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One station on its own copy of the resort database, its settings, folders and log,
// with the serial reader on a pseudo-terminal.
class Stacja {
public:
    // Everything is prepared before the program starts, because uruchom() launches it with only
    // these settings to name the database copy and the reader's terminal.
    Stacja()
    {
        katalog = dir.path();
        // Each station copies the template database into its own temporary folder, so the signal
        // cases never share state.
        QFile::copy(testy::szablonBazy(), katalog + QStringLiteral("/kurort.fdb"));
        QFile ini(katalog + QStringLiteral("/ValmorentaKiosk.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Polaczenie]\nSerwerBaza=" + QFile::encodeName(katalog) + "/kurort.fdb\n");
        // Raw mode keeps the pseudo-terminal from translating or echoing the framed bytes that
        // karta() writes.
        termios t{};
        cfmakeraw(&t);
        int slave = -1;
        char nazwa[256] = {};
        // Only the master end is kept; the program opens the slave by the name stored in the
        // settings. If openpty fails, master stays -1 and the test stops at its ASSERT_GE.
        if (openpty(&master, &slave, nazwa, &t, nullptr) == 0)
            ::close(slave);
        platform::SettingsStore ustawienia(katalog + QStringLiteral("/registry.json"));
        ustawienia.writeString(QStringLiteral("Software\\LUMERA\\lumera.kiosk"), QStringLiteral("TrybPracy"), QStringLiteral("Z"));
        ustawienia.writeString(QStringLiteral("Software\\LUMERA\\lumera.kiosk\\Program"),
                               QStringLiteral("PortSzeregowyCzytnikaRFID"), QString::fromLocal8Bit(nazwa));
        // The runtime folder gets owner-only access, the mode a runtime directory is expected to
        // have. The instance socket appears here.
        runtime = katalog + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A program still running after a failed assertion is killed and reaped here, before the
    // temporary folder that holds its database and socket is removed.
    ~Stacja()
    {
        if (proces.state() != QProcess::NotRunning) {
            proces.kill();
            proces.waitForFinished(5000);
        }
        if (master >= 0)
            ::close(master);
    }

    // Counts as started only when the process is up within 5 s and an instance socket shows in the
    // runtime folder within 20 s. The test calls it a second time on the same QProcess after the
    // first run has ended.
    bool uruchom()
    {
        QProcessEnvironment env = testy::srodowisko_stacji(katalog, runtime);
        env.insert(QStringLiteral("KIOSK_PROGRAM_PATH"), katalog + QStringLiteral("/ValmorentaKiosk"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), katalog + QStringLiteral("/state"));
        proces.setProcessEnvironment(env);
        proces.setProcessChannelMode(QProcess::ForwardedChannels);
        proces.start(program(), {});
        return proces.waitForStarted(5000) && czekaj([this] { return gniazdoInstancji(); }, 20000);
    }
    // QDir::System is needed because Qt lists Unix sockets only under that filter.
    bool gniazdoInstancji() const { return !QDir(runtime).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty(); }
    QString log() const { return czytaj(katalog + QStringLiteral("/state/ValmorentaKiosk/ValmorentaKiosk.log")); }
    void karta(const QByteArray& numer)
    {
        // The card number goes out as one frame between a 0x02 and a 0x03 byte. The write's result
        // is not checked, so a failed write shows up only as the later wait timing out.
        const QByteArray ramka = '\x02' + numer + '\x03';
        [[maybe_unused]] const ssize_t n = ::write(master, ramka.constData(), size_t(ramka.size()));
    }

    QTemporaryDir dir;
    QString katalog;
    QString runtime;
    QProcess proces;
    int master = -1;
};

// One signal case: numer is sent with kill(), nazwa names the case and its messages, and po_karcie
// presents a card first so the database client is attached when the signal arrives.
struct Sygnal {
    int numer;
    const char* nazwa;
    bool po_karcie;
};

class Zakonczenie : public ::testing::TestWithParam<Sygnal> {};

TEST_P(Zakonczenie, EndsInOrderAndReleasesTheInstance)
{
    ASSERT_FALSE(program().isEmpty()) << "ValmorentaKiosk not built next to the tests";
    const Sygnal s = GetParam();
    Stacja stacja;
    ASSERT_TRUE(stacja.dir.isValid());
    ASSERT_GE(stacja.master, 0);
    ASSERT_TRUE(stacja.uruchom());

    if (s.po_karcie) {
        // Zofia Kowalska's card: the patient screen opens on the database.
        stacja.karta("0004511111");
        // The " Kuracjusz " log line is taken as the sign that the patient screen opened on the
        // database. The wait allows up to 20 s and prints the log if the line never comes.
        ASSERT_TRUE(czekaj([&] { return stacja.log().contains(QStringLiteral(" Kuracjusz ")); }, 20000)) << stacja.log().toStdString();
        QThread::msleep(300);
    }
    // The signal goes through kill() on the pid rather than through QProcess, which can only
    // terminate or kill, so SIGINT can be sent as well.
    ASSERT_EQ(::kill(static_cast<pid_t>(stacja.proces.processId()), s.numer), 0);
    ASSERT_TRUE(stacja.proces.waitForFinished(15000)) << s.nazwa << " did not end the program";
    // A normal exit with code 0 means the program handled the signal and returned, rather than
    // being ended by it.
    EXPECT_EQ(stacja.proces.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stacja.proces.exitCode(), 0);
    // Once the client library holds the signal its number may not be known.
    EXPECT_TRUE(stacja.log().contains(QStringLiteral("Koniec pracy na sygnał"))) << stacja.log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(stacja.katalog + QStringLiteral("/wylaczono"))) << "a signal must not power the computer off";

    // The instance lock is free: the next start runs as the first copy again.
    ASSERT_TRUE(stacja.uruchom());
    EXPECT_EQ(stacja.proces.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Sygnaly, Zakonczenie,
                         ::testing::Values(Sygnal{SIGTERM, "SIGTERM", false}, Sygnal{SIGTERM, "SIGTERM", true},
                                           Sygnal{SIGINT, "SIGINT", true}),
                         [](const ::testing::TestParamInfo<Sygnal>& i) {
                             // Gives each case a readable name: for example, SIGTERM with
                             // po_karcie false becomes SIGTERMBeforeAnyCard.
                             return std::string(i.param.nazwa) + (i.param.po_karcie ? "AfterACard" : "BeforeAnyCard");
                         });

} // namespace
