/*
 * Tests the treatment-confirmation printout end to end against a CUPS test printer: each test
 * fills a TWydruk, prints one of the two confirmation forms, and inspects the queued job's
 * attributes and the PDF the test queue writes. WydrukTest builds on the database fixture. Its
 * SetUp deletes the queue's output file, and drukuj compares the queue's last job id before and
 * after printing, so a test only sees the job it sent. The PDF is read back through the pdftotext,
 * pdfimages and pdfinfo command-line tools. The last test uses a preview instead of a printer and
 * closes the preview window from a timer.
 */
#include "data/bazy_operacje.h"
#include "fb/statement.h"
#include "report/QRPrev.h"
#include "report/cupsprinting.h"
#include "support/fixtures.h"
#include "treatment/potw_zab_wydr.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "druk_cups.h"

namespace {

// Returns only standard output, decoded as UTF-8, and ignores standard error. If the program
// cannot start, or runs past 30 s, the result is whatever was read, possibly an empty string, so
// callers' checks fail rather than hang.
QString uruchom(const QString& program, const QStringList& argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints through the test printer and returns the job's attributes; the output stays in kiosk-tace.out.
class WydrukTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        // Removing the previous output means a file left by an earlier test cannot satisfy this
        // test's checks on text, images or paper size.
        QFile::remove(druk::wyjscie(QStringLiteral("kiosk-tace")));
    }

    void wykonaj(const QString& sql)
    {
        auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
        fb::Statement s(t.get());
        s.setSql(sql);
        s.execute();
        t->commit();
    }

    // The TWydruk is taken by value, so forcing the test printer does not change the caller's
    // copy. With no new job the result is an empty map, and later value() lookups yield empty
    // strings that fail their own expectations instead of crashing.
    QMap<QString, QString> drukuj(Tpotw_zab_wydr& forma, TWydruk td)
    {
        const int przed = druk::ostatnieZadanie();
        td.drukarka = QStringLiteral("kiosk-tace");
        forma.drukuj(td);
        const int id = druk::ostatnieZadanie();
        EXPECT_GT(id, przed) << "no job was sent";
        return id > przed ? druk::zadanie(id) : QMap<QString, QString>{};
    }

    static QString wyjscie() { return druk::wyjscie(QStringLiteral("kiosk-tace")); }
    static QString tekst() { return uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), wyjscie(), QStringLiteral("-")}); }
    static int obrazy()
    {
        // pdfimages -list prints two header lines before one line per image, so the count is the
        // line count minus 2. qMax keeps empty output (tool missing) at 0 rather than -2.
        const QStringList linie = uruchom(QStringLiteral("pdfimages"), {QStringLiteral("-list"), wyjscie()}).split('\n', Qt::SkipEmptyParts);
        return qMax(0, int(linie.size()) - 2);
    }
};

TEST_F(WydrukTest, RodzajZabieguWybieraZapytanie)
{
    WYMAGA_CUPS();
    // The day visitor's commercial treatment 2 and the patient's planned treatment 1 (not yet
    // performed, so the operator passed in prints as the performer).
    struct Przypadek {
        const char* pytanie;
        int id;
        const char* rodzaj;
        const char* osoba;
        const char* zabieg;
    };
    // Only "K" selects the visitor's commercial treatment. "Z", an unknown "X" and an empty code
    // all fall through to the patient's therapeutic treatment, which these rows pin down.
    const Przypadek przypadki[] = {
        {"K", 2, "Zabieg komercyjny", "Jan Gość", nullptr},
        {"Z", 1, "Zabieg leczniczy", "Jan Kowalski", nullptr},
        {"X", 1, "Zabieg leczniczy", "Jan Kowalski", nullptr},
        {"", 1, "Zabieg leczniczy", "Jan Kowalski", nullptr},
    };
    const QString gosc = sql_wartosc(QStringLiteral("select IMIE || ' ' || NAZWISKO from SPA_DOCHODZACY where ID = 1"), {}, {}).toString();
    const QString pacjent = sql_wartosc(QStringLiteral("select IMIE || ' ' || NAZWISKO from KURACJUSZE where ID = 1"), {}, {}).toString();
    const QString oper = sql_wartosc(QStringLiteral("select NAZWISKO from OPERATORZY where ID = 1"), {}, {}).toString();
    ASSERT_FALSE(gosc.isEmpty());
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.pytanie);
        // The expected person follows the same split: the visitor for "K", the patient for every
        // other code.
        const bool k = QString::fromUtf8(c.pytanie) == QLatin1String("K");
        const QString osoba = k ? gosc : pacjent;
        Tpotw_zab_wydr forma;
        TWydruk td;
        td.id_tabeli = c.id;
        td.obiekt = 1;
        td.pytanie = QString::fromUtf8(c.pytanie);
        // Two copies must reach CUPS as the job's copies attribute, checked just below as the
        // string "2".
        td.kopi = 2;
        td.podpis_wydruku = potw_wydruk::podpis;
        const auto z = drukuj(forma, td);
        EXPECT_EQ(z.value("copies"), "2");
        // The job name is the fixed title, one space, then the person's full name. For example, a
        // patient named Jan Kowalski gives "POTWIERDZENIE WYKONANIA ZABIEGU Jan Kowalski".
        EXPECT_EQ(z.value("job-name"), QStringLiteral("POTWIERDZENIE WYKONANIA ZABIEGU ") + osoba);
        const QString t = tekst();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.rodzaj))) << t.toStdString();
        EXPECT_TRUE(t.contains(osoba)) << t.toStdString();
        EXPECT_TRUE(t.contains(oper)) << t.toStdString();
        for (const char* etykieta : {"Imię i nazwisko:", "Data wykonania:", "Rodzaj zabiegu:", "Wykonujący:", "/ wykonujący /"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(etykieta))) << etykieta;
        EXPECT_TRUE(t.contains(potw_wydruk::podpis));
        // pdfinfo appends the standard size name to the page size, so "(A5)" confirms this form's
        // paper.
        EXPECT_TRUE(uruchom(QStringLiteral("pdfinfo"), {wyjscie()}).contains(QStringLiteral("(A5)")));
        // The company's logo: the visitor's treatment takes company 1.
        if (k) {
            EXPECT_EQ(obrazy(), 1);
        }
    }
}

