// Installing one game's modules and copying them from a twin, against the in-process test server
// and real module libraries. The whole run against nginx is in test_update_run.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "gamedata/global_config.h"
#include "support/engine_test.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/pretend_privileges.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/transfer_texts.h"

namespace fs = std::filesystem;

namespace {

// error is reset to this before each call, so a test can tell an untouched error from one the
// engine set, even to empty.
const char* const kUntouched = "untouched";

// Watches what the engine reports: status lines in order, and how far each download moved the
// progress (from its "Downloading " line to the next status line).
struct ProgressLog {
    // Callback is passed as a plain function, so it reaches the log only through this pointer,
    // which SetUp points at the fixture's log.
    static ProgressLog* current;
    ZVGameUpdater* updater = nullptr;
    std::vector<std::string> lines;
    std::vector<float> downloadShares;
    // Negative while no download is open.
    float downloadStart = -1;

    // Records the progress gained since the last "Downloading " line. It runs on every status line
    // and must be called once more after an install to close the last download.
    void Close() {
        if (downloadStart >= 0) downloadShares.push_back(updater->GetProgress() - downloadStart);
        downloadStart = -1;
    }
    static bool Callback(int, wxString message) {
        ProgressLog& log = *current;
        // Empty messages neither close a download nor count as lines; returning true lets the
        // install go on, whereas false would cancel it.
        if (message.empty()) return true;
        log.Close();
        log.lines.push_back(message.ToStdString());
        // A download's share is measured from this progress value to the progress at the next
        // status line.
        if (message.StartsWith(wxT("Downloading "))) log.downloadStart = log.updater->GetProgress();
        return true;
    }
};
ProgressLog* ProgressLog::current = nullptr;

class ModuleInstallTest : public EngineTest {
protected:
    void SetUp() override {
        // Whatever is written under tree is what the test server hands out, so tests change
        // published files by writing them there.
        http.ServeDirectory(tree.path());
        supported = new ZVSupportedGame(wxT("bf2"), wxT("Harbor Siege 2"), 2);
        supported->AddPlatforms(wxT("W L"));
        config->AddSupportedGame(supported);
        progress.updater = &updater;
        // Must be set before any install, because Callback dereferences current without a check.
        ProgressLog::current = &progress;
    }

    // Makes the folder under work and registers the game with the configuration; the folder name
    // must end with a separator, since paths are built by appending to it.
    ZVConfiguredGame* AddGame(const std::string& dir, const char* abbreviation = "bf2") {
        work.MakeDir(dir);
        auto* game = new ZVConfiguredGame(wxString(abbreviation), wxString(work / dir));
        config->AddConfiguredGame(game);
        return game;
    }
    // On the file servers (first file server, plain form) and named in the index.
    void Publish(const TestModule& module) {
        // Encodes the library into the .htm form and places it where the first file server
        // publishes it, then records the module in the catalogue's index.
        EncodeModule(module.file, tree / ("file1/downloads/bf2/" + ModuleName(module) + ".htm"));
        RecordInIndex(*supported, module);
    }
    void PublishAll() {
        // The host's client, agent and server, and the other platform's three, so a full install
        // can find everything it needs.
        for (const TestModule& m : {HostClient(), HostAgent(), HostServer(), OtherClient(),
                                    OtherAgent(), OtherServer()}) {
            Publish(m);
        }
    }
    // Already fetched by an earlier run: kept in the game's zv/htm, and named in the index.
    void Keep(const std::string& dir, const TestModule& module) {
        // Puts the encoded module in the game's own zv/htm, where an earlier run would have left
        // it.
        EncodeModule(module.file, work / (dir + "zv/htm/" + ModuleName(module) + ".htm"));
        RecordInIndex(*supported, module);
    }
    // share is the part of the overall progress the install may use; 30 unless a test says
    // otherwise.
    int Install(ZVConfiguredGame* game, int share = 30) {
        return updater.InstallGameModules(game, &ProgressLog::Callback, share, error);
    }
    // zvsetup.htm and zvsetup.bin are the work files under work; tests expect both removed after
    // every install, failed or not.
    bool WorkFilesGone() const {
        return !work.Exists("zvsetup.htm") && !work.Exists("zvsetup.bin");
    }

