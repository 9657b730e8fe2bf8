/*
 * Edits one bus module at a time on a working copy held by m_edit, never on gConfig directly.
 * setNumModule loads the module into m_edit and showModule fills the header, the model block and
 * the parameter rows. Edits flow back through lblParamVal_Change into the working panel or its
 * current channel. The current channel is the caption of the ChannelNo row, and the selected row
 * is the number held as text in the hidden m_txtNoParam. askToSave is the only path that writes
 * the working copy into gConfig and saves the configuration, so every move to another module or
 * screen must pass through it.
 */
#include "program/screens/bus/wBusPanneau.h"

#include "platform/Beep.h"
#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/RtError.h"
#include "platform/ScreenLook.h"
#include "platform/SystemKeyboard.h"
#include "platform/Theme.h"
#include "platform/Values.h"
#include "program/core/ChannelClass.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/ConfigCopy.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/Limits.h"
#include "program/core/MirrorClasses.h"
#include "program/core/PanelClass.h"
#include "program/core/TextIds.h"
#include "program/core/dlgKeyboard.h"
#include "program/core/dlgListInput.h"
#include "program/core/dlgMessage.h"
#include "program/screens/bus/BusLook.h"
#include "program/screens/bus/BusScreens.h"
#include "program/screens/bus/ChannelClipboard.h"
#include "program/screens/bus/ParamRows.h"
#include "program/screens/bus/RowSelection.h"
#include "program/screens/bus/wBusMirrorOne.h"
#include "program/screens/bus/wBusModules.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

using namespace plat::ScreenLook;

constexpr int kWidth = ScreenWidth;
constexpr int kHeight = ScreenHeight;

// The parameter table on the left.
constexpr int kFrameLeft = 8;
constexpr int kFrameTop = 68;
constexpr int kFrameWidth = 520;
constexpr int kRowPitch = 28;
constexpr int kRowHeight = 26;
constexpr int kRowsTop = 6;
constexpr int kNameLeft = 8;
constexpr int kNameWidth = 176;
// 8 + 176 + 4 puts the values at x = 188; the next line leaves them 520 - 188 - 10 = 322 pixels
// wide.
constexpr int kValueLeft = kNameLeft + kNameWidth + 4;
constexpr int kValueWidth = kFrameWidth - kValueLeft - 10;
// One row pitch per parameter row, plus the top margin repeated below the last row; for instance,
// ten rows would give 12 + 280 = 292 pixels.
constexpr int kFrameHeight = kRowsTop * 2 + ParamRows::Count * kRowPitch;

// The module block and the text lists on the right.
constexpr int kRightLeft = 536;
// The right column runs from x = 536 to 8 pixels short of the screen's right edge.
constexpr int kRightWidth = kWidth - 8 - kRightLeft;
constexpr int kButton = 64;
constexpr int kButtonHeight = 52;

// The channel buttons under the table, and the navigation bar.
constexpr int kControlsTop = kFrameTop + kFrameHeight + 8;
constexpr int kBarTop = kHeight - 8 - kButtonHeight;

// lstModele_Click shows the mirrors button only for models 1..3, and gives models 4..5 the other
// bar text; model 0 gets neither.
constexpr int kModelsWithMirrors = 3; // models 1..3
// Form_Load lists models 0 to 5, so list index and model number coincide.
constexpr int kLastModel = 5;

// A pair of labels, a shadow (0) under its face (1), carrying one caption.
template <class L>
void addPair(plat::ControlArray<L>& pair, QWidget* parent, int pointSize)
{
    // Index 0 is the shadow and 1 the face, both bold at the same size; title and shadowed then
    // place them.
    for (int i : {0, 1}) {
        auto* l = pair.add(i, new L(parent));
        l->setFont(plat::Theme::font(pointSize, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

template <class L>
void setPairCaption(plat::ControlArray<L>& pair, const QString& caption)
{
    // The face first, then its shadow.
    for (int i : {1, 0})
        plat::setCaption(pair(i), caption);
}

// A list of texts as the editor lists them: "n - text", line breaks as
// blanks, and a text never assigned (NUL characters) as blanks.
QString listEntry(int n, QString text)
{
    // For example, listEntry(3, "Gate\r\nopen") gives "3 - Gate open".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QChar(0), QLatin1Char(' '));
    return QString::number(n) + QStringLiteral(" - ") + text;
}

} // namespace

// The event filter is installed after all four build steps because findChildren only lists widgets
// that already exist; a control added later would not pass its F12 to the form.
wBusPanneau::wBusPanneau() : plat::Form(FormNames::wBusPanneau)
{
    setFixedSize(kWidth, kHeight);
    plat::ScreenParts::state(this, plat::ScreenLook::screenParts());
    buildHeader();
    buildModuleBlock();
    buildRows();
    buildButtons();
    // Key presses reach the form before its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void wBusPanneau::buildHeader()
{
    // The word "Module" takes its caption from tag 300100; Nationality later sizes it and moves
    // the number after it.
    addPair(lblLabels, this, 20);
    title(lblLabels(1), lblLabels(0), {20, 8, 120, 44});
    plat::setTag(lblLabels(0), 300100);
    plat::setTag(lblLabels(1), 300100);
    addPair(lblNumModule, this, 20);
    title(lblNumModule(1), lblNumModule(0), {150, 8, 80, 44});
    // Both labels of the number pair run lblNumModule_Change, which always reads the face (1).
    for (int i : {0, 1})
        connect(lblNumModule(i), &plat::Label::Change, this, [this] { lblNumModule_Change(); });

    for (int i : {1, 2}) {
        // Buttons stand right to left from the screen edge: index 1 at kWidth - 8 - 2 * 72 =
        // kWidth - 152, index 2 at kWidth - 80, so "next" is the rightmost.
        auto* b = imgNavPanel.add(i, button(this, i == NavPanelPrevious ? "previous" : "next",
                                            {kWidth - 8 - (3 - i) * (kButton + 8), 4, kButton, Band - 8}));
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgNavPanel_Click(i); });
    }
    // 3 and 4 ask to save without moving; this layout has no place for them.
    for (int i : {3, 4}) {
        auto* b = imgNavPanel.add(i, button(this, "next", {0, 4, kButton, Band - 8}));
        b->hide();
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgNavPanel_Click(i); });
    }
}

