// The test harness: what a test leaves waiting ends with that test, so that
// it cannot act on a later one.

#include "platform/Form.h"
#include "platform/Forms.h"
#include "tests/harness/Leftovers.h"
#include "tests/harness/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A wait for a form that never came in its test: its act refers to that
// test's variables, gone when a later test shows a form of that name.
TEST(Leftovers, AWaitForAFormEndsWithItsTest)
{
    const testing::TestInfo& self = *testing::UnitTest::GetInstance()->current_test_info();
    testing_support::Leftovers harness;
    harness.OnTestStart(self);
    const std::shared_ptr<bool> earlier = testing_support::whenShown("wLater", [](plat::Form*) {});
    harness.OnTestEnd(self);

    // The later test: its own wait, begun after the earlier one, runs once
    // the form is up; the earlier one would have run by then.
    plat::Form* later = plat::Forms::Adopt(new plat::Form("wLater"));
    later->Show();
    const std::shared_ptr<bool> own = testing_support::whenShown("wLater", [](plat::Form*) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return *own; }, 5000));
    EXPECT_FALSE(*earlier) << "a wait left by an earlier test acted";
    plat::Forms::UnloadAllExcept({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
