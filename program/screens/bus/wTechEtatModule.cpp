/*
 * Shows one module's state in a dialog: a lamp row per channel, the horn lamp, and buttons that
 * write the module's registers over the bus through the polling engine. tmrPoll runs readCycle,
 * which reads the channel-state register into each lamp's tag and the horn register into
 * shpKlaxon, retrying on failure and reporting each step on lblCommResult. tmrClign then recolours
 * every lamp from its tag and the blink phase. layOutChannels builds the lamp rows from hidden
 * index-0 templates for mPanel's channels. m_busy keeps cycles from nesting while DoEvents runs,
 * and m_closing, set by the close button, stops a cycle still in progress.
 */
#include "program/screens/bus/wTechEtatModule.h"

#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/ScreenLook.h"
#include "platform/SerialControl.h"
#include "platform/Shape.h"
#include "platform/Theme.h"
#include "program/bus/BusConstants.h"
#include "program/bus/CommFunctions.h"
#include "program/bus/wPolling.h"
#include "program/core/ChannelClass.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/Globals.h"
#include "program/core/PanelClass.h"
#include "program/core/TextIds.h"
#include "program/runtime/LampRows.h"
#include "program/screens/bus/TechCommand.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

namespace {

using namespace ModuleLamps;

using LampRows::copyLabel;
using LampRows::copyShape;
using LampRows::place;
using LampRows::px;

// Dialog size and control measures are in twips; px and place turn them into pixels.
constexpr int kWidth = 11070;
constexpr int kHeight = 6795;
constexpr int kButtonWidth = 645;
constexpr int kButtonHeight = 555;
// The caption beside a button, from the button's top.
constexpr int kCaptionLeft = 810;
constexpr int kCaptionWidth = 1500;
// The frames behind a label and a lamp stand out by this many pixels.
constexpr int kFrameMargin = 3;
// The status line before the first read.
const QString kNoRead(24, QLatin1Char('-'));

// With filled false no fill is passed at all, so the fill argument is ignored.
plat::Shape* shape(QWidget* parent, plat::Shape::Kind kind, const QRect& geometry, unsigned int fill, bool filled,
                   unsigned int border, int borderWidth)
{
    return LampRows::shape(parent, kind, geometry, filled ? std::optional<unsigned int>(fill) : std::nullopt, border,
                           borderWidth);
}

QLabel* text(QWidget* parent, const QRect& geometry, const QFont& font, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    return l;
}

// A value of the module's identity, in a white box.
QLabel* boxed(QWidget* parent, const QRect& geometry)
{
    QLabel* l = text(parent, geometry, plat::Theme::font(10, true), Qt::AlignCenter);
    plat::ScreenLook::paintField(l, plat::ScreenLook::FieldWhite);
    return l;
}

} // namespace

wTechEtatModule::wTechEtatModule() : ModuleLampScreen(FormNames::wTechEtatModule)
{
    setWindowFlags(Qt::Dialog);
    setDialog(true);
    plat::setTag(this, 830000);
    buildControls();
    // Measures a caption in the lamp label template's font; layOutChannels hands it to
    // CentringReturns.
    m_width = [this](const QString& caption) { return QFontMetricsF(lblVoyant(0)->font()).horizontalAdvance(caption); };
}

