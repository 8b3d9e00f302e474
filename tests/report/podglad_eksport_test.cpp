// The preview window's exports end to end: a report made from the resort database is
// previewed, then saved as a signed PDF with a certificate of the user's store, exported as
// CSV, mailed through a stand-in mail client and saved and loaded as a report file, all by
// pressing the window's own buttons.

#include "fb/database.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "platform/testcerts.h"
#include "report/QRPrev.h"
#include "report/exports.h"
#include "report/pageview.h"
#include "report/pdf_testutil.h"
#include "report/report.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "druk_cups.h"
#include "podglad_util.h"

using namespace report;

namespace {

// Patients of the resort, two a page.
struct ListaKuracjuszy : Report {
    // createPage reads its records through ds. The tests point dataSet at the same query.
    fb::Dataset* ds = nullptr;
    bool createPage(PageCanvas& c, int n) override
    {
        // Index of the first record on page n: page 1 holds records 0 and 1, page 2 holds records
        // 2 and 3.
        const int od = (n - 1) * 2;
        // Stops at the last record, so with three records page 2 draws only record 2.
        for (int i = 0; i < 2 && od + i < ds->recordCount(); ++i)
            c.text(QRectF(20, 20 + 10 * i, 170, 8), 0,
                   ds->fieldAt(od + i, QStringLiteral("NAZWISKO")).asString() + QLatin1Char(' ')
                       + ds->fieldAt(od + i, QStringLiteral("IMIE")).asString(),
                   PageCanvas::font(QStringLiteral("DejaVu Sans"), 12));
        // Asks for another page while records remain past this one. With 3 records, page 1 gives 2
        // < 3, true, and page 2 gives 4 < 3, false, so the report has two pages.
        return n * 2 < ds->recordCount();
    }
};

// One page naming its data.
struct Zestawienie : Report {
    bool createPage(PageCanvas& c, int) override
    {
        c.text(QRectF(20, 20, 170, 8), 0, QStringLiteral("Zestawienie PESEL"), PageCanvas::font(QStringLiteral("DejaVu Sans"), 12));
        // Returning false ends the report after its single page.
        return false;
    }
};

// Fixture for the export tests. It keeps a certificate store for the whole suite. Per test it adds
// a temporary folder with a scripted mail client and its own TMPDIR, plus a read-only query over
// three patients. The preview window's file, password and message dialogs are replaced by lambdas
// that log their arguments and answer from the fixture's fields.
class PodgladEksportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Created once for the suite, pointed to by KIOSK_CERT_DIR in every SetUp and deleted in
        // TearDownTestSuite.
        certy = new QTemporaryDir;
        const auto& c = testcerts::chain();
        ASSERT_TRUE(c.ok);
        // Listed in the order of their file names; the expired one not at all.
        ASSERT_TRUE(c.makeSigner(certy->path(), "a_jan", "/CN=Jan Kowalski"));
        ASSERT_TRUE(c.makeSigner(certy->path(), "b_anna", "/CN=Anna Nowak"));
        ASSERT_TRUE(c.makeSigner(certy->path(), "c_stary", "/CN=Stary Certyfikat", -1));
    }
    static void TearDownTestSuite()
    {
        delete certy;
        certy = nullptr;
    }

    void SetUp() override
    {
        // The suite's certificate folder becomes the user's store for this test.
        envCerty = std::make_unique<EnvGuard>("KIOSK_CERT_DIR", QFile::encodeName(certy->path()));
        // Records its arguments, one a line, keeps a copy of every attachment and answers
        // with the code in its folder's "kod".
        QDir().mkpath(dir.filePath("poczta"));
        // poczta receives the mail client's copies of attachments, and tmp becomes TMPDIR below.
        QDir().mkpath(dir.filePath("tmp"));
        const QString mailer = dir.filePath("xdg-email");
        QFile s(mailer);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // The script appends each argument on its own line to wywolania, followed by a '---' line.
        // It copies the argument after each --attach into poczta. It exits with the number in kod,
        // or 0 when kod does not exist.
        s.write("#!/bin/sh\nd=$(dirname \"$0\")\nfor a in \"$@\"; do echo \"$a\"; done >> \"$d/wywolania\"\n"
                "echo --- >> \"$d/wywolania\"\nprev=\nfor a in \"$@\"; do\n"
                "  if [ \"$prev\" = --attach ]; then cp \"$a\" \"$d/poczta/\"; fi\n  prev=$a\ndone\n"
                "exit $(cat \"$d/kod\" 2>/dev/null || echo 0)\n");
        s.close();
        // Owner-execute permission lets the window start the script directly.
        QFile::setPermissions(mailer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Through KIOSK_XDG_EMAIL the window runs this script as its mail client instead of one
        // found on PATH.
        envPoczta = std::make_unique<EnvGuard>("KIOSK_XDG_EMAIL", QFile::encodeName(mailer));
        // Temporary attachments made by the window land in dir/tmp, where the tests can list and
        // inspect them.
        envTmp = std::make_unique<EnvGuard>("TMPDIR", QFile::encodeName(dir.filePath("tmp")));

        polaczenie = testy::polacz(kopia.sciezka());
        tr = std::make_unique<fb::Transaction>(polaczenie.get(), fb::TransactionKind::ReadOnly);
        kuracjusze = std::make_unique<fb::Dataset>(tr.get());
        // Three patients in ID order make two pages: two patients on the first and one on the
        // second.
        kuracjusze->setSql("select ID, NAZWISKO, IMIE, DATA_UR from KURACJUSZE where ID in (2, 4, 6) order by ID");
        kuracjusze->open();
        lista.ds = kuracjusze.get();
        // Both fields point at the same query. createPage reads ds, and the window's CSV export
        // works from dataSet.
        lista.dataSet = kuracjusze.get();
        // The '/' in this title comes back as '_' in the file names the window suggests, as the
        // tests check.
        lista.reportTitle = QStringLiteral("Kuracjusze 1/2");
    }

    void TearDown() override
    {
        zamknij();
        // Removes the settings key that the filter test writes, so later tests start without it.
        platform::SettingsStore::user().deleteKey(QStringLiteral("Software\\LUMERA\\Ustawienia"));
    }

    // The report previewed, its pages made; the window's dialogs answered by the test.
    void otworz(Report& r)
    {
        drukarka.generate(r, true);
        okno = TQRStandardPreview::CreatePreview(nullptr, &drukarka);
        // Messages are collected instead of shown, so nothing blocks and the tests can compare
        // them.
        okno->showMessage = [this](const QString& t) { komunikaty << t; };
        ExportUi& ui = okno->exports().ui();
        // Each path prompt logs its arguments joined by '|' into pytania and answers with
        // odpowiedz.
        ui.askSavePath = [this](const QString& title, const QString& suffix, const QString& filter, const QString& name) {
            pytania << QStringList{title, suffix, filter, name}.join('|');
            return odpowiedz;
        };
        // Records which certificate's password was asked for and returns haslo. std::nullopt plays
        // the prompt being cancelled.
        ui.askPassword = [this](const platform::CertificateInfo& c) {
            hasloDla << c.displayName;
            return haslo;
        };
        ui.openFile = [this](const QString& p) { otwarte << p; };
        // The window passes in its default filter index, which is logged, and gets indeksFiltra
        // back as the choice.
        ui.askReportPath = [this](const QString& title, const QString& filter, const QString& name, int* index) {
            pytania << QStringList{title, filter, name, QString::number(*index)}.join('|');
            *index = indeksFiltra;
            return odpowiedz;
        };
        ui.askOpenPath = [this](const QString& title, const QString& filter) {
            pytania << QStringList{title, filter}.join('|');
            return odpowiedz;
        };
        okno->Show();
        okno->activateWindow();
        // Waits until every page is made before the test presses anything. An ASSERT inside a void
        // helper returns only from the helper, so the calling test goes on after a failure.
        ASSERT_TRUE(druk::czekaj([&] { return drukarka.status() == ReportPrinter::mpFinished; }));
        // The mail client is known once the first page is on the screen.
        ASSERT_TRUE(druk::czekaj([&] { return okno->MailPDF->isEnabled(); }));
    }
    void zamknij()
    {
        if (okno) {
            okno->ExitButton->setEnabled(true);
            okno->close();
        }
        // Lets the closed window delete itself, so that okno is null afterwards as the tests
        // assert.
        QCoreApplication::processEvents();
    }
    // A button of the toolbar pressed as its user would: offered and enabled.
    void kliknij(QToolButton* b)
    {
        // A hidden or disabled button fails the test with its object name instead of being clicked
        // anyway.
        ASSERT_TRUE(podglad::oferowany(b)) << b->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
        // Runs the events the click queued before the test looks at the results.
        QCoreApplication::processEvents();
    }
    QStringList wywolaniaPoczty() const
    {
        // One entry for each call of the mail client. The script's '---' lines split the calls,
        // and trimming drops the surrounding line breaks. With no log file the list is empty.
        QStringList calls = QString::fromUtf8(pdftest::readAll(dir.filePath("wywolania"))).split("---\n", Qt::SkipEmptyParts);
        for (QString& c : calls)
            c = c.trimmed();
        return calls;
    }
    static QString tekstPdf(const QString& path)
    {
        // Given '-' as the output file, pdftotext writes the text to standard output, which run
        // collects.
        return pdftest::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out;
    }

    static QTemporaryDir* certy;
    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> envCerty, envPoczta, envTmp;
    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> polaczenie;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Dataset> kuracjusze;
    ListaKuracjuszy lista;
    ReportPrinter drukarka;
    // The QPointer becomes null once the window deletes itself, which is how tests see that it
    // closed.
    QPointer<TQRStandardPreview> okno;

    QString odpowiedz;
    // Starts with the test certificates' password, so signing succeeds unless a test sets another
    // value.
    std::optional<QString> haslo = testcerts::kPassword;
    // Filter index handed back by askReportPath as the user's choice.
    int indeksFiltra = 1;
    QStringList komunikaty, pytania, hasloDla, otwarte;
};
QTemporaryDir* PodgladEksportTest::certy = nullptr;

