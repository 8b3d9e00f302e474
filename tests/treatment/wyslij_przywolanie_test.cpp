/*
 * Tests the call-up notice dialog Twys_przyw on a database copy. The demo display device 1 is
 * played by a local test device whose port replaces the device port, and a recorder that stores
 * each question and answers with odpowiedz_tak replaces the question box. The device answers
 * identify requests with the signed kIdent, or not at all when ident is null, and answers every
 * other command with the signed odpowiedz_polecenia; tests steer the check and the send outcome
 * through these fields. polecenia() yields the other commands received, which are then checked key
 * by key as JSON. A last fixture opens the treatment screen to see when its time cell opens the
 * dialog.
 */
#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "screens/ekrany.h"
#include "app/glowne.h"
#include "screens/pytaj.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "remote/podpis.h"
#include "remote/urzadzenia_zewnetrzne.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "support/podgladany_ekran.h"
#include "support/stacja_przy_formie.h"
#include "support/urzadzenie_testowe.h"
#include "treatment/trasy_zabiegow.h"
#include "treatment/prac_info.h"
#include "treatment/wyslij_przywolanie.h"
#include "widgets/clicklabel.h"
#include "widgets/picturecheckbox.h"

#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One recorded call of the question box: the text, the size passed with it and whether it was a
// yes/no question. The defaulted == lets whole lists of questions be compared at once.
struct Pytanie {
    QString tekst;
    int rozmiar;
    bool taknie;
    bool operator==(const Pytanie&) const = default;
};

// Text that is not a JSON object yields an empty object, so value("typ") is then empty rather than
// failing.
QJsonObject obiekt(const QString& tekst)
{
    return QJsonDocument::fromJson(tekst.toUtf8()).object();
}

// The identity the test device reports; its uuid is the one the dialog expects of device 1.
const QString kIdent = QStringLiteral("{\"uuid\":\"TAB-HYDRO-01\",\"nazwaUrzadzenia\":\"Tablica\"}");

