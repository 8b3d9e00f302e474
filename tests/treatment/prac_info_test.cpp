#include "controls/sDBAdvGrd.h"
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "screens/ekrany.h"
#include "common/formatdaty.h"
#include "data/polaczenie.h"
#include "common/wspolne.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "support/fixtures.h"
#include "support/stanowisko_zabiegowe.h"
#include "support/zerwanie.h"
#include "treatment/komorki_zabiegow.h"
#include "treatment/prac_info.h"
#include "widgets/clicklabel.h"
#include "widgets/minihtml.h"
#include "widgets/screenkit.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The treatment station, its tick clock counted by the test.
class PInfoTest : public StanowiskoZabiegowe {
protected:
    void SetUp() override
    {
        StanowiskoZabiegowe::SetUp();
        forma->ustawienia.kuracjusz_timeout = 30;
        zegary::ustaw_tick([this] { return tik; });
    }
    void TearDown() override
    {
        zegary::ustaw_tick({});
        StanowiskoZabiegowe::TearDown();
    }

    quint32 tik = 1000;
};

QString tekst(const QString& html)
{
    return widgets::plainText(html);
}

// Visible texts of the list's data rows: hour | description | notes.
QStringList wiersze(Tp_info& e)
{
    QStringList l;
    for (int r = 1; r <= e.IBlista->recordCount(); ++r)
        l << tekst(e.lista->Cells(0, r)) + "|" + tekst(e.lista->Cells(2, r)) + "|" + QString::number(e.lista->Cells(3, r).count("platnosci"));
    return l;
}

QString wiek(int r, int m, int d)
{
    return QStringLiteral("[Wiek: ") + wiek_slownie(QDate(r, m, d), QDate::currentDate()) + QStringLiteral("] ");
}

// The therapist's card opens the screen on today's not-performed treatments of group 1
// (therapeutic and commercial) in hour order; at 10:01 the 08:00 and 09:05 rows are overdue.
TEST_F(PInfoTest, TherapistCardListsTheGroupsTreatmentsOfTheDayInOrder)
{
    QStringList lista, zdjecia, wykonane;
    QString p11, p21, nazwa, dzien;
    int timeout = 0;
    bool edit_aktywny = false;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        lista = wiersze(e);
        for (int r = 1; r <= e.IBlista->recordCount(); ++r)
            zdjecia << widgets::plainText(e.lista->Cells(1, r)) + e.lista->Cells(1, r).section('"', 3, 3);
        p11 = e.p12->text();
        p21 = e.p21->text();
        nazwa = e.DBText1->text();
        dzien = e.dzien->text();
        timeout = e.TimeOut1->TimeOut;
        edit_aktywny = DM1->AktywnyEdit.data() == e.Edit1;
        e.p11Click();
        wykonane = wiersze(e);
    };
    karta();
    ASSERT_EQ(podglad.otwarcia, 1);
    EXPECT_TRUE(podglad.zamkniety_przez_test);
    EXPECT_EQ(timeout, 45);
    EXPECT_TRUE(edit_aktywny);
    EXPECT_EQ(nazwa, QStringLiteral("Masaż klasyczny"));
    EXPECT_TRUE(dzien.endsWith(formatuj_date(QStringLiteral("d MMMM yyyy"), QDate::currentDate()))) << dzien.toStdString();
    EXPECT_EQ(p11, QStringLiteral("Wykonane [1]"));
    EXPECT_EQ(p21, QStringLiteral("Niewykonane [5]"));
    const QStringList oczekiwane = {
        QStringLiteral(" A12 \n800\n\nGab. 1|\n Kowalska Zofia  [NFZ]\n") + wiek(1952, 3, 14)
            + QStringLiteral(" [Pokój: 101]\nLekarz: dr Piotr Lis\nMasaż częściowy – kręgosłup Parametry: 20 min|0"),
        QStringLiteral("\n905\n\nGab. 1|\nBłaszczyk Irena  [Kolejka]\n [Pokój: ]\nLekarz: dr Piotr Lis\n"
                       "Masaż częściowy – kończyny|1"),
        QStringLiteral(" B07 \n1100\n\nWanna 2|\nGość hotelowy \n Osoba dochodząca\n\nAnna Zielińska|0"),
        QStringLiteral("\n1200\n\nGab. 1|\nWiśniewski Józef [NFZ]\n") + wiek(1948, 11, 2)
            + QStringLiteral(" [Pokój: 102]\nLekarz: dr Ewa Mróz\nMasaż częściowy – kończyny|0"),
        QStringLiteral("\n1400\n\nGabinet SP|\nOgórek Wiesława [SPA]\n [Pokój: Dochodzący]\n"
                       "Zabieg: Masaż relaksacyjny Wykonujący: Anna Zielińska|0"),
    };
    EXPECT_EQ(lista, oczekiwane);
    EXPECT_EQ(zdjecia, (QStringList{"ZK1", "ZO2", "ZK-2", "ZK2", "KD1"}));
    const QString dzis = formatuj_date(QStringLiteral("dd.mm.yyyy"), QDate::currentDate());
    EXPECT_EQ(wykonane, QStringList{QStringLiteral("\n1030\n\nWanna 2|\nWiśniewski Józef  [NFZ]\n") + wiek(1948, 11, 2)
                                    + QStringLiteral(" [Pokój: 102]\nLekarz: dr Ewa Mróz\nMasaż wirowy kończyn dolnych\n"
                                                     "Wykonano: ")
                                    + dzis + QStringLiteral(" 1035 Anna Zielińska|0")});
}

