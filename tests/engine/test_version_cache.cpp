// The version cache: a module whose bytes are those recorded is not loaded again, anything else
// is, and no start ever shows another version than loading every module would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "gamedata/global_config.h"
#include "support/host_names.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ModuleLibrary(const std::string& target) {
    return std::string(ZV_TEST_MODULE_DIR) + "/" + target + "." ZV_LIB_EXT;
}

struct Start {
    unsigned long loads;
    std::vector<int> versions;  // zvcl, zvcls, zvag, zvags, zvsv
};

// One start of the program in the working directory: the game list is read afresh, every
// module's version found, the cache saved.
Start StartWith(const std::string& gamePath) {
    ScopedConfig config;
    config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString::FromUTF8(gamePath)));
    const unsigned long before = ZVModuleLoadsSoFar();
    ZVConfiguredGame& game = *config->configuredGames[0];
    game.RefreshInstalledVersions();
    config->SaveVersionCache();
    return {ZVModuleLoadsSoFar() - before,
            {game.clientVersion(), game.serverClientVersion(), game.agentVersion(),
             game.serverAgentVersion(), game.serverVersion()}};
}

void Install(const std::string& game, const std::string& stem, const std::string& target) {
    fs::create_directories(game + "zv");
    fs::copy_file(ModuleLibrary(target), game + "zv/" + stem + "." ZV_LIB_EXT,
                  fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(VersionCacheTest, OnlyModulesWhoseBytesChangedAreLoadedAgain) {
    TempDir work(true);
    const std::string game = work / "games/one/";
    Install(game, "zvcl", "zvmod_cb");
    Install(game, "zvag", "zvmod_a");
    Install(game, "zvsv", "zvmod_sb");
    const std::vector<int> installed{1234, -1, 77, -1, 2005};

    struct Row {
        const char* name;
        void (*change)(const TempDir& work, const std::string& game);
        unsigned long loads;
        std::vector<int> versions;
    };
    const Row rows[] = {
        {"first start: every module there is loaded", nullptr, 3, installed},
        {"second start: nothing loaded", nullptr, 0, installed},
        {"a rebuilt client of the same size and time stamp",
         [](const TempDir&, const std::string& game) {
             const std::string file = game + "zv/zvcl." ZV_LIB_EXT;
             const auto stamp = fs::last_write_time(file);
             const auto size = fs::file_size(file);
             Install(game, "zvcl", "zvmod_cb_rebuilt");
             fs::last_write_time(file, stamp);
             ASSERT_EQ(fs::file_size(file), size) << "the rebuilt module must be as large";
         },
         1,
         {4321, -1, 77, -1, 2005}},
        {"and the start after it", nullptr, 0, {4321, -1, 77, -1, 2005}},
        {"the agent deleted",
         [](const TempDir&, const std::string& game) { fs::remove(game + "zv/zvag." ZV_LIB_EXT); },
         0,
         {4321, -1, -1, -1, 2005}},
        {"garbage",
         [](const TempDir& work, const std::string&) {
             work.Write("zvversions.cache",
                        "\x7f"
                        "ELF garbage\n");
         },
         2,
         {4321, -1, -1, -1, 2005}},
        {"lines cut short",
         [](const TempDir& work, const std::string&) {
             const std::string whole = work.Read("zvversions.cache");
             work.Write("zvversions.cache", whole.substr(0, whole.size() - 7));
         },
         2,
         {4321, -1, -1, -1, 2005}},
        {"another format version",
         [](const TempDir& work, const std::string&) {
             std::string text = work.Read("zvversions.cache");
             text.replace(0, text.find('\n'), "zvversions 1");
             work.Write("zvversions.cache", text);
         },
         2,
         {4321, -1, -1, -1, 2005}},
        {"a version that is no number",
         [](const TempDir& work, const std::string&) {
             std::string text = work.Read("zvversions.cache");
             text.replace(text.find("\t4321\t"), 6, "\t43x1\t");
             work.Write("zvversions.cache", text);
         },
         2,
         {4321, -1, -1, -1, 2005}},
        {"rebuilt after each", nullptr, 0, {4321, -1, -1, -1, 2005}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.change) row.change(work, game);
        const Start start = StartWith(game);
        EXPECT_EQ(start.loads, row.loads);
        EXPECT_EQ(start.versions, row.versions);
    }
    // The deleted agent's line went with it.
    EXPECT_EQ(work.Read("zvversions.cache").find("zvag"), std::string::npos);
}

// A listing takes a module's digests and version from the cache, without reading the file, only
// while the file's identity is the one recorded and its change had settled when the cache was
// written; an update's refresh always reads it. The recorded digest is made false to tell which
// one was read.
TEST(VersionCacheTest, AListingTrustsOnlyAnUnchangedSettledFileAndAnUpdateReadsEveryFile) {
    TempDir work(true);
    const std::string game = work / "game/";
    Install(game, "zvcl", "zvmod_cb");
    ASSERT_EQ(StartWith(game).loads, 1u);
    std::string text = work.Read("zvversions.cache");
    const std::string real = text.substr(text.find('\n') + 1, 32);
    const std::string planted(32, 'A');
    text.replace(text.find(real), 32, planted);
    work.Write("zvversions.cache", text);

    enum class When { Settled, Racy };
    struct Row {
        const char* name;
        bool rebuilt;  // the client rewritten, at its old size and time stamp
        When written;  // the cache file's time against the client's change
        ZVModuleCheck check;
        const std::string& digest;
    };
    const Row rows[] = {
        {"listing, unchanged and settled", false, When::Settled, ZVModuleCheck::UnchangedIsKnown,
         planted},
        {"update, unchanged and settled", false, When::Settled, ZVModuleCheck::Digest, real},
        {"listing, cache written as the file changed", false, When::Racy,
         ZVModuleCheck::UnchangedIsKnown, real},
        {"listing, rewritten since", true, When::Settled, ZVModuleCheck::UnchangedIsKnown, real},
    };
    const std::string client = game + "zv/zvcl." ZV_LIB_EXT;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.rebuilt) {
            const auto stamp = fs::last_write_time(client);
            Install(game, "zvcl", "zvmod_cb");
            fs::last_write_time(client, stamp);
        }
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(work / "zvversions.cache",
                            row.written == When::Settled ? now + std::chrono::hours(1) : now);
        ScopedConfig config;
        config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString::FromUTF8(game)));
        ZVConfiguredGame& configured = *config->configuredGames[0];
        configured.RefreshInstalledVersions(row.check);
        EXPECT_EQ(configured.clientDigest(), row.digest);
        EXPECT_EQ(configured.clientVersion(), 1234);
    }
}

