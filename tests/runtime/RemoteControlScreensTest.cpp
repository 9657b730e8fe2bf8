// The remote-control overview and the remote command screen on the real
// engine form, polling the in-process simulator on virtual time: the pages of
// module buttons, the rows of a module's channels, the selection, the on and
// off commands reaching the module, the messages, the wait for a command that
// failed, and how the screens close.

#include "tests/runtime/RemoteScreensFixture.h"

#include "program/runtime/dlgConsigne.h"
#include "program/core/ChannelClass.h"

#include "platform/NestedLoop.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

using remotetest::RemoteScreensFixture;

// Drives the remote command screen and the remote overview through the shared fixture, with module
// 9's twelve channels alternating between library entry 1 ("Pump") and entry 0. writesOf counts
// register writes in the simulator's log. caption and lamp read the loaded command screen.
// duringTheCommand queues work that runs inside the event processing started by a command click.
// failedOnceThen combines these in the order the tests need: polling running, screen shown,
// channel selected, fault armed, then the On click, whose wait runs the given action.
class RemoteCommand : public RemoteScreensFixture {
protected:
    void SetUp() override
    {
        RemoteScreensFixture::SetUp();
        remoteModule(9, 4);
        gConfig->setBiblio(1, "Pump");
        // c % 2 gives odd channels library entry 1 and even channels entry 0, so odd captions read
        // "Pump - Outlet n" while even ones show the screen text alone.
        for (int c = 1; c <= 12; ++c) {
            channel(9, c).setBibNum(qint16(c % 2));
            channel(9, c).setScreenText(QString("Outlet %1").arg(c));
        }
    }
    // The writes of value to register reg that reached the module.
    int writesOf(int module, int reg, int value) const
    {
        int n = 0;
        for (const modsim::WriteRecord& w : sim.writesTo(module))
            n += w.reg == reg && w.values == std::vector<std::uint16_t>{std::uint16_t(value)};
        return n;
    }
    // Captions may be padded with line feeds for vertical centring, so these are removed before
    // comparing; both helpers need a command screen to be loaded.
    static QString caption(int i) { return commandScreen()->lblVoyant(i)->text().remove('\n'); }
    static unsigned int lamp(int i) { return commandScreen()->shpVoyant(i)->FillColor(); }
    // Something to run inside the first yield of the next command.
    static void duringTheCommand(std::function<void()> act)
    {
        // Queued on the application object, the call runs the next time events are processed,
        // which the tests expect to happen inside the command's first yield after the click.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(act), Qt::QueuedConnection);
    }
    // Switches channel 5 of module 9 on; the first attempt fails in the
    // command's first yield, where then runs next. True when the wait ended by
    // itself: one that never ends is ended after a while by the engine going,
    // so that the test fails instead of hanging.
    bool failedOnceThen(const std::function<void()>& then)
    {
        pollingRuns();
        wTeleCmde* w = showCommandScreen(9);
        w->lblVoyant_Click(5);
        // The fault is armed after the selection and before the click, so the first attempt of the
        // On command fails.
        sim.setFault(9, "fail-next");
        bool forced = false;
        // The safety timer is local: if the wait returns first, it is destroyed unfired. If it
        // fires, closing the polling form should end the wait, and forced records that the ending
        // was not the wait's own.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            forced = true;
            plat::Forms::Unload(plat::Forms::Find(FormNames::wPolling));
        });
        safety.start(10000);
        // then is captured by value because the lambda runs later from the event queue; ticks(1)
        // drives one tick first, so the failed attempt happens before then runs.
        duringTheCommand([this, then] {
            ticks(1);
            if (then)
                then();
        });
        // click returns only when the command's wait is over, so every check after it sees the
        // state after the wait.
        w->ImgTcmde(wTeleCmde::On)->click();
        EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault) << "the busy pointer goes with the wait";
        return !forced;
    }
};

