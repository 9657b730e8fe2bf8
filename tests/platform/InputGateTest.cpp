// A touch or a key reaches only what the operator saw when making it: the
// window system's input, handed to a window later than it was made (the
// program was held), is acted on by the control that was shown and painted
// under it then, or dropped; held input keeps its control; the window
// system's time stamps read on the program's clock, across the wrap of their
// 32 bits and from another clock.

#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/Forms.h"
#include "platform/InputClock.h"
#include "platform/InputGate.h"
#include "platform/InputHold.h"
#include "platform/LoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace plat;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The message loop runs until it has nothing left to handle and waits, as
// the program's does between one touch and the next.
void letTheLoopWait()
{
    const qint64 since = InputClock::localNow();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (LoopWait::lastBegan() >= since)
            loop.quit();
    });
    check.start(1);
    loop.exec();
}

// One event of a finger, as the window system hands it to the window.
void postMouse(QWidget* window, QEvent::Type type, Qt::MouseButtons buttons, quint32 stamp, QPoint at)
{
    auto* e = new QMouseEvent(type, at, window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              buttons, Qt::NoModifier);
    e->setTimestamp(stamp);
    QCoreApplication::postEvent(window->windowHandle(), e);
}

// A touch whose press went by and whose release a yield held: Qt's widgets
// keep that control as the one pressed, and send it a release or a move with
// no press of its own.
void pressThenReleaseInAYield(QWidget* window, QPoint at)
{
    postMouse(window, QEvent::MouseButtonPress, Qt::LeftButton, InputClock::now(), at);
    settle();
    {
        const InputHold hold;
        postMouse(window, QEvent::MouseButtonRelease, Qt::NoButton, InputClock::now(), at);
        InputHold::yield();
    }
    settle();
}

// A panel that reports a touch released on it.
class Tile : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
};

const QPoint kOnTheButtons(60, 45);
const QPoint kOnTheGround(300, 60);
const QPoint kOnTheTileButton(260, 185);
const QPoint kOnTheTile(330, 230);

