// Security indexes: which lines count and what they record, and fetching one index per configured
// abbreviation once per process, against the in-process HTTP server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gamedata/global_config.h"
#include "support/engine_test.h"
#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/pacing.h"

namespace {

// Two fixed 32-character digests; rows swap them between the digest and digestFrom2 fields, so any
// record that takes the wrong field fails its comparison.
const std::string kD1 = "0123456789ABCDEF0123456789ABCDEF";
const std::string kD2 = "FEDCBA9876543210FEDCBA9876543210";

// One platform record as "W C:version,number,digest,digestFrom2 A:... S:...".
std::string Describe(const ZVPlatformVersions& v) {
    // Formats one kind as "C:version,number,digest,from2". For the first row's client line this
    // gives "C:1234,26," followed by kD1, a comma and kD2.
    const auto kind = [](const char* name, int version, int number, const wxString& digest,
                         const wxString& from2) {
        return std::string(name) + ":" + std::to_string(version) + "," + std::to_string(number) +
               "," + digest.ToStdString() + "," + from2.ToStdString();
    };
    // The platform letter comes first, then the three kinds, always in the order C, A, S,
    // whichever kinds the index named.
    return wxString(v.letter).ToStdString() + " " +
           kind("C", v.clientVersion(), v.clientNumber(), v.clientDigest(), v.clientDigestFrom2()) +
           " " +
           kind("A", v.agentVersion(), v.agentNumber(), v.agentDigest(), v.agentDigestFrom2()) +
           " " +
           kind("S", v.serverVersion(), v.serverNumber(), v.serverDigest(), v.serverDigestFrom2());
}

// Lists records in the order the game's platform list holds them. The ordering row depends on this
// to check first-seen order.
std::vector<std::string> Records(const ZVSupportedGame& game) {
    std::vector<std::string> records;
    for (const auto& v : game.GetPlatformVersionsList()) records.push_back(Describe(*v));
    return records;
}

// The text a kind has when no line set it: version -1, number 0 and both digests empty. Appended
// after a platform letter, it is the whole record of a platform with nothing set.
const std::string kUnset = " C:-1,0,, A:-1,0,, S:-1,0,,";

// Writes a little-endian byte-order mark and then each character followed by a zero byte. This is
// UTF-16LE only while the input is ASCII, which every row here supplies.
std::string Utf16WithMark(const std::string& ascii) {
    std::string bytes = "\xff\xfe";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Each row writes one index file and compares every record the game holds afterwards. Rows that
// expect no records show which lines do not count as F-lines at all.
TEST(ParseSecurityIndexTest, EachFLineRecordsOneKindOfOnePlatform) {
    struct Row {
        const char* name;
        std::string content;
        std::vector<std::string> records;
    };
    // Numbers are read as hexadecimal and versions as decimal: "1a" gives 26, "4d" gives 77 and
    // "ff" gives 255. "1Az" stops at the z and gives 26, and "zz" gives 0. A version of
    // 99999999999 and a number of fffffffffff are each clamped to 2147483647.
    const Row rows[] = {
        {"a line per kind",
         "<p> F C W 1234 1a " + kD1 + " " + kD2 + "\n<p> F A W 77 4d " + kD2 + " " + kD1 +
             "\n<p> F S W 2005 ff " + kD1 + " " + kD1 + "\n",
         {"W C:1234,26," + kD1 + "," + kD2 + " A:77,77," + kD2 + "," + kD1 + " S:2005,255," + kD1 +
          "," + kD1}},
        {"HTML around the lines and lines without one",
         "<html><body>\n<h1>Index</h1>\n<p> comment\n<b><p> F C W 1234 1a " + kD1 + " " + kD2 +
             "</b><br>\n</body></html>\n",
         {"W C:1234,26," + kD1 + "," + kD2 + " A:-1,0,, S:-1,0,,"}},
        {"a line in lower case matches, but its kind c is no kind",
         "<p> f c w 1234 1a " + kD1 + " " + kD2 + "\n",
         {"w" + kUnset}},
        {"another kind letter still makes the platform's record",
         "<p> F X M 1 1 " + kD1 + " " + kD2 + "\n",
         {"M" + kUnset}},
        {"of two matches in one line the first counts",
         "<p> F C W 1 1 " + kD1 + " " + kD2 + " <p> F C W 2 2 " + kD2 + " " + kD1 + "\n",
         {"W C:1,1," + kD1 + "," + kD2 + " A:-1,0,, S:-1,0,,"}},
        {"platforms in first-seen order; a later line overwrites",
         "<p> F C L 5 5 " + kD1 + " " + kD1 + "\n<p> F C W 6 6 " + kD1 + " " + kD1 +
             "\n<p> F C L 7 7 " + kD2 + " " + kD2 + "\n",
         {"L C:7,7," + kD2 + "," + kD2 + " A:-1,0,, S:-1,0,,",
          "W C:6,6," + kD1 + "," + kD1 + " A:-1,0,, S:-1,0,,"}},
        {"the number is hexadecimal up to its first other character",
         "<p> F C W 12 1Az " + kD1 + " " + kD2 + "\n<p> F A W 3 zz " + kD1 + " " + kD2 + "\n",
         {"W C:12,26," + kD1 + "," + kD2 + " A:3,0," + kD1 + "," + kD2 + " S:-1,0,,"}},
        {"numbers beyond 32 bits stay at the extreme",
         "<p> F C W 99999999999 fffffffffff " + kD1 + " " + kD2 + "\n",
         {"W C:2147483647,2147483647," + kD1 + "," + kD2 + " A:-1,0,, S:-1,0,,"}},
        {"digests are kept as written",
         "<p> F C W 1 1 0123456789abcdef0123456789abcdef " + kD2 + "\n",
         {"W C:1,1,0123456789abcdef0123456789abcdef," + kD2 + " A:-1,0,, S:-1,0,,"}},
        {"the digest class admits every letter up to f, as the servers' pattern reads",
         "<p> F C W 1 1 0123456789ABCDEFGHIJKLMNOPQRSTUV " + kD2 + "\n",
         {"W C:1,1,0123456789ABCDEFGHIJKLMNOPQRSTUV," + kD2 + " A:-1,0,, S:-1,0,,"}},
        {"a digest one digit short is no F-line",
         "<p> F C W 1 1 " + kD1.substr(1) + " " + kD2 + "\n",
         {}},
        {"two spaces are no F-line", "<p>  F C W 1 1 " + kD1 + " " + kD2 + "\n", {}},
        {"a file in UTF-16 with its byte-order mark",
         Utf16WithMark("<p> F S W 2005 ff " + kD1 + " " + kD2 + "\r\n"),
         {"W C:-1,0,, A:-1,0,, S:2005,255," + kD1 + "," + kD2}},
    };
    // Each row gets its own TempDir and ScopedConfig, so no records carry over from one row to the
    // next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir work(true);
        ScopedConfig config;
        // The raw pointer is kept after the game is handed to the config so that its records can
        // be read once the parse is done.
        auto* game = new ZVSupportedGame(wxT("bf2"), wxT("Harbor Siege 2"), 2);
        config->AddSupportedGame(game);
        work.Write("index.htm", row.content);

        // Parsing reports success even when no line matched, as in the rows that expect an empty
        // record list.
        EXPECT_TRUE(ZVGameUpdater().ParseSecurityIndex(wxT("bf2"), wxT("index.htm")));
        EXPECT_EQ(row.records, Records(*game));
    }
}

// The first call needs a file that does not exist. The second call needs a game that is not
// configured: "BF2" differs from "bf2" only in letter case, so the abbreviation match is
// case-sensitive, and the good file it reads is recorded nowhere.
TEST(ParseSecurityIndexTest, AMissingFileIsFalseAndAnUnknownGameRecordsNothing) {
    TempDir work(true);
    ScopedConfig config;
    auto* game = new ZVSupportedGame(wxT("bf2"), wxT("Harbor Siege 2"), 2);
    config->AddSupportedGame(game);
    work.Write("index.htm", "<p> F C W 1 1 " + kD1 + " " + kD2 + "\n");

    EXPECT_FALSE(ZVGameUpdater().ParseSecurityIndex(wxT("bf2"), wxT("absent.htm")));
    EXPECT_TRUE(ZVGameUpdater().ParseSecurityIndex(wxT("BF2"), wxT("index.htm")));
    EXPECT_TRUE(game->GetPlatformVersionsList().empty());
}

// What the fetch reports and how long it would pause.
std::vector<float> g_progress;
// Collects the length in milliseconds of every pause the pacing hook is asked to make.
std::vector<unsigned long> g_pauses;
// Watch receives only a percent and a message, so it reads the progress through this pointer,
// which SetUp points at the fixture's updater.
ZVGameUpdater* g_updater = nullptr;

// Stores a value only when it differs from the last one stored, so repeated reports at the same
// progress collapse into one entry. Always returns true.
bool Watch(int, wxString) {
    if (g_progress.empty() || g_progress.back() != g_updater->GetProgress())
        g_progress.push_back(g_updater->GetProgress());
    return true;
}

// Three supported games are published, and "BF2" is kept distinct from "bf2". cod4's index names
// client version 2000 and the others name 1000, so ClientVersion shows which index ended up in
// which game.
class FetchIndexesTest : public EngineTest {
protected:
    void SetUp() override {
        g_progress.clear();
        g_pauses.clear();
        g_updater = &updater;
        http.ServeDirectory(tree.path());
        for (const char* abbreviation : {"bf2", "cod4", "BF2"}) {
            config->AddSupportedGame(new ZVSupportedGame(wxString(abbreviation), wxT("Game"), 0));
            Publish(abbreviation, std::string(abbreviation) == "cod4" ? 2000 : 1000);
        }
    }
    // The first hook appends each requested pause to g_pauses and the second does nothing. Tests
    // can therefore count the pauses.
    const ZVScopedPacing pacing{[](unsigned long ms) { g_pauses.push_back(ms); }, [] {}};

