/*
 * Edits the printer setup: the port kind (none, LPT or COM), the LPT port number, the serial port
 * fields, the printer model and its escape sequences. Form_Load fills the fields from the stored
 * settings and from the live printer of the polling engine, loads the codes and sequences from the
 * configuration, and lists the model files. Two hidden labels hold positions in their captions:
 * lblComPointer the 1-based serial field being edited and lblCharPointer the sequence line being
 * edited; their Change signals repaint the highlight, and the arrow buttons only move these
 * captions. m_codes and m_sequences are the working copies of each line's code and byte sequence,
 * changed by picking a model or by the sequence dialog. Leaving asks through AskForClose, checks
 * the settings with usable, stores everything into the configuration and reconfigures the live
 * printer.
 */
#include "program/screens/system/wParamPrinter.h"

#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/SerialControl.h"
#include "platform/Theme.h"
#include "platform/Values.h"
#include "program/bus/wPolling.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/EnginePrinter.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/TextIds.h"
#include "program/core/dlgListInput.h"
#include "program/core/dlgMessage.h"
#include "program/screens/system/LivePrinter.h"
#include "program/screens/system/PrinterModelFile.h"
#include "program/screens/system/ScreenExits.h"
#include "program/screens/system/SerialSpeeds.h"
#include "program/screens/system/dlgParamPrinter.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using namespace PrinterSettings;
using namespace plat::ScreenLook;

constexpr int kButton = 64;
constexpr int kButtonHeight = 52;
constexpr int kColumnWidth = 388;
constexpr int kLeft = 8;
// The right column starts 8 pixels after the left one: 8 + 388 + 8 = 404.
constexpr int kRight = kLeft + kColumnWidth + 8;
constexpr int kPanelsTop = 68;
constexpr int kBarTop = ScreenHeight - 8 - kButtonHeight;
// The port frames, one over the other below the port kind.
constexpr int kFramesTop = 140;
// The port frames fill the space down to 8 pixels above the button bar.
constexpr int kFramesHeight = kBarTop - 8 - kFramesTop;
// The serial frame's columns: caption, live value, new value.
constexpr int kCaptionLeft = 12;
constexpr int kCaptionWidth = 130;
constexpr int kCurrentLeft = 146;
constexpr int kCurrentWidth = 100;
constexpr int kFieldLeft = 252;
// New-value fields run to 12 pixels short of the frame's right edge: 388 − 12 − 252 = 124.
constexpr int kFieldWidth = kColumnWidth - 12 - kFieldLeft;
constexpr int kFieldsTop = 36;
constexpr int kFieldHeight = 40;
constexpr int kFieldPitch = 46;
// The sequence lines.
constexpr int kSequencesTop = 196;
// The sequence panel fills the right column down to 8 pixels above the bar.
constexpr int kSequencesHeight = kBarTop - 8 - kSequencesTop;
constexpr int kLineTop = 32;
constexpr int kLinePitch = 37;
constexpr int kLineHeight = 33;
constexpr int kTitleWidth = 172;

// Highest port number offered by the LPT and COM port pickers.
constexpr int kLastPortNumber = 255;

// A plain label placed at the given rectangle, for captions that text ids or fixed texts fill.
QLabel* caption(QWidget* parent, int pointSize, bool bold, const QRect& geometry)
{
    QLabel* l = label(parent, pointSize, bold);
    l->setGeometry(geometry);
    return l;
}

// A bold, centred value label; the object name is set only when one is given, so unnamed fields
// keep the default.
plat::Label* field(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* l = new plat::Label(parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setFont(plat::Theme::font(12, true));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(geometry);
    return l;
}

// Reads a pointer label's caption as a whole number, the form in which both pointer labels hold
// their positions.
int pointerOf(const plat::Label* pointer)
{
    return plat::CInt(plat::Val(pointer->Caption()));
}

// The polling engine form if it is loaded; qobject_cast gives null when it is absent or of another
// type.
wPolling* engine()
{
    return qobject_cast<wPolling*>(plat::Forms::Find(FormNames::wPolling));
}

// The engine's printer, or null when there is no engine, which the load, the test print and the
// leave all check.
EnginePrinterPtr livePrinter()
{
    wPolling* e = engine();
    return e ? e->dpPrinter() : nullptr;
}

} // namespace

