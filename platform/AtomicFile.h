#pragma once
// Files replaced whole: the new content goes to a temporary file beside the
// target, named ".<name>.<pid>.<n>.tmp", and is renamed over the target once
// written, so a crash, a power cut or a full disk leaves the old file whole.
// The name's shape is ours alone: a temporary left by a cut before the rename
// is known by it at the next start and removed, and nothing else is.

#include <QString>
#include <QStringList>

#include <functional>

namespace plat::AtomicFile {

// Replaces the file at path with data (creates it when missing). The new file
// keeps the rights and, where allowed, the owner of the one it replaces; a
// symbolic link stays a link to the new content. With sync the data reaches
// the disk before the rename. False, errno set, when the file could not be
// written: it is then unchanged and no temporary file is left.
bool write(const QString& path, const QByteArray& data, bool sync);

// Whether fileName (a bare name) is one of the temporary files that write
// makes for the file named targetName.
bool isTemporaryOf(const QString& fileName, const QString& targetName);

// Removes every temporary file of path's that an earlier run left in its
// folder (a cut between the write and the rename); folders and every other
// name stay. Only while no other process may write path (the caller holds
// the program's single-instance lock). Answers the names removed.
QStringList removeLeftovers(const QString& path);

// Test seam: called with the finished temporary file just before it is
// renamed over the target; returning false abandons the write as if the
// rename had failed. An empty function removes the hook.
void setBeforeRenameHook(std::function<bool(const QString& tempPath)> hook);

} // namespace plat::AtomicFile
