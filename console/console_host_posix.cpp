#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <wx/string.h>

#include <cstdlib>
#include <string>

#include "console/console_host.h"

namespace {

volatile sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

namespace ZVConsoleHost {

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a pause or a socket wait the signal breaks ends early, so the run reaches
    // its next cancel check at once. SA_RESETHAND: an operator who presses Ctrl+C twice means it.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return g_interrupted != 0; }

void RunEnded() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool StandardErrorIsJournal() {
    // Inherited by whatever the service starts: only the stream it names is the journal's, not a
    // file a script redirected standard error to.
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream || !*stream) return false;
    struct stat status {};
    if (fstat(STDERR_FILENO, &status) != 0) return false;
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) == stream;
}

bool RunsUnderServiceManager() {
    for (const char* name : {"INVOCATION_ID", "JOURNAL_STREAM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool IsOnReadOnlyFileSystem(const wxString& folder) {
    struct statvfs status {};
    if (statvfs(folder.fn_str(), &status) != 0) return false;
    return (status.f_flag & ST_RDONLY) != 0;
}

}  // namespace ZVConsoleHost
