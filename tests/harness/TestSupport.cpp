/*
 * Helpers for the test programs: folders fixed when the tests are built, the number of a caught
 * run-time error, reading CR LF trace files, waiting out the input clock, rendering widgets to
 * PNG, and finding or waiting for visible forms. whenShown and endWhenShownWaits share one parent
 * object that owns every pending poll timer. A test calls whenShown before the code that shows the
 * form. The harness calls endWhenShownWaits as the test ends, so that no timer can run an act
 * whose captured variables are gone.
 */
#include "tests/harness/TestSupport.h"

#include "platform/AppIdentity.h"
#include "platform/Cp1252.h"
#include "platform/Forms.h"
#include "platform/InputClock.h"
#include "platform/RtError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace testing_support {

QString programFolder()
{
    return plat::AppIdentity::programFolder();
}

QString binFolder()
{
    return QStringLiteral(PLX_BIN_DIR);
}

QString sourceFolder()
{
    return QStringLiteral(PLX_SOURCE_DIR);
}

int errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const plat::RtError& e) {
        // Only plat::RtError is caught; any other exception goes on to the test. An RtError
        // numbered 0 reads the same as no error.
        return e.number();
    }
    return 0;
}

QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The bytes are decoded from Windows-1252 before the split, and only CR LF ends a line, so a
    // bare LF stays inside its line. For example, "a\r\nb\r\n" splits into "a", "b", "".
    QStringList lines = plat::Cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
    // Only the one empty text after the last CR LF is dropped: "a\r\n\r\n" gives {"a", ""}, and an
    // empty file gives {}.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void letTheInputClockPass(qint64 moment)
{
    // The clock must read strictly later than moment, so a reading equal to moment keeps the loop
    // sleeping in 100 µs steps.
    while (plat::InputClock::localNow() <= moment)
        QThread::usleep(100);
}

QString renderToPng(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(PLX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // The widget is polished before adjustSize, so the size hint it takes reflects its style.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        widget->ensurePolished();
    widget->adjustSize();
    const QString path = dir + '/' + name + ".png";
    widget->grab().save(path, "PNG");
    return path;
}

QStringList visibleForms()
{
    QStringList names;
    for (plat::Form* f : plat::Forms::All())
        if (f->isVisible())
            names << f->Name();
    return names;
}

namespace {

// The timers of whenShown's waits.
QObject& shownWaits()
{
    // The object is made on first use and never deleted, so timers parented to it stay valid until
    // they delete themselves or endWhenShownWaits deletes them.
    static auto* waits = new QObject;
    return *waits;
}

} // namespace

std::shared_ptr<bool> whenShown(const QString& formName, std::function<void(plat::Form*)> act, int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(&shownWaits());
    timer->setInterval(5);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The timer is the connection's context, so the lambda stops being called once the timer is
    // deleted; formName, act, ran and started are captured by copy.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (plat::Form* f : plat::Forms::All()) {
            if (f->Name() == formName && f->isVisible()) {
                // The timer is stopped before act runs, because act may enter a modal loop in
                // which it would otherwise fire again. deleteLater rather than delete keeps the
                // running lambda's captures alive until act returns.
                timer->stop();
                timer->deleteLater();
                *ran = true;
                act(f);
                return;
            }
        }
        // The timeout is checked only on a tick that found no such form; with the default 5000,
        // the first tick past 5 s gives up.
        if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            // Every modal form is unloaded, not just the awaited one, so that whatever modal loop
            // the test is stuck in ends.
            for (plat::Form* f : plat::Forms::All())
                if (f->IsModal())
                    plat::Forms::Unload(f);
        }
    });
    timer->start();
    return ran;
}

void endWhenShownWaits()
{
    // The child list is copied first because each timer deleted by qDeleteAll leaves its parent's
    // list.
    const QObjectList waits = shownWaits().children();
    qDeleteAll(waits);
}

} // namespace testing_support