// A treatment-room station's database copy with the demo display device 1 (127.0.0.1,
// "TAB-HYDRO-01") played by a device of the test, and the question box recorded.
class PrzywolanieTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        // The station's settings key is removed before and after each test, so saved headers and a
        // chosen device do not carry over between tests.
        rejestr().deleteKey(klucz_stacji);
        // Every question is recorded and answered with odpowiedz_tak; tests set it to false to
        // take the "no" branch.
        ustaw_zastepstwo_pytaj([this](const QString& t, int r, bool tn) {
            pytania << Pytanie{t, r, tn};
            return odpowiedz_tak;
        });
        // The device decodes each message with OdczytajKomunikat. An identify request gets the
        // signed identity, or no answer when ident is null, which the dialog reports as a
        // connection error. Any other command gets the signed odpowiedz_polecenia.
        urzadzenie = std::make_unique<testy::UrzadzenieTestowe>([this](const QByteArray& d) -> std::optional<QByteArray> {
            const QString t = OdczytajKomunikat(d);
            if (obiekt(t).value("typ").toString() == "ident")
                return ident.isNull() ? std::nullopt : std::optional<QByteArray>(PodpiszKomunikat(ident));
            return PodpiszKomunikat(odpowiedz_polecenia);
        });
        // The dialog's device traffic now goes to the test device; TearDown sets kPortUrzadzen
        // back.
        ustaw_port_urzadzen(urzadzenie->port());
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the device is destroyed before the port and
        // the question box are restored.
        urzadzenie.reset();
        ustaw_port_urzadzen(kPortUrzadzen);
        ustaw_zastepstwo_pytaj({});
        rejestr().deleteKey(klucz_stacji);
        BazaTest::TearDown();
    }

    static platform::SettingsStore& rejestr() { return platform::SettingsStore::user(); }

    // Statements go to the copy by its path through wykonaj_jako_inna_stacja, not through the
    // fixture's own connection.
    void wykonaj(const QString& sql) { testy::wykonaj_jako_inna_stacja(kopia->sciezka(), sql); }

    // Six more persons booked with patient 1 (A12) into today's 08:00 slot: seven codes.
    void grupa_siedmiu()
    {
        // For i = 1 this adds treatment row 201 for patient 101 with code C01, and code row 101 of
        // type 'K' linked to ID 101. All six share ID_ZAB_PK 1, today and 08:00 with patient 1's
        // row; the group-page tests rely on this.
        for (int i = 1; i <= 6; ++i) {
            wykonaj(QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, "
                                   "ID_PODZABIEGU, PRZYW_KOD) values (%1, %2, 'K', 1, current_date, '08:00', 'N', 11, 'C0%3')")
                        .arg(200 + i)
                        .arg(100 + i)
                        .arg(i));
            wykonaj(QStringLiteral("insert into PRZYWOLANIA_KODY (ID, KOD, TYP_POWIAZANY, ID_POWIAZANE) values (%1, 'C0%2', 'K', %3)")
                        .arg(100 + i)
                        .arg(i)
                        .arg(100 + i));
        }
    }

    // Device ID, code and treatment row are set before FormShow, so the device check and the texts
    // are ready as soon as this returns. The defaults are row 1, code A12 and device 1.
    std::unique_ptr<Twys_przyw> otworz(int id_kur_zab = 1, const QString& kod = QStringLiteral("A12"), int urz = 1)
    {
        auto o = std::make_unique<Twys_przyw>();
        o->urz_zew_id = urz;
        o->kod_przyw = kod;
        o->id_kur_zab = id_kur_zab;
        o->FormShow();
        return o;
    }

    // The verified commands the device got after its identify requests.
    QStringList polecenia() const
    {
        // Identify requests from each opening are left out, so counts cover only notices and stop
        // commands.
        QStringList l;
        for (const QString& t : urzadzenie->polecenia())
            if (obiekt(t).value("typ").toString() != "ident")
                l << t;
        return l;
    }
    // Gives an empty object when nothing was sent, so value() lookups in tests return empty
    // strings instead of failing.
    QJsonObject ostatnie() const { return polecenia().isEmpty() ? QJsonObject() : obiekt(polecenia().last()); }

    QList<Pytanie> pytania;
    bool odpowiedz_tak = true;
    QString ident = kIdent;
    QString odpowiedz_polecenia = QStringLiteral("{\"odp\":\"OK\"}");
    std::unique_ptr<testy::UrzadzenieTestowe> urzadzenie;
};

// One person in the slot: the individual page only, the device checked silently, the
// defaults chosen, and the notice exactly as the device reads it.
TEST_F(PrzywolanieTest, IndividualNoticeOfOnePerson)
{
    auto o = otworz();
    // Tab 1 is the group page; it stays hidden while only one person is in the slot.
    EXPECT_FALSE(o->pc1->isTabVisible(1));
    EXPECT_EQ(o->kod_ind->text(), "A12");
    EXPECT_EQ(o->dod_opis->text(), "GABINET NR 1, PARTER");
    EXPECT_EQ(o->naglowek->text(), QStringLiteral("ZAPRASZAMY OSOBĘ O IDENTYFIKATORZE "));
    EXPECT_TRUE(o->konfiguracja_poprawna());
    EXPECT_EQ(o->obraz_statusu(), "OK");
    EXPECT_EQ(o->urzadzenie().uuid, "TAB-HYDRO-01");
    EXPECT_EQ(o->urzadzenie().adres, "127.0.0.1");
    EXPECT_TRUE(pytania.isEmpty());
    EXPECT_TRUE(o->dzwiek->isChecked());
    EXPECT_TRUE(o->kom->isChecked());
    EXPECT_EQ(o->kom->tag(), "[@JEST:T]");
    // The defaults are no delay and five seconds of display. The chosen labels get a dark red
    // background, and the others keep their own lighter colours.
    EXPECT_EQ(o->CzasOpoznienia(), "0");
    EXPECT_EQ(o->PobierzCzasWyswietlania(), "5");
    EXPECT_EQ(o->opoz0->palette().color(QPalette::Window), QColor(0x80, 0, 0));
    EXPECT_EQ(o->opoz5->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x9D));
    EXPECT_EQ(o->wysw30->palette().color(QPalette::Window), QColor(0x98, 0xA3, 0xFE));
    EXPECT_EQ(o->plec(), QLatin1Char('K'));
    EXPECT_EQ(o->grupa_zabiegowa(), 1);

    // After a passed check, sending ends with result 1, and exactly one command reaches the
    // device.
    o->zatwierdzClick();
    EXPECT_EQ(o->result(), 1);
    ASSERT_EQ(polecenia().size(), 1);
    // The display text puts the header and the place in size 60 and the single code in bold size
    // 150. The reading text is lower case, joined by '|', with the code spelled by Literuj (A12
    // gives a&12). The header's trailing space is dropped in both.
    EXPECT_EQ(polecenia().first(),
              QStringLiteral("{\"typ\":\"kom\",\"czasOczek\":\"0\",\"czasWysw\":\"5\",\"czySygnal\":\"True\","
                             "\"tekst\":\"<fs:60>ZAPRASZAMY OSOBĘ O IDENTYFIKATORZE</fs><br><br><b><fs:150>A12</fs></b>"
                             "<br><br><fs:60>GABINET NR 1, PARTER</fs>\","
                             "\"tekstCzyt\":\"zapraszamy osobę o identyfikatorze|a&12|gabinet nr 1, parter\"}"));
    EXPECT_TRUE(pytania.isEmpty());
}

