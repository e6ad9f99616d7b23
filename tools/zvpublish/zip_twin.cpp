#include "tools/zvpublish/zip_twin.h"

#include <wx/datetime.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "base/file_replacement.h"

namespace ZVPublish {
namespace {
const char* const kCannotZip = "cannot write the archive \"%s\"";
const char* const kCannotRead = "cannot read \"%s\"";

// The archive is written as every published file is: beside its place, moved there once whole.
// Seekable, so the archive writer fills in each entry's header as before and the bytes stay the
// same from one run to the next.
class ReplacementStream : public wxOutputStream {
public:
    explicit ReplacementStream(ZVFileReplacement& file) : m_file(file) {}
    bool IsSeekable() const override { return true; }
    wxFileOffset GetLength() const override { return m_file.Size(); }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override {
        if (m_file.Write(buffer, size)) return size;
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override {
        const wxFileOffset target = mode == wxFromStart     ? offset
                                    : mode == wxFromCurrent ? m_file.Tell() + offset
                                                            : m_file.Size() + offset;
        return m_file.Seek(target) ? target : wxInvalidOffset;
    }
    wxFileOffset OnSysTell() const override { return m_file.Tell(); }

private:
    ZVFileReplacement& m_file;
};

}  // namespace

bool WriteSingleEntryZip(const wxString& file, const wxString& entryName, const wxString& zip,
                         wxString& error) {
    wxFileInputStream in(file);
    if (!in.IsOk()) {
        error = wxString::Format(kCannotRead, file);
        return false;
    }
    ZVFileReplacement replacement(zip);
    if (!replacement.Open()) {
        error = wxString::Format(kCannotZip, zip);
        return false;
    }
    bool ok;
    {
        ReplacementStream out(replacement);
        wxZipOutputStream archive(out, 9);
        // A fixed time keeps the tree the same from one run to the next.
        ok = archive.PutNextEntry(entryName, wxDateTime(1, wxDateTime::Jan, 2008)) &&
             archive.Write(in).IsOk() && in.GetLastError() == wxSTREAM_EOF && archive.Close();
    }
    if (!ok || !replacement.Commit()) {
        error = wxString::Format(kCannotZip, zip);
        return false;
    }
    return true;
}

}  // namespace ZVPublish
