// A game's security index (zvsecsv.htm), read into the catalogue's records, then the checks that
// decide from those records whether a configured game needs an update.
#include "fuzz_support.h"

#include "gamedata/global_config.h"
#include "updater/game_updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    static const std::string catalogue =
        ZVFuzz::WriteInput("zvgame.htm", reinterpret_cast<const uint8_t*>(ZVFuzz::Catalogue()),
                           std::char_traits<char>::length(ZVFuzz::Catalogue()));
    const std::string file = ZVFuzz::WriteInput("zvsecsv.htm", data, size);
    ZVGlobalConfig config;
    g_config = &config;
    config.ReadCatalogue(wxString::FromUTF8(catalogue));
    auto* game =
        new ZVConfiguredGame(wxT("bf2"), wxString::FromUTF8(ZVFuzz::Directory() + "game/"));
    config.AddConfiguredGame(game);
    ZVGameUpdater updater;
    updater.ParseSecurityIndex(wxT("bf2"), wxString::FromUTF8(file));
    game->NeedsUpdate();
    g_config = nullptr;
    return 0;
}
