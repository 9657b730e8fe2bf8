/*
 * Browses the alarm history one period at a time, with a list of periods on the left and the
 * entries of the chosen period in a grid. Buttons step between periods, scroll the grid, open the
 * selected entry's instruction and reach the remote-control screen. Form_Load fills the list from
 * the program folder and preselects the period for today. Only tmrUpdate_Timer loads entries: it
 * disables itself, reloads the grid and scrolls to its top or bottom according to m_goToTop. step
 * is how the period buttons change the selection, and m_skipReload lets a return from the
 * instruction dialog skip one reload in Form_Activate.
 */
#include "program/runtime/wHistoric.h"

#include "program/runtime/HistoFile.h"
#include "program/runtime/HistoricGrid.h"
#include "program/runtime/RemotePages.h"
#include "program/runtime/RuntimeLook.h"
#include "program/runtime/dlgConsigne.h"

#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/Login.h"
#include "program/core/dlgMessage.h"
#include "program/core/TextIds.h"

#include "platform/AppIdentity.h"
#include "platform/Captions.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Screen.h"
#include "platform/Theme.h"

#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {

using RuntimeLook::button;
// The list and the grid start under the title area at y 76. The bottom bar of buttons starts at y
// 512 and is 60 high.
constexpr int kTop = 76;
constexpr int kBarTop = 512;
constexpr int kBarHeight = 60;
// The remote-control screen needs the operator's level.
constexpr int kLevelOperator = 1;
// Below this level the remote-control button asks for a password before the access check.
constexpr int kLevelSupervisor = 2;

} // namespace

wHistoric::wHistoric() : plat::Form(FormNames::wHistoric)
{
    buildControls();
}

void wHistoric::buildControls()
{
    setFixedSize(RuntimeLook::ScreenWidth, RuntimeLook::ScreenHeight);
    plat::ScreenParts::state(this, RuntimeLook::screenParts());
    lblLabels = RuntimeLook::title(this, TextIds::HistoryTitle, 480);
    RuntimeLook::addClock(this, lblDateTime);

    lstFiles = new plat::ListBox(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setFont(plat::Theme::font(12, true));
    lstFiles->setGeometry(8, kTop, 148, 360);

    // Previous and Next sit under the 148-wide list, each 70 wide with an 8 px gap, at x 8 and x
    // 86.
    imgControl.add(ControlPrevious, button(this, nullptr, "previous", {8, 444, 70, 60}));
    imgControl.add(ControlNext, button(this, nullptr, "next", {86, 444, 70, 60}));

    grdAlarms = new HistoricGrid(this);
    grdAlarms->setObjectName(QStringLiteral("grdAlarms"));
    grdAlarms->setFont(plat::Theme::fixedFont(8));
    grdAlarms->setGeometry(164, kTop, 556, 428);

    // One scroll button for each index from ControlPageUp to ControlPageDown, stacked 121 px apart
    // from y 76. The icon is picked by the offset from ControlPageUp, the same offset
    // imgControl_Click uses to pick the key.
    for (int i = ControlPageUp; i <= ControlPageDown; ++i)
        imgControl.add(i, button(this, nullptr, RuntimeLook::ScrollIcons[i - ControlPageUp],
                                 {728, kTop + (i - ControlPageUp) * 121, 64, 64}));
    // Each button's index is copied into i so that every lambda keeps its own value.
    for (const auto& [index, b] : imgControl) {
        const int i = index;
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgControl_Click(i); });
    }

    imgConsigne = button(this, "imgConsigne", "consigne", {8, kBarTop, 72, kBarHeight});
    imgTelecommande = button(this, "imgTelecommande", "telecommande", {88, kBarTop, 72, kBarHeight});
    imgClose = button(this, "imgClose", "cancel", {720, kBarTop, 72, kBarHeight});
    connect(imgConsigne, &QAbstractButton::clicked, this, [this] { imgConsigne_Click(); });
    connect(imgTelecommande, &QAbstractButton::clicked, this, [this] { imgTelecommande_Click(); });
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });

    // Not enabled here: Form_Load, Form_Activate and step enable it whenever a load is due.
    tmrUpdate = new plat::FormTimer(QStringLiteral("tmrUpdate"), this);
    tmrUpdate->setInterval(UpdateDelayMs);
    connect(tmrUpdate, &plat::FormTimer::Timer, this, [this] { tmrUpdate_Timer(); });
    tmrDateTime = new plat::FormTimer(QStringLiteral("tmrDateTime"), this);
    tmrDateTime->setInterval(DateTimeIntervalMs);
    tmrDateTime->setEnabled(true);
    connect(tmrDateTime, &plat::FormTimer::Timer, this, [this] { tmrDateTime_Timer(); });
}

