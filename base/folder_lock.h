// One ZVSetup per working folder: all runs there share the fixed work files, so a second one must
// not start while the first is busy. The operating system holds the lock on a file in the folder
// for the process, whoever runs it and in whatever session, and lets it go when the process ends
// however it ends; the lock file itself is left in place (a stale file holds nothing).
#pragma once

#include <wx/string.h>

#include <cstdint>

class ZVFolderLock {
public:
    enum class Outcome { Acquired, HeldByAnother, Failed };

    ZVFolderLock() = default;
    ~ZVFolderLock();
    ZVFolderLock(const ZVFolderLock&) = delete;
    ZVFolderLock& operator=(const ZVFolderLock&) = delete;

    // Takes the lock on the file (created when missing) without waiting. Failed: the file cannot
    // be created or locked at all (a read-only folder), or what has the name is not a plain file
    // of one name (a link, a directory, a second name of another file; as root, a file root does
    // not own). With elevated rights also: a working folder another account can change (it could
    // plant the lock, the version cache or the release floor there), and a lock file others could
    // open that is held (an older version's, which any account may hold).
    // Callers then touch nothing and end: running unguarded could spoil a holder's work.
    Outcome Acquire(const wxString& lockFile);
    void Release();

private:
    // A file descriptor off Windows, a HANDLE on Windows; -1 / null when not held.
    std::intptr_t m_handle = -1;
    // An elevated run that replaced a lock file others could open keeps the old one locked too.
    std::intptr_t m_previous = -1;
};
