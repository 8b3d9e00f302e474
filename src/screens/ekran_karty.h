#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QTimer;

namespace widgets {
class ClickLabel;
}

// The banner's colours.
QColor kolor_bledu();   // red
QColor kolor_sukcesu(); // green, also "please wait"
QColor kolor_zachety(); // lime behind the prompt

// The one base of every screen that reads cards: the hidden card edit, key routing
// into it, the banner with its revert timer, the server-time clock and the care of
// DM1->AktywnyEdit. Modal screens run with exec() (1 = OK, 2 = cancel); Esc and
// default buttons do nothing unless the screen asks for them.
class TEkranKarty : public QDialog {
    Q_OBJECT
public:
    // wielkie_litery: the card edit turns what it receives into upper case.
    explicit TEkranKarty(QWidget* parent = nullptr, bool wielkie_litery = true);
    ~TEkranKarty() override;

    QLineEdit* Edit1;          // hidden card edit, above the visible area
    QLabel* Tresc;             // banner; the screen places it in its layout
    widgets::ClickLabel* Czas; // clock line; the screen places it in its layout
    QTimer* Komunikat_t;       // banner revert
    QTimer* Zegarek;           // clock, 500 ms

    // The banner shows the text in white on the colour; the prompt returns
    // czas_komunikatu_ms() after the last call.
    void Komunikat(const QString& aTresc, const QColor& color);
    // Logs the cause, shows "Nieoczekiwany błąd!" and empties the card edit so the
    // next card does not land behind the failed code.
    void NieoczekiwanyBlad(const QString& do_logu = {});
    void Komunikat_tTimer();
    virtual void ZegarekTimer();

    // Handles the card edit's text as an Enter does (also for the on-screen keyboard).
    void przyjmij_kod();
    // The card edit becomes the active card edit (when the data module exists).
    void ustaw_aktywny_edit();

    // Esc rejects (result 2) and Enter fires a default button only when asked.
    void zezwol_escape(bool tak) { m_escape = tak; }
    void zezwol_domyslny_przycisk(bool tak) { m_domyslny = tak; }

    // Cancel is result 2, as every caller of a screen expects.
    void reject() override { done(2); }
    // A screen covers its display when shown, with or without a window manager.
    void setVisible(bool visible) override;

protected:
    // What the screen does with a code read on Enter (already upper case where it is).
    virtual void kartaWczytana(const QString& kod);
    virtual QString zacheta() const;
    virtual int czas_komunikatu_ms() const { return 3000; }
    virtual QString tekst_zegara() const;
    // Screens with a list grid keep keys 32 to 40 out of the card edit ...
    virtual bool zatrzymuje_klawisze_listy() const { return false; }
    // ... and, when this gives a widget, send page and arrow keys to it.
    virtual QWidget* lista_kart() const { return nullptr; }
    // Most screens empty the card edit when it gets the focus.
    virtual bool czysc_przy_wejsciu() const { return true; }

    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool przekieruj_klawisz(QWidget* odbiorca, QKeyEvent* e);

    bool m_escape = false;
    bool m_domyslny = false;
    bool m_w_toku = false; // a card is being handled (its screens may run nested event loops)
};

// Inside a request: DM1->AktywnyEdit is null (the serial reader stays silent) and,
// at the end, the screen's own edit again while the screen is still shown.
class ZajetyEkran {
public:
    explicit ZajetyEkran(TEkranKarty& ekran);
    ~ZajetyEkran();
    ZajetyEkran(const ZajetyEkran&) = delete;
    ZajetyEkran& operator=(const ZajetyEkran&) = delete;

private:
    QPointer<TEkranKarty> m_ekran;
};

// Around a child screen or dialog: DM1->AktywnyEdit is null until the child sets its
// own, and afterwards the saved edit again, or null when that edit is gone.
class EkranPodrzedny {
public:
    EkranPodrzedny();
    ~EkranPodrzedny();
    EkranPodrzedny(const EkranPodrzedny&) = delete;
    EkranPodrzedny& operator=(const EkranPodrzedny&) = delete;

private:
    QPointer<QLineEdit> m_zapisany;
};

// Shows a child modally with the active card edit kept safe; returns its result.
int pokaz_podrzedny(QDialog& okno);
