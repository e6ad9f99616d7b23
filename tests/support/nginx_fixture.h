// A real nginx serving a published server tree on a free loopback port, for the end-to-end tests
// and the update-run benchmark. It runs from its own configuration, pid file, temporary paths
// and logs in a temporary directory (never the system service) and is stopped by its process id.
//
// The six update servers are six path prefixes on that one port ("file1/" .. "file3/",
// "security1/" .. "security3/"), each showing the same tree; the access log tells them apart.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct NginxLogEntry {
    std::string path;  // the request path as received, e.g. "/file1/downloads/zvgame.htm.zip"
    int status = 0;
    long long bytes = 0;  // of the body sent
};

class NginxServer {
public:
    // Serves the directory `tree` (absolute). Throws std::runtime_error with nginx's own error
    // log when nginx cannot be started.
    explicit NginxServer(const std::string& tree);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int Port() const { return m_port; }
    std::string BaseUrl(const std::string& prefix = "") const;

    // Points the engine's six update servers at this server until the object goes.
    void UseForEngine();

    // Every request served so far, in order.
    std::vector<NginxLogEntry> AccessLog() const;
    // Requests whose path contains the text.
    size_t CountRequests(const std::string& pathPart) const;

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_overriding = false;
};
