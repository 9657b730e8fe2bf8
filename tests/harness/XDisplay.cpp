/*
 * Talks to the X server through XCB. The program's own connection, taken from Qt's native
 * interface, is synced by one round trip. Finger opens a separate connection and injects pointer
 * motion and button 1 clicks through the XTEST extension. ReleasesTo is an application-wide event
 * filter that counts mouse releases aimed at one window.
 */
#include "tests/harness/XDisplay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace testing_support {

namespace {

xcb_connection_t* programConnection()
{
    // On any other platform there is no connection, so syncWithXServer does nothing.
    if (!onXDisplay())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void sync(xcb_connection_t* c)
{
    // GetInputFocus is answered only after the server has handled every earlier request on c; the
    // reply itself is unused and freed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

bool onXDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void syncWithXServer()
{
    if (xcb_connection_t* c = programConnection())
        sync(c);
}

// The display name is null, so the connection goes to the display named by DISPLAY; ok() tells
// whether it succeeded.
Finger::Finger() : m_c(xcb_connect(nullptr, nullptr)) {}

Finger::~Finger()
{
    xcb_disconnect(m_c);
}

bool Finger::ok() const
{
    return !xcb_connection_has_error(m_c);
}

void Finger::tap(const QPoint& global)
{
    // The root window of the first screen is the one used; motion with detail 0 is an absolute
    // move to the given point.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, qint16(global.x()), qint16(global.y()), 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Syncing on this connection means the press and release have been handled by the server
    // before tap returns.
    sync(m_c);
}

ReleasesTo::ReleasesTo(QWindow* window) : m_window(window)
{
    // Installed after the input gate: it sees each release first.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReleasesTo::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_window && e->type() == QEvent::MouseButtonRelease)
        ++count;
    // It returns false, so each event still reaches its normal handler.
    return false;
}

} // namespace testing_support
