/*
 * A message box form: a text, one of five icons, a coloured top band and up to three buttons, all
 * chosen by a style number. The buttons come from its low three bits, the icon from the bits at 16
 * and the default from the bits at 256. setButtons places the buttons and keeps each one's result
 * in its Tag. setMessage sets the text, and the text box's change signal then sizes the form to it
 * and moves the button row. A button, Enter, Escape or a window close sets m_result and then
 * either hides the form or unloads it. MessageBoxCode counts how deeply message box code is
 * running.
 */
#include "program/core/dlgMessage.h"

#include "platform/Captions.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Icons.h"
#include "platform/ScreenParts.h"
#include "platform/Theme.h"
#include "program/core/Config.h"
#include "program/core/Global.h"
#include "program/core/Globals.h"
#include "program/core/TextIds.h"
#include "program/core/FormNames.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextEdit>

namespace MessageBoxCode {

namespace {
// The nesting count: each live Scope adds one, and Outside sets it to zero for its lifetime.
int g_depth = 0;
}

bool running()
{
    return g_depth > 0;
}

Scope::Scope()
{
    ++g_depth;
}

Scope::~Scope()
{
    --g_depth;
}

// With a count of 2, Outside saves 2 and sets 0; a Scope inside brings it to 1 and back to 0, and
// the destructor restores 2.
Outside::Outside() : m_saved(g_depth)
{
    g_depth = 0;
}

Outside::~Outside()
{
    g_depth = m_saved;
}

} // namespace MessageBoxCode

namespace {

struct ButtonDef {
    int textId;
    int result;
    const char* plain;  // the caption while no database is open to give the text
};

// Each result's caption text. A box that tells why the database did not open
// must not look its button up in that database.
const ButtonDef kOk{TextIds::Ok, MsgResult::vbOK, "OK"};
// Each entry's result is the value m_result takes when its button is pressed.
const ButtonDef kCancel{TextIds::Cancel, MsgResult::vbCancel, "Cancel"};
const ButtonDef kAbort{TextIds::Abort, MsgResult::vbAbort, "Abort"};
const ButtonDef kRetry{TextIds::Retry, MsgResult::vbRetry, "Retry"};
const ButtonDef kIgnore{TextIds::Ignore, MsgResult::vbIgnore, "Ignore"};
const ButtonDef kYes{TextIds::Yes, MsgResult::vbYes, "Yes"};
const ButtonDef kNo{TextIds::No, MsgResult::vbNo, "No"};

// The buttons of a set, left to right. A set the convention does not define
// (5 to 7) gets OK, so that no box is ever left without a button.
std::vector<ButtonDef> buttonSet(int set)
{
    // The position in the returned list is the cmdButton index that a button takes, and the
    // default bits count from it.
    switch (set) {
    case 1: return {kOk, kCancel};
    case 2: return {kAbort, kRetry, kIgnore};
    case 3: return {kYes, kNo, kCancel};
    case 4: return {kYes, kNo};
    default: return {kOk};
    }
}

QString captionOfResult(int result)
{
    // Without an open database the built-in English caption is used; a result with no entry gets
    // text 0 from the database, or an empty caption.
    for (const ButtonDef& d : {kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo})
        if (d.result == result)
            return gDatabase ? Config::GetText(d.textId) : QString::fromLatin1(d.plain);
    return gDatabase ? Config::GetText(0) : QString();
}

// Indexed by the icon value 0 to 4, which is also the imgIcon index.
const char* const kIconNames[] = {"message", "critical", "question", "exclamation", "information"};

QColor iconColour(int value)
{
    // The band colour for each icon: the critical icon (1) and the exclamation icon (3) have fixed
    // colours of their own.
    switch (value) {
    case 0: return plat::Theme::buttonBorder();
    case 1: return QColor(0xC6, 0x28, 0x28);
    case 3: return QColor(0xF2, 0xA9, 0x00);
    default: return plat::Theme::accent();
    }
}

QPixmap iconPixmap(int index, qreal ratio)
{
    QSvgRenderer svg(plat::Icons::svg(QString::fromLatin1(kIconNames[index])));
    // Drawn at device resolution: with a ratio of 2 the pixmap is twice kIconSize per side, and
    // setting the ratio makes it show at kIconSize. An SVG that does not load leaves the pixmap
    // transparent.
    const int side = qRound(dlgMessage::kIconSize * ratio);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, side, side));
    }
    pm.setDevicePixelRatio(ratio);
    return pm;
}

