// What installing a game's modules and copying them from a twin share: the game's module
// folders held open, the run's two work files, checking a file against the security index, and
// the files of one game's step put in place together.
#pragma once

#include <wx/string.h>

#include <utility>
#include <vector>

#include "base/directory_handle.h"
#include "base/replacement_batch.h"
#include "gamedata/game_records.h"
#include "gamedata/module_files.h"

namespace ZVInstall {

// A game's module directories, held open: every file of the game is named inside them.
struct GameFolders {
    ZVDirectoryHandle root;
    ZVDirectoryHandle zv;
    ZVDirectoryHandle htm;
    ZVDirectoryHandle dll;
};

// The two work files live only while one kind of one record is handled. A leftover from an
// earlier handling must never be taken for this one's download: it would be kept in zv/htm
// under another module's name and trusted by every later run.
class WorkFiles {
public:
    WorkFiles() { Clear(); }
    ~WorkFiles() { Clear(); }
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
    void Clear();
};

bool DigestsMatch(const wxString& file, const ZVPlatformVersions& record, wxChar kind);
// Whether the two digests are the index's for the kind of the record (an empty one never is).
bool DigestsAreIndexed(const wxString& whole, const wxString& fromSecondByte,
                       const ZVPlatformVersions& record, wxChar kind);
// Whether the encoded work file decodes into the indexed module; nothing is written.
bool DecodesToIndexed(const ZVPlatformVersions& record, wxChar kind, wxString& error);

// zv, zv/htm and zv/dll under the game's install path, which is used as the user set it. With
// strict, none of the three is reached through a link.
int OpenGameFolders(const wxString& gamePath, bool create, bool strict, GameFolders& folders,
                    wxString& error);
// A process with elevated rights follows no link inside a game folder and takes no file of
// several names: an account that can write there could otherwise point it anywhere.
bool StrictInGameFolders();

// Copies the file name inside folder into the work file: 142 when what stands there is not a
// plain file (under the strict rule), ZV_FILE_MISSING when nothing does or it cannot be read.
int CopyToWorkFile(const ZVDirectoryHandle& folder, const wxString& name, const char* work,
                   wxString& error);

// The files one game's step installs, put in place together: each written beside its target as
// soon as it is ready, all flushed in one round, then moved in the order written (which keeps
// every order the steps rely on), each directory flushed once. Each file carries the result and
// text its failure gives; 0 for a file whose failure does not end the step.
class GameWrites {
public:
    // Copies the work file into a new file beside name inside folder, to be moved with the rest.
    bool Stage(const char* work, const ZVDirectoryHandle& folder, const wxString& name, int failure,
               const wxString& failureText);
    // Moves every staged file. The first whose failure counts ends the step; the files after it
    // are dropped, as a step that ends leaves later files unwritten. A file whose name, once
    // moved, held another file ends it with 142, whatever its own failure counts for.
    int MoveAll(wxString& error);
    // For a step that failed before its end: what it finished is kept, as each file would have
    // been had it been put in place at once.
    void KeepFinished();
    // Puts the folders the files were moved into on disk: ZV_NOT_ON_DISK, naming the first the
    // disk did not confirm, when one failed.
    int SyncFolders(wxString& error);

private:
    ZVReplacementBatch m_batch;
    std::vector<std::pair<int, wxString>> m_failures;
};

// Puts the work file in the place of name inside folder, with the other files of the game's
// step. What stands there now must be a plain file or nothing: the replacement moves over the
// name itself, and a link or a directory there was put by someone else (142 under the strict
// rule, the step's own failure otherwise).
int InstallWorkFile(const char* work, const ZVDirectoryHandle& folder, const wxString& name,
                    int failure, const wxString& failureText, GameWrites& writes, wxString& error);

wxString ModuleFileName(const ZVModuleFile& module);
wxString KeptFileName(wxChar platform, wxChar kind, int version);
wxString LibraryFileName(wxChar platform, wxChar kind, int version);

}  // namespace ZVInstall
