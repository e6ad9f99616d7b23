#include "base/host_platform.h"

#include <wx/filename.h>
#include <wx/platinfo.h>
#include <wx/utils.h>

namespace ZVHost {

wxString FamilyName() {
    // Asked once: the framework finds the answer by starting helper programs (uname, and
    // lsb_release for its full platform record), which would cost a fraction of a second a call.
    static const wxString family = wxPlatformInfo::GetOperatingSystemFamilyName(wxGetOsVersion());
    return family;
}

bool IsWindows() { return FamilyName() == wxT("Windows"); }

wxString LibraryExtension() {
    const wxString family = FamilyName();
    if (family == wxT("Windows")) return wxT("dll");
    if (family == wxT("Unix")) return wxT("so");
    if (family == wxT("Macintosh")) return wxT("mac");
    return wxT("xxx");
}

wxString ExecutableExtension() {
    const wxString family = FamilyName();
    if (family == wxT("Windows")) return wxT("exe");
    if (family == wxT("Unix") || family == wxT("Macintosh")) return wxT("run");
    return wxT("xxx");
}

wxChar PathSeparator() { return wxFileName::GetPathSeparator(); }

wxString WithTrailingSeparator(const wxString& path) {
    if (!path.empty() && path.Last() == PathSeparator()) return path;
    return path + PathSeparator();
}

}  // namespace ZVHost
