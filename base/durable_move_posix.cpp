#include <fcntl.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cstdio>

#include "base/durable_move.h"

namespace {

// The directory entry of a rename lives in the directory: it reaches the disk with the
// directory's own sync. File systems that cannot sync a directory have nothing more to do.
void SyncDirectoryOf(const wxString& file) {
    wxString directory = wxFileName(file).GetPath();
    if (directory.empty()) directory = wxT(".");
    const int fd = open(directory.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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
    if (!MoveOverUnflushed(from, to)) return false;
    SyncDirectoryOf(to);
    return true;
}

bool MoveOverUnflushed(const wxString& from, const wxString& to) {
    return std::rename(from.fn_str(), to.fn_str()) == 0;
}

}  // namespace ZVDurable
