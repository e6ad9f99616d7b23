/*
 * Implements ZVDirectoryHandle on Windows with CreateFileW handles. The open directory handle
 * keeps the folder in place, but each later call still names its target as m_path plus the name,
 * and examines the handle it opened to classify what stands there. Strict handles open a reparse
 * point as itself, so a link is judged as a link. Files read are turned into C runtime descriptors
 * that wxFile can own; file numbers and identities come from BY_HANDLE_FILE_INFORMATION.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "base/directory_handle.h"
#include "base/host_platform.h"

namespace {

// Probes and reads share read, write and delete, so they never block another process from writing,
// renaming or removing what they look at.
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD OpenFlags(bool strict) {
    // Backup semantics: directories open too. A reparse point opened as itself is never
    // resolved, so what is examined is what stands at the name.
    return FILE_FLAG_BACKUP_SEMANTICS | (strict ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
}

// Only a missing file or a missing folder on the way counts as Missing; any other error, a denied
// access for one, is Failed.
ZVEntry EntryOfError() {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ZVEntry::Missing
                                                                          : ZVEntry::Failed;
}

// Examines the open handle: a regular disk file, or a directory where one is wanted, and under
// the strict rule no reparse point and one name only.
ZVEntry EntryOfHandle(HANDLE handle, bool strict, bool directory) {
    BY_HANDLE_FILE_INFORMATION info;
    // Pipes and character devices are not FILE_TYPE_DISK and come out Unexpected, as does a handle
    // whose information cannot be read.
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
        return ZVEntry::Unexpected;
    const bool isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isDirectory != directory) return ZVEntry::Unexpected;
    // Without strict the open followed any reparse point, so these attributes are the target's and
    // a link passes.
    if (strict && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return ZVEntry::Unexpected;
    // Under strict a file with two hard links is Unexpected; directories are not checked for their
    // link count.
    if (strict && !directory && info.nNumberOfLinks != 1) return ZVEntry::Unexpected;
    return ZVEntry::Expected;
}

// The same volume serial and the same high and low file index mean the same file; a failed query
// answers false.
bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x, y;
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

ZVDirectoryHandle::~ZVDirectoryHandle() { Close(); }

void ZVDirectoryHandle::Close() {
    if (m_handle != -1) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
    m_path.clear();
}

bool ZVDirectoryHandle::IsOpen() const { return m_handle != -1; }

bool ZVDirectoryHandle::OpenPath(const wxString& path, bool strict) {
    Close();
    // An empty path opens the working folder and leaves m_path empty, so PathOf(name) is then just
    // name, relative to that folder.
    const wxString where = path.empty() ? wxString(wxT(".")) : path;
    // Held without sharing delete: while the run works inside, the directory cannot be renamed
    // or removed and another put in its place.
    const HANDLE handle =
        CreateFileW(where.wc_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // Judged without strict, as the path itself may pass through links; only a directory is
    // accepted at its end.
    if (EntryOfHandle(handle, false, true) != ZVEntry::Expected) {
        CloseHandle(handle);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_path = path.empty() ? wxString() : ZVHost::WithTrailingSeparator(path);
    m_strict = strict;
    return true;
}

ZVEntry ZVDirectoryHandle::OpenChild(const ZVDirectoryHandle& parent, const wxString& name,
                                     bool create) {
    Close();
    if (!parent.IsOpen()) return ZVEntry::Failed;
    const wxString path = parent.PathOf(name);
    const auto open = [&]() {
        return CreateFileW(path.wc_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, OpenFlags(parent.m_strict), nullptr);
    };
    HANDLE handle = open();
    if (handle == INVALID_HANDLE_VALUE) {
        const ZVEntry entry = EntryOfError();
        if (entry != ZVEntry::Missing || !create) return entry;
        // Fails where anything, a reparse point included, already has the name.
        if (!CreateDirectoryW(path.wc_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return ZVEntry::Failed;
        // ERROR_ALREADY_EXISTS is let through: whatever stands at the name by now is reopened and
        // judged like any entry found.
        handle = open();
        if (handle == INVALID_HANDLE_VALUE) return EntryOfError();
    }
    const ZVEntry entry = EntryOfHandle(handle, parent.m_strict, true);
    // Example: a plain file at name makes EntryOfHandle Unexpected and Inspect Expected, so the
    // result is Failed; a reparse point under strict stays Unexpected.
    if (entry != ZVEntry::Expected) {
        CloseHandle(handle);
        // A plain file where the directory goes fails as any directory that cannot be made.
        return parent.Inspect(name) == ZVEntry::Expected ? ZVEntry::Failed : entry;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_path = path + ZVHost::PathSeparator();
    m_strict = parent.m_strict;
    return ZVEntry::Expected;
}

// Opens for attributes only and closes again; a directory at name counts as Unexpected here.
ZVEntry ZVDirectoryHandle::Inspect(const wxString& name) const {
    const HANDLE handle = CreateFileW(PathOf(name).wc_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, OpenFlags(m_strict), nullptr);
    if (handle == INVALID_HANDLE_VALUE) return EntryOfError();
    const ZVEntry entry = EntryOfHandle(handle, m_strict, false);
    CloseHandle(handle);
    return entry;
}

ZVEntry ZVDirectoryHandle::OpenForReading(const wxString& name, wxFile& file) const {
    if (file.IsOpened()) file.Close();
    const HANDLE handle = CreateFileW(PathOf(name).wc_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, OpenFlags(m_strict), nullptr);
    if (handle == INVALID_HANDLE_VALUE) return EntryOfError();
    const ZVEntry entry = EntryOfHandle(handle, m_strict, false);
    if (entry != ZVEntry::Expected) {
        CloseHandle(handle);
        return entry;
    }
    // On success the C runtime descriptor owns the handle and closing it closes the handle; only
    // on failure is the handle closed here.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return ZVEntry::Failed;
    }
    file.Attach(fd);
    return ZVEntry::Expected;
}

bool ZVDirectoryHandle::StillNames(const wxString& name, const wxFile& file) const {
    if (!file.IsOpened()) return false;
    // Always opened as itself, whatever the rule: a link moved to the name is compared as the
    // link, so it never matches the open file.
    const HANDLE named =
        CreateFileW(PathOf(name).wc_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const bool same = SameFile(reinterpret_cast<HANDLE>(_get_osfhandle(file.fd())), named);
    CloseHandle(named);
    return same;
}

ZVFileIdentity ZVDirectoryHandle::IdentityOf(const wxFile& file) {
    if (!file.IsOpened()) return {};
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.fd()));
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    // The file index and size come from one query, the write and change times from the other;
    // either failing gives an empty key.
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
        return {};
    // 100-nanosecond steps since 1601.
    const long long kStepsTo1970 = 116444736000000000LL;
    // The key reads volume:indexHigh.indexLow:sizeHigh.sizeLow:write:change in raw steps;
    // changedAt moves ChangeTime to 1970 in seconds, so kStepsTo1970 plus 25,000,000 gives 2.
    return {wxString::Format(wxT("%lu:%lu.%lu:%lu.%lu:%lld:%lld"), info.dwVolumeSerialNumber,
                             info.nFileIndexHigh, info.nFileIndexLow, info.nFileSizeHigh,
                             info.nFileSizeLow, times.LastWriteTime.QuadPart,
                             times.ChangeTime.QuadPart),
            (times.ChangeTime.QuadPart - kStepsTo1970) / 10000000LL};
}

namespace {

// Volume serial and file index only, which renames and writes leave unchanged; empty when the
// information cannot be read.
wxString FileNumber(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return wxString();
    return wxString::Format(wxT("%lu:%lu.%lu"), info.dwVolumeSerialNumber, info.nFileIndexHigh,
                            info.nFileIndexLow);
}

}  // namespace

wxString ZVDirectoryHandle::FileNumberOf(const wxFile& file) {
    if (!file.IsOpened()) return wxString();
    return FileNumber(reinterpret_cast<HANDLE>(_get_osfhandle(file.fd())));
}

wxString ZVDirectoryHandle::FileNumberAt(const wxString& name) const {
    // Never followed, whatever the rule: a link at name gives the link's own number.
    const HANDLE handle =
        CreateFileW(PathOf(name).wc_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return wxString();
    const wxString number = FileNumber(handle);
    CloseHandle(handle);
    return number;
}

// True also when nothing stood at the name; any other failure gives false.
bool ZVDirectoryHandle::Remove(const wxString& name) const {
    // DeleteFileW removes a symbolic link itself, never its target.
    return DeleteFileW(PathOf(name).wc_str()) || EntryOfError() == ZVEntry::Missing;
}

wxArrayString ZVDirectoryHandle::FileNames(const wxString& prefix) const {
    wxArrayString names;
    WIN32_FIND_DATAW found;
    // Matches prefix followed by anything; an empty prefix lists the whole folder, and a search
    // that finds nothing gives an empty list.
    const HANDLE search = FindFirstFileW((PathOf(prefix) + wxT("*")).wc_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const wxString name(found.cFileName);
        // Each match is checked again, so only entries that are Expected under the directory's
        // rule, never subfolders, are kept.
        if (name.StartsWith(prefix) && Inspect(name) == ZVEntry::Expected) names.Add(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

int ZVDirectoryHandle::CreateNew(const wxString& name) const {
    // CREATE_NEW fails when anything, a link included, already has the name; sharing 0 keeps every
    // other opener out while the handle is held.
    const HANDLE handle =
        CreateFileW(PathOf(name).wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    // When no descriptor can be made, the handle is closed and the -1 is returned.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

// The new file gets the directory's inherited security, as the target once did.
bool ZVDirectoryHandle::CopyPermissions(const wxString&, int) const { return true; }

bool ZVDirectoryHandle::MoveOver(const wxString& from, const wxString& to) const {
    // Replaces a reparse point at the target itself, never what it points to. Fails, leaving the
    // target as it is, while a game holds the target open without sharing delete.
    return MoveFileExW(PathOf(from).wc_str(), PathOf(to).wc_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Each move is written through on its own: a directory handle has nothing more to flush.
bool ZVDirectoryHandle::Sync() const { return true; }
