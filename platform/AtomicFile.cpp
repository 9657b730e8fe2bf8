/*
 * Replaces a file whole by writing a uniquely named temporary beside it and renaming that over it,
 * and clears such temporaries left by an earlier run. write resolves a symbolic link to its
 * target, creates the temporary exclusively, copies the old file's mode and owner onto it, writes
 * it, optionally syncs it, closes it, consults the test hook and renames. isTemporaryOf recognises
 * the temporary's name shape, and removeLeftovers uses it on the target's folder. The hook is
 * shared process-wide behind a mutex.
 */
#include "platform/AtomicFile.h"

#include "platform/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::AtomicFile {

namespace {

const QLatin1String kSuffix(".tmp");

QMutex& hookMutex()
{
    static QMutex m;
    return m;
}

std::function<bool(const QString&)>& beforeRenameHook()
{
    static std::function<bool(const QString&)> h;
    return h;
}

// Copies the hook under the lock so that the call itself runs unlocked and a hook may replace the
// hook.
std::function<bool(const QString&)> currentHook()
{
    QMutexLocker lock(&hookMutex());
    return beforeRenameHook();
}

// The file that a write replaces: a symbolic link's target, so that the link
// stays a link.
QString realTarget(const QString& path, struct stat* old, bool* hadOld)
{
    QString target = path;
    *hadOld = ::lstat(QFile::encodeName(path).constData(), old) == 0;
    // A dangling link has no canonical path: the link's own path is kept, stat fails, hadOld turns
    // false, and the rename then puts a plain file in the link's place.
    if (*hadOld && S_ISLNK(old->st_mode)) {
        const QString real = QFileInfo(path).canonicalFilePath();
        if (!real.isEmpty())
            target = real;
        *hadOld = ::stat(QFile::encodeName(target).constData(), old) == 0;
    }
    return target;
}

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool write(const QString& path, const QByteArray& data, bool sync)
{
    static std::atomic<unsigned> counter{0};
    // Asked once: the INI file is rewritten at every event.
    static const pid_t pid = ::getpid();
    static const uid_t euid = ::geteuid();
    static const gid_t egid = ::getegid();

    struct stat old{};
    bool hadOld = false;
    const QString target = realTarget(path, &old, &hadOld);
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QFileInfo info(target);

    QByteArray tmp;
    int fd = -1;
    // O_EXCL never opens an existing file, so a name already taken only moves on to the next
    // counter value; any other open error ends the write at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName()
                                + QLatin1Char('.') + QString::number(pid) + QLatin1Char('.')
                                + QString::number(counter++) + kSuffix);
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    // Keeps errno from the failing call across the close and unlink, so the caller sees the first
    // error and no temporary stays behind.
    auto fail = [&] {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.constData());
        errno = err;
        return false;
    };
    if (hadOld) {
        // The replacement keeps the old file's rights and, where allowed, its owner.
        (void)::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != euid || old.st_gid != egid)
            (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    if (!writeFully(fd, data))
        return fail();
    if (sync && ::fsync(fd) != 0)
        return fail();
    // close can report a deferred write error, so its result decides too; fd is cleared first so
    // fail does not close it twice.
    const int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0)
        return fail();
    if (const auto hook = currentHook(); hook && !hook(QFile::decodeName(tmp))) {
        errno = EIO;
        return fail();
    }
    // The temporary sits in the target's own folder, so the rename stays on one file system and
    // replaces the target in one step.
    if (::rename(tmp.constData(), nativeTarget.constData()) != 0)
        return fail();
    return true;
}

bool isTemporaryOf(const QString& fileName, const QString& targetName)
{
    // Example: for target "config.ini", ".config.ini.1234.7.tmp" leaves "1234.7", two all-digit
    // parts, so it matches; ".config.ini.x.tmp" does not.
    const QString prefix = QLatin1Char('.') + targetName + QLatin1Char('.');
    if (targetName.isEmpty() || !fileName.startsWith(prefix) || !fileName.endsWith(kSuffix))
        return false;
    const QStringList numbers =
        fileName.mid(prefix.size(), fileName.size() - prefix.size() - kSuffix.size()).split(QLatin1Char('.'));
    return numbers.size() == 2 && allDigits(numbers[0]) && allDigits(numbers[1]);
}

QStringList removeLeftovers(const QString& path)
{
    struct stat old{};
    bool hadOld = false;
    // Resolves a link the same way write does, so the folder searched is the one where write puts
    // its temporaries.
    const QFileInfo target(realTarget(path, &old, &hadOld));
    const QDir folder = target.absoluteDir();
    QStringList removed;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!isTemporaryOf(name, target.fileName()))
            continue;
        // A plain file only: what has our name's shape but is something else is not ours.
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        struct stat st{};
        // lstat does not follow links, so a link or folder with a matching name is neither counted
        // nor removed.
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(native.constData()) == 0)
            removed << name;
    }
    return removed;
}

void setBeforeRenameHook(std::function<bool(const QString& tempPath)> hook)
{
    QMutexLocker lock(&hookMutex());
    beforeRenameHook() = std::move(hook);
}

} // namespace plat::AtomicFile
