// The host's own way of starting a program and ending this process, behind ZVProcess; one
// implementation per platform (process_control_msw.cpp, process_control_posix.cpp).
#pragma once

#include <wx/string.h>

namespace ZVProcessHost {

bool StartProgram(const wxString& fileInWorkingDirectory);
[[noreturn]] void EndProcess(int code);

}  // namespace ZVProcessHost
