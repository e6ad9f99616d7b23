#include "updater/transport/pacing.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>

namespace {
ZVPacing::PauseHook g_pause = nullptr;
ZVPacing::PumpHook g_pump = nullptr;
constexpr int kServerTimeoutSeconds = 5;
int g_serverTimeout = 0;
ZVPacing::ClockHook g_clock = nullptr;
}  // namespace

namespace ZVPacing {

void Pause(unsigned long milliseconds) {
    if (g_pause) {
        g_pause(milliseconds);
        return;
    }
    wxMilliSleep(milliseconds);
}

void PumpEvents() {
    if (g_pump) {
        g_pump();
        return;
    }
    // Only when needed: a nested yield from inside another yield would be refused anyway. Through
    // the console base class: the engine needs only wxBase, which has no type information for the
    // GUI application class (the undefined-behaviour checks would want it).
    if (wxAppConsole* app = wxAppConsole::GetInstance()) app->Yield(true);
}

void SetHooks(PauseHook pause, PumpHook pump) {
    g_pause = pause;
    g_pump = pump;
}

int ServerTimeoutSeconds() { return g_serverTimeout > 0 ? g_serverTimeout : kServerTimeoutSeconds; }

void SetServerTimeout(int seconds) { g_serverTimeout = seconds; }

long long NowMilliseconds() {
    if (g_clock) return g_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetClock(ClockHook clock) { g_clock = clock; }

}  // namespace ZVPacing
