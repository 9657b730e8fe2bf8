// A second start is refused whether or not a file can be written: the real
// program runs from a small file system of its own that is full from before
// its start, and the program's start is made again in the test's process
// from the same folder (so that its box is seen), on the full disk and once
// space has come back. The refused start opens nothing; the first runs on.

#include "platform/AppIdentity.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/SingleInstance.h"
#include "program/App.h"
#include "program/bus/PollingSeams.h"
#include "program/core/GlobalMain.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/ExecutableFolder.h"
#include "tests/e2e/SmallDisk.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kWaitMs = 60000;
constexpr int kStopMs = 10000;

// Whether process pid has the device open.
bool holdsOpen(qint64 pid, const QString& device)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds + "/" + fd) == device)
            return true;
    return false;
}

class SecondStartOnAFullDisk : public e2e::ExecutableFolder {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExecutableFolder::SetUp());
        ASSERT_TRUE(QFile::exists(testing_support::binFolder() + "/modsim")) << "modsim is not built";
        m_ownFolder = plat::AppIdentity::programFolder();
        m_link = m_ownFolder + "/ttyBUS";
        ASSERT_NO_FATAL_FAILURE(workingFile(1));
        ASSERT_NO_FATAL_FAILURE(portOne(m_link));
        m_at = m_ownFolder + "/small";
        ASSERT_TRUE(QDir().mkpath(m_at));
        // The database reader resolves the /proc root link to this process's
        // own view of the folder, under the mount: a copy there lets a start
        // made in this process read it.
        ASSERT_TRUE(QFile::copy(m_folder + "/PLX2.cfg", m_at + "/PLX2.cfg"));
        const QString why = m_disk.mount(m_at, m_folder + "/PLX2");
        if (!why.isEmpty())
            GTEST_SKIP() << "no small file system of its own can be mounted here: " << why.toStdString();
        for (const char* name : {"PLX2.cfg", "PLX2.dat", "PLX2.ini"})
            ASSERT_TRUE(QFile::copy(m_folder + "/" + name, m_disk.view(m_at + "/" + name))) << name;
        ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1"}, m_ownFolder));
        m_device = QFileInfo(m_link).canonicalFilePath();
        ASSERT_FALSE(m_device.isEmpty());
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_program, &QProcess::readyRead, [this] { m_programLog += m_program.readAll(); });
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_program.processId()), SIGTERM);
            if (!m_program.waitForFinished(kStopMs))
                m_program.kill();
            m_program.waitForFinished(kStopMs);
        }
        // What a start in this process loaded goes while its folder is still the disk's.
        ExecutableFolder::TearDown();
        plat::SingleInstance::release();
        plat::AppIdentity::setProgramFolder(m_ownFolder);
        m_sim.stop();
        m_disk.unmount();
    }

    // The program's start made in this process from the disk's program
    // folder, as the executable assembles it; what it would have shown or
    // reported is answered.
    QStringList startHere()
    {
        plat::AppIdentity::setProgramFolder(m_disk.view(m_at));
        if (!m_assembled)
            App::assemble();
        m_assembled = true;
        QStringList told;
        Global::setCriticalBox([&](const QString&, const QString& text) { told << text; });
        plat::setErrorReporter([&](const QString& name, const plat::RtError& e) {
            told << QString("%1 %2").arg(name).arg(e.number());
        });
        PollingSeams::installed().message = [&](const QString& text, int) {
            told << text;
            return 1;
        };
        Global::Main();
        return told;
    }

    std::string logs() { return ("program:\n" + m_programLog).toStdString(); }

    e2e::SmallDisk m_disk;
    QString m_ownFolder;
    QString m_at;
    QString m_link;
    QString m_device;
    e2e::SimulatorProgram m_sim;
    testing_support::ChildProgram m_program;
    QString m_programLog;
    bool m_assembled = false;
};

TEST_F(SecondStartOnAFullDisk, IsRefusedAndTheFirstRunsOn)
{
    // A temporary file left by a cut save: the first start removes it once it holds its lock.
    const QString leftover = m_disk.view(m_at + "/.PLX2.ini.4711.0.tmp");
    {
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString full = m_disk.fill();
    ASSERT_TRUE(full.isEmpty()) << full.toStdString();
    QFile probe(m_disk.view(m_at + "/probe"));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_EQ(probe.write(QByteArray(int(e2e::SmallDisk::kPage), 'p')), -1) << "no file can be written";
    probe.close();
    probe.remove();

    m_disk.start(m_program, m_at + "/PLX2");
    ASSERT_TRUE(m_program.waitForStarted(kStopMs));
    ASSERT_TRUE(e2e::waitFor([&] { return holdsOpen(m_program.processId(), m_device); }, kWaitMs))
        << "the first start runs on the full disk\n" << logs();
    EXPECT_FALSE(QFile::exists(leftover)) << "the first start holds its lock and removes its leftovers";

    const struct {
        const char* what;
        bool freeFirst;
    } starts[] = {{"on the full disk", false}, {"once space has come back", true}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        if (s.freeFirst)
            ASSERT_TRUE(m_disk.free());
        const QStringList told = startHere();
        EXPECT_EQ(told, QStringList{Global::SecondInstanceText});
        EXPECT_TRUE(plat::Forms::All().empty()) << "the refused start loads nothing";
        EXPECT_FALSE(holdsOpen(QCoreApplication::applicationPid(), m_device)) << "nor opens the line";
        ASSERT_EQ(m_program.state(), QProcess::Running) << logs();
        EXPECT_TRUE(holdsOpen(m_program.processId(), m_device));
        for (plat::Form* f : plat::Forms::All())
            plat::Forms::Unload(f);
        plat::SingleInstance::release();
        plat::AppIdentity::setProgramFolder(m_ownFolder);
    }
}

} // namespace
