// The command-line simulator's script: parsing and timed actions.

#include "tools/modsim/SimScript.h"

#include "tests/support/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using modsim::ScriptAction;
using modsim::SimScript;

// Eight actions from ten text lines, given out of time order. runDue runs every not-yet-run action
// due by the given millisecond and returns how many ran.
TEST(SimScript, RunsTheActionsInTimeOrder)
{
    testing_support::VirtualClock clock;
    modsim::Simulator sim(clock);
    sim.addModule(1, 1);
    sim.addModule(2, 2);
    sim.addModule(4, 4);
    SimScript script;
    QString error;
    // Times are seconds, decimals allowed, and become milliseconds, so 2.5 gives atMs 2500. A #
    // starts a comment, and blank lines are skipped.
    ASSERT_TRUE(script.parse(QStringLiteral(
        "# demo\n"
        "2.5  event 1 3 1      # channel 3 active\n"
        "0    status 2 0x8000\n"
        "\n"
        "1    state 4 12 3\n"
        "3    fault 1 late 250\n"
        "4    off 4\n"
        "4    event 9 1 1 1\n"
        "5    on 4\n"
        "6    fault 1 none\n"), &error)) << error.toStdString();
    // Sorted by time, the 0 s status comes first, and the 2.5 s event comes third, after the 1 s
    // state.
    ASSERT_EQ(script.actions().size(), 8u);
    EXPECT_EQ(script.actions()[0].kind, ScriptAction::Kind::Status);
    EXPECT_EQ(script.actions()[2].atMs, 2500);

    QStringList warnings;
    // At 0 ms only the status is due; nextAtMs then reports the state action's 1000.
    EXPECT_EQ(script.runDue(sim, 0, &warnings), 1);
    EXPECT_EQ(sim.module(2)->statusWord(), 0x8000);
    EXPECT_EQ(script.nextAtMs(), 1000);
    // 2499 ms runs the state action but not the event, which is due at 2500.
    EXPECT_EQ(script.runDue(sim, 2499, &warnings), 1);
    EXPECT_EQ(sim.module(4)->channelState(12), 3);
    EXPECT_EQ(sim.module(1)->pendingEvents(), 0);
    // 3000 ms runs both the 2500 ms event and the 3000 ms fault.
    EXPECT_EQ(script.runDue(sim, 3000, &warnings), 2);
    EXPECT_EQ(sim.module(1)->pendingEvents(), 1);
    // The event's channel sits in the top four bits of the first value, so shifting right by 12
    // gives back 3.
    EXPECT_EQ(sim.module(1)->events().front().first >> 12, 3);
    EXPECT_EQ(sim.module(1)->fault().kind, modsim::FaultKind::Late);
    EXPECT_EQ(sim.module(1)->fault().param, 250);
    EXPECT_EQ(script.runDue(sim, 4000, &warnings), 2);
    EXPECT_FALSE(sim.module(4)->isOn());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("line 8:")));
    // 10000 ms runs the last two actions, the 5 s on and the 6 s fault, leaving nothing.
    script.runDue(sim, 10000, &warnings);
    EXPECT_TRUE(sim.module(4)->isOn());
    EXPECT_EQ(sim.module(1)->fault().kind, modsim::FaultKind::None);
    EXPECT_TRUE(script.finished());
}

// A wait splits the script. Lines before it are sorted and run at their own times. Lines after it
// are sorted among themselves, and their seconds count from the runDue call that first finds the
// file.
TEST(SimScript, AWaitHoldsTheLinesAfterItUntilItsFileIsMadeAndTheirSecondsCountFromThen)
{
    testing_support::VirtualClock clock;
    modsim::Simulator sim(clock);
    sim.addModule(1, 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ready = dir.filePath(QStringLiteral("ready"));
    const QString done = dir.filePath(QStringLiteral("done"));
    SimScript script;
    QString error;
    // Six actions in the order event, wait, on, off, wait, event: the 0 s on moves before the 2 s
    // off, but no line crosses a wait.
    ASSERT_TRUE(script.parse(QStringLiteral("3 event 1 3 1\n"
                                            "1 wait %1\n"
                                            "2 off 1\n"
                                            "0 on 1\n"
                                            "0 wait %2\n"
                                            "0 event 1 4 1\n")
                                 .arg(ready, done),
                             &error))
        << error.toStdString();
    ASSERT_EQ(script.actions().size(), 6u);
    EXPECT_EQ(script.actions()[1].kind, ScriptAction::Kind::Wait) << "the wait stays after the lines before it";
    EXPECT_EQ(script.actions()[2].kind, ScriptAction::Kind::On) << "the lines after it in time order";

    // The lines before the wait run in their time, whatever the wait's own second.
    EXPECT_EQ(script.runDue(sim, 2999), 0);
    // The 3 s event runs at 3000 ms even though the wait's own time is 1 s.
    EXPECT_EQ(script.runDue(sim, 3000), 1);
    EXPECT_EQ(sim.module(1)->pendingEvents(), 1);
    // No file: nothing after the wait runs, however long.
    EXPECT_EQ(script.runDue(sim, 600000), 0);
    EXPECT_TRUE(sim.module(1)->isOn());
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    ASSERT_TRUE(QFile(ready).open(QIODevice::WriteOnly));
    EXPECT_EQ(script.runDue(sim, 600100), 2) << "the wait and the line at its end";
    // The off line's 2 s added to 600100 gives 602100.
    EXPECT_EQ(script.nextAtMs(), 602100) << "seconds from the end of the wait";
    EXPECT_EQ(script.runDue(sim, 602099), 0);
    EXPECT_TRUE(sim.module(1)->isOn());
    EXPECT_EQ(script.runDue(sim, 602100), 1);
    EXPECT_FALSE(sim.module(1)->isOn());
    // The second wait's file is still missing, so its zero-second event has not run even at 700000
    // ms.
    EXPECT_EQ(script.runDue(sim, 700000), 0);
    ASSERT_TRUE(QFile(done).open(QIODevice::WriteOnly));
    // The second wait and its event run together, bringing module 1 to two pending events.
    EXPECT_EQ(script.runDue(sim, 700020), 2);
    EXPECT_EQ(sim.module(1)->pendingEvents(), 2);
    EXPECT_TRUE(script.finished());
}

TEST(SimScript, ReportsTheLineOfABadAction)
{
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"soon event 1 1 1", "time"},
        {"1 jump 1", "unknown action"},
        {"1 event 1 2 3", ""}, // channel and code; the param defaults to 0
        {"1 event 1 2", "takes"},
        {"1 event 1 2 3 4 5", "takes"},
        {"1 state 1 x 2", "bad number"},
        {"1 fault 1 sometimes", "unknown fault"},
        {"1 off", "module"},
        {"-1 on 1", "time"},
        {"1 wait", "module"},
        {"1 wait two files", "one file"},
    };
    for (const auto& c : cases) {
        SimScript script;
        QString error;
        const bool ok = script.parse(QStringLiteral("0 on 1\n") + QString::fromLatin1(c.line), &error);
        // A case with no expected error text must parse: an event given only channel and code.
        if (*c.why == '\0') {
            EXPECT_TRUE(ok) << c.line;
            continue;
        }
        EXPECT_FALSE(ok) << c.line;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 2: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
        // A failed parse keeps no actions, dropping the valid first line too.
        EXPECT_TRUE(script.actions().empty());
    }
}