void wHistoric::Form_Load()
{
    plat::guard(QStringLiteral("wHistoric.Form_Load"), [&] {
        // The grid starts empty, and the first timer tick fills it.
        grdAlarms->setRows(0);
        plat::Screen::shareCustomPointer(this, imgClose);
        Nationality();
        Global::MiseAEchelle(this);
        // The period the history is written to now is the one shown first.
        m_periods = HistoricBrowser::Periods(plat::AppIdentity::programFolder());
        for (const HistoricBrowser::Period& p : m_periods)
            lstFiles->AddItem(p.text);
        // When Preselected gives no index, no selection is set here, and the first load follows
        // whatever index the list already has.
        if (const std::optional<int> current =
                HistoricBrowser::Preselected(m_periods, QDate::currentDate(), HistoFile::Daily()))
            lstFiles->setListIndex(*current);
        // False, so the first load selects the last row and pages down.
        m_goToTop = false;
        tmrUpdate->setEnabled(true);
        // Called once directly so the clock shows at once instead of after the first interval.
        tmrDateTime_Timer();
    });
}

void wHistoric::Nationality()
{
    plat::guard(QStringLiteral("wHistoric.Nationality"), [&] { plat::applyCaptions(this); });
}

void wHistoric::Form_Activate()
{
    plat::guard(QStringLiteral("wHistoric.Form_Activate"), [&] {
        // m_skipReload is cleared on every activation, so it suppresses at most one reload: the
        // one after the instruction dialog closes.
        if (!m_skipReload)
            tmrUpdate->setEnabled(true);
        m_skipReload = false;
        imgTelecommande->setVisible(plat::Forms::isRegistered(FormNames::wTeleCmdes)
                                    && RemotePages::AnyModule(*gConfig));
    });
}

void wHistoric::tmrUpdate_Timer()
{
    // Saved outside the guard and restored after it, so the hourglass set below is undone even
    // after an early return or an error caught by the guard.
    const int pointer = plat::Screen::MousePointer();
    plat::guard(QStringLiteral("wHistoric.tmrUpdate_Timer"), [&] {
        // The timer works as a one-shot. It disables itself first, and whoever wants another load
        // enables it again.
        tmrUpdate->setEnabled(false);
        // Emptied before the checks, so an invalid selection or a missing file leaves an empty
        // grid instead of the previous period's rows.
        grdAlarms->setRows(0);
        const int index = lstFiles->ListIndex();
        if (index < 0 || index >= int(m_periods.size()) || !QFile::exists(m_periods[size_t(index)].path))
            return;
        plat::Screen::setMousePointer(plat::Screen::vbHourglass);
        grdAlarms->setEntries(HistoricBrowser::Load(m_periods[size_t(index)].path));
        if (grdAlarms->Rows() == 0)
            return;
        // A step with Next starts at the first row. Form_Load and Previous start at the last row,
        // and the page key brings that row into view.
        if (m_goToTop) {
            grdAlarms->setRow(0);
            imgControl_Click(ControlPageUp);
        } else {
            grdAlarms->setRow(grdAlarms->Rows() - 1);
            imgControl_Click(ControlPageDown);
        }
    });
    plat::Screen::setMousePointer(pointer);
}

