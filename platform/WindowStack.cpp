#include "platform/WindowStack.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace plat {

namespace {

xcb_connection_t* xConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Puts each window right under the one before it, in one request each: a
// window already there does not move, and nothing is shown afresh. False
// where the windows are no siblings (a window manager framed them), or one
// has no window on the display yet.
bool stackUnderEachOther(xcb_connection_t* c, const std::vector<QWidget*>& topFirst)
{
    for (const QWidget* w : topFirst)
        if (!w->internalWinId())
            return false;
    for (size_t i = 1; i < topFirst.size(); ++i) {
        const quint32 values[] = {quint32(topFirst[i - 1]->internalWinId()), XCB_STACK_MODE_BELOW};
        const xcb_void_cookie_t done = xcb_configure_window_checked(
            c, xcb_window_t(topFirst[i]->internalWinId()), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        if (xcb_generic_error_t* error = xcb_request_check(c, done)) {
            std::free(error);
            return false;
        }
    }
    return true;
}

} // namespace

void WindowStack::bringToFront(const std::vector<QWidget*>& topFirst)
{
    if (topFirst.empty())
        return;
    topFirst.front()->raise();
    if (xcb_connection_t* c = xConnection(); c && stackUnderEachOther(c, topFirst))
        return;
    // Elsewhere one raise at a time, the bottom one first.
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
        (*it)->raise();
}

} // namespace plat
