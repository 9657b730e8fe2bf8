// The main window's file commands, without the window: save as, open, new
// and quit with their questions, their boxes, the captions, the two INI keys
// and the working file, as a table; then the dialog's filter, the open that
// resets the inactivity detector, and the round trip of a user file.

#include "Stillmark/_ActivityDetect.h"
#include "program/core/Components.h"
#include "program/core/dlgMessage.h"
#include "program/screens/system/ConfigFileCommands.h"
#include "tests/core/ConfigFixture.h"
#include "tests/screens/ScreensFixture.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <map>

namespace {

// Stands for the main window: answers the questions and the file dialog
// from lists, and keeps what it was asked and told, in order.
class RecordingHost : public ConfigFileCommands::Host {
public:
    // AccessOk passes every level at or below userLevel, so a row lowers userLevel to 1 or 0 to
    // get the refusal (text 20009) instead of the command.
    bool AccessOk(int level) override { return level <= userLevel; }
    // Message records each question and its style before it answers, so the asked ids can be
    // checked even when the answer list runs dry; an unplanned question fails the test and gets
    // vbCancel, so the run still goes on.
    int Message(const QString& text, int style) override
    {
        messages.push_back({text, style});
        if (answers.empty()) {
            ADD_FAILURE() << "a question nobody answers: " << text.toStdString();
            return MsgResult::vbCancel;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void CriticalBox(const QString& text) override { critical << text; }
    // GetFileName logs which dialog opened and keeps its filter, name and folder; it returns the
    // next queued path, where an empty path stands for a cancelled dialog, and an empty queue also
    // fails the test.
    QString GetFileName(bool save, const QString& filter, const QString& fileName, const QString& folder) override
    {
        journal << (save ? "save dialog" : "open dialog");
        dialogs.push_back({filter, fileName, folder});
        if (files.empty()) {
            ADD_FAILURE() << "a file dialog nobody answers";
            return {};
        }
        const QString f = files.front();
        files.pop_front();
        return f;
    }
    // Each side effect appends one word to journal, so a row checks their order as well as their
    // presence, for example keyboard, save dialog, keyboard end around a save as.
    void StartKeyboard() override { journal << "keyboard"; }
    void EndKeyboard() override { journal << "keyboard end"; }
    void ShowFileName(const QString& c) override { caption = c; }
    void ShowModified(bool m) override { modifiedShown = m; }
    bool PollingRuns() override { return polling; }
    void ReinitComm() override { journal << "reinit"; }
    Stillmark::_ActivityDetect* Detector() override { return detector; }
    void SendStopEvent() override { journal << "stop event"; }
    void StopPolling() override { journal << "stop polling"; }
    void EndRun() override { journal << "end run"; }

    struct Shown {
        QString text;
        int style;
    };
    struct Dialog {
        QString filter;
        QString name;
        QString folder;
    };
    // Level 4 is what most rows keep; those that test a refusal set 1 or 0.
    int userLevel = 4;
    bool polling = false;
    // Stays null unless a test hands in a detector, as AnOpenedFileSetsTheInactivityDetector does.
    Stillmark::_ActivityDetect* detector = nullptr;
    std::deque<int> answers;
    std::deque<QString> files;
    std::vector<Shown> messages;
    std::vector<Dialog> dialogs;
    QStringList critical;
    QStringList journal;
    // Starts as "<unchanged>" so that a caption never shown is told apart from one shown; a row's
    // "=" maps back to this value.
    QString caption = "<unchanged>";
    // Empty while ShowModified was never called; the table test checks it against Modified() only
    // once it is set.
    std::optional<bool> modifiedShown;
};

// Read returns 0 on success; a failure is a non-fatal expectation that names the path, and the
// configuration is returned all the same.
std::unique_ptr<ConfigClass> readBack(const QString& path)
{
    auto c = std::make_unique<ConfigClass>();
    EXPECT_EQ(c->Read(path), 0) << path.toStdString();
    return c;
}

// A file that cannot be opened gives an empty array, so a missing file compares equal to an empty
// one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes a shorter write replace the whole file; the ASSERT returns only from this helper,
// not from the caller.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FileCommands : public ScreensFixture {
protected:
    // Builds site.px2 once per test and derives from its bytes the broken files the table opens,
    // so each broken file differs from a good one in only one way.
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // The user file that the tests open: eight modules, five minutes of inactivity.
        ConfigClass site;
        // Models cycle as m % 5 + 1: module 1 gets 2, module 4 gets 5 and module 5 gets 1, so
        // every model from 1 to 5 appears.
        for (int m = 1; m <= 8; ++m) {
            site.Panel(int16_t(m))->setModel(m % 5 + 1);
            site.Panel(int16_t(m))->setActive(true);
        }
        site.setInactivityTime(5);
        site.setBiblio(1, "Site");
        // Save returns -1 on success, unlike Read, which returns 0.
        ASSERT_EQ(site.Save(path("good")), -1);
        const QByteArray good = bytesOf(path("good"));
        writeBytes(path("empty"), QByteArray());
        // The foreign file is the good one with only its first byte changed.
        QByteArray foreign = good;
        foreign[0] = 'B';   // another program's title
        writeBytes(path("foreign"), foreign);
        QByteArray newer = good;
        newer[26] = char(3);   // version 2.3
        writeBytes(path("newer"), newer);
        // Keeps the first half of the bytes: a 1000-byte file keeps 500.
        writeBytes(path("truncated"), good.left(good.size() / 2));
    }