    TempDir tree;  // what the servers publish
    ZVGameUpdater updater;
    ProgressLog progress;
    wxString error = kUntouched;
    ZVSupportedGame* supported = nullptr;
};

// Codes seen here: 0 when all three are made, 108 for a missing game path, 109, 110 and 111 for
// zv, htm and dll, and 128 for no game.
TEST_F(ModuleInstallTest, MakeModuleDirectoriesCreatesThreeDirectoriesOrNamesTheOneThatFailed) {
    // A file where a directory must go makes the creation fail, also for root.
    struct Row {
        const char* name;
        const char* blockingFile;  // relative to the game directory, or null
        bool pathExists;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"all three created", nullptr, true, 0, kUntouched},
        {"game path missing", nullptr, false, 108, ""},
        {"zv cannot be made", "zv", true, 109,
         "ERROR:  An attempt to make the \"zv\" sub-directory within the game path failed.  "
         "Please make sure you have read and write access to this path."},
        {"htm cannot be made", "zv/htm", true, 110,
         "ERROR:  An attempt to make the \"htm\" sub-directory within the zv path failed.   "
         "Please make sure you have read and write access to this path."},
        {"dll cannot be made", "zv/dll", true, 111,
         "ERROR:  An attempt to make the library sub-directory within the zv path failed.  "
         "Please make sure you have read and write access to this path."},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder (game0/, game1/, ...), so nothing made by one row helps the
        // next.
        const std::string dir = "game" + std::to_string(i++) + "/";
        ZVConfiguredGame* game = AddGame(dir);
        // AddGame made the folder, so it is removed again to test a missing path.
        if (!row.pathExists) fs::remove(work / dir);
        // A plain file at the path where a directory must be made.
        if (row.blockingFile) work.Write(dir + row.blockingFile, "not a directory");
        error = kUntouched;

        EXPECT_EQ(row.code, updater.MakeModuleDirectories(game, error));
        // The 108 text names the row's own path, so it is built here rather than kept in the
        // table.
        const std::string text = row.code == 108
                                     ? "ERROR:  The game path specified (\"" + work / dir +
                                           "\")does not exist.  Please chose a valid game path."
                                     : row.text;
        EXPECT_EQ(text, error.ToStdString());
        if (row.code == 0) {
            for (const char* sub : {"zv", "zv/htm", "zv/dll"}) {
                EXPECT_TRUE(fs::is_directory(work / (dir + sub))) << sub;
            }
        }
    }
    // A null game is refused with 128 before anything else is looked at.
    EXPECT_EQ(128, updater.MakeModuleDirectories(nullptr, error));
}

TEST_F(ModuleInstallTest, GamesThatCannotBeInstalledStopBeforeAnyDownload) {
    // Everything is published, so a download would succeed if one were tried; the empty request
    // list below shows none was.
    PublishAll();
    // A catalogue entry whose only platform is L, so it has no record for the host's letter.
    auto* noHost = new ZVSupportedGame(wxT("cod4"), wxT("Iron Vigil 4"), 28);
    noHost->AddPlatforms(wxT("L"));
    config->AddSupportedGame(noHost);
    ZVConfiguredGame* missingPath = AddGame("gone/");
    fs::remove(work / "gone/");
    struct Row {
        const char* name;
        ZVConfiguredGame* game;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"no game", nullptr, 128, kUntouched},
        {"abbreviation not in the catalogue", AddGame("a/", "xyz"), 128, kUntouched},
        {"catalogue entry without the host platform", AddGame("b/", "cod4"), 128, kUntouched},
        {"install path missing", missingPath, 108,
         "ERROR:  The game path specified (\"" + work / "gone/" +
             "\")does not exist.  Please chose a valid game path."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        error = kUntouched;
        EXPECT_EQ(row.code, Install(row.game));
        EXPECT_EQ(row.text, error.ToStdString());
    }
    EXPECT_TRUE(http.RequestedPaths().empty());
    // The refused games get no zv folder, so the refusal comes before any directory is made.
    EXPECT_FALSE(work.Exists("a/zv"));
    EXPECT_FALSE(work.Exists("b/zv"));
}

