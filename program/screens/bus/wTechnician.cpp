/*
 * The technician's main screen: a module selector, polling controls with a heartbeat, maintenance
 * commands sent to the selected module, bus and file commands, and entries into child screens. The
 * selector's caption holds the module number. Module() reads it back, and each change updates the
 * model shown and the enabled commands through TechnicianPanel::Allowed. Signals from the polling
 * engine are connected on load with direct connections and kept in m_mwPolling, so that leaving or
 * unloading removes exactly those. The selected number is read from the ini file on load and
 * written back on unload.
 */
#include "program/screens/bus/wTechnician.h"

#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Icons.h"
#include "platform/Label.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/ScreenLook.h"
#include "platform/Theme.h"
#include "platform/Values.h"
#include "program/bus/wPolling.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/Housekeeping.h"
#include "program/core/IniKeys.h"
#include "program/core/PanelClass.h"
#include "program/core/VEXfonctions.h"
#include "program/core/dlgMessage.h"
#include "program/core/TextIds.h"
#include "program/screens/bus/TechCommand.h"
#include "program/screens/bus/TechnicianPanel.h"
#include "program/screens/bus/TraceCopy.h"
#include "program/screens/bus/wTechEtatModule.h"
#include "program/screens/system/ScreenExits.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace plat::ScreenLook;

// The selector and polling on the left, the command buttons on the right.
constexpr int kLeft = 24;
// The arrows and the number field are 64 pixels square.
constexpr int kStep = 64;
constexpr int kGroupWidth = 372;
// The command buttons form a grid from x 400 and y 76, one every 196 pixels across and 88 down. A
// 190 x 76 button leaves gaps of 6 and 12 pixels; column 1, row 4 lands at 596, 428.
constexpr int kCommandLeft = 400;
constexpr int kCommandWidth = 190;
constexpr int kCommandHeight = 76;
constexpr int kCommandTop = 76;
constexpr int kCommandPitchX = 196;
constexpr int kCommandPitchY = 88;

// A bold, centred, white-field label placed at geometry; used for the model display.
QLabel* valueBox(QWidget* parent, const QRect& geometry, int pointSize)
{
    QLabel* l = label(parent, pointSize, true, Qt::AlignCenter);
    l->setGeometry(geometry);
    paintField(l, FieldWhite);
    return l;
}

} // namespace

// Widgets are built once here; Form_Load sets the per-visit state.
wTechnician::wTechnician() : plat::Form(FormNames::wTechnician)
{
    buildControls();
}

