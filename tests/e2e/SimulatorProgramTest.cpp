// The module simulator program that a test starts ends with the test's
// process however that ends: a test that crashes leaves no simulator running
// on, holding its pseudo-terminal.

#include "tests/e2e/E2eSupport.h"
#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether pid is a module simulator still running: not ended, not an ended
// one waiting to be reaped, not another program that got the pid since.
bool simulatorRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ..."
    const QByteArray s = stat.readAll();
    const qsizetype open = s.indexOf('(');
    const qsizetype close = s.lastIndexOf(')');
    if (open < 0 || close < open || s.size() < close + 3)
        return false;
    const char state = s.at(close + 2);
    return s.mid(open + 1, close - open - 1) == "modsim" && state != 'Z' && state != 'X';
}

} // namespace

TEST(SimulatorProgram, EndsWithTheTestProcessThatStartedItWhenThatAborts)
{
    ASSERT_TRUE(QFile::exists(testing_support::binFolder() + "/modsim")) << "modsim is not built";
    // A test process of its own: it starts the simulator as the tests do,
    // says which process that is, and crashes.
    int status = 0;
    const std::optional<qint64> sim = testing_support::answerOfForkedChild<qint64>([](int out) {
        const rlimit noCoreFile{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCoreFile);
        auto* sim = new e2e::SimulatorProgram;
        const QString folder = testing_support::programFolder();
        const qint64 pid = sim->start(folder + "/ttyBUS", {"--modules", "3:4"}, folder) ? sim->processId() : 0;
        (void)!::write(out, &pid, sizeof pid);
        std::abort();
    }, 30000, &status);
    ASSERT_TRUE(sim && *sim > 0) << "the test process started no simulator";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "the test process crashed";

    const bool ended = e2e::waitFor([&] { return !simulatorRuns(pid_t(*sim)); }, 10000);
    EXPECT_TRUE(ended) << "the simulator (process " << *sim << ") outlived the test process that started it";
    if (!ended)
        ::kill(pid_t(*sim), SIGKILL);
}
