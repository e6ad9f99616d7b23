// The last steps of a self-update, in a process of its own: with the framework and its sockets up
// as in the program, start the downloaded program and end this process at once.
//
//   zv_handover_child <program in the working directory>
//
// Exits 0 after the hand-over; 3 when the program could not be started. A crash while the
// process ends shows as another exit status.
#include <cstdio>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "updater/self_update/process_control.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 254;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    std::printf("handing over\n");
    if (!ZVProcess::StartProgram(wxString::FromUTF8(argv[1]))) return 3;
    ZVProcess::EndProcess(0);
    return 1;  // not reached
}