// The text box shows line breaks however the text writes them.
QString displayText(QString text)
{
    // CR LF pairs must go first: "a\r\nb" becomes "a\nb", whereas replacing lone CRs first would
    // give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The text column starts right of the icon with a 20 pixel gap, below the band, and runs to the
// right margin.
constexpr int kTextLeft = dlgMessage::kMargin + dlgMessage::kIconSize + 20;
constexpr int kTextTop = dlgMessage::kBand + dlgMessage::kMargin;
constexpr int kTextWidth = dlgMessage::kWidth - kTextLeft - dlgMessage::kMargin;
constexpr int kTextBelow = 28;  // between the text and the buttons
constexpr int kDocMargin = 2;

} // namespace

dlgMessage::dlgMessage() : plat::Form(FormNames::dlgMessage)
{
    // No close box: the box is left through one of its buttons.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setDialog(true);
    // The background is painted by paintEvent through ScreenParts, not by the style.
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);
    stateParts();

    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setFocusPolicy(Qt::NoFocus);
    txtMessage->setTextInteractionFlags(Qt::NoTextInteraction);
    txtMessage->setFrameStyle(QFrame::NoFrame);
    txtMessage->setFont(plat::Theme::font(kTextFontPt));
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setLineWrapMode(QTextEdit::WidgetWidth);
    txtMessage->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtMessage->document()->setDocumentMargin(kDocMargin);
    txtMessage->viewport()->setAutoFillBackground(false);
    txtMessage->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; color: %1; }"
                                             "QScrollBar:vertical { width: 24px; }")
                                  .arg(plat::Theme::text().name()));

    const QFontMetrics fm(txtMessage->font());
    // The text box's smallest height: kDesignLines lines plus the document margin above and below.
    // sizeToText never goes below it.
    m_designTextHeight = kDesignLines * fm.lineSpacing() + 2 * kDocMargin;
    txtMessage->setGeometry(kTextLeft, kTextTop, kTextWidth, m_designTextHeight);
    connect(txtMessage, &QTextEdit::textChanged, this, [this] { txtMessage_Change(); });

    // Falls back to a ratio of 1 when no application object exists.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // All five icons sit in the same place; only one is ever visible, icon 0 at first.
    for (int i = 0; i < 5; ++i) {
        auto* icon = imgIcon.add(i, new QLabel(this));
        icon->setPixmap(iconPixmap(i, ratio));
        icon->setGeometry(kMargin, kTextTop, kIconSize, kIconSize);
        icon->setVisible(i == 0);
    }

    const QString face = plat::Theme::buttonFace().name();
    const QString border = plat::Theme::buttonBorder().name();
    const QString pressed = plat::Theme::buttonPressed().name();
    const QString accent = plat::Theme::accent().name();
    const QString accentDark = plat::Theme::accent().darker(130).name();
    const QString ink = plat::Theme::text().name();
    const QString sheet = QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 2px solid %3; border-radius: 10px; padding: 4px 12px; }"
        "QPushButton:pressed { background: %4; }"
        "QPushButton:default { background: %5; color: white; border-color: %6; }"
        "QPushButton:default:pressed { background: %6; }"
        "QPushButton:focus { outline: none; }")
        .arg(face, ink, border, pressed, accent, accentDark);
    for (int i = 0; i < 3; ++i) {
        auto* b = cmdButton.add(i, new QPushButton(this));
        b->setFont(plat::Theme::font(kButtonFontPt, true));
        b->setStyleSheet(sheet);
        // Without auto-default, a button taking the focus does not become the default, so the one
        // that setButtons marks keeps the default look.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->resize(kButtonWidth, kButtonHeight);
        // Hidden until setButtons decides which buttons the box has.
        b->setVisible(false);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
    }

    // The button row goes below the taller of the text and the icon; setButtons sets each button's
    // left edge.
    const int rowTop = kTextTop + qMax(m_designTextHeight, kIconSize) + kTextBelow;
    for (int i = 0; i < 3; ++i)
        cmdButton(i)->move(0, rowTop);
    resize(kWidth, rowTop + kButtonHeight + kMargin);
}

void dlgMessage::Form_Load()
{
    MessageBoxCode::Scope code;
    plat::guard(QStringLiteral("dlgMessage.Form_Load"), [&] {
        m_designWidth = width();
        m_designHeight = height();
        // -1 means that no answer has been given yet.
        m_result = -1;
        m_doUnload = false;
    });
}

void dlgMessage::Form_Activate()
{
    MessageBoxCode::Scope code;
    plat::guard(QStringLiteral("dlgMessage.Form_Activate"), [&] {
        // The default button takes the focus, so Enter and Space start there.
        const int d = defaultIndex();
        if (d >= 0)
            cmdButton(d)->setFocus(Qt::ActiveWindowFocusReason);
    });
}

