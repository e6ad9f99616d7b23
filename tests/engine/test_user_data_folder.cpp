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