void wBusPanneau::buildModuleBlock()
{
    const QColor ink = plat::Theme::text();
    const QColor light(255, 255, 255, 200);
    const int boxWidth = kRightWidth - kButton - 8;

    // Two panels behind the model row and the active row, 60 pixels apart.
    panel(this, {kRightLeft, kFrameTop, boxWidth, kButtonHeight});
    panel(this, {kRightLeft, kFrameTop + 60, boxWidth, kButtonHeight});

    addPair(lblModele, this, 16);
    shadowed(lblModele(1), lblModele(0), {kRightLeft + 12, kFrameTop, boxWidth - 16, kButtonHeight}, ink, light, 1);
    imgModele = button(this, "nextmodel", {kRightLeft + boxWidth + 8, kFrameTop, kButton, kButtonHeight});
    imgModele->setObjectName(QStringLiteral("imgModele"));
    connect(imgModele, &QAbstractButton::clicked, this, [this] { imgModele_Click(); });
    for (int i : {0, 1})
        plat::forwardClicks(lblModele(i), imgModele);

    // The model list lies over the model box and starts hidden; eventFilter hides it again
    // whenever it loses focus.
    lstModele = new plat::ListBox(this);
    lstModele->setObjectName(QStringLiteral("lstModele"));
    lstModele->setGeometry(kRightLeft, kFrameTop, boxWidth, 170);
    lstModele->hide();
    connect(lstModele, &plat::ListBox::Click, this, [this] { lstModele_Click(); });

    addPair(lblActive, this, 14);
    shadowed(lblActive(1), lblActive(0), {kRightLeft + 12, kFrameTop + 60, boxWidth - 16, kButtonHeight}, ink, light,
             1);
    imgActive = button(this, "active", {kRightLeft + boxWidth + 8, kFrameTop + 60, kButton, kButtonHeight});
    imgActive->setObjectName(QStringLiteral("imgActive"));
    connect(imgActive, &QAbstractButton::clicked, this, [this] { imgActive_Click(); });
    for (int i : {0, 1})
        plat::forwardClicks(lblActive(i), imgActive);

    lblTitleColor = label(this, 16, true, Qt::AlignCenter, QStringLiteral("lblTitleColor"));
    lblTitleColor->setText(QStringLiteral(" ABC "));
    lblTitleColor->setGeometry(kRightLeft, kFrameTop + 120, kRightWidth, 44);
    lblTitleColor->setCursor(Qt::PointingHandCursor);
    // The same colour showModule uses when no module is shown.
    setTitleColour(0xFFFF);
    plat::onClick(lblTitleColor, [this] { lblTitleColor_Click(); });

    // Cancel and reset, each a button over its caption.
    const int pairWidth = kRightWidth / 2;
    const int pairTop = kFrameTop + 172;
    // Each button is centred in its half of the column: left = kRightLeft + (pairWidth - 64) / 2,
    // with its caption 48 pixels lower.
    imgCancel = button(this, "undo", {kRightLeft + (pairWidth - kButton) / 2, pairTop, kButton, 46});
    imgCancel->setObjectName(QStringLiteral("imgCancel"));
    lblCancel = label(this, 10, false, Qt::AlignCenter, QStringLiteral("lblCancel"));
    lblCancel->setGeometry(kRightLeft, pairTop + 48, pairWidth, 20);
    plat::setTag(lblCancel, 300111);
    imgClear = button(this, "reset", {kRightLeft + pairWidth + (pairWidth - kButton) / 2, pairTop, kButton, 46});
    imgClear->setObjectName(QStringLiteral("imgClear"));
    lblClear = label(this, 10, false, Qt::AlignCenter, QStringLiteral("lblClear"));
    lblClear->setGeometry(kRightLeft + pairWidth, pairTop + 48, pairWidth, 20);
    plat::setTag(lblClear, 300110);
    connect(imgCancel, &QAbstractButton::clicked, this, [this] { imgCancel_Click(); });
    connect(imgClear, &QAbstractButton::clicked, this, [this] { imgClear_Click(); });
    plat::forwardClicks(lblCancel, imgCancel);
    plat::forwardClicks(lblClear, imgClear);

    // The library and instruction texts of the channel's numbers.
    const int listsTop = pairTop + 76;
    // Slots 3 and 2 of lblLabels hold the list headings, beside the 0/1 pair of the word "Module".
    auto* library = lblLabels.add(3, label(this, 10, true, Qt::AlignLeft | Qt::AlignBottom));
    library->setGeometry(kRightLeft, listsTop, kRightWidth, 20);
    plat::setTag(library, 300402);
    m_lstBiblio = new plat::ListBox(this);
    m_lstBiblio->setObjectName(QStringLiteral("lstBiblio"));
    m_lstBiblio->setGeometry(kRightLeft, listsTop + 22, kRightWidth, 86);
    auto* instructions = lblLabels.add(2, label(this, 10, true, Qt::AlignLeft | Qt::AlignBottom));
    instructions->setGeometry(kRightLeft, listsTop + 114, kRightWidth, 20);
    plat::setTag(instructions, 300401);
    m_lstConsigne = new plat::ListBox(this);
    m_lstConsigne->setObjectName(QStringLiteral("lstConsigne"));
    // Height runs from 136 below listsTop to the bottom of the channel buttons, so the column ends
    // level with them.
    m_lstConsigne->setGeometry(kRightLeft, listsTop + 136, kRightWidth, kControlsTop + kButtonHeight - listsTop - 136);
    for (plat::ListBox* list : {m_lstBiblio, m_lstConsigne}) {
        list->setFont(plat::Theme::font(10));
        list->setFocusPolicy(Qt::NoFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setTextElideMode(Qt::ElideNone);
        // They show what the channel's numbers stand for: a touch scrolls, it selects nothing.
        list->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The selected style shows the entry picked by lblParamVal_Change from the channel's
        // library or instruction number.
        list->setStyleSheet(
            QStringLiteral("QListWidget { border: 1px solid %1; border-radius: 4px; background: %2; }"
                           "QListWidget::item:selected { background: %3; color: white; }")
                .arg(plat::Theme::buttonBorder().name(), plat::Theme::panel().name(), plat::Theme::accent().name()));
    }
}

void wBusPanneau::buildRows()
{
    // The frame is the parent of every row, so row geometry is relative to the frame.
    auto* frame = frmFond.add(0, panel(this, {kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight}));

    for (int row = 0; row < ParamRows::Count; ++row) {
        const int top = kRowsTop + row * kRowPitch;
        auto* name = lblParams.add(row, label(frame, 10, false, Qt::AlignLeft | Qt::AlignVCenter));
        name->setGeometry(kNameLeft, top, kNameWidth, kRowHeight);
        // Names take their captions from per-row tags; the value tags stay empty until showModule
        // gives each row the tag ParamRows::Tag chooses.
        plat::setTag(name, ParamRows::NameText(row));
        auto* value = m_lblParamVal.add(row, new plat::Label(frame));
        value->setFont(plat::Theme::font(10, true));
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setGeometry(kValueLeft, top, kValueWidth, kRowHeight);
        // An empty tag later sends the row to the on-screen keyboard; a non-empty one sends it to
        // the list picker (imgModif_Click).
        plat::setTag(value, QString());
        // Every value label reports its own row, so one handler serves all rows.
        connect(value, &plat::Label::Change, this, [this, row] { lblParamVal_Change(row); });
    }

    // Where the value picker opens: over the values, the row names and the text lists left in sight.
    shpInput = new QFrame(frame);
    shpInput->setObjectName(QStringLiteral("shpInput"));
    // Only its origin is used: mapped to screen coordinates, it anchors the value picker.
    shpInput->setGeometry(kValueLeft - 4, 0, 8, 8);
    shpInput->hide();

    // Hidden, it holds the selected row number as text; each change recolours the rows through
    // txtNoParam_Change.
    m_txtNoParam = new QLineEdit(this);
    m_txtNoParam->setObjectName(QStringLiteral("txtNoParam"));
    m_txtNoParam->hide();
    connect(m_txtNoParam, &QLineEdit::textChanged, this, [this] { txtNoParam_Change(); });
}

void wBusPanneau::buildButtons()
{
    struct Control {
        int index;
        const char* icon;
        int left;
    };
    // Previous and next channel stand 68 pixels apart, then a wider gap of 84 before copy, paste,
    // cut and clear, again 68 apart.
    const Control controls[] = {
        {ControlPreviousChannel, "previous", kFrameLeft},
        {ControlNextChannel, "next", kFrameLeft + 68},
        {ControlCopy, "copy", kFrameLeft + 152},
        {ControlPaste, "paste", kFrameLeft + 220},
        {ControlCut, "cut", kFrameLeft + 288},
        {ControlClear, "clear", kFrameLeft + 356},
    };
    for (const Control& c : controls) {
        auto* b = imgControl.add(c.index, button(this, c.icon, {c.left, kControlsTop, kButton, kButtonHeight}));
        const int i = c.index;
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgControl_Click(i); });
    }
    // Right-aligned with the table: 80 wide, ending at x = 528.
    imgModif = button(this, "edit", {kFrameLeft + kFrameWidth - 80, kControlsTop, 80, kButtonHeight});
    imgModif->setObjectName(QStringLiteral("imgModif"));
    connect(imgModif, &QAbstractButton::clicked, this, [this] { imgModif_Click(); });

    struct Navig {
        int index;
        const char* icon;
        int left;
    };
    // The row arrows end at the table's right edge: down at 528 - 64 = 464, up at 464 - 64 - 8 =
    // 392.
    const Navig navig[] = {
        {NavigMain, "leave", 8},
        {NavigOverview, "overview", 80},
        {NavigPreviousRow, "up", kFrameLeft + kFrameWidth - 2 * kButton - 8},
        {NavigNextRow, "down", kFrameLeft + kFrameWidth - kButton},
        {NavigMirrors, "mirrors", kRightLeft},
        {3, "up", 0},
        {4, "down", 0},
    };
    for (const Navig& n : navig) {
        auto* b = imgNavig.add(n.index, button(this, n.icon, {n.left, kBarTop, kButton, kButtonHeight}));
        const int i = n.index;
        connect(b, &QAbstractButton::clicked, this, [this, i] { imgNavig_Click(i); });
    }
    // 3 and 4 only update the row buttons: nothing to touch on this layout.
    imgNavig(3)->hide();
    imgNavig(4)->hide();

    lblVisuTcde = label(this, 11, true, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("lblVisuTcde"));
    lblVisuTcde->setWordWrap(true);
    // Word wrap lets the model's bar text take two lines beside the mirrors button.
    lblVisuTcde->setGeometry(kRightLeft + kButton + 8, kBarTop, kRightWidth - kButton - 8, kButtonHeight);
}