wParamPrinter::wParamPrinter() : plat::Form(FormNames::wParamPrinter)
{
    setFixedSize(ScreenWidth, ScreenHeight);
    plat::ScreenParts::state(this, plat::ScreenLook::screenParts());
    // lblLabels index 0 is the title band; indices 1 to 5 are the headings added by the build
    // steps that follow.
    plat::setTag(lblLabels.add(0, bandLabel(this, 20, {20, 8, 600, 44})), 430000);
    buildPortKind();
    buildLptFrame();
    buildSerialFrame();
    buildModels();
    buildSequences();
    buildButtons();
}

void wParamPrinter::buildPortKind()
{
    QFrame* kinds = panel(this, {kLeft, kPanelsTop, kColumnWidth, 64});
    // One tick and one caption per port kind, 128 pixels apart; both select the kind through
    // lblPort_Click.
    for (int i = NoPrinter; i <= Com; ++i) {
        const int left = 12 + i * 128;
        auto* tick = lblPort.add(i, field(kinds, {}, {left, 12, 40, 40}));
        tick->setFont(plat::Theme::font(16, true));
        tick->setCursor(Qt::PointingHandCursor);
        paintField(tick, FieldColour);
        plat::onClick(tick, [this, i] { lblPort_Click(i); });
        auto* name = lblBusConfig.add(i, caption(kinds, 13, true, {left + 46, 12, 78, 40}));
        name->setCursor(Qt::PointingHandCursor);
        plat::onClick(name, [this, i] { lblBusConfig_Click(i); });
    }
    // The no-printer caption comes from its text id, while LPT and COM keep fixed texts.
    plat::setTag(lblBusConfig(NoPrinter), 430106);
    lblBusConfig(Lpt)->setText(QStringLiteral("LPT"));
    lblBusConfig(Com)->setText(QStringLiteral("COM"));
}

void wParamPrinter::buildLptFrame()
{
    // Frame for the LPT kind, hidden until lblPort_Click picks LPT.
    QFrame* frame = PicPort.add(Lpt, panel(this, {kLeft, kFramesTop, kColumnWidth, kFramesHeight}));
    // On the line of the serial port number, so that the number stays put when the kind changes.
    auto* name = lblLabels.add(5, caption(frame, 11, false, {kCaptionLeft, kFieldsTop, kCaptionWidth, kFieldHeight}));
    plat::setTag(name, 820201);
    lblLptPort = field(frame, QStringLiteral("lblLptPort"), {kFieldLeft, kFieldsTop, kFieldWidth, kFieldHeight});
    // Starts with the design value; Form_Load replaces it through showFields.
    lblLptPort->setCaption(DesignLptPort);
    paintField(lblLptPort, SelectedColour);
    // The edit button sits in the frame's bottom-right corner, 80 pixels wide, 12 pixels in from
    // the edges.
    auto* edit = imgComModif.add(ModifLpt, button(frame, "edit", {kColumnWidth - 12 - 80, kFramesHeight - 12 - kButtonHeight,
                                                                  80, kButtonHeight}));
    connect(edit, &QAbstractButton::clicked, this, [this] { imgComModif_Click(ModifLpt); });
    frame->hide();
}

