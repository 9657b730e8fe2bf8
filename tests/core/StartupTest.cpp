// Start-up, run headless in the test's program folder with a recording engine
// form: for each kind of start, which forms are loaded and visible, what the
// trace log holds, the INI keys written, the events sent and the sound files
// written; then the single points of the start one by one.

#include "platform/AtomicFile.h"
#include "platform/Database.h"
#include "platform/ProfileFile.h"
#include "platform/Values.h"
#include "program/core/Config.h"
#include "program/core/ErrorHandling.h"
#include "program/core/IniKeys.h"
#include "program/core/Login.h"
#include "program/core/VEXfonctions.h"
#include "program/core/dlgMessage.h"
#include "tests/core/CoreProgramFixture.h"
#include "tests/support/ModalAnswers.h"

#include <QDate>
#include <QLockFile>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

enum class WorkFile { None, Good, Unreadable };

// The fixture's helpers work on the program folder given by folder(): the working file PLX2.dat,
// the INI file PLX2.ini and the day's trace log. sql() reaches the database file PLX2.cfg straight
// through sqlite3, so a test can damage the database before a start.
class Startup : public CoreProgramFixture {
protected:
    static QString datFile() { return folder() + "/PLX2.dat"; }
    static QString iniFile() { return folder() + "/PLX2.ini"; }
    // Named by today's date as yyyyMMdd under Trace, so the name is worked out again at each call.
    static QString traceFile()
    {
        return folder() + "/Trace/" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    }

    // Opening with Truncate replaces any earlier content. A failed open ends only this helper,
    // through ASSERT_TRUE, and the calling test goes on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing or unreadable file reads as empty bytes, so a comparison with QByteArray() cannot
    // tell "absent" from "empty".
    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A working file saved by the configuration model itself.
    static void writeWorkingFile(bool autoStart, const std::function<void(ConfigClass&)>& more = {})
    {
        // The configuration base is opened before any ConfigClass is built. If it cannot be
        // opened, the assertion ends the helper before a file is written.
        ASSERT_TRUE(Config::OpenConfigBase());
        ConfigClass config;
        config.setAutoStart(autoStart);
        // The optional step may be empty: a default-constructed std::function is skipped, so
        // callers pass only autoStart.
        if (more)
            more(config);
        // Save answers -1 when it succeeds, as asserted here.
        ASSERT_EQ(config.Save(datFile()), -1);
    }

