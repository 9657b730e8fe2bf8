/*
 * Builds the main screen: the menu tiles, title and version band, file name and modified marker,
 * login level, language chooser and file buttons. Tile clicks go to a MainMenu and file buttons to
 * ConfigFileCommands, both held in a shared Links object. Each reaches back to the window through
 * MenuLink or FileLink, which hold it by QPointer and check that it is still loaded. Form_Load
 * fills the language list, applies captions through Nationality, enables the allowed tiles and
 * shows the window. It then unloads every other screen except the polling engine, which it hides.
 */
#include "program/screens/system/wMain.h"

#include "Stillmark/_ActivityDetect.h"
#include "platform/Captions.h"
#include "platform/Clicks.h"
#include "platform/Forms.h"
#include "platform/Guard.h"
#include "platform/Help.h"
#include "platform/Icons.h"
#include "platform/Regional.h"
#include "platform/Screen.h"
#include "platform/ScreenParts.h"
#include "platform/SystemKeyboard.h"
#include "platform/Theme.h"
#include "program/bus/wPolling.h"
#include "program/core/Components.h"
#include "program/core/Config.h"
#include "program/core/ConfigClass.h"
#include "program/core/FormNames.h"
#include "program/core/Global.h"
#include "program/core/GlobalMain.h"
#include "program/core/GlobalMessage.h"
#include "program/core/Globals.h"
#include "program/core/IniKeys.h"
#include "program/core/LanguageGlobals.h"
#include "program/core/Login.h"
#include "program/core/PollingLink.h"
#include "program/core/TextIds.h"
#include "program/core/VEXfonctions.h"
#include "program/core/Version.h"
#include "program/screens/system/ConfigFileCommands.h"
#include "program/screens/system/LanguageHelp.h"
#include "program/screens/system/MainMenu.h"
#include "program/screens/system/MenuDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTopBand = 80;
constexpr int kBottomBand = 488;
constexpr int kTileWidth = 232;
constexpr int kTileHeight = 160;
constexpr int kTileLeft = 28;
constexpr int kTileGapX = 24;
constexpr int kTileTop = 92;
constexpr int kTileGapY = 12;
constexpr int kCaptionWidth = kTileWidth - 16;
constexpr int kCaptionHeight = 56;
constexpr int kToolSize = 80;
constexpr int kShadowOffset = 2;
constexpr double kRescaledFontFactor = 0.9;
constexpr int kAboutEntry = 5;

// Label indexes.
constexpr int kLanguageCaption = 2;
constexpr int kHeading = 7;
constexpr int kTitle = 8;
constexpr int kVersionCaption = 9;
constexpr int kVersion = 10;

// One file dialog function shared by every window. FileLink uses it instead of the library's
// dialog once setFileDialog has stored one.
wMain::FileDialog& fileDialog()
{
    static wMain::FileDialog dialog;
    return dialog;
}

QString libraryFileDialog(QWidget* owner, const QString& filter, bool save, const QString& fileName,
                          const QString& folder)
{
    // Fallback used by FileLink when no dialog has been set.
    return Components::FilesPaths().GetFileName(owner, filter, save, false, fileName, folder, QString(), nullptr);
}

QLabel* newLabel(QWidget* parent, int pointSize, bool bold, const QColor& colour, Qt::Alignment alignment)
{
    auto* l = new QLabel(parent);
    l->setFont(plat::Theme::font(pointSize, bold));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAlignment(alignment);
    return l;
}

// The program's version without leading zeros, then the executable's date.
QString versionText()
{
    // The date is the executable's last modification time in the regional short date format.
    // Version 2, 5, 3 reads "V.2.5.3 - " followed by that date.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    return QStringLiteral("V.%1.%2.%3 - %4")
        .arg(Version::Major)
        .arg(Version::Minor)
        .arg(Version::Revision)
        .arg(built.date().toString(plat::Regional::shortDateFormat()));
}

QString lastUsed()
{
    // Empty when no file has been used; Form_Load and Nationality choose the file caption from
    // this.
    return VEXfonctions::GetIni(IniKeys::Files, IniKeys::LastUsed, IniKeys::LastUsedDefault);
}

} // namespace

// ---- What the menu and the file commands ask of the window -----------------
// Both hold the window weakly: a screen torn down while one of their boxes
// waits (an alarm, the inactivity logout) leaves them nothing to touch.