// Seven codes: five a line on the display; in the reading list every code stands apart,
// also where the display breaks the line.
TEST_F(PrzywolanieTest, GroupNoticeOfSevenCodes)
{
    grupa_siedmiu();
    auto o = otworz();
    ASSERT_TRUE(o->pc1->isTabVisible(1));
    QStringList kody;
    // The order of the code labels is not fixed, so the codes are compared as a set, and the
    // expected texts are built in the order shown.
    for (auto* k : o->kody)
        if (!k->isHidden())
            kody << k->text();
    ASSERT_EQ(kody.size(), 7);
    EXPECT_EQ(QSet<QString>(kody.begin(), kody.end()), (QSet<QString>{"A12", "C01", "C02", "C03", "C04", "C05", "C06"}));

    o->pc1->setCurrentIndex(1);
    EXPECT_EQ(o->naglowek->text(), "ZAPRASZAMY OSOBY O IDENTYFIKATORACH");
    o->zatwierdzClick();
    EXPECT_EQ(o->result(), 1);
    const QJsonObject k = ostatnie();
    // Seven codes use size 70: the first five joined by ", ", then <br> and the remaining two. The
    // reading text still keeps all seven as separate '|' parts.
    EXPECT_EQ(k.value("tekst").toString(),
              "<fs:60>ZAPRASZAMY OSOBY O IDENTYFIKATORACH</fs><br><br><b><fs:70>" + kody.mid(0, 5).join(", ") + "<br>" +
                  kody.mid(5).join(", ") + "</fs></b><br><br><fs:60>GABINET NR 1, PARTER</fs>");
    QStringList czytane;
    for (const QString& c : kody)
        czytane << Literuj(c).toLower();
    EXPECT_EQ(k.value("tekstCzyt").toString(),
              "zapraszamy osoby o identyfikatorach|" + czytane.join('|') + "|gabinet nr 1, parter");
}

