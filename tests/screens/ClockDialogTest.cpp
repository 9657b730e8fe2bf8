// The clock dialog on a fake clock: the step table of the six fields, the
// first step freezing them, the moment a set names (a day past the month's
// end carrying over) given to the clock in one call, a refused set reported
// once, a set far ahead asked for once, and the engine told of the new clock.

#include "platform/FormTimer.h"
#include "platform/RtError.h"
#include "platform/Values.h"
#include "platform/WallClock.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/PanelClass.h"
#include "program/screens/system/ClockFields.h"
#include "program/screens/system/MenuDialog.h"
#include "program/screens/system/dlgMenuSystem.h"
#include "program/screens/system/dlgSysTime.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/VirtualClock.h"
#include "tests/screens/ScreensFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <vector>

namespace {

using testing_support::ModalAnswers;

using plat::DateTime;

// Tests the clock dialog and its field helpers against a FakeClock that moves only when a test
// advances it and records every set, refused ones included. The ClockFields tests cover three pure
// functions: the step table, the composing of six field values into one moment, and the
// more-than-a-day-ahead rule. The dialog tests install the fake clock as the dialog's wall clock
// in SetUp. They drive the step and Set buttons with real mouse clicks, fire the update timer by
// hand one second at a time, and check what reaches the clock, the reports and the polling engine.
DateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return DateTime::fromDate(QDate(y, mo, d), QTime(h, mi, s));
}

// A clock that moves only when told, and writes down every set.
class FakeClock : public plat::WallClock {
public:
    DateTime now() const override { return m_now; }
    // Records the moment before refusing, so a refused set still counts in sets while the current
    // time stays as it was.
    void set(const DateTime& local) override
    {
        sets.push_back(local);
        if (refuse)
            throw plat::RtError(plat::rt::PermissionDenied, QStringLiteral("Permission denied"));
        m_now = local;
    }
    void setNow(const DateTime& t) { m_now = t; }
    void advance(int seconds) { m_now = m_now.addSeconds(seconds); }

    std::vector<DateTime> sets;
    bool refuse = false;

private:
    DateTime m_now;
};

// Button 2×field steps a field down and 2×field+1 steps it up, with fields in the order day,
// month, year, hour, minute, second. Each field stops at its limits rather than wrapping: 01–31,
// 01–12, 2000–2099, 00–23 and 00–59. Input shorter than two digits is accepted, so month 9 steps
// up to 10 and second 1 steps down to 00.
TEST(ClockFields, StepsStopAtEachFieldsLimitsAndShowTwoDigitsAtLeast)
{
    const struct {
        int button;
        const char* from;
        const char* to;
    } cases[] = {
        {0, "01", "01"},     {1, "31", "31"},     {1, "05", "06"},     {0, "10", "09"},     // day
        {2, "01", "01"},     {3, "12", "12"},     {3, "9", "10"},                            // month
        {4, "2000", "2000"}, {5, "2099", "2099"}, {5, "2024", "2025"}, {4, "2024", "2023"}, // year
        {6, "00", "00"},     {7, "23", "23"},     {7, "09", "10"},                           // hour
        {8, "00", "00"},     {9, "59", "59"},     {11, "59", "59"},    {10, "1", "00"},     // minute, second
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClockFields::Step(c.from, c.button), c.to) << c.button << " from " << c.from;
    EXPECT_EQ(ClockFields::Format(5), "05");
    EXPECT_EQ(ClockFields::Format(2024), "2024");
}

