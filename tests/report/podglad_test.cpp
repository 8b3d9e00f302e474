/*
 * Tests of the preview window itself, without a database. A five-page report, whose second page
 * carries extra text, is generated, shown and driven by keys, buttons and replaced dialogs. The
 * fixture points the certificate store at an empty folder, opens the window only after generation
 * finishes, and in TearDown closes it and removes the settings key some tests write. Further tests
 * cover duplex chosen from orientation and a setting, mail-client detection, the time-out, refusal
 * to close while generating, printer choices and the report's event hook.
 */
#include "screens/TimeOut.h"
#include "platform/settingsstore.h"
#include "report/QRPrev.h"
#include "report/cupsprinting.h"
#include "report/exports.h"
#include "report/pageview.h"
#include "report/report.h"
#include "support/envguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QScrollBar>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "druk_cups.h"
#include "podglad_util.h"

using namespace report;

namespace {

struct Raport : Report {
    // Page count. createPage asks for another page while n is below it.
    int strony = 5;
    bool createPage(PageCanvas& c, int n) override
    {
        c.text(QRectF(20, 20, 170, 10), 0, QStringLiteral("Strona numer %1").arg(n), PageCanvas::font(QStringLiteral("DejaVu Sans"), 12));
        if (n == 2)
            c.text(QRectF(20, 40, 170, 10), 0, QStringLiteral("Rachunek Kowalskiego"), PageCanvas::font(QStringLiteral("DejaVu Sans"), 10));
        // With strony = 5, pages 1 to 4 return true and page 5 returns false, so the report has
        // five pages.
        return n < strony;
    }
};

// A preview of a report, shown and generated; the window deletes itself when closed.
class PodgladTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty certificate store, whoever runs the tests.
        certyfikaty = std::make_unique<EnvGuard>("KIOSK_CERT_DIR", QFile::encodeName(bezCertyfikatow.path()));
        raport.reportTitle = QStringLiteral("Raport próbny");
    }
    void TearDown() override
    {
        if (okno) {
            okno->ExitButton->setEnabled(true);
            okno->close();
        }
        // Lets the closed window delete itself before the next test starts.
        QCoreApplication::processEvents();
        platform::SettingsStore::user().deleteKey(QStringLiteral("Software\\LUMERA\\Ustawienia"));
    }
    void otworz()
    {
        drukarka.generate(raport, true);
        okno = TQRStandardPreview::CreatePreview(nullptr, &drukarka);
        okno->showMessage = [this](const QString& t) { komunikaty << t; };
        okno->Show();
        okno->activateWindow();
        // Waits up to 10000 ms for generation to finish. A failure returns only from otworz.
        ASSERT_TRUE(druk::czekaj([&] { return drukarka.status() == ReportPrinter::mpFinished; }, 10000));
        QCoreApplication::processEvents();
    }
    void klawisz(int key, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Keys go to the tabs after they take focus, the same route a user's key presses take.
        okno->Tabs->setFocus();
        QTest::keyClick(okno->Tabs, Qt::Key(key), mod);
        QCoreApplication::processEvents();
    }
    QString panel(int i) const { return okno->panele[i]->text(); }

    QTemporaryDir bezCertyfikatow;
    std::unique_ptr<EnvGuard> certyfikaty;
    Raport raport;
    ReportPrinter drukarka;
    QPointer<TQRStandardPreview> okno;
    QStringList komunikaty;
};

