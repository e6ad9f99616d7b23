#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/directory_handle.h"
#include "base/host_platform.h"

namespace {

bool IsPlainFile(const struct stat& info, bool strict) {
    return S_ISREG(info.st_mode) && (!strict || info.st_nlink == 1);
}

int NoFollow(bool strict) { return strict ? O_NOFOLLOW : 0; }

ZVEntry EntryOf(int statResult, const struct stat& info, bool strict) {
    if (statResult != 0) return errno == ENOENT ? ZVEntry::Missing : ZVEntry::Failed;
    return IsPlainFile(info, strict) ? ZVEntry::Expected : ZVEntry::Unexpected;
}

// The sync's errno, or 0; a test's fault in its place at the step it chose.
int SyncError(int directory) {
#ifdef ZV_TEST_SEAMS
    ZVDirectorySyncFault& fault = ZVDirectorySync::TestOverride();
    if (fault.syncsBefore == 0) {
        fault.syncsBefore = -1;
        return fault.error;
    }
    if (fault.syncsBefore > 0) --fault.syncsBefore;
#endif  // ZV_TEST_SEAMS
    return fsync(directory) == 0 ? 0 : errno;
}

// What file systems that cannot sync a directory answer. A read-only file system is no such
// answer: a move was just made there, so one read-only now was shut down under it.
bool CannotSyncDirectories(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

ZVDirectoryHandle::~ZVDirectoryHandle() { Close(); }

void ZVDirectoryHandle::Close() {
    if (m_handle >= 0) close(static_cast<int>(m_handle));
    m_handle = -1;
    m_path.clear();
}

bool ZVDirectoryHandle::IsOpen() const { return m_handle >= 0; }

bool ZVDirectoryHandle::OpenPath(const wxString& path, bool strict) {
    Close();
    const wxString where = path.empty() ? wxString(wxT(".")) : path;
    const int fd = open(where.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    m_handle = fd;
    m_path = path.empty() ? wxString() : ZVHost::WithTrailingSeparator(path);
    m_strict = strict;
    return true;
}

ZVEntry ZVDirectoryHandle::OpenChild(const ZVDirectoryHandle& parent, const wxString& name,
                                     bool create) {
    Close();
    if (!parent.IsOpen()) return ZVEntry::Failed;
    const int dir = static_cast<int>(parent.m_handle);
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | NoFollow(parent.m_strict);
    int fd = openat(dir, name.fn_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        // mkdirat makes the directory itself, never through a link standing at the name.
        if (mkdirat(dir, name.fn_str(), 0777) != 0 && errno != EEXIST) return ZVEntry::Failed;
        fd = openat(dir, name.fn_str(), flags);
    }
    if (fd < 0) {
        if (errno == ENOENT) return ZVEntry::Missing;
        if (errno == ELOOP) return ZVEntry::Unexpected;  // O_NOFOLLOW on a link
        // A plain file where the directory goes fails as any directory that cannot be made.
        return errno == ENOTDIR && parent.Inspect(name) != ZVEntry::Expected ? ZVEntry::Unexpected
                                                                             : ZVEntry::Failed;
    }
    m_handle = fd;
    m_path = parent.PathOf(name) + ZVHost::PathSeparator();
    m_strict = parent.m_strict;
    return ZVEntry::Expected;
}

ZVEntry ZVDirectoryHandle::Inspect(const wxString& name) const {
    struct stat info;
    const int result = fstatat(static_cast<int>(m_handle), name.fn_str(), &info,
                               m_strict ? AT_SYMLINK_NOFOLLOW : 0);
    return EntryOf(result, info, m_strict);
}

ZVEntry ZVDirectoryHandle::OpenForReading(const wxString& name, wxFile& file) const {
    if (file.IsOpened()) file.Close();
    // Non-blocking: a FIFO planted at the name must not hold the open.
    const int fd = openat(static_cast<int>(m_handle), name.fn_str(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | NoFollow(m_strict));
    if (fd < 0) {
        if (errno == ENOENT) return ZVEntry::Missing;
        return errno == ELOOP ? ZVEntry::Unexpected : ZVEntry::Failed;
    }
    struct stat info;
    const ZVEntry entry = EntryOf(fstat(fd, &info), info, m_strict);
    if (entry != ZVEntry::Expected) {
        close(fd);
        return entry == ZVEntry::Missing ? ZVEntry::Failed : entry;
    }
    // Reads of a regular file do not block; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.Attach(fd);
    return ZVEntry::Expected;
}

bool ZVDirectoryHandle::StillNames(const wxString& name, const wxFile& file) const {
    struct stat open, named;
    return file.IsOpened() && fstat(file.fd(), &open) == 0 &&
           fstatat(static_cast<int>(m_handle), name.fn_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

ZVFileIdentity ZVDirectoryHandle::IdentityOf(const wxFile& file) {
    struct stat info;
    if (!file.IsOpened() || fstat(file.fd(), &info) != 0) return {};
    return {wxString::Format(wxT("%llu:%llu:%lld:%lld.%09ld:%lld.%09ld"),
                             static_cast<unsigned long long>(info.st_dev),
                             static_cast<unsigned long long>(info.st_ino),
                             static_cast<long long>(info.st_size),
                             static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec,
                             static_cast<long long>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec),
            static_cast<long long>(info.st_ctim.tv_sec)};
}

namespace {

wxString FileNumber(const struct stat& info) {
    return wxString::Format(wxT("%llu:%llu"), static_cast<unsigned long long>(info.st_dev),
                            static_cast<unsigned long long>(info.st_ino));
}

}  // namespace

wxString ZVDirectoryHandle::FileNumberOf(const wxFile& file) {
    struct stat info;
    return file.IsOpened() && fstat(file.fd(), &info) == 0 ? FileNumber(info) : wxString();
}

wxString ZVDirectoryHandle::FileNumberAt(const wxString& name) const {
    struct stat info;
    return fstatat(static_cast<int>(m_handle), name.fn_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
               ? FileNumber(info)
               : wxString();
}

bool ZVDirectoryHandle::Remove(const wxString& name) const {
    return unlinkat(static_cast<int>(m_handle), name.fn_str(), 0) == 0 || errno == ENOENT;
}

wxArrayString ZVDirectoryHandle::FileNames(const wxString& prefix) const {
    wxArrayString names;
    // fdopendir takes the descriptor it is given: the listing gets one of its own.
    const int fd = openat(static_cast<int>(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const wxString name = wxString(entry->d_name, wxConvFile);
        if (!name.StartsWith(prefix) || name == wxT(".") || name == wxT("..")) continue;
        if (Inspect(name) == ZVEntry::Expected) names.Add(name);
    }
    closedir(dir);
    return names;
}

int ZVDirectoryHandle::CreateNew(const wxString& name) const {
    return openat(static_cast<int>(m_handle), name.fn_str(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool ZVDirectoryHandle::CopyPermissions(const wxString& like, int fileDescriptor) const {
    // Followed when the rule allows: a program started through a link keeps its bits.
    struct stat info;
    if (fstatat(static_cast<int>(m_handle), like.fn_str(), &info,
                m_strict ? AT_SYMLINK_NOFOLLOW : 0) != 0 ||
        !S_ISREG(info.st_mode)) {
        return true;
    }
    // Never set-user-ID, set-group-ID or sticky: a module or program written by an elevated run
    // must not start with its rights because the file it replaced had them.
    return fchmod(fileDescriptor, info.st_mode & 0777) == 0;
}

bool ZVDirectoryHandle::MoveOver(const wxString& from, const wxString& to) const {
    const int dir = static_cast<int>(m_handle);
    return renameat(dir, from.fn_str(), dir, to.fn_str()) == 0;
}

// A rename lives in the directory: it reaches the disk with the directory's own sync.
bool ZVDirectoryHandle::Sync() const {
    const int error = SyncError(static_cast<int>(m_handle));
    return error == 0 || CannotSyncDirectories(error);
}
