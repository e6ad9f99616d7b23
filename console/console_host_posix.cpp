#include <signal.h>
#include <unistd.h>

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

}  // namespace ZVConsoleHost
