// What a signed file must say besides its bytes (the path it was published at, its release, its
// expiry) and what the program makes of it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/log.h>

#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "support/fault_release.h"
#include "support/http_test_server.h"
#include "support/install_support.h"
#include "support/nginx_fixture.h"
#include "support/publish_tool.h"
#include "support/scoped_config.h"
#include "support/signed_tree_test.h"
#include "support/temp_dir.h"
#include "support/update_child.h"
#include "updater/game_updater.h"
#include "updater/transport/clock.h"
#include "updater/trust/publisher_signature.h"
#include "updater/trust/signed_file_check.h"

namespace fs = std::filesystem;

namespace {

// bf2's index path.
const char* const kIndex = "downloads/bf2/zvsecsv.htm";
// Another game's index. A row serves its signed bytes at bf2's path.
const char* const kOtherIndex = "downloads/et/zvsecsv.htm";
const char* const kEarlier = "the earlier catalogue";

// A signature file over any first line, as a publisher who writes it by hand would make it.
std::string SignLine(const std::string& line, const std::string& bytes,
                     const ZVSignature::SecretKey& key) {
    const std::string message = line + "\n" + bytes;
    ZVSignature::Signature signature;
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         key.data());
    return line + "\n" + ZVSignature::Hex(signature.data(), signature.size()) + "\n";
}

// The signed tree, and what only these tests ask of it.
class StatementTest : public SignedTreeTest {
protected:
    // The catalogue just fetched read, bf2 configured, its index fetched.
    int FetchIndex(wxString& error) {
        config->ReadCatalogue(ZVDataFile::kCatalogue);
        config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString(work / "game")));
        config->indexesFetched = false;
        return updater.FetchSecurityIndexes(nullptr, error);
    }
    // Names in the work folder, sorted so that failures list them in a stable order.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StatementTest, OnlyAFileSignedForItsPathStillValidAndNotOlderIsUsed) {
    // The error text names file3, the last of the file servers tried.
    const std::string lastUrl = http.BaseUrl("file3/");
    struct Row {
        const char* name;
        std::function<void()> serve;
        int catalogue;
        int index;  // when the catalogue was accepted
        std::string text;
    };
    // Results as the rows expect them: 139 for a signature that does not hold for the path or the
    // form, 140 for an expired one and 141 for a release below the floor. Expiry more than 400
    // days ahead is refused. An index released below the catalogue just accepted is refused as
    // well. A row's index result counts only when its catalogue was accepted.
    const Row rows[] = {
        {"as published", nullptr, 0, 0, ""},
        {"another game's index at this game's path",
         [&] { Serve(kIndex, Served(kOtherIndex), Served(std::string(kOtherIndex) + ".sig")); }, 0,
         139,
         "ERROR:  The file \"" + lastUrl + kIndex +
             "\" does not carry a valid signature of the update publisher.  Please try again "
             "later."},
        {"the catalogue at an index's path",
         [&] { Serve(kIndex, Served(kCatalogue), Served(std::string(kCatalogue) + ".sig")); }, 0,
         139, ""},
        {"an index at the catalogue's path",
         [&] { Serve(kCatalogue, Served(kIndex), Served(std::string(kIndex) + ".sig")); }, 139, 0,
         ""},
        {"expired",
         [&] {
             Serve(kCatalogue, Served(kCatalogue), Resigned(kCatalogue, [](auto& statement) {
                       ZVSignature::ParseExpiryText("2001-02-03T04:05:06Z", statement.expires);
                   }));
         },
         140, 0,
         "ERROR:  The file \"" + lastUrl + kCatalogue +
             "\" was signed to be used until 2001-02-03 04:05 UTC.  The update servers may be out "
             "of date, or this computer's clock is wrong.  Please try again later."},
        {"signed to be used more than 400 days from now",
         [&] {
             Serve(kCatalogue, Served(kCatalogue), Resigned(kCatalogue, [](auto& statement) {
                       statement.expires = ZVSignedFile::Now() + 401 * 86400;
                   }));
         },
         139, 0, ""},
        {"older than the release this folder accepted",
         [&] { work.Write("zvrelease.txt", std::to_string(release + 1) + "\n"); }, 141, 0,
         "ERROR:  The file \"" + lastUrl + kCatalogue +
             "\" is older than the update this computer already has.  Please try again later."},
        {"an index older than the catalogue just accepted",
         [&] {
             Serve(kIndex, Served(kIndex),
                   Resigned(kIndex, [](auto& statement) { statement.release -= 1; }));
         },
         0, 141, ""},
        {"the statement line changed after signing",
         [&] {
             std::string signature = Served(std::string(kCatalogue) + ".sig");
             // Turns the character after the first " 1" in the signature file into "2", so the
             // statement line no longer matches what was signed.
             signature.replace(signature.find(" 1") + 1, 1, "2");
             Serve(kCatalogue, Served(kCatalogue), signature);
         },
         139, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with no floor and no kept signature, and with the placeholder catalogue.
        http.ClearResponses();
        fs::remove(work / "zvrelease.txt");
        fs::remove(work / "zvgame.htm.sig");
        config->configuredGames.clear();
        work.Write("zvgame.htm", kEarlier);
        if (row.serve) row.serve();
        // Kept so that a rejected catalogue can be shown to leave the floor exactly as it was,
        // including when there was none.
        const std::string floorBefore =
            work.Exists("zvrelease.txt") ? work.Read("zvrelease.txt") : "";
        wxString error;
        int result = FetchCatalogue(error);
        EXPECT_EQ(row.catalogue, result) << error;
        if (result == 0) {
            EXPECT_EQ(Served(kCatalogue), work.Read("zvgame.htm"));
            // The signature stays with the catalogue; the folder's floor is its release.
            EXPECT_EQ(Served(std::string(kCatalogue) + ".sig"), work.Read("zvgame.htm.sig"));
            // Accepting a catalogue writes its release, followed by a newline, as the folder's
            // floor.
            EXPECT_EQ(std::to_string(release) + "\n", work.Read("zvrelease.txt"));
            result = FetchIndex(error);
            EXPECT_EQ(row.index, result) << error;
        } else {
            EXPECT_EQ(kEarlier, work.Read("zvgame.htm"));
            EXPECT_EQ(floorBefore, work.Exists("zvrelease.txt") ? work.Read("zvrelease.txt") : "");
        }
        if (!row.text.empty()) {
            EXPECT_EQ(row.text, error.ToStdString());
        }
        // Nothing of an unproven file is left behind.
        for (const std::string& name : WorkFiles()) {
            EXPECT_EQ(std::string::npos, name.find("unverified")) << name;
            EXPECT_EQ(std::string::npos, name.find("zvsetup.tmp")) << name;
        }
    }
}

