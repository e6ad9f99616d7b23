// Downloads against the in-process HTTP server: which candidate wins, what the last attempt
// decides when none does, progress, cancel, zipped candidates, and that a failed download never
// leaves a partial file at the destination or a temporary file behind.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/zipstrm.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/directory_handle.h"
#include "gamedata/global_config.h"
#include "gamedata/module_files.h"
#include "support/engine_test.h"
#include "support/http_test_server.h"
#include "support/scoped_config.h"
#include "support/signed_tree_test.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"
#include "updater/transport/clock.h"
#include "updater/transport/server_timeout.h"
#include "updater/transport/transfer_texts.h"

namespace fs = std::filesystem;

namespace {

// The value error is reset to before each download, so a test can see whether DownloadFile wrote
// any message.
const char* const kUntouched = "untouched";
const char* const kEarlier = "earlier content";
const char* const kCannotConnect =
    "ERROR: Could not connect to the update server.  Please make sure you are connected to the "
    "Internet.  If you have a security application that might be blocking ZVSetup, please allow "
    "ZVSetup in the security policy or temporarily disable your security program.";
const char* const kTooMany =
    "ERROR:  You have attempted too many updates in a short period of time.  Please wait 10 "
    "minutes and then try again.";

// The error text for code 100, naming the URL of the last candidate tried. An empty list gives an
// empty URL.
std::string Missing(const std::string& url) {
    return "ERROR: The update attempt failed because the file \"" + url +
           "\" is missing on the update servers.  Please try again later.";
}

// The error text for code 136, naming the destination exactly as it was passed in.
std::string CannotWrite(const std::string& destination) {
    return "ERROR:  Could not write the file \"" + destination +
           "\".  Please make sure you have write access to it and enough disk space.";
}

// Every progress report, in order.
struct Report {
    // The percent reported to the callback, truncated to an int, followed by the message.
    int percent;
    std::string message;
};
// Cleared in SetUp and again by any test that downloads more than once.
std::vector<Report> g_reports;
// Which block report answers false (1 = the first after the "Downloading" line); -1 never, 0 all.
int g_cancelAt = -1;

// The report's index is its position after the push, so the "Downloading" line is 0. With
// g_cancelAt 3 the fourth report, which is the third block, answers false. With 0 every report
// answers false, and the first block stops the download because the answer to the "Downloading"
// line is not looked at.
bool Record(int percent, wxString message) {
    g_reports.push_back({percent, message.ToStdString()});
    if (g_cancelAt == 0) return false;
    return static_cast<int>(g_reports.size()) - 1 != g_cancelAt;
}

// The pacing clock of the tests whose servers trickle: each reading lets them take one more step,
// and g_pacedStep milliseconds pass, so that deadlines pass without anyone waiting for them.
HttpTestServer* g_paced = nullptr;
// The fake time in milliseconds. It only grows, and each reading adds g_pacedStep.
long long g_pacedNow = 0;
// One simulated second for each reading. SignedDownloadTest changes it and sets it back in
// TearDown.
long long g_pacedStep = 1000;
// Counted so that a test can bound how often the engine read the clock while it waited.
int g_pacedReadings = 0;
// Lets the paced server send one more trickle step before time moves on. The engine's deadlines
// therefore pass after a few readings instead of after real seconds.
long long SteppingClock() {
    ++g_pacedReadings;
    if (g_paced) g_paced->AllowTrickleSteps(1);
    return g_pacedNow += g_pacedStep;
}

#if !defined(_WIN32)
// A loopback port whose listener never accepts and whose queue is already full: the kernel drops
// further connection requests, so a connection to it stays pending.
class FullListener {
public:
    // With the address zeroed apart from family and host, bind asks the kernel for any free port,
    // and getsockname then reports which port it chose. If any of these calls fails, m_port stays
    // 0.
    FullListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        // A backlog of 0 keeps the accept queue as short as the kernel allows, so the filler
        // connections use it up.
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 0) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // The port comes back in network byte order, hence ntohs.
        m_port = ntohs(address.sin_port);
        // Not waited for: the first fills the queue, the second would wait like the client.
        for (int& filler : m_fillers) {
            filler = socket(AF_INET, SOCK_STREAM, 0);
            // Non-blocking, so that connect returns at once even when the kernel leaves the
            // request pending.
            fcntl(filler, F_SETFL, O_NONBLOCK);
            connect(filler, reinterpret_cast<sockaddr*>(&address), size);
        }
    }
    // Closing the fillers and the listener releases the port for later tests. close on a -1 that
    // was never opened just fails.
    ~FullListener() {
        for (int filler : m_fillers) close(filler);
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    int m_fillers[2] = {-1, -1};
};
#endif

// A fixed-seed linear congruential generator. Each byte takes bits from above bit 16 of the state,
// so the same size always gives the same bytes and a download can be compared with what was
// served.
std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

// ZIP fields are little-endian: the low byte is written first.
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}
// Writes the low 16 bits, then the high 16 bits, each through Put16.
void Put32(std::string& out, unsigned long value) {
    Put16(out, value & 0xffff);
    Put16(out, (value >> 16) & 0xffff);
}

struct ZipEntry {
    std::string name;
    std::string content;
};