// A published file that is not an encoded module, or no file at all, fails conversion; the error
// names the zv/dll target, and none of that module is kept.
TEST_F(ModuleInstallTest, AFailedConversionNamesTheVersionedTargetAndInstallsNothingOfIt) {
    PublishAll();
    struct Row {
        const char* name;
        TestModule damaged;
        bool missingOnServers;  // otherwise its published file is not an encoded module
        int code;
        std::string target;  // in the game directory
        const char* ending;
    };
    const Row rows[] = {
        {"client file damaged", HostClient(), false, 123, "zv/dll/wc001234." ZV_LIB_EXT, "."},
        {"agent file damaged", HostAgent(), false, 123, "zv/dll/wa000077." ZV_LIB_EXT, "."},
        {"server file damaged", HostServer(), false, 125, "zv/dll/ws002005." ZV_LIB_EXT,
         " during HTM conversion."},
        {"client missing on every server", HostClient(), true, 123, "zv/dll/wc001234." ZV_LIB_EXT,
         "."},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string published =
            tree / ("file1/downloads/bf2/" + ModuleName(row.damaged) + ".htm");
        // The good encoded file is saved, so that the end of each row can put it back for the
        // next.
        const std::string good = ReadFile(published);
        if (row.missingOnServers) {
            fs::remove(published);
        } else {
            // Plain text with no encoded-module header, so it downloads but cannot be converted.
            tree.Write("file1/downloads/bf2/" + ModuleName(row.damaged) + ".htm", "<p>no header");
        }
        const std::string dir = "game" + std::to_string(i++) + "/";
        error = kUntouched;

        EXPECT_EQ(row.code, Install(AddGame(dir)));
        EXPECT_EQ(
            "ERROR: Could not convert zvsetup.htm to " + work / (dir + row.target) + row.ending,
            error.ToStdString());
        // Neither the versioned library nor the kept file of the damaged module may remain after
        // the failure.
        EXPECT_FALSE(work.Exists(dir + row.target));
        EXPECT_FALSE(work.Exists(dir + "zv/htm/" + ModuleName(row.damaged) + ".htm"));
        EXPECT_TRUE(WorkFilesGone());
        tree.Write("file1/downloads/bf2/" + ModuleName(row.damaged) + ".htm", good);
    }
}

// A download whose digests differ from the index ends with 130, leaves the error text alone, and
// installs nothing of that module.
TEST_F(ModuleInstallTest, ADigestThatDiffersFromTheIndexInstallsNothingOfThatModule) {
    PublishAll();
    const std::string whole = Digest(HostClient().file);
    const std::string tail = DigestFrom2(HostClient().file);
    struct Row {
        const char* name;
        std::string digest;
        std::string digestFrom2;
    };
    const Row rows[] = {
        {"whole-file digest differs", tail, tail},
        {"digest from the second byte differs", whole, whole},
        {"digests written in lower case", wxString(whole).Lower().ToStdString(),
         wxString(tail).Lower().ToStdString()},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rewrites the host client's index record at the same version 1234 with the row's digests.
        supported->SetModuleVersion(wxT('W'), wxT('C'), 1234, 0, wxString(row.digest),
                                    wxString(row.digestFrom2));
        const std::string dir = "game" + std::to_string(i++) + "/";
        error = kUntouched;

        EXPECT_EQ(130, Install(AddGame(dir)));
        EXPECT_EQ(kUntouched, error);
        // Neither the client nor its copy, neither the versioned library nor the kept file.
        for (const char* file : {"zv/zvcl." ZV_LIB_EXT, "zv/zvcls." ZV_LIB_EXT,
                                 "zv/dll/wc001234." ZV_LIB_EXT, "zv/htm/wc001234.htm"}) {
            EXPECT_FALSE(work.Exists(dir + file)) << file;
        }
        EXPECT_TRUE(WorkFilesGone());
    }
}

TEST_F(ModuleInstallTest, AFailedCopyReturnsItsCodeAndNamesItsTarget) {
    PublishAll();
    // A directory where the file must go makes the copy fail, also for root.
    struct Row {
        const char* name;
        // A directory is made at this path, so a copy to it fails even for root.
        const char* blocked;  // relative to the game directory
        int code;
        const char* source;
        // Only the client's message has two spaces after "ERROR:".
        bool twoSpaces;
    };
    const Row rows[] = {
        {"client", "zv/zvcl." ZV_LIB_EXT, 112, "zvsetup.bin", true},
        {"client copy", "zv/zvcls." ZV_LIB_EXT, 113, "zvsetup.bin", false},
        {"agent", "zv/zvag." ZV_LIB_EXT, 115, "zvsetup.bin", false},
        {"agent copy", "zv/zvags." ZV_LIB_EXT, 116, "zvsetup.bin", false},
        {"server", "zv/zvsv." ZV_LIB_EXT, 118, "zvsetup.bin", false},
        {"versioned client", "zv/dll/wc001234." ZV_LIB_EXT, 120, "zvsetup.bin", false},
        {"versioned agent", "zv/dll/wa000077." ZV_LIB_EXT, 121, "zvsetup.bin", false},
        {"versioned server", "zv/dll/ws002005." ZV_LIB_EXT, 122, "zvsetup.bin", false},
        {"kept client", "zv/htm/wc001234.htm", 114, "zvsetup.htm", false},
        {"kept agent", "zv/htm/wa000077.htm", 117, "zvsetup.htm", false},
        {"kept client of another platform", "zv/htm/lc001100.htm", 114, "zvsetup.htm", false},
        {"kept server: not looked at", "zv/htm/ws002005.htm", 0, nullptr, false},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = "game" + std::to_string(i++) + "/";
        ZVConfiguredGame* game = AddGame(dir);
        work.MakeDir(dir + row.blocked);
        error = kUntouched;

        EXPECT_EQ(row.code, Install(game));
        // Rows without a source expect the error untouched; the others name the work file copied
        // from and the blocked target.
        const std::string text = row.source
                                     ? std::string(row.twoSpaces ? "ERROR:  " : "ERROR: ") +
                                           "Could not copy " + row.source + " to " +
                                           work / (dir + row.blocked) + " during HTM conversion."
                                     : kUntouched;
        EXPECT_EQ(text, error.ToStdString());
        EXPECT_TRUE(WorkFilesGone());
        // The blocking directory is left where it was.
        EXPECT_TRUE(fs::is_directory(work / (dir + row.blocked)));
    }
}

