#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace plat {

namespace {

WriteCall& writeCall()
{
    static WriteCall call;
    return call;
}

} // namespace

bool writeFully(int fd, const QByteArray& data)
{
    const WriteCall& call = writeCall();
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = call ? call(fd, p, size_t(left)) : ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void setWriteCall(WriteCall call)
{
    writeCall() = std::move(call);
}

} // namespace plat
