// zvsetup-console end to end: the program runs as a child process, without a display, against
// the published fault-test release behind the in-process test server. Each row names the
// arguments, the exit code and both streams byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/folder_lock.h"
#include "cli/command_texts.h"
#include "cli/exit_codes.h"
#include "console/console_texts.h"
#include "console_child.h"
#include "console_world.h"
#include "gamedata/global_config.h"
#include "support/fault_release.h"
#include "support/folder_access.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/pretend_privileges.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/result_codes.h"
#include "updater/transport/transfer_texts.h"

namespace fs = std::filesystem;

namespace {

using namespace console_test;

struct ExitCase {
    const char* name;
    std::function<void(ConsoleWorld&)> prepare;  // may be empty
    std::vector<std::string> arguments;
    int code;
    std::function<std::string(ConsoleWorld&)> out;
    std::function<std::string(ConsoleWorld&)> err;
    std::vector<std::string> environment = {};  // the test seams the run is given
};

void PrintTo(const ExitCase& row, std::ostream* out) { *out << row.name; }

std::function<std::string(ConsoleWorld&)> Text(const std::string& text) {
    return [text](ConsoleWorld& world) { return world.Fill(text); };
}
const auto kNothing = Text("");

class ConsoleExitTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ConsoleExitTest, EndsWithTheRowsCodeAndTexts) {
    const ExitCase& row = GetParam();
    ConsoleWorld world;
    if (row.prepare) row.prepare(world);
    const ConsoleOutcome run = world.Run(row.arguments, row.environment);
    EXPECT_EQ(run.code, row.code);
    EXPECT_EQ(run.out, row.out(world));
    EXPECT_EQ(run.err, row.err(world));
    EXPECT_EQ(ReadFile(world.work + "zvuser.htm"), world.list) << "an update never writes it";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConsoleExitTest,
    ::testing::Values(
        ExitCase{"Success", nullptr, {kAccept, "-u"}, 0, Text(kFinished), kNothing},
        ExitCase{
            "NothingToUpdate",
            [](ConsoleWorld& world) {
                ASSERT_EQ(0, world.Run({kAccept, "-u"}).code);
            },
            {kAccept, "-u"},
            0,
            Text(Boxed("No New Updates", "No new updates needed.  All versions are up to date.")),
            kNothing},
        ExitCase{"QuietSuccessSaysNothing", nullptr, {kAccept, "-q", "-u"}, 0, kNothing, kNothing},
        ExitCase{"FileMissing",
                 [](ConsoleWorld& world) {
                     world.Serve("downloads/zvgame.htm", HttpResponse::Status(404));
                 },
                 {kAccept, "-v", "-u"},
                 ZV_FILE_MISSING,
                 [](ConsoleWorld& world) {
                     return "Download failed (100): " + world.http.BaseUrl("file3/") +
                            "downloads/zvgame.htm\n";
                 },
                 [](ConsoleWorld& world) {
                     return Unhandled(ZVTransferText::FileMissing(world.http.BaseUrl("file3/") +
                                                                  "downloads/zvgame.htm"));
                 }},
        ExitCase{"TooManyUpdates",
                 [](ConsoleWorld& world) { world.Serve(kCod4Client, HttpResponse::Status(505)); },
                 {kAccept, "-q", "-u"},
                 ZV_TOO_MANY_UPDATES,
                 kNothing,
                 Text(Unhandled(ZVTransferText::kTooManyUpdates))},
        ExitCase{"NoServerAnswers",
                 [](ConsoleWorld& world) {
                     world.base =
                         "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
                 },
                 {kAccept, "-u"},
                 ZV_CANNOT_CONNECT,
                 kNothing,
                 Text(Unhandled(ZVTransferText::kCannotConnect))},
        // Cut short but whole by its announced length: it decodes, and its digests reject it.
        ExitCase{"DigestMismatch",
                 [](ConsoleWorld& world) {
                     // On every server: one good copy would be taken instead.
                     const std::string module = ReadFile(world.scratch / "tree/" + kCod4Client);
                     for (const char* server : {"/file1/", "/file2/", "/file3/"}) {
                         world.http.Respond(
                             server + std::string(kCod4Client),
                             HttpResponse::Body(module).WithoutLength().Header(
                                 "Content-Length", std::to_string(module.size() / 2)));
                     }
                 },
                 {kAccept, "-u"},
                 ZV_DIGEST_MISMATCH,
                 kNothing,
                 Text(Boxed("MD5 Mismatch", ZVCommandText::kDigestMismatch))},
        ExitCase{"BadSwitch",
                 nullptr,
                 {"--bogus"},
                 64,
                 kNothing,
                 Text("Unknown long option 'bogus'\n" +
                      Boxed("Bad Command-line", ZVCommandText::kBadCommandLine))},
        ExitCase{
            "NoAgreement", nullptr, {"-u"}, 64, kNothing, Text(ZVConsoleText::kAgreementNeeded)},
        ExitCase{
            "FolderHeldByAnother",
            HoldTheFolder,
            {kAccept, "-q", "-u"},
            75,
            kNothing,
            Text(Boxed(ZVCommandText::kAlreadyRunningCaption, ZVCommandText::kAlreadyRunning))},
        ExitCase{"FolderCannotBeLocked",
                 SpoilTheLockFile,
                 {kAccept, "-q", "-u"},
                 73,
                 kNothing,
                 Text(Boxed(ZVCommandText::kLockRefusedCaption, ZVCommandText::kLockRefused))},
        // A fault that throws in the middle of the run is told, and the run ends with its code
        // instead of the process being torn down.
        ExitCase{"InternalError",
                 nullptr,
                 {kAccept, "-u"},
                 kExitInternalError,
                 kNothing,
                 Text(Boxed(ZVCommandText::kInternalErrorCaption,
                            std::string(ZVCommandText::kInternalError) + "test fault at pause 1")),
                 {"ZV_TEST_THROW_AT=1"}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// What each action prints and where, and what it leaves in the user list.
struct TextCase {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    // {configured} / {supported}: the program's listings after the run.
    const char* out;
    const char* err;
    std::vector<std::string>
        games;  // the user list's game directories afterwards; empty: as before
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class ConsoleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextTest, PrintsWhatTheBoxWouldShow) {
    const TextCase& row = GetParam();
    ConsoleWorld world;
    std::vector<std::string> arguments{kAccept};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const ConsoleOutcome run = world.Run(arguments);
    EXPECT_EQ(run.code, row.code) << run.err;
    std::string out = world.Fill(row.out);
    for (const char* key : {"{configured}", "{supported}"}) {
        const size_t at = out.find(key);
        if (at != std::string::npos) {
            out.replace(at, std::string(key).size(), world.Listing(key[1] == 'c'));
        }
    }
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, world.Fill(row.err));
    std::string list;
    for (const std::string& game : row.games) list += world.Fill("<p> game " + game + "\n");
    std::string written = ReadFile(world.work + "zvuser.htm");
    if (row.games.empty()) {
        EXPECT_EQ(written, world.list);
    } else {
        // Only the game lines: a save also writes the list's other settings.
        std::string lines;
        std::istringstream in(written);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("<p> game ", 0) == 0) lines += line + "\n";
        }
        EXPECT_EQ(lines, list);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ConsoleTextTest,
    ::testing::Values(
        TextCase{"List", {"-l"}, 0, "[Currently Configured Games]\n{configured}", "", {}},
        TextCase{"ListAbbreviations", {"-la"}, 0, "[Games Supported]\n{supported}", "", {}},
        TextCase{
            "Add",
            {"-ag", "cod4", "-ap", "{work}games/new"},
            0,
            "[Game Added]\nGame added to the list.\n[Games Currently Configured]\n{configured}",
            "",
            {"bf2 {work}games/bf2a/", "bf2 {work}games/bf2b/", "cod4 {work}games/cod4/",
             "cod4 {work}games/new/"}},
        TextCase{"AddUnknownGame",
                 {"-ag", "xx", "-ap", "{work}games/new", "-u"},
                 kExitUnknownGame,
                 "",
                 "[Supported Game Information not Found]\nCould not find supported game "
                 "information\n",
                 {}},
        TextCase{"AddMissingPathGoesOnToUpdate",
                 {"-ag", "cod4", "-ap", "{work}nowhere", "-u"},
                 kExitGamePathMissing,
                 "[Finished With Update]\nFinished with update.\n",
                 "[Game Install Path does not Exist]\nThe game install path {work}nowhere/ does "
                 "not exist.  Please choose a valid game install path.\n",
                 {}},
        TextCase{"AddAgain",
                 {"-ag", "cod4", "-ap", "{work}games/cod4", "-u"},
                 kExitAlreadyConfigured,
                 "",
                 "[Game Path Already Configured]\nThis game install path has already been added "
                 "to the list for update.  Please choose a different game and/or install path.\n",
                 {}},
        TextCase{"AddWithoutPathGoesOnToUpdate",
                 {"-ag", "cod4", "-u"},
                 kExitNoGamePath,
                 "[Finished With Update]\nFinished with update.\n",
                 "[No Game Path was Specified]\nThe game path was not specified.  Please choose a "
                 "valid game install path using the -ag command-line option.\n",
                 {}},
        TextCase{"Remove",
                 {"-r", "2"},
                 0,
                 "[Game Removed]\nGame removed from the list.\n",
                 "",
                 {"bf2 {work}games/bf2a/", "cod4 {work}games/cod4/"}},
        TextCase{"RemoveOutOfRange",
                 {"-r", "4", "-u"},
                 kExitBadIndex,
                 "[Currently Configured Games]\n{configured}",
                 "[Invalid Game Index]\n4 is an invalid game index.  Please choose the valid game "
                 "index for the game you wish to remove.\n",
                 {}},
        TextCase{"QuietKeepsErrors",
                 {"-q", "-r", "4"},
                 kExitBadIndex,
                 "",
                 "[Invalid Game Index]\n4 is an invalid game index.  Please choose the valid game "
                 "index for the game you wish to remove.\n",
                 {}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(ConsoleProgram, HelpAndLicenceNeedNoAgreement) {
    ConsoleWorld world;
    const ConsoleOutcome help = world.Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("ZVSetup v3.1"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--i-accept-the-zv-eula"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const ConsoleOutcome licence = world.Run({"-e", "-u"});
    EXPECT_EQ(licence.code, 0);
    EXPECT_EQ(licence.out, "[Zelvane End User License Agreement]\n" +
                               ZVGlobalConfig().GetEulaText().ToStdString());
    EXPECT_EQ(licence.err, "");
    EXPECT_TRUE(world.http.Requests().empty()) << "-e ends the run before the update";
}

// The options that only tell need nothing of the working folder: it is neither locked nor read,
// and nothing is fetched or left there, even where the lock could not be taken.
TEST(ConsoleProgram, TellingOptionsNeedNoWorkingFolder) {
    const std::vector<std::vector<std::string>> rows = {
        {"--help"}, {"--version"}, {"--codes"}, {"-e", "-u"}};
    for (const auto& arguments : rows) {
        SCOPED_TRACE(arguments[0]);
        TempDir scratch;
        const std::string work = scratch / "work/";
        fs::create_directories(work + "zvsetup.lock");
        const std::string noServer =
            "ZV_TEST_SERVER_BASE=http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) +
            "/";
        const ConsoleOutcome run =
            RunConsole(work, scratch.path(), {arguments, {noServer}, false, ""});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(FilesBeside(work), std::vector<std::string>{});
    }
}

// A change to the game list that cannot be written fails with its own code.
TEST(ConsoleProgram, AnAddThatCannotBeSavedFails) {
    ConsoleWorld world;
    // Nothing can be renamed over a folder that holds a file.
    fs::remove(world.work + "zvuser.htm");
    fs::create_directories(world.work + "zvuser.htm/kept");
    const ConsoleOutcome run = world.Run({kAccept, "-q", "-ag", "cod4", "-ap", "{work}games/new"});
    EXPECT_EQ(run.code, kExitListNotSaved);
    EXPECT_EQ(run.err, Boxed(ZVCommandText::kListNotSavedCaption, ZVCommandText::kListNotSaved));
}

// Only a run that holds the working folder's lock removes what killed runs left there; one that
// cannot take it touches nothing at all.
TEST(ConsoleProgram, OnlyTheLockHolderSweepsTheFolder) {
    const struct {
        const char* name;
        void (*prepare)(ConsoleWorld&);
        int code;
        bool leftoversStay;
    } rows[] = {
        {"held by another", HoldTheFolder, 75, true},
        {"lock file spoilt", SpoilTheLockFile, 73, true},
        {"free", nullptr, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleWorld world;
        if (row.prepare) row.prepare(world);
        for (const char* name : {"zvuser.htm.zvnew0", "zvversions.cache.zvnew12"}) {
            std::ofstream(world.work + name) << "left by a killed run";
        }
        EXPECT_EQ(world.Run({kAccept, "-l"}).code, row.code);
        EXPECT_EQ(fs::exists(world.work + "zvuser.htm.zvnew0"), row.leftoversStay);
        EXPECT_EQ(fs::exists(world.work + "zvversions.cache.zvnew12"), row.leftoversStay);
    }
}

// An elevated run works only in a folder no other account can change, and says why it will not.
TEST(ConsoleProgram, AnElevatedRunRefusesAFolderOthersMayChange) {
    const struct {
        const char* name;
        void (*access)(const std::string&);
        int code;
        std::string err;
    } rows[] = {
        {"Everyone may write", ZVFolderAccess::LetEveryoneWrite, 73,
         Boxed(ZVCommandText::kLockRefusedCaption, ZVCommandText::kLockRefused)},
        {"Administrators and SYSTEM alone", ZVFolderAccess::LimitToAdministrators, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleWorld world;
        row.access(fs::path(world.work).parent_path().string());
        const ConsoleOutcome run =
            world.Run({kAccept, "-q", "-u"}, {std::string(kElevatedVariable) + "=1"});
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(run.err, world.Fill(row.err));
    }
}

// A run with elevated rights never loads a module nothing vouches for; its update replaces it,
// and the cache the run saves lets the next elevated listing show every version.
TEST(ConsoleProgram, AnElevatedRunListsWhatItVerified) {
    ConsoleWorld world;
    const std::string game = world.work + FaultGameDirs()[2];
    fs::create_directories(game + "zv");
    fs::copy_file(std::string(ZV_TEST_MODULE_DIR) + "/zvmod_cb_marked." ZV_LIB_EXT,
                  game + "zv/zvcl." ZV_LIB_EXT);
    const std::vector<std::string> elevated{std::string(kElevatedVariable) + "=1",
                                            "ZV_LOAD_MARKER=" + world.scratch / "loaded"};

    ASSERT_EQ(world.Run({kAccept, "-u"}, elevated).code, 0);
    const ConsoleOutcome listed = world.Run({kAccept, "-l"}, elevated);
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, "[Currently Configured Games]\n" + world.Listing(true));
    EXPECT_FALSE(fs::exists(world.scratch / "loaded")) << "the planted module was loaded";

    // Without the cache, what the accepted indexes name is asked once they are fetched: an
    // up-to-date folder is not installed anew.
    fs::remove(world.work + "zvversions.cache");
    const ConsoleOutcome again = world.Run({kAccept, "-u"}, elevated);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, Boxed(ZVCommandText::kNoUpdatesCaption, ZVCommandText::kNoUpdates));
}

// The levels add up: each shows what the one below it shows, and more.
TEST(ConsoleProgram, VerbosityLevelsAddDownloadsStepsAndCandidates) {
    struct Level {
        const char* flag;
        bool downloads, steps, candidates;
    };
    for (const Level& level : {Level{"", false, false, false}, Level{"-v", true, false, false},
                               Level{"-vv", true, true, false}, Level{"-vvv", true, true, true}}) {
        SCOPED_TRACE(level.flag);
        ConsoleWorld world;
        std::vector<std::string> arguments{kAccept, "-u"};
        if (*level.flag) arguments.push_back(level.flag);
        const ConsoleOutcome run = world.Run(arguments);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string base = world.http.BaseUrl();
        const auto has = [&](const std::string& line) {
            return run.out.find(line + "\n") != std::string::npos;
        };
        EXPECT_EQ(has("Downloaded " + base + "file1/downloads/zvgame.htm.zip"), level.downloads);
        EXPECT_EQ(has("Downloaded " + base + "file1/" + kCod4Client), level.downloads);
        EXPECT_EQ(has("Fetching the catalogue"), level.steps);
        EXPECT_EQ(has("Checking for a new ZVSetup"), level.steps);
        EXPECT_EQ(has("Fetching the security indexes"), level.steps);
        EXPECT_EQ(has(world.Fill("Updating cod4 {work}games/cod4/")), level.steps);
        EXPECT_EQ(has("Trying " + base + "file1/downloads/zvgame.htm.zip: 200"), level.candidates);
        // cod4's module is published plain only: every zipped candidate answers 404 first.
        EXPECT_EQ(has("Trying " + base + "file3/" + kCod4Client + ".zip: 404"), level.candidates);
        EXPECT_TRUE(
            run.out.size() >= kFinished.size() &&
            run.out.compare(run.out.size() - kFinished.size(), kFinished.size(), kFinished) == 0)
            << run.out;
    }
}

// A pseudo-terminal and SIGINT are POSIX's; Windows has neither to give a child.
#if !defined(_WIN32)
TEST(ConsoleProgram, ProgressIsDrawnOnlyOnATerminal) {
    ConsoleWorld world;
    const ConsoleOutcome piped = world.Run({kAccept, "-u"});
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.err, "");

    ConsoleWorld watched;
    const ConsoleOutcome terminal = watched.Run({kAccept, "-u"}, {}, true);
    EXPECT_EQ(terminal.code, 0);
    EXPECT_NE(terminal.err.find("\r  0% Downloading zvgame.htm.zip"), std::string::npos)
        << terminal.err;
    EXPECT_NE(terminal.err.find("% Downloading wc001234.htm"), std::string::npos);
    // The line is cleared before the result goes to standard output.
    EXPECT_EQ(terminal.err.back(), '\r');
    EXPECT_EQ(terminal.out, kFinished);

    ConsoleWorld quiet;
    EXPECT_EQ(quiet.Run({kAccept, "-q", "-u"}, {}, true).err, "");
}

TEST(ConsoleProgram, InterruptStopsAtTheNextBlockAndLeavesNoWorkFile) {
    // A whole run first, to know its steps; then the same run, interrupted half-way through.
    ConsoleWorld counted;
    const std::string stepsFile = counted.scratch / "steps";
    ASSERT_EQ(0, counted.Run({kAccept, "-u"}, {"ZV_TEST_STEPS_FILE=" + stepsFile}).code);
    const unsigned long steps = std::stoul(ReadFile(stepsFile));
    ASSERT_GT(steps, 10u);

    ConsoleWorld world;
    const std::string at = "ZV_TEST_INTERRUPT_AT=" + std::to_string(steps / 2);
    const ConsoleOutcome run = world.Run({kAccept, "-u"}, {at});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Boxed("Update Canceled", "Update canceled."));
    EXPECT_EQ(ReadFile(world.work + "zvuser.htm"), world.list);
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(world.work)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("zvsetup.", 0) == 0 && name != "zvsetup.lock") left.push_back(name);
        if (name.find(".zvnew") != std::string::npos || name.find(".zvdl") != std::string::npos ||
            name.find(".unverified") != std::string::npos) {
            left.push_back(name);
        }
    }
    EXPECT_TRUE(fs::is_empty(world.scratch / "tmp")) << "the zipped downloads' archives";
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);

