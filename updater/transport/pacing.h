// The engine's pauses, its event processing and its time-out, behind one seam: the program
// sleeps and lets the interface breathe between download blocks; tests replace them so that
// nothing really sleeps.
#pragma once

namespace ZVPacing {

using PauseHook = void (*)(unsigned long milliseconds);
using PumpHook = void (*)();

void Pause(unsigned long milliseconds);
// Lets the user interface process pending events (does nothing without an application object).
void PumpEvents();

// Null restores the real behaviour.
void SetHooks(PauseHook pause, PumpHook pump);

// How long a download waits at each step for a server that says nothing, before it gives up:
// 5 seconds. Tests that need a silent server shorten it rather than wait it out; 0 restores it.
int ServerTimeoutSeconds();
void SetServerTimeout(int seconds);

// A steady clock in milliseconds, for the rules that give up a server that trickles: a response
// head not whole within 30 seconds, a body that brings less than 1 KiB in any 30 seconds or is
// not whole by the deadline its length gives. Tests replace it so that time passes without anyone
// waiting; null restores the real clock.
using ClockHook = long long (*)();
long long NowMilliseconds();
void SetClock(ClockHook clock);

}  // namespace ZVPacing