void wTechnician::buildControls()
{
    setFixedSize(ScreenWidth, ScreenHeight);
    plat::ScreenParts::state(this, plat::ScreenLook::screenParts());

    // Label 4 is the title's shadow; both carry the same tag, so the caption pass gives them the
    // same text.
    auto* titleShadow = lblLabels.add(4, new QLabel(this));
    title(lblLabels.add(0, new QLabel(this)), titleShadow);
    plat::setTag(lblLabels(0), 810010);
    plat::setTag(titleShadow, 810010);

    // The module selector.
    group(this, {kLeft - 8, 72, kGroupWidth, 200});
    plat::setTag(lblLabels.add(2, label(this, 12, true)), 810041);
    lblLabels(2)->setGeometry(kLeft, 80, kGroupWidth - 16, 30);
    const char* const steps[] = {"pageup", "previous", "next", "pagedown"};
    // previous ends at kLeft + 132 and next starts at kLeft + 224, which leaves kLeft + 136 to 220
    // for the 84-pixel number field.
    const int stepLeft[] = {kLeft, kLeft + 68, kLeft + 224, kLeft + 292};
    for (int i = 0; i < 4; ++i) {
        // The index given to imgControl_Click, and so to TechnicianPanel::Step, follows this
        // order: page up, previous, next, page down.
        imgControl.add(i, button(this, steps[i], {stepLeft[i], 116, kStep, kStep}));
        connect(imgControl(i), &QAbstractButton::clicked, this, [this, i] { imgControl_Click(i); });
    }
    lblNumero = new plat::Label(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setFont(plat::Theme::font(20, true));
    lblNumero->setAlignment(Qt::AlignCenter);
    lblNumero->setGeometry(kLeft + 136, 116, 84, kStep);
    paintField(lblNumero, FieldWhite);
    // Any caption change, whether from the ini file, an arrow or the zero case, passes through
    // lblNumero_Change.
    connect(lblNumero, &plat::Label::Change, this, [this] { lblNumero_Change(); });
    plat::setTag(lblLabels.add(3, label(this, 12, true)), 810040);
    lblLabels(3)->setGeometry(kLeft, 196, 130, 56);
    lblPanelType = valueBox(this, {kLeft + 136, 200, 200, 48}, 14);
    lblPanelType->setObjectName(QStringLiteral("lblPanelType"));

    // Polling: stop or start, the synchronisation mark, the round blink, the monitor.
    group(this, {kLeft - 8, 288, kGroupWidth, 150});
    plat::setTag(lblLabels.add(1, label(this, 12, true)), 810020);
    lblLabels(1)->setGeometry(kLeft, 296, kGroupWidth - 16, 30);
    const char* const stopRun[] = {"stop", "run", "synchro"};
    const int stopRunLeft[] = {kLeft, kLeft, kLeft + 80};
    for (int i = 0; i < 3; ++i) {
        // Stop and run share a place, and showStopRun keeps one of them visible; synchro sits 80
        // pixels to the right.
        imgStopRun.add(i, button(this, stopRun[i], {stopRunLeft[i], 336, 72, 72}));
        connect(imgStopRun(i), &QAbstractButton::clicked, this, [this, i] { imgStopRun_Click(i); });
    }
    imgStopRun(StopRunSynchro)->hide();
    // Two stacked heartbeat images, with image 0 visible first; mwPolling_PollDone swaps them on
    // each poll.
    for (int i = 0; i < 2; ++i) {
        // A picture, not a button: touches go through it.
        auto* beat = imgComm.add(i, new QLabel(this));
        beat->setGeometry(kLeft + 176, 352, 40, 40);
        beat->setVisible(i == 0);
    }
    imgComm(0)->setPixmap(plat::Icons::pixmap(QStringLiteral("heartbeat-on"), QSize(40, 40)));
    imgComm(1)->setPixmap(plat::Icons::pixmap(QStringLiteral("heartbeat-off"), QSize(40, 40)));
    // Right-aligned in the polling group: kLeft + 372 - 96 = 300.
    imgCommWatch = button(this, "commwatch", {kLeft + kGroupWidth - 96, 336, 72, 72});
    imgCommWatch->setObjectName(QStringLiteral("imgCommWatch"));
    connect(imgCommWatch, &QAbstractButton::clicked, this, [this] { imgCommWatch_Click(); });

    // The commands, by what they act on: the module, the bus, the files.
    cmdPanelReset = command("cmdPanelReset", TextIds::TechResetModule, 0, 0, &wTechnician::cmdPanelReset_Click);
    cmdRazCptr = command("cmdRazCptr", TextIds::TechResetCounters, 1, 0, &wTechnician::cmdRazCptr_Click);
    cmdTestLeds = command("cmdTestLeds", TextIds::TechLampTest, 0, 1, &wTechnician::cmdTestLeds_Click);
    cmdPanelState = command("cmdPanelState", TextIds::TechModuleState, 1, 1, &wTechnician::cmdPanelState_Click);
    cmdFindPanels = command("cmdFindPanels", TextIds::TechBusScan, 0, 2, &wTechnician::cmdFindPanels_Click);
    cmdPerturb = command("cmdPerturb", TextIds::TechOutOfService, 1, 2, &wTechnician::cmdPerturb_Click);
    cmdSynchroBus = command("cmdSynchroBus", TextIds::TechSynchroniseBus, 0, 3, &wTechnician::cmdSynchroBus_Click);
    cmdSynchroMinuit = command("cmdSynchroMinuit", TextIds::TechMidnightSynchro, 1, 3, &wTechnician::cmdSynchroMinuit_Click);
    cmdForceHisto = command("cmdForceHisto", TextIds::TechMidnightTasks, 0, 4, &wTechnician::cmdForceHisto_Click);
    cmdCopyTraces = command("cmdCopyTraces", TextIds::TechCopyTraces, 1, 4, &wTechnician::cmdCopyTraces_Click);

    imgNavig.add(NavigLeave, button(this, "leave", {kLeft - 8, ScreenHeight - 84, 72, 72}));
    connect(imgNavig(NavigLeave), &QAbstractButton::clicked, this, [this] { imgNavig_Click(NavigLeave); });
}

// Creates a command button at a grid cell, captions it through tag and connects it to handler.
QPushButton* wTechnician::command(const char* name, int tag, int column, int row, void (wTechnician::*handler)())
{
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    // The longest captions need the whole width.
    b->setStyleSheet(commandStyle() + QStringLiteral("QPushButton { padding: 4px 4px; }"));
    b->setFont(plat::Theme::font(10, true));
    b->setGeometry(kCommandLeft + column * kCommandPitchX, kCommandTop + row * kCommandPitchY, kCommandWidth,
                   kCommandHeight);
    plat::setTag(b, tag);
    // handler is a member-function pointer, called on this screen.
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
}

// The number shown in the selector, parsed from its caption with plat::Val and plat::CInt.
int wTechnician::Module() const
{
    return plat::CInt(plat::Val(lblNumero->Caption()));
}

// ---- Life cycle ---------------------------------------------------------------

void wTechnician::Form_Load()
{
    plat::guard(QStringLiteral("wTechnician.Form_Load"), [&] {
        bindPolling();
        Nationality();
        showStopRun(TechCommand::Running());
        const int n = TechnicianPanel::FromIni(
            VEXfonctions::GetIni(IniKeys::General, IniKeys::TechPanel, IniKeys::TechPanelDefault));
        // The caption starts empty: its change handler runs.
        lblNumero->setCaption(QString::number(n));
        Global::MiseAEchelle(this);
    });
}

void wTechnician::Form_Unload()
{
    plat::guard(QStringLiteral("wTechnician.Form_Unload"), [&] {
        // The caption is stored as shown, and FromIni reads it back on the next visit.
        releasePolling();
        VEXfonctions::SetIni(IniKeys::General, IniKeys::TechPanel, lblNumero->Caption());
    });
}

void wTechnician::Nationality()
{
    plat::guard(QStringLiteral("wTechnician.Nationality"), [&] { plat::applyCaptions(this); });
}

// The earlier connections are released first, so a second bind does not connect the handlers
// twice.
void wTechnician::bindPolling()
{
    releasePolling();
    wPolling* const polling = TechCommand::Engine();
    if (!polling)
        return;
    wPolling& engine = *polling;
    // With direct connections, the handlers run inside the engine's own emit, before it carries
    // on.
    m_mwPolling.push_back(connect(&engine, &wPolling::PollDone, this, [this] { mwPolling_PollDone(); },
                                  Qt::DirectConnection));
    m_mwPolling.push_back(connect(&engine, &wPolling::UpdateDone, this, [this] { mwPolling_UpdateDone(); },
                                  Qt::DirectConnection));
    m_mwPolling.push_back(connect(&engine.engine(), &PollingEngine::RunIndicator, this,
                                  &wTechnician::mwPolling_RunIndicator, Qt::DirectConnection));
}

void wTechnician::releasePolling()
{
    for (const QMetaObject::Connection& c : m_mwPolling)
        disconnect(c);
    m_mwPolling.clear();
}

// Follows the engine's running state as it changes, not only after this screen's own taps.
void wTechnician::mwPolling_RunIndicator(bool running)
{
    plat::guard(QStringLiteral("wTechnician.mwPolling_RunIndicator"), [&] { showStopRun(running); });
}

void wTechnician::showStopRun(bool running)
{
    imgStopRun(StopRunStop)->setVisible(running);
    imgStopRun(StopRunRun)->setVisible(!running);
}

// ---- Selector -----------------------------------------------------------------

void wTechnician::lblNumero_Change()
{
    plat::guard(QStringLiteral("wTechnician.lblNumero_Change"), [&] {
        const int n = Module();
        if (n != 0) {
            lblPanelType->setText(Global::ModuleName(gConfig->Panel(qint16(n))->Model()));
        } else {
            lblNumero->setCaption(Config::GetText(10101));
            lblPanelType->setText(QString());
        }
        VisiButtons();
    });
}

// Enables or disables the four module-specific commands. A number below 1 is passed to Allowed
// with model 0; the other commands are left enabled.
void wTechnician::VisiButtons()
{
    plat::guard(QStringLiteral("wTechnician.VisiButtons"), [&] {
        const int n = Module();
        const int model = n >= 1 ? gConfig->Panel(qint16(n))->Model() : 0;
        const TechnicianPanel::Buttons b = TechnicianPanel::Allowed(n, model);
        cmdPanelReset->setEnabled(b.panelReset);
        cmdPanelState->setEnabled(b.panelState);
        cmdRazCptr->setEnabled(b.razCptr);
        cmdTestLeds->setEnabled(b.testLeds);
    });
}

// Step computes the new number from the current one and the arrow's index; the caption is only set
// when the number changes.
void wTechnician::imgControl_Click(int index)
{
    plat::guard(QStringLiteral("wTechnician.imgControl_Click"), [&] {
        const int n = Module();
        const int next = TechnicianPanel::Step(n, index);
        if (next != n)
            lblNumero->setCaption(QString::number(next));
    });
}

// ---- Polling --------------------------------------------------------------------

void wTechnician::imgStopRun_Click(int index)
{
    // Only the stop index turns polling off; run and synchro both turn it on.
    plat::guard(QStringLiteral("wTechnician.imgStopRun_Click"), [&] {
        QPointer<wTechnician> self(this);
        wPolling* const engine = TechCommand::Engine();
        if (!engine)
            return;
        engine->setRun(index != StopRunStop);
        // Starting polling runs the first synchronisation, whose events may
        // have brought the alarm screen up in place of this one.
        if (!self || IsUnloaded())
            return;
        // The buttons follow the engine's reported state rather than the requested one.
        showStopRun(TechCommand::Running());
        VisiButtons();
    });
}

// Flips image 0, then gives image 1 the opposite of image 0's new state: a visible 0 becomes
// hidden and 1 appears.
void wTechnician::mwPolling_PollDone()
{
    plat::guard(QStringLiteral("wTechnician.mwPolling_PollDone"), [&] {
        imgComm(0)->setVisible(!imgComm(0)->isVisibleTo(this));
        imgComm(1)->setVisible(!imgComm(0)->isVisibleTo(this));
    });
}

void wTechnician::imgCommWatch_Click()
{
    plat::guard(QStringLiteral("wTechnician.imgCommWatch_Click"), [&] {
        wPolling* const engine = TechCommand::Engine();
        if (!engine)
            return;
        // Brings the engine's own window to the front over this screen.
        engine->Show();
        engine->raise();
        engine->activateWindow();
    });
}

void wTechnician::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wTechnician.imgNavig_Click"), [&] {
        if (index != NavigLeave)
            return;
        // Disconnected before leaving, so direct signals stop reaching this screen while the main
        // screen takes over.
        releasePolling();
        ScreenExits::ShowMain(this);
    });
}

