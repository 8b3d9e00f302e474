#pragma once

#include <QDialog>

#include "screens/ustawienia_stacji.h"
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TTimeOut;
class TsHTMLComboBox;
class TsCustomHTMLComboBox;

namespace widgets {
class ClickLabel;
class PictureCheckBox;
}

// The station settings dialog: every setting of the station, read from the settings
// store into the controls and written back on confirmation (whatever the mode), with the
// work-time clock bound to the station in the database. Results: 1 saved, 2 cancelled.
class Tust : public QDialog {
    Q_OBJECT
public:
    explicit Tust(QWidget* parent = nullptr);
    ~Tust() override;

    QLineEdit* komp_nazwa;
    // Check boxes are the touch screens' picture check boxes.
    widgets::PictureCheckBox *uruch, *wylacz, *mpz_, *kekr;
    TsCustomHTMLComboBox* com_rfid;
    QComboBox* rfid_com_szybkosc;
    QSpinBox *prac_timeout, *kur_timeout;
    widgets::ClickLabel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5;
    // Mode Z.
    QTabWidget* zabiegi;
    widgets::PictureCheckBox *sprczas, *blokprz, *nwpz_, *nwdu_, *nwnp_, *autuwag, *kzgz_;
    QSpinBox *czprzed, *czpo;
    QLineEdit* grupa;
    QComboBox *drukarka, *rodzaj;
    QRadioButton *drukuj_nie, *drukuj_auto, *drukuj_zadanie;
    TsCustomHTMLComboBox* telewizor;
    widgets::ClickLabel* test_przyw;
    // Mode S.
    QWidget* ustawieniastolowka;
    QComboBox *stolowka, *stolowka2;
    QSpinBox* wejscie;
    widgets::PictureCheckBox* innastol;
    QLineEdit* uslugi;
    QComboBox* rejestrsp;
    // Mode W.
    QWidget* ustawieniawejscia;
    QComboBox* brama;
    // Mode R.
    QWidget* ustawieniarcp;
    TsCustomHTMLComboBox* rcp_zegar_combo;
    QSpinBox* rcp_minut;

    widgets::ClickLabel* zatwierdz; // confirm
    widgets::ClickLabel* Image3;    // cancel
    TTimeOut* TimeOut1;

    // The printers offered (tests); null: the system's list.
    const QStringList* drukarki = nullptr;
    // The station's present settings (null: the defaults); the saved values go to
    // `zmien_ustawienia`, a refused choice to `komunikat` (the main screen's banner).
    const UstawieniaStacji* ustawienia = nullptr;
    std::function<void(const UstawieniaStacji&)> zmien_ustawienia;
    std::function<void(const QString& tekst, const QColor& kolor)> komunikat;

    void FormShow();
    void WczytajUstawienia();
    void ZapiszUstawienia();
    void UstawTryb(QChar litera);
    QChar wybrany_tryb() const;
    void OdswiezPortyCOM(const QString& nazwa);
    void WczytajUrzadzenia(int id);
    void WczytajZegary(int id);
    void WczytajRejestry();
    void WczytajStolowki();
    void zatwierdzClick();
    void test_przywClick();
    void Image3Click();

    // The services field's key filter: whether a typed character may reach the field.
    static bool uslugiKeyPress(char32_t znak);
    // The character a key gives (control characters for Ctrl and a letter, Backspace, Enter,
    // Escape, Ctrl+Backspace), or -1 for a key that gives none (arrows, Delete, Home...).
    static int znak_klawisza(const QKeyEvent& e);

    // Serial ports the system lists (tests may replace the source).
    static std::function<QStringList()> porty_systemu;
    static QStringList WczytajPortyCOM();

    static const QString SqlUrzadzenia, SqlZegary, SqlRejestry, SqlStolowki, SqlZegarZwolnij, SqlZegarPrzypisz,
        SqlUrzadzenie;

protected:
    bool eventFilter(QObject* obiekt, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ustaw_autostart(bool wlacz);
    bool m_pokazany = false;
};

namespace sql_teksty {
// Registers the dialog's statements with the statement catalogue.
void zarejestruj_ustawienia();
} // namespace sql_teksty
