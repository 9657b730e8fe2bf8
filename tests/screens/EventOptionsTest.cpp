// The event options: the grid of ticks over the configuration's four option
// masks, the leave question only when a tick or the inactivity time differs,
// what Yes writes (to the working file too), the inactivity detector set again at every Yes, and an
// option switched off that keeps an event of its kind off the alarm screen.

#include "Stillmark/_ActivityDetect.h"
#include "platform/Component.h"
#include "program/bus/FormsAlarmScreen.h"
#include "program/core/ChannelClass.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/PanelClass.h"
#include "program/screens/system/EventOptions.h"
#include "program/screens/system/MenuDialog.h"
#include "program/screens/system/dlgMenuParams.h"
#include "program/screens/system/wParamEcran.h"
#include "tests/support/ModalAnswers.h"
#include "tests/screens/ScreensFixture.h"

#include <QTest>

#include <functional>

namespace {

using testing_support::ModalAnswers;

// Tests the event options screen, which shows four columns of ticks read from the configuration's
// option masks, plus an inactivity time in minutes. Leaving asks a question only when a tick or
// the time differs from the configuration. Yes writes both to the configuration and the working
// file and sets the inactivity detector again; No drops the edits, and Cancel keeps the screen.
// The detector comes from a seam that SetUp replaces with a RecordingDetector, whose journal lists
// each setter call. A second fixture runs the polling engine against a simulated module, showing
// that a Screen option switched off keeps a channel's alarm off the alarm screen.
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;

// The detector, writing down how the program sets it.
class RecordingDetector : public plat::ComObject<Stillmark::_ActivityDetect, Stillmark::IID_ActivityDetect> {
public:
    // Holds a reference to the fixture's journal, which must outlive the detector.
    explicit RecordingDetector(QStringList& journal) : m_journal(journal) {}
    bool IsUserSleep() override { return false; }
    bool IsScreenSaverRunning() override { return false; }
    Stillmark::ACTIVITYDETECT_FLAG State() override { return Stillmark::ACTIVITYDETECT_FLAG(0); }
    void setSamplingInterval(int32_t v) override { m_journal << QStringLiteral("SamplingInterval %1").arg(v); }
    int32_t SamplingInterval() override { return 6000; }
    void setEnabled(bool v) override
    {
        m_enabled = v;
        m_journal << QStringLiteral("Enabled %1").arg(v ? "true" : "false");
    }
    bool Enabled() override { return m_enabled; }
    void setN(int32_t v) override
    {
        m_n = v;
        m_journal << QStringLiteral("N %1").arg(v);
    }
    int32_t N() override { return m_n; }
    uint32_t Advise(Stillmark::__ActivityDetect*) override { return 1; }
    void Unadvise(uint32_t) override {}

private:
    QStringList& m_journal;
    bool m_enabled = false;
    int32_t m_n = 10;
};

class EventOptionsScreen : public ScreensFixture {
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // Every detector the program creates shares the fixture's journal, so calls from any of
        // them land in one list.
        PollingSeams::installed().newDetector = [this] {
            return plat::ComPtr<Stillmark::_ActivityDetect>::attach(new RecordingDetector(detector));
        };
    }

