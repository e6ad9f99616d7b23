// A fresh directory under the system's temporary directory, removed with everything in it.
// Optionally the working directory moves into it for the object's lifetime, since the program's
// own files ("zvgame.htm", "zvuser.htm", work files) are relative to the working directory.
#pragma once

#include <string>

#include "support/host_names.h"

class TempDir {
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing separator, both in the host's form.
    const std::string& path() const { return m_path; }
    // A name below the directory, written with '/', in the host's form.
    std::string operator/(const std::string& name) const { return m_path + NativePath(name); }

    // Helpers for fixtures.
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void MakeDir(const std::string& name) const;

private:
    std::string m_path;
    std::string m_previousCwd;
};
