#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class TTimeOut;

// The on-screen keyboard: a card code or any text typed without a physical keyboard.
// Modal results: 1 = OK (button, "Enter ↵", F10, Enter), 2 = cancel (button, Esc, time-out).
class Tklawiat : public QDialog {
    Q_OBJECT
public:
    explicit Tklawiat(QWidget* parent = nullptr);

    bool haslo = false; // masked entry
    bool shift = false;
    bool caps = false;
    bool alt = false;

    QLineEdit* tekst;
    QPushButton* Image4; // OK
    QPushButton* Image3; // cancel
    QList<QPushButton*> znaki; // the 47 character keys, top row first
    QPushButton* btnbkp;
    QPushButton* btnspac;
    QPushButton* btntab;
    QPushButton* btnenter;
    QPushButton* btncaps;
    QPushButton* btnlshift;
    QPushButton* btnshift;
    QPushButton* btnalt;
    QPushButton* btnlalt;
    QPushButton* btnwyczysc;
    TTimeOut* TimeOut1;

    // The key of that object name ("btna", "btn1", "btnbkp", ...), or null.
    QPushButton* klawisz(const QString& nazwa) const;
    void Image4Click();
    void Image3Click();
    void ustaw_czas_oczekiwania(int ms); // 180 s by default; tests shorten it

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Znak {
        QPushButton* przycisk;
        QChar zwykly, z_shift, polski; // polski is null for keys without a Polish letter
        bool litera;
    };
    QList<Znak> m_znaki;

    void dopisz(const QString& s);
    void po_klawiszu();
    void odswiez();
    bool obsluz_klawisz(int klawisz);
};

// The typed text, or an empty text when cancelled. The active card edit is the
// caller's again afterwards.
QString klawiatura_ekranowa(bool haslo);
// True and the text when confirmed; false and an empty `tekst` when cancelled.
bool klawiatura_ekranowa(bool haslo, QString& tekst);

// Replaces the keyboard (tests, unattended runs): returns true and sets the text to
// confirm; an empty function restores the keyboard.
using ZastepstwoKlawiatury = std::function<bool(bool haslo, QString& tekst)>;
void ustaw_zastepstwo_klawiatury(ZastepstwoKlawiatury zastepstwo);
