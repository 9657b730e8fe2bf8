/*
 * Scans the bus address by address for the module type each one answers, and lets the technician
 * bring a working copy of the panel configuration in line with what was found. The grid has one
 * row per address, so a row index equals a module address; its columns show the number, title,
 * declared model, active flag and detected type. m_scan holds both the copy and the scan position:
 * Form_Load loads it from gConfig, the start button starts it, and a single-shot zero-interval
 * timer runs one query per tick, with askNext re-arming it until Next returns 0. The command
 * buttons edit the copy for the selected row, and leaving asks whether to accept the copy into
 * gConfig and save it.
 */
#include "program/screens/bus/wTechFindPanels.h"

#include "platform/Beep.h"
#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/FlexGrid.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/ScreenLook.h"
#include "platform/SerialControl.h"
#include "platform/Theme.h"
#include "program/bus/CommFunctions.h"
#include "program/bus/wPolling.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/PanelClass.h"
#include "program/core/TextIds.h"
#include "program/core/dlgMessage.h"
#include "program/runtime/RuntimeLook.h"
#include "program/screens/bus/TechCommand.h"
#include "program/screens/bus/wBusModules.h"
#include "program/screens/system/BusPortSettings.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {

using namespace plat::ScreenLook;

// The grid's column titles are the screen's own design, in one language.
const char* const kTitles[] = {"N°", "Nom du panneau", "Déclaré", "Activé", "Détecté"};
// The widths add up to 496 of the grid's 520 pixels; the rest is left for the vertical scroll bar,
// which is always shown.
constexpr int kWidths[] = {44, 190, 96, 70, 96};
// One alignment per column, indexed like kTitles and kWidths; only the title column is
// left-aligned.
constexpr Qt::Alignment kAlign[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                    Qt::AlignCenter, Qt::AlignCenter};
// Written into every row's detected column when a scan starts, so an address that was never
// reached stays marked.
const QString kUnknown = QStringLiteral("?????");
// Shown in the detected column of the address being queried, until its answer replaces it.
const QString kTesting = QStringLiteral("Test...");

constexpr int kGridLeft = 8;
// The grid sits below the caption band and ends above the button bar; at 26 pixels a row, about 16
// rows fit in its 436 pixels, header included.
constexpr int kGridTop = 96;
constexpr int kGridWidth = 520;
constexpr int kGridHeight = 436;
constexpr int kRowHeight = 26;

// The right-hand column starts 10 pixels right of the grid, at 8 + 520 + 10 = 538, and runs to 8
// pixels from the screen's edge.
constexpr int kRightLeft = kGridLeft + kGridWidth + 10;
constexpr int kRightWidth = ScreenWidth - 8 - kRightLeft;
constexpr int kButton = 64;
constexpr int kButtonHeight = 52;
// Every bottom button shares this top, which keeps the bar 8 pixels above the screen's bottom
// edge.
constexpr int kBarTop = ScreenHeight - 8 - kButtonHeight;

constexpr unsigned int kRowBack = FieldWhite;
constexpr unsigned int kRowSelected = FieldSelected;

// Yes or No in the current language, for the active column.
QString activeText(bool active)
{
    return Config::GetText(active ? TextIds::Yes : TextIds::No);
}

} // namespace

// Builds every widget once. Per-visit state is set in Form_Load, not here.
wTechFindPanels::wTechFindPanels() : plat::Form(FormNames::wTechFindPanels)
{
    setFixedSize(ScreenWidth, ScreenHeight);
    plat::ScreenParts::state(this, plat::ScreenLook::screenParts());
    auto* title = lblLabels.add(0, bandLabel(this, 20, TitleRect));
    plat::setTag(title, 820000);
    auto* caption = lblLabels.add(1, label(this, 12, true));
    caption->setGeometry(kGridLeft, Band + 6, kGridWidth, 28);
    plat::setTag(caption, 820010);
    buildGrid();
    buildFrames();
    buildButtons();
    tmrScan = new QTimer(this);
    tmrScan->setObjectName(QStringLiteral("tmrScan"));
    // A single-shot timer with interval 0 fires once, after the events already queued; askNext
    // starts it again for each address.
    tmrScan->setSingleShot(true);
    tmrScan->setInterval(0);
    connect(tmrScan, &QTimer::timeout, this, [this] { tmrScan_Timer(); });
}

