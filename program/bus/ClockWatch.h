#pragma once
// Tells a step of the wall clock from its running. At each look it compares
// how far the wall clock moved since the last look with how far a monotonic
// clock did: timers and exchanges delay both alike, and a time service slews
// far slower, so a difference of more than two seconds is a step (daylight
// saving's end, a time service's correction, a clock set by hand).

#include "platform/DateTime.h"

#include <QtGlobal>

class ClockWatch {
public:
    // A larger difference between the moves of the two clocks is a step.
    static constexpr double StepSeconds = 2.0;

    // The step since the last look in seconds, to the millisecond, negative
    // when the wall clock went back; 0 when there was none, and at the first
    // look.
    double look(const plat::DateTime& wall, qint64 monotonicMs);

private:
    bool m_looked = false;
    plat::DateTime m_wall;
    qint64 m_monotonicMs = 0;
};
