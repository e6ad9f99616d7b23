// The response path of DownloadFile: a loopback server answers the request with the input's bytes
// (status line, headers, body) and closes. The first byte picks a plain or a zipped candidate,
// which decides whether the body is unpacked as an archive.
#include "fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <wx/arrstr.h>

#include "updater/game_updater.h"

namespace {

int Listen(int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Reads the request up to its blank line, sends the canned answer, closes.
void Answer(int listener, const std::string& response) {
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
    }
    for (size_t sent = 0; sent < response.size();) {
        const ssize_t put = send(connection, response.data() + sent, response.size() - sent,
                                 MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<size_t>(put);
    }
    shutdown(connection, SHUT_WR);
    close(connection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    if (size == 0) return 0;
    static int port = 0;
    static const int listener = Listen(port);
    const bool zipped = data[0] & 1;
    const std::string response(reinterpret_cast<const char*>(data + 1), size - 1);
    std::thread server(Answer, listener, response);

    wxArrayString candidates;
    candidates.Add(wxString::Format(wxT("http://127.0.0.1:%d/downloads/zvgame.htm%s"), port,
                                    zipped ? wxT(".zip") : wxT("")));
    ZVGameUpdater updater;
    wxString error;
    const int result = updater.DownloadFile(
        &candidates, wxString::FromUTF8(ZVFuzz::Directory() + "downloaded.htm"), nullptr, 5, error);
    server.join();
    // Whatever came, the outcome is one of the download's own results.
    switch (result) {
        case ZV_OK: case ZV_FILE_MISSING: case ZV_TOO_MANY_UPDATES: case ZV_CANNOT_CONNECT:
        case ZV_ARCHIVE_UNREADABLE: case ZV_CANNOT_WRITE:
            break;
        default:
            std::abort();
    }
    return 0;
}