void wTechFindPanels::buildGrid()
{
    // Row 0 carries the titles and rows 1 to Limits::Modules carry the addresses, so the grid
    // needs Limits::Modules + 1 rows.
    grdPanels = new plat::FlexGrid(Limits::Modules + 1, 5, this);
    grdPanels->setObjectName(QStringLiteral("grdPanels"));
    grdPanels->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight);
    grdPanels->setFont(plat::Theme::font(11));
    grdPanels->setStyleSheet(scrollBarStyle());
    grdPanels->verticalScrollBar()->setStyleSheet(scrollBarStyle());
    grdPanels->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Touched through the buttons: no caret cell over the row's colour.
    grdPanels->setFocusPolicy(Qt::NoFocus);
    // Row 0 holds the titles; the header shows them so that they stay in sight.
    QStringList titles;
    for (int c = 0; c < 5; ++c) {
        titles << QString::fromUtf8(kTitles[c]);
        grdPanels->setColumnWidth(c, kWidths[c]);
        grdPanels->setTextMatrix(0, c, titles.back());
    }
    grdPanels->setHorizontalHeaderLabels(titles);
    grdPanels->horizontalHeader()->show();
    grdPanels->horizontalHeader()->setFont(plat::Theme::font(11, true));
    grdPanels->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The titles stay in row 0 for TextMatrix reads, but the header shows them, so the row itself
    // is hidden.
    grdPanels->setRowHidden(0, true);
    for (int r = 1; r <= Limits::Modules; ++r) {
        grdPanels->setRowHeight(r, kRowHeight);
        for (int c = 0; c < 5; ++c) {
            grdPanels->setTextMatrix(r, c, QString());
            grdPanels->item(r, c)->setTextAlignment(kAlign[c]);
            grdPanels->setCellBackColor(r, c, kRowBack);
        }
    }
    // Keypresses sent by the bottom buttons move the current cell, and this signal recolours the
    // new row.
    connect(grdPanels, &plat::FlexGrid::RowColChange, this, [this] { grdPanels_RowColChange(); });
}

void wTechFindPanels::buildFrames()
{
    const int lineHeight = 26;
    // The frame is tall enough for five lines of 26 pixels under its 40-pixel title area: 40 + 5 *
    // 26 = 170.
    auto* bus = frmFrames.add(0, group(this, {kRightLeft, Band + 6, kRightWidth, 40 + 5 * lineHeight}));
    plat::setTag(bus, 820200);
    for (int i = 0; i < 5; ++i) {
        // Labels 0 to 4 hold the field names, taken from consecutive text ids; labels 5 to 9 hold
        // the values that showBusSettings writes.
        auto* name = lblBusConfig.add(i, label(bus, 11, false));
        name->setGeometry(12, 28 + i * lineHeight, 120, lineHeight);
        plat::setTag(name, TextIds::SerialFieldFirst + i);
        auto* value = lblBusConfig.add(5 + i, label(bus, 11, true, Qt::AlignRight | Qt::AlignVCenter));
        value->setGeometry(132, 28 + i * lineHeight, kRightWidth - 144, lineHeight);
    }

    // The warning is positioned over the bus settings frame in Form_Load. It is visible only
    // during a scan started while polling runs.
    frmWarning = new QFrame(this);
    frmWarning->setObjectName(QStringLiteral("frmWarning"));
    frmWarning->setStyleSheet(QStringLiteral("QFrame#frmWarning { background: #fff1c2; border: 2px solid #d08000;"
                                             " border-radius: 6px; }"));
    lblWarning = label(frmWarning, 12, true, Qt::AlignCenter, QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    plat::setTag(lblWarning, 820020);
    frmWarning->hide();

    const int top = bus->geometry().bottom() + 10;
    // Three button rows of 52 pixels with 8-pixel gaps, under a 36-pixel title area: 36 + 3 * 60 =
    // 216.
    auto* commands = frmFrames.add(1, group(this, {kRightLeft, top, kRightWidth, 36 + 3 * (kButtonHeight + 8)}));
    // tags and icons go by the button index, which imgCommand_Click receives as its command
    // number.
    const int tags[] = {TextIds::ScanDeactivate, TextIds::ScanActivate, TextIds::ScanTakeOverType};
    const char* icons[] = {"switch-off", "switch-on", "assign"};
    for (int i = 0; i < 3; ++i) {
        const int y = 30 + i * (kButtonHeight + 8);
        auto* b = imgCommand.add(i, button(commands, QLatin1String(icons[i]), {10, y, kButton, kButtonHeight}));
        auto* l = lblCommand.add(i, label(commands, 12, true));
        l->setGeometry(10 + kButton + 10, y, kRightWidth - kButton - 30, kButtonHeight);
        l->setWordWrap(true);
        plat::setTag(l, tags[i]);
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgCommand_Click(i); });
        // A tap on the caption acts as a tap on its button.
        plat::forwardClicks(l, b);
    }
}