// Two screens that lie on the same place of the glass, each with a button
// there; screen A also has a second button on the first's place (shown
// instead of it, as a stop button gives way to a run button) and a text box.
class Screens : public testing::Test {
public:
    void SetUp() override { build(); }
    void TearDown() override
    {
        Forms::UnloadAllExcept({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The screens afresh, for the next case.
    void rebuild()
    {
        TearDown();
        clicked.clear();
        build();
    }

    void build()
    {
        a = screen("wA");
        b = screen("wB");
        aSecond = button(a, "aSecond");
        aSecond->hide();
        box = new QLineEdit(a);
        box->setObjectName("box");
        box->setGeometry(20, 120, 200, 40);
        // A panel that takes touches, a button over part of it (at kOnTheTileButton).
        tile = new Tile(a);
        tile->setGeometry(200, 150, 150, 100);
        tile->onClick = [this] { clicked << "tile"; };
        tileButton = new QPushButton("tileButton", tile);
        tileButton->setObjectName("tileButton");
        tileButton->setGeometry(10, 10, 100, 50);
        QObject::connect(tileButton, &QPushButton::clicked, [this] { clicked << "tileButton"; });
        a->Show();
        settle();
        box->setFocus();
        settle();
        letTheLoopWait();
    }

    Form* screen(const QString& name)
    {
        auto* f = new Form(name);
        f->setGeometry(0, 0, 400, 300);
        Forms::Adopt(f);
        button(f, name + "Button");
        f->installEventFilter(&ground);
        return f;
    }
    QPushButton* button(Form* f, const QString& name)
    {
        auto* b = new QPushButton(name, f);
        b->setObjectName(name);
        b->setGeometry(20, 20, 100, 50);
        QObject::connect(b, &QPushButton::clicked, [this, name] { clicked << name; });
        return b;
    }

    // A finger's press and release on the buttons' place, as the window
    // system hands them to the window, stamped when they were made.
    static void touch(QWidget* window, quint32 stamp, QPoint at = kOnTheButtons)
    {
        postMouse(window, QEvent::MouseButtonPress, Qt::LeftButton, stamp, at);
        postMouse(window, QEvent::MouseButtonRelease, Qt::NoButton, stamp + 80, at);
    }
    static void type(QWidget* window, quint32 stamp, QChar typed = 'x')
    {
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* e = new QKeyEvent(t, typed.toUpper().unicode(), Qt::NoModifier, QString(typed));
            e->setTimestamp(stamp);
            QCoreApplication::postEvent(window->windowHandle(), e);
        }
    }
    // A modal window opened over the screens, and closed a moment later.
    static void modalOpenedAndClosed()
    {
        Form* modal = Forms::Adopt(new Form("wModal"));
        QTimer::singleShot(30, modal, [modal] { Forms::Unload(modal); });
        modal->Show(true);
    }
    // The place of the touch shown afresh on one millisecond: answers the
    // stamp of a touch made `offset` milliseconds from it.
    quint32 shownAfreshAt(int offset)
    {
        QExposeEvent uncovered(QRegion(0, 0, 200, 100));
        // Again should the clock pass on while the place is painted.
        for (;;) {
            const qint64 at = InputClock::localNow();
            QCoreApplication::sendEvent(a->windowHandle(), &uncovered);
            if (InputClock::localNow() == at)
                return InputClock::stamp(at + offset);
        }
    }
    // The button over the panel hidden on one millisecond: answers the stamp
    // of a touch made `offset` milliseconds from it.
    quint32 tileButtonHiddenAt(int offset)
    {
        for (;;) {
            const qint64 at = InputClock::localNow();
            tileButton->hide();
            if (InputClock::localNow() == at)
                return InputClock::stamp(at + offset);
            // Again, shown and painted first: hidden later, it is gone later.
            tileButton->show();
            tileButton->repaint();
        }
    }
    // A pass begun on one millisecond, and over: answers the stamp of a
    // touch made `offset` milliseconds from its start.
    static quint32 passBegunAt(int offset)
    {
        for (;;) {
            const qint64 at = InputClock::localNow();
            std::optional<InputHold> pass(std::in_place, InputHold::Drop);
            const bool begunThen = InputClock::localNow() == at;
            QThread::msleep(2);
            pass.reset();
            // Past the pass: a pass tried again begins after this one's end.
            QThread::msleep(2);
            if (begunThen)
                return InputClock::stamp(at + offset);
        }
    }
    // Screen B took the keys a while; A got them back on one millisecond:
    // answers the stamp of a key typed `offset` milliseconds from then.
    quint32 keysBackAt(int offset)
    {
        b->Show();
        for (;;) {
            b->activateWindow();
            settle();
            const qint64 at = InputClock::localNow();
            a->activateWindow();
            settle();
            if (InputClock::localNow() == at)
                return InputClock::stamp(at + offset);
        }
    }
    // Screen B took the keys a while; A has them again.
    void keysWentToBAndBack()
    {
        b->Show();
        b->activateWindow();
        settle();
        a->activateWindow();
        settle();
    }
    // Screen B shown over A, and A closed, as a touch on A opens B.
    void replaceByB()
    {
        b->Show();
        Forms::Unload(a);
        settle();
    }

    // Notes a touch released on a screen's own ground, where no control lies.
    class Ground : public QObject {
    public:
        explicit Ground(QStringList& clicked) : m_clicked(clicked) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                m_clicked << o->objectName();
            return false;
        }

    private:
        QStringList& m_clicked;
    };

    QStringList clicked;
    Ground ground{clicked};
    Form* a = nullptr;
    Form* b = nullptr;
    Tile* tile = nullptr;
    QPushButton* tileButton = nullptr;
    QPushButton* aSecond = nullptr;
    QLineEdit* box = nullptr;
};

// What happens between the making of a touch and its handling, and where
// the window system hands it: the window, and a stamp made then if any.
struct Handed {
    QWidget* window;
    std::optional<quint32> stamp;
    // Where: on the buttons, on the screens' bare ground, on the button over
    // screen A's panel.
    QPoint at = kOnTheButtons;
};

} // namespace

