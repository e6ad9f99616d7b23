#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/folder_lock.h"

namespace {

// The working folder may be writable by another account, which could put a link, a device or a
// second name of someone else's file where the lock file goes: only a plain file of its own is
// taken, and as root only one that root owns (a file another account owns, it could swap).
bool IsPlainLockFile(const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
    return geteuid() != 0 || info.st_uid == 0;
}

}  // namespace

ZVFolderLock::~ZVFolderLock() { Release(); }

ZVFolderLock::Outcome ZVFolderLock::Acquire(const wxString& lockFile) {
    Release();
    // Readable and writable by everyone: a scheduled run under another account must be able to
    // open the same file to find it locked. Never through a link; and a FIFO planted in its place
    // must not hold the open.
    const int fd = open(lockFile.fn_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return Outcome::Failed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !IsPlainLockFile(info)) {
        close(fd);
        return Outcome::Failed;
    }
    // The creator's umask would otherwise lock other accounts out. The descriptor is the file
    // itself, never a link's target; a file of another account's keeps its mode.
    if (info.st_uid == geteuid() && (info.st_mode & 07777) != 0666) fchmod(fd, 0666);
    // flock's lock belongs to the open file, not the process: it holds against another open of
    // the same file by this process too (fcntl locks would not), and ends with the last close.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Outcome::HeldByAnother : Outcome::Failed;
    }
    m_handle = fd;
    return Outcome::Acquired;
}

void ZVFolderLock::Release() {
    if (m_handle < 0) return;
    close(static_cast<int>(m_handle));
    m_handle = -1;
}
