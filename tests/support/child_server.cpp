#include "support/child_server.h"

// Only the fixtures of Linux server programs start children this way.
#if !defined(_WIN32)

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/loopback_socket.h"

extern char** environ;

namespace ZVChildServer {

int FreeLoopbackPort() {
    int bound = 0;
    const ZVLoopback::Socket socket = ZVLoopback::Bind(0, bound);
    if (socket == ZVLoopback::kInvalid) throw std::runtime_error("no free loopback port");
    ZVLoopback::Close(socket);
    return bound;
}

bool AcceptsConnections(int port) {
    const ZVLoopback::Socket socket = ZVLoopback::Connect(port);
    if (socket == ZVLoopback::kInvalid) return false;
    ZVLoopback::Close(socket);
    return true;
}

pid_t Start(const std::vector<std::string>& arguments, const std::function<bool()>& ready,
            int seconds) {
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
        if (ready()) return pid;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    // Not SIGTERM: a server that takes it between two waits can miss it and wait on forever
    // (tinyproxy did, now and then), and nothing of a test server needs a graceful end.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace ZVChildServer

#endif