// An archive of stored (uncompressed) entries, so tests can name an entry anything and damage
// its bytes at a known place.
std::string StoredZip(const std::vector<ZipEntry>& entries) {
    // Local headers and their data are collected in one string and central entries in another,
    // then joined with the end record. The offset is taken before the entry is appended, so each
    // central entry points at its own local header.
    std::string local, central;
    for (const ZipEntry& entry : entries) {
        // zlib's crc32 over the stored bytes. A reader that checks the entry compares its data
        // with this value.
        const unsigned long crc =
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), entry.content.size());
        const unsigned long offset = local.size();
        // These 24 bytes are the same in the local header and the central entry. The fixed local
        // header is therefore 4 + 2 + 24 = 30 bytes before the name.
        std::string common;
        Put16(common, 0);     // flags
        Put16(common, 0);     // stored
        Put16(common, 0);     // time
        Put16(common, 0x21);  // date: 1980-01-01
        Put32(common, crc);
        Put32(common, entry.content.size());
        Put32(common, entry.content.size());
        Put16(common, entry.name.size());
        Put16(common, 0);  // extra field
        Put32(local, 0x04034b50);
        Put16(local, 20);
        local += common + entry.name + entry.content;
        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        central += common;
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, 0);  // external attributes
        Put32(central, offset);
        central += entry.name;
    }
    // The end record carries the entry count twice, the size of the central directory, and its
    // offset, which equals the total length of the local part.
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, entries.size());
    Put16(end, entries.size());
    Put32(end, central.size());
    Put32(end, local.size());
    Put16(end, 0);
    return local + central + end;
}

