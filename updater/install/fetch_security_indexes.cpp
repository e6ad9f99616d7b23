// The security index of each configured game: which module versions are current for every
// platform, and the two digests each module file must have. Fetched once per process run.
#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"

namespace {

const float kIndexesShare = 10.0f;
// Between two indexes, so a run with many games does not hammer the servers.
const unsigned long kIndexPauseMilliseconds = 1000;

// The index's work file and the signature a signed build keeps beside it.
void RemoveWorkFile() {
    ZVRemoveFileIfPresent(ZVDataFile::kIndexWork);
    ZVRemoveFileIfPresent(wxString(ZVDataFile::kIndexWork) + ZVDataFile::kSignatureSuffix);
}

}  // namespace

int ZVGameUpdater::FetchSecurityIndexes(ProgressCallback callback, wxString& error, int) {
    if (!g_config || g_config->indexesFetched) return ZV_OK;

    const auto& games = g_config->configuredGames;
    wxArrayString abbreviations;
    for (const auto& game : games) {
        if (game && abbreviations.Index(game->abbreviation, true) == wxNOT_FOUND)
            abbreviations.Add(game->abbreviation);
    }

    for (const wxString& abbreviation : abbreviations) {
        const int result = DownloadSignedFile(
            wxT("downloads/") + abbreviation + wxT("/") + ZVDataFile::kSecurityIndexName,
            ZVDataFile::kIndexWork, callback, 0, error, ZVDurability::Scratch);
        if (result != ZV_OK) {
            // A work file from an earlier run must not be taken for this one's index.
            RemoveWorkFile();
            return result;
        }
        ParseSecurityIndex(abbreviation, ZVDataFile::kIndexWork);
        RemoveWorkFile();
        if (callback) {
            // Every slot of the list counts, duplicates included, so the share is never reached
            // exactly when games share an abbreviation.
            callback(AddProgress(kIndexesShare / static_cast<float>(games.size())), wxString());
        }
        ZVPacing::Pause(kIndexPauseMilliseconds);
    }
    g_config->indexesFetched = true;
    return ZV_OK;
}
