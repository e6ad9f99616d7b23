// The update run: end to end against nginx serving a tree made by the publishing tool, and its
// failure paths, cancelling, the progress shares and the self-update step against the
// in-process test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

#include "base/directory_handle.h"
#include "gamedata/global_config.h"
#include "support/host_names.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/nginx_fixture.h"
#include "support/pretend_privileges.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/build_settings.h"
#include "updater/game_updater.h"
#include "updater/self_update/process_control.h"
#include "updater/transport/transfer_texts.h"
#include "updater/trust/publisher_signature.h"

namespace fs = std::filesystem;

namespace {

const char* const kUntouched = "untouched";

TestModule Cod4Client() { return {wxT('W'), wxT('C'), 1500, TestLibrary("zvinst_w_cb_1500")}; }
TestModule Cod4Agent() { return {wxT('W'), wxT('A'), 80, TestLibrary("zvinst_w_a_80")}; }
TestModule Cod4Server() { return {wxT('W'), wxT('S'), 2010, TestLibrary("zvinst_w_sb_2010")}; }

std::string ModuleLine(const std::string& abbreviation, const TestModule& module,
                       const std::string& options = "") {
    return "module " + abbreviation + " " + std::string(1, char(module.platform)) + " " +
           std::string(1, char(std::tolower(module.kind))) + " " + std::to_string(module.version) +
           " " + module.file + " " + options + "\n";
}

// The catalogue names this program's own version (31), so no self-update is due (a further
// setup line in `extra` can name another, with or without its digest); bf2 runs on W and L,
// cod4 on W only. `options` adds fault options to one module line, by its name.
std::string Manifest(const std::map<std::string, std::string>& options = {},
                     const std::string& extra = "") {
    const auto with = [&](const std::string& abbreviation, const TestModule& module) {
        const auto found = options.find(abbreviation + "/" + ModuleName(module));
        return ModuleLine(abbreviation, module, found == options.end() ? "" : found->second);
    };
    std::string text = "setup W 31 " + TestPayloadProgram() + " nodigest\n" +
                       "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W L\n"
                       "game cod4 \"Iron Vigil 4\"\ngame_os cod4 W\n";
    for (const TestModule& m :
         {HostClient(), HostAgent(), HostServer(), OtherClient(), OtherAgent(), OtherServer()}) {
        text += with("bf2", m);
    }
    for (const TestModule& m : {Cod4Client(), Cod4Agent(), Cod4Server()}) text += with("cod4", m);
    return text + extra;
}

// What reaches the callback: status lines with their percentage, how far each download moved the
// progress (from its "Downloading " line to the next line), and an optional cancel.
struct RunLog {
    struct Download {
        std::string file;
        float start;
        float added;
    };
    static RunLog* current;
    ZVGameUpdater* updater = nullptr;
    std::vector<std::pair<int, std::string>> lines;
    std::vector<Download> downloads;
    bool downloading = false;
    std::string cancelAfter;  // cancel at the first step after a line that begins with this
    bool armed = false;

    void Close() {
        if (downloading) downloads.back().added = updater->GetProgress() - downloads.back().start;
        downloading = false;
    }
    static bool Callback(int percent, wxString message) {
        RunLog& log = *current;
        if (message.empty()) return !log.armed;
        log.Close();
        const std::string line = message.ToStdString();
        log.lines.emplace_back(percent, line);
        if (message.StartsWith(wxT("Downloading "))) {
            log.downloads.push_back({line.substr(12), log.updater->GetProgress(), 0});
            log.downloading = true;
        }
        if (!log.cancelAfter.empty() && line.rfind(log.cancelAfter, 0) == 0) log.armed = true;
        return true;
    }
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> status;
        for (const auto& line : lines) {
            if (line.second.rfind("Downloading ", 0) != 0) status.push_back(line.second);
        }
        return status;
    }
};
RunLog* RunLog::current = nullptr;

std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Updating(const char* kind, const char* abbreviation) {
    return std::string("The ") + kind + " for \"" + abbreviation + "\" is updating";
}

