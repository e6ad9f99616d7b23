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
    Missing,   // nothing
    Plain,     // a regular file (a directory where one was asked for); under the strict rule
               // also: not a link, and a file of one name only
    NotPlain,  // anything else: a link, a directory, a device, a FIFO, a file of several names
    Failed,    // there, but it could not be opened or examined
};

class ZVDirectoryHandle {
public:
    ZVDirectoryHandle() = default;
    ~ZVDirectoryHandle();
    ZVDirectoryHandle(const ZVDirectoryHandle&) = delete;
    ZVDirectoryHandle& operator=(const ZVDirectoryHandle&) = delete;

    // The directory at path, reached as the path names it (the install path a user set may well
    // pass through links). With strict, nothing inside it is followed: no child directory and no
    // file that is a link, and no file of more than one name, counts as Plain.
    bool OpenPath(const wxString& path, bool strict);
    // The directory name inside parent, under the parent's rule; made first when missing and
    // create is set. Plain on success.
    ZVEntry OpenChild(const ZVDirectoryHandle& parent, const wxString& name, bool create);
    void Close();

    bool IsOpen() const;
    bool IsStrict() const { return m_strict; }
    // The path it was opened by, ending with the separator: for texts.
    const wxString& Path() const { return m_path; }
    wxString PathOf(const wxString& name) const { return m_path + name; }

    // What stands at name, without opening it.
    ZVEntry Inspect(const wxString& name) const;
    // Opens name for reading when it is Plain; file is then open on it.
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
    // Gives the permission bits of the plain file like (when there is one) to the open file,
    // never its set-user-ID, set-group-ID or sticky bits.
    bool CopyPermissions(const wxString& like, int fileDescriptor) const;
    // Moves from over to in one step, both inside this directory, and makes the move durable.
    bool MoveOver(const wxString& from, const wxString& to) const;
    // The same move without making it durable: a writer that moves several files into the
    // directory makes them durable together with one Sync.
    bool MoveOverUnsynced(const wxString& from, const wxString& to) const;
    // Puts the moves made inside the directory on disk.
    void Sync() const;

private:
    std::intptr_t m_handle = -1;  // a descriptor off Windows, a HANDLE on Windows
    wxString m_path;
    bool m_strict = false;
};
