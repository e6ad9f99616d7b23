// Replacing the program itself: fetch the version the catalogue names, check it against the
// catalogue's accepted digests and start it; the caller then ends this process (the new program
// copies itself over the regular program file at its own start).
#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "base/md5.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/install_texts.h"
#include "updater/pacing.h"
#include "updater/process_control.h"
#include "updater/program_swap.h"

namespace {

const int kDownloadShare = 5;
const int kStatusPercent = 90;

void Report(ProgressCallback callback, const char* message) {
    if (callback) callback(kStatusPercent, wxString(message));
}

}  // namespace

int ZVGameUpdater::SelfUpdate(ProgressCallback callback, wxString& error) {
    if (!g_config || !g_config->IsSetupOutdated()) return ZV_OK;

    const wxString serverPath =
        wxString::Format(wxT("downloads/%c/%s/zvsetup_%d"), g_config->GetPlatformLetter(),
                         wxT("gui"), g_config->setupVersion) +
        wxT(".zip");
    const wxArrayString candidates = SecurityServerUrls(serverPath);
    const wxString program =
        ZVProgramSwap::DownloadedProgramFile(g_config->GetExecutableExtension());

    const int downloaded = DownloadFile(&candidates, program, callback, kDownloadShare, error);
    ZVRemoveFileIfPresent(ZVProgramSwap::kLeftoverArchive);
    if (downloaded != ZV_OK) return downloaded;

    Report(callback, ZVInstallText::kCheckingSetupDigest);
    ZVPacing::Pause(4000);
    const wxString digest = ZVMd5().FileDigest(program);

    if (!digest.empty() && g_config->IsAcceptedSetupDigest(digest)) {
        Report(callback, ZVInstallText::kRestartingSetup);
        ZVPacing::Pause(4000);
        // Ending without a running successor would leave the user with no program at all.
        if (!ZVProcess::StartProgram(program)) {
            ZVRemoveFileIfPresent(program);
            error = ZVInstallText::kSetupStartFailed;
            return ZV_CANNOT_START;
        }
        return ZV_HANDED_OVER;
    }

    Report(callback, ZVInstallText::kSetupDigestRejected);
    // The catalogue that named these digests may be stale; the next run fetches it again.
    g_config->catalogueFetched = false;
    ZVRemoveFileIfPresent(ZVProgramSwap::kLeftoverArchive);
    ZVRemoveFileIfPresent(program);
    ZVPacing::Pause(6000);
    return ZV_SETUP_DIGEST_REJECTED;
}
