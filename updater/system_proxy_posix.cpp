/*
 * Elsewhere the proxy comes from http_proxy; the registry goes unused.
 */
#include <wx/utils.h>

#include "updater/system_proxy.h"

wxString ZVSystemProxy::Read(const ZVRegistryReader&) {
    wxString value;
    if (!wxGetEnv(wxT("http_proxy"), &value)) return wxString();
    return FromEnvironmentValue(value);
}