// ---- Load and the module ----------------------------------------------------

void wBusPanneau::Form_Load()
{
    plat::guard(QStringLiteral("wBusPanneau.Form_Load"), [&] {
        // Entries 0..5 are added in order, so list index equals model number, which showModule and
        // lstModele_Click rely on.
        for (int model = 0; model <= kLastModel; ++model)
            lstModele->AddItem(Global::ModuleName(model));
        // Texts are numbered from 1 while list indexes start at 0; ParamRows::ListIndexOf maps a
        // number to its entry.
        for (int i = 1; i <= Limits::LibraryTexts; ++i)
            m_lstBiblio->AddItem(listEntry(i, gConfig->Biblio(i)));
        for (int i = 1; i <= Limits::InstructionTexts; ++i)
            m_lstConsigne->AddItem(listEntry(i, gConfig->Consigne(i)));
        // The mirror list is read into the working copy once per load; model changes remove
        // mirrors only from this copy.
        m_edit.LoadMirrors(*gConfig->Mirrors());
        // Scaling comes before Nationality, which keeps each label's scaled height.
        Global::MiseAEchelle(this);
        Nationality();
        // Going from empty to "0" fires textChanged, which colours every row with row 0 selected.
        m_txtNoParam->setText(QStringLiteral("0"));
    });
}

