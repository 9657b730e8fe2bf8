#pragma once
// A disk that takes this many more bytes and then is full: the write that
// reaches the end puts what fits in the file and fails with ENOSPC, as write(2)
// does on a full file system, and so does every write after it until room is
// made. Through the write seam of platform/FileIo.

#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace testing_support {

class FillingDisk {
public:
    explicit FillingDisk(size_t room)
    {
        plat::setWriteCall([room](int fd, const void* data, size_t size) mutable -> ssize_t {
            if (room == 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t n = ::write(fd, data, std::min(size, room));
            if (n > 0)
                room -= size_t(n);
            return n;
        });
    }
    ~FillingDisk() { makeRoom(); }
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;
    void makeRoom() { plat::setWriteCall({}); }
};

} // namespace testing_support