// The statement line reads "zvsig 1 <path> <release> <expiry>" with single spaces. The release is
// decimal with no leading zero and runs from 1 to 2^53, and the expiry is a valid UTC time ending
// in an upper-case Z. Anything else is 139. An expiry at or before now is 140 and a release below
// the floor is 141. The expiry may be at most 400 days after now.
TEST(SignedFileCheck, OnlyAStatementInItsOneWrittenFormIsRead) {
    ZVSignature::PublicKey publicKey;
    ZVSignature::SecretKey secretKey;
    ASSERT_TRUE(ZVSignature::MakeKeyPair(publicKey, secretKey));
    const std::vector<ZVSignature::PublicKey> keys{publicKey};
    const std::string bytes = "<html><body>\n<p> game bf2 \"Harbor Siege 2\"\n</body></html>\n";
    const std::string path = "downloads/zvgame.htm";
    const std::string good = "zvsig 1 " + path + " 1765000000 2100-01-01T00:00:00Z";
    struct Row {
        std::string content;
        int result;
    };
    const auto sign = [&](const std::string& line) { return SignLine(line, bytes, secretKey); };
    // CRLF is used after both the statement line and the signature, and it is accepted like LF.
    std::string crlf = sign(good);
    crlf.replace(crlf.find('\n'), 1, "\r\n");
    crlf.replace(crlf.size() - 1, 1, "\r\n");
    const std::string signedGood = sign(good);
    const Row rows[] = {
        {signedGood, 0},
        {crlf, 0},
        {signedGood.substr(0, signedGood.size() - 1), 0},  // no line end after the signature
        {sign("zvsig 1 " + path + " 9007199254740992 2100-01-01T00:00:00Z"), 0},  // 2^53
        {sign("zvsig 1 " + path + " 1 2100-01-01T00:00:00Z"), 141},  // read, but too old
        {signedGood + "\n", 139},                                    // a third line
        {signedGood.substr(signedGood.find('\n') + 1), 139},         // the signature alone
        {sign("zvsig 2 " + path + " 1765000000 2100-01-01T00:00:00Z"), 139},
        {sign("ZVSIG 1 " + path + " 1765000000 2100-01-01T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 1765000000"), 139},
        {sign("zvsig 1  " + path + " 1765000000 2100-01-01T00:00:00Z"), 139},
        {sign(good + " "), 139},
        {sign(good + " extra"), 139},
        {sign("zvsig 1 " + path + " 0 2100-01-01T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 01765000000 2100-01-01T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 9007199254740993 2100-01-01T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " -1 2100-01-01T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 1765000000 2100-02-30T00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 1765000000 2100-01-01T24:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 1765000000 2100-01-01 00:00:00Z"), 139},
        {sign("zvsig 1 " + path + " 1765000000 2100-01-01T00:00:00z"), 139},
        {sign("zvsig 1 " + path + " 1765000000 2100-01-01T00:00:00+01:00"), 139},
        {sign("zvsig 1 /" + path + " 1765000000 2100-01-01T00:00:00Z"), 139},  // another path
        {sign("zvsig 1 " + path + " 1765000000 2000-02-29T23:59:59Z"), 140},
        {sign("zvsig 1 " + path + " 1764999999 2100-01-01T00:00:00Z"), 141},
        {sign("zvsig 1 " + path + " 1765000000 2101-01-05T00:00:00Z"), 0},    // 400 days ahead
        {sign("zvsig 1 " + path + " 1765000000 2101-01-05T00:00:01Z"), 139},  // and a second
    };
    // The clock 31 days before the expiry most rows name.
    int64_t now = 0;
    // Every Check below uses this fixed clock instead of the real one.
    ASSERT_TRUE(ZVSignature::ParseExpiryText("2099-12-01T00:00:00Z", now));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ZVSignedFile::Expectation expectation;
        expectation.path = path;
        expectation.now = now;
        expectation.releaseFloor = 1765000000;
        ZVSignature::Statement accepted;
        wxString error;
        // Check returns 0 when the statement is accepted. The wxT("u") argument is passed the same
        // way in every row.
        EXPECT_EQ(row.result, ZVSignedFile::Check(row.content, bytes, expectation, keys, wxT("u"),
                                                  accepted, error));
    }
    // Written back in the same form, and a time read as it was written.
    ZVSignature::Statement statement;
    // Parsing and writing back give the same line. The expiry is seconds since the epoch, and
    // MinuteText shows it to the minute with a space in place of the T and no seconds.
    ASSERT_TRUE(ZVSignature::ParseStatementLine(good, statement));
    EXPECT_EQ(good, ZVSignature::StatementLine(statement));
    EXPECT_EQ(4102444800, statement.expires);
    EXPECT_EQ("2100-01-01 00:00", ZVSignature::MinuteText(statement.expires));
}

// What the framework logs as a warning or an error: the windowed program shows these in a dialog.
class FrameworkComplaints : public wxLog {
public:
    FrameworkComplaints() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~FrameworkComplaints() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> texts;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        // wxWidgets orders levels with fatal errors lowest, so this keeps fatal errors, errors and
        // warnings and drops everything less severe.
        if (level <= wxLOG_Warning) texts.push_back(text.ToStdString());
    }

private:
    wxLog* const m_previous;
};

