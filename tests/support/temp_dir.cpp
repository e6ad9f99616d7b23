#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir(bool enter) {
    std::string pattern = (fs::temp_directory_path() / "zvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
    if (enter) {
        m_previousCwd = fs::current_path().string();
        fs::current_path(m_path);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!m_previousCwd.empty()) fs::current_path(m_previousCwd, ignored);
    // Tests make directories read-only on purpose; give write access back before removing.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    fs::path p = fs::path(m_path) / name;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(fs::path(m_path) / name, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool TempDir::Exists(const std::string& name) const { return fs::exists(fs::path(m_path) / name); }

void TempDir::MakeDir(const std::string& name) const {
    fs::create_directories(fs::path(m_path) / name);
}
