// The real program polling the simulator program while its wall clock steps
// and its monotonic clock runs on (libfaketime, in the time zone of Paris):
// a step back of an hour as a time service makes it, then daylight saving's
// end, where local time goes back from 03:00 to 02:00; and a step back while
// the start's synchronisation pass runs. Every module is still read after each.
// And a start just before midnight whose pass runs across it.

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/ExecutableFolder.h"
#include "tests/harness/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <map>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kModules = 3;
// Each module answers this often after a step: polling goes on in rounds.
constexpr int kReadsAfterStep = 3;

// The preload library of libfaketime, in the multiarch folder of the machine.
QString fakeTimeLibrary()
{
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString lib = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(arch);
        if (QFile::exists(lib))
            return lib;
    }
    return {};
}

// The machine's clock as the program's libfaketime reads it, in seconds since
// the epoch: asked of the system directly, since this test may itself run on
// a slowed clock.
qint64 machineSeconds()
{
    timespec now{};
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    return now.tv_sec;
}

class WallClockStepPty : public e2e::ExecutableFolder {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExecutableFolder::SetUp());
        m_fakeTime = fakeTimeLibrary();
        ASSERT_FALSE(m_fakeTime.isEmpty()) << "libfaketime is not installed (scripts/setup installs it)";
        ASSERT_TRUE(QFile::exists(testing_support::binFolder() + "/modsim")) << "modsim is not built";
        m_link = m_folder + "/ttyBUS";
        m_clockFile = m_folder + "/wallclock";
        ASSERT_NO_FATAL_FAILURE(workingFile(configuredModules()));
        ASSERT_NO_FATAL_FAILURE(portOne(m_link));
    }

    // Modules 1..kModules answer; those configured beyond them do not.
    virtual int configuredModules() const { return kModules; }

    void TearDown() override
    {
        stopProgram();
        m_sim.stop();
        ExecutableFolder::TearDown();
    }

    // The program's wall clock reads that moment (UTC) from now on, running.
    void setWallClock(const QDateTime& utc) { setOffset(utc.toSecsSinceEpoch() - machineSeconds()); }
    // The wall clock steps by that many seconds.
    void stepWallClock(qint64 seconds) { setOffset(m_offset + seconds); }
    // The program's wall clock is that many seconds from the machine's.
    void setOffset(qint64 seconds)
    {
        QSaveFile f(m_clockFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((seconds < 0 ? "" : "+") + QByteArray::number(seconds) + "\n");
        ASSERT_TRUE(f.commit());
        m_offset = seconds;
    }

    void startProgram()
    {
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_program, &QProcess::readyRead, [this] { m_programLog += m_program.readAll(); });
        // The monotonic clock (timers, reply deadlines) stays the machine's;
        // a clock this test runs on is not the program's.
        e2e::startHeadless(m_program, m_folder + "/PLX2", {}, m_folder,
                           {"LD_PRELOAD=" + m_fakeTime, "FAKETIME_TIMESTAMP_FILE=" + m_clockFile,
                            "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1", "FAKETIME", "FAKETIME_SHARED",
                            "TZ=Europe/Paris"});
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }
    void stopProgram()
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(10000)) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    // Every module answered its poll register that often in the simulator's
    // log from position from on.
    bool everyModuleRead(qsizetype from, int times) const
    {
        std::map<int, int> reads;
        for (const e2e::Request& r : e2e::requests(m_sim.log().mid(from)))
            if (r.answered && r.head == "03 00 90 00 01")
                ++reads[r.address];
        for (int m = 1; m <= kModules; ++m)
            if (reads[m] < times)
                return false;
        return true;
    }
    // The simulator was asked the type of that module.
    bool typeAsked(int module) const
    {
        for (const e2e::Request& r : e2e::requests(m_sim.log()))
            if (r.address == module && r.head == "03 00 84 00 01")
                return true;
        return false;
    }
    // Once what the simulator said before now has been read, every module is
    // read again.
    void pollingGoesOn(const char* step)
    {
        e2e::waitFor([] { return false; }, 1000);
        const qsizetype mark = m_sim.log().size();
        EXPECT_TRUE(e2e::waitFor([&] { return everyModuleRead(mark, kReadsAfterStep); }, 10000))
            << "no polling after " << step << "\n" << logs();
    }

    // The program's trace of that day.
    QStringList trace(const QDate& day) const
    {
        return testing_support::fileLines(m_folder + "/Trace/" + day.toString("yyyyMMdd") + ".log");
    }

    std::string logs() const
    {
        return ("program:\n" + m_programLog + "\nsimulator (end):\n" + m_sim.log().right(2000)).toStdString();
    }

    QString m_fakeTime;
    QString m_link;
    QString m_clockFile;
    qint64 m_offset = 0;
    e2e::SimulatorProgram m_sim;
    testing_support::ChildProgram m_program;
    QString m_programLog;
};

