// Unpacks a zipped download: its first entry replaces the destination, only once it was read and
// written whole (its length and checksum are checked); any failure leaves the destination as it
// was.
#pragma once

#include <wx/string.h>

#include "base/file_replacement.h"

namespace ZVDownloadStore {

// Returns ZV_OK; ZV_ARCHIVE_UNREADABLE when the archive is no readable zip, has no entry, its
// first entry has no name or does not read whole; ZV_TOO_LARGE when the entry holds more than
// maxBytes; ZV_CANNOT_WRITE when the destination cannot be written; ZV_NOT_ON_DISK when it was
// replaced but the disk did not confirm it.
int Unzip(const wxString& archive, const wxString& destination, long long maxBytes,
          ZVDurability durability = ZVDurability::Durable);

}  // namespace ZVDownloadStore