void wParamPrinter::buildSerialFrame()
{
    // Frame for the COM kind, in the same place as the LPT frame; only one of the two shows at a
    // time.
    QFrame* frame = PicPort.add(Com, panel(this, {kLeft, kFramesTop, kColumnWidth, kFramesHeight}));
    auto* current = lblLabels.add(2, caption(frame, 10, true, {kCurrentLeft, 8, kCurrentWidth, 24}));
    current->setAlignment(Qt::AlignCenter);
    plat::setTag(current, 620101);
    auto* fresh = lblLabels.add(3, caption(frame, 10, true, {kFieldLeft, 8, kFieldWidth, 24}));
    fresh->setAlignment(Qt::AlignCenter);
    plat::setTag(fresh, 620102);

    // The names follow the field order Port, Speed, Parity, Bits, Stop, because m_serialFields is
    // indexed by those values below.
    const char* const names[] = {"lblComPort", "lblComSpeed", "lblComParity", "lblComBits", "lblComStop"};
    const SerialFields values = DesignFields();
    for (int i = 0; i < FieldCount; ++i) {
        const int top = kFieldsTop + i * kFieldPitch;
        auto* name = lblComConfig.add(i, caption(frame, 11, false, {kCaptionLeft, top, kCaptionWidth, kFieldHeight}));
        plat::setTag(name, TextIds::SerialFieldFirst + i);
        // lblComConfig holds the captions at 0 to FieldCount − 1 and the live values at FieldCount
        // onwards; Form_Load writes to the second range.
        auto* live = lblComConfig.add(FieldCount + i, field(frame, {}, {kCurrentLeft, top, kCurrentWidth, kFieldHeight}));
        live->setFont(plat::Theme::font(11));
        live->setStyleSheet(QStringLiteral("color: %1;").arg(plat::Theme::text().name()));
        plat::Label* value = field(frame, QLatin1String(names[i]), {kFieldLeft, top, kFieldWidth, kFieldHeight});
        value->setCaption(values[size_t(i)]);
        paintField(value, FieldColour);
        // m_serialFields keeps the new-value fields in field order; showFields, shownFields and
        // the highlight all index it that way.
        m_serialFields << value;
    }
    lblComPort = m_serialFields[Port];
    lblComSpeed = m_serialFields[Speed];
    lblComParity = m_serialFields[Parity];
    lblComBits = m_serialFields[Bits];
    lblComStop = m_serialFields[Stop];

    // Hidden holder for the 1-based position of the serial field being edited; changing its
    // caption repaints the highlight.
    lblComPointer = field(frame, QStringLiteral("lblComPointer"), {0, 0, 8, 8});
    lblComPointer->hide();
    connect(lblComPointer, &plat::Label::Change, this, [this] { lblComPointer_Change(); });

    const int buttonsTop = kFramesHeight - 12 - kButtonHeight;
    const char* const arrows[] = {"up", "down"};
    for (int i : {DirPrevious, DirNext}) {
        // arrows is indexed by the direction value, and the second button sits one button width
        // plus 8 pixels to the right.
        auto* b = imgComDir.add(i, button(frame, arrows[i], {12 + i * (kButton + 8), buttonsTop, kButton, kButtonHeight}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgComDir_Click(i); });
    }
    // The edit button opens the picker for whichever field lblComPointer points at.
    auto* edit =
        imgComModif.add(ModifSerial, button(frame, "edit", {kColumnWidth - 12 - 80, buttonsTop, 80, kButtonHeight}));
    connect(edit, &QAbstractButton::clicked, this, [this] { imgComModif_Click(ModifSerial); });
    frame->hide();
}

void wParamPrinter::buildModels()
{
    QFrame* models = panel(this, {kRight, kPanelsTop, kColumnWidth, 120});
    auto* heading = lblLabels.add(4, caption(models, 10, true, {12, 4, 280, 24}));
    plat::setTag(heading, 430104);
    lstPrinterName = new plat::ListBox(models);
    lstPrinterName->setObjectName(QStringLiteral("lstPrinterName"));
    lstPrinterName->setFont(plat::Theme::font(12));
    // Leaves room on the right for the model-change button: 388 − 12 − 64 − 20 = 292 pixels wide.
    lstPrinterName->setGeometry(12, 30, kColumnWidth - 12 - kButton - 20, 80);
    lstPrinterName->setFocusPolicy(Qt::NoFocus);
    lstPrinterName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstPrinterName->setStyleSheet(
        QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 4px; background: %2; }"
                       "QListWidget::item { min-height: 26px; padding-left: 6px; border: none; }"
                       "QListWidget::item:selected { background: %3; color: white; }")
            .arg(plat::Theme::buttonBorder().name(), plat::Theme::panel().name(), plat::Theme::accent().name()));
    // A click on a model rebuilds the sequences from that model's file.
    connect(lstPrinterName, &plat::ListBox::Click, this, [this] { lstPrinterName_Click(); });
    // Steps to the next model in the list, wrapping round at the end.
    imgChangePrinter = button(models, "nextitem", {kColumnWidth - 12 - kButton, 44, kButton, kButtonHeight});
    imgChangePrinter->setObjectName(QStringLiteral("imgChangePrinter"));
    connect(imgChangePrinter, &QAbstractButton::clicked, this, [this] { imgChangePrinter_Click(); });
}