TEST_F(WallClockStepPty, PollingGoesOnThroughAStepBackAndTheEndOfDaylightSaving)
{
    const QDate day(2026, 10, 25);
    // 02:30 in Paris, summer time.
    ASSERT_NO_FATAL_FAILURE(setWallClock(QDateTime(day, QTime(0, 30), QTimeZone::utc())));
    ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1,2:1,3:1"}, m_folder));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return everyModuleRead(0, 2); }, 30000)) << logs();
    const QStringList started = trace(day).filter("APPLI  START");
    ASSERT_EQ(started.size(), 1) << "the program does not run on the test's wall clock\n" << logs();
    EXPECT_TRUE(started[0].startsWith("25/10/2026 02:3")) << started[0].toStdString();

    // A time service sets the clock back an hour: 01:30 summer time.
    ASSERT_NO_FATAL_FAILURE(stepWallClock(-3600));
    pollingGoesOn("a step back of an hour");

    // Two seconds before 03:00 summer time, which is then 02:00 winter time.
    ASSERT_NO_FATAL_FAILURE(setWallClock(QDateTime(day, QTime(0, 59, 58), QTimeZone::utc())));
    e2e::waitFor([] { return false; }, 2500);
    pollingGoesOn("the end of daylight saving");

    stopProgram();
    EXPECT_EQ(m_program.exitCode(), 0) << logs();
    // Stopped in winter time, a few seconds after 02:00.
    const QStringList stopped = trace(day).filter("APPLI  STOP");
    ASSERT_EQ(stopped.size(), 1) << logs();
    EXPECT_TRUE(stopped[0].startsWith("25/10/2026 02:00:")) << stopped[0].toStdString();
}

// The start's synchronisation pass made long by three modules that do not
// answer (three type queries each): a time service sets the clock back while
// it asks them, after the pass has made every module due on the clock of
// before. Polling goes on once the pass ends, not an hour later.
class WallClockStepDuringStartPty : public WallClockStepPty {
protected:
    int configuredModules() const override { return kModules + 3; }
};

TEST_F(WallClockStepDuringStartPty, PollingGoesOnAfterAStepBackInsideTheStartsPass)
{
    const int firstAbsent = kModules + 1;
    ASSERT_NO_FATAL_FAILURE(setWallClock(QDateTime(QDate(2026, 5, 4), QTime(8, 0), QTimeZone::utc())));
    ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1,2:1,3:1"}, m_folder));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return typeAsked(firstAbsent); }, 30000)) << logs();
    // Three queries of the last module, a second each, are still to come.
    ASSERT_FALSE(typeAsked(configuredModules())) << "the pass was over before the step\n" << logs();
    ASSERT_NO_FATAL_FAILURE(stepWallClock(-3600));
    EXPECT_TRUE(e2e::waitFor([&] { return everyModuleRead(0, kReadsAfterStep); }, 60000))
        << "no polling after the start's pass\n" << logs();
}

// Started eight seconds before midnight (Paris, summer time): the start's
// pass cannot be shorter than the nine reply time-outs of the three absent
// modules, so it ends after midnight. The night's day change runs all the
// same, once: the new date's trace log, the day record of every module, the
// counter reset broadcast.
TEST_F(WallClockStepDuringStartPty, AStartWhosePassRunsAcrossMidnightRunsThatNightsDayChange)
{
    const QDate day(2026, 5, 4);
    const QDate next = day.addDays(1);
    ASSERT_NO_FATAL_FAILURE(setWallClock(QDateTime(day, QTime(21, 59, 52), QTimeZone::utc())));
    ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1,2:1,3:1"}, m_folder));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto broadcasts = [&] {
        int n = 0;
        for (const e2e::Request& r : e2e::requests(m_sim.log()))
            n += r.address == 0 && r.head == "06 01 21 00 00";
        return n;
    };
    EXPECT_TRUE(e2e::waitFor([&] { return broadcasts() > 0; }, 60000)) << "no counter reset\n" << logs();
    // Polling goes on after the day change.
    pollingGoesOn("the day change");
    stopProgram();

    ASSERT_EQ(trace(day).filter("APPLI  START").size(), 1) << "the start came after midnight\n" << logs();
    EXPECT_EQ(trace(day).filter("COMM   SYNCHR").size(), 1) << "the pass began before midnight";
    EXPECT_TRUE(trace(day).filter("APPLI  STOP").isEmpty());
    const QStringList nextLog = trace(next);
    EXPECT_EQ(nextLog.filter("M00:0121").size(), 1) << nextLog.join("\n").toStdString();
    EXPECT_EQ(nextLog.filter("APPLI  STOP").size(), 1) << "the new date's events in the new date's log";
    EXPECT_EQ(broadcasts(), 1);
    const QStringList dayRecords =
        testing_support::fileLines(m_folder + "/Histo" + day.toString("yyyyMM") + ".his").filter("Daily state");
    ASSERT_EQ(dayRecords.size(), configuredModules()) << dayRecords.join("\n").toStdString();
    for (const QString& r : dayRecords)
        EXPECT_TRUE(r.startsWith(next.toString("dd/MM/yyyy"))) << r.toStdString();
}

} // namespace
