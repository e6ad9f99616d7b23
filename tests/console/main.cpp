// Test entry point of the console suite: no display at all (the program under test must not
// need one), the framework's log to stderr, and the engine's pauses made instant.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <cstdlib>

#include "updater/pacing.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The children inherit this: a program that opened a display would fail here.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    ZVPacing::SetHooks([](unsigned long) {}, [] {});
    return RUN_ALL_TESTS();
}
