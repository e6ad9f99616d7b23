// The user list (zvuser.htm), which the user may edit by hand, read against a fixed catalogue and
// written back.
#include "fuzz_support.h"

#include "gamedata/global_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    static const std::string catalogue =
        ZVFuzz::WriteInput("zvgame.htm", reinterpret_cast<const uint8_t*>(ZVFuzz::Catalogue()),
                           std::char_traits<char>::length(ZVFuzz::Catalogue()));
    const std::string file = ZVFuzz::WriteInput("zvuser.htm", data, size);
    ZVGlobalConfig config;
    g_config = &config;
    config.ReadCatalogue(wxString::FromUTF8(catalogue));
    config.ReadUserList(wxString::FromUTF8(file));
    config.ListConfiguredGames();
    config.GetProxy();
    config.WriteUserList(wxString::FromUTF8(ZVFuzz::Directory() + "written.htm"));
    g_config = nullptr;
    return 0;
}
