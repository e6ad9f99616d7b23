#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/folder_lock.h"
#include "base/host_privileges.h"

namespace {

// The working folder may be writable by another account, which could put a link, a device or a
// second name of someone else's file where the lock file goes: only a plain file of its own is
// taken, and as root only one that root owns (a file another account owns, it could swap).
bool IsPlainLockFile(const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
    return geteuid() != 0 || info.st_uid == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ZVFolderLock::~ZVFolderLock() { Release(); }

namespace {

// Takes the lock on an elevated run's own new file and puts it in the place of the lock file.
// The lock on the old file is kept too: a run that opened the old one before the move still
// finds it held.
int ReplaceWithPrivateFile(const wxString& lockFile) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const wxString name = lockFile + wxString::Format(wxT(".zvnew%d"), attempt);
        const int fd =
            open(name.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (fchmod(fd, 0600) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            rename(name.fn_str(), lockFile.fn_str()) == 0) {
            return fd;
        }
        unlink(name.fn_str());
        close(fd);
        return -1;
    }
    return -1;
}

}  // namespace

ZVFolderLock::Outcome ZVFolderLock::Acquire(const wxString& lockFile) {
    Release();
    const bool elevated = ZVPrivileges::IsElevated();
    if (elevated && !ZVPrivileges::IsPrivateFolderOf(lockFile)) return Outcome::Failed;
    // Unprivileged runs share the file, readable and writable by everyone: a run under another
    // account must be able to open it to find it locked. An elevated run keeps it to itself, or
    // any account could hold a lock on it and so stop every run. Never through a link; and a
    // FIFO planted in its place must not hold the open.
    const mode_t mode = elevated ? 0600 : 0666;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            open(lockFile.fn_str(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
        if (fd < 0) return Outcome::Failed;
        struct stat info;
        if (fstat(fd, &info) != 0 || !IsPlainLockFile(info) ||
            (elevated && info.st_uid != geteuid())) {
            close(fd);
            return Outcome::Failed;
        }
        const bool shared = (info.st_mode & 077) != 0;
        // The creator's umask would otherwise lock other accounts out. The descriptor is the
        // file itself, never a link's target; a file of another account's keeps its mode.
        if (!elevated && info.st_uid == geteuid() && (info.st_mode & 07777) != 0666)
            fchmod(fd, 0666);
        // flock's lock belongs to the open file, not the process: it holds against another open
        // of the same file by this process too (fcntl locks would not), and ends with the last
        // close.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            close(fd);
            // A file others could open (an older version's) may be held by any account, for as
            // long as it likes: an elevated run does not take that for another run's work.
            if (elevated && shared) return Outcome::Failed;
            return held ? Outcome::HeldByAnother : Outcome::Failed;
        }
        if (elevated && shared) {
            // Others may still have the old file open, and could lock it again once this run
            // ends: a file of this run's alone takes its name.
            const int own = ReplaceWithPrivateFile(lockFile);
            if (own < 0) {
                close(fd);
                return Outcome::Failed;
            }
            m_previous = fd;
            m_handle = own;
            return Outcome::Acquired;
        }
        // A lock on a file that no longer has the name excludes nobody: another elevated run
        // replaced it meanwhile.
        struct stat named;
        if (elevated && (lstat(lockFile.fn_str(), &named) != 0 || !SameFile(info, named))) {
            close(fd);
            continue;
        }
        m_handle = fd;
        return Outcome::Acquired;
    }
    return Outcome::Failed;
}

void ZVFolderLock::Release() {
    if (m_previous >= 0) close(static_cast<int>(m_previous));
    m_previous = -1;
    if (m_handle < 0) return;
    close(static_cast<int>(m_handle));
    m_handle = -1;
}