TEST_F(PodgladEksportTest, CertyfikatyZMagazynuWaznePierwszyWybrany)
{
    otworz(lista);
    QStringList pozycje;
    for (int i = 0; i < okno->certyfikaty->count(); ++i)
        pozycje << okno->certyfikaty->itemText(i);
    // The unsigned entry comes first, followed only by the valid certificates in file-name order.
    EXPECT_EQ(pozycje, (QStringList{"Nie podpisany", "Jan Kowalski", "Anna Nowak"}));
    EXPECT_EQ(okno->certyfikaty->currentIndex(), 1);
    // The PDF button's image follows the choice: 19 with a certificate and 18 without one.
    EXPECT_EQ(okno->save2pdfImage, 19);
    ASSERT_TRUE(okno->selectedCertificate());
    EXPECT_TRUE(okno->selectedCertificate()->pkcs12Path.endsWith("/a_jan.p12"));
    okno->certyfikaty->setCurrentIndex(0);
    EXPECT_EQ(okno->save2pdfImage, 18);
    EXPECT_FALSE(okno->selectedCertificate());
}

// The pages as the window shows them, signed with the certificate chosen in it.
TEST_F(PodgladEksportTest, PodpisanyPdfZPodgladu)
{
    otworz(lista);
    struct Przypadek {
        int certyfikat;
        const char* plik;
        const char* podpisal; // nullptr: no signature
    };
    // Entry 0 of the combo is the unsigned choice. The other two sign with the first and second
    // certificates.
    const Przypadek przypadki[] = {
        {1, "jan.pdf", "Jan Kowalski"},
        {2, "anna.pdf", "Anna Nowak"},
        {0, "bez.pdf", nullptr},
    };
    for (const Przypadek& p : przypadki) {
        // Cleared for each case, so every save is checked for exactly one prompt and one password
        // request.
        pytania.clear();
        hasloDla.clear();
        okno->certyfikaty->setCurrentIndex(p.certyfikat);
        odpowiedz = dir.filePath(p.plik);
        kliknij(okno->Save2PDF);
        EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
        EXPECT_EQ(pytania, QStringList{"Kuracjusze 1/2|pdf|Plik PDF|*.pdf|Kuracjusze 1_2.pdf"}) << p.plik;
        ASSERT_TRUE(QFile::exists(odpowiedz)) << p.plik;
        EXPECT_EQ(pdftest::qpdfCheck(odpowiedz).code, 0) << pdftest::qpdfCheck(odpowiedz).out.toStdString();
        const QString info = pdftest::pdfinfo(odpowiedz);
        // Three records at two a page make a two-page file.
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Kuracjusze 1/2\n"))) << info.toStdString();
        // 210 x 297 mm at 72 points per inch is 595.3 x 841.9 points, which pdfinfo rounds to 595
        // x 842.
        EXPECT_TRUE(info.contains("595 x 842 pts (A4)")) << info.toStdString();
        const QString tekst = tekstPdf(odpowiedz);
        EXPECT_TRUE(tekst.contains("Wiśniewski Józef")) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains("Szczęsny Paweł")) << tekst.toStdString();

        // Checked against the root alone, so the intermediate certificate has to come from the
        // file itself.
        const pdftest::Signature podpis = pdftest::verify(odpowiedz, testcerts::chain().root);
        if (!p.podpisal) {
            EXPECT_FALSE(podpis.found);
            EXPECT_TRUE(hasloDla.isEmpty());
            continue;
        }
        EXPECT_EQ(hasloDla, QStringList{p.podpisal});
        EXPECT_TRUE(podpis.valid()) << podpis.cmsOutput.toStdString();
        // Signer first, then the intermediate and the root, in the order the message stores them.
        EXPECT_EQ(podpis.certificates,
                  (QStringList{p.podpisal, "Testowe Uzdrowisko CA", "Testowe Uzdrowisko Root CA"}));
    }
    // The window's buttons are back when the action ends.
    EXPECT_TRUE(okno->Save2PDF->isEnabled());
    EXPECT_TRUE(okno->Print->isEnabled());
}

