/*
 * Shows the remote channels of one panel as rows of caption, lamp and number in two columns, and
 * switches the selected channel on or off. buildControls makes one hidden template of each row
 * part, and layOutChannels loads a copy of each template for every channel. Form_Load measures the
 * focus frame's offset from the lamp template, and lblVoyant_Click reuses that offset to put the
 * frame round a clicked row. tmrPoll recolours the lamps from the channel states. ImgTcmde_Click
 * hands a command to the polling engine and then waits in a nested event loop until it is settled.
 * Closing stops both timers before the form unloads.
 */
#include "program/runtime/wTeleCmde.h"

#include "program/runtime/LampRows.h"
#include "program/runtime/RuntimeLook.h"
#include "program/runtime/dlgConsigne.h"

#include "program/bus/CommFunctions.h"
#include "program/bus/wPolling.h"
#include "program/core/ChannelClass.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/PanelClass.h"
#include "program/core/dlgMessage.h"
#include "program/core/TextIds.h"

#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/NestedLoop.h"
#include "platform/RtError.h"
#include "platform/Screen.h"
#include "platform/ScreenParts.h"
#include "platform/Shape.h"
#include "platform/Theme.h"
#include "platform/Values.h"

#include <QEventLoop>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

using LampRows::copyLabel;
using LampRows::copyShape;
using LampRows::place;
using LampRows::px;
using LampRows::shape;

// Form size in the same units as every other place and px argument, which px converts to pixels.
constexpr int kWidth = 11040;
constexpr int kHeight = 6435;

// The channel rows: text, lamp and number of the left and right columns,
// rows 990 twips apart.
constexpr int kTextLeft[] = {930, 4890};
// Index 0 is the left column and index 1 the right. A right-column number sits at 8130, past its
// text (4890 + 3195 = 8085), while a left-column number sits at the far left, before its lamp.
constexpr int kLampLeft[] = {390, 4350};
constexpr int kNumberLeft[] = {120, 8130};
// Row r's text top is kTextTop + r * kRowStep. The sixth row (r = 5) starts at 330 + 4950 = 5280
// and ends at 6135, inside shpFond, which reaches 105 + 6225 = 6330.
constexpr int kTextTop = 330;
constexpr int kRowStep = 990;
constexpr int kTextWidth = 3195;
constexpr int kTextHeight = 855;
constexpr int kLampHeight = 435;
// Channels 1 to 6 fill the left column and 7 onward the right one.
constexpr int kRowsPerColumn = 6;
// The frames behind a text and a lamp stand out by this many pixels.
constexpr int kFrameMargin = 3;
// How often the wait for a command looks at it again.
constexpr int kWaitCheckMs = 20;

// Fill and border colours handed to shape as they are; only kTextBack goes through
// plat::Theme::fromBgr, because it ends up in a style sheet.
constexpr unsigned int kFond = 0xFFFF00;
constexpr unsigned int kFondBorder = 0xFF6600;
constexpr unsigned int kFocus = 0x00C000;
constexpr unsigned int kTextBack = 0x00CCFF;
constexpr unsigned int kBack = 0xE3E3E3;
constexpr unsigned int kBackBorder = 0xA0A0A0;

// Builds a bare label with the given geometry, theme font and alignment; the parent widget owns
// it.
QLabel* label(QWidget* parent, const QRect& geometry, int pointSize, bool bold, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setFont(plat::Theme::font(pointSize, bold));
    l->setAlignment(align);
    return l;
}

// A boxed value: number, model, selected channel.
QLabel* boxed(QWidget* parent, const QRect& geometry)
{
    // Built on label, with a white box and the theme's button border added through a style sheet.
    QLabel* l = label(parent, geometry, 10, true, Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1;").arg(plat::Theme::buttonBorder().name()));
    return l;
}

} // namespace

// A frameless modal dialog. The metric lambdas measure with the form's current font each time they
// are called, so captions are centred in the font actually shown; they capture this and are only
// valid while the form lives.
wTeleCmde::wTeleCmde() : ModuleLampScreen(FormNames::wTeleCmde)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setDialog(true);
    buildControls();
    m_metrics.width = [this](const QString& text) { return QFontMetricsF(font()).horizontalAdvance(text); };
    m_metrics.lineHeight = [this] { return QFontMetricsF(font()).height(); };
}