void wTechFindPanels::buildButtons()
{
    const char* icons[] = {"pageup", "up", "down", "pagedown"};
    // The four arrows take consecutive indices from ControlPageUp; each one sits 72 pixels right
    // of the one before it, starting at the grid's left edge.
    for (int i = ControlPageUp; i <= ControlPageDown; ++i) {
        auto* b = imgControl.add(
            i, button(this, QLatin1String(icons[i - ControlPageUp]),
                      {kGridLeft + (i - ControlPageUp) * (kButton + 8), kBarTop, kButton, kButtonHeight}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgControl_Click(i); });
    }
    // Stop and start share one place; showScanButtons keeps exactly one of them visible.
    for (int i : {FindStop, FindStart}) {
        auto* b = imgFind.add(i, button(this, i == FindStart ? "run" : "stop",
                                        {kRightLeft, kBarTop, kButton, kButtonHeight}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgFind_Click(i); });
    }
    auto* leave = imgNavig.add(NavigLeave, button(this, "leave", {ScreenWidth - 8 - kButton, kBarTop, kButton,
                                                                  kButtonHeight}));
    connect(leave, &QAbstractButton::clicked, this, [this] { imgNavig_Click(NavigLeave); });
    // Sets the first state of the start and stop buttons from m_scan.
    showScanButtons();
}

void wTechFindPanels::Form_Load()
{
    plat::guard(QStringLiteral("wTechFindPanels.Form_Load"), [&] {
        // A new visit starts from the configuration, without the last visit's requests.
        m_scan.Load(*gConfig);
        m_asking = false;
        m_decided = false;
        for (int i = 1; i <= Limits::Modules; ++i) {
            fillRow(i);
            grdPanels->setTextMatrix(i, ColDetected, QString());
            // Row data keeps the detected type (see showResult); NotScanned marks an address with
            // no answer yet.
            grdPanels->setRowData(i, BusScan::NotScanned);
        }
        showBusSettings();
        openPort();
        // The warning takes the bus frame's place and size, and raise keeps it drawn above that
        // frame.
        frmWarning->setGeometry(frmFrames(0)->geometry());
        lblWarning->setGeometry(8, 8, frmWarning->width() - 16, frmWarning->height() - 16);
        frmWarning->raise();
        // Nationality sets the captions; selectRow then colours row 1 and titles the commands
        // frame with its number.
        Nationality();
        selectRow(1);
        Global::MiseAEchelle(this);
    });
}

