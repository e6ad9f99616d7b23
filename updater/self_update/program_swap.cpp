#include "updater/self_update/program_swap.h"

#include <wx/filefn.h>

#include "base/file_replacement.h"
#include "updater/self_update/process_control.h"
#include "updater/transport/pacing.h"

namespace ZVProgramSwap {

namespace {

// The old program waits this long before it has surely ended and its file can be overwritten.
constexpr unsigned long kSwapWaitMs = 8000;
// An old program that is slow to end still holds its file (on Windows it cannot be replaced
// then): the replace is tried again every kRetryPauseMs for up to kRetryForMs.
constexpr unsigned long kRetryPauseMs = 250;
constexpr unsigned long kRetryForMs = 10000;

// The installed program is replaced whole or not at all, never cut short.
bool ReplaceInstalledProgram(const wxString& programPath, const wxString& installed) {
    for (unsigned long waited = 0;; waited += kRetryPauseMs) {
        if (ZVReplaceFileWithCopy(programPath, installed)) return true;
        if (waited >= kRetryForMs) return false;
        ZVPacing::Pause(kRetryPauseMs);
    }
}

}  // namespace

const char* const kLeftoverArchive = "zvinstnew.zip";

wxString DownloadedProgramFile(const wxString& executableExtension) {
    return wxT("zvinstnew.") + executableExtension;
}

wxString InstalledProgramFile(const wxString& executableExtension) {
    return wxT("zvsetup.") + executableExtension;
}

void RemoveLeftovers(const wxString& executableExtension) {
    ZVRemoveFileIfPresent(DownloadedProgramFile(executableExtension));
    ZVRemoveFileIfPresent(kLeftoverArchive);
}

bool IsDownloadedProgram(const wxString& programPath, const wxString& executableExtension) {
    return programPath.Contains(DownloadedProgramFile(executableExtension));
}

void CompleteSwap(const wxString& programPath, const wxString& executableExtension) {
    ZVPacing::Pause(kSwapWaitMs);
    const wxString installed = InstalledProgramFile(executableExtension);
    // A failed replace is not reported: the installed program, still whole, starts and its next
    // update run fetches the new version again.
    ReplaceInstalledProgram(programPath, installed);
    ZVProcess::StartProgram(installed);
}

}  // namespace ZVProgramSwap
