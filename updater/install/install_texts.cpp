/*
 * Builds the installation messages by joining fixed English fragments with the names passed in.
 * Nothing is formatted or translated, so each text comes out exactly as written here.
 */
#include "updater/install/install_texts.h"

#include "gamedata/data_files.h"

namespace {

// The kind's lead-in comes first and the abbreviation follows in double quotes: "The client for "
// and XY give The client for "XY" is updating.
wxString Updating(const char* kind, const wxString& abbreviation) {
    return wxString(kind) + wxT("\"") + abbreviation + wxT("\" is updating");
}

}  // namespace

namespace ZVInstallText {

wxString ClientUpdating(const wxString& abbreviation) {
    return Updating("The client for ", abbreviation);
}
wxString AgentUpdating(const wxString& abbreviation) {
    return Updating("The agent for ", abbreviation);
}
wxString ServerUpdating(const wxString& abbreviation) {
    return Updating("The server for ", abbreviation);
}

wxString GamePathMissing(const wxString& path) {
    return wxT("ERROR:  The game path specified (\"") + path +
           wxT("\")does not exist.  Please chose a valid game path.");
}
// These fixed texts carry no path, unlike the game-path text above, and each keeps its own spacing
// between sentences.
const char* const kZvDirFailed =
    "ERROR:  An attempt to make the \"zv\" sub-directory within the game path failed.  Please "
    "make sure you have read and write access to this path.";
const char* const kHtmDirFailed =
    "ERROR:  An attempt to make the \"htm\" sub-directory within the zv path failed.   Please "
    "make sure you have read and write access to this path.";
const char* const kLibraryDirFailed =
    "ERROR:  An attempt to make the library sub-directory within the zv path failed.  Please "
    "make sure you have read and write access to this path.";

wxString NotPlainFile(const wxString& path) {
    return wxT("ERROR:  The path \"") + path +
           wxT("\" is a link or not a plain file, so ZVSetup will not use it.  Please remove it "
               "and try again.");
}

wxString SwappedFile(const wxString& path) {
    return wxT("ERROR:  Another file took the place of \"") + path +
           wxT("\" as ZVSetup wrote it, so ZVSetup removed it.  Please check who can write to "
               "that folder and try again.");
}

// The source named is always ZVDataFile::kWorkHtm; only the target and the closing words vary.
wxString ConvertFailed(const wxString& target, bool server) {
    return wxT("ERROR: Could not convert ") + wxString(ZVDataFile::kWorkHtm) + wxT(" to ") +
           target + (server ? wxT(" during HTM conversion.") : wxT("."));
}

// The flag changes only the spacing after "ERROR:"; source and target are inserted unchanged.
wxString CopyFailed(const wxString& source, const wxString& target, bool twoSpaces) {
    return (twoSpaces ? wxT("ERROR:  Could not copy ") : wxT("ERROR: Could not copy ")) + source +
           wxT(" to ") + target + wxT(" during HTM conversion.");
}

wxString NoLongerSupported(const wxString& abbreviation) {
    return wxT("ERROR: The game \"") + abbreviation +
           wxT("\" is no longer supported.  Please remove it from the list of games.");
}

}  // namespace ZVInstallText
