#include "updater/process_host.h"

#include <cstdio>
#include <cstdlib>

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
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace ZVProcessHost
