// The real program with its program folder on a small file system of its own
// (a tmpfs in a mount namespace), polling the simulator program while events
// come fast: the disk fills, space comes back, the disk fills again and the
// program is stopped on it, then it starts again with space. The trace holds
// whole lines only, and no event number is given twice.

#include "platform/ProfileFile.h"
#include "program/bus/EventClass.h"
#include "program/bus/TraceRecord.h"
#include "program/core/ConfigClass.h"
#include "program/core/GlobalMain.h"
#include "program/core/Limits.h"
#include "program/runtime/HistoProcs.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/ExecutableFolder.h"
#include "tests/e2e/SmallDisk.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>

namespace {

constexpr int kModules = 3;
constexpr int kWaitMs = 60000;
constexpr int kStopMs = 10000;
// A history record with its line end.
constexpr qint64 kHistoryRecord = 140;

// The trace as bytes, cut at its line ends (the text after the last one apart).
struct Trace {
    QStringList lines;
    QByteArray afterLastLine;
    qint64 size = 0;
};

Trace readTrace(const QString& path)
{
    Trace t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QByteArray all = f.readAll();
    t.size = all.size();
    const qsizetype end = all.lastIndexOf("\r\n");
    t.afterLastLine = end < 0 ? all : all.mid(end + 2);
    if (end >= 0)
        for (const QByteArray& line : all.left(end).split('\n'))
            t.lines << QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);
    return t;
}

const QRegularExpression kNumbered(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d (\\d{6})( |$)"));

// The event numbers of the lines, in order.
std::vector<int> numbers(const QStringList& lines)
{
    std::vector<int> out;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = kNumbered.match(line);
        if (m.hasMatch())
            out.push_back(m.captured(1).toInt());
    }
    return out;
}

// The line's field f, blanks trimmed.
QString fieldOf(const QString& line, TraceRecord::Field f)
{
    return line.mid(TraceRecord::position(f), TraceRecord::width(f)).trimmed();
}

// A field of stars is all stars, to its width.
bool starsWhole(const QString& line, TraceRecord::Field f)
{
    const QString text = line.mid(TraceRecord::position(f), TraceRecord::width(f));
    return !text.startsWith('*') || text == QString(TraceRecord::width(f), '*');
}

// A whole line, field by field: its date and time, then either a line of the
// trace's table or a command's line. Neither has a fixed length (the table's
// lines are trimmed, a command's holds its words), so each field is checked
// in its place: a line cut anywhere but after its last character fails.
bool whole(const QString& line)
{
    static const QString stamp = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d ");
    // The number or a word, the module's counter or a word, the id or stars,
    // the origin, the kind and the state (its first character at least).
    static const QRegularExpression table(
        "^" + stamp + "(\\d{6}|[A-Z][A-Z ]{5}) (\\d{7}|[A-Z]{7}| {7}) ([0-9A-F]{8}|\\*{8}) \\S.{6} \\S.{5} \\S");
    // A command sent or given up: its word, the module and register, whole
    // four-digit words (a write has one at least).
    static const QRegularExpression command("^" + stamp
                                            + "(?:(?:READ   |CMD\\?\\?\\? )COMMAND [A-Z]*\\d\\d:[0-9A-F]{4}(?: [0-9A-F]{4})*"
                                              "|WRITE  COMMAND [A-Z]*\\d\\d:[0-9A-F]{4}(?: [0-9A-F]{4})+"
                                              "|(?:READ|WRITE |CMD\\?\\?\\?) ERROR   [A-Z]*\\d\\d:[0-9A-F]{4}(?: (?:[0-9A-F]{4})+)?)$");
    if (line.contains('\r'))
        return false;
    if (command.match(line).hasMatch())
        return true;
    // The line that names who stopped the program has a layout of its own.
    const QRegularExpressionMatch stamped = QRegularExpression("^" + stamp).match(line);
    for (const bool taskManager : {true, false})
        if (stamped.hasMatch() && line.mid(20) == Global::ShutdownTraceLine(plat::DateTime::now(), taskManager).mid(20))
            return true;
    const QRegularExpressionMatch m = table.match(line);
    if (!m.hasMatch() || !starsWhole(line, TraceRecord::Common) || !starsWhole(line, TraceRecord::Specific))
        return false;
    // Stars in the texts go to the end of the line.
    if (line.mid(TraceRecord::position(TraceRecord::Common)).startsWith('*')
        && line.size() != TraceRecord::position(TraceRecord::Specific) + TraceRecord::width(TraceRecord::Specific))
        return false;
    bool hex = false;
    const uint id = m.captured(3).toUInt(&hex, 16);
    if (!hex)
        return true;
    EventClass ev;
    ev.setID(qint32(id));
    if (ev.Chnl() > Limits::LastChannel)
        return true;
    // A channel's origin names the module and channel of its id, and its
    // state is the word of the state the id names.
    static const QRegularExpression origin(QStringLiteral("^[A-Z]*(\\d\\d)-(?:[A-Z]*(\\d\\d)|ACK)$"));
    const QRegularExpressionMatch o = origin.match(fieldOf(line, TraceRecord::Origin));
    return o.hasMatch() && o.captured(1).toInt() == ev.Panel() && o.captured(2).toInt() == ev.Chnl()
        && fieldOf(line, TraceRecord::State) == HistoProcs::StateWord(ev.Chnl(), ev.Aff(), ev.Param());
}