void wTechEtatModule::buildControls()
{
    setFixedSize(px(kWidth), px(kHeight));
    plat::ScreenParts::state(this, plat::ScreenLook::dialogParts(0));

    // Frames: 0 identity, 1 horn buttons, 2 acknowledge and clear, 3 lamp panel, 4 lamp test.
    // Frame 1 runs from 660 to 2550 twips, frame 4 from 2490 to 3270 and frame 2 from 3210, so
    // frame 4 overlaps each neighbour by 60 twips.
    const QRect frames[] = {{8655, -30, 2355, 660}, {8655, 660, 2355, 1890}, {8655, 3210, 2355, 1950},
                            {75, -30, 8520, 6465}, {8655, 2490, 2355, 780}};
    for (int i = 0; i < 5; ++i) {
        auto* f = frmFrames.add(i, new QFrame(this));
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(place(frames[i]));
    }
    // The lamp test's frame shares its edges with the frames above and below it.
    plat::markOverlap(frmFrames(4));

    // The module's identity.
    lblModType.add(1, boxed(frmFrames(0), place(120, 210, 1290, 315)));
    // The fixed word fits its box at 10 points.
    lblLabels.add(0, text(frmFrames(0), place(1470, 225, 330, 285), plat::Theme::font(10, true), Qt::AlignCenter))
        ->setText(QStringLiteral("No"));
    lblModType.add(0, boxed(frmFrames(0), place(1845, 210, 435, 315)));

    // The commands, each with its caption beside it.
    buildButton(HornOn, frmFrames(1), 165, 6, TextIds::ModuleHornOn, "switch-on");
    buildButton(HornOff, frmFrames(1), 735, 7, TextIds::ModuleHornOff, "switch-off");
    // Horn lamp under the horn buttons, dark grey until the first horn read.
    shpKlaxon = shape(frmFrames(1), plat::Shape::Rectangle, place(225, 1365, 435, 435), DarkGrey, true, 0x000000, 1);
    shpKlaxon->setObjectName(QStringLiteral("shpKlaxon"));
    plat::setTag(lblLabels.add(2, text(frmFrames(1), place(kCaptionLeft, 1290, kCaptionWidth, 585),
                                       plat::Theme::font(10, true), Qt::AlignLeft | Qt::AlignVCenter)),
                 830013);
    buildButton(LampTest, frmFrames(4), 150, 3, TextIds::ModuleLampTest, "active");
    buildButton(AcknowledgeHorn, frmFrames(2), 165, 5, TextIds::ModuleAcknowledgeHorn, "hornstop");
    buildButton(Acknowledge, frmFrames(2), 750, 4, TextIds::ModuleAcknowledge, "acquit");
    buildButton(Clear, frmFrames(2), 1335, 8, TextIds::ModuleClear, "clear");

    // The lamp panel: its outline, the column separator and the hidden
    // templates of a channel row.
    QFrame* lamps = frmFrames(3);
    // Outline only; the lamp panel's frame shows through it.
    shpFond = shape(lamps, plat::Shape::Rectangle, place(60, 150, 8355, 6225), 0xFFFFFF, false, Blue, 3);
    shpFond->setObjectName(QStringLiteral("shpFond"));
    // Height is px(6345) - px(165), so the bottom lands exactly at px(6345) whatever rounding px
    // does.
    LineSep = shape(lamps, plat::Shape::Line, QRect(px(4200), px(165), 2, px(6345) - px(165)), Blue, false, Blue, 2);
    LineSep->setObjectName(QStringLiteral("LineSep"));
    // Index 0 of shpVoyant, lblVoyant, lblNum, shpBkTxt and shpBkLed are hidden templates;
    // layOutChannels loads copies 1 to m_lamps from them.
    shpVoyant.add(0, shape(lamps, plat::Shape::Rectangle, place(390, 330, 435, 255), Yellow, true, 0x000000, 1))->hide();
    QLabel* label = lblVoyant.add(0, text(lamps, place(930, 330, 3195, 375), plat::Theme::font(8), Qt::AlignLeft | Qt::AlignTop));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background: %1; color: black; padding: 0px 2px;").arg(plat::Theme::fromBgr(Amber).name()));
    label->hide();
    lblNum.add(0, text(lamps, place(120, 330, 225, 240), plat::Theme::font(LampRows::NumberPointSize, true), Qt::AlignCenter))
        ->hide();
    // The background templates take the same rectangles as the label and lamp templates;
    // showFramed later sizes them around each copy.
    shpBkTxt.add(0, shape(lamps, plat::Shape::Rectangle, place(930, 330, 3195, 375), LightGrey, true, FrameBorder, 1))->hide();
    shpBkLed.add(0, shape(lamps, plat::Shape::Rectangle, place(390, 330, 435, 255), LightGrey, true, FrameBorder, 1))->hide();

    // The status of the last read. The status text gets room for its
    // longest wording.
    plat::setTag(lblLabels.add(1, text(this, place(1965, 6510, 1035, 210), plat::Theme::font(8, true),
                                       Qt::AlignRight | Qt::AlignVCenter)),
                 830100);
    // Status line of the read cycle, set through status().
    lblCommResult = text(this, place(3210, 6510, 2400, 210), plat::Theme::font(8), Qt::AlignLeft | Qt::AlignVCenter);
    lblCommResult->setObjectName(QStringLiteral("lblCommResult"));
    lblCommResult->setText(kNoRead);

    imgClose = plat::ScreenLook::button(this, "close", place(9120, 5415, 1500, 750));
    imgClose->setObjectName(QStringLiteral("imgClose"));
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });

    // tmrPoll drives readCycle and tmrClign the blink.
    buildTimers(PollIntervalMs, ClignIntervalMs);
}

