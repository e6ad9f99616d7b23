// MD5 (RFC 1321) of a file on disk, streamed in constant memory.
#pragma once

#include <cstdint>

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
};
