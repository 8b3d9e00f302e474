/*
 * Checks that Tdata_zmiana's calendar shows Polish month and weekday names while the process
 * default locale is English. It finds Qt's inner month button and day table by object name.
 */
#include "treatment/data_zmiana_.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The day picker speaks Polish even on a machine whose locale is English.
TEST(DataZmiana, MonthAndWeekdayNamesArePolishWhateverTheMachineLocale)
{
    // The previous default locale is kept and restored at the end so that later tests are
    // unaffected.
    const QLocale poprzedni;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        // The window lives in its own block, so it is destroyed before the locale is restored.
        Tdata_zmiana okno;
        okno.cv->setCurrentPage(2026, 12);
        okno.show();
        auto* miesiac = okno.cv->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(miesiac, nullptr);
        EXPECT_EQ(miesiac->text().toLower(), QStringLiteral("grudzień"));
        auto* tabela = okno.cv->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(tabela, nullptr);
        // The first column is Monday, in Polish.
        const QString pierwszy = tabela->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString z_modelu = tabela->model()->data(tabela->model()->index(0, 1)).toString();
        // Weekday names may sit in the header or in the model's first row, so either one starting
        // with "pon" passes.
        EXPECT_TRUE(z_modelu.startsWith(QStringLiteral("pon"), Qt::CaseInsensitive) ||
                    pierwszy.startsWith(QStringLiteral("pon"), Qt::CaseInsensitive))
            << z_modelu.toStdString() << " / " << pierwszy.toStdString();
    }
    QLocale::setDefault(poprzedni);
}

} // namespace
