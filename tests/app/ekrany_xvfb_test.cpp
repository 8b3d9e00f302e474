// The real terminal on a real X server without a window manager, driven as a user drives it:
// typed cards, touches on the screen, and screenshots that a person can look at afterwards
// (kept under the build folder, in screenshots/). Each case is one station (mode, display
// size, settings) walked through its screens; on every screen the test checks that the
// screen covers the display and what else the case asks. Each case runs a second time with
// native child windows, so that the X server knows where each control is and the test can
// check that none lies outside the display.
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "support/piksele.h"
#include "support/program.h"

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
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <tuple>
#include <vector>

namespace {

using testy::program;

bool czekaj(const std::function<bool()>& warunek, int ms)
{
    return testy::czekaj(warunek, ms, 100);
}

// Ends a process this test started: SIGTERM, then SIGKILL.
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

// The windows the X server shows: each top-level window with its viewable descendants, in
// root coordinates, top-levels in stacking order (the top one last).
struct OknoX {
    xcb_window_t id = 0;
    QRect r;
    int glebokosc = 0; // 1 = top-level
};

void zbierz(xcb_connection_t* c, xcb_window_t okno, QPoint poczatek, int glebokosc, std::vector<OknoX>& wynik)
{
    xcb_query_tree_reply_t* drzewo = xcb_query_tree_reply(c, xcb_query_tree(c, okno), nullptr);
    if (!drzewo)
        return;
    const xcb_window_t* dzieci = xcb_query_tree_children(drzewo);
    const int ile = xcb_query_tree_children_length(drzewo);
    for (int i = 0; i < ile; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, dzieci[i]), nullptr);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, dzieci[i]), nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            const QRect r(poczatek + QPoint(g->x, g->y), QSize(g->width, g->height));
            wynik.push_back({dzieci[i], r, glebokosc});
            zbierz(c, dzieci[i], r.topLeft(), glebokosc + 1, wynik);
        }
        free(a);
        free(g);
    }
    free(drzewo);
}

std::vector<OknoX> okna_x(const QString& ekran)
{
    std::vector<OknoX> wynik;
    xcb_connection_t* c = xcb_connect(ekran.toLatin1().constData(), nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        zbierz(c, s->root, QPoint(0, 0), 1, wynik);
    }
    xcb_disconnect(c);
    return wynik;
}

// The share of pixels of a rectangle in one colour.
double udzial(const QImage& img, const QRect& r, QRgb kolor)
{
    int ile = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ile += (img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF);
    return double(ile) / (r.width() * r.height());
}

// The bounding box of one colour's pixels inside a rectangle.
QRect obszar(const QImage& img, const QRect& r, QRgb kolor)
{
    QRect b;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF))
                b = b.united(QRect(x, y, 1, 1));
    return b;
}


// The runs of columns of a strip that hold a colour, at least `przerwa` columns apart.
std::vector<std::pair<int, int>> kolumny(const QImage& img, const QRect& pas, QRgb kolor, int przerwa)
{
    std::vector<std::pair<int, int>> wynik;
    for (int x = pas.left(); x <= pas.right(); ++x) {
        bool jest = false;
        for (int y = pas.top(); y <= pas.bottom() && !jest; ++y)
            jest = (img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF);
        if (!jest)
            continue;
        if (!wynik.empty() && x - wynik.back().second <= przerwa)
            wynik.back().second = x;
        else
            wynik.emplace_back(x, x);
    }
    return wynik;
}

bool ciemny(QRgb p) { return qGray(p) < 60; }
bool zolty(QRgb p)
{
    const QColor c(p);
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

// The runs of rows (or of columns) of a rectangle that hold pixels of a glyph's colour (the
// glyphs of touch buttons), at most `przerwa` rows (columns) apart.
std::vector<std::pair<int, int>> pasma_znakow(const QImage& img, const QRect& r, int przerwa,
                                              const std::function<bool(QRgb)>& znak, bool wierszami)
{
    const int od = wierszami ? r.top() : r.left(), do_ = wierszami ? r.bottom() : r.right();
    const int w_poprzek_od = wierszami ? r.left() : r.top(), w_poprzek_do = wierszami ? r.right() : r.bottom();
    std::vector<std::pair<int, int>> wynik;
    for (int a = od; a <= do_; ++a) {
        bool jest = false;
        for (int b = w_poprzek_od; b <= w_poprzek_do && !jest; ++b)
            jest = znak(wierszami ? img.pixel(b, a) : img.pixel(a, b));
        if (!jest)
            continue;
        if (!wynik.empty() && a - wynik.back().second <= przerwa)
            wynik.back().second = a;
        else
            wynik.emplace_back(a, a);
    }
    return wynik;
}

std::vector<std::pair<int, int>> wiersze_znakow(const QImage& img, const QRect& r, int przerwa, const std::function<bool(QRgb)>& znak)
{
    return pasma_znakow(img, r, przerwa, znak, true);
}

// The rows of a rectangle that hold a run of at least `szer` pixels of one colour, as the
// union of those runs: a solid block of the colour, where 1-pixel grid lines of the same
// colour add only a row or two.
QRect blok(const QImage& img, const QRect& r, QRgb kolor, int szer, int* wiersze = nullptr)
{
    QRect b;
    int ile = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int od = -1;
        for (int x = r.left(); x <= r.right() + 1; ++x) {
            const bool tak = x <= r.right() && (img.pixel(x, y) & 0xFFFFFF) == (kolor & 0xFFFFFF);
            if (tak && od < 0)
                od = x;
            if (!tak && od >= 0) {
                if (x - od >= szer) {
                    b = b.united(QRect(od, y, x - od, 1));
                    ++ile;
                    break;
                }
                od = -1;
            }
        }
    }
    if (wiersze)
        *wiersze = ile;
    return b;
}

const QRgb kLimonka = qRgb(0, 255, 0);     // the top banner with the screen's prompt
const QRgb kPanel = qRgb(0xF5, 0xF6, 0xF7); // the light middle panel of the card screens
const QRgb kBialy = qRgb(255, 255, 255);
const QRgb kCzarny = qRgb(0, 0, 0);

class EkranyXvfb;

// One screen of a case: how to reach it from the one before, how to tell it is up, and what
// else must hold on it.
struct Ekran {
    const char* nazwa; // also the screenshot's name
    std::function<void(EkranyXvfb&, const QImage& poprzedni)> akcja;
    std::function<bool(const QImage&)> gotowy;
    std::function<void(EkranyXvfb&, const QImage&)> sprawdz = {};
    // A window over a screen (a question, a message): it lies inside the display instead of
    // covering it.
    bool okno = false;
};

struct Przypadek {
    const char* nazwa;
    QSize rozmiar;
    QStringList ustawienia; // for kiosk-settings
    QStringList sql;        // run on the database before the program starts
    std::vector<Ekran> ekrany;
};

void PrintTo(const Przypadek& p, std::ostream* os) { *os << p.nazwa; }