// Places command button index at x 120 with its caption beside it; clicks on the caption are
// forwarded to the button.
void wTechEtatModule::buildButton(int index, QWidget* frame, int top, int labelIndex, int tag, const char* icon)
{
    auto* b = cmdBoutons.add(index, plat::ScreenLook::button(frame, icon, place(120, top, kButtonWidth, kButtonHeight)));
    connect(b, &QAbstractButton::clicked, this, [this, index] { cmdBoutons_Click(index); });
    QLabel* caption = lblLabels.add(labelIndex, text(frame, place(kCaptionLeft, top, kCaptionWidth, kButtonHeight),
                                                     plat::Theme::font(10, true), Qt::AlignLeft | Qt::AlignVCenter));
    caption->setWordWrap(true);
    plat::setTag(caption, tag);
    plat::forwardClicks(caption, b);
}

// ---- Life cycle -----------------------------------------------------------------

void wTechEtatModule::Form_Load()
{
    plat::guard(QStringLiteral("wTechEtatModule.Form_Load"), [&] {
        Nationality();
        // Each visit starts with no close pending, the closed-port notice not yet given, and every
        // lamp yellow with an empty tag until a read.
        m_closing = false;
        m_portReported = false;
        for (const auto& [i, lamp] : shpVoyant) {
            lamp->setFillColor(Yellow);
            plat::setTag(lamp, QString());
        }
    });
}

// Needs mPanel set, as it is dereferenced. Builds m_lamps rows from the templates, each placed by
// RowOf with the number label's height in twips. The command buttons are enabled at the end.
void wTechEtatModule::layOutChannels()
{
    m_lamps = LampCount(mPanel->ChannelCount());
    const double lineHeight = QFontMetricsF(lblVoyant(0)->font()).height();
    for (int i = 1; i <= m_lamps; ++i) {
        const Row row = RowOf(i, m_lamps, lblNum(0)->height() * plat::kTwipsPerPixel);

        QLabel* label = lblVoyant.load(i, copyLabel);
        label->setGeometry(place(row.label));
        const QString caption = Caption(*gConfig, *mPanel->Channel(qint16(i)));
        // The label is top-aligned, so leading newlines push the wrapped caption down;
        // CentringReturns gives how many centre it in the label's height.
        const int returns = CentringReturns(caption, label->width(), label->height(), m_width, lineHeight);
        label->setText(QString(returns, QLatin1Char('\n')) + caption);
        label->show();

        LampRows::showFramed(label, shpBkTxt.load(i, copyShape), kFrameMargin);

        plat::Shape* lamp = shpVoyant.load(i, copyShape);
        lamp->setGeometry(place(row.lamp));
        lamp->setFillColor(Yellow);
        plat::setTag(lamp, QString());
        lamp->show();
        // Raised above the background frame shown just before.
        lamp->raise();

        LampRows::showFramed(lamp, shpBkLed.load(i, copyShape), kFrameMargin);

        QLabel* number = lblNum.load(i, copyLabel);
        number->move(px(row.number.x()), px(row.number.y()));
        number->setText(QString::number(i));
        number->show();
        number->raise();
    }
    for (const auto& [i, b] : cmdBoutons)
        b->setEnabled(true);
}

