/*
 * Shows a grid of tick labels, one column per output handler and one row per event kind, plus a
 * field for the inactivity minutes, and stores both into the global configuration. Form_Load fills
 * the ticks from EventOptions::Read and the minutes from InactivityTime. A click only flips a
 * tick's text, so the label texts themselves are the screen's whole state until leaving.
 * imgNavig_Click asks through AskForClose; on Yes it stores with EventOptions::Accept, saves a
 * modified configuration, then resets the polling engine's inactivity detector. imgClose_Click
 * runs the same leave and reopens the parameters menu only when the screen actually left.
 */
#include "program/screens/system/wParamEcran.h"

#include "Stillmark/_ActivityDetect.h"
#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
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
#include "program/core/dlgListInput.h"
#include "program/core/dlgMessage.h"
#include "program/core/TextIds.h"
#include "program/screens/system/ScreenExits.h"

#include <QLabel>

namespace {

using namespace plat::ScreenLook;

// The bar of leave and close buttons along the bottom.
constexpr int kButton = 64;
// Top of the bottom bar: one button height plus a 10-pixel margin up from the screen's bottom
// edge.
constexpr int kBarTop = ScreenHeight - kButton - 10;

constexpr int kRowLabelLeft = 24;
constexpr int kRowLabelWidth = 248;
constexpr int kMarkerWidth = 28;
constexpr int kFirstColumn = 308;
constexpr int kColumnWidth = 116;
constexpr int kTickWidth = 72;
constexpr int kHeaderTop = 68;
constexpr int kFirstRow = 106;
constexpr int kRowPitch = 42;
constexpr int kRowHeight = 36;
// The advice line sits just below the last tick row; with five rows it would be 106 + 5 × 42 =
// 316.
constexpr int kAdviceTop = kFirstRow + EventOptions::Rows * kRowPitch;
constexpr int kInactivityTop = kAdviceTop + 30;
constexpr int kInactivityCaptionWidth = 400;
// The minutes field starts 12 pixels after the inactivity caption: 24 + 400 + 12 = 436.
constexpr int kInactivityLeft = kRowLabelLeft + kInactivityCaptionWidth + 12;
constexpr int kNotesTop = kInactivityTop + 54;
constexpr int kNoteHeight = 22;

// The answer codes of Global::Message that AskForClose and imgNavig_Click compare against.
constexpr int kStyleQuestion = MsgStyle::vbYesNoCancel | MsgStyle::vbQuestion;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;

// Centres a tick inside its column and puts it on its row; column 1, row 2 gives left 308 + 116 +
// (116 − 72) / 2 = 446 and top 106 + 2 × 42 = 190.
QRect tickRect(int column, int row)
{
    return QRect(kFirstColumn + column * kColumnWidth + (kColumnWidth - kTickWidth) / 2,
                 kFirstRow + row * kRowPitch, kTickWidth, kRowHeight);
}

// A small bold label with fixed text that points at one of the notes under the grid.
QLabel* marker(QWidget* parent, const char* text, const QRect& geometry)
{
    QLabel* l = label(parent, 9, true, Qt::AlignLeft | Qt::AlignVCenter);
    l->setText(QLatin1String(text));
    l->setGeometry(geometry);
    return l;
}

} // namespace

wParamEcran::wParamEcran() : plat::Form(FormNames::wParamEcran)
{
    setFixedSize(ScreenWidth, ScreenHeight);
    // Sets the screen parts before any controls are built; paintEvent later draws them through
    // ScreenParts::paint.
    plat::ScreenParts::state(this, plat::ScreenLook::screenParts());
    buildControls();
}