// A kept catalogue survives only while a signature of the publisher holds for its bytes and path.
// An expired signature still counts here. A build without keys keeps whatever is there. The check
// must log no warning or error.
TEST_F(StatementTest, AKeptCatalogueIsReadOnlyWhileItsSignatureHolds) {
    const std::string catalogue = Served(kCatalogue);
    const std::string signature = Served(std::string(kCatalogue) + ".sig");
    std::string tampered = catalogue;
    // Flipping the lowest bit of the middle byte changes exactly one byte.
    tampered[tampered.size() / 2] ^= 1;
    const std::string expired = Resigned(kCatalogue, [](auto& statement) {
        ZVSignature::ParseExpiryText("2001-01-01T00:00:00Z", statement.expires);
    });
    struct Row {
        const char* name;
        bool withKeys;
        std::string catalogue, signature;  // an empty signature: none kept
        bool kept;
    };
    const Row rows[] = {
        {"as fetched", true, catalogue, signature, true},
        {"expired since: still listed from", true, catalogue, expired, true},
        {"changed by one byte", true, tampered, signature, false},
        {"no signature kept (written by a build without keys)", true, catalogue, "", false},
        {"another file's signature", true, catalogue, Served(std::string(kIndex) + ".sig"), false},
        {"a build without keys reads what is there", false, tampered, "", true},
    };
    const std::vector<ZVSignature::PublicKey> none;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ZVScopedPublisherKeys keysOfRow(row.withKeys ? &builtIn : &none);
        work.Write("zvgame.htm", row.catalogue);
        fs::remove(work / "zvgame.htm.sig");
        if (!row.signature.empty()) work.Write("zvgame.htm.sig", row.signature);
        {
            // A signature that is missing is expected, not an error to show.
            const FrameworkComplaints complaints;
            // Applies the rule to the catalogue and signature just written and deletes what fails
            // it.
            ZVGameUpdater::ForgetUntrustedCatalogue();
            EXPECT_EQ(complaints.texts, std::vector<std::string>{});
        }
        EXPECT_EQ(row.kept, work.Exists("zvgame.htm"));
        // Gone with its signature: the next start fetches both as on a first start.
        if (!row.kept) {
            EXPECT_FALSE(work.Exists("zvgame.htm.sig"));
        }
    }
}

