/*
 * Moves the engine's times back after a backward clock step, and returns to now any saved command
 * further ahead than the longest rest.
 */
#include "program/bus/ClockStep.h"

#include "program/bus/CommandClasses.h"
#include "program/core/ConfigClass.h"
#include "program/core/Limits.h"
#include "program/core/PanelClass.h"

#include <cmath>

namespace ClockStep {

void MoveBack(ConfigClass& config, CommandClasses& commands, double seconds)
{
    // Rounded up: a step of 2.3 seconds moves each time 3 seconds earlier.
    const double back = std::ceil(seconds);
    for (int m = 1; m <= Limits::Modules; ++m)
        if (const std::shared_ptr<PanelClass> panel = config.Panel(qint16(m)))
            panel->setNextPoll(panel->NextPoll().addSeconds(-back));
    for (const CommandPtr& cmd : commands)
        if (cmd->SendTime().serial() != 0)
            cmd->setSendTime(cmd->SendTime().addSeconds(-back));
}

void BringBack(CommandClasses& commands, const plat::DateTime& now)
{
    const plat::DateTime latest = now.addSeconds(LongestRestSeconds);
    for (const CommandPtr& cmd : commands)
        if (cmd->SendTime() > latest)
            cmd->setSendTime(now);
}

} // namespace ClockStep
