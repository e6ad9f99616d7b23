// MD5 (RFC 1321) of a file on disk, streamed in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/file.h>
#include <wx/string.h>

class ZVMd5 {
public:
    // 32 upper-case hexadecimal digits, or the empty text when the file cannot be digested
    // (missing, a directory, unreadable, empty, or the offset at or past its end).
    wxString FileDigest(const wxString& path);
    wxString FileDigest(const wxString& path, std::uint32_t offset);
    // FileDigest(path) and FileDigest(path, 1) from one read of the file: the pair the installed
    // modules are checked with.
    void FileDigests(const wxString& path, wxString& whole, wxString& fromSecondByte);
    // The same of a file already open, read from its start (closed: both empty).
    void FileDigests(wxFile& file, wxString& whole, wxString& fromSecondByte);
    // The digest of bytes in memory (none: empty), as FileDigest gives a file's.
    static wxString Digest(const void* data, size_t size);
};

// The same pair of digests of bytes that arrive in pieces (a module as it is decoded): of all of
// them, and of all but the first.
class ZVMd5Pair {
public:
    ZVMd5Pair();
    ~ZVMd5Pair();
    ZVMd5Pair(const ZVMd5Pair&) = delete;
    ZVMd5Pair& operator=(const ZVMd5Pair&) = delete;

    void Update(const void* data, size_t size);
    unsigned long long Size() const { return m_size; }
    // As FileDigests gives them: empty when nothing, or for the second only one byte, was fed.
    void Finish(wxString& whole, wxString& fromSecondByte);

private:
    struct State;
    std::unique_ptr<State> m_state;
    unsigned long long m_size = 0;
};
