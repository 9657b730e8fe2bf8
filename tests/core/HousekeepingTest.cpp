// The day change housekeeping on a program folder of dated trace logs and
// history files with set modification times: which files are kept, deleted
// and copied for each retention and copy folder, and a failing step.

#include "program/core/Housekeeping.h"

#include "VexLib22/_LogFileClass.h"
#include "platform/AppIdentity.h"
#include "platform/Database.h"
#include "platform/Guard.h"
#include "program/core/Config.h"
#include "program/core/Globals.h"
#include "program/core/IniKeys.h"
#include "program/core/VEXfonctions.h"
#include "tests/harness/TestSupport.h"
#include "tests/support/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <unistd.h>

namespace {

using Names = std::set<std::string>;

// The day the run is set to; dated names and modification times in the tree are given relative to
// it.
const QDate kToday(2024, 12, 10);

// Trace logs by name; the last three are no dated logs of the program.
const char* const kLogs[] = {"20230101.log", "20241206.log", "20241207.log", "20241210.log",
                             "notes.log",    "20241399.log", "2024120.log"};

// History files of the program folder and the day each was last written.
struct Dated {
    const char* name;
    QDate modified;
};
// Modification times chosen around kToday: two of them fall within two days of 10 December, four
// within two months.
const Dated kHistory[] = {
    {"Histo202409.his", {2024, 9, 30}},   {"Histo202410.his", {2024, 10, 15}}, {"Histo20241207.his", {2024, 12, 7}},
    {"Histo20241209.his", {2024, 12, 9}}, {"Histo202412.his", {2024, 12, 10}},
};

// Where the history copy folder points: a folder that does not exist, the default program folder,
// a separate folder, or a separate folder the run may not use.
enum class CopyFolder { Missing, ProgramFolder, Another, Unusable };

// Sets the modification time after writing, since writing itself would set it to now.
void setModified(const QString& path, const QDateTime& at)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime));
}

// Writes the whole content, closes the file, then gives it the wanted modification time.
void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    f.close();
    setModified(path, modified);
}

// An unreadable or missing file reads as empty, so the comparison fails instead of throwing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names of the plain files in folder matching pattern, as a sorted set so cases compare without
// regard to order.
Names filesIn(const QString& folder, const QString& pattern)
{
    Names names;
    for (const QString& n : QDir(folder).entryList({pattern}, QDir::Files))
        names.insert(n.toStdString());
    return names;
}

