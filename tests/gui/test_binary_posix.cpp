// The program itself, run as a user runs it: a process of its own on a virtual display of its
// own, its message boxes and agreement dialog answered through the display (xdotool), and its
// exit status read. Every child is bounded by timeout(1), so a window that never comes fails
// the test instead of hanging it.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/folder_lock.h"
#include "support/child_environment.h"
#include "support/http_test_server.h"
#include "support/pretend_privileges.h"
#include "support/publish_tool.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

#ifdef ZV_SETUP_BINARY
const char* const kProgram = ZV_SETUP_BINARY;
#else
const char* const kProgram = "";
#endif

const char* const kEulaTitle = "Zelvane End User License Agreement";
// Centre of "I Agree" and of "I Disagree" in the dialog's client area (no window manager runs,
// so the window has no frame around it).
const char* const kAgreeX = "261";
const char* const kDisagreeX = "101";
const char* const kButtonY = "412";

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Spawned {
    pid_t pid = -1;
};

// Starts argv in `dir` with DISPLAY set, stdout and stderr into files (when given).
Spawned Spawn(const std::vector<std::string>& argv, const std::string& dir,
              const std::string& display, const std::string& out = "",
              const std::string& err = "") {
    std::vector<std::string> env = ChildEnvironment(
        [](const std::string& name) { return name != "DISPLAY"; }, {"DISPLAY=" + display});
    std::vector<std::string> copy = argv;
    const std::vector<char*> envp = ExecPointers(env);
    const std::vector<char*> args = ExecPointers(copy);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     out.empty() ? "/dev/null" : out.c_str(), flags, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     err.empty() ? "/dev/null" : err.c_str(), flags, 0644);
    Spawned child;
    if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// The exit status, or -1 when the child did not exit normally.