// Before the update, a version of 40 and an extra digest are set. A build with keys ends with no
// digests and no wish for another setup, because the verified catalogue names neither.
TEST_F(StatementTest, SetupFactsComeFromTheVerifiedCatalogueAlone) {
    // An older catalogue (or one a build without keys wrote) named another version and a digest
    // that would let some program through; the verified one names neither.
    for (const bool withKeys : {true, false}) {
        SCOPED_TRACE(withKeys ? "with keys" : "without keys");
        const std::vector<ZVSignature::PublicKey> none;
        const ZVScopedPublisherKeys keysOfRow(withKeys ? &builtIn : &none);
        http.ClearRequests();
        config->setupVersion = 40;
        config->setupDigests.Clear();
        config->setupDigests.Add(wxT("0123456789ABCDEF0123456789ABCDEF"));
        config->catalogueFetched = false;
        // Self-update is turned off so that the run cannot hand over. Only the setup facts it
        // leaves behind are compared, and its result is ignored.
        updater.SetSelfUpdateAllowed(false);
        wxString error;
        updater.RunUpdate(nullptr, error);
        // A build without keys merges them into what it had: it cannot tell an older copy from
        // a newer one.
        EXPECT_EQ(withKeys, config->setupDigests.empty());
        EXPECT_EQ(withKeys, !ZVGameUpdater::WantsOtherSetup());
    }
}

// A replayed catalogue one release back is refused with 141 even without a usable zvrelease.txt,
// as long as the kept catalogue's signature still holds. Once the kept copy is edited, nothing
// sets a floor and the replay is accepted.
TEST_F(StatementTest, TheFloorStandsOnTheKeptCatalogueWhenItsFileIsGone) {
    // A catalogue of this release is kept; a server replays one of the release before.
    const std::string catalogue = Served(kCatalogue);
    const std::string edited = catalogue + "\n";
    struct Row {
        const char* name;
        std::function<void()> spoil;
        int result;
    };
    const Row rows[] = {
        {"zvrelease.txt removed", [&] { fs::remove(work / "zvrelease.txt"); }, 141},
        {"zvrelease.txt unreadable", [&] { work.Write("zvrelease.txt", "spoilt"); }, 141},
        {"zvrelease.txt removed and the kept catalogue edited, so its statement holds no more",
         [&] {
             fs::remove(work / "zvrelease.txt");
             work.Write("zvgame.htm", edited);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearResponses();
        // Each row restores the kept catalogue, its signature and the floor before applying its
        // own change.
        work.Write("zvgame.htm", catalogue);
        work.Write("zvgame.htm.sig", Served(std::string(kCatalogue) + ".sig"));
        work.Write("zvrelease.txt", std::to_string(release) + "\n");
        row.spoil();
        Serve(kCatalogue, catalogue,
              Resigned(kCatalogue, [](auto& statement) { statement.release -= 1; }));

        wxString error;
        EXPECT_EQ(row.result, FetchCatalogue(error)) << error;
    }
}

// The files under root and their bytes, by path relative to it.
std::map<std::string, std::string> TreeFiles(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] =
                ReadFile(entry.path().string());
    }
    return files;
}

