// The exit codes of zvsetup-console besides the update engine's result codes (100 and up).
#pragma once

constexpr int kExitOk = 0;
constexpr int kExitCancelled = 1;
constexpr int kExitUsage = 64;
// The working folder's lock: it cannot be taken at all (EX_CANTCREAT), or another ZVSetup holds
// it (EX_TEMPFAIL). Nothing was done.
constexpr int kExitCannotLock = 73;
constexpr int kExitHeld = 75;
