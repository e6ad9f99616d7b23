#include "updater/transport/clock.h"

#include <chrono>

namespace {
ZVClock::ClockHook g_clock = nullptr;
}  // namespace

namespace ZVClock {

long long NowMilliseconds() {
    if (g_clock) return g_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetClock(ClockHook clock) { g_clock = clock; }

}  // namespace ZVClock