// Each test works on a fresh program folder with its own copy of the configuration database, and
// records every error report as "name number".
class Housekeeping_ : public testing_support::ProgramGlobals {
protected:
    void SetUp() override
    {
        program = testing_support::programFolder();
        copies = program + "/copies";
        // The database is copied in, so setRetention can change it without touching the one next
        // to the test binary.
        ASSERT_TRUE(QFile::copy(testing_support::binFolder() + "/PLX2.cfg", program + "/PLX2.cfg"));
        plat::setErrorReporter([this](const QString& name, const plat::RtError& e) {
            reports << QString("%1 %2").arg(name).arg(e.number());
        });
    }
    void TearDown() override
    {
        // Restores access to the copy folder that runWithUnusableCopyFolder locks, so the folder
        // can be removed afterwards.
        QFile::setPermissions(copies, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramGlobals::TearDown();
    }

    // The trace retention of the database (none: the key is missing).
    void setRetention(const char* days)
    {
        // Writes the key straight into the database file, then reopens the configuration so the
        // program reads the new value.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(program + "/PLX2.cfg").constData(), &db), SQLITE_OK);
        // INSERT OR REPLACE lets each case overwrite the previous value; a null days deletes the
        // row so the key is missing.
        const QByteArray sql = days ? QByteArray("INSERT OR REPLACE INTO T_Config VALUES (100100, '") + days + "', '')"
                                    : QByteArray("DELETE FROM T_Config WHERE \"Key\" = 100100");
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(Config::OpenConfigBase());
    }

    // Dated log names move by the days between kToday and today, so the same tree fits any day;
    // logs are written at 01:00 of today.
    void makeTree(const QDate& today)
    {
        ASSERT_TRUE(QDir().mkpath(program + "/Trace"));
        const int shift = int(kToday.daysTo(today));
        for (const char* name : kLogs) {
            QString n = QString::fromLatin1(name);
            const QDate d = QDate::fromString(n.left(8), "yyyyMMdd");
            // Only valid eight-digit dates with ".log" are moved: "20241399.log" has no valid date
            // and "2024120.log" is too short, so both keep their names.
            if (d.isValid() && n.size() == 12)
                n = d.addDays(shift).toString("yyyyMMdd") + ".log";
            writeFile(program + "/Trace/" + n, "log\r\n", QDateTime(today, QTime(1, 0)));
        }
        for (const Dated& h : kHistory)
            writeFile(program + "/" + h.name, QByteArray("entry of ") + h.name, QDateTime(h.modified.addDays(shift), QTime(12, 0)));
        // A file that is not history, old enough that any retention would remove it if it were
        // treated as history.
        writeFile(program + "/keep.txt", "not history", QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    }

    // A copy folder holding an old copy, one newer than its source and one older.
    void makeCopies()
    {
        ASSERT_TRUE(QDir().mkpath(copies));
        writeFile(copies + "/Histo202301.his", "old", QDateTime(QDate(2023, 1, 31), QTime(12, 0)));
        // Written at 13:00 on kToday, later than the program folder's copy of the same file, so it
        // must stay.
        writeFile(copies + "/Histo202412.his", "newer copy", QDateTime(kToday, QTime(13, 0)));
        // Written on 8 December, older than its source of 9 December, so it must be replaced.
        writeFile(copies + "/Histo20241209.his", "older copy", QDateTime(QDate(2024, 12, 8), QTime(12, 0)));
    }

    void setCopyFolder(CopyFolder kind)
    {
        switch (kind) {
        case CopyFolder::Missing:
            VEXfonctions::SetIni(IniKeys::Files, IniKeys::Histo, program + "/no-such-folder");
            break;
        case CopyFolder::ProgramFolder:
            break;  // the default
        case CopyFolder::Another:
        case CopyFolder::Unusable:
            makeCopies();
            VEXfonctions::SetIni(IniKeys::Files, IniKeys::Histo, copies + "/");
            break;
        }
    }

    // A null limit leaves the key unset; time and unit are always written.
    void setHistoryRetention(const char* limit, const char* time, const char* unit)
    {
        if (limit)
            VEXfonctions::SetIni(IniKeys::Files, IniKeys::PeriodLimit, limit);
        VEXfonctions::SetIni(IniKeys::Files, IniKeys::PeriodTime, time);
        VEXfonctions::SetIni(IniKeys::Files, IniKeys::PeriodUnit, unit);
    }

    // Runs the housekeeping as a user who may not use the copy folder (the
    // super-user may use any folder: the run then takes another user's rights).
    void runWithUnusableCopyFolder(const plat::DateTime& now)
    {
        // With no permissions at all the folder cannot be listed or written by an ordinary user.
        ASSERT_TRUE(QFile::setPermissions(copies, {}));
        // An ordinary user is already refused by the permissions, so the run goes ahead directly.
        if (::geteuid() != 0) {
            runReported(now);
            return;
        }
        // The run must still work on the program and trace folders as another user, so they and
        // their files are opened to everyone first.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const QString& path : {program, program + "/Trace"})
            QFile::setPermissions(path, all);
        for (const QString& folder : {program, program + "/Trace"})
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
                QFile::setPermissions(f.filePath(), all & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        // The trace log is closed while the process still has its own rights.
        gTraceLog().CloseFile();
        const uid_t nobody = 65534;
        // The effective user is switched only for the run, and switched back at once after it.
        ASSERT_EQ(::seteuid(nobody), 0);
        runReported(now);
        ASSERT_EQ(::seteuid(0), 0);
    }

    // As the day change runs it, at the engine's now.
    void runReported(const plat::DateTime& now) { Config::DoMidnightActions(now); }

    QString program;
    QString copies;
    QStringList reports;
};

// Each case sets up the tree, the retentions and the copy folder, runs the day change, and checks
// which logs and history files are left and what the copy folder holds.
TEST_F(Housekeeping_, KeepsDeletesAndCopiesByTheRetentionsAndTheCopyFolder)
{
    struct Case {
        const char* what;
        const char* traceDays;          // nullptr: no such key
        const char* limit;              // "Files"/"PeriodLimit"; nullptr: missing
        const char* time;               // "Files"/"PeriodTime"
        const char* unit;               // "Files"/"PeriodUnit"
        CopyFolder copyFolder;
        Names logs;                     // left in the trace folder
        Names history;                  // left in the program folder
        Names copied;                   // in the copy folder afterwards
    };
    const Names allLogs(std::begin(kLogs), std::end(kLogs));
    Names allHistory;
    for (const Dated& h : kHistory)
        allHistory.insert(h.name);
    // With three days from 10 December, the logs of 7 and 10 December stay, and the undated names
    // are never touched.
    const Names recentLogs = {"20241207.log", "20241210.log", "notes.log", "20241399.log", "2024120.log"};
    const Names lastTwoDays = {"Histo20241209.his", "Histo202412.his"};
    const Names lastTwoMonths = {"Histo202410.his", "Histo20241207.his", "Histo20241209.his", "Histo202412.his"};
    // The copy folder keeps its old file besides copies of every history file left.
    Names allCopied = allHistory;
    allCopied.insert("Histo202301.his");

    // A limit of 0, or a limit without a count, keeps every history file; a unit of 1 counts days
    // and 0 months in these cases. The unusable folder still loses no files and gains none, while
    // the purge in the program folder still runs.
    const Case cases[] = {
        {"no trace retention, history unlimited, another copy folder", nullptr, "0", "2", "1", CopyFolder::Another,
         allLogs, allHistory, allCopied},
        {"trace retention 0, limit without a count, copy folder missing", "0", "1", "0", "1", CopyFolder::Missing, allLogs,
         allHistory, {}},
        {"limit set to -1 as true, two days, another copy folder", "3", "-1", "2", "1", CopyFolder::Another, recentLogs,
         lastTwoDays, lastTwoDays},
        {"three days of logs, two months, the program folder as copy folder", "3", "1", "2", "0",
         CopyFolder::ProgramFolder, recentLogs, lastTwoMonths, {}},
        {"no limit key: unlimited", "3", nullptr, "2", "1", CopyFolder::Another, recentLogs, allHistory, allCopied},
        {"a copy folder that cannot be used", nullptr, "1", "2", "1", CopyFolder::Unusable, allLogs, lastTwoDays,
         {"Histo202301.his", "Histo202412.his", "Histo20241209.his"}},
    };
    // One second past midnight on kToday, as the day change would see it.
    const plat::DateTime now = plat::DateTime::fromDate(kToday, QTime(0, 0, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything a case creates is removed first, so no case sees the files or settings of the
        // one before.
        QDir(program + "/Trace").removeRecursively();
        QDir(copies).removeRecursively();
        QFile::remove(program + "/PLX2.ini");
        for (const QFileInfo& f : QDir(program).entryInfoList({"*.his"}, QDir::Files))
            QFile::remove(f.filePath());
        setRetention(c.traceDays);
        makeTree(kToday);
        setHistoryRetention(c.limit, c.time, c.unit);
        setCopyFolder(c.copyFolder);
        reports.clear();

        // Only the unusable folder needs the run under changed permissions.
        if (c.copyFolder == CopyFolder::Unusable)
            runWithUnusableCopyFolder(now);
        else
            runReported(now);
        // Access is given back at once, so the checks below can list the copy folder.
        QFile::setPermissions(copies, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // No case, not even the unusable copy folder, may report an error.
        EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
        EXPECT_EQ(filesIn(program + "/Trace", "*.log"), c.logs);
        EXPECT_EQ(filesIn(program, "*.his"), c.history);
        EXPECT_TRUE(QFile::exists(program + "/keep.txt"));
        if (c.copyFolder == CopyFolder::Another || c.copyFolder == CopyFolder::Unusable) {
            EXPECT_EQ(filesIn(copies, "*.his"), c.copied);
        }
        if (c.copyFolder == CopyFolder::Another) {
            // A copy as new as its source or newer is left alone; an older one is replaced.
            EXPECT_EQ(readFile(copies + "/Histo202412.his"), "newer copy");
            // The older copy now holds its source's content.
            EXPECT_EQ(readFile(copies + "/Histo20241209.his"), "entry of Histo20241209.his");
            for (const std::string& kept : c.history) {
                const QString name = QString::fromStdString(kept);
                if (name == "Histo202412.his")
                    continue;
                SCOPED_TRACE(kept);
                EXPECT_EQ(readFile(copies + "/" + name), readFile(program + "/" + name));
                // Every other copied file matches its source byte for byte and keeps its source's
                // modification time.
                EXPECT_EQ(QFileInfo(copies + "/" + name).lastModified(), QFileInfo(program + "/" + name).lastModified())
                    << "a copy keeps its source's time";
            }
        }
    }
}

// The day change must switch the trace log to the new day's file and append to what that file
// already holds.
TEST_F(Housekeeping_, TheNewDaysTraceLogIsOpenedForAppending)
{
    setRetention("90");
    ASSERT_TRUE(QDir().mkpath(program + "/Trace"));
    writeFile(program + "/Trace/20241210.log", "earlier\r\n", QDateTime(kToday, QTime(0, 0)));
    // The log is open on the previous day's file before the run.
    gTraceLog().OpenFile(program + "/Trace/20241209.log", VexLib22::eLogModeFileAppend);
    runReported(plat::DateTime::fromDate(kToday, QTime(0, 0, 1)));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
    gTraceLog().Comment("later");
    gTraceLog().FlushFile();
    // "later" follows the earlier content instead of replacing it.
    EXPECT_EQ(readFile(program + "/Trace/20241210.log"), "earlier\r\nlater\r\n");
}

// The first error is reported and ends the run; the next day change runs
// every step again.
TEST_F(Housekeeping_, AFailingStepIsReportedOnceAndTheRestWaitsForTheNextDay)
{
    // Uses the real date, since this test calls DoMidnightActions without a time.
    const QDate today = QDate::currentDate();
    setRetention("3");
    makeTree(today);
    setHistoryRetention("1", "2", "1");
    makeCopies();
    VEXfonctions::SetIni(IniKeys::Files, IniKeys::Histo, copies);
    // Something that is no folder stands where the trace folder should be.
    ASSERT_TRUE(QDir(program + "/Trace").removeRecursively());
    // A plain file at the trace folder's path makes the trace step fail.
    writeFile(program + "/Trace", "in the way", QDateTime::currentDateTime());

    // The run stops at the first error, and that error is reported once under the name of the day
    // change.
    Config::DoMidnightActions();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Config.DoMidnightActions ")) << reports[0].toStdString();
    // Histo202409.his, the oldest history file, is still there because the purge did not run.
    EXPECT_TRUE(QFile::exists(program + "/" + kHistory[0].name)) << "the purge did not run";
    EXPECT_FALSE(QFile::exists(copies + "/" + kHistory[0].name)) << "the copy did not run";

    // With the obstacle gone, the next day change must run every step without a report.
    ASSERT_TRUE(QFile::remove(program + "/Trace"));
    reports.clear();
    Config::DoMidnightActions();
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
    // The new day's log now exists in the trace folder.
    EXPECT_TRUE(QFile::exists(program + "/Trace/" + today.toString("yyyyMMdd") + ".log"));
    // The purge ran this time and removed the oldest history file.
    EXPECT_FALSE(QFile::exists(program + "/" + kHistory[0].name));
    EXPECT_TRUE(QFile::exists(copies + "/Histo202412.his"));
}

} // namespace
