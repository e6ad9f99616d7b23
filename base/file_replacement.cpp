#include "base/file_replacement.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>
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

wxString AbsolutePath(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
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
void RemoveTemporaries(const wxString& directory, const wxString& stem) {
    // A leftover that cannot go (held open on Windows, a folder that refuses) stays quietly.
    const wxLogNull quiet;
    wxDir dir(directory.empty() ? wxString(wxT(".")) : directory);
    if (!dir.IsOpened()) return;
    const wxString pattern = (stem.empty() ? wxString(wxT("*")) : stem) + kTemporaryMark + wxT("*");
    wxArrayString doomed;
    wxString name;
    for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        if (IsTemporaryName(name, stem)) doomed.Add(name);
    }
    const std::set<wxString>& live = LiveTemporaries();
    for (const wxString& leftover : doomed) {
        const wxString path = AbsolutePath(wxFileName(dir.GetName(), leftover).GetFullPath());
        if (live.count(path) == 0) wxRemoveFile(path);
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
    : m_target(target), m_durability(durability) {}

ZVFileReplacement::ZVFileReplacement(const ZVDirectoryHandle& directory, const wxString& name)
    : m_target(directory.PathOf(name)), m_directory(&directory), m_name(name) {}

ZVFileReplacement::~ZVFileReplacement() { Discard(); }

bool ZVFileReplacement::Open() {
    Discard();
    m_failed = m_swapped = false;
    m_position = m_size = 0;
    if (!CreateTemporary()) return false;
    const bool permissions = m_directory ? m_directory->CopyPermissions(m_name, m_file.fd())
                                         : ZVDurable::CopyPermissions(m_target, m_file.fd());
    if (!permissions) {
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
        const wxString suffix = wxString::Format(wxT(".zvnew%d"), attempt);
        if (m_directory) {
            const int fd = m_directory->CreateNew(m_name + suffix);
            if (fd >= 0) {
                m_file.Attach(fd);
            } else if (m_directory->Inspect(m_name + suffix) == ZVEntry::Missing) {
                return false;  // the directory refuses new files
            }
        } else {
            const wxString name = m_target + suffix;
            if (wxFileExists(name)) continue;
            if (!m_file.Create(name, false, wxS_DEFAULT) && !wxFileExists(name)) return false;
        }
        if (m_file.IsOpened()) {
            m_written = ZVDirectoryHandle::FileNumberOf(m_file);
            m_temporary = m_target + suffix;
            LiveTemporaries().insert(AbsolutePath(m_temporary));
            return true;
        }
    }
    return false;
}

bool ZVFileReplacement::MoveIntoPlace(bool flushed) {
    if (!m_directory) {
        return flushed ? ZVDurable::MoveOver(m_temporary, m_target)
                       : ZVDurable::MoveOverUnflushed(m_temporary, m_target);
    }
    const wxString temporary = wxFileName(m_temporary).GetFullName();
    return flushed ? m_directory->MoveOver(temporary, m_name)
                   : m_directory->MoveOverUnsynced(temporary, m_name);
}

bool ZVFileReplacement::NamesWritten() const {
    if (m_directory) return !m_written.empty() && m_directory->FileNumberAt(m_name) == m_written;
    const wxFileName target(m_target);
    ZVDirectoryHandle directory;
    return !m_written.empty() && directory.OpenPath(target.GetPath(), false) &&
           directory.FileNumberAt(target.GetFullName()) == m_written;
}

// What stands at the target is not what was written: it must not be taken for it.
void ZVFileReplacement::RemoveSwapped() {
    if (m_directory) {
        m_directory->Remove(m_name);
    } else {
        const wxFileName target(m_target);
        ZVDirectoryHandle directory;
        if (directory.OpenPath(target.GetPath(), false)) directory.Remove(target.GetFullName());
    }
    LiveTemporaries().erase(AbsolutePath(m_temporary));
    m_temporary.clear();
    m_swapped = true;
    Discard();
}

void ZVFileReplacement::RemoveTemporary() {
    if (m_directory) {
        m_directory->Remove(wxFileName(m_temporary).GetFullName());
    } else {
        wxRemoveFile(m_temporary);
    }
}

void ZVFileReplacement::RemoveLeftovers() {
    if (!m_directory) {
        const wxFileName target(m_target);
        RemoveTemporaries(target.GetPath(), target.GetFullName());
        return;
    }
    const std::set<wxString>& live = LiveTemporaries();
    for (const wxString& name : m_directory->FileNames(m_name + kTemporaryMark)) {
        if (IsTemporaryName(name, m_name) &&
            live.count(AbsolutePath(m_directory->PathOf(name))) == 0)
            m_directory->Remove(name);
    }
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
    if (!written || !MoveIntoPlace(durable)) {
        Discard();
        return false;
    }
    if (!NamesWritten()) {
        RemoveSwapped();
        return false;
    }
    Moved();
    return true;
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
    if (!MoveIntoPlace(false)) {
        Discard();
        return false;
    }
    if (!NamesWritten()) {
        RemoveSwapped();
        return false;
    }
    Moved();
    return true;
}

void ZVFileReplacement::Moved() {
    LiveTemporaries().erase(AbsolutePath(m_temporary));
    m_temporary.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    // The target is whole now; what killed runs left beside it is of no use to anyone.
    RemoveLeftovers();
}

void ZVFileReplacement::Discard() {
    if (m_file.IsOpened()) m_file.Close();
    if (!m_temporary.empty()) {
        RemoveTemporary();
        LiveTemporaries().erase(AbsolutePath(m_temporary));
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

bool ZVReplaceFileWithCopy(const wxString& source, const ZVDirectoryHandle& directory,
                           const wxString& name) {
    ZVFileReplacement out(directory, name);
    return ZVWriteCopy(source, out) && out.Commit();
}

void ZVRemoveLeftoverTemporaries(const wxString& directory) {
    RemoveTemporaries(directory, wxString());
}

void ZVRemoveFileIfPresent(const wxString& file) {
    if (!wxFileExists(file)) return;
    wxRemoveFile(file);
}
