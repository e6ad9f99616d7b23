/*
 * Replaces a file with a copy of another. The copy is written to a sibling ending in ".zvnew" and
 * renamed over the target, so the target is touched only by that final rename. A failed copy or
 * rename deletes the sibling. A second helper deletes a file if it exists, and both silence wx log
 * messages while they run.
 */
#include "updater/file_replace.h"

#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace {

bool CopyInto(const wxString& source, const wxString& destination) {
    wxFFile in(source, wxT("rb"));
    if (!in.IsOpened()) return false;
    wxFFile out(destination, wxT("wb"));
    if (!out.IsOpened()) return false;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const size_t got = in.Read(buffer.data(), buffer.size());
        if (got > 0 && out.Write(buffer.data(), got) != got) return false;
        // A short read ends the loop, both at end of file and on a read error; in.Error() below
        // tells the two apart, so a failed read is not reported as a good copy.
        if (got < buffer.size()) break;
    }
    return !in.Error() && out.Flush() && out.Close();
}

}  // namespace

namespace ZVFiles {

bool ReplaceWithCopy(const wxString& source, const wxString& target) {
    wxLogNull quiet;
    if (!wxFileExists(source)) return false;
    // Beside the target, so that the rename stays on one file system and replaces it at once.
    const wxString temporary = target + wxT(".zvnew");
    if (CopyInto(source, temporary) && wxRenameFile(temporary, target, true)) return true;
    if (wxFileExists(temporary)) wxRemoveFile(temporary);
    return false;
}

void RemoveIfPresent(const wxString& file) {
    if (!wxFileExists(file)) return;
    wxLogNull quiet;
    wxRemoveFile(file);
}

}  // namespace ZVFiles
