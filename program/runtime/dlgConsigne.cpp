/*
 * Shows one alarm's line and its operating instruction in a fixed-size frameless dialog, a single
 * instance fetched by form name. Open fills both labels through setAlarm and setConsigne before
 * showing it. InstructionText turns an instruction number into the text to show, falling back to a
 * stock text when the configured one is blank. The close button and the Escape key both end in
 * Forms::Unload; Escape goes through the hidden cmdClose. Painting is left to ScreenParts, which
 * draws the band and frame set up in the constructor.
 */
#include "program/runtime/dlgConsigne.h"

#include "platform/Captions.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/ScreenParts.h"
#include "platform/Theme.h"
#include "platform/Values.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/Globals.h"
#include "program/runtime/RuntimeLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 520;
constexpr int kMargin = 16;
constexpr int kBand = 8;

// Normalises line ends by replacing \r\n first and then any lone \r, so "a\r\nb\rc" becomes
// "a\nb\nc". In the other order each \r\n would turn into two breaks.
QString withBreaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

dlgConsigne::dlgConsigne() : plat::Form(FormNames::dlgConsigne)
{
    setFixedSize(kWidth, kHeight);
    // A band on top and a frame, as the program's other dialogs have.
    plat::ScreenParts::state(this, {plat::Theme::window(), {{0, kBand, plat::Theme::accent()}}, 2,
                                    plat::Theme::buttonBorder()});
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setDialog(true);

    lblAlarm = new QLabel(this);
    lblAlarm->setObjectName(QStringLiteral("lblAlarm"));
    lblAlarm->setFont(plat::Theme::fixedFont(11, true));
    // The alarm line sits just under the top band, at y = 8 + 16 = 24, and spans the width less
    // both margins: 760 - 32 = 728.
    lblAlarm->setGeometry(kMargin, kBand + kMargin, kWidth - 2 * kMargin, 36);
    lblAlarm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    plat::markValue(lblAlarm);

    scrConsigne = new QScrollArea(this);
    scrConsigne->setObjectName(QStringLiteral("scrConsigne"));
    // The instruction area starts at y 68 and is 520 - 68 - 96 = 356 high, which leaves room below
    // it for the close button at y 440.
    scrConsigne->setGeometry(kMargin, 68, kWidth - 2 * kMargin, kHeight - 68 - 96);
    scrConsigne->setWidgetResizable(true);
    scrConsigne->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent: setWidget below hands it to the scroll area, which resizes it to
    // the viewport. With wrapping on and the horizontal bar off, long lines wrap instead of
    // scrolling sideways.
    lblConsigne = new QLabel;
    lblConsigne->setObjectName(QStringLiteral("lblConsigne"));
    plat::markValue(lblConsigne);
    lblConsigne->setFont(plat::Theme::fixedFont(12));
    lblConsigne->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblConsigne->setWordWrap(true);
    // Plain text keeps markup-like characters in an instruction from being read as rich text.
    lblConsigne->setTextFormat(Qt::PlainText);
    lblConsigne->setMargin(8);
    lblConsigne->setAutoFillBackground(true);
    scrConsigne->setWidget(lblConsigne);

    imgClose = RuntimeLook::button(this, "imgClose", "cancel", {kWidth - kMargin - 200, kHeight - 80, 72, 64});
    connect(imgClose, &QAbstractButton::clicked, this, [this] { imgClose_Click(); });

    lblLabels = new QLabel(this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    lblLabels->setFont(plat::Theme::font(14, true));
    lblLabels->setGeometry(kWidth - kMargin - 120, kHeight - 80, 120, 64);
    lblLabels->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    plat::setTag(lblLabels, 51042);

    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Never shown; it exists so that keyPressEvent can send Escape through the same click path as
    // a button.
    cmdClose->hide();
    connect(cmdClose, &QAbstractButton::clicked, this, [this] { cmdClose_Click(); });
}

QString dlgConsigne::InstructionText(int n)
{
    // NUL characters in the stored instruction become spaces before trimming, so a text padded
    // only with NULs counts as blank and gets the stock text.
    const QString text = plat::Trim(QString(gConfig->Consigne(n)).replace(QChar(0), QLatin1Char(' ')));
    return text.isEmpty() ? Config::GetText(710021) : text;
}

void dlgConsigne::Open(QWidget* owner, const QString& alarm, const QString& consigne)
{
    // If the form can't be obtained, nothing is shown and no message is given.
    auto* dlg = plat::Forms::GetAs<dlgConsigne>(FormNames::dlgConsigne);
    if (!dlg)
        return;
    dlg->setAlarm(alarm);
    dlg->setConsigne(consigne);
    // Both labels are filled before Show, so the dialog never appears with the previous alarm's
    // text.
    dlg->Show(true, owner);
}

void dlgConsigne::setAlarm(const QString& line)
{
    lblAlarm->setText(withBreaks(line));
}

void dlgConsigne::setConsigne(const QString& text)
{
    lblConsigne->setText(withBreaks(text));
}

void dlgConsigne::Form_Load()
{
    plat::guard(QStringLiteral("dlgConsigne.Form_Load"), [&] { Nationality(); });
}

void dlgConsigne::imgClose_Click()
{
    plat::guard(QStringLiteral("dlgConsigne.imgClose_Click"), [&] { plat::Forms::Unload(this); });
}

void dlgConsigne::cmdClose_Click()
{
    plat::guard(QStringLiteral("dlgConsigne.cmdClose_Click"), [&] { plat::Forms::Unload(this); });
}

void dlgConsigne::keyPressEvent(QKeyEvent* event)
{
    // Escape clicks the hidden cmdClose, so it unloads the dialog through the same guarded path as
    // the close button. Other keys go to the base form.
    if (event->key() == Qt::Key_Escape) {
        cmdClose->click();
        return;
    }
    plat::Form::keyPressEvent(event);
}

void dlgConsigne::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