class wMain::MenuLink : public MainMenu::Host {
public:
    explicit MenuLink(wMain* form) : m_form(form) {}

    bool AccessOk(int level) override { return Config::AccessOk(level); }
    bool AskPassword() override { return Config::AskPassword(); }
    void DoEvents() override { plat::Screen::DoEvents(); }
    void ShowLevel() override
    {
        if (alive())
            m_form->setLevelCaption();
    }
    bool IsAvailable(const QString& form) override { return plat::Forms::isRegistered(form); }
    // Runs the named dialog modally and returns its command. It returns 0 when the form can't be
    // got, or when it isn't a MenuDialog still loaded after the Show. The dialog is then unloaded
    // and the window's marker refreshed.
    int ShowMenuDialog(const QString& name) override
    {
        QPointer<plat::Form> dialog = plat::Forms::Get(name);
        if (!dialog)
            return 0;
        dialog->Show(true, alive() ? m_form.data() : nullptr);
        int cmd = 0;
        if (auto* menu = qobject_cast<MenuDialog*>(dialog.data()); menu && !menu->IsUnloaded())
            cmd = menu->Cmd();
        plat::Forms::Unload(dialog);
        activated();
        return cmd;
    }
    void Open(const MainMenu::Target& target) override
    {
        // Nothing happens when the target form can't be got.
        plat::Form* screen = plat::Forms::Get(target.form);
        if (!screen)
            return;
        switch (target.opening) {
        case MainMenu::Opening::FullScreen:
            // FullScreen: the target replaces this window, which is unloaded once the target is
            // shown.
            screen->Show();
            plat::Forms::Unload(m_form);
            break;
        case MainMenu::Opening::AlarmScreen:
            screen->Show();
            // AlarmScreen keeps only the polling engine and the target loaded.
            plat::Forms::UnloadAllExcept({FormNames::wPolling, target.form});
            break;
        case MainMenu::Opening::Modal:
        case MainMenu::Opening::ModalThenSave:
            // Both modal kinds show the target over this window when it is loaded, otherwise
            // unowned, then refresh the modified marker.
            screen->Show(true, alive() ? m_form.data() : nullptr);
            activated();
            break;
        }
    }
    void SaveIfModified() override
    {
        // Saves only a configuration that exists and is modified.
        if (gConfig && gConfig->Modified())
            Config::SaveCurrentConfig();
        activated();
    }
    bool Loaded() override { return alive(); }

private:
    bool alive() const { return m_form && !m_form->IsUnloaded(); }
    // Back from a modal window: the marker follows the configuration.
    void activated()
    {
        if (alive())
            m_form->Form_Activate();
    }

    QPointer<wMain> m_form;
};

class wMain::FileLink : public ConfigFileCommands::Host {
public:
    explicit FileLink(wMain* form) : m_form(form) {}

    bool AccessOk(int level) override { return Config::AccessOk(level); }
    int Message(const QString& text, int style) override { return Global::Message(text, style); }
    void CriticalBox(const QString& text) override { Global::ShowCriticalBox(Global::AppTitle, text); }
    QString GetFileName(bool save, const QString& filter, const QString& fileName, const QString& folder) override
    {
        // Uses the stored dialog when one is set, otherwise the library's.
        const wMain::FileDialog& dialog = fileDialog() ? fileDialog() : wMain::FileDialog(libraryFileDialog);
        return dialog(alive() ? m_form.data() : nullptr, filter, save, fileName, folder);
    }
    void StartKeyboard() override { plat::SystemKeyboard::start(); }
    void EndKeyboard() override { plat::SystemKeyboard::end(); }
    void ShowFileName(const QString& caption) override
    {
        if (alive())
            m_form->lblFileName->setText(caption);
    }
    void ShowModified(bool modified) override
    {
        if (alive())
            m_form->lblModified->setVisible(modified);
    }
    bool PollingRuns() override
    {
        PollingLink* engine = Polling::Loaded();
        // False when no polling engine is loaded.
        return engine && engine->Run();
    }
    void ReinitComm() override
    {
        if (wPolling* engine = polling())
            engine->ReinitComm();
    }
    Stillmark::_ActivityDetect* Detector() override
    {
        wPolling* engine = polling();
        // Returns the engine's activity detector, or null when no wPolling form is found.
        return engine ? engine->UserSleep().get() : nullptr;
    }
    void SendStopEvent() override
    {
        if (PollingLink* engine = Polling::Loaded())
            engine->SendStationEvent(Polling::StationEvent::ProgramStop);
    }
    void StopPolling() override
    {
        if (PollingLink* engine = Polling::Loaded())
            engine->setRun(false);
    }
    void EndRun() override
    {
        // The engine first: it closes the port and keeps the queued commands.
        while (Global::NbInstances(FormNames::wPolling) >= 1) {
            // Stops when an unload is refused, so the loop can't spin on an engine that stays.
            // DoEvents lets each teardown finish before the count is read again.
            if (!plat::Forms::Unload(plat::Forms::Find(FormNames::wPolling)))
                break;
            plat::Screen::DoEvents();
        }
        // Then every other form goes, this window last, before the program ends.
        for (plat::Form* f : plat::Forms::All())
            if (f != m_form)
                plat::Forms::Unload(f);
        plat::Forms::Unload(m_form);
        Global::EndProgram();
    }

private:
    bool alive() const { return m_form && !m_form->IsUnloaded(); }
    static wPolling* polling() { return qobject_cast<wPolling*>(plat::Forms::Find(FormNames::wPolling)); }

