// Window test entry point: a virtual display of this process's own, the application object of
// the program, the toolkit started without the program's own start-up, the log and assertions
// sent to the test output (nothing may open a box of its own), and the engine's pauses made
// instant.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <cstdio>
#include <cstdlib>

#include "app/setup_app.h"
#include "support/pretend_privileges.h"
#include "updater/transport/pacing.h"
#include "virtual_display.h"

wxIMPLEMENT_APP_NO_MAIN(ZVSetupApp);

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion in " << function << ": " << cond << " " << message;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    const VirtualDisplay display;
    if (display.Name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the toolkit did not start on %s\n", display.Name().c_str());
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    wxSocketBase::Initialize();
    const ZVScopedPacing instant([](unsigned long) {}, [] {});
    const ZVScopedPrivileges unprivileged(ZVPrivileges::Pretend::Unprivileged);

    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