// The overdue marks follow the station clock and only the not-performed list.
// A double-click on the version label opens remote support through the station's registry.
TEST_F(PInfoTest, VersionLabelOpensRemoteSupportThroughItsRoute)
{
    int zdalny = 0;
    forma->ekrany.zarejestruj(Trasa::serwis_zdalny, [&](const ZadanieEkranu&) {
        ++zdalny;
        return WynikEkranu{ekran_ok};
    });
    na_ekranie([&](Tp_info& e) {
        QTest::mouseClick(e.wersja, Qt::LeftButton);
        EXPECT_EQ(zdalny, 0);
        QTest::mouseDClick(e.wersja, Qt::LeftButton);
    });
    EXPECT_EQ(zdalny, 1);
}

TEST_F(PInfoTest, OverdueMarksFollowTheStationClock)
{
    struct {
        QTime teraz;
        bool wykonane_lista;
        int skreslone; // rows with struck names
    } przypadki[] = {{QTime(7, 59), false, 0}, {QTime(8, 0, 1), false, 1}, {QTime(10, 1), false, 2}, {QTime(23, 0), false, 5}, {QTime(23, 0), true, 0}};
    for (const auto& p : przypadki) {
        const QTime t = p.teraz;
        zegary::ustaw_lokalny([t] { return QDateTime(QDate::currentDate(), t); });
        int skreslone = -1;
        podglad.gdy_pokazany = [&](Tp_info& e) {
            if (p.wykonane_lista)
                e.p11Click();
            skreslone = 0;
            for (int r = 1; r <= e.IBlista->recordCount(); ++r)
                skreslone += e.lista->Cells(2, r).contains(QStringLiteral("<s><b>"))
                             && e.lista->Cells(2, r).contains(QStringLiteral("idx:91"));
        };
        karta();
        EXPECT_EQ(skreslone, p.skreslone) << t.toString().toStdString();
    }
}