    wParamEcran* openScreen()
    {
        // The polling form is loaded first and the journal cleared after it, so the journal holds
        // only what the screen does.
        plat::Forms::Get(FormNames::wPolling);
        detector.clear();
        auto* s = qobject_cast<wParamEcran*>(plat::Forms::Get(FormNames::wParamEcran));
        s->Show();
        return s;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static QLabel* tick(wParamEcran* s, int column, int row)
    {
        // Maps column index 0 to 3 to its label array, in this order, and returns the tick at the
        // given row.
        plat::ControlArray<QLabel>* columns[] = {&s->lblAffich, &s->lblHisto, &s->lblPrint, &s->lblKlaxon};
        return columns[column]->item(row);
    }
    // Reads the configuration bit behind the same column and row as the screen's tick.
    static bool bit(int column, int row) { return EventOptions::Bit(*gConfig, column, row); }

    QStringList detector;
};

struct Toggle {
    int column;
    int row;
};

TEST_F(EventOptionsScreen, AsksOnlyWhenSomethingDiffersAndYesWritesTheMasksTheTimeAndTheDetector)
{
    // After a Yes, the journal shows the detector disabled, N set, then enabled again only for a
    // non-zero time. N follows the time as 0→10, 1→10, 10→100 and 60→600.
    struct Case {
        const char* name;
        std::vector<Toggle> toggles;
        const char* minutes;   // picked, or nullptr to leave the time
        bool asked;
        int16_t minutesAfter;
        QStringList detector;
    } cases[] = {
        {"one tick in each column", {{0, 1}, {1, 3}, {2, 0}, {3, 4}}, nullptr, true, 10,
         {"Enabled false", "N 100", "Enabled true"}},
        {"a tick toggled twice", {{1, 2}, {1, 2}}, nullptr, false, 10, {}},
        {"time 0", {}, "0", true, 0, {"Enabled false", "N 10", "Enabled false"}},
        {"time 1", {}, "1", true, 1, {"Enabled false", "N 10", "Enabled true"}},
        {"time 60", {}, "60", true, 60, {"Enabled false", "N 600", "Enabled true"}},
        {"the same time picked", {}, "10", false, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh configuration and no working file, so the file's existence at the end shows
        // whether Yes wrote it.
        ReplaceConfig(std::make_unique<ConfigClass>());
        gConfig->setModified(false);
        QFile::remove(workingFile());
        ASSERT_EQ(gConfig->InactivityTime(), 10);
        // Expected ticks start as the configuration's bits and flip with each click, so after two
        // clicks on one tick nothing differs and nothing is asked.
        bool expected[EventOptions::Columns][EventOptions::Rows];
        for (int col = 0; col < EventOptions::Columns; ++col)
            for (int r = 0; r < EventOptions::Rows; ++r)
                expected[col][r] = bit(col, r);

        wParamEcran* s = openScreen();
        for (int col = 0; col < EventOptions::Columns; ++col)
            for (int r = 0; r < EventOptions::Rows; ++r)
                ASSERT_EQ(tick(s, col, r)->text(), expected[col][r] ? "X" : "");
        EXPECT_EQ(s->lblInacTime->text(), "10");
        for (const Toggle& t : c.toggles) {
            click(tick(s, t.column, t.row));
            expected[t.column][t.row] = !expected[t.column][t.row];
        }
        ModalAnswers answers;
        if (c.minutes) {
            // The picker's answer is queued before the click that opens it.
            answers.pick(c.minutes);
            click(s->imgControl(wParamEcran::ControlInactivity));
            EXPECT_EQ(s->lblInacTime->text(), c.minutes);
        }
        // Only a differing tick or time brings the question, answered Yes.
        if (c.asked)
            answers.message(kYes);
        click(s->imgNavig(wParamEcran::NavigLeave));
        settle();
        EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
        EXPECT_EQ(answers.messages, c.asked ? QStringList{Config::GetText(30010)} : QStringList());
        for (int col = 0; col < EventOptions::Columns; ++col)
            for (int r = 0; r < EventOptions::Rows; ++r)
                EXPECT_EQ(bit(col, r), expected[col][r]) << "column " << col << " row " << r;
        EXPECT_EQ(gConfig->InactivityTime(), c.minutesAfter);
        EXPECT_EQ(gConfig->Modified(), c.asked);
        EXPECT_EQ(detector, c.detector);
        EXPECT_EQ(visibleForms(), QStringList{"wMain"});
        // A Yes that changed something is in the working file at once.
        if (c.asked) {
            ConfigClass saved;
            ASSERT_EQ(saved.Read(workingFile()), 0);
            // The masks read back from the working file equal those in memory.
            EXPECT_EQ(EventOptions::Read(saved), EventOptions::Read(*gConfig));
            EXPECT_EQ(saved.InactivityTime(), c.minutesAfter);
        } else {
            EXPECT_FALSE(QFile::exists(workingFile())) << "nothing accepted, nothing written";
        }
        // All forms but the polling form are unloaded between cases, so each case opens a new
        // screen.
        plat::Forms::UnloadAllExcept({FormNames::wPolling});
        settle();
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(EventOptionsScreen, NoDropsTheChangesAndCancelStays)
{
    gConfig->setModified(false);
    wParamEcran* s = openScreen();
    // Horn row 0 is toggled. Cancel keeps the screen with the toggled tick, and the second leave's
    // No closes it, leaving the bit, the modified flag and the detector untouched.
    const bool before = bit(EventOptions::Horn, 0);
    click(tick(s, EventOptions::Horn, 0));
    ModalAnswers answers;
    answers.message(kCancel).message(kNo);
    click(s->imgNavig(wParamEcran::NavigLeave));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(tick(s, EventOptions::Horn, 0)->text(), before ? "" : "X");
    click(s->imgNavig(wParamEcran::NavigLeave));
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_EQ(bit(EventOptions::Horn, 0), before);
    EXPECT_FALSE(gConfig->Modified());
    EXPECT_TRUE(detector.isEmpty());
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
}

TEST_F(EventOptionsScreen, TheTimeIsPickedFromZeroToSixtyOnAPickerCentredOnTheScreen)
{
    wParamEcran* s = openScreen();
    ModalAnswers answers;
    // An empty pick closes the picker without a choice, so the time stays at 10.
    answers.pick("");
    click(s->imgControl(wParamEcran::ControlInactivity));
    ASSERT_EQ(answers.pickers.size(), 1u);
    QStringList minutes;
    // Entries run from 0 to 60 in steps of one, and the picker opens on the current value.
    for (int m = 0; m <= 60; ++m)
        minutes << QString::number(m);
    EXPECT_EQ(answers.pickers[0].entries, minutes);
    EXPECT_EQ(answers.pickers[0].value, "10");
    const QPoint screenCentre = s->frameGeometry().center();
    // The picker's centre must lie within two pixels, summed over both axes, of the screen's frame
    // centre.
    EXPECT_LE((answers.pickers[0].geometry.center() - screenCentre).manhattanLength(), 2);
    EXPECT_EQ(s->lblInacTime->text(), "10") << "cancelled";
}

TEST_F(EventOptionsScreen, CloseLeavesAndReopensTheParameterMenu)
{
    wParamEcran* s = openScreen();
    ModalAnswers answers;
    // The parameter menu that Close reopens is answered with its cancel button.
    answers.click(FormNames::dlgMenuParams, QStringLiteral("cmdButtons(%1)").arg(MenuDialog::CmdCancel));
    click(s->imgClose);
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
}

// The engine polling a simulated module in real time.
class EventOptionsOnTheBus : public EventOptionsScreen {
protected:
    static constexpr int kModule = 1;
    static constexpr int kChannel = 3;
    // The row of a channel's events not yet acknowledged (parameter 0).
    static constexpr int kNewEventsRow = 2;

    void SetUp() override
    {
        EventOptionsScreen::SetUp();
        // The program's own alarm screen, brought up by the dispatch.
        Dispatch::installed().alarmScreen = &m_alarmScreen;
        // Module 1 is added to the simulator, and each port the polling form opens talks to it in
        // real time.
        sim.addModule(kModule, 1);
        wPolling::setPortFactory([this] { return std::make_unique<modsim::SimSerialControl>(sim, plat::systemClock()); });
        auto p = gConfig->Panel(kModule);
        // The panel is set up as module 1 with channel 3 marked for screen alarms, so whether the
        // alarm screen appears rests on the event option tick.
        p->setModel(1);
        p->setActive(true);
        p->Channel(kChannel)->setScrAlm(true);
        // A module appearing is not shown: only the alarms are watched here.
        gConfig->setOptionScreen(0, false);
        auto* e = qobject_cast<wPolling*>(plat::Forms::Get(FormNames::wPolling));
        // Counts bus events on channel 3; raiseAlarm waits on this counter.
        QObject::connect(e, &wPolling::BusEvent, e, [this](const EventClass& ev) {
            if (ev.Chnl() == kChannel)
                ++alarms;
        });
        e->setRun(true);
        // The engine must see the module present within five seconds, before any alarm is raised.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gConfig->Panel(kModule)->Present(); }, 5000));
        showMain();
    }

    // The screen's tick of new channel events switched on or off, accepted.
    void setAlarmsShown(bool on)
    {
        wParamEcran* s = openScreen();
        // The screen tick is clicked only when it differs from the wanted state, and Yes is queued
        // only when the configuration bit differs. An option already in the wanted state therefore
        // leaves without any question.
        if (EventOptions::IsOn(s->lblAffich(kNewEventsRow)->text()) != on)
            click(s->lblAffich(kNewEventsRow));
        ModalAnswers answers;
        if (bit(EventOptions::Screen, kNewEventsRow) != on)
            answers.message(kYes);
        click(s->imgNavig(wParamEcran::NavigLeave));
        settle();
        EXPECT_TRUE(answers.allAnswered());
        ASSERT_EQ(bit(EventOptions::Screen, kNewEventsRow), on);
    }

    // An alarm of the channel from the module, until the engine has dispatched it.
    void raiseAlarm(int code)
    {
        const int before = alarms;
        // Raises the given code with parameter 0 on channel 3, waits up to five seconds for the
        // engine to dispatch it, then lets the screens settle.
        ASSERT_TRUE(sim.raiseEvent(kModule, kChannel, code, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alarms > before; }, 5000));
        settle();
    }
    static bool alarmScreenShown()
    {
        plat::Form* f = plat::Forms::Find(FormNames::wRunAlarms);
        return f && f->isVisible();
    }

    modsim::Simulator sim;
    // The dispatch is given this object's address in SetUp, so it must live as long as the
    // fixture.
    FormsAlarmScreen m_alarmScreen;
    int alarms = 0;
};

TEST_F(EventOptionsOnTheBus, AnAlarmWhoseScreenOptionIsOffNoLongerBringsUpTheAlarmScreen)
{
    // With the tick off, the alarm is dispatched yet no alarm screen appears; once the tick is
    // back on, the same alarm brings the screen up.
    setAlarmsShown(false);
    raiseAlarm(1);
    EXPECT_FALSE(alarmScreenShown());
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});

    setAlarmsShown(true);
    raiseAlarm(1);
    EXPECT_TRUE(alarmScreenShown());
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

} // namespace