TEST_F(PodgladTest, BudowaTekstyIPasekStanu)
{
    otworz();
    EXPECT_EQ(okno->windowTitle().left(31), QStringLiteral("Podgląd raportu: Raport próbny"));
    EXPECT_EQ(okno->Tabs->tabText(0), QStringLiteral("Miniaturki"));
    EXPECT_EQ(okno->Tabs->tabText(1), QStringLiteral("Wyniki wyszukiwania"));
    EXPECT_EQ(okno->GroupBox1->title(), QStringLiteral("Przeszukaj tekst"));
    EXPECT_EQ(okno->ZoomFit->toolTip(), QStringLiteral("Przybliżenie z dopasowaniem"));
    EXPECT_EQ(okno->GotoPageButton->toolTip(), QStringLiteral("Wybierz stronę"));
    EXPECT_EQ(okno->ExitButton->text(), QStringLiteral("Zamknij"));
    EXPECT_EQ(panel(1), QStringLiteral("Strona 1 z 5"));
    EXPECT_EQ(panel(3), QStringLiteral("Raport próbny"));
    // Panel 2 shows whatever zoom the page-width fit produced, so it is compared with the view's
    // own value.
    EXPECT_EQ(panel(2), QStringLiteral("%1%").arg(okno->QRPreview->zoom()));
    EXPECT_EQ(panel(0), QStringLiteral("100%"));
    // One thumbnail row per page.
    EXPECT_EQ(okno->ThumbGrid->rowCount(), 5);
    EXPECT_FALSE(okno->CancelButton->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{okno->Print, okno->PrintSetup, okno->FindButton, okno->copybutton,
                                                       okno->drukarka, okno->kopii, okno->dupleks, okno->Save2PDF})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(okno->Save2CSV->isVisible()); // no data set
    // The preview opens at the page width whatever the report asked for.
    EXPECT_TRUE(okno->ZoomToWidth->isChecked());
    EXPECT_EQ(okno->TimeOut->TimeOut, 600);
    EXPECT_EQ(okno->TimeOut->TimeOutMsg, 60);
    EXPECT_EQ(okno->TimeOut->TimeOutFlash, 5);
}

TEST_F(PodgladTest, StronyKlawiszeIWyborStrony)
{
    otworz();
    struct Krok {
        int key;
        Qt::KeyboardModifiers mod;
        int strona;
    };
    // Each step gives the page expected after its key. F7 and F6 step forward and back, and with
    // Ctrl they jump to the last and first page. PageDown and PageUp step the same way, Home and
    // End jump, and no key moves past either end.
    const Krok kroki[] = {
        {Qt::Key_F7, Qt::NoModifier, 2},      {Qt::Key_F7, Qt::NoModifier, 3},
        {Qt::Key_F6, Qt::NoModifier, 2},      {Qt::Key_F7, Qt::ControlModifier, 5},
        {Qt::Key_F7, Qt::NoModifier, 5},      {Qt::Key_F6, Qt::ControlModifier, 1},
        {Qt::Key_F6, Qt::NoModifier, 1},      {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_End, Qt::NoModifier, 5},     {Qt::Key_Home, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 5}, {Qt::Key_PageUp, Qt::NoModifier, 4},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
    };
    for (const Krok& k : kroki) {
        klawisz(k.key, k.mod);
        EXPECT_EQ(okno->QRPreview->pageNumber(), k.strona) << k.key;
        EXPECT_EQ(panel(1), QStringLiteral("Strona %1 z 5").arg(k.strona));
        // The thumbnail selection follows the page: row = page - 1.
        EXPECT_EQ(okno->ThumbGrid->currentRow(), k.strona - 1);
    }
    // Up at the top of page 1 stays there.
    okno->QRPreview->verticalScrollBar()->setValue(0);
    klawisz(Qt::Key_Up);
    EXPECT_EQ(okno->QRPreview->pageNumber(), 1);
    EXPECT_EQ(okno->QRPreview->verticalScrollBar()->value(), 0);

    // The go-to-page box: letters, 0 and numbers past the end give page 1.
    struct Odpowiedz {
        const char* tekst;
        int strona;
    };
    QString podpis;
    // Valid entries alternate with invalid ones, so each fallback visibly moves the view back to
    // page 1: from 3, "abc" gives 1, and from 4, "0" gives 1.
    for (const Odpowiedz& o : {Odpowiedz{"3", 3}, Odpowiedz{"abc", 1}, Odpowiedz{"4", 4}, Odpowiedz{"0", 1},
                               Odpowiedz{"5", 5}, Odpowiedz{"99", 1}}) {
        // The replaced prompt accepts and returns the case's text. Its caption is kept, to check
        // the range it names.
        okno->askText = [&](const QString& c, const QString&, const QString&, bool& ok) {
            podpis = c;
            ok = true;
            return QString::fromUtf8(o.tekst);
        };
        okno->GotoPageButtonClick();
        EXPECT_EQ(okno->QRPreview->pageNumber(), o.strona) << o.tekst;
    }
    EXPECT_EQ(podpis, QStringLiteral("Wybierz stronę od 1 do 5"));
    // A thumbnail chosen shows its page.
    okno->ThumbGrid->setCurrentCell(3, 0);
    EXPECT_EQ(okno->QRPreview->pageNumber(), 4);
}

