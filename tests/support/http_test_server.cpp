/*
 * Implements an HTTP test server on loopback. A listening thread accepts connections and gives
 * each its own thread, which reads the request head, logs the parsed request, picks a response (a
 * canned one for the exact path, else a file under the served directory, else 404) and writes it
 * with whatever shaping the response asks for. All shared state (canned responses, root, request
 * log, trickle allowance, stopping flag) sits behind one mutex, and one condition variable wakes
 * trickles and stalls. ServerOverride points the engine's servers at this server and hides
 * http_proxy for its lifetime.
 */
#include "support/http_test_server.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/loopback_socket.h"
#include "support/six_servers.h"

namespace {

// Gives the reason phrase for the generated status line; an unknown code gets a generic word.
const char* ReasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Status";
    }
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Strips spaces, tabs, CR and LF from both ends; an all-blank text becomes empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The bytes sent before the client went away (nothing to tell it then).
size_t SendAll(ZVLoopback::Socket socket, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const long n = ZVLoopback::Send(socket, data.data() + sent, data.size() - sent);
        // A zero or negative return means the peer closed or failed; the count sent so far is the
        // result.
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    return sent;
}

// Reads the request head (up to the empty line); false when the client sent none.
bool ReadHead(ZVLoopback::Socket socket, std::string& head) {
    char buffer[1024];
    // Accepts a head ended by either CRLF or a bare LF, and gives up once 64 KiB arrive without an
    // end.
    while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos) {
        const long n = ZVLoopback::Receive(socket, buffer, sizeof buffer);
        if (n <= 0) return false;
        head.append(buffer, static_cast<size_t>(n));
        if (head.size() > 65536) return false;
    }
    return true;
}

HttpRequest ParseHead(const std::string& head) {
    HttpRequest request;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    request.requestLine = line;
    std::istringstream parts(line);
    parts >> request.method >> request.target;

    std::string path = request.target;
    const auto scheme = path.find("://");
    if (scheme != std::string::npos) {
        const auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    request.path = path.substr(0, path.find('?'));

    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const auto colon = line.find(':');
        // Lines without a colon are skipped; header names keep their case, and lookups compare
        // them in lower case.
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return request;
}

bool ReadFile(const std::string& name, std::string& content) {
    std::error_code error;
    // Only regular files are read: a directory or a missing path returns false, which Answer turns
    // into a 404.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(name), error)) return false;
    std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

}  // namespace

HttpResponse HttpResponse::Body(std::string content) {
    HttpResponse response;
    response.body = std::move(content);
    return response;
}

HttpResponse HttpResponse::Status(int code, std::string content) {
    HttpResponse response;
    response.status = code;
    response.body = std::move(content);
    return response;
}

// Sends only the first bytes of the body and then ends the reply; a negative count, or one not
// smaller than the body, sends the whole body.
HttpResponse& HttpResponse::DropAfter(long bytes) {
    dropAfter = bytes;
    return *this;
}

// Makes the same cut as DropAfter, then holds the connection open for the given time before the
// sending side shuts.
HttpResponse& HttpResponse::StallAfter(long bytes, int milliseconds) {
    dropAfter = bytes;
    stallMilliseconds = milliseconds;
    return *this;
}

// The body goes out in steps of this size, each step released by AllowTrickleSteps.
HttpResponse& HttpResponse::Trickle(size_t bytesPerStep) {
    trickle = true;
    trickleStep = bytesPerStep;
    return *this;
}

// The head and the body both trickle, in steps of trickleStep.
HttpResponse& HttpResponse::TrickleHead() {
    trickle = true;
    trickleHead = true;
    return *this;
}

HttpResponse& HttpResponse::WithoutLength() {
    sendContentLength = false;
    return *this;
}

HttpResponse& HttpResponse::StatusLine(std::string line) {
    statusLine = std::move(line);
    return *this;
}

HttpResponse& HttpResponse::HangUp() {
    hangUp = true;
    return *this;
}

HttpResponse& HttpResponse::Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

// The match is case-insensitive and the first one wins; the result is empty when the header is
// absent, so HasHeader tells an empty value from a missing one.
std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& header : headers)
        if (Lower(header.first) == Lower(name)) return header.second;
    return "";
}

