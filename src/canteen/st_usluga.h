#pragma once

#include "screens/ekran_karty.h"
#include "widgets/picturecontainer.h"

#include <QChar>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "fb/decimal.h"

class QLabel;
class TDBAdvStringGrid;
class TUnikat;

namespace fb {
class Dataset;
class Transaction;
} // namespace fb

namespace platform {
class SettingsStore;
}

namespace widgets {
class ClickLabel;
}

// The station's settings of the service sale, as the settings store holds them.
struct UstawieniaSprzedazy {
    QString uslugi_dostepne = QStringLiteral("-1"); // service IDs as typed in the settings
    QString seria = QStringLiteral("-1");           // the sales register of each sale
};

// StolowkaDostepneUslugi and StolowkaPrefixSprzedazy of the station's key, "-1" each by default.
UstawieniaSprzedazy czytaj_ustawienia_sprzedazy(const platform::SettingsStore& magazyn);
UstawieniaSprzedazy czytaj_ustawienia_sprzedazy();

// The service IDs of the setting as an SQL list of integers: "4301, 4302" gives "4301,4302";
// anything that is not an integer is left out, and "-1" stands for an empty list.
QString lista_uslug(const QString& wpisane);

// Shows the service sale modally for the employee open in DM1->IBPracownik, on DM1's open
// connection, with the opener's settings dialog and remote support; returns the modal result.
int pokaz_sprzedaz_uslug(const UstawieniaSprzedazy& ustawienia, std::function<void()> ustawienia_stacji = {},
                         std::function<void()> serwis_zdalny = {});

// One service as the sale reads it.
struct DaneUslugi {
    int id = -1;
    QString nazwa, numer, vat_opis, pkwiu, konto_ksiegowe, konto_vatu, modyfikacja_ceny, jm;
    int vat = 0;           // 0 when null
    int id_grupowania = 0; // 0 when null
    fb::Decimal cena{0, 2};
    QChar rodzaj = QLatin1Char('U');
    fb::Decimal ilosc{0, 4}; // 0 when null
};

// The canteen's sale of services into the patient's basket: the services the station sells
// with what the stock allows, the patient whose card was read, and one unit of a service
// added to that patient's basket after a question.
class Tst_usluga : public TEkranKarty {
    Q_OBJECT
public:
    explicit Tst_usluga(const UstawieniaSprzedazy& ustawienia, QWidget* parent = nullptr);
    ~Tst_usluga() override;

    QString uslugi_dostepne;
    QString seria;
    QString id_stacji; // the basket row's KOMPUTER when not blank

    // Read committed, record versions, no wait, read-write; from showing to freeing.
    std::unique_ptr<fb::Transaction> IBTransaction1;
    std::unique_ptr<fb::Dataset> IBKuracjusz;
    std::unique_ptr<fb::Dataset> IBUslugi;
    std::unique_ptr<fb::Dataset> IBPozPow;

    widgets::ClickLabel* Image2; // closes
    widgets::ClickLabel* Image1; // logo: the settings
    widgets::ClickLabel* wersja;
    widgets::ClickLabel* Image7; // up
    widgets::ClickLabel* Image8; // down
    QLabel* zdjecie;
    QLabel* nazwiskoimie;
    QLabel* nrpokoju_label;
    QLabel* obiekt_label;
    QLabel* pobyt_label;
    QLabel* dieta_label;
    QLabel* nrstolika_label;
    QLabel* nrpokoju;
    QLabel* obiekt;
    QLabel* pobyt;
    QLabel* dieta;
    QLabel* nrstolika;
    TDBAdvStringGrid* lista_u = nullptr;
    widgets::PictureContainer ImageList1; // 34 x 34: 0 the add icon, 2 no stock quantity

    void WczytajUslugi();
    void pokaz_kuracjusza(int id_kur);
    static QString KolorUslugi(QChar rodzaj, bool ilosc_null, const fb::Decimal& ilosc);
    static QString IloscTekst(bool ilosc_null, const fb::Decimal& ilosc);
    void lista_uClickCell(int row, int col);
    void Image1DblClick();
    void Image2Click();

    // The sale of one unit of the service in the grid's row; false: nothing of it stays and
    // komunikat says why.
    bool DodajUsluge(int row, QString& komunikat);
    bool DodajDoKoszyka(const DaneUslugi& usluga, int id_kuracjusza, int& nowe_id);
    bool DodajPozycjePowiazane(int id_koszyka, int id_uslugi, const QString& nazwa, QString& komunikat);

    // The station's clock (local time, not the server's); tests set it.
    std::function<QDateTime()> zegar_lokalny;
    // Runs after the first reading of the basket limit, before the patient is locked
    // (tests let another station sell meanwhile).
    std::function<void()> po_odczycie_limitu;
    // Runs once the basket row is written (tests take the connection away there).
    std::function<void()> po_wierszu_koszyka;

    // Starts remote support (double click on the version label) and opens the settings
    // dialog (the logo, with the rights); the opener supplies them.
    std::function<void()> serwis_zdalny;
    std::function<void()> ustawienia_stacji;

    // The shown patient: ID (-1 when none) and whether archived.
    int id_kuracjusza() const;
    bool kuracjusz_archiwalny() const;

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    int czas_komunikatu_ms() const override { return 1500; }
    QString tekst_zegara() const override;
    bool zatrzymuje_klawisze_listy() const override { return true; }
    QWidget* lista_kart() const override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // "Proszę czekać ..." on the banner, drawn before the database work that follows.
    void prosze_czekac();
    void czysc_kuracjusza();
    void pokaz_zdjecie(const QByteArray& jpeg);
    bool odczytaj_usluge(int id, DaneUslugi& u);
    void wycofaj();
    bool polaczenie_zerwane();
    QImage m_bz;
};
