// A real HTTP proxy (tinyproxy) on a free loopback port, for the tests that download through a
// proxy. It runs in the foreground from its own configuration, log and pid file in a temporary
// directory (never the system service), is stopped by its process id, and adds the Via header
// "zvtest" to every request it forwards.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

class TinyproxyServer {
public:
    // Throws std::runtime_error (with tinyproxy's log) when it cannot be started.
    TinyproxyServer();
    ~TinyproxyServer();
    TinyproxyServer(const TinyproxyServer&) = delete;
    TinyproxyServer& operator=(const TinyproxyServer&) = delete;

    int Port() const { return m_port; }
    // "127.0.0.1:<port>", the form of a proxy line.
    std::string Address() const;
    // Its log so far: each request line it received appears as "Request (file descriptor N): ...".
    std::string Log() const;

    static const char* ViaName() { return "zvtest"; }

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};