int Wait(const Spawned& child) {
    int status = 0;
    if (child.pid < 0 || waitpid(child.pid, &status, 0) != child.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BinaryTest : public ::testing::Test {
protected:
    // The test process's own virtual display (main.cpp): whatever a test leaves running on it
    // (the program a swap started) ends with the process.
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        s_display = display ? display : "";
    }

    void SetUp() override {
        if (std::strlen(kProgram) == 0) GTEST_SKIP() << "the program is not built";
        ASSERT_FALSE(s_display.empty()) << "no display";
    }

    // Runs the program (or a copy of it) in the working directory, bounded in time.
    Spawned Start(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"timeout", "60", program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return Spawn(argv, dir.path(), s_display, dir / "stdout.txt", dir / "stderr.txt");
    }

    // xdotool on the suite's display; its window searches wait for the window to be shown.
    std::string XdoOutput(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"timeout", "30", "xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string out = work / "xdotool.txt";
        EXPECT_EQ(Wait(Spawn(argv, "", s_display, out)), 0) << "xdotool " << arguments[0];
        return ReadFile(out);
    }
    std::string Xdo(const std::vector<std::string>& arguments) {
        const std::string text = XdoOutput(arguments);
        return text.substr(0, text.find('\n'));
    }
    // A shown window with this title; with the program's process id, only that program's.
    std::string WaitForWindow(const std::string& title, const std::string& pid = "") {
        std::vector<std::string> search{"search", "--sync", "--all", "--onlyvisible"};
        if (!pid.empty()) search.insert(search.end(), {"--pid", pid});
        search.insert(search.end(), {"--name", "^" + title + "$"});
        return Xdo(search);
    }
    // No window manager places it here: the window's middle is the screen's.
    void ExpectCentred(const std::string& window) {
        std::istringstream screen(Xdo({"getdisplaygeometry"}));
        int screenWidth = 0, screenHeight = 0;
        screen >> screenWidth >> screenHeight;
        std::istringstream shell(XdoOutput({"getwindowgeometry", "--shell", window}));
        std::map<std::string, int> geometry;
        for (std::string line; std::getline(shell, line);) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
        EXPECT_NEAR(geometry["X"] + geometry["WIDTH"] / 2, screenWidth / 2, 2);
        EXPECT_NEAR(geometry["Y"] + geometry["HEIGHT"] / 2, screenHeight / 2, 2);
    }
    void ClickIn(const std::string& window, const char* x, const char* y) {
        Xdo({"mousemove", "--window", window, x, y, "click", "1"});
    }
    // A message box's OK is its default button.
    void Confirm(const std::string& title, const std::string& pid) {
        const std::string window = WaitForWindow(title, pid);
        Xdo({"windowfocus", "--sync", window, "key", "Return"});
    }

    static std::string s_display;
    TempDir dir;
    TempDir work;
};

std::string BinaryTest::s_display;

const char* const kCatalogueManifest =
    "game et \"Ember Frontier\"\n"
    "game_os et W L\n"
    "game q4 \"Rift Runner 4\"\n"
    "game_os q4 L\n"
    "zip all\n";

TEST_F(BinaryTest, HelpPrintsUsageAndEndsWithZero) {
    std::ofstream(dir / "zvgame.htm") << "<p> game et \"Ember Frontier\"\n<p> game_os et W\n";
    const int status = Wait(Start(kProgram, {"--help"}));
    EXPECT_EQ(status, 0);
    const std::string usage = ReadFile(dir / "stdout.txt") + ReadFile(dir / "stderr.txt");
    EXPECT_NE(usage.find("ZVSetup v3.1"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--i-accept-the-zv-eula"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--list-abbreviations"), std::string::npos) << usage;
}

// One ZVSetup per working folder. Another folder's holder does not matter; this folder's turns a
// second program away before it touches any file, with exit status 0.
TEST_F(BinaryTest, ASecondProgramInTheSameFolderIsTurnedAway) {
    std::ofstream(dir / "zvgame.htm") << "<p> game et \"Harbor Siege\"\n<p> game_os et W\n";
    std::ofstream(dir / "zvuser.htm") << "<p> game et " << dir.path() << "\n";
    // The holder takes the lock as the program would with the same rights: as root, a file of
    // root's alone, which the program finds held rather than open to anyone.
    const ZVScopedPrivileges rights(geteuid() == 0 ? ZVPrivileges::Pretend::Elevated
                                                   : ZVPrivileges::Pretend::Unprivileged);
    ZVFolderLock elsewhere;
    ASSERT_EQ(elsewhere.Acquire(wxString::FromUTF8(work / "zvsetup.lock")),
              ZVFolderLock::Outcome::Acquired);
    Spawned program = Start(kProgram, {"--i-accept-the-zv-eula", "-l"});
    Confirm("Currently Configured Games", "");
    EXPECT_EQ(Wait(program), 0);

    ZVFolderLock here;
    ASSERT_EQ(here.Acquire(wxString::FromUTF8(dir / "zvsetup.lock")),
              ZVFolderLock::Outcome::Acquired);
    const std::string list = ReadFile(dir / "zvuser.htm");
    const auto stamp = fs::last_write_time(dir / "zvuser.htm");
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        before.push_back(entry.path().filename().string());
    std::sort(before.begin(), before.end());

    program = Start(kProgram, {"--i-accept-the-zv-eula", "-ag", "et", "-ap", work.path()});
    Confirm("ZVSetup is Already Running", "");
    EXPECT_EQ(Wait(program), 0);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadFile(dir / "zvuser.htm"), list);
    EXPECT_EQ(fs::last_write_time(dir / "zvuser.htm"), stamp);
}