// One run's world: the working directory, a published tree, a configuration and an updater.
class RunWorld {
public:
    explicit RunWorld(wxChar platform = wxT('W')) : config(platform) {
        log.updater = &updater;
        RunLog::current = &log;
    }
    ~RunWorld() { RunLog::current = nullptr; }

    ZVConfiguredGame* Configure(const std::string& abbreviation, const std::string& dir) {
        work.MakeDir(dir);
        auto* game = new ZVConfiguredGame(wxString(abbreviation), wxString(work / dir));
        config->AddConfiguredGame(game);
        game->RefreshInstalledVersions();
        return game;
    }
    int Run() { return updater.RunUpdate(&RunLog::Callback, error); }

    TempDir work{true};
    TempDir served;  // the published tree is served.path() + "tree/"
    ScopedConfig config;
    ZVGameUpdater updater;
    RunLog log;
    wxString error = kUntouched;
};

// The same world with the in-process test server in front of the tree.
class LocalWorld : public RunWorld {
public:
    explicit LocalWorld(const std::string& manifest, wxChar platform = wxT('W'))
        : RunWorld(platform) {
        PublishTree(manifest, served / "tree");
        ShowTreeAsSixServers(served / "tree", served.path());
        http.ServeDirectory(served.path());
    }
    HttpTestServer http;
    ServerOverride servers{http};
};

// ---------------------------------------------------------------------------------------------
// End to end, nginx.

void ExpectInstalled(const TempDir& work, const std::string& dir, const std::string& tree,
                     const std::string& abbreviation, const std::vector<TestModule>& host,
                     const std::vector<TestModule>& other) {
    SCOPED_TRACE(dir);
    const std::string zv = work / (dir + "zv/");
    const TestModule& client = host[0];
    const TestModule& agent = host[1];
    const TestModule& server = host[2];
    std::map<std::string, std::string> expected = {{"zvcl." ZV_LIB_EXT, client.file},
                                                   {"zvcls." ZV_LIB_EXT, client.file},
                                                   {"zvag." ZV_LIB_EXT, agent.file},
                                                   {"zvags." ZV_LIB_EXT, agent.file},
                                                   {"zvsv." ZV_LIB_EXT, server.file}};
    std::set<std::string> names;
    for (const auto& file : expected) names.insert(file.first);
    EXPECT_EQ(names, FilesIn(zv));
    names.clear();
    for (const TestModule& m : host) {
        expected["dll/" + ModuleName(m) + "." ZV_LIB_EXT] = m.file;
        names.insert(ModuleName(m) + "." ZV_LIB_EXT);
    }
    EXPECT_EQ(names, FilesIn(zv + "dll"));
    names.clear();
    // Every platform's client and agent are kept encoded, the server only for the host.
    std::vector<TestModule> kept = host;
    for (const TestModule& m : other) {
        if (m.kind != wxT('S')) kept.push_back(m);
    }
    for (const TestModule& m : kept) {
        const std::string name = ModuleName(m) + ".htm";
        names.insert(name);
        EXPECT_EQ(Digest(tree + "downloads/" + abbreviation + "/" + name),
                  Digest(zv + "htm/" + name))
            << name;
    }
    EXPECT_EQ(names, FilesIn(zv + "htm"));
    for (const auto& file : expected) {
        EXPECT_EQ(Digest(file.second), Digest(zv + file.first)) << file.first;
    }
}

