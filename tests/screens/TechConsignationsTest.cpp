// The out-of-service screen on its real controls: the lists at load, the
// selection and action buttons, withdrawing a change, the leave question,
// and what an applied change does to polling and to the dispatch of events;
// each language drawn.

#include "tests/screens/TechToolsFixture.h"

#include "platform/Label.h"
#include "program/bus/AlarmScreenLink.h"
#include "program/bus/EventClass.h"
#include "program/core/ChannelClass.h"
#include "program/screens/bus/wTechConsignations.h"

#include <QTreeWidget>

#include <set>

namespace {

// Drives the out-of-service screen through its own buttons and checks the result against the
// global configuration, the pending-change list, the leave question and what the polling engine
// does afterwards. Each test configures modules, opens the screen through the fixture, steps to a
// module and channel with select, and queues changes with the numbered control buttons. It then
// leaves through imgNavig(5) after setting the dialog reply with answer(). Queued changes sit only
// in lvwNew until the leave question is answered; after settle(), screen() returns nullptr once
// the screen has unloaded. The polling tests tick the engine against the bus simulator and read
// the port's sent frames, the trace file and the journal double.
class TechConsignations : public TechToolsFixture {
protected:
    wTechConsignations* openScreen() { return open<wTechConsignations>(FormNames::wTechConsignations); }
    // Looks the screen up by name among the open forms, so a null result shows it has unloaded;
    // qobject_cast also yields null if a form of another type held that name.
    static wTechConsignations* screen()
    {
        return qobject_cast<wTechConsignations*>(plat::Forms::Find(FormNames::wTechConsignations));
    }
    // Flattens a list to one "col0|col1" string per top-level row, in list order; an empty second
    // column leaves a trailing bar, as in "M05C03|".
    static QStringList keys(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        return out;
    }
    // Selects module m and channel c with the step buttons.
    void select(wTechConsignations* s, int m, int c)
    {
        // imgControl(5) advances the module label and imgControl(1) the channel label, each until
        // it reaches the target; a target below the value already shown skips its loop and fails
        // the checks below.
        while (s->lblModule->text().toInt() < m)
            click(s->imgControl(5));
        while (s->lblChannel->text().toInt() < c)
            click(s->imgControl(1));
        ASSERT_EQ(s->lblModule->text(), QString::number(m));
        // Channel 0 means no channel: the label is then expected empty rather than "0".
        ASSERT_EQ(s->lblChannel->text(), c ? QString::number(c) : QString());
    }
};

TEST_F(TechConsignations, LoadListsWhatIsOutAndShowsOnlyModulePlus)
{
    // Module 2 inactive and channel 14 of module 3 out of order are the two entries listed at
    // load, in that order; the channel entry shows its screen text in the second column.
    configure(2, 1).setActive(false);
    configure(3, 2).Channel(14)->setScreenText(QStringLiteral("Door west"));
    gConfig->Panel(3)->Channel(14)->setOutOfOrder(true);
    wTechConsignations* s = openScreen();
    EXPECT_EQ(keys(s->lvwPresent).join("; "), "M02|Hall 2; M03C14|Door west");
    EXPECT_EQ(s->lvwNew->topLevelItemCount(), 0);
    EXPECT_EQ(s->lblModule->text(), "");
    // With nothing selected, button 5 (the module step) is the only one of the eight shown.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s->imgControl(i)->isVisible(), i == 5) << "button " << i;
    EXPECT_EQ(s->imgControl(2)->geometry(), s->imgControl(3)->geometry()) << "out and back share one place";
    EXPECT_EQ(s->imgControl(6)->geometry(), s->imgControl(7)->geometry());
    EXPECT_TRUE(s->imgNavig(101)->isVisible()) << "next shows with nothing selected in a list that has items";
    EXPECT_FALSE(s->imgNavig(103)->isVisible());
    EXPECT_FALSE(s->imgNavig(2)->isVisible()) << "an empty list has no arrows";
    // Each press of next moves the selection one row down; on the last row, next hides and
    // previous shows.
    click(s->imgNavig(101));
    EXPECT_EQ(s->lvwPresent->currentItem()->text(0), "M02");
    click(s->imgNavig(101));
    EXPECT_EQ(s->lvwPresent->currentItem()->text(0), "M03C14");
    EXPECT_TRUE(s->imgNavig(103)->isVisible());
    EXPECT_FALSE(s->imgNavig(101)->isVisible());
    // reports collects the error reports raised during the test; any entry fails it, with the
    // entries as the message.
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechConsignations, PreparedChangesApplyOnYesAndTheWorkingFileKeepsTheModulesService)
{
    configure(5, 1);
    configure(6, 3).setActive(false);
    gConfig->setModified(false);
    wTechConsignations* s = openScreen();
    select(s, 5, 3);
    // Button 2 queues channel 3 of module 5 out of service; its entry has an empty second column
    // because the channel has no screen text.
    click(s->imgControl(2));
    EXPECT_EQ(keys(s->lvwNew).join("; "), "M05C03|");
    EXPECT_FALSE(s->imgControl(2)->isVisible()) << "a pending change hides its buttons";
    EXPECT_FALSE(s->imgControl(3)->isVisible());
    // Button 6 queues the active module 5 out of service; after stepping to the inactive module 6,
    // button 7 queues it back in service; entries keep the order they were queued in.
    click(s->imgControl(6));
    click(s->imgControl(5));
    click(s->imgControl(7));
    EXPECT_EQ(keys(s->lvwNew).join("; "), "M05C03|; M05|Hall 5; M06|Hall 6");
    EXPECT_EQ(s->lvwNew->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 6) << "the number is in the item";
    EXPECT_FALSE(gConfig->Panel(5)->Channel(3)->OutOfOrder()) << "nothing changes before Yes";

    // Pressed again (its button hidden by then), the change is withdrawn; once more, it comes back.
    s->imgControl_Click(7);
    EXPECT_EQ(keys(s->lvwNew).join("; "), "M05C03|; M05|Hall 5");
    // Calling the handler directly reaches the hidden button; neither the withdrawal nor the
    // re-add beeps.
    s->imgControl_Click(7);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(keys(s->lvwNew).join("; "), "M05C03|; M05|Hall 5; M06|Hall 6");

    // The reply given here is the one the test name calls Yes; leaving then applies every queued
    // change to gConfig.
    answer(6);
    click(s->imgNavig(5));
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(gConfig->Panel(5)->Channel(3)->OutOfOrder());
    EXPECT_FALSE(gConfig->Panel(5)->Active());
    EXPECT_TRUE(gConfig->Panel(6)->Active());
    // A module's service is in the working file at once.
    ConfigClass saved;
    // The test treats a return of 0 as a successful read; the file read back already holds the
    // module activity as applied.
    ASSERT_EQ(saved.Read(workingFile()), 0);
    EXPECT_FALSE(saved.Panel(5)->Active());
    EXPECT_TRUE(saved.Panel(6)->Active());
    // The first message shown is the leave question, text 30010.
    EXPECT_EQ(answers->messages.value(0), Config::GetText(30010));

    // Reopening builds the lists from gConfig again, so the applied module and channel now appear
    // as present entries.
    s = openScreen();
    EXPECT_EQ(keys(s->lvwPresent).join("; "), "M05|Hall 5; M05C03|") << "the next visit starts from the configuration";
}

TEST_F(TechConsignations, RefusedButtonsBeepAndWithdrawingAsks)
{
    configure(1, 1);
    wTechConsignations* s = openScreen();
    // Called directly with nothing selected, both buttons refuse with one beep each and queue
    // nothing.
    s->imgControl_Click(6);
    s->imgControl_Click(2);
    EXPECT_EQ(beeps, 2) << "nothing selected";
    select(s, 1, 1);
    click(s->imgControl(2));
    EXPECT_EQ(s->lvwNew->topLevelItemCount(), 1);
    // imgDelete needs a selected entry in lvwNew; without one it beeps.
    click(s->imgDelete);
    EXPECT_EQ(beeps, 3) << "no change selected";
    // imgNavig(2) belongs to lvwNew and selects its pending entry, so the delete can act on it.
    click(s->imgNavig(2));
    // Withdrawing asks first: reply 2 keeps the entry and reply 1 removes it; the question, text
    // 30007, is the second message shown.
    answer(2);
    click(s->imgDelete);
    EXPECT_EQ(s->lvwNew->topLevelItemCount(), 1) << "Cancel keeps it";
    answer(1);
    click(s->imgDelete);
    EXPECT_EQ(s->lvwNew->topLevelItemCount(), 0);
    EXPECT_EQ(answers->messages.value(1), Config::GetText(30007));
    EXPECT_TRUE(s->imgControl(2)->isVisible()) << "its buttons are back";

    // With lvwNew empty again, leaving asks nothing, so the count stays at the two delete
    // questions.
    click(s->imgNavig(5));
    settle();
    EXPECT_EQ(screen(), nullptr) << "nothing pending: no question";
    EXPECT_EQ(answers->messages.size(), 2);
}

TEST_F(TechConsignations, NoDropsAndCancelStays)
{
    configure(1, 1);
    wTechConsignations* s = openScreen();
    // Channel 0 selects module 1 alone, so button 6 queues the module itself.
    select(s, 1, 0);
    click(s->imgControl(6));
    // The first leave, answered with Cancel, keeps the screen; the second, answered No, closes it
    // without applying, so module 1 stays active.
    answer(2);
    click(s->imgNavig(5));
    ASSERT_EQ(screen(), s);
    answer(7);
    click(s->imgNavig(5));
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(gConfig->Panel(1)->Active());
}

TEST_F(TechConsignations, AnOutOfOrderChannelRecordsItsStateOnlyAndAnInactiveModuleIsNotPolled)
{
    configure(1, 1);
    configure(2, 1);
    // All dispatch rules of the doubles are on, so any event that reached dispatch would leave a
    // journal entry.
    doubles.rules.display = doubles.rules.histo = doubles.rules.print = doubles.rules.klaxon = true;
    // Polling runs ten ticks before the screen opens, so the engine has already polled both
    // modules when the changes are applied.
    wPolling* w = engine();
    w->setRun(true);
    for (int i = 0; i < 10; ++i)
        tick();

    wTechConsignations* s = openScreen();
    // Channel 2 of module 1 goes out of service, then, after stepping to module 2, the whole of
    // module 2.
    select(s, 1, 2);
    click(s->imgControl(2));
    click(s->imgControl(5));
    click(s->imgControl(6));
    answer(6);
    click(s->imgNavig(5));
    settle();
    ASSERT_TRUE(gConfig->Panel(1)->Channel(2)->OutOfOrder());
    ASSERT_FALSE(gConfig->Panel(2)->Active());

    // Only what follows the raised event is measured: the journal is emptied, and the trace lines
    // and sent frames are counted beforehand.
    doubles.journal.clear();
    // The event lines of the trace (the recording rules write "line <number>").
    auto eventLines = [] { return testing_support::fileLines(traceFile()).filter(QRegularExpression("^line ")).size(); };
    const auto traceBefore = eventLines();
    const size_t framesBefore = port->sentFrames().size();
    // The event is raised on module 1 channel 2, the channel now out of service.
    ASSERT_TRUE(sim.raiseEvent(1, 2, 1, 1));
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(gConfig->Panel(1)->Channel(2)->State(), 1) << "the state is recorded";
    EXPECT_TRUE(doubles.journal.entries().isEmpty()) << doubles.journal.entries().join("; ").toStdString();
    EXPECT_EQ(eventLines(), traceBefore) << "no trace line";
    // The first byte of each sent frame is the module address; no frame since the change may go to
    // module 2.
    for (size_t i = framesBefore; i < port->sentFrames().size(); ++i)
        EXPECT_NE(quint8(port->sentFrames()[i][0]), 2) << "the module out of service is not polled";

    // The same event on channel 3, still in service, must reach the journal and the trace, so the
    // silence above came from the out-of-service state.
    ASSERT_TRUE(sim.raiseEvent(1, 3, 1, 1));
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_FALSE(doubles.journal.entries().isEmpty()) << "a channel in service goes the whole way";
    EXPECT_GT(eventLines(), traceBefore);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechConsignations, AChannelPutBackInServiceWhileInAlarmIsListed)
{
    // A module that tells changes through its buffer, one polled for its states.
    configure(1, 1);
    configure(2, 4);
    // Channel 3 of both modules is marked for the alarm screen and put out of service before
    // polling starts.
    for (int m : {1, 2}) {
        gConfig->Panel(qint16(m))->Channel(3)->setScrAlm(true);
        gConfig->Panel(qint16(m))->Channel(3)->setOutOfOrder(true);
    }
    for (int bit = 0; bit < 5; ++bit)
        gConfig->setOptionScreen(bit, true);
    wPolling* w = engine();
    w->setRun(true);
    AlarmScreenLink* alarms = AlarmScreen::Get();
    ASSERT_NE(alarms, nullptr);
    // Module 1 reports through an event and module 2 through its polled state; both channels reach
    // state 1 but stay off the alarm screen while out of service.
    ASSERT_TRUE(sim.raiseEvent(1, 3, 1, 0));
    ASSERT_TRUE(sim.setChannelState(2, 3, 1));
    for (int i = 0; i < 20; ++i)
        tick();
    ASSERT_EQ(gConfig->Panel(1)->Channel(3)->State(), 1) << "recorded only";
    ASSERT_EQ(gConfig->Panel(2)->Channel(3)->State(), 1);
    ASSERT_EQ(alarms->AlarmRowCount(), 0);

    wTechConsignations* s = openScreen();
    // Button 3 queues channel 3 of module 1 back in service; after the module step the channel
    // still reads 3, so the second press queues module 2 channel 3.
    select(s, 1, 3);
    click(s->imgControl(3));
    click(s->imgControl(5));
    click(s->imgControl(3));
    answer(6);
    click(s->imgNavig(5));
    settle();
    ASSERT_FALSE(gConfig->Panel(1)->Channel(3)->OutOfOrder());
    // After Yes, forty ticks let both paths deliver the state that is still active; each alarm row
    // is decoded through EventClass::setID into module, channel and Aff, and both channels must
    // appear, each with Aff 1.
    for (int i = 0; i < 40; ++i)
        tick();
    std::set<std::pair<int, int>> listed;
    for (int r = 0; r < alarms->AlarmRowCount(); ++r) {
        EventClass ev;
        ev.setID(alarms->AlarmRowData(r));
        listed.insert({ev.Panel(), ev.Chnl()});
        EXPECT_EQ(ev.Aff(), 1);
    }
    EXPECT_EQ(listed, (std::set<std::pair<int, int>>{{1, 3}, {2, 3}}));
    for (int m : {1, 2})
        EXPECT_EQ(gConfig->Panel(qint16(m))->Channel(3)->State(), 1) << "module " << m;
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(TechConsignations, DrawnInEveryLanguage)
{
    // Same setup as the load test plus a named channel on module 5, so the drawing shows both
    // lists filled.
    configure(2, 1).setActive(false);
    configure(3, 2).Channel(14)->setScreenText(QStringLiteral("Door west"));
    gConfig->Panel(3)->Channel(14)->setOutOfOrder(true);
    configure(5, 1).Channel(3)->setScreenText(QStringLiteral("Smoke, stairs B"));
    for (int language = 0; language < 3; ++language) {
        gLanguage = language;
        // SetLetters runs after gLanguage changes and before the screen opens and draws its texts.
        LanguageGlobals::SetLetters();
        wTechConsignations* s = openScreen();
        select(s, 5, 3);
        click(s->imgControl(2));
        for (int i = 0; i < 3; ++i)
            click(s->imgControl(4));
        click(s->imgControl(7));
        click(s->imgControl(5));
        testing_support::renderToPng(s, QString("wTechConsignations-%1").arg(language));
        // Each pass unloads and settles, so the next openScreen builds a fresh screen in the next
        // language.
        plat::Forms::Unload(s);
        settle();
    }
}

} // namespace
