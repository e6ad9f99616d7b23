// Puts a finished download in its place: the first entry of a zipped download, or the file as it
// came. The destination is replaced only when its new content was written whole, by renaming a
// temporary file beside it over it (which keeps its permissions); any failure leaves it as it was.
#pragma once

#include <wx/string.h>

namespace ZVDownloadStore {

// Returns ZV_OK; ZV_ARCHIVE_UNREADABLE when a zipped download is no readable archive, has no
// entry, its first entry has no name or does not read whole (length and checksum are checked);
// ZV_CANNOT_WRITE when the destination cannot be written.
int Store(const wxString& downloaded, bool zipped, const wxString& destination);

}  // namespace ZVDownloadStore
