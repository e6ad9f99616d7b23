#include "base/file_replacement.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <set>

#include "base/directory_handle.h"
#include "base/durable_move.h"

namespace {

// Small writes (a download's blocks, a decoder's output) are gathered into one system call.
constexpr size_t kBufferSize = 256 * 1024;
// Enough names for every writer of one target, and a few killed runs' leftovers.
constexpr int kMaxTemporaryNames = 1000;

const wxChar kTemporaryMark[] = wxT(".zvnew");

// The temporary files of this process's replacements still being written: a sweep for leftovers
// must not take one from under its writer.
std::set<wxString>& LiveTemporaries() {
    static std::set<wxString> live;
    return live;
}

// How LiveTemporaries names a file inside a directory, whichever path the directory was opened by.
wxString LiveName(const ZVDirectoryHandle& directory, const wxString& name) {
    wxFileName path(directory.PathOf(name));
    path.MakeAbsolute();
    return path.GetFullPath();
}

// True for "<stem>.zvnew<digits>" when stem is given, for any "<name>.zvnew<digits>" otherwise.
bool IsTemporaryName(const wxString& name, const wxString& stem) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == wxString::npos || mark == 0) return false;
    if (!stem.empty() && name.substr(0, mark) != stem) return false;
    const wxString number = name.substr(mark + wxStrlen(kTemporaryMark));
    if (number.empty()) return false;
    for (const wxUniChar c : number) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Removes the temporaries in the directory that killed runs left; stem as IsTemporaryName takes it.
// One that cannot go (held open on Windows, a folder that refuses) stays quietly.
void RemoveTemporaries(const ZVDirectoryHandle& directory, const wxString& stem) {
    const std::set<wxString>& live = LiveTemporaries();
    const wxString prefix = stem.empty() ? wxString() : stem + kTemporaryMark;
    for (const wxString& name : directory.FileNames(prefix)) {
        if (IsTemporaryName(name, stem) && live.count(LiveName(directory, name)) == 0)
            directory.Remove(name);
    }
}

#ifdef ZV_TEST_SEAMS
// Tests stop a process here, between two files.
void BeforeCommit() {
    if (const ZVCommitHook hook = ZVFileCommit::TestOverride()) hook();
}
#else
void BeforeCommit() {}
#endif  // ZV_TEST_SEAMS

}  // namespace

#ifdef ZV_TEST_SEAMS
ZVCommitHook& ZVFileCommit::TestOverride() {
    static ZVCommitHook hook = nullptr;
    return hook;
}
#endif  // ZV_TEST_SEAMS

ZVFileReplacement::ZVFileReplacement(const wxString& target, ZVDurability durability)
    : m_target(target),
      m_ownDirectory(std::make_unique<ZVDirectoryHandle>()),
      m_directory(m_ownDirectory.get()),
      m_durability(durability) {}

ZVFileReplacement::ZVFileReplacement(const ZVDirectoryHandle& directory, const wxString& name)
    : m_target(directory.PathOf(name)), m_directory(&directory), m_name(name) {}

ZVFileReplacement::~ZVFileReplacement() { Discard(); }