// Returning true keeps the form loaded. Only a close by the window system is handled here: with a
// Cancel button the answer becomes Cancel, and the form is then either unloaded (m_doUnload) or
// kept and hidden.
bool dlgMessage::Form_QueryUnload(plat::UnloadMode mode)
{
    if (mode != plat::vbFormControlMenu)
        return false;
    // Closed by the window system: that is the Cancel answer where the box
    // has one; a box without Cancel stays until a button is pressed.
    MessageBoxCode::Scope code;
    const int cancel = buttonWithResult(MsgResult::vbCancel);
    if (cancel < 0)
        return true;
    m_result = MsgResult::vbCancel;
    if (m_doUnload)
        return false;
    Hide();
    return true;
}

void dlgMessage::Nationality()
{
    MessageBoxCode::Scope code;
    plat::guard(QStringLiteral("dlgMessage.Nationality"), [&] { applyCaptions(); });
}

void dlgMessage::setButtons(int style)
{
    MessageBoxCode::Scope code;
    // For style 292 (4 + 32 + 256): set 4 gives Yes and No, the icon value is 18 & 7 = 2
    // (question), and the default is 1 (No).
    const std::vector<ButtonDef> set = buttonSet(style & 7);
    m_buttonCount = int(set.size());

    // Values 5 to 7 show no icon, and stateParts then gives the band the accent colour.
    m_iconValue = (style / 16) & 7;
    for (int i = 0; i < 5; ++i)
        imgIcon(i)->setVisible(i == m_iconValue);
    stateParts();

    // The row is centred: n buttons take n widths plus n - 1 gaps.
    const int rowWidth = m_buttonCount * kButtonWidth + (m_buttonCount - 1) * kButtonGap;
    int left = (kWidth - rowWidth) / 2;
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = cmdButton(i);
        if (i < m_buttonCount) {
            plat::setTag(b, set[i].result);
            b->move(left, b->y());
            left += kButtonWidth + kButtonGap;
            b->setVisible(true);
        } else {
            // Unused buttons lose their Tag, so applyCaptions leaves them alone.
            plat::setTag(b, QVariant());
            b->setVisible(false);
        }
    }
    // Captions come from the Tags, so they are applied after the Tags are set.
    applyCaptions();

    // A default beyond the set (or the undefined value 3) is the first button.
    const int d = (style / 256) & 3;
    m_defaultIndex = d < m_buttonCount ? d : 0;
    for (int i = 0; i < 3; ++i)
        cmdButton(i)->setDefault(i == m_defaultIndex);
    update();
}

void dlgMessage::applyCaptions()
{
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = cmdButton(i);
        const QVariant tag = b->property("Tag");
        if (tag.isValid() && !tag.isNull())
            b->setText(QStringLiteral("&") + captionOfResult(tag.toInt()));
    }
}

void dlgMessage::setDoUnload(bool on)
{
    // On: a button unloads the form. Off: it only hides the form, which keeps m_result for the
    // caller.
    m_doUnload = on;
}

void dlgMessage::setMessage(const QString& text)
{
    MessageBoxCode::Scope code;
    // Setting the text fires textChanged, which sizes the form to the new text.
    txtMessage->setPlainText(displayText(text));
}

void dlgMessage::cmdButton_Click(int index)
{
    MessageBoxCode::Scope code;
    plat::guard(QStringLiteral("dlgMessage.cmdButton_Click"), [&] {
        // Visible buttons always carry their result in the Tag set by setButtons.
        m_result = int16_t(plat::tagOf(cmdButton(index)).toInt());
        if (m_doUnload)
            plat::Forms::Unload(this);
        else
            Hide();
    });
}

void dlgMessage::txtMessage_Change()
{
    MessageBoxCode::Scope code;
    plat::guard(QStringLiteral("dlgMessage.txtMessage_Change"), [&] { sizeToText(); });
}

int dlgMessage::buttonWithResult(int result) const
{
    // Only the first m_buttonCount buttons that are still shown count; -1 when none has that
    // result.
    for (int i = 0; i < m_buttonCount; ++i)
        if (!cmdButton(i)->isHidden() && plat::tagOf(cmdButton(i)).toInt() == result)
            return i;
    return -1;
}

int dlgMessage::defaultIndex() const
{
    if (m_defaultIndex < m_buttonCount && !cmdButton(m_defaultIndex)->isHidden())
        return m_defaultIndex;
    // A caller may have hidden the default: the first visible one then.
    for (int i = 0; i < m_buttonCount; ++i)
        if (!cmdButton(i)->isHidden())
            return i;
    return -1;
}

