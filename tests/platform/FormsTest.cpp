/*
 * Exercises the form layer: Forms builds forms by registered name through factories, keeps the
 * loaded instances, and asks Form_QueryUnload before any unload, whether from Unload or the close
 * box. The tests cover modal and modeless Show, the order of activation around modal dialogs,
 * where dialogs are placed and which field gets the caret, FormTimer, captions taken from numeric
 * tags, and control arrays. FormsRegistryTest registers ProbeForm before each test, then unloads
 * every form and flushes deferred deletions after it, so each test starts with no loaded form.
 * ProbeForm's static counters add up loads and unloads across all of its instances.
 */
#include "platform/Captions.h"
#include "platform/ControlArray.h"
#include "platform/FormTimer.h"
#include "platform/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// Returning refuse from Form_QueryUnload means that true makes Unload refuse, as the tests below
// rely on.
class ProbeForm : public Form {
public:
    ProbeForm() : Form("fProbe") {}
    void Form_Load() override { ++loads; }
    bool Form_QueryUnload(UnloadMode) override { return refuse; }
    void Form_Unload() override { ++unloads; }
    static inline int loads = 0;
    static inline int unloads = 0;
    static inline bool refuse = false;
};

class FormsRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The counters are static, so they are reset here or they would carry over from the
        // previous test.
        ProbeForm::loads = ProbeForm::unloads = 0;
        ProbeForm::refuse = false;
        Forms::registerForm("fProbe", [] { return new ProbeForm; });
    }
    void TearDown() override
    {
        // Cleared first, so that a test that left refuse set cannot block the unload of every
        // form.
        ProbeForm::refuse = false;
        Forms::UnloadAllExcept({});
        // Unloaded forms are deleted later; flushing the deferred deletions here means none
        // outlives the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(FormsRegistryTest, GetCreatesOneLoadedInstanceOnFirstUse)
{
    EXPECT_EQ(Forms::Find("fProbe"), nullptr);
    Form* a = Forms::Get("fProbe");
    // The second Get returns the loaded instance and does not load again, so loads stays 1.
    Form* b = Forms::Get("fProbe");
    EXPECT_EQ(a, b);
    EXPECT_EQ(ProbeForm::loads, 1);
    EXPECT_EQ(Forms::Count("fProbe"), 1);
    // CreateInstance always builds a further instance, and Count includes it.
    Form* extra = Forms::CreateInstance("fProbe");
    EXPECT_NE(extra, a);
    EXPECT_EQ(Forms::Count("fProbe"), 2);
}

// Once loading is closed (the program ends) nothing loads, quietly: a
// loaded form is still found, one not loaded is nothing.
TEST_F(FormsRegistryTest, ClosedLoadingLoadsNothingAndFindsWhatIsLoaded)
{
    Form* loaded = Forms::Get("fProbe");
    Forms::CloseLoading();
    EXPECT_EQ(Forms::Get("fProbe"), loaded);
    EXPECT_EQ(Forms::CreateInstance("fProbe"), nullptr);
    // Unload still works while loading is closed.
    Forms::Unload(loaded);
    EXPECT_EQ(Forms::Get("fProbe"), nullptr);
    EXPECT_EQ(Forms::GetAs<ProbeForm>("fProbe"), nullptr);
    EXPECT_EQ(Forms::GetAs<ProbeForm>("fNoSuchForm"), nullptr) << "not even an unknown name raises";
    EXPECT_EQ(ProbeForm::loads, 1);
    EXPECT_TRUE(Forms::All().empty());
    // With loading open again, GetAs loads a new ProbeForm, so loads reaches 2.
    Forms::OpenLoading();
    EXPECT_NE(Forms::GetAs<ProbeForm>("fProbe"), nullptr);
    EXPECT_EQ(ProbeForm::loads, 2);
    try {
        // Asking for a class the form is not raises TypeMismatch; it does not answer null.
        Forms::GetAs<QLabel>("fProbe");
        ADD_FAILURE() << "a form of another class is a fault";
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), rt::TypeMismatch);
    }
}

TEST_F(FormsRegistryTest, UnknownFormNameRaises429)
{
    try {
        // An unregistered name raises CannotCreateObject.
        Forms::Get("fNobody");
        FAIL();
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), rt::CannotCreateObject);
    }
}

