#include "frozen_file.h"

#include <windows.h>

#include <wx/string.h>

// A file open without FILE_SHARE_DELETE cannot be replaced or removed until it is closed.
FrozenFile::FrozenFile(std::string file) : m_file(std::move(file)) {
    const HANDLE handle =
        CreateFileW(wxString::FromUTF8(m_file).wc_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    m_handle = handle;
    m_frozen = true;
}

FrozenFile::~FrozenFile() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
}
