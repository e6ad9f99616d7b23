// The few socket calls the loopback test servers need, the same on POSIX and on Windows
// (Winsock, started on first use).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZVLoopback {

// An int on POSIX, a SOCKET handle on Windows.
using Socket = std::intptr_t;
constexpr Socket kInvalid = -1;

// A socket bound to 127.0.0.1:port (0: any free port, which is then stored in `bound`),
// listening or not; kInvalid on failure.
Socket Listen(int port, int& bound);
Socket Bind(int port, int& bound);
// A connected socket to 127.0.0.1:port, or kInvalid when the connection is refused.
Socket Connect(int port);
Socket Accept(Socket listener);
void Close(Socket socket);

long Send(Socket socket, const char* data, size_t size);
long Receive(Socket socket, char* buffer, size_t size);
void ShutdownSending(Socket socket);
void SetReceiveTimeout(Socket socket, int milliseconds);

}  // namespace ZVLoopback