// Empty when lamp i has not been loaded.
QString wTechEtatModule::LampTag(int i) const
{
    return shpVoyant.exists(i) ? plat::tagOf(shpVoyant(i)) : QString();
}

// ---- The read cycle ---------------------------------------------------------------

void wTechEtatModule::tmrPoll_Timer()
{
    std::optional<plat::RtError> failed;
    QPointer<wTechEtatModule> self(this);
    plat::trapErrors([&] { readCycle(); }, [&](const plat::RtError& e) { failed = e; });
    if (!failed)
        return;
    // The next tick starts a new cycle.
    if (self)
        m_busy = false;
    plat::reportError(QStringLiteral("wTechEtatModule.tmrPoll_Timer"), *failed);
}

void wTechEtatModule::readCycle()
{
    if (!mPanel)
        return;
    // One word per channel of the module.
    QVector<qint16> words(mPanel->ChannelCount());
    // A close was asked earlier; it is finished here instead of reading.
    if (m_closing) {
        m_busy = false;
        imgClose_Click();
        return;
    }
    // DoEvents inside a cycle can fire the timer again; m_busy makes that nested tick return at
    // once.
    if (m_busy)
        return;
    m_busy = true;
    // The timer's state is saved so the end of the cycle can put it back.
    const bool enabled = tmrPoll->Enabled();
    const QPointer<wTechEtatModule> self(this);

    for (int tries = 0;;) {
        // A command click turns the timer off during DoEvents; the cycle then stops and leaves the
        // click handler to restore it.
        if (!tmrPoll->Enabled()) {
            m_busy = false;
            return;
        }
        status(TextIds::ModuleReading);
        if (read(Bus::RegChannelState, words)) {
            status(TextIds::ModuleReadOk);
            // Lamps beyond the words read get an empty tag.
            for (int i = 1; i <= m_lamps; ++i)
                plat::setTag(shpVoyant(i), i <= words.size() ? QString::number(words[i - 1]) : QString());
            break;
        }
        status(TextIds::ModuleNoReply);
        if (!pauseAfterFailure(self))
            return;
        // tries counts failures modulo Tries. After Tries failures in a row it wraps to 0, the
        // lamps go unknown, and the horn is read next. If Tries were 3, failures would take it to
        // 1, then 2, then 0.
        tries = (tries + 1) % Tries;
        if (tries == 0) {
            lampsUnknown();
            break;
        }
    }

    // Same retry scheme for the horn register, whose value sets shpKlaxon's colour.
    QVector<qint16> horn(1);
    for (int tries = 0;;) {
        status(TextIds::ModuleReading);
        if (read(Bus::RegHorn, horn)) {
            status(TextIds::ModuleReadOk);
            // A good read sets tries to 0, which ends the loop just below.
            tries = 0;
            shpKlaxon->setFillColor(HornColor(horn[0]));
        } else {
            status(TextIds::ModuleNoReply);
            if (!pauseAfterFailure(self))
                return;
            tries = (tries + 1) % Tries;
            if (tries == 0)
                shpKlaxon->setFillColor(Yellow);
        }
        // Reached on success or after Tries failures; the cycle ends with m_busy cleared and the
        // timer put back as found.
        if (tries == 0) {
            m_busy = false;
            tmrPoll->setEnabled(enabled);
            return;
        }
    }
}

// False without an engine.
bool wTechEtatModule::read(int reg, QVector<qint16>& words)
{
    wPolling* const engine = TechCommand::Engine();
    if (!engine)
        return false;
    plat::SerialControl& port = engine->CommBus();
    // Every try fails on a closed port: said once a visit, the lamps show the rest.
    if (!port.PortOpen()) {
        // On a closed port the first read of a visit still goes to LitMots; later ones return
        // false at once until Form_Load clears m_portReported.
        if (m_portReported)
            return false;
        m_portReported = true;
    }
    // The module's number is the bus address, narrowed to a byte.
    return CommFunctions::LitMots(port, quint8(mPanel->Numero()), reg, words);
}

