// Loading a module to ask its version runs the module's code with the process's rights: with
// elevated rights only a file something this process trusts vouches for is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <wx/utils.h>

#include "base/host_privileges.h"
#include "base/md5.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "support/host_names.h"
#include "support/pretend_privileges.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using ZVPrivileges::Pretend;

// A game whose client module someone else planted: a real library that leaves a mark when it is
// loaded, and the ways something may vouch for it.
struct PlantedModule {
    PlantedModule() {
        fs::create_directories(game + "zv");
        fs::copy_file(std::string(ZV_TEST_MODULE_DIR) + "/zvmod_cb_marked." ZV_LIB_EXT, File());
        wxSetEnv(wxT("ZV_LOAD_MARKER"), wxString::FromUTF8(work / "loaded"));
        ZVMd5().FileDigests(wxString::FromUTF8(File()), digest, digestFrom2);
        supported = new ZVSupportedGame("bf2", "Harbor Siege 2", 2);
        supported->AddPlatforms("W L");
        config->AddSupportedGame(supported);
        config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString::FromUTF8(game)));
    }
    ~PlantedModule() { wxUnsetEnv(wxT("ZV_LOAD_MARKER")); }

    std::string File() const { return game + "zv" ZV_SEP "zvcl." ZV_LIB_EXT; }
    // The security index this process accepted names the client for the platform so.
    void Index(wxChar platform, const wxString& whole, const wxString& from2) {
        supported->SetModuleVersion(platform, wxT('C'), 1234, 0, whole, from2);
    }
    // zvversions.cache in the working directory records the client's version.
    void Cache() const {
        const wxString path =
            ZVModuleFilePath(wxString::FromUTF8(game), ZVModuleFiles()[ZV_MODULE_CLIENT]);
        work.Write("zvversions.cache", "zvversions 2\n" + digest.ToStdString() + "\t" +
                                           digestFrom2.ToStdString() + "\t-\t0\tcb\t1234\t" +
                                           path.ToStdString() + "\n");
    }
    // The client's version as the configured game shows it after a refresh.
    int Refresh() const {
        ZVConfiguredGame& configured = *config->configuredGames[0];
        configured.RefreshInstalledVersions();
        return configured.clientVersion();
    }
    // How many times the module was loaded.
    long Loads() const {
        if (!work.Exists("loaded")) return 0;
        const std::string marks = work.Read("loaded");
        return std::count(marks.begin(), marks.end(), '\n');
    }

    TempDir work{true};
    const std::string game = work / "game/";
    ScopedConfig config;
    ZVSupportedGame* supported = nullptr;
    wxString digest, digestFrom2;
};

enum class Voucher { None, Index, IndexWholeOnly, IndexOtherPlatform, Cache };

struct LoadCase {
    const char* name;
    Pretend rights;
    Voucher voucher;
    bool loaded;
    int version;
};

void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.name; }

class PrivilegedLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PrivilegedLoading, LoadsOnlyWhatIsVouchedFor) {
    const LoadCase& row = GetParam();
    PlantedModule planted;
    switch (row.voucher) {
        case Voucher::None:
            break;
        case Voucher::Index:
            planted.Index(wxT('W'), planted.digest, planted.digestFrom2);
            break;
        case Voucher::IndexWholeOnly:
            planted.Index(wxT('W'), planted.digest, planted.digest);
            break;
        case Voucher::IndexOtherPlatform:
            planted.Index(wxT('L'), planted.digest, planted.digestFrom2);
            break;
        case Voucher::Cache:
            planted.Cache();
            break;
    }
    const ZVScopedPrivileges rights(row.rights);
    EXPECT_EQ(planted.Refresh(), row.version);
    EXPECT_EQ(planted.Loads(), row.loaded ? 1 : 0);
    // The digests are known either way: they decide what the update replaces.
    EXPECT_EQ(planted.config->configuredGames[0]->clientDigest(), planted.digest);
}

// A table: one row a case, laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rights, PrivilegedLoading,
    ::testing::Values(
        LoadCase{"unprivileged_loads_it", Pretend::Unprivileged, Voucher::None, true, 1234},
        LoadCase{"unprivileged_takes_the_cache", Pretend::Unprivileged, Voucher::Cache, false,
                 1234},
        LoadCase{"elevated_never_loads_it_unvouched", Pretend::Elevated, Voucher::None, false, -1},
        LoadCase{"elevated_takes_what_the_index_names", Pretend::Elevated, Voucher::Index, false,
                 1234},
        LoadCase{"elevated_wants_both_digests", Pretend::Elevated, Voucher::IndexWholeOnly, false,
                 -1},
        LoadCase{"elevated_wants_this_platforms_entry", Pretend::Elevated,
                 Voucher::IndexOtherPlatform, false, -1},
        LoadCase{"elevated_takes_its_own_cache", Pretend::Elevated, Voucher::Cache, false, 1234}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });
// clang-format on

TEST(PrivilegedLoadingTest, WhatAnElevatedRunLearntFromTheIndexIsKeptForTheNextListing) {
    PlantedModule planted;
    planted.Index(wxT('W'), planted.digest, planted.digestFrom2);
    const ZVScopedPrivileges rights(Pretend::Elevated);
    EXPECT_EQ(planted.Refresh(), 1234);
    planted.config->SaveVersionCache();

    // The next process has no index yet: the cache this one wrote answers.
    ScopedConfig next;
    next->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString::FromUTF8(planted.game)));
    next->configuredGames[0]->RefreshInstalledVersions();
    EXPECT_EQ(next->configuredGames[0]->clientVersion(), 1234);
    EXPECT_EQ(planted.Loads(), 0);
}

