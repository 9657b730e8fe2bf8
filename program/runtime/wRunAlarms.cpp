/*
 * Shows the live alarm list fed by the polling engine, together with the operator's actions on it.
 * connectEngine ties the engine's signals to this form with direct connections. mwComm_BusEvent
 * then adds, updates or removes one grid row for each displayable event, with AlarmRowRules
 * choosing the change, the text and the colour. RecaleCurseur keeps the side pointer on the
 * selected row. Acknowledge, remote control, stop/run and leave go through password and level
 * checks that can run events, so each re-checks that the form still exists. Rows are saved to the
 * ini file on unload and restored on load.
 */
#include "program/runtime/wRunAlarms.h"

#include "program/runtime/HistoProcs.h"
#include "program/runtime/LampRows.h"
#include "program/runtime/RemotePages.h"
#include "program/runtime/RuntimeLook.h"
#include "program/runtime/dlgConsigne.h"

#include "program/bus/BusConstants.h"
#include "program/bus/CommandClass.h"
#include "program/bus/EventClass.h"
#include "program/bus/wPolling.h"

#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/IniKeys.h"
#include "program/core/Login.h"
#include "program/core/PanelClass.h"
#include "program/core/PollingLink.h"
#include "program/core/VEXfonctions.h"
#include "program/core/dlgMessage.h"
#include "program/core/TextIds.h"

#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Icons.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/Theme.h"
#include "platform/Values.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kWidth = RuntimeLook::ScreenWidth;
constexpr int kHeight = RuntimeLook::ScreenHeight;
// The levels of the actions: acknowledging and the remote control, leaving
// and polling, the bus monitor.
constexpr int kLevelOperator = 1;
constexpr int kLevelSupervisor = 2;
// The bus monitor button is shown only at this level.
constexpr int kLevelTechnician = 3;

QPixmap picture(const char* name, QSize size)
{
    return plat::Icons::pixmap(QLatin1String(name), size);
}

// Returns the polling form, or null when it can't be obtained; this form gets the engine's signals
// from it and sends commands and events through it.
wPolling* engineForm()
{
    return plat::Forms::GetAs<wPolling>(FormNames::wPolling);
}

// Polling runs; not once the program ends.
bool engineRuns()
{
    // False when there is no engine, so the Run button shows.
    const PollingLink* engine = Polling::Engine();
    return engine && engine->Run();
}

} // namespace

wRunAlarms::wRunAlarms() : plat::Form(FormNames::wRunAlarms)
{
    buildControls();
}