// A cache brought from another folder names other files: none of them is trusted, even where
// the bytes are the same.
TEST(VersionCacheTest, ACacheFromAnotherFolderIsNotTrusted) {
    TempDir first(true);
    Install(first / "game/", "zvcl", "zvmod_cb");
    ASSERT_EQ(StartWith(first / "game/").loads, 1u);
    const std::string cache = first.Read("zvversions.cache");

    TempDir second(true);
    Install(second / "game/", "zvcl", "zvmod_cb");
    second.Write("zvversions.cache", cache);
    const Start start = StartWith(second / "game/");
    EXPECT_EQ(start.loads, 1u);
    EXPECT_EQ(start.versions[0], 1234);
}

#if !defined(_WIN32)
// A working folder the cache cannot be written to: for root only an immutable one, for an ordinary
// account already one whose mode forbids it (scripts/test.sh runs the ...AsOrdinaryAccount tests as
// nobody, since CI runs as root).
namespace {
void ExpectReadOnlyWorkingDirectoryLoadsEveryTime(bool immutable) {
    TempDir work(true);
    Install(work / "game/", "zvcl", "zvmod_cb");
    const std::string quoted = "'" + work.path() + "'";
    if (immutable) {
        if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "cannot make a directory immutable here";
    } else {
        if (geteuid() == 0) GTEST_SKIP() << "root ignores a folder's mode";
        chmod(work.path().c_str(), 0555);
    }
    const Start first = StartWith(work / "game/");
    const Start second = StartWith(work / "game/");
    if (immutable) {
        ASSERT_EQ(std::system(("chattr -i " + quoted).c_str()), 0);
    }
    chmod(work.path().c_str(), 0755);
    EXPECT_EQ(first.loads, 1u);
    EXPECT_EQ(second.loads, 1u);
    EXPECT_EQ(second.versions[0], 1234);
    EXPECT_FALSE(work.Exists("zvversions.cache"));
}
}  // namespace

TEST(VersionCacheTest, AReadOnlyWorkingDirectoryLoadsEveryTimeAndShowsTheSame) {
    ExpectReadOnlyWorkingDirectoryLoadsEveryTime(true);
}

TEST(VersionCacheTest, AReadOnlyWorkingDirectoryLoadsEveryTimeAsOrdinaryAccount) {
    ExpectReadOnlyWorkingDirectoryLoadsEveryTime(false);
}
#endif