// A case, and whether the program runs with native child windows.
using Parametr = std::tuple<Przypadek, bool>;

class EkranyXvfb : public ::testing::TestWithParam<Parametr> {
public:
    int W = 1024, H = 768;
    bool natywne = false;
    QPoint kontrast; // the treatment screen's contrast button, once found
    QPoint wersja;   // the first and last column of the main screen's version label, once found
    QImage przed;    // the screen before a touch, for a case that compares the two

    const Przypadek& przypadek() const { return std::get<0>(GetParam()); }

    void SetUp() override
    {
        for (const char* n : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QLatin1String(n)).isEmpty())
                GTEST_SKIP() << n << " is not installed";
        const Przypadek& p = przypadek();
        natywne = std::get<1>(GetParam());
        W = p.rozmiar.width();
        H = p.rozmiar.height();
        exe = program("ValmorentaKiosk");
        const QString narzedzie = program("kiosk-settings");
        ASSERT_FALSE(exe.isEmpty());
        ASSERT_FALSE(narzedzie.isEmpty());
        ASSERT_TRUE(dir.isValid());
        // What a person looks at is the program as it runs; the native run keeps its own.
        zrzuty = natywne ? dir.path() : qEnvironmentVariable("KIOSK_BUILD_DIR") + QStringLiteral("/screenshots");
        QDir().mkpath(zrzuty);

        // The server picks a free display itself and names it once it listens: cases run
        // side by side never share one.
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("%1x%2x24").arg(W).arg(H), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb.waitForStarted(5000));
        QByteArray numer;
        ASSERT_TRUE(czekaj([&] { xvfb.waitForReadyRead(100); numer += xvfb.readAllStandardOutput(); return numer.contains('\n'); }, 15000));
        bool ok = false;
        const int n = numer.trimmed().toInt(&ok);
        ASSERT_TRUE(ok) << numer.toStdString();
        ekran = QStringLiteral(":%1").arg(n);

        const QString st = dir.path();
        for (const char* d : {"run", "state", "appdata"})
            QDir().mkpath(st + QLatin1Char('/') + QLatin1String(d));
        QFile::setPermissions(st + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString baza = st + QStringLiteral("/kurort.fdb");
        ASSERT_TRUE(QFile::copy(testy::szablonBazy(), baza));
        QFile::setPermissions(baza, QFile::ReadOwner | QFile::WriteOwner);
        if (!p.sql.isEmpty())
            testy::wykonaj_jako_inna_stacja(baza, p.sql);
        QFile ini(st + QStringLiteral("/ValmorentaKiosk.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Polaczenie]\nSerwerBaza=%1\n").arg(baza).toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (natywne)
            env.insert(QStringLiteral("QT_USE_NATIVE_WINDOWS"), QStringLiteral("1"));
        env.insert(QStringLiteral("KIOSK_SETTINGS_FILE"), st + QStringLiteral("/registry.json"));
        env.insert(QStringLiteral("KIOSK_APPDATA"), st + QStringLiteral("/appdata"));
        env.insert(QStringLiteral("KIOSK_PROGRAM_PATH"), st + QStringLiteral("/ValmorentaKiosk"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), st + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), st + QStringLiteral("/state"));
        env.insert(QStringLiteral("TMPDIR"), st);
        env.remove(QStringLiteral("KIOSK_RUNTIME_DIR"));
        env.insert(QStringLiteral("KIOSK_POWEROFF_COMMAND"), QStringLiteral("true"));

        if (!p.ustawienia.isEmpty()) {
            QProcess u;
            u.setProcessEnvironment(env);
            u.start(narzedzie, p.ustawienia);
            ASSERT_TRUE(u.waitForFinished(30000));
            ASSERT_EQ(u.exitCode(), 0) << u.readAllStandardError().toStdString();
        }

        kiosk.setProcessEnvironment(env);
        kiosk.setProcessChannelMode(QProcess::ForwardedChannels);
        kiosk.start(exe, {});
        ASSERT_TRUE(kiosk.waitForStarted(5000));
    }

    void TearDown() override
    {
        zakoncz(kiosk);
        zakoncz(xvfb);
        if (HasFailure()) {
            QFile log(dir.path() + QStringLiteral("/state/ValmorentaKiosk/ValmorentaKiosk.log"));
            if (log.open(QIODevice::ReadOnly))
                std::cerr << "The terminal's log:\n" << log.readAll().toStdString();
        }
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

    // Runs xdotool on the display to its end. A typing is never cut short: killed half-way it
    // would leave the terminal half a card, the harness losing the card. The bound only keeps
    // a hung run from holding the test for ever.
    void xdotool(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        const bool skonczyl = p.waitForFinished(120000);
        if (!skonczyl)
            zakoncz(p);
        EXPECT_TRUE(skonczyl && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "xdotool " << args.join(QLatin1Char(' ')).toStdString() << " failed: " << p.readAllStandardError().toStdString();
    }

    // A card as a keyboard-wedge reader presents it. With native child windows a closed
    // screen leaves the X input focus on no window: the run gives it back to the top one.
    void karta(const QString& kod)
    {
        fokus_na_gorze();
        xdotool({QStringLiteral("mousemove"), QString::number(W / 2), QString::number(H / 2)});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), kod});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    void fokus_na_gorze()
    {
        if (!natywne)
            return;
        const std::vector<OknoX> okna = okna_x(ekran);
        for (auto o = okna.rbegin(); o != okna.rend(); ++o)
            if (o->glebokosc == 1 && o->r.width() > 1) {
                xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(o->id)});
                break;
            }
    }

    // Typed text, then Enter, for the top window (the on-screen keyboard's edit, say).
    void wpisz(const QString& tekst)
    {
        fokus_na_gorze();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), tekst});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    void dotknij(QPoint p)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // The screen's screenshot once it is up and settled, and the checks every screen must
    // pass: the top window covers the display; with native windows, no control lies outside
    // it. The card screens' hidden card edit lies above the display on purpose (its top at
    // minus twice its height), where no one sees or touches it.
    QImage na_ekranie(const Ekran& e)
    {
        const QString nazwa = QStringLiteral("%1-%2").arg(QLatin1String(przypadek().nazwa), QLatin1String(e.nazwa));
        QImage img;
        const bool jest = czekaj(
            [&] {
                if (kiosk.state() != QProcess::Running)
                    return true;
                img = zrzut(nazwa);
                return !img.isNull() && (!e.gotowy || e.gotowy(img));
            },
            30000);
        EXPECT_EQ(kiosk.state(), QProcess::Running) << "the terminal ended before " << nazwa.toStdString() << " (exit code " << kiosk.exitCode() << ")";
        EXPECT_TRUE(jest && kiosk.state() == QProcess::Running) << nazwa.toStdString() << " did not come up";
        if (!jest && natywne) {
            // What the display showed, kept beside the other screenshots for a person to look at.
            const QString kopia = qEnvironmentVariable("KIOSK_BUILD_DIR") + QStringLiteral("/screenshots/") + nazwa + QStringLiteral("-controls-failed.png");
            QDir().mkpath(QFileInfo(kopia).path());
            QFile::remove(kopia);
            QFile::copy(zrzuty + QLatin1Char('/') + nazwa + QStringLiteral(".png"), kopia);
        }
        QThread::msleep(700); // the last paint
        img = zrzut(nazwa);
        EXPECT_EQ(img.size(), QSize(W, H));

        const QRect caly(0, 0, W, H);
        const std::vector<OknoX> okna = okna_x(ekran);
        const OknoX* gorne = nullptr;
        for (const OknoX& o : okna)
            if (o.glebokosc == 1 && o.r.width() > 1 && o.r.height() > 1)
                gorne = &o;
        EXPECT_NE(gorne, nullptr);
        if (gorne && e.okno) {
            EXPECT_TRUE(caly.contains(gorne->r)) << nazwa.toStdString() << ": the window lies outside the display";
        } else if (gorne) {
            EXPECT_EQ(gorne->r, caly) << nazwa.toStdString() << ": the screen does not cover the display";
        }
        QStringList poza;
        for (const OknoX& o : okna) {
            const bool ukryty_edit = o.r.bottom() < 0 && o.r.top() == -2 * o.r.height();
            if (o.glebokosc > 1 && !caly.contains(o.r) && !ukryty_edit)
                poza << QStringLiteral("%1x%2%3%4%5%6")
                            .arg(o.r.width())
                            .arg(o.r.height())
                            .arg(o.r.x() < 0 ? "" : "+")
                            .arg(o.r.x())
                            .arg(o.r.y() < 0 ? "" : "+")
                            .arg(o.r.y());
        }
        EXPECT_TRUE(poza.isEmpty()) << nazwa.toStdString() << ": controls outside the display: " << poza.join(", ").toStdString();
        if (e.sprawdz && !natywne)
            e.sprawdz(*this, img);
        return img;
    }

    QTemporaryDir dir;
    QString exe, ekran, zrzuty;
    QProcess xvfb, kiosk;
};

