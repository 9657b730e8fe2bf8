#include "library/LogFileClass.h"

#include "platform/Component.h"
#include "platform/FileIo.h"
#include "platform/RtError.h"
#include "tests/harness/FillingDisk.h"
#include "tests/harness/ChildProgram.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <unistd.h>

using namespace VexLib22;

namespace {

using testing_support::FillingDisk;

class LogFileClassTest : public testing::Test {
protected:
    void SetUp() override { m_log = plat::ComPtr<_LogFileClass>::attach(new LogFileClass); }

    QString path(const QString& name = QStringLiteral("Trace/20240101.log")) const
    {
        return testing_support::programFolder() + '/' + name;
    }
    QByteArray contents(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void makeTraceFolder() const { ASSERT_TRUE(QDir().mkpath(path("Trace"))); }
    void writeTrace(const QByteArray& content) const
    {
        makeTraceFolder();
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }

    // Runs f and returns the number of the run-time error it raised (0: none).
    template <class F>
    int errorOf(F f, plat::RtError* out = nullptr)
    {
        try {
            f();
        } catch (const plat::RtError& e) {
            if (out)
                *out = e;
            return e.number();
        }
        return 0;
    }

    plat::ComPtr<_LogFileClass> m_log;
};

} // namespace

TEST_F(LogFileClassTest, StartsClosed)
{
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeNone);
    EXPECT_EQ(m_log->LogPath(), "");
    EXPECT_FALSE(m_log->NoRaiseError());
    EXPECT_EQ(errorOf([&] { m_log->Comment("nothing"); m_log->FlushFile(); m_log->CloseFile(); }), 0);
}

TEST_F(LogFileClassTest, WritesCrLfLinesInWindows1252)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileAppend);
    EXPECT_EQ(m_log->LogPath(), path());
    m_log->Comment(QString::fromUtf8("Démarrage 100 €"));
    m_log->Comment();
    m_log->Comment("end");
    EXPECT_EQ(contents(path()), QByteArray("D\xE9marrage 100 \x80\r\n\r\nend\r\n"));
}

TEST_F(LogFileClassTest, AppendKeepsAndNewEmptiesTheFile)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    m_log->Comment("one");
    m_log->OpenFile(path(), eLogModeFileAppend);  // closes, then appends
    m_log->Comment("two");
    EXPECT_EQ(contents(path()), QByteArray("one\r\ntwo\r\n"));

    m_log->OpenFile(path(), eLogModeFileNew);
    m_log->Comment("three");
    EXPECT_EQ(contents(path()), QByteArray("three\r\n"));

    // No arguments: the stored path, as a new file.
    m_log->OpenFile();
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileNew);
    EXPECT_EQ(contents(path()), QByteArray(""));
}

TEST_F(LogFileClassTest, ModeOneAndUnknownModesOpenNothing)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    m_log->Comment("kept");

    m_log->OpenFile(path("other.log"), eLogModeDebug);
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeDebug);
    EXPECT_EQ(errorOf([&] { m_log->Comment("silent"); }), 0);
    EXPECT_FALSE(QFile::exists(path("other.log")));
    EXPECT_EQ(m_log->LogPath(), path());  // stored only after a successful open

    m_log->OpenFile(path(), static_cast<LogModeConstants>(7));
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeNone);
    m_log->Comment("silent too");
    EXPECT_EQ(contents(path()), QByteArray("kept\r\n"));
}

