// A ZIP archive holding one file as its only entry: the zipped twin the file servers offer
// beside each plain file, and the setup archive.
#pragma once

#include <wx/string.h>

namespace ZVPublish {

// Writes `zip` (beside it first, then renamed) with `file` stored as entry `entryName`.
bool WriteSingleEntryZip(const wxString& file, const wxString& entryName, const wxString& zip,
                         wxString& error);

}  // namespace ZVPublish
