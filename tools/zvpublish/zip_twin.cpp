#include "tools/zvpublish/zip_twin.h"

#include <wx/datetime.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace ZVPublish {
namespace {
const char* const kCannotZip = "cannot write the archive \"%s\"";
const char* const kCannotRead = "cannot read \"%s\"";
}  // namespace

bool WriteSingleEntryZip(const wxString& file, const wxString& entryName, const wxString& zip,
                         wxString& error) {
    wxFileInputStream in(file);
    if (!in.IsOk()) {
        error = wxString::Format(kCannotRead, file);
        return false;
    }
    wxTempFileOutputStream out(zip);
    if (!out.IsOk()) {
        error = wxString::Format(kCannotZip, zip);
        return false;
    }
    bool ok;
    {
        wxZipOutputStream archive(out, 9);
        // A fixed time keeps the tree the same from one run to the next.
        ok = archive.PutNextEntry(entryName, wxDateTime(1, wxDateTime::Jan, 2008)) &&
             archive.Write(in).IsOk() && in.GetLastError() == wxSTREAM_EOF && archive.Close();
    }
    if (!ok || !out.Commit()) {
        error = wxString::Format(kCannotZip, zip);
        return false;
    }
    return true;
}

}  // namespace ZVPublish