TEST_F(LogFileClassTest, OpenFailuresRaiseTheRunTimeErrors)
{
    makeTraceFolder();
    struct Case { const char* name; QString file; int number; const char* text; };
    const Case cases[] = {
        {"missing folder", path("NoSuchFolder/x.log"), 76, "Path not found"},
        {"a folder", path("Trace"), 75, "Path/File access error"},
    };
    for (const Case& c : cases) {
        m_log->setNoRaiseError(false);
        m_log->OpenFile(path(), eLogModeFileAppend);
        plat::RtError e(0, {});
        EXPECT_EQ(errorOf([&] { m_log->OpenFile(c.file, eLogModeFileAppend); }, &e), c.number) << c.name;
        EXPECT_EQ(e.description(), c.text) << c.name;
        EXPECT_EQ(e.source(), "VexLib22") << c.name;
        EXPECT_FALSE(m_log->Opened()) << c.name;
        EXPECT_EQ(m_log->Mode(), eLogModeNone) << c.name;
        EXPECT_EQ(m_log->LogPath(), path()) << c.name;

        // Swallowed with NoRaiseError; the object stays closed and writes nothing.
        m_log->setNoRaiseError(true);
        EXPECT_EQ(errorOf([&] { m_log->OpenFile(c.file, eLogModeFileNew); m_log->Comment("lost"); }), 0) << c.name;
        EXPECT_FALSE(m_log->Opened()) << c.name;
        EXPECT_EQ(m_log->Mode(), eLogModeNone) << c.name;
    }
    EXPECT_EQ(contents(path()), QByteArray(""));
    EXPECT_FALSE(QFile::exists(path("NoSuchFolder/x.log")));
}

TEST_F(LogFileClassTest, FlushKeepsTheModeAndGoesOnAtTheEnd)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileNew);
    m_log->Comment("a");
    m_log->FlushFile();
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileNew);
    m_log->Comment("b");
    m_log->FlushFile();
    EXPECT_EQ(contents(path()), QByteArray("a\r\nb\r\n"));

    m_log->CloseFile();
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeNone);
    EXPECT_EQ(m_log->LogPath(), path());
    m_log->FlushFile();  // closed: nothing happens
    EXPECT_FALSE(m_log->Opened());
}

TEST_F(LogFileClassTest, AnotherProcessCopyingTheFileSeesEveryFlushedLine)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    QByteArray expected;
    for (int i = 1; i <= 5; ++i) {
        const QByteArray line = "10:00:0" + QByteArray::number(i) + " event " + QByteArray::number(i);
        m_log->Comment(QString::fromLatin1(line));
        m_log->FlushFile();
        expected += line + "\r\n";
        const QString copy = path(QString("copy%1.log").arg(i));
        ASSERT_EQ(testing_support::ChildProgram::execute("cp", {path(), copy}), 0);
        EXPECT_EQ(contents(copy), expected) << i;
    }
}

TEST_F(LogFileClassTest, AFailedReopenClosesTheLogAndRaisesOnce)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    m_log->Comment("before");
    // The trace folder disappears (a removed stick, a cleaning script).
    ASSERT_TRUE(QDir(path("Trace")).removeRecursively());

    plat::RtError e(0, {});
    EXPECT_EQ(errorOf([&] { m_log->FlushFile(); }, &e), 76);
    EXPECT_EQ(e.source(), "VexLib22");
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeNone);
    EXPECT_EQ(m_log->LogPath(), path());

    // Every later event traces and flushes: no more errors.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errorOf([&] { m_log->Comment("lost"); m_log->FlushFile(); }), 0);
    EXPECT_FALSE(m_log->Opened());

    // Once the folder is back, the next line opens the log again and is written.
    makeTraceFolder();
    EXPECT_EQ(errorOf([&] { m_log->Comment("after"); }), 0);
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileAppend);
    m_log->FlushFile();
    m_log->Comment("and on");
    EXPECT_EQ(contents(path()), QByteArray("after\r\nand on\r\n"));
    // A new failure after the recovery is a new report.
    ASSERT_TRUE(QDir(path("Trace")).removeRecursively());
    EXPECT_EQ(errorOf([&] { m_log->FlushFile(); }), 76);
}

