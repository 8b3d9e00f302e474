#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

#include "widgets/picturecontainer.h"

class QLabel;
class QTabWidget;
class QTableWidget;
class TTimeOut;
class TsAddictRichEdit;
class KlawiaturaDotykowa;
class Tp_info;

namespace fb {
class Dataset;
class Transaction;
}
namespace widgets {
class ClickLabel;
class HtmlLabel;
}

// The notes window of one treatment: the patient's day plan, the notes for the
// performer, and the performer's own note with the adverse-event flag, written to the
// database when the window closes (close button, F10, Esc or the time-out alike).
class Tinfo_wyk : public QDialog {
    Q_OBJECT
public:
    explicit Tinfo_wyk(QWidget* parent = nullptr);
    ~Tinfo_wyk() override;

    // Set by the caller before exec().
    bool wysoki_kontrast = false;
    QString typ_k;
    int id_kur = 0;
    QDate dt1;
    int id_kur_zab = -1;

    widgets::HtmlLabel* HTMLabel1; // photo
    QLabel* imienazwisko;
    widgets::HtmlLabel* dane;      // details
    QTabWidget* pc1;
    QWidget* plandnia;
    QWidget* udw;
    QWidget* uw_do_wyk;
    QTableWidget* AdvStringGrid1;
    QLabel* uwagi;
    widgets::ClickLabel *p8, *p10, *p12;
    TsAddictRichEdit* uwagi_do_wyk;
    widgets::HtmlLabel* zdarz_niep;
    widgets::ClickLabel *pdw_8, *pdw_10, *pdw_12;
    KlawiaturaDotykowa* klawiatura;
    widgets::ClickLabel* Image4; // next page
    widgets::ClickLabel* Image1; // previous page
    widgets::ClickLabel* Image3; // close
    TTimeOut* TimeOut1;
    // The window's own pictures (check box); the photo comes from the caller's container.
    widgets::PictureContainer obrazki;

    std::unique_ptr<fb::Transaction> IBTr1;
    fb::Dataset* IBPlanDnia;

    void FormShow();
    void UstawKolory();
    void UstawCzcionke();
    // Saves a changed note, then closes with result 1.
    void Image3Click();
    void Image4Click();
    void Image1Click();
    void zdarz_niepClick();
    // Every way of closing stores the chosen font sizes.
    void done(int r) override;
    bool zdarzenie_niepozadane() const;
    // Chosen font sizes (8, 10 or 12) of the notes and of the performer's note.
    int rozmiar_uwag() const { return m_rozmiarUwag; }
    int rozmiar_uwag_do_wyk() const { return m_rozmiarDoWyk; }
    void wybierz_rozmiar_uwag(int punkty);
    void wybierz_rozmiar_do_wyk(int punkty);

    // The statements of the window.
    static const QString SqlPlanDnia;
    static const QString SqlZwrocOpis;
    static const QString SqlDodajOpis;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Centres the window on its screen (the caller's), at the size it has.
    void wysrodkuj();
    // Lets the details label take the height its text needs at its width.
    void pokaz_cale_dane();
    void WczytajPlan();
    void WczytajOpis();
    // Writes the note in a transaction of its own; false with the server's message.
    bool ZapiszOpis(const QString& opis, QString& blad);
    void FormClose();
    void oznacz_rozmiar(const QList<widgets::ClickLabel*>& wiersz, int punkty);

    std::unique_ptr<fb::Dataset> m_plan;
    QString opis_bylo;
    QChar zd_niep = QLatin1Char('N');
    int m_rozmiarUwag = 10;
    int m_rozmiarDoWyk = 10;
    bool m_pokazany = false;
    bool m_zamykany = false;
    bool m_zamkniety = false;
};

// Opens the notes window on the located record of the screen's day list (its details
// panel built from the record), modally; the window is freed afterwards.
void pokaz_info_wyk(Tp_info& ekran, fb::Dataset& ds);

// The window's statements, for the test that prepares them.
QList<QString> teksty_info_wyk();