// Writes the four columns that come from the copy. The detected column is left to the scan.
void wTechFindPanels::fillRow(int module)
{
    const PanelClass& p = m_scan.Copy(module);
    grdPanels->setTextMatrix(module, ColNumber, QString::number(module));
    grdPanels->setTextMatrix(module, ColTitle, p.Title());
    grdPanels->setTextMatrix(module, ColDeclared, Global::ModuleName(p.Model()));
    grdPanels->setTextMatrix(module, ColActive, activeText(p.Active()));
}

// Splits a settings text such as "9600,N,8,1" into speed 9600, parity N (shown through its
// translated name), 8 data bits and 1 stop bit. QStringList::value gives an empty text for a
// missing part.
void wTechFindPanels::showBusSettings()
{
    wPolling* const engine = TechCommand::Engine();
    if (!engine)
        return;
    plat::SerialControl& port = engine->CommBus();
    const QStringList parts = port.Settings().split(QLatin1Char(','));
    lblBusConfig(5)->setText(QString::number(port.CommPort()));
    lblBusConfig(6)->setText(parts.value(0));
    lblBusConfig(7)->setText(Config::GetText(BusPortSettings::ParityText(parts.value(1))));
    lblBusConfig(8)->setText(parts.value(2));
    lblBusConfig(9)->setText(parts.value(3));
}

// The guard reports errors under Form_Load's name, since openPort runs only from there.
void wTechFindPanels::openPort()
{
    // A port that does not open is told once; the screen still loads whole,
    // and a scan then stops at its first address.
    plat::guard(QStringLiteral("wTechFindPanels.Form_Load"), [&] {
        wPolling* const engine = TechCommand::Engine();
        if (!engine)
            return;
        plat::SerialControl& port = engine->CommBus();
        // The hourglass lasts until the lambda ends, which covers the time the port takes to open.
        const plat::Screen::Hourglass busy;
        if (!port.PortOpen())
            port.setPortOpen(true);
    });
}

void wTechFindPanels::Nationality()
{
    plat::guard(QStringLiteral("wTechFindPanels.Nationality"), [&] {
        plat::applyCaptions(this);
        grdPanels_RowColChange();
    });
}

// Rows outside 1 to Limits::Modules are ignored. The title column is chosen because the number
// column is never coloured.
void wTechFindPanels::selectRow(int row)
{
    if (row < 1 || row > Limits::Modules)
        return;
    grdPanels->setCurrentCell(row, ColTitle);
    grdPanels_RowColChange();
}

// Colours the current row, uncolours the previous one, and puts the row's number in the commands
// frame's title.
void wTechFindPanels::grdPanels_RowColChange()
{
    plat::guard(QStringLiteral("wTechFindPanels.grdPanels_RowColChange"), [&] {
        int row = grdPanels->Row();
        // Row 0 is the hidden title row, so a current row of 0 or less is moved to address 1.
        if (row < 1) {
            row = 1;
            grdPanels->setCurrentCell(row, ColTitle);
        }
        // The selection runs from the title to the last column.
        if (row != m_selected) {
            for (int c = ColTitle; c <= ColDetected; ++c) {
                // An m_selected below 1 means no row has been coloured yet, so there is nothing to
                // restore.
                if (m_selected >= 1)
                    grdPanels->setCellBackColor(m_selected, c, kRowBack);
                grdPanels->setCellBackColor(row, c, kRowSelected);
            }
            m_selected = row;
        }
        frmFrames(1)->setTitle(Config::GetText(820100) + QLatin1Char(' ')
                               + grdPanels->TextMatrix(row, ColNumber));
    });
}

// Scrolls one page at a time to follow the address being queried. rowAt returns -1 where no row is
// found, which is why only positive bounds are used. For example, with rows 1 to 16 in view, row
// 17 pages down.
void wTechFindPanels::keepInView(int row)
{
    QScrollBar* bar = grdPanels->verticalScrollBar();
    const int top = grdPanels->rowAt(0);
    const int bottom = grdPanels->rowAt(grdPanels->viewport()->height() - 1);
    if (bottom > 0 && row > bottom)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (top > 0 && row < top)
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
}