void wRunAlarms::buildControls()
{
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    plat::ScreenParts::state(this, RuntimeLook::screenParts());

    lblLabels = RuntimeLook::title(this, TextIds::AlarmsTitle, 300);

    // Two heartbeat pictures in the same spot, with only the first visible. mwComm_PollDone swaps
    // them after each finished poll, so the mark blinks while polling goes on.
    for (int i = 0; i < 2; ++i) {
        auto* beat = imgComm.add(i, new QLabel(this));
        beat->setPixmap(picture(i == 0 ? "heartbeat-on" : "heartbeat-off", QSize(24, 24)));
        beat->setGeometry(328, 20, 24, 24);
        beat->setVisible(i == 0);
    }
    RuntimeLook::addClock(this, lblDateTime);

    // The list, with its pointer to the left and its scroll buttons to the right.
    grdAlarms = new plat::FlexGrid(0, 1, this);
    grdAlarms->setObjectName(QStringLiteral("grdAlarms"));
    grdAlarms->setGeometry(36, 76, 680, 400);
    grdAlarms->setFont(plat::Theme::fixedFont(11));
    grdAlarms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdAlarms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(grdAlarms, &plat::FlexGrid::RowColChange, this, [this] { grdAlarms_RowColChange(); });
    // Scrolling moves rows under the pointer without changing the row, so the pointer is realigned
    // on scroll as well.
    connect(grdAlarms->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RecaleCurseur(); });

    imgPointer = new QLabel(this);
    imgPointer->setObjectName(QStringLiteral("imgPointer"));
    imgPointer->setPixmap(picture("pointer", QSize(24, 24)));
    imgPointer->setGeometry(8, 76, 24, 24);
    imgPointer->hide();

    // Read-only and unfocusable; RecaleCurseur shows it only when the grid has no rows.
    txtNoAlarm = new QLineEdit(this);
    txtNoAlarm->setObjectName(QStringLiteral("txtNoAlarm"));
    txtNoAlarm->setReadOnly(true);
    txtNoAlarm->setFrame(false);
    txtNoAlarm->setFocusPolicy(Qt::NoFocus);
    txtNoAlarm->setAlignment(Qt::AlignCenter);
    txtNoAlarm->setFont(plat::Theme::font(18, true));
    txtNoAlarm->setGeometry(136, 240, 480, 48);
    plat::setTag(txtNoAlarm, 710012);

    // Scroll buttons stacked 112 px apart from y 76, each sending the key for its offset from
    // ControlPageUp.
    for (int i = ControlPageUp; i <= ControlPageDown; ++i) {
        auto* b = imgControl.add(i, RuntimeLook::button(this, nullptr, RuntimeLook::ScrollIcons[i - ControlPageUp],
                                                        {728, 76 + (i - ControlPageUp) * 112, 64, 64}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgControl_Click(i); });
    }

    // The missing modules, under the list.
    auto* missing = lblMissingPanel.add(0, new QLabel(this));
    // Label 0 only serves as the model: FindMissingPanels copies it once for each missing module
    // and leaves it hidden.
    missing->setGeometry(36, 482, 28, 22);
    missing->setAlignment(Qt::AlignCenter);
    missing->setFont(plat::Theme::font(10, true));
    missing->setStyleSheet(QStringLiteral("color: white; background: #C62828; border-radius: 3px;"));
    missing->hide();

    // The buttons.
    auto button = [this](const char* name, const char* svg, int x, int w) {
        return RuntimeLook::button(this, name, svg, {x, 512, w, 60});
    };
    auto captionBelow = [this](const char* name, int x, int w, int tag) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, 574, w, 22);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(plat::Theme::font(10, true));
        plat::setTag(l, tag);
        return l;
    };
    imgAcquit = button("imgAcquit", "acquit", 8, 120);
    lblAcquit = captionBelow("lblAcquit", 8, 120, TextIds::AlarmsAcknowledge);
    plat::onClick(lblAcquit, [this] { lblAcquit_Click(); });
    imgArretKlaxon = button("imgArretKlaxon", "hornstop", 136, 72);
    imgConsigne = button("imgConsigne", "consigne", 216, 72);
    imgHisto = button("imgHisto", "histo", 296, 96);
    lblHisto = captionBelow("lblHisto", 296, 96, TextIds::AlarmsHistory);
    plat::onClick(lblHisto, [this] { lblHisto_Click(); });
    imgTelecommande = button("imgTelecommande", "telecommande", 400, 72);
    imgCommWatch = button("imgCommWatch", "commwatch", 480, 72);
    // The three buttons are indexed StopRunStop to StopRunSynchro and stacked at x 560.
    // showStopRun picks which of Stop and Run is visible, and Synchro stays hidden until
    // setSynchroMarkVisible shows it.
    const char* stopRunIcons[] = {"stop", "run", "synchro"};
    for (int i = StopRunStop; i <= StopRunSynchro; ++i) {
        auto* b = imgStopRun.add(i, button(nullptr, stopRunIcons[i], 560, 72));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgStopRun_Click(i); });
    }
    imgStopRun(StopRunSynchro)->hide();
    imgNavig.add(NavigLogin, button(nullptr, "login", 640, 72));
    imgNavig.add(NavigLeave, button(nullptr, "leave", 720, 72));
    for (int index : {NavigLogin, NavigLeave})
        connect(imgNavig(index), &QAbstractButton::clicked, this, [this, index] { imgNavig_Click(index); });
    // The level under the login button; label 1 is its shadow.
    for (int i = 1; i >= 0; --i) {
        // The shadow, label 1, is created first, so label 0, created later, is stacked above it.
        // The shadow is shifted 1 px right and 1 px down.
        auto* l = lblLogin.add(i, new QLabel(this));
        l->setGeometry(640 + (i == 1 ? 1 : 0), 574 + (i == 1 ? 1 : 0), 72, 22);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(plat::Theme::font(12, true));
        l->setStyleSheet(i == 1 ? QStringLiteral("color: #9AA3AE;") : QString());
    }
    plat::markShadow(lblLogin(1), lblLogin(0));

    connect(imgAcquit, &QAbstractButton::clicked, this, [this] { imgAcquit_Click(); });
    connect(imgArretKlaxon, &QAbstractButton::clicked, this, [this] { imgArretKlaxon_Click(); });
    connect(imgConsigne, &QAbstractButton::clicked, this, [this] { imgConsigne_Click(); });
    connect(imgHisto, &QAbstractButton::clicked, this, [this] { imgHisto_Click(); });
    connect(imgTelecommande, &QAbstractButton::clicked, this, [this] { imgTelecommande_Click(); });
    connect(imgCommWatch, &QAbstractButton::clicked, this, [this] { imgCommWatch_Click(); });

    tmrDateTime = new plat::FormTimer(QStringLiteral("tmrDateTime"), this);
    tmrDateTime->setInterval(DateTimeIntervalMs);
    tmrDateTime->setEnabled(true);
    connect(tmrDateTime, &plat::FormTimer::Timer, this, [this] { tmrDateTime_Timer(); });
}

