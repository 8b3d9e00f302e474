#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "canteen/fabryka_stolowki.h"
#include "canteen/stolowka_info.h"
#include "data/polaczenie.h"
#include "patient/fabryka_samoobslugi.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/podgladana_fabryka.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DyspozycjaStolowkiTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", kopia->sciezka()));
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        forma->tryb = QLatin1Char('S');
        fabryka.ustawienia = [] {
            UstawieniaStolowki u;
            u.Stolowka = 1;
            u.MinimalizujPoZablokowaniu = true;
            return u;
        };
        fabryka.minimalizuj = [this] { ++minimalizacje; };
        poprzednia = ustaw_fabryke_ekranow(&fabryka);
        ustaw_sluchacza_komunikatow([this](const QString& t, const QColor&) { banery << t; });
    }
    void TearDown() override
    {
        ustaw_sluchacza_komunikatow({});
        ustaw_fabryke_ekranow(poprzednia);
        forma.reset();
        BazaTest::TearDown();
    }
    void karta(const QString& kod)
    {
        banery.clear();
        forma->Edit1->setText(kod);
        obsluz_karte(*forma, kod);
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    PodgladanaFabryka<FabrykaStolowki, Ttryb_stolowka> fabryka;
    FabrykaEkranow* poprzednia = nullptr;
    QStringList banery;
    int minimalizacje = 0;
};

// The canteen employee's card opens canteen mode; the meal is written in her name.
TEST_F(DyspozycjaStolowkiTest, CanteenCardOpensCanteenMode)
{
    int wpisow = -1;
    fabryka.gdy_pokazany = [&](Ttryb_stolowka& e) {
        EXPECT_EQ(e.id_pracownika, 3);
        EXPECT_EQ(e.lista1->rowCount(), 9); // breakfast counted for canteen 1
        e.pokaz_info = [](Tstol_info&) { return 1; };
        e.Edit1->setText(QStringLiteral("$Z90"));
        QTest::keyClick(e.Edit1, Qt::Key_Return);
        wpisow = sql_wartosc(QStringLiteral("select count(*) from STOLOWKI_WEJSCIA where ID_KONSUMENTA = 90 and ID_OPERATORA = 3 and POSILEK = 'S'"),
                             {}, {})
                     .toInt();
        QTest::mouseClick(e.Image2, Qt::LeftButton);
    };
    karta(QStringLiteral("$$3"));
    EXPECT_EQ(fabryka.otwarcia, 1);
    EXPECT_FALSE(fabryka.zamkniety_przez_test);
    EXPECT_EQ(wpisow, 1);
    EXPECT_EQ(minimalizacje, 1);
}

TEST_F(DyspozycjaStolowkiTest, WithoutTheRightsNoCanteenMode)
{
    karta(QStringLiteral("$$4"));
    EXPECT_EQ(fabryka.otwarcia, 0);
    EXPECT_TRUE(banery.contains(QStringLiteral("Nie masz uprawnień!")));
}

// The program's factory forwards canteen mode to its canteen part.
TEST(FabrykaSamoobslugiStolowka, ForwardsCanteenMode)
{
    FabrykaSamoobslugi f;
    int pokazano = 0;
    f.stolowka.ustawienia = [&] {
        ++pokazano;
        return UstawieniaStolowki{};
    };
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [] {
        if (auto* e = qobject_cast<Ttryb_stolowka*>(QApplication::activeModalWidget()))
            e->done(2);
    });
    t.start(10);
    EXPECT_EQ(f.tryb_stolowka(), 2);
    EXPECT_GE(pokazano, 1);
}

} // namespace
