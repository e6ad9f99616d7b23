#include "updater/transport/download_store.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <vector>

#include "base/file_replacement.h"
#include "updater/result_codes.h"
#include "updater/transport/commit_result.h"

namespace ZVDownloadStore {

int Unzip(const wxString& archive, const wxString& destination, long long maxBytes,
          ZVDurability durability) {
    wxFFileInputStream file(archive);
    if (!file.IsOk()) return ZV_ARCHIVE_UNREADABLE;
    wxZipInputStream zip(file);
    if (!zip.IsOk()) return ZV_ARCHIVE_UNREADABLE;
    std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
    if (!entry || entry->GetName().empty()) return ZV_ARCHIVE_UNREADABLE;
    // The announced size is checked first; the count below holds when the header lies.
    if (entry->GetSize() > maxBytes) return ZV_TOO_LARGE;

    ZVFileReplacement out(destination, durability);
    if (!out.Open()) return ZV_CANNOT_WRITE;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        zip.Read(buffer.data(), buffer.size());
        const size_t got = zip.LastRead();
        if (out.Size() + static_cast<wxFileOffset>(got) > maxBytes) return ZV_TOO_LARGE;
        if (got > 0 && !out.Write(buffer.data(), got)) return ZV_CANNOT_WRITE;
        if (zip.Eof()) break;
        // The zip stream checks the entry's length and checksum when it reaches the entry's end
        // and reports a mismatch as a read error, so a damaged entry never replaces the
        // destination.
        if (!zip.IsOk() || got == 0) return ZV_ARCHIVE_UNREADABLE;
    }
    return out.Commit() ? ZV_OK : ZVCommitFailure(out);
}

}  // namespace ZVDownloadStore