// ---- The rows as the engine reads them ---------------------------------------

int wRunAlarms::AlarmRowCount() const
{
    // The engine side reads rows through these accessors: the row count, the text of column 0, and
    // the id stored as row data.
    return grdAlarms->Rows();
}

QString wRunAlarms::AlarmRowText(int row) const
{
    return grdAlarms->TextMatrix(row, 0);
}

qint32 wRunAlarms::AlarmRowData(int row) const
{
    return grdAlarms->RowData(row);
}

void wRunAlarms::ShowLoginLevel(int level)
{
    setLoginCaption(QString::number(level));
}

void wRunAlarms::ClearAlarmRows()
{
    // Emptying goes through RecaleCurseur so the pointer hides and the no-alarm text shows.
    grdAlarms->setRows(0);
    RecaleCurseur();
}

void wRunAlarms::setSynchroMarkVisible(bool visible)
{
    imgStopRun(StopRunSynchro)->setVisible(visible);
    // Repainted at once, so the mark change shows without waiting for the event loop.
    repaint();
}

QString wRunAlarms::RowColor(qint32 id)
{
    // The colour is returned as its number in text form.
    return QString::number(AlarmRowRules::RowColor(id));
}

// ---- Engine events -------------------------------------------------------------

void wRunAlarms::mwComm_BusEvent(const EventClass& evt)
{
    plat::guard(QStringLiteral("wRunAlarms.mwComm_BusEvent"), [&] {
        // Events that HistoProcs does not mark for display leave the grid untouched.
        if (!HistoProcs::IsToDisplay(evt))
            return;
        const qint32 id = evt.ID();
        const QString text = AlarmRowRules::RowText(
            evt, *gConfig,
            {gPanelLetter, gChannelLetter, Config::GetText(51031, true), Config::GetText(51032, true)});
        // The last row of the key, searched from the bottom up.
        int found = -1;
        for (int r = grdAlarms->Rows() - 1; r >= 0 && found < 0; --r)
            if (AlarmRowRules::Key(grdAlarms->RowData(r)) == AlarmRowRules::Key(id))
                found = r;
        // ChangeFor picks the change from the id and from whether a row with the same key was
        // found.
        switch (AlarmRowRules::ChangeFor(id, found >= 0)) {
        case AlarmRowRules::Change::Remove:
            removeRow(found);
            break;
        case AlarmRowRules::Change::Update:
            // In place: the row keeps its place and the selection stays.
            grdAlarms->setRowData(found, id);
            grdAlarms->setTextMatrix(found, 0, text);
            grdAlarms->setCellBackColor(found, 0, AlarmRowRules::RowColor(id));
            break;
        case AlarmRowRules::Change::Add: {
            const int before = grdAlarms->Row();
            // New rows go on top at row 0 and the view scrolls back to them. SelectionAfterAdd
            // picks the new selection from the id, the row selected before and the new row count.
            grdAlarms->AddItem(text, 0);
            grdAlarms->setRowData(0, id);
            grdAlarms->setTopRow(0);
            grdAlarms->setCellBackColor(0, 0, AlarmRowRules::RowColor(id));
            grdAlarms->setRow(AlarmRowRules::SelectionAfterAdd(id, before, grdAlarms->Rows()));
            break;
        }
        case AlarmRowRules::Change::Nothing:
            break;
        }
        // After any change the pointer is realigned and the form is raised with ZOrder.
        RecaleCurseur();
        ZOrder();
    });
}

