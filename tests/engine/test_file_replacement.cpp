// Replacing a file whole: the new content appears under the target's name all at once or not at
// all, whatever else holds or guards the target, and nothing is left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/file_replacement.h"
#include "base/folder_lock.h"
#include "support/host_names.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Listing(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes a directory refuse new files for everyone, root included, where the host allows it.
class Frozen {
public:
    explicit Frozen(std::string directory) : m_directory(std::move(directory)) {
#if !defined(_WIN32)
        m_frozen = Shell("chattr +i");
#endif
    }
    ~Frozen() {
        if (m_frozen) Shell("chattr -i");
    }
    bool Done() const { return m_frozen; }

private:
    bool Shell(const std::string& command) const {
        return std::system((command + " '" + m_directory + "' 2>/dev/null").c_str()) == 0;
    }
    std::string m_directory;
    bool m_frozen = false;
};

const std::string kOld = "old content, longer than the new one\n";
const std::string kNew = std::string("new\0content\r\n", 13);

}  // namespace

TEST(FileReplacementTest, TheTargetIsReplacedWholeOrNotAtAll) {
    enum class Directory { Writable, Missing, Frozen };
    struct Row {
        const char* name;
        const char* existing;  // the target's content before, or null when there is none
        Directory directory;
        bool committed;
    };
    const Row rows[] = {
        {"new target", nullptr, Directory::Writable, true},
        {"existing target", kOld.c_str(), Directory::Writable, true},
        {"directory missing", nullptr, Directory::Missing, false},
        {"directory refuses new files", kOld.c_str(), Directory::Frozen, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.directory != Directory::Missing) dir.MakeDir("d");
        if (row.existing) dir.Write("d/target", row.existing);
        std::unique_ptr<Frozen> frozen;
        if (row.directory == Directory::Frozen) {
            frozen.reset(new Frozen(dir / "d"));
            if (!frozen->Done()) continue;  // no immutable directories on this host
        }

        ZVFileReplacement out(wxString::FromUTF8(dir / "d/target"));
        const bool committed = out.Open() && out.Write(kNew.data(), kNew.size()) && out.Commit();
        frozen.reset();

        EXPECT_EQ(committed, row.committed);
        if (committed) {
            EXPECT_EQ(dir.Read("d/target"), kNew);
        } else if (row.existing) {
            EXPECT_EQ(dir.Read("d/target"), row.existing);
        }
        const std::vector<std::string> expected = committed || row.existing
                                                      ? std::vector<std::string>{"target"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(Listing(dir / "d"), expected) << "nothing beside the target";
    }
}

TEST(FileReplacementTest, UncommittedContentNeverReachesTheTarget) {
    TempDir dir;
    dir.Write("target", kOld);
    {
        ZVFileReplacement out(wxString::FromUTF8(dir / "target"));
        ASSERT_TRUE(out.Open());
        // More than the write buffer, so some of it is on disk beside the target already.
        const std::string big(3 << 20, 'x');
        ASSERT_TRUE(out.Write(big.data(), big.size()));
        EXPECT_EQ(Listing(dir.path()).size(), 2u);
        EXPECT_EQ(dir.Read("target"), kOld);
    }  // dropped without Commit
    EXPECT_EQ(dir.Read("target"), kOld);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"target"});

    // Discard, then a second Open: a fresh start, committed whole.
    ZVFileReplacement out(wxString::FromUTF8(dir / "target"));
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("lost", 4));
    out.Discard();
    EXPECT_FALSE(out.Commit());
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("head....tail", 12));
    ASSERT_TRUE(out.Seek(4));
    ASSERT_TRUE(out.Write("1234", 4));
    EXPECT_EQ(out.Size(), 12);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(dir.Read("target"), "head1234tail");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"target"});
}

// A game can hold its module open. Where the host lets the move go ahead (POSIX), the reader
// keeps reading the old file to its end; where it does not (Windows, without shared delete),
// the commit fails and the old file stays. Never a mix of old and new bytes.
TEST(FileReplacementTest, AReaderOfTheTargetSeesTheOldBytesOrTheCommitFails) {
    TempDir dir;
    const std::string old(1 << 20, 'o');
    const std::string fresh(1 << 20, 'n');
    dir.Write("module", old);
    std::ifstream reader(dir / "module", std::ios::binary);
    std::string seen(old.size() / 2, '\0');
    ASSERT_TRUE(reader.read(&seen[0], static_cast<std::streamsize>(seen.size())));

    const bool committed =
        ZVReplaceFileWith(wxString::FromUTF8(dir / "module"), fresh.data(), fresh.size());
    seen.append(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>());
    reader.close();

    EXPECT_EQ(seen, old);
    EXPECT_EQ(dir.Read("module"), committed ? fresh : old);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"module"});
#if defined(_WIN32)
    EXPECT_FALSE(committed) << "a file open without shared delete cannot be replaced";
#else
    EXPECT_TRUE(committed);
#endif
}

#if !defined(_WIN32)
TEST(FileReplacementTest, ATargetsPermissionsCarryOver) {
    TempDir dir;
    dir.Write("program", kOld);
    fs::permissions(dir / "program", fs::perms(0750));
    ASSERT_TRUE(ZVReplaceFileWith(wxString::FromUTF8(dir / "program"), kNew.data(), kNew.size()));
    EXPECT_EQ(fs::status(dir / "program").permissions() & fs::perms::all, fs::perms(0750));
}
#endif

TEST(FolderLockTest, OneHolderPerFolderUntilReleased) {
    TempDir first, second;
    const wxString firstLock = wxString::FromUTF8(first / "zvsetup.lock");
    ZVFolderLock holder, contender, elsewhere;
    ASSERT_EQ(holder.Acquire(firstLock), ZVFolderLock::Outcome::Acquired);
    // Another open of the same file is another holder, in this process as in any other.
    EXPECT_EQ(contender.Acquire(firstLock), ZVFolderLock::Outcome::HeldByAnother);
    EXPECT_EQ(elsewhere.Acquire(wxString::FromUTF8(second / "zvsetup.lock")),
              ZVFolderLock::Outcome::Acquired);
    holder.Release();
    EXPECT_EQ(contender.Acquire(firstLock), ZVFolderLock::Outcome::Acquired);
    EXPECT_EQ(ZVFolderLock().Acquire(wxString::FromUTF8(first / "missing/zvsetup.lock")),
              ZVFolderLock::Outcome::Failed);
}

#if !defined(_WIN32)
// A killed holder leaves the file behind but never the lock.
TEST(FolderLockTest, AKilledHolderLeavesNothingHeld) {
    TempDir dir;
    const wxString lock = wxString::FromUTF8(dir / "zvsetup.lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ZVFolderLock held;
        const char answer = held.Acquire(lock) == ZVFolderLock::Outcome::Acquired ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    ZVFolderLock mine;
    EXPECT_EQ(mine.Acquire(lock), ZVFolderLock::Outcome::HeldByAnother);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.Acquire(lock), ZVFolderLock::Outcome::Acquired);
}
#endif
