#pragma once
// A program that a test starts, or a child that it forks, ends with the
// test's process however that ends, a crash included, instead of running on
// (a simulator holding its pseudo-terminal, a program its files). The kernel
// ends it when the thread that started it ends: tests start their children
// from their main thread.

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Called in a child of parent, first thing (after a change of user, which
// undoes it).
inline void endWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent ended before that: nobody would end this child.
    if (::getppid() != parent)
        ::_exit(127);
}

// Runs work in a forked child, which ends with this process: work writes its
// answer (one T) on the descriptor it is given, and the child ends after it.
// The answer, when one came within ms; the child is reaped (killed first when
// none came), its wait status in *status.
template <class T>
std::optional<T> answerOfForkedChild(const std::function<void(int out)>& work, int ms, int* status = nullptr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        endWithParent(parent);
        ::close(fds[0]);
        work(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    T answer{};
    pollfd p{fds[0], POLLIN, 0};
    const bool answered = ::poll(&p, 1, ms) == 1 && ::read(fds[0], &answer, sizeof answer) == ssize_t(sizeof answer);
    ::close(fds[0]);
    if (!answered)
        ::kill(child, SIGKILL);
    int reaped = 0;
    ::waitpid(child, &reaped, 0);
    if (status)
        *status = reaped;
    return answered ? std::optional<T>(answer) : std::nullopt;
}

// A program that the program under test starts, out of the test's reach, run
// as setpriv's command so that it ends with the process that starts it:
// kEndingWithStarter, with endingWithStarter(command) as its arguments.
inline const QString kEndingWithStarter = QStringLiteral("setpriv");
inline QStringList endingWithStarter(const QStringList& command)
{
    return QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("KILL")} + command;
}

// Whether pid is a program of that name still running: not ended, not an
// ended one waiting to be reaped, not another program that got the pid since.
inline bool programRuns(pid_t pid, const QByteArray& name)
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
    return s.mid(open + 1, close - open - 1) == name && state != 'Z' && state != 'X';
}

// A QProcess whose program ends with the test.
class ChildProgram : public QProcess {
public:
    explicit ChildProgram(QObject* parent = nullptr) : QProcess(parent)
    {
        setChildProcessModifier([test = ::getpid()] { endWithParent(test); });
    }

    // As QProcess::execute: runs the program to its end with this process's
    // output channels; its exit code, -1 after a crash, -2 when it cannot start.
    static int execute(const QString& program, const QStringList& arguments)
    {
        ChildProgram p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program, arguments);
        if (!p.waitForStarted())
            return -2;
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace testing_support
