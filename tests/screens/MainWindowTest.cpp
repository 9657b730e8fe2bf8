// The main window itself: its load, the language button and the help file,
// the login button, F12, and the file tool buttons and the close box wired
// to the file commands, clicked on the real window.

#include "platform/Regional.h"
#include "platform/SystemKeyboard.h"
#include "tests/harness/ChildProgram.h"
#include "tests/support/ModalAnswers.h"
#include "tests/screens/ScreensFixture.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The desktop keyboard that the program starts in these tests: a sleeper
// that ends with the test's process however that ends.
void useTestKeyboard()
{
    // The keyboard program is a 30-second sleep launched through endingWithStarter, so a started
    // keyboard is a process that the tests can find by name.
    plat::SystemKeyboard::setProgram(testing_support::kEndingWithStarter,
                                     testing_support::endingWithStarter({"sleep", "30"}));
}

class MainWindow : public ScreensFixture {
protected:
    // Set after the fixture's own SetUp, so that every test in this suite starts the sleeper in
    // place of a desktop keyboard.
    void SetUp() override
    {
        ScreensFixture::SetUp();
        useTestKeyboard();
    }
    // Ends any keyboard still running, then clears the program, before the fixture's own TearDown
    // runs.
    void TearDown() override
    {
        plat::SystemKeyboard::end();
        plat::SystemKeyboard::setProgram(QString());
        ScreensFixture::TearDown();
    }
    // Reads trace.log as Latin-1 and gives an empty text when the file is missing; the file button
    // test looks in it for "REINIT".
    static QString traceText()
    {
        QFile f(folder() + "/trace.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Creates an empty file; the help tests need only that the file exists.
    static void touch(const QString& name)
    {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(MainWindow, LoadShowsTheVersionTheFileInUseTheLevelAndLeavesOnlyTheEngineHidden)
{
    // Shown first so that the check on visible forms proves that loading the main window hides it.
    plat::Forms::Get("wRunAlarms")->Show();
    // The caption is the file title: "Site north", with the folder and the extension dropped and
    // the space kept.
    VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastUsed, "/panel/sites/Site north.px2");
    gUserLevel = 3;
    gConfig->setModified(true);
    wMain* main = showMain();
    settle();

    EXPECT_EQ(visibleForms(), QStringList{"wMain"});
    ASSERT_NE(engine(), nullptr);
    EXPECT_FALSE(engine()->isVisible());
    // The version label ends with the executable's modification date, in dd/MM/yyyy.
    const QString date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().toString("dd/MM/yyyy");
    EXPECT_EQ(main->lblLabels(10)->text(), "V.2.2.27 - " + date);
    EXPECT_EQ(main->lblLabels(9)->text(), Config::GetText(100120));
    EXPECT_EQ(main->lblLabels(8)->text(), Config::GetText(100000));
    EXPECT_EQ(main->lblLabels(7)->text(), Config::GetText(0));
    EXPECT_EQ(main->lblLabels(2)->text(), Config::GetText(100110));
    EXPECT_EQ(main->lblFileName->text(), "Site north");
    EXPECT_TRUE(main->lblModified->isVisible());
    EXPECT_EQ(main->lblModified->text(), Config::GetText(100001));
    EXPECT_EQ(main->lblLogin(0)->text(), "3");
    EXPECT_EQ(main->lblLogin(1)->text(), "3");

    // Every caption has its shadow after the existing labels, 2 pixels right and down.
    ASSERT_EQ(main->lblMenu.count(), 12);
    // Labels 0 to 5 take texts 100200 to 100250, in steps of 10; labels 6 to 11 repeat them as
    // shadows moved by (2,2), and each caption is centred on its image.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(main->lblMenu(i)->text(), Config::GetText(100200 + 10 * i));
        EXPECT_EQ(main->lblMenu(i + 6)->text(), main->lblMenu(i)->text());
        EXPECT_EQ(main->lblMenu(i + 6)->pos(), main->lblMenu(i)->pos() + QPoint(2, 2));
        EXPECT_EQ(main->lblMenu(i)->geometry().center(), main->imgMenu(i)->geometry().center());
    }
    EXPECT_EQ(main->lblLabels.count(), 10);
    EXPECT_EQ(main->lblLanguage(1)->text(), "English");

    EXPECT_EQ(gPanelLetter, "M");
    EXPECT_EQ(gChannelLetter, "C");
    EXPECT_EQ(gMirrorTypeLetters, Config::GetText(50012));
    EXPECT_EQ(gNoChannelText, Config::GetText(10100));
    // Loading writes the language index, 0 here.
    EXPECT_EQ(ini(IniKeys::General, IniKeys::Language), "0");

    // Form_Activate reads the modified flag again and hides the mark once it is cleared.
    gConfig->setModified(false);
    main->Form_Activate();
    EXPECT_FALSE(main->lblModified->isVisible());
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

TEST_F(MainWindow, WithNoFileInUseTheCaptionNamesTheUnnamedConfiguration)
{
    EXPECT_EQ(showMain()->lblFileName->text(), Config::GetText(50010));
}

TEST_F(MainWindow, TheLanguageButtonCyclesTheLanguages)
{
    wMain* main = showMain();
    struct Step {
        const char* name;
        const char* panel;
        const char* channel;
        const char* key;
    } steps[] = {{"Français", "M", "V", "1"}, {"Deutsch", "M", "K", "2"}, {"English", "M", "C", "0"}};
    // Clicks alternate between the image and the caption, image first, while the language cycles
    // through French, German and back to English (keys 1, 2, 0).
    int clicks = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The caption acts as the button.
        if (clicks++ % 2)
            QTest::mouseClick(main->lblLanguage(0), Qt::LeftButton);
        else
            QTest::mouseClick(main->imgLanguage, Qt::LeftButton);
        EXPECT_EQ(main->lblLanguage(0)->text(), s.name);
        EXPECT_EQ(main->lblLanguage(1)->text(), s.name);
        EXPECT_EQ(gLanguage, QString(s.key).toInt());
        EXPECT_EQ(ini(IniKeys::General, IniKeys::Language), s.key);
        EXPECT_EQ(gPanelLetter, s.panel);
        EXPECT_EQ(gChannelLetter, s.channel);
        EXPECT_EQ(gNoChannelText, Config::GetText(10100));
        EXPECT_EQ(main->lblMenu(2)->text(), Config::GetText(100220));
        EXPECT_EQ(main->lblMenu(8)->text(), Config::GetText(100220));
        EXPECT_EQ(main->lblLabels(2)->text(), Config::GetText(100110));
        EXPECT_EQ(main->lblFileName->text(), Config::GetText(50010));
        EXPECT_TRUE(main->lstLanguage->isHidden());
    }
    // After the full cycle, text 100230 reads in English again.
    EXPECT_EQ(Config::GetText(100230), "Alarms");
}

// Language 2 with only en and fr present falls back to language 0's file; with only fr present, it
// gets none.
TEST_F(MainWindow, TheHelpFileIsTheLanguagesOwnOrLanguageZerosOrNone)
{
    struct Case {
        QStringList present;
        int language;
        QString expected;
    } cases[] = {
        {{"PLX2-en.chm", "PLX2-fr.chm"}, 1, "PLX2-fr.chm"},
        {{"PLX2-en.chm", "PLX2-fr.chm"}, 2, "PLX2-en.chm"},
        {{"PLX2-de.chm"}, 2, "PLX2-de.chm"},
        {{"PLX2-fr.chm"}, 2, ""},
        {{}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 in %2").arg(c.language).arg(c.present.join(",")).toStdString());
        // Each case starts with none of the three help files and then creates only its own.
        for (const QString& f : QStringList{"PLX2-en.chm", "PLX2-fr.chm", "PLX2-de.chm"})
            QFile::remove(folder() + "/" + f);
        for (const QString& f : c.present)
            touch(f);
        // Every form is unloaded so that the next showMain loads the window again, and the load
        // picks the help file.
        plat::Forms::UnloadAllExcept({});
        settle();
        gLanguage = c.language;
        helpOpened.clear();
        wMain* main = showMain();
        const QString expected = c.expected.isEmpty() ? QString() : folder() + "/" + c.expected;
        EXPECT_EQ(plat::Help::helpFile(), expected);
        // F1 in any window opens it.
        QTest::keyClick(main->imgMenu(0), Qt::Key_F1);
        EXPECT_EQ(helpOpened, expected.isEmpty() ? QStringList() : QStringList{expected});
    }
}

TEST_F(MainWindow, AStoredIndexNamingNoLanguageSelectsNoneUntilOneIsChosen)
{
    touch("PLX2-en.chm");
    // Index 7 has no entry in the language list, so no row is selected and the caption stays
    // empty.
    VEXfonctions::SetIni(IniKeys::General, IniKeys::Language, "7");
    gLanguage = 7;
    wMain* main = showMain();
    EXPECT_EQ(main->lstLanguage->currentRow(), -1);
    EXPECT_EQ(main->lblLanguage(0)->text(), "");
    EXPECT_EQ(plat::Help::helpFile(), "");
    EXPECT_EQ(ini(IniKeys::General, IniKeys::Language), "7");
    // The captions are still looked up, in the first language's column.
    EXPECT_EQ(main->lblMenu(3)->text(), "Alarms");
    // One click takes the language to index 0, writes the key and finds the English help file.
    QTest::mouseClick(main->imgLanguage, Qt::LeftButton);
    EXPECT_EQ(main->lblLanguage(0)->text(), "English");
    EXPECT_EQ(gLanguage, 0);
    EXPECT_EQ(ini(IniKeys::General, IniKeys::Language), "0");
    EXPECT_EQ(plat::Help::helpFile(), folder() + "/PLX2-en.chm");
}

TEST_F(MainWindow, TheLoginButtonAndItsCaptionShowTheNewLevel)
{
    wMain* main = showMain();
    testing_support::ModalAnswers answers;
    // Two logins: 2468 gives level 2, then the empty password, entered from the caption, gives
    // level 0.
    answers.password("2468").password("");
    QTest::mouseClick(main->imgNavig(wMain::NavigLogin), Qt::LeftButton);
    EXPECT_EQ(main->lblLogin(0)->text(), "2");
    EXPECT_EQ(main->lblLogin(1)->text(), "2");
    QTest::mouseClick(main->lblLogin(0), Qt::LeftButton);
    EXPECT_EQ(main->lblLogin(0)->text(), "0");
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
}

TEST_F(MainWindow, F12AndSaveAsBringTheDesktopKeyboardTheSaveStepDoesNot)
{
    wMain* main = showMain();
    // F12 starts the desktop keyboard.
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_TRUE(plat::SystemKeyboard::running());
    plat::SystemKeyboard::end();

    // Around the save as dialog only, ended whatever the dialog answers.
    std::vector<bool> during;
    // The dialog notes whether the keyboard runs while it is open, then returns empty, which
    // cancels.
    wMain::setFileDialog([&](QWidget*, const QString&, bool, const QString&, const QString&) {
        during.push_back(plat::SystemKeyboard::running());
        return QString();
    });
    main->imgNavig_Click(wMain::NavigSaveAs);
    EXPECT_FALSE(plat::SystemKeyboard::running());
    // Modified and answered Yes, Open goes to its save dialog, which runs without the keyboard;
    // the cancel there means no open dialog follows, so during holds {true, false}.
    gConfig->setModified(true);
    testing_support::ModalAnswers answers;
    answers.message(MsgResult::vbYes);
    main->imgNavig_Click(wMain::NavigOpen);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(during, (std::vector<bool>{true, false}));

    // A desktop without a keyboard: the command goes on.
    plat::SystemKeyboard::setProgram(folder() + "/no-such-keyboard");
    const QString file = folder() + "/copy.px2";
    wMain::setFileDialog([&](QWidget*, const QString&, bool, const QString&, const QString&) { return file; });
    main->imgNavig_Click(wMain::NavigSaveAs);
    EXPECT_TRUE(QFile::exists(file));
}

TEST(MainWindowKeyboard, TheTestsKeyboardEndsWithTheTestProcessWhenThatAborts)
{
    // A test process of its own: the program starts the keyboard, the test
    // says which process that is, and crashes.
    int status = 0;
    const std::optional<qint64> keyboard = testing_support::answerOfForkedChild<qint64>([](int out) {
        // No core file is written when the child aborts.
        const rlimit noCoreFile{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCoreFile);
        useTestKeyboard();
        qint64 pid = 0;
        // The first pid in this task's children list is taken as the keyboard, the only child that
        // start() gave.
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
        if (plat::SystemKeyboard::start() && children.open(QIODevice::ReadOnly))
            pid = children.readAll().trimmed().split(' ').first().toLongLong();
        // setpriv asks for the signal before it runs its command (a crash
        // before that leaves the command running, as with any program).
        QElapsedTimer armed;
        armed.start();
        // Waits up to 10 s until that pid runs as sleep, before it reports the pid.
        while (pid > 0 && !testing_support::programRuns(pid_t(pid), "sleep") && armed.elapsed() < 10000)
            QThread::msleep(1);
        (void)!::write(out, &pid, sizeof pid);
        std::abort();
    }, 30000, &status);
    ASSERT_TRUE(keyboard && *keyboard > 0) << "the program started no keyboard";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "the test process crashed";

    // Waits up to 10 s for the keyboard to end; if it outlives that, it is killed so that it does
    // not linger.
    const auto runs = [&] { return testing_support::programRuns(pid_t(*keyboard), "sleep"); };
    QElapsedTimer waited;
    waited.start();
    while (runs() && waited.elapsed() < 10000)
        QThread::msleep(20);
    const bool ended = !runs();
    EXPECT_TRUE(ended) << "the keyboard (process " << *keyboard << ") outlived the test process that started it";
    if (!ended)
        ::kill(pid_t(*keyboard), SIGKILL);
}

TEST_F(MainWindow, TheFileButtonsRunTheCommandsOnTheWindowAndTheEngine)
{
    ConfigClass site;
    // Port 3 in these settings is what CommPort must report after the open.
    site.setBusSettings("COM3:9600,N,8,1");
    site.setInactivityTime(5);
    ASSERT_EQ(site.Save(folder() + "/site.px2"), -1);
    wMain* main = showMain();
    ASSERT_NE(engine(), nullptr);
    // The engine's inactivity detector exists before the open, so its count can be read
    // afterwards: 5 minutes give N of 50.
    ASSERT_TRUE(engine()->UserSleep());

    fileAnswers = {folder() + "/site.px2"};
    QTest::mouseClick(main->imgNavig(wMain::NavigOpen), Qt::LeftButton);
    EXPECT_EQ(main->lblFileName->text(), "site");
    EXPECT_FALSE(main->lblModified->isVisible());
    EXPECT_EQ(engine()->CommBus().CommPort(), 3) << "the opened bus settings reach the port";
    EXPECT_EQ(engine()->UserSleep()->N(), 50);
    EXPECT_TRUE(engine()->UserSleep()->Enabled());
    EXPECT_TRUE(traceText().contains("REINIT"));
    ASSERT_EQ(dialogs.size(), 1u);
    // One dialog in all, and it was an open dialog, not a save dialog.
    EXPECT_FALSE(dialogs[0].save);

    gConfig->setModified(true);
    main->Form_Activate();
    // The folder is missing, so the save as shows box 20002 and leaves both the modified mark and
    // the caption as they were.
    fileAnswers = {folder() + "/no-such-folder/x.px2"};
    QTest::mouseClick(main->imgNavig(wMain::NavigSaveAs), Qt::LeftButton);
    EXPECT_EQ(criticalBoxes, QStringList{Config::GetText(20002)});
    EXPECT_TRUE(main->lblModified->isVisible());
    EXPECT_EQ(main->lblFileName->text(), "site");

    testing_support::ModalAnswers answers;
    // OK to question 30013, then No to 50003, so the new configuration drops the changes.
    answers.message(MsgResult::vbOK).message(MsgResult::vbNo);
    QTest::mouseClick(main->imgNavig(wMain::NavigNew), Qt::LeftButton);
    EXPECT_TRUE(answers.allAnswered());
    // Text 30013 is compared with its CRLF pairs turned into LF, as it appears in the box.
    EXPECT_EQ(answers.messages, QStringList({Config::GetText(30013).replace("\r\n", "\n"), Config::GetText(50003)}));
    EXPECT_EQ(main->lblFileName->text(), Config::GetText(50010));
    EXPECT_FALSE(main->lblModified->isVisible());
}

TEST_F(MainWindow, TheCloseBoxQuitsAndTheWindowStaysWhenTheQuitEndsEarly)
{
    // A QPointer turns null when the window is deleted, which shows whether the quit went through.
    QPointer<wMain> main = showMain();
    {
        testing_support::ModalAnswers answers;
        // Cancel ends the quit early: the window stays and the flag is never written.
        answers.message(MsgResult::vbCancel);
        main->close();
        QTest::qWait(50);
        EXPECT_TRUE(answers.allAnswered());
        EXPECT_EQ(answers.messages, QStringList{Config::GetText(50002)});
    }
    settle();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "<none>");

    // Polling, and a level-1 user defined: nobody logged in may not quit.
    engine()->setRun(true);
    gConfig->setUserCount(1);
    gConfig->setUserLevel(1, 1);
    {
        testing_support::ModalAnswers answers;
        answers.message(MsgResult::vbOK);
        main->close();
        QTest::qWait(50);
        EXPECT_EQ(answers.messages, QStringList{Config::GetText(20009)});
    }
    settle();
    ASSERT_TRUE(main);

    // The users changed: the changes are dropped.
    gUserLevel = 1;
    {
        testing_support::ModalAnswers answers;
        answers.message(MsgResult::vbNo);
        main->close();
        QTest::qWait(50);
        EXPECT_TRUE(answers.allAnswered());
        EXPECT_EQ(answers.messages, QStringList{Config::GetText(50003)});
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    }
    settle();
    EXPECT_FALSE(main);
    EXPECT_TRUE(plat::Forms::All().empty());
    EXPECT_TRUE(Global::Ending());
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "1");
}

} // namespace
