#pragma once

#include <QDialog>
#include <QString>

class QColor;
class QLabel;
class QProgressBar;
class QShowEvent;

// A window of the work-time clock over its screen: frameless, modal, of a fixed size and
// filled with its palette's colour; centred on its screen when it is first shown, which
// starts its countdown. No key closes it.
class OknoRcp : public QDialog {
    Q_OBJECT
public:
    void reject() override {}

protected:
    OknoRcp(const QString& nazwa, const QSize& rozmiar, QWidget* parent);

    // The window's first own show, after it is centred.
    virtual void pokazane() = 0;
    void showEvent(QShowEvent* e) override;

    // The title: bold, 35 pixels, white.
    static void styl_tytulu(QLabel* l);
    // The countdown bar, 16 pixels high, without text.
    QProgressBar* nowy_pasek();
    // The bar's colours: `kolor` running out on white.
    static QString styl_paska(const QColor& kolor);

private:
    bool m_pokazany = false;
};