    QPointer<wMain> m_form;
};

struct wMain::Links {
    // Members are built in declaration order, so both links exist before the MainMenu and
    // ConfigFileCommands that are given them.
    explicit Links(wMain* form) : menuLink(form), fileLink(form), menu(menuLink), files(fileLink) {}
    MenuLink menuLink;
    FileLink fileLink;
    MainMenu menu;
    ConfigFileCommands files;
};

// ---- The window -------------------------------------------------------------

void wMain::setFileDialog(FileDialog dialog)
{
    // Replaces the shared file dialog for all later file commands.
    fileDialog() = std::move(dialog);
}

// Links gets the window pointer here. It is shared so that click handlers can keep it alive past
// the window.
wMain::wMain() : plat::Form(FormNames::wMain), m_links(std::make_shared<Links>(this))
{
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    // The title band, and the dark band of the login, language and file buttons.
    plat::ScreenParts::state(this, {plat::Theme::window(),
                                    {{0, kTopBand, plat::Theme::accent()},
                                     {kBottomBand, plat::ScreenParts::Band::ToBottom, plat::Theme::text()}}});
    buildControls();
}

wMain::~wMain() = default;

void wMain::buildControls()
{
    const QColor white(Qt::white);
    const QColor ink = plat::Theme::text();

    auto* title = lblLabels.add(kTitle, newLabel(this, 22, true, white, Qt::AlignLeft | Qt::AlignVCenter));
    // The title above the heading, both left of the version.
    title->setGeometry(24, 8, 412, 38);
    plat::setTag(title, 100000);
    auto* heading = lblLabels.add(kHeading, newLabel(this, 12, false, white, Qt::AlignLeft | Qt::AlignVCenter));
    heading->setGeometry(24, 46, 412, 28);
    plat::setTag(heading, 0);
    auto* versionCaption =
        lblLabels.add(kVersionCaption, newLabel(this, 10, false, white, Qt::AlignRight | Qt::AlignVCenter));
    versionCaption->setGeometry(480, 12, 296, 24);
    plat::setTag(versionCaption, 100120);
    auto* version = lblLabels.add(kVersion, newLabel(this, 12, true, white, Qt::AlignRight | Qt::AlignVCenter));
    version->setGeometry(440, 40, 336, 28);

    // The tile pictures fit the tile less the button's frame and margin.
    const char* const tiles[MenuCount] = {"tile-busmodules", "tile-parameters", "tile-system",
                                          "tile-alarms",     "tile-technician", "tile-about"};
    for (int i = 0; i < MenuCount; ++i) {
        auto* tile = imgMenu.add(i, new plat::PictureButton(this));
        tile->setSvg(plat::Icons::svg(QLatin1String(tiles[i])));
        // Three tiles to a row: index 4 goes to column 1, row 1, at left 28 + 256 = 284 and top 92
        // + 172 = 264.
        tile->setGeometry(kTileLeft + (i % 3) * (kTileWidth + kTileGapX), kTileTop + (i / 3) * (kTileHeight + kTileGapY),
                          kTileWidth, kTileHeight);
        connect(tile, &QAbstractButton::clicked, this, [this, i] { imgMenu_Click(i); });
        auto* caption = lblMenu.add(i, newLabel(this, 16, true, white, Qt::AlignCenter));
        caption->setWordWrap(true);
        // Only the size is set here; AligneMenus centres each caption on its tile.
        caption->resize(kCaptionWidth, kCaptionHeight);
    }
    plat::setTag(lblMenu(0), 100200);
    plat::setTag(lblMenu(1), 100210);
    plat::setTag(lblMenu(2), 100220);
    plat::setTag(lblMenu(3), 100230);
    plat::setTag(lblMenu(4), 100240);
    plat::setTag(lblMenu(5), 100250);

    lblFileName = newLabel(this, 16, true, ink, Qt::AlignLeft | Qt::AlignVCenter);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setGeometry(28, 430, 560, 30);
    lblModified = newLabel(this, 12, true, plat::Theme::accent(), Qt::AlignLeft | Qt::AlignVCenter);
    lblModified->setObjectName(QStringLiteral("lblModified"));
    lblModified->setGeometry(28, 460, 400, 24);
    plat::setTag(lblModified, 100001);
    // Shown only while the configuration is modified, through Form_Activate and ShowModified.
    lblModified->hide();

    auto* login = imgNavig.add(NavigLogin, new plat::PictureButton(this));
    login->setSvg(plat::Icons::svg(QStringLiteral("login")));
    login->setGeometry(20, 500, 88, 88);
    auto* level = lblLogin.add(0, newLabel(this, 30, true, white, Qt::AlignCenter));
    level->setGeometry(112, 508, 40, 72);
    auto* levelShadow = lblLogin.add(1, newLabel(this, 30, true, Qt::black, Qt::AlignCenter));
    // The shadow copy lies kShadowOffset down and right, at (114, 510), behind the level.
    levelShadow->setGeometry(level->geometry().translated(kShadowOffset, kShadowOffset));
    levelShadow->stackUnder(level);
    plat::markShadow(levelShadow, level);

    imgLanguage = new plat::PictureButton(this);
    imgLanguage->setObjectName(QStringLiteral("imgLanguage"));
    imgLanguage->setSvg(plat::Icons::svg(QStringLiteral("language")));
    imgLanguage->setGeometry(168, 500, 88, 88);
    connect(imgLanguage, &QAbstractButton::clicked, this, [this] { imgLanguage_Click(); });
    auto* languageCaption =
        lblLabels.add(kLanguageCaption, newLabel(this, 11, false, white, Qt::AlignLeft | Qt::AlignVCenter));
    languageCaption->setGeometry(264, 506, 170, 24);
    plat::setTag(languageCaption, 100110);
    auto* language = lblLanguage.add(0, newLabel(this, 16, true, white, Qt::AlignLeft | Qt::AlignVCenter));
    language->setGeometry(264, 532, 170, 40);

    lstLanguage = new QListWidget(this);
    lstLanguage->setObjectName(QStringLiteral("lstLanguage"));
    lstLanguage->setFont(plat::Theme::font(16, true));
    lstLanguage->setGeometry(168, 372, 266, 112);
    lstLanguage->hide();
    // The filter sees the list losing focus and closes it.
    lstLanguage->installEventFilter(this);
    connect(lstLanguage, &QListWidget::itemClicked, this, [this] { lstLanguage_Click(); });

    struct Tool {
        int index;
        const char* icon;
        int left;
    };
    // The tools are 86 px apart: 80 px wide plus a 6 px gap.
    for (const Tool& t : {Tool{NavigNew, "new", 442}, Tool{NavigOpen, "open", 528}, Tool{NavigSaveAs, "saveas", 614},
                          Tool{NavigQuit, "quit", 700}}) {
        auto* b = imgNavig.add(t.index, new plat::PictureButton(this));
        b->setSvg(plat::Icons::svg(QLatin1String(t.icon)));
        b->setGeometry(t.left, 504, kToolSize, kToolSize);
    }
    // Login and the four tools share one handler, keyed by their imgNavig index.
    for (const auto& [index, button] : imgNavig) {
        const int i = index;
        connect(button, &QAbstractButton::clicked, this, [this, i] { imgNavig_Click(i); });
    }
}

