// The exit codes of zvsetup-console besides the update engine's result codes (100 and up).
#pragma once

constexpr int kExitOk = 0;
constexpr int kExitCancelled = 1;
// A change to the game list that was asked for and not made, each with its own code so that a
// script can tell what to mend. The run goes on as it would have (a missing path still lets -u
// run); the first failure is the exit code.
constexpr int kExitNoGamePath = 10;
constexpr int kExitGamePathMissing = 11;
constexpr int kExitUnknownGame = 12;
constexpr int kExitAlreadyConfigured = 13;
constexpr int kExitUnsupportedHere = 14;
constexpr int kExitBadIndex = 15;
constexpr int kExitListNotSaved = 16;
constexpr int kExitUsage = 64;
// An internal fault stopped the run where it stood (EX_SOFTWARE): the framework did not start, or
// an exception reached the program's boundary. What was under way may be half done, as after a
// killed run.
constexpr int kExitInternalError = 70;
// The working folder's lock: it cannot be taken at all (EX_CANTCREAT), or another ZVSetup holds
// it (EX_TEMPFAIL). Nothing was done.
constexpr int kExitCannotLock = 73;
constexpr int kExitHeld = 75;