TEST_F(WydrukTest, BezFirmyBezLogo)
{
    WYMAGA_CUPS();
    // A patient with no company yields a printout with no embedded image.
    wykonaj(QStringLiteral("update KURACJUSZE set FIRMA = null where ID = 1"));
    Tpotw_zab_wydr forma;
    TWydruk td;
    td.id_tabeli = 1;
    td.obiekt = 1;
    td.pytanie = QStringLiteral("Z");
    drukuj(forma, td);
    EXPECT_EQ(obrazy(), 0);
    // With its company back, the logo prints.
    wykonaj(QStringLiteral("update KURACJUSZE set FIRMA = 1 where ID = 1"));
    // The old file is deleted so that pdfimages reads the second print. Reusing the same form
    // object shows that it reads the company again on each print.
    QFile::remove(wyjscie());
    drukuj(forma, td);
    EXPECT_EQ(obrazy(), 1);
}

TEST_F(WydrukTest, BonownikToKolumnaPoLewej)
{
    WYMAGA_CUPS();
    // A confirmed treatment: its performer is the operator stored with the row.
    wykonaj(QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ('Z', 1, 2, 'T')"));
    const QString wykonal = sql_wartosc(QStringLiteral("select NAZWISKO from OPERATORZY where ID = 2"), {}, {}).toString();
    Tpotw_zab_wydr_bon forma;
    TWydruk td;
    td.id_tabeli = 1;
    td.obiekt = 1;
    td.pytanie = QStringLiteral("Z");
    td.podpis_wydruku = potw_wydruk::podpis;
    drukuj(forma, td);
    const QString info = uruchom(QStringLiteral("pdfinfo"), {wyjscie()});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_EQ(obrazy(), 0);
    const QString t = tekst();
    EXPECT_TRUE(t.contains(wykonal)) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Rodzaj zabiegu: Zabieg leczniczy"))) << t.toStdString();
    // Every word lies in the column 10 to about 80 mm from the left edge.
    const QString html = uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), wyjscie(), QStringLiteral("-")});
    const QRegularExpression slowo(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    int slow = 0;
    for (auto it = slowo.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        ++slow;
        // pdftotext -bbox gives coordinates in points. 10 mm is 10 × 72 / 25.4 ≈ 28.35 pt, less 1
        // pt of slack ≈ 27.35, and the right limit of 82 mm ≈ 232.4 pt.
        EXPECT_GE(m.captured(1).toDouble(), 10 * 72 / 25.4 - 1);
        EXPECT_LE(m.captured(2).toDouble(), 82 * 72 / 25.4);
    }
    // Requiring more than ten words keeps the column checks from passing when the pattern matches
    // nothing.
    EXPECT_GT(slow, 10);
}

