// A steady clock in milliseconds, for the rules that give up a server that trickles: a response
// head not whole within 30 seconds, a body that brings less than 1 KiB in any 30 seconds or is
// not whole by the deadline its length gives. Tests replace it so that time passes without anyone
// waiting.
#pragma once

namespace ZVClock {

long long NowMilliseconds();

// Null restores the real clock.
using ClockHook = long long (*)();
void SetClock(ClockHook clock);

}  // namespace ZVClock
