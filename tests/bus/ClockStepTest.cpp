// The wall clock steps while the engine runs (daylight saving's end, a time
// service, the clock set by hand and corrected), the monotonic clock running
// on: every module is read again within a round, a rest and a queued command
// keep their wait, and the day change runs once for each new date.

#include "tests/bus/PollingFixture.h"

#include "program/bus/BusConstants.h"
#include "program/bus/ClockStep.h"
#include "program/bus/CommandClasses.h"
#include "program/bus/EngineTimers.h"
#include "program/core/IniKeys.h"
#include "program/core/VEXfonctions.h"

#include <optional>
#include <set>

using namespace pollingtest;

namespace {

constexpr double kDay = 86400;

class WallClockSteps : public PollingFixture {
protected:
    void SetUp() override
    {
        PollingFixture::SetUp();
        watchDayChanges();
    }
    void TearDown() override
    {
        timers.reset();
        PollingFixture::TearDown();
    }

    // The engine's timers, noting the date each day change's housekeeping is given.
    void watchDayChanges()
    {
        engine->seams().doMidnightActions = [this](const plat::DateTime& at) {
            dayChanges << at.date().toString(Qt::ISODate);
        };
        timers = std::make_unique<EngineTimers>(*engine);
    }

    // From now on the wall clock reads that moment, moving with the monotonic
    // clock, plus every step made since.
    void startAt(const QDate& day, const QTime& time)
    {
        const plat::DateTime start = plat::DateTime::fromDate(day, time);
        const qint64 origin = clock.nowMs();
        stepped = 0;
        stepDue.reset();
        engine->setNow([this, start, origin] {
            if (stepDue && clock.nowMs() >= stepDue->atMs) {
                stepped += stepDue->seconds;
                stepDue.reset();
            }
            return start.addSeconds(double(clock.nowMs() - origin) / 1000.0 + stepped);
        });
    }
    // The wall clock steps once that many milliseconds of the monotonic clock
    // from now have passed (seen at its first reading from then on, as
    // nothing can tell it from a step made at that moment).
    void stepIn(qint64 ms, double seconds) { stepDue = PendingStep{clock.nowMs() + ms, seconds}; }
    // Seconds pass on the monotonic clock: the midnight timer fires once a
    // second, polling ticks in between.
    void runFor(int seconds)
    {
        for (int s = 0; s < seconds; ++s) {
            timers->tmrMidnight_Timer();
            const qint64 end = clock.nowMs() + 1000;
            while (clock.nowMs() < end)
                if (!tick()) {
                    ADD_FAILURE() << "polling stopped";
                    return;
                }
        }
    }
    // Writes of that register to the module that reached it.
    int writes(int module, int reg) const
    {
        int n = 0;
        for (const modsim::WriteRecord& w : sim.writesTo(module))
            n += w.reg == reg;
        return n;
    }
    std::set<int> polledNow()
    {
        const std::vector<int> polled = takePolledAddresses();
        return {polled.begin(), polled.end()};
    }

    struct PendingStep {
        qint64 atMs;
        double seconds;
    };
    double stepped = 0;
    std::optional<PendingStep> stepDue;
    QStringList dayChanges;
    std::unique_ptr<EngineTimers> timers;
};

struct Step {
    int after;        // seconds of running before it
    double seconds;   // its size, negative back
};

struct StepCase {
    const char* name;
    QDate day;
    QTime time;
    std::vector<Step> steps;
    int runAfter;     // seconds of running after the last step
    const char* dayChanges;
};

} // namespace

