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

    const bool ended = e2e::waitFor([&] { return !testing_support::programRuns(pid_t(*sim), "modsim"); }, 10000);
    EXPECT_TRUE(ended) << "the simulator (process " << *sim << ") outlived the test process that started it";
    if (!ended)
        ::kill(pid_t(*sim), SIGKILL);
}