// Every control is made here. The channel rows are not: they need the panel and are copied from
// the hidden templates by layOutChannels.
void wTeleCmde::buildControls()
{
    setFixedSize(px(kWidth), px(kHeight));
    plat::ScreenParts::state(this, {plat::Theme::window(), {}, 2, plat::Theme::buttonBorder()});

    // The background panel behind both channel columns.
    shpFond = shape(this, plat::Shape::Rectangle, place(90, 105, 8355, 6225), kFond, kFondBorder, 3);
    shpFond->setObjectName(QStringLiteral("shpFond"));
    // The vertical separator at 4215, between the left text's end (930 + 3195 = 4125) and the
    // right lamps (4350). Its height is a difference of converted values, so the line ends exactly
    // where px(6315) lands, whatever the rounding.
    LineSep = shape(this, plat::Shape::Line, QRect(px(4215), px(135), 2, px(6315) - px(135)), std::nullopt, kFondBorder, 2);
    LineSep->setObjectName(QStringLiteral("LineSep"));

    // Three frames down the right side: the number box, the selected-channel box, and the command
    // buttons with their captions.
    const QRect frames[] = {place(8580, 30, 2355, 660), place(8595, 720, 2355, 630), place(8595, 1455, 2355, 4035)};
    for (int i = 0; i < 3; ++i) {
        auto* f = frmFrames.add(i, new QFrame(this));
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(frames[i]);
    }
    lblLabels.add(0, label(frmFrames(0), place(1470, 225, 360, 255), 9, true, Qt::AlignCenter))->setText(QStringLiteral("No"));
    lblModType.add(0, boxed(frmFrames(0), place(1845, 210, 435, 315)));
    lblModType.add(1, boxed(frmFrames(0), place(120, 210, 1290, 315)));
    plat::setTag(lblLabels.add(1, label(frmFrames(1), place(120, 225, 1680, 255), 9, true, Qt::AlignRight | Qt::AlignVCenter)),
                 220010);
    // SelectedChannel parses this box's text, so the text is the only record of which channel is
    // selected.
    lblChnlNo = boxed(frmFrames(1), place(1845, 210, 435, 315));
    lblChnlNo->setObjectName(QStringLiteral("lblChnlNo"));

    // The buttons, each with its caption beside it.
    struct Command {
        int index;
        int top;
        const char* icon;
        int tag;
    };
    // The On entry's caption goes to lblLabels index 2 and Off's to index 3; the button index
    // later tells ImgTcmde_Click which way to switch.
    const Command commands[] = {{On, 510, "switch-on", TextIds::RemoteSwitchOn}, {Off, 1680, "switch-off", TextIds::RemoteSwitchOff}};
    for (const Command& c : commands) {
        auto* b = ImgTcmde.add(c.index, RuntimeLook::button(frmFrames(2), nullptr, c.icon, place(210, c.top, 750, 750)));
        // Copied into a local so that the lambda captures the value and not the loop variable.
        const int index = c.index;
        connect(b, &QAbstractButton::clicked, this, [this, index] { ImgTcmde_Click(index); });
        QLabel* caption = lblLabels.add(c.index == On ? 2 : 3,
                                        label(frmFrames(2), place(1035, c.top, 1260, 750), 10, true, Qt::AlignLeft | Qt::AlignVCenter));
        plat::setTag(caption, c.tag);
        // A click on the caption acts as a click on its button.
        plat::forwardClicks(caption, b);
    }
    imgConsigne = RuntimeLook::button(frmFrames(2), "imgConsigne", "consigne", place(210, 2850, 750, 750));
    connect(imgConsigne, &QAbstractButton::clicked, this, [this] { imgConsigne_Click(); });
    QLabel* instruction = lblLabels.add(4, label(frmFrames(2), place(1035, 2850, 1260, 750), 10, true, Qt::AlignLeft | Qt::AlignVCenter));
    instruction->setWordWrap(true);
    plat::setTag(instruction, 220022);
    plat::forwardClicks(instruction, imgConsigne);

    imgClose = RuntimeLook::button(this, "imgClose", "cancel", place(9030, 5595, 1500, 750));
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });

    // The templates of a channel row, hidden; the rows are copies of them.
    auto* text = lblVoyant.add(0, label(this, place(kTextLeft[0], kTextTop, 3075, kTextHeight), 8, false,
                                        Qt::AlignLeft | Qt::AlignTop));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; padding: 1px;")
                            .arg(plat::Theme::fromBgr(kTextBack).name()));
    text->hide();
    // The lamp template starts in the off colour; tmrPoll recolours each copy from its channel's
    // state.
    shpVoyant.add(0, shape(this, plat::Shape::Square, place(390, 540, 435, kLampHeight), RemoteChannels::LampOff, 0x000000, 1))
        ->hide();
    shpBkTxt.add(0, shape(this, plat::Shape::Rectangle, place(kTextLeft[0], kTextTop, 3075, kTextHeight), kBack, kBackBorder, 1))
        ->hide();
    shpBkLed.add(0, shape(this, plat::Shape::Rectangle, place(390, 540, 435, kLampHeight), kBack, kBackBorder, 1))->hide();
    lblNum.add(0, label(this, place(120, 637, 225, 240), LampRows::NumberPointSize, true, Qt::AlignCenter))->hide();

    // The selection frame lies at this offset from a lamp.
    shpFocus = shape(this, plat::Shape::Rectangle, place(390 - 75, 540 - 285, 3870, 1020), std::nullopt, kFocus, 2);
    shpFocus->setObjectName(QStringLiteral("shpFocus"));
    // The focus ring goes round a row, over its controls.
    plat::markOverlap(shpFocus);
    shpFocus->hide();

    // Both timers are created here; wTeleCmdes enables them while the dialog is shown.
    buildTimers(PollIntervalMs, ClignIntervalMs);
}