TEST_F(ModuleInstallTest, AWorkFileLeftFromEarlierIsNeverTakenForAMissingDownload) {
    PublishAll();
    struct Row {
        const char* name;
        TestModule missing;  // not on the servers
        int code;
        const char* neverWritten;
    };
    const Row rows[] = {
        // It would be kept under the other platform's name and trusted by every later run.
        {"another platform's client", OtherClient(), 0, "zv/htm/lc001100.htm"},
        {"the host's client", HostClient(), 123, "zv/zvcl." ZV_LIB_EXT},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string published =
            tree / ("file1/downloads/bf2/" + ModuleName(row.missing) + ".htm");
        const std::string content = ReadFile(published);
        fs::remove(published);
        // The right module's encoded form even, as an interrupted earlier handling leaves it.
        EncodeModule(row.missing.file, work / "zvsetup.htm");
        const std::string dir = "game" + std::to_string(i++) + "/";

        // The other platform's missing module still lets the install end with 0; the host's ends
        // with 123.
        EXPECT_EQ(row.code, Install(AddGame(dir)));
        EXPECT_FALSE(work.Exists(dir + row.neverWritten));
        EXPECT_TRUE(WorkFilesGone());
        tree.Write("file1/downloads/bf2/" + ModuleName(row.missing) + ".htm", content);
    }
}

TEST_F(ModuleInstallTest, EachDownloadGetsTheShareDividedByRecordsTimesKindsNeeded) {
    // Three records, client and agent needed, the server up to date: 30 / (3 x 2) = 5 each.
    // Modules of incompressible bytes make each download span many blocks, so its progress is
    // close to its share.
    supported->AddPlatforms(wxT("K"));
    // The seed gives each of the six modules its own version (11 to 16) and its own bytes.
    int seed = 1;
    for (wxChar platform : {wxT('W'), wxT('L'), wxT('K')}) {
        for (wxChar kind : {wxT('C'), wxT('A')}) {
            TestModule module{platform, kind, 10 + seed, tree / ("module" + std::to_string(seed))};
            // 150 KiB of noise for each module.
            WriteNoise(module.file, 150 * 1024, seed++);
            Publish(module);
        }
    }
    ZVConfiguredGame* game = AddGame("game/");
    // The host server is installed and kept in advance, so that only client and agent are needed.
    work.MakeDir("game/zv/dll");
    fs::copy_file(HostServer().file, work / "game/zv/zvsv." ZV_LIB_EXT);
    Keep("game/", HostServer());
    game->RefreshInstalledVersions();
    ASSERT_FALSE(game->ServerNeedsUpdate());

    EXPECT_EQ(0, Install(game, 30));
    // Closes the last download, which no later status line closed.
    progress.Close();
    // Three platform records times two kinds needed gives six downloads.
    ASSERT_EQ(6u, progress.downloadShares.size());
    for (float share : progress.downloadShares) EXPECT_NEAR(5.0, share, 0.25);
}