TEST(UpdateRunEndToEnd, OneRunInstallsEverythingTheNextFindsNothingAndALostModuleComesBackLocally) {
    RunWorld world;
    const std::string tree = world.served / "tree/";
    // bf2's files also as zipped twins, cod4's plain only.
    PublishTree(Manifest({},
                         "zip downloads/zvgame.htm\nzip downloads/bf2/zvsecsv.htm\n"
                         "zip downloads/bf2/wc001234.htm\nzip downloads/bf2/wa000077.htm\n"
                         "zip downloads/bf2/ws002005.htm\nzip downloads/bf2/lc001100.htm\n"
                         "zip downloads/bf2/la000066.htm\n"),
                tree);
    NginxServer nginx(tree);
    if (IsSkipped()) return;  // no nginx in the Windows build
    nginx.UseForEngine();
    ZVConfiguredGame* first = world.Configure("bf2", "first/");
    ZVConfiguredGame* twin = world.Configure("bf2", "twin/");
    ZVConfiguredGame* cod4 = world.Configure("cod4", "cod4/");

    ASSERT_EQ(0, world.Run()) << world.error;
    ExpectInstalled(world.work, "first/", tree, "bf2", {HostClient(), HostAgent(), HostServer()},
                    {OtherClient(), OtherAgent(), OtherServer()});
    ExpectInstalled(world.work, "twin/", tree, "bf2", {HostClient(), HostAgent(), HostServer()},
                    {OtherClient(), OtherAgent(), OtherServer()});
    ExpectInstalled(world.work, "cod4/", tree, "cod4", {Cod4Client(), Cod4Agent(), Cod4Server()},
                    {});
    // The modules answer the versions the index names.
    const std::vector<std::pair<ZVConfiguredGame*, std::vector<int>>> versions = {
        {first, {1234, 1234, 77, 77, 2005}},
        {twin, {1234, 1234, 77, 77, 2005}},
        {cod4, {1500, 1500, 80, 80, 2010}}};
    for (const auto& game : versions) {
        game.first->RefreshInstalledVersions();
        EXPECT_EQ(game.second,
                  (std::vector<int>{game.first->clientVersion(), game.first->serverClientVersion(),
                                    game.first->agentVersion(), game.first->serverAgentVersion(),
                                    game.first->serverVersion()}));
        EXPECT_FALSE(game.first->NeedsUpdate());
    }
    // The twin was copied, not fetched: each module file was served once.
    std::map<std::string, int> served;
    for (const NginxLogEntry& entry : nginx.AccessLog()) {
        if (entry.status == 200) ++served[entry.path.substr(entry.path.find("/downloads/"))];
    }
    for (const char* path : {"/downloads/bf2/wc001234.htm.zip", "/downloads/bf2/lc001100.htm.zip",
                             "/downloads/bf2/ws002005.htm.zip", "/downloads/cod4/wc001500.htm",
                             "/downloads/cod4/ws002010.htm"}) {
        EXPECT_EQ(1, served[path]) << path;
    }
    EXPECT_EQ((std::vector<std::string>{Updating("client", "bf2"), Updating("agent", "bf2"),
                                        Updating("server", "bf2"), Updating("client", "bf2"),
                                        Updating("agent", "bf2"), Updating("client", "cod4"),
                                        Updating("agent", "cod4"), Updating("server", "cod4")}),
              world.log.StatusLines());

    const size_t requests = nginx.AccessLog().size();
    EXPECT_EQ(2, world.Run());

    fs::remove(world.work / "first/zv/zvcl." ZV_LIB_EXT);
    first->RefreshInstalledVersions();
    EXPECT_EQ(0, world.Run()) << world.error;
    EXPECT_EQ(Digest(HostClient().file), Digest(world.work / "first/zv/zvcl." ZV_LIB_EXT));
    EXPECT_EQ(requests, nginx.AccessLog().size());
}