    // Half-way is among the modules: one was asked for, the last game is not done.
    const auto paths = world.http.RequestedPaths();
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path.find("/downloads/bf2/wc") != std::string::npos;
    }));
    EXPECT_FALSE(fs::exists(world.work + "games/cod4/zv/zvcl." ZV_LIB_EXT));
    const ConsoleOutcome next = world.Run({kAccept, "-u"});
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.out, kFinished);
    EXPECT_EQ(ReadFile(world.work + "games/cod4/zv/zvcl." ZV_LIB_EXT), ReadFile(HostClient().file));
}

#endif

TEST(ConsoleProgram, SignaturesAreCheckedAsInASignedBuild) {
    TempDir keys;
    std::string publicKey, errors;
    ASSERT_TRUE(MakeSigningKey(keys / "publisher.key", publicKey, errors)) << errors;
    const std::string key = "ZV_TEST_PUBLIC_KEY=" + publicKey;

    ConsoleWorld signedTree(ReleaseManifest(NewRelease()), keys / "publisher.key");
    const ConsoleOutcome good = signedTree.Run({kAccept, "-u"}, {key});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_EQ(good.out, kFinished);

    // A catalogue kept without a signature (an unsigned build left it) is not read: it is fetched
    // again as on a first start, and no server has a signed one.
    ConsoleWorld unsignedTree;
    const ConsoleOutcome bad = unsignedTree.Run({kAccept, "-u"}, {key});
    EXPECT_EQ(bad.code, ZV_NOT_SIGNED);
    EXPECT_EQ(bad.out, Boxed(ZVCommandText::kStartupCaption, ZVCommandText::kFirstStart));
    EXPECT_EQ(bad.err, Boxed(ZVCommandText::kStartupCaption,
                             ZVTransferText::NotSigned(unsignedTree.http.BaseUrl("file3/") +
                                                       "downloads/zvgame.htm")
                                 .ToStdString()));
    EXPECT_FALSE(fs::exists(unsignedTree.work + "zvgame.htm"));
}