void wParamPrinter::buildSequences()
{
    QFrame* sequences = panel(this, {kRight, kSequencesTop, kColumnWidth, kSequencesHeight});
    auto* heading = lblLabels.add(1, caption(sequences, 10, true, {12, 4, 300, 24}));
    plat::setTag(heading, 430103);
    // One line per sequence: a wrapping title on the left and the code's description on the right.
    for (int i = 0; i < EscapeSequences::Count; ++i) {
        const int top = kLineTop + i * kLinePitch;
        auto* t = lblEscTitle.add(i, caption(sequences, 10, false, {12, top, kTitleWidth, kLineHeight}));
        t->setWordWrap(true);
        plat::setTag(t, TextIds::PrinterSequenceTitleFirst + i);
        // The code field starts at 12 + 172 + 4 = 188 and is 388 − 28 − 172 = 188 wide.
        auto* code = lblEscCode.add(i, field(sequences, {}, {12 + kTitleWidth + 4, top, kColumnWidth - 28 - kTitleWidth,
                                                            kLineHeight}));
        code->setFont(plat::Theme::font(10, true));
        code->setWordWrap(true);
        paintField(code, FieldColour);
    }
    // Hidden holder for the index of the sequence line being edited; its Change signal repaints
    // the highlight.
    lblCharPointer = field(sequences, QStringLiteral("lblCharPointer"), {0, 0, 8, 8});
    lblCharPointer->hide();
    connect(lblCharPointer, &plat::Label::Change, this, [this] { lblCharPointer_Change(); });
}

void wParamPrinter::buildButtons()
{
    auto* leave = imgNavig.add(NavigLeave, button(this, "leave", {kLeft, kBarTop, kButton, kButtonHeight}));
    connect(leave, &QAbstractButton::clicked, this, [this] { imgNavig_Click(NavigLeave); });
    // Close sits in the top-right corner, not in the bottom bar.
    imgClose = button(this, "cancel", {ScreenWidth - 8 - kButton, 4, kButton, kButtonHeight});
    imgClose->setObjectName(QStringLiteral("imgClose"));
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });

    cmdPrintTest = new QPushButton(this);
    cmdPrintTest->setObjectName(QStringLiteral("cmdPrintTest"));
    cmdPrintTest->setFont(plat::Theme::font(13, true));
    cmdPrintTest->setGeometry(kLeft + kButton + 16, kBarTop, kColumnWidth - kButton - 16, kButtonHeight);
    cmdPrintTest->setAutoDefault(false);
    cmdPrintTest->setFocusPolicy(Qt::NoFocus);
    cmdPrintTest->setStyleSheet(commandStyle());
    plat::setTag(cmdPrintTest, 430101);
    // Stays disabled until lblPort_Click picks LPT or COM.
    cmdPrintTest->setEnabled(false);
    connect(cmdPrintTest, &QPushButton::clicked, this, [this] { cmdPrintTest_Click(); });

    const char* const arrows[] = {"up", "down"};
    for (int i : {DirPrevious, DirNext}) {
        // The sequence arrows sit at the left of the right column's bar, spaced like the serial
        // arrows.
        auto* b = imgCharDir.add(i, button(this, arrows[i], {kRight + i * (kButton + 8), kBarTop, kButton, kButtonHeight}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgCharDir_Click(i); });
    }
    imgCharModif = button(this, "edit", {ScreenWidth - 8 - 80, kBarTop, 80, kButtonHeight});
    imgCharModif->setObjectName(QStringLiteral("imgCharModif"));
    connect(imgCharModif, &QAbstractButton::clicked, this, [this] { imgCharModif_Click(); });
}

// ---- Load --------------------------------------------------------------------

