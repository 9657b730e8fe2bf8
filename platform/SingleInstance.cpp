#include "platform/SingleInstance.h"

#include "platform/AppIdentity.h"

#include <QFile>
#include <QLockFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace plat::SingleInstance {

namespace {

struct Locks {
    std::unique_ptr<QLockFile> file;
    // The program folder, open and locked; -1 when not held.
    int folder = -1;
};

Locks& theLocks()
{
    static Locks locks;
    return locks;
}

enum class FolderLock { Taken, HeldByAnother, Unavailable };

// The program folder locked through a descriptor kept for the life of the
// process. Close-on-exec: a program this one starts must not keep the lock
// once this one has ended.
FolderLock lockFolder(int& fd)
{
    fd = ::open(QFile::encodeName(AppIdentity::programFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FolderLock::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return FolderLock::Taken;
    const int err = errno;
    ::close(fd);
    fd = -1;
    return err == EWOULDBLOCK ? FolderLock::HeldByAnother : FolderLock::Unavailable;
}

void unlockFolder()
{
    Locks& locks = theLocks();
    if (locks.folder >= 0)
        ::close(locks.folder);
    locks.folder = -1;
}

} // namespace

QString lockFileName()
{
    return AppIdentity::programFile(QStringLiteral(".lock"));
}

bool acquire()
{
    if (held())
        return true;
    Locks& locks = theLocks();
    // Taken at every start, not only where the lock file fails: an instance
    // started on a full disk holds the folder lock alone, and one started
    // after space came back must still see it.
    if (lockFolder(locks.folder) == FolderLock::HeldByAnother)
        return false;
    locks.file = std::make_unique<QLockFile>(lockFileName());
    // Never stale by age: the panel runs for months. A lock whose process is
    // gone is still recognised as stale and taken over.
    locks.file->setStaleLockTime(0);
    if (locks.file->tryLock(0))
        return true;
    // A lock file that cannot be written (full disk, read-only folder) leaves
    // the folder lock to guard the start; only another holder refuses it.
    const bool otherHolder = locks.file->error() == QLockFile::LockFailedError;
    locks.file.reset();
    if (otherHolder)
        unlockFolder();
    return !otherHolder;
}

void release()
{
    theLocks().file.reset();
    unlockFolder();
}

bool held()
{
    const Locks& locks = theLocks();
    return locks.folder >= 0 || (locks.file && locks.file->isLocked());
}

} // namespace plat::SingleInstance
