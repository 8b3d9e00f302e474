// The real terminal on a real X server without a window manager, driven as a user drives it:
// a typed card, touches on the screen, and screenshots that a person can look at afterwards
// (kept under the build folder, in screenshots/).
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QString program()
{
    const QString tu = QCoreApplication::applicationDirPath();
    for (const QString& p : {tu + QStringLiteral("/../src/ValmorentaKiosk"), tu + QStringLiteral("/../../src/ValmorentaKiosk")})
        if (QFileInfo(p).isExecutable())
            return QFileInfo(p).canonicalFilePath();
    return {};
}

bool czekaj(const std::function<bool()>& warunek, int ms)
{
    QDeadlineTimer termin(ms);
    while (!termin.hasExpired()) {
        if (warunek())
            return true;
        QThread::msleep(100);
    }
    return warunek();
}

void zakoncz(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// A display number nobody uses.
int wolny_ekran()
{
    for (int n = 71; n < 200; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

class EkranyXvfb : public ::testing::Test {
protected:
    static constexpr int W = 1280, H = 1024; // the screen scripts/run.sh gives the terminal

    void SetUp() override
    {
        for (const char* n : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QLatin1String(n)).isEmpty())
                GTEST_SKIP() << n << " is not installed";
        exe = program();
        ASSERT_FALSE(exe.isEmpty());
        ASSERT_TRUE(dir.isValid());
        zrzuty = qEnvironmentVariable("KIOSK_BUILD_DIR") + QStringLiteral("/screenshots");
        QDir().mkpath(zrzuty);

        const int n = wolny_ekran();
        ASSERT_GT(n, 0);
        ekran = QStringLiteral(":%1").arg(n);
        xvfb.start(QStringLiteral("Xvfb"), {ekran, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("%1x%2x24").arg(W).arg(H), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb.waitForStarted(5000));
        ASSERT_TRUE(czekaj([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); }, 10000));

        const QString st = dir.path();
        for (const char* d : {"run", "state", "appdata"})
            QDir().mkpath(st + QLatin1Char('/') + QLatin1String(d));
        QFile::setPermissions(st + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(testy::szablonBazy(), st + QStringLiteral("/kurort.fdb")));
        QFile::setPermissions(st + QStringLiteral("/kurort.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        QFile ini(st + QStringLiteral("/ValmorentaKiosk.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Polaczenie]\nSerwerBaza=%1/kurort.fdb\n").arg(st).toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KIOSK_SETTINGS_FILE"), st + QStringLiteral("/registry.json"));
        env.insert(QStringLiteral("KIOSK_APPDATA"), st + QStringLiteral("/appdata"));
        env.insert(QStringLiteral("KIOSK_PROGRAM_PATH"), st + QStringLiteral("/ValmorentaKiosk"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), st + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), st + QStringLiteral("/state"));
        env.insert(QStringLiteral("TMPDIR"), st);
        env.remove(QStringLiteral("KIOSK_RUNTIME_DIR"));
        env.insert(QStringLiteral("KIOSK_POWEROFF_COMMAND"), QStringLiteral("true"));
        kiosk.setProcessEnvironment(env);
        kiosk.setProcessChannelMode(QProcess::ForwardedChannels);
        kiosk.start(exe, {});
        ASSERT_TRUE(kiosk.waitForStarted(5000));
    }

    void TearDown() override
    {
        zakoncz(kiosk);
        zakoncz(xvfb);
    }

    // A screenshot of the whole display, also kept as `nazwa`.png.
    QImage zrzut(const QString& nazwa)
    {
        const QString plik = zrzuty + QLatin1Char('/') + nazwa + QStringLiteral(".png");
        QFile::remove(plik);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), plik});
        p.waitForFinished(20000);
        return QImage(plik).convertToFormat(QImage::Format_RGB32);
    }

    void xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
    }

    void karta(const QString& kod)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(W / 2), QString::number(H / 2)});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), kod});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // The share of pixels of a rectangle in one colour.
    static double udzial(const QImage& img, const QRect& r, QRgb kolor)
    {
        int ile = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ile += (img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF);
        return double(ile) / (r.width() * r.height());
    }

    // The bounding box of one colour's pixels inside a rectangle.
    static QRect obszar(const QImage& img, const QRect& r, QRgb kolor)
    {
        QRect b;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF))
                    b = b.united(QRect(x, y, 1, 1));
        return b;
    }

    static bool jest_zolty(const QImage& img, const QRect& r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(img.pixel(x, y));
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80)
                    return true;
            }
        return false;
    }

    QTemporaryDir dir;
    QString exe, ekran, zrzuty;
    QProcess xvfb, kiosk;
};