TEST_F(WallClockSteps, PollingCommandsAndTheDayChangeGoOnThroughEveryStep)
{
    const StepCase cases[] = {
        {"back one hour (daylight saving's end)", {2024, 10, 27}, {2, 59, 55}, {{5, -3600}}, 30, ""},
        {"back two minutes (a time service)", {2024, 5, 2}, {10, 0}, {{5, -120}}, 30, ""},
        {"forward one day", {2024, 5, 2}, {10, 0}, {{5, kDay}}, 30, "2024-05-03"},
        {"back across midnight", {2024, 5, 2}, {23, 59, 58}, {{5, -60}}, 90, "2024-05-03"},
        {"forward exactly one month", {2024, 5, 2}, {10, 0}, {{5, 31 * kDay}}, 30, "2024-06-02"},
        {"a day ahead by mistake and corrected", {2024, 5, 2}, {22, 59}, {{5, kDay}, {10, -kDay}}, 3610,
         "2024-05-03 2024-05-03"},
        {"back an hour across midnight", {2024, 5, 2}, {23, 59, 58}, {{5, -3600}}, 3610, "2024-05-03"},
        {"far ahead and back", {2024, 5, 2}, {23, 58}, {{5, 365 * kDay}, {10, -365 * kDay}}, 150,
         "2025-05-02 2024-05-03"},
    };
    configure(1, 1);
    configure(2, 1);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeEngine();
        watchDayChanges();
        dayChanges.clear();
        sim.clearWriteLog();
        startAt(c.day, c.time);
        loadAndRun();

        int sent = 0;
        for (const Step& s : c.steps) {
            // A command that waits twenty seconds, queued before the step.
            const CommandPtr led = writeCommand(2, Bus::RegLedTest, 1);
            led->setSendTime(engine->now().addSeconds(20));
            engine->SendCommand(led);
            runFor(s.after);
            polledNow();

            stepped += s.seconds;
            for (int t = 0; t < 2; ++t)
                tick();
            EXPECT_EQ(polledNow(), (std::set<int>{1, 2})) << "step of " << s.seconds << " s";
            runFor(25);
            EXPECT_EQ(writes(2, Bus::RegLedTest), ++sent) << "step of " << s.seconds << " s";
        }
        runFor(c.runAfter);
        EXPECT_EQ(dayChanges.join(' ').toStdString(), c.dayChanges);
        EXPECT_TRUE(reports.empty());
        engine->Unload();
        VEXfonctions::DelIniSection(IniKeys::PendingCommands);
        reports.clear();
    }
}

