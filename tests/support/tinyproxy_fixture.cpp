#include "support/tinyproxy_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string FindTinyproxy() {
    for (const char* candidate :
         {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"}) {
        if (access(candidate, X_OK) == 0) return candidate;
    }
    throw std::runtime_error("tinyproxy is not installed (scripts/install-deps.sh installs it)");
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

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

std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TinyproxyServer::TinyproxyServer() {
    const std::string tinyproxy = FindTinyproxy();
    // The port is free when chosen; should another process take it first, tinyproxy exits and
    // the next port is tried.
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt) {
        m_port = FreeLoopbackPort();
        m_dir.Write("tinyproxy.conf", Configuration(m_dir.path(), m_port));
        std::vector<std::string> args = {tinyproxy, "-d", "-c", m_dir / "tinyproxy.conf"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, tinyproxy.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start tinyproxy");
        // Bounded wait until it accepts connections (an exited child means the port was taken).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (Accepts(m_port)) {
                m_pid = pid;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (m_pid < 0) throw std::runtime_error("tinyproxy did not start:\n" + Log());
}

TinyproxyServer::~TinyproxyServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

std::string TinyproxyServer::Address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string TinyproxyServer::Log() const { return ReadAll(m_dir / "tinyproxy.log"); }