TEST_F(Screens, ATouchIsActedOnOnlyByTheControlShownUnderItWhenItWasMade)
{
    struct Case {
        const char* what;
        std::function<Handed(Screens&)> between;
        QString clicked;
    };
    const Case cases[] = {
        {"the same control still shown", [](Screens& s) { return Handed{s.a, {}}; }, "wAButton"},
        {"the screen replaced: the touch saw the old one",
         [](Screens& s) {
             s.replaceByB();
             return Handed{s.b, {}};
         },
         ""},
        {"the new screen touched once painted",
         [](Screens& s) {
             s.replaceByB();
             return Handed{s.b, InputClock::now()};
         },
         "wBButton"},
        {"the screen replaced, touched where it has no control",
         [](Screens& s) {
             s.replaceByB();
             return Handed{s.b, {}, kOnTheGround};
         },
         ""},
        {"the new screen's ground touched once painted",
         [](Screens& s) {
             s.replaceByB();
             return Handed{s.b, InputClock::now(), kOnTheGround};
         },
         "wB"},
        {"the screen hidden (kept loaded)",
         [](Screens& s) {
             s.a->Hide();
             settle();
             return Handed{s.a, {}};
         },
         ""},
        {"the screen closed (hidden, to be deleted)",
         [](Screens& s) {
             Forms::Unload(s.a);
             return Handed{s.a, {}};
         },
         ""},
        {"a modal window opened and closed meanwhile",
         [](Screens& s) {
             modalOpenedAndClosed();
             return Handed{s.a, {}};
         },
         ""},
        {"the control gave way to another in its place",
         [](Screens& s) {
             s.a->findChild<QWidget*>("wAButton")->hide();
             s.aSecond->show();
             settle();
             return Handed{s.a, {}};
         },
         ""},
        {"another control shown over it",
         [](Screens& s) {
             s.aSecond->show();
             settle();
             return Handed{s.a, {}};
         },
         ""},
        {"the other control touched once painted",
         [](Screens& s) {
             s.a->findChild<QWidget*>("wAButton")->hide();
             s.aSecond->show();
             settle();
             return Handed{s.a, InputClock::now()};
         },
         "aSecond"},
        {"a control over a panel, still shown", [](Screens& s) { return Handed{s.a, {}, kOnTheTileButton}; },
         "tileButton"},
        {"a control over a panel hidden: the touch meant it, not the panel",
         [](Screens& s) {
             s.tileButton->hide();
             settle();
             return Handed{s.a, {}, kOnTheTileButton};
         },
         ""},
        {"a control over a panel disabled",
         [](Screens& s) {
             s.tileButton->setEnabled(false);
             settle();
             return Handed{s.a, {}, kOnTheTileButton};
         },
         ""},
        {"a control over a panel deleted while shown: the touch meant it, not the panel",
         [](Screens& s) {
             delete s.tileButton;
             settle();
             return Handed{s.a, {}, kOnTheTileButton};
         },
         ""},
        {"the panel touched once the control over it was deleted",
         [](Screens& s) {
             delete s.tileButton;
             settle();
             return Handed{s.a, InputClock::now(), kOnTheTileButton};
         },
         "tile"},
        {"a control shown over another, touched, then deleted later while shown",
         [](Screens& s) {
             s.aSecond->show();
             settle();
             const quint32 touched = InputClock::now();
             QThread::msleep(2);
             s.aSecond->deleteLater();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return Handed{s.a, touched};
         },
         ""},
        {"a control over a panel hidden, then shown and hidden elsewhere",
         [](Screens& s) {
             s.tileButton->hide();
             settle();
             QThread::msleep(2);
             s.tileButton->move(s.tileButton->pos() + QPoint(0, 60));
             s.tileButton->show();
             settle();
             s.tileButton->hide();
             settle();
             return Handed{s.a, {}, kOnTheTileButton};
         },
         ""},
        {"a control over a panel hidden one millisecond after the touch",
         [](Screens& s) { return Handed{s.a, s.tileButtonHiddenAt(-1), kOnTheTileButton}; },
         ""},
        {"a control over a panel hidden on the touch's own millisecond: gone before it",
         [](Screens& s) { return Handed{s.a, s.tileButtonHiddenAt(0), kOnTheTileButton}; },
         "tile"},
        {"the panel touched once the control over it was hidden",
         [](Screens& s) {
             s.tileButton->hide();
             settle();
             return Handed{s.a, InputClock::now(), kOnTheTileButton};
         },
         "tile"},
        {"the place shown afresh (a window over it gone)",
         [](Screens& s) {
             QExposeEvent uncovered(QRegion(0, 0, 200, 100));
             QCoreApplication::sendEvent(s.a->windowHandle(), &uncovered);
             return Handed{s.a, {}};
         },
         ""},
        {"the place shown afresh one millisecond after the touch",
         [](Screens& s) { return Handed{s.a, s.shownAfreshAt(-1)}; },
         ""},
        {"the place shown afresh on the touch's own millisecond: shown before it",
         [](Screens& s) { return Handed{s.a, s.shownAfreshAt(0)}; },
         "wAButton"},
        {"another place shown afresh",
         [](Screens& s) {
             QExposeEvent uncovered(QRegion(200, 150, 200, 150));
             QCoreApplication::sendEvent(s.a->windowHandle(), &uncovered);
             return Handed{s.a, {}};
         },
         "wAButton"},
        {"made while a pass held the program",
         [](Screens& s) {
             const InputHold pass(InputHold::Drop);
             const quint32 during = InputClock::now();
             QThread::msleep(2);
             return Handed{s.a, during};
         },
         ""},
        {"made after the pass",
         [](Screens& s) {
             { const InputHold pass(InputHold::Drop); }
             QThread::msleep(2);
             return Handed{s.a, InputClock::now()};
         },
         "wAButton"},
        {"stamped on the pass's first millisecond",
         [](Screens& s) { return Handed{s.a, passBegunAt(0)}; },
         ""},
        {"stamped on the millisecond before the pass began",
         [](Screens& s) { return Handed{s.a, passBegunAt(-1)}; },
         "wAButton"},
        {"stamped on the pass's last millisecond",
         [](Screens& s) {
             // Again should the clock pass on as the pass ends.
             for (;;) {
                 std::optional<InputHold> pass(std::in_place, InputHold::Drop);
                 QThread::msleep(2);
                 const qint64 last = InputClock::localNow();
                 pass.reset();
                 if (InputClock::localNow() != last)
                     continue;
                 // Past the pass: what the next cases touch is made after it.
                 QThread::msleep(2);
                 return Handed{s.a, InputClock::stamp(last)};
             }
         },
         ""},
        {"stamped on another clock (a synthesized event): made when handled",
         [](Screens& s) { return Handed{s.a, 500u}; },
         "wAButton"},
        {"stamped 0, as was a touch on the screen it replaced",
         [](Screens& s) {
             touch(s.a, 0);
             settle();
             s.replaceByB();
             letTheLoopWait();
             return Handed{s.b, 0u};
         },
         "wAButton,wBButton"},
        {"stamped 0, handed over before the loop waited again: made when handled",
         [](Screens& s) {
             s.replaceByB();
             return Handed{s.b, 0u};
         },
         "wBButton"},
        {"the screen replaced, the touch queued as the loop was about to wait",
         [](Screens& s) {
             s.replaceByB();
             // The window system's connection has input to read: the loop
             // that turns to it has not waited for anything.
             int fds[2];
             EXPECT_EQ(pipe(fds), 0);
             EXPECT_EQ(write(fds[1], "x", 1), 1);
             QSocketNotifier queued(fds[0], QSocketNotifier::Read);
             QEventLoop loop;
             QObject::connect(&queued, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
             loop.exec();
             close(fds[0]);
             close(fds[1]);
             return Handed{s.b, {}};
         },
         ""},
        {"the panel shown afresh, the release of the touch before held by a yield",
         [](Screens& s) {
             pressThenReleaseInAYield(s.a, kOnTheTile);
             QExposeEvent uncovered(QRegion(200, 150, 200, 150));
             QCoreApplication::sendEvent(s.a->windowHandle(), &uncovered);
             return Handed{s.a, {}, kOnTheTile};
         },
         "tile"},
        {"disabled after the touch, enabled again before the hold that met it ended",
         [](Screens& s) {
             QWidget* button = s.a->findChild<QWidget*>("wAButton");
             const quint32 touched = InputClock::now();
             QThread::msleep(2);
             button->setEnabled(false);
             settle();
             {
                 const InputHold hold;
                 touch(s.a, touched);
                 InputHold::yield();
                 button->setEnabled(true);
             }
             settle();
             // Once more as handed over now: enabled again since, not seen either.
             return Handed{s.a, touched};
         },
         ""},
        {"touched while disabled, enabled again since",
         [](Screens& s) {
             QWidget* button = s.a->findChild<QWidget*>("wAButton");
             button->setEnabled(false);
             settle();
             QThread::msleep(2);
             const quint32 touched = InputClock::now();
             QThread::msleep(2);
             button->setEnabled(true);
             settle();
             return Handed{s.a, touched};
         },
         ""},
        {"touched on a disabled caption (a touch goes through it), the panel under it enabled again since",
         [](Screens& s) {
             auto* caption = new QLabel("caption", s.tile);
             caption->setGeometry(QRect(s.tile->mapFrom(s.a, kOnTheTile) - QPoint(20, 10), QSize(40, 20)));
             caption->setEnabled(false);
             caption->show();
             s.tile->setEnabled(false);
             settle();
             QThread::msleep(2);
             const quint32 touched = InputClock::now();
             QThread::msleep(2);
             s.tile->setEnabled(true);
             settle();
             return Handed{s.a, touched, kOnTheTile};
         },
         ""},
        {"a control shown over it and gone before it was painted",
         [](Screens& s) {
             s.aSecond->show();
             s.aSecond->hide();
             settle();
             return Handed{s.a, {}};
         },
         "wAButton"},
        {"a control that never paints, touched once the wait for its paint is over",
         [](Screens& s) {
             s.a->findChild<QWidget*>("wAButton")->hide();
             s.aSecond->setUpdatesEnabled(false);
             s.aSecond->show();
             const qint64 shown = InputClock::localNow();
             settle();
             while (InputClock::localNow() <= shown + InputGate::ControlPaintWaitMs)
                 QThread::msleep(10);
             return Handed{s.a, InputClock::now()};
         },
         "aSecond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        const quint32 made = InputClock::now();
        QThread::msleep(2);
        const Handed handed = c.between(*this);
        touch(handed.window, handed.stamp.value_or(made), handed.at);
        settle();
        EXPECT_EQ(clicked.join(','), c.clicked);
    }
}

TEST_F(Screens, AKeyGoesToTheBoxThatHadTheFocusWhenItWasTyped)
{
    struct Case {
        const char* what;
        std::function<Handed(Screens&)> between;
        QString text;
        // What the key clicked, and the key itself.
        QString clicked = {};
        QChar typed = 'x';
    };
    const Case cases[] = {
        {"the box still focused", [](Screens& s) { return Handed{s.a, {}}; }, "x"},
        {"its screen closed", [](Screens& s) {
             Forms::Unload(s.a);
             return Handed{s.a, {}};
         }, ""},
        {"a modal window opened and closed meanwhile", [](Screens& s) {
             modalOpenedAndClosed();
             return Handed{s.a, {}};
         }, ""},
        {"another screen had the keys meanwhile", [](Screens& s) {
             s.keysWentToBAndBack();
             return Handed{s.a, {}};
         }, ""},
        {"typed on the millisecond the screen got the keys back", [](Screens& s) {
             return Handed{s.a, s.keysBackAt(0)};
         }, "x"},
        {"typed one millisecond before the screen got the keys back", [](Screens& s) {
             return Handed{s.a, s.keysBackAt(-1)};
         }, ""},
        {"a space typed on a button before a modal window closed, released as a touch on its caption holds it down",
         [](Screens& s) {
             auto* button = s.a->findChild<QPushButton*>("wAButton");
             button->setFocus();
             modalOpenedAndClosed();
             settle();
             button->setDown(true);
             return Handed{s.a, {}};
         }, "", "", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        QPointer<QLineEdit> field(box);
        const quint32 made = InputClock::now();
        QThread::msleep(2);
        const Handed handed = c.between(*this);
        type(handed.window, handed.stamp.value_or(made), c.typed);
        settle();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(clicked.join(','), c.clicked);
    }
}

// A key that a control's shortcut would take (a button's mnemonic) is asked
// for first: one typed before a modal window closed, or while another window
// had the keys, is taken as a key, and dropped as one; one typed now may fire
// the shortcut.
TEST_F(Screens, AShortcutTypedBeforeTheScreenHadTheKeysBackDoesNotFire)
{
    struct Case {
        const char* what;
        std::function<void(Screens&)> between;
    };
    const Case cases[] = {
        {"a modal window opened and closed meanwhile", [](Screens&) { modalOpenedAndClosed(); }},
        {"another screen had the keys meanwhile", [](Screens& s) { s.keysWentToBAndBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        const quint32 made = InputClock::now();
        QThread::msleep(2);
        c.between(*this);
        for (const auto& [stamp, fires] : {std::pair{made, false}, std::pair{InputClock::now(), true}}) {
            QKeyEvent asked(QEvent::ShortcutOverride, Qt::Key_G, Qt::AltModifier, "g");
            asked.setTimestamp(stamp);
            QCoreApplication::sendEvent(a->windowHandle(), &asked);
            EXPECT_EQ(!asked.isAccepted(), fires) << "stamped " << stamp;
        }
    }
}

// Input that a yield met (a screen's own wait inside the engine's hold) waits
// for the hold's end and then goes to the control it was aimed at.
TEST_F(Screens, HeldInputKeepsItsControlAndIsDroppedWhenThatControlIsGone)
{
    struct Case {
        const char* what;
        std::function<void(Screens&)> beforeTheEnd;
        QString clicked;
        InputHold::Meanwhile meanwhile = InputHold::Deliver;
        // Once the hold has ended, before what it held is handled.
        std::function<void(Screens&)> afterTheEnd = [](Screens&) {};
    };
    const Case cases[] = {
        {"the control still shown", [](Screens&) {}, "wAButton"},
        {"the control hidden, another in its place",
         [](Screens& s) {
             s.a->findChild<QWidget*>("wAButton")->hide();
             s.aSecond->show();
         },
         ""},
        {"the control disabled", [](Screens& s) { s.a->findChild<QWidget*>("wAButton")->setEnabled(false); }, ""},
        {"the screen closed", [](Screens& s) { Forms::Unload(s.a); }, ""},
        {"the screen closed as the held touch went on its way", [](Screens&) {}, "", InputHold::Deliver,
         [](Screens& s) { Forms::Unload(s.a); }},
        {"held while a pass held the program", [](Screens&) {}, "", InputHold::Drop},
        {"a pointer passing over another control meanwhile",
         [](Screens& s) {
             postMouse(s.a, QEvent::MouseMove, Qt::NoButton, InputClock::now(), kOnTheTileButton);
             InputHold::yield();
             EXPECT_FALSE(s.tileButton->underMouse()) << "hover passed on while input is held";
         },
         "wAButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        {
            const InputHold hold(c.meanwhile);
            touch(a, InputClock::now());
            InputHold::yield();
            EXPECT_EQ(InputHold::held(), 2) << "the press and the release wait";
            EXPECT_TRUE(clicked.isEmpty());
            c.beforeTheEnd(*this);
            settle();
        }
        c.afterTheEnd(*this);
        settle();
        EXPECT_EQ(clicked.join(','), c.clicked);
    }
}

// A modal window that opens during a yield (an error box from a timer) takes
// its touches at once: it must be answerable while the program holds input.
TEST_F(Screens, AModalWindowOpenedDuringAYieldTakesItsTouches)
{
    Form* modal = screen("wModal");
    QObject::connect(modal->findChild<QPushButton*>("wModalButton"), &QPushButton::clicked, modal,
                     [modal] { Forms::Unload(modal); });
    bool leftOpen = false;
    QTimer::singleShot(0, modal, [&] {
        // Touched once it is on the glass; unanswered, it goes after a while.
        QTimer::singleShot(50, modal, [modal] { touch(modal, InputClock::now()); });
        QTimer::singleShot(3000, modal, [&] {
            leftOpen = true;
            Forms::Unload(modal);
        });
        modal->Show(true);
    });
    {
        const InputHold hold;
        InputHold::yield();
    }
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(clicked.join(','), "wModalButton");
}

namespace {

// A touch on row r2 that the window system queues while the program holds
// input and runs its loop (wait), a row coming on top after that.
std::function<void(FlexGrid&)> queuedByTheWindowSystemWhile(std::function<void(QWidget*)> wait)
{
    return [wait](FlexGrid& g) {
        QWidget* form = g.window();
        const QPoint at = g.viewport()->mapTo(form, g.visualRect(g.model()->index(2, 0)).center());
        const InputHold tick;
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                form->windowHandle(), InputClock::now(), QPointF(at), QPointF(form->mapToGlobal(at)),
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type);
        wait(form);
        QThread::msleep(2);
        g.AddItem("new", 0);
    };
}

} // namespace

// A list whose rows move while the program is held (an alarm comes on top): a
// touch made on a row before it moved meant that row, not the one there now.
TEST(ListRowsMoved, ATouchOnARowThatMovedSinceIsDropped)
{
    struct Case {
        const char* what;
        std::function<void(FlexGrid&)> between;
        bool stampAfter;
        QString chosen;
        // The finger slides on the row before it is lifted.
        bool slides = false;
    };
    const Case cases[] = {
        {"nothing moved", [](FlexGrid&) {}, false, "r2"},
        {"a row came on top", [](FlexGrid& g) { g.AddItem("new", 0); }, false, ""},
        {"a row above went", [](FlexGrid& g) { g.RemoveItem(0); }, false, ""},
        {"the list scrolled", [](FlexGrid& g) { g.setTopRow(1); }, false, ""},
        {"a row came below the touched one", [](FlexGrid& g) { g.AddItem("new"); }, false, "r2"},
        {"touched once the row on top was shown", [](FlexGrid& g) { g.AddItem("new", 0); }, true, "r1"},
        {"a row came on top, the finger slid on after a touch whose release a yield held",
         [](FlexGrid& g) {
             pressThenReleaseInAYield(g.window(), g.viewport()->mapTo(g.window(), g.visualRect(g.model()->index(5, 0)).center()));
             g.setCurrentCell(-1, -1);
             g.AddItem("new", 0);
         },
         false, "", true},
        {"a row came on top while a tick held the program, the touch queued by the window system in its yield",
         queuedByTheWindowSystemWhile([](QWidget*) { InputHold::yield(); }), false, ""},
        {"the same, the touch queued while a raised window was waited for",
         queuedByTheWindowSystemWhile([](QWidget* form) {
             InputGate::raised(form);
             InputHold::awaitPaint();
         }),
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* form = Forms::Adopt(new Form("wList"));
        form->setGeometry(0, 0, 400, 300);
        auto* grid = new FlexGrid(0, 1, form);
        grid->setGeometry(0, 0, 400, 300);
        for (int r = 0; r < 30; ++r)
            grid->AddItem(QString("r%1").arg(r));
        form->Show();
        settle();
        grid->setCurrentCell(-1, -1);
        const QPoint at = grid->viewport()->mapTo(form, grid->visualRect(grid->model()->index(2, 0)).center());
        const quint32 made = InputClock::now();
        QThread::msleep(2);
        c.between(*grid);
        settle();
        QThread::msleep(2);
        const quint32 stamp = c.stampAfter ? InputClock::now() : made;
        postMouse(form, QEvent::MouseButtonPress, Qt::LeftButton, stamp, at);
        if (c.slides)
            postMouse(form, QEvent::MouseMove, Qt::LeftButton, stamp, at + QPoint(0, 1));
        postMouse(form, QEvent::MouseButtonRelease, Qt::NoButton, stamp, at);
        settle();
        EXPECT_EQ(grid->Row() < 0 ? QString() : grid->TextMatrix(grid->Row(), 0), c.chosen);
        Forms::UnloadAllExcept({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A wheel turned on a list, handed over after its rows moved: it meant the
// rows it turned on, and scrolls nothing now.
TEST(ListRowsMoved, AWheelTurnedOnRowsThatMovedSinceDoesNotScroll)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "a row came on top" : "nothing moved");
        auto* form = Forms::Adopt(new Form("wList"));
        form->setGeometry(0, 0, 400, 300);
        auto* grid = new FlexGrid(0, 1, form);
        grid->setGeometry(0, 0, 400, 300);
        for (int r = 0; r < 60; ++r)
            grid->AddItem(QString("r%1").arg(r));
        form->Show();
        settle();
        const quint32 made = InputClock::now();
        QThread::msleep(2);
        if (moved)
            grid->AddItem("new", 0);
        settle();
        const QPoint at = grid->mapTo(form, grid->rect().center());
        auto* e = new QWheelEvent(at, form->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
        e->setTimestamp(made);
        QCoreApplication::postEvent(form->windowHandle(), e);
        settle();
        EXPECT_EQ(grid->TopRow() > 0, !moved);
        Forms::UnloadAllExcept({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window raised over others is painted before the program blocks: the wait
// ends when the window system shows it afresh, or after a moment on a display
// that keeps the pictures and asks for nothing.
TEST(RaisedWindow, IsWaitedForUntilShownAfreshAndNoLonger)
{
    auto* form = Forms::Adopt(new Form("wRaised"));
    form->setGeometry(0, 0, 200, 100);
    form->Show();
    settle();
    EXPECT_FALSE(InputGate::paintPending());
    InputGate::raised(form);
    EXPECT_TRUE(InputGate::paintPending());
    QExposeEvent afresh(QRegion(0, 0, 200, 100));
    QCoreApplication::sendEvent(form->windowHandle(), &afresh);
    EXPECT_FALSE(InputGate::paintPending()) << "shown afresh: nothing more to wait for";
    // Nothing asked for: the wait ends after its moment, not the first paint's.
    InputGate::raised(form);
    QElapsedTimer waited;
    waited.start();
    InputHold::awaitPaint();
    EXPECT_GE(waited.elapsed(), InputGate::RaisePaintWaitMs - 2);
    EXPECT_LT(waited.elapsed(), InputGate::FirstPaintWaitMs / 2);
    EXPECT_FALSE(InputGate::paintPending());
    Forms::UnloadAllExcept({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// A display's clock: the stamp it gives an event made at a moment of the
// program's monotonic clock.
struct DisplayClock {
    const char* what;
    std::function<quint64(qint64)> stamp;
    // The same clock as the program's: every stamp reads as it is.
    bool local = false;
};

} // namespace

// Screens shown one after another over an hour; each painted, then the loop
// waits, then touched at once or while the program is busy. On whatever clock
// the display stamps its events, and whatever it stamped before, a touch on
// a screen painted before the loop last began to wait reads as made after
// that paint and not after its arrival; on the program's own clock each
// reads as stamped, a touch made before the paint too.
TEST(InputClockStamps, ATouchOnAScreenPaintedBeforeTheLoopWaitedReadsAsMadeSinceOnAnyClock)
{
    constexpr qint64 second = 1000;
    constexpr qint64 minute = 60 * second;
    constexpr qint64 hour = 60 * minute;
    // The program's monotonic clock when it starts: just after the machine
    // started, and half an hour before the 32 bits of the stamps wrap.
    const qint64 starts[] = {10 * second, (qint64(1) << 32) - 30 * minute};
    for (const qint64 start : starts) {
        const DisplayClock clocks[] = {
            {"this machine's", [](qint64 t) { return quint64(quint32(t)); }, true},
            {"none (stamps 0)", [](qint64) { return quint64(0); }},
            {"stopped (a constant stamp)", [](qint64) { return quint64(500); }},
            {"ahead by an hour", [](qint64 t) { return quint64(quint32(t + hour)); }},
            {"behind by 3 seconds", [](qint64 t) { return quint64(quint32(t - 3 * second)); }},
            {"behind by 7 minutes", [](qint64 t) { return quint64(quint32(t - 7 * minute)); }},
            {"behind by more than the program's uptime", [](qint64 t) { return quint64(quint32(t - 2 * hour)); }},
            {"running 1% slow since the program started",
             [start](qint64 t) { return quint64(quint32(start + (t - start) * 99 / 100)); }},
        };
        for (const DisplayClock& clock : clocks) {
            SCOPED_TRACE(testing::Message() << clock.what << ", program started at " << start);
            qint64 waitBegan = start;
            for (qint64 painted = start + 5 * second; painted < start + hour; painted += 7 * minute + 13) {
                // Queued while the screen was painted: the loop has not waited since it came.
                const qint64 before = painted - 40;
                const qint64 beforeRead = InputClock::madeAt(clock.stamp(before), painted + 30, waitBegan);
                EXPECT_LE(beforeRead, painted + 30);
                if (clock.local) {
                    EXPECT_EQ(beforeRead, before) << "a touch made before the paint";
                }
                waitBegan = painted + 5;
                // At once; while the program was busy a few seconds; on.
                const std::pair<qint64, qint64> touches[] = {{waitBegan, waitBegan + 1},
                                                              {waitBegan + 200, waitBegan + 4 * second},
                                                              {waitBegan + 90 * second, waitBegan + 90 * second + 2}};
                for (const auto& [made, arrival] : touches) {
                    const qint64 read = InputClock::madeAt(clock.stamp(made), arrival, waitBegan);
                    EXPECT_GE(read, painted) << "made " << made - start << " ms after the start";
                    EXPECT_LE(read, arrival);
                    if (clock.local) {
                        EXPECT_EQ(read, made);
                    }
                }
            }
        }
    }
}
