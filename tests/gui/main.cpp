// Window test entry point: the application object of the program (so that the progress callback
// finds the main window through wxGetApp()), the toolkit started without the program's own
// start-up, the log and assertions sent to the test output (nothing may open a box of its own),
// and the engine's pauses made instant.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/setup_app.h"
#include "updater/pacing.h"

wxIMPLEMENT_APP_NO_MAIN(ZVSetupApp);

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion in " << function << ": " << cond << " " << message;
}

// Under a loaded machine the virtual display now and then refuses one connection among many
// (seen as "Unable to initialize GTK+" in one test process of a parallel run). The toolkit cannot
// be started twice in one process, so the test process starts itself afresh a few times.
int StartAgainOrGiveUp(const std::vector<char*>& originalArgv) {
    const char* tries = std::getenv("ZV_GUI_TEST_START_TRY");
    const int done = tries ? std::atoi(tries) : 0;
    if (done >= 4) return 2;
    setenv("ZV_GUI_TEST_START_TRY", std::to_string(done + 1).c_str(), 1);
    usleep(200 * 1000 * (done + 1));
    std::vector<char*> argv(originalArgv);
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<char*> originalArgv(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    if (!wxEntryStart(argc, argv)) return StartAgainOrGiveUp(originalArgv);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    wxSocketBase::Initialize();
    ZVPacing::SetHooks([](unsigned long) {}, [] {});

    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