// ---- Maintenance commands -------------------------------------------------------

void wTechnician::maintenance(int reg, short value, int question)
{
    if (question != 0 && Global::Message(Config::GetText(question), MsgStyle::vbOKCancel | MsgStyle::vbQuestion) != 1)
        return;
    wPolling* const engine = TechCommand::Engine();
    if (!engine)
        return;
    TechCommand::Send(*engine, TechCommand::Write(*engine, Module(), reg, value));
}

void wTechnician::cmdPanelReset_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdPanelReset_Click"), [&] {
        const TechnicianPanel::Maintenance m = TechnicianPanel::PanelReset();
        maintenance(m.reg, m.value, TextIds::TechResetModuleQuestion);
    });
}

void wTechnician::cmdRazCptr_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdRazCptr_Click"), [&] {
        const TechnicianPanel::Maintenance m = TechnicianPanel::CounterReset();
        maintenance(m.reg, m.value, TextIds::TechResetCountersQuestion);
    });
}

void wTechnician::cmdTestLeds_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdTestLeds_Click"), [&] {
        const TechnicianPanel::Maintenance m = TechnicianPanel::LampTest();
        // The lamp test sends without asking.
        maintenance(m.reg, m.value, 0);
    });
}

// ---- Bus and files --------------------------------------------------------------