void wBusPanneau::Form_Activate()
{
    update();
}

void wBusPanneau::Nationality()
{
    plat::guard(QStringLiteral("wBusPanneau.Nationality"), [&] {
        plat::applyCaptions(this);
        // The number follows the word "Module".
        // The word takes its width, and keeps its height (scaled with the screen).
        for (int i : {1, 0}) {
            // Example: a word 90 pixels wide at x = 20 puts the number at x = 118, whatever its
            // scaled height.
            const int height = lblLabels(i)->height();
            lblLabels(i)->adjustSize();
            lblLabels(i)->resize(lblLabels(i)->width(), height);
            lblNumModule(i)->move(lblLabels(i)->x() + lblLabels(i)->width() + 8, lblNumModule(i)->y());
        }
    });
}

void wBusPanneau::setNumModule(int n)
{
    plat::guard(QStringLiteral("wBusPanneau.NumModule"), [&] {
        // A number with no module in the configuration raises an error before m_numModule changes,
        // so the previous module stays loaded.
        const auto panel = gConfig->Panel(int16_t(n));
        if (!panel)
            plat::raise(plat::rt::ObjectVariableNotSet);
        m_edit.LoadPanel(*panel);
        m_numModule = n;
        update();
        showModule();
    });
}

void wBusPanneau::showModule()
{
    PanelClass& panel = *m_edit.EditPanel();
    // Module numbers start at 1; a smaller number clears every value and sets the neutral title
    // colour.
    if (m_numModule >= 1) {
        setTitleColour(panel.TitleColor());
        showActive();
        for (int row = 0; row < ParamRows::Count; ++row)
            plat::setTag(ParamVal(row), ParamRows::Tag(row, panel.ChannelCount()));
        ParamVal(ParamRows::Title)->setCaption(panel.Title());
        // The channel shown stays when the module changes.
        if (ParamVal(ParamRows::ChannelNo)->Caption().isEmpty())
            ParamVal(ParamRows::ChannelNo)->setCaption(QStringLiteral("1"));
    } else {
        for (const auto& [row, value] : m_lblParamVal)
            value->setCaption(QString());
        setTitleColour(0xFFFF);
    }
    // A stored model that has no name selects nothing (and is never overwritten by it).
    const int model = panel.Model();
    // Example: with six entries, a stored model 7 gives -1, and lstModele_Click then leaves the
    // panel's model alone.
    lstModele->setListIndex(model >= 0 && model < lstModele->ListCount() ? model : -1);
    // Setting the number also feeds lblNumModule_Change through the labels' Change connection.
    setPairCaption(lblNumModule, QString::number(m_numModule));
}