void wTeleCmde::Form_Load()
{
    plat::guard(QStringLiteral("wTeleCmde.Form_Load"), [&] {
        // The offset is measured in pixels from the placed widgets, not recomputed from the place
        // values, so later moves match the real layout. It must be taken before any
        // lblVoyant_Click.
        mFocusDX = shpFocus->x() - shpVoyant(0)->x();
        mFocusDY = shpFocus->y() - shpVoyant(0)->y();
        Nationality();
    });
}

void wTeleCmde::layOutChannels()
{
    for (int i = 1; i <= RemoteChannels::Channels; ++i) {
        // Channel i = 7 gives column 1, row (7 - 1) % 6 = 0, the top of the right column.
        const int column = i > kRowsPerColumn ? 1 : 0;
        const int row = (i - 1) % kRowsPerColumn;

        // Loading index i copies template 0 with copyLabel; templates at index 0 stay hidden.
        QLabel* text = lblVoyant.load(i, copyLabel);
        text->setGeometry(place(kTextLeft[column], kTextTop + row * kRowStep, kTextWidth, kTextHeight));
        // Requires mPanel to be set and to have channel i.
        const QString caption = RemoteChannels::Caption(*gConfig, *mPanel->Channel(qint16(i)));
        // The label aligns to the top, so leading line feeds push the wrapped caption down towards
        // the vertical middle of the box.
        const int feeds = RemoteChannels::CentringLineFeeds(caption, text->width(), text->height(), m_metrics);
        text->setText(QString(feeds, QLatin1Char('\n')) + caption);
        text->show();
        plat::onClick(text, [this, i] { lblVoyant_Click(i); });

        LampRows::showFramed(text, shpBkTxt.load(i, copyShape), kFrameMargin);

        plat::Shape* lamp = shpVoyant.load(i, copyShape);
        const int lampHeight = px(kLampHeight);
        // The lamp is centred vertically on its text: (text height - lamp height) / 2, about (855
        // - 435) / 2 = 210 before conversion.
        lamp->setGeometry(px(kLampLeft[column]), text->y() + (text->height() - lampHeight) / 2, lamp->width(),
                          lampHeight);
        lamp->show();
        lamp->raise();

        LampRows::showFramed(lamp, shpBkLed.load(i, copyShape), kFrameMargin);

        QLabel* number = lblNum.load(i, copyLabel);
        number->move(px(kNumberLeft[column]), text->y() + (text->height() - number->height()) / 2);
        number->setText(QString::number(i));
        number->show();
        number->raise();
    }
    // Raised after all rows are loaded so the selection frame draws above every copy made in this
    // call.
    shpFocus->raise();
}

int wTeleCmde::SelectedChannel() const
{
    return int(plat::Val(lblChnlNo->text()));
}

// Returns 0 after telling the user when no channel is selected. Without a panel it raises a
// runtime error instead, so callers run it inside plat::guard.
int wTeleCmde::channelOrTold() const
{
    const int channel = SelectedChannel();
    if (channel == 0) {
        Global::Message(Config::GetText(220100), MsgStyle::vbCritical);
        return 0;
    }
    if (!mPanel)
        plat::raise(plat::rt::ObjectVariableNotSet);
    return channel;
}

void wTeleCmde::tmrPoll_Timer()
{
    plat::guard(QStringLiteral("wTeleCmde.tmrPoll_Timer"), [&] {
        // Ticks can come before a panel is set; they then do nothing.
        if (!mPanel)
            return;
        // Each loaded lamp takes the colour that LampColor gives for the state of the channel with
        // the same index, with LampOff as its fallback.
        for (const auto& [index, lamp] : shpVoyant)
            lamp->setFillColor(LampRows::LampColor(mPanel->Channel(qint16(index))->State(), RemoteChannels::LampOff));
    });
}

void wTeleCmde::tmrClign_Timer()
{
    // Does nothing beyond running an empty body in the guard.
    plat::guard(QStringLiteral("wTeleCmde.tmrClign_Timer"), [] {});
}

