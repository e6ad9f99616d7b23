// The catalogue (zvgame.htm) as the servers could send it, then everything the program derives
// from it at start-up.
#include "fuzz_support.h"

#include "gamedata/global_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    const std::string file = ZVFuzz::WriteInput("zvgame.htm", data, size);
    ZVGlobalConfig config;
    g_config = &config;
    config.ReadCatalogue(wxString::FromUTF8(file));
    config.IsSetupOutdated();
    config.ListSupportedGames();
    for (const auto& game : config.supportedGames) {
        if (!game) continue;
        config.ResolveInstallPath(game.get());
        config.GetSupportedGameCode(game->abbreviation);
    }
    g_config = nullptr;
    return 0;
}
