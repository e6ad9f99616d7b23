// What the console program needs from the system it runs on: interrupts that ask the run to stop
// instead of killing it (SIGINT and SIGTERM; Ctrl+C, Ctrl+Break and the close, log-off and
// shut-down events of a Windows console), whether standard error is a terminal or the journal,
// and what a service manager's sandbox does to the folders the run writes.
#pragma once

class wxString;

namespace ZVConsoleHost {

// From now on an interrupt only sets the flag Interrupted() reads; the update run then stops at
// its next block, through the engine's cancel path. A second Ctrl+C ends the program at once.
void CatchInterrupts();
bool Interrupted();

// The run is over and its work files are gone: a Windows console that is being closed may now
// end the process (it waits a few seconds for this).
void RunEnded();

bool StandardErrorIsTerminal();

// Standard error goes to systemd's journal, which reads a "<N>" syslog priority at the start of
// each line (JOURNAL_STREAM names that very stream). Never on Windows.
bool StandardErrorIsJournal();

// The program runs as a systemd service, whose sandbox may make folders read-only.
bool RunsUnderServiceManager();

// The folder is on a file system mounted read-only here (as a service's ReadWritePaths= leaves
// every folder it does not name).
bool IsOnReadOnlyFileSystem(const wxString& folder);

}  // namespace ZVConsoleHost