TEST_F(LogFileClassTest, ALogClosedByAFailedReopenOpensAgain)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    ASSERT_TRUE(QDir(path("Trace")).removeRecursively());
    EXPECT_EQ(errorOf([&] { m_log->FlushFile(); }), 76);
    // The midnight reopen reports a folder that is still missing...
    EXPECT_EQ(errorOf([&] { m_log->CloseFile(); m_log->OpenFile(path(), eLogModeFileAppend); }), 76);
    // ...and opens the log once it can.
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    EXPECT_TRUE(m_log->Opened());
    m_log->Comment("next day");
    EXPECT_EQ(contents(path()), QByteArray("next day\r\n"));
}

TEST_F(LogFileClassTest, AWriteErrorRaisesOnceUnlessSwallowed)
{
    // Every write to /dev/full fails with a full disk.
    m_log->OpenFile("/dev/full", eLogModeFileAppend);
    ASSERT_TRUE(m_log->Opened());
    plat::RtError e(0, {});
    EXPECT_EQ(errorOf([&] { m_log->Comment("x"); }, &e), 61);
    EXPECT_EQ(e.description(), "Disk full");
    EXPECT_FALSE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeNone);
    EXPECT_EQ(errorOf([&] { m_log->Comment("y"); m_log->FlushFile(); m_log->Comment("z"); }), 0);

    m_log->setNoRaiseError(true);
    m_log->OpenFile("/dev/full", eLogModeFileAppend);
    EXPECT_EQ(errorOf([&] { m_log->Comment("x"); }), 0);
    EXPECT_TRUE(m_log->Opened());
}

TEST_F(LogFileClassTest, AfterAFailedWriteTheNextLinesTryAgain)
{
    // The log's name leads to a full disk for a while.
    makeTraceFolder();
    ASSERT_TRUE(QFile::link("/dev/full", path()));
    m_log->OpenFile(path(), eLogModeFileAppend);
    ASSERT_TRUE(m_log->Opened());
    EXPECT_EQ(errorOf([&] { m_log->Comment("first lost"); }), 61);
    EXPECT_EQ(errorOf([&] { m_log->Comment("second lost"); m_log->FlushFile(); m_log->Comment("third lost"); }), 0);

    // Room again: the next line is written, and so is every line after it.
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(errorOf([&] { m_log->Comment("back"); }), 0);
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileAppend);
    m_log->FlushFile();
    m_log->Comment("on");
    EXPECT_EQ(contents(path()), QByteArray("back\r\non\r\n"));
}