// Run as root over game folders that belong to another account: everything is installed and
// verified by its digests, and not one module is loaded to ask its version.
TEST(UpdateRunEndToEnd, AnElevatedRunInstallsAndVerifiesWithoutLoadingAModule) {
    RunWorld world;
    const std::string tree = world.served / "tree/";
    PublishTree(Manifest(), tree);
    NginxServer nginx(tree);
    if (IsSkipped()) return;  // no nginx in the Windows build
    nginx.UseForEngine();
    ZVConfiguredGame* first = world.Configure("bf2", "first/");
    ZVConfiguredGame* twin = world.Configure("bf2", "twin/");
#if !defined(_WIN32)
    if (const struct passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr) {
        for (const char* dir : {"first/", "twin/"})
            ASSERT_EQ(0, chown((world.work / dir).c_str(), nobody->pw_uid, nobody->pw_gid));
    }
#endif
    const ZVScopedPrivileges rights(ZVPrivileges::Pretend::Elevated);
    const unsigned long loads = ZVModuleLoadsSoFar();

    ASSERT_EQ(0, world.Run()) << world.error;
    for (const char* dir : {"first/", "twin/"}) {
        ExpectInstalled(world.work, dir, tree, "bf2", {HostClient(), HostAgent(), HostServer()},
                        {OtherClient(), OtherAgent(), OtherServer()});
    }
    for (ZVConfiguredGame* game : {first, twin}) {
        game->RefreshInstalledVersions();
        EXPECT_EQ(1234, game->clientVersion());
        EXPECT_FALSE(game->NeedsUpdate());
    }
    EXPECT_EQ(2, world.Run());
    EXPECT_EQ(loads, ZVModuleLoadsSoFar());
}

TEST(UpdateRunEndToEnd, ALowerCaseDigestInTheIndexGives130AndInstallsNothingOfThatModule) {
    RunWorld world;
    const std::string tree = world.served / "tree/";
    PublishTree(Manifest({{"bf2/wa000077", "lowercase"}}), tree);
    NginxServer nginx(tree);
    if (IsSkipped()) return;  // no nginx in the Windows build
    nginx.UseForEngine();
    world.Configure("bf2", "game/");

    EXPECT_EQ(130, world.Run());
    EXPECT_EQ(kUntouched, world.error);
    EXPECT_TRUE(world.work.Exists("game/zv/zvcl." ZV_LIB_EXT));
    for (const char* file : {"zvag." ZV_LIB_EXT, "zvags." ZV_LIB_EXT, "dll/wa000077." ZV_LIB_EXT,
                             "htm/wa000077.htm"}) {
        EXPECT_FALSE(world.work.Exists(std::string("game/zv/") + file)) << file;
    }
}

// A tree signed by the publisher, served by nginx with zip twins: the signatures are asked for in
// their plain form, the run installs as an unsigned one does, and a catalogue that no longer
// matches its signature stops the next run before anything is read from it.
TEST(UpdateRunEndToEnd, ASignedTreeUpdatesAndATamperedCatalogueIsRefused) {
    RunWorld world;
    const std::string tree = world.served / "tree/";
    std::string publicKey, errors;
    ASSERT_TRUE(MakeSigningKey(world.served / "publisher.key", publicKey, errors)) << errors;
    PublishTree(Manifest({}, "zip all\n"), tree, world.served / "publisher.key");
    NginxServer nginx(tree);
    if (IsSkipped()) return;  // no nginx in the Windows build
    nginx.UseForEngine();
    std::vector<ZVSignature::PublicKey> keys(1);
    ASSERT_TRUE(ZVSignature::ParseHex(publicKey, keys[0].data(), keys[0].size()));
    const ZVScopedPublisherKeys publisherKeys(&keys);
    world.Configure("bf2", "game/");

    EXPECT_EQ(0, world.Run()) << world.error;
    ExpectInstalled(world.work, "game/", tree, "bf2", {HostClient(), HostAgent(), HostServer()},
                    {OtherClient(), OtherAgent(), OtherServer()});
    EXPECT_EQ(1u, nginx.CountRequests("/downloads/zvgame.htm.sig"));
    EXPECT_EQ(1u, nginx.CountRequests("/downloads/bf2/zvsecsv.htm.sig"));
    EXPECT_EQ(0u, nginx.CountRequests(".sig.zip"));

    // The mirror's catalogue changes under its signature; the one on disk stays in use.
    const std::string before = world.work.Read("zvgame.htm");
    for (const char* file : {"downloads/zvgame.htm", "downloads/zvgame.htm.zip"}) {
        fs::remove(tree + file);
    }
    std::string changed = before;
    changed.replace(changed.find("Harbor Siege 2"), 14, "Harbor Siege 3");
    std::ofstream(tree + "downloads/zvgame.htm", std::ios::binary) << changed;
    world.config->catalogueFetched = false;
    EXPECT_EQ(139, world.Run());
    EXPECT_EQ(before, world.work.Read("zvgame.htm"));
}

