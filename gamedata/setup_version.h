// How the program's version code reads to people: 31 is "3.1". The window title, the command
// line's logo, the user agent the servers log and the console's notice of a newer program all
// write it this way.
#pragma once

#include <wx/string.h>

inline wxString ZVSetupVersionText(int code) {
    return wxString::Format(wxT("%d.%d"), code / 10, code % 10);
}

// "ZVSetup v3.1": the window title and the command line's logo.
inline wxString ZVSetupTitle(int code) { return wxT("ZVSetup v") + ZVSetupVersionText(code); }
