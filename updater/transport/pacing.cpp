#include "updater/transport/pacing.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace ZVPacing {

Hooks& TestOverride() {
    static Hooks hooks;
    return hooks;
}

void Pause(unsigned long milliseconds) {
    if (const PauseHook pause = TestOverride().pause) {
        pause(milliseconds);
        return;
    }
    wxMilliSleep(milliseconds);
}

void PumpEvents() {
    if (const PumpHook pump = TestOverride().pump) {
        pump();
        return;
    }
    // Only when needed: a nested yield from inside another yield would be refused anyway. Through
    // the console base class: the engine needs only wxBase, which has no type information for the
    // GUI application class (the undefined-behaviour checks would want it).
    if (wxAppConsole* app = wxAppConsole::GetInstance()) app->Yield(true);
}

}  // namespace ZVPacing
