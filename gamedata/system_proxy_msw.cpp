/*
 * On Windows both reads give the registry's setting, and no URL's host is excepted here.
 */
#include "gamedata/system_proxy.h"

wxString ZVSystemProxy::Read(const ZVRegistryReader& registry) { return FromRegistry(registry); }

wxString ZVSystemProxy::ReadFor(const ZVRegistryReader& registry, const wxString&) {
    return Read(registry);
}
