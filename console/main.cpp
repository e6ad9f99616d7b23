#include <wx/app.h>
#include <wx/init.h>
#include <wx/socket.h>

#include <cstdio>

#include "console/console_run.h"

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fputs("ERROR: the wxWidgets base library could not be started.\n", stderr);
        return kExitInternalError;
    }
    wxSocketBase::Initialize();
    // The framework's copy of the arguments: on Windows it is read from the wide command line,
    // so that paths outside the local code page survive.
    return ZVConsoleRun(wxAppConsole::GetInstance()->argc, wxAppConsole::GetInstance()->argv);
}