void wMain::Form_Load()
{
    plat::guard(QStringLiteral("wMain.Form_Load"), [&] {
        lblLabels(kVersion)->setText(versionText());
        Global::OmbrerTexte(lblLabels, kShadowOffset, kShadowOffset);
        Global::OmbrerTexte(lblMenu, kShadowOffset, kShadowOffset);
        Global::OmbrerTexte(lblLanguage, kShadowOffset, kShadowOffset);
        // A caption, and its shadow, acts as its button.
        for (const auto& [index, label] : lblMenu)
            plat::forwardClicks(label, imgMenu(index % MenuCount));
        for (const auto& [index, label] : lblLanguage)
            plat::forwardClicks(label, imgLanguage);
        for (const auto& [index, label] : lblLogin)
            plat::forwardClicks(label, imgNavig(NavigLogin));

        // Selecting the language in use runs the language change.
        for (int i = 0;; ++i) {
            // Languages are read by index until the first empty name. Each item keeps its index in
            // UserRole for lstLanguage_Click.
            const QString name = Config::GetLanguage(i);
            if (name.isEmpty())
                break;
            auto* item = new QListWidgetItem(name, lstLanguage);
            item->setData(Qt::UserRole, i);
            if (i == gLanguage)
                selectLanguage(i);
        }

        Nationality();
        setLevelCaption();
        for (int i = 0; i < MenuCount; ++i)
            imgMenu(i)->setEnabled(i == kAboutEntry || m_links->menu.EntryAvailable(i));

        // When MiseAEchelle returns true, every label's font, shadows included, shrinks by
        // kRescaledFontFactor; for example, 16 pt becomes 14.4 pt.
        if (Global::MiseAEchelle(this)) {
            for (QLabel* label : findChildren<QLabel*>()) {
                QFont f = label->font();
                f.setPointSizeF(f.pointSizeF() * kRescaledFontFactor);
                label->setFont(f);
            }
        }

        Show();
        // With no file in use the caption keeps the unnamed configuration's text.
        if (const QString last = lastUsed(); !last.isEmpty())
            lblFileName->setText(ConfigFileCommands::FileTitle(last));

        // Once this window is shown, every other screen is unloaded except the polling engine,
        // which stays loaded but hidden.
        for (plat::Form* f : plat::Forms::Screens())
            if (f != this && f->Name() != FormNames::wPolling)
                plat::Forms::Unload(f);
        if (plat::Form* engine = plat::Forms::Get(FormNames::wPolling))
            engine->Hide();
    });
}

