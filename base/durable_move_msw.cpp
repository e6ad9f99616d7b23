#include <io.h>
#include <windows.h>

#include "base/durable_move.h"

namespace ZVDurable {

bool FlushToDisk(int fileDescriptor) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileDescriptor));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// The flush is one call that waits: there is nothing to start ahead of it.
bool StartFlush(int) { return true; }

bool MoveOver(const wxString& from, const wxString& to) {
    // Fails, leaving the target as it is, while another process holds the target open without
    // sharing delete (a game with the module loaded).
    return MoveFileExW(from.wc_str(), to.wc_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace ZVDurable
