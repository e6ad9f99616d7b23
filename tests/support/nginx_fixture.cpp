#include "support/nginx_fixture.h"

#if !defined(_WIN32)

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <wx/arrstr.h>

#include "support/child_server.h"
#include "support/loopback_socket.h"
#include "support/six_servers.h"

namespace fs = std::filesystem;

namespace {

const char* const kPrefixes[] = {"file1", "file2", "file3", "security1", "security2", "security3"};

std::string FindNginx() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
        if (access(candidate, X_OK) == 0) return candidate;
    }
    throw std::runtime_error("nginx is not installed (scripts/install-deps.sh installs it)");
}

// A request answered after every earlier one was logged: nginx logs a request in the same step
// that sends its last bytes, and this one process handles one step at a time.
const char* const kSyncPath = "/zv-log-sync";

void RoundTrip(int port) {
    const ZVLoopback::Socket socket = ZVLoopback::Connect(port);
    if (socket == ZVLoopback::kInvalid) return;
    const std::string request = std::string("GET ") + kSyncPath + " HTTP/1.0\r\n\r\n";
    if (ZVLoopback::Send(socket, request.data(), request.size()) == long(request.size())) {
        char buffer[512];
        while (ZVLoopback::Receive(socket, buffer, sizeof buffer) > 0) {
        }
    }
    ZVLoopback::Close(socket);
}

// The configuration the demo and the Windows leg's smoke run nginx with too, for one port, its
// requests logged as "<path> <status>" lines.
void WriteConfiguration(const std::string& dir, int port) {
    const std::string command = "bash '" ZV_SOURCE_DIR "/scripts/nginx-conf.sh' '" + dir + "' '" +
                                dir + "www' access " + std::to_string(port);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("scripts/nginx-conf.sh failed: " + command);
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

NginxServer::NginxServer(const std::string& tree) {
    const std::string nginx = FindNginx();
    const std::string& dir = m_dir.path();
    m_dir.MakeDir("www");
    for (const char* prefix : kPrefixes)
        fs::create_directory_symlink(tree, m_dir / ("www/" + std::string(prefix)));

    // The port is free when chosen; should another process take it first, nginx fails to bind
    // and the next port is tried.
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt) {
        m_port = ZVChildServer::FreeLoopbackPort();
        WriteConfiguration(dir, m_port);
        // nginx writes its pid file only after it has bound and is listening; a port taken
        // meanwhile by someone else shows as an exited child instead.
        const std::string pidFile = m_dir / "nginx.pid";
        fs::remove(pidFile);
        m_pid = ZVChildServer::Start(
            {nginx, "-p", dir, "-c", m_dir / "nginx.conf", "-e", m_dir / "error.log"}, [&pidFile] {
                const std::string text = ReadAll(pidFile);
                return !text.empty() && text.back() == '\n';
            });
    }
    if (m_pid < 0)
        throw std::runtime_error("nginx did not start:\n" + ReadAll(m_dir / "error.log"));
}

NginxServer::~NginxServer() {
    if (m_overriding) PointEngineAtSixServers(wxString());
    ZVChildServer::Stop(m_pid);
}

std::string NginxServer::BaseUrl(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + prefix;
}

void NginxServer::UseForEngine() {
    PointEngineAtSixServers(wxString::FromUTF8(BaseUrl()));
    m_overriding = true;
}

std::vector<NginxLogEntry> NginxServer::AccessLog() const {
    RoundTrip(m_port);
    std::vector<NginxLogEntry> entries;
    std::istringstream lines(ReadAll(m_dir / "access.log"));
    NginxLogEntry entry;
    while (lines >> entry.path >> entry.status >> entry.bytes) {
        if (entry.path != kSyncPath) entries.push_back(entry);
    }
    return entries;
}

size_t NginxServer::CountRequests(const std::string& pathPart) const {
    size_t count = 0;
    for (const NginxLogEntry& entry : AccessLog()) {
        if (entry.path.find(pathPart) != std::string::npos) ++count;
    }
    return count;
}

#else

#include "support/linux_program.h"

NginxServer::NginxServer(const std::string&) { ZVLinuxProgram::SkipTest("nginx"); }
NginxServer::~NginxServer() = default;
std::string NginxServer::BaseUrl(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + prefix;
}
void NginxServer::UseForEngine() {}
std::vector<NginxLogEntry> NginxServer::AccessLog() const { return {}; }
size_t NginxServer::CountRequests(const std::string&) const { return 0; }

#endif
