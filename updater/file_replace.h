// Copying a file over one the user relies on (an installed module, a kept encoded file).
#pragma once

#include <wx/string.h>

namespace ZVFiles {

// Writes a copy of source beside target (target + ".zvnew") and renames it over target, so a
// failed or interrupted copy never leaves a half-written module where a working one was. False
// when anything failed; target is then as it was. Nothing is logged: callers report failures
// with their own texts.
bool ReplaceWithCopy(const wxString& source, const wxString& target);

// Deletes the file if it is there; quiet when it is not.
void RemoveIfPresent(const wxString& file);

}  // namespace ZVFiles
