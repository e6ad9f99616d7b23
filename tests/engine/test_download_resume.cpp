// A body that breaks off continues at the next candidate of the list with a range request, and
// anything that does not continue it exactly starts the file again; the file is checked whole at
// the end either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_test.h"
#include "support/http_test_server.h"
#include "support/nginx_fixture.h"
#include "support/temp_dir.h"
#include "updater/game_updater.h"

namespace fs = std::filesystem;

namespace {

// Bytes that differ all along, so a part put in the wrong place shows.
std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

const std::string kFile = Pattern(100000, 7);
const long kCut = 90000;  // 90 % of the file, where the first server breaks off
const int kShare = 10;

HttpResponse BreaksOff() {
    return HttpResponse::Body(kFile).DropAfter(kCut).Header("ETag", "\"v1\"");
}

// A 206 with the given first byte, carrying the file from there to its end (or to `end`, or other
// bytes).
HttpResponse Part(long first, const std::string& file = kFile, size_t end = std::string::npos) {
    const size_t last = std::min(end, file.size()) - 1;
    return HttpResponse::Status(206, file.substr(static_cast<size_t>(first), last + 1 - first))
        .Header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                     "/" + std::to_string(file.size()));
}

class ResumeTest : public EngineTest {
protected:
    int Download(const wxArrayString& urls) {
        ZVDownloadRules rules;
        // The whole file is checked at the end, as every caller's check does.
        rules.accept = [this](const ZVCandidate&, wxString&) {
            return work.Read("target.bin") == kFile ? ZV_OK : ZV_DIGEST_MISMATCH;
        };
        return updater.DownloadFile(&urls, wxT("target.bin"), &KeepGoing, kShare, error, rules);
    }
    static bool KeepGoing(int, wxString) { return true; }
    // The first request the server got for a path.
    HttpRequest RequestFor(const std::string& path) const {
        for (const HttpRequest& request : http.Requests()) {
            if (request.path == path) return request;
        }
        return HttpRequest();
    }
    size_t BytesSent() const {
        size_t sent = 0;
        for (const HttpRequest& request : http.Requests()) sent += request.bytesSent;
        return sent;
    }

    ZVGameUpdater updater;
    wxString error;
};

TEST_F(ResumeTest, ABodyThatBreaksOffContinuesAtTheNextCandidateOrStartsAgain) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, HttpResponse>> servers;  // path, answer, in order
        // What the candidate after the broken one was asked: its Range and If-Range headers.
        std::string range;
        std::string ifRange;
        bool resumed;  // whether the file was taken as 90 % + the rest
    };
    const Row rows[] = {
        {"the same host: the rest, only if it is the same copy",
         {{"/m1/f.bin", BreaksOff()}, {"/m2/f.bin", Part(kCut)}},
         "bytes=90000-",
         "\"v1\"",
         true},
        {"a whole answer to the range starts the file again",
         {{"/m1/f.bin", BreaksOff()}, {"/m2/f.bin", HttpResponse::Body(kFile)}},
         "bytes=90000-",
         "\"v1\"",
         false},
        {"another part than the one asked for: that server is asked for the whole file",
         {{"/m1/f.bin", BreaksOff()},
          {"/m2/f.bin", Part(50000)},
          {"/m3/f.bin", HttpResponse::Body(kFile)}},
         "bytes=90000-",
         "\"v1\"",
         false},
        {"a part that ends before the file does: that server is asked for the whole file",
         {{"/m1/f.bin", BreaksOff()},
          {"/m2/f.bin", Part(kCut, kFile, 95000)},
          {"/m3/f.bin", HttpResponse::Body(kFile)}},
         "bytes=90000-",
         "\"v1\"",
         false},
        {"a resumed file that fails its check comes whole from the next candidate",
         {{"/m1/f.bin", BreaksOff()},
          {"/m2/f.bin", Part(kCut, Pattern(100000, 8))},
          {"/m3/f.bin", HttpResponse::Body(kFile)}},
         "bytes=90000-",
         "\"v1\"",
         false},
        {"a broken zipped body is not continued by the plain file",
         {{"/m1/f.bin.zip", BreaksOff()}, {"/m2/f.bin", HttpResponse::Body(kFile)}},
         "",
         "",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearResponses();
        http.ClearRequests();
        updater.SetProgress(0);
        wxArrayString urls;
        for (const auto& [path, answer] : row.servers) {
            http.Respond(path, answer);
            urls.Add(http.BaseUrl(path.substr(1)));
        }
        EXPECT_EQ(ZV_OK, Download(urls));
        EXPECT_EQ(kFile, work.Read("target.bin"));
        const HttpRequest second = RequestFor(row.servers[1].first);
        EXPECT_EQ(row.range, second.Header("Range"));
        EXPECT_EQ(row.ifRange, second.Header("If-Range"));
        if (row.servers.size() > 2) {
            EXPECT_FALSE(RequestFor(row.servers[2].first).HasHeader("Range"));
        }
        if (row.resumed) {
            // The bytes fetched are the file's, and the progress went on from where it was.
            EXPECT_LE(BytesSent(), kFile.size() + 1000);
            EXPECT_NEAR(kShare, updater.GetProgress(), 0.5);
        }
        EXPECT_EQ((std::vector<std::string>{"target.bin"}),
                  std::vector<std::string>{
                      fs::directory_iterator(work.path())->path().filename().string()});
    }
}

// A real server answers the range itself; without the validator of the server the bytes came
// from, it sends the part unconditionally.
TEST_F(ResumeTest, AnotherHostIsAskedForTheRestWithoutTheFirstHostsValidator) {
    TempDir tree;
    tree.Write("f.bin", kFile);
    NginxServer nginx(tree.path());
    if (IsSkipped()) return;  // no nginx in the Windows build
    http.Respond("/m1/f.bin", BreaksOff());
    wxArrayString urls;
    urls.Add(http.BaseUrl("m1/f.bin"));
    urls.Add(nginx.BaseUrl("file1/f.bin"));
    ASSERT_EQ(ZV_OK, Download(urls));
    EXPECT_EQ(kFile, work.Read("target.bin"));
    const std::vector<NginxLogEntry> log = nginx.AccessLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(206, log[0].status);
}

}  // namespace
