#pragma once

#include "data/bazy_operacje.h"
#include "data/zegary.h"
#include "platform/settingsstore.h"
#include "support/druga_stacja.h"
#include "support/podgladany_ekran.h"
#include "support/stacja_przy_formie.h"
#include "treatment/prac_info.h"
#include "treatment/trasy_zabiegow.h"

#include <functional>

// A treatment-room station (mode Z) of group 1 with its main form, whose registry shows the
// real treatment screen for the test to look at. The therapist's card (operator 1, rights
// 228 and 219) goes through the main screen's dispatch. The station clock reads 10:01 today.
class StanowiskoZabiegowe : public StacjaPrzyFormie<> {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        rejestr().deleteKey(klucz_stacji);
        ustaw(QStringLiteral("Grupa"), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(uruchom_forme());
        forma->ustawienia.tryb = TrybStacji::zabiegi;
        forma->ustawienia.pracownik_timeout = 45;
        ustaw_id_stacji_lokalnej(QStringLiteral("0A-1B-2C-3D-4E-5F"));
        zegary::ustaw_lokalny([] { return QDateTime(QDate::currentDate(), QTime(10, 1)); });
        zarejestruj_trasy_zabiegow(forma->ekrany, podglad.pokaz());
    }
    void TearDown() override
    {
        zegary::ustaw_lokalny({});
        forma.reset();
        rejestr().deleteKey(klucz_stacji);
        StacjaPrzyFormie::TearDown();
    }

    static platform::SettingsStore& rejestr() { return platform::SettingsStore::user(); }
    static void ustaw(const QString& nazwa, const QString& wartosc) { rejestr().writeString(klucz_stacji, nazwa, wartosc); }

    // A card at the main screen.
    void karta(const QString& kod = QStringLiteral("$$1")) { StacjaPrzyFormie::karta(kod); }
    // Runs f on the shown screen opened by the therapist's card.
    void na_ekranie(const std::function<void(Tp_info&)>& f)
    {
        podglad.gdy_pokazany = [&](Tp_info& e) { f(e); };
        karta();
        ASSERT_EQ(podglad.otwarcia, 1);
    }

    // Another station's statements and reads on the same database.
    void wykonaj(const QString& sql) { testy::wykonaj_jako_inna_stacja(kopia->sciezka(), sql); }
    QVariant wartosc(const QString& sql) { return testy::wartosc_innej_stacji(kopia->sciezka(), sql); }
    QString status(int id) { return wartosc(QStringLiteral("select STATUS from KURACJUSZE_ZAB where ID = %1").arg(id)).toString(); }

    PodgladanyEkran<Tp_info> podglad;
};