class FullDiskPty : public e2e::ExecutableFolder {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExecutableFolder::SetUp());
        ASSERT_TRUE(QFile::exists(testing_support::binFolder() + "/modsim")) << "modsim is not built";
        m_link = testing_support::programFolder() + "/ttyBUS";
        ASSERT_NO_FATAL_FAILURE(workingFile(kModules));
        ASSERT_NO_FATAL_FAILURE(portOne(m_link));
        m_at = testing_support::programFolder() + "/small";
        ASSERT_TRUE(QDir().mkpath(m_at));
        const QString why = m_disk.mount(m_at, m_folder + "/PLX2");
        if (!why.isEmpty())
            GTEST_SKIP() << "no small file system of its own can be mounted here: " << why.toStdString();
        for (const char* name : {"PLX2.cfg", "PLX2.dat", "PLX2.ini"})
            ASSERT_TRUE(QFile::copy(m_folder + "/" + name, m_disk.view(m_at + "/" + name))) << name;
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_program, &QProcess::readyRead, [this] { m_programLog += m_program.readAll(); });
    }

    void TearDown() override
    {
        stopProgram();
        m_sim.stop();
        m_disk.unmount();
        ExecutableFolder::TearDown();
    }

    void startProgram()
    {
        m_disk.start(m_program, m_at + "/PLX2");
        ASSERT_TRUE(m_program.waitForStarted(kStopMs));
    }
    void stopProgram()
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(kStopMs)) {
            ADD_FAILURE() << "the program did not stop\n" << logs();
            m_program.kill();
            m_program.waitForFinished(kStopMs);
        }
    }

    Trace trace() const
    {
        return readTrace(m_disk.view(m_at + "/Trace/" + QDate::currentDate().toString("yyyyMMdd") + ".log"));
    }
    int numbered() const { return int(numbers(trace().lines).size()); }
    // The counter stored in the INI file; -1 while there is none.
    int storedCounter() const
    {
        QFile f(m_disk.view(m_at + "/PLX2.ini"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(?m)^LastEvent=(\\d+)")).match(QString::fromLatin1(f.readAll()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The events the program acknowledged to the modules from the simulator's
    // log position from on.
    int acknowledged(qsizetype from) const
    {
        int n = 0;
        for (const e2e::Request& r : e2e::requests(m_sim.log().mid(from)))
            if (r.answered && r.head.startsWith("06 01 20"))
                n += r.head.mid(9).remove(' ').toInt(nullptr, 16);
        return n;
    }

    // Fills the disk when the trace's last page has room for some lines yet,
    // so that the trace goes on a little after the INI file can no longer be
    // written, then fails in the middle of a line.
    void fillDisk()
    {
        ASSERT_TRUE(e2e::waitFor([&] {
            const qint64 used = trace().size % e2e::SmallDisk::kPage;
            return used > 0 && used < e2e::SmallDisk::kPage / 2;
        }, kWaitMs)) << logs();
        ASSERT_NO_FATAL_FAILURE(fillNow());
    }
    // Fills the disk at once.
    void fillNow()
    {
        const QString why = m_disk.fill();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    }
    void freeDisk() { ASSERT_TRUE(m_disk.free()); }

    std::string logs() const
    {
        const Trace t = trace();
        return ("program:\n" + m_programLog + "\ntrace (end):\n" + t.lines.mid(t.lines.size() - 20).join('\n')
                + "\n(after the last line end: " + QString::fromLatin1(t.afterLastLine)
                + ")\nsimulator (end):\n" + m_sim.log().right(1500))
            .toStdString();
    }

    e2e::SmallDisk m_disk;
    QString m_at;
    QString m_link;
    e2e::SimulatorProgram m_sim;
    testing_support::ChildProgram m_program;
    QString m_programLog;
};

TEST_F(FullDiskPty, TraceKeepsWholeLinesAndNoNumberIsGivenTwiceAcrossAFullDisk)
{
    ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1,2:1,3:1", "--random-events", "0.2"},
                            testing_support::programFolder()));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return numbered() >= 5 && storedCounter() > 0; }, kWaitMs)) << logs();

    // The disk fills while events come: lines are lost, at least two.
    ASSERT_NO_FATAL_FAILURE(fillDisk());
    const qsizetype simMark = m_sim.log().size();
    const int linesAtFill = numbered();
    ASSERT_TRUE(e2e::waitFor([&] { return acknowledged(simMark) >= numbered() - linesAtFill + 2; }, kWaitMs))
        << logs();
    // Space again: the trace goes on.
    ASSERT_NO_FATAL_FAILURE(freeDisk());
    const int linesAtFree = numbered();
    ASSERT_TRUE(e2e::waitFor([&] { return numbered() >= linesAtFree + 3; }, kWaitMs)) << logs();

    // Full again, and stopped on it once lines are lost there too (a second
    // line cut by the full disk): the trace is ahead of the stored counter.
    ASSERT_NO_FATAL_FAILURE(fillDisk());
    const qsizetype secondMark = m_sim.log().size();
    const int linesAtSecondFill = numbered();
    ASSERT_TRUE(e2e::waitFor([&] {
        const std::vector<int> n = numbers(trace().lines);
        return !n.empty() && n.back() >= storedCounter() + 3
            && acknowledged(secondMark) >= numbered() - linesAtSecondFill + 2;
    }, kWaitMs)) << logs();
    stopProgram();
    ASSERT_NO_FATAL_FAILURE(freeDisk());

    // A restart with space: its events are numbered after the trace's.
    const std::vector<int> before = numbers(trace().lines);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return numbered() >= int(before.size()) + 5; }, kWaitMs)) << logs();
    stopProgram();

    const Trace t = trace();
    EXPECT_TRUE(t.afterLastLine.isEmpty()) << logs();
    for (const QString& line : t.lines)
        EXPECT_TRUE(whole(line)) << line.toStdString();
    std::map<int, int> given;
    for (const int n : numbers(t.lines))
        ++given[n];
    for (const auto& [n, times] : given)
        EXPECT_EQ(times, 1) << "event number " << n << "\n" << logs();
    const std::vector<int> after = numbers(t.lines);
    ASSERT_GT(after.size(), before.size());
    // After the trace's last number, and after those the lost lines took.
    EXPECT_GT(after[before.size()], before.back()) << logs();
}

