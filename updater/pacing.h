// The engine's pauses and its event processing, behind one seam: the program sleeps and lets the
// interface breathe between download blocks; tests replace both so that nothing really sleeps.
#pragma once

namespace ZVPacing {

using PauseHook = void (*)(unsigned long milliseconds);
using PumpHook = void (*)();

void Pause(unsigned long milliseconds);
// Lets the user interface process pending events (does nothing without an application object).
void PumpEvents();

// Null restores the real behaviour.
void SetHooks(PauseHook pause, PumpHook pump);

}  // namespace ZVPacing
