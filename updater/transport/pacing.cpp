#include "updater/transport/pacing.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace ZVPacing {

#ifdef ZV_TEST_SEAMS
Hooks& TestOverride() {
    static Hooks hooks;
    return hooks;
}
#endif  // ZV_TEST_SEAMS

void Pause(unsigned long milliseconds) {
#ifdef ZV_TEST_SEAMS
    if (const PauseHook pause = TestOverride().pause) {
        pause(milliseconds);
        return;
    }
#endif  // ZV_TEST_SEAMS
    wxMilliSleep(milliseconds);
}

void PumpEvents() {
#ifdef ZV_TEST_SEAMS
    if (const PumpHook pump = TestOverride().pump) {
        pump();
        return;
    }
#endif  // ZV_TEST_SEAMS
    // Only when needed: a nested yield from inside another yield would be refused anyway. Through
    // the console base class: the engine needs only wxBase, which has no type information for the
    // GUI application class (the undefined-behaviour checks would want it).
    if (wxAppConsole* app = wxAppConsole::GetInstance()) app->Yield(true);
}

}  // namespace ZVPacing
