#include "platform/timezone.h"
#include "support/envguard.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <ctime>

namespace {

// Unset, the zone file is named once; a zone the machine's owner chose is left alone.
TEST(StrefaCzasu, NamesTheZoneFileOnlyWhenNoZoneIsChosen)
{
    struct Przypadek {
        QByteArray przed, po;
    } przypadki[] = {
        {QByteArray(), ":/etc/localtime"},
        {"Europe/Warsaw", "Europe/Warsaw"},
        {"", ""},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.przed.isNull() ? "(unset)" : p.przed.constData());
        EnvGuard tz("TZ", p.przed);
        platform::pinLocalTimeZone();
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ"));
        EXPECT_EQ(qgetenv("TZ"), p.po);
    }
    tzset();
}

// The pinned zone is the machine's own: local date-times do not move.
TEST(StrefaCzasu, PinnedZoneKeepsTheMachinesClock)
{
    EnvGuard tz("TZ", QByteArray());
    tzset();
    const QDateTime zima(QDate(2026, 1, 15), QTime(12, 0)), lato(QDate(2026, 7, 15), QTime(12, 0));
    const qint64 a = zima.toMSecsSinceEpoch(), b = lato.toMSecsSinceEpoch();
    platform::pinLocalTimeZone();
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).toMSecsSinceEpoch(), a);
    EXPECT_EQ(QDateTime(QDate(2026, 7, 15), QTime(12, 0)).toMSecsSinceEpoch(), b);
    tzset();
}

} // namespace
