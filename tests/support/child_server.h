// Pieces for fixtures that run a server program of the system (a proxy, a web server) as a child
// of the test process on loopback, never as the system's service: a free port, a bounded start
// that waits until the child is ready, and a stop by its process id.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace ZVChildServer {

// A loopback port that was free a moment ago (another process may still take it first).
int FreeLoopbackPort();

// True when something accepts connections on the loopback port.
bool AcceptsConnections(int port);

// Starts the program argv[0] with argv and waits, for at most `seconds`, until ready() holds.
// Returns the child's id; -1 when it exited first or did not get ready in time (it is then
// killed and reaped).
pid_t Start(const std::vector<std::string>& argv, const std::function<bool()>& ready,
            int seconds = 20);

// Ends the child with SIGTERM and reaps it.
void Stop(pid_t pid);

}  // namespace ZVChildServer
