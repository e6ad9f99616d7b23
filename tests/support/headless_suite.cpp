/*
 * Starts gtest and then wxWidgets without a display, and keeps the pacing and privilege overrides
 * alive for the whole run.
 */
#include "support/headless_suite.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "support/pretend_privileges.h"
#include "updater/transport/pacing.h"

int RunHeadlessSuite(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) return 2;
    // SetActiveTarget returns the previous target, which is deleted here.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSocketBase::Initialize();
    const ZVScopedPacing instant([](unsigned long) {}, [] {});
    const ZVScopedPrivileges unprivileged(ZVPrivileges::Pretend::Unprivileged);
    return RUN_ALL_TESTS();
}