TEST_F(ModuleInstallTest, ATwinCopyBringsTheTargetUpToDateWithoutADownload) {
    PublishAll();
    ZVConfiguredGame* source = AddGame("source/");
    ASSERT_EQ(0, Install(source));
    ASSERT_FALSE(source->NeedsUpdate());
    // Cleared, so the empty request list at the end shows the copy fetched nothing.
    http.ClearRequests();
    ZVConfiguredGame* target = AddGame("target/");

    // No callback; the share is still given as 30.
    EXPECT_EQ(0, updater.CopyModulesFromTwin(target, source, nullptr, 30, error));
    EXPECT_EQ(kUntouched, error);
    EXPECT_FALSE(target->NeedsUpdate());
    EXPECT_EQ(1234, target->clientVersion());
    for (const char* file :
         {"zv/zvcl." ZV_LIB_EXT, "zv/zvcls." ZV_LIB_EXT, "zv/zvag." ZV_LIB_EXT,
          "zv/zvags." ZV_LIB_EXT, "zv/zvsv." ZV_LIB_EXT, "zv/dll/wc001234." ZV_LIB_EXT,
          "zv/dll/wa000077." ZV_LIB_EXT, "zv/dll/ws002005." ZV_LIB_EXT, "zv/htm/wc001234.htm",
          "zv/htm/wa000077.htm", "zv/htm/ws002005.htm", "zv/htm/lc001100.htm",
          "zv/htm/la000066.htm"}) {
        // Every module, versioned library and kept file of the source must arrive byte for byte.
        EXPECT_EQ(ReadFile(work / (std::string("source/") + file)),
                  ReadFile(work / (std::string("target/") + file)))
            << file;
    }
    // The other platform's server kept file is not among what the copy brings.
    EXPECT_FALSE(work.Exists("target/zv/htm/ls002001.htm"));
    EXPECT_TRUE(http.RequestedPaths().empty());
}

TEST_F(ModuleInstallTest, ATwinCopyWithoutBothGamesOrWithoutAPathFails) {
    ZVConfiguredGame* game = AddGame("game/");
    ZVConfiguredGame* gone = AddGame("gone/");
    fs::remove(work / "gone/");
    // Shared tail of the message for a missing game; the game's abbreviation goes before it.
    const std::string noLonger =
        "\" is no longer supported.  Please remove it from the list of games.";
    struct Row {
        const char* name;
        ZVConfiguredGame* target;
        ZVConfiguredGame* source;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"no source", game, nullptr, 128, "ERROR: The game \"bf2" + noLonger},
        {"no target", nullptr, game, 128, "ERROR: The game \"" + noLonger},
        {"target path missing", gone, game, 108,
         "ERROR:  The game path specified (\"" + work / "gone/" +
             "\")does not exist.  Please chose a valid game path."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        error = kUntouched;
        EXPECT_EQ(row.code, updater.CopyModulesFromTwin(row.target, row.source, nullptr, 0, error));
        EXPECT_EQ(row.text, error.ToStdString());
    }
}

}  // namespace

#if !defined(_WIN32)
// An account that owns a game folder must not steer an elevated run anywhere else: what stands
// in place of a module directory, a module or a kept file is neither followed nor used. As root
// the game folder belongs to the account nobody, as it would on a shared machine.
class PlantedPathTest : public ModuleInstallTest {
protected:
    // The secret is readable only by its owner and sits in a folder only its owner may enter, so
    // anything that reaches it from a game folder went through what the engine followed.
    void SetUp() override {
        ModuleInstallTest::SetUp();
        PublishAll();
        outside.Write("secret", kSecret);
        chmod((outside / "secret").c_str(), 0600);
        chmod(outside.path().c_str(), 0700);
    }
    // Hands the game folder to another account, when this process may.
    void GiveAway(const std::string& dir) const {
        // Only root may hand files to another account, so otherwise the folder stays the test's
        // own and only the pretended rights apply.
        const struct passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || !nobody) return;
        // lchown changes planted links themselves, not what they point at; a failed ASSERT here
        // leaves only this function.
        for (const auto& entry : fs::recursive_directory_iterator(work / dir))
            ASSERT_EQ(0, lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid));
        ASSERT_EQ(0, lchown((work / dir).c_str(), nobody->pw_uid, nobody->pw_gid));
    }
    // No file under the folder but the planted one holds the secret.
    bool Leaked(const std::string& folder, const std::string& planted = std::string()) const {
        // Returns true when some plain file under the folder, other than the planted path, holds
        // the secret; links and other non-regular entries are skipped.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path() == fs::path(planted)) continue;
            if (entry.is_regular_file() && !entry.is_symlink() &&
                ReadFile(entry.path().string()).find(kSecret) != std::string::npos)
                return true;
        }
        return false;
    }

    static constexpr const char* kSecret = "root-only secret";
    // A folder apart from every game folder, where the secret lives.
    TempDir outside;  // a folder only root may use, beyond every game folder
};

