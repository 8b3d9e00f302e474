#pragma once

#include "canteen/ustawienia_stolowki.h"
#include "screens/ekran_karty.h"

#include <QChar>
#include <QString>
#include <functional>

class QTableWidget;
class QTimer;
class Tstol_info;
class Tstol_pok_info;

namespace widgets {
class ClickLabel;
}

// The canteen mode of a station: meal buttons, per-diet counts of planned, issued and
// remaining portions, patients' cards checked and recorded, whole rooms confirmed.
class Ttryb_stolowka : public TEkranKarty {
    Q_OBJECT
public:
    explicit Ttryb_stolowka(QWidget* parent = nullptr);
    ~Ttryb_stolowka() override;

    QChar aktywny_posilek = QLatin1Char('S');
    QString fs = QStringLiteral("23");
    int id_pracownika = -1; // the employee of the card that opened the screen

    // The canteen's settings, taken at every use: its route binds them to the station's
    // value, which the settings dialog refreshes when it saves. Unbound: the defaults.
    CzytnikUstawienStolowki ustawienia = [] { return UstawieniaStolowki{}; };

    widgets::ClickLabel* Image2; // close
    widgets::ClickLabel* Image1; // logo
    widgets::ClickLabel* wersja;
    QTableWidget* lista1; // per diet
    QTableWidget* lista;  // totals
    widgets::ClickLabel* pokoj;
    widgets::ClickLabel *sniadanie, *drugiesniadanie, *lunch, *obiad, *podwieczorek, *kolacja;
    QLabel* drugiesniadanielabel;
    QLabel* podwieczoreklabel;
    widgets::ClickLabel* usluga;
    QTimer* odswiez_liste;

    void FormShow();
    void ustaw_posilek(QChar posilek);
    void policz_posilki(QChar posilek);
    void wypelnij_liste(QChar posilek, int s1, int s2);
    void wpisz_ilosci(QTableWidget* siatka, int c, int r, const QString& kolor, qint64 b, qint64 s);
    void pokaz_kuracjusza(int id_kur);
    void pokojClick();
    void uslugaClick();
    void Image1DblClick();
    void wersjaDblClick();
    void Image2Click();

    // Runs a handler of a button or timer; a database error shows "Nieoczekiwany błąd!".
    void bezpiecznie(const std::function<void()>& f);

    // Whether a count is running now (a second one waits for it).
    bool liczy() const { return m_liczy; }

    // Routes joined from outside: the service sale, the station settings (after a
    // rights check) and remote support. Empty: the button does nothing.
    std::function<void()> sprzedaz_uslug;
    std::function<void()> ustawienia_stacji;
    std::function<void()> serwis_zdalny;
    // How the child windows are shown (tests look at them); default: modal with the
    // active card edit kept safe.
    std::function<int(Tstol_info&)> pokaz_info;
    std::function<int(Tstol_pok_info&)> pokaz_pokoj;

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    bool zatrzymuje_klawisze_listy() const override { return true; }
    QWidget* lista_kart() const override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void wyglad_przycisku(QChar kod, bool wybrany);
    void sprawdz_kuracjusza(int id_kur);
    bool m_liczy = false;
    bool m_ponownie = false;
    bool m_pokazany = false;
};
