// Writes the update-server tree that a manifest describes.
#pragma once

#include <wx/string.h>

#include "tools/zvpublish/manifest.h"
#include "tools/zvpublish/tree_signing.h"

namespace ZVPublish {

// The module's name on the servers: platform + kind letter + six-digit version, lower case.
wxString ModuleName(const ModuleEntry& module);

// Writes downloads/zvgame.htm, each game's downloads/<abbr>/zvsecsv.htm and module files, the
// setup archives and the requested .zip twins under `root`; with earlier trees, each game's
// patches from their modules and its downloads/<abbr>/zvpatches.htm. When signing, the catalogue,
// every security index and every patch list also get their ".sig". False with a reason in `error`.
bool WriteTree(const Manifest& manifest, const wxString& root, wxString& error,
               const SigningSettings* signing = nullptr,
               const wxArrayString& earlierTrees = wxArrayString());

}  // namespace ZVPublish
