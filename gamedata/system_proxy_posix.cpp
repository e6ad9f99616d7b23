#include <wx/utils.h>

#include "gamedata/system_proxy.h"

namespace {

// The first of the two spellings that is set and not empty, as curl reads them.
wxString Variable(const wxChar* lower, const wxChar* upper) {
    wxString value;
    if (wxGetEnv(lower, &value) && !value.empty()) return value;
    if (wxGetEnv(upper, &value) && !value.empty()) return value;
    return wxString();
}

}  // namespace

wxString ZVSystemProxy::Read(const ZVRegistryReader&) {
    return FromEnvironmentValue(Variable(wxT("http_proxy"), wxT("HTTP_PROXY")));
}

wxString ZVSystemProxy::ReadFor(const ZVRegistryReader& registry, const wxString& url) {
    if (Excepts(Variable(wxT("no_proxy"), wxT("NO_PROXY")), HostOfUrl(url))) return wxString();
    return Read(registry);
}
