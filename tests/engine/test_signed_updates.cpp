// The update publisher's signature on the catalogue and the security indexes: a build with keys
// uses neither file unless one of its keys signed exactly those bytes, and keeps an earlier
// catalogue when a new one fails; a build without keys asks for no signature at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/global_config.h"
#include "support/engine_test.h"
#include "support/http_test_server.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/trust/publisher_signature.h"

namespace fs = std::filesystem;

namespace {

// The manifest the tree is published from: one game, bf2, with one module. Its catalogue and that
// game's security index are the two files whose signatures these tests check.
const char* const kManifest =
    "game bf2 \"Harbor Siege 2\"\n"
    "game_os bf2 W L\n"
    "module bf2 W c 1234 - unpublished\n";

// Parses the hex text into a fixed-size public key. A parse failure is recorded as a non-fatal
// failure naming the text, and the key is returned as left, so the row goes on and fails later.
ZVSignature::PublicKey KeyFromHex(const std::string& hex) {
    ZVSignature::PublicKey key{};
    EXPECT_TRUE(ZVSignature::ParseHex(hex, key.data(), key.size())) << hex;
    return key;
}

// Two publishers' keys made by the tool, and a tree signed with the first.
class SignedUpdateTest : public EngineTest {
protected:
    // The order matters. Both keys must exist before PublishTree signs with the first. The tree
    // must be split into servers before the test server starts serving that directory. Each
    // MakeSigningKey writes a secret file and returns the public key's hex through its second
    // argument.
    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(MakeSigningKey(keys / "first.key", firstKey, errors)) << errors;
        ASSERT_TRUE(MakeSigningKey(keys / "second.key", secondKey, errors)) << errors;
        PublishTree(kManifest, served / "tree", keys / "first.key");
        ShowTreeAsSixServers(served / "tree", served / "servers");
        http.ServeDirectory(served / "servers");
    }

    // Reads the signed bytes from the published tree, not from the server, so rows can derive
    // altered copies from the originals.
    std::string Served(const std::string& file) const { return served.Read("tree/" + file); }
    // Overrides the file on all three file servers. A single good server would let the download
    // pass over the fault.
    void Serve(const std::string& file, const std::string& content) {
        for (const char* server : {"/file1/", "/file2/", "/file3/"})
            http.Respond(server + file, HttpResponse::Body(content));
    }
    // Every file server answers 404, so no server can supply the file.
    void Missing(const std::string& file) {
        for (const char* server : {"/file1/", "/file2/", "/file3/"})
            http.Respond(server + file, HttpResponse::Status(404));
    }

    TempDir keys;
    TempDir served;
    std::string firstKey, secondKey;
};

}  // namespace

