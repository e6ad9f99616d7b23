// zvsetup-console as the console tests run it: the same program (console/console_run.h),
// pointed at the test servers and given the test seams through the environment. The release
// program has none of this; only the test build makes this executable.
//
//   ZV_TEST_SERVER_BASE   base URL; the six servers are its "file1/".."security3/" prefixes
//   ZV_TEST_PUBLIC_KEY    64 hex digits: the run checks signatures as a build with that key does
//   ZV_TEST_INTERRUPT_AT  the engine's n-th pause raises SIGINT in the program itself, so that
//                         an interrupt lands at the same step on every machine
//   ZV_TEST_THROW_AT      the engine's n-th pause throws, as a fault in the program would
//   ZV_TEST_STEPS_FILE    receives the number of pauses the run took
//   ZV_TEST_ELEVATED      "1": the run has elevated rights; otherwise it has none, whoever runs it
//   ZV_TEST_PACKAGED      "1": the run is that of a build without the self-update (a package's)
//
// The engine's pauses never sleep here and the server time-out is one second.
#include <signal.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/socket.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console_run.h"
#include "support/pretend_privileges.h"
#include "support/six_servers.h"
#include "updater/build_settings.h"
#include "updater/transport/pacing.h"
#include "updater/transport/server_timeout.h"
#include "updater/trust/publisher_signature.h"

namespace {

unsigned long g_steps = 0;
unsigned long g_interruptAt = 0;
unsigned long g_throwAt = 0;

void CountedPause(unsigned long) {
    if (++g_steps == g_interruptAt) raise(SIGINT);
    if (g_steps == g_throwAt)
        throw std::runtime_error("test fault at pause " + std::to_string(g_steps));
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return kExitInternalError;
    wxSocketBase::Initialize();

    if (const char* base = std::getenv("ZV_TEST_SERVER_BASE"))
        PointEngineAtSixServers(wxString::FromUTF8(base));
    static std::vector<ZVSignature::PublicKey> keys(1);
    const char* key = std::getenv("ZV_TEST_PUBLIC_KEY");
    if (key && !ZVSignature::ParseHex(key, keys[0].data(), keys[0].size())) return 71;
    const ZVScopedPublisherKeys publisherKeys(key ? &keys : nullptr);
    if (const char* step = std::getenv("ZV_TEST_INTERRUPT_AT")) {
        g_interruptAt = std::strtoul(step, nullptr, 10);
    }
    if (const char* step = std::getenv("ZV_TEST_THROW_AT")) {
        g_throwAt = std::strtoul(step, nullptr, 10);
    }
    const ZVScopedPrivileges privileges(PrivilegesFromEnvironment());
    const char* packaged = std::getenv("ZV_TEST_PACKAGED");
    const ZVScopedSelfUpdates selfUpdates(packaged ? (std::string(packaged) == "1" ? 0 : 1) : -1);
    const ZVScopedPacing pacing(CountedPause, [] {});
    const ZVScopedServerTimeout timeout(1);

    const int code =
        ZVConsoleRun(wxAppConsole::GetInstance()->argc, wxAppConsole::GetInstance()->argv);
    if (const char* file = std::getenv("ZV_TEST_STEPS_FILE")) {
        if (std::FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%lu\n", g_steps);
            std::fclose(out);
        }
    }
    return code;
}