// The resigned tree keeps every data file byte for byte. Each signature names its own file and
// holds with the built-in keys. Its expiry is 60 days after the run, bounded by the clock before
// and after it.
TEST_F(StatementTest, ResignCountsUpAndChangesNothingElse) {
    const std::string tree = served / "tree";
    const std::map<std::string, std::string> before = TreeFiles(tree);
    std::string errors;
    const int64_t start = ZVSignedFile::Now();
    ASSERT_TRUE(
        RunPublishTool({"resign", keys / "publisher.key", tree, "--expires-days", "60"}, errors))
        << errors;
    const int64_t end = ZVSignedFile::Now();
    const std::map<std::string, std::string> after = TreeFiles(tree);
    ASSERT_EQ(before.size(), after.size());
    int signatures = 0;
    for (const auto& [relative, bytes] : after) {
        SCOPED_TRACE(relative);
        ASSERT_EQ(1u, before.count(relative));
        if (relative.size() < 4 || relative.compare(relative.size() - 4, 4, ".sig") != 0) {
            EXPECT_EQ(before.at(relative), bytes);
            continue;
        }
        ++signatures;
        const std::string file = relative.substr(0, relative.size() - 4);
        ZVSignature::SignatureFile parsed;
        ASSERT_TRUE(ZVSignature::ParseSignatureFile(bytes, parsed));
        EXPECT_EQ(file, parsed.statement.path);
        EXPECT_GE(parsed.statement.release, release + 1);
        // The new release is at least one above the old one and no higher than the larger of that
        // and the clock after the run.
        EXPECT_LE(parsed.statement.release, std::max<uint64_t>(release + 1, end));
        EXPECT_GE(parsed.statement.expires, start + 60 * 86400);
        EXPECT_LE(parsed.statement.expires, end + 60 * 86400);
        EXPECT_TRUE(ZVSignedFile::HoldsForPath(bytes, after.at(file), file, builtIn));
    }
    EXPECT_EQ(3, signatures);  // the catalogue and two indexes

    // Neither a tree without signatures nor a validity of no days is signed.
    TempDir empty;
    // Failed runs, with no signatures to work from or with a validity of zero days, leave the tree
    // exactly as the successful run left it.
    EXPECT_FALSE(RunPublishTool({"resign", keys / "publisher.key", empty.path()}, errors));
    EXPECT_FALSE(
        RunPublishTool({"resign", keys / "publisher.key", tree, "--expires-days", "0"}, errors));
    EXPECT_EQ(after, TreeFiles(tree));
}

