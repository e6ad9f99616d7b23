// The response path of DownloadFile: a loopback server answers the request with the input's bytes
// (status line, headers, body) and closes. The first byte picks a plain or a zipped candidate,
// which decides whether the body is unpacked as an archive, and whether the input answers a
// range request: a first candidate on the same server then breaks off after 40 bytes, and the
// input is the answer to the second one (and to that one asked again for the whole file).
#include "fuzz_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <wx/arrstr.h>

#include "support/canned_answer.h"
#include "updater/game_updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    if (size == 0) return 0;
    static int port = 0;
    static const ZVLoopback::Socket listener = ZVLoopback::Listen(0, port);
    if (listener == ZVLoopback::kInvalid) std::abort();
    const bool zipped = data[0] & 1;
    const bool resuming = data[0] & 2;
    const std::string response(reinterpret_cast<const char*>(data + 1), size - 1);
    static const std::string broken =
        "HTTP/1.0 200 OK\r\nContent-Length: 100\r\nETag: \"v1\"\r\n\r\n" + std::string(40, 'b');
    const std::vector<std::string> answers =
        resuming ? std::vector<std::string>{broken, response} : std::vector<std::string>{response};
    // Each connection gets the next answer (the last one again once they run out), until the
    // download is over and one of our own connections ends the server.
    std::atomic<bool> over{false};
    std::thread server([&] {
        for (size_t i = 0;; ++i) {
            const ZVLoopback::Socket connection = ZVLoopback::Accept(listener);
            if (connection == ZVLoopback::kInvalid) return;
            if (over) {
                ZVLoopback::Close(connection);
                return;
            }
            ZVCannedAnswer::Answer(connection, answers[std::min(i, answers.size() - 1)]);
        }
    });

    wxArrayString candidates;
    for (size_t i = 0; i < (resuming ? 2u : 1u); ++i) {
        candidates.Add(wxString::Format(wxT("http://127.0.0.1:%d/m%zu/downloads/zvgame.htm%s"),
                                        port, i, zipped ? wxT(".zip") : wxT("")));
    }
    ZVGameUpdater updater;
    wxString error;
    const int result = updater.DownloadFile(
        &candidates, wxString::FromUTF8(ZVFuzz::Directory() + "downloaded.htm"), nullptr, 5, error);
    over = true;
    const ZVLoopback::Socket wake = ZVLoopback::Connect(port);
    if (wake == ZVLoopback::kInvalid) std::abort();
    // The server closes first: the side that closes first keeps the connection's name for a
    // minute, and ours would use up the machine's ports at this rate.
    char end;
    ZVLoopback::Receive(wake, &end, 1);
    ZVLoopback::Close(wake);
    server.join();
    // Whatever came, the outcome is one of the engine's results (a body past the limit is 138,
    // one the server announces as such included).
    if (!ZVIsResult(result)) std::abort();
    return 0;
}
