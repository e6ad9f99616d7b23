// A message box with no window to own it (start-up and internal failures), as each host shows one
// where the user sees it: centred on the screen, under its caption.
#pragma once

#include <wx/string.h>

// Returns what wxMessageBox returns (wxOK, wxCANCEL, wxYES, wxNO).
int ZVShowOwnerlessMessage(const wxString& text, const wxString& caption, long style);
