/*
 * Maps a whole regular file read-only with mmap, keeping only the address and size that munmap
 * needs.
 */
#include <sys/mman.h>
#include <sys/stat.h>

#include "base/mapped_file.h"

ZVMappedFile::~ZVMappedFile() { Unmap(); }

bool ZVMappedFile::Map(const wxFile& file, long long maxBytes) {
    Unmap();
    struct stat status {};
    // Only regular files are mapped, and the size test also refuses empty files, which mmap would
    // reject for a length of 0.
    if (!file.IsOpened() || fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= 0 || status.st_size > maxBytes)
        return false;
    void* data =
        mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file.fd(), 0);
    if (data == MAP_FAILED) return false;
    m_data = data;
    m_size = static_cast<size_t>(status.st_size);
    return true;
}

void ZVMappedFile::Unmap() {
    if (m_data) munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}