void wBusPanneau::showActive()
{
    const bool active = m_edit.EditPanel()->Active();
    // The text for "off" is ModuleActiveFirst and the text for "on" comes right after it.
    setPairCaption(lblActive, Config::GetText(TextIds::ModuleActiveFirst + (active ? 1 : 0)));
}

void wBusPanneau::setTitleColour(int32_t bgr)
{
    lblTitleColor->setStyleSheet(BusLook::titleStyle(bgr));
    lblTitleColor->setProperty("TitleColor", bgr);
}

void wBusPanneau::lstModele_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.lstModele_Click"), [&] {
        PanelClass& panel = *m_edit.EditPanel();
        // -1 (no entry selected) keeps the panel's model, but the caption still follows the list.
        const int model = lstModele->ListIndex();
        setPairCaption(lblModele, lstModele->Text());
        if (model >= 0)
            panel.setModel(model);
        // The channel row's tag is rebuilt because the new model can change the channel count.
        plat::setTag(ParamVal(ParamRows::ChannelNo), ParamRows::Tag(ParamRows::ChannelNo, panel.ChannelCount()));

        const bool mirrorsModel = model >= 1 && model <= kModelsWithMirrors;
        const bool remoteModel = model > kModelsWithMirrors && model <= kLastModel;
        if (mirrorsModel)
            lblVisuTcde->setText(Config::GetText(300130));
        else if (remoteModel)
            lblVisuTcde->setText(Config::GetText(300131));
        else
            lblVisuTcde->setText(QString());
        imgNavig(NavigMirrors)->setVisible(mirrorsModel);
        lblVisuTcde->setVisible(mirrorsModel || remoteModel);

        // An empty channel row means no channel was shown yet: row 0 and channel 1 are chosen
        // instead.
        if (!ParamVal(ParamRows::ChannelNo)->Caption().isEmpty()) {
            showRowButtons();
        } else {
            m_txtNoParam->setText(QStringLiteral("0"));
            ParamVal(ParamRows::ChannelNo)->setCaption(QStringLiteral("1"));
            // Called directly because setText does not signal when the text is already "0".
            txtNoParam_Change();
            imgNavig(NavigPreviousRow)->hide();
            imgNavig(NavigNextRow)->hide();
        }
    });
}

void wBusPanneau::imgModele_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.imgModele_Click"), [&] {
        // A module with mirrors must confirm first, since changing its model removes them from the
        // working list.
        if (m_edit.HasMirrorsOf(m_numModule)) {
            const int answer = Global::Message(Config::GetText(30011), MsgStyle::vbOKCancel | MsgStyle::vbExclamation);
            if (answer != MsgResult::vbOK)
                return;
            // Removed from the working list only: saving the module saves the
            // removal, dropping its edits brings the mirrors back.
            m_edit.RemoveMirrorsOf(m_numModule);
        }
        // Steps to the next model and wraps: with six entries, index 5 or -1 both go to 0.
        lstModele->setListIndex((lstModele->ListIndex() + 1) % lstModele->ListCount());
    });
}