TEST_F(FormsRegistryTest, ATakenNameIsRefusedWithAnErrorNamingIt)
{
    try {
        Forms::registerForm("fProbe", [] { return new Form("fProbe"); });
        FAIL() << "the second registration was accepted";
    } catch (const RtError& e) {
        EXPECT_EQ(e.number(), rt::KeyAlreadyAssociated);
        EXPECT_TRUE(e.description().contains("fProbe")) << e.description().toStdString();
    }
    // The first registration still stands.
    Forms::Get("fProbe");
    EXPECT_EQ(ProbeForm::loads, 1);
    Forms::registerForm("fOther", [] { return new Form("fOther"); });
    // The names come back sorted, not in the order they were registered: fOther was added after
    // fProbe.
    EXPECT_EQ(Forms::registeredNames(), QStringList({"fOther", "fProbe"}));
}

TEST_F(FormsRegistryTest, QueryUnloadCanRefuseAndUnloadIsIdempotent)
{
    Form* f = Forms::Get("fProbe");
    ProbeForm::refuse = true;
    // With refuse true, Unload returns false and the form stays registered.
    EXPECT_FALSE(Forms::Unload(f));
    EXPECT_EQ(Forms::Find("fProbe"), f);
    ProbeForm::refuse = false;
    EXPECT_TRUE(Forms::Unload(f));
    // Unloading a form that is already unloaded returns true without running Form_Unload a second
    // time, so unloads stays 1.
    EXPECT_TRUE(Forms::Unload(f));
    EXPECT_EQ(ProbeForm::unloads, 1);
    EXPECT_EQ(Forms::Find("fProbe"), nullptr);
    // A new Get after the unload makes a fresh instance.
    EXPECT_NE(Forms::Get("fProbe"), nullptr);
    EXPECT_EQ(ProbeForm::loads, 2);
}

TEST_F(FormsRegistryTest, UnloadFromInsideOwnHandlerIsSafe)
{
    Form* f = Forms::Get("fProbe");
    auto* button = new QPushButton("x", f);
    // With f as the context object, the connection ends when the form is deleted.
    QObject::connect(button, &QPushButton::clicked, f, [f] {
        Forms::Unload(f);
        // The form still exists until the loop deletes it.
        EXPECT_TRUE(f->IsUnloaded());
    });
    f->Show();
    button->click();
    // The deferred deletion queued by the unload runs here; only after it is the form gone from
    // Find.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Forms::Find("fProbe"), nullptr);
}

TEST_F(FormsRegistryTest, ModalShowReturnsWhenTheFormIsUnloadedOrHidden)
{
    Form* f = Forms::Get("fProbe");
    // The timer fires inside the modal loop of Show(true), and the unload ends that loop.
    QTimer::singleShot(20, f, [f] { Forms::Unload(f); });
    f->Show(true);
    EXPECT_TRUE(f->IsUnloaded());

    Form* g = Forms::Get("fProbe");
    // Hiding also ends a modal Show, but the form stays loaded.
    QTimer::singleShot(20, g, [g] { g->Hide(); });
    g->Show(true);
    EXPECT_FALSE(g->IsUnloaded());
    EXPECT_FALSE(g->Visible());
}

TEST_F(FormsRegistryTest, TheCloseBoxGoesThroughQueryUnload)
{
    Form* f = Forms::Get("fProbe");
    f->Show();
    ProbeForm::refuse = true;
    // close() goes through Form_QueryUnload; the first, refused, close leaves the form registered.
    f->close();
    EXPECT_EQ(Forms::Find("fProbe"), f);
    ProbeForm::refuse = false;
    f->close();
    EXPECT_EQ(Forms::Find("fProbe"), nullptr);
}