// The hidden tags of the card query identify the card person's treatment; a queue entry
// and a patient with the same ID get their own rows.
TEST_F(PInfoTest, CardQueryCarriesTheTreatmentsIdentityInHiddenTags)
{
    struct {
        const char* kod;
        const char* tagi; // "" when the person has no not-performed treatment today
    } przypadki[] = {
        {"$Z1", "<!-- [@ID:1][@ZRODLO:Z][@KUR_ID:1][@TYP_K:K][@ID_PODZAB:11][@ID_TP:1][@JAK_POTW:N] -->"},
        {"$J2", "<!-- [@ID:2][@ZRODLO:Z][@KUR_ID:2][@TYP_K:O][@ID_PODZAB:][@ID_TP:][@JAK_POTW:N] -->"},
        {"$Z2", "<!-- [@ID:8][@ZRODLO:Z][@KUR_ID:2][@TYP_K:K][@ID_PODZAB:][@ID_TP:1][@JAK_POTW:N] -->"},
        {"$Z6", ""}, // group 0 only
        {"XYZ", ""},
    };
    QStringList wynik, id;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        for (const auto& p : przypadki) {
            e.Edit1->setText(QLatin1String(p.kod));
            e.IBQuery2Otworz();
            const QString t = e.IBQuery2->field("godzina_pokoj").asString();
            const int a = t.indexOf(QStringLiteral("<!--"));
            wynik << (a < 0 ? QString() : t.mid(a, t.indexOf(QStringLiteral("-->")) + 3 - a));
            id << wartosc_znacznika(t, QStringLiteral("[@ID:"));
        }
    };
    karta();
    for (size_t i = 0; i < std::size(przypadki); ++i)
        EXPECT_EQ(wynik.value(int(i)), QString::fromUtf8(przypadki[i].tagi)) << przypadki[i].kod;
    EXPECT_EQ(id, (QStringList{"1", "2", "8", "", ""}));
}

// Names, parameters and notes from the database are text, not markup.
TEST_F(PInfoTest, DatabaseTextsAreShownLiterally)
{
    wykonaj(QStringLiteral("update KURACJUSZE set NAZWISKO = '<b>&' where ID = 1"));
    wykonaj(QStringLiteral("update KURACJUSZE_ZAB set PARAMETRY = '<i>5 & 6</i>', LEKARZ = 'dr <Lis>' where ID = 1"));
    QString surowy, widoczny;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        surowy = e.lista->Cells(2, 1);
        widoczny = tekst(surowy);
    };
    karta();
    EXPECT_TRUE(widoczny.contains(QStringLiteral("<b>& Zofia"))) << widoczny.toStdString();
    EXPECT_TRUE(widoczny.contains(QStringLiteral("Lekarz: dr <Lis>"))) << widoczny.toStdString();
    EXPECT_TRUE(widoczny.contains(QStringLiteral("Parametry: <i>5 & 6</i>"))) << widoczny.toStdString();
    EXPECT_TRUE(surowy.contains(QStringLiteral("&lt;b&gt;&amp; Zofia")));
}

// A patient and a queue entry with the same ID (both "Z" rows, KUR_ID 2) keep their own
// pictures: the patient's photo, and the no-photo picture for the queue entry.
TEST_F(PInfoTest, PhotoCacheKeepsPatientAndQueueEntryWithTheSameIdApart)
{
    QImage pacjent, kolejka;
    QString src1, src2;
    int obrazki = 0;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        src1 = e.lista->Cells(1, 4);
        src2 = e.lista->Cells(1, 2);
        e.lista->Cells(1, 4); // asked again: no second picture
        pacjent = e.kontener.picture(QStringLiteral("ZK2"));
        kolejka = e.kontener.picture(QStringLiteral("ZO2"));
        obrazki = e.kontener.count();
    };
    karta();
    EXPECT_NE(src1, src2);
    ASSERT_FALSE(pacjent.isNull());
    ASSERT_FALSE(kolejka.isNull());
    EXPECT_NE(pacjent, kolejka);
    EXPECT_EQ(kolejka, widgets::noPhotoPicture());
    EXPECT_NE(pacjent, widgets::noPhotoPicture());
    EXPECT_EQ(obrazki, 3 + 2); // puste, info, platnosci and the two persons asked for
}