bool HttpRequest::HasHeader(const std::string& name) const {
    for (const auto& header : headers)
        if (Lower(header.first) == Lower(name)) return true;
    return false;
}

HttpTestServer::HttpTestServer() {
    // The loopback helper picks the port and reports it in m_port before the serving thread
    // starts.
    m_listener = ZVLoopback::Listen(0, m_port);
    if (m_listener == ZVLoopback::kInvalid) throw std::runtime_error("cannot listen on loopback");
    m_thread = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the lock and then notified, which wakes every trickle and stall
        // waiting on m_stopped.
        m_stopping = true;
    }
    m_stopped.notify_all();
    // The listening thread waits in accept(); one connection of our own wakes it to see the flag.
    ZVLoopback::Close(ZVLoopback::Connect(m_port));
    if (m_thread.joinable()) m_thread.join();
    // Connection threads are joined only after the accept thread has ended, so m_connections no
    // longer grows.
    for (std::thread& connection : m_connections) connection.join();
    ZVLoopback::Close(m_listener);
}

std::string HttpTestServer::BaseUrl(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + prefix;
}

void HttpTestServer::ServeDirectory(const std::string& root) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = root;
    while (!m_root.empty() && m_root.back() == '/') m_root.pop_back();
}

// Keyed by the exact path without its query; a later call for the same path replaces the earlier
// response.
void HttpTestServer::Respond(const std::string& path, HttpResponse response) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responses[path] = std::move(response);
}

void HttpTestServer::ClearResponses() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responses.clear();
}

// Returns a copy taken under the lock, so callers can read it while connections keep logging.
std::vector<HttpRequest> HttpTestServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::string> HttpTestServer::RequestedPaths() const {
    std::vector<std::string> paths;
    for (const HttpRequest& request : Requests()) paths.push_back(request.path);
    return paths;
}

void HttpTestServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Computed once per process, so every call returns the same number.
int HttpTestServer::UnusedPort() {
    // Bound but never listening: the port stays ours, so nobody else can start listening there
    // during the test, and connections to it are refused.
    static const int port = [] {
        int bound = 0;
        ZVLoopback::Bind(0, bound);
        return bound;
    }();
    return port;
}

void HttpTestServer::Run() {
    for (;;) {
        const ZVLoopback::Socket connection = ZVLoopback::Accept(m_listener);
        // Checked after every accept: the destructor's own wake-up connection lands here and is
        // closed.
        if (m_stopping) {
            ZVLoopback::Close(connection);
            return;
        }
        if (connection == ZVLoopback::kInvalid) continue;
        // A client that connects and sends nothing must not hold the server forever.
        ZVLoopback::SetReceiveTimeout(connection, 5000);
        // Each connection on its own thread: a client may keep one open while it opens the next.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Threads are only ever added here; the destructor joins them all.
        m_connections.emplace_back([this, connection] {
            Serve(connection);
            ZVLoopback::Close(connection);
        });
    }
}

// Each step lets one trickle send proceed on any connection; steps left unused carry over.
void HttpTestServer::AllowTrickleSteps(int steps) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_trickleAllowance += steps;
    }
    m_stopped.notify_all();
}

size_t HttpTestServer::SendTrickle(Socket connection, const std::string& bytes, size_t step) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits for a step or for the stop; on stop, the count sent so far is returned.
            m_stopped.wait(lock, [this] { return m_stopping.load() || m_trickleAllowance > 0; });
            if (m_stopping) break;
            --m_trickleAllowance;
        }
        // One send per step, so that the client reads each step whole.
        const size_t size = std::min(step, bytes.size() - sent);
        // A short send counts as a failure and ends the trickle.
        if (ZVLoopback::Send(connection, bytes.data() + sent, size) != static_cast<long>(size))
            break;
        sent += size;
    }
    return sent;
}

