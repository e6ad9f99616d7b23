// A packaged program's working folder: the user's data folder of the XDG base directories, and
// the one move of the files an earlier program left in the home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/folder_lock.h"
#include "gamedata/user_data_folder.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kDataFiles = {"zvgame.htm", "zvgame.htm.sig", "zvrelease.txt",
                                             "zvversions.cache", "zvuser.htm"};

#if !defined(_WIN32)
TEST(UserDataFolder, IsTheXdgDataFolderMadeForTheUserAlone) {
    TempDir home;
    const struct {
        const char* name;
        const char* dataHome;  // null: unset
        std::string folder;
    } rows[] = {
        {"unset: under the home folder", nullptr, home / ".local/share/zvsetup"},
        {"set", "{home}elsewhere", home / "elsewhere/zvsetup"},
        {"relative: not counted", "relative/path", home / ".local/share/zvsetup"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string dataHome = row.dataHome ? row.dataHome : "";
        if (dataHome.rfind("{home}", 0) == 0) dataHome = home / dataHome.substr(6);
        const ScopedVariable homeVariable("HOME", home.path().c_str());
        const ScopedVariable variable("XDG_DATA_HOME", row.dataHome ? dataHome.c_str() : nullptr);
        EXPECT_EQ(ZVOpenUserDataFolder().ToStdString(), row.folder);
        struct stat info {};
        ASSERT_EQ(stat(row.folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// A packaged run in the user's data folder holds its lock in the user's state folder: the
// windowed program and a console run there hold the same one, and the data folder keeps only
// data. Every other run holds the lock in its working folder.
TEST(UserDataFolder, LockOfTheWorkingFolder) {
    using Outcome = ZVFolderLock::Outcome;
    enum Earlier { kNone, kFree, kHeld, kStateLockIsFolder };
    const struct {
        const char* name;
        bool packaged;
        const char* workIn;     // below the home folder; "link" leads to the data folder
        const char* stateHome;  // null: unset; below the home folder
        Earlier earlier;        // what is there before the run
        Outcome outcome;
        const char* lock;  // the lock held, below the home folder
    } rows[] = {
        {"in the data folder", true, ".local/share/zvsetup", "state", kNone, Outcome::Acquired,
         "state/zvsetup/zvsetup.lock"},
        {"XDG_STATE_HOME unset", true, ".local/share/zvsetup", nullptr, kNone, Outcome::Acquired,
         ".local/state/zvsetup/zvsetup.lock"},
        {"the data folder by another name", true, "link", "state", kNone, Outcome::Acquired,
         "state/zvsetup/zvsetup.lock"},
        {"an earlier version's lock, let go", true, ".local/share/zvsetup", "state", kFree,
         Outcome::Acquired, "state/zvsetup/zvsetup.lock"},
        {"an earlier version still running", true, ".local/share/zvsetup", "state", kHeld,
         Outcome::HeldByAnother, nullptr},
        {"no state folder can be made", true, ".local/share/zvsetup", "file", kNone,
         Outcome::Acquired, ".local/share/zvsetup/zvsetup.lock"},
        {"the state folder's lock cannot be taken", true, ".local/share/zvsetup", "state",
         kStateLockIsFolder, Outcome::Acquired, ".local/share/zvsetup/zvsetup.lock"},
        {"another folder", true, "elsewhere", "state", kNone, Outcome::Acquired,
         "elsewhere/zvsetup.lock"},
        {"a self-updating build", false, ".local/share/zvsetup", "state", kNone, Outcome::Acquired,
         ".local/share/zvsetup/zvsetup.lock"},
    };
    const fs::path start = fs::current_path();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir home;
        const std::string stateHome = row.stateHome ? home / row.stateHome : "";
        const ScopedVariable homeVariable("HOME", home.path().c_str());
        const ScopedVariable dataVariable("XDG_DATA_HOME", nullptr);
        const ScopedVariable stateVariable("XDG_STATE_HOME",
                                           row.stateHome ? stateHome.c_str() : nullptr);
        ASSERT_FALSE(ZVOpenUserDataFolder().empty());
        const std::string data = home / ".local/share/zvsetup";
        home.Write("file", "");
        home.MakeDir("elsewhere");
        fs::create_directory_symlink(data, home / "link");
        ZVFolderLock earlier;
        if (row.earlier == kFree || row.earlier == kHeld)
            home.Write(".local/share/zvsetup/zvsetup.lock", "");
        if (row.earlier == kHeld) {
            ASSERT_EQ(earlier.Acquire(wxString::FromUTF8(data + "/zvsetup.lock")),
                      Outcome::Acquired);
        }
        if (row.earlier == kStateLockIsFolder) home.MakeDir("state/zvsetup/zvsetup.lock");

        fs::current_path(home / row.workIn);
        ZVFolderLock lock, second;
        const Outcome outcome = ZVLockWorkingFolderFile(lock, row.packaged);
        const Outcome secondOutcome = ZVLockWorkingFolderFile(second, row.packaged);
        fs::current_path(start);
        EXPECT_EQ(outcome, row.outcome);
        ZVFolderLock probe;
        if (!row.lock) {
            EXPECT_EQ(secondOutcome, row.outcome);
            EXPECT_EQ(probe.Acquire(wxString::FromUTF8(stateHome + "/zvsetup/zvsetup.lock")),
                      Outcome::Acquired)
                << "a run that does not start holds nothing";
            continue;
        }
        EXPECT_EQ(secondOutcome, Outcome::HeldByAnother) << "a second run takes the same lock";
        EXPECT_EQ(probe.Acquire(wxString::FromUTF8(home / row.lock)), Outcome::HeldByAnother);
        const bool inState = std::string(row.lock).find("state/") != std::string::npos;
        if (inState) {
            EXPECT_FALSE(home.Exists(".local/share/zvsetup/zvsetup.lock")) << "only data there";
            struct stat info {};
            ASSERT_EQ(stat(fs::path(home / row.lock).parent_path().c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}
#endif

// The files move once, and only from a folder with a game list into one without, while no
// program holds it.
TEST(UserDataFolder, EarlierFilesMoveOnce) {
    const struct {
        const char* name;
        bool listBefore;  // the old folder holds a game list
        bool listAfter;   // the new folder holds one already
        bool held;        // a program holds the old folder
        bool moved;
    } rows[] = {
        {"earlier files", true, false, false, true},
        {"no earlier list", false, false, false, false},
        {"the new folder has its own list", true, true, false, false},
        {"the old folder is in use", true, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir from, to;
        for (const std::string& name : kDataFiles) {
            if (name != "zvuser.htm" || row.listBefore) from.Write(name, "old " + name);
        }
        if (row.listAfter) to.Write("zvuser.htm", "new list");
        ZVFolderLock holder;
        if (row.held) {
            ASSERT_EQ(holder.Acquire(wxString::FromUTF8(from / "zvsetup.lock")),
                      ZVFolderLock::Outcome::Acquired);
        }
        EXPECT_EQ(
            ZVMoveEarlierDataFiles(wxString::FromUTF8(from.path()), wxString::FromUTF8(to.path())),
            !row.held);
        for (const std::string& name : kDataFiles) {
            SCOPED_TRACE(name);
            if (row.moved) {
                EXPECT_EQ(to.Read(name), "old " + name);
                EXPECT_FALSE(from.Exists(name));
            } else {
                EXPECT_EQ(from.Exists(name), name != "zvuser.htm" || row.listBefore);
            }
        }
        if (row.listAfter) {
            EXPECT_EQ(to.Read("zvuser.htm"), "new list");
        }
        EXPECT_EQ(from.Exists("zvsetup.lock"), row.held) << "nothing of ZVSetup stays behind";
    }
}

}  // namespace
