#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/folder_lock.h"

ZVFolderLock::~ZVFolderLock() { Release(); }

ZVFolderLock::Outcome ZVFolderLock::Acquire(const wxString& lockFile) {
    Release();
    // Readable and writable by everyone: a scheduled run under another account must be able to
    // open the same file to find it locked.
    const int fd = open(lockFile.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Outcome::Failed;
    fchmod(fd, 0666);  // the creator's umask would otherwise lock other accounts out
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
