#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/trust/publisher_signature.h"

bool ZVGameUpdater::WantsOtherSetup() {
    if (!g_config) return false;
    // A signed build only moves forward: an old catalogue replayed to it must not bring back an
    // older program (which may check no signatures at all).
    if (!ZVSignature::PublisherKeys().empty())
        return g_config->setupVersion > g_config->GetSetupVersionCode();
    return g_config->IsSetupOutdated();
}
