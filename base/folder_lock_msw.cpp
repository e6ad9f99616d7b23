#include <windows.h>

#include "base/folder_lock.h"
#include "base/host_privileges.h"

namespace {

// The working folder may be writable by another account, which could put a link, a junction or
// a second name of someone else's file where the lock file goes: only a plain file of one name
// is taken.
bool IsPlainLockFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info))
        return false;
    const DWORD refused = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    return (info.dwFileAttributes & refused) == 0 && info.nNumberOfLinks == 1;
}

}  // namespace

ZVFolderLock::~ZVFolderLock() { Release(); }

ZVFolderLock::Outcome ZVFolderLock::Acquire(const wxString& lockFile) {
    Release();
    if (ZVPrivileges::IsElevated() && !ZVPrivileges::IsPrivateFolderOf(lockFile))
        return Outcome::Failed;
    // Shared opening, so that another process can open the file and find the range locked. A
    // reparse point is opened itself, not followed, and then refused.
    const HANDLE file =
        CreateFileW(lockFile.wc_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Outcome::Failed;
    if (!IsPlainLockFile(file)) {
        CloseHandle(file);
        return Outcome::Failed;
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD reason = GetLastError();
        CloseHandle(file);
        return reason == ERROR_LOCK_VIOLATION ? Outcome::HeldByAnother : Outcome::Failed;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return Outcome::Acquired;
}

void ZVFolderLock::Release() {
    if (m_handle == -1) return;
    // Closing the last handle releases the lock; the system does the same for a killed process.
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}