    // "good" and "new" have fixed names, "unwritable" points into a folder that is never created,
    // an empty key stays empty so that it cancels the dialog, and any other key becomes key.px2 in
    // the test folder.
    static QString path(const QString& key)
    {
        if (key == "good")
            return folder() + "/site.px2";
        if (key == "new")
            return folder() + "/copy.px2";
        if (key == "unwritable")
            return folder() + "/no-such-folder/copy.px2";
        if (key.isEmpty())
            return {};
        return folder() + "/" + key + ".px2";
    }
};

TEST_F(FileCommands, TheFilesOfTheTestsReadAsTheyShould)
{
    // These Read codes are the same ids that the table expects in the plain boxes; empty and
    // truncated both give 20001.
    const std::map<QString, int32_t> expected = {
        {"good", 0}, {"empty", 20001}, {"foreign", 20003}, {"newer", 20004}, {"truncated", 20001}};
    for (const auto& [key, result] : expected) {
        ConfigClass c;
        EXPECT_EQ(c.Read(path(key)), result) << key.toStdString();
    }
}

enum class Cmd { SaveAs, Open, New, Quit };
// Untouched means the working file keeps its bytes and time; InUse means it must read back as the
// configuration in use.
enum class Working { Untouched, InUse };

// One row is one command, run from the same start that the loop rebuilds; the rows list their
// values by position, in field order.
struct Row {
    const char* name;
    Cmd cmd;
    bool modified;                 // the configuration in use differs from its user file
    int level = 4;                 // the user's access level
    bool polling = false;
    std::vector<int> answers = {}; // to the questions, in order
    QStringList files = {};        // chosen in the file dialogs ("" cancels), by key
    std::vector<int> asked = {};   // text ids of the questions and refusals
    std::vector<int> critical = {};// text ids of the plain boxes
    QString caption = "=";         // "=" unchanged, "50010", or the file title shown
    QString lastUsed = "=";        // "=" unchanged, "" cleared, "50010", or a file key
    QString lastConfigModified = "<none>"; // recorded with every save of the working file
    Working working = Working::Untouched;
    bool replaced = false;         // another configuration is in use
    // The configuration's Modified() after the command.
    bool modifiedAfter = false;
    // The host's journal, compared in full and in order.
    QStringList journal = {};
};

TEST_F(FileCommands, EachCommandAsksShowsAndWritesWhatItShould)
{
    // What a save as dialog brings each time: the keyboard is started before the dialog and ended
    // after it, whatever the dialog answers.
    const QStringList keyboard = {"keyboard", "save dialog", "keyboard end"};
    // The closing steps of a quit that goes through, in this order.
    const QStringList ending = {"stop event", "stop polling", "end run"};
    // For example, "open, changes saved, then open" queues two files: "new" answers the save
    // dialog and "good" the open dialog, hence the journal save dialog, open dialog, reinit, the
    // caption site and the flag "0".
    const Row rows[] = {
        // Save as.
        {"save as", Cmd::SaveAs, true, 4, false, {}, {"new"}, {}, {}, "copy", "new", "0", Working::InUse, false,
         false, keyboard},
        {"save as, unwritable", Cmd::SaveAs, true, 4, false, {}, {"unwritable"}, {}, {20002}, "=", "=", "1",
         Working::InUse, false, true, keyboard},
        {"save as, cancelled", Cmd::SaveAs, true, 4, false, {}, {""}, {}, {}, "=", "=", "<none>", Working::Untouched,
         false, true, keyboard},
        {"save as, level too low", Cmd::SaveAs, true, 1, false, {MsgResult::vbOK}, {}, {20009}, {}, "=", "=", "<none>",
         Working::Untouched, false, true, {}},
        // Open.
        {"open", Cmd::Open, false, 4, false, {}, {"good"}, {}, {}, "site", "good", "0", Working::InUse, true,
         false, {"open dialog", "reinit"}},
        {"open, not readable", Cmd::Open, false, 4, false, {}, {"empty"}, {}, {20001}, "50010", "", "<none>",
         Working::Untouched, false, false, {"open dialog"}},
        {"open, another program's", Cmd::Open, false, 4, false, {}, {"foreign"}, {}, {20003}, "50010", "", "<none>",
         Working::Untouched, false, false, {"open dialog"}},
        {"open, newer version", Cmd::Open, false, 4, false, {}, {"newer"}, {}, {20004}, "50010", "", "<none>",
         Working::Untouched, false, false, {"open dialog"}},
        {"open, truncated", Cmd::Open, true, 4, false, {MsgResult::vbNo}, {"truncated"}, {50003}, {20001}, "50010", "",
         "<none>", Working::Untouched, false, true, {"open dialog"}},
        {"open, cancelled", Cmd::Open, false, 4, false, {}, {""}, {}, {}, "=", "=", "<none>", Working::Untouched, false,
         false, {"open dialog"}},
        {"open, changes kept: cancel", Cmd::Open, true, 4, false, {MsgResult::vbCancel}, {}, {50003}, {}, "=", "=",
         "<none>", Working::Untouched, false, true, {}},
        {"open, changes saved, dialog cancelled", Cmd::Open, true, 4, false, {MsgResult::vbYes}, {""}, {50003}, {},
         "=", "=", "<none>", Working::Untouched, false, true, {"save dialog"}},
        {"open, changes saved, not written", Cmd::Open, true, 4, false, {MsgResult::vbYes}, {"unwritable"}, {50003},
         {20002}, "=", "=", "<none>", Working::Untouched, false, true, {"save dialog"}},
        {"open, changes saved, then open", Cmd::Open, true, 4, false, {MsgResult::vbYes}, {"new", "good"}, {50003}, {},
         "site", "good", "0", Working::InUse, true, false, {"save dialog", "open dialog", "reinit"}},
        {"open, changes dropped", Cmd::Open, true, 4, false, {MsgResult::vbNo}, {"good"}, {50003}, {}, "site", "good",
         "0", Working::InUse, true, false, {"open dialog", "reinit"}},
        {"open, level too low", Cmd::Open, true, 1, false, {MsgResult::vbOK}, {}, {20009}, {}, "=", "=", "<none>", Working::Untouched,
         false, true, {}},
        // New.
        {"new, cancelled", Cmd::New, false, 4, false, {MsgResult::vbCancel}, {}, {30013}, {}, "=", "=", "<none>",
         Working::Untouched, false, false, {}},
        {"new", Cmd::New, false, 4, false, {MsgResult::vbOK}, {}, {30013}, {}, "50010", "50010", "0",
         Working::InUse, true, false, {}},
        {"new, changes saved, save as cancelled", Cmd::New, true, 4, false, {MsgResult::vbOK, MsgResult::vbYes}, {""},
         {30013, 50003}, {}, "50010", "50010", "0", Working::InUse, true, false, keyboard},
        {"new, changes saved, save as not written", Cmd::New, true, 4, false, {MsgResult::vbOK, MsgResult::vbYes},
         {"unwritable"}, {30013, 50003}, {20002}, "=", "=", "1", Working::InUse, false, true, keyboard},
        {"new, changes kept: cancel", Cmd::New, true, 4, false, {MsgResult::vbOK, MsgResult::vbCancel}, {},
         {30013, 50003}, {}, "=", "=", "<none>", Working::Untouched, false, true, {}},
        {"new, level too low", Cmd::New, false, 1, false, {MsgResult::vbOK}, {}, {20009}, {}, "=", "=", "<none>", Working::Untouched,
         false, false, {}},
        // Quit.
        {"quit, unchanged", Cmd::Quit, false, 0, false, {MsgResult::vbOK}, {}, {50002}, {}, "=", "=", "0",
         Working::Untouched, false, false, ending},
        {"quit, unchanged, cancelled", Cmd::Quit, false, 4, false, {MsgResult::vbCancel}, {}, {50002}, {}, "=", "=",
         "<none>", Working::Untouched, false, false, {}},
        {"quit, low level while polling", Cmd::Quit, true, 0, true, {MsgResult::vbOK}, {}, {20009}, {}, "=", "=", "<none>",
         Working::Untouched, false, true, {}},
        {"quit while polling", Cmd::Quit, false, 1, true, {MsgResult::vbOK}, {}, {50002}, {}, "=", "=", "0",
         Working::Untouched, false, false, ending},
        {"quit, changes saved, dialog cancelled", Cmd::Quit, true, 4, false, {MsgResult::vbYes}, {""}, {50003}, {}, "=",
         "=", "1", Working::InUse, false, true, {"save dialog"}},
        {"quit, changes saved, not written", Cmd::Quit, true, 4, false, {MsgResult::vbYes}, {"unwritable"}, {50003},
         {20002}, "=", "=", "1", Working::InUse, false, true, {"save dialog"}},
        {"quit, changes saved", Cmd::Quit, true, 4, false, {MsgResult::vbYes}, {"new"}, {50003}, {}, "copy", "new", "0",
         Working::InUse, false, false, QStringList{"save dialog"} + ending},
        {"quit, changes dropped", Cmd::Quit, true, 4, false, {MsgResult::vbNo}, {}, {50003}, {}, "=", "=", "1",
         Working::InUse, false, true, ending},
        {"quit, changes kept: cancel", Cmd::Quit, true, 4, false, {MsgResult::vbCancel}, {}, {50003}, {}, "=", "=",
         "1", Working::InUse, false, true, {}},
    };
    // Each question id with the style it must be shown in; a message whose text matches none of
    // them records id 0, which then fails the comparison with row.asked.
    const std::map<int, int> styles = {{20009, 16}, {50003, 51}, {30013, 1}, {50002, 49}};
    // This file is never created; it is only written into LastUsed, so a LastUsed still equal to
    // it proves the key was left alone.
    const QString before = folder() + "/before.px2";

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The configuration in use came from before.px2; the working file
        // holds the database's defaults, so that a rewrite shows.
        {
            // Rewritten for every row, so a save made by an earlier row cannot leak into the next
            // one.
            ConfigClass defaults;
            ASSERT_EQ(defaults.Save(workingFile()), -1);
        }
        // The bytes and the time are both kept, so an Untouched row also catches a rewrite with
        // the same content.
        const QByteArray workingBefore = bytesOf(workingFile());
        const QDateTime workingTime = QFileInfo(workingFile()).lastModified();
        // A fresh configuration built small differs from the defaults in the working file, so any
        // rewrite of that file shows in its bytes.
        ReplaceConfig(std::make_unique<ConfigClass>());
        config_test::buildSmallConfig(*gConfig);
        gConfig->setModified(row.modified);
        // The pointer identifies the configuration in use; a command that replaces it makes
        // gConfig differ from this.
        const ConfigClass* inUse = gConfig;
        VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastUsed, before);
        VEXfonctions::DelIniKey(IniKeys::Files, IniKeys::LastConfigModified);
        // Removed so that a row that saves to "new" is checked against a file this row wrote.
        QFile::remove(path("new"));

