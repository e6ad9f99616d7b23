#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/directory_handle.h"
#include "base/durable_move.h"

namespace {

// The directory entry of a rename lives in the directory: it reaches the disk with the
// directory's own sync.
bool SyncDirectoryOf(const wxString& file) {
    ZVDirectoryHandle directory;
    wxString name;
    return directory.OpenFolderOf(file, name) && directory.Sync();
}

}  // namespace

namespace ZVDurable {

bool FlushToDisk(int fileDescriptor) { return fsync(fileDescriptor) == 0; }

bool StartFlush(int fileDescriptor) {
#if defined(__linux__)
    // Only started: the batch waits for each file once all are under way (FlushToDisk).
    return sync_file_range(fileDescriptor, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
#else
    (void)fileDescriptor;
    return true;
#endif
}

bool MoveOver(const wxString& from, const wxString& to) {
    return std::rename(from.fn_str(), to.fn_str()) == 0 && SyncDirectoryOf(to);
}

}  // namespace ZVDurable