void wBusPanneau::imgActive_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.imgActive_Click"), [&] {
        PanelClass& panel = *m_edit.EditPanel();
        panel.setActive(!panel.Active());
        showActive();
    });
}

void wBusPanneau::lblTitleColor_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.lblTitleColor_Click"), [&] {
        PanelClass& panel = *m_edit.EditPanel();
        // Starts from the current colour; whatever Dlg.Color returns afterwards is stored and
        // shown.
        Dlg.setColor(panel.TitleColor());
        Dlg.ShowColor(this);
        panel.setTitleColor(Dlg.Color());
        setTitleColour(panel.TitleColor());
    });
}

void wBusPanneau::imgCancel_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.imgCancel_Click"), [&] {
        // The model change is cancelled with the rest: its mirrors come back.
        m_edit.DropRemoval();
        // Reloading from gConfig discards every unsaved edit; the next line shows the current
        // channel's values again.
        setNumModule(m_numModule);
        lblParamVal_Change(ParamRows::ChannelNo);
    });
}

void wBusPanneau::imgClear_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.imgClear_Click"), [&] {
        // The panel returns to its defaults in the working copy only.
        m_edit.ResetPanel();
        // Everything the defaults change is shown, so a save keeps only what was seen.
        showModule();
        lblNumModule_Change();
        ReadChannel();
        // Marked modified so that leaving the module asks whether to save the defaults.
        m_edit.EditPanel()->setModified(true);
    });
}

void wBusPanneau::lblNumModule_Change()
{
    plat::guard(QStringLiteral("wBusPanneau.lblNumModule_Change"), [&] {
        // Example: module 1 hides "previous"; module Limits::Modules hides "next"; 0 (nothing
        // loaded) hides both.
        const int n = plat::CInt(plat::Val(lblNumModule(1)->Caption()));
        imgNavPanel(NavPanelPrevious)->setVisible(n > 1);
        imgNavPanel(NavPanelNext)->setVisible(n > 0 && n < Limits::Modules);
    });
}

int wBusPanneau::askToSave(bool leaving)
{
    // Returns 0 when nothing is pending, otherwise vbYes, vbNo or vbCancel; any other answer
    // counts as Cancel.
    if (!m_edit.Pending())
        return 0;
    const int answer = Global::Message(Config::GetText(30010), MsgStyle::vbYesNoCancel | MsgStyle::vbQuestion);
    if (answer == MsgResult::vbYes) {
        // The working copy goes into gConfig and the configuration is saved straight away.
        m_edit.Accept(*gConfig, m_numModule, leaving);
        Config::SaveCurrentConfig();
    }
    return answer == MsgResult::vbYes || answer == MsgResult::vbNo ? answer : MsgResult::vbCancel;
}

void wBusPanneau::imgNavPanel_Click(int index)
{
    plat::guard(QStringLiteral("wBusPanneau.imgNavPanel_Click"), [&] {
        const int answer = askToSave(false);
        // An alarm brought up while the question waited clears this screen away.
        if (answer == MsgResult::vbCancel || IsUnloaded())
            return;
        // At the first or last module, next stays equal, so nothing reloads and only the channel
        // is read again.
        int next = m_numModule;
        if (index == NavPanelPrevious && m_numModule > 1)
            next = m_numModule - 1;
        else if (index == NavPanelNext && m_numModule < Limits::Modules)
            next = m_numModule + 1;
        if (next != m_numModule) {
            // The module's edits go with it: so does its model change's mirror removal.
            if (answer == MsgResult::vbNo)
                m_edit.DropRemoval();
            setNumModule(next);
        }
        // Runs even without a move, showing the current channel's values after a save.
        ReadChannel();
    });
}

void wBusPanneau::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wBusPanneau.imgNavig_Click"), [&] {
        switch (index) {
        case NavigMain:
        case NavigOverview: {
            // A cancel, or a screen unloaded while the question was open, stays put; Yes and No
            // both leave.
            if (askToSave(true) == MsgResult::vbCancel || IsUnloaded())
                return;
            plat::Form* const next = plat::Forms::Get(index == NavigOverview ? FormNames::wBusModules : FormNames::wMain);
            if (!next)
                return;
            next->Show();
            // The target is shown before this form unloads, so a form is always on screen.
            plat::Forms::Unload(this);
            return;
        }
        case NavigPreviousRow:
            // The new row number goes through m_txtNoParam, whose change recolours the rows.
            m_txtNoParam->setText(QString::number(RowSelection::Previous(currentRow())));
            break;
        case NavigNextRow:
            m_txtNoParam->setText(QString::number(RowSelection::Next(currentRow(), currentChannel())));
            break;
        case NavigMirrors:
            showMirrors();
            if (IsUnloaded())
                return;
            break;
        default:
            break;
        }
        // Every case that keeps the screen ends by updating the row arrows for the new row.
        showRowButtons();
    });
}

