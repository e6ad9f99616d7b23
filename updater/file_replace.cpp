#include "updater/file_replace.h"

#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/file.h>

namespace ZVFiles {

bool ReplaceWithCopy(const wxString& source, const wxString& target) {
    wxLogNull quiet;
    wxFFile in(source, wxT("rb"));
    if (!in.IsOpened()) return false;
    // The temporary file sits beside the target and takes its permissions; Commit renames it over.
    wxTempFile out(target);
    if (!out.IsOpened()) return false;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const size_t got = in.Read(buffer.data(), buffer.size());
        if (got > 0 && !out.Write(buffer.data(), got)) {
            out.Discard();
            return false;
        }
        if (got < buffer.size()) break;
    }
    if (in.Error()) {
        out.Discard();
        return false;
    }
    return out.Commit();
}

void RemoveIfPresent(const wxString& file) {
    if (!wxFileExists(file)) return;
    wxLogNull quiet;
    wxRemoveFile(file);
}

}  // namespace ZVFiles
