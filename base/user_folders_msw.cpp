/*
 * Windows keeps no per-user folders here, so each query gives empty or false.
 */
#include "base/user_folders.h"

namespace ZVUserFolders {

wxString Data() { return wxString(); }

wxString State() { return wxString(); }

bool IsData(const wxString&) { return false; }

wxString Home() { return wxString(); }

}  // namespace ZVUserFolders