TEST_F(PlantedPathTest, AnElevatedRunFollowsNothingAndUsesOnlyPlainFiles) {
    const std::string lib = "." ZV_LIB_EXT;
    const auto link = [this](const std::string& to, const std::string& at) {
        fs::create_symlink(to, work / at);
    };
    struct Row {
        const char* name;
        std::string at;  // below the game folder; the folders before it are made
        std::function<void(const std::string& at)> plant;
    };
    // A link in place of a directory, pointing at the secret's folder.
    const auto toOutside = [&](const std::string& at) { link(outside.path(), at); };
    const auto toSecret = [&](const std::string& at) { link(outside / "secret", at); };
    const auto fifo = [&](const std::string& at) { mkfifo((work / at).c_str(), 0666); };
    const auto directory = [&](const std::string& at) { work.MakeDir(at); };
    // A second name for the secret inside the game folder: a regular file, not a link, whose bytes
    // are the secret.
    const auto secondName = [&](const std::string& at) {
        fs::create_hard_link(outside / "secret", work / at);
    };
    const Row rows[] = {
        {"zv a link", "zv", toOutside},
        {"zv/htm a link", "zv/htm", toOutside},
        {"zv/dll a link", "zv/dll", toOutside},
        {"zv a FIFO", "zv", fifo},
        {"module a link", "zv/zvcl" + lib, toSecret},
        {"module a FIFO", "zv/zvcl" + lib, fifo},
        {"module a directory", "zv/zvag" + lib, directory},
        {"module of two names", "zv/zvcl" + lib, secondName},
        {"versioned module a link", "zv/dll/wc001234" + lib, toSecret},
        {"kept file a link", "zv/htm/wc001234.htm", toSecret},
        {"kept file a FIFO", "zv/htm/wc001234.htm", fifo},
        {"kept file a directory", "zv/htm/wa000077.htm", directory},
        {"kept file of two names", "zv/htm/wc001234.htm", secondName},
        {"another platform's kept file a link", "zv/htm/lc001100.htm", toSecret},
    };
    // Every row runs as if elevated, for the whole loop.
    const ZVScopedPrivileges rights(ZVPrivileges::Pretend::Elevated);
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = "game" + std::to_string(i++) + "/";
        ZVConfiguredGame* game = AddGame(dir);
        const std::string parent = fs::path(row.at).parent_path().string();
        // Folders above the planted path are made, so that only the planted entry itself is
        // unusual.
        if (!parent.empty()) work.MakeDir(dir + parent);
        row.plant(dir + row.at);
        GiveAway(dir);
        // The secret's size before the run, to show afterwards that nothing was appended to it.
        const auto before = fs::file_size(outside / "secret");
        error = kUntouched;

        // Each planting ends the install with 142 and a message naming that path.
        EXPECT_EQ(142, Install(game));
        EXPECT_EQ("ERROR:  The path \"" + work / (dir + row.at) +
                      "\" is a link or not a plain file, so ZVSetup will not use it.  Please "
                      "remove it and try again.",
                  error.ToStdString());
        // Lists the secret's folder, so a file written there by following a link would show up.
        EXPECT_EQ(std::vector<std::string>{"secret"}, [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(outside.path()))
                names.push_back(e.path().filename().string());
            return names;
        }()) << "nothing written outside the game folder";
        EXPECT_EQ(before, fs::file_size(outside / "secret"));
        EXPECT_EQ(kSecret, outside.Read("secret"));
        // The planted path is excluded, since a second name of the secret holds it by design.
        EXPECT_FALSE(Leaked(work / dir, work / (dir + row.at)))
            << "nothing secret copied into the game folder";
        EXPECT_TRUE(WorkFilesGone());
    }
}

