/*
 * Finds the system's proxy setting and decides which hosts bypass it. FromRegistry reads the
 * per-user Internet Settings through the given reader, and FromEnvironmentValue cuts a proxy
 * variable down to host and port. HostOfUrl and Excepts match a URL's host against a no-proxy list
 * of names, domain suffixes, "*" and IPv4 networks. An empty result means no proxy.
 */
#include "gamedata/system_proxy.h"

#include <wx/tokenzr.h>

#include "gamedata/registry_reader.h"

namespace {

const wxChar kInternetSettings[] =
    wxT("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

}  // namespace

namespace ZVSystemProxy {

wxString FromRegistry(const ZVRegistryReader& registry) {
    long enabled = 0;
    wxString server;
    // Needs ProxyEnable non-zero and ProxyServer present; a disabled or missing setting returns
    // empty.
    if (registry.ReadNumber(kInternetSettings, wxT("ProxyEnable"), enabled) && enabled != 0 &&
        registry.ReadText(kInternetSettings, wxT("ProxyServer"), server))
        return server;
    return wxString();
}

wxString FromEnvironmentValue(const wxString& value) {
    wxString text = value;
    text.Trim(true).Trim(false);
    text = ZVProxyHostPart(text);
    // Credentials cannot be sent to the proxy; the host and port still reach it.
    if (text.Find(wxT('@')) != wxNOT_FOUND) text = text.AfterLast(wxT('@'));
    return text;
}

}  // namespace ZVSystemProxy

namespace {

// "a.b.c.d" as a number; false for anything else.
bool ParseIpv4(const wxString& text, unsigned long& address) {
    // Empty tokens are kept, so "1..2.3" counts four parts and then fails on the empty one.
    wxStringTokenizer parts(text, wxT("."), wxTOKEN_RET_EMPTY_ALL);
    if (parts.CountTokens() != 4) return false;
    address = 0;
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        unsigned long value = 0;
        if (part.empty() || part.length() > 3 ||
            part.find_first_not_of(wxT("0123456789")) != wxString::npos || !part.ToULong(&value) ||
            value > 255)
            return false;
        address = (address << 8) | value;
    }
    return true;
}

// An entry as written, without a port or the brackets of an IPv6 address.
wxString EntryHost(wxString entry) {
    if (entry.StartsWith(wxT("["))) return entry.Mid(1).BeforeFirst(wxT(']'));
    // One colon is a port; more are an IPv6 address.
    if (entry.Freq(wxT(':')) == 1) return entry.BeforeFirst(wxT(':'));
    return entry;
}

bool EntryExcepts(wxString entry, const wxString& host) {
    if (entry == wxT("*")) return true;
    const wxString network = entry.BeforeFirst(wxT('/'));
    if (network != entry) {
        unsigned long bits = 0, base = 0, address = 0;
        // A network entry matches only a host written as dotted IPv4; a host name never matches
        // it.
        if (!entry.AfterFirst(wxT('/')).ToULong(&bits) || bits > 32 || !ParseIpv4(network, base) ||
            !ParseIpv4(host, address))
            return false;
        const unsigned long mask = bits == 0 ? 0 : (0xFFFFFFFFul << (32 - bits)) & 0xFFFFFFFFul;
        return (base & mask) == (address & mask);
    }
    entry = EntryHost(entry);
    // ".example.net" and "example.net" both cover example.net and every name under it.
    if (entry.StartsWith(wxT("."))) entry = entry.Mid(1);
    if (entry.empty()) return false;
    // The dot keeps an entry "ample.net" from covering "example.net".
    return host == entry || host.EndsWith(wxT(".") + entry);
}

}  // namespace

namespace ZVSystemProxy {

wxString HostOfUrl(const wxString& url) {
    wxString rest = url;
    const int scheme = rest.Find(wxT("://"));
    if (scheme != wxNOT_FOUND) rest = rest.Mid(scheme + 3);
    rest = rest.BeforeFirst(wxT('/'));
    if (rest.Find(wxT('@')) != wxNOT_FOUND) rest = rest.AfterLast(wxT('@'));
    return EntryHost(rest).Lower();
}

bool Excepts(const wxString& noProxy, const wxString& host) {
    const wxString name = host.Lower();
    // Entries split on commas, blanks and tabs, and both sides are lowered, so matching ignores
    // case; an empty entry matches nothing.
    wxStringTokenizer entries(noProxy.Lower(), wxT(", \t"));
    while (entries.HasMoreTokens()) {
        if (EntryExcepts(entries.GetNextToken(), name)) return true;
    }
    return false;
}

}  // namespace ZVSystemProxy

wxString ZVProxyHostPart(const wxString& text) {
    wxString value = text;
    const int scheme = value.Find(wxT("://"));
    if (scheme != wxNOT_FOUND) value = value.Mid(scheme + 3);
    return value.BeforeFirst(wxT('/'));
}
