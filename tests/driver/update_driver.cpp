// What "zvsetup -u" does, without a window: read the catalogue and the user list of the working
// directory, run one update, and exit with its result code. The fault tests run it as a child
// process so that they can kill it anywhere in the middle of a run.
//
//   zv_update_driver <server base URL> [microseconds per paced millisecond]
//
// The six update servers are the base URL's prefixes "file1/".."file3/" and
// "security1/".."security3/", as the test fixtures serve them. The engine's pauses last the given
// number of microseconds per millisecond asked (default 0: no pauses).
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/pacing.h"
#include "updater/server_urls.h"

namespace {

unsigned long g_scale = 0;

void ScaledPause(unsigned long milliseconds) {
    if (g_scale) std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * g_scale));
}

wxArrayString Servers(const wxString& base, const wxString& kind) {
    wxArrayString servers;
    for (int i = 1; i <= 3; ++i) servers.Add(base + kind + wxString::Format(wxT("%d/"), i));
    return servers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zv_update_driver <base URL> [scale]\n");
        return 255;
    }
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 254;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    if (argc > 2) g_scale = std::strtoul(argv[2], nullptr, 10);
    ZVPacing::SetHooks(ScaledPause, [] {});
    const wxString base = wxString::FromUTF8(argv[1]);
    ZVServers::OverrideForTesting(Servers(base, wxT("file")), Servers(base, wxT("security")));

    ZVGlobalConfig config;
    g_config = &config;
    config.ReadCatalogue(wxT("zvgame.htm"));
    config.ReadUserList(wxT("zvuser.htm"));
    for (const auto& game : config.configuredGames) {
        if (game) game->RefreshInstalledVersions();
    }
    ZVGameUpdater updater;
    wxString error;
    const int result = updater.RunUpdate(nullptr, error);
    std::printf("%d %s\n", result, static_cast<const char*>(error.utf8_str()));
    std::fflush(stdout);
    g_config = nullptr;
    return result;
}
