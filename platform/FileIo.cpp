/*
 * Writes byte arrays to file descriptors in full and finds the line end that a file's unfinished
 * last line lacks. Both write functions read one function-local WriteCall that setWriteCall
 * replaces. While a replacement is set, writeFullyAt moves the file position and goes through
 * writeFully, so the replacement sees every write; otherwise it loops on pwrite.
 */
#include "platform/FileIo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

WriteCall& writeCall()
{
    static WriteCall call;
    return call;
}

} // namespace

bool writeFully(int fd, const QByteArray& data, qsizetype* written)
{
    const WriteCall& call = writeCall();
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // A short count only advances p, so the next pass starts at the first byte not yet
        // written.
        const ssize_t n = call ? call(fd, p, size_t(left)) : ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (written)
                *written = data.size() - left;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool writeFullyAt(int fd, const QByteArray& data, off_t offset)
{
    if (writeCall()) {
        if (::lseek(fd, offset, SEEK_SET) < 0)
            return false;
        return writeFully(fd, data);
    }
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
        offset += n;
    }
    return true;
}

QByteArray missingLineEnd(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    // Starting at a line feed makes an empty, non-regular or unreadable file yield nothing; a
    // pread that fails other than by EINTR, or reads nothing, leaves it so too.
    char last = '\n';
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        while (::pread(fd, &last, 1, st.st_size - 1) < 0 && errno == EINTR) {
        }
    }
    ::close(fd);
    if (last == '\n')
        return {};
    return last == '\r' ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
}

void setWriteCall(WriteCall call)
{
    writeCall() = std::move(call);
}

} // namespace plat
