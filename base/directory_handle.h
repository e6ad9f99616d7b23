// A directory held open, and the files inside it named relative to it. Game folders are often
// writable by the accounts that play them: a process with elevated rights that named its files by
// path could be sent, by a link planted between two steps, to read or write anywhere. A handle
// opened without following links keeps every later step inside the directory it checked.
#pragma once

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/string.h>

#include <cstdint>

// Which file an open file is and which state it is in: any write to it, a rename over its name or
// a change of its times changes the key (the change time, which nobody can set, moves with
// each). A file whose change time is close to the moment its key was taken can still change
// within the file system's time step without a new key: such a key proves nothing.
struct ZVFileIdentity {
    wxString key;           // device or volume, file number, size, modification and change time
    long long changedAt{};  // the change time, in seconds since 1970
};

// What stands at a name inside a directory.
enum class ZVEntry {
    Missing,     // nothing
    Expected,    // what was asked for: a regular file, or a directory where one was asked for;
                 // under the strict rule also not a link, and a file of one name only
    Unexpected,  // anything else: a link, a directory where a file was asked for, a device, a
                 // FIFO, a file of several names
    Failed,      // there, but it could not be opened or examined
};

class ZVDirectoryHandle {
public:
    ZVDirectoryHandle() = default;
    ~ZVDirectoryHandle();
    ZVDirectoryHandle(const ZVDirectoryHandle&) = delete;
    ZVDirectoryHandle& operator=(const ZVDirectoryHandle&) = delete;

    // The directory at path, reached as the path names it (the install path a user set may well
    // pass through links). With strict, nothing inside it is followed: no child directory and no
    // file that is a link, and no file of more than one name, counts as Expected.
    bool OpenPath(const wxString& path, bool strict);
    // The directory name inside parent, under the parent's rule; made first when missing and
    // create is set. Expected on success.
    ZVEntry OpenChild(const ZVDirectoryHandle& parent, const wxString& name, bool create);
    // The directory a file's path lies in, as OpenPath takes it without strict; name is then the
    // file's name inside it.
    bool OpenFolderOf(const wxString& file, wxString& name);
    void Close();

    bool IsOpen() const;
    bool IsStrict() const { return m_strict; }
    // The path it was opened by, ending with the separator: for texts.
    const wxString& Path() const { return m_path; }
    wxString PathOf(const wxString& name) const { return m_path + name; }

    // What stands at name, without opening it.
    ZVEntry Inspect(const wxString& name) const;
    // Opens name for reading when it is Expected; file is then open on it.
    ZVEntry OpenForReading(const wxString& name, wxFile& file) const;
    // Whether name still names the very file open in file (not one moved there since).
    bool StillNames(const wxString& name, const wxFile& file) const;
    // The open file's identity; an empty key when it cannot be told.
    static ZVFileIdentity IdentityOf(const wxFile& file);
    // Which file the open file is (device and file number, volume and file ID on Windows), which
    // renames and writes leave as it is; empty when it cannot be told.
    static wxString FileNumberOf(const wxFile& file);
    // The same of what stands at name, never followed; empty when nothing does or it cannot be
    // told.
    wxString FileNumberAt(const wxString& name) const;
    // Removes the file name (a link itself, never what it points to). True when it is gone.
    bool Remove(const wxString& name) const;
    // The names of the plain files inside whose names start with prefix.
    wxArrayString FileNames(const wxString& prefix) const;

    // For the one class that replaces files (base/file_replacement): a new file created only
    // where nothing stands yet, a descriptor wxFile can attach, or -1.
    int CreateNew(const wxString& name) const;
    // Gives the permission bits of the plain file like (when there is one, under the rule the
    // directory was opened with) to the open file, never its set-user-ID, set-group-ID or sticky
    // bits. Windows files carry no such bits: there it does nothing.
    bool CopyPermissions(const wxString& like, int fileDescriptor) const;
    // Moves from over to in one step, both inside this directory. The move reaches the disk with
    // the directory's Sync, so that a writer of several files flushes the directory once for all
    // (Windows writes each move through at once).
    bool MoveOver(const wxString& from, const wxString& to) const;
    // Puts the moves made inside the directory on disk. True too where the file system cannot
    // sync a directory (nothing more can be done there) and on Windows, which syncs none. False:
    // the moves are made, but the disk did not confirm them and a power cut may undo them.
    bool Sync() const;

private:
    std::intptr_t m_handle = -1;  // a descriptor off Windows, a HANDLE on Windows
    wxString m_path;
    bool m_strict = false;
};

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

// Stands in for the system's answer to one directory sync, for tests that make it fail at a
// chosen step: the syncs before it go through, that one gives the error number, the later ones go
// through again. Never consulted on Windows, which syncs no directories.
struct ZVDirectorySyncFault {
    int syncsBefore = -1;  // the syncs that go through first; -1: none fails
    int error = 0;         // an errno value
};
namespace ZVDirectorySync {
ZVDirectorySyncFault& TestOverride();
}  // namespace ZVDirectorySync
// ZVScopedDirectorySyncFault fault(syncsBefore, error): that sync fails while it lives.
using ZVScopedDirectorySyncFault =
    ZVScopedOverride<ZVDirectorySyncFault, &ZVDirectorySync::TestOverride>;
#endif  // ZV_TEST_SEAMS
