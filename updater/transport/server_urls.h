// The base URLs of the update servers. The program uses the ones compiled in from the build
// settings; tests point the engine at their own loopback servers.
#pragma once

#include <wx/arrstr.h>

namespace ZVServers {

wxArrayString FileServers();      // three base URLs ending in "/"
wxArrayString SecurityServers();  // three base URLs ending in "/"

// Empty lists restore the compiled-in servers.
void OverrideForTesting(const wxArrayString& fileServers, const wxArrayString& securityServers);

}  // namespace ZVServers