// The size of the codes follows how many are chosen; none chosen is refused.
TEST_F(PrzywolanieTest, GroupSizesAndNoCodeChosen)
{
    grupa_siedmiu();
    auto o = otworz();
    o->pc1->setCurrentIndex(1);
    const struct {
        int wybrane;
        const char* rozmiar;
    } przypadki[] = {{7, "<fs:70>"}, {5, "<fs:70>"}, {4, "<fs:80>"}, {3, "<fs:80>"}, {2, "<fs:150>"}, {1, "<fs:150>"}};
    for (const auto& p : przypadki) {
        // A click toggles a code, so only codes whose state differs from "the first wybrane are
        // chosen" get clicked.
        for (int i = 0; i < 7; ++i) {
            if (o->KodZaznaczony(i) != (i < p.wybrane))
                emit o->kody[i]->clicked();
        }
        EXPECT_TRUE(o->ListaKodow().startsWith(p.rozmiar)) << p.wybrane << " " << o->ListaKodow().toStdString();
        // Up to five codes on the first line give wybrane − 1 commas; a sixth starts the second
        // line after <br> without a comma. For 7 codes: (5 − 1) + (7 − 5 − 1) = 5.
        EXPECT_EQ(o->ListaKodow().count(", "), qMin(p.wybrane, 5) - 1 + qMax(0, p.wybrane - 5 - 1)) << p.wybrane;
        EXPECT_EQ(o->ListaKodowCzytana().count('|'), p.wybrane - 1) << p.wybrane;
    }
    // After the last case only code 0 is chosen, so this click leaves no code chosen, and the
    // unchosen code turns red.
    emit o->kody[0]->clicked();
    EXPECT_FALSE(o->KodZaznaczony(0));
    EXPECT_EQ(o->kody[0]->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    // The empty choice is refused with a plain notice; nothing is sent, and the result stays 0.
    o->zatwierdzClick();
    EXPECT_EQ(pytania, (QList<Pytanie>{{"Musisz zaznaczyć przynajmniej jeden kod!", 25, false}}));
    EXPECT_TRUE(polecenia().isEmpty());
    EXPECT_EQ(o->result(), 0);
}

// Placeholders by the sex from the PESEL (a patient, or the reserved person the treatment
// is booked for) and by the page.
TEST_F(PrzywolanieTest, PlaceholdersFollowSexAndPage)
{
    // Row 301 belongs to patient −3, but its sex comes from the PESEL of the reserved person
    // linked through KURACJUSZE_ZAB_REZ.
    wykonaj("insert into REZERWACJE_KTO (ID, NAZWISKO, IMIE, PESEL) values (51, 'Lis', 'Adam', '80010112351')");
    wykonaj("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, ID_PODZABIEGU, PRZYW_KOD) "
            "values (301, -3, 'K', 1, current_date, '15:00', 'N', 11, 'R51')");
    wykonaj("insert into KURACJUSZE_ZAB_REZ (ID, ID_KUR_ZAB, RODZAJ, ID_REZ) values (1, 301, 'R', 51)");
    grupa_siedmiu();
    const struct {
        int id;
        bool grupa;
        QChar plec;
        const char* naglowek;
        const char* wynik;
    } przypadki[] = {
        {1, false, 'K', "<pan> <kuracjusz>", "Panią Kuracjuszkę"},
        {8, false, 'M', "<PAN> <KURACJUSZ>", "Pana Kuracjusza"},
        {301, false, 'M', "<pacjent> proszę", "Pacjenta PROSZĘ"},
        {1, true, 'K', "<Pan> <kuracjusz> <PACJENT>", "Państwa Kuracjuszy Pacjentów"},
        {1, false, 'K', "<pan>, <pan> <pacjent>", "Panią, <PAN> Pacjentkę"},
    };
    // The header's text is upper-cased, while each replacement starts with a capital whatever case
    // was typed. In the last case only the first <pan> is replaced, and the second stays as <PAN>.
    for (const auto& p : przypadki) {
        // Code X1 is used every time; row 8 is read as a man's row and row 1 as a woman's.
        auto o = otworz(p.id, "X1");
        EXPECT_EQ(o->plec(), p.plec) << p.id;
        if (p.grupa)
            o->pc1->setCurrentIndex(1);
        o->naglowek->setText(QString::fromUtf8(p.naglowek));
        EXPECT_EQ(o->PodstawZwroty(o->naglowek->text()), QString::fromUtf8(p.wynik)) << p.naglowek;
        // The replaced header also opens the notice that is sent, in size 60.
        o->zatwierdzClick();
        EXPECT_TRUE(ostatnie().value("tekst").toString().startsWith("<fs:60>" + QString::fromUtf8(p.wynik) + "</fs>"))
            << ostatnie().value("tekst").toString().toStdString();
    }
}

// Each letter A–Z or a–z is followed by an ampersand, while digits, signs and letters such as Ż
// stay bare. For example, a1b gives a&1b&, and an empty code gives an empty text.
TEST(Literuj, LettersAreFollowedByAnAmpersand)
{
    const struct {
        const char* kod;
        const char* wynik;
    } przypadki[] = {{"AB12", "A&B&12"}, {"a1b", "a&1b&"}, {"Ż9-Q", "Ż9-Q&"}, {"", ""}, {"123", "123"}};
    for (const auto& p : przypadki)
        EXPECT_EQ(Literuj(QString::fromUtf8(p.kod)), QString::fromUtf8(p.wynik)) << p.kod;
}

// Choices as the employee taps them: sound off, no reading, another delay and time.
TEST_F(PrzywolanieTest, ChoicesReachTheNotice)
{
    auto o = otworz(1, "AB12");
    // Each click toggles its option: sound goes off, then reading goes off, which sets the tag
    // [@JEST:N].
    emit o->dzwiek->clicked();
    emit o->kom->clicked();
    EXPECT_EQ(o->kom->tag(), "[@JEST:N]");
    emit o->opoz2m->clicked();
    emit o->wysw1m->clicked();
    EXPECT_EQ(o->opoz2m->palette().color(QPalette::Window), QColor(0x80, 0, 0));
    EXPECT_EQ(o->opoz0->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x9D));
    o->zatwierdzClick();
    QJsonObject k = ostatnie();
    EXPECT_EQ(k.value("czySygnal").toString(), "False");
    // With reading off, tekstCzyt is sent empty but is still present, which keeps the notice at
    // six keys.
    EXPECT_EQ(k.value("tekstCzyt").toString(), "");
    // Times are sent in seconds: a 2-minute delay gives 120, and a 1-minute display gives 60.
    EXPECT_EQ(k.value("czasOczek").toString(), "120");
    EXPECT_EQ(k.value("czasWysw").toString(), "60");
    EXPECT_EQ(k.keys().size(), 6);

    // Reading is turned back on, so the last notice again carries the spelled code a&b&12.
    emit o->kom->clicked();
    const struct {
        widgets::ClickLabel* opoz;
        widgets::ClickLabel* wysw;
        const char* o;
        const char* w;
    } przypadki[] = {{o->opoz5, o->wysw30, "5", "30"}, {o->opoz30, o->wysw2m, "30", "120"}, {o->opoz1m, o->wysw5m, "60", "300"},
                     {o->opoz5m, o->wysw5, "300", "5"}, {o->opoz0, o->wysw5, "0", "5"}};
    for (const auto& p : przypadki) {
        emit p.opoz->clicked();
        emit p.wysw->clicked();
        EXPECT_EQ(o->CzasOpoznienia(), p.o);
        EXPECT_EQ(o->PobierzCzasWyswietlania(), p.w);
    }
    o->zatwierdzClick();
    EXPECT_EQ(ostatnie().value("tekstCzyt").toString(), "zapraszamy osobę o identyfikatorze|a&b&12|gabinet nr 1, parter");
}