TEST_F(PodgladEksportTest, CsvDanychRaportuWWindows1250)
{
    // Dates are expected in the system locale's short format, so the expected bytes hold on any
    // machine.
    const QLocale l = QLocale::system();
    // Semicolon-separated with quoted header names. Each line ends with ';' and CRLF, and the row
    // values are written unquoted.
    const QByteArray kuracjuszeCsv = "\"ID\";\"NAZWISKO\";\"IMIE\";\"DATA_UR\";\r\n"
        "2;Wi\x9Cniewski;J\xF3zef;" + l.toString(QDate(1948, 11, 2), QLocale::ShortFormat).toLatin1() + ";\r\n"
        "4;\xAF\xF3\xB3kiewski;Grzegorz;" + l.toString(QDate(1971, 1, 30), QLocale::ShortFormat).toLatin1() + ";\r\n"
        "6;Szcz\xEAsny;Pawe\xB3;" + l.toString(QDate(1985, 9, 17), QLocale::ShortFormat).toLatin1() + ";\r\n";

    // A one-row query that gives the composite's second member its own data.
    fb::Dataset pesel(tr.get());
    pesel.setSql("select ID, PESEL from KURACJUSZE where ID = 4");
    pesel.open();
    Zestawienie zestawienie;
    zestawienie.dataSet = &pesel;
    // A separate list object, so the fixture's lista is not shared with the composite.
    ListaKuracjuszy czlonek;
    czlonek.ds = czlonek.dataSet = kuracjusze.get();
    CompositeReport zlozony;
    zlozony.reportTitle = QStringLiteral("Zestawienie: kuracjusze");
    zlozony.add(&czlonek);
    zlozony.add(&zestawienie);
    // This query returns no rows, so its report has a data set but nothing to export.
    fb::Dataset pusty(tr.get());
    pusty.setSql("select ID, NAZWISKO from KURACJUSZE where 1 = 0");
    pusty.open();
    Zestawienie bezDanych;
    bezDanych.reportTitle = QStringLiteral("Nic");
    bezDanych.dataSet = &pusty;

    struct Przypadek {
        Report* raport;
        const char* plik;
        QByteArray zawartosc; // empty: nothing to export
        QString nazwa;
    };
    const Przypadek przypadki[] = {
        {&lista, "lista.csv", kuracjuszeCsv, "Kuracjusze 1_2.csv"},
        // A composite's members each give a block, in its order.
        {&zlozony, "zlozony.csv", kuracjuszeCsv + "\r\n\"ID\";\"PESEL\";\r\n4;71013023410;\r\n", "Zestawienie_ kuracjusze.csv"},
        {&bezDanych, "pusty.csv", QByteArray(), QString()},
    };
    for (const Przypadek& p : przypadki) {
        komunikaty.clear();
        pytania.clear();
        otwarte.clear();
        // A fresh window for each case, since each case previews a different report.
        otworz(*p.raport);
        odpowiedz = dir.filePath(p.plik);
        kliknij(okno->Save2CSV);
        if (p.zawartosc.isEmpty()) {
            EXPECT_EQ(komunikaty, QStringList{"Brak danych do wyeksportowania."});
            EXPECT_TRUE(pytania.isEmpty());
            EXPECT_FALSE(QFile::exists(odpowiedz));
        } else {
            EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
            EXPECT_EQ(pytania, QStringList{p.raport->reportTitle + "|csv|Plik CSV|*.csv|" + p.nazwa});
            EXPECT_EQ(pdftest::readAll(odpowiedz), p.zawartosc) << p.plik << "\n"
                << pdftest::readAll(odpowiedz).toPercentEncoding(" ;\"").toStdString();
            // After saving, the window opens the new CSV file exactly once.
            EXPECT_EQ(otwarte, QStringList{odpowiedz});
        }
        zamknij();
        // The window must be gone before the next case opens another.
        ASSERT_TRUE(okno.isNull());
    }
}

