#include "frozen_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The immutable attribute refuses even a rename over the file; it needs root and a file system
// that has it.
FrozenFile::FrozenFile(std::string file)
    : m_file(std::move(file)),
      m_frozen(std::system(("chattr +i '" + m_file + "' 2>/dev/null").c_str()) == 0) {}

FrozenFile::~FrozenFile() {
    // A file left immutable would outlive the test's folder.
    if (m_frozen && std::system(("chattr -i '" + m_file + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot make " << m_file << " writable again";
}
