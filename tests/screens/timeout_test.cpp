/*
 * Tests TTimeOut, the inactivity time-out a form owns, with a fake tick clock. The fixture builds
 * a shown form with a line edit and a component set to 60 s, a 10 s message period and a 3 s flash
 * period. uplyw advances the clock in 200 ms steps and calls tik after each one. The tests cover
 * the countdown in the caption, flashing, hiding at zero, which input restarts the count, holding
 * while hidden or covered, the OnTimeOut callback, a wrapped tick counter and running on the
 * component's own timer.
 */
#include "screens/TimeOut.h"
#include "data/zegary.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A form with a time-out of 60 s, driven by a fake tick clock.
class TimeOutTest : public ::testing::Test {
protected:
    quint32 teraz = 1000000;
    std::unique_ptr<QWidget> form;
    QLineEdit* pole = nullptr;
    TTimeOut* t = nullptr;

    void SetUp() override
    {
        zegary::ustaw_tick([this] { return teraz; });
        form = std::make_unique<QWidget>();
        form->setWindowTitle(QStringLiteral("Okno"));
        pole = new QLineEdit(form.get());
        t = new TTimeOut(form.get());
        t->TimeOut = 60;
        t->TimeOutMsg = 10;
        t->TimeOutFlash = 3;
        form->show();
        t->setEnabled(true);
    }
    void TearDown() override
    {
        // Destroying the form also deletes pole and t, its children, before the fake clock they
        // read is removed.
        form.reset();
        zegary::ustaw_tick({});
    }
    // Advances the clock in steps of the component's own timer.
    void uplyw(int ms)
    {
        // Whole 200 ms steps only: any remainder below 200 ms is dropped, so uplyw(50) advances
        // nothing.
        for (int i = 0; i < ms / 200; ++i) {
            teraz += 200;
            t->tik();
        }
    }
};

TEST_F(TimeOutTest, CountsDownInCaptionFlashesAndClosesAtZero)
{
    t->Caption = QStringLiteral("Zostało: ");
    int migniecia = 0;
    QObject::connect(t, &TTimeOut::miganie, [&] { ++migniecia; });

    // After 50 s, 10 s remain, equal to TimeOutMsg, and the caption is still untouched.
    uplyw(50000);
    EXPECT_EQ(t->pozostalo(), 10);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Okno"));
    // At 50.8 s, 9.2 s are left and pozostalo still reads 10, so it reports whole seconds rounded
    // up.
    uplyw(800);
    EXPECT_EQ(t->pozostalo(), 10);
    uplyw(200);
    // At 51 s the countdown is appended after a space in hh:mm:ss form, with Caption as its
    // prefix.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Okno Zostało: 00:00:09"));

    // A caption changed by its form becomes the new own part.
    form->setWindowTitle(QStringLiteral("Inne"));
    // 4 s later the caption is the form's new text followed by the countdown at 5 s, and no flash
    // has fired yet.
    uplyw(4000);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Inne Zostało: 00:00:05"));
    EXPECT_EQ(migniecia, 0);

    // 3 s more leave 2 s, which is inside the 3 s TimeOutFlash window, so miganie has fired.
    uplyw(3000); // 2 s left: flashing on every step
    EXPECT_GT(migniecia, 0);
    EXPECT_TRUE(form->isVisible());
    // At 60 s the form is hidden and the component disables itself.
    uplyw(2000);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(t->Enabled());
}

