#include "base/file_replacement.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <cstring>

#include "base/durable_move.h"

namespace {

// Small writes (a download's blocks, a decoder's output) are gathered into one system call.
constexpr size_t kBufferSize = 256 * 1024;
// Enough names for every writer of one target, and a few killed runs' leftovers.
constexpr int kMaxTemporaryNames = 1000;

ZVCommitHook g_commitHook = nullptr;

}  // namespace

void ZVSetCommitHook(ZVCommitHook hook) { g_commitHook = hook; }

ZVFileReplacement::ZVFileReplacement(const wxString& target) : m_target(target) {}

ZVFileReplacement::~ZVFileReplacement() { Discard(); }

bool ZVFileReplacement::Open() {
    Discard();
    m_failed = false;
    m_position = m_size = 0;
    // Beside the target, so that the move stays on one file system and replaces it at once.
    // Created exclusively: two writers of one target never share a temporary file.
    for (int attempt = 0; attempt < kMaxTemporaryNames && m_temporary.empty(); ++attempt) {
        const wxString name = m_target + wxString::Format(wxT(".zvnew%d"), attempt);
        if (wxFileExists(name)) continue;
        if (m_file.Create(name, false, wxS_DEFAULT)) {
            m_temporary = name;
        } else if (!wxFileExists(name)) {
            return false;  // the directory refuses new files
        }
    }
    if (m_temporary.empty()) return false;
    if (!ZVDurable::CopyPermissions(m_target, m_file.fd())) {
        Discard();
        return false;
    }
    m_buffer.reserve(kBufferSize);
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
    const bool durable = FlushBuffer() && ZVDurable::FlushToDisk(m_file.fd()) && m_file.Close();
    if (g_commitHook) g_commitHook();
    if (!durable || !ZVDurable::MoveOver(m_temporary, m_target)) {
        Discard();
        return false;
    }
    m_temporary.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return true;
}

void ZVFileReplacement::Discard() {
    if (m_file.IsOpened()) m_file.Close();
    if (!m_temporary.empty()) wxRemoveFile(m_temporary);
    m_temporary.clear();
    m_buffer.clear();
}

bool ZVReplaceFileWith(const wxString& target, const void* data, size_t size) {
    ZVFileReplacement out(target);
    return out.Open() && out.Write(data, size) && out.Commit();
}

bool ZVReplaceFileWithCopy(const wxString& source, const wxString& target) {
    wxFFile in(source, wxT("rb"));
    if (!in.IsOpened()) return false;
    ZVFileReplacement out(target);
    if (!out.Open()) return false;
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const size_t got = in.Read(buffer.data(), buffer.size());
        if (got > 0 && !out.Write(buffer.data(), got)) return false;
        if (got < buffer.size()) break;
    }
    return !in.Error() && out.Commit();
}

void ZVRemoveFileIfPresent(const wxString& file) {
    if (!wxFileExists(file)) return;
    wxRemoveFile(file);
}
