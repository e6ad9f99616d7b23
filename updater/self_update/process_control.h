// Starting a downloaded program and ending this process: the self-update hand-over and the
// program's exits. Tests replace both; the program never returns from EndProcess.
#pragma once

#include <wx/string.h>

namespace ZVProcess {

// Starts the program file named relative to the working directory, without arguments, without
// waiting and never through a shell or the search path. Off Windows the file is made executable.
bool StartProgram(const wxString& fileInWorkingDirectory);

// Ends the process at once with the code; no clean-up of the framework runs.
void EndProcess(int code);

}  // namespace ZVProcess

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVProcess {
using StartHook = bool (*)(const wxString& file);
using EndHook = void (*)(int code);
// What stands in for the two; a null field: the real one. A replaced EndProcess returns to its
// caller, which then returns at once as though the process had ended.
struct Hooks {
    StartHook start = nullptr;
    EndHook end = nullptr;
};
Hooks& TestOverride();
}  // namespace ZVProcess

// ZVScopedProcessHooks process(start, end): no program starts and the process stays while it lives.
using ZVScopedProcessHooks = ZVScopedOverride<ZVProcess::Hooks, &ZVProcess::TestOverride>;
#endif  // ZV_TEST_SEAMS
