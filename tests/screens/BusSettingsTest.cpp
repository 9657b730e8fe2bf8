// The bus settings: what a settings text shows in the fields, a new port put
// on the live port at once (polling stopped around it, and started again
// once a port opens), the configured port put back when the screen goes
// without being left, the accepted fields on the port and in the saved
// configuration, and the screen itself on the real engine over numbered
// ports of which some have no device: pointer, pickers, leave question,
// unloading from elsewhere, bus monitor.

#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/TextIds.h"
#include "program/screens/system/BusPortSettings.h"
#include "program/screens/system/MenuDialog.h"
#include "program/screens/system/dlgMenuSystem.h"
#include "program/screens/system/wSysComm.h"
#include "tests/screens/BusSettingsTouches.h"
#include "tests/support/ModalAnswers.h"
#include "tests/screens/NumberedPorts.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/ProgramGlobals.h"


#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

#include <set>

namespace {

using testing_support::ModalAnswers;

using bus_settings_touches::choose;

// Answers fed to message boxes through ModalAnswers::message. kYes and kNo answer the leave
// question, and kCancel keeps the screen open.
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;

// ---- The decisions, on an engine double ------------------------------------

class EngineDouble : public BusPortSettings::Host {
public:
    // The double writes its own steps ("run", "stop", "run when open", "leave line", "630100")
    // into the same journal as the NumberedPorts it owns. One list then shows engine and port
    // steps in their order. line must stay declared before port, because port is built from the
    // member line.
    explicit EngineDouble(std::shared_ptr<NumberedPorts::Line> l) : line(std::move(l)), port(line) {}
    bool Run() const override { return running; }
    void setRun(bool run) override
    {
        // Every call is journaled, even when polling cannot start.
        line->journal << (run ? "run" : "stop");
        // Polling starts only on an open port, as the engine's does.
        running = run && port.PortOpen();
        // Any setRun ends a wait for a port, so RunsWhenPortOpens reads false afterwards.
        waiting = false;
    }
    bool RunsWhenPortOpens() const override { return waiting; }
    // Runs at once when the port is already open, otherwise marks the engine as waiting. A running
    // engine stays running and does not wait.
    void RunWhenPortOpens() override
    {
        line->journal << "run when open";
        running = running || port.PortOpen();
        waiting = !running;
    }
    plat::SerialControl* CommBus() override { return &port; }
    void LeaveLine() override { line->journal << "leave line"; }
    // Journals the text number of the message the engine would show.
    void PortCannotOpen() override { line->journal << "630100"; }

    // Shared with the NumberedPorts, which records its opens, closes and settings on the same
    // line.
    std::shared_ptr<NumberedPorts::Line> line;
    NumberedPorts port;
    bool running = false;
    bool waiting = false;
};

class PortDecisions : public testing_support::ProgramGlobals {
protected:
    void SetUp() override
    {
        // A configuration whose text lookup returns empty strings.
        ReplaceConfig(std::make_unique<ConfigClass>([](int) { return QString(); }));
        line->port = 1;
        line->open = true;
    }
    // Returns the journal and empties it, so each check sees only the steps since the previous
    // take().
    QStringList take()
    {
        const QStringList j = line->journal;
        line->journal.clear();
        return j;
    }