    // On the first file server, plain only: each fetch asks the three zipped forms first.
    void Publish(const std::string& abbreviation, int version) {
        // The index has one W client line: the given version, number 1 and the two fixed digests.
        tree.Write("file1/downloads/" + abbreviation + "/zvsecsv.htm",
                   "<p> F C W " + std::to_string(version) + " 1 " + kD1 + " " + kD2 + "\n");
    }
    // A null entry is pushed straight into configuredGames as an empty slot, bypassing
    // AddConfiguredGame.
    void Configure(const std::vector<const char*>& slots) {
        for (const char* abbreviation : slots) {
            if (abbreviation)
                config->AddConfiguredGame(
                    new ZVConfiguredGame(wxString(abbreviation), work.path() + "game/"));
            else
                config->configuredGames.push_back(nullptr);
        }
    }
    // The index paths the server answered, in order.
    std::vector<std::string> FetchedIndexes() const {
        // Keeps only the requests ending in "/zvsecsv.htm", which is 12 characters. This drops the
        // zipped forms that each fetch asks for first.
        std::vector<std::string> fetched;
        for (const std::string& path : http.RequestedPaths())
            if (path.size() > 12 && path.compare(path.size() - 12, 12, "/zvsecsv.htm") == 0)
                fetched.push_back(path);
        return fetched;
    }
    int ClientVersion(const char* abbreviation) const {
        // Assumes the abbreviation names a supported game. Returns -1 when the game has no W
        // record, which is the case for an index that was never parsed.
        const ZVSupportedGame* game = config->FindSupportedGame(wxString(abbreviation));
        const ZVPlatformVersions* v = game->FindPlatformVersions(wxT('W'));
        return v ? v->clientVersion() : -1;
    }

