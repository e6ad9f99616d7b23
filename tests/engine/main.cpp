// Test entry point: the framework initialised without a display, its log sent to stderr (a logged
// error must never open a modal box), and the engine's pauses made instant.
#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "updater/pacing.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    ZVPacing::SetHooks([](unsigned long) {}, [] {});
    return RUN_ALL_TESTS();
}