void wRunAlarms::mwComm_PanelMove(bool, qint16, qint32, qint32)
{
}

void wRunAlarms::mwComm_PollDone()
{
    // Flips the first picture, then gives the second the opposite of the first's new state, so
    // exactly one of them shows after each poll.
    imgComm(0)->setVisible(!imgComm(0)->isVisibleTo(this));
    imgComm(1)->setVisible(!imgComm(0)->isVisibleTo(this));
}

// With one row left the grid is emptied with setRows(0); with three rows, RemoveItem drops only
// the given row.
void wRunAlarms::removeRow(int row)
{
    // The grid keeps at least one row of its own: the last one goes by emptying it.
    if (grdAlarms->Rows() < 2)
        grdAlarms->setRows(0);
    else
        grdAlarms->RemoveItem(row);
}

void wRunAlarms::RecaleCurseur()
{
    // With no rows, the no-alarm text shows and the pointer hides.
    const int rows = grdAlarms->Rows();
    txtNoAlarm->setVisible(rows == 0);
    if (rows == 0) {
        imgPointer->hide();
        return;
    }
    const int rowHeight = grdAlarms->RowHeight(0);
    // The offset is the selected row's distance from the top visible row times the height of row
    // 0, so all rows are taken to be that height. For example, rows 20 high with Row 5 and TopRow
    // 3 give y = 40.
    const int y = (grdAlarms->Row() - grdAlarms->TopRow()) * rowHeight;
    const QWidget* view = grdAlarms->viewport();
    // The pointer shows only while the selected row lies wholly inside the viewport; a row above
    // the top, or cut off at the bottom, hides it.
    if (grdAlarms->Row() >= 0 && y >= 0 && y <= view->height() - rowHeight) {
        // Centred on the row: with rows 20 high and a pointer 24 high, (20 - 24) / 2 = -2, which
        // puts it 2 px above the row's top.
        const int top = grdAlarms->y() + view->y() + y + (rowHeight - imgPointer->height()) / 2;
        imgPointer->move(imgPointer->x(), top);
        imgPointer->show();
    } else {
        imgPointer->hide();
    }
}

// ---- Buttons ---------------------------------------------------------------------

bool wRunAlarms::askPassword()
{
    QPointer<wRunAlarms> self(this);
    // The login caption is refreshed whatever the answer, but only if the form survived the
    // dialog.
    const bool confirmed = Config::AskPassword(this);
    if (self && !IsUnloaded())
        setLoginCaption(QString::number(gUserLevel));
    return confirmed;
}