void wTechnician::cmdSynchroBus_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdSynchroBus_Click"), [&] {
        // Does nothing when there is no polling engine.
        if (wPolling* engine = TechCommand::Engine())
            engine->SynchroGeneraleBus();
    });
}

void wTechnician::cmdForceHisto_Click()
{
    // Runs the midnight actions at once, on demand.
    plat::guard(QStringLiteral("wTechnician.cmdForceHisto_Click"), [&] { Config::DoMidnightActions(); });
}

// Disables the screen and shows an hourglass and a notice during the midnight synchronisation. The
// work runs under trapErrors, not guard, so the notice is unloaded and the pointer restored before
// any error is reported.
void wTechnician::cmdSynchroMinuit_Click()
{
    QPointer<wTechnician> self(this);
    setEnabled(false);
    const int pointer = plat::Screen::MousePointer();
    plat::Screen::setMousePointer(plat::Screen::vbHourglass);
    QPointer<plat::Form> notice;
    std::optional<plat::RtError> failed;
    plat::trapErrors(
        [&] {
            notice = plat::Forms::CreateInstance(FormNames::dlgMessage);
            auto* box = qobject_cast<dlgMessage*>(notice.data());
            // Anything other than a dlgMessage raises an error, which the error handler records in
            // failed.
            if (!box)
                plat::raise(plat::rt::TypeMismatch);
            box->setMessage(Config::GetText(30022));
            box->setDoUnload(true);
            box->setButtons(MsgStyle::vbExclamation);
            // The notice shows no button to dismiss it; it is unloaded in code once the pass
            // returns.
            box->cmdButton(0)->hide();
            // Shown without blocking, and repainted at once so it is drawn before the
            // synchronisation takes the thread.
            box->Show(false);
            box->repaint();
            if (wPolling* engine = TechCommand::Engine())
                engine->MidnightSynchro();
        },
        [&](const plat::RtError& e) { failed = e; });
    if (notice && !notice->IsUnloaded())
        plat::Forms::Unload(notice);
    plat::Screen::setMousePointer(pointer);
    // The pass may have brought the alarm screen up in place of this one.
    if (self && !IsUnloaded()) {
        setEnabled(true);
        ZOrder();
    }
    // Reported last, after the screen is usable again.
    if (failed)
        plat::reportError(QStringLiteral("wTechnician.cmdSynchroMinuit_Click"), *failed);
}

