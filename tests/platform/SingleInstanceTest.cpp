// The single-instance lock as other processes meet it: a process that holds
// the program folder's lock keeps a start out even where the lock file could
// be made, and a program that the holder started does not keep the lock once
// the holder has let it go.

#include "platform/AppIdentity.h"
#include "platform/SingleInstance.h"
#include "tests/harness/ChildProgram.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

// Whether another process could take the folder's lock now (flock -n answers 1 when it is held).
int otherProcessLocks(const QString& folder)
{
    QProcess p;
    p.start(QStringLiteral("flock"), {QStringLiteral("-n"), folder, QStringLiteral("true")});
    if (!p.waitForFinished(kWaitMs))
        return -1;
    return p.exitCode();
}

class SingleInstance : public ::testing::Test {
protected:
    void TearDown() override
    {
        plat::SingleInstance::release();
        if (m_child.state() != QProcess::NotRunning) {
            m_child.closeWriteChannel();
            if (!m_child.waitForFinished(kWaitMs))
                m_child.kill();
            m_child.waitForFinished(kWaitMs);
        }
    }

    testing_support::ChildProgram m_child;
};

TEST_F(SingleInstance, AnotherProcessHoldingTheFolderKeepsTheStartOut)
{
    const QString folder = plat::AppIdentity::programFolder();
    m_child.start(QStringLiteral("flock"), {QStringLiteral("-n"), folder, QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(m_child.waitForReadyRead(kWaitMs));
    ASSERT_EQ(m_child.readAll(), "held\n");

    EXPECT_FALSE(plat::SingleInstance::acquire());
    EXPECT_FALSE(plat::SingleInstance::held());
    EXPECT_FALSE(QFile::exists(plat::SingleInstance::lockFileName())) << "refused before any file is made";

    // Once that process has gone, the start goes on.
    m_child.closeWriteChannel();
    ASSERT_TRUE(m_child.waitForFinished(kWaitMs));
    EXPECT_TRUE(plat::SingleInstance::acquire());
    EXPECT_TRUE(plat::SingleInstance::held());
    EXPECT_EQ(otherProcessLocks(folder), 1) << "the folder is locked, not only the lock file";
}

TEST_F(SingleInstance, AProgramTheHolderStartedDoesNotKeepTheLock)
{
    const QString folder = plat::AppIdentity::programFolder();
    ASSERT_TRUE(plat::SingleInstance::acquire());
    m_child.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(m_child.waitForStarted(kWaitMs));
    ASSERT_EQ(otherProcessLocks(folder), 1);

    plat::SingleInstance::release();
    EXPECT_EQ(m_child.state(), QProcess::Running);
    EXPECT_EQ(otherProcessLocks(folder), 0) << "the started program holds the folder's lock";
}

} // namespace
