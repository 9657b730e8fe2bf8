#pragma once
// Low-level file output shared by the INI layer, the trace log and the history.

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace plat {

// Writes every byte to the descriptor, going on after interrupted or short
// writes. False (errno set) on a failure; written, when given, then holds the
// bytes that did reach the file before it (what a full disk let through), so
// that a caller appending can cut them off again.
bool writeFully(int fd, const QByteArray& data, qsizetype* written = nullptr);
// The same at the given offset of the file, leaving its position alone (one
// pwrite(2) where nothing cuts it).
bool writeFullyAt(int fd, const QByteArray& data, off_t offset);

// The line end that the file's last line lacks where the file stops inside a
// line (a write cut by a power cut), so that what is appended next starts a
// line of its own: nothing when the file ends with a line feed, is empty or
// cannot be read; a line feed after a lone carriage return; else CR LF.
QByteArray missingLineEnd(const QString& path);

// Test seam: the write(2) that writeFully makes, so that a test can have a
// write put part of its bytes in the file and then fail, as a disk that fills
// up does; writeFullyAt calls it at the file's position, moved to the offset
// first. An empty function restores write(2).
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;
void setWriteCall(WriteCall call);

} // namespace plat
