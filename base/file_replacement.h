// The one way the program writes a file users rely on (the user list, modules, kept encoded
// files, downloads, the program itself, a published tree): the new content goes into a uniquely
// named file beside the target, and Commit puts it in the target's place in one step, after it
// has reached the disk. Until then, and whenever anything fails before the move, the target
// stays as it was and the temporary file is removed. Nothing is logged: callers report failures
// with their own texts.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

class ZVDirectoryHandle;

// Durable: the content is on disk before it takes the target's name, and the move is flushed too.
// Scratch: a run's own work file, which a crash may lose: still whole or absent under its name,
// but never waited for on the disk.
enum class ZVDurability { Durable, Scratch };

class ZVFileReplacement {
public:
    // The target by its path: its folder is opened, as the path names it, when the replacement
    // is, and the work is then done inside it as for a directory held open.
    explicit ZVFileReplacement(const wxString& target,
                               ZVDurability durability = ZVDurability::Durable);
    // The target name inside a directory held open: the temporary file is made there and moved
    // over the target there, and nothing on the way is a link followed.
    ZVFileReplacement(const ZVDirectoryHandle& directory, const wxString& name);
    ~ZVFileReplacement();
    ZVFileReplacement(const ZVFileReplacement&) = delete;
    ZVFileReplacement& operator=(const ZVFileReplacement&) = delete;

    // Creates the temporary file; an existing target's permissions carry over to it, except the
    // set-user-ID, set-group-ID and sticky bits.
    bool Open();
    bool Write(const void* data, size_t size);
    // Position in the new content, for writers that go back to patch a header.
    bool Seek(wxFileOffset offset);
    wxFileOffset Tell() const;
    // Data flushed to disk, then one move over the target. False leaves the target untouched,
    // unless NotOnDisk, or Swapped: another file took the temporary's or the target's place on the
    // way, and what stood at the target then is removed. After the move, the temporaries of the
    // same target that killed runs left are removed.
    bool Commit();
    // After a Commit that failed: the new content did take the target's place, but the disk did
    // not confirm the move (ZVDirectoryHandle::Sync), and a power cut may still undo it.
    bool NotOnDisk() const { return m_notOnDisk; }
    // After a Commit that failed: once moved, the target's name held a file other than the one
    // written; someone who can write the folder put theirs in its place.
    bool Swapped() const { return m_swapped; }
    // Drops what was written; the target stays as it was.
    void Discard();

    // Commit in the three steps a writer of several files takes one file at a time
    // (ZVReplacementBatch): the content handed to the system and its write-back started, then the
    // data on disk, then the move, whose directory the writer flushes once for all its files.
    bool Seal();
    bool FlushData();
    bool MoveUnsynced();
    // The directory it moves into.
    const ZVDirectoryHandle& Directory() const { return *m_directory; }

    const wxString& Target() const { return m_target; }
    // The bytes written so far.
    wxFileOffset Size() const { return m_size; }

private:
    bool FlushBuffer();

    bool CreateTemporary();
    // The move alone, not yet synced; a failed one discards the replacement.
    bool MoveIntoPlace();

    wxString m_target;
    // A replacement by path opens its folder itself; m_directory then points at it.
    std::unique_ptr<ZVDirectoryHandle> m_ownDirectory;
    const ZVDirectoryHandle* m_directory = nullptr;
    wxString m_name;       // the target's name inside m_directory
    wxString m_temporary;  // the temporary file's name inside m_directory, while there is one
    wxString m_written;    // which file the temporary is (ZVDirectoryHandle::FileNumberOf)
    wxFile m_file;
    std::vector<char> m_buffer;
    wxFileOffset m_position = 0;
    wxFileOffset m_size = 0;
    bool m_failed = false;
    bool m_notOnDisk = false;
    bool m_swapped = false;
    ZVDurability m_durability = ZVDurability::Durable;
};

// Writes the bytes as the whole new content of target.
bool ZVReplaceFileWith(const wxString& target, const void* data, size_t size);
// Opens out and writes source's content into it, without committing; false when source cannot
// be read or out cannot be written.
bool ZVWriteCopy(const wxString& source, ZVFileReplacement& out);
// Copies source's content over target whole; false (target untouched) when source cannot be read.
bool ZVReplaceFileWithCopy(const wxString& source, const wxString& target);

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

// Called right before each commit's move; tests stop a process there, between two files.
using ZVCommitHook = void (*)();
namespace ZVFileCommit {
ZVCommitHook& TestOverride();  // null: none
}  // namespace ZVFileCommit
// ZVScopedCommitHook commits(hook): called before each commit while it lives.
using ZVScopedCommitHook = ZVScopedOverride<ZVCommitHook, &ZVFileCommit::TestOverride>;
#endif  // ZV_TEST_SEAMS

// Removes every temporary file ("<name>.zvnew<n>") killed runs left in the directory, except
// those this process is still writing. Quiet about any that cannot be removed.
void ZVRemoveLeftoverTemporaries(const wxString& directory);

// Deletes the file if it is there; quiet when it is not or cannot be deleted.
void ZVRemoveFileIfPresent(const wxString& file);