bool wRunAlarms::loginFor(int level)
{
    QPointer<wRunAlarms> self(this);
    // Keeps asking until the level is reached. A declined dialog, or the form being unloaded while
    // events ran, ends the loop with false.
    while (!Config::AccessOk(level)) {
        if (!askPassword())
            return false;
        plat::Screen::DoEvents();
        if (!self || IsUnloaded())
            return false;
    }
    return true;
}

void wRunAlarms::imgAcquit_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgAcquit_Click"), [&] {
        // An empty list has nothing to acknowledge and asks for no login.
        if (grdAlarms->Rows() == 0)
            return;
        // A refused or cancelled login ends the acknowledgement silently.
        if (!loginFor(kLevelOperator))
            return;
        // The same call the horn-stop button makes. It runs once the login succeeds, even if the
        // selected row is gone afterwards.
        Global::Alarme(-1);
        // Read only now: rows may have come and gone during the login.
        const int row = grdAlarms->Row();
        if (row < 0 || row >= grdAlarms->Rows())
            return;
        const qint32 id = grdAlarms->RowData(row);
        const int module = AlarmRowRules::Panel(id);
        // The panel is looked up only for a module number in 1..kModules; otherwise Acknowledge
        // gets 0 as the model.
        const auto panel = module >= 1 && module <= ConfigClass::kModules ? gConfig->Panel(qint16(module)) : nullptr;
        const AlarmRowRules::Acknowledgement ack = AlarmRowRules::Acknowledge(id, panel ? panel->Model() : 0);
        // Acknowledge says what happens to the row (removed or painted white) and whether the
        // module is told.
        if (ack.row == AlarmRowRules::AckRow::Remove) {
            removeRow(row);
            RecaleCurseur();
        } else if (ack.row == AlarmRowRules::AckRow::PaintWhite) {
            grdAlarms->setCellBackColor(row, 0, AlarmRowRules::White);
        }
        if (!ack.send)
            return;
        // Both or neither: the engine is found before anything goes.
        wPolling* const engine = engineForm();
        if (!engine)
            return;
        // A write of the acknowledge command to the module's command register, followed by a
        // station event marked as an operator acknowledgement for the same module.
        const CommandPtr cmd = CommandClass::Write(module, Bus::RegModuleCommand, {qint16(Bus::ModuleCommandAcknowledge)});
        EventClass ev;
        ev.setPanel(qint16(module));
        ev.setChnl(EventClass::ChnlStation);
        ev.setParam(0);
        ev.setAff(Polling::StationEvent::OperatorAck);
        engine->SendCommand(cmd);
        engine->SendEvent(ev);
    });
}

void wRunAlarms::imgArretKlaxon_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgArretKlaxon_Click"), [&] { Global::Alarme(-1); });
}

void wRunAlarms::imgConsigne_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgConsigne_Click"), [&] {
        const int row = grdAlarms->Row();
        if (grdAlarms->Rows() == 0 || row < 0 || row >= grdAlarms->Rows())
            return;
        const qint32 id = grdAlarms->RowData(row);
        const int module = AlarmRowRules::Panel(id);
        const int chnl = AlarmRowRules::Chnl(id);
        int help = 0;
        // The help number is read only when both module and channel are in range. Otherwise it
        // stays 0 and the stock message is shown.
        if (module >= 1 && module <= ConfigClass::kModules && chnl >= 1 && chnl <= PanelClass::kChannels)
            help = gConfig->Panel(qint16(module))->Channel(qint16(chnl))->HelpNum();
        if (help == 0) {
            Global::Message(Config::GetText(710021), MsgStyle::vbCritical);
            return;
        }
        // No-break spaces keep the line from wrapping at its blanks.
        dlgConsigne::Open(this, grdAlarms->TextMatrix(row, 0).replace(QLatin1Char(' '), QChar(0xA0)),
                          dlgConsigne::InstructionText(help));
    });
}