void wHistoric::step(std::optional<int> to, bool goToTop)
{
    // When Previous or Next gives no index, the selection and the grid stay as they are.
    if (!to)
        return;
    lstFiles->setListIndex(*to);
    // The direction is stored for tmrUpdate_Timer, which does the actual load on its next tick.
    m_goToTop = goToTop;
    tmrUpdate->setEnabled(true);
}

void wHistoric::imgControl_Click(int index)
{
    plat::guard(QStringLiteral("wHistoric.imgControl_Click"), [&] {
        if (index == ControlPrevious) {
            step(HistoricBrowser::Previous(lstFiles->ListIndex()), false);
        } else if (index == ControlNext) {
            step(HistoricBrowser::Next(lstFiles->ListIndex(), lstFiles->ListCount()), true);
        } else if (index >= ControlPageUp && index <= ControlPageDown) {
            // Scroll buttons send the grid the key for their offset, so paging follows the grid's
            // own key handling.
            RuntimeLook::pressKey(grdAlarms, RuntimeLook::ScrollKeys[index - ControlPageUp]);
        }
    });
}

void wHistoric::imgConsigne_Click()
{
    plat::guard(QStringLiteral("wHistoric.imgConsigne_Click"), [&] {
        // An empty list has no entry to read: told as an entry without instruction.
        const QString row = grdAlarms->Text();
        // A number of 0 means the entry has no instruction; the stock message is shown instead of
        // the dialog.
        const int n = HistoricBrowser::InstructionNumber(row, *gConfig);
        if (n == 0) {
            Global::Message(Config::GetText(710021), MsgStyle::vbCritical);
            return;
        }
        // The dialog can run events, so the pointer tells whether this form still exists once Open
        // returns.
        QPointer<wHistoric> self(this);
        dlgConsigne::Open(this, HistoricBrowser::AlarmCaption(row), dlgConsigne::InstructionText(n));
        // Set only if the form survived, so that the activation which follows the dialog's close
        // does not reload the grid and lose its position.
        if (self && !IsUnloaded())
            m_skipReload = true;
    });
}

void wHistoric::imgTelecommande_Click()
{
    plat::guard(QStringLiteral("wHistoric.imgTelecommande_Click"), [&] {
        // The password dialog and DoEvents can unload this form; the pointer is checked before
        // anything else is done.
        QPointer<wHistoric> self(this);
        // The answer is not needed: the level decides.
        if (gUserLevel < kLevelSupervisor)
            Config::AskPassword();
        // Lets pending events from the password dialog run before the check for this form being
        // unloaded.
        plat::Screen::DoEvents();
        if (!self || IsUnloaded())
            return;
        // Access is checked after the prompt, whatever its answer, and a failed check shows the
        // refusal message.
        if (Config::AccessOk(kLevelOperator)) {
            if (plat::Form* commands = plat::Forms::Get(FormNames::wTeleCmdes))
                commands->Show(true, this);
        } else {
            Global::Message(Config::GetText(20009), MsgStyle::vbCritical);
        }
    });
}

void wHistoric::imgClose_Click()
{
    plat::guard(QStringLiteral("wHistoric.imgClose_Click"), [&] {
        // others becomes true as soon as any open screen is neither this form nor the polling
        // form.
        bool others = false;
        // A report left up is no screen: the main window still comes back.
        for (plat::Form* f : plat::Forms::Screens())
            others = others || (f != this && f->Name() != FormNames::wPolling);
        // The main window is brought back only when no other screen remains. If it can't be
        // obtained, this form stays loaded.
        if (!others) {
            plat::Form* const window = plat::Forms::Get(FormNames::wMain);
            if (!window)
                return;
            window->Show();
        }
        plat::Forms::Unload(this);
    });
}

void wHistoric::tmrDateTime_Timer()
{
    plat::guard(QStringLiteral("wHistoric.tmrDateTime_Timer"), [&] { RuntimeLook::showNow(lblDateTime); });
}

void wHistoric::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