namespace {

// Counts its activations and notes them in a shared log.
class ActivationProbe : public Form {
public:
    ActivationProbe(const QString& name, QStringList& log) : Form(name), m_log(log) { resize(200, 100); }
    void Form_Activate() override { m_log << "activate " + Name(); }

private:
    QStringList& m_log;
};

// Lets queued calls and the window system's activation events run.
void settle()
{
    // Several rounds, because handled events can post further events.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST_F(FormsRegistryTest, ActivationBackFromAnotherWindowOfTheProgramActivatesTheFormAfterItsCaller)
{
    QStringList log;
    // Adopt registers forms that the test built itself.
    Form* screen = Forms::Adopt(new ActivationProbe("fScreen", log));
    Form* other = Forms::Adopt(new ActivationProbe("fOther", log));
    Form* dialog = Forms::Adopt(new ActivationProbe("fDialog", log));
    screen->Show();
    other->Show();
    settle();
    EXPECT_EQ(log.join("; "), "activate fScreen; activate fOther") << "once for a show, not again for its activation";

    // A modal dialog closes and the window system gives the activation back
    // to its caller, which reads the dialog's answer before its activation runs.
    screen->activateWindow();
    settle();
    log.clear();
    // A zero-delay timer runs inside the modal loop that Show(true) starts on the next line.
    QTimer::singleShot(0, dialog, [dialog, screen] {
        dialog->Hide();
        screen->activateWindow();
    });
    // The log line after Show runs only once Show returns, so the expected order shows the
    // caller's activation deferred until the caller's own code has run.
    dialog->Show(true, screen);
    log << "caller reads the answer";
    settle();
    EXPECT_EQ(log.join("; "), "activate fDialog; caller reads the answer; activate fScreen");

    // While a dialog is modal its caller cannot be activated, even when the
    // window system hands it the activation late.
    log.clear();
    // The timer runs inside the modal loop; the caller's activation during settle() must log
    // nothing.
    QTimer::singleShot(0, dialog, [&] {
        screen->activateWindow();
        settle();
        log << "still modal";
        dialog->Hide();
    });
    dialog->Show(true, screen);
    EXPECT_EQ(log.join("; "), "activate fDialog; still modal");

    // Another program takes the activation and gives it back: no activation.
    other->activateWindow();
    settle();
    log.clear();
    // Emitting focusWindowChanged(nullptr) acts as if the program lost the focus to another
    // program.
    emit qApp->focusWindowChanged(nullptr);
    screen->activateWindow();
    settle();
    EXPECT_TRUE(log.isEmpty()) << log.join("; ").toStdString();

    // A form unloaded meanwhile is not activated.
    other->activateWindow();
    settle();
    log.clear();
    screen->activateWindow();
    // The unload comes before settle, so the pending activation finds the form already unloaded.
    Forms::Unload(screen);
    settle();
    EXPECT_TRUE(log.isEmpty()) << log.join("; ").toStdString();
}

namespace {

// A small dialog with a button and two entry fields, the button first in focus order.
class ProbeDialog : public Form {
public:
    // Although the button is created first in focus order, the test below expects the first field,
    // not the button, to get the focus.
    ProbeDialog() : Form("dProbe")
    {
        setDialog(true);
        resize(200, 100);
        button = new QPushButton(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
    }
    QPushButton* button;
    QLineEdit* first;
    QLineEdit* second;
};

} // namespace

TEST(Dialogs, OpenCentredOnTheirOwnerWithTheCaretInTheFirstField)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Form owner("wOwner");
    // Sets the owner 20 pixels in from the left and 10 down from the top of the screen.
    owner.setGeometry(screen.left() + 20, screen.top() + 10, 300, 240);
    owner.show();
    ProbeDialog dlg;

    // Run twice to show that centring and first focus are applied again at each Show, even after
    // the focus was moved to the second field.
    for (int opening = 0; opening < 2; ++opening) {
        dlg.Show(false, &owner);
        EXPECT_EQ(dlg.frameGeometry().center(), owner.frameGeometry().center()) << opening;
        EXPECT_EQ(dlg.focusWidget(), dlg.first) << opening;
        dlg.second->setFocus();
        dlg.Hide();
    }
    // A hidden field is passed over.
    dlg.first->hide();
    dlg.Show(false, &owner);
    EXPECT_EQ(dlg.focusWidget(), dlg.second);
    dlg.Hide();

    // An owner near the edge: the dialog stays on the screen.
    owner.move(screen.left(), screen.top());
    // Centring a dialog of about 200x100 over an owner of 120x80 at the corner would put its
    // top-left about 40 pixels left of and 10 above the screen, so it is moved to the screen's
    // corner.
    owner.resize(120, 80);
    dlg.Show(false, &owner);
    EXPECT_EQ(dlg.frameGeometry().topLeft(), screen.topLeft());
    dlg.Hide();

    // No owner and no active window: the middle of the screen.
    owner.hide();
    dlg.Show();
    EXPECT_EQ(dlg.frameGeometry().center(), screen.center()) << screen.width() << "x" << screen.height();
    // Once on the screen the window is activated, so that the keys reach the field.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg.second; }, 2000));
    dlg.Hide();
}

TEST(Dialogs, OtherFormsStayWhereTheyAre)
{
    Form screen("wScreen");
    // Not a dialog: Show neither centres the form nor moves the focus to the field.
    screen.move(0, 0);
    auto* field = new QLineEdit(&screen);
    screen.Show();
    EXPECT_EQ(screen.pos(), QPoint(0, 0));
    EXPECT_NE(screen.focusWidget(), field);
    screen.Hide();
}

TEST(FormTimer, IntervalZeroNeverFiresAndDisablingStops)
{
    FormTimer t("tmrTest");
    QSignalSpy spy(&t, &FormTimer::Timer);
    // With interval 0, Enabled() reports true but no Timer signal is emitted.
    t.setInterval(0);
    t.setEnabled(true);
    EXPECT_TRUE(t.Enabled());
    QTest::qWait(60);
    EXPECT_EQ(spy.count(), 0);
    // Changing the interval while enabled starts the ticks without calling setEnabled again.
    t.setInterval(10);
    QTest::qWait(80);
    EXPECT_GT(spy.count(), 0);
    t.setEnabled(false);
    // Counted after disabling; no tick may follow in the next 50 ms.
    const int n = spy.count();
    QTest::qWait(50);
    EXPECT_EQ(spy.count(), n);
}

TEST(Captions, NumericTagsTakeTheirTextAndOthersKeepTheirs)
{
    setCaptionSource([](const QString& id) { return "text " + id; });
    QWidget w;
    auto* a = new QLabel("a", &w);
    auto* b = new QPushButton("b", &w);
    auto* c = new QLabel("keep", &w);
    auto* d = new QLineEdit(&w);
    setTag(a, 10004);
    // A string tag with surrounding spaces still counts as numeric.
    setTag(b, " 10005 ");
    // A tag that is not a number leaves the text as it was.
    setTag(c, "no id");
    setTag(d, 10006);
    applyCaptions(&w);
    EXPECT_EQ(a->text(), "text 10004");
    EXPECT_EQ(b->text(), "text 10005");
    EXPECT_EQ(c->text(), "keep");
    EXPECT_EQ(d->text(), "text 10006") << "a text box takes the text as its text";
    // The caption source is cleared so that later tests do not use it.
    setCaptionSource({});
}

TEST(ControlArray, NamesElementsByIndexAndCopiesElementZeroHidden)
{
    QWidget w;
    ControlArray<QLabel> lbl("lblLabels");
    lbl.add(0, new QLabel("zero", &w));
    // load builds element 1 from element 0 through the factory; the name "lblLabels(1)" and the
    // hidden state come from load, not from the factory.
    QLabel* one = lbl.load(1, [&](QLabel* e0) { return new QLabel(e0->text(), &w); });
    EXPECT_EQ(one->objectName(), "lblLabels(1)");
    EXPECT_EQ(one->text(), "zero");
    EXPECT_FALSE(one->isVisibleTo(&w));
    EXPECT_EQ(w.findChild<QLabel*>("lblLabels(0)"), lbl(0));
    EXPECT_EQ(lbl.indexOf(one), 1);
    // An index that is not loaded throws RtError.
    EXPECT_THROW(lbl(5), RtError);
    // ubound is the highest loaded index, 1 here.
    EXPECT_EQ(lbl.ubound(), 1);
}

TEST_F(FormsRegistryTest, AFormShownOverAnOwnerOutlivesIt)
{
    QStringList log;
    Form* owner = Forms::Adopt(new ActivationProbe("fOwner", log));
    Form* shown = Forms::Adopt(new ActivationProbe("fShown", log));
    // The QPointer becomes null if the form is deleted.
    QPointer<Form> alive(shown);
    owner->Show();
    // Modal over its owner; hidden again, it is a window of its own.
    QTimer::singleShot(0, shown, [shown] { shown->Hide(); });
    shown->Show(true, owner);
    settle();
    // Once its modal show has ended by hiding, the form has no parent widget.
    EXPECT_EQ(shown->parentWidget(), nullptr);

    // Modeless over its owner when the owner is unloaded.
    shown->Show(false, owner);
    // A modeless show over an owner makes the form the owner's child.
    EXPECT_EQ(shown->parentWidget(), owner);
    Forms::Unload(owner);
    // Flushes the owner's deferred deletion; the shown form must survive it and stay registered,
    // even though it was the owner's child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_EQ(Forms::Find("fShown"), shown);
}
