#include "base/user_folders.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include "base/host_platform.h"

namespace {

// A base directory from its variable, or from the home folder: the variable counts only when it
// holds an absolute path.
wxString BaseFolder(const char* variable, const wxString& fallback) {
    wxString value;
    if (wxGetEnv(variable, &value) && wxIsAbsolutePath(value)) return value;
    const wxString home = ZVUserFolders::Home();
    if (home.empty()) return wxString();
    return ZVHost::WithTrailingSeparator(home) + fallback;
}

wxString Own(const wxString& base) { return base.empty() ? wxString() : base + wxT("/zvsetup"); }

}  // namespace

namespace ZVUserFolders {

wxString Data() { return Own(BaseFolder("XDG_DATA_HOME", wxT(".local/share"))); }

wxString State() { return Own(BaseFolder("XDG_STATE_HOME", wxT(".local/state"))); }

bool IsData(const wxString& folder) {
    const wxString data = Data();
    struct stat a {
    }, b{};
    return !data.empty() && stat(data.fn_str(), &a) == 0 && stat(folder.fn_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

wxString Home() {
    wxString home;
    if (!wxGetEnv("HOME", &home) || !wxIsAbsolutePath(home)) return wxString();
    return home;
}

}  // namespace ZVUserFolders
