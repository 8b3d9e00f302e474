/*
 * Builds the treatment screen's frameless day picker: a Polish, Monday-first calendar with today
 * shown in purple, above accept and cancel labels. wybierz_dzien opens it on the screen's day and
 * passes an accepted day back to the screen.
 */
#include "treatment/data_zmiana_.h"

#include "screens/ekran_karty.h"
#include "data/zegary.h"
#include "treatment/prac_info.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QVBoxLayout>

Tdata_zmiana::Tdata_zmiana(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("data_zmiana"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(827, 500);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kolor_z_bgr(0xF0CAA6)); // sky blue
    setPalette(p);
    auto* glowny = new QVBoxLayout(this);
    cv = new QCalendarWidget(this);
    cv->setObjectName(QStringLiteral("cv"));
    // Polish month and day names whatever the machine's locale.
    cv->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    cv->setFirstDayOfWeek(Qt::Monday);
    QTextCharFormat dzis;
    dzis.setForeground(QColor(0x80, 0x00, 0x80));
    cv->setDateTextFormat(zegary::lokalny().date(), dzis);
    cv->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView{selection-background-color:red;}"));
    glowny->addWidget(cv, 1);
    auto* przyciski = new QHBoxLayout;
    Image4 = new widgets::ClickLabel(QStringLiteral("✔"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image3 = new widgets::ClickLabel(QStringLiteral("✕"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    for (auto* b : {Image4, Image3}) {
        b->setAlignment(Qt::AlignCenter);
        b->setMinimumSize(80, 60);
        przyciski->addWidget(b);
    }
    glowny->addLayout(przyciski);
    connect(Image4, &widgets::ClickLabel::clicked, this, &Tdata_zmiana::Image4Click);
    // Activating a day on the calendar accepts, just as the ✔ label does.
    connect(cv, &QCalendarWidget::activated, this, [this] { Image4Click(); });
    // Cancel ends with 2, the same result reject gives, so only Image4Click yields 1.
    connect(Image3, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    // FormCreate: today's local date.
    cv->setSelectedDate(zegary::lokalny().date());
}

void Tdata_zmiana::Image4Click()
{
    // Without a valid selected date the dialog stays open.
    if (cv->selectedDate().isValid())
        done(1);
}

void wybierz_dzien(Tp_info& ekran)
{
    Tdata_zmiana okno(&ekran);
    // Replaces the constructor's preselected today with the day the screen shows.
    okno.cv->setSelectedDate(ekran.dzien_tag);
    // Any result other than 1 leaves the screen's day unchanged.
    if (pokaz_podrzedny(okno) == 1)
        ekran.zmien_dzien(okno.cv->selectedDate());
}
