// Replacing a file whole: the new content appears under the target's name all at once or not at
// all, whatever else holds or guards the target, and nothing is left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/file.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/directory_handle.h"
#include "base/durable_move.h"
#include "base/file_replacement.h"
#include "base/folder_lock.h"
#include "base/host_privileges.h"
#include "base/replacement_batch.h"
#include "support/folder_access.h"
#include "support/host_names.h"
#include "support/pretend_privileges.h"
#include "support/temp_dir.h"
#include "updater/install/game_files.h"
#include "updater/install/install_texts.h"
#include "updater/result_codes.h"

namespace fs = std::filesystem;

namespace {

#if !defined(_WIN32)
// Runs take in a child process and keeps the child waiting there once it answered true; the
// child's id, or -1 when take failed. The caller kills it.
pid_t HoldInChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const char answer = take() ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    const bool held = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    if (held) return child;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}
#endif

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

// Files replaced together move in the order added; one that cannot move (its target a
// directory with something in it) is dropped and reported, those before it stay moved, those
// after it stay pending, and what is dropped or discarded leaves its target as it was and nothing
// beside it.
TEST(FileReplacementTest, ABatchMovesInOrderAndAFailureStopsItThere) {
    TempDir dir;
    dir.MakeDir("a");
    dir.MakeDir("b/blocked");
    dir.Write("b/blocked/inside", kOld);
    dir.Write("a/first", kOld);
    ZVDirectoryHandle a, b;
    ASSERT_TRUE(a.OpenPath(wxString::FromUTF8(dir / "a/"), true));
    ASSERT_TRUE(b.OpenPath(wxString::FromUTF8(dir / "b/"), true));
    const auto written = [](const ZVDirectoryHandle& folder, const char* name) {
        auto out = std::make_unique<ZVFileReplacement>(folder, wxString::FromUTF8(name));
        EXPECT_TRUE(out->Open() && out->Write(kNew.data(), kNew.size()));
        return out;
    };

    {
        ZVReplacementBatch batch;
        ASSERT_TRUE(batch.Add(written(a, "first")));
        ASSERT_TRUE(batch.Add(written(b, "blocked")));
        ASSERT_TRUE(batch.Add(written(b, "third")));
        ASSERT_TRUE(batch.Add(written(a, "fourth")));
        EXPECT_EQ(batch.MoveAll(), 1);
        EXPECT_EQ(dir.Read("a/first"), kNew);
        EXPECT_EQ(dir.Read("b/blocked/inside"), kOld);
        EXPECT_FALSE(fs::exists(dir / "b/third")) << "nothing after the failure moved";
        EXPECT_EQ(batch.MoveAll(), -1);
        EXPECT_EQ(dir.Read("b/third"), kNew);
        EXPECT_EQ(dir.Read("a/fourth"), kNew);

        ASSERT_TRUE(batch.Add(written(a, "first")));
        batch.Discard();
    }
    EXPECT_EQ(dir.Read("a/first"), kNew);
    EXPECT_EQ(Listing(dir / "a"), (std::vector<std::string>{"first", "fourth"}));
    EXPECT_EQ(Listing(dir / "b"), (std::vector<std::string>{"blocked", "third"}));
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
// The permission bits carry over, the special bits never: a file written by a run as root must
// not start with rights because the file it replaced had them.
TEST(FileReplacementTest, ATargetsPermissionsCarryOverButNotItsSpecialBits) {
    const struct {
        unsigned mode, expected;
    } rows[] = {{0750, 0750}, {04755, 0755}, {02755, 0755}, {01777, 0777}, {07711, 0711}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        TempDir dir;
        dir.Write("program", kOld);
        ASSERT_EQ(chmod((dir / "program").c_str(), row.mode), 0);
        ASSERT_TRUE(
            ZVReplaceFileWith(wxString::FromUTF8(dir / "program"), kNew.data(), kNew.size()));
        struct stat info;
        ASSERT_EQ(stat((dir / "program").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.expected);
        EXPECT_EQ(dir.Read("program"), kNew);
    }
}

// A link at the target's name gives the bits of the file it names where links are followed: a
// program started through a link stays a program. Under the strict rule nothing a link names is
// looked at.
TEST(FileReplacementTest, ALinkedTargetGivesItsBitsOnlyWhereLinksAreFollowed) {
    const mode_t mask = umask(0);
    umask(mask);
    enum class Way { ByPath, InDirectory, InStrictDirectory };
    const struct {
        const char* name;
        Way way;
        unsigned expected;
    } rows[] = {
        {"by path", Way::ByPath, 0750},
        {"in a directory held open", Way::InDirectory, 0750},
        {"in a directory held under the strict rule", Way::InStrictDirectory, 0666u & ~mask},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.Write("real", kOld);
        ASSERT_EQ(chmod((dir / "real").c_str(), 0750), 0);
        fs::create_symlink(dir / "real", dir / "program");
        ZVDirectoryHandle folder;
        ASSERT_TRUE(
            folder.OpenPath(wxString::FromUTF8(dir.path()), row.way == Way::InStrictDirectory));
        std::unique_ptr<ZVFileReplacement> out =
            row.way == Way::ByPath
                ? std::make_unique<ZVFileReplacement>(wxString::FromUTF8(dir / "program"))
                : std::make_unique<ZVFileReplacement>(folder, wxT("program"));
        ASSERT_TRUE(out->Open() && out->Write(kNew.data(), kNew.size()) && out->Commit());
        struct stat info;
        ASSERT_EQ(lstat((dir / "program").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link itself replaced";
        EXPECT_EQ(info.st_mode & 07777, row.expected);
        EXPECT_EQ(dir.Read("real"), kOld);
    }
}

// A folder sync the system refuses. A file system that cannot sync folders at all has nothing
// more to do; any other refusal leaves the move made but unconfirmed, and says so, whether one
// file was committed, a batch moved or a file moved by path.
TEST(FileReplacementTest, AFolderSyncThatFailsIsToldUnlessTheFolderCannotBeSynced) {
    const struct {
        const char* name;
        int error;
        bool confirmed;
    } rows[] = {
        {"cannot sync folders", EINVAL, true},
        {"does not support it", ENOTSUP, true},
        {"an I/O error", EIO, false},
        {"read-only since the move", EROFS, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.Write("target", kOld);
        {
            const ZVScopedDirectorySyncFault fault(0, row.error);
            ZVFileReplacement out(wxString::FromUTF8(dir / "target"));
            ASSERT_TRUE(out.Open() && out.Write(kNew.data(), kNew.size()));
            EXPECT_EQ(row.confirmed, out.Commit());
            EXPECT_EQ(!row.confirmed, out.NotOnDisk());
        }
        EXPECT_EQ(dir.Read("target"), kNew) << "moved either way";

        ZVDirectoryHandle folder;
        ASSERT_TRUE(folder.OpenPath(wxString::FromUTF8(dir.path()), false));
        ZVReplacementBatch batch;
        for (const char* name : {"first", "second"}) {
            auto out = std::make_unique<ZVFileReplacement>(folder, wxString::FromUTF8(name));
            ASSERT_TRUE(out->Open() && out->Write(kNew.data(), kNew.size()));
            ASSERT_TRUE(batch.Add(std::move(out)));
        }
        EXPECT_EQ(batch.MoveAll(), -1);
        {
            const ZVScopedDirectorySyncFault fault(0, row.error);
            EXPECT_EQ(row.confirmed ? nullptr : &folder, batch.SyncDirectories());
        }

        dir.Write("moved", kOld);
        const ZVScopedDirectorySyncFault fault(0, row.error);
        EXPECT_EQ(row.confirmed, ZVDurable::MoveOver(wxString::FromUTF8(dir / "moved"),
                                                     wxString::FromUTF8(dir / "target")));
        EXPECT_EQ(dir.Read("target"), kOld);
    }
}
#endif

// What killed runs left beside a target: "<target>.zvnew<n>". A commit removes those of its own
// target, the start of a run all of them in the working folder; neither takes the temporary of
// a writer still at work, nor anything else.
TEST(FileReplacementTest, LeftoverTemporariesAreRemoved) {
    const struct {
        const char* name;
        bool afterCommit;  // still there after m.bin was replaced
        bool afterSweep;   // still there after the folder's sweep
    } rows[] = {
        {"m.bin.zvnew0", false, false},
        {"m.bin.zvnew17", false, false},
        {"other.bin.zvnew1", true, false},
        {"m.bin.zvnew", true, true},
        {"m.bin.zvnewx", true, true},
        {"m.bin.zvnew3.keep", true, true},
        {"xm.bin.zvnew2", true, false},
        {".zvnew4", true, true},
        {"m.bin", true, true},
        {"notes.txt", true, true},
    };
    TempDir dir;
    for (const auto& row : rows) dir.Write(row.name, "left");
    // A writer of the same target still at work in this process.
    ZVFileReplacement busy(wxString::FromUTF8(dir / "other.bin"));
    ASSERT_TRUE(busy.Open());
    const std::vector<std::string> before = Listing(dir.path());

    ASSERT_TRUE(ZVReplaceFileWith(wxString::FromUTF8(dir / "m.bin"), kNew.data(), kNew.size()));
    for (const auto& row : rows) EXPECT_EQ(dir.Exists(row.name), row.afterCommit) << row.name;

    ZVRemoveLeftoverTemporaries(wxString::FromUTF8(dir.path()));
    for (const auto& row : rows) EXPECT_EQ(dir.Exists(row.name), row.afterSweep) << row.name;
    EXPECT_EQ(Listing(dir.path()).size(), before.size() - 4) << "the busy writer's file stays";
    ASSERT_TRUE(busy.Write("busy", 4));
    EXPECT_TRUE(busy.Commit());
    EXPECT_EQ(dir.Read("other.bin"), "busy");
}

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

// The working folder may be writable by another account: whatever it put where the lock file
// goes is refused and left as it was, unless it is a plain file of one name.
TEST(FolderLockTest, OnlyAPlainFileOfOneNameIsTaken) {
    struct Row {
        const char* name;
        std::function<void(const TempDir&)> plant;
        ZVFolderLock::Outcome outcome;
    };
    const Row rows[] = {
        {"nothing there", [](const TempDir&) {}, ZVFolderLock::Outcome::Acquired},
        {"a plain file", [](const TempDir& dir) { dir.Write("zvsetup.lock", "x"); },
         ZVFolderLock::Outcome::Acquired},
        {"a directory", [](const TempDir& dir) { dir.MakeDir("zvsetup.lock"); },
         ZVFolderLock::Outcome::Failed},
        {"a second name of another file",
         [](const TempDir& dir) {
             dir.Write("precious", "keep");
             fs::create_hard_link(dir / "precious", dir / "zvsetup.lock");
         },
         ZVFolderLock::Outcome::Failed},
#if !defined(_WIN32)
        {"a link to another file",
         [](const TempDir& dir) {
             dir.Write("precious", "keep");
             fs::permissions(dir / "precious", fs::perms(0600));
             fs::create_symlink(dir / "precious", dir / "zvsetup.lock");
         },
         ZVFolderLock::Outcome::Failed},
        {"a link to nowhere",
         [](const TempDir& dir) { fs::create_symlink(dir / "precious", dir / "zvsetup.lock"); },
         ZVFolderLock::Outcome::Failed},
        {"a FIFO", [](const TempDir& dir) { mkfifo((dir / "zvsetup.lock").c_str(), 0666); },
         ZVFolderLock::Outcome::Failed},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        row.plant(dir);
        const std::vector<std::string> before = Listing(dir.path());
        const bool precious = dir.Exists("precious");
        const fs::perms mode = precious ? fs::status(dir / "precious").permissions() : fs::perms();
        ZVFolderLock lock;
        EXPECT_EQ(lock.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")), row.outcome);
        if (row.outcome == ZVFolderLock::Outcome::Failed) {
            EXPECT_EQ(Listing(dir.path()), before) << "nothing made, nothing followed";
        }
        if (precious) {
            EXPECT_EQ(dir.Read("precious"), "keep");
            EXPECT_EQ(fs::status(dir / "precious").permissions(), mode) << "never made writable";
        }
    }
}

#if !defined(_WIN32)
// Run as root, the lock takes no file another account owns (it could be swapped for a link the
// moment after), and makes its own readable and writable by every account.
TEST(FolderLockTest, AsRootOnlyRootsOwnFileIsTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: files of another account are planted";
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    dir.Write("zvsetup.lock", "");
    ASSERT_EQ(chown((dir / "zvsetup.lock").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ZVFolderLock lock;
    EXPECT_EQ(lock.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")),
              ZVFolderLock::Outcome::Failed);

    ASSERT_EQ(chown((dir / "zvsetup.lock").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod((dir / "zvsetup.lock").c_str(), 0600), 0);
    EXPECT_EQ(lock.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")),
              ZVFolderLock::Outcome::Acquired);
    EXPECT_EQ(fs::status(dir / "zvsetup.lock").permissions() & fs::perms::all, fs::perms(0666));
}

// An elevated run keeps the lock to itself: a lock file others could open (an older version's,
// mode 0666) may be held by any account, which would stop every run while the unit reports
// success. Held, it is refused; free, a file of root's alone takes its place, so that nobody who
// opened the old one can hold the next run off. A working folder another account can change is
// refused outright.
TEST(FolderLockTest, AnElevatedRunKeepsTheLockToItself) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: another account holds the old lock file";
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Row {
        const char* name;
        mode_t folderMode;
        bool oldSharedFile;  // a 0666 file
        bool held;           // another account holds a shared lock on it
        ZVPrivileges::Pretend rights;
        ZVFolderLock::Outcome outcome;
        fs::perms fileMode;
    };
    using ZVPrivileges::Pretend;
    const Row rows[] = {
        {"a private folder", 0755, false, false, Pretend::Elevated, ZVFolderLock::Outcome::Acquired,
         fs::perms(0600)},
        {"an old shared file, free", 0755, true, false, Pretend::Elevated,
         ZVFolderLock::Outcome::Acquired, fs::perms(0600)},
        {"an old shared file held by another account", 0755, true, true, Pretend::Elevated,
         ZVFolderLock::Outcome::Failed, fs::perms(0666)},
        {"a folder writable by its group", 0775, false, false, Pretend::Elevated,
         ZVFolderLock::Outcome::Failed, fs::perms::none},
        {"a folder writable by everyone", 01777, false, false, Pretend::Elevated,
         ZVFolderLock::Outcome::Failed, fs::perms::none},
        {"unprivileged, a folder writable by everyone", 0777, true, true, Pretend::Unprivileged,
         ZVFolderLock::Outcome::HeldByAnother, fs::perms(0666)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), row.folderMode), 0);
        const std::string file = dir / "zvsetup.lock";
        pid_t holder = -1;
        if (row.oldSharedFile) {
            dir.Write("zvsetup.lock", "");
            ASSERT_EQ(chmod(file.c_str(), 0666), 0);
        }
        if (row.held) {
            // Opened for reading while everyone could, then the rights given up: what any
            // account could have done with the old file.
            holder = HoldInChild([&] {
                const int fd = open(file.c_str(), O_RDONLY);
                return fd >= 0 && flock(fd, LOCK_SH) == 0 && setgid(nobody->pw_gid) == 0 &&
                       setuid(nobody->pw_uid) == 0;
            });
            ASSERT_GT(holder, 0);
        }
        {
            const ZVScopedPrivileges rights(row.rights);
            ZVFolderLock lock;
            EXPECT_EQ(lock.Acquire(wxString::FromUTF8(file)), row.outcome);
            if (row.outcome == ZVFolderLock::Outcome::Acquired) {
                ZVFolderLock second;
                EXPECT_EQ(second.Acquire(wxString::FromUTF8(file)),
                          ZVFolderLock::Outcome::HeldByAnother);
            }
        }
        if (row.outcome == ZVFolderLock::Outcome::Acquired) {
            EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"zvsetup.lock"});
        }
        if (row.fileMode == fs::perms::none) {
            EXPECT_FALSE(dir.Exists("zvsetup.lock")) << "nothing made in a folder refused";
        } else {
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, row.fileMode);
        }
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }
}

#endif

// An elevated run trusts only what no other account can change: a working folder others may
// write could hold a planted lock, version cache or release floor, and a file others may write
// vouches for nothing.
TEST(FolderLockTest, AnElevatedRunTrustsOnlyWhatNoOtherAccountCanChange) {
    const struct {
        const char* name;
        void (*access)(const std::string&);
        bool trusted;
    } rows[] = {
        {"Everyone may write", ZVFolderAccess::LetEveryoneWrite, false},
        {"Administrators and SYSTEM alone", ZVFolderAccess::LimitToAdministrators, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.Write("zvversions.cache", "");
        row.access(dir / "zvversions.cache");
        row.access(dir.path());
        const ZVScopedPrivileges rights(ZVPrivileges::Pretend::Elevated);
        ZVFolderLock lock;
        EXPECT_EQ(lock.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")),
                  row.trusted ? ZVFolderLock::Outcome::Acquired : ZVFolderLock::Outcome::Failed);
        EXPECT_EQ(dir.Exists("zvsetup.lock"), row.trusted) << "nothing made in a folder refused";
        wxFile cache(wxString::FromUTF8(dir / "zvversions.cache"));
        ASSERT_TRUE(cache.IsOpened());
        EXPECT_EQ(ZVPrivileges::IsPrivateFile(cache.fd()), row.trusted);
    }
}

#if !defined(_WIN32)
// A killed holder leaves the file behind but never the lock.
TEST(FolderLockTest, AKilledHolderLeavesNothingHeld) {
    TempDir dir;
    const wxString lock = wxString::FromUTF8(dir / "zvsetup.lock");
    const pid_t child = HoldInChild([&] {
        static ZVFolderLock held;
        return held.Acquire(lock) == ZVFolderLock::Outcome::Acquired;
    });
    ASSERT_GT(child, 0);
    ZVFolderLock mine;
    EXPECT_EQ(mine.Acquire(lock), ZVFolderLock::Outcome::HeldByAnother);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.Acquire(lock), ZVFolderLock::Outcome::Acquired);
}
#endif

// Someone who can write the folder swaps a file of their own in for the one being written, right
// before it is moved over its target: what then stands at the target is not what was written,
// and must neither stay there nor count as written.
namespace swapped {

std::string g_folder;
std::string g_target;

void PlantOverTheTemporary() {
    for (const auto& entry : fs::directory_iterator(g_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(g_target + ".zvnew", 0) != 0) continue;
        // Made before the written file goes, so it cannot be given that file's number.
        const std::string planted = g_folder + "planted";
        std::ofstream(planted) << "planted";
        fs::rename(planted, entry.path());
    }
}

TEST(FileReplacementTest, AFileSwappedInBeforeTheMoveFailsTheCommitAndIsRemoved) {
    TempDir dir;
    dir.Write("work", "written");
    g_folder = dir.path();
    g_target = "module.so";
    const std::string target = dir / "module.so";
    ZVDirectoryHandle folder;
    ASSERT_TRUE(folder.OpenPath(wxString::FromUTF8(dir.path()), true));
    const struct {
        const char* name;
        std::function<bool()> write;
    } rows[] = {
        {"by path", [&] { return ZVReplaceFileWith(wxString::FromUTF8(target), "written", 7); }},
        {"inside a directory held open",
         [&] {
             ZVFileReplacement out(folder, wxT("module.so"));
             return out.Open() && out.Write("written", 7) && out.Commit();
         }},
        {"a game's step",
         [&] {
             ZVInstall::GameWrites writes;
             wxString error;
             const bool staged =
                 writes.Stage((dir / "work").c_str(), folder, "module.so", 0, wxString());
             const int result = writes.MoveAll(error);
             if (result != ZV_OK) {
                 EXPECT_EQ(result, ZV_NOT_PLAIN_FILE);
                 EXPECT_EQ(error, ZVInstallText::SwappedFile(wxString::FromUTF8(target)));
             }
             return staged && result == ZV_OK;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("module.so", "older");
        {
            const ZVScopedCommitHook hook(PlantOverTheTemporary);
            EXPECT_FALSE(row.write());
        }
        EXPECT_FALSE(dir.Exists("module.so"));
        EXPECT_TRUE(folder.FileNames("module.so").IsEmpty());
        EXPECT_TRUE(row.write());  // with no one in the way
        EXPECT_EQ(dir.Read("module.so"), "written");
    }
}

}  // namespace swapped