TEST_P(EkranyXvfb, EveryScreenCoversTheDisplayWithItsControlsInside)
{
    QImage poprzedni;
    for (const Ekran& e : przypadek().ekrany) {
        SCOPED_TRACE(e.nazwa);
        ASSERT_EQ(kiosk.state(), QProcess::Running) << "the terminal is not running";
        if (e.akcja)
            e.akcja(*this, poprzedni);
        poprzedni = na_ekranie(e);
        if (HasFatalFailure())
            return;
    }
}

// ---- what the screens look like ----

const QRgb kGranat = qRgb(0, 0, 0x80);      // the patient's name bar, the "Niewykonane" switch
const QRgb kSzary = qRgb(0xC0, 0xC0, 0xC0); // the unselected "Wykonane" switch
const QRgb kZolty = qRgb(255, 255, 0);      // the treatment's name over a list
const QRgb kZielony = qRgb(0, 0x80, 0);     // the gate's entry button, the pool's "Pozostało"

bool baner(const QImage& img) { return (img.pixel(img.width() / 2, 5) & 0xFFFFFF) == (kLimonka & 0xFFFFFF); }
// A band of one colour (a bar, a switch), not a few pixels of a text's edge.
bool jest(const QImage& img, const QRect& r, QRgb kolor)
{
    int wiersze = 0;
    blok(img, r, kolor, 100, &wiersze);
    return wiersze >= 15;
}
QRect gora(const QImage& img) { return QRect(0, 40, img.width(), img.height() / 4); }

// The main screen: the banner over the white picture area, the logo's navy box in the corner.
bool glowny(const QImage& img)
{
    return baner(img) && udzial(img, QRect(img.width() - 200, img.height() / 3, 190, img.height() / 3), kBialy) > 0.9
           && udzial(img, QRect(img.width() - 40, img.height() - 30, 30, 20), kGranat) > 0.3;
}
// The treatment screen: its grey "Wykonane" switch, a solid block (the lines of the lists
// have the same grey).
QRect przelacznik(const QImage& img)
{
    int wiersze = 0;
    const QRect b = blok(img, QRect(0, 100, img.width(), img.height() - 200), kSzary, 100, &wiersze);
    return wiersze >= 20 ? b : QRect();
}
bool zabiegi(const QImage& img) { return !przelacznik(img).isNull(); }
bool pacjent(const QImage& img) { return baner(img) && jest(img, gora(img), kGranat) && !zabiegi(img); }
bool wybor(const QImage& img) { return baner(img) && jest(img, gora(img), kZolty) && !zabiegi(img); }
// The choice and the batch list in high contrast: black ground; the choice's banner runs
// the display's width, the batch list's begins after its close button.
bool czarny_ekran(const QImage& img)
{
    return baner(img) && !zabiegi(img) && udzial(img, QRect(img.width() - 40, img.height() / 3, 30, img.height() / 3), kCzarny) > 0.8;
}
bool wybor_k(const QImage& img) { return czarny_ekran(img) && (img.pixel(5, 5) & 0xFFFFFF) == (kLimonka & 0xFFFFFF); }
bool partia_k(const QImage& img) { return czarny_ekran(img) && (img.pixel(5, 5) & 0xFFFFFF) != (kLimonka & 0xFFFFFF); }
bool partia(const QImage& img)
{
    return baner(img) && !jest(img, gora(img), kZolty) && !zabiegi(img)
           && udzial(img, QRect(img.width() - 40, img.height() / 3, 30, img.height() / 3), kPanel) > 0.5;
}
QRect zielony(const QImage& img)
{
    int wiersze = 0;
    const QRect b = blok(img, QRect(0, 0, img.width(), img.height()), kZielony, 60, &wiersze);
    return wiersze >= 20 ? b : QRect();
}
bool bilet(const QImage& img) { return !glowny(img) && !zielony(img).isNull(); }
bool brama(const QImage& img) { return bilet(img); }
bool karta_pracownika(const QImage& img) { return !glowny(img) && !brama(img) && udzial(img, QRect(0, 0, img.width(), 8), kLimonka) > 0.5; }

// The height of the text or glyph inside a rectangle: from its first to its last row with a
// pixel of the colour.
int wysokosc_tekstu(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& kolor)
{
    return testy::wysokosc_znakow(img, r, kolor);
}
bool bialy(QRgb p) { return (p & 0xFFFFFF) == (kBialy & 0xFFFFFF); }