// Repainted at once, because the cycle holds the event loop while it reads.
void wTechEtatModule::status(int textId)
{
    lblCommResult->setText(Config::GetText(textId));
    repaint();
}

// Lets pending events run between tries, then says whether the cycle may go on.
bool wTechEtatModule::pauseAfterFailure(const QPointer<wTechEtatModule>& self)
{
    // Anything can run here, including imgClose_Click or a button click.
    plat::Screen::DoEvents();
    // Unloaded meanwhile from outside (the alarm screen, a logout): nothing
    // of it is touched any more.
    if (!self || IsUnloaded())
        return false;
    // A close was asked: both timers stop and the dialog unloads from here.
    if (m_closing) {
        tmrPoll->setEnabled(false);
        tmrClign->setEnabled(false);
        m_busy = false;
        plat::Forms::Unload(this);
        return false;
    }
    repaint();
    return true;
}

// Lamps go back to yellow with no value until a read succeeds.
void wTechEtatModule::lampsUnknown()
{
    for (int i = 1; i <= m_lamps; ++i) {
        shpVoyant(i)->setFillColor(Yellow);
        plat::setTag(shpVoyant(i), QString());
    }
}

// readCycle stores lamp values as tags; each tick here turns tag and blink phase into the lamp's
// colour.
void wTechEtatModule::tmrClign_Timer()
{
    plat::guard(QStringLiteral("wTechEtatModule.tmrClign_Timer"), [&] {
        if (m_closing)
            return;
        // Advanced once per tick, so every lamp blinks in step.
        m_blink.step();
        for (int i = 1; i <= m_lamps; ++i)
            shpVoyant(i)->setFillColor(LampColor(plat::tagOf(shpVoyant(i)), m_blink));
    });
}

// ---- Commands -------------------------------------------------------------------

void wTechEtatModule::cmdBoutons_Click(int index)
{
    // Polling stops while the write is sent, so a cycle in progress stops at its next try. The
    // timer's earlier state is restored only if the dialog is still loaded. Lamp test writes 1 to
    // the LED-test register. Acknowledge horn, acknowledge and clear write 1, 2 and 3 to the
    // module command register. Horn on and off write 1 and 0 to the horn register.
    const bool enabled = tmrPoll->Enabled();
    tmrPoll->setEnabled(false);
    const QPointer<wTechEtatModule> self(this);
    plat::guard(QStringLiteral("wTechEtatModule.cmdBoutons_Click"), [&] {
        struct Write {
            int reg;
            qint16 value;
        };
        std::optional<Write> w;
        switch (index) {
        case LampTest:
            w = Write{Bus::RegLedTest, 1};
            break;
        case Acknowledge:
            w = Write{Bus::RegModuleCommand, 2};
            break;
        case AcknowledgeHorn:
            w = Write{Bus::RegModuleCommand, 1};
            break;
        case HornOn:
            w = Write{Bus::RegHorn, 1};
            break;
        case HornOff:
            w = Write{Bus::RegHorn, 0};
            break;
        case Clear:
            w = Write{Bus::RegModuleCommand, 3};
            break;
        default:
            break;
        }
        // An unknown index or no panel sends nothing.
        if (!w || !mPanel)
            return;
        wPolling* const engine = TechCommand::Engine();
        if (!engine)
            return;
        TechCommand::Send(*engine, TechCommand::Write(*engine, mPanel->Numero(), w->reg, w->value));
    });
    if (self && !IsUnloaded())
        tmrPoll->setEnabled(enabled);
}

// Stops both timers before unloading.
void wTechEtatModule::imgClose_Click()
{
    plat::guard(QStringLiteral("wTechEtatModule.imgClose_Click"), [&] {
        tmrClign->setEnabled(false);
        tmrPoll->setEnabled(false);
        // m_closing tells a cycle still inside DoEvents, and any later tick, to stop.
        m_closing = true;
        plat::Forms::Unload(this);
    });
}

// Draws the dialog parts set up with ScreenParts::state in buildControls.
void wTechEtatModule::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
