// The one HTTP class against the in-process server: what counts as an answer, which URLs and
// proxy texts it accepts, what it sends, and how its body ends (whole, cut off, stalled).
#include <gtest/gtest.h>
#include <wx/stream.h>

#include <chrono>
#include <string>

#include "support/http_test_server.h"
#include "updater/transport/http_client.h"

namespace {

// Sent by every Open; tests check that it arrives as User-Agent, both directly and through a
// proxy.
const char* const kAgent = "agent/1";

// Reads the body to its end the way downloads do: until the stream ends or fails.
std::string ReadAll(wxInputStream& body, bool& whole) {
    // Appends LastRead after each Read, so a short final block is kept. The loop stops at Eof, or
    // at a failure that is not Eof. whole is true only when Eof was reached, so a cut-off or
    // stalled body reports false.
    std::string content;
    char block[4096];
    while (!body.Eof()) {
        body.Read(block, sizeof block);
        content.append(block, body.LastRead());
        if (!body.IsOk() && !body.Eof()) break;
    }
    whole = body.Eof();
    return content;
}

// Each test gets a fresh in-process server and client. Url builds a URL on that server. Open
// converts the texts to wxString and defaults to no proxy and a timeout of 5.
class HttpClientTest : public ::testing::Test {
protected:
    std::string Url(const std::string& path) const { return http.BaseUrl(path); }
    int Open(const std::string& url, const std::string& proxy = "", int timeout = 5) {
        return client.Open(wxString::FromUTF8(url), wxString::FromUTF8(proxy), kAgent, timeout);
    }