// Mode Z: the therapist's card opens the treatment screen over the whole display; the
// contrast switch turns it black with yellow controls and back, twice.
TEST_F(EkranyXvfb, TreatmentScreenCoversTheDisplayInBothSchemes)
{
    const QRect prawy_dol(W - 240, H / 3, 230, H / 2); // beyond a 1024 x 768 window
    const QRgb bialy = qRgb(255, 255, 255), panel = qRgb(0xF5, 0xF6, 0xF7), czarny = qRgb(0, 0, 0);
    const QRgb szary = qRgb(0xC0, 0xC0, 0xC0); // the unselected "Wykonane" switch

    QImage glowny;
    ASSERT_TRUE(czekaj([&] { glowny = zrzut(QStringLiteral("z-main")); return !glowny.isNull() && glowny.pixel(W / 2, 5) == qRgb(0, 255, 0); }, 30000))
        << "the main screen did not come up";
    EXPECT_GT(udzial(glowny, prawy_dol, bialy), 0.9);
    EXPECT_EQ(glowny.size(), QSize(W, H));

    karta(QStringLiteral("$$1"));
    QImage zabiegi;
    ASSERT_TRUE(czekaj([&] { zabiegi = zrzut(QStringLiteral("z-treatment")); return !obszar(zabiegi, QRect(0, 100, W, H - 200), szary).isEmpty(); }, 30000))
        << "the treatment screen did not come up";
    QThread::msleep(500);
    zabiegi = zrzut(QStringLiteral("z-treatment"));
    // The screen covers the display: its panel, not the main screen's white picture, lies in
    // the bottom right corner.
    EXPECT_GT(udzial(zabiegi, prawy_dol, panel), 0.8);

    // The contrast switch sits under the grey switch, a quarter into the button column.
    const QRect p12 = obszar(zabiegi, QRect(0, 100, W, H - 200), szary);
    const QRect p21 = obszar(zabiegi, QRect(p12.right(), p12.top(), W - p12.right(), p12.height()), qRgb(0, 0, 0x80));
    ASSERT_FALSE(p12.isEmpty());
    const int kolumna = (p21.isEmpty() ? W - 10 : p21.right()) - p12.left();
    const QPoint kolory(p12.left() + kolumna / 4, p12.bottom() + 31);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        xdotool({QStringLiteral("mousemove"), QString::number(kolory.x()), QString::number(kolory.y()), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(1500);
        const bool kontrast = i % 2 == 0;
        const QImage img = zrzut(QStringLiteral("z-treatment-%1").arg(kontrast ? QStringLiteral("contrast") : QStringLiteral("normal")));
        if (kontrast) {
            EXPECT_GT(udzial(img, prawy_dol, czarny), 0.8);
            // The switch itself, the list arrows and the page arrows draw in yellow.
            EXPECT_TRUE(jest_zolty(img, QRect(kolory - QPoint(25, 25), QSize(50, 50))));
            EXPECT_TRUE(jest_zolty(img, QRect(p12.left(), H / 2, W - p12.left(), H / 2 - 60)));
            EXPECT_TRUE(jest_zolty(img, QRect(W - 120, 40, 119, 50)));
        } else {
            EXPECT_GT(udzial(img, prawy_dol, panel), 0.8);
            EXPECT_LT(udzial(img, QRect(20, 300, p12.left() - 40, 100), czarny), 0.1); // the list is light again
        }
    }
}

} // namespace
