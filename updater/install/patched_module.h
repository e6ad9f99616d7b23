// A module made from one the game already holds and a patch between the two releases, instead of
// its encoded file fetched whole: a release that changed a few hundred bytes of a module then
// costs the user a few hundred bytes at the servers' pace, not the module.
#pragma once

#include <wx/string.h>

#include "gamedata/game_records.h"
#include "updater/game_updater.h"
#include "updater/install/game_files.h"

namespace ZVInstall {

// One kind of one platform record of one game, as the patch needs it.
struct PatchTarget {
    wxString abbreviation;
    const ZVPlatformVersions* record = nullptr;
    wxChar kind = 'C';
    int version = 0;
    wxString keptName;  // the new release's encoded file, "wc001235.htm"
    const GameFolders* folders = nullptr;
    // The host's installed module of the kind inside zv, and its digest as last read; empty for
    // another platform's record.
    wxString installedName;
    wxString installedDigest;
};

// ZV_OK with the module, checked against both digests of the index, in the work file kWorkBin,
// and the program's own encoding of it in kWorkHtm, to be kept. Anything else: no patch gave it
// (no list, no entry for a module the game holds, a patch missing, damaged or giving other bytes);
// nothing was said to the user and the caller fetches the file whole, unless it is ZV_CANCELLED.
int ObtainPatchedModule(ZVGameUpdater& updater, const PatchTarget& target,
                        ProgressCallback callback, int share);

}  // namespace ZVInstall
