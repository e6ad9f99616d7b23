// The result of a file the engine replaced whose commit failed. Content in place that the disk did
// not confirm sends the user to the disk, where a write that never happened sends them to the
// folder's permissions and free space.
#pragma once

#include "base/file_replacement.h"
#include "updater/result_codes.h"

inline int ZVCommitFailure(const ZVFileReplacement& out) {
    return out.NotOnDisk() ? ZV_NOT_ON_DISK : ZV_CANNOT_WRITE;
}
