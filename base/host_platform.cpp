/*
 * Derives file extensions and the path separator from the host family, which FamilyName asks the
 * system for on its first call and then keeps for the rest of the process.
 */
#include "base/host_platform.h"

#include <wx/filename.h>

namespace ZVHost {

wxString FamilyName() {
    static const wxString family = SystemFamily();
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
    // An empty path gets just the separator, so "" becomes "/" on POSIX, while "a/" comes back
    // unchanged.
    if (!path.empty() && path.Last() == PathSeparator()) return path;
    return path + PathSeparator();
}

}  // namespace ZVHost