void wTechnician::cmdCopyTraces_Click()
{
    // Copies the trace folder to a target derived from the ini entry and the source. Only the
    // three failure outcomes show a message, all critical.
    plat::guard(QStringLiteral("wTechnician.cmdCopyTraces_Click"), [&] {
        const QString source = Housekeeping::TraceFolder();
        const QString target =
            TraceCopy::Target(VEXfonctions::GetIni(IniKeys::Files, IniKeys::Histo, QString()), source);
        // The pointer comes back before a message box, and when the copy raises.
        const TraceCopy::Outcome outcome = [&] {
            const plat::Screen::Hourglass busy;
            return TraceCopy::Run(source, target);
        }();
        switch (outcome) {
        case TraceCopy::Outcome::NoDrive:
            Global::Message(Config::GetText(30016), MsgStyle::vbCritical);
            break;
        case TraceCopy::Outcome::DriveNotReady:
            Global::Message(Config::GetText(30017), MsgStyle::vbCritical);
            break;
        case TraceCopy::Outcome::CannotCreate:
            Global::Message(Config::GetText(30018), MsgStyle::vbCritical);
            break;
        case TraceCopy::Outcome::SameFolder:
        case TraceCopy::Outcome::Copied:
            break;
        }
    });
}

// ---- Child screens --------------------------------------------------------------

bool wTechnician::showChild(const QString& name)
{
    QPointer<wTechnician> self(this);
    plat::Form* const child = plat::Forms::Get(name);
    if (!child)
        return false;
    child->Show(true, this);
    return self && !IsUnloaded();
}

void wTechnician::cmdFindPanels_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdFindPanels_Click"), [&] { showChild(FormNames::wTechFindPanels); });
}

void wTechnician::cmdPerturb_Click()
{
    plat::guard(QStringLiteral("wTechnician.cmdPerturb_Click"), [&] { showChild(FormNames::wTechConsignations); });
}

// Opens the module state screen for models 1 to 5 only, with its timers running while it is shown.
// It is unloaded after the DoEvents pass once Show returns, unless this screen or it is already
// gone.
void wTechnician::cmdPanelState_Click()
{
    QPointer<wTechEtatModule> state;
    QPointer<wTechnician> self(this);
    plat::guard(QStringLiteral("wTechnician.cmdPanelState_Click"), [&] {
        const int n = Module();
        if (n < 1)
            return;
        const std::shared_ptr<PanelClass> panel = gConfig->Panel(qint16(n));
        if (panel->Model() < 1 || panel->Model() > 5)
            return;
        state = plat::Forms::GetAs<wTechEtatModule>(FormNames::wTechEtatModule);
        if (!state)
            return;
        state->setPanel(panel);
        state->tmrPoll->setEnabled(true);
        state->tmrClign->setEnabled(true);
        state->Show(true, this);
        // Show can end with the state screen deleted, so the guarded pointer is checked before its
        // timers are stopped.
        if (state) {
            state->tmrPoll->setEnabled(false);
            state->tmrClign->setEnabled(false);
        }
    });
    if (!self || IsUnloaded())
        return;
    plat::Screen::DoEvents();
    if (state && !state->IsUnloaded())
        plat::Forms::Unload(state);
}

// Draws the shared screen parts set up in buildControls.
void wTechnician::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
