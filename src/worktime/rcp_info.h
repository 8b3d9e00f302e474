#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPainter;
class QWidget;
class TDBAdvStringGrid;
class TTimeOut;
class Tr_wiad;
class Tr_zapis;

namespace fb {
class Dataset;
}

namespace widgets {
class ClickLabel;
class MonthView;
}

// The codes whose buttons are bright after the last event (the events expected next).
QString jasne_przyciski(const QString& ostatnie_zdarzenie);
// The event list's texts of one event.
QString tekst_kiedy(const QDateTime& kiedy);
QString tekst_rodzaju(const QString& io);
// Month and day as the name-day table keys them: a one-digit number gets a trailing space.
QString klucz_imienin(int liczba);

// The work-time clock screen of one employee: name, position, name days, the last
// seven events, the month calendar and the event buttons. Result 1 when an event
// was recorded, 2 on cancel or time-out. It reads no cards while shown.
class Tr_info : public QDialog {
    Q_OBJECT
public:
    explicit Tr_info(QWidget* parent = nullptr);
    ~Tr_info() override;

    // What the station gives the screen.
    int r_info_id_pracownika = -1;
    int rcp_zegar = -1;
    int rcp_minut = 0;
    std::function<QDateTime()> czas; // the server's time

    QString swieta; // the shown month's company days off, "|1|11|"

    QWidget* PanelKuracjusz;
    QLabel* nazwisko;
    QLabel* stanowisko;
    QWidget* PanelPotw;
    widgets::ClickLabel *rozpoczecie, *rozpoczecie_blade;
    widgets::ClickLabel *wyjscie_ob, *wyjscie_ob_blade;
    widgets::ClickLabel *wyjscie_s, *wyjscie_s_blade;
    widgets::ClickLabel *wyjscie_p, *wyjscie_p_blade;
    widgets::ClickLabel *zakonczenie, *zakonczenie_blade;
    widgets::ClickLabel *wejscie_ob, *wejscie_ob_blade;
    widgets::ClickLabel *powrot, *powrot_blade;
    widgets::ClickLabel* anulacja;
    TDBAdvStringGrid* lista;
    widgets::MonthView* kal;
    QLabel* imieniny;
    TTimeOut* TimeOut1;

    fb::Dataset* IBZdarzenia;
    fb::Dataset* IBCzasPracy;

    // Loads the employee, the events, the calendar and the name days; database errors
    // leave by exception (the card request handles them).
    void FormShow();
    void WczytajPracownika();
    void PokazImieniny();
    void PokazPrzyciski(const QString& kod);
    void PokazWiadomosc();
    bool RejestrujZdarzenie(const QString& kod);

    QString DniWolneMiesiaca(const QDate& data);
    void kalDateChange(const QDate& poprzednia, const QDate& nowa);
    void kalDayDraw(QPainter& p, const QRect& r, const QDate& dzien);
    void IBCzasPracyAfterOpen();
    // The days off and the items of the calendar's month, loaded again.
    void WczytajMiesiac();

    void anulacjaClick();

    // How the child windows are shown (tests replace it to look at them); default: exec().
    std::function<int(Tr_wiad&)> pokaz_wiadomosc;
    std::function<int(Tr_zapis&)> pokaz_zapis;

    // The last event code found by WczytajPracownika ("X": none).
    QString ostatnie_zdarzenie() const { return m_ostatni; }

    // A shown screen covers its whole screen, the panel centred on it.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void zdarzenie(const QString& kod, bool z_wiadomoscia);

    std::unique_ptr<fb::Dataset> m_zdarzenia, m_czas_pracy;
    QString m_ostatni = QStringLiteral("X");
    bool m_laduje = false;
    bool m_zamyka = false;
};
