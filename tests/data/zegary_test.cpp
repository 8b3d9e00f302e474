/*
 * Checks the real millisecond tick, and that injected tick and local-time sources take over until
 * cleared with an empty function.
 */
#include "data/zegary.h"

#include <QThread>
#include <gtest/gtest.h>

TEST(Zegary, RealTickAdvancesWithTime)
{
    const quint32 a = zegary::tick();
    QThread::msleep(30);
    const quint32 b = zegary::tick();
    // The quint32 subtraction keeps the gap correct across a wrap; 30 ms of sleep must read
    // between 25 and 5000.
    EXPECT_GE(quint32(b - a), 25u);
    EXPECT_LT(quint32(b - a), 5000u);
}

TEST(Zegary, InjectedClocksReplaceTheRealOnesUntilCleared)
{
    zegary::ustaw_tick([] { return 42u; });
    const QDateTime chwila(QDate(2026, 12, 10), QTime(8, 0));
    zegary::ustaw_lokalny([&] { return chwila; });
    EXPECT_EQ(zegary::tick(), 42u);
    EXPECT_EQ(zegary::lokalny(), chwila);
    zegary::ustaw_tick({});
    zegary::ustaw_lokalny({});
    EXPECT_NE(zegary::lokalny(), chwila);
}
