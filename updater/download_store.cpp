#include "updater/download_store.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <vector>

#include "updater/result_codes.h"

namespace {

// A new file beside the destination that replaces it whole, by one rename, or not at all. The
// framework's own temporary-file class deletes the destination before its rename, which loses the
// file when the rename then fails.
class ZVReplacement {
public:
    explicit ZVReplacement(const wxString& destination) : m_destination(destination) {}
    ~ZVReplacement() {
        if (m_file.IsOpened()) m_file.Close();
        if (!m_temporary.empty()) wxRemoveFile(m_temporary);
    }

    bool Open() {
        // The destination's own permissions carry over; a new file gets the usual ones.
        wxStructStat info;
        const bool existed = wxStat(m_destination, &info) == 0;
        const int mode = existed ? static_cast<int>(info.st_mode & 0777) : wxS_DEFAULT;
        for (int attempt = 0; attempt < 100 && m_temporary.empty(); ++attempt) {
            const wxString name = m_destination + wxString::Format(wxT(".zvdl%d"), attempt);
            if (wxFileExists(name)) continue;
            if (m_file.Create(name, false, mode)) m_temporary = name;
        }
        if (m_temporary.empty()) return false;
        if (existed) wxFileName(m_temporary).SetPermissions(mode);
        return true;
    }
    bool Write(const char* data, size_t size) { return m_file.Write(data, size) == size; }
    bool Commit() {
        if (!m_file.Close() || !wxRenameFile(m_temporary, m_destination, true)) return false;
        m_temporary.clear();
        return true;
    }

private:
    wxString m_destination;
    wxString m_temporary;
    wxFile m_file;
};

// Copies the stream to the destination. readFailure is the result when the stream breaks off.
int CopyInto(wxInputStream& in, const wxString& destination, int readFailure) {
    ZVReplacement out(destination);
    if (!out.Open()) return ZV_CANNOT_WRITE;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        in.Read(buffer.data(), buffer.size());
        const size_t got = in.LastRead();
        if (got > 0 && !out.Write(buffer.data(), got)) return ZV_CANNOT_WRITE;
        if (in.Eof()) break;
        if (!in.IsOk() || got == 0) return readFailure;
    }
    return out.Commit() ? ZV_OK : ZV_CANNOT_WRITE;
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