// The main screen's bottom bar: the clock line ends before the version label begins. The
// version label is the last white text left of the logo's box, found on the first screen of
// the case and kept.
void zegar_przed_wersja(EkranyXvfb& t, const QImage& img)
{
    const QRect pas(0, t.H - 34, t.W - 170, 30);
    const auto teksty = kolumny(img, pas, kBialy, 14);
    ASSERT_GE(teksty.size(), 2u) << "no clock line and version label in the bottom bar";
    if (t.wersja.isNull())
        t.wersja = QPoint(teksty.back().first, teksty.back().second);
    for (int x = t.wersja.x() - 12; x < t.wersja.x(); ++x)
        for (int y = pas.top(); y <= pas.bottom(); ++y)
            ASSERT_NE(img.pixel(x, y) & 0xFFFFFF, kBialy & 0xFFFFFF) << "the clock line runs into the version label at x " << x;
}

// The bottom bar's clock is shown whole: its 29-pixel line, from the tops of the letters to
// the tails of "g" and "|", stands at least 24 pixels high (a label lower than its font cuts
// it).
void zegar_caly(EkranyXvfb& t, const QImage& img)
{
    EXPECT_GE(wysokosc_tekstu(img, QRect(0, t.H - 39, t.W / 2, 39), bialy), 24) << "the clock's line is cut";
}

// In high contrast the screen is black from the banner to the bottom bar: no light strip of
// the window's own colour between its panels.
void czarne_tlo(EkranyXvfb& t, const QImage& img)
{
    int y = 0;
    while (y < t.H && (img.pixel(t.W - 3, y) & 0xFFFFFF) == (kLimonka & 0xFFFFFF))
        ++y;
    int jasne = 0;
    for (; y < t.H - 40; ++y)
        jasne += qGray(img.pixel(t.W - 3, y)) > 100;
    EXPECT_EQ(jasne, 0) << "light rows at the right edge of a black screen";
}

// The contrast button: a quarter into the button column, under the grey switch (found on
// the screen in its normal colours, kept for the black one).
QPoint przycisk_kontrastu(EkranyXvfb& t, const QImage& img)
{
    if (!t.kontrast.isNull())
        return t.kontrast;
    const QRect p12 = przelacznik(img);
    const QRect p21 = obszar(img, QRect(p12.right(), p12.top(), t.W - p12.right(), p12.height()), kGranat);
    const int kolumna = (p21.isEmpty() ? t.W - 10 : p21.right()) - p12.left();
    t.kontrast = QPoint(p12.left() + kolumna / 4, p12.bottom() + 31);
    return t.kontrast;
}

void sprawdz_kontrast(EkranyXvfb& t, const QImage& img, bool wlaczony)
{
    const QRect prawy_dol(t.W - 150, t.H / 3, 140, t.H / 2);
    if (wlaczony) {
        EXPECT_GT(udzial(img, prawy_dol, kCzarny), 0.8);
        EXPECT_FALSE(wiersze_znakow(img, QRect(t.W - 120, 40, 119, 50), 0, zolty).empty());                  // the page arrows
        EXPECT_FALSE(wiersze_znakow(img, QRect(t.W / 2, t.H / 2, t.W / 2, t.H / 2 - 60), 0, zolty).empty()); // the list arrows
    } else {
        EXPECT_GT(udzial(img, prawy_dol, kPanel), 0.6);
        EXPECT_LT(udzial(img, QRect(20, 300, t.W / 2, 100), kCzarny), 0.1); // the list is light again
    }
}

// The touch buttons of a list's button column are big enough to read and touch: each glyph
// at least `wysokosc` pixels high. Returns the glyphs' rows, top first.
QRect kolumna_przyciskow(const EkranyXvfb& t) { return QRect(t.W - 55, 60, 50, t.H - 110); }

// The colour of the glyphs on the button column: yellow on the black of high contrast, else dark.
std::function<bool(QRgb)> znak_na(const EkranyXvfb& t, const QImage& img)
{
    if (udzial(img, kolumna_przyciskow(t), kCzarny) > 0.5)
        return zolty;
    return ciemny;
}

std::vector<std::pair<int, int>> przyciski_kolumny(EkranyXvfb& t, const QImage& img, int wysokosc)
{
    const auto znaki = wiersze_znakow(img, kolumna_przyciskow(t), 4, znak_na(t, img));
    for (const auto& z : znaki)
        EXPECT_GE(z.second - z.first + 1, wysokosc) << "a button's glyph of " << z.second - z.first + 1 << " pixels at y " << z.first;
    return znaki;
}

// A touch on the upper button of a list's button column ("choose" beside the choice list).
void dotknij_gornego_przycisku(EkranyXvfb& t, const QImage& img)
{
    const auto znaki = wiersze_znakow(img, kolumna_przyciskow(t), 4, znak_na(t, img));
    ASSERT_FALSE(znaki.empty());
    t.dotknij(QPoint(t.W - 30, (znaki.front().first + znaki.front().second) / 2));
}

Ekran karta(const char* nazwa, const char* kod, std::function<bool(const QImage&)> gotowy,
            std::function<void(EkranyXvfb&, const QImage&)> sprawdz = {})
{
    const QString k = QString::fromUtf8(kod);
    return {nazwa, [k](EkranyXvfb& t, const QImage&) { t.karta(k); }, std::move(gotowy), std::move(sprawdz)};
}

Ekran przelacz_kontrast(const char* nazwa, bool wlaczony)
{
    return {nazwa,
            [](EkranyXvfb& t, const QImage& img) {
                t.dotknij(przycisk_kontrastu(t, img));
                QThread::msleep(1000);
            },
            [wlaczony](const QImage& img) {
                return wlaczony == (udzial(img, QRect(img.width() - 150, img.height() / 3, 140, img.height() / 2), kCzarny) > 0.8);
            },
            [wlaczony](EkranyXvfb& t, const QImage& img) { sprawdz_kontrast(t, img, wlaczony); }};
}

// ---- the patient information, the batch list, the notes ----

std::vector<std::pair<int, int>> kolumny_znakow(const QImage& img, const QRect& pas, int przerwa, const std::function<bool(QRgb)>& znak)
{
    return pasma_znakow(img, pas, przerwa, znak, false);
}

// How many pixels of a rectangle differ between two screenshots.
int rozne_piksele(const QImage& a, const QImage& b, const QRect& r)
{
    int ile = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ile += a.pixel(x, y) != b.pixel(x, y);
    return ile;
}

