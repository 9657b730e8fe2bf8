#pragma once
// A small tmpfs at a path, in a mount namespace kept by a process that waits
// on its input; the program enters the namespace to run there, the test sees
// the files through the keeper's /proc root, and may fill the disk up.

#include "tests/e2e/E2eSupport.h"
#include "tests/harness/ChildProgram.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace e2e {

class SmallDisk {
public:
    // A tmpfs hands out whole pages: a file may grow inside its last one when
    // no page is free any more, while a new file's first byte cannot.
    static constexpr qint64 kPage = 4096;

    ~SmallDisk() { unmount(); }

    // Mounts it at (an empty folder) with executable bound into it as PLX2
    // (too large for the disk); "" once done, else why it could not be.
    QString mount(const QString& at, const QString& executable)
    {
        QString why;
        // An unprivileged user with a mount namespace of its own, else (as root) a mount namespace alone.
        for (const bool ownUser : {true, false}) {
            const QString reason = tryMount(at, executable, ownUser);
            if (reason.isEmpty()) {
                m_at = at;
                return {};
            }
            why += (ownUser ? QStringLiteral("unshare -rm: ") : QStringLiteral("; unshare -m: ")) + reason;
        }
        return why;
    }

    // The path inside the namespace as this process reaches it.
    QString view(const QString& path) const
    {
        return QStringLiteral("/proc/%1/root%2").arg(m_keeper.processId()).arg(path);
    }

    // Starts program (a path inside the namespace) there, from its folder.
    void start(testing_support::ChildProgram& p, const QString& program) const
    {
        QStringList args{QStringLiteral("-t"), QString::number(m_keeper.processId()), QStringLiteral("-m")};
        // Its own user keeps its credentials: the namespace allows no group change.
        if (m_ownUser)
            args << QStringLiteral("-U") << QStringLiteral("--preserve-credentials");
        // Entering the namespaces changes the credentials, which drops the
        // end-with-the-test signal: set again before the program runs.
        args << QStringLiteral("--") << QStringLiteral("setpriv") << QStringLiteral("--pdeathsig")
             << QStringLiteral("KILL") << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("cd \"$(dirname \"$1\")\" && exec \"$1\"") << QStringLiteral("sh") << program;
        startHeadless(p, QStringLiteral("nsenter"), args, testing_support::programFolder());
    }

    // Takes every free page with a file of its own: "" once the disk is full.
    QString fill() const
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return QStringLiteral("cannot make the filler: ") + QString::fromLocal8Bit(std::strerror(errno));
        const QByteArray chunk(int(kPage), 'f');
        while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        const int err = errno;
        ::close(fd);
        return err == ENOSPC ? QString() : QStringLiteral("the filler stopped short: ") + QString::fromLocal8Bit(std::strerror(err));
    }
    // Gives the filler's pages back.
    bool free() const { return QFile::remove(filler()); }

    void unmount()
    {
        if (m_keeper.state() == QProcess::NotRunning)
            return;
        m_keeper.closeWriteChannel();
        if (!m_keeper.waitForFinished(kStopMs)) {
            m_keeper.kill();
            m_keeper.waitForFinished(kStopMs);
        }
    }

private:
    static constexpr int kStopMs = 10000;

    QString filler() const { return view(m_at + QStringLiteral("/filler")); }

    QString tryMount(const QString& at, const QString& executable, bool ownUser)
    {
        unmount();
        m_ownUser = ownUser;
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=12m plx2 \"$1\" && touch \"$1/PLX2\" && mount --bind \"$2\" \"$1/PLX2\""
            " && echo ready && exec cat");
        m_keeper.start(QStringLiteral("unshare"),
                       {ownUser ? QStringLiteral("-rm") : QStringLiteral("-m"), QStringLiteral("setpriv"),
                        QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), QStringLiteral("sh"),
                        QStringLiteral("-c"), script, QStringLiteral("sh"), at, executable});
        if (!m_keeper.waitForStarted(kStopMs))
            return QStringLiteral("cannot start unshare");
        QByteArray out;
        waitFor([&] {
            out += m_keeper.readAllStandardOutput();
            return out.contains("ready") || m_keeper.state() == QProcess::NotRunning;
        }, kStopMs);
        if (out.contains("ready"))
            return {};
        const QString err = QString::fromLocal8Bit(m_keeper.readAllStandardError()).trimmed();
        unmount();
        return err.isEmpty() ? QStringLiteral("no answer") : err;
    }

    testing_support::ChildProgram m_keeper;
    QString m_at;
    bool m_ownUser = false;
};

} // namespace e2e
