#include "updater/self_update/process_host.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <wx/utils.h>

namespace {

// A downloaded program arrives without execute permission; grant it where reading is granted.
bool MakeExecutable(const wxString& file) {
    const wxScopedCharBuffer name = file.fn_str();
    struct stat info;
    if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    mode_t mode = info.st_mode | S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    return mode == info.st_mode || chmod(name, mode) == 0;
}

}  // namespace

namespace ZVProcessHost {

bool StartProgram(const wxString& fileInWorkingDirectory) {
    if (fileInWorkingDirectory.empty() || !MakeExecutable(fileInWorkingDirectory)) return false;
    // An explicit path: execvp would otherwise look a bare name up on the search path, and an
    // argument vector never passes through a shell.
    const wxString path = wxT("./") + fileInWorkingDirectory;
    const wxScopedCharBuffer program = path.fn_str();
    const char* const argv[] = {program.data(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

void EndProcess(int code) {
    // Nothing of the framework is torn down, but text already written must reach its reader.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace ZVProcessHost
