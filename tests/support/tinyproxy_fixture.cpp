/*
 * On non-Windows hosts, finds a tinyproxy binary in fixed locations, writes its configuration into
 * the fixture's temporary directory and starts it through ZVChildServer. If it does not come up,
 * it retries up to five times, each with a fresh port. On Windows the constructor hands over to
 * ZVLinuxProgram::SkipTest instead, and the port stays 0.
 */
#include "support/tinyproxy_fixture.h"

#if !defined(_WIN32)

#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "support/child_server.h"

namespace {

std::string FindTinyproxy() {
    for (const char* candidate :
         {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"}) {
        // The first executable of the three paths is used; with none, construction throws.
        if (access(candidate, X_OK) == 0) return candidate;
    }
    throw std::runtime_error("tinyproxy is not installed (scripts/install-deps.sh installs it)");
}

// `dir` ends in a separator (TempDir::path), so the log and pid file land inside it. Listening and
// Allow are both limited to loopback.
std::string Configuration(const std::string& dir, int port) {
    std::ostringstream conf;
    conf << "Port " << port << "\n"
         << "Listen 127.0.0.1\n"
         << "Timeout 30\n"
         << "LogFile \"" << dir << "tinyproxy.log\"\n"
         << "LogLevel Connect\n"
         << "PidFile \"" << dir << "tinyproxy.pid\"\n"
         << "MaxClients 8\n"
         << "Allow 127.0.0.1\n"
         << "ViaProxyName \"" << TinyproxyServer::ViaName() << "\"\n";
    return conf.str();
}

}  // namespace

TinyproxyServer::TinyproxyServer() {
    const std::string tinyproxy = FindTinyproxy();
    // Should another process take the chosen port first, tinyproxy exits; the next one is tried.
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt) {
        // The port is chosen before the configuration is written, because the configuration
        // contains it.
        m_port = ZVChildServer::FreeLoopbackPort();
        m_dir.Write("tinyproxy.conf", Configuration(m_dir.path(), m_port));
        // The port is copied so that the readiness check captures a value instead of the object.
        const int port = m_port;
        m_pid = ZVChildServer::Start({tinyproxy, "-d", "-c", m_dir / "tinyproxy.conf"},
                                     [port] { return ZVChildServer::AcceptsConnections(port); });
    }
    // After five failed starts, the error carries whatever tinyproxy logged.
    if (m_pid < 0) throw std::runtime_error("tinyproxy did not start:\n" + Log());
}

TinyproxyServer::~TinyproxyServer() { ZVChildServer::Stop(m_pid); }

std::string TinyproxyServer::Address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string TinyproxyServer::Log() const { return m_dir.Read("tinyproxy.log"); }

#else

#include "support/linux_program.h"

TinyproxyServer::TinyproxyServer() { ZVLinuxProgram::SkipTest("tinyproxy"); }
TinyproxyServer::~TinyproxyServer() = default;
std::string TinyproxyServer::Address() const { return "127.0.0.1:" + std::to_string(m_port); }
std::string TinyproxyServer::Log() const { return std::string(); }

#endif