// A general pass lengthened by modules that do not answer: the wall clock
// goes back an hour in its middle, after the pass has set every module due.
// Polling goes on at the pass's end, whichever pass it was: the start's
// (the schedule set on the clock of before the step) or the technician's.
TEST_F(WallClockSteps, AStepBackDuringAGeneralPassKeepsPolling)
{
    const struct {
        const char* name;
        bool technician;
    } cases[] = {{"the start's pass", false}, {"the technician's pass", true}};
    configure(1, 1);
    configure(2, 4);
    for (int m = 3; m <= 6; ++m)
        configure(m, 1, false);
    constexpr qint64 kIntoThePassMs = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeEngine();
        watchDayChanges();
        startAt({2024, 5, 2}, {10, 0});
        if (c.technician) {
            loadAndRun();
            runFor(2);
        } else {
            engine->Load();
        }
        const qint64 passStart = clock.nowMs();
        stepIn(kIntoThePassMs, -3600);
        if (c.technician)
            engine->SynchroGeneraleBus();
        else
            engine->setRun(true);
        ASSERT_GT(clock.nowMs() - passStart, kIntoThePassMs) << "the pass ended before the step";
        polledNow();

        // A round: the two modules that answer, and the four that do not.
        for (int t = 0; t < 6; ++t)
            ASSERT_TRUE(tick());
        EXPECT_EQ(polledNow(), (std::set<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(reports.empty());
        engine->Unload();
        VEXfonctions::DelIniSection(IniKeys::PendingCommands);
    }
}

// A module at rest (missing) and a command deferred keep what remained of
// their wait through an hour back: neither comes early, nor an hour late.
TEST_F(WallClockSteps, ARestAndADeferredCommandKeepTheirWaitThroughAStepBack)
{
    configure(1, 1);
    startAt({2024, 10, 27}, {2, 59, 30});
    loadAndRun();
    runFor(2);
    panel(1).setNextPoll(engine->now().addSeconds(60));
    const CommandPtr deferred = writeCommand(1, Bus::RegLedTest, 1);
    deferred->setSendTime(engine->now().addSeconds(30));
    engine->SendCommand(deferred);
    polledNow();

    stepped = -3600;
    runFor(28);
    EXPECT_EQ(writes(1, Bus::RegLedTest), 0) << "sent before its wait ended";
    runFor(4);
    EXPECT_EQ(writes(1, Bus::RegLedTest), 1);
    runFor(26);
    EXPECT_TRUE(polledNow().empty()) << "read before its rest ended";
    runFor(4);
    EXPECT_EQ(polledNow(), std::set<int>{1});
    EXPECT_TRUE(reports.empty());
}

// The clock dialog tells the engine at once, by the same rule: a step back of
// more than two seconds moves every next poll and send time back by its
// size, a forward one or a smaller difference moves nothing.
TEST_F(WallClockSteps, TheClockDialogsChangeMovesTimesBackByTheStep)
{
    const struct {
        double step;
        double moved;
    } cases[] = {{-2, 0}, {-3, -3}, {-120, -120}, {-3600, -3600}, {3600, 0}};
    configure(1, 1);
    startAt({2024, 5, 2}, {10, 0});
    engine->Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        engine->ClockChanged();
        const plat::DateTime rest = engine->now().addSeconds(300);
        panel(1).setNextPoll(rest);
        const CommandPtr deferred = writeCommand(1, Bus::RegLedTest, 1);
        deferred->setSendTime(rest);
        engine->SendCommand(deferred);

        clock.advance(500);
        stepped += c.step;
        engine->ClockChanged();
        EXPECT_EQ(panel(1).NextPoll(), rest.addSeconds(c.moved));
        EXPECT_EQ(deferred->SendTime(), rest.addSeconds(c.moved));
        engine->LeaveLine();
    }
    EXPECT_TRUE(reports.empty());
}

// Saved before a step back, a command's time lies an hour ahead of the next
// start: it goes at the first tick; one that waits less than a rest waits.
TEST_F(WallClockSteps, ACommandSavedBeforeAStepBackIsDueAtTheNextStart)
{
    configure(1, 1);
    startAt({2024, 10, 27}, {2, 30});
    VEXfonctions::SetIni(IniKeys::PendingCommands, "1", "2|1|0042|27/10/2024 03:29:50|0001");
    VEXfonctions::SetIni(IniKeys::PendingCommands, "2", "2|1|0040|27/10/2024 02:30:30|0001");
    loadAndRun();
    runFor(2);
    EXPECT_EQ(writes(1, Bus::RegLedTest), 1);
    EXPECT_EQ(writes(1, Bus::RegHorn), 0) << "half a minute to wait";
    runFor(30);
    EXPECT_EQ(writes(1, Bus::RegHorn), 1);
}

TEST(ClockStep, OnlyCommandsBeyondTheLongestRestAreBroughtBack)
{
    const plat::DateTime now = plat::DateTime::fromDate(QDate(2024, 5, 2), QTime(10, 0));
    struct Case {
        int ahead;   // seconds after now
        bool moved;
    } cases[] = {{-30, false}, {0, false}, {60, false}, {600, false}, {601, true}, {86400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        CommandClasses queue;
        const plat::DateTime at = now.addSeconds(c.ahead);
        const CommandPtr cmd = writeCommand(7, Bus::RegLedTest, 1);
        cmd->setSendTime(at);
        queue.Add(cmd);
        ClockStep::BringBack(queue, now);
        EXPECT_EQ(cmd->SendTime(), c.moved ? now : at);
    }
}
