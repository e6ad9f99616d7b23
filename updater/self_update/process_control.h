// Starting a downloaded program and ending this process: the self-update hand-over and the
// program's exits. Tests replace both hooks; the program never returns from EndProcess.
#pragma once

#include <wx/string.h>

namespace ZVProcess {

// Starts the program file named relative to the working directory, without arguments, without
// waiting and never through a shell or the search path. Off Windows the file is made executable.
bool StartProgram(const wxString& fileInWorkingDirectory);

// Ends the process at once with the code; no clean-up of the framework runs.
void EndProcess(int code);

using StartHook = bool (*)(const wxString& file);
using EndHook = void (*)(int code);
// Null restores the real behaviour. A replaced EndProcess returns to its caller, which then
// returns at once as though the process had ended.
void SetHooks(StartHook start, EndHook end);

}  // namespace ZVProcess