void wParamEcran::buildControls()
{
    auto* face = new QLabel(this);
    auto* shadow = new QLabel(this);
    title(face, shadow);
    // Face and shadow carry the same tag, so both receive the same caption text.
    plat::setTag(face, 420000);
    plat::setTag(shadow, 420000);

    for (int c = 0; c < EventOptions::Columns; ++c) {
        auto* header = label(this, 12, true, Qt::AlignCenter);
        header->setGeometry(kFirstColumn + c * kColumnWidth, kHeaderTop, kColumnWidth, 32);
        // Column headers take consecutive text ids, starting at EventOptionColumnFirst.
        plat::setTag(header, TextIds::EventOptionColumnFirst + c);
    }
    for (int r = 0; r < EventOptions::Rows; ++r) {
        auto* name = label(this, 12, false);
        name->setGeometry(kRowLabelLeft, kFirstRow + r * kRowPitch, kRowLabelWidth, kRowHeight);
        plat::setTag(name, TextIds::EventOptionRowFirst + r);
    }
    // Indexed by column: the handler at index c must toggle the same array that column(c) returns,
    // or a click would flip a tick in another column.
    void (wParamEcran::*handlers[EventOptions::Columns])(int) = {
        &wParamEcran::lblAffich_Click, &wParamEcran::lblHisto_Click, &wParamEcran::lblPrint_Click,
        &wParamEcran::lblKlaxon_Click};
    for (int c = 0; c < EventOptions::Columns; ++c)
        for (int r = 0; r < EventOptions::Rows; ++r) {
            // Element r of each column array is the tick for row r, and it is the index passed to
            // that column's handler.
            auto* tick = column(c).add(r, label(this, 16, true, Qt::AlignCenter));
            tick->setGeometry(tickRect(c, r));
            tick->setCursor(Qt::PointingHandCursor);
            paintField(tick, FieldWhite);
            const auto handler = handlers[c];
            // Row and handler are captured by value, so each tick reports its own row after the
            // loop has moved on.
            plat::onClick(tick, [this, handler, r] { (this->*handler)(r); });
        }

    // Where the notes below apply.
    const int markerLeft = kRowLabelLeft + kRowLabelWidth;
    // Puts a marker just right of a row's label, in the gap before the first tick column.
    auto rowMarker = [&](const char* text, int row) {
        marker(this, text, {markerLeft, kFirstRow + row * kRowPitch, kMarkerWidth, kRowHeight});
    };
    rowMarker("(2)", 1);
    rowMarker("(2)", 2);
    rowMarker("(3)", 3);
    rowMarker("(4)", 4);
    const QRect hornPresence = tickRect(EventOptions::Horn, 0);
    // QRect::right() is left + width − 1, so the marker starts 5 pixels past the horn tick in row
    // 0.
    marker(this, "(1)", {hornPresence.right() + 4, hornPresence.top(), kMarkerWidth, kRowHeight});

    auto* advice = label(this, 10, false);
    advice->setGeometry(kRowLabelLeft, kAdviceTop, ScreenWidth - 2 * kRowLabelLeft, 24);
    plat::setTag(advice, 420115);

    auto* inactivity = label(this, 12, true);
    inactivity->setGeometry(kRowLabelLeft, kInactivityTop, kInactivityCaptionWidth, 44);
    plat::setTag(inactivity, 420010);
    // The minutes field is kept as a member because Form_Load, imgControl_Click and the leave all
    // read or write its text.
    lblInacTime = label(this, 16, true, Qt::AlignCenter);
    lblInacTime->setObjectName(QStringLiteral("lblInacTime"));
    lblInacTime->setGeometry(kInactivityLeft, kInactivityTop, 80, 44);
    paintField(lblInacTime, FieldWhite);
    auto* unit = label(this, 12, false);
    unit->setText(QStringLiteral("mn"));
    unit->setGeometry(kInactivityLeft + 88, kInactivityTop, 40, 44);
    // The edit button opens the minutes picker; imgControl_Click acts only for ControlInactivity.
    imgControl.add(ControlInactivity, button(this, "edit", {kInactivityLeft + 136, kInactivityTop - 6, 72, 56}));
    connect(imgControl(ControlInactivity), &QAbstractButton::clicked, this,
            [this] { imgControl_Click(ControlInactivity); });

    auto* notes = label(this, 11, true);
    notes->setGeometry(kRowLabelLeft, kNotesTop, 400, kNoteHeight);
    plat::setTag(notes, 420120);
    // Four note lines follow the notes heading, the first one line below it and each next one
    // kNoteHeight lower.
    for (int i = 0; i < 4; ++i) {
        auto* note = label(this, 9, false);
        note->setGeometry(kRowLabelLeft, kNotesTop + (i + 1) * kNoteHeight, ScreenWidth - 2 * kRowLabelLeft,
                          kNoteHeight);
        plat::setTag(note, TextIds::EventOptionNoteFirst + i);
    }

    imgNavig.add(NavigLeave, button(this, "leave", {24, kBarTop, kButton, kButton}));
    connect(imgNavig(NavigLeave), &QAbstractButton::clicked, this, [this] { imgNavig_Click(NavigLeave); });
    // Close sits at the right end of the same bar as leave.
    imgClose = button(this, "cancel", {ScreenWidth - 24 - kButton, kBarTop, kButton, kButton});
    imgClose->setObjectName(QStringLiteral("imgClose"));
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });
}

// Maps a column number to its tick array; any value not matched, out of range included, falls to
// the horn column.
plat::ControlArray<QLabel>& wParamEcran::column(int c)
{
    switch (c) {
    case EventOptions::Screen:
        return lblAffich;
    case EventOptions::History:
        return lblHisto;
    case EventOptions::Printer:
        return lblPrint;
    default:
        return lblKlaxon;
    }
}

// Snapshot of every tick's text as t[column][row], which is the form EventOptions::Changed and
// Accept compare and store.
EventOptions::Ticks wParamEcran::ticks()
{
    EventOptions::Ticks t;
    for (int c = 0; c < EventOptions::Columns; ++c)
        for (int r = 0; r < EventOptions::Rows; ++r)
            t[c][r] = column(c)(r)->text();
    return t;
}