// Compose carries an overflowing day forward. 30 February 2023, in a 28-day February, becomes 2
// March. 31 February 2024, in a 29-day February, also becomes 2 March. 29 February 2024 stays as
// it is.
TEST(ClockFields, ADayPastTheMonthsEndCarriesIntoTheNextMonth)
{
    const struct {
        ClockFields::Values fields;
        DateTime moment;
    } cases[] = {
        {{31, 4, 2024, 12, 30, 15}, at(2024, 5, 1, 12, 30, 15)},
        {{30, 2, 2023, 0, 0, 0}, at(2023, 3, 2, 0, 0, 0)},
        {{31, 2, 2024, 8, 0, 0}, at(2024, 3, 2, 8, 0, 0)},
        {{29, 2, 2024, 8, 0, 0}, at(2024, 2, 29, 8, 0, 0)},
        {{31, 12, 2099, 23, 59, 59}, at(2099, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClockFields::Compose(c.fields).toQDateTime(), c.moment.toQDateTime());
}

// Exactly one day ahead is not far, but one day and one second is; a moment thirty days back is
// not far either.
TEST(ClockFields, FarAheadMeansMoreThanADay)
{
    const DateTime from = at(2024, 5, 3, 10, 0, 0);
    EXPECT_FALSE(ClockFields::FarAhead(from, from.addDays(1)));
    EXPECT_TRUE(ClockFields::FarAhead(from, from.addDays(1).addSeconds(1)));
    EXPECT_FALSE(ClockFields::FarAhead(from, from.addDays(-30)));
}

class ClockDialog : public ScreensFixture {
protected:
    // Every dialog test starts at 3 May 2024, 04:05:06, which shows as 03, 05, 2024, 04, 05, 06.
    void SetUp() override
    {
        ScreensFixture::SetUp();
        clock.setNow(at(2024, 5, 3, 4, 5, 6));
        dlgSysTime::setWallClock(&clock);
    }
    void TearDown() override
    {
        // The base teardown runs while the fake clock is still installed, and only then is the
        // dialog's clock pointer cleared.
        ScreensFixture::TearDown();
        dlgSysTime::setWallClock(nullptr);
    }
    static dlgSysTime* openDialog()
    {
        auto* d = qobject_cast<dlgSysTime*>(plat::Forms::Get(FormNames::dlgSysTime));
        d->Show();
        return d;
    }
    static QStringList fields(dlgSysTime* d)
    {
        QStringList shown;
        for (int f = 0; f < ClockFields::Count; ++f)
            shown << d->lblDate(f)->text();
        return shown;
    }
    // A second of the clock, and the dialog's timer firing.
    void second(dlgSysTime* d)
    {
        // The timer handler is called only while the timer is enabled, as a stopped timer would
        // not fire. Frozen fields therefore stay frozen however many seconds pass.
        clock.advance(1);
        if (d->tmrTimeUpdate->Enabled())
            d->tmrTimeUpdate_Timer();
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Clicks one field's up or down button until its shown value, parsed with plat::Val, equals
    // the target. The target must lie within the field's limits: a step at a limit leaves the
    // value unchanged, and the loop would not end.
    static void stepTo(dlgSysTime* d, int field, int value)
    {
        while (int(plat::Val(d->lblDate(field)->text())) < value)
            click(d->imgControl(2 * field + 1));
        while (int(plat::Val(d->lblDate(field)->text())) > value)
            click(d->imgControl(2 * field));
    }

    FakeClock clock;
    // The engine's monotonic clock, which stands still here as the fake one does.
    testing_support::VirtualClock monotonic;
};

TEST_F(ClockDialog, ShowsTheRunningClockUntilTheFirstStepFreezesAllSixFields)
{
    dlgSysTime* d = openDialog();
    EXPECT_EQ(fields(d), QStringList({"03", "05", "2024", "04", "05", "06"}));
    EXPECT_EQ(d->Label1->text(), Config::GetText(800110));
    for (int f = 0; f < ClockFields::Count; ++f)
        EXPECT_EQ(d->lblTime(f)->text(), Config::GetText(800120 + f));
    EXPECT_TRUE(d->tmrTimeUpdate->Enabled());
    EXPECT_EQ(d->tmrTimeUpdate->Interval(), 1000);
    // While the timer runs, the shown second follows the clock from 06 to 07.
    second(d);
    EXPECT_EQ(d->lblDate(ClockFields::Second)->text(), "07");

    // Any step disables the timer. The minute goes from 05 to 06, and the second stays at 07
    // through the next seventy seconds.
    click(d->imgControl(2 * ClockFields::Minute + 1));
    EXPECT_FALSE(d->tmrTimeUpdate->Enabled());
    for (int i = 0; i < 70; ++i)
        second(d);
    EXPECT_EQ(fields(d), QStringList({"03", "05", "2024", "04", "06", "07"}));
    // Stepping alone never sets the clock.
    EXPECT_TRUE(clock.sets.empty());
}

TEST_F(ClockDialog, Setting31AprilGivesTheFirstOfMayAtTheShownTimeInOneCallAndTheFieldsRunAgain)
{
    dlgSysTime* d = openDialog();
    // From 3 May at 04:05:06, the day goes up to 31, the month down to 4 and the hour up to 12.
    // That gives 31 April, composed as 1 May 2024 at 12:05:06, with the minute and second still as
    // frozen.
    stepTo(d, ClockFields::Day, 31);
    stepTo(d, ClockFields::Month, 4);
    stepTo(d, ClockFields::Hour, 12);
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    ASSERT_EQ(clock.sets.size(), 1u);
    EXPECT_EQ(clock.sets[0].toQDateTime(), at(2024, 5, 1, 12, 5, 6).toQDateTime());
    // A successful set restarts the timer and leaves the dialog open.
    EXPECT_TRUE(d->tmrTimeUpdate->Enabled());
    EXPECT_TRUE(d->isVisible());
    // The fake clock now runs from the set moment, so one second later the fields read 1 May 2024,
    // 12:05:07.
    second(d);
    EXPECT_EQ(fields(d), QStringList({"01", "05", "2024", "12", "05", "07"}));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(ClockDialog, ADoubleTouchStepsTwice)
{
    dlgSysTime* d = openDialog();
    // A press and release, then the second press arriving as a double click.
    QWidget* up = d->imgControl(2 * ClockFields::Year + 1);
    // The press and release make one step, from 2024 to 2025. The double-click event that follows
    // counts as a second press, so the year ends at 2026.
    const QPoint c = up->rect().center();
    QTest::mousePress(up, Qt::LeftButton, {}, c);
    QTest::mouseRelease(up, Qt::LeftButton, {}, c);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(c), up->mapToGlobal(QPointF(c)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(up, &second);
    QTest::mouseRelease(up, Qt::LeftButton, {}, c);
    EXPECT_EQ(d->lblDate(ClockFields::Year)->text(), "2026");
}

TEST_F(ClockDialog, ARefusedSetIsReportedOnceAndLeavesTheDialogEdited)
{
    // The clock refuses, but it still records the attempt before throwing.
    clock.refuse = true;
    dlgSysTime* d = openDialog();
    // The hour goes down from 04 to 03, then Set is pressed.
    click(d->imgControl(2 * ClockFields::Hour));
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    EXPECT_EQ(reports, QStringList{"dlgSysTime.cmdBoutons_Click 70"});
    EXPECT_EQ(clock.sets.size(), 1u);
    EXPECT_EQ(clock.now().toQDateTime(), at(2024, 5, 3, 4, 5, 6).toQDateTime());
    // After the refusal the timer stays off, and the edited hour 03 stays on screen.
    EXPECT_FALSE(d->tmrTimeUpdate->Enabled());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(fields(d), QStringList({"03", "05", "2024", "03", "05", "06"}));
}

TEST_F(ClockDialog, ADateMoreThanADayAheadIsAskedForOnceBeforeTheClockIsSet)
{
    dlgSysTime* d = openDialog();
    // Day 4 against a clock on day 3 at the same time of day is exactly one day ahead, which
    // FarAhead does not count as far.
    stepTo(d, ClockFields::Day, 4);
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    EXPECT_EQ(clock.sets.size(), 1u) << "a day ahead at the most: nothing asked";

    // The first set moved the clock to 4 May, so day 9 is five days ahead and the question comes
    // up.
    stepTo(d, ClockFields::Day, 9);
    ModalAnswers answers;
    // The first answer leaves the clock untouched and the fields frozen, and the second lets the
    // set through; both questions show the same text.
    answers.message(2).message(1);
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    EXPECT_EQ(clock.sets.size(), 1u) << "cancelled";
    EXPECT_FALSE(d->tmrTimeUpdate->Enabled());
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_EQ(answers.messages, QStringList(2, Config::GetText(800130)));
    ASSERT_EQ(clock.sets.size(), 2u);
    EXPECT_EQ(clock.sets[1].date(), QDate(2024, 5, 9));
}

// The engine reads the clock the dialog sets and is told of the change at
// once: a rest moves back with the clock, keeping its wait.
TEST_F(ClockDialog, TheEngineIsToldOfTheNewClockSoThatARestKeepsItsWait)
{
    // The engine reads wall time from the fake clock and monotonic time from the still virtual
    // clock, then starts watching for wall-clock changes.
    PollingEngine& engine = qobject_cast<wPolling*>(plat::Forms::Get(FormNames::wPolling))->engine();
    engine.setNow([this] { return clock.now(); });
    engine.setClock(&monotonic);
    engine.WatchClock();
    // Module 6 rests until 60 seconds after 04:05:06.
    const DateTime rest = clock.now().addSeconds(60);
    gConfig->Panel(6)->setNextPoll(rest);
    dlgSysTime* d = openDialog();
    // Minute down from 05 to 04 moves the clock back 60 seconds, and the rest's next poll moves
    // back by the same 60 seconds, so it still waits one minute.
    click(d->imgControl(2 * ClockFields::Minute));
    click(d->cmdBoutons(dlgSysTime::CmdSet));
    ASSERT_EQ(clock.sets.size(), 1u);
    EXPECT_EQ(gConfig->Panel(6)->NextPoll(), rest.addSeconds(-60));
}

TEST_F(ClockDialog, CloseDropsTheStepsAndReopensTheSystemMenuFromTheMainWindow)
{
    wMain* main = showMain();
    // Counts the system menu appearances that reach the counting handler.
    int menus = 0;
    ModalAnswers answers;
    // The menu's button 3 opens the clock dialog. There a day step is made and Close pressed, and
    // the menu that reappears is cancelled.
    answers.click(FormNames::dlgMenuSystem, QStringLiteral("cmdButtons(3)"))
        .on(FormNames::dlgSysTime,
            [&](plat::Form* f) {
                auto* d = qobject_cast<dlgSysTime*>(f);
                click(d->imgControl(1));
                click(d->cmdBoutons(dlgSysTime::CmdClose));
            })
        .on(FormNames::dlgMenuSystem, [&](plat::Form* f) {
            ++menus;
            qobject_cast<MenuDialog*>(f)->cmdButtons(MenuDialog::CmdCancel)->click();
        });
    main->imgMenu_Click(2);
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    EXPECT_EQ(menus, 1);
    // Close discards the day step: nothing reaches the clock, and the dialog is unloaded.
    EXPECT_TRUE(clock.sets.empty());
    EXPECT_EQ(plat::Forms::Find(FormNames::dlgSysTime), nullptr);
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
}

} // namespace
