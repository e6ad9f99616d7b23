// The base URLs of the update servers. The program uses the ones compiled in from the build
// settings; tests point the engine at their own loopback servers.
#pragma once

#include <wx/arrstr.h>

namespace ZVServers {

wxArrayString FileServers();      // three base URLs ending in "/"
wxArrayString SecurityServers();  // three base URLs ending in "/"

}  // namespace ZVServers

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVServers {
// The servers that stand in for the compiled-in ones; an empty list: the compiled-in ones.
struct Lists {
    wxArrayString file;
    wxArrayString security;
};
Lists& TestOverride();
}  // namespace ZVServers

// ZVScopedServers servers(fileServers, securityServers): the engine asks these while it lives.
using ZVScopedServers = ZVScopedOverride<ZVServers::Lists, &ZVServers::TestOverride>;
#endif  // ZV_TEST_SEAMS
