// Patches between releases, end to end: trees made by the publishing tool (the second with the
// first as its earlier release), served by nginx, and two update runs of a game. Whatever goes
// wrong with a patch, the module comes whole and the run succeeds as without patches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "gamedata/global_config.h"
#include "support/install_support.h"
#include "support/nginx_fixture.h"
#include "support/pretend_privileges.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/encoding/htm_codec.h"
#include "updater/encoding/module_patch.h"
#include "updater/game_updater.h"
#include "updater/trust/publisher_signature.h"

namespace fs = std::filesystem;

namespace {

// Release 1 and release 2 of a game on W (the host) and L: the host's client and L's client
// change, the rest stays.
const TestModule kClient1 = HostClient();  // W C 1234
const TestModule kClient2 = {wxT('W'), wxT('C'), 1500, TestLibrary("zvinst_w_cb_1500")};
const TestModule kOther1 = OtherClient();  // L C 1100
const TestModule kOther2 = {wxT('L'), wxT('C'), 1101, TestLibrary("zvmod_cb_rebuilt")};

std::string Manifest(const TestModule& client, const TestModule& other) {
    std::string text = "setup W 31 " + TestPayloadProgram() +
                       " nodigest\ngame bf2 \"Harbor Siege 2\"\ngame_os bf2 W L\n";
    for (const TestModule& m : {client, HostAgent(), HostServer(), other, OtherAgent()}) {
        text += std::string("module bf2 ") + char(m.platform) + " " + char(std::tolower(m.kind)) +
                " " + std::to_string(m.version) + " " + m.file + "\n";
    }
    return text;
}

std::string Decoded(const std::string& encoded) {
    std::string module;
    wxString error;
    EXPECT_EQ(ZV_OK, ZVHtmCodec::Decode(wxString::FromUTF8(encoded), module, error)) << encoded;
    return module;
}

// One game in two folders, release 1 installed, release 2 (with patches from 1) published.
class PatchWorld {
public:
    void Publish(const std::string& name, const std::string& manifest,
                 const std::vector<std::string>& extra) {
        std::ofstream(served / (name + ".manifest")) << manifest;
        std::vector<std::string> words = extra;
        if (signing) words.insert(words.begin(), {"--sign", keys / "publisher.key"});
        words.push_back(served / (name + ".manifest"));
        words.push_back(served / name);
        std::string errors;
        ASSERT_TRUE(RunPublishTool(words, errors)) << errors;
    }
    void Sign() {
        signing = true;
        std::string publicHex, errors;
        ASSERT_TRUE(MakeSigningKey(keys / "publisher.key", publicHex, errors)) << errors;
        ASSERT_TRUE(ZVSignature::ParseHex(publicHex, builtIn[0].data(), builtIn[0].size()));
        publisherKeys.emplace(&builtIn);
    }
    // Release 1 installed in two folders of the game; release 2 published beside it, with
    // patches from release 1, and served from then on.
    // False where the test is skipped (no nginx in the Windows build).
    bool InstallReleaseOne() {
        nginx.emplace(served / "tree");
        if (::testing::Test::IsSkipped()) return false;
        nginx->UseForEngine();
        Publish("r1", Manifest(kClient1, kOther1), {});
        Publish("r2", Manifest(kClient2, kOther2), {"--previous", served / "r1"});
        fs::create_directory_symlink(served / "r1", served / "tree");
        for (const char* dir : {"game/", "twin/"}) {
            work.MakeDir(dir);
            auto* game = new ZVConfiguredGame(wxT("bf2"), wxString::FromUTF8(work / dir));
            config->AddConfiguredGame(game);
            game->RefreshInstalledVersions();
        }
        ZVGameUpdater first;
        EXPECT_EQ(ZV_OK, first.RunUpdate(nullptr, error)) << error;
        fs::remove(served / "tree");
        fs::create_directory_symlink(served / "r2", served / "tree");
        return true;
    }
    std::string Patch(const TestModule& module) const {
        for (const auto& entry : fs::directory_iterator(served / "r2/downloads/bf2/patches")) {
            if (entry.path().filename().string().rfind(ModuleName(module) + ".htm.", 0) == 0)
                return entry.path().string();
        }
        return "";
    }
    void ReleaseTwo() {
        config->indexesFetched = false;
        for (auto& game : config->configuredGames) game->RefreshInstalledVersions();
        ZVGameUpdater second;
        ASSERT_EQ(ZV_OK, second.RunUpdate(nullptr, error)) << error;
        for (const char* dir : {"game/", "twin/"}) {
            SCOPED_TRACE(dir);
            const std::string zv = work / (std::string(dir) + "zv/");
            EXPECT_EQ(ReadFile(kClient2.file), ReadFile(zv + "zvcl." ZV_LIB_EXT));
            EXPECT_EQ(ReadFile(kClient2.file), ReadFile(zv + "zvcls." ZV_LIB_EXT));
            EXPECT_EQ(ReadFile(kClient2.file),
                      Decoded(zv + "htm/" + ModuleName(kClient2) + ".htm"));
            EXPECT_EQ(ReadFile(kOther2.file), Decoded(zv + "htm/" + ModuleName(kOther2) + ".htm"));
        }
    }
    // Requests whose path holds the text.
    size_t Asked(const std::string& text) const { return nginx->CountRequests(text); }
    // Requests for the module's encoded file whole, zipped or plain (not its patches).
    size_t AskedWhole(const TestModule& module) const {
        return Asked("bf2/" + ModuleName(module) + ".htm");
    }