void HttpTestServer::Serve(Socket connection) {
    std::string head;
    if (!ReadHead(connection, head)) return;
    const HttpRequest request = ParseHead(head);
    // The log position is remembered so that bytesSent can later be written to this request's
    // entry.
    size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_requests.size();
        m_requests.push_back(request);
    }
    const HttpResponse response = Answer(request);
    // HangUp sends nothing at all: the request is logged, then the sending side closes.
    if (response.hangUp) {
        ZVLoopback::ShutdownSending(connection);
        return;
    }

    // The default status line reads like "HTTP/1.0 404 Not Found"; a custom line is sent as given,
    // and the fixed headers follow it.
    std::string out = response.statusLine.empty() ? "HTTP/1.0 " + std::to_string(response.status) +
                                                        " " + ReasonOf(response.status)
                                                  : response.statusLine;
    out += "\r\nContent-Type: text/html\r\nConnection: close\r\n";
    if (response.sendContentLength)
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& header : response.headers) out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    if (response.trickle) {
        // Sent apart, so that the client has the head before the first byte of the body.
    } else if (response.dropAfter >= 0 &&
               static_cast<size_t>(response.dropAfter) < response.body.size()) {
        // With DropAfter(10) on a 100-byte body, Content-Length still says 100, but only 10 body
        // bytes go out.
        out += response.body.substr(0, static_cast<size_t>(response.dropAfter));
    } else {
        out += response.body;
    }
    size_t sent = 0;
    // With TrickleHead the whole reply, head included, is trickled, and no dropAfter cut is
    // applied.
    if (response.trickleHead) {
        sent = SendTrickle(connection, out + response.body, response.trickleStep);
    } else {
        sent = SendAll(connection, out);
        // The body trickles only when the head went out whole; sent then counts both head and body
        // bytes.
        if (response.trickle && sent == out.size())
            sent += SendTrickle(connection, response.body, response.trickleStep);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Unless the test cleared the log meanwhile.
        if (index < m_requests.size() && m_requests[index].requestLine == request.requestLine)
            m_requests[index].bytesSent = sent;
    }
    if (response.stallMilliseconds > 0) {
        // Cut short when the server stops.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stopped.wait_for(lock, std::chrono::milliseconds(response.stallMilliseconds),
                           [this] { return m_stopping.load(); });
    }
    // This end of stream is what marks the end of the body when no Content-Length was sent.
    ZVLoopback::ShutdownSending(connection);
    // Let the client read to the end before the socket closes, so it sees an orderly end.
    char drain[256];
    while (ZVLoopback::Receive(connection, drain, sizeof drain) > 0) {
    }
}

// Canned responses come first, whatever files exist; paths containing ".." are never looked up on
// disk.
HttpResponse HttpTestServer::Answer(const HttpRequest& request) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto canned = m_responses.find(request.path);
    if (canned != m_responses.end()) return canned->second;
    std::string content;
    if (!m_root.empty() && request.path.find("..") == std::string::npos &&
        ReadFile(m_root + request.path, content))
        return HttpResponse::Body(content);
    return HttpResponse::Status(404, "not found");
}

// m_servers holds the SixServersAt override for this object's lifetime; http_proxy is removed
// meanwhile, and the destructor restores the saved value or leaves the variable unset.
ServerOverride::ServerOverride(const HttpTestServer& server)
    : m_servers(SixServersAt(wxString::FromUTF8(server.BaseUrl()))) {
    wxString proxy;
    if (wxGetEnv(wxT("http_proxy"), &proxy)) {
        m_hadProxy = true;
        m_proxy = proxy.ToStdString();
        wxUnsetEnv(wxT("http_proxy"));
    }
}

ServerOverride::~ServerOverride() {
    if (m_hadProxy)
        wxSetEnv(wxT("http_proxy"), wxString(m_proxy));
    else
        wxUnsetEnv(wxT("http_proxy"));
}

const char* ServerOverride::FilePrefix(int server) {
    static const char* const prefixes[] = {"file1/", "file2/", "file3/"};
    // Servers 1 to 3 map to file1/ to file3/, and 4 to 6 wrap round: for server 5, (5-1)%3 is 1,
    // which gives file2/.
    return prefixes[(server - 1) % 3];
}

const char* ServerOverride::SecurityPrefix(int server) {
    static const char* const prefixes[] = {"security1/", "security2/", "security3/"};
    return prefixes[(server - 1) % 3];
}