void wRunAlarms::imgHisto_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgHisto_Click"), [&] {
        QPointer<wRunAlarms> self(this);
        // If the history form can't be obtained, the button does nothing.
        plat::Form* const history = plat::Forms::Get(FormNames::wHistoric);
        if (!history)
            return;
        history->Show(true, this);
        // Once the history's Show returns, this form is raised again if it still exists.
        if (self && !IsUnloaded())
            ZOrder();
    });
}

void wRunAlarms::imgTelecommande_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgTelecommande_Click"), [&] {
        // The login loop runs until operator level is reached or the user gives up.
        if (!loginFor(kLevelOperator))
            return;
        if (plat::Form* commands = plat::Forms::Get(FormNames::wTeleCmdes))
            commands->Show(false, this);
    });
}

void wRunAlarms::imgCommWatch_Click()
{
    plat::guard(QStringLiteral("wRunAlarms.imgCommWatch_Click"), [&] {
        // The bus monitor is the polling form itself; Form_Activate hides it again whenever this
        // form is activated.
        if (plat::Form* monitor = plat::Forms::Get(FormNames::wPolling))
            monitor->Show();
    });
}

bool wRunAlarms::supervisorAccess(int refusedStyle)
{
    // Only a user below supervisor level is asked for a password. The level check after it
    // decides, and refusedStyle sets the style of the refusal message.
    QPointer<wRunAlarms> self(this);
    // The answer is not needed: the level decides.
    if (gUserLevel < kLevelSupervisor)
        askPassword();
    // Lets pending events from the password dialog run before the check for this form being
    // unloaded.
    plat::Screen::DoEvents();
    if (!self || IsUnloaded())
        return false;
    if (!Config::AccessOk(kLevelSupervisor)) {
        Global::Message(Config::GetText(20009), refusedStyle);
        return false;
    }
    return true;
}

void wRunAlarms::imgStopRun_Click(int index)
{
    plat::guard(QStringLiteral("wRunAlarms.imgStopRun_Click"), [&] {
        if (!supervisorAccess(MsgStyle::vbCritical))
            return;
        PollingLink* const engine = Polling::Engine();
        if (!engine)
            return;
        // Stop sets the engine to not run, while Run and Synchro both set it running. The buttons
        // then follow what the engine reports back, not the index.
        engine->setRun(index != StopRunStop);
        showStopRun(engine->Run());
    });
}

void wRunAlarms::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wRunAlarms.imgNavig_Click"), [&] {
        if (index == NavigLeave) {
            // Leaving needs supervisor level. The main window is shown before this form unloads;
            // if it can't be obtained, this form stays.
            if (!supervisorAccess(MsgStyle::vbOKOnly))
                return;
            plat::Form* const window = plat::Forms::Get(FormNames::wMain);
            if (!window)
                return;
            window->Show();
            plat::Forms::Unload(this);
        } else if (index == NavigLogin) {
            // Login only prompts; askPassword refreshes the caption afterwards.
            askPassword();
        }
    });
}

void wRunAlarms::imgControl_Click(int index)
{
    plat::guard(QStringLiteral("wRunAlarms.imgControl_Click"), [&] {
        grdAlarms->setFocus(Qt::OtherFocusReason);
        if (index >= ControlPageUp && index <= ControlPageDown)
            RuntimeLook::pressKey(grdAlarms, RuntimeLook::ScrollKeys[index - ControlPageUp]);
        // Paging moves the selected row, so the pointer is realigned after the key.
        RecaleCurseur();
    });
}

void wRunAlarms::grdAlarms_RowColChange()
{
    plat::guard(QStringLiteral("wRunAlarms.grdAlarms_RowColChange"), [&] { RecaleCurseur(); });
}

void wRunAlarms::setLoginCaption(const QString& caption)
{
    // Unchanged text is skipped, so the shadow is copied only on a real change.
    if (lblLogin(0)->text() == caption)
        return;
    lblLogin(0)->setText(caption);
    lblLogin_Change(0);
}

