#pragma once
// The event numbers the daily trace logs already hold, read back when the
// engine loads its counter: a stop that could not store the counter (a full
// disk) must not make the next run give those numbers a second time.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace TracedNumbers {

// Only the end of a log is read: it can be large.
constexpr qint64 TailBytes = 64 * 1024;
// Logs looked at, newest first, for one that holds a numbered line (today's
// log, opened before the engine loads, may have none yet).
constexpr int LogsLooked = 7;

// The event number of a trace line: six digits in the number field of an
// event line. The station's own lines (REINIT, SYNCHR, LOST), dropped
// commands, logins and the other lines carry a word there, or nothing.
std::optional<qint32> LineNumber(const QString& line);
// The number of the last numbered line in the end of the file; none when the
// file cannot be read or its end holds no such line.
std::optional<qint32> LastInFile(const QString& path);
// The last number of the newest of the folder's daily logs ("yyyyMMdd.log")
// that holds a numbered line.
std::optional<qint32> LastInFolder(const QString& folder);

} // namespace TracedNumbers
