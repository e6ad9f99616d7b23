// A file open for reading, seen as bytes in memory without being read into it: a module a patch
// starts from is only looked up where the patch points, and the system can drop its pages again
// without writing them anywhere, so applying a patch costs the process the new module alone.
#pragma once

#include <wx/file.h>

#include <cstddef>
#include <cstdint>

class ZVMappedFile {
public:
    ZVMappedFile() = default;
    ~ZVMappedFile();
    ZVMappedFile(const ZVMappedFile&) = delete;
    ZVMappedFile& operator=(const ZVMappedFile&) = delete;

    // The whole of the open file, read-only; false for an empty file, one longer than maxBytes or
    // one the system cannot map. The mapping outlives the file's closing.
    bool Map(const wxFile& file, long long maxBytes);
    void Unmap();

    const char* Data() const { return static_cast<const char*>(m_data); }
    size_t Size() const { return m_size; }

private:
    void* m_data = nullptr;
    size_t m_size = 0;
    std::intptr_t m_mapping = 0;  // the mapping's handle on Windows
};
