#include "frozen_file.h"

#include <cstdlib>

// The immutable attribute refuses even a rename over the file; it needs root and a file system
// that has it.
FrozenFile::FrozenFile(std::string file)
    : m_file(std::move(file)),
      m_frozen(std::system(("chattr +i '" + m_file + "' 2>/dev/null").c_str()) == 0) {}

FrozenFile::~FrozenFile() {
    if (m_frozen) static_cast<void>(std::system(("chattr -i '" + m_file + "'").c_str()));
}
