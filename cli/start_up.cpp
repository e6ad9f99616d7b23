/*
 * Carries out the start of a run in a working folder: taking its lock, reading its files into
 * g_config and, on a first start, fetching the signed catalogue. Each step reaches the user only
 * through the ZVStartProgram it is given, so both programs share the order of steps and their
 * outcomes.
 */
#include "cli/start_up.h"

#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "cli/command_texts.h"
#include "cli/exit_codes.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/user_data_folder.h"
#include "updater/build_settings.h"

namespace {

void ReadFolderFiles() {
    g_config->ReadCatalogue(ZVDataFile::kCatalogue);
    g_config->ReadUserList(ZVDataFile::kUserList);
}

}  // namespace

bool ZVTakeWorkingFolder(ZVFolderLock& lock, ZVStartProgram& program) {
    using namespace ZVCommandText;
    switch (ZVLockWorkingFolderFile(lock, !ZVBuild::SelfUpdates())) {
        case ZVFolderLock::Outcome::Acquired:
            // Only the holder may sweep: another run's temporaries are its work in progress.
            ZVRemoveLeftoverTemporaries(wxT("."));
            return true;
        // Another run holds the lock, which is told as information, not as an error, with exit
        // code kExitHeld (75).
        case ZVFolderLock::Outcome::HeldByAnother:
            program.RefuseStart({kAlreadyRunningCaption, kAlreadyRunning, false, kExitHeld});
            return false;
        // Failed leaves the switch and reaches the refusal after it, told as an error with
        // kExitCannotLock (73).
        case ZVFolderLock::Outcome::Failed:
            break;
    }
    program.RefuseStart({kLockRefusedCaption, kLockRefused, true, kExitCannotLock});
    return false;
}

void ZVReadWorkingFolder() {
    ZVGameUpdater::ForgetUntrustedCatalogue();
    ReadFolderFiles();
}

ZVFirstStart ZVRunFirstStart(ZVStartProgram& program) {
    // Only the catalogue file's presence is checked, so a folder that has one goes on without
    // asking or fetching.
    if (wxFileExists(ZVDataFile::kCatalogue)) return ZVFirstStart::NotNeeded;
    if (!program.AgreeToFirstStart()) return ZVFirstStart::Stopped;
    program.TellStartNotice(ZVCommandText::kFirstStart);

    ZVGameUpdater updater;
    ZVUpdateObserver* observer = program.Observer();
    updater.SetObserver(observer);
    updater.SetProgress(0);
    if (observer) observer->OnStep(ZVUpdateObserver::Step::Catalogue, wxString());
    wxString error;
    const int result = program.RunWithProgress([&](ProgressCallback progress) {
        return updater.DownloadSignedFile(ZVDataFile::kCataloguePath, ZVDataFile::kCatalogue,
                                          progress, 5, error);
    });
    // On any failure g_config is left as it was: catalogueFetched stays unset and the folder is
    // not read again.
    if (result != ZV_OK) {
        // A run stopped by an interrupt may carry whatever the broken download made of it.
        program.FirstCatalogueFailed(
            result, result == ZV_CANCELLED ? wxString(ZVCommandText::kCanceled) : error);
        return ZVFirstStart::Stopped;
    }
    // The update run of this process need not fetch it again.
    g_config->catalogueFetched = true;
    ReadFolderFiles();
    return ZVFirstStart::Done;
}
