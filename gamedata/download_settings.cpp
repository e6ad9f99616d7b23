#include "gamedata/global_config.h"

#include <wx/string.h>

#include "gamedata/setup_version.h"
#include "gamedata/system_proxy.h"

wxString ZVGlobalConfig::GetProxy() const {
    // The system setting is read on every call, so a proxy switched on or off while the program
    // runs takes effect at the next download.
    const wxString system = ZVSystemProxy::Read(GetRegistryReader());
    return proxy.empty() ? system : proxy;
}

wxString ZVGlobalConfig::GetProxyFor(const wxString& url) const {
    // The user's own line covers every host; only the system's setting knows exceptions.
    const wxString system = ZVSystemProxy::ReadFor(GetRegistryReader(), url);
    return proxy.empty() ? system : proxy;
}

wxString ZVGlobalConfig::GetUserAgent() const {
    wxString platform;
    switch (GetPlatformLetter()) {
        case wxT('W'):
            platform = wxT("WIN32_");
            break;
        case wxT('L'):
            platform = wxT("LINUX_");
            break;
        case wxT('K'):
            platform = wxT("LINUX64_");
            break;
        case wxT('M'):
            platform = wxT("MAC_");
            break;
        default:
            platform = wxT("UNKNWN_");
            break;
    }
    return wxT("ZVSETUP_") + platform + wxT("V") + ZVSetupVersionText(GetSetupVersionCode());
}
