#include "updater/self_update/process_control.h"

#include "updater/self_update/process_host.h"

namespace {
ZVProcess::StartHook g_start = nullptr;
ZVProcess::EndHook g_end = nullptr;
}  // namespace

namespace ZVProcess {

bool StartProgram(const wxString& fileInWorkingDirectory) {
    if (g_start) return g_start(fileInWorkingDirectory);
    return ZVProcessHost::StartProgram(fileInWorkingDirectory);
}

void EndProcess(int code) {
    if (g_end) {
        g_end(code);
        return;
    }
    ZVProcessHost::EndProcess(code);
}

void SetHooks(StartHook start, EndHook end) {
    g_start = start;
    g_end = end;
}

}  // namespace ZVProcess
