#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "remote/urzadzenia_zewnetrzne.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class Tp_info;

namespace widgets {
class ClickLabel;
class PictureCheckBox;
}

// Calls the next patient in on the waiting-room display device: the header text, the
// patient's call-up code (or the codes of everybody booked into the same slot) and the
// room's description, with a delay, a display time, a sound signal and reading aloud.
// Result 1 after a notice was sent, 2 after closing.
class Twys_przyw : public QDialog {
    Q_OBJECT
public:
    explicit Twys_przyw(QWidget* parent = nullptr);

    // Set by the caller before showing.
    QString kod_przyw;
    int id_kur_zab = -1;
    int urz_zew_id = -1;

    QLabel* status;           // "OK" or "blad" picture; a click re-checks with messages
    widgets::PictureCheckBox* dzwiek; // "odtwarzaj dźwięk"
    widgets::PictureCheckBox* kom;    // "czytaj komunikat"
    QLineEdit* naglowek;      // "Tekst przed:"
    widgets::ClickLabel* zapisz_naglowek;
    QLineEdit* dod_opis;      // "Tekst po:"
    widgets::ClickLabel *opoz0, *opoz5, *opoz30, *opoz1m, *opoz2m, *opoz5m;
    widgets::ClickLabel *wysw5, *wysw30, *wysw1m, *wysw2m, *wysw5m;
    QTabWidget* pc1;
    QWidget* tab_indyw;
    QWidget* tab_grup;
    QLabel* kod_ind;
    QList<widgets::ClickLabel*> kody; // kod1 .. kod15
    widgets::ClickLabel* zatwierdz;
    widgets::ClickLabel* Image1; // stop the notice
    widgets::ClickLabel* Image3; // close
    QWidget* klawiatura;

    // Loads the treatment row, the header texts and the group codes, checks the device
    // silently and presets the choices. Database errors are thrown to the caller.
    void FormShow();
    // Checks the configured device; with `komunikaty` every outcome is shown.
    void SprawdzUrzadzenie(bool komunikaty);
    void WczytajKodyGrupy();
    void zatwierdzClick();
    void Image1Click();
    void zapisz_naglowekClick();
    void statusClick();

    // The notice as it would be sent now; empty when a group page has no chosen code.
    QString polecenie_komunikatu() const;
    QString ListaKodow() const;       // the display list
    QString ListaKodowCzytana() const; // the reading list
    QString CzasOpoznienia() const;
    QString PobierzCzasWyswietlania() const;
    QString PodstawZwroty(const QString& tekst) const;
    bool KodZaznaczony(int i) const; // 0-based
    bool grupowo() const;
    void wybierz_opoznienie(widgets::ClickLabel* panel);
    void wybierz_czas(widgets::ClickLabel* panel);

    bool konfiguracja_poprawna() const { return konf_poprawna; }
    const TUrzadzenie& urzadzenie() const { return FDev; }
    QString obraz_statusu() const { return m_obraz; }
    QChar plec() const { return plec_os.isEmpty() ? QChar() : plec_os.front(); }
    int grupa_zabiegowa() const { return id_zab; }

    void reject() override { done(2); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Esc does not close: the dialog ends by a sent notice or its close button.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pc1Changing(int nowa);
    void pokaz_status(const QString& nazwa);
    void pokoloruj_opoznienia();
    void pokoloruj_czasy();

    QString czyt_ind;
    QString czyt_grp;
    QString plec_os;
    int id_zab = -1;
    bool konf_poprawna = false;
    TUrzadzenie FDev;
    widgets::ClickLabel* m_opoznienie = nullptr;
    widgets::ClickLabel* m_czas = nullptr;
    int m_strona = 0;
    QString m_obraz;
    QLineEdit* m_cel = nullptr; // the edit the touch keyboard types into
};

// Each letter A-Z of the code followed by "&", for a device reading it aloud.
QString Literuj(const QString& kod);

// Opens the dialog for a treatment of the screen's current list row.
int przywolaj_kuracjusza(int urz_zew_id, const QString& kod_przyw, int id_kur_zab, QWidget* rodzic);

namespace sql_przywolania {
extern const QString Zabieg;      // the treatment's room description, header group and PESEL
extern const QString KodyGrupy;   // call-up codes of the same slot
extern const QString Urzadzenie;  // the configured device
} // namespace sql_przywolania

namespace sql_teksty {
// Registers the call-up notices' texts with the statement catalogue.
void zarejestruj_przywolania();
} // namespace sql_teksty
