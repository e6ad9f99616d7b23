// The proxy the user set for the whole system, read afresh on every call. Windows keeps it in the
// Internet Settings key of the registry; other hosts have no such key, and there the environment
// stands in for it as curl and most tools read it: http_proxy, else HTTP_PROXY, and the hosts
// no_proxy (else NO_PROXY) excepts. The host's own file (system_proxy_msw.cpp or
// system_proxy_posix.cpp) chooses the source.
#pragma once

#include <wx/string.h>

class ZVRegistryReader;

namespace ZVSystemProxy {

// The system proxy as "host:port" (normally), or empty when none is set.
wxString Read(const ZVRegistryReader& registry);
// The same for a connection to this URL's host: empty when the system excepts the host.
wxString ReadFor(const ZVRegistryReader& registry, const wxString& url);

// The registry's setting: "ProxyServer" when "ProxyEnable" is a non-zero number, else empty.
wxString FromRegistry(const ZVRegistryReader& registry);

// An http_proxy value ("http://host:port/" or "host:port") as "host:port".
wxString FromEnvironmentValue(const wxString& value);

// The host of an http URL, lower case, without port or the brackets of an IPv6 address.
wxString HostOfUrl(const wxString& url);

// Whether a no_proxy value excepts the host from the proxy. The value is a list separated by
// commas (or spaces) of: host names (which also cover their subdomains), domain suffixes with a
// leading dot, "*" for every host, and IP addresses, IPv4 ones also as networks ("127.0.0.0/8").
// A port after an entry is ignored; letter case does not matter.
bool Excepts(const wxString& noProxy, const wxString& host);

}  // namespace ZVSystemProxy

// The "host[:port]" part of a proxy address: a leading "scheme://" and anything from the next "/"
// on dropped ("http://host:port/" gives "host:port"). The user list, the registry and http_proxy
// all write proxies this way.
wxString ZVProxyHostPart(const wxString& text);