    // Declared in this order so that engine is built on line, and settings on engine.
    std::shared_ptr<NumberedPorts::Line> line = std::make_shared<NumberedPorts::Line>();
    EngineDouble engine{line};
    BusPortSettings settings{engine};
};

TEST(BusPortSettings, ReadsWhatTheSettingsTextHoldsAndLeavesTheRestEmpty)
{
    // Read splits a text such as "COM2:19200,N,8,2" into port, speed and stop bits. The port needs
    // "COM", a number from 1 to 255 and a colon. Speed and stop are still read after the colon
    // when the port is rejected ("COM0", "COM256", "COMx"). A part that is absent stays empty:
    // "COM4:4800" has no stop bits and "COM5:" has neither speed nor stop.
    struct Case {
        const char* text;
        const char* port;
        const char* speed;
        const char* stop;
    } cases[] = {
        {"COM1:9600,N,8,1", "1", "9600", "1"},  {"COM2:19200,N,8,2", "2", "19200", "2"},
        {"COM255:1200,N,8,1", "255", "1200", "1"}, {"", "", "", ""},
        {"COM3", "", "", ""},                    {"9600,N,8,1", "", "", ""},
        {"COMx:9600,N,8,1", "", "9600", "1"},   {"COM0:9600,N,8,1", "", "9600", "1"},
        {"COM256:9600,N,8,1", "", "9600", "1"}, {"COM4:4800", "4", "4800", ""},
        {"COM5:", "5", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BusPortSettings::Texts t = BusPortSettings::Read(c.text);
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.stop, c.stop);
    }
}

TEST(BusPortSettings, ParityLettersNameTheirTexts)
{
    // Lower-case "e" is read like "E", and "M" gives the same text as an empty letter.
    const struct {
        const char* letter;
        int text;
    } cases[] = {{"N", 100021}, {"e", 100022}, {"O", 100023}, {"M", 100020}, {"", 100020}};
    for (const auto& c : cases)
        EXPECT_EQ(BusPortSettings::ParityText(c.letter), c.text) << c.letter;
}

TEST_F(PortDecisions, ANewPortIsPutOnTheLivePortAtOnceWithPollingStoppedAroundIt)
{
    // ApplyPort acts only on a valid port other than the open one. "1" (already open), "", "x" and
    // "0" return false and journal nothing. Port 2 stops polling, leaves the line, closes 1, opens
    // 2, and runs again only if polling was running. Port 3 has no device, so polling is stopped
    // again and the message raised. Held is true only when polling ran before, so it can be
    // restarted at the leaving.
    struct Case {
        const char* text;
        bool running;
        bool applied;
        QStringList journal;
        bool runningAfter;
        bool held;
    } cases[] = {
        {"1", true, false, {}, true, false},
        {"", true, false, {}, true, false},
        {"x", true, false, {}, true, false},
        {"0", true, false, {}, true, false},
        {"2", true, true, {"stop", "leave line", "close 1", "open 2", "run"}, true, false},
        {"2", false, true, {"stop", "leave line", "close 1", "open 2"}, false, false},
        {"3", true, true, {"stop", "leave line", "close 1", "no COM3", "stop", "630100"}, false, true},
        {"3", false, true, {"stop", "leave line", "close 1", "no COM3", "stop", "630100"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.text).arg(c.running ? "running" : "stopped").toStdString());
        // A fresh BusPortSettings for each case, so no held state carries over from one case to
        // the next.
        BusPortSettings fresh(engine);
        line->port = 1;
        line->open = true;
        engine.running = c.running;
        // Drops the steps the reset left in the journal.
        take();
        EXPECT_EQ(fresh.ApplyPort(c.text), c.applied);
        EXPECT_EQ(take(), c.journal);
        EXPECT_EQ(engine.running, c.runningAfter);
        EXPECT_EQ(fresh.Held(), c.held);
    }
}

TEST_F(PortDecisions, PollingAFailedPortStoppedRunsAgainOnceAPortOpens)
{
    // Two failing ports in a row leave polling stopped and held.
    engine.running = true;
    settings.ApplyPort("3");
    settings.ApplyPort("4");
    EXPECT_FALSE(engine.running);
    take();
    // Leave with a hold and no open port asks the engine to run once a port opens. It stays
    // stopped and waiting.
    settings.Leave();
    EXPECT_EQ(take(), QStringList({"run when open"})) << "the engine waits for a port to run on";
    EXPECT_FALSE(engine.running);
    // With no port open the sequence has no "close". Polling runs on port 2 and the hold is
    // released.
    EXPECT_TRUE(settings.ApplyPort("2"));
    EXPECT_EQ(take(), QStringList({"stop", "leave line", "open 2", "run"}));
    EXPECT_TRUE(engine.running);
    EXPECT_FALSE(settings.Held());

    // The leaving starts it once the port is open by other means.
    settings.ApplyPort("3");
    // The port is opened by other means, with the hold still set from the failed try of port 3.
    line->port = 1;
    line->open = true;
    take();
    settings.Leave();
    EXPECT_EQ(take(), QStringList({"run when open"}));
    EXPECT_TRUE(engine.running);
    // A second Leave finds nothing held and journals nothing.
    settings.Leave();
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(PortDecisions, AScreenGoneWithoutBeingLeftPutsTheConfiguredPortBackAndHandsPollingToTheEngine)
{
    // Abandon puts the configured port back without a message and without writing settings on the
    // port. Polling is stopped around the change only when it runs on the tried port. "run when
    // open" is asked only when polling ran or waited before. If the configured port has gone ("no
    // COM1"), the engine is left waiting.
    struct Case {
        const char* name;
        bool running;
        bool waiting;
        const char* tried;   // "" for no change
        std::set<int> existingAtTheEnd;
        QStringList journal;
        bool runningAfter;
        bool waitingAfter;
    } cases[] = {
        {"nothing changed", true, false, "", {1, 2}, {}, true, false},
        {"the tried port opened", true, false, "2", {1, 2}, {"stop", "leave line", "close 2", "open 1", "run when open"}, true,
         false},
        {"the tried port opened, polling stopped", false, false, "2", {1, 2}, {"leave line", "close 2", "open 1"}, false,
         false},
        {"the tried port did not open", true, false, "3", {1, 2}, {"leave line", "open 1", "run when open"}, true, false},
        {"the tried port did not open, polling stopped", false, false, "3", {1, 2}, {"leave line", "open 1"}, false, false},
        {"the configured port has gone meanwhile", true, false, "3", {2}, {"leave line", "no COM1", "run when open"}, false,
         true},
        {"polling waited for its port", false, true, "2", {1, 2}, {"stop", "leave line", "close 2", "open 1", "run when open"},
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusPortSettings fresh(engine);
        line->existing = {1, 2};
        line->port = 1;
        // The waiting case starts with the port closed, as a wait needs.
        line->open = !c.waiting;
        engine.running = c.running;
        engine.waiting = c.waiting;
        // An empty tried text skips ApplyPort, giving the "nothing changed" case.
        if (*c.tried)
            fresh.ApplyPort(c.tried);
        // The set of existing ports changes only after the try, so the configured port can vanish
        // between the try and Abandon.
        line->existing = c.existingAtTheEnd;
        take();
        // "1" is the configured port text to be put back.
        fresh.Abandon("1");
        EXPECT_EQ(take(), c.journal) << "no box, no settings";
        EXPECT_EQ(line->port, 1);
        EXPECT_EQ(engine.running, c.runningAfter);
        EXPECT_EQ(engine.waiting, c.waitingAfter);
        EXPECT_FALSE(fresh.Held());
    }
    // No case wrote the configuration: the text stays empty and nothing is marked modified.
    EXPECT_EQ(gConfig->BusSettings(), QString());
    EXPECT_FALSE(gConfig->Modified());
}

TEST_F(PortDecisions, AcceptedFieldsReachThePortAndTheSavedConfiguration)
{
    // The configuration names port 1 while ApplyPort below has already moved the live port to 2.
    gConfig->setBusSettings("COM1:9600,N,8,1");
    gConfig->setModified(false);
    engine.running = true;
    ASSERT_TRUE(settings.ApplyPort("2"));
    take();
    // Port 2 is already open, so only the settings "19200,N,8,2" are written on it, with parity N
    // and 8 data bits as in the journal. The configuration and the auto-start flag are saved in
    // the program's .dat file.
    ASSERT_TRUE(settings.UpdateConfig({"2", "19200", "2"}, true));
    EXPECT_EQ(take(), QStringList({"settings 2 19200,N,8,2"})) << "applied to the open port, polling left running";
    EXPECT_TRUE(engine.running);
    EXPECT_EQ(gConfig->BusSettings(), "COM2:19200,N,8,2");
    EXPECT_TRUE(gConfig->AutoStart());
    ConfigClass saved([](int) { return QString(); });
    ASSERT_EQ(saved.Read(plat::AppIdentity::programFile(".dat")), 0);
    EXPECT_EQ(saved.BusSettings(), "COM2:19200,N,8,2");
    EXPECT_TRUE(saved.AutoStart());

    // A port the fields name but the port does not have yet is renumbered,
    // reopened only when it was open, with polling as it was.
    ASSERT_TRUE(settings.UpdateConfig({"1", "9600", "1"}, false));
    // Fields naming port 1 while port 2 is open give the full move. Polling runs again because it
    // was running, and the settings follow.
    EXPECT_EQ(take(), QStringList({"stop", "leave line", "close 2", "open 1", "run", "settings 1 9600,N,8,1"}));
    EXPECT_EQ(gConfig->BusSettings(), "COM1:9600,N,8,1");
    // With the port closed and polling stopped, the next change finds nothing to reopen.
    line->open = false;
    engine.running = false;
    ASSERT_TRUE(settings.UpdateConfig({"3", "9600", "1"}, false));
    // Port 3 is not opened; the settings step is still journaled and the line stays closed.
    EXPECT_EQ(take(), QStringList({"stop", "leave line", "stop", "settings 3 9600,N,8,1"}));
    EXPECT_FALSE(line->open);
}

TEST_F(PortDecisions, AFieldWithoutAValidValueChangesNothing)
{
    gConfig->setBusSettings("COM1:9600,N,8,1");
    gConfig->setModified(false);
    // In each text one field is empty or unreadable: no port, no speed, no stop bits, "x", "0" or
    // "fast".
    const BusPortSettings::Texts invalid[] = {
        {"", "9600", "1"}, {"2", "", "1"}, {"2", "9600", ""}, {"x", "9600", "1"}, {"0", "9600", "1"}, {"2", "fast", "1"},
    };
    for (const BusPortSettings::Texts& t : invalid) {
        SCOPED_TRACE((t.port + "/" + t.speed + "/" + t.stop).toStdString());
        // The update is refused: nothing goes to the port, and the text, auto-start and modified
        // flag stay as they were.
        EXPECT_FALSE(settings.UpdateConfig(t, true));
        EXPECT_TRUE(take().isEmpty());
        EXPECT_EQ(gConfig->BusSettings(), "COM1:9600,N,8,1");
        EXPECT_FALSE(gConfig->AutoStart());
        EXPECT_FALSE(gConfig->Modified());
    }
    // No rejected update wrote the .dat file.
    EXPECT_FALSE(QFile::exists(plat::AppIdentity::programFile(".dat")));
}

// ---- The screen, on the real engine ----------------------------------------

class BusSettingsScreen : public ScreensFixture {
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // The real engine gets NumberedPorts on the test's line, so its port steps land in the
        // same journal as in the double tests.
        wPolling::setPortFactory([l = line] { return std::make_unique<NumberedPorts>(l); });
        gConfig->setBusSettings("COM1:9600,N,8,1");
        gConfig->setModified(false);
        // Records the aff of each station event, which is how kStop and kStart are seen.
        QObject::connect(engine(true), &wPolling::BusEvent, engine(true), [this](const EventClass& ev) {
            if (ev.Chnl() == EventClass::ChnlStation)
                stationEvents << ev.Aff();
        });
        // Clears the steps made while the engine loaded.
        line->journal.clear();
    }

    // The engine form, loaded on first use as start-up loads it.
    static wPolling* engine(bool load = false)
    {
        // Get loads the engine form if needed. Find returns null when it is not loaded, which the
        // unload tests rely on.
        return qobject_cast<wPolling*>(load ? plat::Forms::Get(FormNames::wPolling)
                                            : plat::Forms::Find(FormNames::wPolling));
    }
    // Starts polling and empties both records, so a test sees only what follows.
    void runPolling()
    {
        engine()->setRun(true);
        stationEvents.clear();
        line->journal.clear();
    }
    static wSysComm* openScreen()
    {
        auto* s = qobject_cast<wSysComm*>(plat::Forms::Get(FormNames::wSysComm));
        s->Show();
        return s;
    }
    static wSysComm* screen() { return qobject_cast<wSysComm*>(plat::Forms::Find(FormNames::wSysComm)); }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    QStringList takeJournal()
    {
        const QStringList j = line->journal;
        line->journal.clear();
        return j;
    }
    // The first ';'-separated part of the style sheet, such as "background: #ffff00".
    static QString background(QWidget* w) { return w->styleSheet().section(';', 0, 0); }

    std::shared_ptr<NumberedPorts::Line> line = std::make_shared<NumberedPorts::Line>();
    QList<int> stationEvents;
};

constexpr int kStop = Polling::StationEvent::PollingStop;
constexpr int kStart = Polling::StationEvent::PollingStart;

TEST_F(BusSettingsScreen, LoadsTheConfiguredValuesBesideThoseOfTheOpenPort)
{
    gConfig->setBusSettings("COM1:19200,N,8,2");
    gConfig->setAutoStart(true);
    // The live port reports settings other than the configured ones, so the two columns can be
    // told apart.
    line->settings = "4800,E,7,1";
    wSysComm* s = openScreen();
    // Port 1 is both configured and open, so loading makes no port step.
    EXPECT_TRUE(takeJournal().isEmpty()) << "the open port is the configured one";
    EXPECT_EQ(s->lblBusPort->text(), "1");
    EXPECT_EQ(s->lblBusSpeed->text(), "19200");
    EXPECT_EQ(s->lblBusStop->text(), "2");
    EXPECT_TRUE(s->chkAutoStart->isChecked());
    EXPECT_EQ(s->lblAutoStart->text(), Config::GetText(TextIds::Yes));
    // Rows 5 to 9 of the live column hold port, speed, the parity text for "E", data bits and stop
    // bits.
    const QStringList actual = {"1", "4800", Config::GetText(100022), "7", "1"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(s->lblBusConfig(5 + row)->text(), actual[row]) << row;
    EXPECT_EQ(s->lblBusConfig(11)->text(), Config::GetText(TextIds::Yes));
    EXPECT_EQ(s->lblBusConfig(0)->text(), Config::GetText(820201));
    EXPECT_EQ(s->frmFrames(0)->title(), Config::GetText(620100));
    EXPECT_EQ(s->lblLabels(0)->text(), Config::GetText(630010));
    EXPECT_EQ(s->lblBusPointer->text(), "1");
    EXPECT_FALSE(s->Modified());
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(BusSettingsScreen, ThePointerSelectsOneFieldOfTheFourInYellow)
{
    wSysComm* s = openScreen();
    QWidget* shown[] = {s->lblBusPort, s->lblBusSpeed, s->lblBusStop, s->lblAutoStart};
    const QString yellow = QStringLiteral("background: #ffff00");
    const QString white = QStringLiteral("background: #ffffff");
    // The pointer starts at 1 and each down click moves it by one, up to 4. Steps 0 to 5 therefore
    // select 1, 2, 3, 4, 4, 4.
    for (int step = 0; step < 6; ++step) {
        const int selected = std::min(step + 1, 4);
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(background(shown[f]), f + 1 == selected ? yellow : white) << step << " " << f;
        click(s->imgBusDir(1));
    }
    EXPECT_EQ(s->lblBusPointer->text(), "4");
    // Five up clicks from 4 stop at 1.
    for (int i = 0; i < 5; ++i)
        click(s->imgBusDir(0));
    EXPECT_EQ(s->lblBusPointer->text(), "1");
    EXPECT_EQ(background(s->lblBusPort), yellow);
    // Moving the pointer is not a change.
    EXPECT_FALSE(s->Modified());
}

TEST_F(BusSettingsScreen, EachFieldOpensThePickerOnItsValuesBesideTheSettings)
{
    wSysComm* s = openScreen();
    ModalAnswers answers;
    // choose opens the picker of the given field and picks the value through answers.
    choose(s, 2, "19200", answers);
    choose(s, 3, "2", answers);
    choose(s, 4, Config::GetText(TextIds::Yes), answers);
    // An empty value cancels the picker.
    choose(s, 4, "", answers);
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    // One picker for each choose.
    ASSERT_EQ(answers.pickers.size(), 4u);
    EXPECT_EQ(answers.pickers[0].value, "9600");
    EXPECT_EQ(answers.pickers[0].entries, QStringList({"1200", "2400", "4800", "9600", "19200"}));
    EXPECT_EQ(answers.pickers[1].value, "1");
    EXPECT_EQ(answers.pickers[1].entries, QStringList({"1", "2"}));
    EXPECT_EQ(answers.pickers[2].value, Config::GetText(TextIds::No));
    EXPECT_EQ(answers.pickers[2].entries, QStringList({Config::GetText(TextIds::No), Config::GetText(TextIds::Yes)}));
    EXPECT_EQ(answers.pickers[3].value, Config::GetText(TextIds::Yes)) << "cancelled, the value stays";
    // Each picker is placed with its right edge on the settings frame's right edge, and its centre
    // within one pixel of the frame's vertical centre.
    const QRect frame(s->frmFrames(0)->mapToGlobal(QPoint(0, 0)), s->frmFrames(0)->size());
    for (const ModalAnswers::Picker& p : answers.pickers) {
        EXPECT_EQ(p.geometry.right(), frame.right());
        EXPECT_LE(std::abs(p.geometry.center().y() - frame.center().y()), 1);
    }
    EXPECT_EQ(s->lblBusSpeed->text(), "19200");
    EXPECT_EQ(s->lblBusStop->text(), "2");
    EXPECT_TRUE(s->chkAutoStart->isChecked());
    EXPECT_EQ(s->lblAutoStart->text(), Config::GetText(TextIds::Yes));
    EXPECT_TRUE(s->Modified());
    // Only a port change reaches the port before the leaving. Speed, stop bits and auto-start
    // change only the screen and the configuration stays as loaded.
    EXPECT_TRUE(takeJournal().isEmpty()) << "speed and stop bits wait for the leaving";
    EXPECT_EQ(gConfig->BusSettings(), "COM1:9600,N,8,1");
}

TEST_F(BusSettingsScreen, APortChangeMovesPollingAtOnceAndNoPutsTheConfiguredPortBack)
{
    runPolling();
    wSysComm* s = openScreen();
    ModalAnswers answers;
    // The open port again: nothing at all.
    choose(s, 1, "1", answers);
    // Choosing the open port again journals nothing and does not mark the screen modified.
    EXPECT_TRUE(takeJournal().isEmpty());
    EXPECT_TRUE(stationEvents.isEmpty());
    EXPECT_FALSE(s->Modified());

    choose(s, 1, "2", answers);
    // Port 2: close 1 and open 2, with polling stopped and then started.
    EXPECT_EQ(takeJournal(), QStringList({"close 1", "open 2"}));
    EXPECT_EQ(stationEvents, QList<int>({kStop, kStart}));
    EXPECT_TRUE(engine()->Run());
    EXPECT_TRUE(s->Modified());

    // A port without a device: told, polling stopped, the actual column as loaded.
    stationEvents.clear();
    // The last argument answers the message shown when the port cannot open.
    choose(s, 1, "3", answers, 1);
    EXPECT_EQ(takeJournal(), QStringList({"close 2", "no COM3"}));
    // Two stops: one before the try and one after the failure.
    EXPECT_EQ(stationEvents, QList<int>({kStop, kStop}));
    EXPECT_EQ(answers.messages, QStringList{Config::GetText(630100)});
    EXPECT_FALSE(engine()->Run());
    // The live column stays as loaded, on port 1.
    EXPECT_EQ(s->lblBusConfig(5)->text(), "1");
    EXPECT_TRUE(s->isVisible());

    // No: the configured port is back on the port and polling resumes.
    stationEvents.clear();
    answers.message(kNo);
    // No to the leave question.
    click(s->imgNavig(wSysComm::NavigLeave));
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    EXPECT_EQ(answers.messages.last(), Config::GetText(30010));
    // No "close", since port 3 never opened. Port 1 is reopened and the configured settings are
    // written on it.
    EXPECT_EQ(takeJournal(), QStringList({"open 1", "settings 1 9600,N,8,1"}));
    EXPECT_TRUE(engine()->Run());
    EXPECT_EQ(stationEvents, QList<int>({kStop, kStart}));
    EXPECT_EQ(gConfig->BusSettings(), "COM1:9600,N,8,1");
    // Only the main form remains shown.
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(BusSettingsScreen, UnloadedFromElsewhereAfterAPortChangeItPutsTheConfiguredPortBackAndPollingRunsAgain)
{
    // Two ways the screen goes without its leave button, each after a port change.
    const struct {
        const char* name;
        const char* tried;
        std::function<void()> unload;
    } cases[] = {
        {"the inactivity logout after a port that did not open", "3",
         [] {
             // A user level is set before the inactivity logout is triggered.
             gUserLevel = 2;
             engine()->UserSleep_UserIsNotHere();
         }},
        {"an alarm clearing the screens after a port that opened", "2",
         [] { plat::Forms::UnloadAllExcept({FormNames::wRunAlarms, FormNames::wPolling}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line->existing = {1, 2};
        runPolling();
        wSysComm* s = openScreen();
        ModalAnswers answers;
        choose(s, 1, c.tried, answers, c.tried == QStringLiteral("3") ? 1 : 0);
        // While the screen is open the live port is the tried one, even port 3 that did not open.
        ASSERT_EQ(line->port, c.tried == QStringLiteral("3") ? 3 : 2);
        if (c.tried == QStringLiteral("3")) {
            // The tried port appears while the screen is open: the engine leaves it alone.
            line->existing.insert(3);
            takeJournal();
            // With port 3 now present while the screen holds it, the reactivation timer journals
            // nothing and polling stays stopped.
            engine()->tmrReactiv_Timer();
            EXPECT_TRUE(takeJournal().isEmpty());
            EXPECT_FALSE(engine()->Run());
        }
        takeJournal();
        stationEvents.clear();
        c.unload();
        settle();
        EXPECT_EQ(screen(), nullptr);
        // After the unload, port 1 is open again, its opening is the last port step, and the last
        // station event is a start.
        EXPECT_EQ(line->port, 1);
        EXPECT_TRUE(line->open);
        EXPECT_TRUE(takeJournal().endsWith("open 1"));
        EXPECT_TRUE(engine()->Run());
        ASSERT_FALSE(stationEvents.isEmpty());
        EXPECT_EQ(stationEvents.last(), kStart);
        EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
        // Nothing was accepted, so the configuration is unchanged and no working file exists.
        EXPECT_EQ(gConfig->BusSettings(), "COM1:9600,N,8,1");
        EXPECT_FALSE(gConfig->Modified());
        EXPECT_FALSE(QFile::exists(workingFile())) << "nothing saved";
        // Every form but the engine is cleared before the next case.
        plat::Forms::UnloadAllExcept({FormNames::wPolling});
        settle();
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(BusSettingsScreen, AProgramStoppingWithTheScreenOpenAfterAFailedChangeRestartsNothing)
{
    runPolling();
    wSysComm* s = openScreen();
    ModalAnswers answers;
    choose(s, 1, "3", answers, 1);
    takeJournal();
    // The engine goes first, then every other form.
    engine()->setRun(false);
    // The engine is stopped and unloaded before the other forms.
    plat::Forms::Unload(engine());
    plat::Forms::UnloadAllExcept({});
    settle();
    // Find shows that the screen's unload did not load the engine again.
    EXPECT_EQ(engine(), nullptr) << "no engine made again";
    EXPECT_TRUE(takeJournal().isEmpty());
    // Nothing was journaled, and the port left closed by the failed try stays closed.
    EXPECT_FALSE(line->open);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(BusSettingsScreen, YesWritesTheFieldsOnThePortAndSavesThem)
{
    runPolling();
    wSysComm* s = openScreen();
    ModalAnswers answers;
    choose(s, 1, "2", answers);
    choose(s, 2, "19200", answers);
    choose(s, 3, "2", answers);
    choose(s, 4, Config::GetText(TextIds::Yes), answers);
    takeJournal();
    answers.message(kYes);
    click(s->imgNavig(wSysComm::NavigLeave));
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    // On Yes, port 2 is already open and only gets the settings line, while polling keeps running.
    EXPECT_EQ(takeJournal(), QStringList({"settings 2 19200,N,8,2"}));
    EXPECT_TRUE(line->open);
    EXPECT_TRUE(engine()->Run());
    EXPECT_EQ(gConfig->BusSettings(), "COM2:19200,N,8,2");
    EXPECT_TRUE(gConfig->AutoStart());
    // The accepted fields are read back from the working file.
    ConfigClass saved;
    ASSERT_EQ(saved.Read(workingFile()), 0);
    EXPECT_EQ(saved.BusSettings(), "COM2:19200,N,8,2");
    EXPECT_TRUE(saved.AutoStart());
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
}

TEST_F(BusSettingsScreen, CancelStaysAndLeavingWithoutChangesAsksNothing)
{
    wSysComm* s = openScreen();
    ModalAnswers answers;
    choose(s, 3, "2", answers);
    // Cancel keeps the screen and its changed fields.
    answers.message(kCancel);
    click(s->imgNavig(wSysComm::NavigLeave));
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->Modified());
    // Unloading the screen directly asks nothing.
    plat::Forms::Unload(s);
    settle();

    s = openScreen();
    // Reopened and left without a change, so no question is asked.
    click(s->imgNavig(wSysComm::NavigLeave));
    settle();
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    // The messages hold only the question from the first leave.
    EXPECT_EQ(answers.messages, QStringList{Config::GetText(30010)});
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
    EXPECT_FALSE(QFile::exists(workingFile()));
}

TEST_F(BusSettingsScreen, AnUnreadableSettingsTextLeavesTheLivePortAndYesAsksForValidValues)
{
    // Texts from which Read takes no port.
    for (const char* text : {"", "COM3", "COMx:9600,N,8,1", "COM0:9600,N,8,1"}) {
        SCOPED_TRACE(text);
        runPolling();
        gConfig->setBusSettings(text);
        gConfig->setModified(false);
        wSysComm* s = openScreen();
        // Loading makes no port step. The port field is empty while the live column shows port 1.
        EXPECT_TRUE(takeJournal().isEmpty());
        EXPECT_TRUE(stationEvents.isEmpty());
        EXPECT_EQ(s->lblBusPort->text(), "");
        EXPECT_EQ(s->lblBusConfig(5)->text(), "1");
        ModalAnswers answers;
        choose(s, 2, "4800", answers);
        // Yes to the leave question, then 1 to the message that follows and asks for valid values.
        answers.message(kYes).message(1);
        click(s->imgNavig(wSysComm::NavigLeave));
        EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
        // The screen stays and the configuration is unchanged, with nothing sent to the port and
        // polling still running.
        EXPECT_EQ(answers.messages, QStringList({Config::GetText(30010), Config::GetText(20006)}));
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(gConfig->BusSettings(), text);
        EXPECT_FALSE(gConfig->Modified());
        EXPECT_TRUE(takeJournal().isEmpty());
        EXPECT_TRUE(engine()->Run());
        plat::Forms::Unload(s);
        settle();
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(BusSettingsScreen, AConfiguredPortOtherThanTheOpenOneIsPutOnTheLivePortAsTheScreenLoads)
{
    runPolling();
    gConfig->setBusSettings("COM2:9600,N,8,1");
    wSysComm* s = openScreen();
    // Loading moves the live port to configured port 2, with polling stopped and started, yet the
    // screen counts as unchanged.
    EXPECT_EQ(takeJournal(), QStringList({"close 1", "open 2"}));
    EXPECT_EQ(stationEvents, QList<int>({kStop, kStart}));
    EXPECT_EQ(s->lblBusConfig(5)->text(), "2");
    EXPECT_FALSE(s->Modified()) << "a load starts unchanged";
}

TEST_F(BusSettingsScreen, CloseLeavesAndReopensTheSystemMenu)
{
    wSysComm* s = openScreen();
    ModalAnswers answers;
    // The system menu that the close button opens is answered with its cancel button.
    answers.click(FormNames::dlgMenuSystem, QStringLiteral("cmdButtons(%1)").arg(MenuDialog::CmdCancel));
    click(s->imgClose);
    settle();
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(BusSettingsScreen, TheMonitorOpensModallyOverTheScreen)
{
    wSysComm* s = openScreen();
    bool modal = false;
    ModalAnswers answers;
    // Runs when the engine form is shown. It checks that the form is a modal window of its own
    // with the screen as parent, then hides it to end the modal display.
    answers.on(FormNames::wPolling, [&](plat::Form* f) {
        modal = f->IsModal() && f->window() == f && f->parentWidget() == s;
        f->Hide();
    });
    click(s->imgCommWatch);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(s->isVisible());
    // The engine form is hidden again and the screen is still shown.
    EXPECT_FALSE(engine()->isVisible());
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

} // namespace
