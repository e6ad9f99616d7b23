// Patches from the modules of earlier trees to this tree's: for every module whose bytes changed
// since an earlier release, downloads/<abbr>/patches/<file>.<earlier MD5>.zst and its line in the
// game's zvpatches.htm. Clients that hold the earlier module fetch the patch instead of the file.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "tools/zvpublish/manifest.h"

namespace ZVPublish {

// The lines of the game's patch list (without the page around them), the patches written under
// root. The earlier trees are read as published: each one's index names its module of a kind,
// and that module's encoded file is decoded. A module an earlier tree does not have, or has with
// the same bytes, gets no patch. False with a reason.
bool WritePatches(const Manifest& manifest, const wxString& abbreviation, const wxString& root,
                  const wxArrayString& earlierTrees, wxString& lines, wxString& error);

}  // namespace ZVPublish
