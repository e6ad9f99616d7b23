// zvsetup-console: the command line of the windowed program (cli/command_line.h) for machines
// without a display. Results go to standard output and errors to standard error, each as
// "[<caption>]" on a line of its own and then the text a message box would show.
#pragma once

#include <wx/chartype.h>

#include "cli/exit_codes.h"

// The whole program, after the framework was started; returns the exit code.
int ZVConsoleRun(int argc, wxChar** argv);
