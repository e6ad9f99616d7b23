// A steady clock in milliseconds, for the rules that give up a server that trickles: a response
// head not whole within 30 seconds, a body that brings less than 1 KiB in any 30 seconds or is
// not whole by the deadline its length gives. Tests replace it so that time passes without anyone
// waiting.
#pragma once

namespace ZVClock {

long long NowMilliseconds();

}  // namespace ZVClock

#ifdef ZV_TEST_SEAMS
#include "base/scoped_override.h"

namespace ZVClock {
// What stands in for the real clock; null: the real one.
using ClockHook = long long (*)();
ClockHook& TestOverride();
}  // namespace ZVClock

// ZVScopedClock clock(hook): time passes as the hook says while it lives.
using ZVScopedClock = ZVScopedOverride<ZVClock::ClockHook, &ZVClock::TestOverride>;
#endif  // ZV_TEST_SEAMS