    // "Section/Key=Value" of every key of the INI file, in file order.
    static QStringList iniEntries()
    {
        // Lines are trimmed, so the \r of CRLF endings goes. A "[Files]" line sets the section,
        // and "LastUsed=Untitled" after it gives "Files/LastUsed=Untitled". Lines without '=' are
        // skipped, and a key before any header gets an empty section.
        QStringList out;
        QString section;
        for (const QString& raw : QString::fromLatin1(readBytes(iniFile())).split('\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith('[') && line.endsWith(']'))
                section = line.mid(1, line.size() - 2);
            else if (line.contains('='))
                out << section + "/" + line;
        }
        return out;
    }

    static QStringList soundFiles()
    {
        // Sorted by name, so "AlarmSound1.wav" comes before "AlarmSound12.wav": '.' sorts before
        // '2'. The expected lists are written in that order.
        return QDir(folder()).entryList({"AlarmSound*"}, QDir::Files, QDir::Name);
    }

    static void sql(const char* statement)
    {
        sqlite3* db = nullptr;
        // A database that cannot be opened ends the helper. A failing statement only fails the
        // expectation and shows sqlite's message; freeing a null message does nothing.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder() + "/PLX2.cfg").constData(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
};

// One kind of start. The form lists are form names, and "visible" is the shown subset of "loaded".
// iniWritten is every INI entry after the start, events are what the engine sent, and run says
// whether the engine runs.
struct StartCase {
    const char* what;
    WorkFile file;
    bool autoStart;
    bool portOpen;
    bool secondInstance;
    QStringList loaded;
    QStringList visible;
    QStringList iniWritten;
    std::vector<qint16> events;
    QStringList sounds;
    bool run;
};

TEST_F(Startup, EachKindOfStart)
{
    // Only an AutoStart with the port open ends in wRunAlarms with the engine running. A missing
    // or unreadable working file writes LastUsed=Untitled. The refused second instance loads
    // nothing and sends nothing.
    const StartCase cases[] = {
        {"no working file", WorkFile::None, false, true, false, {"wPolling", "wMain"}, {"wMain"},
         {"Files/LastUsed=Untitled"}, {1}, {"AlarmSound1.wav"}, false},
        {"a good one without AutoStart", WorkFile::Good, false, true, false, {"wPolling", "wMain"}, {"wMain"}, {},
         {1}, {"AlarmSound1.wav"}, false},
        {"a good one with AutoStart, port open", WorkFile::Good, true, true, false, {"wPolling", "wRunAlarms"},
         {"wRunAlarms"}, {}, {1}, {"AlarmSound1.wav"}, true},
        {"a good one with AutoStart, port closed", WorkFile::Good, true, false, false, {"wPolling", "wMain"},
         {"wMain"}, {}, {1}, {"AlarmSound1.wav"}, false},
        {"an unreadable one", WorkFile::Unreadable, false, true, false, {"wPolling", "wMain"}, {"wMain"},
         {"Files/LastUsed=Untitled"}, {1}, {"AlarmSound1.wav"}, false},
        {"a second instance", WorkFile::Good, true, true, true, {}, {}, {}, {}, {}, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program folder's content for each case.
        for (const QString& name : QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (name != "PLX2.cfg") {
                // PLX2.cfg, the database, is kept across the cases; everything else goes, the
                // Trace folder included. Both branches are cast to void so their different return
                // types fit one expression.
                QFileInfo(folder() + "/" + name).isDir() ? (void)QDir(folder() + "/" + name).removeRecursively()
                                                         : (void)QFile::remove(folder() + "/" + name);
            }
        if (c.file == WorkFile::Good)
            writeWorkingFile(c.autoStart);
        // An older .bad file is laid beside it, so the case can show that the new bad file
        // replaces it.
        if (c.file == WorkFile::Unreadable) {
            writeBytes(datFile(), "not a configuration at all");
            writeBytes(datFile() + ".bad", "an older bad file");
        }
        // boxes and reports are fixture state kept across cases. They are cleared so each case's
        // expectations see only its own start.
        boxes.clear();
        reports.clear();
        // Set before Main, so this start finds the port open or closed.
        RecordingEngine::nextPortOpen = c.portOpen;
        std::unique_ptr<QLockFile> other;
        if (c.secondInstance) {
            // The lock is held as another instance would hold it. tryLock(0) does not wait, and
            // the unique_ptr frees the lock at the end of the iteration.
            other = std::make_unique<QLockFile>(plat::SingleInstance::lockFileName());
            ASSERT_TRUE(other->tryLock(0));
        }

        Global::Main();

        EXPECT_EQ(loadedForms(), c.loaded);
        EXPECT_EQ(loadedForms(true), c.visible);
        EXPECT_EQ(iniEntries(), c.iniWritten);
        EXPECT_EQ(soundFiles(), c.sounds);
        // The message names the first report, to show which part of the start failed.
        EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0].name.toStdString());
        // The pointer is back to the default in every case, the refused start included.
        EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
        if (c.secondInstance) {
            // Exactly one box, recorded as "title|text".
            EXPECT_EQ(boxes, QStringList{Global::AppTitle + "|" + Global::SecondInstanceText});
            EXPECT_TRUE(Global::SecondInstanceText.contains("allowed.\rIf Pellonaris"));
            // A refused start stops before it makes the Trace folder.
            EXPECT_FALSE(QDir(folder() + "/Trace").exists());
            EXPECT_EQ(engine(), nullptr);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            // Start-up itself writes no line: the day's log is there, empty.
            EXPECT_TRUE(QFile::exists(traceFile()));
            EXPECT_EQ(readBytes(traceFile()), QByteArray());
            // An ASSERT here ends the whole test, not only this case, since the engine is used
            // below.
            ASSERT_NE(engine(), nullptr);
            EXPECT_EQ(engine()->sent, c.events);
            EXPECT_EQ(engine()->run, c.run);
            // An automatic start whose port is not there yet polls once it is.
            EXPECT_EQ(engine()->awaitsPort, c.autoStart && !c.portOpen);
            EXPECT_FALSE(engine()->isVisible());
        }
        if (c.file == WorkFile::Unreadable) {
            // Kept aside, replacing the older one; the configuration holds the defaults.
            EXPECT_FALSE(QFile::exists(datFile()));
            EXPECT_EQ(readBytes(datFile() + ".bad"), "not a configuration at all");
            ASSERT_NE(gConfig, nullptr);
            // Defaults are in place after the unreadable file: user 1 is "Technician".
            EXPECT_EQ(gConfig->UserName(1), "Technician");
        }

        // Teardown between cases. All forms are unloaded, and posted deferred deletes are run so
        // the unloaded forms really go. The single-instance lock is released so the next case's
        // Main can take it again.
        for (plat::Form* f : plat::Forms::All())
            plat::Forms::Unload(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plat::SingleInstance::release();
    }
}

// Three hundred numeric keys plus Index are in LastAlarms. After the start only Index is left
// there, and the General section is untouched.
TEST_F(Startup, DropsTheNumericKeysOfTheSavedAlarmRows)
{
    QByteArray ini = "[LastAlarms]\r\n";
    for (int i = 1; i <= 300; ++i)
        ini += QByteArray::number(i) + "=row " + QByteArray::number(i) + "\r\n";
    ini += "Index=5\r\n[General]\r\nLastEvent=41\r\n";
    writeBytes(iniFile(), ini);
    Global::Main();
    QStringList keys;
    // GetIniKeys answers how many keys it found: one.
    EXPECT_EQ(VEXfonctions::GetIniKeys(keys, IniKeys::LastAlarms), 1);
    EXPECT_EQ(keys.value(0), "Index");
    EXPECT_EQ(VEXfonctions::GetIni(IniKeys::General, IniKeys::LastEvent, ""), "41");
}

TEST_F(Startup, WritesEachSoundNumberOnceAndLeavesExistingFiles)
{
    // Priorities 3 and 7 share sound 12, so one file is written for them. Sound 999 has no row, so
    // no file is written for it.
    writeWorkingFile(false, [](ConfigClass& config) {
        config.setAlarmPrioSound(3, 12);
        config.setAlarmPrioSound(7, 12);
        config.setAlarmPrioSound(5, 999);  // no such sound
    });
    // An existing sound file is left as it is: it still reads "keep" after the start.
    writeBytes(folder() + "/AlarmSound1.wav", "keep");
    Global::Main();
    EXPECT_EQ(soundFiles(), QStringList({"AlarmSound1.wav", "AlarmSound12.wav"}));
    EXPECT_EQ(readBytes(folder() + "/AlarmSound1.wav"), "keep");
    // The expected bytes come from T_Sounds: the row with key 12, and Size bytes of its Content
    // from offset 0.
    auto sounds = gDatabase->OpenRecordset("T_Sounds");
    sounds->setIndex("PrimaryKey");
    sounds->Seek("=", 12);
    ASSERT_FALSE(sounds->NoMatch());
    const QByteArray expected = sounds->GetChunk("Content", 0, sounds->field("Size").toLongLong());
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(readBytes(folder() + "/AlarmSound12.wav"), expected);
    // Written through a temporary name: nothing else is left in the folder.
    EXPECT_TRUE(QDir(folder()).entryList({"*.wav.*", "*.tmp"}, QDir::Files).isEmpty());
}

// What a cut between the write of a new copy and its rename leaves beside the
// file: the temporary copy, whole. Answers its name.
QString leftoverOf(const std::function<void()>& write)
{
    // The hook gets the temporary path before the rename. It keeps the path and the copy's bytes,
    // and returning false stops the rename.
    QString temp;
    QByteArray bytes;
    plat::AtomicFile::setBeforeRenameHook([&](const QString& path) {
        temp = path;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        return false;
    });
    // The writer runs while the hook is installed.
    write();
    // The hook is cleared so later writes in the test rename as usual.
    plat::AtomicFile::setBeforeRenameHook({});
    // An empty name means the write never reached the hook.
    if (temp.isEmpty())
        return {};
    // The bytes are written back after write() returns. This leaves the temporary copy whole in
    // the folder, whatever the writer did with it after the refused rename.
    QFile f(temp);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return QFileInfo(temp).fileName();
}

TEST_F(Startup, RemovesItsOwnLeftoverTemporaryFilesOnlyOnceItHoldsTheLock)
{
    writeWorkingFile(false);
    const QByteArray working = readBytes(datFile());
    // A default configuration is saved over the working file, but its rename is refused, so the
    // working file keeps its bytes (checked below).
    const QString saveCopy = leftoverOf([] { ConfigClass().Save(datFile()); });
    // The same is done for one INI write, leaving the INI's temporary copy.
    const QString iniCopy = leftoverOf([] { plat::ProfileFile::writeString("General", "LastEvent", "7", iniFile()); });
    ASSERT_FALSE(saveCopy.isEmpty()) << "the save writes through a temporary file of ours";
    ASSERT_FALSE(iniCopy.isEmpty());
    ASSERT_EQ(readBytes(datFile()), working);
    reports.clear();

    // Of our names' shape, only a plain file is ours: a link (to a file that
    // stays, "linked.txt") or a named pipe is something else.
    enum class Kind { File, Link, Pipe };
    // "removed" is what the full start is expected to do with the entry. Only names shaped like
    // .PLX2.dat or .PLX2.ini plus two numbers plus .tmp are removed, and only when they are plain
    // files.
    struct Row {
        QString name;
        bool removed;
        Kind kind = Kind::File;
    };
    // .PLX2.dat.4711.0.tmp is removed. .PLX2.dat.4711.tmp (one number), .PLX2.dat.4711.x.tmp (not
    // a number), .PLX2.dat.4711.0.1.tmp (three parts), .plx2.ini… (other case) and .PLX2.cfg…
    // (other base) are kept.
    const Row rows[] = {
        {saveCopy, true},
        {iniCopy, true},
        {".PLX2.dat.4711.0.tmp", true},
        {".PLX2.ini.1.12.tmp", true},
        {"PLX2.dat.bad", false},
        {"PLX2.dat.backup", false},
        {"PLX2.dat.Ab3xYz", false},
        {"site.px2", false},
        {".site.px2.4711.0.tmp", false},
        {".PLX2.cfg.4711.0.tmp", false},
        {"PLX2.dat.tmp", false},
        {".PLX2.dat.tmp", false},
        {".PLX2.dat.4711.tmp", false},
        {".PLX2.dat.4711.x.tmp", false},
        {".PLX2.dat.4711.0.1.tmp", false},
        {".PLX2.ini.4711.0.tmp.keep", false},
        {".plx2.ini.4711.0.tmp", false},
        {"PLX2.ini.4711.0.tmp", false},
        {"notes.txt", false},
        {"linked.txt", false},
        {".PLX2.dat.4711.1.tmp", false, Kind::Link},
        {".PLX2.ini.4711.1.tmp", false, Kind::Pipe},
    };
    // The two copies left by leftoverOf already exist, so the existence check keeps their bytes
    // from being overwritten with "kept?".
    for (const Row& r : rows) {
        const QString path = folder() + "/" + r.name;
        if (r.kind == Kind::Link)
            ASSERT_TRUE(QFile::link(folder() + "/linked.txt", path));
        else if (r.kind == Kind::Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!QFile::exists(path))
            writeBytes(path, "kept?");
    }
    // There as what it was made, not only by its name.
    const auto present = [&](const Row& r) {
        // lstat judges a link by itself, not by what it points at. An entry counts only if it is
        // still the kind it was made as.
        struct stat st {};
        if (::lstat(QFile::encodeName(folder() + "/" + r.name).constData(), &st) != 0)
            return false;
        switch (r.kind) {
        case Kind::Link: return S_ISLNK(st.st_mode);
        case Kind::Pipe: return S_ISFIFO(st.st_mode);
        case Kind::File: break;
        }
        return S_ISREG(st.st_mode);
    };
    // A folder of the same shape is not a file of ours.
    ASSERT_TRUE(QDir().mkpath(folder() + "/.PLX2.ini.9.9.tmp"));

    // A second instance is refused before it touches anything of the running one's.
    {
        // While this lock is held, Main must refuse the start and remove nothing.
        QLockFile other(plat::SingleInstance::lockFileName());
        ASSERT_TRUE(other.tryLock(0));
        Global::Main();
        // The one box is the refusal.
        ASSERT_EQ(boxes, QStringList{Global::AppTitle + "|" + Global::SecondInstanceText});
        for (const Row& r : rows)
            EXPECT_TRUE(present(r)) << r.name.toStdString();
    }

    // The lock was freed at the end of the block, so this start holds it and clears its own
    // leftovers.
    Global::Main();
    EXPECT_TRUE(reports.empty());
    for (const Row& r : rows)
        EXPECT_EQ(present(r), !r.removed) << r.name.toStdString();
    // The folder named like a temporary file is still there.
    EXPECT_TRUE(QFileInfo(folder() + "/.PLX2.ini.9.9.tmp").isDir());
    // The leftover copy of the save never replaced the working file.
    EXPECT_EQ(readBytes(datFile()), working);
    EXPECT_EQ(loadedForms(true), QStringList{"wMain"});
}

TEST_F(Startup, IniValuesThatAreNoBooleanTakeTheDefault)
{
    struct Case {
        const char* noResize;
        const char* lastModified;
        bool noResizeSeen;
        bool modifiedSeen;
    };
    // NoResize "yes" and "-1" read as true, and "0" and "false" as false. LastConfigModified reads
    // true for "" and "maybe", since its default is true, and false for "False" and "0".
    const Case cases[] = {
        {"yes", "", true, true},
        {"0", "False", false, false},
        {"1", "0", true, false},
        {"false", "true", false, true},
        {"-1", "maybe", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 / %2").arg(c.noResize, c.lastModified).toStdString());
        writeWorkingFile(false);
        writeBytes(iniFile(), QByteArray("[General]\r\nNoResize=") + c.noResize + "\r\n[Files]\r\nLastConfigModified="
                                  + c.lastModified + "\r\n");
        // The flag is preset to the opposite of the expected value, so a start that never set it
        // fails the check.
        gNoResize = !c.noResizeSeen;
        Global::Main();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(gNoResize, c.noResizeSeen);
        ASSERT_NE(gConfig, nullptr);
        EXPECT_EQ(gConfig->Modified(), c.modifiedSeen);
        EXPECT_EQ(loadedForms(true), QStringList{"wMain"});
        for (plat::Form* f : plat::Forms::All())
            plat::Forms::Unload(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plat::SingleInstance::release();
    }
}

// The day's log already holds a line before the start.
TEST_F(Startup, AppendsToTheDaysLog)
{
    QDir().mkpath(folder() + "/Trace");
    writeBytes(traceFile(), "earlier line\r\n");
    Global::Main();
    // Applying an empty code writes a " USER : DISCONNECT " line, which must come after the
    // earlier one.
    Login::ApplyCode(QString());
    const QByteArray log = readBytes(traceFile());
    EXPECT_TRUE(log.startsWith("earlier line\r\n"));
    EXPECT_TRUE(log.contains(" USER : DISCONNECT "));
}

// The engine reckons its first day change from this day.
TEST_F(Startup, TheStartsDayIsTheDayOfTheLogItOpened)
{
    // StartDay is empty before any run, is set by Main to the day in the opened log's name, and is
    // emptied by ResetRun.
    EXPECT_FALSE(Global::StartDay());
    Global::Main();
    ASSERT_TRUE(Global::StartDay());
    EXPECT_EQ(QFileInfo(gTraceLog().LogPath()).fileName(), Global::StartDay()->toString("yyyyMMdd") + ".log");
    Global::ResetRun();
    EXPECT_FALSE(Global::StartDay()) << "a later run in the process has its own";
}

// A file named Trace takes the place of the folder, so no log can be opened.
TEST_F(Startup, ATraceLogThatCannotBeWrittenIsToldOnceAndTheProgramRuns)
{
    // A file where the trace folder should be: no folder, no log.
    writeBytes(folder() + "/Trace", "in the way");
    Global::Main();
    // The failure is told once, as Global.Main with PathFileAccessError, and the start still shows
    // wMain.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Global.Main");
    EXPECT_EQ(reports[0].number, plat::rt::PathFileAccessError);
    EXPECT_EQ(loadedForms(), QStringList({"wPolling", "wMain"}));
    EXPECT_EQ(loadedForms(true), QStringList{"wMain"});
    ASSERT_NE(gConfig, nullptr);
    // Later lines are dropped without a word.
    Login::ApplyCode(QString());
    // The second code still takes effect, giving user level 3, although its trace line is lost and
    // told nowhere.
    Login::ApplyCode(QStringLiteral("3579"));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(gUserLevel, 3);
    EXPECT_FALSE(QFile::exists(traceFile()));

    // Once the folder can be made, the next line opens the day's log.
    ASSERT_TRUE(QFile::remove(folder() + "/Trace"));
    // With the file gone, the next line makes the folder and the day's log. Only this line is in
    // it.
    Login::ApplyCode(QString());
    const QByteArray log = readBytes(traceFile());
    EXPECT_TRUE(log.contains(" USER : DISCONNECT ")) << log.toStdString();
    EXPECT_EQ(log.count("\r\n"), 1) << "the lines of the failing spell are not kept";
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Startup, ATraceLogThatCannotBeOpenedDoesNotHoldAnAutomaticStart)
{
    writeWorkingFile(true);
    writeBytes(folder() + "/Trace", "in the way");
    RecordingEngine::nextPortOpen = true;
    bool unattended = false;
    // The reporter notes whether the unattended mode was active at the moment of the report.
    plat::setErrorReporter([&](const QString& name, const plat::RtError& e) {
        reports.push_back({name, e.number()});
        unattended = ErrorHandling::Unattended::active();
    });
    Global::Main();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Global.Main");
    EXPECT_TRUE(unattended) << "told without waiting for an answer";
    ASSERT_NE(engine(), nullptr);
    // The automatic start runs the engine despite the reported log failure.
    EXPECT_TRUE(engine()->run) << "the start went on";
}

TEST_F(Startup, TheErrorExitShowsTheMainWindowWhenOnlyTheHiddenEngineIsLoaded)
{
    // Without the sound table the start fails with TableNotFound, reported as Global.Main.
    sql("DROP TABLE T_Sounds");
    Global::Main();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Global.Main");
    EXPECT_EQ(reports[0].number, plat::dberr::TableNotFound);
    // The error exit still leaves wMain loaded and shown beside the hidden wPolling.
    EXPECT_EQ(loadedForms(), QStringList({"wPolling", "wMain"}));
    EXPECT_EQ(loadedForms(true), QStringList{"wMain"});
    EXPECT_EQ(plat::Screen::MousePointer(), plat::Screen::vbDefault);
}

TEST_F(Startup, WithoutTheDatabaseNoWindowIsShown)
{
    // With no database file, the start shows the NoDatabaseText box, loads no form, and reports
    // once from Config.OpenConfigBase.
    QFile::remove(folder() + "/PLX2.cfg");
    Global::Main();
    EXPECT_EQ(boxes, QStringList{Global::AppTitle + "|" + Global::NoDatabaseText});
    EXPECT_TRUE(loadedForms().isEmpty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Config.OpenConfigBase");
}

TEST_F(Startup, ADamagedDatabaseIsToldByItsOwnErrorAlone)
{
    const QString cfg = folder() + "/PLX2.cfg";
    const QByteArray good = readBytes(cfg);
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed gives the same noise in every run. Each byte is the low eight bits of one draw.
    std::mt19937 bytes(51);
    for (char& b : noise)
        b = char(bytes() & 0xff);
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int error;
        const char* why;
    };
    const Case cases[] = {
        {"truncated", [&] { writeBytes(cfg, good.left(good.size() / 2)); }, plat::dberr::UnrecognizedFormat,
         "damaged"},
        {"random bytes", [&] { writeBytes(cfg, noise); }, plat::dberr::UnrecognizedFormat, "not a database"},
        {"empty", [&] { writeBytes(cfg, {}); }, plat::dberr::UnrecognizedFormat, "empty"},
        {"a folder", [&] { ASSERT_TRUE(QFile::remove(cfg) && QDir().mkdir(cfg)); }, plat::dberr::CannotOpenFile,
         "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the folder left by the "a folder" case. On a plain file this call does nothing,
        // and writeBytes then lays the good database back before spoiling it.
        QDir().rmdir(cfg);
        writeBytes(cfg, good);
        c.spoil();
        // The program's own handler, each report noted as it comes.
        reports.clear();
        boxes.clear();
        QStringList descriptions;
        // Each report is recorded with its description and then passed to the program's own
        // ShowError, which opens a dlgMessage.
        plat::setErrorReporter([&](const QString& name, const plat::RtError& e) {
            reports.push_back({name, e.number()});
            descriptions << e.description();
            ErrorHandling::ShowError(name, e);
        });
        testing_support::ModalAnswers answers;
        QStringList captions;
        // The dialog is answered by clicking its first button; its text and that button's caption
        // are kept.
        answers.on("dlgMessage", [&](plat::Form* f) {
            auto* box = qobject_cast<dlgMessage*>(f);
            answers.messages << box->txtMessage->toPlainText();
            captions << box->cmdButton(0)->text();
            box->cmdButton(0)->click();
        });

        Global::Main();

        QStringList told;
        for (const Report& r : reports)
            told << QString("%1 %2").arg(r.name).arg(r.number);
        // Exactly one report for each kind of damage, from Config.OpenConfigBase with the expected
        // number.
        EXPECT_EQ(told.join("; ").toStdString(), QString("Config.OpenConfigBase %1").arg(c.error).toStdString());
        // The description names the database path and the reason, such as "empty".
        EXPECT_TRUE(descriptions.value(0).contains(cfg) && descriptions.value(0).contains(c.why))
            << descriptions.value(0).toStdString();
        EXPECT_EQ(answers.messages.size(), 1);
        EXPECT_TRUE(answers.messages.value(0).startsWith(QString("Error Nr %1 : ").arg(c.error)))
            << answers.messages.value(0).toStdString();
        EXPECT_EQ(captions.join("; ").toStdString(), "&OK") << "the box's button is named without the database";
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
        // After the error box, the start still shows the no-database box and loads no form.
        EXPECT_EQ(boxes, QStringList{Global::AppTitle + "|" + Global::NoDatabaseText});
        EXPECT_TRUE(loadedForms().isEmpty());
        plat::SingleInstance::release();
    }
    QDir().rmdir(cfg);
}

TEST_F(Startup, AStopFromOutsideEndsTheRunOnceAndKeepsTheFirstCause)
{
    Global::Main();
    ASSERT_NE(engine(), nullptr);
    RecordingEngine* running = engine();
    // The second request comes after the first and must change nothing.
    Global::RequestStop(plat::vbAppTaskManager);
    Global::RequestStop(plat::vbAppWindows);
    EXPECT_TRUE(Global::Ending());
    // The first cause, the task manager, is kept.
    EXPECT_EQ(Global::StopCause(), plat::vbAppTaskManager);
    // Event 1 from the start, then one event 2 for the stop, sent only once.
    EXPECT_EQ(running->sent, (std::vector<qint16>{1, 2})) << "one stop event";
    EXPECT_TRUE(loadedForms().isEmpty());
    // The next run starts without a cause.
    Global::Main();
    // A new Main starts with vbFormCode as its cause.
    EXPECT_EQ(Global::StopCause(), plat::vbFormCode);
}

// A stop from outside keeps what the quit keeps before it asks anything: the
// working file when the configuration is modified, and the flag that the next
// start reads, which then shows the configuration modified or not.
TEST_F(Startup, AStopFromOutsideKeepsTheWorkingFileAndTheModifiedFlag)
{
    // flagBefore is written into the INI before the start. flagAfter is what the stop leaves
    // there, and rewritten says whether the stop saves the working file.
    const struct {
        const char* what;
        const char* flagBefore;
        std::function<void()> duringTheRun;
        const char* flagAfter;
        bool rewritten;
    } cases[] = {
        {"a setting changed", "0", [] { gConfig->setInactivityTime(1); }, "1", true},
        {"saved under a name meanwhile", "1", [] { gConfig->setModified(false); }, "0", false},
        {"nothing changed", "0", [] {}, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWorkingFile(false);
        const QByteArray written = readBytes(datFile());
        VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastConfigModified, c.flagBefore);
        Global::Main();
        ASSERT_NE(engine(), nullptr);
        c.duringTheRun();
        Global::RequestStop(plat::vbAppTaskManager);
        EXPECT_TRUE(loadedForms().isEmpty());
        EXPECT_EQ(VEXfonctions::GetIni(IniKeys::Files, IniKeys::LastConfigModified, "<none>").toStdString(), c.flagAfter);
        EXPECT_EQ(readBytes(datFile()) != written, c.rewritten) << "written only when modified";
        ConfigClass saved;
        ASSERT_EQ(saved.Read(datFile()), 0);
        // 10 is the inactivity time of the freshly saved default configuration. 1 shows the
        // rewrite carried the change.
        EXPECT_EQ(saved.InactivityTime(), c.rewritten ? 1 : 10);

        Global::Main();
        ASSERT_NE(gConfig, nullptr);
        // The next start shows the configuration as modified exactly when the flag reads "1".
        EXPECT_EQ(gConfig->Modified(), QString(c.flagAfter) == "1") << "the next start";
        EXPECT_EQ(gConfig->InactivityTime(), c.rewritten ? 1 : 10);
        for (plat::Form* f : plat::Forms::All())
            plat::Forms::Unload(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0].name.toStdString());
}

// Nobody answers a box once the system stops the program: a working file
// that cannot be written is told on standard error, and the flag is still
// recorded.
TEST_F(Startup, AStopWhoseSaveFailsAsksNothing)
{
    writeWorkingFile(false);
    Global::Main();
    ASSERT_NE(engine(), nullptr);
    gConfig->setInactivityTime(1);
    // A folder in the working file's place: the save cannot rename over it.
    ASSERT_TRUE(QFile::remove(datFile()));
    ASSERT_TRUE(QDir().mkdir(datFile()));
    // The program's error handling is installed so the failure takes its real path. ModalAnswers
    // records any box shown that nobody answers.
    ErrorHandling::Install();
    testing_support::ModalAnswers answers;
    testing::internal::CaptureStderr();
    Global::RequestStop(plat::vbAppTaskManager);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join("; ").toStdString();
    // The failure text goes to standard error and names ConfigClass.
    EXPECT_NE(told.find("ConfigClass"), std::string::npos) << told;
    EXPECT_TRUE(loadedForms().isEmpty());
    // The modified flag is written even though the save failed.
    EXPECT_EQ(VEXfonctions::GetIni(IniKeys::Files, IniKeys::LastConfigModified, "<none>"), "1");
}

// A stop that comes while the start waits in a box before the working
// configuration was read writes nothing: the files may be those of the
// instance that runs.
TEST_F(Startup, AStopBeforeTheConfigurationWasReadWritesNothing)
{
    const struct {
        const char* what;
        bool secondInstance;
    } cases[] = {{"a second instance refused", true}, {"the database missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWorkingFile(false);
        const QByteArray written = readBytes(datFile());
        VEXfonctions::SetIni(IniKeys::Files, IniKeys::LastConfigModified, "0");
        const QByteArray ini = readBytes(iniFile());
        // What the previous run of this process left: a configuration, modified.
        ReplaceConfig(std::make_unique<ConfigClass>());
        gConfig->setModified(true);
        std::unique_ptr<QLockFile> other;
        if (c.secondInstance) {
            other = std::make_unique<QLockFile>(plat::SingleInstance::lockFileName());
            ASSERT_TRUE(other->tryLock(0));
        } else {
            ASSERT_TRUE(QFile::rename(folder() + "/PLX2.cfg", folder() + "/PLX2.cfg.away"));
        }
        boxes.clear();
        // The stop arrives while the box of the refused or failed start is up.
        Global::setCriticalBox([&](const QString&, const QString& text) {
            boxes << text;
            Global::RequestStop(plat::vbAppTaskManager);
        });
        Global::Main();
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_TRUE(Global::Ending());
        // The INI bytes are unchanged, so neither the flag nor any other key was written.
        EXPECT_EQ(readBytes(iniFile()), ini) << "the flag is the running instance's";
        EXPECT_EQ(readBytes(datFile()), written);
        if (!c.secondInstance)
            ASSERT_TRUE(QFile::rename(folder() + "/PLX2.cfg.away", folder() + "/PLX2.cfg"));
        plat::SingleInstance::release();
    }
}

TEST(IniBoolean, ReadsTrueFalseAndNumbersElseTheDefault)
{
    struct Case {
        const char* text;
        bool def;
        bool expected;
    };
    // The text is trimmed, and "True"/"FALSE" are read in any case. A number is true unless it is
    // 0, so "-1" and "2.5" are true. Any other text, and empty text, gives the default.
    const Case cases[] = {{"True", false, true}, {"FALSE", true, false}, {" true ", false, true}, {"0", true, false},
                          {"-1", false, true},   {"2.5", false, true},   {"yes", false, false}, {"yes", true, true},
                          {"", true, true},      {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Global::IniBoolean(QString::fromLatin1(c.text), c.def), c.expected);
    }
}

} // namespace