QStringList dlgMessage::WrapLines(const QString& text, const QFontMetrics& metrics, int width)
{
    // A surface that only measures: it keeps the lines the paragraph printer makes.
    class Measure : public Global::PrintSurface {
    public:
        explicit Measure(const QFontMetrics& fm) : m_fm(fm) {}
        double CurrentX() const override { return m_x; }
        double CurrentY() const override { return m_y; }
        void setCurrentX(double x) override { m_x = x; }
        void setCurrentY(double y) override { m_y = y; }
        double TextWidth(const QString& t) const override { return m_fm.horizontalAdvance(t); }
        void Print(const QString& t, bool newLine) override
        {
            m_open += t;
            if (newLine) {
                lines << m_open;
                m_open.clear();
                m_y += m_fm.lineSpacing();
            }
        }
        QStringList lines;

    private:
        const QFontMetrics& m_fm;
        QString m_open;
        double m_x = 0;
        double m_y = 0;
    } measure(metrics);
    // The paragraph printer wraps the text against the measuring surface, and each line it ends is
    // collected.
    Global::PrintParagraph(measure, text, 0, width);
    return measure.lines;
}

void dlgMessage::sizeToText()
{
    const QFontMetrics fm(txtMessage->font());
    // Wraps at the text box's width minus the document margin on both sides.
    const int wrapWidth = txtMessage->width() - 2 * kDocMargin;
    const QString text = txtMessage->toPlainText();
    const int lines = int(WrapLines(text, fm, wrapWidth).size());
    int needed = lines * fm.lineSpacing() + 2 * kDocMargin;
    // The text box's own layout may break a line elsewhere: never show less than it needs.
    txtMessage->document()->setTextWidth(txtMessage->viewport()->width());
    needed = qMax(needed, qCeil(txtMessage->document()->size().height()));
    int textHeight = qMax(m_designTextHeight, needed);

    // A text taller than the screen scrolls, so that the buttons stay in reach.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen known, an 800 by 600 area is assumed.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Everything besides the text on a full-height form: the band, the top margin, the gap, the
    // button row and the bottom margin.
    const int chrome = kTextTop + kTextBelow + kButtonHeight + kMargin;
    const int maxText = area.height() - chrome;
    const bool scrolls = textHeight > maxText;
    if (scrolls)
        textHeight = qMax(m_designTextHeight, maxText);
    txtMessage->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    txtMessage->resize(kTextWidth, textHeight);

    const int rowTop = kTextTop + qMax(textHeight, kIconSize) + kTextBelow;
    for (int i = 0; i < 3; ++i)
        cmdButton(i)->move(cmdButton(i)->x(), rowTop);
    const int h = rowTop + kButtonHeight + kMargin;
    // The width never goes below the design width, whatever the text.
    const int w = qMax(kWidth, m_designWidth);
    setFixedSize(w, h);
    // The form is placed again over its owner at its new size.
    centreOnOwner();
}

void dlgMessage::keyPressEvent(QKeyEvent* event)
{
    MessageBoxCode::Scope code;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the button that has the focus, else the default one.
        int index = -1;
        if (QWidget* f = focusWidget())
            index = cmdButton.indexOf(f);
        if (index < 0 || index >= m_buttonCount || cmdButton(index)->isHidden())
            index = defaultIndex();
        // Enter is taken even when the box has no visible button, so it does not reach the base
        // form.
        event->accept();
        if (index >= 0)
            cmdButton(index)->click();
        return;
    }
    if (key == Qt::Key_Escape) {
        event->accept();
        // Escape answers only on a box with a Cancel button; otherwise it is swallowed.
        const int cancel = buttonWithResult(MsgResult::vbCancel);
        if (cancel >= 0)
            cmdButton(cancel)->click();
        return;
    }
    // Other keys go to the base form, which handles a button's Space.
    plat::Form::keyPressEvent(event);
}

void dlgMessage::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}

// The band takes the colour of the icon shown.
void dlgMessage::stateParts()
{
    // Icon values 0 to 4 colour the band like their icon; any other value gives the accent colour.
    const QColor band = m_iconValue <= 4 ? iconColour(m_iconValue) : plat::Theme::accent();
    // A band of kBand pixels across the top on the panel background, with a two-pixel border.
    plat::ScreenParts::state(this, {plat::Theme::panel(), {{0, kBand, band}}, 2, plat::Theme::buttonBorder()});
}
