// Replacing the program itself: fetch the version the catalogue names, check it against the
// catalogue's accepted digests and start it; the caller then ends this process (the new program
// copies itself over the regular program file at its own start).
#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "base/md5.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/self_update/process_control.h"
#include "updater/self_update/program_swap.h"
#include "updater/self_update/self_update_texts.h"
#include "updater/transport/pacing.h"

namespace {

const int kDownloadShare = 5;
const int kStatusPercent = 90;

void Report(ProgressCallback callback, const char* message) {
    if (callback) callback(kStatusPercent, wxString(message));
}

}  // namespace

int ZVGameUpdater::SelfUpdate(ProgressCallback callback, wxString& error) {
    if (!g_config || !WantsOtherSetup()) return ZV_OK;

    const wxString serverPath =
        wxString::Format(wxT("downloads/%c/%s/zvsetup_%d"), g_config->GetPlatformLetter(),
                         wxT("gui"), g_config->setupVersion) +
        wxT(".zip");
    const wxArrayString candidates = SecurityServerUrls(serverPath);
    const wxString program =
        ZVProgramSwap::DownloadedProgramFile(g_config->GetExecutableExtension());

    // A server whose archive does not hold a program the catalogue vouches for is passed over.
    ZVDownloadRules rules;
    rules.accept = [callback, &program](const ZVCandidate&, wxString&) {
        Report(callback, ZVSelfUpdateText::kCheckingSetupDigest);
        ZVPacing::Pause(ZVPacing::kStatusLineMilliseconds);
        const wxString digest = ZVMd5().FileDigest(program);
        return !digest.empty() && g_config->IsAcceptedSetupDigest(digest)
                   ? static_cast<int>(ZV_OK)
                   : static_cast<int>(ZV_SETUP_DIGEST_REJECTED);
    };
    const int downloaded =
        DownloadFile(&candidates, program, callback, kDownloadShare, error, rules);
    ZVRemoveFileIfPresent(ZVProgramSwap::kLeftoverArchive);

    if (downloaded == ZV_OK) {
        Report(callback, ZVSelfUpdateText::kRestartingSetup);
        ZVPacing::Pause(ZVPacing::kStatusLineMilliseconds);
        // Ending without a running successor would leave the user with no program at all.
        if (!ZVProcess::StartProgram(program)) {
            ZVRemoveFileIfPresent(program);
            error = ZVSelfUpdateText::kSetupStartFailed;
            return ZV_CANNOT_START;
        }
        return ZV_HANDED_OVER;
    }
    ZVRemoveFileIfPresent(program);
    if (downloaded != ZV_SETUP_DIGEST_REJECTED) return downloaded;

    Report(callback, ZVSelfUpdateText::kSetupDigestRejected);
    // The catalogue that named these digests may be stale; the next run fetches it again.
    g_config->catalogueFetched = false;
    ZVPacing::Pause(ZVPacing::kSetupRejectedMilliseconds);
    return ZV_SETUP_DIGEST_REJECTED;
}
