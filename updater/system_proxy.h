// The proxy the user set for the whole system, read afresh on every call. Windows keeps it in the
// Internet Settings key of the registry; other hosts have no such key, and there the http_proxy
// environment variable stands in for it. The host's own file (system_proxy_msw.cpp or
// system_proxy_posix.cpp) chooses the source.
#pragma once

#include <wx/string.h>

class ZVRegistryReader;

namespace ZVSystemProxy {

// The system proxy as "host:port" (normally), or empty when none is set.
wxString Read(const ZVRegistryReader& registry);

// The registry's setting: "ProxyServer" when "ProxyEnable" is a non-zero number, else empty.
wxString FromRegistry(const ZVRegistryReader& registry);

// An http_proxy value ("http://host:port/" or "host:port") as "host:port".
wxString FromEnvironmentValue(const wxString& value);

}  // namespace ZVSystemProxy
