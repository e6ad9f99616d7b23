#include "support/loopback_socket.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
using Native = SOCKET;
const Native kNativeInvalid = INVALID_SOCKET;
const int kNoSignal = 0;

// Winsock must be started once before the first call; it stays up for the process's life.
void EnsureStarted() {
    // A function-local static is initialised once, even with several threads, so WSAStartup runs
    // only on the first call.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
#else
using Native = int;
const Native kNativeInvalid = -1;
// With MSG_NOSIGNAL, send returns an error instead of raising SIGPIPE.
const int kNoSignal = MSG_NOSIGNAL;  // a client gone away must not kill the test with SIGPIPE
void EnsureStarted() {}
#endif

Native ToNative(ZVLoopback::Socket socket) { return static_cast<Native>(socket); }

ZVLoopback::Socket FromNative(Native socket) {
    // Callers compare with the single kInvalid on both platforms.
    return socket == kNativeInvalid ? ZVLoopback::kInvalid
                                    : static_cast<ZVLoopback::Socket>(socket);
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Address and port go in network byte order; port 0 lets the system choose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

namespace ZVLoopback {

Socket Bind(int port, int& bound) {
    EnsureStarted();
    const Native s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == kNativeInvalid) return kInvalid;
#if !defined(_WIN32)
    // Windows lets a second socket take a port in use when this is set; POSIX only skips the
    // wait after a closed connection.
    const int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    sockaddr_in address = Loopback(port);
    socklen_t length = sizeof address;
    // getsockname reads back the port actually bound, so a request for port 0 reports the chosen
    // one (for example 54321).
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Close(FromNative(s));
        return kInvalid;
    }
    // bound is written only on success; on failure the caller's value is untouched.
    bound = ntohs(address.sin_port);
    return FromNative(s);
}

Socket Listen(int port, int& bound) {
    const Socket s = Bind(port, bound);
    if (s != kInvalid && ::listen(ToNative(s), 16) != 0) {
        Close(s);
        return kInvalid;
    }
    return s;
}

Socket Connect(int port) {
    EnsureStarted();
    const Native s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == kNativeInvalid) return kInvalid;
    const sockaddr_in address = Loopback(port);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Close(FromNative(s));
        return kInvalid;
    }
    return FromNative(s);
}

Socket Accept(Socket listener) {
    // A failed accept yields kInvalid; the peer's address is not asked for.
    return FromNative(::accept(ToNative(listener), nullptr, nullptr));
}

void Close(Socket socket) {
    // Closing kInvalid does nothing, so cleanup paths may call this unconditionally.
    if (socket == kInvalid) return;
#if defined(_WIN32)
    ::closesocket(ToNative(socket));
#else
    ::close(ToNative(socket));
#endif
}

long Send(Socket socket, const char* data, size_t size) {
    // Returns the bytes sent, possibly fewer than size, or a negative value on error.
    return static_cast<long>(::send(ToNative(socket), data, static_cast<int>(size), kNoSignal));
}

long Receive(Socket socket, char* buffer, size_t size) {
    // Zero means the peer closed its side; a negative value is an error or an expired receive
    // timeout.
    return static_cast<long>(::recv(ToNative(socket), buffer, static_cast<int>(size), 0));
}

// Half-closes: the peer sees the end of the stream while this side can still receive.
void ShutdownSending(Socket socket) {
#if defined(_WIN32)
    ::shutdown(ToNative(socket), SD_SEND);
#else
    ::shutdown(ToNative(socket), SHUT_WR);
#endif
}

void SetReceiveTimeout(Socket socket, int milliseconds) {
#if defined(_WIN32)
    const DWORD timeout = static_cast<DWORD>(milliseconds);
    ::setsockopt(ToNative(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                 sizeof timeout);
#else
    // POSIX takes seconds and microseconds: 2500 ms becomes {2, 500000}; Windows takes the
    // milliseconds as they are.
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(ToNative(socket), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
#endif
}

}  // namespace ZVLoopback
