// One "Check for Updates": the catalogue, the program itself, the security indexes, then every
// configured game that needs it, copied from an up-to-date twin where possible.
#include <wx/filefn.h>

#include "base/host_privileges.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/self_update/self_update_texts.h"
#include "updater/transport/pacing.h"
#include "updater/trust/publisher_signature.h"

namespace {

const int kCatalogueShare = 5;
const int kGamesShare = 60;
const int kIndexesShare = 30;  // handed on for the record; the index fetch spends its own share

int CountGamesNeedingUpdate() {
    int count = 0;
    for (const auto& game : g_config->configuredGames) {
        if (game && game->NeedsUpdate()) ++count;
    }
    return count;
}

// However the run ends, what the modules answered is kept: a later listing, in a process that
// may not load unvouched modules, then shows the versions this run verified.
struct VersionCacheSaver {
    ~VersionCacheSaver() {
        if (g_config) g_config->SaveVersionCache();
    }
};

}  // namespace

int ZVGameUpdater::RunUpdate(ProgressCallback callback, wxString& error) {
    if (!g_config) return ZV_NOTHING_TO_UPDATE;
    const VersionCacheSaver saver;

    if (!wxFileExists(ZVDataFile::kCatalogue) || !g_config->catalogueFetched) {
        if (m_observer) m_observer->OnStep(ZVUpdateObserver::Step::Catalogue, wxString());
        const int result = DownloadSignedFile(ZVDataFile::kCataloguePath, ZVDataFile::kCatalogue,
                                              callback, kCatalogueShare, error);
        if (result != ZV_OK) return result;
        g_config->catalogueFetched = true;
    }
    // The setup facts of a signed catalogue are its own: digests that an older copy named, or
    // one written by a build that checked nothing, must not let a program through.
    if (!ZVSignature::PublisherKeys().empty()) g_config->ForgetSetupFacts();
    g_config->ReadCatalogue(ZVDataFile::kCatalogue);

    if (m_observer) m_observer->OnStep(ZVUpdateObserver::Step::SetupCheck, wxString());
    if (WantsOtherSetup() && !m_selfUpdateAllowed) {
        // A package manager only ever moves forward, so a packaged program is told only of a
        // newer version.
        const bool told =
            ZVBuild::SelfUpdates() || g_config->setupVersion > g_config->GetSetupVersionCode();
        if (m_observer && told) m_observer->OnNewSetupAvailable(g_config->setupVersion);
    } else if (WantsOtherSetup()) {
        if (callback) callback(0, wxString(ZVSelfUpdateText::kNewSetupAvailable));
        ZVPacing::Pause(ZVPacing::kStatusLineMilliseconds);
        // A failed self-update does not stop the run, and its text must not outlive it.
        const wxString previousError = error;
        if (SelfUpdate(callback, error) == ZV_HANDED_OVER) return ZV_HANDED_OVER;
        error = previousError;
    }

    // The catalogue flag is deliberately not set again here: a rejected setup digest cleared it
    // so that the next run fetches a catalogue whose digests may have been corrected.
    if (m_observer) m_observer->OnStep(ZVUpdateObserver::Step::Indexes, wxString());
    const int indexes = FetchSecurityIndexes(callback, error, kIndexesShare);
    if (indexes != ZV_OK) return indexes;
    // With elevated rights, modules nothing vouched for were not asked their versions; those the
    // indexes just accepted name are asked now, so that only the others are installed anew.
    if (ZVPrivileges::IsElevated()) {
        for (const auto& game : g_config->configuredGames) {
            if (game) game->RefreshInstalledVersions();
        }
    }

    const int needing = CountGamesNeedingUpdate();
    if (needing == 0) return ZV_NOTHING_TO_UPDATE;
    const int share = kGamesShare / needing;

    for (size_t e = 0; e < g_config->configuredGames.size(); ++e) {
        ZVConfiguredGame* game = g_config->configuredGames[e].get();
        if (!game) continue;
        if (m_observer && game->NeedsUpdate()) {
            m_observer->OnStep(ZVUpdateObserver::Step::Game,
                               game->abbreviation + wxT(" ") + game->path);
        }
        for (size_t g = 0; g < g_config->configuredGames.size(); ++g) {
            ZVConfiguredGame* twin = g_config->configuredGames[g].get();
            if (!twin || twin == game || twin->abbreviation != game->abbreviation) continue;
            // Asked again for every twin: after a successful copy the later twins are not used.
            // A copy the disk did not confirm ends the run: the game asks for no update then, so
            // nothing later would tell. A copy that fails otherwise leaves it to be installed.
            if (!twin->NeedsUpdate() && game->NeedsUpdate() &&
                CopyModulesFromTwin(game, twin, callback, share, error) == ZV_NOT_ON_DISK) {
                return ZV_NOT_ON_DISK;
            }
        }
        if (game->NeedsUpdate()) {
            const int result = InstallGameModules(game, callback, share, error);
            if (result != ZV_OK && result != ZV_NOT_SUPPORTED) return result;
            ZVPacing::Pause(ZVPacing::kStepMilliseconds);
        }
    }
    return ZV_OK;
}
