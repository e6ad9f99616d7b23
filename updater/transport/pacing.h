// The engine's pauses and its event processing, behind one seam: the program sleeps and lets the
// interface breathe between download blocks and after its status lines; tests replace both so
// that nothing really sleeps.
#pragma once

namespace ZVPacing {

// The pauses a user sees. A status line of the self-update stays this long, so that it can be
// read before the next one (or the new program) replaces it.
constexpr unsigned long kStatusLineMilliseconds = 4000;
// The line that tells of a rejected program stays longer: the run goes on without the update.
constexpr unsigned long kSetupRejectedMilliseconds = 6000;
// Before each kind of a game's modules and after each game: a run with many games does not
// hammer the servers, and each "is updating" line can be read.
constexpr unsigned long kStepMilliseconds = 1000;

void Pause(unsigned long milliseconds);
// Lets the user interface process pending events (does nothing without an application object).
void PumpEvents();

}  // namespace ZVPacing

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVPacing {
using PauseHook = void (*)(unsigned long milliseconds);
using PumpHook = void (*)();
// What stands in for the pauses and the event pumping; null fields: the real ones.
struct Hooks {
    PauseHook pause = nullptr;
    PumpHook pump = nullptr;
};
Hooks& TestOverride();
}  // namespace ZVPacing

// ZVScopedPacing pacing(pause, pump): instant or counted pauses while it lives.
using ZVScopedPacing = ZVScopedOverride<ZVPacing::Hooks, &ZVPacing::TestOverride>;
#endif  // ZV_TEST_SEAMS
