// What "zvsetup -u" does, without a window: read the catalogue and the user list of the working
// directory, run one update, and exit with its result code. The fault tests run it as a child
// process so that they can kill it anywhere in the middle of a run.
//
//   zv_update_driver <server base URL> [microseconds per paced millisecond]
//                    [server time-out in seconds] [step to die at] [publisher key | -]
//
// The six update servers are the base URL's prefixes "file1/".."file3/" and
// "security1/".."security3/", as the test fixtures serve them. The engine's pauses last the given
// number of microseconds per millisecond asked (default 0: no pauses). A step is one call of the
// engine's pause or event hook (every download block passes both) or one file replacement about
// to be committed; with a step to die at, the driver kills itself (SIGKILL) there, so a kill
// point is the same on every machine. The number of steps a run took goes to standard error as
// "steps <n>", and the steps that were a replacement's move as "moves <n> <n> ...". With a
// publisher key (64 hex digits) the run checks signatures as a build with that key does.
#if defined(_WIN32)
// Before windows.h, which would otherwise bring the older socket header the framework's clashes
// with.
#include <winsock2.h>

#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "base/file_replacement.h"
#include "gamedata/global_config.h"
#include "support/pretend_privileges.h"
#include "support/six_servers.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"
#include "updater/transport/server_timeout.h"
#include "updater/trust/publisher_signature.h"

namespace {

unsigned long g_scale = 0;
unsigned long g_steps = 0;
unsigned long g_dieAt = 0;

// As abruptly as a power cut allows a test to be: nothing of the process runs after this.
void DieNow() {
#if defined(_WIN32)
    TerminateProcess(GetCurrentProcess(), 137);
#else
    kill(getpid(), SIGKILL);
#endif
}

void Step() {
    if (++g_steps == g_dieAt) DieNow();
}

std::vector<unsigned long> g_moveSteps;

void MoveStep() {
    g_moveSteps.push_back(g_steps + 1);
    Step();
}

void ScaledPause(unsigned long milliseconds) {
    Step();
    if (g_scale) std::this_thread::sleep_for(std::chrono::microseconds(milliseconds * g_scale));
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
    const ZVScopedServerTimeout timeout(argc > 3 ? std::atoi(argv[3]) : 0);
    if (argc > 4) g_dieAt = std::strtoul(argv[4], nullptr, 10);
    std::vector<ZVSignature::PublicKey> keys;
    ZVSignature::PublicKey key;
    if (argc > 5 && ZVSignature::ParseHex(argv[5], key.data(), key.size())) keys.push_back(key);
    const ZVScopedPublisherKeys publisherKeys(&keys);
    const ZVScopedPacing pacing(ScaledPause, Step);
    const ZVScopedCommitHook commits(MoveStep);
    PointEngineAtSixServers(wxString::FromUTF8(argv[1]));
    const ZVScopedPrivileges privileges(PrivilegesFromEnvironment());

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
    std::fprintf(stderr, "steps %lu\nmoves", g_steps);
    for (const unsigned long step : g_moveSteps) std::fprintf(stderr, " %lu", step);
    std::fprintf(stderr, "\n");
    g_config = nullptr;
    return result;
}