// ---------------------------------------------------------------------------------------------
// In-process server.

TEST(UpdateRun, AFailingStepEndsTheRunWithItsResultAndAnUnsupportedGameIsSkipped) {
    struct Row {
        const char* name;
        std::map<std::string, std::string> faults;
        std::vector<std::pair<std::string, std::string>> games;  // abbreviation, directory
        int code;
        std::string text;  // "{work}" and "{server}" stand for the two base paths
        std::vector<std::string> installed;
        std::vector<std::string> notInstalled;
    };
    const Row rows[] = {
        {"an index missing on the servers ends the run before any install",
         {},
         {{"bf2", "bf2/"}, {"nfs", "nfs/"}},
         100,
         "ERROR: The update attempt failed because the file \"{server}file3/downloads/nfs/"
         "zvsecsv.htm\" is missing on the update servers.  Please try again later.",
         {},
         {"bf2/zv"}},
        {"the client cannot be converted",
         {{"bf2/wc001234", "not-supported"}},
         {{"bf2", "bf2/"}},
         123,
         "ERROR: Could not convert zvsetup.htm to {work}" +
             NativePath("bf2/zv/dll/wc001234." ZV_LIB_EXT) + ".",
         {},
         {"bf2/zv/zvcl." ZV_LIB_EXT}},
        {"the server cannot be converted",
         {{"bf2/ws002005", "not-supported"}},
         {{"bf2", "bf2/"}},
         125,
         "ERROR: Could not convert zvsetup.htm to {work}" +
             NativePath("bf2/zv/dll/ws002005." ZV_LIB_EXT) + " during HTM conversion.",
         {"bf2/zv/zvcl." ZV_LIB_EXT},
         {"bf2/zv/zvsv." ZV_LIB_EXT}},
        {"an install path that does not exist",
         {},
         {{"bf2", "gone/"}},
         108,
         "ERROR:  The game path specified (\"{work}" + NativePath("gone/") +
             "\")does not exist.  Please chose a valid game path.",
         {},
         {}},
        {"a game the catalogue lists without the host platform is skipped",
         {},
         {{"cod4", "cod4/"}, {"bf2", "bf2/"}},
         0,
         kUntouched,
         {"bf2/zv/zvcl." ZV_LIB_EXT},
         {"cod4/zv"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool noHostCod4 = row.code == 0;
        std::string manifest = Manifest(row.faults);
        if (noHostCod4) manifest.replace(manifest.find("game_os cod4 W"), 14, "game_os cod4 L");
        LocalWorld world(manifest);
        for (const auto& game : row.games) world.Configure(game.first, game.second);
        if (row.code == 108) fs::remove(world.work / "gone/");

        EXPECT_EQ(row.code, world.Run());
        std::string text = row.text;
        for (const auto& [key, value] :
             {std::make_pair(std::string("{work}"), world.work.path()),
              std::make_pair(std::string("{server}"), world.http.BaseUrl())}) {
            const auto at = text.find(key);
            if (at != std::string::npos) text.replace(at, key.size(), value);
        }
        EXPECT_EQ(text, world.error.ToStdString());
        for (const std::string& file : row.installed) EXPECT_TRUE(world.work.Exists(file)) << file;
        for (const std::string& file : row.notInstalled)
            EXPECT_FALSE(world.work.Exists(file)) << file;
    }
}

// The same release run by the W program and by the L program: each installs its own platform's
// modules of bf2 (W L), keeps the other's client and agent encoded, checks the installed modules
// against its own versions and leaves cod4 (W only) alone when it is not for its platform.
TEST(UpdateRun, EachPlatformsProgramInstallsAndChecksItsOwnModules) {
    struct Row {
        wxChar letter;
        const char* agent;
        std::vector<TestModule> host;
        std::vector<TestModule> other;
        bool cod4;
    };
    const Row rows[] = {
        {wxT('W'),
         "ZVSETUP_WIN32_V3.1",
         {HostClient(), HostAgent(), HostServer()},
         {OtherClient(), OtherAgent(), OtherServer()},
         true},
        {wxT('L'),
         "ZVSETUP_LINUX_V2.1",
         {OtherClient(), OtherAgent(), OtherServer()},
         {HostClient(), HostAgent(), HostServer()},
         false},
    };
    // Each program's own version, so that neither updates itself.
    const std::string manifest = Manifest({}, "setup L 21 " + TestPayloadProgram() + " nodigest\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, char(row.letter)));
        LocalWorld world(manifest, row.letter);
        ZVConfiguredGame* bf2 = world.Configure("bf2", "bf2/");
        world.Configure("cod4", "cod4/");

        ASSERT_EQ(0, world.Run()) << world.error;
        const std::string tree = world.served / "tree/";
        ExpectInstalled(world.work, "bf2/", tree, "bf2", row.host, row.other);
        if (row.cod4) {
            ExpectInstalled(world.work, "cod4/", tree, "cod4",
                            {Cod4Client(), Cod4Agent(), Cod4Server()}, {});
        } else {
            EXPECT_FALSE(world.work.Exists("cod4/zv"));
        }
        bf2->RefreshInstalledVersions();
        EXPECT_EQ(row.host[0].version, bf2->clientVersion());
        EXPECT_EQ(row.host[1].version, bf2->agentVersion());
        EXPECT_EQ(row.host[2].version, bf2->serverVersion());
        for (const HttpRequest& request : world.http.Requests()) {
            EXPECT_EQ(row.agent, request.Header("User-Agent")) << request.target;
        }
        // Installed and checked against the same platform's versions: nothing left to fetch.
        EXPECT_FALSE(bf2->NeedsUpdate());
        world.http.ClearRequests();
        world.Run();
        for (const std::string& path : world.http.RequestedPaths()) {
            EXPECT_NE(std::string::npos, path.find("zvsecsv.htm")) << path;
        }
    }
}

TEST(UpdateRun, CancellingADownloadEndsTheRunWithOne) {
    struct Row {
        const char* name;
        const char* cancelAfter;
        bool catalogueFetched;
    };
    const Row rows[] = {
        {"during the catalogue download", "Downloading zvgame.htm", false},
        {"during a module download", "Downloading wa000077.htm", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalWorld world(Manifest());
        world.Configure("bf2", "bf2/");
        world.log.cancelAfter = row.cancelAfter;

        EXPECT_EQ(1, world.Run());
        EXPECT_EQ("Update canceled.", world.error);
        EXPECT_EQ(row.catalogueFetched, world.config->catalogueFetched);
        EXPECT_FALSE(world.work.Exists("bf2/zv/zvag." ZV_LIB_EXT));
    }
}

TEST(UpdateRun, WithoutConfiguredGamesTheCatalogueIsStillFetchedAndTheResultIsTwo) {
    LocalWorld world(Manifest());
    EXPECT_EQ(2, world.Run());
    EXPECT_TRUE(world.config->catalogueFetched);
    EXPECT_TRUE(world.config->indexesFetched);
    EXPECT_EQ(Digest(world.served / "tree/downloads/zvgame.htm"),
              Digest(world.work / "zvgame.htm"));
}

TEST(UpdateRun, SixtyPointsAreSharedEquallyByTheGamesThatNeedAnUpdate) {
    // Seven games, each needing only its client: one download per game, which gets the game's
    // whole share. Clients of incompressible bytes span many blocks, so the progress each
    // download adds is close to its share.
    TempDir modules;
    const char* names[] = {"aao", "bf2", "cod", "doom3", "et", "farcry", "jotr"};
    std::string manifest = "setup W 31 " + TestPayloadProgram() + "\n";
    for (int i = 0; i < 7; ++i) {
        const std::string abbreviation = names[i];
        const TestModule client{wxT('W'), wxT('C'), 100 + i, modules / abbreviation};
        WriteNoise(client.file, 200 * 1024, i + 1);
        manifest += "game " + abbreviation + " \"Game\"\ngame_os " + abbreviation + " W\n" +
                    ModuleLine(abbreviation, client) + ModuleLine(abbreviation, HostAgent()) +
                    ModuleLine(abbreviation, HostServer());
    }
    struct Row {
        const char* name;
        int games;
        float share;
    };
    const Row rows[] = {{"three games", 3, 20}, {"seven games", 7, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalWorld world(manifest);
        for (int i = 0; i < row.games; ++i) {
            const std::string dir = std::string(names[i]) + "/";
            const std::string published =
                world.served / ("tree/downloads/" + std::string(names[i]) + "/");
            world.work.MakeDir(dir + "zv/htm");
            for (const char* file : {"zvag." ZV_LIB_EXT, "zvags." ZV_LIB_EXT}) {
                fs::copy_file(HostAgent().file, world.work / (dir + "zv/" + file));
            }
            fs::copy_file(HostServer().file, world.work / (dir + "zv/zvsv." ZV_LIB_EXT));
            for (const TestModule& m : {HostAgent(), HostServer()}) {
                fs::copy_file(published + ModuleName(m) + ".htm",
                              world.work / (dir + "zv/htm/" + ModuleName(m) + ".htm"));
            }
            world.Configure(names[i], dir);
        }
        // The catalogue as an earlier run left it, so that the progress starts near zero: a file
        // smaller than one block may move it by more than its share.
        fs::copy_file(world.served / "tree/downloads/zvgame.htm", world.work / "zvgame.htm");
        world.config->catalogueFetched = true;

        EXPECT_EQ(0, world.Run()) << world.error;
        world.log.Close();
        int modulesFetched = 0;
        for (const RunLog::Download& download : world.log.downloads) {
            if (download.file.rfind("wc", 0) != 0) continue;
            ++modulesFetched;
            EXPECT_NEAR(row.share, download.added, 0.3) << download.file;
        }
        EXPECT_EQ(row.games, modulesFetched);
    }
}

// The hand-over, seen without starting anything or ending the test process.
struct Hooks {
    static bool Start(const wxString& file) {
        started.push_back(file.ToStdString());
        return true;
    }
    static void End(int code) { ended.push_back(code); }
    static std::vector<std::string> started;
    static std::vector<int> ended;
};
std::vector<std::string> Hooks::started;
std::vector<int> Hooks::ended;

TEST(UpdateRun, SelfUpdateEndsTheRunWhenAcceptedAndLetsItGoOnWhenRejected) {
    const ZVScopedProcessHooks process(&Hooks::Start, &Hooks::End);
    const std::string payload = TestPayloadProgram();
    {
        SCOPED_TRACE("accepted: the run ends at the hand-over");
        LocalWorld world(Manifest({}, "setup W 32 " + payload + "\n"));
        world.Configure("bf2", "bf2/");
        EXPECT_EQ(ZV_HANDED_OVER, world.Run());
        EXPECT_EQ(std::vector<std::string>{"zvinstnew." ZV_EXE_EXT}, Hooks::started);
        EXPECT_TRUE(Hooks::ended.empty()) << "the caller ends the process, not the engine";
        EXPECT_EQ(std::make_pair(0, std::string("A new version of ZVSetup is available.  "
                                                "Updating now...")),
                  world.log.lines.at(1));
        EXPECT_FALSE(world.config->indexesFetched);
        EXPECT_FALSE(world.work.Exists("bf2/zv"));
    }
    Hooks::started.clear();
    Hooks::ended.clear();
    {
        SCOPED_TRACE("rejected: the run goes on and the next run fetches the catalogue again");
        LocalWorld world(Manifest({}, "setup W 32 " + payload +
                                          " nodigest\n"
                                          "setup_md5 W 0123456789ABCDEF0123456789ABCDEF\n"));
        world.Configure("bf2", "bf2/");
        EXPECT_EQ(0, world.Run()) << world.error;
        EXPECT_TRUE(world.work.Exists("bf2/zv/zvcl." ZV_LIB_EXT));
        EXPECT_FALSE(world.config->catalogueFetched);
        EXPECT_FALSE(world.work.Exists("zvinstnew." ZV_EXE_EXT));

        world.http.ClearRequests();
        EXPECT_EQ(2, world.Run());
        const std::vector<std::string> paths = world.http.RequestedPaths();
        EXPECT_EQ("/file1/downloads/zvgame.htm.zip", paths.at(0));
        EXPECT_NE(paths.end(), std::find(paths.begin(), paths.end(),
                                         "/security1/downloads/W/gui/zvsetup_32.zip"));
        EXPECT_TRUE(Hooks::started.empty());
    }
}

// The updater the window makes in a packaged build: the newer program is told, not fetched, and
// the games are updated as after a declined self-update.
TEST(UpdateRun, APackagedBuildTellsOfANewerSetupAndUpdatesTheGames) {
    struct Watcher : ZVUpdateObserver {
        std::vector<int> told;
        void OnNewSetupAvailable(int versionCode) override { told.push_back(versionCode); }
    } watcher;
    const ZVScopedProcessHooks process(&Hooks::Start, &Hooks::End);
    const ZVScopedSelfUpdates packaged(0);
    {
        LocalWorld world(Manifest({}, "setup W 32 " + TestPayloadProgram() + "\n"));
        world.Configure("bf2", "bf2/");
        world.updater.SetObserver(&watcher);
        EXPECT_EQ(0, world.Run()) << world.error;
        EXPECT_EQ(std::vector<int>{32}, watcher.told);
        EXPECT_TRUE(world.work.Exists("bf2/zv/zvcl." ZV_LIB_EXT));
        EXPECT_FALSE(world.work.Exists("zvinstnew." ZV_EXE_EXT));
        for (const std::string& path : world.http.RequestedPaths()) {
            EXPECT_EQ(std::string::npos, path.find("zvsetup_")) << path;
        }
        EXPECT_TRUE(Hooks::started.empty());
    }
}

#if !defined(_WIN32)  // Windows syncs no folders
// A folder sync the disk refuses ends the run with 143, naming the folder, though its files are
// in place: in a game's install, and in a twin's copy, after which the game asks for no update and
// nothing else would tell. A file system that cannot sync folders is no failure. The run's folder
// syncs, in order: the catalogue's folder, then zv, zv/dll and zv/htm of the installed game, then
// zv/htm, zv/dll and zv of its twin.
TEST(UpdateRun, AFolderSyncTheDiskRefusesEndsTheRunWith143) {
    struct Row {
        const char* name;
        int syncsBefore;
        int error;
        int code;
        const char* folder;  // named in the text, in the working folder
        bool twinReached;
    };
    const Row rows[] = {
        {"the installed game's library folder", 2, EIO, 143, "first/zv/dll/", false},
        {"the twin's kept files' folder", 4, EIO, 143, "twin/zv/htm/", true},
        {"a file system that cannot sync folders", 2, EINVAL, 0, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalWorld world(Manifest());
        ZVConfiguredGame* first = world.Configure("bf2", "first/");
        ZVConfiguredGame* twin = world.Configure("bf2", "twin/");

        const ZVScopedDirectorySyncFault fault(row.syncsBefore, row.error);
        EXPECT_EQ(row.code, world.Run());
        EXPECT_EQ(row.folder
                      ? ZVTransferText::NotOnDisk(world.work / NativePath(row.folder)).ToStdString()
                      : std::string(kUntouched),
                  world.error.ToStdString());
        first->RefreshInstalledVersions();
        twin->RefreshInstalledVersions();
        EXPECT_FALSE(first->NeedsUpdate()) << "the files are in place";
        EXPECT_EQ(!row.twinReached, twin->NeedsUpdate());
    }
}
#endif

}  // namespace