// A twin is no more trusted than a server: what its folder holds is copied only as plain files
// whose bytes are the indexed modules. Anything else is fetched. Every build, whatever the rights.
TEST_F(PlantedPathTest, ATwinsFilesAreCopiedOnlyOnceTheirBytesAreChecked) {
    const std::string lib = "." ZV_LIB_EXT;
    struct Row {
        const char* name;
        std::string file;  // below the twin's folder
        bool link;         // a link to the root-only secret, else a file of other bytes
        bool elevated;
    };
    const Row rows[] = {
        {"another platform's kept file linked to a root-only file", "zv/htm/lc001300.htm", true,
         true},
        {"another platform's kept file linked, unprivileged", "zv/htm/lc001100.htm", true, false},
        {"another platform's kept file tampered", "zv/htm/lc001100.htm", false, true},
        {"the host's kept file tampered", "zv/htm/wc001234.htm", false, false},
        {"the client module tampered", "zv/zvcl" + lib, false, true},
        {"the client module linked", "zv/zvcl" + lib, true, false},
    };
    // Published at another version too, so that the row's name is one the index names.
    TestModule renamed = OtherClient();
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string tag = std::to_string(i++);
        const bool other1300 = row.file.find("lc001300") != std::string::npos;
        renamed.version = other1300 ? 1300 : 1100;
        Publish(renamed);
        ZVConfiguredGame* source = AddGame("source" + tag + "/");
        ASSERT_EQ(0, Install(source));
        // The twin was installed properly; one of its files is then swapped for a link or for
        // text.
        fs::remove(work / ("source" + tag + "/" + row.file));
        if (row.link) {
            fs::create_symlink(outside / "secret", work / ("source" + tag + "/" + row.file));
        } else {
            work.Write("source" + tag + "/" + row.file, "text where a module should be\n");
        }
        GiveAway("source" + tag + "/");
        ZVConfiguredGame* target = AddGame("target" + tag + "/");
        target->RefreshInstalledVersions();
        http.ClearRequests();

        const ZVScopedPrivileges rights(row.elevated ? ZVPrivileges::Pretend::Elevated
                                                     : ZVPrivileges::Pretend::Unprivileged);
        // The copy still ends with 0, passes over the bad file, and the target then needs an
        // update.
        EXPECT_EQ(0, updater.CopyModulesFromTwin(target, source, nullptr, 30, error));
        EXPECT_FALSE(work.Exists("target" + tag + "/" + row.file)) << "the failed file not copied";
        EXPECT_TRUE(target->NeedsUpdate());
        // A normal install afterwards brings the target up to date.
        EXPECT_EQ(0, Install(target)) << "fetched, or made from a kept file that was checked";
        EXPECT_FALSE(target->NeedsUpdate());
        EXPECT_FALSE(Leaked(work / ("target" + tag + "/")));
        // For a kept file, dropping the seven characters of "zv/htm/" gives the published name,
        // which the target's kept file must now equal.
        const std::string published = row.file.find("zv/htm/") == 0
                                          ? tree / ("file1/downloads/bf2/" + row.file.substr(7))
                                          : std::string();
        if (!published.empty()) {
            EXPECT_FALSE(http.RequestedPaths().empty()) << "fetched instead";
            EXPECT_EQ(ReadFile(published), ReadFile(work / ("target" + tag + "/" + row.file)));
        }
    }
}
#endif

// Another platform's kept file is never installed here, yet a twin copies it on: it is checked
// like the host's before it is kept.
TEST_F(ModuleInstallTest, EveryPlatformsKeptFileIsCheckedBeforeItIsKeptOrReused) {
    PublishAll();
    const std::string published = tree / "file1/downloads/bf2/lc001100.htm";
    const std::string good = ReadFile(published);
    struct Row {
        const char* name;
        bool secondServerGood;
        int code;
    };
    const Row rows[] = {
        {"a mirror's text is passed over for the next server", true, 0},
        {"a mirror's text everywhere is not kept", false, 130},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = "game" + std::to_string(i++) + "/";
        // The first file server serves text in place of the other platform's client.
        tree.Write("file1/downloads/bf2/lc001100.htm", "text\n");
        // Only the first row puts a good copy on the second server.
        if (row.secondServerGood) tree.Write("file2/downloads/bf2/lc001100.htm", good);
        const std::string kept = work / (dir + "zv/htm/lc001100.htm");

        EXPECT_EQ(row.code, Install(AddGame(dir)));
        if (row.code == 0) {
            EXPECT_EQ(good, ReadFile(kept));
        } else {
            EXPECT_FALSE(fs::exists(kept)) << "nothing kept";
        }
        EXPECT_TRUE(WorkFilesGone());
        // Both servers are put back as before for the next row.
        fs::remove(tree / "file2/downloads/bf2/lc001100.htm");
        tree.Write("file1/downloads/bf2/lc001100.htm", good);
    }
}

