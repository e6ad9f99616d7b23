/*
 * Creates the game's module folders by opening them with creation on, as installation does, and
 * keeps no handle afterwards.
 */
#include "updater/game_updater.h"
#include "updater/install/game_files.h"

using namespace ZVInstall;

int ZVGameUpdater::MakeModuleDirectories(ZVConfiguredGame* game, wxString& error) {
    if (!game) return ZV_NOT_SUPPORTED;
    GameFolders folders;
    return OpenGameFolders(game->path, true, StrictInGameFolders(), folders, error);
}