// The device check, silent at opening and with its message on a click of the status.
TEST_F(PrzywolanieTest, DeviceCheckOutcomes)
{
    // Device 2 answers on the same address as the test device, but its stored identifier differs
    // from the one the test device reports.
    wykonaj("insert into DEF_URZ_ZEWN (ID, NAZWA, IP, IDENTYFIKATOR, TYP) values (2, 'Inna', ' 127.0.0.1 ', ' INNY-01 ', 'P')");
    const struct {
        const char* opis;
        int urz;
        bool odpowiada;
        bool poprawna;
        const char* komunikat;
    } przypadki[] = {
        {"no device row", 999, true, false, "Brak urządzenia w bazie. Wybierz ponownie w ustawieniach."},
        {"no answer", 1, false, false, "Błąd połączenia!"},
        {"other identifier", 2, true, false, "Identyfikator niezgodny. Wymagana aktualizacja danych."},
        {"confirmed", 1, true, true, "Konfiguracja poprawna."},
    };
    for (const auto& p : przypadki) {
        // A null ident makes the test device leave the identify request unanswered.
        ident = p.odpowiada ? kIdent : QString();
        pytania.clear();
        auto o = otworz(1, "A12", p.urz);
        // The check at opening never asks anything; its outcome shows only in the status image and
        // in the device found.
        EXPECT_TRUE(pytania.isEmpty()) << p.opis;
        EXPECT_EQ(o->konfiguracja_poprawna(), p.poprawna) << p.opis;
        EXPECT_EQ(o->obraz_statusu(), p.poprawna ? "OK" : "blad") << p.opis;
        EXPECT_EQ(o->urzadzenie().adres.isEmpty(), !p.poprawna) << p.opis;
        // Clicking the status shows the outcome's message once, as a plain notice.
        o->statusClick();
        EXPECT_EQ(pytania, (QList<Pytanie>{{QString::fromUtf8(p.komunikat), 25, false}})) << p.opis;
        if (!p.poprawna) {
            pytania.clear();
            const int przed = polecenia().size();
            // After a failed check, both sending and stopping are refused with the same yes/no
            // question, and no command reaches the device.
            o->zatwierdzClick();
            o->Image1Click();
            const Pytanie zla{"Błędna konfiguracja wysyłki powiadomień!", 25, true};
            EXPECT_EQ(pytania, (QList<Pytanie>{zla, zla})) << p.opis;
            EXPECT_EQ(polecenia().size(), przed) << p.opis;
            EXPECT_EQ(o->result(), 0) << p.opis;
        }
    }
    // Without a configured device nothing is asked of the network.
    auto o = otworz(1, "A12", -1);
    pytania.clear();
    o->zatwierdzClick();
    EXPECT_EQ(pytania.size(), 1);
    EXPECT_EQ(pytania.first().tekst, QStringLiteral("Błędna konfiguracja wysyłki powiadomień!"));
}

