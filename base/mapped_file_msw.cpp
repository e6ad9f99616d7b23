/*
 * Maps a whole open file read-only through a mapping object and one view, both held until Unmap,
 * which also runs on destruction and before each Map.
 */
#include <io.h>
#include <windows.h>

#include "base/mapped_file.h"

ZVMappedFile::~ZVMappedFile() { Unmap(); }

bool ZVMappedFile::Map(const wxFile& file, long long maxBytes) {
    Unmap();
    if (!file.IsOpened()) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.fd()));
    LARGE_INTEGER size{};
    // An empty file is refused here, as a mapping of zero length cannot be created.
    if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size) || size.QuadPart <= 0 ||
        size.QuadPart > maxBytes)
        return false;
    const HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) return false;
    void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    // No member holds the mapping yet, so it is closed here on failure.
    if (!data) {
        CloseHandle(mapping);
        return false;
    }
    m_data = data;
    m_size = static_cast<size_t>(size.QuadPart);
    m_mapping = reinterpret_cast<std::intptr_t>(mapping);
    return true;
}

void ZVMappedFile::Unmap() {
    if (m_data) UnmapViewOfFile(m_data);
    if (m_mapping) CloseHandle(reinterpret_cast<HANDLE>(m_mapping));
    m_data = nullptr;
    m_size = 0;
    m_mapping = 0;
}
