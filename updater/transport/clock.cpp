/*
 * Milliseconds from the steady clock, which wall-clock changes never move, or from a test hook.
 */
#include "updater/transport/clock.h"

#include <chrono>

namespace ZVClock {

#ifdef ZV_TEST_SEAMS
// Starts null, so the real clock runs until a test sets it.
ClockHook& TestOverride() {
    static ClockHook clock = nullptr;
    return clock;
}
#endif  // ZV_TEST_SEAMS

long long NowMilliseconds() {
#ifdef ZV_TEST_SEAMS
    if (const ClockHook clock = TestOverride()) return clock();
#endif  // ZV_TEST_SEAMS
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace ZVClock
