// What the console program needs from the system it runs on: interrupts that ask the run to stop
// instead of killing it (SIGINT and SIGTERM; Ctrl+C, Ctrl+Break and the close, log-off and
// shut-down events of a Windows console), and whether standard error is a terminal.
#pragma once

namespace ZVConsoleHost {

// From now on an interrupt only sets the flag Interrupted() reads; the update run then stops at
// its next block, through the engine's cancel path. A second Ctrl+C ends the program at once.
void CatchInterrupts();
bool Interrupted();

// The run is over and its work files are gone: a Windows console that is being closed may now
// end the process (it waits a few seconds for this).
void RunEnded();

bool StandardErrorIsTerminal();

}  // namespace ZVConsoleHost
