#pragma once
// Low-level file output shared by the INI layer, the trace log and the history.

#include <QByteArray>

#include <functional>
#include <sys/types.h>

namespace plat {

// Writes every byte to the descriptor, going on after interrupted or short
// writes. False (errno set) on a failure.
bool writeFully(int fd, const QByteArray& data);

// Test seam: the write(2) that writeFully makes, so that a test can have a
// write put part of its bytes in the file and then fail, as a disk that fills
// up does. An empty function restores write(2).
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;
void setWriteCall(WriteCall call);

} // namespace plat