TEST_F(PodgladTest, PowiekszenieISzukanie)
{
    otworz();
    // Called with the name of a zoom button: "N150" gives zoom 150, which the status bar then
    // shows.
    okno->N50Click(QStringLiteral("N150"));
    EXPECT_EQ(okno->QRPreview->zoom(), 150);
    EXPECT_EQ(panel(2), QStringLiteral("150%"));
    // F2 returns to 100% and checks that button, and F4 fits the whole page in the view.
    klawisz(Qt::Key_F2);
    EXPECT_EQ(okno->QRPreview->zoom(), 100);
    EXPECT_TRUE(okno->Zoom100->isChecked());
    klawisz(Qt::Key_F4);
    EXPECT_TRUE(okno->ZoomFit->isChecked());
    const QRect r = okno->QRPreview->pageRect();
    // A fitted page is no taller than the visible area.
    EXPECT_LE(r.height(), okno->QRPreview->viewport()->height());

    struct Szukanie {
        const char* tekst;
        bool wielkosc;
        QStringList wynik;
    };
    // The search ignores case unless the flag is set, and it lists the pages that match. No match
    // gives a single entry and a disabled list.
    const Szukanie przypadki[] = {
        {"kowalskiego", false, {"Strona 2"}},
        {"kowalskiego", true, {"Brak pasującego tekstu"}},
        {"Strona numer", true, {"Strona 1", "Strona 2", "Strona 3", "Strona 4", "Strona 5"}},
    };
    for (const Szukanie& s : przypadki) {
        // Replaces the search dialog: it sets the text and the case flag, then reports that the
        // dialog was accepted.
        okno->GetTextSearch = [&](QString& t, bool& mc) {
            t = QString::fromUtf8(s.tekst);
            mc = s.wielkosc;
            return true;
        };
        okno->FindButtonClick();
        QStringList lista;
        for (int i = 0; i < okno->SearchResultBox->count(); ++i)
            lista << okno->SearchResultBox->item(i)->text();
        EXPECT_EQ(lista, s.wynik) << s.tekst;
        // The result list stays enabled only when something matched.
        EXPECT_EQ(okno->SearchResultBox->isEnabled(), s.wynik.first() != QStringLiteral("Brak pasującego tekstu")) << s.tekst << s.wielkosc;
        EXPECT_EQ(okno->SearchTextLabel->text(), QString::fromUtf8(s.tekst));
        EXPECT_EQ(okno->Tabs->currentWidget(), okno->TabSearchResult);
    }
    // Row 3 of the five results is page 4.
    okno->SearchResultBox->setCurrentRow(3);
    okno->SearchResultBoxClick();
    EXPECT_EQ(okno->QRPreview->pageNumber(), 4);
}

TEST_F(PodgladTest, DupleksWedlugOrientacjiIUstawienia)
{
    struct Przypadek {
        bool wlaczony;
        Orientation orientacja;
        const char* poziomy180;
        int oczekiwany;
    };
    // With duplex on, portrait gives vertical whatever the setting says. Landscape gives
    // horizontal unless DuplexPoziomy180 is "1", which turns it vertical. With duplex off the
    // result is simplex in every case.
    const Przypadek przypadki[] = {
        {true, Orientation::Portrait, nullptr, duplexVertical},   {true, Orientation::Portrait, "1", duplexVertical},
        {true, Orientation::Landscape, nullptr, duplexHorizontal}, {true, Orientation::Landscape, "0", duplexHorizontal},
        {true, Orientation::Landscape, "1", duplexVertical},      {false, Orientation::Landscape, "1", duplexSimplex},
        {false, Orientation::Portrait, nullptr, duplexSimplex},
    };
    auto& m = platform::SettingsStore::user();
    for (const Przypadek& c : przypadki) {
        // Each case starts without the setting, so the absent value is tested as well.
        m.deleteKey(QStringLiteral("Software\\LUMERA\\Ustawienia"));
        if (c.poziomy180)
            m.writeString(QStringLiteral("Software\\LUMERA\\Ustawienia"), QStringLiteral("DuplexPoziomy180"),
                          QString::fromLatin1(c.poziomy180));
        PrinterSettings p;
        // The third argument is true for portrait.
        TQRStandardPreview::ApplyDuplexSetting(p, c.wlaczony, c.orientacja == Orientation::Portrait);
        EXPECT_EQ(p.extendedDuplex, c.oczekiwany);
        EXPECT_EQ(p.duplex, c.wlaczony);
        EXPECT_EQ(p.extendedDuplexFlag, c.wlaczony);
    }
}