// The mirrors of the module and channel shown, on the working mirror list.
void wBusPanneau::showMirrors()
{
    auto* screen = plat::Forms::GetAs<wBusMirrorOne>(FormNames::wBusMirrorOne);
    if (!screen)
        return;
    // The screen runs modally and may be unloaded while it is open; the QPointer tells whether it
    // still exists to be unloaded.
    QPointer<wBusMirrorOne> mirrors(screen);
    // It works on the working mirrors and panel, so its changes are saved or dropped with this
    // module's edits.
    mirrors->setMirrors(m_edit.EditMirrors());
    mirrors->setPanel(m_edit.EditPanel());
    for (int i : {0, 1})
        mirrors->lblModele(i)->setText(lblModele(i)->text());
    mirrors->lblNumModule(0)->setCaption(QString::number(m_numModule));
    // Model 2 shows gNoChannelText in place of a channel number.
    mirrors->lblChannel->setCaption(m_edit.EditPanel()->Model() == 2 ? gNoChannelText
                                                                      : ParamVal(ParamRows::ChannelNo)->Caption());
    mirrors->Show(true, this);
    if (mirrors)
        plat::Forms::Unload(mirrors);
}

// ---- The parameter rows -----------------------------------------------------

int wBusPanneau::currentRow() const
{
    // The selected row is the numeric value of the hidden field's text.
    return plat::CInt(plat::Val(m_txtNoParam->text()));
}

int wBusPanneau::currentChannel() const
{
    return ParamRows::Number(ParamVal(ParamRows::ChannelNo)->Caption());
}

ChannelClass& wBusPanneau::channel(int c) const
{
    // A number outside the module's channels, 0 included, raises an error rather than returning a
    // channel.
    const auto ch = m_edit.EditPanel()->Channel(int16_t(c));
    if (!ch)
        plat::raise(plat::rt::ObjectVariableNotSet);
    return *ch;
}

void wBusPanneau::showRowButtons()
{
    const int row = currentRow();
    imgNavig(NavigPreviousRow)->setVisible(RowSelection::PreviousShown(row));
    // Which arrows show depends on the row, and for "next" on the current channel too.
    imgNavig(NavigNextRow)->setVisible(RowSelection::NextShown(row, currentChannel()));
}

void wBusPanneau::ReadChannel()
{
    plat::guard(QStringLiteral("wBusPanneau.ReadChannel"), [&] {
        const int c = currentChannel();
        // With no channel chosen, the channel rows keep what they showed.
        if (c <= 0)
            return;
        const ChannelClass& ch = channel(c);
        // Only the rows from FirstChannelRow on belong to a channel; the module rows above are
        // left alone.
        for (int row = ParamRows::FirstChannelRow; row < ParamRows::Count; ++row)
            ParamVal(row)->setCaption(ParamRows::Shown(row, ch));
    });
}

void wBusPanneau::lblParamVal_Change(int index)
{
    plat::guard(QStringLiteral("wBusPanneau.lblParamVal_Change"), [&] {
        const QString caption = ParamVal(index)->Caption();
        const int c = currentChannel();
        switch (index) {
        case ParamRows::Title:
            // The title belongs to the module, not to a channel, so it is written whatever channel
            // is shown.
            m_edit.EditPanel()->setTitle(caption);
            break;
        case ParamRows::ChannelNo:
            // A new channel number reads that channel into the rows below.
            ReadChannel();
            break;
        case ParamRows::BibNum:
            if (c > 0)
                channel(c).setBibNum(int16_t(ParamRows::Number(caption)));
            // A number beyond the list selects nothing.
            m_lstBiblio->setListIndex(ParamRows::ListIndexOf(channel(c).BibNum(), m_lstBiblio->ListCount()));
            break;
        case ParamRows::HelpNum:
            if (c > 0)
                channel(c).setHelpNum(int16_t(ParamRows::Number(caption)));
            m_lstConsigne->setListIndex(ParamRows::ListIndexOf(channel(c).HelpNum(), m_lstConsigne->ListCount()));
            break;
        default:
            // The remaining channel rows are written back only while a channel is chosen.
            if (c >= 1)
                ParamRows::WriteBack(index, caption, channel(c));
            break;
        }
    });
}

void wBusPanneau::txtNoParam_Change()
{
    plat::guard(QStringLiteral("wBusPanneau.txtNoParam_Change"), [&] {
        // Non-numeric text leaves the colours as they are.
        if (!plat::IsNumeric(m_txtNoParam->text()))
            return;
        const double selected = plat::Val(m_txtNoParam->text());
        for (const auto& [row, value] : m_lblParamVal) {
            // Rows compare as numbers: text "2" highlights row 2 and gives the rest the plain
            // colour.
            const unsigned int bgr = row == selected ? SelectedRowColour : RowColour;
            value->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; padding-left: 6px;")
                                     .arg(plat::Theme::fromBgr(bgr).name(), plat::Theme::text().name(),
                                          plat::Theme::buttonBorder().name()));
            // The colour is also kept as a property of the label.
            value->setProperty("BackColor", bgr);
        }
    });
}

