// Facts about the machine the program runs on, which name the files it installs and starts.
#pragma once

#include <wx/string.h>

namespace ZVHost {

// The operating-system family name, in the framework's words: "Windows", "Unix", "Macintosh".
wxString FamilyName();
// The same, asked of the system anew. Never by a helper program: the framework's own answer
// starts uname found through the search path, which whoever started a process with elevated
// rights may have set.
wxString SystemFamily();
bool IsWindows();
// "dll", "so", "mac", or "xxx" for an unknown family.
wxString LibraryExtension();
// "exe", "run", or "xxx" for an unknown family.
wxString ExecutableExtension();
wxChar PathSeparator();
// The path with one native separator appended when it does not already end with one.
wxString WithTrailingSeparator(const wxString& path);

}  // namespace ZVHost
