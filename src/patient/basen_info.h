#pragma once

#include "screens/ekran_karty.h"
#include "screens/ekrany.h"

#include <QDateTime>
#include <QTime>
#include <functional>

#include "fb/decimal.h"

class QLabel;
class TTimeOut;

namespace widgets {
class ClickLabel;
}

// One pool ticket as the tariff query gives it; NULLs (no tariff row) are zero.
struct DaneBasenu {
    QDateTime st;          // start of the ticket's time
    QTime zaplacono_za;    // time paid for
    QDateTime godzina;     // the server's present time
    QTime czas1;           // first tariff period of today's weekday
    fb::Decimal zl1;       // its price
    fb::Decimal oplata;    // charge per minute over, times the ticket's multiplier
};

// What the screen shows for a ticket.
struct WynikBasenu {
    qint64 roznica_s = 0;  // end of the paid time minus now, whole seconds
    bool przekroczony = false;
    QString pozostalo;     // |difference| in the short time format
    qint64 minuty_ponad = 0;
    fb::Decimal doplata;   // minuty_ponad * oplata
    bool pokaz_doplate = false;
};

// Whole seconds, so that an exact minute boundary always falls on the same side.
WynikBasenu policz_basen(const DaneBasenu& d);

// Money in the Polish format: "1 234,50 zł", rounded to grosze.
QString kwota_pl(const fb::Decimal& kwota);

// Pool ticket screen: time started, time left or overrun and the surcharge due.
class Tb_info : public TEkranKarty {
    Q_OBJECT
public:
    explicit Tb_info(QWidget* parent = nullptr);

    int id = -1;              // BASEN_MINUTOWY.ID
    TTimeOut* TimeOut1;
    widgets::ClickLabel* Image2; // close
    QLabel* Label2;
    QLabel* start;
    QLabel* Label3;
    QLabel* pozostalo;
    QLabel* dozaplaty;

    // Replaces the query's GODZINA (tests put "now" on an exact boundary).
    std::function<QDateTime()> zastap_godzine;

    void PokazBasen();
    void Image2Click();

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