// The resign tool refuses the whole tree when any signature does not hold for its file and path
// under the given key, or when asked for 367 days. The error names the offending file, and nothing
// in the tree changes.
TEST_F(StatementTest, ResignSignsOnlyWhatTheKeySignedAndForAtMost366Days) {
    ZVSignature::PublicKey otherPublic;
    ZVSignature::SecretKey otherSecret;
    ASSERT_TRUE(ZVSignature::MakeKeyPair(otherPublic, otherSecret));
    struct Row {
        const char* name;
        std::function<void(const std::string& tree)> spoil;
        std::vector<std::string> options;
        const char* named;  // the file the error must name
    };
    const Row rows[] = {
        {"an index edited in the tree",
         [](const std::string& tree) {
             // Appends a line to the file, so its existing signature no longer covers its bytes.
             std::ofstream(tree + "/" + kOtherIndex, std::ios::binary | std::ios::app) << "F x\n";
         },
         {},
         kOtherIndex},
        {"an index signed by another key",
         [&](const std::string& tree) {
             std::ofstream(tree + "/" + kIndex + ".sig", std::ios::binary)
                 << ZVSignature::SignatureFileFor(Published(kIndex), Served(kIndex), otherSecret);
         },
         {},
         kIndex},
        {"the catalogue's signature over an index at its path",
         [&](const std::string& tree) {
             // The index's signature names the index's path, so it does not hold for the
             // catalogue.
             std::ofstream(tree + "/" + kCatalogue + ".sig", std::ios::binary)
                 << Served(std::string(kIndex) + ".sig");
         },
         {},
         kCatalogue},
        {"367 days", nullptr, {"--expires-days", "367"}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir copy;
        const std::string tree = copy / "tree";
        // Each row works on its own copy, so one row's change cannot reach the next.
        fs::copy(served / "tree", tree, fs::copy_options::recursive);
        if (row.spoil) row.spoil(tree);
        const std::map<std::string, std::string> before = TreeFiles(tree);
        std::vector<std::string> words{"resign", keys / "publisher.key", tree};
        words.insert(words.end(), row.options.begin(), row.options.end());

        std::string errors;
        EXPECT_FALSE(RunPublishTool(words, errors));
        if (row.named) {
            EXPECT_NE(std::string::npos, errors.find(row.named)) << errors;
        }
        EXPECT_EQ(before, TreeFiles(tree));
    }
}

#if !defined(_WIN32)
// Runs the update in a child process against a real web server, three times. The first run
// installs. After a resign, the second run returns 2 and raises the floor. Serving the earlier
// signatures again is refused with 141 and leaves both the floor and the installation as they
// were.
TEST(SignedTreeThroughNginx, AResignedTreeIsTakenAndTheTreeBeforeItNoLongerIs) {
    TempDir keys, scratch;
    std::string publisherKey, errors;
    ASSERT_TRUE(MakeSigningKey(keys / "publisher.key", publisherKey, errors)) << errors;
    PublishedRelease published(NewRelease(), true, keys / "publisher.key");
    const std::string work = scratch / "work/";
    MakeFaultWorld(work, published);
    ChildRun run{work, published.server->BaseUrl()};
    run.publisherKey = publisherKey;
    // Reads the floor file as it is. std::stoull ignores the newline that follows the digits.
    const auto floor = [&] { return ReadFile(work + "zvrelease.txt"); };

    const ChildOutcome first = RunUpdateChild(run);
    ASSERT_EQ(0, first.result) << first.output;
    EXPECT_TRUE(CheckInstalled(work, published, nullptr, true).wrong.empty());
    const std::string firstFloor = floor();

    // The publisher's cron job signs the same files again; the clients take it and count up.
    std::map<std::string, std::string> before = TreeFiles(published.Tree());
    ASSERT_TRUE(RunPublishTool({"resign", keys / "publisher.key", published.Tree()}, errors))
        << errors;
    const ChildOutcome second = RunUpdateChild(run);
    EXPECT_EQ(2, second.result) << second.output;
    const std::string secondFloor = floor();
    EXPECT_GT(std::stoull(secondFloor), std::stoull(firstFloor));

    // Someone who kept the tree as it was before serves it again: refused, nothing changes.
    for (const auto& [relative, bytes] : before) {
        // Only the signature files are restored. Resigning leaves the data files unchanged, so
        // this brings back the whole earlier tree.
        if (relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".sig") == 0)
            std::ofstream(published.Tree() + relative, std::ios::binary) << bytes;
    }
    const ChildOutcome replay = RunUpdateChild(run);
    EXPECT_EQ(141, replay.result) << replay.output;
    EXPECT_NE(std::string::npos,
              replay.output.find("is older than the update this computer already has"));
    EXPECT_EQ(secondFloor, floor());
    EXPECT_TRUE(CheckInstalled(work, published, nullptr, true).wrong.empty());
}
#endif

// A fresh tree has no catalogue signature to count the release from: expected, and the tool
// says nothing about it.
TEST(PublishToolSigning, SigningAFreshTreeWritesNoError) {
    // The release text names one game and its W platform. Signing it into a new tree must succeed,
    // write the catalogue's signature and print no error.
    TempDir dir;
    std::string publicKey, errors;
    ASSERT_TRUE(MakeSigningKey(dir / "publisher.key", publicKey, errors)) << errors;
    std::ofstream(dir / "release.txt") << "game bf2 \"Harbor Siege 2\"\ngame_os bf2 W\n";
    EXPECT_TRUE(RunPublishTool({"--sign", dir / "publisher.key", dir / "release.txt", dir / "tree"},
                               errors));
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(fs::exists(dir / "tree/downloads/zvgame.htm.sig"));
}

}  // namespace
