#include "program/bus/ClockWatch.h"

#include <cmath>

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double ClockWatch::look(const plat::DateTime& wall, qint64 monotonicMs)
{
    const bool first = !m_looked;
    const double wallMoved = plat::DateTime::daysBetween(m_wall, wall) * kSecondsPerDay;
    const double monotonicMoved = double(monotonicMs - m_monotonicMs) / 1000.0;
    m_looked = true;
    m_wall = wall;
    m_monotonicMs = monotonicMs;
    // To the millisecond of the monotonic clock: no more than what the
    // serial-day arithmetic of the wall clock leaves is dropped.
    const double step = std::round((wallMoved - monotonicMoved) * 1000.0) / 1000.0;
    return first || std::abs(step) <= StepSeconds ? 0.0 : step;
}
