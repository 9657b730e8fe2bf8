/*
 * Reads the simulator's script text into timed actions and plays them against a Simulator as time
 * passes. parse runs parseLine over each line, keeps each action with its line number, and sorts
 * each stretch between waits by time. The sort is stable, so lines with equal times keep their
 * file order. runDue is then called repeatedly with the elapsed run time: m_next marks the first
 * action not yet run, and m_sinceMs holds when the last wait ended, since the times of the actions
 * after it count from then. A wait whose file is missing stops runDue, and later calls retry it.
 */
#include "tools/modsim/SimScript.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace modsim {

namespace {

// Reads decimal text, or hex after a "0x" prefix in either case: "0x1F" gives 31 and "-5" gives
// -5. A bare "0x" or any other text gives nothing.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

struct Verb {
    const char* name;
    ScriptAction::Kind kind;
    int minArgs; // after the module
    int maxArgs;
};

// The last two fields give how many values may follow the module. For fault, the first of them is
// a fault name.
constexpr Verb kVerbs[] = {
    {"event", ScriptAction::Kind::Event, 2, 3},
    {"state", ScriptAction::Kind::State, 2, 2},
    {"status", ScriptAction::Kind::Status, 1, 1},
    {"fault", ScriptAction::Kind::Fault, 1, 2},
    {"off", ScriptAction::Kind::Off, 0, 0},
    {"on", ScriptAction::Kind::On, 0, 0},
    {"wait", ScriptAction::Kind::Wait, 0, 0}, // the file in place of the module
};

} // namespace

std::optional<ScriptAction> SimScript::parseLine(const QString& line, QString* error)
{
    QString text = line;
    // Everything from the first # on is ignored.
    const int hash = static_cast<int>(text.indexOf(QLatin1Char('#')));
    if (hash >= 0)
        text.truncate(hash);
    const QStringList f = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // A blank or comment-only line returns empty and leaves *error untouched, which parse takes as
    // a line to skip.
    if (f.isEmpty())
        return std::nullopt;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    bool ok = false;
    // The time must be finite, non-negative seconds. "2.5" becomes 2500 ms through the rounding
    // below.
    const double seconds = f[0].toDouble(&ok);
    if (!ok || seconds < 0 || !std::isfinite(seconds))
        return fail(QStringLiteral("a time in seconds must come first"));
    if (f.size() < 3)
        return fail(QStringLiteral("an action and a module must follow the time"));
    const Verb* verb = nullptr;
    // Action names match without regard to case.
    for (const Verb& v : kVerbs)
        if (f[1].compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            verb = &v;
    if (!verb)
        return fail(QStringLiteral("unknown action \"%1\"").arg(f[1]));
    ScriptAction a;
    a.atMs = std::llround(seconds * 1000.0);
    a.kind = verb->kind;
    // The third field of a wait is the file, taken as it stands, and nothing may follow it.
    if (a.kind == ScriptAction::Kind::Wait) {
        if (f.size() > 3)
            return fail(QStringLiteral("\"wait\" takes one file, without blanks"));
        a.file = f[2];
        return a;
    }
    const auto module = number(f[2]);
    if (!module)
        return fail(QStringLiteral("bad module \"%1\"").arg(f[2]));
    a.module = *module;
    // "2.5 event 3 4 1" leaves two values after the module, within event's range of 2 to 3.
    const int args = static_cast<int>(f.size()) - 3;
    if (args < verb->minArgs || args > verb->maxArgs)
        return fail(QStringLiteral("\"%1\" takes %2 to %3 values after the module").arg(f[1]).arg(verb->minArgs).arg(verb->maxArgs));
    for (int i = 3; i < f.size(); ++i) {
        // A fault's first value must be a name known to Fault::fromName. An optional second value
        // becomes its parameter.
        if (a.kind == ScriptAction::Kind::Fault && i == 3) {
            if (!Fault::fromName(f[i]))
                return fail(QStringLiteral("unknown fault \"%1\"").arg(f[i]));
            a.faultName = f[i];
            continue;
        }
        const auto v = number(f[i]);
        if (!v)
            return fail(QStringLiteral("bad number \"%1\"").arg(f[i]));
        if (a.kind == ScriptAction::Kind::Fault)
            a.faultParam = *v;
        else
            a.numbers.push_back(*v);
    }
    // An event given only two values gets parameter 0, so apply can always read three numbers.
    if (a.kind == ScriptAction::Kind::Event && a.numbers.size() == 2)
        a.numbers.push_back(0);
    return a;
}

bool SimScript::parse(const QString& text, QString* error)
{
    m_actions.clear();
    m_next = 0;
    m_sinceMs = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString why;
        auto a = parseLine(lines[i], &why);
        if (!a) {
            // A line that yields no action but has a reason fails the whole parse and clears the
            // actions, so no part of a bad script runs.
            if (!why.isEmpty()) {
                if (error)
                    *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
                m_actions.clear();
                return false;
            }
            continue;
        }
        a->line = i + 1;
        m_actions.push_back(*a);
    }
    // Each wait ends the part of the script before it: that part's lines run
    // in time order, then the wait; the next part's times count from its end.
    for (auto from = m_actions.begin(); from != m_actions.end();) {
        const auto wait = std::find_if(from, m_actions.end(), [](const ScriptAction& a) {
            return a.kind == ScriptAction::Kind::Wait;
        });
        // Only the actions before the wait are sorted, and the wait keeps its place. For example,
        // lines at 5 s, 1 s, a wait, then 0 s run as 1 s, 5 s, the wait, and then the 0 s line at
        // the moment the wait ended.
        std::stable_sort(from, wait, [](const ScriptAction& x, const ScriptAction& y) { return x.atMs < y.atMs; });
        from = wait == m_actions.end() ? wait : wait + 1;
    }
    return true;
}

