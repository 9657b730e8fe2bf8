// What the operator accepted outlives a stop from the system: the event
// options changed and accepted on the running program, polling the module
// simulator, then SIGTERM through the program's own stop path; the next
// start in this process shows them and the configuration as modified, and
// the real executable started again from the same folder keeps them through
// its own SIGTERM. Each stop's lines are the trace's last.

#include "platform/StopRequests.h"
#include "platform/SingleInstance.h"
#include "program/bus/wPolling.h"
#include "program/core/FormNames.h"
#include "program/core/Globals.h"
#include "program/core/ErrorHandling.h"
#include "program/core/IniKeys.h"
#include "program/screens/system/wMain.h"
#include "program/screens/system/wParamEcran.h"
#include "program/runtime/wRunAlarms.h"
#include "tests/e2e/InProcessProgram.h"
#include "tests/support/ModalAnswers.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

constexpr int kYes = 6;
constexpr int kStopWithinMs = 5000;

class StopKeepsSettings : public e2e::InProcessProgram {
protected:
    void SetUp() override
    {
        prepare();
        saveWorkingFile({{1, 1}, {2, 2}});
        assemble();
        plat::setErrorReporter([this](const QString& name, const plat::RtError& e) {
            m_errors << QString("%1 %2").arg(name).arg(e.number());
        });
        startSimulator("1:1,2:2");
        // As the executable installs it; a termination is the task manager's end.
        plat::StopRequests::watch([](plat::StopRequests::Cause) { Global::RequestStop(plat::vbAppTaskManager); });
    }
    void TearDown() override
    {
        plat::StopRequests::watch({});
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
        InProcessProgram::TearDown();
        plat::SingleInstance::release();
    }

    static wMain* mainWindow() { return qobject_cast<wMain*>(plat::Forms::Find(FormNames::wMain)); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // SIGTERM to this process: the run ends from the message loop.
    static void terminate()
    {
        ::raise(SIGTERM);
        ASSERT_TRUE(e2e::waitFor([] { return Global::Ending(); }, kStopWithinMs)) << "the stop never came";
        settle();
        EXPECT_TRUE(plat::Forms::All().empty());
        plat::SingleInstance::release();
    }

    // The start, polling with the alarm screen up.
    void startPolling()
    {
        Global::Main();
        auto* engine = qobject_cast<wPolling*>(plat::Forms::Find(FormNames::wPolling));
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->Run()) << simTail();
        ASSERT_TRUE(
            e2e::waitFor([] { return !e2e::wordLines(e2e::readTrace(folder()), "COMM", "START").empty(); }, 10000));
    }

    // The alarm screen left for the main window, no password given.
    static void leaveTheAlarmScreen(testing_support::ModalAnswers& answers)
    {
        answers.cancelPassword();
        auto* alarms = qobject_cast<wRunAlarms*>(plat::Forms::Find(FormNames::wRunAlarms));
        ASSERT_NE(alarms, nullptr);
        alarms->imgNavig(wRunAlarms::NavigLeave)->click();
        settle();
        ASSERT_NE(mainWindow(), nullptr);
    }

    // From the alarm screen of a running program to the event options: the
    // horn for row 0 toggled and a one-minute logout, then left with Yes;
    // thenExpect adds what comes after the Yes.
    static void changeEventOptions(testing_support::ModalAnswers& answers,
                                   const std::function<void()>& thenExpect = {})
    {
        ASSERT_NO_FATAL_FAILURE(leaveTheAlarmScreen(answers));
        answers.click(FormNames::dlgMenuParams, "cmdButtons(3)");
        mainWindow()->imgMenu(1)->click();
        settle();
        auto* options = qobject_cast<wParamEcran*>(plat::Forms::Find(FormNames::wParamEcran));
        ASSERT_NE(options, nullptr);
        QTest::mouseClick(options->lblKlaxon(0), Qt::LeftButton);
        answers.pick("1").message(kYes);
        if (thenExpect)
            thenExpect();
        options->imgControl(wParamEcran::ControlInactivity)->click();
        options->imgNavig(wParamEcran::NavigLeave)->click();
        settle();
    }

    // The stop's lines close the trace: its event, then who stopped it.
    static void stopLinesLast(size_t stops)
    {
        const auto lines = e2e::readTrace(folder());
        EXPECT_EQ(e2e::wordLines(lines, "APPLI", "STOP").size(), stops);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().text.contains("TASK  MANAGER")) << lines.back().text.toStdString();
    }

    // The options as set on the screen, read back by a new configuration.
    static void optionsSaved(bool hornRow0)
    {
        ConfigClass saved;
        ASSERT_EQ(saved.Read(plat::AppIdentity::programFile(".dat")), 0);
        EXPECT_EQ(saved.OptionKlaxon(0), hornRow0);
        EXPECT_EQ(saved.InactivityTime(), 1);
    }

    static QString modifiedFlag()
    {
        return VEXfonctions::GetIni(IniKeys::Files, IniKeys::LastConfigModified, "<none>");
    }

    QStringList m_errors;
    testing_support::ChildProgram m_program;
};

} // namespace

