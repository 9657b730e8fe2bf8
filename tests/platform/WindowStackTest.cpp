// On a window system that stacks windows and keeps no picture of a covered
// one (a kiosk panel's X server, no window manager): a window brought to the
// front again and again, as the alarm screen is at each alarm displayed, with
// its dialog over it. The operator taps the dialog's button through the
// display while the program is busy just after the window came up (a bus
// frame): a restacking that leaves the picture as it was counts against no
// tap, and the window still comes over every other window; a place really
// shown afresh under the finger still drops the tap. Run on a virtual X
// display (tests/harness/on-virtual-display); skipped offscreen.

#include "platform/Form.h"
#include "platform/Forms.h"
#include "platform/InputGate.h"
#include "tests/harness/FilledForm.h"
#include "tests/harness/XDisplay.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace plat;
using testing_support::FilledForm;
using testing_support::Finger;

namespace {

xcb_connection_t* programConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The windows of the program, top first, as the X server stacks them.
std::vector<QWidget*> stackedTopFirst(const std::vector<QWidget*>& windows)
{
    xcb_connection_t* c = programConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    std::vector<QWidget*> order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Bottom first in the reply.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i)
        for (QWidget* w : windows)
            if (w->isVisible() && xcb_window_t(w->winId()) == children[i])
                order.push_back(w);
    free(tree);
    return order;
}

} // namespace

TEST(WindowStack, ATapOnADialogActsWhileItsWindowComesToTheFrontAgainAndAgain)
{
    if (!testing_support::onXDisplay())
        GTEST_SKIP() << "needs an X display that stacks windows";
    Finger finger;
    ASSERT_TRUE(finger.ok());

    auto* screen = Forms::Adopt(new FilledForm("wScreen", Qt::darkBlue, QRect(0, 0, 800, 600)));
    auto* other = Forms::Adopt(new FilledForm("wOther", Qt::darkGreen, QRect(0, 0, 800, 600)));
    auto* over = Forms::Adopt(new FilledForm("wOver", Qt::darkRed, QRect(0, 0, 800, 600)));
    auto* dialog = Forms::Adopt(new FilledForm("dlgDialog", Qt::lightGray, QRect(0, 0, 300, 200)));
    dialog->setDialog(true);
    auto* cancel = new QPushButton("Cancel", dialog);
    cancel->setGeometry(100, 120, 100, 50);
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++clicks; });
    const std::vector<QWidget*> windows = {screen, other, over, dialog};

    screen->Show();
    dialog->Show(false, screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(QTest::qWaitFor([] { return !InputGate::paintPending(); }, 5000));
    const QPoint onCancel = cancel->mapToGlobal(cancel->rect().center());
    testing_support::ReleasesTo releases(dialog->windowHandle());

    struct Case {
        const char* what;
        // Done just before the finger taps, the program busy from then on.
        std::function<void()> before;
        bool acts;
    };
    const Case cases[] = {
        {"nothing restacked", [] {}, true},
        {"the window brought to the front again (an alarm displayed)", [&] { screen->ZOrder(); }, true},
        {"the window brought to the front over another screen",
         [&] {
             other->Show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(other));
             screen->ZOrder();
         },
         false},
        {"a window over the dialog gone",
         [&] {
             over->Show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(over));
             over->Hide();
         },
         false},
    };
    constexpr int kTaps = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int acted = 0;
        for (int i = 0; i < kTaps; ++i) {
            c.before();
            // Expose events for what the X server showed afresh are queued first.
            testing_support::syncWithXServer();
            const int seen = releases.count;
            const int clicked = clicks;
            finger.tap(onCancel);
            // Busy while the clock passes on: the tap waits behind them.
            QThread::msleep(2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return releases.count > seen; }, 10000));
            acted += clicks > clicked;
            EXPECT_EQ(stackedTopFirst(windows).front(), dialog) << "the dialog on top";
            EXPECT_EQ(stackedTopFirst(windows).at(1), screen) << "the window right under it";
        }
        EXPECT_EQ(acted, c.acts ? kTaps : 0);
    }
    Forms::UnloadAllExcept({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