void wMain::Nationality()
{
    plat::applyCaptions(this);
    AligneMenus();
    // The Unnamed text is used only when no file has been used; otherwise Form_Load shows the
    // file's title.
    if (lastUsed().isEmpty())
        lblFileName->setText(Config::GetText(TextIds::Unnamed));
    LanguageGlobals::SetLetters();
}

void wMain::AligneMenus()
{
    // Centres each caption on its tile: tile 0 at (28, 92) with size 232×160 puts its 216×56
    // caption at (36, 144). A label at i + buttons, when present, follows kShadowOffset down and
    // right.
    const int buttons = imgMenu.count();
    for (int i = 0; i < buttons; ++i) {
        QLabel* caption = lblMenu(i);
        QRect r = caption->geometry();
        r.moveCenter(imgMenu(i)->geometry().center());
        caption->setGeometry(r);
        if (lblMenu.exists(i + buttons))
            lblMenu(i + buttons)->setGeometry(r.translated(kShadowOffset, kShadowOffset));
    }
}

void wMain::Form_Activate()
{
    // The marker follows gConfig's modified flag and is hidden when there is no configuration.
    lblModified->setVisible(gConfig && gConfig->Modified());
}

bool wMain::Form_QueryUnload(plat::UnloadMode mode)
{
    // The window's close box quits as the quit button does, once the close
    // event is over; the window stays unless the quit goes through.
    if (mode == plat::vbFormControlMenu) {
        runQuitFromCloseBox();
        // True keeps the window through this close event.
        return true;
    }
    return false;
}

void wMain::runQuitFromCloseBox()
{
    // Runs after the close event returns. The timer is tied to this window, and the IsUnloaded
    // check skips the quit if the window was unloaded meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (!IsUnloaded())
            imgNavig_Click(NavigQuit);
    });
}

void wMain::Form_KeyDown(int keyCode, int)
{
    plat::guard(QStringLiteral("wMain.Form_KeyDown"), [&] {
        // F12 opens the system keyboard.
        if (keyCode == Qt::Key_F12)
            plat::SystemKeyboard::start();
    });
}

