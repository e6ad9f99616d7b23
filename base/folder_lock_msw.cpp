#include <windows.h>

#include "base/folder_lock.h"

ZVFolderLock::~ZVFolderLock() { Release(); }

ZVFolderLock::Outcome ZVFolderLock::Acquire(const wxString& lockFile) {
    Release();
    // Shared opening, so that another process can open the file and find the range locked.
    const HANDLE file = CreateFileW(lockFile.wc_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Outcome::Failed;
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
