/*
 * Builds the system proxy text from the registry's Internet Settings key or from an http_proxy
 * value.
 */
#include "updater/system_proxy.h"

#include "gamedata/registry_reader.h"
#include "updater/http_client.h"

namespace {

const wxChar kInternetSettings[] =
    wxT("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

}  // namespace

namespace ZVSystemProxy {

wxString FromRegistry(const ZVRegistryReader& registry) {
    long enabled = 0;
    wxString server;
    // ProxyServer is returned only when both values can be read and ProxyEnable is non-zero; a
    // server left set while disabled gives empty.
    if (registry.ReadNumber(kInternetSettings, wxT("ProxyEnable"), enabled) && enabled != 0 &&
        registry.ReadText(kInternetSettings, wxT("ProxyServer"), server))
        return server;
    return wxString();
}

wxString FromEnvironmentValue(const wxString& value) {
    wxString text = value;
    // Both ends are trimmed, so a value with a trailing newline or spaces still gives a clean
    // host.
    text.Trim(true).Trim(false);
    text = ZVProxyHostPart(text);
    // Credentials cannot be sent to the proxy; the host and port still reach it.
    if (text.Find(wxT('@')) != wxNOT_FOUND) text = text.AfterLast(wxT('@'));
    return text;
}

}  // namespace ZVSystemProxy