// The signed file goes to the mail client as an attachment; it stays until the window
// closes, then goes with it.
TEST_F(PodgladEksportTest, PocztaDostajePodpisanyZalacznik)
{
    otworz(lista);
    // Mailing signs the file with the selected certificate, the first one, so its password is
    // requested.
    kliknij(okno->MailPDF);
    EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
    // The attachment is written under TMPDIR and named after the title, with '/' replaced by '_'.
    const QString tymczasowy = dir.filePath("tmp/Kuracjusze 1_2.pdf");
    EXPECT_EQ(hasloDla, QStringList{"Jan Kowalski"});
    // One call, with the subject and then the attachment path. The files checked below are the
    // copies the script made.
    ASSERT_EQ(wywolaniaPoczty(), QStringList{"--subject\nKuracjusze 1/2\n--attach\n" + tymczasowy});
    const QString zalacznik = dir.filePath("poczta/Kuracjusze 1_2.pdf");
    EXPECT_EQ(pdftest::qpdfCheck(zalacznik).code, 0);
    EXPECT_TRUE(pdftest::verify(zalacznik, testcerts::chain().root).valid());
    EXPECT_TRUE(tekstPdf(zalacznik).contains("Żółkiewski Grzegorz"));
    // The attachment stays on the window's list of temporary files while the window is open.
    EXPECT_EQ(okno->TmpFiles(), QStringList{tymczasowy});
    EXPECT_TRUE(QFile::exists(tymczasowy));

    // The mail client failing says so.
    QFile kod(dir.filePath("kod"));
    ASSERT_TRUE(kod.open(QIODevice::WriteOnly));
    // The script now exits with 3, and the window has to report a send error.
    kod.write("3\n");
    kod.close();
    kliknij(okno->MailPDF);
    EXPECT_EQ(komunikaty, QStringList{"Błąd wysyłania."});
    // The failed call is still logged by the script, so there are two calls in total.
    EXPECT_EQ(wywolaniaPoczty().size(), 2);
    // The same temporary path is reused and not listed twice.
    EXPECT_EQ(okno->TmpFiles(), QStringList{tymczasowy});

    zamknij();
    ASSERT_TRUE(okno.isNull());
    // Closing the window deletes the temporary files it kept.
    EXPECT_FALSE(QFile::exists(tymczasowy));
}

