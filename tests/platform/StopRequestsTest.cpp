// Stop requests from outside reach the message loop as one call each, with
// their cause.

#include "platform/StopRequests.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using plat::StopRequests::Cause;

TEST(StopRequests, ASignalReachesTheLoopAsItsCause)
{
    const struct {
        int signal;
        Cause cause;
    } cases[] = {
        {SIGTERM, Cause::Terminate},
        {SIGINT, Cause::Interrupt},
        // A hang-up is the end of the session, as the desktop's logout.
        {SIGHUP, Cause::SessionEnd},
    };
    std::vector<Cause> causes;
    plat::StopRequests::watch([&](Cause cause) { causes.push_back(cause); });
    std::vector<Cause> expected;
    for (const auto& c : cases) {
        // One not taken would end this test program.
        struct sigaction taken {};
        ::sigaction(c.signal, nullptr, &taken);
        ASSERT_NE(taken.sa_handler, SIG_DFL) << c.signal;
        ::raise(c.signal);
        expected.push_back(c.cause);
    }
    EXPECT_TRUE(causes.empty()) << "nothing runs inside the signal handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return causes.size() >= expected.size(); }, 2000));
    EXPECT_EQ(causes, expected);
    // Without a handler the signals take their default action again; none
    // is raised here.
    plat::StopRequests::watch({});
    for (const auto& c : cases) {
        struct sigaction now {};
        ::sigaction(c.signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << c.signal;
    }
}

TEST(StopRequests, ARequestIsSeenWithoutTheLoopAndStillReachesIt)
{
    std::vector<Cause> causes;
    plat::StopRequests::watch([&](Cause cause) { causes.push_back(cause); });
    EXPECT_FALSE(plat::StopRequests::pending());
    ::raise(SIGTERM);
    EXPECT_TRUE(plat::StopRequests::pending());
    EXPECT_TRUE(plat::StopRequests::pending()) << "looking does not take it";
    EXPECT_TRUE(causes.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !causes.empty(); }, 2000));
    EXPECT_EQ(causes, std::vector<Cause>{Cause::Terminate});
    EXPECT_FALSE(plat::StopRequests::pending()) << "taken by the loop";
    plat::StopRequests::watch({});
}
