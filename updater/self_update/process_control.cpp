/*
 * Routes program start and process end to the platform host unless a ZV_TEST_SEAMS build has set a
 * hook in the shared Hooks, which then takes the call.
 */
#include "updater/self_update/process_control.h"

#include "updater/self_update/process_host.h"

namespace ZVProcess {

#ifdef ZV_TEST_SEAMS
// Created on first use; fields start null.
Hooks& TestOverride() {
    static Hooks hooks;
    return hooks;
}
#endif  // ZV_TEST_SEAMS

bool StartProgram(const wxString& fileInWorkingDirectory) {
#ifdef ZV_TEST_SEAMS
    if (const StartHook start = TestOverride().start) return start(fileInWorkingDirectory);
#endif  // ZV_TEST_SEAMS
    return ZVProcessHost::StartProgram(fileInWorkingDirectory);
}

void EndProcess(int code) {
#ifdef ZV_TEST_SEAMS
    if (const EndHook end = TestOverride().end) {
        end(code);
        return;
    }
#endif  // ZV_TEST_SEAMS
    ZVProcessHost::EndProcess(code);
}

}  // namespace ZVProcess