// A module renamed over the one being digested, the moment after it was opened: what was
// digested is not what the name now holds, so nothing vouches for the name. No library is loaded,
// and the module counts as unknown, so the update replaces it. Windows refuses the rename while
// the module is open: the digest then stands for what the name holds.
TEST(PrivilegedLoadingTest, AModuleSwappedAfterItsDigestIsNeitherLoadedNorTrusted) {
    PlantedModule planted;
    // The index vouches for the genuine module, which stands in place until the swap.
    const std::string genuine = std::string(ZV_TEST_MODULE_DIR) + "/zvmod_cb." ZV_LIB_EXT;
    const std::string swap = planted.work / "swap";
    fs::copy_file(planted.File(), swap);
    fs::copy_file(genuine, planted.File(), fs::copy_options::overwrite_existing);
    wxString whole, from2;
    ZVMd5().FileDigests(wxString::FromUTF8(planted.File()), whole, from2);
    planted.Index(wxT('W'), whole, from2);
    static std::string swapFrom, swapTo;
    static int opens = 0;
    static bool swapped = false;
    swapFrom = swap;
    swapTo = planted.File();
    opens = 0;
    swapped = false;
    std::optional<ZVScopedModuleOpenHook> swapping(std::in_place, [](const wxString&) {
        std::error_code refused;
        if (opens++ == 0) fs::rename(swapFrom, swapTo, refused);
        swapped = swapped || !refused;
    });
    const ZVScopedPrivileges rights(Pretend::Elevated);
    const unsigned long loads = ZVModuleLoadsSoFar();
    const int version = planted.Refresh();
    swapping.reset();
    EXPECT_GE(opens, 1);
    EXPECT_EQ(ZVModuleLoadsSoFar(), loads);
    EXPECT_EQ(planted.Loads(), 0);
#if defined(_WIN32)
    EXPECT_FALSE(swapped);
    EXPECT_EQ(version, 1234);
#else
    ASSERT_TRUE(swapped);
    EXPECT_EQ(version, -1);
    EXPECT_TRUE(planted.config->configuredGames[0]->ClientNeedsUpdate());
#endif
}

#if !defined(_WIN32)
// A cache another account could have written vouches for nothing in an elevated process (an
// unprivileged one reads it as before), and is written anew as this process's own.
TEST(PrivilegedLoadingTest, AnElevatedProcessTrustsOnlyItsOwnPrivateCache) {
    const struct passwd* nobody = getpwnam("nobody");
    const struct {
        const char* name;
        mode_t mode;
        bool otherOwner;
        Pretend rights;
        int version;
    } rows[] = {
        {"private", 0644, false, Pretend::Elevated, 1234},
        {"writable by its group", 0664, false, Pretend::Elevated, -1},
        {"writable by everyone", 0666, false, Pretend::Elevated, -1},
        {"owned by another account", 0644, true, Pretend::Elevated, -1},
        {"writable by everyone, unprivileged", 0666, false, Pretend::Unprivileged, 1234},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherOwner && (geteuid() != 0 || !nobody)) {
            std::fprintf(stderr, "skipped \"%s\": needs root and the account nobody\n", row.name);
            continue;
        }
        PlantedModule planted;
        planted.Cache();
        const std::string cache = planted.work / "zvversions.cache";
        ASSERT_EQ(chmod(cache.c_str(), row.mode), 0);
        if (row.otherOwner) {
            ASSERT_EQ(chown(cache.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        const ZVScopedPrivileges rights(row.rights);
        EXPECT_EQ(planted.Refresh(), row.version);
        EXPECT_EQ(planted.Loads(), 0);

        // A new answer saved: the elevated process's file is its own whatever was there.
        ZVVersionCache::Answer answer;
        answer.digest = planted.digest;
        answer.digestFrom2 = planted.digestFrom2;
        answer.entryPoint = wxT("cb");
        answer.version = 4321;
        planted.config->GetVersionCache().Remember(wxString::FromUTF8(planted.File()), answer);
        planted.config->SaveVersionCache();
        struct stat info;
        ASSERT_EQ(stat(cache.c_str(), &info), 0);
        if (row.rights == Pretend::Elevated) {
            EXPECT_EQ(info.st_uid, geteuid());
            EXPECT_EQ(info.st_mode & 022, 0u);
        }
    }
}

// Runs the body in a child process that has become the account nobody; its answer is the
// child's exit code (0: true). -1 when the child could not become nobody.
int AsNobody(const std::function<bool()>& body) {
    const struct passwd* nobody = getpwnam("nobody");
    if (!nobody) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 3 ? -1 : WEXITSTATUS(status);
}

// The host's own answer, unpretended: root is elevated and never loads the planted module; the
// same process become nobody is not, and loads it, as any unprivileged process may.
TEST(PrivilegedLoadingTest, TheHostsAnswerFollowsTheEffectiveUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the unprivileged side drops to nobody";
    PlantedModule planted;
    // nobody must reach the module and leave its mark.
    ASSERT_EQ(chmod(planted.work.path().c_str(), 0777), 0);
    const ZVScopedPrivileges host(Pretend::Host);
    EXPECT_TRUE(ZVPrivileges::IsElevated());
    EXPECT_EQ(planted.Refresh(), -1);
    EXPECT_EQ(planted.Loads(), 0);

    EXPECT_EQ(AsNobody([&] { return !ZVPrivileges::IsElevated() && planted.Refresh() == 1234; }),
              0);
    EXPECT_EQ(planted.Loads(), 1);
}
#endif

}  // namespace
