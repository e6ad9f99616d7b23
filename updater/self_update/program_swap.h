// The two ends of a self-update hand-over through the working directory: the program files'
// names, and the downloaded program putting itself in place of the installed one when it starts.
#pragma once

#include <wx/string.h>

namespace ZVProgramSwap {

// "zvinstnew." + extension: the downloaded program, saved and started under this name.
wxString DownloadedProgramFile(const wxString& executableExtension);
// "zvsetup." + extension: the installed program.
wxString InstalledProgramFile(const wxString& executableExtension);
// A leftover name that older releases could leave; removed wherever the download is.
extern const char* const kLeftoverArchive;  // "zvinstnew.zip"

// Deletes a download that handed over (or never started) and the leftover archive; quiet when
// they are missing or cannot be deleted.
void RemoveLeftovers(const wxString& executableExtension);

// True when the process runs from the downloaded program: its path contains the downloaded name
// (case-sensitive, anywhere).
bool IsDownloadedProgram(const wxString& programPath, const wxString& executableExtension);

// Waits until the old program has surely ended, replaces the installed one whole with a copy of
// this program (tried again for a while when the old one still holds its file) and starts it;
// the caller then ends the process. A failed replace leaves the installed program whole and still
// starts it, which then runs the version it has and can update itself again.
void CompleteSwap(const wxString& programPath, const wxString& executableExtension);

}  // namespace ZVProgramSwap