// A refused notice keeps the dialog open for another try.
TEST_F(PrzywolanieTest, RefusedNoticeKeepsTheDialogOpen)
{
    auto o = otworz();
    // The reply must be "OK" in upper case; "ok" counts as a refusal.
    odpowiedz_polecenia = "{\"odp\":\"ok\"}";
    o->zatwierdzClick();
    EXPECT_EQ(o->result(), 0);
    EXPECT_EQ(pytania, (QList<Pytanie>{{"Błąd wysyłania powiadomienia", 25, false}}));
    o->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(o.get(), &esc);
    EXPECT_TRUE(o->isVisible()); // Esc does not end it either
    odpowiedz_polecenia = "{\"odp\":\"OK\"}";
    o->zatwierdzClick();
    EXPECT_EQ(o->result(), 1);
    // Two commands in all: the refused one and the accepted one.
    EXPECT_EQ(polecenia().size(), 2);
}

TEST_F(PrzywolanieTest, StopAsksThenSendsTheStopCommand)
{
    auto o = otworz();
    // Answering no to the stop question sends nothing.
    odpowiedz_tak = false;
    o->Image1Click();
    EXPECT_EQ(pytania, (QList<Pytanie>{{"Czy chcesz przerwać prezentację komunikatu?", 25, true}}));
    EXPECT_TRUE(polecenia().isEmpty());

    odpowiedz_tak = true;
    pytania.clear();
    o->Image1Click();
    EXPECT_EQ(pytania.size(), 1);
    EXPECT_EQ(polecenia(), QStringList{"{\"typ\":\"stopkom\"}"});

    // When the device refuses the stop, a plain message follows the question, and the dialog keeps
    // result 0.
    odpowiedz_polecenia = "{\"odp\":\"NIE\"}";
    pytania.clear();
    o->Image1Click();
    EXPECT_EQ(pytania, (QList<Pytanie>{{"Czy chcesz przerwać prezentację komunikatu?", 25, true},
                                        {"Błąd wysyłania prośby o przerwanie!", 25, false}}));
    EXPECT_EQ(o->result(), 0);
}

