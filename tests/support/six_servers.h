// The engine's three file servers and three security servers as one test server shows them: its
// base URL followed by "file1/".."file3/" and "security1/".."security3/". Header-only, so that
// the small test programs (the update driver, the console program under test) use it too.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "updater/transport/server_urls.h"

inline wxArrayString SixServersOfKind(const wxString& base, const wxString& kind) {
    wxArrayString servers;
    for (int i = 1; i <= 3; ++i) servers.Add(base + kind + wxString::Format(wxT("%d/"), i));
    return servers;
}

// Until the next override; an empty base gives the compiled-in servers back.
inline void PointEngineAtSixServers(const wxString& base) {
    if (base.empty()) {
        ZVServers::OverrideForTesting(wxArrayString(), wxArrayString());
        return;
    }
    ZVServers::OverrideForTesting(SixServersOfKind(base, wxT("file")),
                                  SixServersOfKind(base, wxT("security")));
}