TEST_F(PodgladTest, BezCertyfikatowTylkoNiePodpisany)
{
    otworz();
    EXPECT_EQ(okno->certyfikaty->count(), 1);
    EXPECT_EQ(okno->certyfikaty->currentText(), QStringLiteral("Nie podpisany"));
    // 18 is the unsigned PDF image, as in the export tests.
    EXPECT_EQ(okno->save2pdfImage, 18);
}

TEST_F(PodgladTest, PocztaTylkoZKlientemPoczty)
{
    QTemporaryDir dir;
    // Writes an owner-executable shell script into dir.
    auto skrypt = [&](const QString& nazwa, const QByteArray& tresc) {
        QFile f(dir.filePath(nazwa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + tresc);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    {
        // PATH holds only dir, so only the scripts written here can be found.
        EnvGuard path("PATH", QFile::encodeName(dir.path()));
        EnvGuard wlasny("KIOSK_XDG_EMAIL", QByteArray());
        EXPECT_FALSE(MailAvailable()); // no xdg-email
        skrypt(QStringLiteral("xdg-email"), "exit 0\n");
        skrypt(QStringLiteral("xdg-mime"), "exit 0\n");
        // xdg-email alone is not enough: xdg-mime must also name a handler, and this one prints
        // nothing.
        EXPECT_FALSE(MailAvailable()); // no mail handler
        otworz();
        // Waits 300 ms, giving a late answer the chance to wrongly enable the button.
        druk::czekaj([] { return false; }, 300);
        EXPECT_FALSE(okno->MailPDF->isEnabled());
        EXPECT_EQ(okno->mailTag, 0);
        okno->close();
        // Now xdg-mime prints a desktop entry, and that counts as a mail handler.
        skrypt(QStringLiteral("xdg-mime"), "echo thunderbird.desktop\n");
        EXPECT_TRUE(MailAvailable());
        otworz();
        EXPECT_TRUE(druk::czekaj([&] { return okno->MailPDF->isEnabled(); }, 10000));
        EXPECT_EQ(okno->mailTag, 1);
        // Disabled with the other buttons while an action runs, back after it.
        okno->SetButtonsEnabled(false);
        EXPECT_FALSE(okno->MailPDF->isEnabled());
        okno->SetButtonsEnabled(true);
        EXPECT_TRUE(okno->MailPDF->isEnabled());
    }
    // A program of our own choosing needs no desktop: it is enough that it can run.
    {
        // PATH points at a folder that does not exist, so detection depends only on
        // KIOSK_XDG_EMAIL.
        EnvGuard path("PATH", QFile::encodeName(dir.path() + QStringLiteral("/brak")));
        skrypt(QStringLiteral("poczta"), "exit 0\n");
        const struct {
            QString program;
            bool dostepna;
        } przypadki[] = {
            {dir.filePath(QStringLiteral("poczta")), true},
            {dir.filePath(QStringLiteral("nie-ma-takiej")), false},
            {dir.path(), false},
        };
        for (const auto& p : przypadki) {
            EnvGuard wlasny("KIOSK_XDG_EMAIL", QFile::encodeName(p.program));
            EXPECT_EQ(MailAvailable(), p.dostepna) << p.program.toStdString();
            bool odpowiedz = !p.dostepna;
            // odpowiedz starts opposite to the expected answer, so the check fails unless the
            // callback ran before the call returned.
            MailAvailableAsync(qApp, [&](bool on) { odpowiedz = on; });
            EXPECT_EQ(odpowiedz, p.dostepna) << p.program.toStdString();
        }
    }
}

TEST_F(PodgladTest, CzasMinalZamykaOkno)
{
    otworz();
    okno->activateWindow();
    // The limit is shortened to 300 ms, and the window then has to close itself within 5000 ms.
    okno->TimeOut->ustaw_limit_ms(300);
    okno->TimeOut->aktywnosc();
    ASSERT_TRUE(druk::czekaj([&] { return okno.isNull(); }, 5000));
}

// The time-out during a long generation stops it and closes the window.
TEST_F(PodgladTest, CzasMinalPodczasGenerowaniaZatrzymujeIZamyka)
{
    // This report never reports a last page and sleeps 5 ms on each one, so generation runs until
    // something stops it.
    struct Wolny : Raport {
        bool createPage(PageCanvas& c, int n) override
        {
            QThread::msleep(5);
            Raport::createPage(c, n);
            return true; // endless
        }
    } wolny;
    wolny.reportTitle = QStringLiteral("Bez końca");
    drukarka.generate(wolny, true);
    okno = TQRStandardPreview::CreatePreview(nullptr, &drukarka);
    okno->Show();
    okno->activateWindow();
    okno->TimeOut->ustaw_limit_ms(300);
    okno->TimeOut->aktywnosc();
    ASSERT_TRUE(druk::czekaj([&] { return okno.isNull(); }, 10000));
    // The time-out also stops generation, leaving the printer finished.
    EXPECT_EQ(drukarka.status(), ReportPrinter::mpFinished);
}

TEST_F(PodgladTest, PodczasGenerowaniaNieZamykaSie)
{
    // 1000 pages are asked for, with the preview limited to 3.
    raport.strony = 1000;
    raport.pagesInPreview = 3;
    drukarka.generate(raport, true);
    okno = TQRStandardPreview::CreatePreview(nullptr, &drukarka);
    okno->Show();
    QCoreApplication::processEvents();
    // Refused while generating (unless finished in one pass).
    if (drukarka.status() == ReportPrinter::mpBusy) {
        okno->close();
        EXPECT_FALSE(okno.isNull());
        EXPECT_FALSE(okno->Print->isEnabled());
    }
    // Printing is enabled again once generation finishes.
    ASSERT_TRUE(druk::czekaj([&] { return drukarka.status() == ReportPrinter::mpFinished; }, 10000));
    EXPECT_EQ(drukarka.pageCount(), 3); // stopped at the preview's page limit
    EXPECT_TRUE(okno->Print->isEnabled());
    okno->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno.isNull());
}

// Every choice of the toolbar reaches the live printer, the report and its composite; printing
// from the window uses them.
TEST_F(PodgladTest, WyboryDrukarkiTrafiajaDoRaportuIZlozonego)
{
    WYMAGA_CUPS();
    CompositeReport zlozony;
    zlozony.add(&raport);
    // The composite's copy count becomes the toolbar's starting value.
    zlozony.printerSettings.copies = 2;
    otworz();
    EXPECT_EQ(okno->kopii->value(), 2); // taken from the composite when shown
    const int tace = okno->drukarka->findText(QStringLiteral("kiosk-tace"));
    ASSERT_GE(tace, 0);
    okno->drukarka->setCurrentIndex(tace);
    okno->drukarkaChange();
    QStringList tace_lista;
    for (int i = 0; i < okno->podajnik->count(); ++i)
        tace_lista << okno->podajnik->itemText(i);
    // The first, empty tray entry switches the custom bin off.
    EXPECT_EQ(tace_lista, (QStringList{"", "Automatyczny", "Podajnik 1", "Podajnik 2", "Podajnik ręczny"}));
    // Index 3 is the second named tray, and customBinCode takes that index, 3.
    okno->podajnik->setCurrentIndex(3);
    okno->podajnikChange();
    okno->kopii->setValue(3);
    okno->dupleks->setChecked(true);
    okno->dupleksClick();
    for (const PrinterSettings* s : {&drukarka.settings, &raport.printerSettings, &zlozony.printerSettings}) {
        EXPECT_EQ(s->printerName, QStringLiteral("kiosk-tace"));
        EXPECT_TRUE(s->useCustomBin);
        EXPECT_EQ(s->customBinCode, 3);
        EXPECT_EQ(s->copies, 3);
        EXPECT_TRUE(s->duplex);
        // Duplex on a portrait report maps to vertical.
        EXPECT_EQ(s->extendedDuplex, duplexVertical);
    }
    // The empty first tray switches the custom bin off.
    okno->podajnik->setCurrentIndex(0);
    okno->podajnikChange();
    EXPECT_FALSE(raport.printerSettings.useCustomBin);
    EXPECT_FALSE(zlozony.printerSettings.useCustomBin);
    // Index 2 is the first named tray, which the print job below reports as tray-1.
    okno->podajnik->setCurrentIndex(2);
    okno->podajnikChange();

    // Job ids increase, so a larger id after F9 shows that a new job was sent.
    const int przed = druk::ostatnieZadanie();
    klawisz(Qt::Key_F9);
    EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
    const int id = druk::ostatnieZadanie();
    ASSERT_GT(id, przed);
    const auto z = druk::zadanie(id);
    EXPECT_EQ(z.value("copies"), "3");
    EXPECT_EQ(z.value("media-source"), "tray-1");
    // Vertical duplex on a portrait page prints as long-edge.
    EXPECT_EQ(z.value("sides"), "two-sided-long-edge");
    EXPECT_EQ(z.value("job-name"), "Raport próbny");
}

} // namespace