// The patient's stay lines under the name bar (stay type, dates, duty room) are read at arm's
// length like the day plan: each at least 15 pixels from the tops of its letters to the tails
// (the lines of 12-pixel type stand 10 to 13).
void linie_pobytu(EkranyXvfb&, const QImage& img)
{
    const QRect nazwisko = blok(img, gora(img), kGranat, 100);
    ASSERT_FALSE(nazwisko.isEmpty()) << "no name bar";
    const auto linie = wiersze_znakow(img, QRect(nazwisko.left(), nazwisko.bottom() + 2, 400, 200), 2, ciemny);
    ASSERT_GE(linie.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(linie[i].second - linie[i].first + 1, 15) << "a stay line at y " << linie[i].first;
}

// A list that fits its screen shows no page arrows beside it.
void bez_strzalek(EkranyXvfb& t, const QImage& img)
{
    EXPECT_TRUE(przyciski_kolumny(t, img, 14).empty()) << "page arrows beside a list with nothing to scroll";
}

// Cards one after another, each given its time.
Ekran karty(const char* nazwa, const QStringList& kody, std::function<bool(const QImage&)> gotowy,
            std::function<void(EkranyXvfb&, const QImage&)> sprawdz = {})
{
    return {nazwa,
            [kody](EkranyXvfb& t, const QImage&) {
                for (const QString& k : kody) {
                    t.karta(k);
                    QThread::msleep(1500);
                }
            },
            std::move(gotowy), std::move(sprawdz)};
}

// The region of the batch list's rows.
QRect wiersze_listy(const EkranyXvfb& t) { return QRect(10, 100, t.W - 80, t.H - 160); }

const QRgb kDol = qRgb(4, 174, 218); // the bottom bars, the notes window's frame

// The notes window of a treatment over the treatment screen: its frame crosses the middle of
// the display above the bottom bar.
bool uwagi(const QImage& img)
{
    int ile = 0;
    for (int y = 0; y < img.height() - 60; ++y)
        ile += (img.pixel(img.width() / 2, y) & 0xFFFFFF) == (kDol & 0xFFFFFF);
    return ile >= 5 && !zabiegi(img);
}

// A touch on the notes cell of the treatment list's first row: under the treatment's name,
// left of the switches.
Ekran notatki(const char* nazwa)
{
    return {nazwa,
            [](EkranyXvfb& t, const QImage& img) {
                const QRect tytul = blok(img, gora(img), kZolty, 100);
                const QRect p12 = przelacznik(img);
                ASSERT_FALSE(tytul.isEmpty() || p12.isEmpty()) << "no treatment screen to touch";
                t.dotknij(QPoint(p12.left() - 40, tytul.bottom() + 100));
            },
            uwagi,
            [](EkranyXvfb& t, const QImage&) {
                // The window stands in the middle of the display (its frame's colour is the
                // bottom bar's, so the eye cannot tell where it ends): as far from the top as
                // from the bottom, and from the left as from the right.
                const std::vector<OknoX> okna = okna_x(t.ekran);
                const OknoX* gorne = nullptr;
                for (const OknoX& o : okna)
                    if (o.glebokosc == 1 && o.r.width() > 1 && o.r.height() > 1)
                        gorne = &o;
                ASSERT_NE(gorne, nullptr);
                const QRect r = gorne->r;
                EXPECT_LE(std::abs(r.top() - (t.H - 1 - r.bottom())), 1) << "the notes window is not centred vertically";
                EXPECT_LE(std::abs(r.left() - (t.W - 1 - r.right())), 1) << "the notes window is not centred horizontally";
            },
            true};
}

QRect caly_ekran(const QImage& img) { return QRect(0, 0, img.width(), img.height()); }

// A treatment list's column title and its first row's description are read at arm's length:
// the title (19-pixel bold type) at least 13 pixels high, the age and room line under the name
// at least 14 from the tops of its brackets to their tails (10 to 11 in the grid's base type),
// and the row's lines all end inside the row.
void tytul_i_wiek(const QImage& img, const QRect& tytul, const QRect& opis)
{
    EXPECT_GE(wysokosc_tekstu(img, tytul, ciemny), 13) << "a column title at y " << tytul.y();
    const auto linie = wiersze_znakow(img, opis, 1, ciemny);
    ASSERT_GE(linie.size(), 2u) << "no name and age lines at y " << opis.y();
    EXPECT_GE(linie[1].second - linie[1].first + 1, 14) << "the age and room line at y " << linie[1].first;
    EXPECT_LE(linie.back().second, opis.bottom() - 2) << "the row's text runs to its bottom edge";
}

// The treatment screen's list: under the treatment's yellow name, the title row (33 pixels),
// then the first row (120), its description right of the time and photo columns.
void lista_zabiegow_czytelna(EkranyXvfb&, const QImage& img)
{
    const QRect nazwa = blok(img, gora(img), kZolty, 100);
    ASSERT_FALSE(nazwa.isEmpty()) << "no treatment name";
    const int tytuly = nazwa.bottom() + 6;
    tytul_i_wiek(img, QRect(nazwa.left() + 10, tytuly, 110, 33), QRect(nazwa.left() + 232, tytuly + 34, 400, 119));
}

// The batch list: the title row under the banner, the first row under it, its description
// right of the time column.
void partia_czytelna(EkranyXvfb&, const QImage& img)
{
    tytul_i_wiek(img, QRect(20, 58, 110, 34), QRect(142, 94, 400, 119));
}

// A touch on the middle of what a colour covers in a part of the screen.
Ekran dotknij_koloru(const char* nazwa, std::function<QRect(const QImage&)> gdzie, QRgb kolor,
                     std::function<bool(const QImage&)> gotowy, std::function<void(EkranyXvfb&, const QImage&)> sprawdz = {},
                     bool okno = false)
{
    return {nazwa,
            [gdzie = std::move(gdzie), kolor](EkranyXvfb& t, const QImage& img) {
                const QRect r = obszar(img, gdzie(img), kolor);
                ASSERT_FALSE(r.isEmpty()) << "nothing of the colour to touch";
                t.dotknij(r.center());
            },
            std::move(gotowy), std::move(sprawdz), okno};
}

// ---- the canteen ----

const QRgb kNiebo = qRgb(166, 202, 240);     // the canteen's panels, the work-time clock's panel
const QRgb kCzerwony = qRgb(221, 0, 0);      // the canteen's cancel pictures and its service button
const QRgb kPomarancz = qRgb(255, 128, 0);   // the canteen's room button
const QRgb kMorski = qRgb(0, 102, 153);      // the service sale's name bar
const QRgb kSzczegoly = qRgb(0xF4, 0xF4, 0xF4); // the meal check's details

// The meal check of one patient: its details panel.
bool kontrola(const QImage& img)
{
    int wiersze = 0;
    blok(img, caly_ekran(img), kSzczegoly, 200, &wiersze);
    return wiersze >= 20;
}
// The canteen screen: its right panel's margin sky blue down the display, no meal check open.
bool stolowka(const QImage& img)
{
    return baner(img) && udzial(img, QRect(img.width() - 187, 60, 6, img.height() - 120), kNiebo) > 0.9 && !kontrola(img);
}
// The room's list: a banner across the whole top, the white list under it.
bool pokoj(const QImage& img)
{
    return baner(img) && (img.pixel(5, 5) & 0xFFFFFF) == (kLimonka & 0xFFFFFF) && !glowny(img)
           && udzial(img, QRect(img.width() / 4, img.height() / 2, img.width() / 2, 60), kBialy) > 0.9;
}
// The service sale: its name bar.
bool usluga(const QImage& img) { return jest(img, gora(img), kMorski); }
// ... with a patient's name on it, not the dash of none.
bool usluga_kuracjusza(const QImage& img)
{
    if (!usluga(img))
        return false;
    const QRect pasek = blok(img, gora(img), kMorski, 100);
    int biale = 0;
    for (int y = pasek.top(); y <= pasek.bottom(); ++y)
        for (int x = pasek.left(); x <= pasek.right(); ++x)
            biale += bialy(img.pixel(x, y));
    return biale > 150;
}

// The meal check's values stay clear of the right column: nothing drawn in the 10 pixels
// before its captions (a value cut off at its column's edge runs right up to them). The
// captions begin where the first line's second part begins, the leftmost of the lines'.
void wartosci_cale(EkranyXvfb&, const QImage& img)
{
    const QRect panel = blok(img, caly_ekran(img), kSzczegoly, 200);
    ASSERT_FALSE(panel.isEmpty()) << "no details panel";
    const auto linie = wiersze_znakow(img, panel, 4, ciemny); // accents over capitals belong to their line
    ASSERT_GE(linie.size(), 4u);
    auto czesci = [&](const std::pair<int, int>& l) {
        return kolumny_znakow(img, QRect(panel.left(), l.first, panel.width(), l.second - l.first + 1), 24, ciemny);
    };
    const auto pierwsza = czesci(linie[0]);
    ASSERT_GE(pierwsza.size(), 2u) << "no right column in the first line";
    int prawa = pierwsza[1].first;
    for (const auto& l : linie)
        for (const auto& c : czesci(l))
            if (c.first >= pierwsza[1].first - 4)
                prawa = std::min(prawa, c.first);
    for (const auto& l : linie) {
        const auto przed = kolumny_znakow(img, QRect(prawa - 10, l.first, 10, l.second - l.first + 1), 0, ciemny);
        EXPECT_TRUE(przed.empty()) << "the line at y " << l.first << " runs into the right column at x " << prawa;
    }
    // Nor is a line cut at the top or the bottom: each stands as high as a capital at least.
    for (const auto& l : wiersze_znakow(img, panel, 3, ciemny))
        EXPECT_GE(l.second - l.first + 1, 12) << "the line at y " << l.first << " is cut short";
}

// The canteen's bottom bar: its version label, dark left of the white logo, is read and
// double-touched by the service staff: figures at least 12 pixels high (9 in 12-pixel type).
void wersja_stolowki(EkranyXvfb& t, const QImage& img)
{
    const QRect pas(t.W / 2, t.H - 44, t.W / 2, 40);
    const auto logo = kolumny(img, pas, kBialy, 7);
    ASSERT_FALSE(logo.empty()) << "no logo in the bottom bar";
    const auto teksty = kolumny_znakow(img, QRect(pas.left(), pas.top(), logo.back().first - pas.left(), pas.height()), 7, ciemny);
    ASSERT_FALSE(teksty.empty()) << "no version label in the bottom bar";
    const auto& w = teksty.back();
    EXPECT_GE(wysokosc_tekstu(img, QRect(w.first, pas.top(), w.second - w.first + 1, pas.height()), ciemny), 12) << "the version label";
}

// The bottom bar's logo, as the main screen's: "LUMERA" in white at the right end, at least
// 16 pixels high (9 in 12-pixel type).
void logo_paska(EkranyXvfb& t, const QImage& img)
{
    EXPECT_GE(wysokosc_tekstu(img, QRect(t.W - 170, t.H - 46, 168, 44), bialy), 16) << "the logo in the bottom bar";
}

// The room's list: the clock and the logo as large as the main screen's; the state pictures'
// column has no title (nothing drawn in its title cell, while the next one has its title).
void pokoj_czytelny(EkranyXvfb& t, const QImage& img)
{
    zegar_caly(t, img);
    logo_paska(t, img);
    int y = 0;
    while (y < t.H / 2 && (img.pixel(5, y) & 0xFFFFFF) == (kLimonka & 0xFFFFFF))
        ++y;
    while (y < t.H / 2 && (img.pixel(40, y) & 0xFFFFFF) == (kPanel & 0xFFFFFF))
        ++y; // the list's frame
    ASSERT_LT(y, t.H / 2) << "no list under the banner";
    EXPECT_EQ(wysokosc_tekstu(img, QRect(14, y + 3, 50, 24), ciemny), 0) << "a title over the state pictures";
    EXPECT_GE(wysokosc_tekstu(img, QRect(80, y + 3, t.W - 100, 24), ciemny), 10) << "no titles over the other columns";
}

// The service sale: the close button's glyph and the column titles under the patient panel
// read at arm's length (the titles from the ł to the g of "Usługa"); no arrows beside a list
// that fits; the bottom bar as the main screen's.
void sprzedaz_czytelna(EkranyXvfb& t, const QImage& img)
{
    EXPECT_GE(wysokosc_tekstu(img, QRect(0, 0, 64, 64), ciemny), 14) << "the close button's glyph";
    bez_strzalek(t, img);
    zegar_caly(t, img);
    logo_paska(t, img);
    const QRect pasek = blok(img, gora(img), kMorski, 100);
    ASSERT_FALSE(pasek.isEmpty()) << "no name bar";
    int y = pasek.bottom() + 2;
    while (y < t.H - 60 && (img.pixel(t.W - 100, y) & 0xFFFFFF) == (kNiebo & 0xFFFFFF))
        ++y; // the list's frame
    ASSERT_LT(y, t.H - 60) << "no list under the patient panel";
    EXPECT_GE(wysokosc_tekstu(img, QRect(10, y + 1, t.W - 110, 26), ciemny), 15) << "the column titles";
}

// Where the meal check's cancel picture lies: on the question's panel under the details.
QRect anuluj_kontrole(const QImage& img)
{
    const QRect panel = blok(img, caly_ekran(img), kSzczegoly, 200);
    return QRect(panel.left(), panel.bottom() + 1, panel.width(), 125);
}

// The canteen station's walk: the canteen screen, a patient's meal check, a room's list
// through the on-screen keyboard, the service sale with a patient.
std::vector<Ekran> stolowka_ekrany()
{
    return {
        Ekran{"main", {}, glowny, zegar_caly},
        karta("canteen", "$$3", stolowka,
              [](EkranyXvfb& t, const QImage& img) {
                  zegar_caly(t, img);
                  wersja_stolowki(t, img);
              }),
        Ekran{"meal-check", [](EkranyXvfb& t, const QImage&) { t.karta(QStringLiteral("$Z93")); }, kontrola, wartosci_cale, true},
        dotknij_koloru("canteen-again", anuluj_kontrole, kCzerwony, stolowka),
        // a meal already eaten, of the diet's own name, by a patient of a long stay type
        Ekran{"meal-used", [](EkranyXvfb& t, const QImage&) { t.karta(QStringLiteral("$Z91")); }, kontrola, wartosci_cale, true},
        dotknij_koloru("canteen-again2", anuluj_kontrole, kCzerwony, stolowka),
        {"room",
         [](EkranyXvfb& t, const QImage& img) {
             const QRect r = obszar(img, caly_ekran(img), kPomarancz);
             ASSERT_FALSE(r.isEmpty()) << "no room button";
             t.dotknij(r.center());
             QThread::msleep(1500);
             t.wpisz(QStringLiteral("301"));
         },
         pokoj, pokoj_czytelny},
        dotknij_koloru(
            "canteen-after-room",
            [](const QImage& img) { return QRect(img.width() / 2, img.height() / 2, img.width() / 2, img.height() / 2 - 50); }, kCzerwony,
            stolowka),
        dotknij_koloru(
            "sale", [](const QImage& img) { return QRect(img.width() - 188, img.height() / 2, 188, img.height() / 2); }, kCzerwony,
            usluga, sprzedaz_czytelna),
        karta("sale-patient", "$Z97", usluga_kuracjusza, sprzedaz_czytelna),
    };
}

// ---- the work-time clock ----

const QRgb kZielenRcp = qRgb(108, 168, 68);    // the work-time clock's ground
const QRgb kWiadomosc = qRgb(240, 120, 0);     // the message window
const QRgb kWyjscie = qRgb(63, 145, 140);      // the "exit from the premises" button
const QRgb kNaglowekKal = qRgb(220, 235, 252); // the top row of the calendar's caption

bool wiadomosc(const QImage& img) { return jest(img, caly_ekran(img), kWiadomosc); }
bool rcp(const QImage& img) { return udzial(img, caly_ekran(img), kZielenRcp) > 0.01 && !wiadomosc(img); }

const QRgb kGrafik = qRgb(206, 255, 255);    // a planned work period in the calendar

// The calendar's month arrows, each in a square of a touch button at an end of its caption.
std::pair<QRect, QRect> strzalki_kalendarza(const QImage& img)
{
    const QRect c = blok(img, caly_ekran(img), kNaglowekKal, 300);
    return {QRect(c.left(), c.top(), 58, 54), QRect(c.right() - 57, c.top(), 58, 54)};
}

// The calendar's month arrows are big enough to find and touch: glyphs at least 14 pixels
// high. The name days under the panel stand at least 16 pixels high (13 in 13-pixel type).
// The hours of a planned work period are read at arm's length: figures at least 9 pixels
// high (7 in 9-pixel type), none of them cut at the period's sides.
void kalendarz_czytelny(EkranyXvfb&, const QImage& img)
{
    const auto [poprzedni, nastepny] = strzalki_kalendarza(img);
    for (const QRect& r : {poprzedni, nastepny})
        EXPECT_GE(wysokosc_tekstu(img, r, ciemny), 14) << "a month arrow's glyph at x " << r.x();
    const QRect panel = blok(img, caly_ekran(img), kNiebo, 300);
    EXPECT_GE(wysokosc_tekstu(img, QRect(panel.left() + 2, panel.bottom() - 32, 300, 30), ciemny), 16) << "the name days";
    // The first planned period of the month: the first run of its colour on its top row
    // (above its text), down as far as the colour goes beside the text.
    const QRect kal = blok(img, caly_ekran(img), kNaglowekKal, 300);
    const QRect wszystkie = obszar(img, QRect(kal.left(), kal.bottom(), kal.width(), img.height() - kal.bottom() - 50), kGrafik);
    ASSERT_FALSE(wszystkie.isEmpty()) << "no planned work period in the calendar";
    const auto okresy = kolumny(img, QRect(wszystkie.left(), wszystkie.top(), wszystkie.width(), 1), kGrafik, 1);
    ASSERT_FALSE(okresy.empty());
    const int lewa = okresy.front().first - 2, prawa = okresy.front().second + 2; // the rounded corners
    int dol = wszystkie.top();
    while (dol + 1 < img.height() && (img.pixel(lewa + 3, dol + 1) & 0xFFFFFF) == (kGrafik & 0xFFFFFF))
        ++dol;
    const QRect okres(lewa, wszystkie.top(), prawa - lewa + 1, dol - wszystkie.top() + 1);
    const auto linie = wiersze_znakow(img, okres, 1, ciemny);
    ASSERT_FALSE(linie.empty()) << "no hours on the planned period at x " << okres.x();
    for (const auto& l : linie)
        EXPECT_GE(l.second - l.first + 1, 9) << "the hours of a planned period at y " << l.first;
    for (int x : {okres.left() + 1, okres.left() + 2, okres.right() - 2, okres.right() - 1})
        EXPECT_TRUE(wiersze_znakow(img, QRect(x, okres.top(), 1, okres.height()), 0, ciemny).empty())
            << "the hours of a planned period cut at x " << x;
}

std::vector<Ekran> rcp_ekrany()
{
    return {
        Ekran{"main", {}, glowny, zegar_caly},
        karta("clock", "$$4", rcp, kalendarz_czytelny),
        // the next month of the calendar: another caption
        {"calendar-next",
         [](EkranyXvfb& t, const QImage& img) {
             t.przed = img;
             t.dotknij(strzalki_kalendarza(img).second.center());
             QThread::msleep(1500);
         },
         rcp,
         [](EkranyXvfb& t, const QImage& img) {
             const QRect c = blok(img, caly_ekran(img), kNaglowekKal, 300).adjusted(60, 0, -60, 0);
             EXPECT_GT(rozne_piksele(img, t.przed, QRect(c.left(), c.top(), c.width(), 54)), 50)
                 << "the calendar did not turn to the next month";
         }},
        // an exit shows the waiting message first
        dotknij_koloru("message", [](const QImage& img) { return caly_ekran(img); }, kWyjscie, wiadomosc, {}, true),
        {"recorded",
         [](EkranyXvfb& t, const QImage& img) {
             const QRect okno = blok(img, caly_ekran(img), kWiadomosc, 100);
             ASSERT_FALSE(okno.isEmpty());
             t.dotknij(QPoint(okno.right() - 41, okno.top() + 40)); // read
         },
         [](const QImage& img) { return !rcp(img) && !wiadomosc(img) && udzial(img, QRect(img.width() - 200, img.height() / 3, 190, img.height() / 3), kBialy) > 0.9; }},
    };
}

QStringList ustawienia_stolowki()
{
    return {QStringLiteral("TrybPracy=S"), QStringLiteral("Stolowka=1"),
            QStringLiteral("StolowkaDostepneUslugi=4301,4302,4303,4304,4305,4306,4307,4308,4309"),
            QStringLiteral("StolowkaPrefixSprzedazy=ST")};
}

std::vector<Przypadek> przypadki()
{
    const Ekran start{"main", {}, glowny, zegar_caly};
    return {
        // The treatment room (the demo's group 0): the therapist's card opens the day's
        // treatments; the contrast switch turns it black with yellow controls and back, twice.
        {"z",
         QSize(1280, 1024),
         {},
         {},
         {start, karta("treatment", "$$1", zabiegi,
                       [](EkranyXvfb& t, const QImage& img) {
                           sprawdz_kontrast(t, img, false);
                           lista_zabiegow_czytelna(t, img);
                       }),
          przelacz_kontrast("treatment-contrast", true), przelacz_kontrast("treatment-normal", false),
          przelacz_kontrast("treatment-contrast2", true), przelacz_kontrast("treatment-normal2", false), notatki("notes")}},
        // The smallest kiosk screen, Zofia booked twice in the group today: her card at the
        // main screen shows her information; at the treatment screen it asks which treatment
        // to confirm, and the choice goes on the batch list.
        {"z1024",
         QSize(1024, 768),
         {QStringLiteral("Grupa=0")},
         {QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, GODZ_ZAK, STATUS, PODZABIEG) "
                         "values (9001, 1, 'K', 4, current_date, '15:00', '15:15', 'N', 'Kąpiel perełkowa z solą')"),
          QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, GODZ_ZAK, STATUS) "
                         "select 9100 + ID, ID, 'K', 4, current_date, '16:00', '16:15', 'N' from KURACJUSZE where ID in (2, 4, 6, 90, 91, 92, 93)")},
         {start,
          karta("patient", "$Z1", pacjent,
                [](EkranyXvfb& t, const QImage& img) {
                    EXPECT_EQ(przyciski_kolumny(t, img, 14).size(), 2u); // the scroll arrows
                    linie_pobytu(t, img);
                }),
          karta("main-again", "$Z1", glowny),
          karta("treatment", "$$1", zabiegi, zegar_caly),
          karta("choice", "$Z1", wybor,
                [](EkranyXvfb& t, const QImage& img) {
                    zegar_caly(t, img);
                    EXPECT_EQ(przyciski_kolumny(t, img, 14).size(), 2u); // choose and cancel
                }),
          // "choose" is the upper button of the list's column
          {"batch",
           dotknij_gornego_przycisku,
           partia,
           [](EkranyXvfb& t, const QImage& img) {
               zegar_caly(t, img);
               bez_strzalek(t, img);
               partia_czytelna(t, img);
           }},
          // seven more patients: the list runs past the display and pages
          karty("batch-full", {"$Z2", "$Z4", "$Z6", "$Z90", "$Z91", "$Z92", "$Z93"},
                [](const QImage& img) { return partia(img) && udzial(img, QRect(20, img.height() - 150, 100, 60), kBialy) < 0.5; },
                [](EkranyXvfb& t, const QImage& img) { EXPECT_EQ(przyciski_kolumny(t, img, 14).size(), 2u) << "no page arrows"; }),
          {"batch-paged",
           [](EkranyXvfb& t, const QImage& img) {
               t.przed = img;
               const auto znaki = wiersze_znakow(img, kolumna_przyciskow(t), 4, znak_na(t, img));
               ASSERT_EQ(znaki.size(), 2u);
               t.dotknij(QPoint(t.W - 30, (znaki.front().first + znaki.front().second) / 2)); // a page up
               QThread::msleep(1000);
           },
           partia,
           [](EkranyXvfb& t, const QImage& img) {
               EXPECT_GT(rozne_piksele(img, t.przed, wiersze_listy(t)), 1000) << "the page arrow did not move the list";
           }}}},
        // The same in high contrast: the choice and the batch list follow the treatment
        // screen's scheme.
        {"z1024k",
         QSize(1024, 768),
         {QStringLiteral("Grupa=0")},
         {QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, GODZ_ZAK, STATUS, PODZABIEG) "
                         "values (9001, 1, 'K', 4, current_date, '15:00', '15:15', 'N', 'Kąpiel perełkowa z solą')")},
         {start, karta("treatment", "$$1", zabiegi), przelacz_kontrast("treatment-contrast", true),
          karta("choice", "$Z1", wybor_k,
                [](EkranyXvfb& t, const QImage& img) {
                    czarne_tlo(t, img);
                    EXPECT_EQ(przyciski_kolumny(t, img, 14).size(), 2u);
                }),
          {"batch",
           dotknij_gornego_przycisku,
           partia_k,
           [](EkranyXvfb& t, const QImage& img) {
               czarne_tlo(t, img);
               bez_strzalek(t, img);
           }}}},
        // The notes window of a treatment on the smallest screen.
        {"z1024n", QSize(1024, 768), {QStringLiteral("Grupa=0")}, {}, {start, karta("treatment", "$$1", zabiegi), notatki("notes")}},
        // The pool: the ticket's time and surcharge.
        {"b",
         QSize(1024, 768),
         {QStringLiteral("TrybPracy=B")},
         {},
         {start, karta("ticket", "$_B1", bilet, [](EkranyXvfb&, const QImage& img) {
              EXPECT_GE(wysokosc_tekstu(img, QRect(0, 0, 75, 80), ciemny), 14) << "the close button's glyph";
          })}},
        // The gate: a patient's card asks for entry or exit; without an operator the entry asks
        // for an employee's card, and the confirming employee becomes the gate's operator,
        // named in the main screen's clock line (an employee's card at the main screen then
        // changes nothing).
        {"w",
         QSize(1024, 768),
         {QStringLiteral("TrybPracy=W"), QStringLiteral("Brama=1")},
         {},
         {Ekran{"main", {}, glowny, zegar_przed_wersja},
          karta("choice", "$Z1", brama,
                [](EkranyXvfb&, const QImage& img) {
                    EXPECT_GE(wysokosc_tekstu(img, zielony(img), bialy), 16) << "the entry button's caption";
                }),
          {"employee-card",
           [](EkranyXvfb& t, const QImage& img) { t.dotknij(zielony(img).center()); },
           karta_pracownika},
          karta("operator", "$$2", glowny, zegar_przed_wersja), karta("operator-again", "$$1", glowny, zegar_przed_wersja)}},
        // The canteen of the dining room 1, selling the canteen's services.
        {"s", QSize(1280, 1024), ustawienia_stolowki(), {}, stolowka_ekrany()},
        {"s1024", QSize(1024, 768), ustawienia_stolowki(), {}, stolowka_ekrany()},
        // The work-time clock at the gatehouse: Jan Kamiński's screen, his calendar and a message.
        {"r", QSize(1280, 1024), {QStringLiteral("TrybPracy=R"), QStringLiteral("ZegarRCP=1")}, {}, rcp_ekrany()},
        {"r1024", QSize(1024, 768), {QStringLiteral("TrybPracy=R"), QStringLiteral("ZegarRCP=1")}, {}, rcp_ekrany()},
    };
}

INSTANTIATE_TEST_SUITE_P(Stacje, EkranyXvfb, ::testing::Combine(::testing::ValuesIn(przypadki()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Parametr>& i) {
                             return std::string(std::get<0>(i.param).nazwa) + (std::get<1>(i.param) ? "_controls" : "");
                         });

} // namespace
