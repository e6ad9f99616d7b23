#include "base/replacement_batch.h"

#include <algorithm>

#include "base/directory_handle.h"

ZVReplacementBatch::~ZVReplacementBatch() {
    Discard();
    SyncDirectories();
}

bool ZVReplacementBatch::Add(std::unique_ptr<ZVFileReplacement> written) {
    if (!written || !written->Seal()) return false;
    m_pending.push_back(std::move(written));
    return true;
}

long ZVReplacementBatch::MoveAll() {
    // Every write-back is under way before the first wait (Add started it): the file system then
    // puts the files on disk together rather than one after another.
    for (; m_flushed < m_pending.size(); ++m_flushed) {
        if (!m_pending[m_flushed]->FlushData()) break;
    }
    for (; m_next < m_pending.size(); ++m_next) {
        ZVFileReplacement& file = *m_pending[m_next];
        // A file that failed either step has discarded itself.
        if (m_next >= m_flushed || !file.MoveUnsynced()) {
            const long failed = static_cast<long>(m_next++);
            m_flushed = std::max(m_flushed, m_next);
            return failed;
        }
        const ZVDirectoryHandle* directory = &file.Directory();
        if (std::find(m_touched.begin(), m_touched.end(), directory) == m_touched.end())
            m_touched.push_back(directory);
    }
    return -1;
}

void ZVReplacementBatch::Discard() {
    for (; m_next < m_pending.size(); ++m_next) m_pending[m_next]->Discard();
    m_flushed = m_next;
}

const ZVDirectoryHandle* ZVReplacementBatch::SyncDirectories() {
    const ZVDirectoryHandle* failed = nullptr;
    for (const ZVDirectoryHandle* directory : m_touched) {
        if (!directory->Sync() && !failed) failed = directory;
    }
    m_touched.clear();
    return failed;
}