void wRunAlarms::lblLogin_Change(int index)
{
    // Only a change to label 0 is copied to its shadow, label 1.
    if (index == 0)
        lblLogin(1)->setText(lblLogin(0)->text());
}

void wRunAlarms::tmrDateTime_Timer()
{
    plat::guard(QStringLiteral("wRunAlarms.tmrDateTime_Timer"), [&] {
        RuntimeLook::showNow(lblDateTime);
        // Missing modules are checked on every clock tick, so the badges follow the modules' error
        // counters at the clock's pace.
        FindMissingPanels();
    });
}

void wRunAlarms::FindMissingPanels()
{
    // Copies from earlier ticks are unloaded first; label 0, the model, stays.
    for (int k = lblMissingPanel.ubound(); k >= 1; --k)
        lblMissingPanel.unload(k);
    QLabel* model = lblMissingPanel(0);
    for (int m = 1; m <= ConfigClass::kModules; ++m) {
        const PanelClass& panel = *gConfig->Panel(qint16(m));
        // A module counts as missing when it has a model, is active, and its first error counter
        // is above 3 or its second is above 0.
        if (panel.Model() <= 0 || !panel.Active() || !(panel.ErrCptr(1) > 3 || panel.ErrCptr(2) > 0))
            continue;
        const int k = lblMissingPanel.ubound() + 1;
        QLabel* copy = lblMissingPanel.load(k, LampRows::copyLabel);
        copy->setText(QString::number(panel.Numero()));
        // Copy k sits k times MissingPanelPitch label widths to the right of the model, so even
        // the first copy stands off from the hidden model's place.
        copy->move(model->x() + int(k * MissingPanelPitch * model->width()), model->y());
        copy->show();
        copy->raise();
    }
}

// ---- Life cycle ---------------------------------------------------------------------

void wRunAlarms::connectEngine()
{
    wPolling* const engine = engineForm();
    if (!engine)
        return;
    // Direct connections run the handlers inside the engine's emit. The handles are kept so that
    // Form_Unload can cut exactly these links.
    m_mwComm.push_back(connect(engine, &wPolling::BusEvent, this,
                               [this](const EventClass& evt) { mwComm_BusEvent(evt); }, Qt::DirectConnection));
    m_mwComm.push_back(connect(engine, &wPolling::PanelMove, this, &wRunAlarms::mwComm_PanelMove,
                               Qt::DirectConnection));
    m_mwComm.push_back(connect(engine, &wPolling::PollDone, this, [this] { mwComm_PollDone(); },
                               Qt::DirectConnection));
    m_mwComm.push_back(connect(&engine->engine(), &PollingEngine::RunIndicator, this,
                               &wRunAlarms::mwComm_RunIndicator, Qt::DirectConnection));
}

void wRunAlarms::mwComm_RunIndicator(bool running)
{
    plat::guard(QStringLiteral("wRunAlarms.mwComm_RunIndicator"), [&] { showStopRun(running); });
}

void wRunAlarms::showStopRun(bool running)
{
    // When running, the Stop button shows; when stopped, the Run button shows. The visible button
    // is the action available.
    imgStopRun(StopRunStop)->setVisible(running);
    imgStopRun(StopRunRun)->setVisible(!running);
}

void wRunAlarms::restoreRows()
{
    for (const auto& [key, value] : VEXfonctions::GetIniSection(IniKeys::LastAlarms)) {
        // Only numeric keys are rows. Form_Unload writes them as 1, 2, 3 from the top row down.
        if (!plat::IsNumeric(key))
            continue;
        // A damaged value is left out; the other rows still come back.
        const std::optional<AlarmRowRules::SavedRow> saved = AlarmRowRules::ReadSaved(value);
        if (!saved)
            continue;
        grdAlarms->AddItem(saved->text);
        const int row = grdAlarms->Rows() - 1;
        grdAlarms->setRowHeight(row, -1);
        grdAlarms->setRowData(row, saved->id);
        // Each row is made current so that the next colour call, which takes no row, paints it.
        grdAlarms->setRow(row);
        grdAlarms->setCellBackColor(AlarmRowRules::RowColor(saved->id));
    }
    // The saved selection is applied only if RestoredSelection accepts it for the number of rows
    // restored.
    const QString index = VEXfonctions::GetIni(IniKeys::LastAlarms, IniKeys::Index, IniKeys::IndexDefault);
    if (const std::optional<int> row = AlarmRowRules::RestoredSelection(index, grdAlarms->Rows()))
        grdAlarms->setRow(*row);
}

