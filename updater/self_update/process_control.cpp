#include "updater/self_update/process_control.h"

#include "updater/self_update/process_host.h"

namespace ZVProcess {

Hooks& TestOverride() {
    static Hooks hooks;
    return hooks;
}

bool StartProgram(const wxString& fileInWorkingDirectory) {
    if (const StartHook start = TestOverride().start) return start(fileInWorkingDirectory);
    return ZVProcessHost::StartProgram(fileInWorkingDirectory);
}

void EndProcess(int code) {
    if (const EndHook end = TestOverride().end) {
        end(code);
        return;
    }
    ZVProcessHost::EndProcess(code);
}

}  // namespace ZVProcess
