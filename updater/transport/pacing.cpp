#include "updater/transport/pacing.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace {
ZVPacing::PauseHook g_pause = nullptr;
ZVPacing::PumpHook g_pump = nullptr;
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

}  // namespace ZVPacing
