#include "updater/program_swap.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "updater/file_replace.h"
#include "updater/pacing.h"
#include "updater/process_control.h"

namespace ZVProgramSwap {

namespace {

// The old program waits this long before it has surely ended and its file can be overwritten.
constexpr unsigned long kSwapWaitMs = 8000;

}  // namespace

const char* const kLeftoverArchive = "zvinstnew.zip";

wxString DownloadedProgramFile(const wxString& executableExtension) {
    return wxT("zvinstnew.") + executableExtension;
}

wxString InstalledProgramFile(const wxString& executableExtension) {
    return wxT("zvsetup.") + executableExtension;
}

void RemoveLeftovers(const wxString& executableExtension) {
    ZVFiles::RemoveIfPresent(DownloadedProgramFile(executableExtension));
    ZVFiles::RemoveIfPresent(kLeftoverArchive);
}

bool IsDownloadedProgram(const wxString& programPath, const wxString& executableExtension) {
    return programPath.Contains(DownloadedProgramFile(executableExtension));
}

void CompleteSwap(const wxString& programPath, const wxString& executableExtension) {
    ZVPacing::Pause(kSwapWaitMs);
    const wxString installed = InstalledProgramFile(executableExtension);
    {
        wxLogNull quiet;  // a failed copy is not reported: the installed program still starts
        wxCopyFile(programPath, installed, true);
    }
    ZVProcess::StartProgram(installed);
    ZVProcess::EndProcess(0);
}

}  // namespace ZVProgramSwap