TEST_F(RemoteCommand, TwelveGreyLampsThenTheChannelsStatesAtTheFirstSecond)
{
    // Channel 5 gets 255 and channel 11 gets 4; both fall into the last branch of the expectation
    // below.
    const std::uint16_t states[] = {0, 1, 2, 3, 255, 1, 0, 0, 1, 0, 4, 0};
    for (int c = 1; c <= 12; ++c)
        sim.setChannelState(9, c, states[c - 1]);
    pollingRuns();
    ASSERT_EQ(channel(9, 5).State(), 255) << "the engine has read the states";
    wTeleCmde* w = showCommandScreen(9);
    // Before the screen's first poll, all thirteen lamps, template 0 included, show 0xB2B2B2,
    // although the engine already holds the states.
    for (int c = 0; c <= 12; ++c)
        EXPECT_EQ(lamp(c), 0xB2B2B2u) << c;
    EXPECT_TRUE(w->tmrPoll->Enabled());
    EXPECT_EQ(w->tmrPoll->Interval(), 1000);
    EXPECT_EQ(w->tmrClign->Interval(), 250);
    // Calling the handler directly reads the states once. 0 gives 0xB2B2B2, 1 gives 0x0000FF, and
    // any other value, such as 2, 3, 4 or 255, gives 0xFF00FF.
    w->tmrPoll_Timer();
    for (int c = 1; c <= 12; ++c) {
        const unsigned int expected = states[c - 1] == 0 ? 0xB2B2B2u : states[c - 1] == 1 ? 0x0000FFu : 0xFF00FFu;
        EXPECT_EQ(lamp(c), expected) << "channel " << c;
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(RemoteCommand, RowsShowTheModuleAndTheChannelsTextsInTwoColumns)
{
    // The trailing spaces must not reach the caption, as "Valve - Outlet 2" shows.
    gConfig->setBiblio(2, "Valve   ");
    channel(9, 2).setBibNum(2);
    wTeleCmde* w = showCommandScreen(9);
    EXPECT_EQ(w->lblModType(0)->text(), "9") << "no leading zero here";
    EXPECT_EQ(w->lblModType(1)->text(), "T7100");
    EXPECT_EQ(w->lblChnlNo->text(), "");
    EXPECT_FALSE(shown(w->shpFocus));
    EXPECT_EQ(caption(1), "Pump - Outlet 1");
    EXPECT_EQ(caption(2), "Valve - Outlet 2");
    EXPECT_EQ(caption(4), "Outlet 4") << "no library text, no dash";
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(w->lblNum(i)->text(), QString::number(i));
        for (QWidget* c : std::initializer_list<QWidget*>{w->lblVoyant(i), w->shpVoyant(i), w->shpBkTxt(i), w->shpBkLed(i), w->lblNum(i)})
            EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
    }
    // Index 0 is a template set of controls that stays hidden; only 1 to 12 are shown.
    for (QWidget* template0 : std::initializer_list<QWidget*>{w->lblVoyant(0), w->shpVoyant(0), w->lblNum(0)})
        EXPECT_FALSE(shown(template0));
    // Channels 1 to 6 down the left column, 7 to 12 down the right one,
    // where the number stands right of the text.
    const QRect first = w->lblVoyant(1)->geometry();
    EXPECT_EQ(w->lblVoyant(7)->y(), first.y());
    EXPECT_GT(w->lblVoyant(7)->x(), w->LineSep->x());
    EXPECT_LT(first.right(), w->LineSep->x());
    EXPECT_EQ(w->lblVoyant(12)->x(), w->lblVoyant(7)->x());
    EXPECT_EQ(w->lblVoyant(12)->y(), w->lblVoyant(6)->y());
    // Row 1 to row 6 spans five row steps: 5 * 990 / 15 = 330.
    EXPECT_EQ(w->lblVoyant(6)->y() - first.y(), 5 * 990 / 15);
    EXPECT_LT(w->lblNum(1)->x(), w->shpVoyant(1)->x());
    EXPECT_LT(w->shpVoyant(1)->x(), first.x());
    EXPECT_GT(w->lblNum(7)->x(), w->lblVoyant(7)->geometry().right());
    EXPECT_LT(w->shpVoyant(7)->x(), w->lblVoyant(7)->x());
    // Lamp and number centred on their text, each frame around its control.
    EXPECT_EQ(w->shpVoyant(3)->geometry().center().y(), w->lblVoyant(3)->geometry().center().y());
    // Each frame is its control's rectangle grown by 3 on every side.
    EXPECT_EQ(w->shpBkTxt(3)->geometry(), w->lblVoyant(3)->geometry().adjusted(-3, -3, 3, 3));
    EXPECT_EQ(w->shpBkLed(3)->geometry(), w->shpVoyant(3)->geometry().adjusted(-3, -3, 3, 3));
}

TEST_F(RemoteCommand, ACaptionIsCentredByLineFeedsInTheScreensMetrics)
{
    channel(9, 1).setScreenText("Short");
    channel(9, 2).setBibNum(0);
    channel(9, 2).setScreenText(QString(200, 'x'));
    engine();
    // The form is fetched with Get instead of showCommandScreen, so the metrics can be replaced
    // before setPanel lays out the captions.
    auto* w = qobject_cast<wTeleCmde*>(plat::Forms::Get(FormNames::wTeleCmde));
    // Room for four lines in a label; a caption of up to one label width is one line.
    const double labelWidth = w->lblVoyant(0)->width();
    const double labelHeight = 855 / 15;
    // A text of 20 characters or fewer measures half a label width, a longer one ten label widths,
    // and every line is a quarter of the label height.
    w->setTextMetrics({[=](const QString& t) { return t.size() > 20 ? 10 * labelWidth : labelWidth / 2; },
                       [=] { return labelHeight / 4; }});
    w->setPanel(gConfig->Panel(9));
    // "Pump - Short" fits on one of the four lines and gets one leading line feed; the
    // 200-character text would need more lines than fit and is left as it is.
    EXPECT_EQ(w->lblVoyant(1)->text(), "\nPump - Short");
    EXPECT_EQ(w->lblVoyant(2)->text(), QString(200, 'x')) << "too long: no line feed";
}

TEST_F(RemoteCommand, TouchingAChannelsTextSelectsItAndFramesItsRow)
{
    wTeleCmde* w = showCommandScreen(9);
    // The offsets work out to -75 / 15 = -5 and -285 / 15 = -19, the same offsets from the lamp's
    // position that each selection below checks.
    EXPECT_EQ(w->FocusDX(), -75 / 15);
    EXPECT_EQ(w->FocusDY(), -285 / 15);
    QTest::mouseClick(w->lblVoyant(5), Qt::LeftButton);
    EXPECT_EQ(w->lblChnlNo->text(), "5");
    EXPECT_TRUE(shown(w->shpFocus));
    EXPECT_EQ(w->shpFocus->pos(), w->shpVoyant(5)->pos() + QPoint(-5, -19));
    EXPECT_TRUE(w->shpFocus->geometry().contains(w->lblVoyant(5)->geometry()));
    EXPECT_TRUE(w->shpFocus->geometry().contains(w->shpVoyant(5)->geometry()));
    QTest::mouseClick(w->lblVoyant(11), Qt::LeftButton);
    EXPECT_EQ(w->lblChnlNo->text(), "11");
    EXPECT_EQ(w->shpFocus->pos(), w->shpVoyant(11)->pos() + QPoint(-5, -19));
    // A lamp or a number selects nothing.
    QTest::mouseClick(w->shpVoyant(2), Qt::LeftButton);
    QTest::mouseClick(w->lblNum(3), Qt::LeftButton);
    EXPECT_EQ(w->lblChnlNo->text(), "11");
}

TEST_F(RemoteCommand, OnAndOffSwitchTheSelectedChannelOfTheModule)
{
    pollingRuns();
    wTeleCmde* w = showCommandScreen(9);
    w->lblVoyant_Click(5);
    w->ImgTcmde(wTeleCmde::On)->click();
    // One tick follows each click, to let the engine send the queued command before the log is
    // read.
    ticks(1);
    // Channel 5 maps to register 21 and channel 12 to register 28, that is 16 plus the channel; On
    // writes 3 and Off writes 0.
    EXPECT_EQ(writesOf(9, 21, 3), 1);
    w->ImgTcmde(wTeleCmde::Off)->click();
    ticks(1);
    EXPECT_EQ(writesOf(9, 21, 0), 1);
    w->lblVoyant_Click(12);
    w->ImgTcmde(wTeleCmde::On)->click();
    ticks(1);
    EXPECT_EQ(writesOf(9, 28, 3), 1);
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("; ").toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(RemoteCommand, PressedTwiceBeforeATickTheCommandIsQueuedOnce)
{
    pollingRuns();
    wTeleCmde* w = showCommandScreen(9);
    // Two ticks settle the first polling. Clearing the log leaves only the command's writes, and
    // stopping the engine timer keeps any tick from sending the command between the two clicks.
    ticks(2);
    sim.clearWriteLog();
    engine()->tmrPoll->setEnabled(false);
    w->lblVoyant_Click(5);
    w->ImgTcmde(wTeleCmde::On)->click();
    w->ImgTcmde(wTeleCmde::On)->click();
    // The second click finds the same command already queued and adds none.
    EXPECT_EQ(engine()->engine().commands().Count(), 1);
    ticks(2);
    EXPECT_EQ(writesOf(9, 21, 3), 1);
}

TEST_F(RemoteCommand, StoppedPollingIsToldFirstThenAMissingChannel)
{
    wTeleCmde* w = showCommandScreen(9);
    // Each answerBox() call answers the box raised by the next click; boxes records each box as
    // its type and text.
    answerBox();
    // Before polling runs, On is refused with text 220101.
    w->ImgTcmde(wTeleCmde::On)->click();
    pollingRuns();
    w = showCommandScreen(9);
    answerBox();
    // With polling running but no channel selected, both Off and the instruction button give text
    // 220100.
    w->ImgTcmde(wTeleCmde::Off)->click();
    answerBox();
    w->imgConsigne->click();
    const QString stopped = "critical|" + Config::GetText(220101);
    const QString none = "critical|" + Config::GetText(220100);
    EXPECT_EQ(boxes, (QStringList{stopped, none, none}));
    ticks(2);
    // Registers 17 to 28 cover channels 1 to 12; no 3 or 0 may have reached any of them.
    for (int reg = 17; reg <= 28; ++reg)
        EXPECT_EQ(writesOf(9, reg, 3) + writesOf(9, reg, 0), 0) << reg;
}

TEST_F(RemoteCommand, TheInstructionOfTheSelectedChannel)
{
    channel(9, 4).setHelpNum(7);
    // The surrounding spaces are trimmed in the dialog's text.
    gConfig->setConsigne(7, "  Open valve V4 by hand.  ");
    channel(9, 5).setHelpNum(8);
    wTeleCmde* w = showCommandScreen(9);
    w->lblVoyant_Click(3);
    answerBox();
    // No help number was given to channel 3, so the instruction button shows text 710021 in a box.
    w->imgConsigne->click();
    EXPECT_EQ(boxes, QStringList{"critical|" + Config::GetText(710021)});
    QStringList shownTexts;
    auto read = [&](plat::Form* f) {
        shownTexts << qobject_cast<dlgConsigne*>(f)->lblConsigne->text();
        qobject_cast<dlgConsigne*>(f)->imgClose->click();
    };
    w->lblVoyant_Click(4);
    // The callback reads the text and closes the modal dialog, which lets the click return.
    testing_support::whenShown(FormNames::dlgConsigne, read);
    w->imgConsigne->click();
    w->lblVoyant_Click(5);
    testing_support::whenShown(FormNames::dlgConsigne, read);
    w->imgConsigne->click();
    // Channel 5's help number 8 has no instruction set, so its dialog shows text 710021 instead of
    // a box.
    EXPECT_EQ(shownTexts, (QStringList{"Open valve V4 by hand.", Config::GetText(710021)}));
}

TEST_F(RemoteCommand, ACommandThatFailedWhilePollingStopsEndsTheWaitAndTheBusyPointer)
{
    // Stopping the engine inside the first yield lets the wait end on its own, and the failed
    // command stays queued with one error counted.
    EXPECT_TRUE(failedOnceThen([this] { engine()->setRun(false); }));
    ASSERT_EQ(engine()->engine().commands().Count(), 1);
    EXPECT_EQ(engine()->engine().commands().Item(1)->ErrorCount(), 1);
}

TEST_F(RemoteCommand, TheWaitEndsAtItsDeadlineWhenNoTickComesAgain)
{
    EXPECT_TRUE(failedOnceThen([this] {
        // The tick left polling on, but no tick comes again.
        engine()->tmrPoll->setEnabled(false);
        // Advancing the virtual clock by the deadline computed from the bus settings is what ends
        // the wait; polling itself stays on.
        clock.advance(RemoteChannels::WaitDeadlineMs(engine()->CommBus().Settings()));
    }));
    EXPECT_TRUE(engine()->Run());
}

TEST_F(RemoteCommand, TheWaitEndsWhenTheEngineCloses)
{
    // Closing the polling form inside the yield ends the wait, and the form stays gone afterwards.
    EXPECT_TRUE(failedOnceThen([] { plat::Forms::Unload(plat::Forms::Find(FormNames::wPolling)); }));
    EXPECT_EQ(plat::Forms::Find(FormNames::wPolling), nullptr);
}

TEST_F(RemoteCommand, AnAlarmShownWhileACommandThatFailedIsWaitedForEndsTheWaitWithTheScreen)
{
    // Module 3 is configured so that send can raise an alarm from it inside the wait.
    configure(3, 1);
    QPointer<wTeleCmde> screen;
    // The alarm comes in the command's first yield, before the wait proper;
    // no tick comes after it, so only the screen's going can end the wait.
    EXPECT_TRUE(failedOnceThen([this, &screen] {
        // QPointer turns null if the screen is deleted, so the check after the wait covers both
        // deletion and unload.
        screen = commandScreen();
        send(3, 5, 0, 1);
        engine()->tmrPoll->setEnabled(false);
    }));
    EXPECT_TRUE(!screen || screen->IsUnloaded());
    ASSERT_NE(AlarmScreenFixture::screen(), nullptr);
    EXPECT_TRUE(AlarmScreenFixture::screen()->isVisible());
    EXPECT_TRUE(engine()->Run());
    EXPECT_EQ(engine()->engine().commands().Count(), 1) << "the command itself stays queued";
}

TEST_F(RemoteCommand, TheScreenClosedDuringTheWaitEndsItAtOnceAndTheWaitCountsAsANestedLoop)
{
    bool counted = false;
    bool clickReturned = false;
    bool endedAtOnce = false;
    // Queued in the command's first yield, so run by the wait itself: the
    // screen closes (a logout), nothing else that the wait looks at changes,
    // and the next thing queued comes after the wait.
    EXPECT_TRUE(failedOnceThen([&] {
        // The inner call is queued from within the first yield, so it runs from the wait's own
        // event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                // NestedLoop::running() is true here only if the wait counts as a nested loop.
                counted = plat::NestedLoop::running();
                plat::Forms::Unload(commandScreen());
                // clickReturned only becomes true after failedOnceThen returns, so endedAtOnce is
                // true only if the wait ended before this call, leaving settle() to run it.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [&] { endedAtOnce = clickReturned; }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }));
    clickReturned = true;
    settle();
    EXPECT_TRUE(counted) << "the screen's deletion waits for the wait's end";
    EXPECT_TRUE(endedAtOnce) << "the wait went on after its screen closed";
    EXPECT_EQ(commandScreen(), nullptr);
    EXPECT_EQ(engine()->engine().commands().Count(), 1) << "the command itself stays queued";
}

TEST_F(RemoteCommand, ACommandThatFailedOnceIsWaitedForUntilItGoes)
{
    // The polling timer sends it again at the next tick.
    EXPECT_TRUE(failedOnceThen({}));
    // The single matching write and the empty queue show that the retry succeeded and ended the
    // wait.
    EXPECT_EQ(writesOf(9, 21, 3), 1);
    EXPECT_EQ(engine()->engine().commands().Count(), 0);
}

TEST_F(RemoteCommand, AnAlarmDuringTheCommandMayCloseTheScreenUnderIt)
{
    channel(9, 5).setScrAlm(true);
    pollingRuns();
    wTeleCmde* w = showCommandScreen(9);
    QPointer<wTeleCmde> screen(w);
    w->lblVoyant_Click(5);
    // The channel comes on with the command; its alarm shows the alarm screen.
    duringTheCommand([this] {
        // The state change and three ticks run inside the command's first yield, so the alarm
        // screen can close the command screen before the click returns.
        sim.setChannelState(9, 5, 1);
        ticks(3);
    });
    w->ImgTcmde(wTeleCmde::On)->click();
    settle();
    EXPECT_EQ(writesOf(9, 21, 3), 1);
    EXPECT_TRUE(!screen || screen->IsUnloaded());
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
    ASSERT_NE(AlarmScreenFixture::screen(), nullptr);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(RemoteCommand, ClosedAnyWayTheScreenStopsItsTimers)
{
    wTeleCmde* w = showCommandScreen(9);
    // The blink timer is switched on by hand, so the check after closing shows that the close
    // stops it.
    w->tmrClign->setEnabled(true);
    QPointer<wTeleCmde> first(w);
    w->imgClose->click();
    // After the close the screen is unloaded but still exists, so its timers can be read.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsUnloaded());
    EXPECT_FALSE(first->tmrPoll->Enabled());
    EXPECT_FALSE(first->tmrClign->Enabled());
    wTeleCmde* again = showCommandScreen(9);
    QPointer<wTeleCmde> second(again);
    EXPECT_NE(again, first.data()) << "a fresh screen";
    // Unloading directly, not through the close button, must stop the poll timer too.
    plat::Forms::Unload(again);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->tmrPoll->Enabled());
}

// Uses the shared fixture unchanged; each test builds its own modules.
class RemoteOverview : public RemoteScreensFixture {};

TEST_F(RemoteOverview, PagesOfTwelveButtonsAndThePageButtons)
{
    // remoteModules(20, 13) makes modules 20 to 32, as the two pages below show.
    remoteModules(20, 13);
    remoteModule(40, 4);
    // Neither module 40, made inactive, nor module 41, set up with configure, gets a button: the
    // second page holds only 32.
    gConfig->Panel(40)->setActive(false);
    configure(41, 1);
    wTeleCmdes* w = showOverview();
    QStringList first;
    for (int m = 20; m < 32; ++m)
        first << QString::number(m);
    EXPECT_EQ(buttons(), first);
    // On the first page the previous button is replaced by its greyed image, which is disabled.
    EXPECT_FALSE(shown(w->imgNavig(wTeleCmdes::NavigPrevious)));
    EXPECT_TRUE(shown(w->imgNavig(wTeleCmdes::NavigNext)));
    EXPECT_TRUE(shown(w->imgNavig(wTeleCmdes::NavigPreviousGreyed)));
    EXPECT_FALSE(w->imgNavig(wTeleCmdes::NavigPreviousGreyed)->isEnabled());
    EXPECT_EQ(w->Telecmde(1)->pos(), QPoint(22, 99));
    // Button 12 sits at 9105 / 15 = 607 by 5865 / 15 = 391.
    EXPECT_EQ(w->Telecmde(12)->pos(), QPoint(9105 / 15, 5865 / 15));

    w->imgNavig(wTeleCmdes::NavigNext)->click();
    // First() is the 1-based index of the page's first module.
    EXPECT_EQ(w->First(), 13);
    EXPECT_EQ(buttons(), QStringList{"32"});
    EXPECT_TRUE(shown(w->imgNavig(wTeleCmdes::NavigPrevious)));
    EXPECT_FALSE(shown(w->imgNavig(wTeleCmdes::NavigNext)));
    // Next on the last page leaves the page unchanged.
    w->imgNavig(wTeleCmdes::NavigNext)->click();
    EXPECT_EQ(w->First(), 13);

    w->imgNavig(wTeleCmdes::NavigPrevious)->click();
    EXPECT_EQ(buttons(), first);
    // Previous on the first page also leaves it at 1.
    w->imgNavig(wTeleCmdes::NavigPrevious)->click();
    EXPECT_EQ(w->First(), 1);
    EXPECT_FALSE(shown(w->imgNavig(wTeleCmdes::NavigPrevious)));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(RemoteOverview, WithoutAPageMoreThePageButtonsStayHidden)
{
    // Both 0 and 12 modules fit one page, so neither page button shows and the greyed next image
    // stands in its place.
    for (int n : {0, 12}) {
        SCOPED_TRACE(n);
        remoteModules(1, n);
        wTeleCmdes* w = showOverview();
        EXPECT_EQ(buttons().size(), n);
        EXPECT_FALSE(shown(w->imgNavig(wTeleCmdes::NavigPrevious)));
        EXPECT_FALSE(shown(w->imgNavig(wTeleCmdes::NavigNext)));
        EXPECT_TRUE(shown(w->imgNavig(wTeleCmdes::NavigNextGreyed)));
        // The overview is unloaded and events settled, so the next round shows a new one.
        plat::Forms::Unload(w);
        settle();
    }
}

TEST_F(RemoteOverview, AllSixtyFourModulesOnSixPages)
{
    remoteModules(1, 64);
    wTeleCmdes* w = showOverview();
    std::vector<int> starts{w->First()};
    while (shown(w->imgNavig(wTeleCmdes::NavigNext))) {
        w->imgNavig(wTeleCmdes::NavigNext)->click();
        starts.push_back(w->First());
    }
    // 64 modules at twelve per page start pages at 1, 13, 25, 37, 49 and 61, and the last page
    // holds 64 - 60 = 4.
    EXPECT_EQ(starts, (std::vector<int>{1, 13, 25, 37, 49, 61}));
    EXPECT_EQ(buttons(), (QStringList{"61", "62", "63", "64"}));
}

TEST_F(RemoteOverview, AButtonOpensItsModulesScreenAndItsClosingRefreshesEveryLamp)
{
    remoteModules(1, 3);
    wTeleCmdes* w = showOverview();
    // Before any state is set, the lamp shows 0x808080.
    EXPECT_EQ(w->Telecmde(2)->shpChnlState(4)->FillColor(), 0x808080u);
    channel(2, 4).setState(1);
    channel(3, 1).setState(3);
    QString module;
    bool timersOn = false;
    // The command screen opens modal, so its checks and its closing run from this callback while
    // the click waits.
    testing_support::whenShown(FormNames::wTeleCmde, [&](plat::Form* f) {
        auto* screen = qobject_cast<wTeleCmde*>(f);
        module = screen->lblModType(0)->text();
        timersOn = screen->tmrPoll->Enabled() && screen->tmrClign->Enabled() && screen->IsModal();
        screen->imgClose->click();
    });
    QTest::mouseClick(w->Telecmde(2)->imgButton, Qt::LeftButton);
    EXPECT_EQ(module, "2");
    EXPECT_TRUE(timersOn);
    EXPECT_EQ(commandScreen(), nullptr) << "closed, and not loaded again";
    w->activateWindow();
    settle();
    // The lamps now show the states set while the screen was open: 1 gives 0x0000FF and 3 gives
    // 0xFF00FF.
    EXPECT_EQ(w->Telecmde(2)->shpChnlState(4)->FillColor(), 0x0000FFu);
    EXPECT_EQ(w->Telecmde(3)->shpChnlState(1)->FillColor(), 0xFF00FFu);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(RemoteOverview, ButtonsMadeAfterTheScalingKeepTheirGrid)
{
    remoteModules(1, 12);
    wTeleCmdes* w = showOverview();
    // Loaded on a screen half as large again.
    gNoResize = false;
    ASSERT_TRUE(Global::MiseAEchelle(w, QSize(1200, 900)));
    std::vector<QRect> scaled;
    for (int k = 1; k <= 12; ++k)
        scaled.push_back(w->Telecmde(k)->geometry());
    // Button 2's top-left is 3255 / 15 = 217 and 1485 / 15 = 99, each times 1.5 and rounded: (326,
    // 149).
    EXPECT_EQ(scaled[1].topLeft(), QPoint(qRound(3255 / 15 * 1.5), qRound(1485 / 15 * 1.5)));
    const QRect number = w->Telecmde(1)->lblNumPan->geometry();
    // Activating again must keep the scaled grid and not lay the buttons out unscaled.
    w->Form_Activate();
    settle();
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(w->Telecmde(k)->geometry(), scaled[size_t(k - 1)]) << "button " << k;
    EXPECT_EQ(w->Telecmde(1)->lblNumPan->geometry(), number);
    // The button's image fills the whole button.
    EXPECT_EQ(w->Telecmde(1)->imgButton->geometry(), w->Telecmde(1)->rect());
}

TEST_F(RemoteOverview, TheAlarmScreenOpensItForAnOperator)
{
    configure(3, 1);
    addOperator();
    wRunAlarms* alarms = showScreen();
    EXPECT_FALSE(shown(alarms->imgTelecommande)) << "no module takes remote commands";
    remoteModules(9, 1);
    // Form_Activate rereads the modules, so the button appears once module 9 exists.
    alarms->Form_Activate();
    ASSERT_TRUE(shown(alarms->imgTelecommande));
    // The password is queued for the login that the click asks for, and the returned flag records
    // that the login was asked.
    const auto asked = answerLogin("1111");
    alarms->imgTelecommande->click();
    settle();
    EXPECT_TRUE(*asked);
    ASSERT_NE(overview(), nullptr);
    EXPECT_TRUE(overview()->isVisible());
    EXPECT_FALSE(overview()->IsModal());
    // The overview pads the module number to two digits, unlike the command screen's "9".
    EXPECT_EQ(buttons(), QStringList{"09"});
}

} // namespace