void wTeleCmde::lblVoyant_Click(int index)
{
    plat::guard(QStringLiteral("wTeleCmde.lblVoyant_Click"), [&] {
        // Writing the number into lblChnlNo is what selects the channel for the command buttons.
        lblChnlNo->setText(QString::number(index));
        shpFocus->move(shpVoyant(index)->x() + mFocusDX, shpVoyant(index)->y() + mFocusDY);
        shpFocus->show();
    });
}

void wTeleCmde::ImgTcmde_Click(int index)
{
    plat::guard(QStringLiteral("wTeleCmde.ImgTcmde_Click"), [&] {
        // GetAs may load the engine form; a null result, once the program ends, drops the click.
        auto* engine = plat::Forms::GetAs<wPolling>(FormNames::wPolling);
        if (!engine)
            return;
        // Polling first: nothing would send the command.
        if (!engine->Run()) {
            Global::Message(Config::GetText(220101), MsgStyle::vbCritical);
            return;
        }
        // Checked after polling, so with polling stopped the user gets the polling message and not
        // the no-channel one.
        const int channel = channelOrTold();
        if (channel == 0)
            return;
        // index == On picks switch-on; Off gives false.
        const CommandPtr cmd = RemoteChannels::Command(mPanel->Numero(), channel, index == On);
        plat::Screen::setMousePointer(plat::Screen::vbArrowHourglass);
        // The queue drops a command equal to one it holds.
        engine->SendCommand(cmd);
        waitFor(*cmd);
    });
    // Outside the guard, so the pointer is reset after every early return of the body as well as
    // after the wait.
    plat::Screen::setMousePointer(plat::Screen::vbDefault);
}

void wTeleCmde::waitFor(const CommandClass& cmd)
{
    // Only a command that failed once is waited for, until it succeeds or is
    // given up; polling stopped, the engine gone or the deadline passed end
    // the wait too, so the screen never waits on a command nobody will send.
    QPointer<wPolling> engine = qobject_cast<wPolling*>(plat::Forms::Find(FormNames::wPolling));
    // Start time, elapsed time and deadline all come from this one clock.
    plat::Clock& clock = CommFunctions::clock();
    const qint64 start = clock.nowMs();
    // The deadline depends on the bus settings; without an engine an empty string is passed.
    const qint64 deadline = RemoteChannels::WaitDeadlineMs(engine ? engine->CommBus().Settings() : QString());
    // The screen closed under the wait (an alarm, a logout) ends it too:
    // nobody watches it any more.
    auto keepWaiting = [&] {
        // Polling only counts as running while the engine form is loaded, its engine is not
        // closing and Run reports true.
        const bool polling = engine && !engine->IsUnloaded() && !engine->engine().Closing() && engine->Run();
        return !IsUnloaded() && RemoteChannels::KeepWaiting(cmd, polling, clock.nowMs() - start, deadline);
    };
    // Pending events are processed once before the first check, so a command already settled never
    // opens a loop.
    plat::Screen::DoEvents();
    if (!keepWaiting())
        return;
    QEventLoop loop;
    QTimer check;
    check.setInterval(kWaitCheckMs);
    // The timer checks every kWaitCheckMs and ends the loop once keepWaiting is false, such as
    // when the deadline passes.
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (!keepWaiting())
            loop.quit();
    });
    // These signals end the loop at once rather than at the next timer check. The loop is their
    // context object, so the connections go when the loop is destroyed.
    if (engine) {
        connect(engine, &plat::Form::unloaded, &loop, &QEventLoop::quit);
        connect(&engine->engine(), &PollingEngine::PollingStopped, &loop, &QEventLoop::quit);
    }
    connect(this, &plat::Form::unloaded, &loop, &QEventLoop::quit);
    check.start();
    // Held for the whole time loop.exec runs.
    const plat::NestedLoop waiting;
    loop.exec();
}

void wTeleCmde::imgConsigne_Click()
{
    plat::guard(QStringLiteral("wTeleCmde.imgConsigne_Click"), [&] {
        const int channel = channelOrTold();
        if (channel == 0)
            return;
        // A help number of 0 means the channel has no instruction to show.
        const int help = mPanel->Channel(qint16(channel))->HelpNum();
        if (help == 0) {
            Global::Message(Config::GetText(710021), MsgStyle::vbCritical);
            return;
        }
        dlgConsigne::Open(this, QString(), dlgConsigne::InstructionText(help));
    });
}

void wTeleCmde::imgClose_Click()
{
    plat::guard(QStringLiteral("wTeleCmde.imgClose_Click"), [&] {
        // Both timers stop before the unload, so no tick reaches a form that is closing.
        tmrClign->setEnabled(false);
        tmrPoll->setEnabled(false);
        plat::Forms::Unload(this);
    });
}

void wTeleCmde::paintEvent(QPaintEvent*)
{
    // Paints the parts stated in buildControls.
    plat::ScreenParts::paint(this);
}
