// zvsetup-console as scripts, monitoring and systemd read it: --version, --codes and the table
// behind them, the JSON documents, the journal's priorities, the proxy a download went through,
// and the hint at a service's read-only folders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#if !defined(_WIN32)
#include <sys/mount.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/result_meanings.h"
#include "console/console_texts.h"
#include "console_world.h"
#include "support/tinyproxy_fixture.h"
#include "updater/install/install_texts.h"
#include "updater/result_codes.h"
#include "updater/transport/transfer_texts.h"

namespace {

using namespace console_test;
using nlohmann::json;

// Splits on newlines with getline, so a final newline adds no empty last element and empty text
// gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ConsoleScripts, VersionTellsTheBuildWithoutAgreementOrServer) {
    // The platform letter as a one-character string, for comparison with the "Platform: " line of
    // the expected output.
    const std::string platform(1, char(ZVGlobalConfig().GetPlatformLetter()));
    const struct {
        const char* name;
        std::vector<std::string> environment;
        std::string keys;
        std::string updates;
    } rows[] = {
        {"as built for the tests",
         {},
         "0 (catalogue and security indexes are not checked)",
         "no (the windowed program does)"},
        {"packaged",
         {"ZV_TEST_PACKAGED=1"},
         "0 (catalogue and security indexes are not checked)",
         "no (the package manager updates it)"},
        {"with a publisher key",
         {"ZV_TEST_PUBLIC_KEY=" + std::string(64, 'a')},
         "1",
         "no (the windowed program does)"},
    };
    // Each row runs in a fresh world whose base URL points at a port nothing listens on, so exit
    // code 0 and an empty standard error show that --version answers without contacting a server,
    // even with -u also given.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleWorld world;
        world.base = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
        const ConsoleOutcome run = world.Run({"--version", "-u"}, row.environment);
        EXPECT_EQ(run.code, 0);
        // The whole of standard output is compared, so any extra or reordered line fails; only the
        // publisher-key and self-update lines change between rows.
        EXPECT_EQ(run.out, "zv_console_under_test 3.1\nPlatform: " + platform +
                               "\nPublisher keys: " + row.keys +
                               "\nUpdates itself: " + row.updates + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// Every code a run can end with has one meaning, and --codes shows each exactly once.
TEST(ConsoleScripts, EveryCodeHasItsMeaningInTheListing) {
    std::set<int> listed;
    // Starting at -1 lets a first code of 0 pass, and the strict greater-than check rejects both
    // out-of-order codes and duplicates in one comparison.
    int previous = -1;
    for (const ZVCodeMeaning& row : ZVCodeMeanings()) {
        EXPECT_GT(row.code, previous) << "in ascending order, each once";
        previous = row.code;
        EXPECT_STRNE(row.meaning, "") << row.code;
        listed.insert(row.code);
    }
    // Told as success, or seen only by the windowed program.
    const std::set<int> neverAnExit = {ZV_NOTHING_TO_UPDATE, ZV_HANDED_OVER};
    // Forward direction: every updater result except the two in neverAnExit must appear in the
    // table.
    for (const ZVResult result : kAllResults) {
        if (!neverAnExit.count(result)) {
            EXPECT_TRUE(listed.count(result)) << result;
        }
    }
    const std::set<int> console = {kExitOk,
                                   kExitCancelled,
                                   kExitNoGamePath,
                                   kExitGamePathMissing,
                                   kExitUnknownGame,
                                   kExitAlreadyConfigured,
                                   kExitUnsupportedHere,
                                   kExitBadIndex,
                                   kExitListNotSaved,
                                   kExitUsage,
                                   kExitInternalError,
                                   kExitCannotLock,
                                   kExitHeld};
    // Reverse direction: each listed code must be either an updater result or one of the console's
    // own exit codes, so the table holds nothing a run cannot end with.
    for (const int code : listed) {
        EXPECT_TRUE(ZVIsResult(code) || console.count(code)) << code << " is no exit code";
    }

    ConsoleWorld world;
    const ConsoleOutcome run = world.Run({"--codes"});
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> lines = Lines(run.out);
    // --codes prints one line per table row, in table order; std::stoi reads the leading number of
    // each line and throws if a line does not begin with one.
    ASSERT_EQ(lines.size(), ZVCodeMeanings().size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ZVCodeMeaning& row = ZVCodeMeanings()[i];
        EXPECT_EQ(std::stoi(lines[i]), row.code);
        EXPECT_NE(lines[i].find(row.meaning), std::string::npos) << lines[i];
    }
}

TEST(ConsoleScripts, JsonListsEveryConfiguredGame) {
    ConsoleWorld world;
    // The first run installs every game, so the removed client below is the only difference left.
    ASSERT_EQ(world.Run({kAccept, "-u"}).code, 0);
    // The last game's client is gone: its version is unknown, and it needs an update.
    fs::remove(world.work + FaultGameDirs()[2] + "zv/zvcl." ZV_LIB_EXT);

    const ConsoleOutcome run = world.Run({kAccept, "--json", "-l"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The readable listing goes to standard error with its heading, which keeps standard output a
    // single JSON document for json::parse.
    EXPECT_EQ(run.err, "[Currently Configured Games]\n" + world.Listing(true));
    const json document = json::parse(run.out);
    // Expected values come from reading the catalogue and user list the run left in the work
    // folder, independently of the console's own output.
    ScopedConfig config;
    config->ReadCatalogue(world.work + "zvgame.htm");
    config->ReadUserList(world.work + "zvuser.htm");
    const json& games = document.at("games");
    ASSERT_EQ(games.size(), config->configuredGames.size());
    for (size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(i);
        ZVConfiguredGame& game = *config->configuredGames[i];
        // Installed versions are read again from disk so they reflect the client file that was
        // deleted.
        game.RefreshInstalledVersions();
        const json& entry = games[i];
        // Numbers count from 1 in listing order.
        EXPECT_EQ(entry.at("number"), i + 1);
        EXPECT_EQ(entry.at("abbreviation"), game.abbreviation.ToStdString());
        EXPECT_EQ(entry.at("path"), game.path.ToStdString());
        EXPECT_EQ(entry.at("platform"), std::string(1, char(config->GetPlatformLetter())));
        const json& modules = entry.at("modules");
        EXPECT_EQ(modules.at("agent"), game.agentVersion());
        EXPECT_EQ(modules.at("server"), game.serverVersion());
        const bool last = i + 1 == games.size();
        // Only the last game has a null client version, and only it reports needs_update as true.
        EXPECT_EQ(modules.at("client").is_null(), last);
        if (!last) {
            EXPECT_EQ(modules.at("client"), game.clientVersion());
        }
        EXPECT_EQ(entry.at("needs_update"), last);
    }

    // Without the indexes nobody knows; the listing still comes, and the failure is told.
    ConsoleWorld unreachable;
    // An unused port makes the indexes unreachable, so the run ends with ZV_CANNOT_CONNECT but
    // still prints the JSON listing.
    unreachable.base = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/";
    const ConsoleOutcome failed = unreachable.Run({kAccept, "--json", "-l"});
    EXPECT_EQ(failed.code, ZV_CANNOT_CONNECT);
    EXPECT_NE(failed.err.find(ZVTransferText::kCannotConnect), std::string::npos) << failed.err;
    // Kept whole: a loop over a member of a temporary would read freed memory.
    const json listing = json::parse(failed.out);
    for (const json& entry : listing.at("games")) {
        // With no indexes, needs_update is null for each game rather than true or false.
        EXPECT_TRUE(entry.at("needs_update").is_null());
    }
}

// One failing game: the run's result, the games updated before it, and the failed one.
TEST(ConsoleScripts, JsonTellsTheUpdatesOutcomeGameByGame) {
    ConsoleWorld world;
    // The third game's client download is answered with status 505; the expected result for this
    // is ZV_TOO_MANY_UPDATES, and the first two games update before it.
    world.Serve(kCod4Client, HttpResponse::Status(505));
    const ConsoleOutcome run = world.Run({kAccept, "--json", "-u"});
    EXPECT_EQ(run.code, ZV_TOO_MANY_UPDATES);
    EXPECT_EQ(run.err, Unhandled(ZVTransferText::kTooManyUpdates));
    const json document = json::parse(run.out);
    EXPECT_EQ(document.at("result"), ZV_TOO_MANY_UPDATES);
    EXPECT_EQ(document.at("caption"), "Error");
    EXPECT_EQ(document.at("text"),
              ZVCommandText::kUnhandledError + std::string(ZVTransferText::kTooManyUpdates));
    // The key is present but null, and the test expects exactly that.
    EXPECT_TRUE(document.at("newer_setup").is_null());
    const json& games = document.at("games");
    ASSERT_EQ(games.size(), 3u);
    const char* outcomes[] = {"updated", "updated", "failed"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(games[i].at("outcome"), outcomes[i]) << i;
        EXPECT_EQ(games[i].at("path"), world.Fill("{work}" + FaultGameDirs()[i]));
    }
    EXPECT_EQ(games[2].at("result"), ZV_TOO_MANY_UPDATES);
    // A per-game "result" key appears on the failed game and is absent on an updated one.
    EXPECT_FALSE(games[0].contains("result"));

    // Nothing left to do: every game up to date.
    ConsoleWorld done;
    // The first run brings every game up to date, so the second reports up_to_date for each; -q
    // does not suppress the JSON document.
    ASSERT_EQ(done.Run({kAccept, "-u"}).code, 0);
    const json again = json::parse(done.Run({kAccept, "--json", "-q", "-u"}).out);
    EXPECT_EQ(again.at("result"), 0);
    for (const json& game : again.at("games")) EXPECT_EQ(game.at("outcome"), "up_to_date");
}

#if !defined(_WIN32)
// The journal reads a priority at the start of each line of standard error; only the stream
// JOURNAL_STREAM names is the journal's.
TEST(ConsoleScripts, StandardErrorCarriesJournalPrioritiesOnlyWhenItIsTheJournal) {
    for (const bool journal : {true, false}) {
        SCOPED_TRACE(journal ? "the journal" : "a file under a service");
        std::string manifest = ReleaseManifest(NewRelease());
        // Raises the setup version in the manifest from 31 to 32 so that a newer setup is
        // announced; 11 is the length of "setup W 31 ".
        manifest.replace(manifest.find("setup W 31 "), 11, "setup W 32 ");
        ConsoleWorld world(manifest);
        // The failing client download produces the "[Error]" line, which is expected at priority
        // <3>.
        world.Serve(kCod4Client, HttpResponse::Status(505));
        // The file the child's standard error goes to keeps its inode when it is truncated.
        const std::string errFile = world.scratch.path() + "console.err";
        // The file must exist before stat can report its device and inode.
        std::ofstream(errFile).close();
        struct stat status {};
        ASSERT_EQ(stat(errFile.c_str(), &status), 0);
        // JOURNAL_STREAM holds "device:inode"; only when it matches the file standard error goes
        // to are prefixes written, and "1:1" names some other stream.
        const std::string stream =
            journal ? std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) : "1:1";
        const ConsoleOutcome run =
            world.Run({kAccept, "--json", "-v", "-u"}, {"JOURNAL_STREAM=" + stream});
        EXPECT_EQ(run.code, ZV_TOO_MANY_UPDATES);
        std::set<std::string> priorities;
        for (const std::string& line : Lines(run.err)) {
            if (!journal) {
                // Without a matching journal stream, no line may begin with a priority tag.
                EXPECT_NE(line[0], '<') << line;
                continue;
            }
            // A priority tag such as "<6>" is exactly three characters; the remainder of the line
            // is the plain text.
            ASSERT_GE(line.size(), 3u);
            const std::string priority = line.substr(0, 3);
            priorities.insert(priority);
            const std::string text = line.substr(3);
            if (text.rfind("Downloaded ", 0) == 0 || text.rfind("Download failed", 0) == 0) {
                EXPECT_EQ(priority, "<6>") << line;
            }
            if (text == "[New Setup Available]") {
                EXPECT_EQ(priority, "<4>");
            }
            if (text == "[Error]") {
                EXPECT_EQ(priority, "<3>");
            }
        }
        if (journal) {
            // Exactly these three priorities appear: errors, warnings and informational download
            // lines.
            EXPECT_EQ(priorities, (std::set<std::string>{"<3>", "<4>", "<6>"}));
        }
        // Priority tags go only to standard error, so standard output stays parseable JSON.
        EXPECT_NO_THROW(json::parse(run.out)) << "standard output is never tagged";
    }
}

TEST(ConsoleScripts, VerboseNamesTheProxyADownloadWentThrough) {
    ConsoleWorld world;
    TinyproxyServer proxy;
    const ConsoleOutcome run = world.Run(
        {kAccept, "-v", "-u"}, {"http_proxy=http://" + proxy.Address() + "/", "no_proxy="});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Downloaded " + world.http.BaseUrl("file1/") +
                           "downloads/zvgame.htm.zip through proxy " + proxy.Address() + "\n"),
              std::string::npos)
        << run.out;

    ConsoleWorld bypassing;
    const ConsoleOutcome direct =
        bypassing.Run({kAccept, "-v", "-u"},
                      {"http_proxy=http://" + proxy.Address() + "/", "no_proxy=127.0.0.1"});
    EXPECT_EQ(direct.code, 0) << direct.err;
    EXPECT_EQ(direct.out.find(" through proxy "), std::string::npos) << direct.out;
}

// A read-only bind mount, as a service's sandbox makes every folder it does not name writable.
class ReadOnlyMount {
public:
    // The folder is first bind-mounted onto itself, and only then can the bind be remounted
    // read-only; if either mount fails, m_readOnly stays false.
    explicit ReadOnlyMount(const std::string& folder) : m_folder(folder) {
        m_mounted = mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (m_mounted)
            m_readOnly = mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                               nullptr) == 0;
    }
    ~ReadOnlyMount() {
        // Unmounts only when the first mount succeeded; MNT_DETACH detaches the mount even if it
        // is still in use.
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool ReadOnly() const { return m_readOnly; }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
};

TEST(ConsoleScripts, AServiceThatCannotWriteAFolderNamesTheDropIn) {
    for (const bool service : {true, false}) {
        SCOPED_TRACE(service ? "under systemd" : "from a shell");
        ConsoleWorld world;
        const std::string game = world.work + FaultGameDirs()[2];
        const ReadOnlyMount readOnly(game);
        // Bind mounts usually need root; without one the test is skipped rather than failed.
        if (!readOnly.ReadOnly()) GTEST_SKIP() << "no read-only bind mount here (needs root)";
        std::vector<std::string> environment;
        // The console treats INVOCATION_ID as the sign of running under systemd, and the
        // ReadWritePaths= hint is expected only then.
        if (service) environment.push_back("INVOCATION_ID=0123456789abcdef");
        const ConsoleOutcome run = world.Run({kAccept, "-q", "-u"}, environment);
        EXPECT_EQ(run.code, ZV_ZV_DIR_FAILED);
        std::string hint;
        if (service) {
            hint = "The folder \"" + NativePath(game) +
                   "\" is read-only to this service: add it to ReadWritePaths= in the unit's "
                   "drop-in (systemctl edit zvsetup.service).\n";
        }
        // From a shell the hint is empty, so standard error holds only the unhandled-error text
        // for the folder failure.
        EXPECT_EQ(run.err, Unhandled(ZVInstallText::kZvDirFailed) + hint);
    }
}
#endif

}  // namespace
