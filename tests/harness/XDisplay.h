#pragma once
// For the tests run on a virtual X display (on-virtual-display): the
// display's own input, made as a finger on the glass makes it, and the
// moment the X server has handled what the program asked of it.

#include <QObject>
#include <QPoint>

struct xcb_connection_t;
class QWindow;

namespace testing_support {

// Whether the program runs on an X display.
bool onXDisplay();
// Waits until the X server has handled every request the program sent (a
// restacking, and the exposures it causes, queued before what comes next).
void syncWithXServer();

// A finger on the glass, on a connection of its own: its taps reach the
// program as any input of the display, time-stamped by the X server.
class Finger {
public:
    Finger();
    ~Finger();
    Finger(const Finger&) = delete;
    Finger& operator=(const Finger&) = delete;
    bool ok() const;
    // A press and a release at a point of the screen, handled by the X
    // server when this returns.
    void tap(const QPoint& global);

private:
    xcb_connection_t* m_c;
};

// Counts the releases the display hands a window, before the program judges them.
class ReleasesTo : public QObject {
public:
    explicit ReleasesTo(QWindow* window);
    bool eventFilter(QObject* o, QEvent* e) override;
    int count = 0;

private:
    QWindow* m_window;
};

} // namespace testing_support
