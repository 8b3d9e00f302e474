/*
 * Declares the touch keyboard's key, a QAbstractButton that paints itself by its Obrazek kind.
 * Also declares the keyboard widget, which owns the list of keys, a one-shot Shift state and the
 * target widget. The target is held by QPointer, so it may be deleted while the keyboard lives;
 * until ustawCel sets one, only Shift does anything.
 */
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

// The notes window's touch keyboard: keys that draw themselves (grey gradient, rounded
// frames, line glyphs for the special keys) and type into their target widget.
class TMyKeyboardButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Obrazek { Tekst, Tab, Enter, WysokiEnter, Backspace, Shift, Gora, Dol, Lewo, Prawo, Brak };
    TMyKeyboardButton(const QString& napis, Obrazek obrazek, QWidget* rodzic = nullptr);
    Obrazek obrazek() const { return m_obrazek; }

    static void RysujTab(QPainter& p, int x, int y);
    static void RysujEnter(QPainter& p, int x, int y, int prawa = 40);
    static void RysujBackspace(QPainter& p, int x, int y);
    static void RysujShift(QPainter& p, int x, int y);
    static void RysujStrzalke(QPainter& p, const QRect& r, Obrazek kierunek);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Obrazek m_obrazek;
};

class KlawiaturaDotykowa : public QWidget {
    Q_OBJECT
public:
    explicit KlawiaturaDotykowa(QWidget* rodzic = nullptr);
    void ustawCel(QWidget* cel) { m_cel = cel; }
    bool shift() const { return m_shift; }
    QList<TMyKeyboardButton*> klawisze() const { return m_klawisze; }
    TMyKeyboardButton* klawisz(const QString& napis) const;

private:
    void nacisnij(TMyKeyboardButton* k);
    QPointer<QWidget> m_cel;
    bool m_shift = false;
    QList<TMyKeyboardButton*> m_klawisze;
};