// Counters and list per station group and employee rights.
TEST_F(PInfoTest, CountersFollowGroupAndRights)
{
    struct {
        const char* grupa;
        const char* karta;
        const char* wykonane;
        const char* niewykonane;
        int wiersze; // records of the not-performed list
    } przypadki[] = {
        {"1", "$$1", "Wykonane [1]", "Niewykonane [5]", 5},
        {"0", "$$1", "Wykonane [1]", "Niewykonane [1]", 1},
        {"abc", "$$1", "Wykonane", "Niewykonane", 0}, // not a number: group -1
        {"1", "$$2", "Wykonane", "Niewykonane", 0},   // right 218 only: neither list
    };
    for (const auto& p : przypadki) {
        ustaw(QStringLiteral("Grupa"), QLatin1String(p.grupa));
        QString w, n;
        int rekordy = -1, wiersze_siatki = -1;
        podglad.gdy_pokazany = [&](Tp_info& e) {
            w = e.p12->text();
            n = e.p21->text();
            rekordy = e.IBlista->recordCount();
            wiersze_siatki = e.lista->RowCount();
        };
        karta(QLatin1String(p.karta));
        EXPECT_EQ(w, QLatin1String(p.wykonane)) << p.grupa << p.karta;
        EXPECT_EQ(n, QString::fromUtf8(p.niewykonane)) << p.grupa << p.karta;
        EXPECT_EQ(rekordy, p.wiersze) << p.grupa << p.karta;
        EXPECT_EQ(wiersze_siatki, 1 + qMax(1, p.wiersze)) << p.grupa << p.karta;
    }
}

// Status buttons only with the setting, rows and today; the switch shows its looks;
// a card typed into the hidden edit reaches the card hook.
TEST_F(PInfoTest, StatusButtonsSwitchLooksAndTypedCard)
{
    forma->ustawienia.przyciski_statusu = true;
    struct Stan {
        bool image4, image3, p11, p12, p21, p22;
        bool operator==(const Stan&) const = default;
    };
    Stan niewyk{}, wyk{}, wczoraj{};
    QString dzien_kolor_wczoraj;
    QStringList karty;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        auto stan = [&] {
            return Stan{!e.Image4->isHidden(), !e.Image3->isHidden(), !e.p11->isHidden(),
                        !e.p12->isHidden(), !e.p21->isHidden(), !e.p22->isHidden()};
        };
        e.OnKarta = [&](const QString& k) { karty << k; };
        niewyk = stan();
        e.p11Click();
        wyk = stan();
        e.zmien_dzien(QDate::currentDate().addDays(-1));
        wczoraj = stan();
        dzien_kolor_wczoraj = e.dzien->palette().color(QPalette::Window).name();
        e.Edit1->setFocus();
        QTest::keyClicks(e.Edit1, QStringLiteral("$z1"));
        QTest::keyClick(e.Edit1, Qt::Key_Return);
    };
    karta();
    EXPECT_EQ(niewyk, (Stan{true, false, false, true, true, false}));
    EXPECT_EQ(wyk, (Stan{false, true, true, false, false, true}));
    EXPECT_EQ(wczoraj, (Stan{false, false, true, false, false, true}));
    EXPECT_EQ(dzien_kolor_wczoraj, QStringLiteral("#ff0000"));
    EXPECT_EQ(karty, QStringList{QStringLiteral("$Z1")});
}

// The employee time-out closes the screen (stepped clock); the contrast choice is kept.
// The share of a widget's pixels in a colour, as drawn.
double udzial(QWidget* w, const QColor& kolor)
{
    const QImage img = w->grab().toImage();
    int ile = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ile += QColor(img.pixel(x, y)).rgb() == kolor.rgb();
    return img.isNull() ? 0.0 : double(ile) / (img.width() * img.height());
}

