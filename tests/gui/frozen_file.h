// Keeps zvuser.htm (or any file) from being replaced while the object lives; Frozen() is false
// where the host cannot do that (the test then skips).
#pragma once

#include <string>

class FrozenFile {
public:
    explicit FrozenFile(std::string file);
    ~FrozenFile();
    FrozenFile(const FrozenFile&) = delete;
    FrozenFile& operator=(const FrozenFile&) = delete;
    bool Frozen() const { return m_frozen; }

private:
    std::string m_file;
    bool m_frozen = false;
    void* m_handle = nullptr;  // Windows: the file held open without sharing
};
