#include "updater/transport/clock.h"

#include <chrono>

namespace ZVClock {

ClockHook& TestOverride() {
    static ClockHook clock = nullptr;
    return clock;
}

long long NowMilliseconds() {
    if (const ClockHook clock = TestOverride()) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace ZVClock