TEST_F(TimeOutTest, NoCountdownWithoutMessagePeriod)
{
    // With no message period the caption never changes. The form stays up at 59.8 s and is hidden
    // on the step that reaches 60 s.
    t->TimeOutMsg = 0;
    t->TimeOutFlash = 0;
    uplyw(59800);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Okno"));
    EXPECT_TRUE(form->isVisible());
    uplyw(200);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TimeOutTest, InputAnywhereInTheProgramRestartsTheCount)
{
    QWidget inne;
    inne.show();
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());

    struct Przypadek {
        const char* opis;
        std::function<void()> wejscie;
        bool restartuje;
    };
    const std::vector<Przypadek> przypadki = {
        {"key on the form", [&] { QTest::keyClick(pole, Qt::Key_A); }, true},
        {"key on another window", [&] { QTest::keyClick(&inne, Qt::Key_B); }, true},
        {"mouse move over another window",
         [&] {
             QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(&inne, &e);
         },
         true},
        {"mouse click", [&] { QTest::mouseClick(pole, Qt::LeftButton); }, true},
        {"wheel",
         [&] {
             QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
             QApplication::sendEvent(pole, &e);
         },
         true},
        {"repaint is no input", [&] { pole->repaint(); }, false},
        {"resize is no input", [&] { pole->resize(pole->width() + 1, pole->height()); }, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Re-enabling starts the count from full each time, so every case starts 30 s in with 30 s
        // left.
        t->setEnabled(true);
        uplyw(30000);
        ASSERT_EQ(t->pozostalo(), 30);
        p.wejscie();
        uplyw(200);
        // Keys and mouse on any window of the program, including a mouse move over another window,
        // restart the count to 60. Repaint and resize leave 30.
        EXPECT_EQ(t->pozostalo(), p.restartuje ? 60 : 30);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(TimeOutTest, StandsStillWhileHiddenCoveredOrBehindAnotherForm)
{
    // Declared outside the cases so both the uncover step and the end of each case can drop the
    // covering widget.
    std::unique_ptr<QWidget> zaslona;
    struct Przypadek {
        const char* opis;
        std::function<void()> zaslon;
        std::function<void()> odslon;
    };
    const std::vector<Przypadek> przypadki = {
        {"hidden", [&] { form->hide(); }, [&] { form->show(); }},
        {"covered by its own dialog",
         [&] {
             zaslona = std::make_unique<QDialog>(form.get());
             zaslona->show();
         },
         [&] { zaslona.reset(); }},
        {"another form in front",
         [&] {
             zaslona = std::make_unique<QWidget>();
             zaslona->show();
         },
         [&] {
             zaslona.reset();
         }},
        {"another form in front, then this one activated again",
         [&] {
             zaslona = std::make_unique<QWidget>();
             zaslona->show();
         },
         [&] {
             form->activateWindow();
             QApplication::setActiveWindow(form.get());
             form->raise();
             QEvent e(QEvent::WindowActivate);
             QApplication::sendEvent(form.get(), &e);
         }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        t->setEnabled(true);
        uplyw(20000);
        p.zaslon();
        // While hidden or covered, 120 s pass but the component stays enabled and reports the full
        // 60, so the 20 s counted earlier are dropped. After uncovering, 59.8 s leave 1.
        uplyw(120000);
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(t->pozostalo(), 60);
        p.odslon();
        uplyw(59800);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(t->pozostalo(), 1);
        // Restores a shown, uncovered form for the next case.
        zaslona.reset();
        form->show();
    }
}

TEST_F(TimeOutTest, OnTimeOutDecidesInsteadOfClosing)
{
    int wywolania = 0;
    t->OnTimeOut = [&] { ++wywolania; };
    // At 60 s OnTimeOut runs once instead of the form being hidden. The component disables itself,
    // so another 60 s call nothing.
    uplyw(60000);
    EXPECT_EQ(wywolania, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(t->Enabled());
    uplyw(60000);
    EXPECT_EQ(wywolania, 1);

    // Enabled again: a fresh count from zero.
    t->setEnabled(true);
    uplyw(59800);
    EXPECT_EQ(wywolania, 1);
    uplyw(200);
    EXPECT_EQ(wywolania, 2);
}

TEST_F(TimeOutTest, WrappedTickCounterRestartsTheCount)
{
    // Starts 10000 ms below the 32-bit maximum, so the 5000 ms below stay under it and leave 55 s.
    teraz = 0xFFFFFFFFu - 10000;
    t->setEnabled(true);
    uplyw(5000);
    EXPECT_EQ(t->pozostalo(), 55);
    // A reading lower than the last activity counts as activity: the count restarts at 60 and the
    // form stays shown.
    teraz = 100; // wrapped: an earlier reading than the last activity
    t->tik();
    EXPECT_EQ(t->pozostalo(), 60);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(TimeOutTest, RunsOnItsOwnTimer)
{
    // Without the fake clock the component goes by the real tick and its own timer. With a 60 ms
    // limit, the form should be hidden within the 5 s wait.
    zegary::ustaw_tick({});
    t->setEnabled(true);
    t->ustaw_limit_ms(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
}

} // namespace