TEST_F(WydrukTest, BrakWierszaDrukujePustyIGraDzwiek)
{
    WYMAGA_CUPS();
    QTemporaryDir dir;
    // The sound is looked for under gpzd in the current directory, so the test builds that tree in
    // a temporary directory and makes it current while printing.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("gpzd")));
    const QString wav = dir.filePath(QStringLiteral("gpzd/dd-wyd.wav"));
    {
        // A short silent wave file.
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray dane(800, '\0');
        QByteArray h("RIFF");
        auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        // The header is a standard PCM WAV header: one channel, 8000 samples a second, 8 bits a
        // sample, so the 800 zero bytes last a tenth of a second. The lambdas write each value's
        // bytes in host order.
        h += u32(36 + dane.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8) + "data" +
             u32(dane.size()) + dane;
        f.write(h);
    }
    const QString poprzedni = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Tpotw_zab_wydr forma;
    TWydruk td;
    // No treatment has this id, so the form prints with empty fields instead of failing.
    td.id_tabeli = 999999;
    td.obiekt = 1;
    td.pytanie = QStringLiteral("K");
    const auto z = drukuj(forma, td);
    // The working directory is restored right after printing so later tests do not run inside the
    // temporary directory.
    QDir::setCurrent(poprzedni);
    EXPECT_EQ(z.value("job-name"), "POTWIERDZENIE WYKONANIA ZABIEGU "); // title, a space, no name
    EXPECT_TRUE(tekst().contains(QStringLiteral("Zabieg komercyjny")));
    // The sound was started after printing (no sound device is no error).
    EXPECT_EQ(potw_wydruk::dzwiek()->source(), QUrl::fromLocalFile(wav));
}

TEST_F(WydrukTest, NiezainstalowanaDrukarkaDrukujeNaDomyslnej)
{
    WYMAGA_CUPS();
    QFile::remove(druk::wyjscie(QStringLiteral("kiosk-pdf")));
    Tpotw_zab_wydr forma;
    TWydruk td;
    td.id_tabeli = 1;
    td.obiekt = 1;
    td.pytanie = QStringLiteral("Z");
    td.drukarka = QStringLiteral("nie-ma-takiej");
    forma.drukuj(td);
    // Delivery to the fallback queue happens after drukuj returns, so the test polls every 100 ms
    // for up to 300 rounds (30 s). A missing file reports size 0 and keeps the loop going.
    for (int i = 0; i < 300 && QFileInfo(druk::wyjscie(QStringLiteral("kiosk-pdf"))).size() == 0; ++i)
        QThread::msleep(100);
    EXPECT_GT(QFileInfo(druk::wyjscie(QStringLiteral("kiosk-pdf"))).size(), 0);
}

TEST_F(WydrukTest, BladZapytaniaDochodziDoWolajacego)
{
    // With the connection closed, the form's query fails, and the exception must reach the caller.
    // No printer is reached, so this test needs no CUPS.
    dm->IBBaza->close();
    Tpotw_zab_wydr forma;
    TWydruk td;
    td.id_tabeli = 1;
    td.pytanie = QStringLiteral("Z");
    EXPECT_ANY_THROW(forma.drukuj(td));
}

} // namespace

namespace {

// A fixture of its own with the same setup, because this test does not need CUPS and checks the
// queue only when the test printer exists.
class PodgladWydrukuTest : public WydrukTest {};

TEST_F(PodgladWydrukuTest, PodgladZamiastWydruku)
{
    QString tytul;
    int strony = -1;
    bool zamkniety = false;
    QTimer zegar;
    // The preview is shown inside forma.drukuj, which returns only once the preview closes. This
    // timer is therefore the only thing that closes it, and it waits for mpFinished so that
    // pageCount is final.
    QObject::connect(&zegar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TQRStandardPreview*>(w); p && p->isVisible() && p->FQRPrinter &&
                                                                 p->FQRPrinter->status() == report::ReportPrinter::mpFinished) {
                tytul = p->windowTitle();
                strony = p->FQRPrinter->pageCount();
                zamkniety = p->close();
            }
    });
    zegar.start(20);
    // Without the test printer, przed stays 0 and the "nothing printed" check below is skipped.
    const int przed = druk::cupsTestowy() ? druk::ostatnieZadanie() : 0;
    Tpotw_zab_wydr_bon forma;
    TWydruk td;
    td.id_tabeli = 2;
    td.obiekt = 1;
    td.pytanie = QStringLiteral("K");
    td.podglad = true;
    forma.drukuj(td);
    zegar.stop();
    EXPECT_TRUE(zamkniety);
    EXPECT_EQ(strony, 1);
    const QString gosc = sql_wartosc(QStringLiteral("select IMIE || ' ' || NAZWISKO from SPA_DOCHODZACY where ID = 1"), {}, {}).toString();
    // startsWith allows further text after the person's name in the window title.
    EXPECT_TRUE(tytul.startsWith(QStringLiteral("Podgląd raportu: POTWIERDZENIE WYKONANIA ZABIEGU ") + gosc)) << tytul.toStdString();
    if (druk::cupsTestowy()) {
        EXPECT_EQ(druk::ostatnieZadanie(), przed); // nothing printed
    }
}

} // namespace
