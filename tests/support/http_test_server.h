// A small HTTP server inside the test process, on 127.0.0.1 and an ephemeral port, for every test
// that downloads: it answers from a directory tree and/or from canned responses per path, can
// misbehave on demand (error statuses, a dropped connection, no Content-Length, a broken status
// line, a head or body that trickles) and records every request it receives.
//
//   HttpTestServer server;                              // listening once constructed
//   server.ServeDirectory(tree.path());                 // GET /a/b -> file <tree>/a/b, else 404
//   server.Respond("/f1/downloads/zvgame.htm", HttpResponse::Status(404));
//   server.Respond("/x", HttpResponse::Body("data").DropAfter(10));
//   ... engine downloads from server.BaseUrl("f1/") ...
//   server.Requests()[0].Header("User-Agent");
//
// Canned responses win over the directory tree. Paths are matched exactly, without the query;
// a request in proxy form ("GET http://host:port/x") is matched by its path "/x", so the server
// can also stand in as a proxy. Every response ends with the connection closed (HTTP/1.0).
// The server listens on a thread of its own and serves each connection on another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "updater/transport/server_urls.h"

struct HttpResponse {
    int status = 200;
    std::string body;
    // Sent instead of "HTTP/1.0 <status> <reason>" when not empty (to break the status line).
    std::string statusLine;
    bool sendContentLength = true;
    // Close the connection after this many body bytes, although the whole length is announced.
    long dropAfter = -1;
    // With dropAfter: hold the connection this long, silent, before closing it (a stalled server).
    int stallMilliseconds = 0;
    // Close the connection without sending anything (a server that takes the request, no answer).
    bool hangUp = false;
    // Send the body in steps of trickleStep bytes, each only once the test allowed it
    // (AllowTrickleSteps): a server that trickles, paced by the test rather than by a clock.
    bool trickle = false;
    size_t trickleStep = 1;
    // Trickle the response head as well (and the body after it).
    bool trickleHead = false;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse Body(std::string content);
    static HttpResponse Status(int code, std::string content = "error page");
    HttpResponse& DropAfter(long bytes);
    HttpResponse& StallAfter(long bytes, int milliseconds);
    HttpResponse& WithoutLength();
    HttpResponse& StatusLine(std::string line);
    HttpResponse& HangUp();
    HttpResponse& Trickle(size_t bytesPerStep = 1);
    HttpResponse& TrickleHead();
    HttpResponse& Header(std::string name, std::string value);
};

struct HttpRequest {
    std::string requestLine;  // as received, without the line end
    std::string method;
    std::string target;  // as in the request line (absolute in proxy form)
    std::string path;    // the target's path, without the query
    std::vector<std::pair<std::string, std::string>> headers;
    // The bytes of the response (head and body) the server got to send before it finished or the
    // client went away.
    size_t bytesSent = 0;

    // The value of the first header with that name (any letter case); empty when there is none.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>/" followed by the prefix.
    std::string BaseUrl(const std::string& prefix = "") const;

    // Serves the files below root (an absolute directory) by request path; missing files are 404.
    void ServeDirectory(const std::string& root);
    void Respond(const std::string& path, HttpResponse response);
    void ClearResponses();

    // Lets trickling responses send this many more steps (shared by all of them).
    void AllowTrickleSteps(int steps);

    std::vector<HttpRequest> Requests() const;
    std::vector<std::string> RequestedPaths() const;
    void ClearRequests();

    // A loopback port on which nothing listens (connections are refused).
    static int UnusedPort();

private:
    // Sockets are ints on POSIX and pointer-sized handles on Windows.
    using Socket = std::intptr_t;

    void Run();
    void Serve(Socket connection);
    // Sends the bytes step by step as the test allows; returns the bytes sent.
    size_t SendTrickle(Socket connection, const std::string& bytes, size_t step);
    HttpResponse Answer(const HttpRequest& request) const;

    Socket m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::condition_variable m_stopped;  // wakes stalled connections when the server stops
    std::thread m_thread;
    std::vector<std::thread> m_connections;
    mutable std::mutex m_mutex;
    std::string m_root;
    std::map<std::string, HttpResponse> m_responses;
    std::vector<HttpRequest> m_requests;
    int m_trickleAllowance = 0;
};

// Points the engine's three file servers and three security servers at one test server, under
// the path prefixes "file1/", "file2/", "file3/" and "security1/", "security2/", "security3/";
// the compiled-in servers come back when the object goes. The http_proxy environment variable,
// which off Windows stands for the system's proxy, is set aside meanwhile, so that a proxy of the
// machine running the tests never sees (or breaks) their requests.
class ServerOverride {
public:
    explicit ServerOverride(const HttpTestServer& server);
    ~ServerOverride();
    ServerOverride(const ServerOverride&) = delete;
    ServerOverride& operator=(const ServerOverride&) = delete;

    static const char* FilePrefix(int server);      // 1..3 -> "file1/" ...
    static const char* SecurityPrefix(int server);  // 1..3 -> "security1/" ...

private:
    ZVScopedServers m_servers;
    bool m_hadProxy = false;
    std::string m_proxy;
};