// The contrast switch goes both ways any number of times: in high contrast the buttons on
// the black panel draw in yellow and the list's titles lie on black; back in the normal
// scheme the list is light again and the buttons black.
TEST_F(PInfoTest, ContrastSwitchGoesBothWaysWithEveryControlVisible)
{
    struct Stan {
        bool kontrast;
        QColor tekst_przyciskow, naglowek;
    };
    std::vector<Stan> widziane;
    double czarne_w_liscie_normalnie = 1.0;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        e.resize(1024, 768);
        for (int i = 0; i < 4; ++i) {
            e.koloryClick();
            QApplication::processEvents();
            Stan st{e.wysoki_kontrast, QColor(), QColor()};
            const QImage kolory = e.kolory->grab().toImage();
            bool zolty = false, czarny = false;
            for (int y = 0; y < kolory.height(); ++y)
                for (int x = 0; x < kolory.width(); ++x) {
                    const QColor c(kolory.pixel(x, y));
                    zolty |= c.red() > 200 && c.green() > 200 && c.blue() < 80;
                    czarny |= c.red() < 40 && c.green() < 40 && c.blue() < 40;
                }
            st.tekst_przyciskow = e.wysoki_kontrast ? (zolty ? QColor(Qt::yellow) : QColor()) : (czarny ? QColor(Qt::black) : QColor());
            const QImage naglowek = e.lista->horizontalHeader()->grab().toImage();
            st.naglowek = naglowek.isNull() ? QColor() : QColor(naglowek.pixel(naglowek.width() / 3, 2));
            widziane.push_back(st);
            if (!e.wysoki_kontrast)
                czarne_w_liscie_normalnie = std::min(czarne_w_liscie_normalnie, 1.0 - udzial(e.lista->viewport(), Qt::black));
        }
    };
    karta();
    ASSERT_EQ(widziane.size(), 4u);
    for (size_t i = 0; i < widziane.size(); ++i) {
        SCOPED_TRACE(i);
        const Stan& st = widziane[i];
        EXPECT_EQ(st.kontrast, i % 2 == 0);
        EXPECT_EQ(st.tekst_przyciskow, st.kontrast ? QColor(Qt::yellow) : QColor(Qt::black));
        EXPECT_EQ(st.naglowek, st.kontrast ? QColor(Qt::black) : kolor_z_bgr(0xF7F6F5));
    }
    EXPECT_GT(czarne_w_liscie_normalnie, 0.5); // the normal list is not black
}

TEST_F(PInfoTest, EmployeeTimeOutClosesTheScreenAndKeepsTheContrast)
{
    bool widoczny_przed = false, widoczny_po = true, kontrast_przy_otwarciu = true;
    podglad.gdy_pokazany = [&](Tp_info& e) {
        kontrast_przy_otwarciu = e.wysoki_kontrast;
        e.koloryClick();
        e.TimeOut1->aktywnosc();
        tik += 44 * 1000;
        e.TimeOut1->tik();
        widoczny_przed = e.isVisible();
        tik += 1001;
        e.TimeOut1->tik();
        widoczny_po = e.isVisible();
    };
    karta();
    EXPECT_FALSE(kontrast_przy_otwarciu);
    EXPECT_TRUE(widoczny_przed);
    EXPECT_FALSE(widoczny_po);
    EXPECT_FALSE(podglad.zamkniety_przez_test);
    EXPECT_EQ(podglad.wynik, ekran_anuluj);
    EXPECT_TRUE(rejestr().readBool(klucz_stacji, QStringLiteral("ZabiegiWysokiKontrast"), false));
    EXPECT_EQ(p_info, nullptr);
}

// The connection is lost as the screen is being made: the screen comes up with its lists
// empty (their errors are logged) instead of ending the program, and the next card works.
TEST_F(PInfoTest, ConnectionLostAsTheScreenIsMadeLeavesTheScreenUsableAndTheNextCardWorks)
{
    PodgladanyEkran<Tp_info> zrywajaca;
    RejestrEkranow prawdziwe;
    zarejestruj_trasy_zabiegow(prawdziwe, zrywajaca.pokaz());
    const QString baza = kopia->sciezka();
    zarejestruj_z_krokiem_przed(forma->ekrany, Trasa::zabiegi_pracownika, prawdziwe, [baza] { zerwij_polaczenie(baza); });
    DM1->IBBaza->close();
    karta();
    zarejestruj_trasy_zabiegow(forma->ekrany, podglad.pokaz());
    EXPECT_EQ(zrywajaca.otwarcia, 1);
    EXPECT_EQ(zrywajaca.wynik, 99); // shown until the test closed it
    EXPECT_FALSE(DM1->IBBaza->isOpen());
    karta();
    EXPECT_EQ(podglad.otwarcia, 1);
}

} // namespace