// A module that is there but will not load makes the framework complain: the complaint goes to
// standard error, and the user sees only the listing that was asked for. Run by an ordinary
// account: as root the program would not try to load a module nothing vouches for.
TEST_F(BinaryTest, TheFrameworksComplaintsGoToStandardErrorNotToABox) {
    std::ofstream(dir / "zvgame.htm") << "<p> game et \"Ember Frontier\"\n<p> game_os et W\n";
    const std::string game = work / "game/";
    fs::create_directories(game + "zv");
    std::ofstream(game + "zv/zvcl.so") << "not a library";
    std::ofstream(dir / "zvuser.htm") << "<p> game et " << game << "\n";

    std::vector<std::string> command{kProgram, "--i-accept-the-zv-eula", "-l"};
    if (geteuid() == 0) {
        const struct passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr) << "the account nobody, to run the program unprivileged";
        // nobody works in the folder (its lock file) and reads the game's.
        fs::permissions(dir.path(), fs::perms::all);
        fs::permissions(work.path(), fs::perms(0755));
        command.insert(command.begin(),
                       {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
    }
    const Spawned program =
        Start(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
    Confirm("Currently Configured Games", "");
    EXPECT_EQ(Wait(program), 0);
    const std::string complaints = ReadFile(dir / "stderr.txt");
    EXPECT_NE(complaints.find("zvcl.so"), std::string::npos) << complaints;
}

// A first start: the agreement, the first-start message, the catalogue fetched (through the
// user's proxy, which the loopback server stands in for), then the listing the switch asked for.
TEST_F(BinaryTest, FirstStartFetchesCatalogueThenListsSupportedGames) {
    const std::string tree = work / "tree";
    PublishTree(kCatalogueManifest, tree);
    HttpTestServer server;
    server.ServeDirectory(tree);
    std::ofstream(dir / "zvuser.htm") << "<p> proxy 127.0.0.1:" << server.Port() << "\n";

    const Spawned program = Start(kProgram, {"--i-accept-the-zv-eula", "-la"});
    const std::string eula = WaitForWindow(kEulaTitle);
    const std::string pid = Xdo({"getwindowpid", eula});
    ClickIn(eula, kAgreeX, kButtonY);
    // Shown before any window of the program, under its own caption.
    ExpectCentred(WaitForWindow("Message", pid));
    Confirm("Message", pid);
    Confirm("Games Supported", pid);
    EXPECT_EQ(Wait(program), 0);

    EXPECT_EQ(ReadFile(dir / "zvgame.htm"), ReadFile(tree + "/downloads/zvgame.htm"));
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/downloads/zvgame.htm.zip");
    EXPECT_EQ(requests[0].Header("User-Agent"), "ZVSETUP_WIN32_V3.1");
}

TEST_F(BinaryTest, DecliningOnFirstStartEndsWithZeroBeforeAnyDownload) {
    HttpTestServer server;
    std::ofstream(dir / "zvuser.htm") << "<p> proxy 127.0.0.1:" << server.Port() << "\n";
    const Spawned program = Start(kProgram, {"-l"});
    ClickIn(WaitForWindow(kEulaTitle), kDisagreeX, kButtonY);
    EXPECT_EQ(Wait(program), 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(fs::exists(dir / "zvgame.htm"));
}

// The self-update hand-over: the download, started under its download name, waits for the old
// program to end, copies itself over the installed name and starts that. The started program is
// seen doing its own start-up (it removes the download and asks for the agreement) and is then
// sent away with "I Disagree".
TEST_F(BinaryTest, DownloadedProgramReplacesInstalledOneAndStartsIt) {
    const std::string download = dir / "zvinstnew.run";
    fs::copy_file(kProgram, download);
    std::ofstream(dir / "zvsetup.run") << "the old program";

    EXPECT_EQ(Wait(Start("./zvinstnew.run", {})), 0);
    EXPECT_EQ(ReadFile(dir / "zvsetup.run"), ReadFile(kProgram));
    const fs::perms mode = fs::status(dir / "zvsetup.run").permissions();
    EXPECT_NE(mode & fs::perms::owner_exec, fs::perms::none);

    const std::string eula = WaitForWindow(kEulaTitle);
    EXPECT_FALSE(fs::exists(download)) << "the started program removes the download";
    ClickIn(eula, kDisagreeX, kButtonY);
}

}  // namespace