        RecordingHost host;
        host.userLevel = row.level;
        host.polling = row.polling;
        host.answers.assign(row.answers.begin(), row.answers.end());
        // Keys become paths here; an empty key stays empty, which cancels that dialog.
        for (const QString& key : row.files)
            host.files.push_back(path(key));
        ConfigFileCommands commands(host);
        switch (row.cmd) {
        case Cmd::SaveAs:
            commands.SaveAs();
            break;
        case Cmd::Open:
            commands.Open();
            break;
        case Cmd::New:
            commands.New();
            break;
        case Cmd::Quit:
            commands.Quit();
            break;
        }

        std::vector<int> asked;
        for (const auto& m : host.messages) {
            int id = 0;
            // Questions are known by their text in the current language, looked up through
            // Config::GetText.
            for (const auto& [candidate, style] : styles)
                if (m.text == Config::GetText(candidate)) {
                    id = candidate;
                    EXPECT_EQ(m.style, style) << id;
                }
            asked.push_back(id);
        }
        EXPECT_EQ(asked, row.asked);
        QStringList critical;
        for (int id : row.critical)
            critical << Config::GetText(id);
        EXPECT_EQ(host.critical, critical);
        // Answers or files left over mean the command stopped before it asked what the row
        // expects.
        EXPECT_TRUE(host.answers.empty() && host.files.empty()) << "questions or dialogs left out";
        EXPECT_EQ(host.journal, row.journal);

