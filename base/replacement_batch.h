// Several files replaced together, each still whole or old at every moment: every file's data
// reaches the disk in one round, the moves follow in the order the files were added, and each
// directory that took a move is flushed once. One flush per file and one per move would each
// wait on the disk; a game's dozen modules and kept files would wait a dozen times over.
#pragma once

#include <memory>
#include <vector>

#include "base/file_replacement.h"

class ZVReplacementBatch {
public:
    ZVReplacementBatch() = default;
    // What was never moved is discarded; the directories of what was moved are flushed (a caller
    // that must know they reached the disk calls SyncDirectories first).
    ~ZVReplacementBatch();
    ZVReplacementBatch(const ZVReplacementBatch&) = delete;
    ZVReplacementBatch& operator=(const ZVReplacementBatch&) = delete;

    // Takes a replacement its writer has finished (opened and written, not committed; a
    // directory held open it was given must outlive the batch). False, with it discarded, when
    // it cannot be handed to the system.
    bool Add(std::unique_ptr<ZVFileReplacement> written);

    // Puts the data of every pending file on disk, then moves them over their targets in the
    // order added. Stops at the first that cannot be flushed or moved, drops it and returns its
    // place in the order of Add (0 for the first); the rest stay pending for another call or
    // Discard. -1 when all are moved.
    long MoveAll();
    // The file at a place MoveAll returned, to ask why it failed (ZVFileReplacement::Swapped).
    const ZVFileReplacement& At(long place) const { return *m_pending[static_cast<size_t>(place)]; }
    // Drops every pending file; the targets stay as they were.
    void Discard();
    // Flushes each directory a file was moved into since the last call: the first the disk did
    // not confirm (ZVDirectoryHandle::Sync), or null.
    const ZVDirectoryHandle* SyncDirectories();

private:
    std::vector<std::unique_ptr<ZVFileReplacement>> m_pending;
    size_t m_next = 0;     // the first not yet moved
    size_t m_flushed = 0;  // the first whose data is not yet on disk
    std::vector<const ZVDirectoryHandle*> m_touched;
};