TEST_F(PodgladEksportTest, NieudanyPodpisNieWysylaPoczty)
{
    otworz(lista);
    // Signing fails with a wrong password, or is abandoned with none. Neither case may call the
    // mail client or leave a file in TMPDIR.
    const struct {
        std::optional<QString> haslo;
        QStringList komunikaty;
    } przypadki[] = {
        {QStringLiteral("złe hasło"), {"Błąd podpisywania pliku.\r\nNieprawidłowe hasło certyfikatu."}},
        {std::nullopt, {}}, // the password prompt cancelled
    };
    for (const auto& p : przypadki) {
        komunikaty.clear();
        // The password lambda reads haslo only when it is called, so changing it after otworz
        // still takes effect.
        haslo = p.haslo;
        kliknij(okno->MailPDF);
        EXPECT_EQ(komunikaty, p.komunikaty);
        EXPECT_TRUE(wywolaniaPoczty().isEmpty());
        EXPECT_TRUE(okno->TmpFiles().isEmpty());
        // Hidden files are counted too, so no leftover of any kind goes unnoticed.
        EXPECT_TRUE(QDir(dir.filePath("tmp")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The button is enabled again after a failed or cancelled action.
        EXPECT_TRUE(okno->MailPDF->isEnabled());
    }
}

// A report file saved from one preview and loaded into another shows the same pages, and
// is exported as loaded.
TEST_F(PodgladEksportTest, ZapisIOdczytPlikuRaportu)
{
    // A stored filter index of 3 reaches the save prompt as its default, and the choice made
    // replaces it.
    platform::SettingsStore::user().writeString("Software\\LUMERA\\Ustawienia", "FiltrExportu", "3");
    otworz(lista);
    odpowiedz = dir.filePath("kuracjusze");
    // Choosing filter 1 with a name that has no suffix gives a .QRP file.
    indeksFiltra = 1;
    kliknij(okno->SaveReport);
    EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
    EXPECT_EQ(pytania, QStringList{"Zapisz raport|plik QuickReport(*.QRP)|*.QRP|Plik tekstowy (*.TXT)|*.TXT|"
                                   "Plik PDF (*.PDF)|*.PDF|Kuracjusze 1_2|3"});
    const QString plik = dir.filePath("kuracjusze.QRP");
    ASSERT_TRUE(QFile::exists(plik));
    // The chosen filter index is written back in place of the stored 3.
    EXPECT_EQ(platform::SettingsStore::user().readString("Software\\LUMERA\\Ustawienia", "FiltrExportu"), "1");
    zamknij();

    // A one-page report is previewed, so loading the two-page file visibly changes the page count.
    Zestawienie inny;
    inny.reportTitle = QStringLiteral("Inny raport");
    otworz(inny);
    ASSERT_EQ(drukarka.pageCount(), 1);
    struct Przypadek {
        QString plik;
        QString komunikat; // the start of the message, or empty
    };
    // Text that is not a report file, to trigger the load error.
    QFile zly(dir.filePath("zly.QRP"));
    ASSERT_TRUE(zly.open(QIODevice::WriteOnly));
    zly.write("to nie jest raport");
    zly.close();
    const Przypadek przypadki[] = {
        {dir.filePath("brak.QRP"), "Plik nie istnieje"},
        {zly.fileName(), "Wystąpił nieoczekiwany błąd\r\n"},
        {plik, QString()},
    };
    // Ctrl+O on the tabs opens the load prompt. A failed load must leave the one current page in
    // place.
    for (const Przypadek& p : przypadki) {
        komunikaty.clear();
        pytania.clear();
        odpowiedz = p.plik;
        okno->Tabs->setFocus();
        QTest::keyClick(okno->Tabs, Qt::Key_O, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(pytania, QStringList{"Załąduj raport|plik QuickReport (*.QRP)|*.QRP"});
        if (p.komunikat.isEmpty()) {
            EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join('|').toStdString();
        } else {
            ASSERT_EQ(komunikaty.size(), 1);
            EXPECT_TRUE(komunikaty[0].startsWith(p.komunikat)) << komunikaty[0].toStdString();
            EXPECT_EQ(drukarka.pageCount(), 1);
        }
    }
    // The last case loads the saved file, which brings back its two pages.
    EXPECT_EQ(drukarka.pageCount(), 2);
    EXPECT_TRUE(okno->loadedReport);
    // PreviewTitle is a static member, and it now holds the path of the loaded file.
    EXPECT_EQ(TQRStandardPreview::PreviewTitle, plik);
    EXPECT_EQ(okno->panele[1]->text(), QStringLiteral("Strona 1 z 2"));
    EXPECT_TRUE(drukarka.page(1)->contains(QStringLiteral("Wiśniewski Józef"), true));

    // Exported as loaded, under the previewed report's name.
    okno->certyfikaty->setCurrentIndex(0);
    odpowiedz = dir.filePath("wczytany.pdf");
    pytania.clear();
    kliknij(okno->Save2PDF);
    // The prompt takes its title from the loaded file and its default name from the report the
    // window was opened with.
    EXPECT_EQ(pytania, QStringList{"Kuracjusze 1/2|pdf|Plik PDF|*.pdf|Inny raport.pdf"});
    EXPECT_TRUE(pdftest::pdfinfo(odpowiedz).contains(QRegularExpression("Pages:\\s+2\n")));
    EXPECT_TRUE(tekstPdf(odpowiedz).contains("Szczęsny Paweł"));
}

} // namespace