void wParamPrinter::Form_Load()
{
    plat::guard(QStringLiteral("wParamPrinter.Form_Load"), [&] {
        // Without a live printer the live column is filled from empty port and settings.
        const EnginePrinterPtr live = livePrinter();
        const SerialFields current = live ? Current(live->Port(), live->Settings()) : Current({}, {});
        for (int i = 0; i < FieldCount; ++i)
            lblComConfig(FieldCount + i)->setText(current[size_t(i)]);
        // Fields and port kind come from the stored printer settings, with the live values handed
        // along.
        showFields(Load(gConfig->PrtSettings(), current));

        for (int i = 0; i < EscapeSequences::Count; ++i) {
            // Working copies of each line's sequence and code, changed later by the model list and
            // the sequence dialog.
            m_sequences[size_t(i)] = gConfig->PrinterInitString(i);
            m_codes[size_t(i)] = gConfig->PrinterInitCode(i);
        }

        // Selecting a model builds the sequences anew from its file.
        for (const QString& model : PrinterModelFile::Models()) {
            lstPrinterName->AddItem(model);
            // The stored model is matched ignoring case; if several names match, the last one
            // stays selected.
            if (model.compare(gConfig->PrinterName(), Qt::CaseInsensitive) == 0)
                lstPrinterName->setListIndex(lstPrinterName->ListCount() - 1);
        }
        // With no match the first model is selected, so imgCharModif finds a model whenever the
        // list is not empty.
        if (lstPrinterName->ListCount() > 0 && lstPrinterName->ListIndex() < 0)
            lstPrinterName->setListIndex(0);

        // Shows the code descriptions once the codes are loaded.
        UpdatePrinterParams();
        // Both pointers start at 1, and their Change handlers paint the first highlight.
        lblCharPointer->setCaption(QStringLiteral("1"));
        lblComPointer->setCaption(QStringLiteral("1"));
        Nationality();
        Global::MiseAEchelle(this);
    });
}

// Shows a set of fields; a kind of NoKind leaves the port ticks and frames as they are.
void wParamPrinter::showFields(const Fields& fields)
{
    lblLptPort->setCaption(fields.lpt);
    for (int i = 0; i < FieldCount; ++i)
        m_serialFields[i]->setCaption(fields.serial[size_t(i)]);
    if (fields.kind != NoKind)
        lblPort_Click(fields.kind);
}

// Reads the fields back; the kind is whichever port tick shows Ticked, or NoKind when none does.
Fields wParamPrinter::shownFields() const
{
    Fields f;
    f.kind = NoKind;
    for (int i = NoPrinter; i <= Com; ++i)
        if (lblPort(i)->text() == Ticked)
            f.kind = i;
    f.lpt = lblLptPort->Caption();
    for (int i = 0; i < FieldCount; ++i)
        f.serial[size_t(i)] = m_serialFields[i]->Caption();
    return f;
}

// The settings string built from what the screen shows, used by the test print, the close question
// and the leave.
QString wParamPrinter::MakeSetting() const
{
    return Make(shownFields());
}

// ---- Port kind and serial fields ----------------------------------------------

void wParamPrinter::lblPort_Click(int index)
{
    // Ticks only the chosen kind, shows its frame and hides the other; with no printer both frames
    // are hidden and the test print is off.
    plat::guard(QStringLiteral("wParamPrinter.lblPort_Click"), [&] {
        for (int i = NoPrinter; i <= Com; ++i)
            lblPort(i)->setText(i == index ? Ticked : QString());
        PicPort(Lpt)->setVisible(index == Lpt);
        PicPort(Com)->setVisible(index == Com);
        cmdPrintTest->setEnabled(index == Lpt || index == Com);
    });
}

// A click on a kind's caption does the same as a click on its tick.
void wParamPrinter::lblBusConfig_Click(int index)
{
    plat::guard(QStringLiteral("wParamPrinter.lblBusConfig_Click"), [&] { lblPort_Click(index); });
}

void wParamPrinter::lblComPointer_Change()
{
    plat::guard(QStringLiteral("wParamPrinter.lblComPointer_Change"), [&] {
        // Positions outside 1 to the field count are ignored and the old highlight stays; position
        // 2 highlights m_serialFields[1], the speed.
        const int position = pointerOf(lblComPointer);
        if (position < 1 || position > m_serialFields.size())
            return;
        for (int i = 0; i < m_serialFields.size(); ++i)
            paintField(m_serialFields[i], i + 1 == position ? SelectedColour : FieldColour);
    });
}

