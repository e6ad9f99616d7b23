// zvsetup-console: the command line of the windowed program (cli/command_line.h) for machines
// without a display. Results go to standard output and errors to standard error, each as
// "[<caption>]" on a line of its own and then the text a message box would show.
#pragma once

#include <wx/chartype.h>

// Exit codes besides the update engine's result codes (100-141).
constexpr int kConsoleExitOk = 0;
constexpr int kConsoleExitCancelled = 1;
constexpr int kConsoleExitUsage = 64;
// The working folder's lock: another ZVSetup holds it (EX_TEMPFAIL), or it cannot be taken at all
// (EX_CANTCREAT). Nothing was done.
constexpr int kConsoleExitHeld = 75;
constexpr int kConsoleExitCannotLock = 73;

// The whole program, after the framework was started; returns the exit code.
int ZVConsoleRun(int argc, wxChar** argv);