// A compressed archive as the publishing side makes them.
std::string DeflatedZip(const std::string& name, const std::string& content) {
    // The inner block closes and destroys the zip stream before the size is read, so the central
    // directory is already written to memory.
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(content.data(), content.size());
        zip.Close();
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The http server and the work directory it uses come from EngineTest. Each test gets a fresh
// updater and scratch directory.
class DownloadTest : public EngineTest {
protected:
    void SetUp() override {
        g_reports.clear();
        g_cancelAt = -1;
        // A temporary directory of this test's own, so that what is left in it is this test's.
        wxString previous;
        // The previous value is saved so TearDown can restore it. An empty saved string makes
        // TearDown unset the variable.
        if (wxGetEnv(kTmpVariable, &previous)) m_previousTmp = previous.ToStdString();
        // The engine's temporary files now land in scratch, so an empty scratch after a download
        // shows that nothing was left behind.
        wxSetEnv(kTmpVariable, wxString::FromUTF8(scratch.path()));
    }
    void TearDown() override {
        g_paced = nullptr;
        if (m_previousTmp.empty())
            wxUnsetEnv(kTmpVariable);
        else
            wxSetEnv(kTmpVariable, wxString::FromUTF8(m_previousTmp));
    }
#if defined(_WIN32)
    static constexpr const wxChar* kTmpVariable = wxT("TMP");  // GetTempPath asks TMP first
#else
    static constexpr const wxChar* kTmpVariable = wxT("TMPDIR");
#endif

    // Files in a directory, by name.
    static std::vector<std::string> Listing(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A candidate of the given kind at position index: a status code ("200" serves
    // "content <index>"), "refused", "hung up" (closed without an answer), "garbled" (no valid
    // status line) or "not a URL".
    std::string Candidate(const std::string& kind, int index) {
        // Each candidate has its own path, c<index>/file.htm. The path asked last therefore shows
        // which candidate won.
        const std::string path = "c" + std::to_string(index) + "/file.htm";
        // A port with nothing listening on it, so the connection is refused before any HTTP
        // exchange.
        if (kind == "refused")
            return "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/" + path;
        if (kind == "not a URL") return "no-scheme/" + path;
        if (kind == "hung up")
            http.Respond("/" + path, HttpResponse::Body("content").HangUp());
        else if (kind == "garbled")
            http.Respond("/" + path, HttpResponse::Body("content").StatusLine("GARBLED"));
        else if (kind == "200")
            http.Respond("/" + path, HttpResponse::Body("content " + std::to_string(index)));
        else
            http.Respond("/" + path, HttpResponse::Status(std::stoi(kind)));
        return http.BaseUrl(path);
    }
    wxArrayString Candidates(const std::vector<std::string>& kinds) {
        wxArrayString urls;
        for (size_t i = 0; i < kinds.size(); ++i)
            urls.Add(wxString::FromUTF8(Candidate(kinds[i], i)));
        return urls;
    }
    // One candidate on the test server answering with response.
    wxArrayString Serving(const std::string& path, HttpResponse response) {
        http.Respond("/" + path, std::move(response));
        wxArrayString urls;
        urls.Add(wxString::FromUTF8(http.BaseUrl(path)));
        return urls;
    }

    // Defaults to a share of 10 percent, the recording callback, and target.htm in the work
    // directory, which the tests read back.
    int Download(const wxArrayString* urls, int share = 10, ProgressCallback callback = &Record,
                 const std::string& destination = "target.htm") {
        return updater.DownloadFile(urls, wxString::FromUTF8(destination), callback, share, error);
    }

    TempDir scratch;
    ZVGameUpdater updater;
    wxString error = kUntouched;

private:
    std::string m_previousTmp;
};

// The value returned is truncated and clamped to 0..99. The stored value is clamped to the same
// range but keeps its fraction. Example: 98.5 + 1 stores 99.5 and returns 99. Infinity ends at 99,
// and NaN ends at 0 in both.
TEST(AddProgressTest, KeepsTheProgressWithinZeroTo99) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        float start, delta;
        int returned;
        float kept;
    };
    const Row rows[] = {
        {"a fraction is truncated in the answer only", 0, 5.75f, 5, 5.75f},
        {"just below 100 stays", 98.5f, 1.0f, 99, 99.5f},
        {"100 becomes 99", 99, 1, 99, 99},
        {"far beyond becomes 99", 50, inf, 99, 99},
        {"below 0 becomes 0", 10, -20, 0, 0},
        {"not a number becomes 0", 10, std::nanf(""), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZVGameUpdater updater;
        updater.SetProgress(row.start);
        EXPECT_EQ(row.returned, updater.AddProgress(row.delta));
        EXPECT_FLOAT_EQ(row.kept, updater.GetProgress());
    }
}

// The last requested path must be the winner's, which shows that no candidate after it was asked.
// A 302 is not followed, and 204 counts as no success, so only a 200 wins.
TEST_F(DownloadTest, TheFirstCandidateAnswering200WinsAndNothingAfterItIsAsked) {
    struct Row {
        const char* name;
        std::vector<std::string> kinds;
        int winner;
    };
    const Row rows[] = {
        {"first answers", {"200", "200"}, 0},
        {"404 then 200", {"404", "200", "200"}, 1},
        {"302 is not followed", {"302", "200"}, 1},
        {"500 then 200", {"500", "200"}, 1},
        {"505 then 200", {"505", "200"}, 1},
        {"refused connection then 200", {"refused", "200"}, 1},
        {"garbled status line then 200", {"garbled", "200"}, 1},
        {"unusable URL then 200", {"not a URL", "200"}, 1},
        {"another success status is no success", {"204", "200"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearRequests();
        error = kUntouched;
        const wxArrayString urls = Candidates(row.kinds);

        EXPECT_EQ(0, Download(&urls));
        EXPECT_EQ("content " + std::to_string(row.winner), work.Read("target.htm"));
        EXPECT_EQ(kUntouched, error);
        const std::vector<std::string> asked = http.RequestedPaths();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ("/c" + std::to_string(row.winner) + "/file.htm", asked.back());
        // Nothing is left in scratch, so no temporary file outlived the download, including the
        // failed attempts before the winner.
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

// Earlier failures are forgotten. A 505 last gives 101, any other answered status gives 104, and
// 404, 302 or an unusable URL last gives 100. If no server answered at all the result is 104. A
// single garbled answer still counts as an answer, so that row gives 100.
TEST_F(DownloadTest, WhenNoCandidateAnswers200TheLastAttemptDecides) {
    struct Row {
        const char* name;
        std::vector<std::string> kinds;
        int code;
        const char* text;  // null: the missing-file text naming the last URL
    };
    const Row rows[] = {
        {"all missing", {"404", "404", "404"}, 100, nullptr},
        {"an earlier 505 does not count", {"505", "404"}, 100, nullptr},
        {"last moved away", {"404", "302"}, 100, nullptr},
        {"last refused: no answer at all", {"500", "refused"}, 100, nullptr},
        {"last garbled: no answer at all", {"505", "garbled"}, 100, nullptr},
        {"last not a URL", {"404", "not a URL"}, 100, nullptr},
        {"last 505", {"404", "505"}, 101, kTooMany},
        {"last server error", {"505", "500"}, 104, kCannotConnect},
        {"last another status", {"404", "403"}, 104, kCannotConnect},
        // Not one server answered: out of reach, not missing.
        {"every candidate refused", {"refused", "refused", "refused"}, 104, kCannotConnect},
        {"refused or hung up without an answer", {"hung up", "refused"}, 104, kCannotConnect},
        {"one garbled answer is an answer", {"garbled", "refused"}, 100, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        work.Write("target.htm", kEarlier);
        error = kUntouched;
        const wxArrayString urls = Candidates(row.kinds);

        EXPECT_EQ(row.code, Download(&urls));
        // A null text means the expected error is the missing-file message naming the last URL in
        // the list.
        EXPECT_EQ(row.text ? row.text : Missing(urls.Last().ToStdString()), error.ToStdString());
        EXPECT_EQ(kEarlier, work.Read("target.htm"));
        // No candidate succeeded, so the "Downloading" report was never made and the callback
        // stayed silent.
        EXPECT_TRUE(g_reports.empty());
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

// A null list gives 103 with the bad-URL text. An empty list gives 100 with an empty URL and sends
// no request.
TEST_F(DownloadTest, AnAbsentListIsABadUrlAndAnEmptyOneAMissingFile) {
    EXPECT_EQ(103, Download(nullptr));
    EXPECT_EQ(
        "ERROR:  A bad URL was used when trying to download a file.  Please report this "
        "error to Ostrand.",
        error.ToStdString());

    const wxArrayString none;
    EXPECT_EQ(100, Download(&none));
    EXPECT_EQ(Missing(""), error.ToStdString());
    EXPECT_TRUE(http.Requests().empty());
}

// The three .zip URLs come first, for servers 1 to 3, then the three plain URLs. The final error
// names the last plain URL, the one on file3.
TEST_F(DownloadTest, FileServerCandidatesTryEveryZippedFormBeforeAnyPlainOne) {
    const wxArrayString urls = ZVGameUpdater::FileServerUrls(wxT("downloads/zvgame.htm"));
    EXPECT_EQ(100, Download(&urls));
    EXPECT_EQ(Missing(http.BaseUrl("file3/downloads/zvgame.htm")), error.ToStdString());
    const std::vector<std::string> expected = {
        "/file1/downloads/zvgame.htm.zip", "/file2/downloads/zvgame.htm.zip",
        "/file3/downloads/zvgame.htm.zip", "/file1/downloads/zvgame.htm",
        "/file2/downloads/zvgame.htm",     "/file3/downloads/zvgame.htm"};
    EXPECT_EQ(expected, http.RequestedPaths());

    // A plain copy on the first server loses to a zipped one on the third.
    http.ClearRequests();
    http.Respond("/file1/downloads/zvgame.htm", HttpResponse::Body("plain"));
    http.Respond("/file3/downloads/zvgame.htm.zip",
                 HttpResponse::Body(DeflatedZip("zvgame.htm", "zipped")));
    // The plain copy on file1 is never reached: the third request, for file3's zip, succeeds. That
    // is why exactly three paths are requested.
    EXPECT_EQ(0, Download(&urls));
    EXPECT_EQ("zipped", work.Read("target.htm"));
    EXPECT_EQ(3u, http.RequestedPaths().size());
}

// The engine sends an HTTP/1.0 GET with its own User-Agent and a Host header that includes the
// port from the URL.
TEST_F(DownloadTest, TheRequestCarriesTheUserAgentAndTheUrlsPort) {
    const wxArrayString urls = Serving("dir/file.htm", HttpResponse::Body("x"));
    ASSERT_EQ(0, Download(&urls));
    ASSERT_EQ(1u, http.Requests().size());
    const HttpRequest request = http.Requests()[0];
    EXPECT_EQ("GET /dir/file.htm HTTP/1.0", request.requestLine);
    EXPECT_EQ("ZVSETUP_WIN32_V3.1", request.Header("User-Agent"));
    EXPECT_EQ("127.0.0.1:" + std::to_string(http.Port()), request.Header("Host"));
}

// Progress moves once per block of 4096 bytes, and a last partial block counts as whole. Each
// block adds share divided by the block count of the announced length. Example: 10000 bytes are 3
// blocks, so with share 9 each adds 3, giving 3, 6, 9. An empty body has no blocks and leaves the
// progress where it was.
TEST_F(DownloadTest, ProgressSpreadsTheShareOverTheAnnouncedLength) {
    struct Row {
        const char* name;
        size_t size;
        bool announced;
        int share;
        float start;
        std::vector<int> percents;  // of the block reports, after the "Downloading " line
        float end;
    };
    const Row rows[] = {
        {"ten whole blocks", 40960, true, 10, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        {"two blocks from 50", 8192, true, 10, 50, {55, 60}, 60},
        {"a partial last block counts whole", 10000, true, 9, 0, {3, 6, 9}, 9},
        {"less than one block adds just the share", 500, true, 5, 0, {5}, 5},
        {"share 0", 8192, true, 0, 30, {30, 30}, 30},
        {"never beyond 99", 20480, true, 10, 95, {97, 99, 99, 99, 99}, 99},
        {"an empty file has no blocks", 0, true, 10, 50, {}, 50},
        {"an empty file with share 0 keeps the progress", 0, true, 0, 50, {}, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_reports.clear();
        updater.SetProgress(row.start);
        const std::string content = Noise(row.size);
        HttpResponse response = HttpResponse::Body(content);
        if (!row.announced) response.WithoutLength();
        const wxArrayString urls = Serving("downloads/file.htm", response);

        ASSERT_EQ(0, Download(&urls, row.share));
        EXPECT_EQ(content, work.Read("target.htm"));
        ASSERT_FALSE(g_reports.empty());
        // The first report repeats the starting progress, truncated, and names the file part of
        // the URL.
        EXPECT_EQ(static_cast<int>(row.start), g_reports[0].percent);
        EXPECT_EQ("Downloading file.htm", g_reports[0].message);
        std::vector<int> percents;
        for (size_t i = 1; i < g_reports.size(); ++i) {
            EXPECT_EQ("", g_reports[i].message);
            percents.push_back(g_reports[i].percent);
        }
        EXPECT_EQ(row.percents, percents);
        EXPECT_NEAR(row.end, updater.GetProgress(), 1e-3);
    }
}

// Without a Content-Length every report keeps the percent at 20, and the stored progress moves by
// less than 0.001. With no callback the download still succeeds and the progress moves just as
// little.
TEST_F(DownloadTest, AnUnannouncedLengthBarelyMovesTheProgressAndNoCallbackNoneAtAll) {
    const std::string content = Noise(3 * 4096);
    const wxArrayString urls =
        Serving("downloads/file.htm", HttpResponse::Body(content).WithoutLength());
    updater.SetProgress(20);
    ASSERT_EQ(0, Download(&urls, 10));
    EXPECT_EQ(content, work.Read("target.htm"));
    EXPECT_GE(g_reports.size(), 4u);
    for (const Report& report : g_reports) EXPECT_EQ(20, report.percent);
    EXPECT_LT(updater.GetProgress(), 20.001f);

    ASSERT_EQ(0, Download(&urls, 10, nullptr));
    EXPECT_LT(updater.GetProgress(), 20.001f);
}

// A false answer gives result 1 and "Update canceled.". The report counts show where it stopped:
// at cancelAt 0 or 1 there are two reports, and at 3 there are four. The old file stays, and
// neither the work directory nor scratch keeps a partial file.
TEST_F(DownloadTest, ACancelFromTheCallbackStopsBeforeTheNextBlock) {
    struct Row {
        const char* name;
        int cancelAt;
        size_t reports;
    };
    const Row rows[] = {
        {"the Downloading answer is not looked at", 0, 2},
        {"at the first block", 1, 2},
        {"at the third block", 3, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_reports.clear();
        g_cancelAt = row.cancelAt;
        work.Write("target.htm", kEarlier);
        const wxArrayString urls = Serving("downloads/big.htm", HttpResponse::Body(Noise(40960)));

        EXPECT_EQ(1, Download(&urls));
        EXPECT_EQ("Update canceled.", error.ToStdString());
        EXPECT_EQ(row.reports, g_reports.size());
        EXPECT_EQ(kEarlier, work.Read("target.htm"));
        EXPECT_EQ(std::vector<std::string>{"target.htm"}, Listing(work.path()));
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

// The body is 16 KiB. The clock moves one second per reading, and each reading also lets the slow
// server send one more step.
TEST_F(DownloadTest, AHeadOrABodyTooSlowForItsDeadlineGivesTheCandidateUpForTheNext) {
    // A step of the first server for each second of the clock. Both stay within the 30-second
    // rule: the head brings a byte a second, never whole within its 30 seconds; the body 48 bytes
    // a second (over 1 KiB in any 30), which for 16 KiB would take six minutes, not the 76
    // seconds a body of that length has.
    const std::string body = Noise(16 * 1024);
    struct Row {
        const char* name;
        HttpResponse response;
    };
    const Row rows[] = {
        {"a head a byte a second", HttpResponse::Body(body).TrickleHead()},
        {"a body of known length just above the window's rate",
         HttpResponse::Body(body).Trickle(48)},
    };
    // Waited out for real by a client that knows only the time-out of each wait.
    const ZVScopedServerTimeout timeout(30);
    // Both scoped objects put back the clock and the time-out when the test ends. g_paced is
    // cleared again in TearDown.
    const ZVScopedClock clock(&SteppingClock);
    g_paced = &http;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearRequests();
        http.Respond("/slow/file.htm", row.response);
        http.Respond("/good/file.htm", HttpResponse::Body("the whole file"));
        wxArrayString urls;
        urls.Add(wxString::FromUTF8(http.BaseUrl("slow/file.htm")));
        urls.Add(wxString::FromUTF8(http.BaseUrl("good/file.htm")));
        const auto start = std::chrono::steady_clock::now();

        // Success from the second candidate, in under ten real seconds, shows that the engine gave
        // up the first by the fake clock and not by waiting.
        EXPECT_EQ(0, Download(&urls)) << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ("the whole file", work.Read("target.htm"));
        const std::vector<HttpRequest> requests = http.Requests();
        ASSERT_EQ(2u, requests.size());
        // Less than half the body went out before the first candidate was abandoned.
        EXPECT_LT(requests[0].bytesSent, body.size() / 2);
    }
}

TEST_F(DownloadTest, ACancelWhileConnectingOrWaitingForTheHeadEndsTheDownloadAtOnce) {
#if !defined(_WIN32)
    // Created before the rows so its port stays held until every row has run.
    FullListener full;
#endif
    struct Row {
        const char* name;
        std::function<std::string()> first;
    };
    const Row rows[] = {
        {"waiting for the head",
         [&] {
             // Trickled, and the test never lets a step go: the server takes the request and
             // says nothing.
             http.Respond("/silent/file.htm", HttpResponse::Body("never sent").TrickleHead());
             return http.BaseUrl("silent/file.htm");
         }},
#if !defined(_WIN32)
        {"connecting",
         [&] { return "http://127.0.0.1:" + std::to_string(full.Port()) + "/file.htm"; }},
#endif
    };
    // g_cancelAt 0 makes every report answer false. The test expects the download to stop while
    // the first candidate hangs, well before the 30-second time-out.
    const ZVScopedServerTimeout timeout(30);
    g_cancelAt = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearRequests();
        g_reports.clear();
        work.Write("target.htm", kEarlier);
        http.Respond("/good/file.htm", HttpResponse::Body("the whole file"));
        wxArrayString urls;
        urls.Add(wxString::FromUTF8(row.first()));
        urls.Add(wxString::FromUTF8(http.BaseUrl("good/file.htm")));
        const auto start = std::chrono::steady_clock::now();

        // Result 1 in under ten seconds, and no row ever requests the good path. The cancel
        // therefore ended the whole download and did not just move on to the next candidate.
        EXPECT_EQ(1, Download(&urls));
        EXPECT_EQ("Update canceled.", error.ToStdString());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(kEarlier, work.Read("target.htm"));
        for (const std::string& path : http.RequestedPaths()) EXPECT_NE("/good/file.htm", path);
    }
}

TEST_F(DownloadTest, AZippedCandidateIsUnpackedAndOnlyAWholeFirstEntryReplacesTheDestination) {
    std::string damaged = StoredZip({{"zvgame.htm", "catalogue text"}});
    // The local header is 30 bytes and the name "zvgame.htm" is 10, so index 43 is the fourth byte
    // of the stored data. Flipping it breaks the entry's CRC.
    damaged[30 + 10 + 3] ^= 0x55;  // a byte of the entry's data: its checksum no longer holds
    const std::string archive = StoredZip({{"zvgame.htm", "catalogue text"}});
    struct Row {
        const char* name;
        std::string path;
        HttpResponse response;
        int code;
        std::string stored;  // the destination afterwards
    };
    // Only a URL ending in .zip, in any letter case, is unpacked, and only its first entry is
    // kept. A plain URL stores the archive bytes as they are. Bytes that are not an archive, an
    // archive with no entries, an unnamed first entry, a bad checksum and a cut-off body each give
    // 135 and leave the old file in place.
    const Row rows[] = {
        {"zipped", "a/zvgame.htm.zip", HttpResponse::Body(DeflatedZip("zvgame.htm", "deflated")), 0,
         "deflated"},
        {"zipped in upper case", "a/ZVGAME.HTM.ZIP", HttpResponse::Body(archive), 0,
         "catalogue text"},
        {"only the first entry", "a/two.zip",
         HttpResponse::Body(StoredZip({{"one", "first"}, {"two", "second"}})), 0, "first"},
        {"a plain candidate is stored as it came", "a/zvgame.htm", HttpResponse::Body(archive), 0,
         archive},
        {"not an archive", "a/zvgame.htm.zip", HttpResponse::Body("<html>sorry</html>"), 135,
         kEarlier},
        {"an archive without entries", "a/zvgame.htm.zip", HttpResponse::Body(StoredZip({})), 135,
         kEarlier},
        {"a first entry without a name", "a/zvgame.htm.zip",
         HttpResponse::Body(StoredZip({{"", "data"}})), 135, kEarlier},
        {"a damaged entry", "a/zvgame.htm.zip", HttpResponse::Body(damaged), 135, kEarlier},
        {"an archive cut short without a length", "a/zvgame.htm.zip",
         HttpResponse::Body(archive).WithoutLength().DropAfter(40), 135, kEarlier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_reports.clear();
        error = kUntouched;
        work.Write("target.htm", kEarlier);
        const wxArrayString urls = Serving(row.path, row.response);

        EXPECT_EQ(row.code, Download(&urls));
        EXPECT_EQ(row.stored, work.Read("target.htm"));
        EXPECT_EQ(row.code == 0 ? std::string(kUntouched)
                                : "ERROR:  The downloaded archive \"" + urls[0].ToStdString() +
                                      "\" could not be read.  Please try again later.",
                  error.ToStdString());
        ASSERT_FALSE(g_reports.empty());
        // substr(2) removes "a/", because the report names only the file part of the URL.
        EXPECT_EQ("Downloading " + row.path.substr(2), g_reports[0].message);
        EXPECT_EQ(std::vector<std::string>{"target.htm"}, Listing(work.path()));
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

// A body cut off at 9000 of 20000 announced bytes, or a Content-Length that is not a number, gives
// 104. A destination that is a directory, or one whose parent directory does not exist, gives 136
// and names the destination.
TEST_F(DownloadTest, ABrokenTransferOrAnUnwritableDestinationIsAFailureNeverASuccess) {
    work.MakeDir("in-the-way");
    struct Row {
        const char* name;
        HttpResponse response;
        std::string destination;
        int code;
        std::string text;
    };
    const Row rows[] = {
        {"connection closed before the announced length",
         HttpResponse::Body(Noise(20000)).DropAfter(9000), "target.htm", 104, kCannotConnect},
        {"a length that is not a number",
         HttpResponse::Body("data").WithoutLength().Header("Content-Length", "many"), "target.htm",
         104, kCannotConnect},
        {"a directory in the way", HttpResponse::Body("data"), "in-the-way", 136,
         CannotWrite("in-the-way")},
        {"no such directory", HttpResponse::Body("data"), "absent/target.htm", 136,
         CannotWrite("absent/target.htm")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        work.Write("target.htm", kEarlier);
        const wxArrayString urls = Serving("downloads/file.htm", row.response);

        EXPECT_EQ(row.code, Download(&urls, 10, &Record, row.destination));
        EXPECT_EQ(row.text, error.ToStdString());
        EXPECT_EQ(kEarlier, work.Read("target.htm"));
        // A failed write must not remove or replace the directory that stood at the destination.
        EXPECT_TRUE(fs::is_directory(work / "in-the-way"));
        EXPECT_EQ((std::vector<std::string>{"in-the-way", "target.htm"}), Listing(work.path()));
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

// Nothing from a server may fill the disk: a body announced larger than the limit is refused
// before its first byte, an archive entry that inflates past it while it is unpacked.
TEST_F(DownloadTest, AFileLargerThanTheLimitIsRefusedAndNothingKept) {
    // The limit plus one byte, sent as a Content-Length header over a small body that has no
    // length header of its own.
    const std::string pastTheLimit = std::to_string(kMaxServerFileBytes + 1);
    // An entry of zeros one byte longer than the limit, deflated to a few hundred kilobytes.
    wxMemoryOutputStream memory;
    {
        // Level 1 compression. The zeros go in 1 MiB pieces, and the last piece is cut so that
        // exactly kMaxServerFileBytes + 1 bytes are written.
        wxZipOutputStream zip(memory, 1);
        zip.PutNextEntry(wxT("zvgame.htm"));
        const std::string zeros(1 << 20, '\0');
        for (long long left = kMaxServerFileBytes + 1; left > 0;) {
            const size_t part = static_cast<size_t>(std::min<long long>(zeros.size(), left));
            zip.Write(zeros.data(), part);
            left -= static_cast<long long>(part);
        }
        zip.Close();
    }
    std::string bomb(memory.GetSize(), '\0');
    memory.CopyTo(&bomb[0], bomb.size());
    struct Row {
        const char* name;
        std::string path;
        HttpResponse response;
    };
    const Row rows[] = {
        {"an announced length past the limit", "a/zvgame.htm",
         HttpResponse::Body("small").WithoutLength().Header("Content-Length", pastTheLimit)},
        {"an archive entry inflating past the limit", "a/zvgame.htm.zip", HttpResponse::Body(bomb)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        error = kUntouched;
        work.Write("target.htm", kEarlier);
        const wxArrayString urls = Serving(row.path, row.response);

        // Both rows give 138, with a text naming the URL, and the old file and an empty scratch
        // show that nothing was kept.
        EXPECT_EQ(138, Download(&urls));
        EXPECT_EQ("ERROR:  The file \"" + urls[0].ToStdString() +
                      "\" is larger than 256 MiB and was not kept.",
                  error.ToStdString());
        EXPECT_EQ(kEarlier, work.Read("target.htm"));
        EXPECT_EQ(std::vector<std::string>{"target.htm"}, Listing(work.path()));
        EXPECT_TRUE(Listing(scratch.path()).empty());
    }
}

#if !defined(_WIN32)  // Windows syncs no folders
// A download in place that the disk did not confirm is no success: 143 names the file, and no
// other server is asked, as none can help. A file system that cannot sync folders is no failure.
TEST_F(DownloadTest, ADownloadTheDiskDidNotConfirmIsToldAndEndsTheDownload) {
    // With EIO the result is 143 and the error names the file. With EINVAL the result is 0.
    struct Row {
        const char* name;
        std::string path;
        HttpResponse response;
        int error;
        int code;
    };
    const Row rows[] = {
        {"plain", "a/zvgame.htm", HttpResponse::Body("new"), EIO, 143},
        {"zipped", "a/zvgame.htm.zip", HttpResponse::Body(StoredZip({{"zvgame.htm", "new"}})), EIO,
         143},
        {"folders cannot be synced", "a/zvgame.htm", HttpResponse::Body("new"), EINVAL, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        error = kUntouched;
        work.Write("target.htm", kEarlier);
        http.ClearRequests();
        wxArrayString urls = Serving(row.path, row.response);
        // A second candidate that could serve the file. Only one request is expected, so after the
        // failed sync no other server is asked.
        urls.Add(Serving("b/zvgame.htm", HttpResponse::Body("other"))[0]);

        const ZVScopedDirectorySyncFault fault(0, row.error);
        EXPECT_EQ(row.code, Download(&urls));
        EXPECT_EQ(row.code == 0 ? std::string(kUntouched)
                                : "ERROR:  The disk did not confirm the changes to \"target.htm\", "
                                  "so they may be lost if the computer loses power.  Please check "
                                  "the disk for errors, then run the update again.",
                  error.ToStdString());
        // The new content is in place even when the sync failed.
        EXPECT_EQ("new", work.Read("target.htm"));
        EXPECT_EQ(1u, http.Requests().size());
    }
}
#endif

#if !defined(_WIN32)  // POSIX permission bits and umask
// With umask 022 a new file gets 0644. The replaced file keeps the 0740 it had before, which shows
// that its permissions are copied and not recreated.
TEST_F(DownloadTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    const fs::perms own = fs::perms::owner_all | fs::perms::group_read;
    const fs::perms usual = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read;
    const mode_t previousMask = ::umask(022);
    work.Write("target.htm", kEarlier);
    fs::permissions(work / "target.htm", own);
    const wxArrayString urls = Serving("downloads/file.htm", HttpResponse::Body("new"));

    EXPECT_EQ(0, Download(&urls));
    EXPECT_EQ(0, Download(&urls, 10, &Record, "fresh.htm"));
    ::umask(previousMask);
    EXPECT_EQ("new", work.Read("target.htm"));
    EXPECT_EQ(own, fs::status(work / "target.htm").permissions());
    EXPECT_EQ(usual, fs::status(work / "fresh.htm").permissions());
}
#endif

// ---------------------------------------------------------------------------------------------
// Servers that send too much, too slowly or the wrong thing, met by the downloads of a run.

// The signed tree; the paced server and the clock's step are forgotten after each test.
class SignedDownloadTest : public SignedTreeTest {
protected:
    // Puts the shared pacing state back to its defaults so the next test does not inherit a paced
    // server or a 4-second step.
    void TearDown() override {
        g_paced = nullptr;
        g_pacedStep = 1000;
    }
};

TEST_F(SignedDownloadTest, BodiesPastTheirLimitsAreCutOffAsTheyArrive) {
#if defined(_WIN32)
    // Under Wine the test server's thread once stayed for good in its blocking send of the
    // remaining 48 MiB after the program had stopped reading and closed the connection; the
    // program's side is the same code on every host, and this row runs on Linux.
    GTEST_SKIP() << "the in-process server's blocking send of a body cut off by the client";
#endif
    // 64 MiB with no Content-Length, so the limit can only be enforced while the bytes arrive: 16
    // MiB for the catalogue, with result 138. A signature of the same size gives 139.
    const std::string huge(64 << 20, 'x');
    struct Row {
        const char* name;
        std::string file;
        int result;
        std::string text;
    };
    const Row rows[] = {
        {"a catalogue of 64 MiB", kCatalogue, 138,
         "ERROR:  The file \"" + http.BaseUrl("file3/") + kCatalogue +
             "\" is larger than 16 MiB and was not kept."},
        {"a signature of 64 MiB", std::string(kCatalogue) + ".sig", 139, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearResponses();
        http.ClearRequests();
        // The same oversized body is served from all three file servers, so every candidate has to
        // be cut off.
        for (int s = 1; s <= 3; ++s) {
            http.Respond(std::string("/") + ServerOverride::FilePrefix(s) + row.file,
                         HttpResponse::Body(huge).WithoutLength());
        }
        wxString error;
        EXPECT_EQ(row.result, FetchCatalogue(error));
        if (!row.text.empty()) {
            EXPECT_EQ(row.text, error.ToStdString());
        }
        int cut = 0;
        for (const HttpRequest& request : http.Requests()) {
            // Counts only the requests whose path ends with the row's file. For the catalogue row
            // this skips the .zip and .sig requests.
            if (request.path.size() < row.file.size() ||
                request.path.compare(request.path.size() - row.file.size(), row.file.size(),
                                     row.file) != 0)
                continue;
            ++cut;
            // What the client stopped taking, less what the sockets still held.
            EXPECT_LT(request.bytesSent, huge.size() / 2) << request.path;
        }
        // Each of the three servers was asked once and cut off, with less than 32 MiB sent each
        // time.
        EXPECT_EQ(3, cut);
    }
}

TEST_F(SignedDownloadTest, ATricklingServerIsGivenUpForTheNext) {
    // One byte each time the clock is read, 4 seconds apart: a candidate that brings less than
    // 1 KiB in 30 seconds is given up without anyone waiting for it.
    const std::string path = std::string("/") + ServerOverride::FilePrefix(1) + kCatalogue;
    // Only the first server trickles. The other servers serve the catalogue and its signature
    // normally.
    http.Respond(path, HttpResponse::Body(Served(kCatalogue)).Trickle());
    g_paced = &http;
    // At 4 seconds per reading, a 30-second window closes after about eight readings, during which
    // fewer than eight bytes are allowed out.
    g_pacedStep = 4000;
    g_pacedReadings = 0;
    const ZVScopedClock clock(&SteppingClock);

    wxString error;
    ASSERT_EQ(0, FetchCatalogue(error)) << error;
    EXPECT_EQ(Served(kCatalogue), work.Read("zvgame.htm"));
    // The clock was read a few times for the trickle's 30 seconds and the other downloads.
    EXPECT_LT(g_pacedReadings, 30);
    std::vector<std::string> asked;
    for (const HttpRequest& request : http.Requests()) {
        asked.push_back(request.path);
        if (request.path == path) {
            EXPECT_LT(request.bytesSent, 400u);
        }
    }
    // The trickling path was asked, and the signature was then fetched from file2, so the engine
    // moved to the next server.
    EXPECT_NE(asked.end(), std::find(asked.begin(), asked.end(), path));
    EXPECT_NE(asked.end(),
              std::find(asked.begin(), asked.end(), std::string("/file2/") + kCatalogue + ".sig"));
}

TEST_F(SignedDownloadTest, OneBadServerDoesNotStopTheRun) {
    // The client module's path for this host. The "module of other bytes" row serves a different
    // encoding in its place.
    const std::string module = "downloads/bf2/" + ModuleName(HostClient()) + ".htm";
    TempDir other;
    EncodeModule(HostAgent().file, other / "wrong.htm");
    const std::string wrongModule = other.Read("wrong.htm");
    const std::string signature = Served(std::string(kCatalogue) + ".sig");
    std::string badSignature = signature;
    // A single bit flipped five bytes from the end of the signature.
    badSignature[badSignature.size() - 5] ^= 1;
    struct Row {
        const char* name;
        std::function<void(int server)> spoil;
        int result;  // when every server is spoilt
    };
    // The result column applies only when every server is spoiled: 139 bad signature, 140 expired,
    // 135 unreadable archive, 130 module mismatch. With only server 1 spoiled the run must end in
    // 0 with the host's client installed.
    const Row rows[] = {
        {"a bad signature", [&](int s) { Serve(kCatalogue, Served(kCatalogue), badSignature, s); },
         139},
        {"an expired signature",
         [&](int s) {
             Serve(kCatalogue, Served(kCatalogue),
                   Resigned(kCatalogue, [](auto& statement) { statement.expires = 86400; }), s);
         },
         140},
        {"an archive that does not read",
         [&](int s) {
             http.Respond(std::string("/") + ServerOverride::FilePrefix(s) + kCatalogue + ".zip",
                          HttpResponse::Body("PK not an archive"));
             http.Respond(std::string("/") + ServerOverride::FilePrefix(s) + kCatalogue,
                          HttpResponse::Status(404));
         },
         135},
        {"a module of other bytes",
         [&](int s) {
             http.Respond(std::string("/") + ServerOverride::FilePrefix(s) + module,
                          HttpResponse::Body(wrongModule));
         },
         130},
    };
    for (const Row& row : rows) {
        for (const bool everyServer : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (everyServer ? " on every server" : " first"));
            http.ClearResponses();
            // Each run starts from an empty game directory, and the flags below make the run fetch
            // the catalogue and indexes again, so it meets the spoiled server this row set up.
            fs::remove_all(work / "game");
            fs::create_directories(work / "game");
            config->configuredGames.clear();
            config->supportedGames.clear();
            config->catalogueFetched = false;
            config->indexesFetched = false;
            for (int s = 1; s <= (everyServer ? 3 : 1); ++s) row.spoil(s);
            // The game is added and its installed versions refreshed after the catalogue is read,
            // so the run has bf2 in the catalogue to update.
            config->ReadCatalogue(wxString(served / "tree/downloads/zvgame.htm"));
            config->AddConfiguredGame(new ZVConfiguredGame("bf2", wxString(work / "game")));
            config->configuredGames.back()->RefreshInstalledVersions();

            wxString error;
            const int result = updater.RunUpdate(nullptr, error);
            if (everyServer) {
                EXPECT_EQ(row.result, result) << error;
                continue;
            }
            EXPECT_EQ(0, result) << error;
            const wxString client =
                ZVModuleFilePath(wxString(work / "game/"), ZVModuleFiles()[ZV_MODULE_CLIENT]);
            EXPECT_EQ(ReadFile(HostClient().file), ReadFile(client.ToStdString()));
        }
    }
}

}  // namespace

#if !defined(_WIN32)  // Windows syncs no folders
// A signed file and its signature go into place together, with one folder sync: refused, the
// fetch is no success and names the file, which is in place with its signature.
TEST_F(SignedDownloadTest, ASignedFileTheDiskDidNotConfirmIsToldWith143) {
    // The folder syncs of the fetch, in order: the file's download, its signature's, the raised
    // release floor, then the two moves.
    const ZVScopedDirectorySyncFault fault(3, EIO);
    // The move step fails after both downloads succeeded. The result is 143 with the not-on-disk
    // text for zvgame.htm, and both the file and its signature are left in place.
    wxString error;
    EXPECT_EQ(143, FetchCatalogue(error));
    EXPECT_EQ(ZVTransferText::NotOnDisk(wxT("zvgame.htm")), error);
    EXPECT_EQ(Served(kCatalogue), work.Read("zvgame.htm"));
    EXPECT_EQ(Served(std::string(kCatalogue) + ".sig"), work.Read("zvgame.htm.sig"));
}
#endif
