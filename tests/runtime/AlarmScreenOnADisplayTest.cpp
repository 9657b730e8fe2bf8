// The alarm screen on a display that stacks windows and keeps no picture of a
// covered one (a kiosk panel's X server, no window manager), run on a virtual
// X display (tests/harness/on-virtual-display); skipped offscreen. The
// password dialog that the screen's login button asks stays answerable while
// alarms come fast: each alarm displayed brings the screen to the front again,
// under the dialog, and each tap of the operator on the dialog acts, though
// the program was busy when it came.

#include "tests/harness/XDisplay.h"
#include "tests/runtime/AlarmScreenFixture.h"

#include "platform/InputGate.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <numeric>

namespace {

using alarmtest::AlarmScreenFixture;

class AlarmScreenOnADisplay : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        configure(3, 1);
    }
};

TEST_F(AlarmScreenOnADisplay, EveryTapOnThePasswordDialogActsWhileAlarmsCome)
{
    if (!testing_support::onXDisplay())
        GTEST_SKIP() << "needs an X display that stacks windows";
    testing_support::Finger finger;
    ASSERT_TRUE(finger.ok());
    wRunAlarms* w = showScreen();
    startPolling();
    constexpr int kTaps = 24;
    std::vector<int> typed;
    bool cancelled = false;
    const auto asked = testing_support::whenShown(FormNames::dlgUserCodes, [&](plat::Form* f) {
        QPointer<dlgUserCodes> dlg = qobject_cast<dlgUserCodes*>(f);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        ASSERT_TRUE(QTest::qWaitFor([] { return !plat::InputGate::paintPending(); }, 5000));
        testing_support::ReleasesTo releases(dlg->windowHandle());
        // An alarm displayed, the operator's finger on the dialog just after,
        // while the program is still busy with the alarm.
        const auto tapAfterAnAlarm = [&](QWidget* control, int alarm) {
            send(3, 1 + alarm % 12, 0, 1 - alarm / 12 % 2);
            testing_support::syncWithXServer();
            const int seen = releases.count;
            finger.tap(control->mapToGlobal(control->rect().center()));
            QThread::msleep(2);
            return QTest::qWaitFor([&] { return releases.count > seen; }, 10000);
        };
        for (int i = 0; i < kTaps; ++i) {
            ASSERT_TRUE(tapAfterAnAlarm(dlg->cmdKey('1'), i));
            typed.push_back(int(dlg->txtPwd(1)->text().size()));
        }
        ASSERT_TRUE(tapAfterAnAlarm(dlg->imgCmd(dlgUserCodes::CmdCancel), kTaps));
        cancelled = !dlg || dlg->IsUnloaded() || !dlg->isVisible();
        // Left open: closed here, so that the test goes on to say so.
        if (!cancelled)
            dlg->imgCmd(dlgUserCodes::CmdCancel)->click();
    });
    w->imgNavig(wRunAlarms::NavigLogin)->click();
    ASSERT_TRUE(*asked);
    std::vector<int> eachActed(kTaps);
    std::iota(eachActed.begin(), eachActed.end(), 1);
    EXPECT_EQ(typed, eachActed) << "the length of the code after each tap";
    EXPECT_TRUE(cancelled) << "Cancel closes the dialog at the first tap";
    EXPECT_EQ(w->AlarmRowCount(), 12) << "every alarm was displayed meanwhile";
}

} // namespace