TEST_F(StopKeepsSettings, EventOptionsAcceptedBeforeASigtermAreThereAtTheNextStart)
{
    // The automatic start polls the simulator's modules with the alarm screen up.
    ASSERT_NO_FATAL_FAILURE(startPolling());
    const bool hornRow0 = !gConfig->OptionKlaxon(0);

    // Alarm screen, main window, parameters, event options: the horn for
    // row 0 and a one-minute logout, accepted.
    testing_support::ModalAnswers answers;
    ASSERT_NO_FATAL_FAILURE(changeEventOptions(answers));
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->lblModified->isVisible());
    auto* engine = qobject_cast<wPolling*>(plat::Forms::Find(FormNames::wPolling));
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->Run()) << "polling went on";
    EXPECT_EQ(modifiedFlag(), "1") << "recorded with the working file, before any stop";

    terminate();
    stopLinesLast(1);
    optionsSaved(hornRow0);
    EXPECT_EQ(modifiedFlag(), "1");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join("; ").toStdString();

    // The next start: the options in use, the configuration still modified
    // against the user file (the quit will offer to save it).
    Global::Main();
    EXPECT_EQ(gConfig->OptionKlaxon(0), hornRow0);
    EXPECT_EQ(gConfig->InactivityTime(), 1);
    EXPECT_TRUE(gConfig->Modified());
    ASSERT_NO_FATAL_FAILURE(leaveTheAlarmScreen(answers));
    EXPECT_TRUE(mainWindow()->lblModified->isVisible()) << "the main window says the configuration is modified";
    terminate();
    stopLinesLast(2);

    // The executable itself, started again from this folder on the same bus,
    // then stopped by the system.
    ASSERT_TRUE(QFile::remove(folder() + "/PLX2.cfg"));
    ASSERT_TRUE(e2e::makeProgramFolder(folder()));
    e2e::startHeadless(m_program, folder() + "/PLX2", {}, folder());
    ASSERT_TRUE(m_program.waitForStarted(10000));
    ASSERT_TRUE(e2e::waitFor([] { return e2e::wordLines(e2e::readTrace(folder()), "COMM", "START").size() >= 3; },
                             20000))
        << "the executable polls: " << simTail();
    ::kill(pid_t(m_program.processId()), SIGTERM);
    ASSERT_TRUE(m_program.waitForFinished(kStopWithinMs));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(m_program.readAllStandardError());
    EXPECT_FALSE(errors.contains("Error Nr")) << errors.toStdString();
    stopLinesLast(3);
    optionsSaved(hornRow0);
    EXPECT_EQ(modifiedFlag(), "1");
}

// A stop taken while a box waits inside a screen's handler (the working file
// could not be written) ends the run there: the handler, going on after the
// box, brings back nothing the stop unloaded, so the port stays closed and
// the stop's lines come once and last.
TEST_F(StopKeepsSettings, AStopInsideTheBoxOfAFailedSaveBringsNothingBack)
{
    ASSERT_NO_FATAL_FAILURE(startPolling());
    // A folder in the working file's place: the save of the accepted options fails.
    const QString working = plat::AppIdentity::programFile(".dat");
    ASSERT_TRUE(QFile::remove(working));
    ASSERT_TRUE(QDir().mkdir(working));
    ErrorHandling::Install();

    const bool hornRow0 = !gConfig->OptionKlaxon(0);
    testing_support::ModalAnswers answers;
    size_t linesAtTheStop = 0;
    bool stopped = false;
    testing::internal::CaptureStderr();
    changeEventOptions(answers, [&] {
        // The failed save's box: the file can be written again (the stop's
        // own save goes through), then SIGTERM, taken by the box's wait.
        answers.on(FormNames::dlgMessage, [&](plat::Form*) {
            stopped = QDir().rmdir(working);
            linesAtTheStop = e2e::readTrace(folder()).size();
            ::raise(SIGTERM);
            // The stop reaches the box's loop through the signal pipe, on a
            // busy machine after the next look for windows to answer: the box
            // is answered by the stop, not seen again as another one.
            e2e::waitFor([] { return Global::Ending(); }, kStopWithinMs);
        });
    });
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stopped) << "the save's box came";
    EXPECT_TRUE(Global::Ending());
    EXPECT_TRUE(answers.allAnswered()) << answers.pending().join(", ").toStdString();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    settle();
    EXPECT_TRUE(plat::Forms::All().empty()) << "nothing was loaded after the stop";
    // The box's own report, closed unanswered by the stop, is kept on
    // standard error; nothing else is told there: a refused load is no error.
    const QString err = QString::fromStdString(told);
    EXPECT_EQ(err.count("PLX2: "), 1) << told;
    EXPECT_TRUE(err.contains("Module : ConfigClass")) << told;

    const auto lines = e2e::readTrace(folder());
    ASSERT_GE(lines.size(), linesAtTheStop);
    const std::vector<e2e::TraceLine> after(lines.begin() + std::ptrdiff_t(linesAtTheStop), lines.end());
    EXPECT_EQ(e2e::wordLines(after, "APPLI", "STOP").size(), 1u);
    EXPECT_TRUE(e2e::wordLines(after, "COMM", "REINIT").empty()) << "the port was not opened again";
    stopLinesLast(1);
    optionsSaved(hornRow0);
    EXPECT_EQ(modifiedFlag(), "1");
    plat::SingleInstance::release();
}
