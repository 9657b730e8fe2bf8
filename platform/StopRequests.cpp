/*
 * Signal handlers for SIGTERM, SIGINT and SIGHUP write the signal's number as one byte into a
 * non-blocking, close-on-exec pipe. A socket notifier on its read end, owned by the application
 * object, drains the pipe inside the event loop and hands each byte's cause to the installed
 * handler. watch therefore needs the application object to exist, or it stores the handler and
 * installs no signals. In a GUI application the session manager's commitDataRequest is also
 * delivered as SessionEnd. pending looks at the pipe without reading it, and takePending drains it
 * at once.
 */
#include "platform/StopRequests.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace plat::StopRequests {

namespace {

// The write end is written by the signal handler: one byte, the signal's number.
int g_pipe[2] = {-1, -1};
// While empty, deliver drops every cause it is given.
Handler g_handler;
QPointer<QSocketNotifier> g_notifier;
QMetaObject::Connection g_session;

void onSignal(int signal)
{
    const char byte = char(signal);
    if (g_pipe[1] >= 0)
        (void)!::write(g_pipe[1], &byte, 1);
}

void deliver(Cause cause)
{
    if (g_handler)
        g_handler(cause);
}

void takeWaiting()
{
    if (g_pipe[0] < 0)
        return;
    char bytes[16];
    ssize_t n;
    // The read end is non-blocking, so the loop ends once the pipe is empty, taking at most 16
    // bytes per read.
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            deliver(causeOfSignal(static_cast<unsigned char>(bytes[i])));
}

void setSignals(void (*action)(int))
{
    struct sigaction sa {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls resume rather than fail with EINTR.
    sa.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &sa, nullptr);
}

bool openPipe()
{
    // The pipe and notifier are made once; later calls of watch reuse them.
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] { takeWaiting(); });
    return true;
}

} // namespace

Cause causeOfSignal(int signal)
{
    switch (signal) {
    case SIGTERM: return Cause::Terminate;
    // The terminal or the login that started the program went: the session ended.
    case SIGHUP: return Cause::SessionEnd;
    // SIGINT, and any other number, maps to Interrupt.
    default: return Cause::Interrupt;
    }
}

void watch(Handler handler)
{
    g_handler = std::move(handler);
    if (!g_handler) {
        // The pipe and notifier stay open; only the signals and the session link are undone.
        setSignals(SIG_DFL);
        QObject::disconnect(g_session);
        return;
    }
    if (!QCoreApplication::instance() || !openPipe())
        return;
    setSignals(onSignal);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Connected once, and directly, so SessionEnd reaches the handler while the session
        // request is still being answered.
        if (!g_session)
            g_session = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                         [](QSessionManager&) { deliver(Cause::SessionEnd); }, Qt::DirectConnection);
    }
}

void takePending()
{
    takeWaiting();
}

bool pending()
{
    if (g_pipe[0] < 0)
        return false;
    pollfd fd{g_pipe[0], POLLIN, 0};
    // A zero timeout only looks: the bytes stay for takeWaiting.
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

} // namespace plat::StopRequests