// Neither the kept encoded file nor the servers give the indexed module: each pairing of what is
// kept with what the servers do ends the kind's step its own way, for the host's module and for
// another platform's, which is only kept.
TEST_F(ModuleInstallTest, AModuleNeitherKeptWholeNorFetchedEndsAsItsCaseSays) {
    // The other platform's record first: after the host's, a file kept for every platform (even
    // a damaged one) would leave nothing of the client to do.
    for (const TestModule& m :
         {OtherClient(), OtherAgent(), OtherServer(), HostClient(), HostAgent(), HostServer()}) {
        Publish(m);
    }
    const std::string kDamaged = "kept, then damaged on disk\n";
    enum class Kept { Missing, Damaged };
    enum class Served { Missing, Text, HangUp };
    enum class Text { Untouched, CannotConvert, CannotConnect };
    struct Row {
        const char* name;
        TestModule module;
        Kept kept;
        Served served;
        int code;
        Text text;
        bool keptStays;  // the damaged kept file is still there, as it was
    };
    const Row rows[] = {
        {"host, nothing kept, on no server", HostClient(), Kept::Missing, Served::Missing, 123,
         Text::CannotConvert, false},
        {"host, nothing kept, a text served", HostClient(), Kept::Missing, Served::Text, 123,
         Text::CannotConvert, false},
        {"host, nothing kept, servers hang up", HostClient(), Kept::Missing, Served::HangUp, 104,
         Text::CannotConnect, false},
        {"host, damaged kept, on no server", HostClient(), Kept::Damaged, Served::Missing, 130,
         Text::Untouched, true},
        {"host, damaged kept, a text served", HostClient(), Kept::Damaged, Served::Text, 123,
         Text::CannotConvert, true},
        {"host, damaged kept, servers hang up", HostClient(), Kept::Damaged, Served::HangUp, 130,
         Text::Untouched, true},
        {"other, nothing kept, on no server", OtherClient(), Kept::Missing, Served::Missing, 0,
         Text::Untouched, false},
        {"other, nothing kept, a text served", OtherClient(), Kept::Missing, Served::Text, 130,
         Text::Untouched, false},
        {"other, nothing kept, servers hang up", OtherClient(), Kept::Missing, Served::HangUp, 104,
         Text::CannotConnect, false},
        {"other, damaged kept, on no server", OtherClient(), Kept::Damaged, Served::Missing, 0,
         Text::Untouched, false},
        {"other, damaged kept, a text served", OtherClient(), Kept::Damaged, Served::Text, 130,
         Text::Untouched, true},
        {"other, damaged kept, servers hang up", OtherClient(), Kept::Damaged, Served::HangUp, 130,
         Text::Untouched, true},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = "game" + std::to_string(i++) + "/";
        const std::string name = ModuleName(row.module);
        ZVConfiguredGame* game = AddGame(dir);
        if (row.kept == Kept::Damaged) work.Write(dir + "zv/htm/" + name + ".htm", kDamaged);
        http.ClearResponses();
        // Three file servers, each asked for both the .htm and the .htm.zip form, all answer as
        // the row says.
        for (int server = 1; server <= 3; ++server) {
            for (const char* form : {".htm", ".htm.zip"}) {
                const std::string path = std::string("/") + ServerOverride::FilePrefix(server) +
                                         "downloads/bf2/" + name + form;
                http.Respond(path, row.served == Served::Missing ? HttpResponse::Status(404)
                                   : row.served == Served::Text  ? HttpResponse::Body("text\n")
                                                                 : HttpResponse::Body("").HangUp());
            }
        }
        error = kUntouched;

        EXPECT_EQ(row.code, Install(game));
        const std::string library = work / (dir + "zv/dll/" + name + "." ZV_LIB_EXT);
        const std::string text = row.text == Text::CannotConvert
                                     ? "ERROR: Could not convert zvsetup.htm to " + library + "."
                                 : row.text == Text::CannotConnect
                                     ? std::string(ZVTransferText::kCannotConnect)
                                     : std::string(kUntouched);
        EXPECT_EQ(text, error.ToStdString());
        // A damaged kept file survives only in some rows, and only as it was written.
        EXPECT_EQ(row.keptStays, work.Exists(dir + "zv/htm/" + name + ".htm"));
        if (row.keptStays) {
            EXPECT_EQ(kDamaged, work.Read(dir + "zv/htm/" + name + ".htm"));
        }
        // No row leaves a converted library of the module behind.
        EXPECT_FALSE(work.Exists(dir + "zv/dll/" + name + "." ZV_LIB_EXT));
        EXPECT_TRUE(WorkFilesGone());
    }
}

// A fetch that ends on this side (the user's cancel) ends the install with its own result, even
// where a damaged kept file would otherwise explain a failed fetch best (130).
TEST_F(ModuleInstallTest, ACancelDuringTheFetchOfADamagedKeptModuleIsACancel) {
    PublishAll();
    const std::string name = ModuleName(HostClient());
    ZVConfiguredGame* game = AddGame("game/");
    work.Write("game/zv/htm/" + name + ".htm", "kept, then damaged on disk\n");
    // The user cancels at the first block of the module's download.
    static bool downloading;
    // Reset first, because a static keeps its value from any earlier run.
    downloading = false;
    const ProgressCallback cancelOnceFetching = [](int, wxString message) {
        // After the "Downloading" line has been seen, the next message answers false, which
        // cancels the download.
        if (downloading) return false;
        downloading = message.StartsWith(ZVTransferText::Downloading(wxEmptyString));
        return true;
    };
    // The cancel's own result is expected here, not the 130 that a damaged kept file would
    // otherwise bring.
    EXPECT_EQ(ZV_CANCELLED, updater.InstallGameModules(game, cancelOnceFetching, 30, error));
}