// The type is kept as row data, and its module name is shown in the detected column.
void wTechFindPanels::showResult(int address, int type)
{
    grdPanels->setRowData(address, type);
    grdPanels->setTextMatrix(address, ColDetected, Global::ModuleName(type));
}

void wTechFindPanels::showScanButtons()
{
    const bool running = m_scan.Running();
    imgFind(FindStop)->setVisible(running);
    imgFind(FindStart)->setVisible(!running);
}

// Stop only records a request on m_scan; the timer and buttons are left as they are until endScan
// runs.
void wTechFindPanels::imgFind_Click(int index)
{
    plat::guard(QStringLiteral("wTechFindPanels.imgFind_Click"), [&] {
        if (index == FindStop) {
            m_scan.RequestStop();
            frmWarning->hide();
            return;
        }
        // A start while a scan is running is ignored, so a second tap does not restart it.
        if (index != FindStart || m_scan.Running())
            return;
        m_scan.Start();
        showScanButtons();
        for (int i = 1; i <= Limits::Modules; ++i) {
            grdPanels->setTextMatrix(i, ColDetected, kUnknown);
            grdPanels->setRowData(i, BusScan::NotScanned);
        }
        // The warning appears only while polling is running, since the scan then shares the port
        // with it.
        frmWarning->setVisible(TechCommand::Running());
        askNext();
    });
}

// Selects the next address, marks it as being tested and queues its query. A 0 from Next means
// nothing is left, and the scan ends.
void wTechFindPanels::askNext()
{
    const int address = m_scan.Next();
    if (address == 0) {
        endScan();
        return;
    }
    selectRow(address);
    keepInView(address);
    grdPanels->setTextMatrix(address, ColDetected, kTesting);
    // The yield: the engine's ticks, the touches and the painting come before the query.
    tmrScan->start();
}

// Runs one query per tick. It reads the answer, shows it and chains to the next address through
// askNext.
void wTechFindPanels::tmrScan_Timer()
{
    // The query's error reporting can unload and delete this screen, so a guarded pointer is
    // checked after it.
    const QPointer<wTechFindPanels> self(this);
    plat::guard(QStringLiteral("wTechFindPanels.tmrScan_Timer"), [&] {
        if (!m_scan.Running() || IsUnloaded())
            return;
        wPolling* const engine = TechCommand::Engine();
        if (!engine)
            return;
        plat::SerialControl& port = engine->CommBus();
        // Step receives a function that asks the module at address a for its type on the engine's
        // port; it returns the address it handled, or 0.
        const int address = m_scan.Step([&port](int a) { return CommFunctions::GetModuleType(port, quint8(a)); });
        // A failed exchange's report may have let another screen unload this one.
        if (!self || IsUnloaded())
            return;
        if (address != 0) {
            showResult(address, m_scan.Result(address));
            grdPanels->viewport()->update();
        }
        // The port gave out (not open, or its device gone): one failure is enough.
        if (!port.PortOpen())
            m_scan.RequestStop();
        askNext();
    });
    // A step that failed ends the scan rather than leaving it hanging.
    if (self && !IsUnloaded() && m_scan.Running() && !tmrScan->isActive())
        endScan();
}

// The timer is stopped first so that a tick already queued finds no pending start.
void wTechFindPanels::endScan()
{
    tmrScan->stop();
    m_scan.End();
    showScanButtons();
    frmWarning->hide();
}