std::optional<qint64> SimScript::nextAtMs() const
{
    if (finished())
        return std::nullopt;
    // The absolute due time is the end of the last wait plus the action's own offset.
    return m_sinceMs + m_actions[m_next].atMs;
}

bool SimScript::apply(Simulator& sim, const ScriptAction& a)
{
    switch (a.kind) {
    case ScriptAction::Kind::Event:
        return sim.raiseEvent(a.module, a.numbers[0], a.numbers[1], a.numbers[2]);
    case ScriptAction::Kind::State:
        // A channel state must fit in 16 bits. A status word may also range from -0x8000 up, and a
        // negative word is passed in its 16-bit form, so -1 becomes 0xFFFF.
        return a.numbers[1] >= 0 && a.numbers[1] <= 0xFFFF
            && sim.setChannelState(a.module, a.numbers[0], static_cast<std::uint16_t>(a.numbers[1]));
    case ScriptAction::Kind::Status:
        return a.numbers[0] >= -0x8000 && a.numbers[0] <= 0xFFFF
            && sim.setStatusWord(a.module, static_cast<std::uint16_t>(a.numbers[0]));
    case ScriptAction::Kind::Fault:
        return sim.setFault(a.module, a.faultName, a.faultParam);
    case ScriptAction::Kind::Off:
        return sim.setPower(a.module, false);
    case ScriptAction::Kind::On:
        return sim.setPower(a.module, true);
    case ScriptAction::Kind::Wait:
        return true; // runDue holds it until its file is there
    }
    return false;
}

int SimScript::runDue(Simulator& sim, qint64 elapsedMs, QStringList* warnings)
{
    int ran = 0;
    while (m_next < m_actions.size() && m_sinceMs + m_actions[m_next].atMs <= elapsedMs) {
        const ScriptAction& a = m_actions[m_next];
        if (a.kind == ScriptAction::Kind::Wait) {
            // A missing file stops the run without advancing, so the same wait is checked on the
            // next call. Once the file is there, the following actions count from this call's
            // elapsed time, not from the wait's own due time.
            if (!QFileInfo::exists(a.file))
                break;
            m_sinceMs = elapsedMs;
        }
        // The action is consumed before it is applied, so one that fails is warned about once and
        // never retried.
        ++m_next;
        if (!apply(sim, a) && warnings)
            warnings->append(QStringLiteral("line %1: not applied (no such module, or a value the module cannot take)").arg(a.line));
        ++ran;
    }
    return ran;
}

} // namespace modsim