bool ZVFileReplacement::Open() {
    Discard();
    m_failed = m_notOnDisk = m_swapped = false;
    m_position = m_size = 0;
    if (m_ownDirectory && !m_ownDirectory->OpenFolderOf(m_target, m_name)) return false;
    if (!CreateTemporary()) return false;
    if (!m_directory->CopyPermissions(m_name, m_file.fd())) {
        Discard();
        return false;
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

bool ZVFileReplacement::CreateTemporary() {
    // Beside the target, so that the move stays on one file system and replaces it at once.
    // Created exclusively: two writers of one target never share a temporary file.
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        const wxString name = m_name + kTemporaryMark + wxString::Format(wxT("%d"), attempt);
        const int fd = m_directory->CreateNew(name);
        if (fd >= 0) {
            m_file.Attach(fd);
            m_written = ZVDirectoryHandle::FileNumberOf(m_file);
            m_temporary = name;
            LiveTemporaries().insert(LiveName(*m_directory, name));
            return true;
        }
        if (m_directory->Inspect(name) == ZVEntry::Missing) return false;  // no new files here
    }
    return false;
}

bool ZVFileReplacement::MoveIntoPlace() {
    if (!m_directory->MoveOver(m_temporary, m_name)) {
        Discard();
        return false;
    }
    LiveTemporaries().erase(LiveName(*m_directory, m_temporary));
    m_temporary.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    // Whoever can write the folder could have put a file of theirs in the temporary's place or
    // the target's on the way: what stands there now must not be taken for what was written.
    if (m_written.empty() || m_directory->FileNumberAt(m_name) != m_written) {
        m_directory->Remove(m_name);
        m_swapped = true;
        return false;
    }
    // The target is whole now; what killed runs left beside it is of no use to anyone.
    RemoveTemporaries(*m_directory, m_name);
    return true;
}

bool ZVFileReplacement::FlushBuffer() {
    if (m_buffer.empty()) return !m_failed;
    if (m_file.Write(m_buffer.data(), m_buffer.size()) != m_buffer.size()) m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

bool ZVFileReplacement::Write(const void* data, size_t size) {
    if (m_failed || !m_file.IsOpened()) return false;
    if (m_buffer.size() + size > kBufferSize && !FlushBuffer()) return false;
    if (size >= kBufferSize) {
        if (m_file.Write(data, size) != size) m_failed = true;
    } else {
        const char* bytes = static_cast<const char*>(data);
        m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    }
    m_position += static_cast<wxFileOffset>(size);
    if (m_position > m_size) m_size = m_position;
    return !m_failed;
}

bool ZVFileReplacement::Seek(wxFileOffset offset) {
    if (m_failed || !m_file.IsOpened() || !FlushBuffer()) return false;
    if (offset < 0 || m_file.Seek(offset) == wxInvalidOffset) return false;
    m_position = offset;
    return true;
}

wxFileOffset ZVFileReplacement::Tell() const { return m_position; }

bool ZVFileReplacement::Commit() {
    if (m_temporary.empty()) return false;
    const bool durable = m_durability == ZVDurability::Durable;
    const bool written =
        FlushBuffer() && (!durable || ZVDurable::FlushToDisk(m_file.fd())) && m_file.Close();
    BeforeCommit();
    if (!written) {
        Discard();
        return false;
    }
    if (!MoveIntoPlace()) return false;
    m_notOnDisk = durable && !m_directory->Sync();
    return !m_notOnDisk;
}

bool ZVFileReplacement::Seal() {
    if (m_temporary.empty() || !FlushBuffer() || !ZVDurable::StartFlush(m_file.fd())) {
        Discard();
        return false;
    }
    // A batch holds many sealed files at once: their buffers would only add up.
    m_buffer.shrink_to_fit();
    return true;
}

bool ZVFileReplacement::FlushData() {
    if (m_temporary.empty() || !FlushBuffer() || !ZVDurable::FlushToDisk(m_file.fd()) ||
        !m_file.Close()) {
        Discard();
        return false;
    }
    return true;
}

bool ZVFileReplacement::MoveUnsynced() {
    if (m_temporary.empty() || m_file.IsOpened()) {
        Discard();
        return false;
    }
    BeforeCommit();
    return MoveIntoPlace();
}

void ZVFileReplacement::Discard() {
    if (m_file.IsOpened()) m_file.Close();
    if (!m_temporary.empty()) {
        m_directory->Remove(m_temporary);
        LiveTemporaries().erase(LiveName(*m_directory, m_temporary));
    }
    m_temporary.clear();
    m_buffer.clear();
}

bool ZVReplaceFileWith(const wxString& target, const void* data, size_t size) {
    ZVFileReplacement out(target);
    return out.Open() && out.Write(data, size) && out.Commit();
}

bool ZVWriteCopy(const wxString& source, ZVFileReplacement& out) {
    wxFile in;
    if (!wxFileExists(source) || !in.Open(source, wxFile::read) || !out.Open()) return false;
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const ssize_t got = in.Read(buffer.data(), buffer.size());
        if (got == wxInvalidOffset) return false;
        if (got == 0) return true;
        if (!out.Write(buffer.data(), static_cast<size_t>(got))) return false;
    }
}

bool ZVReplaceFileWithCopy(const wxString& source, const wxString& target) {
    ZVFileReplacement out(target);
    return ZVWriteCopy(source, out) && out.Commit();
}

void ZVRemoveLeftoverTemporaries(const wxString& directory) {
    ZVDirectoryHandle folder;
    if (folder.OpenPath(directory, false)) RemoveTemporaries(folder, wxString());
}

void ZVRemoveFileIfPresent(const wxString& file) {
    if (!wxFileExists(file)) return;
    wxRemoveFile(file);
}