        // "=" means the caption was never shown, "50010" means the text of that id, and anything
        // else is the file title itself.
        const QString caption = row.caption == "=" ? QString("<unchanged>")
            : row.caption == "50010"              ? Config::GetText(50010)
                                                  : row.caption;
        EXPECT_EQ(host.caption, caption);
        // "=" expects the path set above, "" expects an empty value, "50010" expects that text,
        // and any other value is a file key.
        const QString lastUsed = row.lastUsed == "=" ? before
            : row.lastUsed == "50010"                ? Config::GetText(50010)
            : row.lastUsed.isEmpty()                 ? QString()
                                                     : path(row.lastUsed);
        EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastUsed), lastUsed);
        EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), row.lastConfigModified);

        // Replaced means another object, not just other contents.
        EXPECT_EQ(gConfig != inUse, row.replaced);
        EXPECT_EQ(gConfig->Modified(), row.modifiedAfter);
        // Only when the window was told: the modified mark shown must agree with the
        // configuration.
        if (host.modifiedShown) {
            EXPECT_EQ(*host.modifiedShown, gConfig->Modified());
        }
        if (row.working == Working::Untouched) {
            EXPECT_EQ(bytesOf(workingFile()), workingBefore);
            EXPECT_EQ(QFileInfo(workingFile()).lastModified(), workingTime);
        } else {
            // A rewritten working file must hold the model in use, compared by content and not by
            // bytes.
            config_test::expectSameModel(*readBack(workingFile()), *gConfig);
        }
        // The mouse pointer is back to the default after every command, however it ended.
        EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
        // Every save draws a new scramble key: equal models, other bytes.
        if (row.lastUsed == "new")
            config_test::expectSameModel(*readBack(path("new")), *gConfig);
    }
    // A file that cannot be written is reported by the configuration itself.
    EXPECT_EQ(reports, QStringList(4, "ConfigClass.Save 76"));
}

