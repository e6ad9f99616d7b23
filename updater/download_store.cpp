#include "updater/download_store.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <vector>

#include "updater/result_codes.h"

namespace {

// Copies the stream to the destination. readFailure is the result when the stream breaks off.
int CopyInto(wxInputStream& in, const wxString& destination, int readFailure) {
    wxTempFile out;
    if (!out.Open(destination)) return ZV_CANNOT_WRITE;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        in.Read(buffer.data(), buffer.size());
        const size_t got = in.LastRead();
        if (got > 0 && !out.Write(buffer.data(), got)) return ZV_CANNOT_WRITE;
        if (in.Eof()) break;
        if (!in.IsOk() || got == 0) return readFailure;
    }
    if (out.Commit()) return ZV_OK;
    // A failed commit has closed the temporary file, and a closed one is not removed on its own.
    out.Discard();
    return ZV_CANNOT_WRITE;
}

int Unzip(const wxString& archive, const wxString& destination) {
    wxFFileInputStream file(archive);
    if (!file.IsOk()) return ZV_ARCHIVE_UNREADABLE;
    wxZipInputStream zip(file);
    if (!zip.IsOk()) return ZV_ARCHIVE_UNREADABLE;
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    if (!entry || entry->GetName().empty()) return ZV_ARCHIVE_UNREADABLE;
    // The zip stream checks the entry's length and checksum when it reaches the entry's end and
    // reports a mismatch as a read error, so a damaged entry never replaces the destination.
    return CopyInto(zip, destination, ZV_ARCHIVE_UNREADABLE);
}

}  // namespace

namespace ZVDownloadStore {

int Store(const wxString& downloaded, bool zipped, const wxString& destination) {
    // Failures are told by the result; nothing here may open a log window over the progress.
    wxLogNull quiet;
    if (zipped) return Unzip(downloaded, destination);
    wxFFileInputStream file(downloaded);
    if (!file.IsOk()) return ZV_CANNOT_WRITE;
    return CopyInto(file, destination, ZV_CANNOT_WRITE);
}

}  // namespace ZVDownloadStore