TEST_F(PodgladTest, KontrolerPodgladuUkrywaPrzyciski)
{
    PreviewController k;
    k.showPrint = false;
    k.showSave = false;
    k.showSearch = false;
    k.showThumbs = false;
    // With print, save, search and thumbnails switched off, those buttons and the tabs are hidden.
    // Loading and paging stay offered.
    raport.previewSetup = &k;
    otworz();
    EXPECT_FALSE(podglad::oferowany(okno->Print));
    EXPECT_FALSE(podglad::oferowany(okno->SaveReport));
    EXPECT_FALSE(podglad::oferowany(okno->FindButton));
    EXPECT_TRUE(podglad::oferowany(okno->LoadReport));
    EXPECT_TRUE(podglad::oferowany(okno->nextPage));
    EXPECT_FALSE(okno->Tabs->isVisible());
    EXPECT_EQ(panel(3), QStringLiteral("Raport próbny"));
}

TEST_F(PodgladTest, DomyslnyPodajnikDrukarki)
{
    WYMAGA_CUPS();
    raport.printerSettings.printerName = QStringLiteral("kiosk-tace");
    otworz();
    EXPECT_EQ(okno->drukarka->currentText(), QStringLiteral("kiosk-tace"));
    // With the printer named by the report, the tray combo starts at its automatic entry, index 1,
    // and the custom bin is switched on with code 1.
    EXPECT_EQ(okno->podajnik->currentText(), QStringLiteral("Automatyczny"));
    EXPECT_TRUE(raport.printerSettings.useCustomBin);
    EXPECT_EQ(raport.printerSettings.customBinCode, 1);
}

// The report's hook sees the window's events and may take over printing.
TEST_F(PodgladTest, HakRaportuPrzejmujeDrukowanie)
{
    QStringList zdarzenia;
    raport.onPreviewEvent = [&](QObject* sender, PreviewEvent e, const QString& nazwa, bool& handled) {
        EXPECT_TRUE(qobject_cast<TQRStandardPreview*>(sender));
        zdarzenia << QStringLiteral("%1:%2").arg(int(e)).arg(nazwa);
        // Only the print event is claimed, so the window skips its own printing and shows no
        // message.
        handled = e == PreviewEvent::Print;
    };
    otworz();
    okno->PrintClick();
    EXPECT_TRUE(komunikaty.isEmpty());
    okno->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno.isNull());
    // Three events in this order: one from opening without a name, the print event carrying its
    // name, and one from closing.
    EXPECT_EQ(zdarzenia, (QStringList{"0:", "3:Print", "1:"}));
}
