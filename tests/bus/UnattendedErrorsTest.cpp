// Where an error of the engine is raised decides how it is told: inside a
// polling tick, a pass, the dispatch of an event, an engine timer or the
// load of an automatic start nobody is being asked anything, and its box
// must not hold the bus; an operator's own action is attended: its box waits
// for the answer.

#include "program/bus/BusConstants.h"
#include "program/bus/EngineTimers.h"
#include "program/core/EnginePrinter.h"
#include "program/core/ErrorHandling.h"
#include "tests/support/DispatchDoubles.h"
#include "tests/bus/PollingFixture.h"

#include "platform/ProfileFile.h"
#include "platform/RtError.h"
#include "program/core/IniKeys.h"
#include "program/core/VEXfonctions.h"

#include <QScopeGuard>

using namespace pollingtest;

namespace {

using testing_support::FailingMirrors;

class FailingHistory : public Dispatch::History {
public:
    // Raising a disk-full error here makes the first case's dispatch fail inside its history step,
    // once the rules turn history on.
    void HistoEvent(const EventClass&) override { plat::raise(plat::rt::DiskFull); }
};

class UnattendedErrors : public PollingFixture {
protected:
    void SetUp() override
    {
        PollingFixture::SetUp();
        // Each report is kept as the failing routine's name followed by whether the unattended
        // mark was set at the moment of the report, so a case can check both where and how it was
        // told.
        plat::setErrorReporter([this](const QString& name, const plat::RtError&) {
            told << QString("%1 %2").arg(name, ErrorHandling::Unattended::active() ? "unattended" : "attended");
        });
    }
    QStringList told;
};

} // namespace

TEST_F(UnattendedErrors, AreToldWithoutHoldingWhatRunsWhereNobodyIsAsked)
{
    FailingHistory history;
    FailingMirrors mirrors;
    struct Case {
        const char* what;
        std::function<void()> provoke;
        QString expected;
    };
    const Case cases[] = {
        {"the dispatch of an operator's event",
         [&] {
             // With history on, the dispatch reaches HistoEvent of the failing history set on the
             // next line.
             rules.histo = true;
             engine->dispatcher().setHistory(&history);
             engine->Load();
             EventClass ev;
             ev.setChnl(EventClass::ChnlStation);
             ev.setAff(3);
             engine->SendEvent(ev);
         },
         "wPolling.TraiteEvent unattended"},
        {"a polling tick",
         [&] {
             loadAndRun();
             engine->SendCommand(writeCommand(1, Bus::RegModuleCommand, 2));
             // The error is raised from inside the tick through the fixture's yield hook, after a
             // command was queued so the tick has work to do.
             onYield = [] { plat::raise(plat::rt::InvalidProcedureCall); };
             tick();
         },
         "wPolling.RunComm unattended"},
        {"a synchronisation pass",
         [&] {
             engine->Load();
             sim.setChannelState(1, 3, 1);
             engine->dispatcher().setMirrors(&mirrors);
             // Cleared after Load so that only the pass's own reports are checked.
             told.clear();
             engine->SynchroGeneraleBus();
             // The mirrors' failures are told too, under their own names: none attended.
             for (const QString& t : told)
                 EXPECT_TRUE(t.endsWith(" unattended")) << t.toStdString();
             // The mirrors' reports were only checked for their mark; this keeps just the pass's
             // entry for the shared comparison below.
             told = told.filter("SynchroGeneraleBus");
         },
         "wPolling.SynchroGeneraleBus unattended"},
        {"the midnight timer",
         [&] {
             engine->Load();
             engine->seams().doMidnightActions = [](const plat::DateTime&) { plat::raise(plat::rt::PathNotFound); };
             EngineTimers timers(*engine);
             // The first call raises nothing, because the single expected report comes from the
             // call after the clock has moved on a full day.
             timers.tmrMidnight_Timer();
             clock.advance(24 * 3600 * 1000);
             timers.tmrMidnight_Timer();
         },
         "wPolling.tmrMidnight_Timer unattended"},
        {"the load of an automatic start",
         [&] {
             // The same failing printer factory is used in the next case; only the automatic-start
             // setting decides whether the load's report is unattended or attended.
             gConfig->setAutoStart(true);
             EnginePrinter::setFactory([]() -> EnginePrinterPtr { plat::raise(plat::rt::OutOfMemory); });
             engine->Load();
         },
         "wPolling.Form_Load unattended"},
        {"the load of an attended start",
         [&] {
             gConfig->setAutoStart(false);
             EnginePrinter::setFactory([]() -> EnginePrinterPtr { plat::raise(plat::rt::OutOfMemory); });
             engine->Load();
         },
         "wPolling.Form_Load attended"},
        {"an operator's button",
         [&] { plat::guard("wPolling.imgReinit_Click", [] { plat::raise(plat::rt::InvalidProcedureCall); }); },
         "wPolling.imgReinit_Click attended"},
    };
    configure(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new engine, no yield hook and an empty report list, so no case sees
        // another's state.
        makeEngine();
        onYield = nullptr;
        told.clear();
        c.provoke();
        EXPECT_EQ(told, QStringList{c.expected});
        EXPECT_FALSE(ErrorHandling::Unattended::active()) << "the mark goes with the work";
    }
    // Resets the factory so that later tests build the normal printer.
    EnginePrinter::setFactory({});
}

TEST_F(UnattendedErrors, AFailingCounterWriteIsToldOnceWhileSomeoneIsLoggedInAndPollingGoesOn)
{
    configure(1, 4);
    // A logged-in user is part of the setting this test names; the failure must still be reported
    // unattended.
    gUserLevel = 3;
    gUserName = "CHIEF";
    loadAndRun();
    bool failing = false;
    // While `failing` is set, the hook refuses the rename, so each counter write fails.
    plat::ProfileFile::setBeforeRenameHook([&](const QString&) { return !failing; });
    // Removes the hook on every exit, including an early return from a failed ASSERT inside
    // `nextEvent`.
    const auto unhook = qScopeGuard([] { plat::ProfileFile::setBeforeRenameHook({}); });
    int state = 0;
    // One channel change, polled until its event came.
    auto nextEvent = [&] {
        const size_t before = events.size();
        // Alternates the state between 3 and 0, so each call is a real change that yields one
        // event.
        sim.setChannelState(1, 3, (++state % 2) ? 3 : 0);
        for (int i = 0; i < 10 && events.size() == before; ++i)
            ASSERT_TRUE(tick()) << "polling stopped";
        ASSERT_EQ(events.size(), before + 1);
    };
    nextEvent();
    told.clear();
    failing = true;
    for (int i = 0; i < 3; ++i)
        nextEvent();
    // Three failing writes in a row give this single report.
    const QStringList once{"VEXfonctions.SetIni unattended"};
    EXPECT_EQ(told, once);
    EXPECT_TRUE(engine->Run());
    // Four events were taken in all, so the last number is the first plus three even though none
    // was stored.
    EXPECT_EQ(events.back().Num(), events.front().Num() + 3) << "the numbers go on in memory";

    // Written again, then failing again: told again.
    failing = false;
    nextEvent();
    // A write that succeeds stores the newest number under the last-event key.
    EXPECT_EQ(VEXfonctions::GetIni(IniKeys::General, IniKeys::LastEvent, ""), QString::number(events.back().Num()));
    failing = true;
    nextEvent();
    // After a successful write, the next failure is reported again.
    EXPECT_EQ(told, QStringList({once[0], once[0]}));
    EXPECT_TRUE(engine->Run());
}