void wParamPrinter::imgComDir_Click(int index)
{
    plat::guard(QStringLiteral("wParamPrinter.imgComDir_Click"), [&] {
        // Moves the serial pointer by one, held within 1 to the field count; the caption change
        // then repaints the highlight.
        const int position = pointerOf(lblComPointer);
        if (index == DirPrevious && position > 1)
            lblComPointer->setCaption(QString::number(position - 1));
        else if (index == DirNext && position < m_serialFields.size())
            lblComPointer->setCaption(QString::number(position + 1));
    });
}

void wParamPrinter::imgComModif_Click(int index)
{
    plat::guard(QStringLiteral("wParamPrinter.imgComModif_Click"), [&] {
        // Port numbers offered for both LPT and COM run up to kLastPortNumber.
        const QString ports = QStringLiteral("*|1|%1").arg(kLastPortNumber);
        if (index == ModifLpt) {
            editWithPicker(lblLptPort, ports);
            return;
        }
        if (index != ModifSerial)
            return;
        // The 1-based pointer minus one gives the field index, so position 1 edits the port and
        // position 5 the stop bits.
        switch (pointerOf(lblComPointer) - 1) {
        case Port:
            editWithPicker(lblComPort, ports);
            break;
        case Speed:
            editWithPicker(lblComSpeed, SerialSpeeds::Picker);
            break;
        case Parity:
            // Parity choices are the three texts that follow ParityFirst; the text at ParityFirst
            // itself is not offered.
            editWithPicker(lblComParity, QStringLiteral("@|%1|%2|%3")
                                             .arg(Config::GetText(TextIds::ParityFirst + 1),
                                                  Config::GetText(TextIds::ParityFirst + 2),
                                                  Config::GetText(TextIds::ParityFirst + 3)));
            break;
        case Bits:
            editWithPicker(lblComBits, QStringLiteral("*|7|8"));
            break;
        case Stop:
            editWithPicker(lblComStop, QStringLiteral("*|1|2"));
            break;
        default:
            break;
        }
    });
}

// Opens the list picker for one field and writes back the choice; with no choice the caption stays
// as it was.
void wParamPrinter::editWithPicker(plat::Label* value, const QString& valuesList)
{
    // Over the port frame, its fields' captions left in sight.
    const QPoint at = value->parentWidget()->mapToGlobal(QPoint(kCurrentLeft, 0));
    if (const auto chosen = dlgListInput::Pick(this, value->Caption(), valuesList, at))
        value->setCaption(*chosen);
}

// ---- Models and sequences -----------------------------------------------------

void wParamPrinter::lstPrinterName_Click()
{
    plat::guard(QStringLiteral("wParamPrinter.lstPrinterName_Click"), [&] {
        // Builds the sequences from the selected model's file and the current codes; the codes
        // themselves stay as they are.
        const PrinterModelFile model(lstPrinterName->Text());
        m_sequences = EscapeSequences::Build(model, m_codes);
        tellProblem(model);
    });
}

// Shows the model file's problem as a critical message; an empty problem shows nothing.
void wParamPrinter::tellProblem(const PrinterModelFile& model)
{
    const QString problem = model.Problem();
    if (!problem.isEmpty())
        Global::Message(problem, MsgStyle::vbCritical);
}

void wParamPrinter::imgChangePrinter_Click()
{
    plat::guard(QStringLiteral("wParamPrinter.imgChangePrinter_Click"), [&] {
        // No model and a single model each get their own message; otherwise the selection moves on
        // and wraps, so index 2 of 3 goes to (2 + 1) % 3 = 0.
        const int count = lstPrinterName->ListCount();
        if (count == 0)
            Global::Message(Config::GetText(30019), MsgStyle::vbCritical);
        else if (count == 1)
            Global::Message(Config::GetText(30020), MsgStyle::vbInformation);
        else
            lstPrinterName->setListIndex((lstPrinterName->ListIndex() + 1) % count);
    });
}