// Each page keeps its own header; saving stores the shown page's one for the treatment group.
TEST_F(PrzywolanieTest, HeadersPerPageAndTreatmentGroup)
{
    grupa_siedmiu();
    auto o = otworz();
    // The header edit upper-cases text as it is typed.
    o->naglowek->setText("Proszę <pan> ");
    EXPECT_EQ(o->naglowek->text(), "PROSZĘ <PAN> ");
    emit o->zapisz_naglowek->clicked();
    EXPECT_EQ(pytania, (QList<Pytanie>{{"Zapisano \"tekst przed\" dla grupy zabiegowej.", 25, false}}));
    // Saving drops the trailing space and stores the text under PowiadomienieInd plus the
    // treatment group, 1 here; the group page uses PowiadomienieGr1.
    EXPECT_EQ(rejestr().readString(klucz_stacji, "PowiadomienieInd1"), "PROSZĘ <PAN>");

    o->pc1->setCurrentIndex(1);
    EXPECT_EQ(o->naglowek->text(), "ZAPRASZAMY OSOBY O IDENTYFIKATORACH");
    o->naglowek->setText("GRUPA <PAN>");
    o->zapisz_naglowekClick();
    EXPECT_EQ(rejestr().readString(klucz_stacji, "PowiadomienieGr1"), "GRUPA <PAN>");
    // Switching pages swaps in the header that each page keeps.
    o->pc1->setCurrentIndex(0);
    EXPECT_EQ(o->naglowek->text(), "PROSZĘ <PAN>");
    o->pc1->setCurrentIndex(1);
    EXPECT_EQ(o->naglowek->text(), "GRUPA <PAN>");

    // Another treatment group keeps the defaults; this one reads what was saved.
    EXPECT_FALSE(rejestr().valueExists(klucz_stacji, "PowiadomienieInd2"));
    // A new dialog for the same group reads the saved individual header instead of the default.
    auto drugi = otworz();
    EXPECT_EQ(drugi->naglowek->text(), "PROSZĘ <PAN>");
}

// The touch keyboard types into the edit touched last, the header by default.
TEST_F(PrzywolanieTest, TouchKeyboardTypesIntoTheEditTouchedLast)
{
    auto o = otworz();
    // Both edits are cleared so their texts hold exactly what the keys type.
    o->naglowek->clear();
    o->dod_opis->clear();
    const auto klawisz = [&](const QString& nazwa) {
        // Keys are found by the object name "klawisz_" followed by the key's name.
        auto* k = o->klawiatura->findChild<widgets::ClickLabel*>("klawisz_" + nazwa);
        ASSERT_NE(k, nullptr) << nazwa.toStdString();
        emit k->clicked();
    };
    // The spacja key types a space, and cofnij removes the last character, so the X disappears.
    for (const char* k : {"<", "P", "A", "N", ">", "spacja", "Ż", "X", "cofnij"})
        klawisz(QString::fromUtf8(k));
    EXPECT_EQ(o->naglowek->text(), QStringLiteral("<PAN> Ż"));
    // A focus-in makes the extra description the keyboard's target, and the header stays
    // unchanged.
    QFocusEvent wejscie(QEvent::FocusIn);
    QCoreApplication::sendEvent(o->dod_opis, &wejscie);
    klawisz("1");
    EXPECT_EQ(o->dod_opis->text(), "1");
    EXPECT_EQ(o->naglowek->text(), QStringLiteral("<PAN> Ż"));
}

// Quotes and backslashes typed into the texts stay inside their member.
TEST_F(PrzywolanieTest, TypedQuotesKeepTheNoticeValid)
{
    auto o = otworz();
    // The description mimics a closing quote followed by another member. It has to stay inside
    // tekst, so czasOczek keeps the default 0.
    o->naglowek->setText("Sala \"A\" \\ 1");
    o->dod_opis->setText("\",\"czasOczek\":\"300");
    o->zatwierdzClick();
    EXPECT_EQ(o->result(), 1);
    ASSERT_EQ(polecenia().size(), 1);
    QJsonParseError b{};
    const QJsonObject k = QJsonDocument::fromJson(polecenia().first().toUtf8(), &b).object();
    ASSERT_EQ(b.error, QJsonParseError::NoError) << polecenia().first().toStdString();
    EXPECT_EQ(k.value("czasOczek").toString(), "0");
    EXPECT_EQ(k.value("tekst").toString(),
              "<fs:60>SALA \"A\" \\ 1</fs><br><br><b><fs:150>A12</fs></b><br><br><fs:60>\",\"CZASOCZEK\":\"300</fs>");
}

