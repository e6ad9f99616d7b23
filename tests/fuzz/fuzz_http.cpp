// The response path of DownloadFile: a loopback server answers the request with the input's bytes
// (status line, headers, body) and closes. The first byte picks a plain or a zipped candidate,
// which decides whether the body is unpacked as an archive.
#include "fuzz_support.h"

#include <cstdlib>
#include <string>
#include <thread>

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
    const std::string response(reinterpret_cast<const char*>(data + 1), size - 1);
    std::thread server(ZVCannedAnswer::AnswerOnce, listener, response);

    wxArrayString candidates;
    candidates.Add(wxString::Format(wxT("http://127.0.0.1:%d/downloads/zvgame.htm%s"), port,
                                    zipped ? wxT(".zip") : wxT("")));
    ZVGameUpdater updater;
    wxString error;
    const int result = updater.DownloadFile(
        &candidates, wxString::FromUTF8(ZVFuzz::Directory() + "downloaded.htm"), nullptr, 5, error);
    server.join();
    // Whatever came, the outcome is one of the engine's results (a body past the limit is 138,
    // one the server announces as such included).
    if (!ZVIsResult(result)) std::abort();
    return 0;
}
