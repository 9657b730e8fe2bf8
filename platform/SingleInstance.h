#pragma once
// One running instance of the program per program folder, held until the
// process ends by two locks: a lock on the program folder itself, which needs
// no file to be written (a full disk, a read-only folder), and a lock file
// beside the INI file. A lock left by a process that died is taken over.

#include <QString>

namespace plat::SingleInstance {

// <program folder>/<exe>.lock
QString lockFileName();

// Takes the locks; false when another running instance holds either. Taking
// them again while held answers true. A folder where the lock file cannot be
// written (full, read-only) is guarded by the folder lock alone, and one that
// cannot be locked at all lets the start go on unguarded rather than not at all.
bool acquire();
// Gives the locks back (the end of the process does it too).
void release();
// Whether this process holds a lock that keeps another instance out.
bool held();

} // namespace plat::SingleInstance