void wMain::imgMenu_Click(int index)
{
    plat::guard(QStringLiteral("wMain.imgMenu_Click"), [&] {
        // The menu outlives the window while it runs: a screen it opens may unload it.
        const std::shared_ptr<Links> links = m_links;
        links->menu.Click(index);
    });
}

void wMain::imgNavig_Click(int index)
{
    plat::guard(QStringLiteral("wMain.imgNavig_Click"), [&] {
        // Kept alive as in imgMenu_Click, since a file command may unload this window.
        const std::shared_ptr<Links> links = m_links;
        switch (index) {
        case NavigSaveAs:
            links->files.SaveAs();
            break;
        case NavigOpen:
            links->files.Open();
            break;
        case NavigQuit:
            links->files.Quit();
            break;
        case NavigNew:
            links->files.New();
            break;
        case NavigLogin:
            // Asks for a password, then shows the new level unless the window went away meanwhile.
            Config::AskPassword();
            if (!IsUnloaded())
                setLevelCaption();
            break;
        default:
            break;
        }
    });
}

void wMain::setLevelCaption()
{
    // The level caption and, through lblLogin_Change, its shadow copy are kept equal.
    lblLogin(0)->setText(QString::number(gUserLevel));
    lblLogin_Change(0);
}

void wMain::lblLogin_Change(int index)
{
    if (index == 0)
        lblLogin(1)->setText(lblLogin(0)->text());
}

void wMain::selectLanguage(int row)
{
    // Does nothing when the row is already current, so the language change runs only on a real
    // change.
    if (row == lstLanguage->currentRow())
        return;
    lstLanguage->setCurrentRow(row);
    lstLanguage_Click();
}

void wMain::imgLanguage_Click()
{
    plat::guard(QStringLiteral("wMain.imgLanguage_Click"), [&] {
        // First makes the list's current row match the language shown, then moves one row on,
        // wrapping: with three languages and the third shown, the first is selected.
        const QString shown = lblLanguage(0)->text();
        for (int i = 0; i < lstLanguage->count(); ++i)
            if (lstLanguage->item(i)->text() == shown) {
                selectLanguage(i);
                break;
            }
        if (lstLanguage->count() > 0)
            selectLanguage((lstLanguage->currentRow() + 1) % lstLanguage->count());
    });
}

void wMain::lstLanguage_Click()
{
    plat::guard(QStringLiteral("wMain.lstLanguage_Click"), [&] {
        // Nothing happens when no item is current.
        QListWidgetItem* item = lstLanguage->currentItem();
        if (!item)
            return;
        const QString name = item->text();
        for (const auto& [index, label] : lblLanguage)
            label->setText(name);
        lstLanguage_LostFocus();
        // The index stored in UserRole becomes gLanguage.
        gLanguage = item->data(Qt::UserRole).toInt();
        LanguageGlobals::SetNoChannelText();
        // The help file is chosen from the new name and the first listed language.
        plat::Help::setHelpFile(LanguageHelp::FileFor(name, Config::GetLanguage(0)));
        // Captions are reapplied in the new language, then the choice is stored in the ini file.
        Nationality();
        VEXfonctions::SetIni(IniKeys::General, IniKeys::Language, QString::number(gLanguage));
    });
}

void wMain::lstLanguage_LostFocus()
{
    lstLanguage->hide();
    imgLanguage->show();
    for (const auto& [index, label] : lblLanguage)
        label->show();
}

bool wMain::eventFilter(QObject* watched, QEvent* event)
{
    // Closes the list when it loses focus; returning false lets the list still receive the event.
    if (watched == lstLanguage && event->type() == QEvent::FocusOut) {
        lstLanguage_LostFocus();
        return false;
    }
    return plat::Form::eventFilter(watched, event);
}

void wMain::keyPressEvent(QKeyEvent* event)
{
    // Form_KeyDown runs first, then the base handling.
    Form_KeyDown(event->key(), int(event->modifiers()));
    plat::Form::keyPressEvent(event);
}

bool wMain::event(QEvent* event)
{
    // Back from a modal window or another program.
    if (event->type() == QEvent::WindowActivate && !IsUnloaded())
        Form_Activate();
    return plat::Form::event(event);
}

void wMain::paintEvent(QPaintEvent*)
{
    plat::ScreenParts::paint(this);
}