// Each code line shows the description of its code, not the raw sequence.
void wParamPrinter::UpdatePrinterParams()
{
    plat::guard(QStringLiteral("wParamPrinter.UpdatePrinterParams"), [&] {
        for (int i = 0; i < EscapeSequences::Count; ++i)
            lblEscCode(i)->setText(EscapeSequences::Describe(m_codes[size_t(i)]));
    });
}

void wParamPrinter::lblCharPointer_Change()
{
    plat::guard(QStringLiteral("wParamPrinter.lblCharPointer_Change"), [&] {
        // Highlights the line whose index in lblEscCode equals the pointer.
        const int pointer = pointerOf(lblCharPointer);
        for (const auto& [i, code] : lblEscCode)
            paintField(code, i == pointer ? SelectedColour : FieldColour);
    });
}

void wParamPrinter::imgCharDir_Click(int index)
{
    plat::guard(QStringLiteral("wParamPrinter.imgCharDir_Click"), [&] {
        // Keeps the pointer within FirstEditable to LastEditable; a pointer below the range jumps
        // straight to FirstEditable on Next, and Previous does nothing.
        const int pointer = pointerOf(lblCharPointer);
        if (index == DirPrevious && pointer > EscapeSequences::FirstEditable)
            lblCharPointer->setCaption(QString::number(pointer - 1));
        else if (index == DirNext && pointer < EscapeSequences::LastEditable)
            lblCharPointer->setCaption(QString::number(std::max(pointer + 1, EscapeSequences::FirstEditable)));
    });
}

void wParamPrinter::imgCharModif_Click()
{
    plat::guard(QStringLiteral("wParamPrinter.imgCharModif_Click"), [&] {
        // Needs a selected model whose file exists, and a pointer on an editable line, before the
        // dialog opens.
        if (lstPrinterName->ListIndex() < 0) {
            Global::Message(Config::GetText(30019), MsgStyle::vbCritical);
            return;
        }
        const PrinterModelFile model(lstPrinterName->Text());
        if (!model.Exists()) {
            Global::Message(Config::GetText(30021), MsgStyle::vbCritical);
            return;
        }
        const int p = pointerOf(lblCharPointer);
        if (p < EscapeSequences::FirstEditable || p > EscapeSequences::LastEditable)
            return;
        auto* dlg = plat::Forms::GetAs<dlgParamPrinter>(FormNames::dlgParamPrinter);
        if (!dlg)
            return;
        // Tracks the dialog so that a dialog destroyed while it was shown is noticed after Show
        // returns.
        QPointer<plat::Form> guardDlg(dlg);
        dlg->lblLegend->setText(lblEscTitle(p)->text());
        // The dialog offers only the colours and styles the model's file supports for the line's
        // current code, and presets what that code already uses.
        const EscapeSequences::Offer offer = EscapeSequences::OfferFor(model, m_codes[size_t(p)]);
        for (int c = 0; c < PrinterModelFile::ColourCount; ++c)
            dlg->optColor(c)->setEnabled(offer.colours[size_t(c)]);
        dlg->selectColour(offer.colour);
        for (int k = 0; k < PrinterModelFile::StyleCount; ++k) {
            dlg->chkStyle(k)->setEnabled(offer.styles[size_t(k)]);
            dlg->chkStyle(k)->setChecked(offer.checked[size_t(k)]);
        }
        // Shown over this screen; the code below runs once Show returns.
        dlg->Show(true, this);
        if (guardDlg && dlg->Ok()) {
            std::array<bool, PrinterModelFile::StyleCount> checked{};
            for (int k = 0; k < PrinterModelFile::StyleCount; ++k)
                checked[size_t(k)] = dlg->chkStyle(k)->isEnabled() && dlg->chkStyle(k)->isChecked();
            const EscapeSequences::Edited edited = EscapeSequences::Answer(model, dlg->SelectedColour(), checked);
            // The code and the sequence of the edited line are replaced together.
            m_codes[size_t(p)] = edited.code;
            m_sequences[size_t(p)] = edited.sequence;
        }
        plat::Forms::Unload(guardDlg);
        // Skips the refresh when this screen was unloaded while the dialog was up.
        if (!IsUnloaded())
            UpdatePrinterParams();
    });
}

// ---- Test print and leave -------------------------------------------------------

