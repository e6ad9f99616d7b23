// The console suite has no display at all: a program under test that opened one would fail.
#include <wx/utils.h>

#include "support/headless_suite.h"

int main(int argc, char** argv) {
    // The children inherit this.
    wxUnsetEnv(wxT("DISPLAY"));
    wxUnsetEnv(wxT("WAYLAND_DISPLAY"));
    return RunHeadlessSuite(argc, argv);
}