    TempDir tree;
    ZVGameUpdater updater;
    // A sentinel that shows whether the fetch wrote anything into the error text.
    wxString error = "untouched";
};

TEST_F(FetchIndexesTest, EachAbbreviationIsFetchedOnceAndEverySlotCountsForTheProgress) {
    struct Row {
        const char* name;
        std::vector<const char*> slots;
        std::vector<const char*> fetched;
        std::vector<float> progress;  // as it stood at each report
    };
    // Progress values as Watch saw them. Each slot takes an equal share, so two slots step by 5
    // and four slots by 2.5. Repeated abbreviations and empty slots add no fetch. With no slots
    // nothing is reported at all.
    const Row rows[] = {
        {"two games", {"bf2", "cod4"}, {"bf2", "cod4"}, {0, 5, 10}},
        {"four slots, two abbreviations",
         {"bf2", "cod4", "bf2", "bf2"},
         {"bf2", "cod4"},
         {0, 2.5f, 5}},
        {"letter case tells abbreviations apart", {"bf2", "BF2"}, {"bf2", "BF2"}, {0, 5, 10}},
        {"an empty slot is skipped but counted", {nullptr, "cod4"}, {"cod4"}, {0, 5}},
        {"no games", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Resets the slots, the fetched flag, every game's versions, the recorded requests and the
        // progress, so each row starts as if no index had been fetched yet.
        config->configuredGames.clear();
        config->indexesFetched = false;
        for (const auto& game : config->supportedGames) game->versions.clear();
        Configure(row.slots);
        http.ClearRequests();
        g_progress.clear();
        g_pauses.clear();
        updater.SetProgress(0);

        // A successful fetch returns 0, sets indexesFetched and leaves the error text alone.
        EXPECT_EQ(0, updater.FetchSecurityIndexes(&Watch, error));
        EXPECT_EQ("untouched", error);
        EXPECT_TRUE(config->indexesFetched);
        std::vector<std::string> expected;
        for (const char* abbreviation : row.fetched)
            expected.push_back("/file1/downloads/" + std::string(abbreviation) + "/zvsecsv.htm");
        EXPECT_EQ(expected, FetchedIndexes());
        for (const char* abbreviation : row.fetched)
            EXPECT_EQ(std::string(abbreviation) == "cod4" ? 2000 : 1000,
                      ClientVersion(abbreviation));
        EXPECT_EQ(row.progress, g_progress);
        // A second's rest after each index (the downloads' own block pauses aside).
        EXPECT_EQ(static_cast<long>(row.fetched.size()),
                  std::count(g_pauses.begin(), g_pauses.end(), 1000ul));
        // The temporary download is gone after every row, including rows with no index to fetch.
        EXPECT_FALSE(work.Exists("zvsetup.tmp"));
    }
}

// While indexesFetched is set, a second call makes no requests at all. Clearing the flag makes the
// next call fetch again.
TEST_F(FetchIndexesTest, TheIndexesAreFetchedAgainOnlyAfterTheFlagIsCleared) {
    Configure({"bf2"});
    ASSERT_EQ(0, updater.FetchSecurityIndexes(nullptr, error));
    // With no callback given, the progress still reads 0 after the fetch.
    EXPECT_EQ(0.0f, updater.GetProgress());
    http.ClearRequests();

    EXPECT_EQ(0, updater.FetchSecurityIndexes(nullptr, error));
    EXPECT_TRUE(http.Requests().empty());

    config->indexesFetched = false;
    EXPECT_EQ(0, updater.FetchSecurityIndexes(nullptr, error));
    EXPECT_EQ(1u, FetchedIndexes().size());
}

// cod4's index is removed from file1 and is not on file2, so each row's answer on file3 decides
// the outcome. The error text names file3's URL, the last server tried.
TEST_F(FetchIndexesTest, AFailedIndexStopsTheFetchWithTheFlagStillClear) {
    const std::string missing = "ERROR: The update attempt failed because the file \"" +
                                http.BaseUrl("file3/downloads/cod4/zvsecsv.htm") +
                                "\" is missing on the update servers.  Please try again later.";
    struct Row {
        const char* name;
        std::vector<const char*> slots;
        HttpResponse lastAnswer;  // of cod4's last candidate; the others are missing
        int code;
        std::string text;
        int bf2Version;  // an index parsed before the failure stays recorded
    };
    // In the first row bf2 is parsed before cod4 fails with a 404, giving code 100. In the second
    // row cod4 comes first and a 505 gives code 101, so bf2 is never fetched and stays at -1.
    const Row rows[] = {
        {"missing after another index",
         {"bf2", "cod4"},
         HttpResponse::Status(404),
         100,
         missing,
         1000},
        {"too many updates at the first index",
         {"cod4", "bf2"},
         HttpResponse::Status(505),
         101,
         "ERROR:  You have attempted too many updates in a short period of time.  Please wait 10 "
         "minutes and then try again.",
         -1},
    };
    // Removed once before the rows run, so every row finds cod4's index missing on file1.
    std::remove((tree / "file1/downloads/cod4/zvsecsv.htm").c_str());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config->configuredGames.clear();
        Configure(row.slots);
        http.Respond("/file3/downloads/cod4/zvsecsv.htm", row.lastAnswer);
        // A leftover temporary file with version 9 must neither be parsed nor survive: bf2 never
        // reads 9, and the file is gone afterwards.
        work.Write("zvsetup.tmp", "<p> F C W 9 9 " + kD1 + " " + kD2 + "\n");  // a stale one
        for (const auto& game : config->supportedGames) game->versions.clear();

        // A failure returns a nonzero code with its text and leaves indexesFetched clear, so a
        // later call tries again.
        EXPECT_EQ(row.code, updater.FetchSecurityIndexes(&Watch, error));
        EXPECT_EQ(row.text, error.ToStdString());
        EXPECT_FALSE(config->indexesFetched);
        EXPECT_EQ(row.bf2Version, ClientVersion("bf2"));
        EXPECT_EQ(-1, ClientVersion("cod4"));
        EXPECT_FALSE(work.Exists("zvsetup.tmp"));
    }
}

}  // namespace
