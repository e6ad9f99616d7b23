/*
 * Creates a directory with a random name under the system temporary directory, can move the
 * working directory into it, and on destruction restores the working directory, makes every entry
 * writable and removes the whole tree. The destructor passes error codes everywhere so that it
 * never throws. Write, Read, Exists and MakeDir take names relative to that directory.
 */
#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A new directory with a random name; create_directory is false when the name is taken, so two
// processes never share one.
std::string MakeUniqueDirectory() {
    // Seeded once per process and shared by every TempDir.
    static std::mt19937_64 random(std::random_device{}());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // Keeps the low 48 bits, so a name reads like "zvtest-00a1b2c3d4e5".
        std::snprintf(name, sizeof name, "zvtest-%012llx",
                      static_cast<unsigned long long>(random() & 0xffffffffffffULL));
        const fs::path candidate = base / name;
        std::error_code error;
        // Through the error_code overload, any failure also returns false and another name is
        // tried; after 100 tries the constructor throws.
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            return candidate.string();
        }
    }
    throw std::runtime_error("cannot make a temporary directory in " + base.string());
}

}  // namespace

TempDir::TempDir(bool enter) {
    // The trailing separator lets operator/ append names directly.
    m_path = MakeUniqueDirectory() + ZV_SEP;
    if (enter) {
        // A nonempty saved directory is what tells the destructor to change back.
        m_previousCwd = fs::current_path().string();
        fs::current_path(m_path);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Changes back before removing, so the working directory is not the one being deleted.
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
    // Write("a/b/c.txt") creates a and a/b first.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TempDir::Read(const std::string& name) const {
    // A missing file reads as an empty string.
    std::ifstream in(fs::path(m_path) / name, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool TempDir::Exists(const std::string& name) const { return fs::exists(fs::path(m_path) / name); }

void TempDir::MakeDir(const std::string& name) const {
    fs::create_directories(fs::path(m_path) / name);
}