// The event numbers of the printed lines, in order (right-aligned in six places).
std::vector<int> printedNumbers(const QString& paper)
{
    QFile f(paper);
    std::vector<int> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression line(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d ([ \\d]{5}\\d) "));
    for (auto it = line.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext();)
        out.push_back(it.next().captured(1).trimmed().toInt());
    return out;
}

// Each number's count, where it is more than one.
std::map<int, int> givenTwice(const std::vector<int>& numbers)
{
    std::map<int, int> given;
    for (const int n : numbers)
        ++given[n];
    std::erase_if(given, [](const auto& entry) { return entry.second == 1; });
    return given;
}

// While the disk is full the printer (on another disk) takes every event and
// the history the events its last page still has room for, while the INI
// file cannot take the counter and the trace soon has no room either. After a
// stop on the full disk and a start with space again, no number stands twice
// on paper or in the history.
TEST_F(FullDiskPty, NoNumberIsGivenTwiceOnPaperOrInTheHistoryAcrossAFullDiskAndARestart)
{
    const QString paper = testing_support::programFolder() + "/paper.out";
    {
        ConfigClass config;
        ASSERT_EQ(config.Read(m_disk.view(m_at + "/PLX2.dat")), 0);
        for (int bit = 0; bit < 5; ++bit) {
            config.setOptionHisto(bit, true);
            config.setOptionPrinter(bit, true);
        }
        for (int m = 1; m <= kModules; ++m)
            for (int c = 1; c <= 24; ++c)
                config.Panel(qint16(m))->Channel(qint16(c))->setPrtAlm(true);
        config.setPrtSettings(QStringLiteral("LPT1"));
        ASSERT_EQ(config.Save(m_disk.view(m_at + "/PLX2.dat")), -1);
    }
    ASSERT_TRUE(QFile(paper).open(QIODevice::WriteOnly));
    ASSERT_TRUE(plat::ProfileFile::writeString("Ports", "LPT1", paper, m_disk.view(m_at + "/PLX2.ini")));
    const QString month = m_disk.view(m_at + "/Histo" + QDate::currentDate().toString("yyyyMM") + ".his");
    auto history = [&] { return numbers(testing_support::fileLines(month)); };
    auto last = [](const std::vector<int>& n) { return n.empty() ? 0 : n.back(); };

    ASSERT_TRUE(m_sim.start(m_link, {"--modules", "1:1,2:1,3:1", "--random-events", "0.2"},
                            testing_support::programFolder()));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return printedNumbers(paper).size() >= 5 && storedCounter() > 0; }, kWaitMs))
        << logs();

    // Full when the history's last page has room for at least three records
    // more than the trace's for lines: the history goes on past every number
    // that the trace and the INI file hold, and the paper past the history.
    auto room = [](qint64 size) { return (e2e::SmallDisk::kPage - size % e2e::SmallDisk::kPage) % e2e::SmallDisk::kPage; };
    ASSERT_TRUE(e2e::waitFor([&] {
        const Trace t = trace();
        qsizetype shortest = e2e::SmallDisk::kPage;
        for (const QString& line : t.lines)
            shortest = std::min(shortest, line.size() + 2);
        return room(QFileInfo(month).size()) / kHistoryRecord >= room(t.size) / shortest + 3;
    }, kWaitMs)) << logs();
    ASSERT_NO_FATAL_FAILURE(fillNow());
    ASSERT_TRUE(e2e::waitFor([&] {
        const int onDisk = std::max(storedCounter(), last(numbers(trace().lines)));
        const int recorded = last(history());
        return recorded >= onDisk + 3 && last(printedNumbers(paper)) >= recorded + 3;
    }, kWaitMs)) << logs();
    stopProgram();
    ASSERT_NO_FATAL_FAILURE(freeDisk());
    const std::vector<int> printedBefore = printedNumbers(paper);

    // A start with space: its numbers come after every number given before.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(e2e::waitFor([&] { return printedNumbers(paper).size() >= printedBefore.size() + 5; }, kWaitMs))
        << logs();
    stopProgram();

    const std::vector<int> printed = printedNumbers(paper);
    EXPECT_TRUE(givenTwice(printed).empty()) << "on paper: " << givenTwice(printed).begin()->first << "\n" << logs();
    EXPECT_TRUE(givenTwice(history()).empty()) << "in the history: " << givenTwice(history()).begin()->first;
    EXPECT_GT(printed[printedBefore.size()], printedBefore.back()) << logs();
}

} // namespace