void wParamEcran::Form_Load()
{
    plat::guard(QStringLiteral("wParamEcran.Form_Load"), [&] {
        plat::Screen::shareCustomPointer(this, imgNavig(NavigLeave));
        // The stored options come in as tick texts in the same column and row layout that ticks()
        // returns.
        const EventOptions::Ticks shown = EventOptions::Read(*gConfig);
        for (int c = 0; c < EventOptions::Columns; ++c)
            for (int r = 0; r < EventOptions::Rows; ++r)
                column(c)(r)->setText(shown[c][r]);
        // The field shows the stored minutes as a plain number; the leave compares and stores that
        // text.
        lblInacTime->setText(QString::number(gConfig->InactivityTime()));
        Nationality();
        Global::MiseAEchelle(this);
    });
}

void wParamEcran::Nationality()
{
    plat::guard(QStringLiteral("wParamEcran.Nationality"), [&] { plat::applyCaptions(this); });
}

// Flips one tick by replacing its text with what EventOptions::Toggled returns for the current
// text.
void wParamEcran::toggle(plat::ControlArray<QLabel>& ticks, int index)
{
    QLabel* tick = ticks(index);
    tick->setText(EventOptions::Toggled(tick->text()));
}

void wParamEcran::lblAffich_Click(int index)
{
    plat::guard(QStringLiteral("wParamEcran.lblAffich_Click"), [&] { toggle(lblAffich, index); });
}

void wParamEcran::lblHisto_Click(int index)
{
    plat::guard(QStringLiteral("wParamEcran.lblHisto_Click"), [&] { toggle(lblHisto, index); });
}

void wParamEcran::lblPrint_Click(int index)
{
    plat::guard(QStringLiteral("wParamEcran.lblPrint_Click"), [&] { toggle(lblPrint, index); });
}

void wParamEcran::lblKlaxon_Click(int index)
{
    plat::guard(QStringLiteral("wParamEcran.lblKlaxon_Click"), [&] { toggle(lblKlaxon, index); });
}

void wParamEcran::imgControl_Click(int index)
{
    // Any index other than ControlInactivity does nothing.
    plat::guard(QStringLiteral("wParamEcran.imgControl_Click"), [&] {
        if (index != ControlInactivity)
            return;
        // Centred on this full screen, it is centred on the screen.
        if (const auto minutes = dlgListInput::Pick(this, lblInacTime->text(), QStringLiteral("*|0|60")))
            lblInacTime->setText(*minutes);
    });
}

// Asks only when the ticks or minutes differ from the configuration; otherwise the answer stays
// kNo, so leaving then stores nothing.
int wParamEcran::AskForClose()
{
    int answer = kNo;
    plat::guard(QStringLiteral("wParamEcran.AskForClose"), [&] {
        if (EventOptions::Changed(ticks(), lblInacTime->text(), *gConfig))
            answer = Global::Message(Config::GetText(30010), kStyleQuestion);
    });
    return answer;
}

// Returns true only after ShowMain has been called, which is what imgClose_Click relies on.
bool wParamEcran::imgNavig_Click(int index)
{
    bool left = false;
    plat::guard(QStringLiteral("wParamEcran.imgNavig_Click"), [&] {
        if (index != NavigLeave)
            return;
        const int answer = AskForClose();
        // Cancel keeps the operator on the screen with the edits untouched.
        if (answer == kCancel)
            return;
        if (answer == kYes) {
            // Stores ticks and minutes into the configuration; saving follows only when the
            // configuration reports itself modified.
            EventOptions::Accept(ticks(), lblInacTime->text(), *gConfig);
            if (gConfig->Modified())
                Config::SaveCurrentConfig();
            // Set again on every Yes, which also starts its count afresh. An
            // engine without a detector (none could be created) has nothing to set.
            auto* engine = plat::Forms::GetAs<wPolling>(FormNames::wPolling);
            if (!engine)
                return;
            if (const plat::ComPtr<Stillmark::_ActivityDetect> detector = engine->UserSleep())
                PollingEngine::SetInactivityTime(*detector, gConfig->InactivityTime());
        }
        // Only Yes or No go on to the main screen; any other answer keeps the screen open.
        if (answer != kYes && answer != kNo)
            return;
        ScreenExits::ShowMain(this);
        left = true;
    });
    return left;
}

// Goes through the full leave, question included, and reopens the parameters menu only when the
// leave succeeded.
void wParamEcran::imgClose_Click()
{
    plat::guard(QStringLiteral("wParamEcran.imgClose_Click"), [&] {
        if (imgNavig_Click(NavigLeave))
            ScreenExits::ReopenMenu(ScreenExits::ParametersMenu);
    });
}

// Draws the screen parts set up in the constructor.
void wParamEcran::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