bool wParamPrinter::usable(const QString& settings)
{
    // Settings are usable only when valid and not on the same port as the polling bus; each
    // failure shows its own message.
    if (!IsValid(settings)) {
        Global::Message(Config::GetText(20006), MsgStyle::vbCritical);
        return false;
    }
    wPolling* bus = engine();
    // Without an engine the check against the bus port is skipped.
    if (bus && OnBusDevice(settings, bus->CommBus().CommPort())) {
        // The message's '$' is replaced by the port part of the settings.
        Global::Message(Config::GetText(430132).replace(QLatin1Char('$'), PortPart(settings)), MsgStyle::vbCritical);
        return false;
    }
    return true;
}

void wParamPrinter::cmdPrintTest_Click()
{
    plat::guard(QStringLiteral("wParamPrinter.cmdPrintTest_Click"), [&] {
        const QString settings = MakeSetting();
        // With no port part the test does nothing and shows nothing.
        if (PortPart(settings).isEmpty() || !usable(settings))
            return;
        const EnginePrinterPtr live = livePrinter();
        // A missing live printer raises the object-not-set error for the guard to handle.
        if (!live)
            plat::raise(plat::rt::ObjectVariableNotSet);
        QString error;
        switch (LivePrinter::TestPrint(*live, settings, error)) {
        case LivePrinter::Test::Sent:
            Global::Message(Config::GetText(430102), MsgStyle::vbInformation);
            break;
        case LivePrinter::Test::Failed:
            Global::Message(error, MsgStyle::vbCritical);
            break;
        // A port that could not be opened shows no message here.
        case LivePrinter::Test::NotOpened:
            break;
        }
    });
}

int wParamPrinter::AskForClose()
{
    // Starts at Cancel, so the screen stays unless a later step says otherwise.
    int answer = MsgResult::vbCancel;
    plat::guard(QStringLiteral("wParamPrinter.AskForClose"), [&] {
        // Leaving is refused while no port kind is ticked.
        if (shownFields().kind == NoKind) {
            Global::Message(Config::GetText(30014), MsgStyle::vbCritical);
            return;
        }
        const Choice choice{MakeSetting(), lstPrinterName->Text(), m_codes, m_sequences};
        // When nothing differs from the configuration the answer is No, so the screen leaves
        // without storing or asking.
        if (!choice.Differs(*gConfig)) {
            answer = MsgResult::vbNo;
            return;
        }
        answer = Global::Message(Config::GetText(30010), MsgStyle::vbYesNoCancel | MsgStyle::vbQuestion);
        // Any answer other than Yes or No counts as Cancel.
        if (answer != MsgResult::vbYes && answer != MsgResult::vbNo)
            answer = MsgResult::vbCancel;
    });
    return answer;
}

void wParamPrinter::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wParamPrinter.imgNavig_Click"), [&] {
        if (index != NavigLeave)
            return;
        const int answer = AskForClose();
        // An alarm brought up while the question waited clears this screen away.
        if (answer == MsgResult::vbCancel || IsUnloaded())
            return;
        // On Yes the settings, model, codes and sequences are stored, the configuration is saved
        // if modified, and the live printer is set up with the new settings.
        if (answer == MsgResult::vbYes) {
            const QString settings = MakeSetting();
            // Checked first: the leave stores all of it or nothing.
            if (!usable(settings))
                return;
            Choice{settings, lstPrinterName->Text(), m_codes, m_sequences}.Store(*gConfig);
            if (gConfig->Modified())
                Config::SaveCurrentConfig();
            if (const EnginePrinterPtr live = livePrinter())
                LivePrinter::Configure(*live, settings);
        }
        // Yes and No both end on the main screen.
        ScreenExits::ShowMain(this);
    });
}

void wParamPrinter::imgClose_Click()
{
    plat::guard(QStringLiteral("wParamPrinter.imgClose_Click"), [&] {
        // A Cancel, a failed check or no ticked kind keep this screen loaded, and then nothing
        // more happens here.
        imgNavig_Click(NavigLeave);
        // The menu comes back only when the screen did go.
        if (!IsUnloaded())
            return;
        ScreenExits::ReopenMenu(ScreenExits::ParametersMenu);
    });
}

// Draws the screen parts set up in the constructor.
void wParamPrinter::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