// The console never replaces itself; a packaged build tells only of a newer program, and where
// to get it. Either way the run goes on with the games and fetches nothing of the program.
TEST(ConsoleProgram, ANewerSetupIsToldAndTheRunGoesOn) {
    const struct {
        const char* name;
        const char* setup;
        const char* packaged;
        std::string told;
    } rows[] = {
        {"self-updating build", "setup W 32 ", "0",
         Boxed("New Setup Available",
               "A new ZVSetup, v3.2, is available.  zvsetup-console does not install it; please "
               "install it with the windowed ZVSetup.")},
        {"packaged build", "setup W 32 ", "1",
         Boxed("New Setup Available",
               "A newer ZVSetup (version 3.2) is available from your package manager.")},
        {"packaged build, an older version named", "setup W 30 ", "1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string manifest = ReleaseManifest(NewRelease());
        manifest.replace(manifest.find("setup W 31 "), 11, row.setup);
        ConsoleWorld world(manifest);
        const auto before = FilesBeside(world.work);
        const ConsoleOutcome run =
            world.Run({kAccept, "-u"}, {std::string("ZV_TEST_PACKAGED=") + row.packaged});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, row.told + kFinished);
        for (const std::string& path : world.http.RequestedPaths()) {
            EXPECT_EQ(path.find("zvsetup_"), std::string::npos) << "fetched the program: " << path;
        }
        EXPECT_EQ(ReadFile(world.work + "games/cod4/zv/zvcl." ZV_LIB_EXT),
                  ReadFile(HostClient().file));
        // The run's own files only: the lock and the version cache.
        std::vector<std::string> added;
        for (const std::string& name : FilesBeside(world.work)) {
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        }
        EXPECT_EQ(added, (std::vector<std::string>{"zvsetup.lock", "zvversions.cache"}));
    }
}

