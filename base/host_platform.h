// Facts about the machine the program runs on, which name the files it installs and starts.
#pragma once

#include <wx/string.h>

namespace ZVHost {

// The framework's operating-system family name: "Windows", "Unix", "Macintosh", ...
wxString FamilyName();
bool IsWindows();
// "dll", "so", "mac", or "xxx" for an unknown family.
wxString LibraryExtension();
// "exe", "run", or "xxx" for an unknown family.
wxString ExecutableExtension();
wxChar PathSeparator();
// The path with one native separator appended when it does not already end with one.
wxString WithTrailingSeparator(const wxString& path);

}  // namespace ZVHost