// A key is 64 lowercase hex characters. The second key differs from the first. On POSIX hosts the
// secret file is readable and writable only by its owner. A second keygen on the same path fails
// with "exists" and leaves the secret's bytes unchanged.
TEST_F(SignedUpdateTest, KeygenWritesAnOwnerOnlySecretAndRefusesToOverwriteIt) {
    EXPECT_EQ(firstKey.size(), 64u);
    EXPECT_EQ(firstKey.find_first_not_of("0123456789abcdef"), std::string::npos) << firstKey;
    EXPECT_NE(firstKey, secondKey);
#if !defined(_WIN32)
    EXPECT_EQ(fs::status(keys / "first.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    const std::string secret = keys.Read("first.key");
    std::string again, errors;
    EXPECT_FALSE(MakeSigningKey(keys / "first.key", again, errors));
    EXPECT_NE(errors.find("exists"), std::string::npos) << errors;
    EXPECT_EQ(keys.Read("first.key"), secret);
    // Only the catalogue and the index are signed, each for its own path, with one release.
    ZVSignature::SignatureFile catalogue, index;
    ASSERT_TRUE(ZVSignature::ParseSignatureFile(Served("downloads/zvgame.htm.sig"), catalogue));
    ASSERT_TRUE(ZVSignature::ParseSignatureFile(Served("downloads/bf2/zvsecsv.htm.sig"), index));
    EXPECT_EQ("downloads/zvgame.htm", catalogue.statement.path);
    EXPECT_EQ("downloads/bf2/zvsecsv.htm", index.statement.path);
    EXPECT_EQ(catalogue.statement.release, index.statement.release);
}

TEST_F(SignedUpdateTest, OnlyAFileSignedByABuiltInKeyIsUsed) {
    const std::string catalogue = "downloads/zvgame.htm";
    const std::string index = "downloads/bf2/zvsecsv.htm";
    // Flips the lowest bit of the middle byte, e.g. 'a' (0x61) becomes '`' (0x60). The length is
    // unchanged, so only the signature check can catch it.
    const auto tamper = [](std::string text) {
        text[text.size() / 2] ^= 0x01;
        return text;
    };
    struct Row {
        const char* name;
        std::vector<std::string> builtIn;  // the keys the program was built with
        std::function<void()> serve;
        // The expected final result: from the catalogue download, or from the index fetch once the
        // catalogue is accepted.
        int result;
    };
    const std::string first = firstKey, second = secondKey;
    const Row rows[] = {
        {"signed, one key", {first}, nullptr, 0},
        {"signed by either of two keys", {second, first}, nullptr, 0},
        {"catalogue changed by one byte after signing",
         {first},
         [&] { Serve(catalogue, tamper(Served(catalogue))); },
         139},
        {"index changed by one byte after signing",
         {first},
         [&] { Serve(index, tamper(Served(index))); },
         139},
        {"the signature of another file",
         {first},
         [&] { Serve(catalogue + ".sig", Served(index + ".sig")); },
         139},
        {"signature cut short",
         {first},
         [&] { Serve(catalogue + ".sig", Served(catalogue + ".sig").substr(0, 100)); },
         139},
        {"signature not hexadecimal",
         {first},
         [&] {
             std::string sig = Served(catalogue + ".sig");
             // 'g' lies outside the hex alphabet, while the signature keeps its full length.
             sig[sig.size() - 10] = 'g';
             Serve(catalogue + ".sig", sig);
         },
         139},
        {"signature missing on every server", {first}, [&] { Missing(catalogue + ".sig"); }, 139},
        {"signed by a key not built in", {second}, nullptr, 139},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the previous row's overrides, so each row starts from the published tree.
        http.ClearResponses();
        if (row.serve) row.serve();
        std::vector<ZVSignature::PublicKey> builtIn;
        for (const std::string& hex : row.builtIn) builtIn.push_back(KeyFromHex(hex));
        // Installs the row's keys as the build's keys for this iteration. It holds a pointer to
        // builtIn, which is declared first and so outlives it.
        const ZVScopedPublisherKeys publisherKeys(&builtIn);
        // Rewritten for each row, so a rejected download can be seen not to replace the earlier
        // catalogue.
        work.Write("zvgame.htm", "the earlier catalogue");

        ZVGameUpdater updater;
        wxString error;
        int result =
            updater.DownloadSignedFile(wxString(catalogue), wxT("zvgame.htm"), nullptr, 5, error);
        const bool catalogueAccepted = result == 0;
        // Every server was tried: the last one's failure is told.
        const std::string failedUrl = http.BaseUrl("file3/" + catalogue);
        if (result == 0) {
            EXPECT_EQ(work.Read("zvgame.htm"), Served(catalogue));
            config->ReadCatalogue(wxT("zvgame.htm"));
            config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString(work.path())));
            // Cleared so the index is fetched again for this row rather than taken as already
            // done.
            config->indexesFetched = false;
            result = updater.FetchSecurityIndexes(nullptr, error);
            EXPECT_FALSE(work.Exists("zvsetup.tmp"));
            const std::string indexUrl = http.BaseUrl("file3/" + index);
            // Only the index rows fail here. The catalogue's success result is overwritten by the
            // index fetch's result.
            if (result != 0) {
                EXPECT_EQ(error, "ERROR:  The file \"" + indexUrl +
                                     "\" does not carry a valid signature of the update "
                                     "publisher.  Please try again later.");
            }
        } else {
            EXPECT_EQ(work.Read("zvgame.htm"), "the earlier catalogue");
            EXPECT_EQ(error, "ERROR:  The file \"" + failedUrl +
                                 "\" does not carry a valid signature of the update publisher.  "
                                 "Please try again later.");
        }
        EXPECT_EQ(result, row.result);
        // Nothing of an unproven file is left in the working directory.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(work.path()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        // An accepted catalogue leaves its signature and a zvrelease.txt beside it. A rejected one
        // leaves only the earlier catalogue.
        const std::vector<std::string> expected =
            catalogueAccepted
                ? std::vector<std::string>{"zvgame.htm", "zvgame.htm.sig", "zvrelease.txt"}
                : std::vector<std::string>{"zvgame.htm"};
        EXPECT_EQ(left, expected);
        // Removed so the next row starts with only the catalogue in the working directory.
        fs::remove(work / "zvgame.htm.sig");
        fs::remove(work / "zvrelease.txt");
    }
}

// An empty key list stands for a build without keys. The catalogue's signature is made a 404, so
// any attempt to fetch it would fail the download.
TEST_F(SignedUpdateTest, ABuildWithoutKeysAsksForNoSignature) {
    const std::vector<ZVSignature::PublicKey> none;
    const ZVScopedPublisherKeys publisherKeys(&none);
    Missing("downloads/zvgame.htm.sig");
    ZVGameUpdater updater;
    wxString error;
    ASSERT_EQ(0, updater.DownloadSignedFile(wxT("downloads/zvgame.htm"), wxT("zvgame.htm"), nullptr,
                                            5, error));
    config->ReadCatalogue(wxT("zvgame.htm"));
    config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString(work.path())));
    ASSERT_EQ(0, updater.FetchSecurityIndexes(nullptr, error));
    // No request, for the catalogue or for the indexes, may name a signature file.
    for (const std::string& path : http.RequestedPaths())
        EXPECT_EQ(path.find(".sig"), std::string::npos) << path;
    // Guards against the loop above passing vacuously with no requests at all.
    EXPECT_FALSE(http.RequestedPaths().empty());
}
