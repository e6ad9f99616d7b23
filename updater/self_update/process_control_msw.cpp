#include "updater/self_update/process_host.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include <wx/filename.h>
#include <wx/utils.h>

namespace ZVProcessHost {

bool StartProgram(const wxString& fileInWorkingDirectory) {
    if (fileInWorkingDirectory.empty() || !wxFileName::FileExists(fileInWorkingDirectory)) {
        return false;
    }
    // A path with a directory part keeps the system from searching its program directories.
    const wxString path = wxT(".\\") + fileInWorkingDirectory;
    const wchar_t* const argv[] = {path.wc_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

void EndProcess(int code) {
    // What must be on disk is flushed; then the process goes without running a single library's
    // teardown (ExitProcess would run them all, and a crash there, right after the hand-over to
    // a new program, shows the user an error report).
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    std::_Exit(code);  // not reached
}

}  // namespace ZVProcessHost
