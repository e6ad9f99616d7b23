#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/console_host.h"

namespace {

volatile LONG g_interrupted = 0;
HANDLE g_runEnded = nullptr;
// Windows ends the process about five seconds after a close, log-off or shut-down event.
constexpr DWORD kCloseWaitMilliseconds = 4500;

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // The second one is handed on to the default handler, which ends the process.
            return InterlockedExchange(&g_interrupted, 1) == 0 ? TRUE : FALSE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends when this returns: the run gets the time Windows allows to stop
            // at its next block and remove its work files.
            InterlockedExchange(&g_interrupted, 1);
            if (g_runEnded) WaitForSingleObject(g_runEnded, kCloseWaitMilliseconds);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

namespace ZVConsoleHost {

void CatchInterrupts() {
    g_runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Interrupted() { return InterlockedCompareExchange(&g_interrupted, 0, 0) != 0; }

void RunEnded() {
    if (g_runEnded) SetEvent(g_runEnded);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

bool StandardErrorIsJournal() { return false; }

bool RunsUnderServiceManager() { return false; }

bool IsOnReadOnlyFileSystem(const wxString&) { return false; }

}  // namespace ZVConsoleHost
