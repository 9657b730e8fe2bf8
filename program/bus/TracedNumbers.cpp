/*
 * Reads back the last event number that the daily trace logs already hold. LastInFolder picks the
 * newest daily logs by name, and LastInFile reads only the tail of each one. LineNumber parses the
 * fixed-width number field of each line of that tail, starting from the last line, and the first
 * line that parses gives the result. A missing or unreadable file, or a tail with no numbered
 * line, moves the search on to the next older log, up to LogsLooked of them.
 */
#include "program/bus/TracedNumbers.h"

#include "program/bus/TraceRecord.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace TracedNumbers {

std::optional<qint32> LineNumber(const QString& line)
{
    const FieldSlot slot = TraceRecord::kLayout[TraceRecord::EvtNo];
    // The line must reach to the end of the field and have a blank just before it; shorter lines
    // and lines whose field is glued to the text before it are refused.
    if (line.size() < slot.pos + slot.width || line.at(slot.pos - 1) != QLatin1Char(' '))
        return std::nullopt;
    // Digits that run on past the field are no event number.
    const int after = slot.pos + slot.width;
    if (line.size() > after && line.at(after) != QLatin1Char(' '))
        return std::nullopt;
    qint32 n = 0;
    for (int i = slot.pos; i < after; ++i) {
        const QChar c = line.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Builds the value one decimal digit at a time, so a field reading "000123" gives 123 and
        // any non-digit refuses the whole line.
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

std::optional<qint32> LastInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file shorter than TailBytes is read whole from offset 0, so its first piece is a real line
    // and is kept.
    const qint64 start = qMax<qint64>(0, file.size() - TailBytes);
    if (!file.seek(start))
        return std::nullopt;
    const QByteArray tail = file.readAll();
    QList<QByteArray> lines = tail.split('\n');
    // Read from the middle of the file, the first piece is the end of a line.
    if (start > 0 && !lines.isEmpty())
        lines.removeFirst();
    // Walks from the last piece back, so the newest numbered line wins; the empty piece after a
    // final newline simply fails LineNumber.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QByteArray line = *it;
        if (line.endsWith('\r'))
            line.chop(1);
        if (const auto n = LineNumber(QString::fromLatin1(line)))
            return n;
    }
    return std::nullopt;
}

std::optional<qint32> LastInFolder(const QString& folder)
{
    static const QRegularExpression daily(QStringLiteral("^\\d{8}\\.log$"));
    // Reversed name order puts yyyyMMdd names newest first; the filter then drops every .log name
    // that is not exactly eight digits.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name | QDir::Reversed);
    names = names.filter(daily);
    for (int i = 0; i < names.size() && i < LogsLooked; ++i) {
        if (const auto n = LastInFile(QDir(folder).filePath(names.at(i))))
            return n;
    }
    return std::nullopt;
}

} // namespace TracedNumbers
