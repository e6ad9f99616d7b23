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

// The six servers of one test server, for ZVScopedServers.
inline ZVServers::Lists SixServersAt(const wxString& base) {
    return ZVServers::Lists{SixServersOfKind(base, wxT("file")),
                            SixServersOfKind(base, wxT("security"))};
}

// Until the next call, for a fixture that chooses its servers after it was made; an empty base
// gives the compiled-in servers back. Fixtures that know their server when they are made hold a
// ZVScopedServers instead.
inline void PointEngineAtSixServers(const wxString& base) {
    ZVServers::TestOverride() = base.empty() ? ZVServers::Lists() : SixServersAt(base);
}
