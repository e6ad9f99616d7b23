#include "gamedata/user_data_folder.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "base/durable_move.h"
#include "base/file_replacement.h"
#include "base/folder_lock.h"
#include "base/user_folders.h"
#include "gamedata/data_files.h"

namespace {

wxString In(const wxString& folder, const char* name) {
    return wxFileName(folder, wxString::FromUTF8(name)).GetFullPath();
}

// A rename where both folders are on one file system, a copy and a removal where they are not.
// The copy is written beside its target and moved over it whole: a copy cut short would
// otherwise stand as the game list, and the move is then never made again.
bool MoveFile(const wxString& from, const wxString& to) {
    if (ZVDurable::MoveOver(from, to)) return true;
    return ZVReplaceFileWithCopy(from, to) && wxRemoveFile(from);
}

bool MakePrivateFolder(const wxString& folder) {
    return wxDirExists(folder) || wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}

}  // namespace

bool ZVMoveEarlierDataFiles(const wxString& from, const wxString& to) {
    if (!wxFileExists(In(from, ZVDataFile::kUserList)) ||
        wxFileExists(In(to, ZVDataFile::kUserList)))
        return true;
    // An earlier program still running there keeps its files.
    ZVFolderLock earlier;
    if (earlier.Acquire(In(from, ZVDataFile::kLockFile)) != ZVFolderLock::Outcome::Acquired)
        return false;
    const char* const files[] = {ZVDataFile::kCatalogue, ZVDataFile::kCatalogueSignature,
                                 ZVDataFile::kReleaseFloor, ZVDataFile::kVersionCache,
                                 ZVDataFile::kUserList};
    for (const char* name : files) {
        if (wxFileExists(In(from, name)) && !MoveFile(In(from, name), In(to, name))) return false;
    }
    // Nothing of ZVSetup is left there; the lock is let go with the object.
    wxRemoveFile(In(from, ZVDataFile::kLockFile));
    return true;
}

wxString ZVOpenUserDataFolder() {
    const wxString folder = ZVUserFolders::Data();
    if (folder.empty() || !MakePrivateFolder(folder)) return wxString();
    const wxString home = ZVUserFolders::Home();
    // Whatever did not move stays where it was, and the program starts without it.
    if (!home.empty()) ZVMoveEarlierDataFiles(home, folder);
    return folder;
}

ZVFolderLock::Outcome ZVLockWorkingFolderFile(ZVFolderLock& lock, bool packaged) {
    const wxString here = wxString::FromUTF8(ZVDataFile::kLockFile);
    if (!packaged || !ZVUserFolders::IsData(wxT("."))) return lock.Acquire(here);
    // A lock file no run can take is so for every run of this user: they all fall back to the
    // data folder's own lock, which the runs holding the state folder's look at below.
    const wxString state = ZVUserFolders::State();
    if (state.empty() || !MakePrivateFolder(state)) return lock.Acquire(here);
    const ZVFolderLock::Outcome outcome = lock.Acquire(In(state, ZVDataFile::kLockFile));
    if (outcome == ZVFolderLock::Outcome::Failed) return lock.Acquire(here);
    if (outcome != ZVFolderLock::Outcome::Acquired) return outcome;
    // An earlier version, or a run that fell back, may be working here under the folder's own
    // lock.
    if (!wxFileName::Exists(here, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) return outcome;
    ZVFolderLock earlier;
    const ZVFolderLock::Outcome earlierOutcome = earlier.Acquire(here);
    if (earlierOutcome != ZVFolderLock::Outcome::Acquired) {
        lock.Release();
        return earlierOutcome;
    }
    wxRemoveFile(here);
    return outcome;
}