// The disk fills in the middle of a line: nothing of that line stays in the
// file, the failure is raised once, and once there is room the lines go on
// whole, each on its own.
TEST_F(LogFileClassTest, ALineCutByAFullDiskLeavesNothingOfItself)
{
    const struct {
        const char* what;
        bool noRaiseError;
        QByteArray before;   // the log when it is opened
        QByteArray lineEnd;  // what its last line lacks
        int error;           // raised by the line the disk cuts
    } cases[] = {
        {"raised", false, "old\r\n", "", 61},
        {"swallowed", true, "old\r\n", "", 0},
        {"after a line a power cut left cut", false, "old\r\n13/12/2026 13:09:56 0000", "\r\n", 61},
        {"swallowed, after a line a power cut left cut", true, "old\r\n13/12/2026 13:09:56 0000", "\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeTrace(c.before);
        m_log->setNoRaiseError(c.noRaiseError);
        m_log->OpenFile(path(), eLogModeFileAppend);
        ASSERT_TRUE(m_log->Opened());

        FillingDisk disk(5);
        EXPECT_EQ(errorOf([&] { m_log->Comment("13/12/2026 13:09:56 000032 000004"); }), c.error);
        EXPECT_EQ(contents(path()), c.before);
        EXPECT_EQ(errorOf([&] { m_log->FlushFile(); m_log->Comment("lost too"); m_log->FlushFile(); }), 0);
        EXPECT_EQ(contents(path()), c.before);

        disk.makeRoom();
        EXPECT_EQ(errorOf([&] { m_log->Comment("back"); m_log->FlushFile(); m_log->Comment("on"); }), 0);
        EXPECT_EQ(contents(path()), c.before + c.lineEnd + "back\r\non\r\n");
        EXPECT_TRUE(m_log->Opened());
        m_log->CloseFile();
    }
}

// A power cut left the log's last line cut: the next line starts a line of
// its own and the cut one stays as it is, whether the log is opened at the
// start, opened at midnight after the day before's, or opened again after it
// was lost.
TEST_F(LogFileClassTest, ALineAppendedAfterACutOneStartsALineOfItsOwn)
{
    const struct {
        const char* what;
        QByteArray before;
        QByteArray lineEnd;  // written before the first new line
    } cases[] = {
        {"whole lines", "a\r\nb\r\n", ""},
        {"an empty file", "", ""},
        {"a line cut in its text", "a\r\n13/12/2026 13:09:56 000032 000004", "\r\n"},
        {"a line cut between its CR and LF", "a\r\nb\r", "\n"},
        {"lines ended by a bare LF", "a\nb\n", ""},
        {"nothing but a cut line", "13/12/20", "\r\n"},
    };
    const struct {
        const char* what;
        std::function<void(const QByteArray& before)> reach;  // leaves the log on the file holding before
    } openings[] = {
        {"opened",
         [&](const QByteArray& before) {
             writeTrace(before);
             m_log->OpenFile(path(), eLogModeFileAppend);
         }},
        {"opened after the day before's",
         [&](const QByteArray& before) {
             makeTraceFolder();
             m_log->OpenFile(path("Trace/20231231.log"), eLogModeFileAppend);
             m_log->Comment("yesterday");
             m_log->FlushFile();
             writeTrace(before);
             m_log->OpenFile(path(), eLogModeFileAppend);
         }},
        {"opened again after it was lost",
         [&](const QByteArray& before) {
             makeTraceFolder();
             m_log->OpenFile(path(), eLogModeFileAppend);
             m_log->Comment("lost with its folder");
             ASSERT_TRUE(QDir(path("Trace")).removeRecursively());
             EXPECT_EQ(errorOf([&] { m_log->FlushFile(); }), 76);
             writeTrace(before);  // the folder back, with the file a power cut left
         }},
    };
    for (const auto& o : openings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(o.what) + ", " + c.what);
            o.reach(c.before);
            m_log->FlushFile();  // before its first line: what the cut line lacks is still owed
            m_log->Comment("next");
            m_log->FlushFile();
            m_log->Comment("after");
            m_log->FlushFile();
            m_log->Comment("last");
            m_log->CloseFile();
            EXPECT_EQ(contents(path()), c.before + c.lineEnd + "next\r\nafter\r\nlast\r\n");
        }
    }
    // A new log starts empty, whatever the old one held.
    writeTrace("cut");
    m_log->OpenFile(path(), eLogModeFileNew);
    m_log->Comment("first");
    EXPECT_EQ(contents(path()), QByteArray("first\r\n"));
}

TEST_F(LogFileClassTest, RewindStartsTheLogAgainEmpty)
{
    makeTraceFolder();
    m_log->OpenFile(path(), eLogModeFileAppend);
    m_log->Comment("old");
    m_log->Rewind();
    EXPECT_TRUE(m_log->Opened());
    EXPECT_EQ(m_log->Mode(), eLogModeFileAppend);
    EXPECT_EQ(contents(path()), QByteArray(""));
    m_log->Comment("new");
    EXPECT_EQ(contents(path()), QByteArray("new\r\n"));

    // Closed: the file goes, nothing is opened.
    m_log->CloseFile();
    m_log->Rewind();
    EXPECT_FALSE(m_log->Opened());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(LogFileClassTest, ReleaseClosesTheFile)
{
    makeTraceFolder();
    const auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
    const auto before = openFiles();
    m_log->OpenFile(path(), eLogModeFileAppend);
    EXPECT_EQ(openFiles(), before + 1);
    m_log->Comment("last");
    m_log.reset();
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(contents(path()), QByteArray("last\r\n"));
}
