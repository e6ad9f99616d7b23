// Where a packaged program keeps one user's files: the XDG base directories on POSIX. Windows has
// none of this: there the program works in the folder it is installed in.
#pragma once

#include <wx/string.h>

namespace ZVUserFolders {

// $XDG_DATA_HOME/zvsetup, by default ~/.local/share/zvsetup; empty on Windows or without a home.
wxString Data();
// $XDG_STATE_HOME/zvsetup, by default ~/.local/state/zvsetup: what a run keeps that is no data
// of the user's (the lock); empty on Windows or without a home.
wxString State();
// Whether `folder` is the data folder, under whatever name it is reached (a link, a relative
// path); false on Windows, or while the data folder does not exist.
bool IsData(const wxString& folder);
// The user's home folder, the working folder the desktop's menu gave an earlier packaged
// program; empty on Windows or without a home.
wxString Home();

}  // namespace ZVUserFolders