void wRunAlarms::Form_Load()
{
    plat::guard(QStringLiteral("wRunAlarms.Form_Load"), [&] {
        grdAlarms->horizontalHeader()->setStretchLastSection(true);
        // Emptied before the restore, so the restored rows start from an empty grid.
        grdAlarms->setRows(0);
        connectEngine();
        showStopRun(engineRuns());
        restoreRows();
        RecaleCurseur();
        plat::Screen::shareCustomPointer(this, imgNavig(NavigLeave));
        Nationality();
        // The history button and its caption show only if the history form is registered.
        const bool history = plat::Forms::isRegistered(FormNames::wHistoric);
        imgHisto->setVisible(history);
        lblHisto->setVisible(history);
        Global::MiseAEchelle(this);
        tmrDateTime_Timer();
    });
}

void wRunAlarms::Nationality()
{
    plat::guard(QStringLiteral("wRunAlarms.Nationality"), [&] { plat::applyCaptions(this); });
}

void wRunAlarms::Form_Activate()
{
    plat::guard(QStringLiteral("wRunAlarms.Form_Activate"), [&] {
        // Activation unloads every other form except the polling one, then hides the polling
        // monitor.
        plat::Forms::UnloadAllExcept({FormNames::wRunAlarms, FormNames::wPolling});
        if (plat::Form* engine = plat::Forms::Find(FormNames::wPolling))
            engine->Hide();
        showStopRun(engineRuns());
        // The bus monitor button shows only at technician level. The remote-control button shows
        // only when its form is registered and RemotePages::AnyModule finds a module in the
        // configuration.
        imgCommWatch->setVisible(Config::AccessOk(kLevelTechnician));
        setLoginCaption(QString::number(gUserLevel));
        imgTelecommande->setVisible(plat::Forms::isRegistered(FormNames::wTeleCmdes) && RemotePages::AnyModule(*gConfig));
    });
}

bool wRunAlarms::Form_QueryUnload(plat::UnloadMode mode)
{
    // The window's close box leaves the screen as the leave button does.
    if (mode == plat::vbFormControlMenu) {
        // The leave is posted to the event loop instead of running inside the close query. Its
        // supervisor check and Unload therefore happen only after the query has returned.
        QTimer::singleShot(0, this, [this] { imgNavig_Click(NavigLeave); });
        return true;
    }
    return false;
}

void wRunAlarms::Form_Unload()
{
    plat::guard(QStringLiteral("wRunAlarms.Form_Unload"), [&] {
        // The engine links are cut first, so no bus event reaches the form while its rows are
        // saved.
        for (const QMetaObject::Connection& c : m_mwComm)
            disconnect(c);
        m_mwComm.clear();
        tmrDateTime->setEnabled(false);
        // One rewrite of the file for the whole list, top row first.
        VEXfonctions::IniEntries rows;
        rows.reserve(grdAlarms->Rows());
        // Row r is saved under key r + 1, so the top row goes under "1" and restoreRows reads the
        // rows back with the same numbering.
        for (int r = 0; r < grdAlarms->Rows(); ++r)
            rows.append({QString::number(r + 1), AlarmRowRules::SavedValue(grdAlarms->RowData(r), grdAlarms->TextMatrix(r, 0))});
        VEXfonctions::SetIniSection(IniKeys::LastAlarms, rows);
    });
}

// ---- Painting and captions -------------------------------------------------------------

void wRunAlarms::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
