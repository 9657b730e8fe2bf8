#pragma once
// The engine's times (a module's next poll, a queued command's send time) are
// wall-clock times. When the wall clock goes back, each is moved back by the
// same step, so that it keeps the wait it had: what was due stays due, and a
// rest ends when it would have. A step forward needs nothing: what was due is
// due, and rests end sooner.

#include "program/bus/EventDispatcher.h"

#include "platform/DateTime.h"

class CommandClasses;
class ConfigClass;

namespace ClockStep {

// The furthest ahead a poll or a command is ever put, in seconds.
constexpr int LongestRestSeconds = EventDispatcher::LongRestSeconds;

// The wall clock went back by that many seconds: every NextPoll of modules
// 1..64 and every SendTime of the queue moves back by them, rounded up to the
// whole second (the wall clock is read to the second). A SendTime of 0 (at
// once) stays 0.
void MoveBack(ConfigClass& config, CommandClasses& commands, double seconds);

// Commands saved by an earlier run whose send time lies more than
// LongestRestSeconds after now were reckoned on a clock that has gone back
// since: they are due now.
void BringBack(CommandClasses& commands, const plat::DateTime& now);

} // namespace ClockStep