// Acts on the current row of the copy; a refused change beeps.
void wTechFindPanels::imgCommand_Click(int index)
{
    plat::guard(QStringLiteral("wTechFindPanels.imgCommand_Click"), [&] {
        const int r = grdPanels->Row();
        if (r < 1 || r > Limits::Modules)
            return;
        switch (index) {
        case CommandActivate:
        case CommandDeactivate:
            if (!(index == CommandActivate ? m_scan.Activate(r) : m_scan.Deactivate(r)))
                plat::Beep();
            // The active cell is always reread from the copy, so it shows the real flag whether
            // the change was accepted or refused.
            grdPanels->setTextMatrix(r, ColActive, activeText(m_scan.Copy(r).Active()));
            break;
        case CommandTakeOver:
            if (!m_scan.TakeOver(r)) {
                plat::Beep();
                break;
            }
            // After a take-over, the declared column copies the detected column's text; the copy
            // itself was changed by TakeOver.
            grdPanels->setTextMatrix(r, ColDeclared, grdPanels->TextMatrix(r, ColDetected));
            break;
        default:
            break;
        }
    });
}

// Moves the current cell by sending the grid a key, then recolours through selectRow. Index
// ControlPageUp maps to PageUp and ControlPageDown to PageDown.
void wTechFindPanels::imgControl_Click(int index)
{
    plat::guard(QStringLiteral("wTechFindPanels.imgControl_Click"), [&] {
        if (index < ControlPageUp || index > ControlPageDown)
            return;
        const int keys[] = {Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown};
        RuntimeLook::pressKey(grdPanels, keys[index - ControlPageUp]);
        selectRow(grdPanels->Row());
    });
}

void wTechFindPanels::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wTechFindPanels.imgNavig_Click"), [&] {
        if (index != NavigLeave)
            return;
        // The request is what makes Form_QueryUnload ask its question; any other unload skips it.
        m_scan.RequestLeave();
        const QPointer<wTechFindPanels> self(this);
        const bool stay = Form_QueryUnload(plat::vbFormCode);
        if (!self || IsUnloaded())
            return;
        if (stay) {
            // Back to a usable screen: no request left, the start button back.
            m_scan.CancelLeave();
            showScanButtons();
            return;
        }
        // m_decided stops the question from being asked again when Unload calls Form_QueryUnload.
        m_decided = true;
        plat::Forms::Unload(this);
    });
}

// Returns true to keep the screen open. Cancel keeps it; No returns false without touching
// gConfig; Yes accepts the copy, refreshes the bus modules screen if it is open, and saves only
// when the configuration reports a change.
bool wTechFindPanels::Form_QueryUnload(plat::UnloadMode)
{
    bool stay = false;
    plat::guard(QStringLiteral("wTechFindPanels.Form_QueryUnload"), [&] {
        // Only the leave button asks. An unload from elsewhere (the alarm
        // screen, the logout, the program's end) may come in an engine tick
        // or while the question is up: it drops the copies as No does.
        if (!m_scan.LeaveRequested() || m_asking || m_decided || !m_scan.Modified())
            return;
        const QPointer<wTechFindPanels> self(this);
        m_asking = true;
        const int r = Global::Message(Config::GetText(50003), MsgStyle::vbYesNoCancel | MsgStyle::vbQuestion);
        // The screen was unloaded while the question was up, so m_asking stays set and any later
        // call asks nothing.
        if (!self || IsUnloaded()) {
            stay = true;
            return;
        }
        m_asking = false;
        if (r == MsgResult::vbCancel) {
            stay = true;
            return;
        }
        if (r != MsgResult::vbYes)
            return;
        m_scan.Accept(*gConfig);
        if (Global::NbInstances(FormNames::wBusModules) > 0)
            if (auto* overview = qobject_cast<wBusModules*>(plat::Forms::Find(FormNames::wBusModules)))
                overview->HabillePanneaux();
        if (gConfig->Modified())
            Config::SaveCurrentConfig();
    });
    return stay;
}

// Stopping the timer keeps a tick that was queued earlier from running a query after the screen is
// gone.
void wTechFindPanels::Form_Unload()
{
    // The scan ends with the screen, at once.
    tmrScan->stop();
    m_scan.End();
}

// Draws the shared screen parts set up in the constructor.
void wTechFindPanels::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