    TempDir work{true};
    TempDir served;
    TempDir keys;
    ScopedConfig config;
    std::optional<NginxServer> nginx;
    std::vector<ZVSignature::PublicKey> builtIn{1};
    std::optional<ZVScopedPublisherKeys> publisherKeys;
    bool signing = false;
    wxString error;
};

TEST(PatchTest, AModuleTheGameHoldsIsPatchedToTheNextRelease) {
    // With elevated rights too: the game's folders are then opened without following a link.
    for (const auto rights :
         {ZVPrivileges::Pretend::Unprivileged, ZVPrivileges::Pretend::Elevated}) {
        SCOPED_TRACE(rights == ZVPrivileges::Pretend::Elevated ? "elevated" : "unprivileged");
        const ZVScopedPrivileges pretend(rights);
        PatchWorld world;
        if (!world.InstallReleaseOne()) return;
        ASSERT_FALSE(world.Patch(kClient2).empty());
        ASSERT_FALSE(world.Patch(kOther2).empty());
        world.ReleaseTwo();
        // The host's from its installed module, the other platform's from its kept file; the
        // twin copies from the game.
        for (const TestModule& module : {kClient2, kOther2}) {
            EXPECT_EQ(1u, world.Asked("patches/" + ModuleName(module)));
            EXPECT_EQ(0u, world.AskedWhole(module));
        }
    }
}

TEST(PatchTest, APatchThatCannotGiveTheModuleFallsBackToTheWholeFile) {
    struct Row {
        const char* name;
        void (*change)(PatchWorld&);
        size_t patchAsked;
    };
    const Row rows[] = {
        {"the patch is missing (on each server)",
         [](PatchWorld& t) { fs::remove(t.Patch(kClient2)); }, 3},
        {"the patch is damaged",
         [](PatchWorld& t) {
             const std::string patch = t.Patch(kClient2);
             std::string bytes = ReadFile(patch);
             for (size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = '\x5a';
             std::ofstream(patch, std::ios::binary) << bytes;
         },
         1},
        {"the list names another earlier module",
         [](PatchWorld& t) {
             const std::string list = t.served / "r2/downloads/bf2/zvpatches.htm";
             const std::string text = ReadFile(list);
             std::ofstream(list, std::ios::binary)
                 << std::regex_replace(text, std::regex("(wc001500\\.htm )[0-9A-F]{32}"),
                                       "$010123456789ABCDEF0123456789ABCDEF");
         },
         0},
        {"the patch gives other bytes than the index names",
         [](PatchWorld& t) {
             std::string patch;
             ASSERT_TRUE(
                 ZVModulePatch::Make(ReadFile(kClient1.file), ReadFile(HostAgent().file), patch));
             const std::string list = t.served / "r2/downloads/bf2/zvpatches.htm";
             const std::string text = ReadFile(list);
             std::ofstream(list, std::ios::binary)
                 << std::regex_replace(text, std::regex("(wc001500\\.htm [0-9A-F]{32} )[0-9]+"),
                                       "$01" + std::to_string(patch.size()));
             std::ofstream(t.Patch(kClient2), std::ios::binary) << patch;
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PatchWorld world;
        if (!world.InstallReleaseOne()) return;
        row.change(world);
        world.ReleaseTwo();
        EXPECT_EQ(row.patchAsked, world.Asked("patches/" + ModuleName(kClient2)));
        EXPECT_LT(0u, world.AskedWhole(kClient2));
        // The other platform's patch is not held back by the host's.
        EXPECT_EQ(1u, world.Asked("patches/" + ModuleName(kOther2)));
    }
}

TEST(PatchTest, ASignedListIsTrustedOnlyWhenItsSignatureHolds) {
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "a line planted in the list" : "the list as signed");
        PatchWorld world;
        world.Sign();
        if (!world.InstallReleaseOne()) return;
        if (planted) {
            std::ofstream(world.served / "r2/downloads/bf2/zvpatches.htm", std::ios::app)
                << "<p> P wc001500.htm 0123456789ABCDEF0123456789ABCDEF 10\n";
        }
        world.ReleaseTwo();
        EXPECT_EQ(planted ? 0u : 2u, world.Asked("patches/"));
        EXPECT_EQ(planted ? 1u : 0u, world.AskedWhole(kClient2) > 0 ? 1u : 0u);
    }
}

}  // namespace