// No catalogue yet: it is fetched after the agreement, as the windowed first start does, and
// a failure to fetch it ends the run with its result code.
TEST(ConsoleProgram, WithoutACatalogueTheFirstStartFetchesIt) {
    const std::string first = Boxed(ZVCommandText::kStartupCaption, ZVCommandText::kFirstStart);
    ConsoleWorld world;
    fs::remove(world.work + "zvgame.htm");
    const ConsoleOutcome listed = world.Run({kAccept, "-l"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, first + "[Currently Configured Games]\n" + world.Listing(true));
    EXPECT_EQ(ReadFile(world.work + "zvgame.htm"),
              ReadFile(world.scratch / "tree/downloads/zvgame.htm"));

    ConsoleWorld unreachable;
    fs::remove(unreachable.work + "zvgame.htm");
    unreachable.base = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
    const ConsoleOutcome failed = unreachable.Run({kAccept, "-l"});
    EXPECT_EQ(failed.code, ZV_CANNOT_CONNECT);
    EXPECT_EQ(failed.out, first);
    EXPECT_EQ(failed.err, Boxed(ZVCommandText::kStartupCaption, ZVTransferText::kCannotConnect));
}

// The release program itself, as shipped: no server needed for these.
TEST(ConsoleProgram, ReleaseProgramRefusesBadLinesAndMissingAgreement) {
    ConsoleWorld world;
    const auto run = [&](std::vector<std::string> arguments) {
        return RunConsole(world.work, world.scratch.path(),
                          {arguments, {}, false, ZV_CONSOLE_PROGRAM});
    };
    const ConsoleOutcome bad = run({"-x"});
    EXPECT_EQ(bad.code, 64);
    EXPECT_EQ(bad.out, "");
    const ConsoleOutcome disagreeing = run({"-l"});
    EXPECT_EQ(disagreeing.code, 64);
    EXPECT_EQ(disagreeing.err, ZVConsoleText::kAgreementNeeded);
    const ConsoleOutcome list = run({kAccept, "-l"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "[Currently Configured Games]\n" + world.Listing(true));
}

}  // namespace