// The time cell of the treatment screen opens the dialog for the row, only with a device
// configured and a call-up code on the row.
class PrzywolanieEkranTest : public StacjaPrzyFormie<PrzywolanieTest> {
protected:
    void SetUp() override
    {
        PrzywolanieTest::SetUp();
        // Group 1 is set before the form starts; the form is then switched to treatment mode with
        // a clock fixed at 10:01 today.
        rejestr().writeString(klucz_stacji, "Grupa", "1");
        ASSERT_NO_FATAL_FAILURE(uruchom_forme());
        forma->ustawienia.tryb = TrybStacji::zabiegi;
        forma->ustawienia.pracownik_timeout = 45;
        ustaw_id_stacji_lokalnej(QStringLiteral("0A-1B-2C-3D-4E-5F"));
        zegary::ustaw_lokalny([] { return QDateTime(QDate::currentDate(), QTime(10, 1)); });
        // The routes use the watched screen factory, so each screen opened by a card reaches
        // gdy_pokazany.
        zarejestruj_trasy_zabiegow(forma->ekrany, fabryka.pokaz());
    }
    void TearDown() override
    {
        zegary::ustaw_lokalny({});
        forma.reset();
        ustaw_id_stacji_lokalnej(QString());
        StacjaPrzyFormie::TearDown();
    }

    PodgladanyEkran<Tp_info> fabryka;
};

TEST_F(PrzywolanieEkranTest, TimeCellOpensTheNoticeForTheRow)
{
    const struct {
        const char* opis;
        int urzadzenie; // PowiadomienieID; -1 none
        int wiersz;     // treatment ID of the current row
        int kolumna;
        bool otwiera;
    } przypadki[] = {
        {"code and device", 1, 1, 0, true},
        {"another column", 1, 1, 2, false},
        {"row without a code", 1, 2, 0, false},
        {"no device", -1, 1, 0, false},
    };
    for (const auto& p : przypadki) {
        // Each case writes its device choice before the card opens the screen.
        rejestr().writeString(klucz_stacji, "PowiadomienieID", QString::number(p.urzadzenie));
        int otwarcia = 0;
        QString kod, naglowek;
        int id = 0, urz = 0;
        fabryka.gdy_pokazany = [&](Tp_info& e) {
            // The list is moved to the therapeutic row with the case's ID, because the click acts
            // on the current row; row 2 has no call-up code.
            ASSERT_TRUE(e.IBlista->locate("ZRODLO;ID", {"Z", p.wiersz}));
            // Watches for the dialog while the screen lives.
            auto* czujka = new QTimer(&e);
            czujka->setInterval(10);
            QObject::connect(czujka, &QTimer::timeout, [&, czujka] {
                // The dialog is modal, so the timer polls every 10 ms for it as the active modal
                // widget, records its fields, stops itself and clicks Image3 to leave.
                auto* d = qobject_cast<Twys_przyw*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                czujka->stop();
                ++otwarcia;
                kod = d->kod_ind->text();
                id = d->id_kur_zab;
                urz = d->urz_zew_id;
                naglowek = d->naglowek->text();
                emit d->Image3->clicked();
            });
            czujka->start();
            e.listaClickCell(1, p.kolumna);
            // Gives the watcher up to 50 ms of events after the click.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
        obsluz_karte(*forma, QStringLiteral("$$1"));
        ASSERT_EQ(fabryka.otwarcia, 1) << p.opis;
        fabryka.otwarcia = 0;
        EXPECT_EQ(otwarcia, p.otwiera ? 1 : 0) << p.opis;
        if (p.otwiera) {
            EXPECT_EQ(kod, "A12");
            EXPECT_EQ(id, 1);
            EXPECT_EQ(urz, 1);
            EXPECT_EQ(naglowek, QStringLiteral("ZAPRASZAMY OSOBĘ O IDENTYFIKATORZE "));
        }
    }
}

} // namespace