// Saving the working file leaves the configuration modified, so Quit still asks text 50003;
// answering vbNo keeps the flag at "1".
TEST_F(FileCommands, ASavedModuleChangeStillAsksToKeepTheChangesAtQuit)
{
    // Another screen changed a module and saved the working file.
    gConfig->setModified(false);
    gConfig->Panel(3)->setTitle("Boiler room");
    Config::SaveCurrentConfig();
    ASSERT_TRUE(gConfig->Modified());
    RecordingHost host;
    host.answers = {MsgResult::vbNo};
    ConfigFileCommands(host).Quit();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, Config::GetText(50003));
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "1");
}

TEST_F(FileCommands, EverySaveOfTheWorkingFileRecordsTheFlagWithNoStopNeeded)
{
    // An accepted change, then the power goes: the flag already says modified.
    gConfig->setModified(false);
    // With the key deleted, the "1" below can only come from this save.
    VEXfonctions::DelIniKey(IniKeys::Files, IniKeys::LastConfigModified);
    gConfig->Panel(3)->setTitle("Boiler room");
    Config::SaveCurrentConfig();
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "1");

    // Saved to a user file: unmodified, again with no stop.
    RecordingHost host;
    host.files = {path("new")};
    // A save as to a user file clears the flag to "0" without any stop or quit.
    ConfigFileCommands(host).SaveAs();
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "0");

    // A change whose working file cannot be written leaves the flag with the file it describes.
    gConfig->Panel(4)->setTitle("Pump room");
    // A folder at the working file's path makes the next save fail, with report 75.
    ASSERT_TRUE(QFile::remove(workingFile()));
    ASSERT_TRUE(QDir().mkdir(workingFile()));
    reports.clear();
    Config::SaveCurrentConfig();
    EXPECT_EQ(reports, QStringList{"ConfigClass.Save 75"});
    // The failed save leaves the flag as it was, while the configuration stays modified.
    EXPECT_EQ(ini(IniKeys::Files, IniKeys::LastConfigModified), "0");
    EXPECT_TRUE(gConfig->Modified());
    // Removes the folder again so the working file's path is free.
    ASSERT_TRUE(QDir().rmdir(workingFile()));
}

