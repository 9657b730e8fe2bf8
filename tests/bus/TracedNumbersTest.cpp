// The event numbers read back from the daily trace logs when the engine loads
// its counter: which lines carry one, the end of a log, the newest log.

#include "program/bus/TracedNumbers.h"

#include "program/bus/CommandClass.h"
#include "program/bus/CommandExecutor.h"
#include "program/bus/Miroirs.h"
#include "program/bus/PollingEngine.h"
#include "program/bus/TraceRecord.h"
#include "program/core/AccessControl.h"
#include "program/core/GlobalMain.h"
#include "tests/harness/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const plat::DateTime kAt = plat::DateTime::fromDate(QDate(2026, 12, 13), QTime(13, 9, 56));

// An event line as the dispatcher writes it (trimmed).
QString eventLine(int number)
{
    TraceRecord r;
    r.set(TraceRecord::Date, plat::formatShortDate(kAt));
    r.set(TraceRecord::Time, plat::formatLongTime(kAt));
    r.set(TraceRecord::EvtNo, QString::number(number).rightJustified(6, QLatin1Char('0')));
    r.set(TraceRecord::PnlCnt, QStringLiteral("0000004"));
    r.set(TraceRecord::Id, QStringLiteral("050C0001"));
    return r.text().trimmed();
}

void writeLog(const QString& path, const QStringList& lines, const QByteArray& tail = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines)
        f.write(line.toLatin1() + "\r\n");
    f.write(tail);
}

} // namespace

TEST(TracedNumbers, OnlyEventLinesCarryANumber)
{
    auto command = std::make_shared<CommandClass>();
    command->setCmdType(CommandClass::CmdRead);
    command->setModule(5);
    command->setAddress(144);
    command->setSendTime(kAt);
    struct Case {
        const char* what;
        QString line;
        std::optional<qint32> number;
    } const cases[] = {
        {"event", eventLine(42), 42},
        {"largest number", eventLine(999999), 999999},
        {"event without module clock", eventLine(7).left(26), 7},
        {"port re-initialisation", PollingEngine::ReinitTraceLine(kAt), std::nullopt},
        {"synchronisation", PollingEngine::SynchroTraceLine(kAt), std::nullopt},
        {"port lost", PollingEngine::LostTraceLine(kAt, 1), std::nullopt},
        {"dropped command", CommandExecutor::TraceLine(*command).trimmed(), std::nullopt},
        {"mirror error", Miroirs::ErrorLine(kAt, QStringLiteral("000123")), std::nullopt},
        {"login", AccessControl::TraceLine(kAt, QStringLiteral("123456"), 2), std::nullopt},
        {"stop by a termination", Global::ShutdownTraceLine(kAt, true), std::nullopt},
        {"cut inside the number", eventLine(32).left(24), std::nullopt},
        {"digits run on", eventLine(32).left(26) + QStringLiteral("1"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TracedNumbers::LineNumber(c.line), c.number) << c.what << ": " << c.line.toStdString();
}

// The previous run's last lines are often the engine's own (the port closed,
// a synchronisation), or a line cut by a full disk.
TEST(TracedNumbers, LastNumberedLineOfTheFile)
{
    const QString path = testing_support::programFolder() + "/20261213.log";
    writeLog(path, {eventLine(4), eventLine(5), PollingEngine::ReinitTraceLine(kAt), PollingEngine::SynchroTraceLine(kAt)});
    EXPECT_EQ(TracedNumbers::LastInFile(path), 5);
    writeLog(path, {eventLine(4), eventLine(5)}, eventLine(6).left(30).toLatin1());
    EXPECT_EQ(TracedNumbers::LastInFile(path), 6);
    writeLog(path, {PollingEngine::ReinitTraceLine(kAt)});
    EXPECT_EQ(TracedNumbers::LastInFile(path), std::nullopt);
    EXPECT_EQ(TracedNumbers::LastInFile(testing_support::programFolder() + "/missing.log"), std::nullopt);
}

// Only the end of a large log is read: the first line of the end read, cut in
// its middle, is not taken for a line.
TEST(TracedNumbers, OnlyTheEndOfALargeLogIsRead)
{
    const QString path = testing_support::programFolder() + "/20261213.log";
    const QString reinit = PollingEngine::ReinitTraceLine(kAt);
    QStringList lines{eventLine(11)};
    while (lines.size() * (reinit.size() + 2) < 2 * TracedNumbers::TailBytes)
        lines << reinit;
    writeLog(path, lines);
    EXPECT_EQ(TracedNumbers::LastInFile(path), std::nullopt);
    lines << eventLine(12) << reinit;
    writeLog(path, lines);
    EXPECT_EQ(TracedNumbers::LastInFile(path), 12);

    // The end read starts in the middle of a line, where its rest looks like
    // an event line: that rest is not taken for one.
    const QString rest = eventLine(77);
    const QString filler(int(TracedNumbers::TailBytes) - rest.size() - 4, QLatin1Char('x'));
    writeLog(path, {QStringLiteral("cut before ") + rest, filler});
    EXPECT_EQ(TracedNumbers::LastInFile(path), std::nullopt);
}

// Today's log, opened before the engine loads, may hold no event yet; a file
// not named by its day is none of the program's logs.
TEST(TracedNumbers, NewestDailyLogThatHoldsANumber)
{
    const QString folder = testing_support::programFolder() + "/Trace";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(TracedNumbers::LastInFolder(folder), std::nullopt);
    writeLog(folder + "/20261211.log", {eventLine(30)});
    writeLog(folder + "/20261212.log", {eventLine(40), eventLine(41)});
    writeLog(folder + "/20261213.log", {PollingEngine::ReinitTraceLine(kAt)});
    writeLog(folder + "/notes.log", {eventLine(900)});
    EXPECT_EQ(TracedNumbers::LastInFolder(folder), 41);
    writeLog(folder + "/20261213.log", {PollingEngine::ReinitTraceLine(kAt), eventLine(42)});
    EXPECT_EQ(TracedNumbers::LastInFolder(folder), 42);
}