    HttpTestServer http;
    ZVHttpClient client;
};

// Open returns the parsed status code, or 0 when the status line gives no number. The "2000" row
// shows the whole number is read, not a 200 prefix. Only 200 yields a body.
TEST_F(HttpClientTest, OnlyAValidStatusLineIsAnAnswerAndOnly200HasABody) {
    struct Row {
        const char* name;
        HttpResponse response;
        int status;
        bool body;
    };
    const Row rows[] = {
        {"200", HttpResponse::Body("data"), 200, true},
        {"200 in HTTP/1.1", HttpResponse::Body("data").StatusLine("HTTP/1.1 200 OK"), 200, true},
        {"404", HttpResponse::Status(404), 404, false},
        {"302 with a page", HttpResponse::Status(302).Header("Location", "/elsewhere"), 302, false},
        {"204", HttpResponse::Status(204, ""), 204, false},
        {"505", HttpResponse::Status(505), 505, false},
        {"no status line at all", HttpResponse::Body("data").StatusLine("GARBLED"), 0, false},
        {"no status code", HttpResponse::Body("data").StatusLine("HTTP/1.0"), 0, false},
        {"a status code that is no number", HttpResponse::Body("data").StatusLine("HTTP/1.0 abc"),
         0, false},
        {"a status that only begins with 200",
         HttpResponse::Body("data").StatusLine("HTTP/1.0 2000 OK"), 2000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.Respond("/x", row.response);
        EXPECT_EQ(row.status, Open(Url("x")));
        EXPECT_EQ(row.body, client.GetBody() != nullptr);
    }
}

TEST_F(HttpClientTest, AnHttpUrlIsRequestedWithItsPathAndQueryOnItsPort) {
    const std::string port = std::to_string(http.Port());
    struct Row {
        const char* name;
        std::string url;
        int status;
        const char* requestLine;  // null: nothing may reach the server
    };
    const Row rows[] = {
        {"path", "http://127.0.0.1:" + port + "/a/b.htm", 200, "GET /a/b.htm HTTP/1.0"},
        {"query kept", "http://127.0.0.1:" + port + "/a?x=1", 200, "GET /a?x=1 HTTP/1.0"},
        {"no path", "http://127.0.0.1:" + port, 200, "GET / HTTP/1.0"},
        {"another scheme", "ftp://127.0.0.1:" + port + "/a", 0, nullptr},
        {"no host", "http:///a", 0, nullptr},
        {"a port that is no number", "http://127.0.0.1:x" + port + "/a", 0, nullptr},
        {"a port out of range", "http://127.0.0.1:70000/a", 0, nullptr},
        {"no URL at all", "", 0, nullptr},
        {"a space in the path", "http://127.0.0.1:" + port + "/a b", 0, nullptr},
        {"a line break in the path", "http://127.0.0.1:" + port + "/a\r\nX-Injected: 1", 0,
         nullptr},
    };
    // Respond entries are set for the three paths the accepted rows request.
    http.ServeDirectory("/nonexistent");
    http.Respond("/a/b.htm", HttpResponse::Body("data"));
    http.Respond("/a", HttpResponse::Body("data"));
    http.Respond("/", HttpResponse::Body("data"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared per row, so Requests holds only what this row sent.
        http.ClearRequests();
        EXPECT_EQ(row.status, Open(row.url));
        // A URL that is refused makes Open return 0 before anything is sent, including text with a
        // space or a line break that would otherwise change the request.
        if (!row.requestLine) {
            EXPECT_TRUE(http.Requests().empty());
            continue;
        }
        ASSERT_EQ(1u, http.Requests().size());
        const HttpRequest request = http.Requests()[0];
        EXPECT_EQ(row.requestLine, request.requestLine);
        EXPECT_EQ(kAgent, request.Header("User-Agent"));
        // Host carries the port along with the address, and the request line is always HTTP/1.0.
        EXPECT_EQ("127.0.0.1:" + port, request.Header("Host"));
    }
}

TEST_F(HttpClientTest, ThroughAProxyTheAbsoluteUrlGoesToTheProxyWithTheServersHost) {
    // The proxy server answers by path, so a 200 from it proves the request reached it and was not
    // sent to http.
    HttpTestServer proxy;  // stands in for a proxy: it answers by the path of the absolute URL
    proxy.Respond("/a/b.htm", HttpResponse::Body("via proxy"));
    const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
    struct Row {
        const char* name;
        std::string proxy;
        int status;
    };
    const Row rows[] = {
        {"host:port", at, 200},
        {"as a URL", "http://" + at + "/", 200},
        {"Windows' per-protocol list", "https=127.0.0.1:1;http=" + at, 200},
        {"a list without http", "https=" + at, 0},
        {"a port that is no number", "127.0.0.1:proxy", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        proxy.ClearRequests();
        EXPECT_EQ(row.status, Open(Url("a/b.htm"), row.proxy));
        EXPECT_TRUE(http.Requests().empty());
        if (row.status != 200) {
            EXPECT_TRUE(proxy.Requests().empty());
            continue;
        }
        ASSERT_EQ(1u, proxy.Requests().size());
        const HttpRequest request = proxy.Requests()[0];
        // The request line carries the absolute URL, while Host names the origin server's address
        // and port, not the proxy's.
        EXPECT_EQ("GET " + Url("a/b.htm") + " HTTP/1.0", request.requestLine);
        EXPECT_EQ("127.0.0.1:" + std::to_string(http.Port()), request.Header("Host"));
        EXPECT_EQ(kAgent, request.Header("User-Agent"));
    }
}

TEST_F(HttpClientTest, TheBodyEndsWholeOnlyAtItsAnnouncedLength) {
    const std::string content(10000, 'z');
    struct Row {
        const char* name;
        HttpResponse response;
        bool hasBody;
        long long length;
        bool whole;
        size_t received;
    };
    // GetLength is -1 when no length was announced, and then the closing connection ends the body
    // as whole. A Content-Length that is not a non-negative number still gives status 200 but no
    // body.
    const Row rows[] = {
        {"announced and whole", HttpResponse::Body(content), true, 10000, true, 10000},
        {"not announced: the close ends it", HttpResponse::Body(content).WithoutLength(), true, -1,
         true, 10000},
        {"cut off before the announced length", HttpResponse::Body(content).DropAfter(6000), true,
         10000, false, 6000},
        {"empty", HttpResponse::Body(""), true, 0, true, 0},
        {"a length that is no number",
         HttpResponse::Body(content).WithoutLength().Header("Content-Length", "10k"), false, -1,
         false, 0},
        {"a negative length",
         HttpResponse::Body(content).WithoutLength().Header("Content-Length", "-1"), false, -1,
         false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.Respond("/x", row.response);
        ASSERT_EQ(200, Open(Url("x")));
        ASSERT_EQ(row.hasBody, client.GetBody() != nullptr);
        if (!row.hasBody) continue;
        EXPECT_EQ(row.length, client.GetLength());
        bool whole = false;
        EXPECT_EQ(row.received, ReadAll(*client.GetBody(), whole).size());
        EXPECT_EQ(row.whole, whole);
    }
}

TEST_F(HttpClientTest, AServerThatStopsSendingFailsTheBodyAfterTheTimeOut) {
    // The server sends the first 5000 bytes and then stops sending.
    http.Respond("/x", HttpResponse::Body(std::string(10000, 'z')).StallAfter(5000, 20000));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(200, Open(Url("x"), "", 1));
    // Starts as true, so ReadAll must actively report the body as not whole.
    bool whole = true;
    EXPECT_EQ(5000u, ReadAll(*client.GetBody(), whole).size());
    EXPECT_FALSE(whole);
    // With a timeout of 1, the failed read has to come well within ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
