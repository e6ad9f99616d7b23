// The messages of module installation: the status lines the progress callback shows and the error
// texts the callers show after "Unhandled Error: ". Users and support staff match these texts, so
// they are kept here, byte for byte, and nowhere else.
#pragma once

#include <wx/string.h>

namespace ZVInstallText {

// Status lines.
wxString ClientUpdating(const wxString& abbreviation);
wxString AgentUpdating(const wxString& abbreviation);
wxString ServerUpdating(const wxString& abbreviation);

// Error texts of MakeModuleDirectories (108 to 111); path is the game path with its separator.
wxString GamePathMissing(const wxString& path);
extern const char* const kZvDirFailed;
extern const char* const kHtmDirFailed;
extern const char* const kLibraryDirFailed;

// A link, a directory, a device or a FIFO where a module, a kept file or one of the module
// directories must be (142).
wxString NotPlainFile(const wxString& path);
// Once moved into place, the name held a file other than the one written (142).
wxString SwappedFile(const wxString& path);
// "ERROR: Could not convert zvsetup.htm to <target>" + "." (client, agent) or
// " during HTM conversion." (server).
wxString ConvertFailed(const wxString& target, bool server);
// "ERROR: Could not copy <source> to <target> during HTM conversion."; the copy to zvcl has two
// spaces after the colon.
wxString CopyFailed(const wxString& source, const wxString& target, bool twoSpaces = false);
wxString NoLongerSupported(const wxString& abbreviation);

}  // namespace ZVInstallText