TEST_F(FileCommands, TheDialogTakesTheFilterRawAndStartsFromTheFileInUse)
{
    // The path need not exist; the dialog only receives its name and its folder, split apart.
    VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastUsed, "/panel/sites/north.px2");
    EXPECT_EQ(ConfigFileCommands::Filter(),
              "Pellonaris II configurations (*.px2)|*.px2|All files (*.*)|*.*");
    RecordingHost host;
    host.files = {""};
    ConfigFileCommands(host).SaveAs();
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].filter, ConfigFileCommands::Filter());
    EXPECT_EQ(host.dialogs[0].name, "north.px2");
    EXPECT_EQ(host.dialogs[0].folder, "/panel/sites");
    // FileTitle drops the folder and the extension; a name with neither comes back whole.
    EXPECT_EQ(ConfigFileCommands::FileTitle("/panel/sites/north.px2"), "north");
    EXPECT_EQ(ConfigFileCommands::FileTitle("Untitled"), "Untitled");
}

TEST_F(FileCommands, AnOpenedFileSetsTheInactivityDetector)
{
    auto detector = Components::CreateObject<Stillmark::_ActivityDetect>(Stillmark::CLSID_ActivityDetect,
                                                                         Stillmark::IID_ActivityDetect);
    ASSERT_TRUE(detector);
    // The test sets its own sampling interval here, so only the count N follows from the opened
    // file.
    detector->setSamplingInterval(6000);
    // Minutes 0, 5 and 1 give N of 10, 50 and 10, since 0 counts as 1; only 0 leaves the detector
    // disabled.
    for (int minutes : {0, 5, 1}) {
        SCOPED_TRACE(minutes);
        ConfigClass site;
        site.setInactivityTime(int16_t(minutes));
        ASSERT_EQ(site.Save(path("minutes")), -1);
        // Unmodified, so Open asks no question; this host has no answers, and a question would
        // fail the test.
        gConfig->setModified(false);
        RecordingHost host;
        host.detector = detector.get();
        host.files = {path("minutes")};
        ConfigFileCommands(host).Open();
        EXPECT_EQ(gConfig->InactivityTime(), minutes);
        EXPECT_EQ(detector->Enabled(), minutes >= 1);
        EXPECT_EQ(detector->N(), 10 * std::max(minutes, 1));
    }
    // Leaves the detector disabled after the loop.
    detector->setEnabled(false);
}

TEST_F(FileCommands, AUserFileReadsBackAsTheModelAndOpensIntoTheWorkingFile)
{
    // Saved as a user file, the model must read back the same.
    config_test::buildSmallConfig(*gConfig);
    RecordingHost host;
    host.files = {path("new")};
    ConfigFileCommands(host).SaveAs();
    config_test::expectSameModel(*readBack(path("new")), *gConfig);

    // Opened on a fresh start: the working file becomes the user file's configuration.
    ReplaceConfig(std::make_unique<ConfigClass>());
    host.files = {path("new")};
    ConfigFileCommands(host).Open();
    const auto saved = readBack(path("new"));
    config_test::expectSameModel(*readBack(workingFile()), *saved);
    config_test::expectSameModel(*gConfig, *saved);
    // A configuration just opened is unmodified.
    EXPECT_FALSE(gConfig->Modified());
}

} // namespace