void wBusPanneau::imgModif_Click()
{
    plat::guard(QStringLiteral("wBusPanneau.imgModif_Click"), [&] {
        const int row = currentRow();
        // The channel is changed with the channel buttons.
        if (row == ParamRows::ChannelNo || !m_lblParamVal.exists(row))
            return;
        // An empty tag means free text on the keyboard; otherwise the tag gives the picker its
        // choices.
        if (plat::tagOf(ParamVal(row)).isEmpty())
            editRowOnKeyboard(row);
        else
            editRowWithPicker(row);
    });
}

void wBusPanneau::editRowOnKeyboard(int row)
{
    auto* keyboard = plat::Forms::GetAs<dlgKeyboard>(FormNames::dlgKeyboard);
    if (!keyboard)
        return;
    QPointer<plat::Form> guardKeyboard(keyboard);
    // Only the first field is used, without line breaks, so the value stays one line.
    keyboard->txtValue(1)->hide();
    keyboard->imgCRLF->hide();
    keyboard->lblTitle->setText(lblParams(row)->text());
    // The field is limited to ParamRows::KeyboardMaxLength characters.
    keyboard->txtValue(0)->setMaxLength(ParamRows::KeyboardMaxLength);
    keyboard->txtValue(0)->setText(ParamVal(row)->Caption());
    keyboard->Show(true, this);
    // The keyboard may be unloaded while it is open; its text is used only if it still exists and
    // was confirmed.
    if (guardKeyboard && keyboard->Ok())
        ParamVal(row)->setCaption(keyboard->txtValue(0)->Text());
    plat::Forms::Unload(guardKeyboard);
}

void wBusPanneau::editRowWithPicker(int row)
{
    // Only a returned value is written, and writing the caption triggers lblParamVal_Change for
    // that row.
    if (const auto value = dlgListInput::Pick(this, ParamVal(row)->Caption(), plat::tagOf(ParamVal(row)),
                                              shpInput->mapToGlobal(QPoint(0, 0))))
        ParamVal(row)->setCaption(*value);
}

void wBusPanneau::imgControl_Click(int index)
{
    plat::guard(QStringLiteral("wBusPanneau.imgControl_Click"), [&] {
        const int c = currentChannel();
        plat::Label* channelRow = ParamVal(ParamRows::ChannelNo);
        switch (index) {
        case ControlPreviousChannel:
            if (c > 1)
                channelRow->setCaption(QString::number(c - 1));
            break;
        case ControlNextChannel:
            if (c < m_edit.EditPanel()->ChannelCount())
                channelRow->setCaption(QString::number(c + 1));
            break;
        case ControlCopy:
            // Each copy fills a fresh clipboard object, so a copy taken earlier is not altered.
            gChannelClipboard = std::make_shared<ChannelClass>();
            gChannelClipboard->Copy(channel(c));
            break;
        case ControlPaste:
            if (!gChannelClipboard) {
                // Pasting with nothing copied only beeps.
                plat::Beep();
                break;
            }
            ConfigCopy::Channel(channel(c), *gChannelClipboard);
            // Re-reading the channel row shows the pasted values.
            lblParamVal_Change(ParamRows::ChannelNo);
            break;
        case ControlCut:
            // The copy must come first, before clear empties the channel.
            imgControl_Click(ControlCopy);
            imgControl_Click(ControlClear);
            break;
        case ControlClear:
            // Clearing copies a default channel over the current one.
            ConfigCopy::Channel(channel(c), ChannelClass());
            lblParamVal_Change(ParamRows::ChannelNo);
            break;
        default:
            break;
        }
    });
}

// ---- Keys and painting --------------------------------------------------------

void wBusPanneau::Form_KeyDown(int keyCode)
{
    plat::guard(QStringLiteral("wBusPanneau.Form_KeyDown"), [&] {
        // F12 opens the system keyboard; other keys do nothing here.
        if (keyCode == KeyF12)
            plat::SystemKeyboard::start();
    });
}

bool wBusPanneau::eventFilter(QObject* watched, QEvent* event)
{
    // Wherever the focus is, the form sees the key first.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        // The F12 press is consumed so the control with focus never gets it.
        Form_KeyDown(KeyF12);
        return true;
    }
    if (watched == lstModele && event->type() == QEvent::FocusOut)
        lstModele->hide();
    return plat::Form::eventFilter(watched, event);
}

void wBusPanneau::paintEvent(QPaintEvent*)
{
    // The screen background and its parts are painted by ScreenParts.
    plat::ScreenParts::paint(this);
}
