// A tree of bf2 (three real host modules) and et, signed with a key of the test's own that the
// program is built with, shown as the test server's six servers: for the tests of signed files
// and of downloads that meet servers which send too much, too slowly or the wrong thing.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/data_files.h"
#include "support/engine_test.h"
#include "support/install_support.h"
#include "support/publish_tool.h"
#include "updater/game_updater.h"
#include "updater/trust/publisher_signature.h"

class SignedTreeTest : public EngineTest {
protected:
    static constexpr const char* kCatalogue = "downloads/zvgame.htm";

    static std::string Manifest() {
        std::string text =
            "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W\n"
            "game et \"Greywall: Ember Frontier\"\ngame_os et W\n";
        for (const TestModule& module : {HostClient(), HostAgent(), HostServer()}) {
            text += std::string("module bf2 W ") + char(std::tolower(module.kind)) + " " +
                    std::to_string(module.version) + " " + module.file + "\n";
        }
        return text + "module et W c 1 - unpublished\n";
    }

    void SetUp() override {
        std::string publicHex, errors;
        ASSERT_TRUE(MakeSigningKey(keys / "publisher.key", publicHex, errors)) << errors;
        ASSERT_TRUE(ZVSignature::ParseHex(keys.Read("publisher.key").substr(0, 128), secret.data(),
                                          secret.size()));
        ASSERT_TRUE(ZVSignature::ParseHex(publicHex, builtIn[0].data(), builtIn[0].size()));
        publisherKeys.emplace(&builtIn);
        PublishTree(Manifest(), served / "tree", keys / "publisher.key");
        ShowTreeAsSixServers(served / "tree", served / "servers");
        http.ServeDirectory(served / "servers");
        release = Published(kCatalogue).release;
    }

    std::string Served(const std::string& file) const { return served.Read("tree/" + file); }
    ZVSignature::Statement Published(const std::string& file) const {
        ZVSignature::SignatureFile parsed;
        EXPECT_TRUE(ZVSignature::ParseSignatureFile(Served(file + ".sig"), parsed));
        return parsed.statement;
    }
    // The file and its signature, as served by one server or all three.
    void Serve(const std::string& file, const std::string& bytes, const std::string& signature,
               int server = 0) {
        for (int s = 1; s <= 3; ++s) {
            if (server && s != server) continue;
            const std::string prefix = std::string("/") + ServerOverride::FilePrefix(s);
            http.Respond(prefix + file, HttpResponse::Body(bytes));
            http.Respond(prefix + file + ".sig", HttpResponse::Body(signature));
        }
    }
    // The served file signed again with a changed statement.
    std::string Resigned(const std::string& file,
                         const std::function<void(ZVSignature::Statement&)>& change) const {
        ZVSignature::Statement statement = Published(file);
        change(statement);
        return ZVSignature::SignatureFileFor(statement, Served(file), secret);
    }
    int FetchCatalogue(wxString& error) {
        return updater.DownloadSignedFile(kCatalogue, ZVDataFile::kCatalogue, nullptr, 5, error);
    }
    TempDir keys;
    TempDir served;
    ZVGameUpdater updater;
    ZVSignature::SecretKey secret{};
    std::vector<ZVSignature::PublicKey> builtIn{1};
    // The keys the program is built with: builtIn, once SetUp made them.
    std::optional<ZVScopedPublisherKeys> publisherKeys;
    uint64_t release = 0;
};
